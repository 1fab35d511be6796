#ifndef PAGEARRANGEMENT_H
#define PAGEARRANGEMENT_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>

// One page seen through the reading view: its display position and the
// share of the viewport's span that it covers.
struct PageShare
{
    int position = 0;
    double share = 0;
};

// Pixels: above the first row, between the pages of a row, below every
// row, and the least margin left and right of a row.
struct PageSpacing
{
    int firstRow = 10;
    int column = 5;
    int row = 10;
    int side = 10;
};

// Where the pages of a reading view sit and what the reader sees of them:
// rows of one or two pages stacked top to bottom, each row centred across
// the strip. Arithmetic on page sizes in pixels only; the page container
// applies it to its widgets.
class PageArrangement
{
public:
    // Pages in display order; columns below 1 count as 1.
    PageArrangement(const QList<QSize>& pageSizes, int columns, const PageSpacing& spacing = PageSpacing());

    int Columns() const { return columns; }
    int RowCount() const;
    // Pages the last row lacks (0 when it is full). The row keeps room for
    // them, each as wide as its last page, so its pages stay under the
    // columns above.
    int MissingInLastRow() const;
    // The least strip that holds every row with its spacing.
    QSize MinimumSize() const;
    // The pages' places in a strip of that size (grown to MinimumSize when
    // smaller): every row centred across the strip, a row's pages centred on
    // the row's height, and the rows centred when the strip is taller.
    QList<QRect> Place(const QSize& strip) const;

    // The first page of the row that holds page `index`.
    static int RowStart(int index, int columns);

    // The share of the span [top, bottom] that a page from pageTop to
    // pageTop + pageHeight covers: 0 when it misses the span or the span is
    // empty.
    static double VisibleShare(int pageTop, int pageHeight, int top, int bottom);
    // The order in which visible pages are brought to display: least
    // visible first, the earlier display position last among equal shares,
    // so the last one is the current page. A strict order.
    static bool ShowsBefore(const PageShare& a, const PageShare& b);
    // Sorts by that order; equal entries keep their order.
    static void SortForDisplay(QList<PageShare>& pages);

    // How far the content above the line `middle` moves down when each page
    // grows by its entry of `growth` (pixels, display order; negative
    // shrinks), with the pages placed at `rects` in rows of `columns`. A
    // row wholly above the line adds its growth, the row the line crosses
    // the part above the line; a row's growth is that of its tallest page
    // (the first on ties). Adding it to the scroll value keeps the point at
    // the line in place.
    static int ScrollIncrease(const QList<QRect>& rects, const QList<double>& growth, int columns, int middle);

    // The rate at which a page of that width (pixels at rate 1) fills the
    // available width, shared by the columns when there are two pages or
    // more; 1.0 for a page without width.
    static double FitWidthRate(double available, double pageWidth, int columns, int pageCount);
    // The rate at which a page of that height fills the available height;
    // 1.0 for a page without height.
    static double FitHeightRate(double available, double pageHeight);
    // A page's size in pixels as the screen shows it at that rate and turn:
    // width and height swap at 90 and 270 degrees (the whole-number part).
    static QSizeF TurnedSize(const QSizeF& pageSize, double rate, double degree);
    // A pixel extent as a widget can take it: not a number or below 0 gives
    // 0, anything above MaxWidgetExtent gives MaxWidgetExtent, otherwise the
    // whole-number part.
    static int ToWidgetExtent(double pixels);
    // Larger than any page a screen shows (an A0 sheet at 64x is 290,000
    // pixels) and small enough that a thousand of them still add up in an int.
    static constexpr int MaxWidgetExtent = 1 << 20;

    // One row at a time: the page of the row of `index` that decides where
    // the row is shown (the tallest, the first on ties; `index` itself with
    // one column); -1 when `index` is outside the heights.
    static int TallestInRow(const QList<double>& heights, int index, int columns);
    // Where the tallest page's top goes, in pixels below the viewport's top:
    // centred when it fits (whole-pixel halves), else `padding` below the
    // top going forward, or its bottom `padding` above the viewport's bottom
    // going back.
    static int RowOffset(int pageHeight, int viewportHeight, bool forward, int padding);
    // The row to show after the view scrolled, from the shown row's start
    // and its tallest page's top and height: a row that fits moves one row
    // up when the view moved up (top below lastScroll), else one down; a
    // taller row moves once the view is `padding` past its bottom or above
    // its top, and stays otherwise. Not yet brought into the page range.
    static int NextRow(int start, int columns, int pageTop, int pageHeight, int viewTop, int viewHeight,
                       int lastScroll, int padding);

private:
    // Pages of row r: [r * columns, min(count, (r + 1) * columns)).
    int RowHeight(int row) const;
    int RowWidth(int row) const;

    QList<QSize> sizes;
    int columns;
    PageSpacing spacing;
};

#endif // PAGEARRANGEMENT_H
