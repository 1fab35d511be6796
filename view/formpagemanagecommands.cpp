// The page container's commands and the callbacks through which actions,
// link annotations and saving reach it.
//
// OCR and the text wait keep the event loop running with the container on
// the stack: meanwhile the tab may be closed or the window torn down. Each
// wait is followed by a check that the container is still there, and what
// is needed afterwards is copied before the wait.

#include "view/formpagemanage.h"
#include "common/logcategories.h"

#include "annot/dialogannotlink.h"

#include "common/appconfig.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ocr/ocrmessage.h"
#include "ocr/ofdocrmanagetzhttp.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/writer/ofdmergemanage.h"
#include "sign/ofdsignaturecheck.h"
#include "sign/ofdxmlsignature.h"
#include "view/formofdattachment.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/ofdpageid.h"
#include "view/viewhost.h"
#include "view/viewmessage.h"

#include <QClipboard>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>

namespace {

// "1. 验证:成功 印章名称:… 第2页 签章时间:…"; parts the signature lacks are
// left out. The result comes first, with what failed when it is "失败" and
// what could not be checked when it is "无法验证": a long line wraps in the
// box.
QString CheckSignLine(const OfdSignatureCheckInfo& info, int number)
{
    QStringList parts;
    parts << QString::number(number) + QLatin1Char('.');
    QString result = QStringLiteral("验证:") + info.resultText;
    if (!info.Reasons().isEmpty())
        result += QStringLiteral("（%1）").arg(info.Reasons().join(QStringLiteral("；")));
    parts << result;
    if (!info.sealName.isEmpty())
        parts << QStringLiteral("印章名称:") + info.sealName;
    if (info.pageIndex >= 0)
        parts << QStringLiteral("第%1页").arg(info.pageIndex + 1);
    if (!info.signTime.isEmpty())
        parts << QStringLiteral("签章时间:") + info.signTime;
    return parts.join(QLatin1Char(' '));
}

// The verify command's first line.
QString CheckSignHeadline(EN_SignCheckResult result)
{
    switch (result) {
    case SignCheckResult_Passed:
        return QStringLiteral("验证成功！");
    case SignCheckResult_Failed:
        return QStringLiteral("验证失败！");
    case SignCheckResult_Unverifiable:
        return QStringLiteral("无法验证！");
    case SignCheckResult_NoSignature:
    default:
        return QStringLiteral("文件中没有签章信息！");
    }
}

} // namespace

QSharedPointer<OfdOcrManageBase> GetOcrManage()
{
    return QSharedPointer<OfdOcrManageBase>(new OfdOcrManageTzHttp);
}

void ShowOcrMessage(const QString& error)
{
    ViewMessage::Information(QStringLiteral("警告"), QStringLiteral("OCR识别失败!") + error);
}

// ---- dispatching

void FormPageManage::DealAction(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull() || IsAnnotToolRefused(action))
        return;
    const QPointer<FormPageManage> alive(this);
    const bool adjust = IsAdjustPageIndex(action);
    const ReadingPlace place = GetReadingPlace();
    switch (action->type) {
    case ActionType_ZoomIn:
    case ActionType_ZoomOut:
    case ActionType_ZoomRate:
    case ActionType_ActualSize:
    case ActionType_FitWidth:
    case ActionType_FitHeight:
        DealZoom(action);
        break;
    case ActionType_RotateRight:
    case ActionType_RotateLeft:
        DealRotation(action);
        break;
    case ActionType_OnePageDiscrete:
    case ActionType_OnePageContinuous:
    case ActionType_TwoPagesDiscrete:
    case ActionType_TwoPagesContinuous:
        DealPageView(action);
        break;
    case ActionType_SearchText:
        DealTextSearch(action);
        break;
    case ActionType_VerifySign:
        DealCheckSign();
        break;
    case ActionType_Ocr:
        DealOfdOcr();
        break;
    case ActionType_ExtractText:
        DealExtractText();
        break;
    case ActionType_FirstPage:
    case ActionType_PreviousRow:
    case ActionType_NextRow:
    case ActionType_LastPage:
    case ActionType_GotoPage:
        DealPageIndexAction(action);
        break;
    case ActionType_AnnotMode:
        DealAnnotAction(action);
        break;
    default:
        break;
    }
    if (alive.isNull())
        return;
    if (adjust) {
        OnPageViewVary();
        // A zoom or turn of the continuous strip has kept the point at the
        // viewport's middle, and the page read is still the reader's where
        // others come into view whole beside it; anything else brings the
        // place back. A point kept on another page than the one read (the
        // middle of many pages shown small) would take the reader there:
        // the page read is shown from its top instead, as a jump shows it.
        if (!KeepsReadingPosition(action->type))
            ShowReadingPlace(place);
        else if (place.index >= 0 && !place.atMiddle)
            MoveToPage(place.index, true);
        else if (place.index >= 0)
            NotePlacedPage(place.index);
    }
}

bool FormPageManage::KeepsReadingPosition(int type) const
{
    const bool continuous = viewStatus.isNull() || viewStatus->IsPageViewSmooth();
    switch (type) {
    case ActionType_ZoomIn:
    case ActionType_ZoomOut:
    case ActionType_ZoomRate:
    case ActionType_ActualSize:
    case ActionType_FitWidth:
    case ActionType_FitHeight:
    case ActionType_RotateRight:
    case ActionType_RotateLeft:
        return continuous;
    default:
        return false;
    }
}

bool FormPageManage::IsAdjustPageIndex(QSharedPointer<MainToolbarAction> action)
{
    const int type = action->type;
    switch (type) {
    case ActionType_Hand:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(OfdViewType_Hand);
        return false;
    case ActionType_TextSelect:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(OfdViewType_Text);
        return false;
    case ActionType_AnnotMode:
        if (!viewStatus.isNull())
            viewStatus->SetOfdViewType(EN_OfdViewType(action->param));
        return false;
    case ActionType_OnePageContinuous:
        return GetPageColumnCount() != 1;
    case ActionType_TwoPagesContinuous:
        return GetPageColumnCount() != 2;
    case ActionType_FullScreen:
        return false;
    default:
        return type < ActionType_SearchText || type > ActionType_AnnotMode;
    }
}

void FormPageManage::DealPageIndexAction(QSharedPointer<MainToolbarAction> action)
{
    const int columns = qMax(1, GetPageColumnCount());
    const int rowStart = discreteManage.GetStartPageIndex(qMax(0, GetCurShowPageIndex()));
    int target = 0;
    switch (action->type) {
    case ActionType_PreviousRow:
        target = rowStart - columns;
        break;
    case ActionType_NextRow:
        target = rowStart + columns;
        break;
    case ActionType_LastPage:
        target = GetPageCount() - 1;
        break;
    case ActionType_GotoPage:
        target = action->param - 1;
        break;
    default:
        break;
    }
    MoveToPage(AdjustPageIndex(target), true);
}

// ---- verification, OCR, text

void FormPageManage::DealCheckSign()
{
    const QSharedPointer<OfdFileManageBase> document = fileManage;
    if (document.isNull())
        return;
    QStringList lines(CheckSignHeadline(document->IsCheckSign()));
    const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document);
    const QList<QSharedPointer<OfdSignatureCheckInfo> > results =
        list ? list->GetCheckResults() : QList<QSharedPointer<OfdSignatureCheckInfo> >();
    // As many were read as a document may list.
    if (list && list->HasUnreadSignatures())
        lines << QStringLiteral("文件列出的签章超过%1个，其余的签章没有读取，无法验证。").arg(results.size());
    for (int i = 0; i < results.size(); ++i)
        lines << CheckSignLine(*results.at(i), i + 1);
    ViewMessage::Information(QStringLiteral("验证结果"), lines.join(QLatin1Char('\n')));
}

void FormPageManage::DealOfdOcr()
{
    if (fileManage.isNull())
        return;
    // A second run would nest a wait of its own inside this one.
    if (IsBusy()) {
        qCDebug(lcView) << "ocr: the view is busy, not started";
        return;
    }
    const QPointer<FormPageManage> alive(this);
    const BusyScope busy(this);
    const QString name = fileManage->GetFileFullName();
    const CommandWaits waits = commandWaits;
    // The document as shown, changes included: the file of that name may
    // hold something else, or there may be none (a converted PDF).
    const QSharedPointer<OfdMergeOutput> shown = MergeShownPages();
    if (!shown->success || shown->package.isEmpty()) {
        qCDebug(lcView) << "ocr: the pages make no package:" << shown->errorDetail;
        ShowOcrMessage(shown->errorText.isEmpty() ? OcrMessage::ParseFailed() : shown->errorText);
        return;
    }
    QSharedPointer<OfdOcrManageBase> ocr = ocrFactory ? ocrFactory() : GetOcrManage();
    QString error;
    if (ocr.isNull() || !ocr->OcrPackage(name, shown->package, error)) {
        ShowOcrMessage(error);
        return;
    }
    // The back end's replies arrive through the event loop while it waits.
    for (int polls = 0; !ocr->IsOver() && polls < waits.ocrPolls; ++polls) {
        QtHelper::DelayAsyn(waits.stepMs);
        if (alive.isNull()) {
            qCDebug(lcView) << "ocr: the view went during the run";
            return;
        }
    }
    if (!ocr->IsOK(error)) {
        ShowOcrMessage(error);
        return;
    }
    const QByteArray package = ocr->GetNewOfdFile();
    const QString notice = ocr->GetNotice();
    ocr.clear();
    // Empty bytes would make the host open the source file again, and this
    // tab would close for nothing.
    if (package.isEmpty()) {
        ShowOcrMessage(error);
        return;
    }
    AppConfig* config = AppConfig::inst();
    config->LoadFromFile();
    const bool openOfd = config->OpenOcrOfd;
    const bool openText = config->OpenOcrText || !openOfd;
    ViewHost* host = ViewHost::Get();
    if (host == nullptr) {
        qCDebug(lcView) << "ocr: no main window for the result";
        return;
    }
    // Nothing of this tab may go with it: it closes only when its file holds
    // what it shows, and only once the result has a tab of its own.
    const bool closeSource = ofdView != nullptr && ofdView->IsDocumentInFile();
    if (openText)
        host->ShowOfdText(name, package);
    // Opened last, the searchable document is the tab in front.
    if (openOfd && host->OpenMadeOfdFile(name, package, OfdFileType_OcrDoubleLayer, ofdView) && closeSource
        && !alive.isNull())
        host->PostCloseView(this);
    // Pages the service read no text from are in the result as images:
    // searching them would find nothing, so the user is told which.
    if (!notice.isEmpty())
        ViewMessage::Information(QStringLiteral("提示"), notice);
}

void FormPageManage::DealExtractText()
{
    if (fileManage.isNull())
        return;
    const QString name = fileManage->GetFileFullName();
    const QPointer<FormOfdView> tab = ofdView;
    WorkProgressDialog progress(this, QStringLiteral("提取文本"), QStringLiteral("正在提取文本……"));
    const QList<QString> texts = GetAllPageText(&progress);
    if (progress.Stopped())
        return;
    if (ViewHost* host = ViewHost::Get())
        host->ShowOfdText(name, texts, tab);
    else
        qCDebug(lcView) << "extract text: no main window for the text tab";
}

QList<QString> FormPageManage::GetAllPageText(WorkProgress* progress)
{
    // The scenes are held for the whole read: the loop may run meanwhile.
    const BusyScope busy(this);
    // Page by page, as the exports go: the pages far from view are not all
    // built at once for their text.
    return OfdPageExport::PageTexts(GetPageSceneGroup(), progress);
}

void FormPageManage::OnCopyDoc()
{
    WorkProgressDialog progress(this, QStringLiteral("复制"), QStringLiteral("正在复制全文……"));
    QStringList texts;
    for (const QString& text : GetAllPageText(&progress)) {
        if (!text.isEmpty())
            texts.append(text);
    }
    if (!progress.Stopped())
        QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\r\n\r\n")), QClipboard::Clipboard);
}

// ---- callbacks

void FormPageManage::ScrollToPage(int pageId, double left, double top, double zoom)
{
    Q_UNUSED(zoom)
    // The shown page, not the document's page index: a tab may show some
    // pages only, or pages of several documents.
    const int index = GetPageIndex(QSharedPointer<OfdPageId>::create(fileManage, pageId));
    if (index >= 0)
        ShowDestination(index, left, top);
}

void FormPageManage::OpenAttachFile(int attachId, bool newWindow)
{
    Q_UNUSED(newWindow)
    FormOfdAttachment::OpenAttachFile(fileManage, attachId, this);
}

bool FormPageManage::ConfirmOpenUri(const QString& question)
{
    return ViewMessage::Question(QStringLiteral("提示"), question);
}

void FormPageManage::RefuseOpenUri(const QString& text)
{
    ViewMessage::Information(QStringLiteral("提示"), text);
}

QString FormPageManage::LinkFolder() const
{
    // A downloaded or converted document is in no folder here.
    const QString path = ofdView != nullptr ? ofdView->GetDocumentFilePath() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QList<QString> FormPageManage::GetAttachmentFilePath() const
{
    QList<QString> paths;
    if (fileManage.isNull())
        return paths;
    const QSharedPointer<OfdAttachmentInfoGroup> group = fileManage->GetAttachmentInfoGroup();
    if (group.isNull())
        return paths;
    for (const QSharedPointer<OfdAttachmentInfo>& info : group->GetAttachments())
        paths.append(info->GetFileLoc());
    return paths;
}

AnnotLinkParamCallback* FormPageManage::GetLinkParamCallback()
{
    return linkParamSource != nullptr ? linkParamSource : this;
}

QSharedPointer<AnnotLinkParam> FormPageManage::GetAnnotLinkParam()
{
    if (!linkDialog.isNull())
        linkDialog->deleteLater();
    linkDialog = new DialogAnnotLink;
    linkDialog->setWindowFlag(Qt::FramelessWindowHint);
    linkDialog->setModal(true);
    if (!fileManage.isNull()) {
        linkDialog->SetPageCount(fileManage->GetPageCount());
        if (const QSharedPointer<OfdAttachmentInfoGroup> group = fileManage->GetAttachmentInfoGroup()) {
            for (const QSharedPointer<OfdAttachmentInfo>& attachment : group->GetAttachments())
                linkDialog->AddAttachment(attachment->GetFileLoc(), QString::number(attachment->GetId()));
        }
    }
    linkDialog->Init();
    // The tab stays while the dialog's loop runs.
    BusyScope busy(this);
    const QPointer<DialogAnnotLink> dialog = linkDialog;
    const int result = dialog->exec();
    if (dialog.isNull())
        return QSharedPointer<AnnotLinkParam>();
    QSharedPointer<AnnotLinkParam> param = dialog->GetLinkParam();
    param->ok = result == QDialog::Accepted;
    return param;
}

void FormPageManage::keyPressEvent(QKeyEvent* event)
{
    // Full screen, the container is a window of its own.
    if (event->key() == Qt::Key_Escape && isWindow() && isFullScreen())
        emit SignalLeaveFullScreen(this);
    if (!(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && ScrollByKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
