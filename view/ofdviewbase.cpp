#include "view/ofdviewbase.h"

#include "common/viewconfig.h"
#include "view/formofdview.h"

#include <QIcon>
#include <QToolButton>

OfdViewBase::OfdViewBase(QWidget* parent) : QWidget(parent) {}

OfdViewBase::~OfdViewBase() = default;

void OfdViewBase::InitView() {}

void OfdViewBase::UpdateShow(QSharedPointer<MainToolbarAction>) {}

void OfdViewBase::UpdateMainWnd(QSharedPointer<MainToolbarAction> action)
{
    if (formOfdView)
        formOfdView->UpdateMainWnd(action);
}

void OfdViewBase::InitToolButton(QToolButton* button, const QString& icon)
{
    ViewConfig::SetToolbarFont(button);
    button->setIcon(QIcon(QStringLiteral(":/res/ofdview/") + icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setEnabled(true);
}

void OfdViewBase::SetButtonsEnabled(const QList<QToolButton*>& buttons, bool enabled)
{
    for (QToolButton* button : buttons)
        button->setEnabled(enabled);
}
