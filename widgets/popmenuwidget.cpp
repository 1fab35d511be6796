/*
 * A frameless tool-window menu with a drop shadow and a styled background. It hides itself and
 * emits moveOut when the pointer leaves. mouseIsIn lets an owner tell a pointer on its way into
 * the menu from one going elsewhere.
 */
#include "widgets/popmenuwidget.h"
#include "widgets/cshadow.h"
#include "widgets/stylepewidget.h"

#include <QCursor>

PopMenuWidget::PopMenuWidget(QWidget* parent)
    : QMenu(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The translucent background lets the 8-pixel margin around the rounded menu show the shadow
    // instead of a filled corner.
    setAttribute(Qt::WA_TranslucentBackground);
    const QString gap = QStringLiteral("\t\t\t\t");
    setStyleSheet(
        QStringLiteral("QMenu{background:#ffffff;border-radius:4px;margin:8px;}") + gap
        + QStringLiteral("QMenu::separator {background: #eeeeee;height: 1px;}") + gap
        + QStringLiteral("QMenu::item {font-family: Microsoft YaHei;font-size: 12px;color: "
                         "#666666;border-width:0px;padding: 0px 6px;height:26px;}")
        + gap + QStringLiteral("QMenu::item:selected {background:transparent;color: #0066FF;}")
        + gap + QStringLiteral("QMenu::item:!enabled {background:transparent;color:#999999;}"));
    setGraphicsEffect(new CShadow(this));
}

void PopMenuWidget::showAndRaise()
{
    show();
    raise();
}

bool PopMenuWidget::mouseIsIn() const
{
    if (isHidden())
        return false;
    // The test area reaches 10 pixels to the left of the menu, over the gap to the button that
    // MenuButton leaves.
    const QRect area = QRect(mapToGlobal(QPoint(0, 0)), size()).adjusted(-10, 0, 0, 0);
    return area.contains(QCursor::pos());
}

void PopMenuWidget::leaveEvent(QEvent* event)
{
    hide();
    emit moveOut();
    QMenu::leaveEvent(event);
}

void PopMenuWidget::paintEvent(QPaintEvent* event)
{
    // The styled background is painted first, so the menu items are drawn on top of it.
    StylePEWidget::drawStyledBackground(this);
    QMenu::paintEvent(event);
}
