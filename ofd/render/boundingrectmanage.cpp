#include "ofd/render/boundingrectmanage.h"

bool LeftThenTop(const QRectF& a, const QRectF& b)
{
    if (a.x() != b.x())
        return a.x() < b.x();
    return a.y() < b.y();
}

ReadingChar ReadingOf(const TextPositionInfo& info)
{
    ReadingChar reading;
    reading.character = info.character;
    reading.rect = info.rect;
    reading.item = info.item;
    reading.index = info.index;
    reading.placement = info.placement;
    return reading;
}

ReadingChar ReadingOf(const OfdGraphicsTextInfo& box)
{
    ReadingChar reading;
    reading.character = box.text.isEmpty() ? QChar(0) : box.text.at(0);
    reading.rect = box.sceneRect;
    reading.item = box.item;
    reading.index = box.index;
    reading.placement = box.placement;
    return reading;
}

BoundingRectManage::BoundingRectManage() = default;

void BoundingRectManage::AddRect(QSharedPointer<OfdGraphicsTextInfo>& box)
{
    sceneUnion.reset();
    rectUnion.reset();
    boxes.append(box);
}

void BoundingRectManage::AddRect(QRectF& rect)
{
    QSharedPointer<OfdGraphicsTextInfo> box = QSharedPointer<OfdGraphicsTextInfo>::create();
    box->rect = rect;
    box->sceneRect = rect;
    AddRect(box);
}

void BoundingRectManage::Clear()
{
    sceneUnion.reset();
    rectUnion.reset();
    boxes.clear();
}

int BoundingRectManage::GetAllData(QList<QSharedPointer<OfdGraphicsTextInfo> >& out) const
{
    if (!out.isSharedWith(boxes))
        out = boxes;
    return boxes.size();
}

QRectF BoundingRectManage::GetBoundingRect(bool scene)
{
    QSharedPointer<QRectF>& cache = scene ? sceneUnion : rectUnion;
    if (cache.isNull())
        cache.reset(new QRectF(GetBoundingRectInner(scene)));
    return *cache;
}

QRectF BoundingRectManage::GetBoundingRectInner(bool scene) const
{
    if (boxes.isEmpty())
        return QRectF();
    QRectF united = scene ? boxes.first()->sceneRect : boxes.first()->rect;
    for (int i = 1; i < boxes.size(); ++i)
        united |= scene ? boxes.at(i)->sceneRect : boxes.at(i)->rect;
    return united;
}

int BoundingRectManage::GetSelectData(QPolygonF& polygon, bool scene,
                                      QList<QSharedPointer<OfdGraphicsTextInfo> >& out) const
{
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : boxes) {
        const QPolygonF rect(scene ? box->sceneRect : box->rect);
        if (!rect.intersected(polygon).isEmpty())
            out.append(box);
    }
    return out.size();
}
