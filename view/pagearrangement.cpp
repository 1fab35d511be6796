/*
 * Lays out a reading view's pages in rows of `columns` and answers the scrolling and zoom
 * questions about them. An instance holds the page sizes, column count and spacing. RowHeight and
 * RowWidth measure one row, MinimumSize adds the rows up, and Place uses that size to centre the
 * rows within the strip. The static helpers work only on values the caller passes: paging one row
 * at a time, keeping the point at the view's middle still while pages resize, and the fit rates.
 */
#include "view/pagearrangement.h"

#include <QtMath>

#include <climits>

#include <algorithm>
#include <cmath>

PageArrangement::PageArrangement(const QList<QSize>& pageSizes, int columns, const PageSpacing& spacing)
    : sizes(pageSizes), columns(qMax(1, columns)), spacing(spacing)
{
}

int PageArrangement::RowCount() const
{
    // Ceiling division: 5 pages in 2 columns give 3 rows, and no pages give 0.
    return (sizes.size() + columns - 1) / columns;
}

int PageArrangement::MissingInLastRow() const
{
    // Example: 5 pages in 2 columns leave 1 page in the last row, so 1 is missing.
    const int rest = sizes.size() % columns;
    return rest == 0 ? 0 : columns - rest;
}

int PageArrangement::RowHeight(int row) const
{
    int height = 0;
    // The last row may hold fewer pages, so end stops at the page count.
    const int end = qMin(sizes.size(), (row + 1) * columns);
    for (int i = row * columns; i < end; ++i)
        height = qMax(height, sizes.at(i).height());
    return height;
}

int PageArrangement::RowWidth(int row) const
{
    const int begin = row * columns;
    const int end = qMin(sizes.size(), begin + columns);
    int width = 0;
    for (int i = begin; i < end; ++i)
        width += sizes.at(i).width() + (i > begin ? spacing.column : 0);
    if (row == RowCount() - 1)
        width += MissingInLastRow() * (sizes.at(end - 1).width() + spacing.column);
    return width;
}

QSize PageArrangement::MinimumSize() const
{
    // 64 bits: a thousand pages at the largest extent pass the int range;
    // the result is cut to what a widget can be.
    qint64 width = 0;
    qint64 height = spacing.firstRow;
    for (int row = 0; row < RowCount(); ++row) {
        width = qMax<qint64>(width, RowWidth(row));
        // Each row adds its tallest page and the gap below it, so the height also holds the
        // spacing after the last row.
        height += RowHeight(row) + spacing.row;
    }
    width += 2 * spacing.side;
    const qint64 limit = 16777215; // QWIDGETSIZE_MAX
    return QSize(int(qMin(width, limit)), int(qMin(height, limit)));
}

QList<QRect> PageArrangement::Place(const QSize& strip) const
{
    const QSize least = MinimumSize();
    // A smaller strip is grown in each dimension, never shrunk below what the pages need.
    const QSize area = strip.expandedTo(least);
    QList<QRect> rects;
    rects.reserve(sizes.size());
    // Extra height is split evenly above and below the rows. Example: a strip 1000 high with rows
    // needing 800 puts the first row 10 + 100 down.
    qint64 rowTop = spacing.firstRow + (area.height() - least.height()) / 2;
    for (int row = 0; row < RowCount(); ++row) {
        const int height = RowHeight(row);
        // Each row is centred inside the side margins. The last row's width includes its missing
        // slots, so its pages start where the columns above start.
        qint64 x = spacing.side + (area.width() - 2 * spacing.side - RowWidth(row)) / 2;
        const int end = qMin(sizes.size(), (row + 1) * columns);
        for (int i = row * columns; i < end; ++i) {
            const QSize size = sizes.at(i);
            // A page shorter than its row is centred vertically in it.
            const qint64 y = rowTop + (height - size.height()) / 2;
            // Positions are capped at INT_MAX / 2 before narrowing, so adding an extent below
            // INT_MAX / 2 to them stays within int.
            rects.append(QRect(int(qMin<qint64>(x, INT_MAX / 2)), int(qMin<qint64>(y, INT_MAX / 2)), size.width(),
                               size.height()));
            x += size.width() + spacing.column;
        }
        rowTop += height + spacing.row;
    }
    return rects;
}

int PageArrangement::RowStart(int index, int columns)
{
    columns = qMax(1, columns);
    // Example: index 5 with 2 columns starts at 4; with 1 column it starts at 5.
    return index - index % columns;
}

double PageArrangement::VisibleShare(int pageTop, int pageHeight, int top, int bottom)
{
    // An empty span returns early instead of dividing by zero.
    if (top == bottom)
        return 0;
    const int pageBottom = pageTop + pageHeight;
    // Example: a page from 100 to 300 against the span 200 to 600 gives (300 - 200) / 400 = 0.25.
    // Edges that only touch give 0.
    if (top > pageBottom || bottom < pageTop)
        return 0;
    return double(qMin(bottom, pageBottom) - qMax(pageTop, top)) / double(bottom - top);
}

bool PageArrangement::ShowsBefore(const PageShare& a, const PageShare& b)
{
    // Example: shares of 0.5 at position 3 and 0.5 at position 1 order as 3, then 1, so page 1
    // ends up last.
    if (a.share != b.share)
        return a.share < b.share;
    return a.position > b.position;
}

void PageArrangement::SortForDisplay(QList<PageShare>& pages)
{
    // stable_sort keeps entries with the same share and position in their input order, since
    // ShowsBefore treats them as equal.
    std::stable_sort(pages.begin(), pages.end(), ShowsBefore);
}

int PageArrangement::ScrollIncrease(const QList<QRect>& rects, const QList<double>& growth, int columns, int middle)
{
    columns = qMax(1, columns);
    // Only pages that have both a rect and a growth are counted.
    const int count = qMin(rects.size(), growth.size());
    double sum = 0;
    // Example: two rows 400 tall at y 10 and 420, growth 40 each, middle 620. The first row adds
    // 40 and the second adds 40 * 200 / 400 = 20, which gives 60.
    for (int start = 0; start < count; start += columns) {
        int tallest = start;
        const int end = qMin(count, start + columns);
        for (int i = start + 1; i < end; ++i) {
            if (rects.at(i).height() > rects.at(tallest).height())
                tallest = i;
        }
        const QRect& rect = rects.at(tallest);
        const int top = rect.y();
        const int bottom = rect.y() + rect.height();
        if (bottom > middle) {
            // A row that starts at or below the line adds nothing, and neither does any row after
            // it.
            if (top >= middle)
                break;
            sum += growth.at(tallest) * double(middle - top) / double(rect.height());
            break;
        }
        sum += growth.at(tallest);
    }
    return qRound(sum);
}

double PageArrangement::FitWidthRate(double available, double pageWidth, int columns, int pageCount)
{
    if (!(pageWidth > 0) || !std::isfinite(pageWidth))
        return 1.0;
    double rate = available / pageWidth;
    // A single page fills the whole width even with two columns. Example: 1000 available, a page
    // 400 wide, 2 columns and 10 pages give 2.5 / 2 = 1.25.
    if (columns >= 1 && pageCount >= 2)
        rate /= columns;
    return rate;
}

double PageArrangement::FitHeightRate(double available, double pageHeight)
{
    // NaN and infinite heights also fall back to 1.0.
    if (!(pageHeight > 0) || !std::isfinite(pageHeight))
        return 1.0;
    return available / pageHeight;
}

QSizeF PageArrangement::TurnedSize(const QSizeF& pageSize, double rate, double degree)
{
    const QSizeF size = pageSize * rate;
    // A NaN or infinite degree counts as 0. The cast cuts off fractions, so 90.5 counts as 90 and
    // swaps.
    const int turn = std::isfinite(degree) ? int(degree) : 0;
    return turn == 90 || turn == 270 ? size.transposed() : size;
}

int PageArrangement::ToWidgetExtent(double pixels)
{
    // NaN fails pixels > 0, so it gives 0.
    if (!(pixels > 0))
        return 0;
    if (pixels >= MaxWidgetExtent)
        return MaxWidgetExtent;
    return int(pixels);
}

int PageArrangement::TallestInRow(const QList<double>& heights, int index, int columns)
{
    if (index < 0 || index >= heights.size())
        return -1;
    // With fewer than two columns, each page is its own row.
    if (columns < 2)
        return index;
    const int start = RowStart(index, columns);
    const int end = qMin(heights.size(), start + columns);
    int tallest = start;
    for (int i = start + 1; i < end; ++i) {
        if (heights.at(i) > heights.at(tallest))
            tallest = i;
    }
    return tallest;
}

int PageArrangement::RowOffset(int pageHeight, int viewportHeight, bool forward, int padding)
{
    // Example: a page 600 tall in a viewport 800 tall gives -100. A page 1200 tall in the same
    // viewport with padding 10 gives -10 going forward, and 1200 + 10 - 800 = 410 going back.
    if (viewportHeight >= pageHeight)
        return -((viewportHeight - pageHeight) / 2);
    return forward ? -padding : pageHeight + padding - viewportHeight;
}

int PageArrangement::NextRow(int start, int columns, int pageTop, int pageHeight, int viewTop, int viewHeight,
                             int lastScroll, int padding)
{
    columns = qMax(1, columns);
    // A row that fits never stays; it moves one row in the direction of the scroll.
    if (viewHeight >= pageHeight)
        return viewTop < lastScroll ? start - columns : start + columns;
    // Example: a page at 0 that is 1000 tall, padding 10, and a view 800 high. At top 300 the
    // view's bottom is 1099, past 1010, so the next row is chosen; at top -20, -10 lies above 0,
    // so the previous row is chosen.
    const int viewBottom = viewTop + viewHeight - 1;
    if (pageTop + pageHeight + padding < viewBottom)
        return start + columns;
    if (viewTop + padding < pageTop)
        return start - columns;
    return start;
}
