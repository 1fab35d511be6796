/*
 * Lets page items inside translucent composite units be drawn as one layer per unit, at that
 * unit's own opacity. ForUnits walks the page's items in stacking order and gives each unit
 * covering two or more items one layer. It nests inner units' layers inside outer ones and hands
 * each item to its innermost layer. A layer paints its items through an OfdOpacityLayer; when that
 * gives no painter, the outermost layer sets leftToScene, DrawsGroup then answers false, and the
 * scene paints the items itself. Outer layers own and delete their nested layers.
 */
#include "ofd/render/ofdgraphicsgrouplayer.h"

#include "common/qthelper.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "ofd/render/ofdopacitylayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QVector>

namespace {

using Composite = OfdGraphicsItemParentCompositeObject;

// The translucent composite units around the item, outermost first.
QVector<QSharedPointer<Composite> > TranslucentUnits(const OfdGraphicsItem& item)
{
    QVector<QSharedPointer<Composite> > units;
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : item.GetItemParents()) {
        // Most groups are opaque (annotations' among them).
        bool translucent = false;
        // This first pass over raw pointers decides whether any group in the chain is translucent
        // before shared pointers are collected.
        for (const OfdGraphicsItemParent* group = parent.data(); group != nullptr && !translucent;
             group = group->OuterGroup())
            translucent = group->GetOwnOpacity() < 1.0;
        if (!translucent)
            continue;
        // Walking from inner to outer while prepending leaves the list outermost first. Only
        // translucent groups that are composite objects become units, and each parent chain adds
        // its units in turn.
        for (QSharedPointer<OfdGraphicsItemParent> group = parent; !group.isNull(); group = group->GetOuterGroup()) {
            if (group->GetOwnOpacity() < 1.0) {
                const QSharedPointer<Composite> composite = group.dynamicCast<Composite>();
                if (!composite.isNull())
                    units.prepend(composite);
            }
        }
    }
    return units;
}

// Where the unit's objects can draw, in the item's scene coordinates: its
// composite object's Boundary, in the frames of the groups around it.
QRectF UnitBounds(const OfdGraphicsItem& item, const Composite& unit)
{
    QRectF box;
    // Without an appearance Boundary the unit is unlimited.
    if (!unit.GetAppearanceBoundary(box))
        return QtHelper::MaxRectF;
    QTransform frame;
    // Parents' frames are combined in order up to the chain that holds the unit; for that chain
    // only the unit's outer group's frame is added before the walk stops.
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : item.GetItemParents()) {
        bool holds = false;
        for (const OfdGraphicsItemParent* group = parent.data(); group != nullptr && !holds;
             group = group->OuterGroup())
            holds = group == &unit;
        if (holds) {
            if (!unit.GetOuterGroup().isNull())
                unit.GetOuterGroup()->CombineFrame(frame);
            break;
        }
        parent->CombineFrame(frame);
    }
    // With the pixels its edges' smoothing reaches.
    return frame.mapRect(box).adjusted(-2, -2, 2, 2);
}

} // namespace

QHash<OfdGraphicsItem*, OfdGraphicsGroupLayer*> OfdGraphicsGroupLayer::ForUnits(const QList<OfdGraphicsItem*>& stacked)
{
    QHash<OfdGraphicsItem*, OfdGraphicsGroupLayer*> firsts;
    // Most pages have no object in a composite unit at all.
    QHash<OfdGraphicsItem*, QVector<QSharedPointer<Composite> > > around;
    QHash<const Composite*, int> objects;
    // The first pass counts how many stacked items each translucent unit covers.
    for (OfdGraphicsItem* item : stacked) {
        if (item->GetItemParents().isEmpty())
            continue;
        const QVector<QSharedPointer<Composite> > units = TranslucentUnits(*item);
        if (units.isEmpty())
            continue;
        around.insert(item, units);
        for (const QSharedPointer<Composite>& unit : units)
            ++objects[unit.data()];
    }
    if (around.isEmpty())
        return firsts;
    QHash<const Composite*, OfdGraphicsGroupLayer*> made;
    for (OfdGraphicsItem* item : stacked) {
        const auto it = around.constFind(item);
        if (it == around.constEnd())
            continue;
        OfdGraphicsGroupLayer* owner = nullptr;
        for (const QSharedPointer<Composite>& unit : it.value()) {
            // A unit covering a single item gets no layer and is skipped; owner stays the last
            // layer met, so nesting passes over that unit.
            if (objects.value(unit.data()) < 2)
                continue;
            OfdGraphicsGroupLayer* layer = made.value(unit.data());
            if (layer == nullptr) {
                // A layer is made when its unit is first met in stacking order, and later items of
                // the unit join it. An inner layer is recorded as a unit of its owner; an
                // outermost layer is returned keyed by the item that made it.
                layer = new OfdGraphicsGroupLayer(unit, item, owner);
                made.insert(unit.data(), layer);
                if (owner != nullptr) {
                    Unit inner;
                    inner.layer = layer;
                    owner->units.append(inner);
                } else {
                    firsts.insert(item, layer);
                }
            }
            owner = layer;
        }
        // The item joins its innermost layer, after any inner layer that layer already holds,
        // which keeps stacking order.
        if (owner != nullptr) {
            Unit drawn;
            drawn.item = item;
            owner->units.append(drawn);
            item->SetGroupLayer(owner);
        }
    }
    return firsts;
}

OfdGraphicsGroupLayer::OfdGraphicsGroupLayer(const QSharedPointer<OfdGraphicsItemParentCompositeObject>& unit,
                                             OfdGraphicsItem* firstItem, OfdGraphicsGroupLayer* outer)
    : group(unit), first(firstItem), owner(outer), bounds(UnitBounds(*firstItem, *unit))
{
    setAcceptedMouseButtons(Qt::NoButton);
    // The part of it a view repaints, to hold no more in the layer.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
}

OfdGraphicsGroupLayer::~OfdGraphicsGroupLayer()
{
    // Nested layers are owned here; items are only referenced through guarded pointers.
    for (const Unit& unit : qAsConst(units))
        delete unit.layer;
}

QRectF OfdGraphicsGroupLayer::boundingRect() const
{
    return bounds;
}

QPainterPath OfdGraphicsGroupLayer::shape() const
{
    // With no shape and no mouse buttons accepted, the layer is never picked in place of the items
    // under it.
    return QPainterPath();
}

bool OfdGraphicsGroupLayer::LeavesToScene() const
{
    // leftToScene is set only on the outermost layer, so every nested layer asks that one.
    const OfdGraphicsGroupLayer* outermost = this;
    while (outermost->owner != nullptr)
        outermost = outermost->owner;
    return outermost->leftToScene;
}

bool OfdGraphicsGroupLayer::DrawsGroup(const OfdGraphicsItemParent* unit) const
{
    // Once the outermost layer has given up, no layer claims any unit, and the scene draws the
    // items.
    if (LeavesToScene())
        return false;
    // The answer is true for this layer's unit or for any unit around it.
    for (const OfdGraphicsGroupLayer* layer = this; layer != nullptr; layer = layer->owner) {
        if (layer->group.data() == unit)
            return true;
    }
    return false;
}

bool OfdGraphicsGroupLayer::ShowsAnything() const
{
    for (const Unit& unit : units) {
        // A nested layer counts if anything in it shows. An item counts when it is in a scene and
        // visible both to Qt and by the page's own visibility.
        if (unit.layer != nullptr ? unit.layer->ShowsAnything()
                                  : !unit.item.isNull() && unit.item->scene() != nullptr && unit.item->isVisible()
                                        && unit.item->IsVisible())
            return true;
    }
    return false;
}

QRectF OfdGraphicsGroupLayer::DrawnArea()
{
    QRectF drawn;
    for (Unit& unit : units) {
        QRectF part;
        if (unit.layer != nullptr) {
            part = unit.layer->DrawnArea();
        } else {
            OfdGraphicsItem* item = unit.item.data();
            if (item == nullptr || item->scene() == nullptr || !item->isVisible() || !item->IsVisible())
                continue;
            // Found without painting, once: before an item's first paint its
            // bounding rectangle may be its whole Boundary, which producers
            // often make the page.
            if (!unit.drawnKnown) {
                unit.drawn = item->DrawnExtent();
                unit.drawnKnown = true;
            }
            if (unit.drawn.isEmpty())
                continue;
            // The cached extent is in item coordinates, so it is mapped by the current scene
            // transform on every call.
            part = item->sceneTransform().mapRect(unit.drawn);
        }
        if (!part.isEmpty())
            drawn = drawn.isEmpty() ? part : drawn | part;
    }
    // The result is clipped to the unit's bounds and is empty when no visible item draws anything.
    return drawn & bounds;
}

void OfdGraphicsGroupLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // Each drawing of the page chooses anew.
    leftToScene = false;
    // With no exposed rectangle, the whole of the bounds is drawn.
    QRectF area = bounds;
    if (option != nullptr && !option->exposedRect.isEmpty())
        area &= option->exposedRect;
    if (area.isEmpty() || !ShowsAnything())
        return;
    // The scene keeps the painter's state around an item's paint.
    // Multiplied with what lies below, as its objects would be (a
    // highlight's appearance).
    if (!first.isNull())
        first->SetPainterProperty(painter);
    Draw(painter, area, option, widget);
    // The view's alone.
    if (!first.isNull() && !first->IsDrawingOutput())
        PaintMarks(painter);
}

void OfdGraphicsGroupLayer::Draw(QPainter* painter, const QRectF& area, const QStyleOptionGraphicsItem* option,
                                 QWidget* widget)
{
    // The offscreen layer covers only the part shared by the exposed area and the items' drawn
    // area, at the unit's own opacity; it is passed the first item's layer budget.
    OfdOpacityLayer layer(painter, group->GetOwnOpacity(), area & DrawnArea(),
                          first.isNull() ? nullptr : first->GetLayerBudget());
    QPainter* into = layer.Painter();
    bool dimmed = false;
    // With no layer painter there are three outcomes: nothing is drawn, the outermost layer hands
    // the items back to the scene, or a nested layer draws directly into its owner's painter with
    // its opacity multiplied in.
    if (into == nullptr) {
        if (!layer.LeftToParts())
            return;
        if (owner == nullptr) {
            // The scene paints the items next, as it would without layers.
            leftToScene = true;
            return;
        }
        // Inside another unit's layer, which draws the items.
        painter->save();
        painter->setOpacity(painter->opacity() * group->GetOwnOpacity());
        into = painter;
        dimmed = true;
    }
    const QTransform base = into->worldTransform();
    drawing = true;
    for (const Unit& unit : qAsConst(units)) {
        if (unit.layer != nullptr) {
            unit.layer->Draw(into, area, option, widget);
            continue;
        }
        OfdGraphicsItem* item = unit.item.data();
        if (item == nullptr || item->scene() == nullptr || !item->isVisible())
            continue;
        // As the scene paints an item: in its own frame, the painter's
        // state kept around it.
        into->save();
        // Each item gets its scene transform composed with the painter's starting transform, reset
        // per item so that no item's transform carries into the next.
        into->setWorldTransform(item->sceneTransform() * base);
        item->paint(into, option, widget);
        into->restore();
    }
    drawing = false;
    // This undoes the save made when the layer drew directly into its owner's painter, restoring
    // that painter's opacity.
    if (dimmed)
        painter->restore();
}

void OfdGraphicsGroupLayer::PaintMarks(QPainter* painter) const
{
    // The marks go onto the painter that paint received, not into any opacity layer, and each item
    // gets its own frame as in Draw.
    const QTransform base = painter->worldTransform();
    for (const Unit& unit : units) {
        if (unit.layer != nullptr) {
            unit.layer->PaintMarks(painter);
            continue;
        }
        OfdGraphicsItem* item = unit.item.data();
        if (item == nullptr || item->scene() == nullptr || !item->isVisible())
            continue;
        painter->save();
        painter->setWorldTransform(item->sceneTransform() * base);
        item->PaintViewMarks(painter);
        painter->restore();
    }
}
