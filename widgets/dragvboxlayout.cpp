/*
 * Column flavour of the drag container. It builds its own margin-free vertical layout at
 * construction, and a pointer in an item's lower half moves the band to the bottom and dropIndex
 * past the item.
 */
#include "widgets/dragvboxlayout.h"

#include <QVBoxLayout>

DragVBoxLayout::DragVBoxLayout(QWidget* parent)
    : DragBaseBoxLayout(parent)
{
    mimeType = QStringLiteral("application/drag-vitem");
    QVBoxLayout* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
}

QRect DragVBoxLayout::extendedGeometry(int index) const
{
    return extendedItemGeometry(index, Qt::Vertical);
}

void DragVBoxLayout::adjustIndicator(const QPoint& pos, int index)
{
    if (!beginIndicator(index, IndicatorBottom))
        return;
    const QRect rect = extendedGeometry(index);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::blue));

    const int toTop = pos.y() - rect.top();
    const int toBottom = rect.bottom() - pos.y();
    QRect band(rect.left(), rect.top(), rect.width(), 10);
    // Example: rect y 0..39, pointer at 25: toTop is 25 and toBottom is 14, so the band covers y
    // 30..39.
    if (toBottom < toTop) {
        ++dropIndex;
        band.moveBottom(rect.bottom());
    }
    showIndicator(IndicatorBottom, band, palette);
}
