#include "widgets/widgetdata.h"
#include "widgets/framelesshelper.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QWindow>

WidgetData::WidgetData(FramelessHelperPrivate* options, QWidget* window)
    : borderWidth(options->borderWidth)
    , titleHeight(options->titleHeight)
    , options(options)
    , window(window)
{
    savedWindowFlags = window->windowFlags();
    window->setMouseTracking(true);
    window->setAttribute(Qt::WA_Hover, true);
    updateRubberBandStatus();
}

WidgetData::~WidgetData()
{
    if (window) {
        window->setMouseTracking(false);
        window->setAttribute(Qt::WA_Hover, false);
        // Setting flags re-creates a shown window; only do it when needed.
        if (window->windowFlags() != savedWindowFlags)
            window->setWindowFlags(savedWindowFlags);
    }
    delete rubberBand;
}

QWidget* WidgetData::widget() const
{
    return window;
}

void WidgetData::forgetWidget()
{
    window = nullptr;
}

void WidgetData::updateRubberBandStatus()
{
    if (options->rubberBandOnMove || options->rubberBandOnResize) {
        if (!rubberBand)
            rubberBand = new QRubberBand(QRubberBand::Rectangle);
    } else {
        delete rubberBand;
        rubberBand = nullptr;
    }
}

void WidgetData::placeBeforeShow()
{
    // Centred over the window the dialog belongs to (else the active one),
    // on its screen, unless its owner placed it. Qt asks the window system
    // for this place; whether Qt then also knows it is checked at the first
    // expose (handleWindowExposed).
    if (window == nullptr || !window->isWindow() || !window->inherits("QDialog") || window->testAttribute(Qt::WA_Moved))
        return;
    QWidget* over = window->parentWidget() != nullptr ? window->parentWidget()->window() : QApplication::activeWindow();
    if (over == window || (over != nullptr && !over->isVisible()))
        over = nullptr;
    QScreen* screen = over != nullptr ? over->screen() : window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect around = over != nullptr ? over->frameGeometry() : area;
    QRect place(QPoint(), window->size());
    place.moveCenter(around.center());
    place.moveLeft(qMax(area.left(), qMin(place.left(), area.right() + 1 - place.width())));
    place.moveTop(qMax(area.top(), qMin(place.top(), area.bottom() + 1 - place.height())));
    window->move(place.topLeft());
}

void WidgetData::rememberShownPlace()
{
    // A window the window manager places tells Qt where it put it; only a
    // place Qt asked for is checked.
    shownPlacePending = window != nullptr && window->isWindow() && window->testAttribute(Qt::WA_Moved);
    if (shownPlacePending)
        shownPlace = window->pos();
}

void WidgetData::handleWindowExposed()
{
    // On X11 Qt learns where a window is from the ConfigureNotify for the
    // move it asked for, and asks the server for the window's place on the
    // screen only when it handles that event. A reparenting window manager
    // such as openbox takes a new window into a frame made at the screen's
    // corner and moves the frame to the asked-for place a few round trips
    // later; when Qt handles the event in between, it takes the corner, and
    // as the window never moved in the manager's view, nothing corrects it:
    // combo box lists opened at the corner. By the first expose the manager
    // has the window, so a place Qt no longer agrees with is asked for
    // again; the manager answers that with where the window is.
    if (!shownPlacePending || window == nullptr || window->windowHandle() == nullptr
        || !window->windowHandle()->isExposed())
        return;
    shownPlacePending = false;
    if (window->windowState() == Qt::WindowNoState && window->pos() != shownPlace)
        window->move(shownPlace);
}

void WidgetData::handleWidgetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMousePressEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseReleaseEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        handleMouseDblClickEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMoveEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Leave:
        handleLeaveEvent(event);
        break;
    case QEvent::HoverMove:
        handleHoverMoveEvent(static_cast<QHoverEvent*>(event));
        break;
    default:
        break;
    }
}

void WidgetData::handleMousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (window->property("max").toBool())
        return;
    leftButtonPressed = true;
    titlePressed = qRound(event->localPos().y()) < titleHeight;

    const QRect frame = window->frameGeometry();
    pressPos.recalculate(event->globalPos(), frame, borderWidth, titleHeight);
    // From where the press lies in the window, not from the window's place
    // as Qt knows it, so a drag never starts from a stale place.
    dragOffset = event->pos() + (window->geometry().topLeft() - frame.topLeft());

    if (!rubberBand)
        return;
    if ((pressPos.onEdges && options->rubberBandOnResize)
        || (!pressPos.onEdges && titlePressed && options->rubberBandOnMove)) {
        rubberBand->setGeometry(frame);
        rubberBand->show();
    }
}

void WidgetData::handleMouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    leftButtonPressed = false;
    titlePressed = false;
    pressPos.reset();
    if (rubberBand && rubberBand->isVisible()) {
        rubberBand->hide();
        window->setGeometry(rubberBand->geometry());
    }
}

void WidgetData::handleMouseDblClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !options->doubleClickTitle)
        return;
    const QRect titleRect(0, 0, window->width(), titleHeight);
    if (!titleRect.contains(event->localPos().toPoint()))
        return;
    // Only a window that offers the slot reacts; asking a window without it
    // would merely print a warning.
    if (window->metaObject()->indexOfMethod("onBtnMax()") < 0)
        return;
    QMetaObject::invokeMethod(window, "onBtnMax", Qt::QueuedConnection);
}

void WidgetData::handleMouseMoveEvent(QMouseEvent* event)
{
    if (leftButtonPressed) {
        if (options->resizable && pressPos.onEdges)
            resizeWidget(event->globalPos());
        else if (options->movable && titlePressed)
            moveWidget(event->globalPos());
    } else if (options->resizable || options->movable) {
        updateCursorShape(event->globalPos());
    }
}

void WidgetData::handleLeaveEvent(QEvent*)
{
    if (!leftButtonPressed) {
        window->unsetCursor();
        cursorChanged = false;
    }
}

void WidgetData::handleHoverMoveEvent(QHoverEvent* event)
{
    if (options->resizable)
        updateCursorShape(window->mapToGlobal(event->pos()));
}

void WidgetData::updateCursorShape(const QPoint& globalPos)
{
    if (window->isFullScreen() || window->isMaximized()) {
        if (cursorChanged) {
            window->unsetCursor();
            cursorChanged = false;
        }
        return;
    }

    hoverPos.recalculate(globalPos, window->frameGeometry(), borderWidth, titleHeight);
    if (options->resizable && hoverPos.onEdges) {
        if (hoverPos.onTopLeftEdge || hoverPos.onBottomRightEdge)
            window->setCursor(Qt::SizeFDiagCursor);
        else if (hoverPos.onTopRightEdge || hoverPos.onBottomLeftEdge)
            window->setCursor(Qt::SizeBDiagCursor);
        else if (hoverPos.onLeftEdge || hoverPos.onRightEdge)
            window->setCursor(Qt::SizeHorCursor);
        else
            window->setCursor(Qt::SizeVerCursor);
        cursorChanged = true;
    } else if (options->movable && hoverPos.onTitle) {
        window->setCursor(Qt::ArrowCursor);
        cursorChanged = true;
    } else if (cursorChanged) {
        window->unsetCursor();
        cursorChanged = false;
    }
}

void WidgetData::resizeWidget(const QPoint& globalPos)
{
    const QRect original = (options->rubberBandOnResize && rubberBand) ? rubberBand->geometry()
                                                                       : window->frameGeometry();
    int left = original.left();
    int top = original.top();
    int right = original.right();
    int bottom = original.bottom();
    const int x = globalPos.x();
    const int y = globalPos.y();

    if (pressPos.onTopLeftEdge) {
        left = x;
        top = y;
    } else if (pressPos.onBottomLeftEdge) {
        left = x;
        bottom = y;
    } else if (pressPos.onTopRightEdge) {
        right = x;
        top = y;
    } else if (pressPos.onBottomRightEdge) {
        right = x;
        bottom = y;
    } else if (pressPos.onLeftEdge) {
        left = x;
    } else if (pressPos.onRightEdge) {
        right = x;
    } else if (pressPos.onTopEdge) {
        top = y;
    } else if (pressPos.onBottomEdge) {
        bottom = y;
    }

    if (left > right || top > bottom)
        return;
    QRect rect(QPoint(left, top), QPoint(right, bottom));
    const QSize minimum = window->minimumSize();
    if (rect.width() < minimum.width()) {
        if (left == original.left())
            rect.setRight(original.right());
        else
            rect.setLeft(original.left());
    }
    if (rect.height() < minimum.height()) {
        if (top == original.top())
            rect.setBottom(original.bottom());
        else
            rect.setTop(original.top());
    }

    if (options->rubberBandOnResize && rubberBand)
        rubberBand->setGeometry(rect);
    else
        window->setGeometry(rect);
}

void WidgetData::moveWidget(const QPoint& globalPos)
{
    if (options->rubberBandOnMove && rubberBand)
        rubberBand->move(globalPos - dragOffset);
    else
        window->move(globalPos - dragOffset);
}
