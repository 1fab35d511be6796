/*
 * Classifies a global point against a window frame: recalculate sets four edge flags from
 * inclusive coordinate bands and derives the four corners from their pairwise overlaps. The flags
 * are public fields that callers read after each recalculate, and reset clears the edge flags
 * between uses.
 */
#include "widgets/cursorposcalculator.h"

CursorPosCalculator::CursorPosCalculator()
    : onEdges(true)
    , onLeftEdge(true)
    , onRightEdge(true)
    , onTopEdge(true)
    , onBottomEdge(true)
    , onTopLeftEdge(true)
    , onBottomLeftEdge(true)
    , onTopRightEdge(true)
    , onBottomRightEdge(true)
    , onTitle(true)
{
    reset();
}

void CursorPosCalculator::reset()
{
    onEdges = false;
    onLeftEdge = false;
    onRightEdge = false;
    onTopEdge = false;
    onBottomEdge = false;
    onTopLeftEdge = false;
    onBottomLeftEdge = false;
    onTopRightEdge = false;
    onBottomRightEdge = false;
}

void CursorPosCalculator::recalculate(const QPoint& globalPos, const QRect& frameRect,
                                      int borderWidth, int titleHeight)
{
    const int x = globalPos.x();
    const int y = globalPos.y();
    const int left = frameRect.x();
    const int top = frameRect.y();
    const int width = frameRect.width();
    const int height = frameRect.height();

    // Example: frame (100,100) 400x300, border 5, point (498,102): 498 lies in 495..500 and 102
    // lies in 100..105, so onRightEdge and onTopEdge are set, and therefore onTopRightEdge.
    onLeftEdge = x >= left && x <= left + borderWidth;
    onRightEdge = x >= left + width - borderWidth && x <= left + width;
    onTopEdge = y >= top && y <= top + borderWidth;
    onBottomEdge = y >= top + height - borderWidth && y <= top + height;

    onTopLeftEdge = onTopEdge && onLeftEdge;
    onBottomLeftEdge = onBottomEdge && onLeftEdge;
    onTopRightEdge = onTopEdge && onRightEdge;
    onBottomRightEdge = onBottomEdge && onRightEdge;

    onEdges = onLeftEdge || onRightEdge || onTopEdge || onBottomEdge;
    // Only y is tested, so any point in the top titleHeight rows counts as title, whatever its x.
    onTitle = y >= top && y <= top + titleHeight;
}
