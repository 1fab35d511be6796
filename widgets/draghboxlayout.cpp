/*
 * Row flavour of the drag container: its own mime type means a row never accepts a column's drag.
 * The bar over the nearest item moves to the item's trailing side, and dropIndex moves past the
 * item, when the pointer is nearer its right edge.
 */
#include "widgets/draghboxlayout.h"

#include <QLayout>

DragHBoxLayout::DragHBoxLayout(QWidget* parent)
    : DragBaseBoxLayout(parent)
{
    mimeType = QStringLiteral("application/drag-hitem");
}

QRect DragHBoxLayout::extendedGeometry(int index) const
{
    return extendedItemGeometry(index, Qt::Horizontal);
}

void DragHBoxLayout::adjustIndicator(const QPoint& pos, int index)
{
    if (!beginIndicator(index, IndicatorRight))
        return;
    const QRect rect = extendedGeometry(index);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(163, 193, 216)));

    const int width = dragWidget ? dragWidget->width() : 0;
    const int toLeft = pos.x() - rect.left();
    const int toRight = rect.right() - pos.x();
    QRect bar(rect.left(), rect.top(), width, rect.height());
    // Example: rect x 0..99, pointer at 70: toLeft is 70 and toRight is 29, so the drop goes after
    // the item and the bar sits flush right.
    if (toRight < toLeft) {
        ++dropIndex;
        dropSide = IndicatorRight;
        bar.moveRight(rect.right());
    } else {
        dropSide = IndicatorLeft;
    }
    showIndicator(IndicatorRight, bar, palette);
}
