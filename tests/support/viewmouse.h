#ifndef VIEWMOUSE_H
#define VIEWMOUSE_H

#include <QPoint>
#include <QPointF>

class QGraphicsView;
class QWidget;

// The mouse on a graphics view's viewport as the window system sends it,
// aimed at scene points: presses, moves with the button held, releases and
// double-clicks, which the view turns into the scene's events.
class ViewMouse
{
public:
    // The viewport point that shows a scene point.
    static QPoint At(QGraphicsView* view, const QPointF& scenePoint);
    // Pressed at from, moved half way and on to to with the button held,
    // let go there.
    static void Drag(QGraphicsView* view, const QPointF& from, const QPointF& to);
    // A move without a button.
    static void Move(QGraphicsView* view, const QPointF& scenePoint);
    // The steps of a drag, for strokes through many points: the press, a
    // move with the button held, the release.
    static void Press(QGraphicsView* view, const QPointF& scenePoint);
    static void MoveHeld(QGraphicsView* view, const QPointF& scenePoint);
    static void Release(QGraphicsView* view, const QPointF& scenePoint);
    static void Click(QGraphicsView* view, const QPointF& scenePoint);
    // A click, then the second press the window system reports as a
    // double-click, and its release.
    static void DoubleClick(QGraphicsView* view, const QPointF& scenePoint);

    // The mouse where the view shows a scene point that lies off it (beside
    // its page, on another page), sent to the widget of the window under
    // that point, as the window system sends it: a click, a move without a
    // button. The widget under the point is returned.
    static QWidget* ClickThere(QGraphicsView* view, const QPointF& scenePoint);
    static QWidget* MoveThere(QGraphicsView* view, const QPointF& scenePoint);
    // The widget of the view's window under the point and the point in it.
    static QWidget* Under(QGraphicsView* view, const QPointF& scenePoint, QPoint* local);

    // Notches of the wheel (120 each, negative down) at a point of a
    // widget, as the window system turns it: to the widget of its window
    // under the point, and on to its parents until one takes it.
    static void Wheel(QWidget* widget, const QPoint& at, int notches);
};

#endif // VIEWMOUSE_H
