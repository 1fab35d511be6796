/*
 * A StylePEWidget that loads the CommonWindow stylesheet for the current background colour and
 * reloads it on every skin change.
 */
#include "widgets/commontopwidget.h"
#include "common/commonutils.h"
#include "widgets/notifymanager.h"

CommonTopWidget::CommonTopWidget(QWidget* parent)
    : StylePEWidget(parent)
{
    onSignalSkinChanged(CommonUtils::colorBackGround);
    connect(NotifyManager::getInstance(), &NotifyManager::signalSkinChanged, this,
            &CommonTopWidget::onSignalSkinChanged);
}

void CommonTopWidget::onSignalSkinChanged(const QColor& color)
{
    CommonUtils::loadStyleSheet(this, QStringLiteral("CommonWindow"), color, false);
}
