// What the side panels, the annotation tools and the seal dialogs ask of the
// pages of the reading view.

#include "view/formpagemanage.h"
#include "common/logcategories.h"

#include "annot/ofdannotopers.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "sign/oessealinfo.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/ofdsignbase.h"
#include "sign/ofdxmlsignature.h"
#include "sign/signofdfilemanage.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/ofdpageid.h"
#include "view/ofdxmlcustomtagpagerefgroup.h"
#include "view/viewhost.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>

bool FormPageManage::IsAnnotToolRefused(QSharedPointer<MainToolbarAction> action) const
{
    if (action.isNull() || action->type != ActionType_AnnotMode || action->param == OfdViewType_Hand
        || action->param == OfdViewType_Text || OfdXmlPermissions::AllowsAnnot(fileManage))
        return false;
    qCDebug(lcView) << "annotation tool refused: the document forbids annotations";
    return true;
}

void FormPageManage::DealAnnotAction(QSharedPointer<MainToolbarAction> action)
{
    if (viewStatus.isNull() || action.isNull())
        return;
    viewStatus->SetOfdViewType(EN_OfdViewType(action->param));
    EndAnnotDraw();
}

void FormPageManage::EndAnnotDraw()
{
    for (FormOfdPage* page : qAsConst(pages))
        page->EndAnnotDraw();
}

bool FormPageManage::TakeDrawingMouse(FormOfdPage* page, QMouseEvent* event)
{
    const QEvent::Type type = event->type();
    // A mouse event handed on reaches the strip again when the page leaves
    // it to its parents.
    if (takingDrawingMouse || (type != QEvent::MouseMove && event->button() != Qt::LeftButton))
        return false;
    for (FormOfdPage* drawing : qAsConst(pages)) {
        const QSharedPointer<OfdPageScene> scene = drawing->GetMadePageScene();
        if (scene.isNull() || scene->GetAnnotBeingDrawn() == nullptr)
            continue;
        QGraphicsView* view = drawing->GetGraphicsView();
        if (drawing == page || view == nullptr)
            return false;
        // Where the pointer is, seen from the page being drawn on: off its
        // view, which maps it to its scene all the same.
        QWidget* surface = view->viewport();
        QMouseEvent moved(type, surface->mapFromGlobal(event->globalPos()), event->screenPos(), event->button(),
                          event->buttons(), event->modifiers());
        const QScopedValueRollback<bool> taking(takingDrawingMouse, true);
        // The keyboard goes with the click: Escape still ends the drawing.
        if (type == QEvent::MouseButtonPress)
            view->setFocus(Qt::MouseFocusReason);
        QApplication::sendEvent(surface, &moved);
        event->accept();
        return true;
    }
    return false;
}

void FormPageManage::DropEmptyTextBoxes()
{
    for (FormOfdPage* page : qAsConst(pages))
        page->DropEmptyTextBoxes();
}

void FormPageManage::RemoveSelectedAnnot()
{
    if (annotOpers != nullptr && OfdXmlPermissions::AllowsAnnot(fileManage))
        annotOpers->RemoveSelectedAnnot();
}

QSharedPointer<OfdAnnotData> FormPageManage::CreateOfdAnnotData(QSharedPointer<OfdPageId> filter)
{
    auto data = QSharedPointer<OfdAnnotData>::create();
    for (int i = 0; i < pages.size(); ++i) {
        FormOfdPage* page = pages.at(i);
        if (!filter.isNull()) {
            if (page->GetFileMange() != filter->fileManage)
                continue;
            if (filter->pageId > 0 && page->GetPageId() != filter->pageId)
                continue;
        }
        QSharedPointer<OfdAnnotDataPage> rows = page->CreateOfdAnnotData();
        if (rows.isNull())
            continue;
        rows->pageIndex = i;
        data->AddPage(rows);
    }
    return data;
}

void FormPageManage::DealAnnotItemChanged(QSharedPointer<AnnotItemChangeInfo> change)
{
    if (change.isNull() || change->page.isNull())
        return;
    const auto pageId = QSharedPointer<OfdPageId>::create(change->page->fileManage, change->page->GetPageId());
    // The page the record was made of, by its place: a page and the copies
    // made of it share their ID, and each has annotations of its own.
    FormOfdPage* page = GetOfdPageByIndex(change->page->pageIndex);
    if (page == nullptr || page->GetFileMange() != pageId->fileManage || page->GetPageId() != pageId->pageId)
        page = GetOfdPageByPageID(pageId);
    if (page == nullptr) {
        if (change->action == AnnotItemChangeInfo::Action_Delete)
            ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("未找到要删除的批注，文档未修改。"));
        return;
    }
    if (change->action == AnnotItemChangeInfo::Action_Locate) {
        LocateAnnot(page, change->item);
        return;
    }
    // Showing and hiding is the view's; what the file holds stays where the
    // document forbids changing its annotations.
    if (change->action == AnnotItemChangeInfo::Action_Delete && !OfdXmlPermissions::AllowsAnnot(pageId->fileManage)) {
        qCDebug(lcView) << "annotation panel: delete refused, the document forbids annotations";
        return;
    }
    if (!page->DealAnnotItemChanged(change) && change->action == AnnotItemChangeInfo::Action_Delete) {
        qCDebug(lcView) << "annotation panel: nothing of the page to delete";
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("未找到要删除的批注，文档未修改。"));
    }
}

void FormPageManage::LocateAnnot(FormOfdPage* page, QSharedPointer<OfdAnnotDataItem> item)
{
    const int index = GetPageIndex(page);
    // Where the annotation draws, once its page is built; one that draws
    // nothing, and a page's row, name the page.
    const QRectF drawn = item.isNull() ? QRectF() : page->GetAnnotRect(item->GetAnnotId());
    if (!drawn.isEmpty()) {
        ShowPageRect(index, drawn);
        return;
    }
    if (index != GetCurShowPageIndex())
        MoveToPage(index, true);
    else
        ShowPageAcross(index, qRound(page->MapFromPage(QPointF(0, 0)).x()));
}

void FormPageManage::AddSeal(QSharedPointer<OES_SealConfig> config)
{
    if (config.isNull() || config->position.isNull())
        return;
    switch (config->position->type) {
    case SealPositionType_Free:
        if (FormOfdPage* page = GetOfdPageByIndex(config->position->page - 1))
            page->AddSeal(config);
        break;
    case SealPositionType_Left:
    case SealPositionType_Top:
    case SealPositionType_Right:
    case SealPositionType_Bottom:
        if (FormOfdPage* page = GetOfdPageByIndex(0))
            page->AddSeal(config);
        break;
    case SealPositionType_Keyword:
        // The seal goes where the keyword stands, which is known once every
        // page has painted its text: the timer waits for that.
        for (FormOfdPage* page : qAsConst(pages))
            page->ShowPageAllItem();
        pendingKeywordSeals.append(config);
        WakeTimer();
        break;
    default:
        break;
    }
}

void FormPageManage::OnNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    for (FormOfdPage* page : qAsConst(pages))
        page->DealNewSealEvent(event);
}

void FormPageManage::OnDeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    for (FormOfdPage* page : qAsConst(pages))
        page->DeleteSeal(event);
}

void FormPageManage::CheckTextSearchSeal()
{
    if (pendingKeywordSeals.isEmpty())
        return;
    for (int i = 0; i < pages.size(); ++i) {
        if (!pages.at(i)->IsTextLaidOut()) {
            // Shown, the page paints its text; a later tick goes on.
            MoveToPage(i, true);
            return;
        }
    }
    const QList<QSharedPointer<OES_SealConfig> > configs = pendingKeywordSeals;
    pendingKeywordSeals.clear();
    QStringList missing;
    for (const QSharedPointer<OES_SealConfig>& config : configs) {
        int placed = 0;
        for (FormOfdPage* page : qAsConst(pages))
            placed += page->AddSeal(config);
        // The dialog closed on 确定: a keyword that is nowhere would leave
        // the user with no seal and no word.
        if (placed == 0 && !config->position.isNull())
            missing.append(config->position->searchText);
    }
    for (const QString& keyword : qAsConst(missing)) {
        qCDebug(lcView) << "keyword seal: the keyword is not in the document";
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("未找到“%1”！").arg(keyword));
    }
}

const QString FormPageManage::UnsavedBeforeSigningText =
    QStringLiteral("文档有未保存的修改。签章文件只包含最近一次保存的文档，不包含这些修改；"
                   "如需包含，请先保存文档，再执行签章。\n是否不保存，继续签章？");

QString SignedFilePath(const QString& folder, const QDateTime& time)
{
    const QString stem = QStringLiteral("%1/signedOfd_%2").arg(folder, time.toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QString path = stem + QStringLiteral(".ofd");
    // Two signings within one second would otherwise share the name, and
    // the second would replace the first signed file.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1_%2.ofd").arg(stem).arg(n);
    return path;
}

void FormPageManage::SignSeal(FormOfdPage* page)
{
    Q_UNUSED(page)
    QList<QSharedPointer<OES_SealConfig> > configs;
    for (FormOfdPage* each : qAsConst(pages)) {
        const QSharedPointer<OES_SealConfigGroup> group = each->GetSealConfigGroup();
        if (!group.isNull())
            configs.append(group->configs);
    }
    if (configs.isEmpty() || fileManage.isNull())
        return;
    // The signing signs the package the tab read, the document as last
    // saved (a save reads the saved file back): what was changed since is
    // not in the signed copy. A signed copy not yet saved counts as
    // modified, but is what it read.
    if (!viewStatus.isNull() && viewStatus->IsFileEdited()
        && !ViewMessage::Question(QStringLiteral("提示"), UnsavedBeforeSigningText)) {
        qCDebug(lcView) << "sign: the document has unsaved changes, the user stopped";
        return;
    }

    const QString title = QStringLiteral("警告");
    QSharedPointer<OfdSignBase> signer = OfdSignManage::GetSigner();
    QString error;
    if (signer.isNull() || !signer->Init(error)) {
        ViewMessage::Warning(title, error.isEmpty() ? QStringLiteral("签章失败！") : error);
        return;
    }
    // A new signature rewrites the signature list: earlier signatures that
    // sign the list itself fail afterwards, which the user decides on.
    const QSharedPointer<OfdXmlSignatureManage> signatures = OfdXmlSignatureManage::Of(fileManage);
    if (signatures && !signatures->GetSignaturesCoveringList().isEmpty()
        && !ViewMessage::Question(title, QStringLiteral("文档中已有签章保护签名列表，加盖新印章后原有签章将失效，是否继续？"))) {
        qCDebug(lcView) << "sign: declined, earlier signatures cover the signature list";
        return;
    }
    // The package's other documents stay as they are, but where the shown
    // one gets its first signature list OFD.xml names it anew: their
    // signatures over OFD.xml fail afterwards.
    if (SignOfdFileManage::OtherSignaturesOverRoot(fileManage->GetFileReader()) > 0
        && !ViewMessage::Question(title, QStringLiteral("文件中其他文档的签章保护OFD.xml，加盖新印章需要修改OFD.xml，"
                                                        "这些签章将失效，是否继续？"))) {
        qCDebug(lcView) << "sign: declined, another document's signatures cover OFD.xml";
        return;
    }
    SignOfdFileManage run;
    run.SetSigner(signer);
    run.SetFileReader(fileManage->GetFileReader());
    const int status = run.SetSignInfo(configs);
    const QByteArray signedPackage = run.GetSignedOfdFile();
    // Nothing signed is no signed file: writing and opening it would pass
    // the unsigned document off as signed. A cancelled PIN is the user's
    // own choice and needs no message.
    if (status != SignStatus_OK || signedPackage.isEmpty()) {
        if (status == SignStatus_Cancelled)
            return;
        error = run.GetErrorText();
        if (error.isEmpty())
            error = signer->GetErrorText();
        ViewMessage::Warning(title, error.isEmpty() ? QStringLiteral("签章失败！") : error);
        return;
    }

    const QString path = SignedFilePath(QtHelper::GetStanderTempPath(), QDateTime::currentDateTime());
    if (!QtHelper::FileWriteAllByte(path, signedPackage)) {
        ViewMessage::Warning(title, QStringLiteral("写入签章文件失败！%1").arg(path));
        return;
    }
    ViewHost* host = ViewHost::Get();
    if (host == nullptr) {
        qCDebug(lcView) << "sign: no main window for the signed file" << path;
        return;
    }
    // This code runs inside the tab (a seal's menu on one of its pages): the
    // tab goes only after the signed copy has a tab of its own, and later,
    // once the stack has unwound.
    const QPointer<FormPageManage> alive(this);
    const bool opened = host->OpenSignedOfdFile(path, ofdView != nullptr ? ofdView->GetUserFilePath() : QString(), ofdView);
    if (alive.isNull())
        return;
    // The seals are in the signed copy now: left here, the next signing
    // would put them on the document a second time. A copy that did not
    // open keeps them, for the user to sign again.
    if (opened) {
        for (FormOfdPage* each : qAsConst(pages))
            each->RemoveSeals(configs);
    }
    if (!host->IsUrlMode())
        return;
    if (opened) {
        // The copy holds the whole package this tab read: a tab never edited
        // (a signed copy not yet sent) leaves nothing to ask about.
        if (!viewStatus.isNull() && !viewStatus->IsFileEdited())
            viewStatus->SetFileModify(false);
        host->PostCloseView(this);
    } else
        qCDebug(lcView) << "sign: the signed file did not open; the document tab stays open";
}

void FormPageManage::OnThumbnailSelectPage(QSharedPointer<OfdPageScene> scene)
{
    const int index = GetPageIndex(scene);
    if (index >= 0)
        MoveToPage(index, true);
}

// ---- layers

void FormPageManage::DealPageLayerSelectChanged(QSharedPointer<PageLayerInfo> layerInfo)
{
    if (layerInfo.isNull())
        return;
    const int index = GetPageIndex(QSharedPointer<OfdPageId>::create(layerInfo->GetFileMange(), layerInfo->GetPageID()));
    if (index >= 0)
        MoveToPage(index, true);
}

void FormPageManage::DealPageLayerStatChanged(QSharedPointer<PageLayerSelectInfoManage> manager)
{
    if (manager.isNull())
        return;
    const QSharedPointer<PageLayerSelectInfo> current = manager->GetCurrentSelectInfo();
    int target = -1;
    for (int i = 0; i < pages.size(); ++i) {
        FormOfdPage* page = pages.at(i);
        const QSharedPointer<PageLayerSelectInfo> info =
            manager->GetPageSelectInfo(page->GetFileMange(), page->GetPageId());
        if (info.isNull())
            continue;
        page->SetPageLayerSelectInfo(info);
        page->UpdateView();
        if (target < 0 && !current.isNull() && info == current)
            target = i;
    }
    if (target >= 0)
        MoveToPage(target, true);
}

// ---- custom tags

QSharedPointer<OfdPageId> OfdXmlCustomTagPageRefGroup::ToPageId() const
{
    return QSharedPointer<OfdPageId>::create(fileManage, pageId);
}

void ToHashGroupByPage(QSharedPointer<OfdFileManageBase> document, QList<QSharedPointer<OfdCustomTagPageRef> >& refs,
                       QHash<QString, QSharedPointer<OfdXmlCustomTagPageRefGroup> >& groups)
{
    for (const QSharedPointer<OfdCustomTagPageRef>& ref : qAsConst(refs)) {
        if (ref.isNull())
            continue;
        QSharedPointer<OfdXmlCustomTagPageRefGroup>& group = groups[ref->pageRef];
        if (group.isNull()) {
            group = QSharedPointer<OfdXmlCustomTagPageRefGroup>::create();
            group->pageId = ref->pageRef.toInt();
            group->fileManage = document;
        }
        group->refs.append(ref);
    }
}

void FormPageManage::ShowCustomtagNode(QSharedPointer<OfdFileManageBase> document,
                                       QList<QSharedPointer<OfdCustomTagPageRef> >& refs)
{
    ClearAllSelectText();
    ClearCustomTag();
    ToHashGroupByPage(document, refs, customTagGroups);
    ScrollToCustomTag();
    // The pages brought into view get their turn first; the container may
    // go meanwhile.
    QPointer<FormPageManage> self(this);
    QtHelper::DelayAsynOneLoop();
    if (self.isNull())
        return;
    for (const QSharedPointer<OfdXmlCustomTagPageRefGroup>& group : qAsConst(customTagGroups)) {
        FormOfdPage* page = GetOfdPageByPageID(group->ToPageId());
        if (page == nullptr)
            continue;
        // A page not yet built has no objects to mark: build it, so the
        // highlight is there when the user scrolls to it.
        page->BuildScene();
        page->ShowCustomTag(group->refs);
        page->UpdateView();
    }
}

void FormPageManage::ScrollToCustomTag()
{
    int index = -1;
    int objectId = 0;
    for (const QSharedPointer<OfdXmlCustomTagPageRefGroup>& group : qAsConst(customTagGroups)) {
        const int position = GetPageIndex(group->ToPageId());
        if (position < 0 || group->refs.isEmpty())
            continue;
        if (index < 0 || position < index) {
            index = position;
            // The object of the page the view goes to.
            const QList<int> ids = QtHelper::GetIntListFromText(group->refs.first()->objectId);
            objectId = ids.isEmpty() ? 0 : ids.first();
        }
    }
    if (index >= 0)
        ScrollToPageVisualItem(index, objectId);
}

void FormPageManage::ScrollToPageVisualItem(int index, int objectId)
{
    FormOfdPage* page = GetOfdPageByIndex(index);
    if (page == nullptr)
        return;
    // The object's place is known once the page is built.
    page->ShowViewReal();
    const QRectF rect = page->GetItemRect(objectId);
    ShowPageAt(index, QPoint(int(rect.left()), int(rect.top() - 40)));
    // The object itself across, not only its page: at a high zoom the page
    // is wider than the view.
    if (!rect.isEmpty())
        ShowRectAcross(rect.toAlignedRect().translated(page->pos()));
}

void FormPageManage::ClearCustomTag()
{
    for (const QSharedPointer<OfdXmlCustomTagPageRefGroup>& group : qAsConst(customTagGroups)) {
        if (FormOfdPage* page = GetOfdPageByPageID(group->ToPageId()))
            page->ClearCustomTag();
    }
    customTagGroups.clear();
}
