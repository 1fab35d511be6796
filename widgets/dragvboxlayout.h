#ifndef DRAGVBOXLAYOUT_H
#define DRAGVBOXLAYOUT_H

#include "widgets/dragbaseboxlayout.h"

// A drag-reorder column with its own vertical box layout; the indicator is
// a 10-pixel band at the top or bottom of the item under the pointer.
class DragVBoxLayout : public DragBaseBoxLayout
{
    Q_OBJECT

public:
    explicit DragVBoxLayout(QWidget* parent = nullptr);

    // The item's geometry, the first item's leading edge and the last item's
    // trailing edge reaching out to the layout's (only the leading edge for
    // a single item).
    QRect extendedGeometry(int index) const;
    void adjustIndicator(const QPoint& pos, int index) override;
};

#endif // DRAGVBOXLAYOUT_H
