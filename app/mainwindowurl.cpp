// The main window's URL documents: a "tavro://" argument downloads its
// document into a tab, and saves of that document upload it. The upload
// address goes with the tabs that hold the document: once they are closed
// the window is an ordinary one. A URL-mode process ends through the
// window's close path once its work is done.

#include "app/mainwindow.h"
#include "app/urldocumenttransfer.h"
#include "app/urltransferdialogs.h"
#include "common/qthelper.h"
#include "common/logcategories.h"
#include "pdf/pdfreadwidget.h"
#include "view/formofdview.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

namespace {
// Retries a close that a running command of a tab held up.
const int closeRetryMs = 100;
}

UrlDocumentTransfer* MainWindow::UrlTransfer()
{
    if (urlTransfer == nullptr) {
        if (urlUi.isNull())
            urlUi.reset(new UrlTransferDialogs(this));
        urlTransfer = new UrlDocumentTransfer(urlUi.data(), this);
        urlTransfer->SetOpenDocument([this](const QString& name, const QByteArray& data) {
            lastOpenedTab.clear();
            const bool opened = OpenOfdFile(name, data, OfdFileType_Ofd, nullptr);
            // The tab made here holds the URL document; a refused open made
            // none, and a "tavro://" path without an upload address opens as
            // any file does.
            if (opened && !lastOpenedTab.isNull() && urlTransfer->IsUrlMode())
                urlTabs = {lastOpenedTab};
            return opened;
        });
        urlTransfer->SetRefuseDocument([this] { return RefusesUrlDocument(); });
        urlTransfer->SetEndProcess([this](int exitCode) { EndProcess(exitCode); });
    }
    return urlTransfer;
}

void MainWindow::SetUrlTransferUi(QSharedPointer<UrlTransferUi> ui)
{
    if (urlTransfer != nullptr) {
        qCDebug(lcApp) << "URL transfer dialogs replaced after the first transfer: ignored";
        return;
    }
    urlUi = ui;
}

bool MainWindow::IsUrlMode() const
{
    for (const QPointer<FormOfdView>& tab : urlTabs) {
        if (IsUrlTab(tab))
            return true;
    }
    return false;
}

bool MainWindow::IsUrlTab(const FormOfdView* view) const
{
    if (view == nullptr || urlTransfer == nullptr || !urlTransfer->IsUrlMode())
        return false;
    for (const QPointer<FormOfdView>& tab : urlTabs) {
        // A tab taken out of the tab widget is on its way out.
        if (tab.data() == view)
            return GetTabWidgetIndex(tab.data()) >= 0;
    }
    return false;
}

void MainWindow::ReleaseUrlDocument()
{
    QList<QPointer<FormOfdView>> open;
    for (const QPointer<FormOfdView>& tab : qAsConst(urlTabs)) {
        if (IsUrlTab(tab))
            open.append(tab);
    }
    urlTabs = open;
    if (urlTabs.isEmpty() && urlTransfer != nullptr && urlTransfer->IsUrlMode()) {
        qCDebug(lcApp) << "URL document closed: the window leaves URL mode";
        urlTransfer->EndUrlMode();
    }
}

int MainWindow::ExitCode(int normalCode) const
{
    if (urlExitCode >= 0)
        return urlExitCode;
    // Whoever launched the window for the upload learns that the server
    // does not have the document.
    if (normalCode == 0 && urlTransfer != nullptr && urlTransfer->LastUploadFailed())
        return UrlDocumentTransfer::ExitUploadFailed;
    return normalCode;
}

QString MainWindow::UploadCopyPath()
{
    return QtHelper::GetStanderPath() + QStringLiteral("savetmp.ofd");
}

void MainWindow::RemoveUploadCopy()
{
    if (QFile::exists(UploadCopyPath()) && !QFile::remove(UploadCopyPath()))
        qCWarning(lcApp) << "The upload's temporary copy could not be removed";
}

bool MainWindow::OpenUrlArgument(const QStringList& arguments)
{
    const bool handled = UrlTransfer()->OpenArgument(arguments);
    // A download cancelled or refused, a path that did not open: no tab
    // holds the document the argument named, and no later one gets its
    // upload address.
    ReleaseUrlDocument();
    return handled;
}

bool MainWindow::RefusesAnotherDocument(FormOfdView* after)
{
    return IsUrlMode() && after == nullptr && RefusesUrlDocument();
}

bool MainWindow::RefusesUrlDocument()
{
    // The start page and "+" are always there: more tabs hold a document.
    if (TabCount() <= 2)
        return false;
    qCInfo(lcApp) << "another document refused: the window holds one it takes no other beside";
    // Several files named together are refused together.
    ReportRefusal();
    return true;
}

void MainWindow::TellRefusal()
{
    UrlTransfer();
    urlUi->ShowMessage(QStringLiteral("警告"), QStringLiteral("已有文件打开，请保存当前文件后再打开另一个文件！"));
}

bool MainWindow::HoldsOtherDocuments() const
{
    for (int i = 1; i + 1 < TabCount(); ++i) {
        QWidget* page = TabWidgetAt(i);
        const FormOfdView* view = qobject_cast<FormOfdView*>(page);
        if ((view != nullptr && !IsUrlTab(view)) || qobject_cast<PdfReadWidget*>(page) != nullptr)
            return true;
    }
    return false;
}

bool MainWindow::SaveView(FormOfdView* view)
{
    if (IsUrlTab(view) && !urlTransfer->SaveUrl().isEmpty())
        return SaveAndUpload(view);
    return view->SaveFile();
}

bool MainWindow::SaveAndUpload(FormOfdView* view)
{
    QPointer<FormOfdView> guard(view);
    const bool wasModified = view->IsFileModify();
    const bool wasEdited = view->GetOfdViewStatus()->IsFileEdited();
    const QString path = UploadCopyPath();
    bool declined = false;
    if (!view->SaveAndUploadFile(path, &declined)) {
        // Turned down at a question or told why: nothing more to say.
        if (!guard.isNull() && !declined)
            urlUi->ShowMessage(QStringLiteral("错误"), QStringLiteral("保存到文件失败!"));
        RemoveUploadCopy();
        return false;
    }
    // The document is saved only once the server has it: until then it
    // stays as modified as it was.
    const bool uploaded = urlTransfer->Upload(path);
    // The copy was for the server alone; it does not stay behind.
    RemoveUploadCopy();
    // A document never edited (a signed copy) stays so: its next save
    // still writes it unchanged, its signatures intact.
    if (!uploaded && !guard.isNull() && wasModified)
        guard->GetOfdViewStatus()->RestoreFileModify(true, wasEdited);
    return uploaded;
}

void MainWindow::EndProcess(int exitCode)
{
    urlExitCode = exitCode;
    // Called at the end of a transfer, possibly deep in a command: the
    // window closes from the event loop, where every tab can go.
    QTimer::singleShot(0, this, &MainWindow::CloseForExit);
}

void MainWindow::CloseForExit()
{
    // Files another launch handed over while the transfer ran were told
    // they were taken: the window stays to show them.
    if (!handovers.isEmpty() || HoldsOtherDocuments()) {
        qCDebug(lcApp) << "files were handed over during the URL transfer: exit code" << urlExitCode << "dropped";
        urlExitCode = -1;
        return;
    }
    if (close())
        return;
    for (int i = 0; i < TabCount(); ++i) {
        FormOfdView* view = qobject_cast<FormOfdView*>(TabWidgetAt(i));
        if (view != nullptr && view->IsBusy()) {
            QTimer::singleShot(closeRetryMs, this, &MainWindow::CloseForExit);
            return;
        }
    }
    // The user kept a document open: the process goes on as usual.
    qCDebug(lcApp) << "URL-mode close cancelled; exit code" << urlExitCode << "dropped";
    urlExitCode = -1;
}

void MainWindow::CloseFirstWidget(int index)
{
    if (QWidget* page = TabWidgetAt(index))
        PostCloseView(page);
}
