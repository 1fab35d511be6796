/*
 * Paints the style's PE_Widget primitive, with an option taken from the widget, before the normal
 * paint, so that style sheet backgrounds appear.
 */
#include "widgets/stylepewidget.h"

#include <QPainter>
#include <QStyleOption>

StylePEWidget::StylePEWidget(QWidget* parent)
    : QWidget(parent)
{
}

void StylePEWidget::drawStyledBackground(QWidget* widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void StylePEWidget::paintEvent(QPaintEvent* event)
{
    drawStyledBackground(this);
    QWidget::paintEvent(event);
}
