/*
 * Implements the two-point annotations: line, arrow, rectangle and ellipse, each defined by a
 * start and an end point in item coordinates. For saving, each converts its points to millimetres
 * in scene position through ToMM. It passes them to CreatePathAnnot with the pen and its width in
 * millimetres, plus a builder that writes the shape relative to the origin it receives. Hit tests
 * shift the given point by pos(). The arrow also keeps its press point and fits the whole arrow,
 * wings included, inside HeldArea on every move.
 */
#include "annot/ofdgraphicsannotshape.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/xmlnode.h"

#include <QPainter>
#include <QTransform>

#include <cmath>
#include <limits>

namespace {

QList<QPointF> ToMM(const OfdGraphicsAnnot* item, const QList<QPointF>& points)
{
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.append(OfdConvert::OfdPixelToMM(item->sceneOffset(p)));
    return out;
}

double LineWidthMM(const QPen& pen)
{
    return OfdConvert::OfdPixelToMM(pen.widthF());
}

} // namespace

// ---- what the four share

void OfdGraphicsAnnotTwoPoint::EndAnnotDraw()
{
    if (WritesNothing())
        RemoveFromScene();
}

// ---- line

QSharedPointer<XmlNode> OfdGraphicsAnnotLine::GetXmlNode() const
{
    const QList<QPointF> mm = ToMM(this, {startPoint, endPoint});
    return CreatePathAnnot(mm, Pen(), LineWidthMM(Pen()), [&](const QPointF& o) {
        // One segment from start to end, both relative to the origin.
        return QStringLiteral("M %1 L %2").arg(NumPoint(mm[0] - o), NumPoint(mm[1] - o));
    });
}

double OfdGraphicsAnnotLine::GetDistance(const QPointF& point) const
{
    return Distance(point - pos(), startPoint, endPoint);
}

QRectF OfdGraphicsAnnotLine::boundingRect() const
{
    return GetBox().adjusted(-4, -4, 4, 4);
}

void OfdGraphicsAnnotLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    painter->setPen(Pen());
    painter->drawLine(startPoint, endPoint);
    if (IsSelected()) {
        DrawEndPoint(painter, startPoint, endPoint);
        DrawPoint(painter, (startPoint + endPoint) / 2);
    }
}

// ---- arrow

void OfdGraphicsAnnotArrow::OnMouseDown(QPointF point)
{
    OfdGraphicsAnnot::OnMouseDown(point);
    // The press point is the tail every later move starts again from. The wings collapse onto it
    // so a new arrow has no head.
    pressPoint = point;
    wing1 = point;
    wing2 = point;
}

void OfdGraphicsAnnotArrow::OnMouseMove(bool leftButton, QPointF point)
{
    Q_UNUSED(leftButton)
    prepareGeometryChange();
    // Rebuilt from pressPoint each time, so shifts made to fit the area never build up over moves.
    HoldTip(point);
}

void OfdGraphicsAnnotArrow::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    HoldTip(point);
    drawEnd = true;
}

void OfdGraphicsAnnotArrow::SetWings()
{
    // With a zero-length shaft the wings would sit ArrowLen_X behind the tip, so they collapse
    // onto the point instead.
    if (std::abs(endPoint.x() - startPoint.x()) <= 1e-12 && std::abs(endPoint.y() - startPoint.y()) <= 1e-12) {
        wing1 = startPoint;
        wing2 = startPoint;
        return;
    }
    CalArrowPoint();
}

QRectF OfdGraphicsAnnotArrow::Extent() const
{
    // The extent covers the wings as well as the shaft.
    return QPolygonF({startPoint, wing1, endPoint, wing2}).boundingRect();
}

void OfdGraphicsAnnotArrow::HoldTip(const QPointF& point)
{
    startPoint = pressPoint;
    endPoint = point;
    SetWings();
    const QRectF area = HeldArea();
    // A null area (zero width and height, in the sense of QRectF::isNull) leaves the arrow as
    // dragged.
    if (area.isNull())
        return;
    // Only sizes are compared here; the shift below settles the position.
    const auto fits = [&area](const QRectF& extent) {
        return extent.width() <= area.width() && extent.height() <= area.height();
    };
    if (!fits(Extent())) {
        // A tip at the start has its wings there too: the longest share of
        // the way that fits is found by halving.
        double fitting = 0;
        double failing = 1;
        // Thirty halvings leave the fitting share within 2^-30 of the longest that fits.
        for (int i = 0; i < 30; ++i) {
            const double share = (fitting + failing) / 2;
            endPoint = startPoint + (point - startPoint) * share;
            SetWings();
            (fits(Extent()) ? fitting : failing) = share;
        }
        // The last share known to fit is used, not the final midpoint, so the result always fits.
        endPoint = startPoint + (point - startPoint) * fitting;
        SetWings();
    }
    // The least move that brings the whole arrow inside.
    const QRectF extent = Extent();
    // Because the extent fits, at most one term of each sum is nonzero. For an area from 0 to 100
    // and an extent from -5 to 20, dx = 5, moving the arrow right by 5.
    const double dx = qMax(area.left() - extent.left(), 0.0) + qMin(area.right() - extent.right(), 0.0);
    const double dy = qMax(area.top() - extent.top(), 0.0) + qMin(area.bottom() - extent.bottom(), 0.0);
    const QPointF shift(dx, dy);
    startPoint += shift;
    endPoint += shift;
    wing1 += shift;
    wing2 += shift;
}

void OfdGraphicsAnnotArrow::CalArrowPoint()
{
    const double angle =
        QtHelper::RadianToDegree(std::atan2(endPoint.y() - startPoint.y(), endPoint.x() - startPoint.x()));
    QTransform shaft;
    shaft.translate(startPoint.x(), startPoint.y());
    shaft.rotate(angle);
    // The tip's x in the shaft frame is the shaft's length. The wings sit ArrowLen_X back from the
    // tip and ArrowLen_Y to each side of the shaft.
    const double length = shaft.inverted().map(endPoint).x();
    wing1 = shaft.map(QPointF(length - ArrowLen_X, -ArrowLen_Y));
    wing2 = shaft.map(QPointF(length - ArrowLen_X, ArrowLen_Y));
}

QRectF OfdGraphicsAnnotArrow::CalBoundingRect(float margin) const
{
    const QPolygonF outline({startPoint, wing1, endPoint, wing2});
    return outline.boundingRect().adjusted(-margin, -margin, margin, margin);
}

QSharedPointer<XmlNode> OfdGraphicsAnnotArrow::GetXmlNode() const
{
    const QList<QPointF> mm = ToMM(this, {startPoint, endPoint, wing1, wing2});
    return CreatePathAnnot(mm, Pen(), LineWidthMM(Pen()), [&](const QPointF& o) {
        // mm holds start, end, wing1, wing2. The path is the shaft from start to tip, then a
        // second subpath from wing1 to the tip and on to wing2.
        return QStringLiteral("M %1 L %2 M %3 L %4 L %5")
            .arg(NumPoint(mm[0] - o), NumPoint(mm[1] - o), NumPoint(mm[2] - o), NumPoint(mm[1] - o), NumPoint(mm[3] - o));
    });
}

double OfdGraphicsAnnotArrow::GetDistance(const QPointF& point) const
{
    const QPointF p = point - pos();
    // The nearest of the shaft and the two wing lines.
    return std::min({Distance(p, startPoint, endPoint), Distance(p, wing1, endPoint), Distance(p, wing2, endPoint)});
}

QRectF OfdGraphicsAnnotArrow::boundingRect() const
{
    return CalBoundingRect(4);
}

void OfdGraphicsAnnotArrow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    painter->setPen(Pen());
    painter->drawLine(startPoint, endPoint);
    painter->drawLine(endPoint, wing1);
    painter->drawLine(endPoint, wing2);
    if (IsSelected()) {
        DrawEndPoint(painter, startPoint, endPoint);
        DrawPoint(painter, (startPoint + endPoint) / 2);
    }
}

// ---- rectangle and ellipse

namespace {

// The smaller and larger relative x and y of two points.
struct Corners
{
    double l, t, r, b;
};

Corners RelativeCorners(const QList<QPointF>& mm, const QPointF& origin)
{
    const QPointF a = mm[0] - origin;
    const QPointF b = mm[1] - origin;
    // Normalised, so a drag in any direction gives l ≤ r and t ≤ b.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

} // namespace

QSharedPointer<XmlNode> OfdGraphicsAnnotRect::GetXmlNode() const
{
    const QList<QPointF> mm = ToMM(this, {startPoint, endPoint});
    return CreatePathAnnot(mm, Pen(), LineWidthMM(Pen()), [&](const QPointF& o) {
        const Corners c = RelativeCorners(mm, o);
        // Corners go left-top, left-bottom, right-bottom, right-top, then the path is closed.
        return QStringLiteral("M %1 L %2 L %3 L %4 C")
            .arg(NumPoint({c.l, c.t}), NumPoint({c.l, c.b}), NumPoint({c.r, c.b}), NumPoint({c.r, c.t}));
    });
}

double OfdGraphicsAnnotRect::GetDistance(const QPointF& point) const
{
    const QPointF p = point - pos();
    const QRectF box = GetBox();
    const QPointF tl = box.topLeft(), tr = box.topRight(), br = box.bottomRight(), bl = box.bottomLeft();
    // Measures to the four edges, so a click deep inside the rectangle counts as far away.
    return std::min({Distance(p, tl, tr), Distance(p, tr, br), Distance(p, br, bl), Distance(p, bl, tl)});
}

QRectF OfdGraphicsAnnotRect::boundingRect() const
{
    return GetBox().adjusted(-2, -2, 2, 2);
}

void OfdGraphicsAnnotRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    const QRectF box = GetBox();
    painter->setPen(Pen());
    painter->setBrush(Qt::NoBrush);
    painter->drawRects(&box, 1);
    if (IsSelected())
        DrawBorder(painter, box);
}

QSharedPointer<XmlNode> OfdGraphicsAnnotEllipse::GetXmlNode() const
{
    const QList<QPointF> mm = ToMM(this, {startPoint, endPoint});
    return CreatePathAnnot(mm, Pen(), LineWidthMM(Pen()), [&](const QPointF& o) {
        const Corners c = RelativeCorners(mm, o);
        const double cx = (c.l + c.r) / 2, cy = (c.t + c.b) / 2;
        // Multiplying the full width by 0.27614… gives the semi-axis times 0.55228…, the usual
        // control-point distance for drawing a quarter ellipse as one cubic. The four B segments
        // run from the left middle through the top, right and bottom back to the left; %f writes
        // six decimals.
        const double kx = (c.r - c.l) * 0.2761423749154, ky = (c.b - c.t) * 0.2761423749154;
        return QString::asprintf("M %f %f B %f %f %f %f %f %f B %f %f %f %f %f %f B %f %f %f %f %f %f "
                                 "B %f %f %f %f %f %f C",
                                 c.l, cy, c.l, cy - ky, cx - kx, c.t, cx, c.t, cx + kx, c.t, c.r, cy - ky, c.r, cy,
                                 c.r, cy + ky, cx + kx, c.b, cx, c.b, cx - kx, c.b, c.l, cy + ky, c.l, cy);
    });
}

double OfdGraphicsAnnotEllipse::GetDistance(const QPointF& point) const
{
    const QRectF box = GetBox();
    const double a = box.width() / 2, b = box.height() / 2;
    const QPointF d = point - pos() - box.center();
    // A click at the centre is as far as the nearer side, the smaller semi-axis.
    if (std::abs(d.x()) < 1e-5 && std::abs(d.y()) < 1e-5)
        return std::min(a, b);
    const double s = d.y() / d.x();
    // A near-vertical direction (including d.x = 0) meets the ellipse at the top or bottom, b away
    // from the centre.
    if (std::abs(s) > 1e10)
        return std::abs(b - std::abs(d.y()));
    // Where the line y = s·x from the centre meets the ellipse: x² / a² + s²x² / b² = 1. This is
    // NaN only when a and b are both zero.
    const double x = std::sqrt(a * a * b * b / (b * b + a * a * s * s));
    if (std::isnan(x))
        return std::numeric_limits<double>::infinity();
    const QPointF first(std::trunc(x), std::trunc(s * x));
    const QPointF second(std::trunc(-x), std::trunc(-s * x));
    // Both crossings are truncated to whole numbers, and the nearer one, on the click's side,
    // wins. For a = 10, b = 5 and d = (20, 0): s = 0, x = 10, and the distances 10 and 30 give 10.
    return std::min(Distance(d, first), Distance(d, second));
}

QRectF OfdGraphicsAnnotEllipse::boundingRect() const
{
    return GetBox().adjusted(-2, -2, 2, 2);
}

void OfdGraphicsAnnotEllipse::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    const QRectF box = GetBox();
    painter->setPen(Pen());
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(box);
    if (IsSelected())
        DrawBorder(painter, box);
}
