// What the side panels, the annotation tools and the seal dialogs ask of the
// pages of the reading view.

#include "view/formpagemanage.h"

#include "annot/ofdannotopers.h"
#include "view/formofdpage.h"

#include <QDebug>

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

void FormPageManage::DealPageLayerSelectChanged(QSharedPointer<PageLayerInfo> layerInfo)
{
    Q_UNUSED(layerInfo)
}

void FormPageManage::DealPageLayerStatChanged(QSharedPointer<PageLayerSelectInfoManage> manager)
{
    Q_UNUSED(manager)
}

void FormPageManage::ShowCustomtagNode(QSharedPointer<OfdFileManageBase> document,
                                       QList<QSharedPointer<OfdCustomTagPageRef> >& refs)
{
    Q_UNUSED(document)
    Q_UNUSED(refs)
}

void FormPageManage::ScrollToCustomTag()
{
}

void FormPageManage::ScrollToPageVisualItem(int index, int objectId)
{
    Q_UNUSED(index)
    Q_UNUSED(objectId)
}

void FormPageManage::ClearCustomTag()
{
}
