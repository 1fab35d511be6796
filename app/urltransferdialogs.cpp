/*
 * Shows the progress, the messages and the upload consent of URL transfers as dialogs over the
 * window. The progress dialog is created on first use as a child of the window, and each
 * ShowProgress resets and reconfigures it. The transfer code then sets the value, polls for a
 * cancel and hides it. The consent box is modal and shows the destination as plain text.
 */
#include "app/urltransferdialogs.h"
#include "common/plaintext.h"
#include "common/workprogress.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

UrlTransferDialogs::UrlTransferDialogs(QWidget* window)
    : window(window)
{
}

UrlTransferDialogs::~UrlTransferDialogs()
{
    // The QPointer is already null when the window, the dialog's parent, has deleted it.
    if (progress)
        progress->deleteLater();
}

void UrlTransferDialogs::ShowProgress(Transfer transfer, const QString& title, const QString& label)
{
    if (!progress) {
        progress = new QProgressDialog(window);
        // The label names the address as written.
        QLabel* text = new QLabel(progress);
        // Plain text, so characters such as "<" or "&" in an address are not read as markup.
        text->setTextFormat(Qt::PlainText);
        progress->setLabel(text);
        // With both off, reaching the maximum neither hides the dialog nor clears its cancel flag.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
    }
    // reset clears the cancel flag of an earlier transfer, so ProgressCancelled starts false.
    progress->reset();
    // Above the window while uploading.
    WorkProgressDialog::SetFrame(progress, transfer == Transfer::Upload && window ? Qt::WindowStaysOnTopHint
                                                                                : Qt::WindowFlags());
    progress->setWindowState(Qt::WindowNoState);
    progress->setWindowModality(Qt::WindowModal);
    // Half the window width, so a long address wraps instead of widening the dialog.
    if (window)
        progress->setMaximumWidth(window->width() / 2);
    // Zero shows the dialog at once instead of after the usual delay.
    progress->setMinimumDuration(0);
    progress->setWindowTitle(title);
    progress->setLabelText(label);
    progress->setCancelButtonText(QStringLiteral("取消"));
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->show();
}

void UrlTransferDialogs::SetProgress(int value)
{
    if (progress)
        progress->setValue(value);
}

bool UrlTransferDialogs::ProgressCancelled()
{
    return progress && progress->wasCanceled();
}

void UrlTransferDialogs::HideProgress()
{
    if (progress)
        progress->hide();
}

void UrlTransferDialogs::ShowMessage(const QString& title, const QString& text, bool abortButton)
{
    PlainText::Ask(window, QMessageBox::Information, title, text, abortButton ? QMessageBox::Abort : QMessageBox::Ok);
}

bool UrlTransferDialogs::ConfirmUpload(const QString& destination)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
                    QStringLiteral("文档将上传到 %1，是否继续？").arg(destination),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setTextFormat(Qt::PlainText);
    // No is the default, so pressing Enter does not send the document.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}
