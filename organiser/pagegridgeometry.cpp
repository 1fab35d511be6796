/*
 * Works out where the organiser grid's cells lie from the page sizes alone. Layout chooses the
 * column count and fills cells, rowTops and rowHeights. CellRect, RowsIn, RowAt, LineRect and
 * CellAt only read those vectors, so Layout must run before them and again whenever the sizes
 * change. Row tops ascend, which lets the row lookups binary-search them.
 */
#include "organiser/pagegridgeometry.h"

#include <algorithm>

int PageGridGeometry::RowWidth(const QVector<QSize>& sizes, int rowColumns, int start, const Spacing& spacing) const
{
    const int end = qMin(sizes.size(), start + rowColumns);
    int width = 2 * spacing.rowMargin + spacing.line;
    for (int i = start; i < end; ++i)
        width += sizes.at(i).width() + spacing.line + (i > start ? spacing.column : 0);
    // A short row keeps the room of its missing cells, each as wide as its
    // last one.
    width += (rowColumns - (end - start)) * (sizes.at(end - 1).width() + spacing.line + spacing.column);
    return width;
}

void PageGridGeometry::Layout(const QVector<QSize>& sizes, int maxColumns, int fitWidth, int minWidth,
                              const Spacing& spacing)
{
    line = spacing.line;
    const int count = sizes.size();
    // The widest row of each column count: the most columns that fit.
    int widest = 0;
    // Counts down from maxColumns and stops at the first count whose widest row fits. At one
    // column it stops regardless; an empty grid ends there too.
    for (columns = qMax(1, maxColumns);; --columns) {
        widest = 0;
        for (int start = 0; start < count; start += columns)
            widest = qMax(widest, RowWidth(sizes, columns, start, spacing));
        if (widest <= fitWidth || columns == 1)
            break;
    }
    // When even one column is too wide, widest exceeds fitWidth and the grid grows past it.
    const int width = qMax(minWidth, widest);

    cells.resize(count);
    // Ceiling division, for example 7 pages in 3 columns give 3 rows.
    const int rows = (count + columns - 1) / columns;
    rowTops.resize(rows);
    rowHeights.resize(rows);
    int top = spacing.firstRow;
    for (int row = 0; row < rows; ++row) {
        const int start = row * columns;
        const int end = qMin(count, start + columns);
        int height = spacing.lineMinHeight;
        for (int i = start; i < end; ++i)
            height = qMax(height, sizes.at(i).height());
        // Centred as a row between two stretches would be.
        int x = (width - RowWidth(sizes, columns, start, spacing)) / 2 + spacing.rowMargin + spacing.line;
        for (int i = start; i < end; ++i) {
            const QSize size = sizes.at(i);
            // Each cell is centred vertically in its row's height.
            cells[i] = QRect(QPoint(x, top + (height - size.height()) / 2), size);
            x += size.width() + spacing.line + spacing.column;
        }
        rowTops[row] = top;
        rowHeights[row] = height;
        // The last row also adds spacing.row, so the content height ends with that gap.
        top += height + spacing.row;
    }
    contentSize = QSize(width, top);
}

QRect PageGridGeometry::CellRect(int position) const
{
    return position >= 0 && position < cells.size() ? cells.at(position) : QRect();
}

bool PageGridGeometry::RowsIn(int top, int bottom, int& first, int& last) const
{
    if (rowTops.isEmpty())
        return false;
    // The first row ending at or below top, the last starting at or above
    // bottom.
    first = int(std::upper_bound(rowTops.cbegin(), rowTops.cend(), top) - rowTops.cbegin()) - 1;
    if (first < 0 || rowTops.at(first) + rowHeights.at(first) <= top)
        ++first;
    last = int(std::upper_bound(rowTops.cbegin(), rowTops.cend(), bottom) - rowTops.cbegin()) - 1;
    return first <= last && first < rowTops.size() && last >= 0;
}

int PageGridGeometry::RowAt(int y) const
{
    const int row = int(std::upper_bound(rowTops.cbegin(), rowTops.cend(), y) - rowTops.cbegin()) - 1;
    // A y in the gap between two rows, or above the first, gives -1.
    if (row < 0 || y >= rowTops.at(row) + rowHeights.at(row))
        return -1;
    return row;
}

QRect PageGridGeometry::LineRect(int row, int slot) const
{
    if (row < 0 || row >= rowTops.size())
        return QRect();
    const int start = FirstOfRow(row);
    const int end = EndOfRow(row);
    if (slot < 0 || slot > end - start)
        return QRect();
    // QRect::right() is left plus width minus one, so right() + 1 is the first pixel after the
    // cell.
    const int x = slot == 0 ? cells.at(start).left() - line : cells.at(start + slot - 1).right() + 1;
    return QRect(x, rowTops.at(row), line, rowHeights.at(row));
}

int PageGridGeometry::CellAt(const QPoint& point, int nearEdge) const
{
    const int row = RowAt(point.y());
    if (row < 0)
        return -1;
    const int start = FirstOfRow(row);
    const int end = EndOfRow(row);
    for (int i = start; i < end; ++i) {
        if (cells.at(i).contains(point))
            return i;
    }
    // Second pass for a point in the row's band but in no cell: the point must lie strictly inside
    // a cell vertically and within nearEdge of that cell's left or right edge; the first such cell
    // in row order wins.
    for (int i = start; i < end; ++i) {
        const QRect& r = cells.at(i);
        if (!(r.top() < point.y() && point.y() < r.top() + r.height() - 1))
            continue;
        if (qAbs(point.x() - r.left()) < nearEdge || qAbs(point.x() - (r.left() + r.width() - 1)) < nearEdge)
            return i;
    }
    return -1;
}
