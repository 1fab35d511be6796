// The document tab's commands: the toolbar pages' commands to the reading
// view, the page organiser or the main window; saving and exporting;
// printing; the tab title; and the side panels' events.

#include "view/formofdview.h"
#include "view/formannot.h"
#include "view/viewmessage.h"

#include "annot/ofdannotopers.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/pagesmergeviewbase.h"
#include "sign/oessealinfo.h"
#include "view/formofdprint.h"
#include "view/formpagemanage.h"
#include "view/formsealselect.h"
#include "view/msginfo.h"
#include "view/ofdpageid.h"
#include "view/ofdviewbase.h"
#include "view/viewhost.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

// Marks the tab busy for the life of one command. A command may turn the
// event loop (dialogs, OCR and text waits); should the tab go meanwhile, the
// scope notices and touches nothing.
class FormOfdView::BusyScope
{
public:
    explicit BusyScope(FormOfdView* view) : tab(view) { ++tab->busyDepth; }
    ~BusyScope()
    {
        if (tab)
            --tab->busyDepth;
    }
    bool Alive() const { return !tab.isNull(); }

private:
    QPointer<FormOfdView> tab;
};

// ---- queries

bool FormOfdView::IsFileModify() const
{
    return viewStatus->IsFileModify();
}

QString FormOfdView::GetDocumentFilePath() const
{
    if (!savePath.isEmpty())
        return savePath;
    return openedFromFile ? openedPath : QString();
}

bool FormOfdView::IsDocumentInFile() const
{
    return !GetDocumentFilePath().isEmpty() && !IsFileModify();
}

int FormOfdView::GetTotalPageCount() const
{
    // The organiser's pages become the document's when the reader returns.
    if (IsPagesMergeShown())
        return pagesMerge->GetPageCount();
    return pageManage != nullptr ? pageManage->GetPageCount() : 0;
}

int FormOfdView::GetCurShowPageIndex() const
{
    const int index = pageManage != nullptr ? pageManage->GetCurShowPageIndex() : 0;
    // The page the reader left, as long as the organiser still has it.
    if (IsPagesMergeShown())
        return qBound(0, index, qMax(0, pagesMerge->GetPageCount() - 1));
    return index;
}

QString FormOfdView::GetTabShowFileName() const
{
    const QString name = GetFileShowName(savePath.isEmpty() ? openedPath : savePath, IsFileModify());
    if (fileType == OfdFileType_OcrDoubleLayer)
        return QStringLiteral(" 双层: ") + name;
    return name;
}

QString FormOfdView::GetSaveFileName()
{
    if (!savePath.isEmpty())
        return savePath;
    return AskSaveFileName();
}

void FormOfdView::SetSignedFrom(const QString& path)
{
    signedFromPath = path;
    viewStatus->SetFileUnsaved();
}

void FormOfdView::SetMadeHere()
{
    viewStatus->SetFileUnsaved();
}

QString FormOfdView::GetUserFilePath() const
{
    if (!savePath.isEmpty())
        return savePath;
    return signedFromPath.isEmpty() ? openedPath : signedFromPath;
}

QString FormOfdView::AskSaveFileName()
{
    if (_lastExportPagePath.isEmpty())
        _lastExportPagePath = openedPath;
    // Signed copies and recognised text live in the data folder, which is
    // nobody's place to keep files: the dialog starts in the signed file's
    // folder, else the last save's, else the opened file's, else home.
    QString folderOf;
    for (const QString& candidate : {signedFromPath, _lastExportPagePath, openedPath}) {
        if (!candidate.isEmpty() && !QtHelper::IsInDataFolder(candidate)) {
            folderOf = candidate;
            break;
        }
    }
    if (folderOf.isEmpty())
        folderOf = QDir::home().filePath(QFileInfo(openedPath).fileName());
    const QString proposed = PagesMergeViewBase::GetExportDlgInitPath(folderOf, QFileInfo(openedPath).fileName());
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存OFD文件"), proposed,
                                                QStringLiteral("ofd(*.ofd)"));
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QStringLiteral(".ofd"), Qt::CaseInsensitive))
        path += QStringLiteral(".ofd");
    _lastExportPagePath = path;
    return path;
}

// ---- commands of the toolbar pages

void FormOfdView::DealViewFileAction(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull())
        return;
    switch (action->type) {
    case ActionType_OpenDocument:
        OnOpenFile();
        break;
    case ActionType_Save:
        OnSaveFile();
        break;
    case ActionType_SaveAs:
        OnSaveAsFile();
        break;
    case ActionType_Close:
        OnCloseFile();
        break;
    case ActionType_RecentDocuments:
        OnRecentOpenFile();
        break;
    case ActionType_NewDocument:
    case ActionType_DocumentProperties:
        // Not built yet: the button says so rather than doing nothing.
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("暂不支持此功能"));
        break;
    default:
        break;
    }
}

bool FormOfdView::OnOpenFile()
{
    ViewHost* host = Host();
    if (host == nullptr)
        return false;
    host->OpenOfdFromDlg();
    return true;
}

bool FormOfdView::OnSaveFile()
{
    return SaveFile();
}

bool FormOfdView::OnSaveAsFile()
{
    return SaveToChosenPath(true);
}

void FormOfdView::OnCloseFile()
{
    emit signalCloseFile(this);
}

void FormOfdView::OnRecentOpenFile()
{
    if (ViewHost* host = Host())
        host->ShowFirstView();
}

void FormOfdView::DealViewMainAction(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull())
        return;
    BusyScope busy(this);
    if (action->type == ActionType_FullScreen)
        ShowOfdFullScreen(true);
    else if (pageManage != nullptr)
        pageManage->DealAction(action);
    if (busy.Alive())
        UpdateFormView();
}

void FormOfdView::DealViewConvertAction(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull())
        return;
    BusyScope busy(this);
    switch (action->type) {
    case ActionType_ExportPdf:
        ConvertToPdf();
        break;
    case ActionType_ExportText:
        ConvertToText();
        break;
    case ActionType_ExportBmp:
        ConvertToBmp();
        break;
    case ActionType_ExportPng:
        ConvertToPng();
        break;
    case ActionType_ExportJpg:
        ConvertToJpg();
        break;
    case ActionType_ExportGif:
        ConvertToGif();
        break;
    case ActionType_ExportTiff:
        ConvertToTiff();
        break;
    case ActionType_ExportSvg:
        ConvertToSvg();
        break;
    default:
        break;
    }
}

void FormOfdView::DealViewPageAction(QSharedPointer<PageMergeAction> action)
{
    if (action.isNull())
        return;
    BusyScope busy(this);
    if (action->action == PageMergeAction_Save) {
        // Through the main window, which uploads a document that came by URL.
        if (ViewHost* host = Host())
            host->SaveFile();
    } else if (pagesMerge != nullptr) {
        pagesMerge->DealViewPageAction(action);
    }
}

void FormOfdView::DealViewSignAction(QSharedPointer<MainToolbarAction> action)
{
    if (!action.isNull() && action->type == ActionType_AddSeal)
        OnAddSeal();
}

void FormOfdView::RemoveSelectedAnnot()
{
    if (pageManage != nullptr && !annotOpers->GetSelection().isEmpty())
        pageManage->RemoveSelectedAnnot();
}

void FormOfdView::DealOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType)
{
    if (pageManage == nullptr)
        return;
    pageManage->DealOfdViewTypeChange(oldType, newType);
    UpdateFormView();
}

void FormOfdView::UpdateFormView()
{
    for (OfdViewBase* page : qAsConst(viewPages))
        page->UpdateShow(QSharedPointer<MainToolbarAction>());
}

void FormOfdView::UpdateMainWnd(QSharedPointer<MainToolbarAction> action)
{
    ViewHost* host = Host();
    if (host == nullptr)
        return;
    auto msg = QSharedPointer<MsgInfo>::create(WndMsgType_UpdateMainWnd);
    msg->action = action;
    host->PostMessage(msg);
}

// ---- files and printing

bool FormOfdView::SaveFile()
{
    return SaveToChosenPath(false);
}

bool FormOfdView::SaveToChosenPath(bool alwaysAsk)
{
    BusyScope busy(this);
    if (TellsNothingToSave())
        return false;
    const QString path = alwaysAsk ? AskSaveFileName() : GetSaveFileName();
    if (!busy.Alive() || path.isEmpty())
        return false;
    ViewHost* host = Host();
    if (host != nullptr && !host->MaySaveOver(this, path))
        return false;
    if (!busy.Alive() || !SaveToPath(path) || !busy.Alive())
        return false;
    ShowSavedFile(path);
    if (ViewHost* saved = Host())
        saved->DocumentSaved(this);
    return true;
}

bool FormOfdView::SaveAndUploadFile(const QString& path, bool* declined)
{
    if (declined != nullptr)
        *declined = false;
    if (path.isEmpty())
        return false;
    if (TellsNothingToSave()) {
        if (declined != nullptr)
            *declined = true;
        return false;
    }
    // The temporary file is no home of the document: the tab keeps its
    // name, and a later save still asks where to put it.
    if (!SaveToPath(path, declined))
        return false;
    if (ViewHost* host = Host())
        host->UpdateTabName(this);
    return true;
}

QByteArray FormOfdView::UnchangedPackage() const
{
    if (viewStatus->IsFileEdited() || fileManage.isNull())
        return QByteArray();
    return fileManage->GetCurFileData();
}

bool FormOfdView::SaveToPath(const QString& path, bool* declined)
{
    BusyScope busy(this);
    // Every save, whatever asked for it, first ends a drawing still in
    // progress as choosing another tool does: what is written is what the
    // page shows (a cloud of one drag its rectangle, a polyline the
    // vertices clicked), and a drawing that leaves the page at its end
    // leaves the document as it was.
    if (pageManage != nullptr)
        pageManage->EndAnnotDraw();
    bool saved = false;
    // A document never changed is written as it was read, byte for byte:
    // its signatures stay valid, so nothing asks about them. Once the
    // organiser exists it holds the pages as the user arranged them, shown
    // or not.
    const QByteArray unchanged = UnchangedPackage();
    if (!unchanged.isEmpty() && pageManage != nullptr)
        saved = pageManage->SavePackage(path, unchanged);
    else if (pagesMerge != nullptr)
        saved = pagesMerge->PageSave(path);
    else if (pageManage != nullptr)
        saved = pageManage->SaveFile(path, declined);
    return busy.Alive() && saved;
}

bool FormOfdView::SavesThroughOrganiser() const
{
    // As SaveToPath chooses.
    return pagesMerge != nullptr && (pageManage == nullptr || UnchangedPackage().isEmpty());
}

bool FormOfdView::TellsNothingToSave()
{
    if (!SavesThroughOrganiser() || pagesMerge->GetPageCount() > 0)
        return false;
    // Said once, here: the organiser's own check is not reached.
    qCDebug(lcView) << "save: the organiser holds no page, nothing asked or written";
    ViewMessage::Information(QStringLiteral("错误"), QStringLiteral("没有可保存的页面，未保存。"));
    return true;
}

QString FormOfdView::AskExportFileName(const QString& caption, const QString& filter, const QString& suffix)
{
    if (pageManage == nullptr)
        return QString();
    QString path = QFileDialog::getSaveFileName(this, caption, QtHelper::RemoveFileExt(openedPath), filter);
    return path.isEmpty() ? path : OfdPageExport::WithSuffix(path, suffix);
}

void FormOfdView::ConvertToPdf()
{
    const QString path =
        AskExportFileName(QStringLiteral("将OFD转换为PDF"), QStringLiteral("PDF(*.pdf)"), QStringLiteral(".pdf"));
    if (!path.isEmpty() && pageManage != nullptr)
        pageManage->SaveToPdf(path);
}

void FormOfdView::ConvertToText()
{
    QString path =
        AskExportFileName(QStringLiteral("将OFD保存为文本"), QStringLiteral("文本(*.txt)"), QStringLiteral(".txt"));
    if (!path.isEmpty() && pageManage != nullptr)
        pageManage->SaveToText(path);
}

void FormOfdView::ConvertToBmp()
{
    TryConvertToImage(QStringLiteral("bmp"));
}

void FormOfdView::ConvertToPng()
{
    TryConvertToImage(QStringLiteral("png"));
}

void FormOfdView::ConvertToJpg()
{
    TryConvertToImage(QStringLiteral("jpg"));
}

void FormOfdView::ConvertToGif()
{
    TryConvertToImage(QStringLiteral("gif"));
}

void FormOfdView::ConvertToTiff()
{
    TryConvertToImage(QStringLiteral("tiff"));
}

void FormOfdView::ConvertToSvg()
{
    QString path = GetImageSaveFile(QStringLiteral("svg"));
    if (!path.isEmpty() && pageManage != nullptr)
        pageManage->SaveToSvg(path);
}

QString FormOfdView::GetImageSaveFile(const QString& extension)
{
    return AskExportFileName(QStringLiteral("将OFD保存为图片"), QStringLiteral("图片(*.%1)").arg(extension),
                             QLatin1Char('.') + extension);
}

void FormOfdView::TryConvertToImage(const QString& extension)
{
    QString path = GetImageSaveFile(extension);
    if (!path.isEmpty() && pageManage != nullptr)
        pageManage->SaveToImage(path, extension, 0);
}

void FormOfdView::PrintFile()
{
    if (pageManage == nullptr)
        return;
    pageManage->ClearSearchAndSelect();
    const QSharedPointer<OfdXmlPermissions> permissions = Permissions();
    // No Copies given reads as -1, which allows printing.
    if (!permissions->printable || permissions->copies == 0) {
        QMessageBox::information(nullptr, QStringLiteral("警告"), QStringLiteral("权限控制，不允许打印！"),
                                 QMessageBox::Ok);
        return;
    }
    BusyScope busy(this);
    QPointer<FormOfdPrint> dialog(new FormOfdPrint(this));
    QList<QSharedPointer<OfdPageScene> > scenes = pageManage->GetPageSceneGroup();
    dialog->SetOfdView(scenes);
    dialog->Init();
    dialog->exec();
    if (!dialog.isNull())
        dialog->deleteLater();
}

void FormOfdView::OnAddSeal()
{
    if (sealSelect.isNull()) {
        sealSelect = new FormSealSelect();
        sealSelect->SetFormOfdView(this);
        sealSelect->setWindowFlags(sealSelect->windowFlags() | Qt::FramelessWindowHint);
        sealSelect->SetPageCount(fileManage.isNull() ? 0 : fileManage->GetPageCount());
    }
    sealSelect->exec();
}

void FormOfdView::OnSealSelectClose(FormSealSelect* dialog, bool accepted)
{
    if (!accepted || dialog == nullptr || pageManage == nullptr)
        return;
    const QSharedPointer<QList<QSharedPointer<OES_SealConfig> > > configs = dialog->GetSelectedSeal();
    if (configs.isNull())
        return;
    for (const QSharedPointer<OES_SealConfig>& config : qAsConst(*configs))
        pageManage->AddSeal(config);
}

void FormOfdView::SearchTextOfSeal(QObject* dialog, const QString& keyword)
{
    Q_UNUSED(dialog)
    if (pageManage == nullptr)
        return;
    // As the view's own search: every hit marked, the first shown, and a
    // keyword that is nowhere said so.
    auto search = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
    search->text = keyword;
    pageManage->DealTextSearch(search);
}

// ---- side panel events

void FormOfdView::OnThumbnailSelectPage(QObject* panel, QSharedPointer<OfdPageScene> pageScene)
{
    Q_UNUSED(panel)
    if (pageManage != nullptr)
        pageManage->OnThumbnailSelectPage(pageScene);
}

void FormOfdView::EventOutlineAction(QObject* panel, QSharedPointer<OfdOutlineElem> entry,
                                     QSharedPointer<OfdOuline_Action> action)
{
    Q_UNUSED(panel)
    if (action.isNull())
        return;
    BusyScope busy(this);
    // The events are taken from a copy: a jump turns the event loop.
    const QList<QSharedPointer<OfdOuline_ActionEvent> > events = action->events;
    for (const QSharedPointer<OfdOuline_ActionEvent>& event : events) {
        if (!busy.Alive())
            return;
        if (auto* gotoEvent = dynamic_cast<OfdOuline_ActionEventGoto*>(event.data()))
            DealGotoEvent(entry, action.data(), gotoEvent);
    }
}

void FormOfdView::DealGotoEvent(QSharedPointer<OfdOutlineElem> entry, OfdOuline_Action* action,
                                OfdOuline_ActionEventGoto* gotoEvent)
{
    if (gotoEvent->Type == QLatin1String("XYZ"))
        DealGotoEvent_XYZ(entry, action, gotoEvent);
}

void FormOfdView::DealGotoEvent_XYZ(QSharedPointer<OfdOutlineElem> entry, OfdOuline_Action* action,
                                    OfdOuline_ActionEventGoto* gotoEvent)
{
    Q_UNUSED(action)
    if (pageManage == nullptr || fileManage.isNull())
        return;
    QSharedPointer<OfdFileManageBase> document;
    if (!entry.isNull())
        document = entry->fileManage.toStrongRef();
    if (document.isNull())
        document = fileManage;
    const int pageId = QtHelper::StringToInt(gotoEvent->PageID.trimmed(), 0);
    const int index = pageManage->GetPageIndex(QSharedPointer<OfdPageId>::create(document, pageId));
    if (index < 0)
        return;

    BusyScope busy(this);
    const double zoom = QtHelper::StringToDouble(gotoEvent->Zoom.trimmed(), 0);
    if (zoom != 0 && zoom != viewStatus->GetPageViewRate()) {
        DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom));
        // The pages take their new size before the view scrolls.
        QtHelper::DelayAsyn(60);
        if (!busy.Alive() || pageManage == nullptr)
            return;
    }
    const double left = OfdConvert::OfdMMToPixel(QtHelper::StringToDouble(gotoEvent->Left.trimmed(), 0));
    const double top = OfdConvert::OfdMMToPixel(QtHelper::StringToDouble(gotoEvent->Top.trimmed(), 0));
    pageManage->ShowDestination(index, left, top);
}

void FormOfdView::EventShowCustomtagNode(QObject* panel, QSharedPointer<OfdFileManageBase> document,
                                         QSharedPointer<OfdXmlCustomTagItem> tag)
{
    Q_UNUSED(panel)
    if (pageManage == nullptr || tag.isNull())
        return;
    BusyScope busy(this);
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    tag->GetAllChildPageRef(refs);
    pageManage->ShowCustomtagNode(document, refs);
}

// The annotation panel takes page changes once it exists.
void FormOfdView::OnAnnotChanged(FormPageManage* sender, QSharedPointer<OfdPageId> pageId)
{
    Q_UNUSED(sender)
    if (annotPanel != nullptr)
        annotPanel->OnAnnotChanged(pageId);
}
