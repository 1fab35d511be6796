#ifndef OFDPAINTREACH_H
#define OFDPAINTREACH_H

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

class QPainter;

// What a painter can show, and geometry cut to it before it reaches Qt.
// Qt's engines walk a shape along its whole length, or turn a clip into a
// region as large as the shape, and work in limited precision: a shape from
// a file that reaches far past the page costs without bound, though only
// its part near the page is ever seen.
class OfdPaintReach
{
public:
    // The device's rectangle in its own pixels (its pixel ratio counted);
    // empty without a device.
    static QRectF DeviceRect(QPainter* painter);
    // The part of the painter's logical space that can receive paint, bounded
    // by its clip and its device; false when neither bounds it or the
    // painter's transform cannot be inverted.
    static bool GetPaintedArea(QPainter* painter, QRectF& area);

    // The part of the painter's logical space a shape is kept within (keep:
    // the painted area grown by margin, finite) and how far a shape may
    // reach before it is cut to that (near: keep grown by its own size on
    // each side, so that shapes about the page are left as they are);
    // false when the painter bounds nothing.
    static bool GetReach(QPainter* painter, double margin, QRectF& keep, QRectF& near);

    // The part of a polygon where p·normal <= offset, and the polygon cut to
    // a rectangle: wherever the result lies, it winds as the polygon did
    // (a polygon that crosses itself included).
    static QPolygonF ClipPolygon(const QPolygonF& polygon, const QPointF& normal, double offset);
    static QPolygonF ClipPolygon(QPolygonF polygon, const QRectF& rect);

    // An area to fill or clip by, cut to keep when it reaches past near
    // (curves flattened at `flattening` times the path's units, e.g. four
    // per device pixel); else the shape as it is.
    static QPainterPath AreaWithin(const QPainterPath& shape, const QRectF& keep, const QRectF& near,
                                   double flattening);
    // The same for a painter: cut to what it shows, grown by margin, its
    // curves flattened at four points per device pixel (Flattening).
    static QPainterPath AreaWithin(QPainter* painter, const QPainterPath& shape, double margin = 2);
    static double Flattening(QPainter* painter);
    // A line for a dashed pen whose dash pattern is patternLength long (path
    // units): each subpath that reaches past near is cut to its stretches
    // within keep, each stretch begun less than a pattern length early
    // along its own first segment, so that a pen that starts its pattern
    // afresh at each subpath puts its dashes where they fell on the whole
    // subpath. Curves of such subpaths are flattened as AreaWithin's.
    static QPainterPath LineWithin(const QPainterPath& line, const QRectF& keep, const QRectF& near,
                                   double patternLength, double flattening);
};

#endif // OFDPAINTREACH_H
