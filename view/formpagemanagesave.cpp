// Saving and exporting the pages of the reading view. Every file is written
// through QSaveFile, so a failed or refused write never damages what was
// there; the user hears of every failure and is asked before a save breaks
// signatures or an export overwrites files it did not name.

#include "view/formpagemanage.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/ofdmergemanage.h"
#include "view/formofdpage.h"
#include "view/viewmessage.h"

#include <QDebug>
#include <QSet>

namespace {

const QString TitleError = QStringLiteral("错误");
const QString TitleWarning = QStringLiteral("警告");
const QString TitleTip = QStringLiteral("提示");

// Any document of the pages has a signature: a save renumbers the package
// (or leaves unstamped pages' signatures out), so none would verify after it.
bool AnySigned(const QList<FormOfdPage*>& pages)
{
    QSet<int> seen;
    for (FormOfdPage* page : pages) {
        const QSharedPointer<OfdFileManageBase> document = page->GetFileMange();
        if (document.isNull() || seen.contains(document->GetFileId()))
            continue;
        seen.insert(document->GetFileId());
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        if (document->GetSignature(0, signatures) > 0)
            return true;
    }
    return false;
}

// The scenes of the pages, in display order.
QList<QSharedPointer<OfdPageScene> > PageScenes(const QList<FormOfdPage*>& pages)
{
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (FormOfdPage* page : pages)
        scenes.append(page->GetPageScene());
    return scenes;
}

} // namespace

QSharedPointer<OfdPageScene> FormPageManage::GetListedPageScene(int position)
{
    FormOfdPage* page = GetOfdPageByIndex(position);
    return page != nullptr ? page->GetPageScene() : QSharedPointer<OfdPageScene>();
}

bool FormPageManage::SaveFile(const QString& path, bool* declined)
{
    if (declined != nullptr)
        *declined = false;
    _lastExportPagePath = path;
    if (pages.isEmpty()) {
        ViewMessage::Information(TitleError, QStringLiteral("没有可保存的页面，未保存。"));
        return false;
    }
    if (AnySigned(pages) && !ViewMessage::Question(TitleWarning, QStringLiteral("保存后文档中的签章将失效，是否继续保存？"))) {
        qCDebug(lcView) << "save: declined for a signed document, nothing written to" << path;
        if (declined != nullptr)
            *declined = true;
        return false;
    }

    const QSharedPointer<OfdMergeOutput> output = MergeShownPages();
    if (!output->success || output->package.isEmpty()) {
        qCDebug(lcView) << "save: merge failed, nothing written:" << output->errorDetail;
        ViewMessage::Information(TitleError, output->errorText.isEmpty() ? QStringLiteral("生成文件失败，未保存。")
                                                                   : output->errorText);
        return false;
    }
    if (!SavePackage(path, output->package))
        return false;
    if (!output->noticeText.isEmpty())
        ViewMessage::Information(TitleTip, output->noticeText);
    return true;
}

bool FormPageManage::SavePackage(const QString& path, const QByteArray& package)
{
    _lastExportPagePath = path;
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, package, &reason)) {
        qCDebug(lcView) << "save: cannot write" << path << reason;
        ViewMessage::Information(TitleError, QStringLiteral("写入文件失败，未保存：%1\n%2").arg(path, reason));
        return false;
    }
    if (!viewStatus.isNull())
        viewStatus->SetFileModify(false);
    return true;
}

QSharedPointer<OfdMergeOutput> FormPageManage::MergeShownPages()
{
    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    for (FormOfdPage* page : qAsConst(pages)) {
        // The merge reads each package afresh: what the documents kept for
        // their next page is not needed while it runs.
        if (const QSharedPointer<OfdFileManageBase> document = page->GetFileMange())
            document->LetGoKeptPageRes();
        QSharedPointer<OfdMergeInputPage> entry(new OfdMergeInputPage);
        entry->sourcePackage = page->GetOfdFileData();
        entry->fileId = page->GetFileId();
        // Its own page, also where another page has the same ID.
        entry->pageIndex = page->GetPageIndex();
        input->pages.append(entry);
    }
    OfdMergeManage merge;
    merge.SetCreatorCallback(this);
    return merge.MergeFile(input);
}

// The exporter builds each page it writes and gives it back once written:
// pages built all at once beforehand would hold a long document (or one
// whose pages all name one large part) whole while it is written.
bool FormPageManage::SaveToPdf(const QString& path)
{
    return SaveToPdfInner(path);
}

// The exports show their progress and may be cancelled: the event loop runs
// meanwhile, so each holds its scenes and touches the container no more
// once the export returns.
int FormPageManage::RunExport(const QString& title, const QString& label,
                              const std::function<int(OfdPageExport&, const QList<QSharedPointer<OfdPageScene> >&)>& work)
{
    const BusyScope busy(this);
    WorkProgressDialog progress(this, title, label);
    OfdPageExport exporter(ViewMessage::ExportAsk());
    exporter.SetProgress(&progress);
    return work(exporter, PageScenes(pages));
}

bool FormPageManage::SaveToPdfInner(const QString& path)
{
    return RunExport(QStringLiteral("转为PDF"), QStringLiteral("正在导出PDF……"),
                     [&path](OfdPageExport& exporter, const auto& scenes) {
                         exporter.SetPdfDpi(AppConfig::inst()->GetPdfExportDpi());
                         return exporter.ExportPdf(scenes, path) ? 1 : 0;
                     }) != 0;
}

int FormPageManage::SaveToImage(QString& path, const QString& format, int numberOffset)
{
    path = OfdPageExport::WithoutExtension(path);
    const QStringList names = OfdPageExport::PageFileNames(path, format.toLower(), pages.size(), numberOffset);
    if (OfdPageExport::CanWriteImages(format))
        ClearSearchAndSelect();
    return RunExport(QStringLiteral("转为%1").arg(format.toUpper()), QStringLiteral("正在导出图片……"),
                     [&names, &format](OfdPageExport& exporter, const auto& scenes) {
                         return exporter.ExportImages(scenes, names, format);
                     });
}

int FormPageManage::SaveToSvg(QString& path)
{
    path = OfdPageExport::WithoutExtension(path);
    const QStringList names = OfdPageExport::PageFileNames(path, QStringLiteral("svg"), pages.size(), 0);
    return RunExport(QStringLiteral("转为SVG"), QStringLiteral("正在导出SVG……"),
                     [&names](OfdPageExport& exporter, const auto& scenes) {
                         return exporter.ExportSvg(scenes, names);
                     });
}

int FormPageManage::SaveToText(QString& path)
{
    return SaveToTextInner(path);
}

int FormPageManage::SaveToTextInner(const QString& path)
{
    const int count = pages.size();
    return RunExport(QStringLiteral("转为文本"), QStringLiteral("正在导出文本……"),
                     [&path, count](OfdPageExport& exporter, const auto& scenes) {
                         return exporter.ExportText(scenes, path) ? count : 0;
                     });
}
