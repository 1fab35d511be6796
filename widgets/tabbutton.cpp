/*
 * Gives a push button a title elided from its stored full text, a child close button kept at its
 * right edge, and an animated width. The animation drives the tabwidth property, so each frame
 * goes through setTabWidth and a resize. Each resize moves the close button and elides the title
 * again, and hover and check changes show or hide the close button and elide the title again too.
 */
#include "widgets/tabbutton.h"
#include "common/appresources.h"
#include "common/plaintext.h"

#include <QPropertyAnimation>
#include <QResizeEvent>

TabButton::TabButton(QWidget* parent)
    : QPushButton(parent)
{
    initControl();
}

void TabButton::initControl()
{
    AppResources::Init();
    closeButton = new QPushButton(this);
    closeButton->setFixedSize(15, 15);
    closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/res/pdf/MainWindow/close.png);}"
        "QPushButton:hover{border-image:url(:/res/pdf/MainWindow/close_hover.png);}"));
    closeButton->hide();
    connect(closeButton, &QPushButton::clicked, this, &TabButton::signalClosebtnClicked);

    widthAnimation = new QPropertyAnimation(this, "tabwidth", this);
    widthAnimation->setEasingCurve(QEasingCurve::Linear);
    widthAnimation->setDuration(300);
}

int TabButton::tabWidthValue() const
{
    return tabWidth;
}

void TabButton::setTabWidth(int width)
{
    tabWidth = width;
    setFixedWidth(width);
}

void TabButton::setTabButtonWidth(int width)
{
    // Stopping first lets a new target start from the width reached so far.
    widthAnimation->stop();
    widthAnimation->setStartValue(this->width());
    widthAnimation->setEndValue(width);
    widthAnimation->start();
}

void TabButton::setButtonText(const QString& text)
{
    buttonText = text;
    // Example: width 120 with a 16 pixel icon and the 15 pixel close button shown leaves 120 - 26
    // - 16 - 21 = 57 pixels for the text.
    int available = width() - 26;
    if (!icon().isNull())
        available -= iconSize().width();
    // isHidden, not isVisible: the room is the same before the tab is shown.
    if (!closeButton->isHidden())
        available -= closeButton->width() + 6;
    setText(fontMetrics().elidedText(text, Qt::ElideRight, available));
    setToolTip(PlainText::ToolTip(text));
}

void TabButton::setCloseBtnVisible(bool visible)
{
    closeOnHover = visible;
}

void TabButton::closeBtnVisible()
{
    if (!closeOnHover)
        return;
    // With hover showing on, the close button stays visible only while the tab is checked, both on
    // leaving and on check changes.
    closeButton->setVisible(isChecked());
    setButtonText(buttonText);
}

void TabButton::checkStateSet()
{
    closeBtnVisible();
}

void TabButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    if (closeOnHover) {
        closeButton->show();
        setButtonText(buttonText);
    }
}

void TabButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    closeBtnVisible();
}

void TabButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    closeButton->move(width() - closeButton->width() - 6, (height() - closeButton->height()) / 2);
    setButtonText(buttonText);
}

void TabButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
}
