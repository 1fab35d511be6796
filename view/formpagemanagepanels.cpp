// What the side panels, the annotation tools and the seal dialogs ask of the
// pages of the reading view.

#include "view/formpagemanage.h"

#include "annot/ofdannotopers.h"
#include "common/qthelper.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "view/formofdpage.h"
#include "view/ofdpageid.h"
#include "view/ofdxmlcustomtagpagerefgroup.h"

#include <QDebug>
#include <QPointer>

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

void FormPageManage::RemoveSelectedAnnot()
{
    if (annotOpers != nullptr)
        annotOpers->RemoveSelectedAnnot();
}

QSharedPointer<OfdAnnotData> FormPageManage::CreateOfdAnnotData(QSharedPointer<OfdPageId> filter)
{
    Q_UNUSED(filter)
    return QSharedPointer<OfdAnnotData>();
}

void FormPageManage::DealAnnotItemChanged(QSharedPointer<AnnotItemChangeInfo> change)
{
    Q_UNUSED(change)
    qDebug() << "annotation panel request: not available in this view";
}

void FormPageManage::AddSeal(QSharedPointer<OES_SealConfig> config)
{
    Q_UNUSED(config)
    qDebug() << "add seal: not available in this view";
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
}

void FormPageManage::SignSeal(FormOfdPage* page)
{
    Q_UNUSED(page)
    qDebug() << "sign: not available in this view";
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
        page->ShowViewReal();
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
    if (!viewStatus.isNull() && !viewStatus->IsPageViewSmooth()) {
        MoveToPage(index, true);
        return;
    }
    // The object's place is known once the page is built.
    page->ShowViewReal();
    const QRectF rect = page->GetItemRect(objectId);
    ScrollToPage(index, 0, int(rect.top() - 40));
}

void FormPageManage::ClearCustomTag()
{
    for (const QSharedPointer<OfdXmlCustomTagPageRefGroup>& group : qAsConst(customTagGroups)) {
        if (FormOfdPage* page = GetOfdPageByPageID(group->ToPageId()))
            page->ClearCustomTag();
    }
    customTagGroups.clear();
}
