#include "widgets/stylepewidget.h"

#include <QPainter>
#include <QStyleOption>

StylePEWidget::StylePEWidget(QWidget* parent)
    : QWidget(parent)
{
}

void StylePEWidget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}
