/*
 * A hover-driven menu button. Entering shows a parentless PopMenuWidget just right of the button,
 * and leaving hides it unless the pointer has reached the menu. The menu carries one empty widget
 * action.
 */
#include "widgets/menubutton.h"
#include "common/appresources.h"
#include "widgets/popmenuwidget.h"

#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

MenuButton::MenuButton(QWidget* parent)
    : QPushButton(parent)
    , popMenu(new PopMenuWidget(nullptr))
{
    AppResources::Init();
    QWidgetAction* action = new QWidgetAction(popMenu);
    action->setDefaultWidget(new QWidget);
    popMenu->addAction(action);
    popMenu->hide();
}

MenuButton::~MenuButton()
{
    delete popMenu;
}

void MenuButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The fold-out mark is a 16-pixel image placed 24 pixels from the right edge and centred
    // vertically.
    painter.drawPixmap(width() - 24, (height() - 16) / 2,
                       QPixmap(QStringLiteral(":/res/pdf/packup.png")));
}

void MenuButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    // The 10-pixel gap is the strip that PopMenuWidget::mouseIsIn adds on its left, so crossing it
    // does not close the menu.
    popMenu->move(mapToGlobal(QPoint(width() + 10, -4)));
    popMenu->showAndRaise();
}

void MenuButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (!popMenu->mouseIsIn())
        popMenu->hide();
}
