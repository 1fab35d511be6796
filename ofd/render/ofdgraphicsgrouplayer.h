#ifndef OFDGRAPHICSGROUPLAYER_H
#define OFDGRAPHICSGROUPLAYER_H

#include <QGraphicsItem>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>

class OfdGraphicsItem;
class OfdGraphicsItemParent;
class OfdGraphicsItemParentCompositeObject;

// Draws the objects of a composite unit whose composite object's Alpha is
// below 255 through one transparency layer (OfdOpacityLayer), as the
// transparency of the whole graphic unit: where its objects overlap, the
// page shows through as much as elsewhere. It stands in the scene just
// below the unit's first object; the objects stay in the scene, where the
// mouse, selection and search find them, but paint only when it draws them.
// A unit inside another such unit is drawn through a layer of its own inside
// the outer one's. Never under the mouse.
class OfdGraphicsGroupLayer : public QGraphicsItem
{
public:
    // Layers for the composite units among the items (in stacking order,
    // bottom first) that hold more than one object and whose Alpha is below
    // 255; a unit of one object dims itself. Each item of such a unit is
    // handed to the innermost layer that draws it. Gives, for the first
    // item of each outermost unit, the layer to add to the scene just
    // before it; the scene owns it then, and it owns the layers inside it.
    static QHash<OfdGraphicsItem*, OfdGraphicsGroupLayer*> ForUnits(const QList<OfdGraphicsItem*>& stacked);

    ~OfdGraphicsGroupLayer() override;

    // The composite object's Boundary on the page, where its objects can
    // draw; everything without one.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Its items are being drawn into its layer (they paint only then).
    bool IsDrawing() const { return drawing; }
    // No layer could be had for this drawing of the page (a recording
    // device's budget is spent, no memory): the scene paints its items
    // itself, each dimmed by the unit's Alpha, as without layers. The
    // outermost layer chooses for those inside it.
    bool LeavesToScene() const;
    // That group is drawn through this layer or one around it: its Alpha
    // is the layer's, not its objects'.
    bool DrawsGroup(const OfdGraphicsItemParent* group) const;

private:
    OfdGraphicsGroupLayer(const QSharedPointer<OfdGraphicsItemParentCompositeObject>& group, OfdGraphicsItem* first,
                          OfdGraphicsGroupLayer* owner);

    // What it holds, in stacking order: an item, or a layer inside (owned).
    struct Unit
    {
        QPointer<OfdGraphicsItem> item;
        OfdGraphicsGroupLayer* layer = nullptr;
        // Where the item draws, in its coordinates (DrawnExtent), once
        // known.
        QRectF drawn;
        bool drawnKnown = false;
    };

    // Its items into a layer over the area (the painter's coordinates, the
    // scene's), put onto the painter at the unit's Alpha.
    void Draw(QPainter* painter, const QRectF& area, const QStyleOptionGraphicsItem* option, QWidget* widget);
    // An item it holds, or one inside, shows.
    bool ShowsAnything() const;
    // Where the items it holds that show draw, in the scene, within its
    // bounds: what its layer holds.
    QRectF DrawnArea();
    // The view's marks of its items (search hits, selected text), over the
    // page in full, whatever the unit's Alpha.
    void PaintMarks(QPainter* painter) const;

    QSharedPointer<OfdGraphicsItemParentCompositeObject> group;
    QPointer<OfdGraphicsItem> first;
    OfdGraphicsGroupLayer* owner;
    QList<Unit> units;
    QRectF bounds;
    bool drawing = false;
    // Kept by the outermost layer only (LeavesToScene).
    bool leftToScene = false;
};

#endif // OFDGRAPHICSGROUPLAYER_H
