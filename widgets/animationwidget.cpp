/*
 * A strip whose width and x position are animated through its two Q_PROPERTY setters. Width
 * animates linearly over 280 ms and position over 200 ms, each restarting from the current value.
 * With auto-resize on, every resize becomes a width animation toward the new size. The strip
 * restyles itself on each skin change.
 */
#include "widgets/animationwidget.h"
#include "common/commonutils.h"
#include "widgets/notifymanager.h"

#include <QPropertyAnimation>
#include <QResizeEvent>

AnimationWidget::AnimationWidget(QWidget* parent)
    : QWidget(parent)
{
    initControl();
    // Applies the current skin once, since the connection only delivers later changes.
    onSignalSkinChanged(CommonUtils::colorBackGround);
}

void AnimationWidget::initControl()
{
    // The property names must match the Q_PROPERTY declarations, or the animation drives nothing.
    widthAnimation = new QPropertyAnimation(this, "widgetwidth", this);
    widthAnimation->setEasingCurve(QEasingCurve::Linear);
    widthAnimation->setDuration(280);
    moveAnimation = new QPropertyAnimation(this, "widgetmove", this);
    moveAnimation->setEasingCurve(QEasingCurve::Linear);
    moveAnimation->setDuration(200);
    connect(NotifyManager::getInstance(), &NotifyManager::signalSkinChanged, this,
            &AnimationWidget::onSignalSkinChanged);
}

void AnimationWidget::onSignalSkinChanged(const QColor& color)
{
    CommonUtils::loadStyleSheet(this, QStringLiteral("TabButton"), color, false);
}

int AnimationWidget::widgetWidthValue() const
{
    return widgetWidth;
}

void AnimationWidget::setWidgetWidth(int width)
{
    widgetWidth = width;
    setFixedWidth(width);
}

int AnimationWidget::widgetPosx() const
{
    return posX;
}

void AnimationWidget::setWidgetPosx(int x)
{
    posX = x;
    // Keeps the current y; only x is animated.
    move(x, y());
}

void AnimationWidget::setWidgetButtonWidth(int width, bool animate)
{
    if (!animate) {
        setWidgetWidth(width);
        return;
    }
    // Stopping first and starting from width() lets a new target take over mid-animation without a
    // jump.
    widthAnimation->stop();
    widthAnimation->setStartValue(this->width());
    widthAnimation->setEndValue(width);
    widthAnimation->start();
}

void AnimationWidget::setWidgetMoveForx(int x)
{
    moveAnimation->stop();
    moveAnimation->setStartValue(this->x());
    moveAnimation->setEndValue(x);
    moveAnimation->start();
}

void AnimationWidget::setAutoResizeAnimation(bool enable)
{
    autoResizeAnimation = enable;
}

void AnimationWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (autoResizeAnimation)
        setWidgetButtonWidth(event->size().width(), true);
}
