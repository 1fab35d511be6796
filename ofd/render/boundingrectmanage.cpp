#include "ofd/render/boundingrectmanage.h"

#include "ofd/model/ofdconvert.h"

#include <cmath>

bool LeftThenTop(const QRectF& a, const QRectF& b)
{
    if (a.x() != b.x())
        return a.x() < b.x();
    return a.y() < b.y();
}

namespace {

// The pixels the reading measures in, per inch.
const double ReadingPerInch = 96;

// Lengths are taken to this many steps per pixel, directions to this many
// per unit: the same page at another resolution comes out in other
// rounding errors, and where two of its characters stand level, or a gap
// is as wide as another, the reading must see them so whatever the
// rounding.
const double LengthSteps = 1 << 20;
const double DirectionSteps = 1 << 24;

double ReadingPerScenePixel()
{
    return ReadingPerInch / OfdConvert::Px_PerInch;
}

// v (scene pixels, or no unit with a scale of 1) taken to the nearest step;
// a number too large for the steps stays as it is.
double Stepped(double v, double scale, double steps)
{
    const double scaled = v * scale * steps;
    return std::fabs(scaled) < 1e15 ? std::round(scaled) / steps : v * scale;
}

QPointF Stepped(const QPointF& p, double scale, double steps)
{
    return QPointF(Stepped(p.x(), scale, steps), Stepped(p.y(), scale, steps));
}

ReadingChar MakeReadingChar(QChar character, const QRectF& rect, const void* item, int index,
                            const CharPlacement& placement)
{
    const double scale = ReadingPerScenePixel();
    ReadingChar reading;
    reading.character = character;
    // Its place and its size each: boxes as large stay so.
    reading.rect = QRectF(Stepped(rect.x(), scale, LengthSteps), Stepped(rect.y(), scale, LengthSteps),
                          Stepped(rect.width(), scale, LengthSteps), Stepped(rect.height(), scale, LengthSteps));
    reading.item = item;
    reading.index = index;
    reading.placement.origin = Stepped(placement.origin, scale, LengthSteps);
    reading.placement.direction = Stepped(placement.direction, 1, DirectionSteps);
    reading.placement.advance = Stepped(placement.advance, scale, LengthSteps);
    reading.placement.size = Stepped(placement.size, scale, LengthSteps);
    return reading;
}

} // namespace

ReadingChar ReadingOf(const TextPositionInfo& info)
{
    return MakeReadingChar(info.character, info.rect, info.item, info.index, info.placement);
}

ReadingChar ReadingOf(const OfdGraphicsTextInfo& box)
{
    return MakeReadingChar(box.text.isEmpty() ? QChar(0) : box.text.at(0), box.sceneRect, box.item, box.index,
                           box.placement);
}

QTransform SceneToReading()
{
    const double scale = ReadingPerScenePixel();
    return QTransform::fromScale(scale, scale);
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
