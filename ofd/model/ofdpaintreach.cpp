#include "ofd/model/ofdpaintreach.h"

#include "ofd/model/ofdhelper.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <QVector>

#include <cmath>

namespace {

// The subpaths of a path, each a path of its own.
QVector<QPainterPath> Subpaths(const QPainterPath& path)
{
    QVector<QPainterPath> subpaths;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo() || subpaths.isEmpty()) {
            subpaths.append(QPainterPath(element));
        } else if (element.isLineTo()) {
            subpaths.last().lineTo(element);
        } else if (element.isCurveTo() && i + 2 < count) {
            subpaths.last().cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    return subpaths;
}

// The subpath as a polygon, its curves flattened at `flattening` points
// per unit (Qt splits a curve into at most a few hundred lines).
QPolygonF Flattened(const QPainterPath& subpath, double flattening)
{
    const QList<QPolygonF> polygons = subpath.toSubpathPolygons(QTransform::fromScale(flattening, flattening));
    return polygons.isEmpty() ? QPolygonF() : QTransform::fromScale(1 / flattening, 1 / flattening).map(polygons.first());
}

// Where the segment from a to b, whose ends lie da and db from a line
// (signed, one on each side), crosses it: taken from the end nearer to it,
// as a far end would lose the place in the difference.
QPointF Crossing(const QPointF& a, const QPointF& b, double da, double db)
{
    if (std::fabs(da) <= std::fabs(db))
        return a + (b - a) * (da / (da - db));
    return b + (a - b) * (db / (db - da));
}

// The sides of a rectangle, as the half-planes p·normal <= offset.
struct Side
{
    QPointF normal;
    double offset;
};

QVector<Side> Sides(const QRectF& rect)
{
    return {{QPointF(-1, 0), -rect.left()}, {QPointF(1, 0), rect.right()}, {QPointF(0, -1), -rect.top()},
            {QPointF(0, 1), rect.bottom()}};
}

// The segment from a to b cut to the rectangle, its ends moved onto the
// sides it passes; false when nothing of it lies within.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    for (const Side& side : Sides(rect)) {
        const double da = QPointF::dotProduct(a, side.normal) - side.offset;
        const double db = QPointF::dotProduct(b, side.normal) - side.offset;
        if (da > 0 && db > 0)
            return false;
        if (da > 0)
            a = Crossing(a, b, da, db);
        else if (db > 0)
            b = Crossing(a, b, da, db);
    }
    return true;
}

} // namespace

QRectF OfdPaintReach::DeviceRect(QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    if (device == nullptr || device->width() <= 0 || device->height() <= 0)
        return QRectF();
    // Generous for devices with a pixel ratio: a larger rectangle only
    // draws a little more.
    const double ratio = qMax(1.0, device->devicePixelRatioF());
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio);
}

bool OfdPaintReach::GetPaintedArea(QPainter* painter, QRectF& area)
{
    bool bounded = false;
    if (painter->hasClipping()) {
        area = painter->clipBoundingRect();
        bounded = true;
    }
    const QRectF device = DeviceRect(painter);
    if (!device.isEmpty()) {
        // The device's own coordinates: deviceTransform() would add the offset
        // through which a widget's painter reaches its window's backing
        // store, and the device's rectangle would land elsewhere.
        bool invertible = false;
        const QTransform toLogical = painter->combinedTransform().inverted(&invertible);
        if (!invertible)
            return false;
        const QRectF deviceRect = toLogical.mapRect(device);
        area = bounded ? area & deviceRect : deviceRect;
        bounded = true;
    }
    return bounded;
}

bool OfdPaintReach::GetReach(QPainter* painter, double margin, QRectF& keep, QRectF& near)
{
    QRectF painted;
    if (!GetPaintedArea(painter, painted) || !std::isfinite(margin))
        return false;
    keep = painted.normalized().adjusted(-margin, -margin, margin, margin);
    near = keep.adjusted(-keep.width(), -keep.height(), keep.width(), keep.height());
    return OfdHelper::IsFiniteRect(near);
}

QPolygonF OfdPaintReach::ClipPolygon(const QPolygonF& polygon, const QPointF& normal, double offset)
{
    QPolygonF kept;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        const double da = QPointF::dotProduct(a, normal) - offset;
        const double db = QPointF::dotProduct(b, normal) - offset;
        if (da <= 0)
            kept.append(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            kept.append(Crossing(a, b, da, db));
    }
    return kept;
}

QPolygonF OfdPaintReach::ClipPolygon(QPolygonF polygon, const QRectF& rect)
{
    for (const Side& side : Sides(rect))
        polygon = ClipPolygon(polygon, side.normal, side.offset);
    return polygon;
}

QPainterPath OfdPaintReach::AreaWithin(const QPainterPath& shape, const QRectF& keep, const QRectF& near,
                                       double flattening)
{
    if (near.contains(shape.controlPointRect()))
        return shape;
    QPainterPath area;
    area.setFillRule(shape.fillRule());
    for (const QPainterPath& subpath : Subpaths(shape)) {
        const QPolygonF polygon = ClipPolygon(Flattened(subpath, flattening), keep);
        if (polygon.size() >= 3) {
            area.addPolygon(polygon);
            area.closeSubpath();
        }
    }
    return area;
}

QPainterPath OfdPaintReach::AreaWithin(QPainter* painter, const QPainterPath& shape, double margin)
{
    QRectF keep;
    QRectF near;
    if (!GetReach(painter, margin, keep, near))
        return shape;
    return AreaWithin(shape, keep, near, Flattening(painter));
}

double OfdPaintReach::Flattening(QPainter* painter)
{
    const double scale = std::sqrt(std::fabs(painter->combinedTransform().determinant()));
    return 4 * (scale > 1 && std::isfinite(scale) ? scale : 1);
}

QPainterPath OfdPaintReach::LineWithin(const QPainterPath& line, const QRectF& keep, const QRectF& near,
                                       double patternLength, double flattening)
{
    if (near.contains(line.controlPointRect()))
        return line;
    QPainterPath within;
    within.setFillRule(line.fillRule());
    for (const QPainterPath& subpath : Subpaths(line)) {
        if (near.contains(subpath.controlPointRect())) {
            within.addPath(subpath);
            continue;
        }
        const QPolygonF polygon = Flattened(subpath, flattening);
        // How far along the subpath the current point is, and whether a
        // stretch within keep goes on there.
        double walked = 0;
        bool open = false;
        for (int i = 1; i < polygon.size(); ++i) {
            const QPointF& from = polygon[i - 1];
            const QPointF delta = polygon[i] - from;
            const double length = std::hypot(delta.x(), delta.y());
            if (length == 0)
                continue;
            QPointF enters = from;
            QPointF leaves = polygon[i];
            if (std::isfinite(length) && ClipSegment(enters, leaves, keep)) {
                if (!open || enters != from) {
                    // Begun early by as much as the pattern had run on
                    // where the stretch enters, modulo its length.
                    const QPointF before = enters - from;
                    const double early =
                        patternLength > 0 ? std::fmod(walked + std::hypot(before.x(), before.y()), patternLength) : 0;
                    within.moveTo(enters - delta / length * (std::isfinite(early) ? early : 0));
                }
                within.lineTo(leaves);
                open = leaves == polygon[i];
            } else {
                open = false;
            }
            walked += length;
            if (!std::isfinite(walked))
                walked = 0;
        }
    }
    return within;
}
