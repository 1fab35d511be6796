#ifndef PAGEGRIDGEOMETRY_H
#define PAGEGRIDGEOMETRY_H

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// Where the organiser's cells lie, worked out from their sizes alone, so
// that a grid of any length has its full height without a widget per page.
// Rows hold up to `columns` cells with a drop line before, between and
// after them; each row is centred in the grid's width, a short last row
// keeping the room of its missing cells, so that its cells stand where
// those of a full row do.
class PageGridGeometry
{
public:
    struct Spacing
    {
        int line = 5;
        // Rows are at least as tall as a drop line.
        int lineMinHeight = 200;
        int rowMargin = 10;
        int column = 5;
        int firstRow = 10;
        int row = 10;
    };

    // As many columns as fit into fitWidth, from maxColumns down to one;
    // the grid is at least minWidth wide, and wider when one column does
    // not fit.
    void Layout(const QVector<QSize>& sizes, int maxColumns, int fitWidth, int minWidth, const Spacing& spacing);

    int Columns() const { return columns; }
    QSize ContentSize() const { return contentSize; }
    // Empty out of range.
    QRect CellRect(int position) const;
    int RowOf(int position) const { return position / columns; }
    int FirstOfRow(int row) const { return row * columns; }
    // One past the last position of the row.
    int EndOfRow(int row) const { return qMin(cells.size(), (row + 1) * columns); }
    // The rows that meet [top, bottom]; false when none does.
    bool RowsIn(int top, int bottom, int& first, int& last) const;
    // The row whose band holds y; -1 between rows and outside them.
    int RowAt(int y) const;
    // The drop line at slot 0 (before the row's first cell) to n (after its
    // n-th cell) of a row.
    QRect LineRect(int row, int slot) const;
    // The cell a drop at that point aims at: the one that holds it, else
    // the first of its row that it lies beside, less than nearEdge pixels
    // from its left or right edge; -1 for none.
    int CellAt(const QPoint& point, int nearEdge) const;

private:
    int RowWidth(const QVector<QSize>& sizes, int columns, int start, const Spacing& spacing) const;

    int columns = 1;
    int line = 5;
    QVector<QRect> cells;
    QVector<int> rowTops;
    QVector<int> rowHeights;
    QSize contentSize;
};

#endif // PAGEGRIDGEOMETRY_H
