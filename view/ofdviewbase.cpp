/*
 * Supplies the shared behaviour of toolbar pages: InitView and UpdateShow do nothing by default,
 * and UpdateMainWnd forwards to the tab. One icon cache and one styling helper serve the buttons
 * of every page and tab.
 */
#include "view/ofdviewbase.h"

#include "common/viewconfig.h"
#include "view/formofdview.h"

#include <QHash>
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

QIcon OfdViewBase::ToolbarIcon(const QString& icon)
{
    // Reading an icon decodes its picture: a tab has some sixty of them.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(icon);
    // The cache is a function-level static keyed by file name, so the first request loads the icon
    // and later requests from any page reuse that QIcon.
    if (found == icons.constEnd())
        found = icons.insert(icon, QIcon(QStringLiteral(":/res/ofdview/") + icon));
    return found.value();
}

void OfdViewBase::InitToolButton(QToolButton* button, const QString& icon)
{
    ViewConfig::SetToolbarFont(button);
    button->setIcon(ToolbarIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Enabling here means re-initialising a button that was disabled turns it back on.
    button->setEnabled(true);
}

void OfdViewBase::SetButtonsEnabled(const QList<QToolButton*>& buttons, bool enabled)
{
    for (QToolButton* button : buttons)
        button->setEnabled(enabled);
}
