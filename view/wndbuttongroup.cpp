/*
 * Groups buttons by a dynamic property that is written when each button is added. Lookups read the
 * property anew, so a button's group is whatever the property names at call time. Checking one
 * button unchecks the other buttons found that way.
 */
#include "view/wndbuttongroup.h"

#include <QAbstractButton>
#include <QVariant>

namespace {
// The property name shared by AddButton, GroupOf and SetCheck.
const QByteArray _groupNameKey = QByteArrayLiteral("btn_GroupName");

QString GroupOf(const QAbstractButton* button)
{
    const QVariant value = button->property(_groupNameKey.constData());
    // A missing property gives a null string, which compares equal to an empty group name.
    return value.isValid() ? value.toString() : QString();
}
} // namespace

const QString WndButtonGroup::GroupName_Mouse = QStringLiteral("mouse");
const QString WndButtonGroup::GroupName_Size = QStringLiteral("size");
const QString WndButtonGroup::GroupName_PageShow = QStringLiteral("pageShow");
const QString WndButtonGroup::GroupName_Annot = QStringLiteral("annot");

WndButtonGroup::WndButtonGroup() = default;

void WndButtonGroup::AddButton(QAbstractButton* button, const QString& group)
{
    if (!button)
        return;
    button->setProperty(_groupNameKey.constData(), group);
    // Made checkable here so that SetCheck and SetAllCheck can change its state.
    button->setCheckable(true);
    auto info = QSharedPointer<ButtonInfo>::create();
    info->button = button;
    info->groupName = group;
    buttons.append(info);
}

QList<QAbstractButton*> WndButtonGroup::GetBtnByGroup(const QString& group) const
{
    QList<QAbstractButton*> result;
    for (const auto& info : buttons) {
        if (GroupOf(info->button) == group)
            result.append(info->button);
    }
    return result;
}

void WndButtonGroup::SetCheck(QAbstractButton* button)
{
    if (!button)
        return;
    button->setChecked(true);
    const QVariant value = button->property(_groupNameKey.constData());
    if (!value.isValid())
        return;
    // Only added buttons are searched, so the button itself need not have been added for its
    // group-mates to be unchecked.
    for (QAbstractButton* other : GetBtnByGroup(value.toString())) {
        if (other != button)
            other->setChecked(false);
    }
}

void WndButtonGroup::SetAllCheck(const QString& group, bool checked)
{
    for (QAbstractButton* button : GetBtnByGroup(group))
        button->setChecked(checked);
}
