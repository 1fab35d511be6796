#ifndef OFDGRAPHICSITEM_H
#define OFDGRAPHICSITEM_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/render/ofdopacitylayer.h"

#include <QGraphicsObject>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTransform>

#include <memory>

class OfdActionCallback;
class OfdActionEventInfo;
class OfdClips;
class OfdGraphicsGroupLayer;
class OfdGraphicsItemParent;
class OfdPageItem;
class OfdPageScene;
class OfdTypeColorSpace;
class OfdTypeFillColor;
class PageLayerSelectInfo;
class QBrush;
class QPen;

// Where an item on a page comes from.
enum EN_OfdItemLayerType {
    OfdItemLayerType_Page = 0,
    OfdItemLayerType_Template = 1,
    // Appearance of an annotation of the document's annotation parts.
    OfdItemLayerType_Annot = 2,
    // An annotation the user draws in the view; treated like 2.
    OfdItemLayerType_NewAnnot = 3,
};

// Shape of the Boundary path GetVisualClipPixel_Path gives.
enum EN_OfdVisualItemType {
    OfdVisualItemType_Exact = 0,
    // Widened by 2 pixels on every side, as the paint clip is.
    OfdVisualItemType_Widened = 1,
};

// The base of everything drawn on a page scene: the items of page objects
// (text, path, image), seals and annotations. It links the item to its page
// object, origin, stacking slot and parent groups, and gives all items the
// visibility test, the paint frame (groups, Boundary, clips, CTM), pens and
// brushes from OFD colours, and the object's actions.
//
// Page-object items keep the identity item transform and place themselves
// in every paint; seal and annotation items get their offset and matrix once,
// as item transform, in Init().
class OfdGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit OfdGraphicsItem(QGraphicsItem* parent = nullptr);
    ~OfdGraphicsItem() override;

    // A new item for a page object of that EN_OfdPageItemType; null for a
    // type that has no item. The caller owns it until a scene takes it.
    static OfdGraphicsItem* CreateGraphicsItem(int type);

    // Called by the scene just before the item is added. The base applies
    // the parent groups' offsets, the Boundary offset and the CTM to the item
    // transform, once.
    virtual void Init();
    virtual bool IsPageLayerVisible();
    // Draws the item with the given painter outside any scene (pattern cells).
    virtual void DrawPattern(QPainter* painter);

    void SetPageItem(const QSharedPointer<OfdPageItem>& item) { pageItem = item; }
    QSharedPointer<OfdPageItem> GetPageItem() const { return pageItem; }
    void SetLayerType(int type) { layerType = type; }
    int GetLayerType() const { return layerType; }
    void SetLayerIndex(int index) { layerIndex = index; }
    int GetLayerIndex() const { return layerIndex; }
    void SetGraphicId(int id) { graphicId = id; }
    int GetGraphicId() const { return graphicId; }
    void SetShowCustomTag(bool show) { showCustomTag = show; }
    bool IsShowCustomTag() const { return showCustomTag; }

    // A null group is ignored.
    void AddItemParent(const QSharedPointer<OfdGraphicsItemParent>& group);
    bool IsItemParent(const QSharedPointer<OfdGraphicsItemParent>& group) const;
    const QList<QSharedPointer<OfdGraphicsItemParent> >& GetItemParents() const { return parents; }

    // The ID of the page or template page whose content holds the object; 0
    // without an object.
    int GetPageId() const;
    // The page object's ID; 0 without an object.
    int GetItemIdRef() const;
    QString GetXmlAttr(const QString& name) const;

    // The object's Boundary in pixels, converted at each call; false
    // without an object or when the Boundary has no area.
    bool GetBoundary(QRectF& rect);

    // The scene the item is in, when that is a page scene.
    OfdPageScene* GetPageScene() const;
    // The item is in a page scene that is drawing a page put out (exports,
    // prints, thumbnails, page images); false in no page scene.
    bool IsDrawingOutput() const;
    // The layers panel's choice for the item's page; null when the item is
    // in no page scene or the scene has none.
    QSharedPointer<PageLayerSelectInfo> GetPageLayerSelectInfo() const;

    // Visibility, asked first by every paint: the layer choice of the page,
    // the annotation panel's check and the object's own settings; and not
    // while the scene leaves multiplied items to patches of its drawer
    // (OfdPageScene::OutputDrawing).
    bool IsVisible();
    // The item multiplies its colours into what lies below it, so that the
    // page's white under it stays as it was (seals, highlights). The base
    // asks its parent groups.
    virtual bool IsMultiplied() const;
    // Where it does so, in scene pixels: the box of its multiplying group,
    // which clips it, else its own extent (seals and drawn highlights know
    // it before they paint).
    QRectF MultipliedArea() const;
    bool IsAnnotShowInPage();
    bool IsOfdSettingVisible();
    // The id of the first parent group that has one (annotation groups are
    // the only ones the document's counter numbers); -1 without.
    int GetAnnotId() const;

    void SetParentTransfer();
    void SetCTMTransfer();

    void SetPainterProperty(QPainter* painter);
    // How much of what the object draws shows, 0 to 1: its Alpha (of the
    // whole graphic unit: fill, stroke, pattern and shading, text,
    // picture), times the Alpha of the composite objects around it that
    // are not drawn through a layer (GetGroupLayer); the colours' own alpha
    // comes on top. ownAlpha false leaves the object's own Alpha out (a
    // picture carries it in its pixels).
    double GetOpacity(bool ownAlpha = true) const;
    // Dims what the painter draws from now on by GetOpacity.
    void ApplyOpacity(QPainter* painter, bool ownAlpha = true) const;
    // The layer of the translucent composite unit the object belongs to,
    // which draws it; null for most objects.
    void SetGroupLayer(OfdGraphicsGroupLayer* layer) { GetExtras().groupLayer = layer; }
    OfdGraphicsGroupLayer* GetGroupLayer() const { return extras ? extras->groupLayer : nullptr; }
    // Asked first by the paint of an object of such a unit: the scene's
    // paint passes it over, its layer's draws it.
    bool IsLeftToGroupLayer() const;
    // Draws the view's marks over the object (search hits, selected text)
    // where they are not drawn with it: over a unit drawn through a layer,
    // in full whatever the unit's Alpha. The painter is in the item's
    // coordinates.
    virtual void PaintViewMarks(QPainter* painter) { Q_UNUSED(painter) }
    // Where what the item's paint puts down can reach, in item coordinates,
    // found without painting: what a transparency layer that draws it must
    // hold. The base: its bounding rectangle.
    virtual QRectF DrawnExtent() { return boundingRect(); }
    // The budget of the page's drawing for output under way, for the
    // pictures transparency layers become on a recording device; null
    // outside one or any page scene.
    OfdOpacityLayer::Budget* GetLayerBudget() const;
    void SetParentTransferAndClip(QPainter* painter);
    // The parent groups' frames, then the item's own (SetCurTransferAndClip).
    bool SetTransferAndClip(QPainter* painter, bool patternMode);
    // Boundary offset, clips and Boundary clip, CTM, clips after the CTM.
    // In pattern mode every clip comes after the CTM.
    void SetCurTransferAndClip(QPainter* painter, bool patternMode);
    // Applies every clip of the object.
    void TryClip(QPainter* painter);
    // Applies the clips only when their TransFlag equals transFlag.
    void TryClip(QPainter* painter, bool transFlag);
    // Narrows the painter's clip by an area of the object's clips.
    static void SetClipArea(QPainter* painter, const QPainterPath& area);

    // Pen of that colour; alpha 255 keeps the colour's own Alpha, anything
    // else scales it (int(alpha * Alpha / 255.0)).
    static QSharedPointer<QPen> CreatePen(OfdTypeFillColor& color, OfdTypeColorSpace& space,
                                          int alpha);
    static QSharedPointer<QBrush> CreateBrush(OfdTypeFillColor& color, OfdTypeColorSpace& space);
    static QSharedPointer<QPen> CreateDefaultPen(int alpha);
    // Replaces a finished pen or brush by an equal one shared with other
    // items: a page of many objects would otherwise hold one of each per
    // object. Neither may be changed afterwards.
    static void SharePen(QSharedPointer<QPen>& pen);
    static void ShareBrush(QSharedPointer<QBrush>& brush);

    // The object's actions for a click in hand mode; items drawn in the
    // view that lead somewhere answer with their own.
    virtual bool HaveAction(QSharedPointer<OfdActionEventInfo> event) const;
    virtual void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // Where those actions lead, as the pointer over the item tells it.
    virtual QString DescribeAction(QSharedPointer<OfdActionEventInfo> event) const;

    // The Boundary as a path in the object's own space (before the CTM);
    // made once, then returned whatever the type.
    QSharedPointer<QPainterPath> GetVisualClipPixel_Path(int type);

signals:
    // A text item has finished its first paint.
    void signalFirstPaintOver(OfdGraphicsItem* item);

protected:
    // Saves the painter's state for the length of a paint, unless the
    // caller keeps it: the scene saves and restores it around every item
    // (and so must anyone else who passes an option); pattern cells pass
    // none. Saving it twice costs a page of many objects more than a tenth
    // of its paint.
    class PaintStateScope
    {
    public:
        PaintStateScope(QPainter* painter, const QStyleOptionGraphicsItem* option);
        ~PaintStateScope();
        PaintStateScope(const PaintStateScope&) = delete;
        PaintStateScope& operator=(const PaintStateScope&) = delete;

    private:
        // Null when the caller keeps the state.
        QPainter* saved;
    };
    // What a page-object item covers: the extent its first paint found, else
    // the Boundary in pixels, else everything (so that the first paint
    // happens and finds the extent).
    QRectF ExtentOrBoundary(const QRectF* extent) const;
    // Sets the item's painter properties and frame (SetPainterProperty,
    // SetTransferAndClip). With delta, also gives the frame relative to the
    // painter's transform before: a first paint maps what it finds in the
    // frame into item coordinates with it.
    void ApplyPaintFrame(QPainter* painter, bool patternMode, QTransform* delta);
    // The frame a paint's ApplyPaintFrame sets up, found without painting:
    // the transform from the space the item draws in to its coordinates;
    // with clip, the bounds of the clips it sets there, in item coordinates
    // (QtHelper::MaxRectF without any).
    QTransform PaintFrameDelta(bool patternMode = false, QRectF* clip = nullptr);
    // How far a pen's outline can reach past the line it strokes: half its
    // width, further at miter joins and square caps.
    static double PenReach(const QPen& pen);

    // Told the Boundary as the painter sees it at every paint that applies
    // the item's frame, before the Boundary offset.
    virtual void BoundaryPainted(const QRectF& painted) { Q_UNUSED(painted) }

    // What few items have: clips, a CTM, the Boundary path. A page may hold
    // a hundred thousand items, most of them without any of it. A subclass
    // adds its own rare fields by deriving from it (NewExtras).
    struct Extras
    {
        virtual ~Extras();
        QSharedPointer<QPainterPath> visualClipPath;
        QSharedPointer<QTransform> ctmTransform;
        QSharedPointer<OfdClips> clips;
        OfdGraphicsGroupLayer* groupLayer = nullptr;
    };
    // The object's CTM with its translation in pixels, made at the first
    // call; null when the object has none.
    QSharedPointer<QTransform> GetCtmTransform();
    // Made at the first call, by NewExtras.
    Extras& GetExtras();
    // Null before GetExtras.
    Extras* GetExtrasIfAny() const { return extras.get(); }
    virtual Extras* NewExtras() const;

    QSharedPointer<OfdPageItem> pageItem;
    QList<QSharedPointer<OfdGraphicsItemParent> > parents;

private:
    std::unique_ptr<Extras> extras;

protected:
    // The small fields last: a subclass's own small fields then fill the
    // room after them.
    int graphicId = 0;
    // Small enums (EN_OfdItemLayerType, EN_GraphicsLayer).
    qint16 layerType = OfdItemLayerType_Page;
    qint16 layerIndex = GraphicsLayer_PageBody;
    bool initialised : 1;
    bool showCustomTag : 1;

private:
    bool clipsRead : 1;

    // Reads the object's Clips element at the first call; null without one.
    QSharedPointer<OfdClips> GetClips();
    // Where the object's coordinates start: its Boundary's origin as
    // written, in pixels. Needs a page object.
    QPointF BoundaryOrigin() const;
    // What the Boundary (pixels) leaves of the object in the Boundary's
    // space: the box widened by 2 pixels on every side.
    QRectF BoundaryClip(const QRectF& boundary) const;
};

#endif // OFDGRAPHICSITEM_H
