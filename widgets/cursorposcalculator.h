#ifndef CURSORPOSCALCULATOR_H
#define CURSORPOSCALCULATOR_H

#include <QPoint>
#include <QRect>

// Where a screen point lies against a frameless window's frame: which edge
// bands (border width + 1 pixels, reaching one pixel past the right and
// bottom) and whether it is inside the title strip.
class CursorPosCalculator
{
public:
    static const int DefaultBorderWidth = 5;
    static const int DefaultTitleHeight = 30;

    CursorPosCalculator();
    // Clears the nine edge flags; onTitle keeps its value.
    void reset();
    void recalculate(const QPoint& globalPos, const QRect& frameRect,
                     int borderWidth = DefaultBorderWidth, int titleHeight = DefaultTitleHeight);

    bool onEdges;
    bool onLeftEdge;
    bool onRightEdge;
    bool onTopEdge;
    bool onBottomEdge;
    bool onTopLeftEdge;
    bool onBottomLeftEdge;
    bool onTopRightEdge;
    bool onBottomRightEdge;
    bool onTitle;
};

#endif // CURSORPOSCALCULATOR_H
