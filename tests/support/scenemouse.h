#ifndef SCENEMOUSE_H
#define SCENEMOUSE_H

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QStringList>

class QGraphicsScene;
class QMenu;

// Mouse events handed straight to a graphics scene, as a view would pass
// them, and the popup menus they open.
class SceneMouse
{
public:
    // A press or double click holds the button, a move keeps it held (pass
    // Qt::NoButton for a plain move), a release lets it go. The screen point
    // is the scene point unless one is given.
    static void Send(QGraphicsScene* scene, QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QPoint& screenPos = QPoint());
    // The popup menu shown now; null when none is.
    static QMenu* OpenMenu();
    // Entry texts in order; separators give empty texts.
    static QStringList MenuTexts(QMenu* menu);
    static void CloseMenus();
    // The scene point of a page position in millimetres: scenes measure
    // pixels at zoom 1.
    static QPointF Mm(double xMM, double yMM);
};

#endif // SCENEMOUSE_H
