#include "annot/ofdannotopers.h"

#include "ofd/render/ofdpagescene.h"

OfdAnnotOpers::OfdAnnotOpers(QObject* parent) : QObject(parent) {}

OfdAnnotOpers::~OfdAnnotOpers() = default;

OfdGraphicsAnnot* OfdAnnotOpers::CreateAnnotItem(EN_AnnotType kind)
{
    // Each kind's item joins here as its drawing is built.
    Q_UNUSED(kind)
    return nullptr;
}

bool OfdAnnotOpers::isSelect(OfdGraphicsAnnot* item) const
{
    return item != nullptr && selection.contains(item);
}

bool OfdAnnotOpers::select(OfdGraphicsAnnot* item, bool additive)
{
    if (additive) {
        if (item == nullptr)
            return false;
        if (selection.contains(item)) {
            selection.remove(item);
            return true;
        }
        if (!selection.isEmpty() && (*selection.begin())->GetOwnerScene() != item->GetOwnerScene())
            return false;
        selection.insert(item);
        return true;
    }
    if (item != nullptr && selection.size() == 1 && selection.contains(item))
        return false;
    if (item == nullptr && selection.isEmpty())
        return false;
    selection.clear();
    if (item != nullptr)
        selection.insert(item);
    return true;
}

bool OfdAnnotOpers::IsMovable(OfdGraphicsAnnot* item)
{
    const int kind = item->GetAnnotType();
    return !OfdGraphicsAnnot::IsTextMarkup(kind) && kind != AnnotType_Link;
}

void OfdAnnotOpers::StartMove(OfdPageScene* scene, const QRectF& clamp)
{
    clampRect = clamp;
    for (OfdGraphicsAnnot* item : qAsConst(selection)) {
        if (item->GetOwnerScene() == scene)
            item->SetMoveStart(item->pos());
    }
}

void OfdAnnotOpers::Move(OfdPageScene* scene, double dx, double dy)
{
    QList<OfdGraphicsAnnot*> moving;
    for (OfdGraphicsAnnot* item : qAsConst(selection)) {
        if (item->GetOwnerScene() == scene && IsMovable(item))
            moving.append(item);
    }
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
    for (OfdGraphicsAnnot* item : moving) {
        const QPointF start = item->GetMoveStart();
        item->setPos(start.x() + dx, start.y() + dy);
    }
    if (!moving.isEmpty() && scene != nullptr)
        scene->update();
}

void OfdAnnotOpers::RemoveSelectedAnnot()
{
    if (selection.isEmpty())
        return;
    OfdPageScene* scene = (*selection.begin())->GetOwnerScene();
    const QList<OfdGraphicsAnnot*> items = selection.values();
    for (OfdGraphicsAnnot* item : items)
        item->RemoveFromScene();
    selection.clear();
    if (scene != nullptr)
        scene->update();
}
