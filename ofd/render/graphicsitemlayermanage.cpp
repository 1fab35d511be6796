#include "ofd/render/graphicsitemlayermanage.h"

#include "annot/ofdannotdata.h"
#include "annot/ofdgraphicsannot.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "ofd/render/ofdpagescene.h"
#include "view/ofdviewstatus.h"

GraphicsItemLayerManage::GraphicsItemLayerManage() = default;

GraphicsItemLayerManage::~GraphicsItemLayerManage()
{
    qDeleteAll(removedItems);
}

// ---- stacking

void GraphicsItemLayerManage::AddItem(OfdGraphicsItem* item, int layerIndex)
{
    if (item == nullptr)
        return;
    item->SetLayerIndex(layerIndex);
    items.append(item);
    usedSlots.insert(layerIndex, 0);
}

int GraphicsItemLayerManage::GetItemsByType(QList<OfdGraphicsItem*>& list, int layerIndex) const
{
    if (!usedSlots.contains(layerIndex))
        return 0;
    int count = 0;
    for (OfdGraphicsItem* item : items) {
        if (item->GetLayerIndex() == layerIndex) {
            list.append(item);
            ++count;
        }
    }
    return count;
}

int GraphicsItemLayerManage::GetSortItems(QList<OfdGraphicsItem*>& list) const
{
    int count = 0;
    for (int slot = GraphicsLayer_TemplateBackground; slot >= GraphicsLayer_Seal; --slot)
        count += GetItemsByType(list, slot);
    return count;
}

void GraphicsItemLayerManage::RemoveItem(OfdGraphicsItem* item)
{
    items.removeOne(item);
}

// ---- building

void GraphicsItemLayerManage::ParsePage(const QSharedPointer<OfdXmlPage>& page, bool isTemplate)
{
    if (page.isNull())
        return;
    pageType = page->GetPageType();
    page->ParseFullPage();
    for (const QSharedPointer<OfdXmlPageLayerGroup>& group : page->GetLayerGroupList()) {
        for (const QSharedPointer<OfdXmlPageLayer>& layer : group->GetLayers()) {
            QList<OfdGraphicsItem*> list;
            CreateSceneLayer(layer, list);
            if (isTemplate) {
                for (OfdGraphicsItem* item : qAsConst(list))
                    item->SetLayerType(OfdItemLayerType_Template);
            }
        }
    }
}

void GraphicsItemLayerManage::CreateSceneLayer(const QSharedPointer<OfdXmlPageLayer>& layer,
                                               QList<OfdGraphicsItem*>& list)
{
    if (layer.isNull())
        return;
    const QSharedPointer<OfdPageItemManage> manage = layer->GetPageItemManage();
    if (manage.isNull())
        return;
    QList<OfdGraphicsItem*> created;
    CreateSceneLayer(manage, created);
    const int slot = OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType(pageType), layer->type);
    for (OfdGraphicsItem* item : qAsConst(created))
        AddItem(item, slot);
    list.append(created);
}

void GraphicsItemLayerManage::CreateSceneLayer(const QSharedPointer<OfdPageItemManage>& manage,
                                               QList<OfdGraphicsItem*>& list)
{
    if (manage.isNull())
        return;
    for (const QSharedPointer<OfdPageItem>& object : manage->items) {
        if (object.isNull())
            continue;
        OfdGraphicsItem* item = OfdGraphicsItem::CreateGraphicsItem(object->GetItemType());
        if (item == nullptr)
            continue;
        if (!fileManage.isNull())
            item->SetGraphicId(fileManage->CreateNextId());
        item->AddItemParent(object->GetGraphicsItemParent());
        item->SetPageItem(object);
        list.append(item);
    }
}

// ---- annotations drawn in the view

void GraphicsItemLayerManage::AddNewAnnot(OfdGraphicsAnnot* annot)
{
    if (annot == nullptr)
        return;
    newAnnots.append(annot);
    if (scene != nullptr)
        scene->addItem(annot);
}

OfdGraphicsAnnot* GraphicsItemLayerManage::GetNewAnnot(int id) const
{
    for (OfdGraphicsAnnot* annot : newAnnots) {
        if (annot->GetId() == id)
            return annot;
    }
    return nullptr;
}

QList<QSharedPointer<XmlNode> > GraphicsItemLayerManage::GetNewAnnot() const
{
    QList<QSharedPointer<XmlNode> > nodes;
    for (OfdGraphicsAnnot* annot : newAnnots) {
        const QSharedPointer<XmlNode> node = annot->GetXmlNode();
        if (!node.isNull())
            nodes.append(node);
    }
    return nodes;
}

// ---- file annotations

QSharedPointer<OfdGraphicsItemParent> GraphicsItemLayerManage::GetAnnot(int id) const
{
    for (const QSharedPointer<OfdGraphicsItemParent>& group : annotGroups) {
        if (group->id == id)
            return group;
    }
    return QSharedPointer<OfdGraphicsItemParent>();
}

bool GraphicsItemLayerManage::IsAnnotShowInPage(int id) const
{
    const QSharedPointer<OfdGraphicsItemParent> group = GetAnnot(id);
    return group.isNull() || group->visible;
}

// ---- panel requests

bool GraphicsItemLayerManage::SetAnnotVisible(const QSharedPointer<OfdAnnotDataItem>& row, bool visible)
{
    if (row.isNull())
        return false;
    const QSharedPointer<OfdGraphicsItemParent> group = GetAnnot(row->GetAnnotId());
    if (!group.isNull()) {
        group->visible = visible;
        return true;
    }
    OfdGraphicsAnnot* annot = scene == nullptr ? nullptr : scene->GetGraphicsAnnot(row->GetAnnotId());
    if (annot == nullptr)
        return false;
    annot->SetAnnotVisible(visible);
    return true;
}

void GraphicsItemLayerManage::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    if (request.isNull())
        return;
    if (request->action == AnnotItemChangeInfo::Action_Visible)
        DealAnnotCheckEvent(request);
    else if (request->action == AnnotItemChangeInfo::Action_Delete)
        DealAnnotDeleteEvent(request);
}

void GraphicsItemLayerManage::DealAnnotCheckEvent(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    if (!request->item.isNull()) {
        SetAnnotVisible(request->item, request->checked);
        return;
    }
    if (request->page.isNull())
        return;
    const QList<QSharedPointer<OfdAnnotDataItem> > rows = request->page->GetItems();
    for (const QSharedPointer<OfdAnnotDataItem>& row : rows)
        SetAnnotVisible(row, request->checked);
}

void GraphicsItemLayerManage::DealAnnotDeleteEvent(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    if (scene != nullptr && !scene->GetViewStatus().isNull())
        scene->GetViewStatus()->SetFileModify(true);
    if (request->item.isNull()) {
        DeleteAllAnnot();
        return;
    }
    const QSharedPointer<OfdGraphicsItemParent> group = GetAnnot(request->item->GetAnnotId());
    if (!group.isNull())
        DeleteAnnotItem(group);
    else
        DealAnnotFromNewAdd(request);
}

void GraphicsItemLayerManage::DealAnnotFromNewAdd(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    if (!request->item.isNull())
        DeleteAnnotFromNewAdd(request->item->GetAnnotId());
}

void GraphicsItemLayerManage::RemoveFromScene(OfdGraphicsItem* item)
{
    if (scene != nullptr)
        scene->RemoveVisualItem(item);
    item->hide();
    removedItems.append(item);
}

bool GraphicsItemLayerManage::DeleteAnnotFromNewAdd(int id)
{
    OfdGraphicsAnnot* annot = GetNewAnnot(id);
    if (annot == nullptr)
        return false;
    newAnnots.removeOne(annot);
    RemoveFromScene(annot);
    return true;
}

void GraphicsItemLayerManage::DeleteAnnotItem(const QSharedPointer<OfdGraphicsItemParent>& group)
{
    annotGroups.removeOne(group);
    const QList<OfdGraphicsItem*> all = items;
    for (OfdGraphicsItem* item : all) {
        if (item->IsItemParent(group)) {
            items.removeOne(item);
            RemoveFromScene(item);
        }
    }
}

void GraphicsItemLayerManage::DeleteAllAnnot()
{
    const QList<QSharedPointer<OfdGraphicsItemParent> > groups = annotGroups;
    for (const QSharedPointer<OfdGraphicsItemParent>& group : groups)
        DeleteAnnotItem(group);
    DeleteAllNewAnnot();
}

void GraphicsItemLayerManage::DeleteAllNewAnnot()
{
    for (OfdGraphicsAnnot* annot : qAsConst(newAnnots))
        RemoveFromScene(annot);
    newAnnots.clear();
}
