#ifndef OFDVIEWANNOT_H
#define OFDVIEWANNOT_H

#include "view/ofdviewbase.h"
#include "view/wndbuttongroup.h"

#include <QList>
#include <QSharedPointer>

namespace Ui {
class OfdViewAnnot;
}

class QToolButton;

// The Annotation page of a document tab's toolbar: the mouse modes of the
// annotation tools as one exclusive group, and "删除", which removes the
// selected annotations. A mode button issues command 25 with the mode; the
// tab sets it, and UpdateShow checks the button of the tab's current mode.
class OfdViewAnnot : public OfdViewBase
{
    Q_OBJECT
public:
    explicit OfdViewAnnot(QWidget* parent = nullptr);
    ~OfdViewAnnot() override;

    void InitView() override;
    // Reads the view state's mouse mode; the argument is not used.
    void UpdateShow(QSharedPointer<MainToolbarAction> action) override;
    // All 18 buttons, in the order of their modes' table.
    QList<QToolButton*> GetViewToolButton() const;
    // Checks the button and emits command 25 with its mode; a disabled
    // button emits nothing.
    void DealBtnClick(QToolButton* button);
    void UpdateButtonStatus(bool enabled);

signals:
    void signalAction(OfdViewAnnot* sender, QSharedPointer<MainToolbarAction> action);
    void signalRemove(OfdViewAnnot* sender);

private:
    void SetBtnProperty();
    // Checks the first button of the current mode; unchanged when none has it.
    void UpdateMouseShape();

    Ui::OfdViewAnnot* ui;
    WndButtonGroup buttonGroup;
};

#endif // OFDVIEWANNOT_H
