#ifndef WIDGETDATA_H
#define WIDGETDATA_H

#include "widgets/cursorposcalculator.h"

#include <QPoint>
#include <QWidget>

class QEvent;
class QHoverEvent;
class QMouseEvent;
class QRubberBand;
struct FramelessHelperPrivate;

// The move and resize state of one window attached to a FramelessHelper.
class WidgetData
{
public:
    WidgetData(FramelessHelperPrivate* options, QWidget* window);
    ~WidgetData();

    QWidget* widget() const;
    void updateRubberBandStatus();
    void handleWidgetEvent(QEvent* event);
    // Before a window without a frame is first shown: places it itself.
    void placeBeforeShow();
    // The window has been shown: the place Qt asked for is remembered, and
    // checked once the window system first exposes the window.
    void rememberShownPlace();
    void handleWindowExposed();
    // The window is going away: the destructor must not touch it.
    void forgetWidget();

    int borderWidth = CursorPosCalculator::DefaultBorderWidth;
    int titleHeight = CursorPosCalculator::DefaultTitleHeight;

private:
    void handleMousePressEvent(QMouseEvent* event);
    void handleMouseReleaseEvent(QMouseEvent* event);
    void handleMouseDblClickEvent(QMouseEvent* event);
    void handleMouseMoveEvent(QMouseEvent* event);
    void handleLeaveEvent(QEvent* event);
    void handleHoverMoveEvent(QHoverEvent* event);

    void updateCursorShape(const QPoint& globalPos);
    void resizeWidget(const QPoint& globalPos);
    void moveWidget(const QPoint& globalPos);

    FramelessHelperPrivate* options;
    QRubberBand* rubberBand = nullptr;
    QWidget* window;
    QPoint dragOffset;
    CursorPosCalculator pressPos;
    CursorPosCalculator hoverPos;
    bool leftButtonPressed = false;
    bool cursorChanged = false;
    bool titlePressed = false;
    Qt::WindowFlags savedWindowFlags;
    // Where the window was asked to be when last shown; unset when its place
    // was left to the window manager or has been checked since.
    QPoint shownPlace;
    bool shownPlacePending = false;
};

#endif // WIDGETDATA_H
