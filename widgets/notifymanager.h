#ifndef NOTIFYMANAGER_H
#define NOTIFYMANAGER_H

#include <QColor>
#include <QObject>

// Tells every skinned control that the skin colour changed.
class NotifyManager : public QObject
{
    Q_OBJECT

public:
    NotifyManager();
    // Made on first use; null once destroyed at exit.
    static NotifyManager* getInstance();
    // Stores the colour as the current skin, then tells the controls.
    void notifyOtherWindowChangeSkin(const QColor& color);

signals:
    void signalSkinChanged(const QColor& color);
};

#endif // NOTIFYMANAGER_H
