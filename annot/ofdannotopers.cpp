/*
 * Keeps one view's annotation selection as a list of QPointers, so an item destroyed by its scene
 * becomes null; Prune drops these before each use. select keeps every selected item on one owner
 * scene. StartMove records each selected item's position, and every later Move places the items at
 * that start plus one shared offset clamped to the page rectangle, so StartMove must come before a
 * series of Move calls. CreateAnnotItem is the factory behind CreateAnnot and turns an annotation
 * kind into a new item.
 */
#include "annot/ofdannotopers.h"

#include "annot/ofdgraphicsannotlink.h"
#include "annot/ofdgraphicsannotmarkup.h"
#include "annot/ofdgraphicsannotpoints.h"
#include "annot/ofdgraphicsannotshape.h"
#include "annot/ofdgraphicsannottext.h"
#include "ofd/render/ofdpagescene.h"

OfdAnnotOpers::OfdAnnotOpers(QObject* parent) : QObject(parent) {}

OfdAnnotOpers::~OfdAnnotOpers() = default;

OfdGraphicsAnnot* OfdAnnotOpers::CreateAnnotItem(EN_AnnotType kind)
{
    switch (kind) {
    case AnnotType_Line:
        return new OfdGraphicsAnnotLine;
    case AnnotType_Arrow:
        return new OfdGraphicsAnnotArrow;
    case AnnotType_Rect:
        return new OfdGraphicsAnnotRect;
    case AnnotType_Ellipse:
        return new OfdGraphicsAnnotEllipse;
    case AnnotType_Pen:
        return new OfdGraphicsAnnotPen;
    case AnnotType_Text:
        return new OfdGraphicsAnnotText;
    case AnnotType_Polyline:
        return new OfdGraphicsAnnotPolyline;
    case AnnotType_Polygon:
        return new OfdGraphicsAnnotPolygon;
    case AnnotType_Cloud:
        return new OfdGraphicsAnnotCloud;
    case AnnotType_Highlight:
        // Highlight has its own class, while the three line kinds share one class that keeps the
        // kind it was built with.
        return new QGraphicsTextHighlight;
    case AnnotType_Squiggly:
    case AnnotType_Underline:
    case AnnotType_StrikeOut:
        return new QGraphicsAnnotTextLine(kind);
    case AnnotType_Link:
        return new OfdGraphicsAnnotLink;
    default:
        return nullptr;
    }
}

void OfdAnnotOpers::Prune()
{
    // A destroyed QPointer compares equal to a null one, so this removes every dead entry at once.
    selection.removeAll(QPointer<OfdGraphicsAnnot>());
}

int OfdAnnotOpers::IndexOf(OfdGraphicsAnnot* item) const
{
    for (int i = 0; i < selection.size(); ++i) {
        // Raw pointers are compared; a dead entry is null and never matches a live item.
        if (selection.at(i).data() == item)
            return i;
    }
    return -1;
}

QSet<OfdGraphicsAnnot*> OfdAnnotOpers::GetSelection() const
{
    QSet<OfdGraphicsAnnot*> out;
    for (const QPointer<OfdGraphicsAnnot>& item : selection) {
        if (!item.isNull())
            out.insert(item.data());
    }
    return out;
}

bool OfdAnnotOpers::isSelect(OfdGraphicsAnnot* item) const
{
    return item != nullptr && IndexOf(item) >= 0;
}

bool OfdAnnotOpers::select(OfdGraphicsAnnot* item, bool additive)
{
    // Pruning first means isEmpty and first() below see only live items.
    Prune();
    if (additive) {
        if (item == nullptr)
            return false;
        const int index = IndexOf(item);
        // A second additive click on a selected item deselects it.
        if (index >= 0) {
            selection.removeAt(index);
            return true;
        }
        // Comparing with the first entry is enough, because every entry already shares one scene.
        if (!selection.isEmpty() && selection.first()->GetOwnerScene() != item->GetOwnerScene())
            return false;
        selection.append(item);
        return true;
    }
    // Selecting the item that is already the only one changes nothing, and the false return lets
    // the caller skip work.
    if (item != nullptr && selection.size() == 1 && selection.first().data() == item)
        return false;
    if (item == nullptr && selection.isEmpty())
        return false;
    // For example, with {A, B} selected, select(A, false) leaves {A} and returns true.
    selection.clear();
    if (item != nullptr)
        selection.append(item);
    return true;
}

bool OfdAnnotOpers::IsMovable(OfdGraphicsAnnot* item)
{
    const int kind = item->GetAnnotType();
    // Text markups and links can be selected but are never moved.
    return !OfdGraphicsAnnot::IsTextMarkup(kind) && kind != AnnotType_Link;
}

void OfdAnnotOpers::StartMove(OfdPageScene* scene, const QRectF& clamp)
{
    Prune();
    clampRect = clamp;
    for (const QPointer<OfdGraphicsAnnot>& item : qAsConst(selection)) {
        if (item->GetOwnerScene() == scene)
            item->SetMoveStart(item->pos());
    }
}

void OfdAnnotOpers::Move(OfdPageScene* scene, double dx, double dy)
{
    Prune();
    QList<OfdGraphicsAnnot*> moving;
    for (const QPointer<OfdGraphicsAnnot>& item : qAsConst(selection)) {
        if (item->GetOwnerScene() == scene && IsMovable(item))
            moving.append(item);
    }
    // This first pass shrinks the single shared step so that every box stays inside the clamp, and
    // the group keeps its shape. With the clamp's left edge at 0 and dx = -30, a box whose left is
    // at 10 cuts dx to -10; a later box whose left is at 5 cuts it to -5.
    for (OfdGraphicsAnnot* item : moving) {
        const QPointF start = item->GetMoveStart();
        const QRectF box = item->GetBox();
        const double left = start.x() + box.x();
        const double right = left + box.width();
        const double top = start.y() + box.y();
        const double bottom = top + box.height();
        if (dx < 0) {
            if (left + dx < clampRect.left())
                dx = clampRect.left() - left;
        } else if (right + dx > clampRect.left() + clampRect.width()) {
            dx = clampRect.left() + clampRect.width() - right;
        }
        if (dy < 0) {
            if (top + dy < clampRect.top())
                dy = clampRect.top() - top;
        } else if (bottom + dy > clampRect.top() + clampRect.height()) {
            dy = clampRect.top() + clampRect.height() - bottom;
        }
    }
    // Positions are set from the move start, not the current position, so each Move takes the
    // total drag offset and steps do not accumulate.
    for (OfdGraphicsAnnot* item : moving) {
        const QPointF start = item->GetMoveStart();
        item->setPos(start.x() + dx, start.y() + dy);
    }
    if (!moving.isEmpty() && scene != nullptr)
        scene->update();
}

void OfdAnnotOpers::RemoveSelectedAnnot()
{
    Prune();
    if (selection.isEmpty())
        return;
    // The scene is taken before the loop, since the items may be gone after it.
    OfdPageScene* scene = selection.first()->GetOwnerScene();
    // A copy is walked, so the loop does not depend on selection while items are removed.
    const QList<QPointer<OfdGraphicsAnnot> > items = selection;
    for (const QPointer<OfdGraphicsAnnot>& item : items) {
        if (!item.isNull())
            item->RemoveFromScene();
    }
    selection.clear();
    if (scene != nullptr)
        scene->update();
}
