// Export from the page organiser: the export dialog's choice, the target
// names, and the pages written through the renderer's page exporter, the
// same code and wording as the reading view's export.

#include "organiser/formpagesmerge.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagescene.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

// Empty until tests set it; when set, AddExtractPage calls it in place of the dialog's modal run.
// It and exportAsk are shared by every organiser in the process.
FormPagesMerge::ExportDialogRunner exportDialogRunner;
OfdExportAsk* exportAsk = nullptr;

// Every message and question of an export goes through here; with no ask set,
// OfdExportAsk::Quiet() takes them, so nothing is shown.
OfdExportAsk& Ask()
{
    return exportAsk != nullptr ? *exportAsk : OfdExportAsk::Quiet();
}

// One scene per page, in the same order; a position chosen twice gives its scene twice, and the
// exporter writes it twice.
QList<QSharedPointer<OfdPageScene> > ItemScenes(const QList<FormPagesMerge::Page>& pages)
{
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (const FormPagesMerge::Page& page : pages)
        scenes.append(page->scene);
    return scenes;
}

const QString TitleTip = QStringLiteral("提示");

} // namespace

// True as soon as one page's document disallows export, so one such page refuses the whole export.
// Null pages are skipped, and an empty list gives false.
bool FormPagesMerge::IsExportForbidden(const QList<Page>& pages)
{
    for (const Page& page : pages) {
        if (!page.isNull() && !OfdXmlPermissions::AllowsExport(page->fileManage))
            return true;
    }
    return false;
}

void FormPagesMerge::SetExportDialogRunner(const ExportDialogRunner& runner)
{
    exportDialogRunner = runner;
}

// Only the pointer is kept; the caller keeps the object alive.
void FormPagesMerge::SetExportAsk(OfdExportAsk* ask)
{
    exportAsk = ask;
}

// Built from the last export path and the initial view's file name; with no initial view, an empty
// name is passed.
QString FormPagesMerge::GetExportProposal() const
{
    return GetExportDlgInitPath(_lastExportPagePath, initView.isNull() ? QString() : initView->fileName);
}

// The dialog starts from the last type and range kind, which all tabs share. It also gets the page
// count and the selection.
void FormPagesMerge::AddExtractPage()
{
    QPointer<DialogExportPage> dialog = new DialogExportPage(nullptr);
    dialog->SetExportType(EN_ExportType(_lastExportType));
    dialog->SetPageRangType(EN_PageRangType(_lastPageRangType));
    dialog->SetTotalPageCount(model.Count());
    dialog->SetSelectedPageIndex(GetSelectedPageIndexGroup());
    const QPointer<FormPagesMerge> alive(this);
    // The modal run spins its own event loop, so this form or the dialog may be deleted before it
    // returns.
    const bool accepted = exportDialogRunner ? exportDialogRunner(*dialog) : dialog->exec() == QDialog::Accepted;
    // If either one has gone, nothing is read and nothing is remembered.
    if (!alive || dialog.isNull()) {
        if (dialog)
            dialog->deleteLater();
        return;
    }
    const EN_ExportType type = dialog->GetExportType();
    const EN_PageRangType range = dialog->GetPageRangeType();
    const QList<int> positions = dialog->GetPageIndexToExport();
    // The choices are read first, because the dialog is deleted later whether or not it was
    // accepted.
    dialog->deleteLater();
    if (!accepted)
        return;
    // The choices are remembered only when the dialog is accepted.
    _lastPageRangType = range;
    _lastExportType = type;
    DealPageExport(type, positions);
}

void FormPagesMerge::DealPageExport(EN_ExportType type, const QList<int>& positions)
{
    // Types outside PDF to BMP are ignored without a word; the image types lie between the two.
    if (type < ExportType_Pdf || type > ExportType_Bmp)
        return;
    // Positions out of range are skipped, while order and repeats are kept. For example, {5, 1, 1}
    // on three pages gives page 1 twice.
    const QList<Page> items = GetPageItems(positions);
    // A file without pages is no use; nobody is asked to name one.
    if (items.isEmpty()) {
        Ask().Inform(QStringLiteral("错误"), QStringLiteral("没有可导出的页面。"));
        return;
    }
    // As the Convert toolbar is for the document, so is the organiser.
    if (IsExportForbidden(items)) {
        qCDebug(lcOrganiser) << "export: refused, a page's document forbids export";
        Ask().Inform(QStringLiteral("警告"), OfdXmlPermissions::ExportRefusedText());
        return;
    }
    switch (type) {
    case ExportType_Pdf:
        ExportPageToPdf(items);
        break;
    case ExportType_Txt:
        ExportPageToTxt(items);
        break;
    // Every type left after PDF and text is an image type.
    default:
        ExportPageToImage(type, items);
        break;
    }
}

QString FormPagesMerge::AskExportPath(const QString& caption, const QString& filter, const QString& extension)
{
    const QPointer<FormPagesMerge> alive(this);
    // The file dialog runs its own loop, so the form may be gone when it returns.
    const QString path = QFileDialog::getSaveFileName(this, caption, GetExportProposal(), filter);
    if (path.isEmpty() || !alive)
        return QString();
    // The path is remembered with the extension added, even if the export that follows fails.
    _lastExportPagePath = OfdPageExport::WithSuffix(path, QLatin1Char('.') + extension);
    return _lastExportPagePath;
}

void FormPagesMerge::ExportPageToPdf(const QList<Page>& items)
{
    const QString path = AskExportPath(QStringLiteral("将OFD转换为PDF"), QStringLiteral("PDF(*.pdf)"), QStringLiteral("pdf"));
    // The done message is shown only when the file was written. Failures are reported by the
    // exporter through Ask().
    if (!path.isEmpty() && ExportPageToPdfInner(path, items))
        Ask().Inform(TitleTip, QStringLiteral("导出完成，文件已保存到：%1").arg(QDir::toNativeSeparators(path)));
}

bool FormPagesMerge::ExportPageToPdfInner(const QString& path, const QList<Page>& items)
{
    WorkProgressDialog progress(this, QStringLiteral("导出PDF"), QStringLiteral("正在导出PDF……"));
    OfdPageExport exporter(Ask());
    // The pages are turned as the grid shows them, at the DPI set in the configuration. The text
    // export below takes no rotation.
    exporter.SetRotation(rotation);
    exporter.SetPdfDpi(AppConfig::inst()->GetPdfExportDpi());
    exporter.SetProgress(&progress);
    const bool written = exporter.ExportPdf(ItemScenes(items), path);
    qCDebug(lcOrganiser) << "export pdf:" << items.size() << "pages to" << path << (written ? "written" : "failed");
    return written;
}

void FormPagesMerge::ExportPageToTxt(const QList<Page>& items)
{
    const QString path = AskExportPath(QStringLiteral("将OFD保存为文本"), QStringLiteral("文本(*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty() && ExportPageToTxtInner(items, path))
        Ask().Inform(TitleTip, QStringLiteral("导出完成，文件已保存到：%1").arg(QDir::toNativeSeparators(path)));
}

bool FormPagesMerge::ExportPageToTxtInner(const QList<Page>& items, const QString& path)
{
    WorkProgressDialog progress(this, QStringLiteral("导出文本"), QStringLiteral("正在导出文本……"));
    OfdPageExport exporter(Ask());
    exporter.SetProgress(&progress);
    return exporter.ExportText(ItemScenes(items), path);
}

// Does not remember the path; ExportPageToImage does that. A cancelled dialog gives an empty
// string back unchanged.
QString FormPagesMerge::GetImageSaveFile(const QString& proposed, EN_ExportType type)
{
    const QString extension = GetImageExt(type);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("将OFD保存为图片"), proposed,
                                                      QStringLiteral("图片(*.%1)").arg(extension));
    return path.isEmpty() ? path : OfdPageExport::WithSuffix(path, QLatin1Char('.') + extension);
}

void FormPagesMerge::ExportPageToImage(EN_ExportType type, const QList<Page>& items)
{
    const QPointer<FormPagesMerge> alive(this);
    QString path = GetImageSaveFile(GetExportProposal(), type);
    if (path.isEmpty() || !alive)
        return;
    // The path is remembered before writing, so a failed export still changes the next proposal.
    _lastExportPagePath = path;
    const QString ext = GetImageExt(type);
    // The done message needs a file for every page. A smaller count means a write failed or an
    // overwrite was declined; those were already told through Ask().
    if (ExportPageToImageInner(path, ext, items) != items.size())
        return;
    // path has lost its extension: the files are path_1.ext, path_2.ext, ...
    const QStringList names = OfdPageExport::PageFileNames(QFileInfo(path).fileName() + QLatin1Char('_'),
                                                           ext.toLower(), items.size(), 0);
    // The names are rebuilt from the file name alone, with the same prefix, extension and count,
    // so the message shows the names written. The folder comes from the full path.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // One page gives a message naming one file. Three pages give the count and the first and last
    // of the names.
    const QString text = names.size() == 1
        ? QStringLiteral("导出完成，文件%1已保存到文件夹：%2").arg(names.first(), folder)
        : QStringLiteral("导出完成，共%1个文件（%2 至 %3）已保存到文件夹：%4")
              .arg(names.size())
              .arg(names.first(), names.last(), folder);
    Ask().Inform(TitleTip, text);
}

int FormPagesMerge::ExportPageToImageInner(QString& path, const QString& ext, const QList<Page>& items)
{
    // path is in/out: the caller gets it back without the extension, to rebuild the same names.
    path = OfdPageExport::WithoutExtension(path);
    const QStringList names =
        OfdPageExport::PageFileNames(path + QLatin1Char('_'), ext.toLower(), items.size(), 0);
    WorkProgressDialog progress(this, QStringLiteral("导出图片"), QStringLiteral("正在导出图片……"));
    OfdPageExport exporter(Ask());
    exporter.SetRotation(rotation);
    exporter.SetProgress(&progress);
    // The number of files written, which the caller compares with the page count.
    return exporter.ExportImages(ItemScenes(items), names, ext);
}
