/*
 * Turns parallel lists of buttons, commands and icons into clickable command buttons. Each button
 * stores its EN_ActionType under the property name fixed at construction. DealBtnClick reads that
 * property back and emits a fresh command record.
 */
#include "view/ofdviewbuttonrow.h"

#include "common/appresources.h"

#include <QStringList>
#include <QToolButton>

OfdViewButtonRow::OfdViewButtonRow(const QByteArray& propertyName, QWidget* parent)
    : OfdViewBase(parent), actionProperty(propertyName)
{
    AppResources::Init();
}

OfdViewButtonRow::~OfdViewButtonRow() = default;

void OfdViewButtonRow::InitButtons(const QList<QToolButton*>& buttons, const QList<EN_ActionType>& actions,
                                   const QStringList& icons)
{
    // Replaces the list, so UpdateButtonStatus affects exactly the buttons of the last call.
    toolButtons = buttons;
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons.at(i);
        // If the actions list is shorter than the buttons list, value(i) gives 0, so that button
        // carries ActionType_None.
        button->setProperty(actionProperty.constData(), int(actions.value(i)));
        InitToolButton(button, icons.value(i));
        connect(button, &QToolButton::clicked, this, [this, button]() { DealBtnClick(button); });
    }
}

void OfdViewButtonRow::DealBtnClick(QToolButton* button)
{
    if (!button || !button->isEnabled())
        return;
    const int type = button->property(actionProperty.constData()).toInt();
    // The stored int is cast back to EN_ActionType; the new record has no value, param or text.
    emit signalAction(QSharedPointer<MainToolbarAction>::create(EN_ActionType(type)));
}

void OfdViewButtonRow::UpdateButtonStatus(bool enabled)
{
    SetButtonsEnabled(toolButtons, enabled);
}
