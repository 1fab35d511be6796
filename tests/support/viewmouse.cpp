/*
 * Drives a QGraphicsView with mouse and wheel events aimed at scene points, which At maps to
 * viewport pixels. Presses, releases and clicks go through QTest, while moves are built by hand so
 * the held button travels with them; Drag and DoubleClick are made of these steps. ClickThere and
 * MoveThere send to whatever widget of the view's window lies under the point, and Wheel walks up
 * the parents itself.
 */
#include "support/viewmouse.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A move event as the window system sends it, with the buttons held.
void SendMove(QGraphicsView* view, const QPointF& scenePoint, Qt::MouseButtons held)
{
    QWidget* surface = view->viewport();
    const QPoint at = ViewMouse::At(view, scenePoint);
    // A move's own button is always NoButton; the buttons held go in the next field.
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
}

} // namespace

QPoint ViewMouse::At(QGraphicsView* view, const QPointF& scenePoint)
{
    // Rounds to whole viewport pixels, so scene points closer together than a pixel land on the
    // same spot.
    return view->mapFromScene(scenePoint);
}

void ViewMouse::Drag(QGraphicsView* view, const QPointF& from, const QPointF& to)
{
    Press(view, from);
    // From (0,0) to (10,20) this moves through (5,10) and then (10,20), and the release comes at
    // (10,20).
    for (const QPointF& point : {(from + to) / 2, to})
        MoveHeld(view, point);
    Release(view, to);
}

void ViewMouse::Move(QGraphicsView* view, const QPointF& scenePoint)
{
    SendMove(view, scenePoint, Qt::NoButton);
}

void ViewMouse::Press(QGraphicsView* view, const QPointF& scenePoint)
{
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(view, scenePoint));
}

void ViewMouse::MoveHeld(QGraphicsView* view, const QPointF& scenePoint)
{
    // QTest's moves carry no button.
    SendMove(view, scenePoint, Qt::LeftButton);
}

void ViewMouse::Release(QGraphicsView* view, const QPointF& scenePoint)
{
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(view, scenePoint));
}

void ViewMouse::Click(QGraphicsView* view, const QPointF& scenePoint)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(view, scenePoint));
}

void ViewMouse::DoubleClick(QGraphicsView* view, const QPointF& scenePoint)
{
    QWidget* surface = view->viewport();
    const QPoint at = At(view, scenePoint);
    // The first press and release go out as a plain click; the double-click event then stands for
    // the second press, with the left button held, and the release after it ends the gesture.
    Click(view, scenePoint);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, surface->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(surface, &twice);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, at);
}

QWidget* ViewMouse::Under(QGraphicsView* view, const QPointF& scenePoint, QPoint* local)
{
    const QPoint global = view->viewport()->mapToGlobal(At(view, scenePoint));
    QWidget* window = view->window();
    // childAt gives the deepest visible child under the point, or null off every child, in which
    // case the window itself takes the event; local must not be null, as it is written
    // unconditionally.
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    if (under == nullptr)
        under = window;
    *local = under->mapFromGlobal(global);
    return under;
}

QWidget* ViewMouse::ClickThere(QGraphicsView* view, const QPointF& scenePoint)
{
    QPoint at;
    QWidget* under = Under(view, scenePoint, &at);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, at);
    return under;
}

QWidget* ViewMouse::MoveThere(QGraphicsView* view, const QPointF& scenePoint)
{
    QPoint at;
    QWidget* under = Under(view, scenePoint, &at);
    QMouseEvent move(QEvent::MouseMove, at, under->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &move);
    return under;
}

void ViewMouse::Wheel(QWidget* widget, const QPoint& at, int notches)
{
    const QPoint global = widget->mapToGlobal(at);
    QWidget* window = widget->window();
    // The sign of notches picks the direction and zero sends nothing; each notch is one angle
    // delta of 120, so -2 sends two events of (0, -120).
    const int step = notches < 0 ? -1 : 1;
    for (int notch = 0; notch != notches; notch += step) {
        QWidget* under = window->childAt(window->mapFromGlobal(global));
        // Only the window system's own wheel goes on to the parents.
        for (QWidget* target = under != nullptr ? under : window; target != nullptr;
             target = target->isWindow() ? nullptr : target->parentWidget()) {
            const QPoint local = target->mapFromGlobal(global);
            QWheelEvent wheel(local, global, QPoint(), QPoint(0, 120 * step), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            // Stops at the first widget that accepts, or after the top-level window, which ends
            // the chain.
            if (wheel.isAccepted())
                break;
        }
        // Lets queued work from each notch run before the next one is sent.
        QCoreApplication::processEvents();
    }
}
