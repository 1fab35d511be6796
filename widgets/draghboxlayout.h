#ifndef DRAGHBOXLAYOUT_H
#define DRAGHBOXLAYOUT_H

#include "widgets/dragbaseboxlayout.h"

// A drag-reorder row. Its user installs the horizontal box layout; the
// indicator is a bar of the dragged widget's width before or after the item
// under the pointer.
class DragHBoxLayout : public DragBaseBoxLayout
{
    Q_OBJECT

public:
    explicit DragHBoxLayout(QWidget* parent = nullptr);

    // The item's geometry, the first item's leading edge and the last item's
    // trailing edge reaching out to the layout's (only the leading edge for
    // a single item).
    QRect extendedGeometry(int index) const;
    void adjustIndicator(const QPoint& pos, int index) override;
};

#endif // DRAGHBOXLAYOUT_H
