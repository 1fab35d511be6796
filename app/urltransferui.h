#ifndef URLTRANSFERUI_H
#define URLTRANSFERUI_H

#include <QString>

// What the URL transfers show and ask while they run. The window supplies
// the widgets (UrlTransferDialogs); tests record instead.
class UrlTransferUi
{
public:
    enum class Transfer { Download, Upload };

    virtual ~UrlTransferUi() = default;

    // A window-modal progress from 0 to 100 with a "取消" button.
    virtual void ShowProgress(Transfer transfer, const QString& title, const QString& label) = 0;
    virtual void SetProgress(int value) = 0;
    // True once the user pressed "取消" since ShowProgress.
    virtual bool ProgressCancelled() = 0;
    virtual void HideProgress() = 0;

    // An information box with one button: OK, or Abort when abortButton.
    virtual void ShowMessage(const QString& title, const QString& text, bool abortButton = false) = 0;

    // Asks whether the document may be sent to this address (scheme, host
    // and port); true only on a clear yes.
    virtual bool ConfirmUpload(const QString& destination) = 0;
};

#endif // URLTRANSFERUI_H
