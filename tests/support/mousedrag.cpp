/*
 * Carries a drag and drop through for a test by sending the events a window would send. Start
 * makes the drag with mouse events on the source and copies the data, actions and default action
 * of the QDrag that this created. MoveTo and Drop send those with enter, move, leave and drop
 * events to the widget under the point that takes drops. That widget is kept in target, with its
 * last answer in accepted.
 */
#include "support/mousedrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

namespace {

// The widget a drag at that point of the window goes to.
QWidget* DropTargetAt(QWidget* window, const QPoint& at)
{
    QWidget* widget = window->childAt(at);
    if (widget == nullptr)
        widget = window;
    // Climbs from the child under the point to the first ancestor that takes drops, stopping at
    // the window. For example, a label inside a frame that accepts drops yields the frame; if even
    // the window refuses, the result is null.
    while (widget != nullptr && !widget->isWindow() && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget != nullptr && widget->acceptDrops() ? widget : nullptr;
}

} // namespace

MouseDrag::~MouseDrag()
{
    Leave();
}

bool MouseDrag::Start(QWidget* source, const QPoint& pressAt)
{
    QWidget* window = source->window();
    const QList<QDrag*> before = window->findChildren<QDrag*>();
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, pressAt);
    // Three times the start distance to the right, so a widget that compares the move's length
    // with startDragDistance starts its drag.
    const QPoint moved = pressAt + QPoint(3 * QApplication::startDragDistance(), 0);
    QMouseEvent move(QEvent::MouseMove, moved, source->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(source, &move);
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, moved);
    for (QDrag* drag : window->findChildren<QDrag*>()) {
        // Drags that existed before the press are skipped, so only the one this press began is
        // read.
        if (before.contains(drag) || drag->mimeData() == nullptr)
            continue;
        for (const QString& format : drag->mimeData()->formats())
            data.setData(format, drag->mimeData()->data(format));
        actions = drag->supportedActions();
        defaultAction = drag->defaultAction();
        return true;
    }
    return false;
}

bool MouseDrag::MoveTo(QWidget* widget, const QPoint& at)
{
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    QWidget* under = DropTargetAt(window, inWindow);
    if (under != target) {
        Leave();
        target = under;
        if (target == nullptr)
            return false;
        QDragEnterEvent enter(target->mapFrom(window, inWindow), actions, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(defaultAction);
        QApplication::sendEvent(target, &enter);
        accepted = enter.isAccepted();
    }
    if (target == nullptr)
        return false;
    QDragMoveEvent move(target->mapFrom(window, inWindow), actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(defaultAction);
    // The move starts from the last answer, so a target whose move handler neither accepts nor
    // ignores keeps the answer it gave on enter.
    move.setAccepted(accepted);
    QApplication::sendEvent(target, &move);
    accepted = move.isAccepted();
    return accepted;
}

bool MouseDrag::Drop(QWidget* widget, const QPoint& at)
{
    if (!MoveTo(widget, at)) {
        Leave();
        return false;
    }
    QWidget* window = widget->window();
    QDropEvent drop(target->mapFrom(window, widget->mapTo(window, at)), actions, &data, Qt::NoButton, Qt::NoModifier);
    drop.setDropAction(defaultAction);
    QApplication::sendEvent(target, &drop);
    // Cleared without a leave event: a target that took the drop gets no leave, and the
    // destructor's Leave then has nothing to send.
    target = nullptr;
    return drop.isAccepted();
}

void MouseDrag::Leave()
{
    if (target != nullptr) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
    target = nullptr;
    accepted = false;
}
