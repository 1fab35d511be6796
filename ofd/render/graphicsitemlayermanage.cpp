/*
 * Builds one page scene's graphics items from the page's layers, its template pages, its signature
 * stamps and its annotation files, and keeps them in a flat list tagged with a stacking slot that
 * GetSortItems reads back bottom slot first. File annotations each get an
 * OfdGraphicsItemParentAnnot group, attached to every item of their appearance and kept both in
 * reading order and by id, while annotations drawn in the view live in a separate list. The
 * annotation panel's show, hide and delete requests come through DealAnnotItemChanged and act on
 * either kind, and items taken away are hidden and held until the manager is destroyed.
 */
#include "ofd/render/graphicsitemlayermanage.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"

#include <QSet>

GraphicsItemLayerManage::GraphicsItemLayerManage() = default;

GraphicsItemLayerManage::~GraphicsItemLayerManage()
{
    // Only items that went through RemoveFromScene are deleted here; those still in items are not.
    qDeleteAll(removedItems);
}

// ---- stacking

void GraphicsItemLayerManage::AddItem(OfdGraphicsItem* item, int layerIndex)
{
    if (item == nullptr)
        return;
    // Null items are ignored and nothing checks for duplicates: the same item added twice is
    // listed twice.
    item->SetLayerIndex(layerIndex);
    items.append(item);
    // usedSlots serves as a set (the value is unused) so that GetItemsByType can skip an empty
    // slot without scanning every item.
    usedSlots.insert(layerIndex, 0);
}

int GraphicsItemLayerManage::GetItemsByType(QList<OfdGraphicsItem*>& list, int layerIndex) const
{
    if (!usedSlots.contains(layerIndex))
        return 0;
    int count = 0;
    // The list is appended to, never cleared, so callers can gather several slots into one list.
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
    // Every slot scans the whole item list, so the cost is slots times items; an item whose slot
    // lies outside this range is never returned.
    for (int slot = GraphicsLayer_TemplateBackground; slot >= GraphicsLayer_Seal; --slot)
        count += GetItemsByType(list, slot);
    return count;
}

void GraphicsItemLayerManage::RemoveItem(OfdGraphicsItem* item)
{
    // Only the first occurrence leaves the list; the item is neither hidden nor deleted, and its
    // slot stays marked as used.
    items.removeOne(item);
}

// ---- building

void GraphicsItemLayerManage::ParsePage(const QSharedPointer<OfdXmlPage>& page, bool isTemplate)
{
    if (page.isNull())
        return;
    // pageType must be set before CreateSceneLayer runs, because the slot of each layer is derived
    // from it.
    pageType = page->GetPageType();
    page->ParseFullPage();
    for (const QSharedPointer<OfdXmlPageLayerGroup>& group : page->GetLayerGroupList()) {
        for (const QSharedPointer<OfdXmlPageLayer>& layer : group->GetLayers()) {
            QList<OfdGraphicsItem*> list;
            CreateSceneLayer(layer, list);
            if (isTemplate) {
                // The template origin is set after the items are already stored, so it changes
                // their type but not their slot.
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
    // The slot depends on both the page type and the layer's own type, and the items are stored
    // under it before being handed back.
    const int slot = OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType(pageType), layer->type);
    for (OfdGraphicsItem* item : qAsConst(created))
        AddItem(item, slot);
    list.append(created);
}

void GraphicsItemLayerManage::CreateSceneLayer(const QSharedPointer<OfdPageItemManage>& manage,
                                               QList<OfdGraphicsItem*>& list,
                                               const QSharedPointer<OfdGraphicsItemParent>& outerGroup)
{
    if (manage.isNull())
        return;
    for (const QSharedPointer<OfdPageItem>& object : manage->items) {
        if (object.isNull())
            continue;
        // Object kinds that have no item kind yield null and are skipped, so the list can be
        // shorter than manage->items.
        OfdGraphicsItem* item = OfdGraphicsItem::CreateGraphicsItem(object->GetItemType());
        if (item == nullptr)
            continue;
        // Without a file manager the item keeps whatever id it was created with.
        if (!fileManage.isNull())
            item->SetGraphicId(fileManage->CreateNextId());
        // The parent order matters: the outer group (an annotation's Boundary) is attached before
        // the object's own group.
        item->AddItemParent(outerGroup);
        item->AddItemParent(object->GetGraphicsItemParent());
        item->SetPageItem(object);
        list.append(item);
    }
}

// ---- seals

void GraphicsItemLayerManage::CreateSeal(const QSharedPointer<OfdXmlPage>& page)
{
    if (page.isNull())
        return;
    const QSharedPointer<OfdFileManageBase> document = page->GetFileManage();
    // Stamps name their page by ID: where pages share one, the first has them.
    if (document.isNull() || !document->IsFirstPageOfItsId(page->GetPageIndex()))
        return;
    // The signing layer makes the seal items, through the document's
    // signature list.
    QList<OfdGraphicsItem*> seals;
    document->CreateSealItems(page->GetPageRefId(), seals);
    for (OfdGraphicsItem* seal : qAsConst(seals))
        AddItem(seal, GraphicsLayer_Seal);
}

// ---- file annotations

void GraphicsItemLayerManage::ParseAnnot(const QSharedPointer<OfdXmlAnnotation>& annotation)
{
    if (annotation.isNull())
        return;
    for (const QSharedPointer<PageAnnot>& annot : annotation->GetPageAnnot()) {
        if (annot.isNull())
            continue;
        // The record is kept before checking its appearance, so an annotation with nothing to draw
        // is still saved and deleted with the others.
        fileAnnots.append(annot);
        const QSharedPointer<PageAnnotAppearance> appearance = annot->GetAppearance();
        if (appearance.isNull() || appearance->GetPageBlock().isNull())
            continue;
        const QSharedPointer<OfdPageItemManage> manage = appearance->GetPageBlock()->GetPageItemManage();
        if (manage.isNull())
            continue;
        // The appearance's Boundary holds whatever its objects are placed in
        // (composite objects with their own offset and matrix among them),
        // so its group comes first on every item.
        const QSharedPointer<OfdGraphicsItemParentAnnot> group =
            QSharedPointer<OfdGraphicsItemParentAnnot>::create();
        group->SetAnnot(annot);
        QList<OfdGraphicsItem*> created;
        CreateSceneLayer(manage, created, group);
        // A group whose appearance makes no items is dropped here, so it gets no id, no panel row
        // and no stacking slot.
        if (created.isEmpty())
            continue;
        // The scene's id for the annotation takes precedence; with neither a scene nor a file
        // manager the group keeps its default id.
        if (scene != nullptr)
            group->id = scene->FileAnnotId(annot.data());
        else if (!fileManage.isNull())
            group->id = fileManage->CreateNextId();
        annotGroups.append(group);
        // With duplicate ids the first group stays the one GetAnnot finds; later ones remain only
        // in annotGroups.
        if (!annotGroupsById.contains(group->id))
            annotGroupsById.insert(group->id, group);
        const int slot = group->GetVisualLayer();
        for (OfdGraphicsItem* item : qAsConst(created)) {
            item->SetLayerType(OfdItemLayerType_Annot);
            AddItem(item, slot);
        }
    }
}

QList<QSharedPointer<XmlNode> > GraphicsItemLayerManage::GetOldAnnot() const
{
    QList<QSharedPointer<XmlNode> > nodes;
    for (const QSharedPointer<PageAnnot>& annot : fileAnnots) {
        const QSharedPointer<XmlNode> node = annot->GetCurXmlNode();
        // Annotations without a current XML node are left out of what is saved.
        if (!node.isNull())
            nodes.append(node);
    }
    return nodes;
}

void GraphicsItemLayerManage::KeepFileAnnotsOf(const GraphicsItemLayerManage& other,
                                               const QList<QSharedPointer<PageAnnot> >& alsoKept)
{
    // The page's annotation files are read once per document, so both
    // managers hold the same annotation records.
    QSet<const PageAnnot*> kept;
    // Records are matched by pointer identity, not by content.
    for (const QSharedPointer<PageAnnot>& annot : other.fileAnnots)
        kept.insert(annot.data());
    for (const QSharedPointer<PageAnnot>& annot : alsoKept)
        kept.insert(annot.data());
    QHash<const PageAnnot*, bool> shown;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot>& group : other.annotGroups)
        shown.insert(group->GetAnnot().data(), group->visible);
    QList<QSharedPointer<OfdGraphicsItemParentAnnot> > gone;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot>& group : qAsConst(annotGroups)) {
        const PageAnnot* annot = group->GetAnnot().data();
        if (kept.contains(annot))
            group->visible = shown.value(annot, group->visible);
        else
            gone.append(group);
    }
    // The groups leave annotGroups before their items are removed; drawn annotations are left
    // untouched.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot>& group : qAsConst(gone))
        annotGroups.removeOne(group);
    RemoveGroupItems(gone);
    QList<QSharedPointer<PageAnnot> > remaining;
    // Filtering preserves reading order, which GetOldAnnot relies on for saving.
    for (const QSharedPointer<PageAnnot>& annot : qAsConst(fileAnnots)) {
        if (kept.contains(annot.data()))
            remaining.append(annot);
    }
    fileAnnots = remaining;
}

void GraphicsItemLayerManage::CreateOfdAnnotData(const QSharedPointer<OfdAnnotDataPage>& page)
{
    if (page.isNull())
        return;
    // Annotations without items have no group and therefore get no row.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot>& group : qAsConst(annotGroups))
        page->AddItem(CreateAnnotItem(group));
}

QSharedPointer<OfdAnnotDataItem> GraphicsItemLayerManage::CreateAnnotItem(
    const QSharedPointer<OfdGraphicsItemParentAnnot>& group)
{
    QSharedPointer<OfdAnnotDataItem> row = QSharedPointer<OfdAnnotDataItem>::create();
    // The row carries the group id, so SetAnnotVisible and the delete request find the group again
    // through GetAnnot.
    row->SetAnnotId(group->id);
    const QSharedPointer<PageAnnot> annot = group->GetAnnot();
    // With no record, the creator, date, type and subtype fields are left at their defaults.
    if (!annot.isNull()) {
        row->SetAnnotCreator(annot->GetCreator());
        row->SetLastModDate(annot->GetLastModDate());
        row->SetAnnotType(annot->GetType());
        row->SetAnnotSubtype(annot->GetSubtype());
    }
    row->SetVisible(group->visible);
    return row;
}

// ---- annotations drawn in the view

void GraphicsItemLayerManage::AddNewAnnot(OfdGraphicsAnnot* annot)
{
    if (annot == nullptr)
        return;
    // It is listed even without a scene; nothing checks for duplicates.
    newAnnots.append(annot);
    if (scene != nullptr)
        scene->addItem(annot);
}

OfdGraphicsAnnot* GraphicsItemLayerManage::GetNewAnnot(int id) const
{
    // Linear search; the first annotation with that id wins.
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

// ---- file annotation groups

QSharedPointer<OfdGraphicsItemParentAnnot> GraphicsItemLayerManage::GetAnnot(int id) const
{
    return annotGroupsById.value(id);
}

QRectF GraphicsItemLayerManage::GetAnnotSceneRect(int id) const
{
    QRectF rect;
    // A file annotation group takes precedence over a drawn annotation with the same id.
    if (const QSharedPointer<OfdGraphicsItemParentAnnot> group = GetAnnot(id)) {
        for (OfdGraphicsItem* item : items) {
            for (const QSharedPointer<OfdGraphicsItemParent>& parent : item->GetItemParents()) {
                if (parent.data() == group.data()) {
                    rect |= item->sceneBoundingRect();
                    // Stops at the first matching parent, so each item is united once; with no
                    // items the rectangle stays null.
                    break;
                }
            }
        }
    } else if (const OfdGraphicsAnnot* annot = GetNewAnnot(id)) {
        rect = annot->sceneBoundingRect();
    }
    return rect;
}

bool GraphicsItemLayerManage::IsAnnotShowInPage(int id) const
{
    const QSharedPointer<OfdGraphicsItemParentAnnot> group = GetAnnot(id);
    // Ids without a group, such as drawn annotations, count as shown.
    return group.isNull() || group->visible;
}

// ---- panel requests

bool GraphicsItemLayerManage::SetAnnotVisible(const QSharedPointer<OfdAnnotDataItem>& row, bool visible)
{
    if (row.isNull())
        return false;
    const QSharedPointer<OfdGraphicsItemParentAnnot> group = GetAnnot(row->GetAnnotId());
    if (!group.isNull()) {
        group->visible = visible;
        return true;
    }
    // A drawn annotation is found through the scene, not through newAnnots; without a scene the
    // request fails.
    OfdGraphicsAnnot* annot = scene == nullptr ? nullptr : scene->GetGraphicsAnnot(row->GetAnnotId());
    if (annot == nullptr)
        return false;
    annot->SetAnnotVisible(visible);
    return true;
}

bool GraphicsItemLayerManage::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    // A null request, an action other than visibility or deletion, and a visibility change all
    // report success.
    if (request.isNull())
        return true;
    if (request->action == AnnotItemChangeInfo::Action_Visible)
        DealAnnotCheckEvent(request);
    else if (request->action == AnnotItemChangeInfo::Action_Delete)
        return DealAnnotDeleteEvent(request);
    return true;
}

void GraphicsItemLayerManage::DealAnnotCheckEvent(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    // A single row takes precedence over the page; with neither, nothing changes.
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

bool GraphicsItemLayerManage::DealAnnotDeleteEvent(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    // Taking away what the file holds changes the document; an annotation
    // drawn here and not yet saved only stops counting as a change. A row
    // that names nothing of the page changes nothing.
    bool fromFile = false;
    bool deleted = false;
    if (request->item.isNull()) {
        // The flags are taken before DeleteAllAnnot empties the lists: a page with only two drawn
        // annotations gives fromFile false and deleted true, so the file is not marked modified.
        fromFile = !annotGroups.isEmpty() || !fileAnnots.isEmpty();
        deleted = fromFile || !newAnnots.isEmpty();
        DeleteAllAnnot();
    } else if (const QSharedPointer<OfdGraphicsItemParentAnnot> group = GetAnnot(request->item->GetAnnotId())) {
        fromFile = deleted = true;
        DeleteAnnotItem(group);
    } else {
        deleted = DeleteAnnotFromNewAdd(request->item->GetAnnotId());
    }
    if (fromFile && scene != nullptr && !scene->GetViewStatus().isNull())
        scene->GetViewStatus()->SetFileModify(true);
    return deleted;
}

void GraphicsItemLayerManage::RemoveFromScene(OfdGraphicsItem* item)
{
    if (scene != nullptr)
        scene->RemoveVisualItem(item);
    // The item stays allocated until the destructor, and callers must take it out of their own
    // lists.
    item->hide();
    removedItems.append(item);
}

bool GraphicsItemLayerManage::DeleteAnnotFromNewAdd(int id)
{
    OfdGraphicsAnnot* annot = GetNewAnnot(id);
    if (annot == nullptr)
        return false;
    // The annotation leaves the list first, then the scene, and its pending change is cleared
    // last.
    newAnnots.removeOne(annot);
    RemoveFromScene(annot);
    NoLongerWritten(annot);
    return true;
}

void GraphicsItemLayerManage::NoLongerWritten(OfdGraphicsAnnot* annot)
{
    if (scene != nullptr && !scene->GetViewStatus().isNull())
        scene->GetViewStatus()->SetPendingChange(annot, false);
}

void GraphicsItemLayerManage::RemoveGroupItems(const QList<QSharedPointer<OfdGraphicsItemParentAnnot> >& groups)
{
    QSet<const OfdGraphicsItemParent*> gone;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot>& group : groups) {
        gone.insert(group.data());
        // The id entry is removed only when it maps to this very group, so a duplicate-id group
        // does not evict the one registered.
        if (annotGroupsById.value(group->id) == group)
            annotGroupsById.remove(group->id);
    }
    QList<OfdGraphicsItem*> kept;
    kept.reserve(items.size());
    // A single pass with a set lookup per parent; the item list is rebuilt rather than edited in
    // place, and usedSlots is not updated.
    for (OfdGraphicsItem* item : qAsConst(items)) {
        bool inGone = false;
        for (const QSharedPointer<OfdGraphicsItemParent>& parent : item->GetItemParents()) {
            if (gone.contains(parent.data())) {
                inGone = true;
                break;
            }
        }
        if (inGone)
            RemoveFromScene(item);
        else
            kept.append(item);
    }
    items = kept;
}

void GraphicsItemLayerManage::DeleteAnnotItem(const QSharedPointer<OfdGraphicsItemParentAnnot>& group)
{
    if (group.isNull())
        return;
    annotGroups.removeOne(group);
    // The record also leaves fileAnnots, so GetOldAnnot no longer saves it.
    fileAnnots.removeOne(group->GetAnnot());
    RemoveGroupItems({group});
}

void GraphicsItemLayerManage::DeleteAllAnnot()
{
    // A copy is taken because annotGroups is cleared before RemoveGroupItems walks the groups.
    const QList<QSharedPointer<OfdGraphicsItemParentAnnot> > groups = annotGroups;
    annotGroups.clear();
    RemoveGroupItems(groups);
    // Annotations that draw nothing have no group but go with the page's
    // others.
    fileAnnots.clear();
    DeleteAllNewAnnot();
}

void GraphicsItemLayerManage::DeleteAllNewAnnot()
{
    // The list is copied and cleared first, so it is already empty while each annotation is taken
    // out of the scene.
    const QList<OfdGraphicsAnnot*> gone = newAnnots;
    newAnnots.clear();
    for (OfdGraphicsAnnot* annot : gone) {
        RemoveFromScene(annot);
        NoLongerWritten(annot);
    }
}
