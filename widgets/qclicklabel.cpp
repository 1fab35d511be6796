/*
 * Keeps the label's shadow effect off except while the cursor is over it, and emits clicked on
 * left presses.
 */
#include "widgets/qclicklabel.h"
#include "widgets/cshadow.h"

#include <QMouseEvent>

QClickLabel::QClickLabel(QWidget* parent)
    : QLabel(parent)
    , shadow(new CShadow(this))
{
    shadow->setEnabled(false);
    setGraphicsEffect(shadow);
}

void QClickLabel::enterEvent(QEvent* event)
{
    shadow->setEnabled(true);
    QLabel::enterEvent(event);
}

void QClickLabel::leaveEvent(QEvent* event)
{
    shadow->setEnabled(false);
    QLabel::leaveEvent(event);
}

void QClickLabel::mousePressEvent(QMouseEvent* event)
{
    // No button press reaches QLabel's own press handler.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
