// The main window's PDF road: a PDF without text may become an image-only
// OFD, any other opens in a PDF tab whose file actions and page
// navigation the window carries out.

#include "app/appfilerecord.h"
#include "app/mainwindow.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "pdf/pdf2ofd.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "pdf/pdfviewfile.h"
#include "ui_mainwindow.h"
#include "view/viewmessage.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
const QString convertTitle = QStringLiteral("选择提示");
const QString convertQuestion = QStringLiteral("检测当前PDF可转OFD格式，选择“是”将进行转换，选择“否”则正常打开！");

// Yes is the default: a scan is usually wanted as OFD.
bool AskConvert()
{
    QMessageBox box(QMessageBox::Question, convertTitle, convertQuestion, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}
} // namespace

bool MainWindow::DealPdfFile(const QString& path, const QByteArray& bytes)
{
    // A converter of its own: the question below runs an event loop in
    // which another open could load a different file into a shared one.
    Pdf2ofd converter;
    const bool hasText = converter.IsPdfHaveText(path);
    if (!converter.IsPdfLoaded()) {
        ReportOpenFailure(QtHelper::GetFileFullPath(path), converter.LoadProblem());
        return false;
    }
    if (!hasText) {
        QPointer<MainWindow> self(this);
        const bool convert = AskConvert();
        if (self.isNull())
            return false;
        if (convert)
            return OpenConvertedPdf(converter);
    }
    return OpenPdfFileInner(path, bytes);
}

bool MainWindow::OpenConvertedPdf(Pdf2ofd& converter)
{
    // The event loop runs while the progress shows.
    QPointer<MainWindow> self(this);
    QByteArray package;
    bool stopped = false;
    {
        WorkProgressDialog progress(this, Pdf2ofd::ProgressTitle(), Pdf2ofd::ProgressLabel());
        package = converter.Pdf2Ofd(&progress);
        stopped = progress.Stopped();
    }
    // Cancelled: nothing opened, nothing to tell.
    if (self.isNull() || stopped)
        return false;
    if (package.isEmpty()) {
        ReportOpenFailure(converter.getOfdFileName(), QStringLiteral("PDF转换为OFD失败"));
        return false;
    }
    // Pages lost or damaged are named before the document shows them blank.
    const QString lost = Pdf2ofd::LostPagesNote(converter.LostPages(), converter.DamagedPages());
    if (!lost.isEmpty())
        ViewMessage::Information(QStringLiteral("警告"), lost);
    // The document made is in no file of the user's until it is saved.
    return OpenOfdFileInner(converter.getOfdFileName(), package, OfdFileType_Ofd, nullptr, DocumentOrigin::Made);
}

bool MainWindow::OpenPdfFileInner(const QString& path, const QByteArray& bytes)
{
    const QString full = QtHelper::GetFileFullPath(path);
    if (bytes.isEmpty() && ShowFileTab(full)) {
        RecordOpenedFile(full);
        return false;
    }
    QScopedPointer<PdfReadWidget> pdf(new PdfReadWidget(this));
    // The file may have changed since it was checked.
    QString why;
    if (!pdf->openPdfFile(full, &why)) {
        ReportOpenFailure(full, why);
        return false;
    }
    PdfReadWidget* tab = pdf.take();
    connect(tab, &PdfReadWidget::signalAction, this, &MainWindow::onPdfAction);
    // Full screen, the page list is a window of its own, where files are
    // dropped as anywhere on this one (eventFilter).
    tab->pageList()->setAcceptDrops(true);
    connect(tab, &PdfReadWidget::signalPageCode, tab, [this] {
        if (PdfReadWidget* current = GetCurPdfView())
            ShowPdfPageCode(current);
    });
    InsertTab(tab, ui->tabWidget->count() - 1, tab->GetFileShowName());
    if (bytes.isEmpty())
        RecordOpenedFile(full);
    return true;
}

PdfReadWidget* MainWindow::GetCurPdfView() const
{
    return qobject_cast<PdfReadWidget*>(ui->tabWidget->currentWidget());
}

void MainWindow::ShowPdfPageCode(PdfReadWidget* pdf)
{
    SetPageField(PageCode(pdf->GetCurShowPageIndex(), pdf->GetTotalPageCount()));
}

void MainWindow::onPdfAction(int type)
{
    switch (type) {
    case PdfViewFile::Action_Open:
        OpenOfdFromDlg();
        break;
    case PdfViewFile::Action_Close:
        // Asked from the tab's own button: closed once that click is over.
        if (PdfReadWidget* pdf = GetCurPdfView())
            PostCloseView(pdf);
        break;
    case PdfViewFile::Action_RecentOpen:
        ShowFirstView();
        break;
    default:
        break;
    }
}

void MainWindow::EnablePdfView(PdfReadWidget* pdf)
{
    const QList<QWidget*> shown = {ui->btnPageFirst, ui->btnPageUp, ui->btnPageDown, ui->btnPageBottom,
                                   ui->lineEditPageNum};
    for (QWidget* widget : GetOfdViewWidget())
        widget->setVisible(shown.contains(widget));
    ui->bottomArea_CenterWidget2->setVisible(false);
    ui->bottomArea_CenterWidget3->setVisible(false);
    ShowPdfPageCode(pdf);
    ui->lineEditScale->clear();
}

void MainWindow::DealPdfBtnClick(PdfReadWidget* pdf, int type)
{
    switch (type) {
    case ActionType_FirstPage:
        pdf->scrollToPage(0);
        break;
    case ActionType_PreviousRow:
        pdf->scrollToPage(pdf->GetCurShowPageIndex() - 1);
        break;
    case ActionType_NextRow:
        pdf->scrollToPage(pdf->GetCurShowPageIndex() + 1);
        break;
    case ActionType_LastPage:
        pdf->scrollToPage(pdf->GetTotalPageCount());
        break;
    default:
        return;
    }
    ShowPdfPageCode(pdf);
}

void MainWindow::ScrollPdfToPageNum(PdfReadWidget* pdf)
{
    // No page number: the page read stays.
    const int page = ParsePageNum(ui->lineEditPageNum->text());
    if (page > 0)
        pdf->scrollToPage(page - 1);
    // The page jumped to, or the one still read: the field names it, not
    // what was typed, also where the page did not change.
    ShowPdfPageCode(pdf);
}
