#ifndef URLTRANSFERDIALOGS_H
#define URLTRANSFERDIALOGS_H

#include "app/urltransferui.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// The transfer progress and messages as dialogs over the main window. The
// one progress dialog is made on first use and reused by later transfers.
class UrlTransferDialogs : public UrlTransferUi
{
public:
    explicit UrlTransferDialogs(QWidget* window);
    ~UrlTransferDialogs() override;

    void ShowProgress(Transfer transfer, const QString& title, const QString& label) override;
    void SetProgress(int value) override;
    bool ProgressCancelled() override;
    void HideProgress() override;
    void ShowMessage(const QString& title, const QString& text, bool abortButton) override;
    bool ConfirmUpload(const QString& destination) override;

private:
    QPointer<QWidget> window;
    QPointer<QProgressDialog> progress;
};

#endif // URLTRANSFERDIALOGS_H
