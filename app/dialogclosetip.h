#ifndef DIALOGCLOSETIP_H
#define DIALOGCLOSETIP_H

#include <QDialog>

namespace Ui {
class DialogCloseTip;
}
class FramelessHelper;
class QKeyEvent;

// The save prompt of a modified document or text tab: "保存", "不保存" or
// "取消". Run it once with exec(), then read IsCancel() and IsSave(); neither
// set means "do not save". Closed any other way, it counts as "取消", so no
// way of dismissing it loses the user's changes.
class DialogCloseTip : public QDialog
{
public:
    explicit DialogCloseTip(QWidget* parent = nullptr);
    ~DialogCloseTip() override;

    void SetFileName(const QString& name);
    void SetTip(const QString& tip);
    bool IsCancel() const { return cancel; }
    bool IsSave() const { return save; }

    void reject() override;

protected:
    // Escape and Return reaching the prompt are dropped: only a button answers.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::DialogCloseTip* ui;
    bool cancel = false;
    bool save = false;
    bool answered = false;
    FramelessHelper* frameless;
};

#endif // DIALOGCLOSETIP_H
