#ifndef DIALOGSEALPIN_H
#define DIALOGSEALPIN_H

#include <QDialog>

#include <functional>

namespace Ui {
class DialogSealPin;
}

// The modal request for the seal library's PIN, typed masked. The PIN is
// handed to the caller only; the dialog clears its field when it closes.
// A hook stands in for the dialog where nobody could type (tests, tools).
class DialogSealPin : public QDialog
{
    Q_OBJECT
public:
    // Fills pin and returns true, or false when the user cancels.
    using Hook = std::function<bool(QString& pin)>;

    explicit DialogSealPin(QWidget* parent = nullptr);
    ~DialogSealPin() override;

    // Null shows the dialog again.
    static void SetHook(const Hook& hook);
    // The hook's answer, else the dialog's; false without a widget
    // application or for an empty PIN.
    static bool AskPin(QString& pin);

    // The typed PIN; the field is emptied.
    QString TakePin();

private:
    static Hook hook;

    Ui::DialogSealPin* ui;
};

#endif // DIALOGSEALPIN_H
