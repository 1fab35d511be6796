/*
 * Builds scene mouse events and delivers them straight to a scene, with no view. It then finds,
 * reads and closes any visible QMenu popup those events opened, searching the application's
 * top-level widgets.
 */
#include "support/scenemouse.h"

#include "ofd/model/ofdconvert.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

void SceneMouse::Send(QGraphicsScene* scene, QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers, const QPoint& screenPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(screenPos.isNull() ? scenePos.toPoint() : screenPos);
    // A move carries no changed button, and a release empties the held set, so a release reports
    // the button it lets go while buttons() is empty.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setModifiers(modifiers);
    QCoreApplication::sendEvent(scene, &event);
}

QMenu* SceneMouse::OpenMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QMenu* menu = qobject_cast<QMenu*>(widget);
        if (menu != nullptr && menu->isVisible())
            return menu;
    }
    return nullptr;
}

QStringList SceneMouse::MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

void SceneMouse::CloseMenus()
{
    // Each close hides the menu, so OpenMenu moves on to the next visible one until none is left.
    while (QMenu* menu = OpenMenu())
        menu->close();
}

QPointF SceneMouse::Mm(double xMM, double yMM)
{
    return QPointF(OfdConvert::OfdMMToPixel(xMM), OfdConvert::OfdMMToPixel(yMM));
}
