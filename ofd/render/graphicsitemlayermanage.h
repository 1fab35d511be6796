#ifndef GRAPHICSITEMLAYERMANAGE_H
#define GRAPHICSITEMLAYERMANAGE_H

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSharedPointer>

class AnnotItemChangeInfo;
class OfdAnnotDataItem;
class OfdAnnotDataPage;
class OfdFileManageBase;
class OfdGraphicsAnnot;
class OfdGraphicsItem;
class OfdGraphicsItemParent;
class OfdGraphicsItemParentAnnot;
class OfdPageItemManage;
class OfdPageScene;
class OfdXmlAnnotation;
class OfdXmlPage;
class OfdXmlPageLayer;
class PageAnnot;
class XmlNode;

// The store of one page scene's items by stacking slot (EN_GraphicsLayerIndex,
// 0 on top): it turns the page's layers and its templates' layers into
// items, hands them back in stacking order, and keeps the page's annotation
// items: the groups of the file annotations and the annotations the user
// has drawn and not yet saved.
class GraphicsItemLayerManage
{
public:
    GraphicsItemLayerManage();
    // Deletes the annotation items it took out of the scene.
    ~GraphicsItemLayerManage();

    void SetScene(OfdPageScene* pageScene) { scene = pageScene; }
    void SetFileMange(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }

    // ---- stacking
    void AddItem(OfdGraphicsItem* item, int layerIndex);
    // Appends the items of that slot in the order received; their count.
    int GetItemsByType(QList<OfdGraphicsItem*>& list, int layerIndex) const;
    // Slots 6 down to 0, so the first item lies at the bottom; the count.
    int GetSortItems(QList<OfdGraphicsItem*>& list) const;
    void RemoveItem(OfdGraphicsItem* item);

    // ---- building
    // Items for every object of every layer of a page or template page
    // (fully parsing it first); template items take origin 1.
    void ParsePage(const QSharedPointer<OfdXmlPage>& page, bool isTemplate);
    // Items for one layer, stored under the layer's slot and appended.
    void CreateSceneLayer(const QSharedPointer<OfdXmlPageLayer>& layer, QList<OfdGraphicsItem*>& list);
    // One new item per object that has an item kind, appended (not stored).
    // outerGroup, when given, is attached to every item before the object's
    // own group, so its offset and clip apply first.
    void CreateSceneLayer(const QSharedPointer<OfdPageItemManage>& manage, QList<OfdGraphicsItem*>& list,
                          const QSharedPointer<OfdGraphicsItemParent>& outerGroup =
                              QSharedPointer<OfdGraphicsItemParent>());

    // Seal items (slot 0) for every signature stamp on the page (none on a
    // later page of an ID another page has first).
    void CreateSeal(const QSharedPointer<OfdXmlPage>& page);
    // One group and the appearance items of every annotation of one
    // annotation file; every annotation is kept for saving, also those that
    // draw nothing.
    void ParseAnnot(const QSharedPointer<OfdXmlAnnotation>& annotation);

    // ---- annotations drawn in the view
    // Appends it to the new annotations and adds it to the scene.
    void AddNewAnnot(OfdGraphicsAnnot* annot);
    const QList<OfdGraphicsAnnot*>& GetNewAnnots() const { return newAnnots; }
    OfdGraphicsAnnot* GetNewAnnot(int id) const;
    // The elements to save for the new annotations, in drawing order; items
    // that write nothing are left out.
    QList<QSharedPointer<XmlNode> > GetNewAnnot() const;

    // ---- file annotations (one group per annotation with items)
    QSharedPointer<OfdGraphicsItemParentAnnot> GetAnnot(int id) const;
    const QList<QSharedPointer<OfdGraphicsItemParentAnnot> >& GetAnnotGroups() const { return annotGroups; }
    // The group's visible flag; true when no group has that id.
    bool IsAnnotShowInPage(int id) const;
    // The "Annot" elements of the page's file annotations that were not
    // deleted, as read and in reading order.
    QList<QSharedPointer<XmlNode> > GetOldAnnot() const;
    // Keeps of the file annotations only those that the other manager of
    // the same page still has, each shown or hidden as it is there, and
    // those also kept.
    void KeepFileAnnotsOf(const GraphicsItemLayerManage& other,
                          const QList<QSharedPointer<PageAnnot> >& alsoKept = QList<QSharedPointer<PageAnnot> >());
    // Scene rectangle of what the annotation of that panel id draws (a file
    // annotation's items or a drawn annotation); empty when nothing.
    QRectF GetAnnotSceneRect(int id) const;
    // One panel row per group, in reading order.
    void CreateOfdAnnotData(const QSharedPointer<OfdAnnotDataPage>& page);
    QSharedPointer<OfdAnnotDataItem> CreateAnnotItem(const QSharedPointer<OfdGraphicsItemParentAnnot>& group);

    // ---- requests of the annotation panel
    bool SetAnnotVisible(const QSharedPointer<OfdAnnotDataItem>& row, bool visible);
    // False for a deletion that found nothing to delete.
    bool DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo>& request);
    void DealAnnotCheckEvent(const QSharedPointer<AnnotItemChangeInfo>& request);
    // Whether anything was deleted; the document counts as changed only then.
    bool DealAnnotDeleteEvent(const QSharedPointer<AnnotItemChangeInfo>& request);
    bool DeleteAnnotFromNewAdd(int id);
    void DeleteAnnotItem(const QSharedPointer<OfdGraphicsItemParentAnnot>& group);
    void DeleteAllAnnot();
    void DeleteAllNewAnnot();

    const QList<OfdGraphicsItem*>& GetItems() const { return items; }

private:
    // Out of the scene, hidden, kept until the manager goes.
    void RemoveFromScene(OfdGraphicsItem* item);
    // A drawn annotation that left the page counts as no change any more.
    void NoLongerWritten(OfdGraphicsAnnot* annot);
    // Takes the groups' items out of the store and the scene, in one pass.
    void RemoveGroupItems(const QList<QSharedPointer<OfdGraphicsItemParentAnnot> >& groups);

    OfdPageScene* scene = nullptr;
    QSharedPointer<OfdFileManageBase> fileManage;
    int pageType = 0;
    QHash<int, int> usedSlots;
    QList<OfdGraphicsItem*> items;
    QList<QSharedPointer<OfdGraphicsItemParentAnnot> > annotGroups;
    // The same groups by id: every paint of an annotation item asks for its
    // group, and a page may hold tens of thousands.
    QHash<int, QSharedPointer<OfdGraphicsItemParentAnnot> > annotGroupsById;
    // Every annotation of the page's files in reading order, with or
    // without items, less those deleted: what is saved.
    QList<QSharedPointer<PageAnnot> > fileAnnots;
    QList<OfdGraphicsItem*> removedItems;
    QList<OfdGraphicsAnnot*> newAnnots;
};

#endif // GRAPHICSITEMLAYERMANAGE_H
