#ifndef MOUSEDRAG_H
#define MOUSEDRAG_H

#include <QMimeData>
#include <QPoint>
#include <QPointer>

class QWidget;

// A drag and drop begun with the mouse: the left button pressed on a widget
// and moved far enough for the widget to start its drag. The offscreen
// platform runs no drag loop of its own, so the drag's data is carried from
// there as a window's drag handling carries it: to the widget under the
// pointer that takes drops (or its nearest ancestor that does), with leave
// and enter when that widget changes.
class MouseDrag
{
public:
    MouseDrag() = default;
    ~MouseDrag();
    MouseDrag(const MouseDrag&) = delete;
    MouseDrag& operator=(const MouseDrag&) = delete;

    // Presses on source at pressAt and moves; false when no drag began.
    bool Start(QWidget* source, const QPoint& pressAt);
    // The drag over that point of the widget; true when a drop would be
    // taken there.
    bool MoveTo(QWidget* widget, const QPoint& at);
    // The button let go there; true when the drop was taken.
    bool Drop(QWidget* widget, const QPoint& at);

private:
    void Leave();

    QMimeData data;
    Qt::DropActions actions = Qt::CopyAction;
    Qt::DropAction defaultAction = Qt::CopyAction;
    QPointer<QWidget> target;
    bool accepted = false;
};

#endif // MOUSEDRAG_H
