#ifndef WNDBUTTONGROUP_H
#define WNDBUTTONGROUP_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class QAbstractButton;

// Checkable toolbar buttons in named groups, one checked at a time. Unlike a
// QButtonGroup a group may also be left with none or all checked. A button's
// group is the dynamic property "btn_GroupName" as it reads now, so renaming
// the property moves the button to another group. Buttons are not owned and
// never removed: each must outlive the group's use.
class WndButtonGroup
{
public:
    static const QString GroupName_Mouse;
    static const QString GroupName_Size;
    static const QString GroupName_PageShow;
    static const QString GroupName_Annot;

    struct ButtonInfo
    {
        QAbstractButton* button = nullptr;
        QString groupName;
    };

    WndButtonGroup();

    // Writes the group into the button's property and makes it checkable.
    void AddButton(QAbstractButton* button, const QString& group);
    // The added buttons whose property names this group, in the order added.
    QList<QAbstractButton*> GetBtnByGroup(const QString& group) const;
    // Checks the button and unchecks the rest of its group; a button without
    // a group is only checked (when checkable).
    void SetCheck(QAbstractButton* button);
    void SetAllCheck(const QString& group, bool checked);

private:
    QList<QSharedPointer<ButtonInfo> > buttons;
};

#endif // WNDBUTTONGROUP_H
