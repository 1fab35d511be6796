/*
 * A process-wide skin notifier. It stores the colour in the shared CommonUtils value before
 * emitting, so the slots read the new colour.
 */
#include "widgets/notifymanager.h"
#include "common/commonutils.h"

Q_GLOBAL_STATIC(NotifyManager, notifyManagerInstance)

NotifyManager::NotifyManager() {}

NotifyManager* NotifyManager::getInstance()
{
    return notifyManagerInstance();
}

void NotifyManager::notifyOtherWindowChangeSkin(const QColor& color)
{
    CommonUtils::colorBackGround = color;
    emit signalSkinChanged(color);
}
