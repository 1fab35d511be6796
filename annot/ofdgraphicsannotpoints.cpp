/*
 * Implements the annotations drawn as lists of points: freehand strokes, polylines, polygons and
 * clouds. Each item keeps its strokes as ConsecutivePoint lists, and the mouse handlers add to the
 * last one. After every change they rebuild the cached outline and its bounds, and paint rebuilds
 * them again before drawing. Each kind shapes its outline in BuildOutline. GetXmlNode converts
 * each stroke long enough for its kind to millimetres, collects the points the Boundary must hold
 * through ExtentPoints, and hands CreatePathAnnot a builder that writes each stroke relative to a
 * given origin.
 */
#include "annot/ofdgraphicsannotpoints.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/xmlnode.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

// ---- one stroke

void ConsecutivePoint::Add(const QPointF& p)
{
    // Points within 1e-12 of the last point in both x and y are dropped, so a mouse event at the
    // same spot adds no zero-length segment. The first point is always kept.
    if (!points.isEmpty() && std::abs(points.last().x() - p.x()) <= 1e-12 &&
        std::abs(points.last().y() - p.y()) <= 1e-12)
        return;
    points.append(p);
}

QList<QPointF> ConsecutivePoint::GetPointsWithTempPoint() const
{
    // The temporary point goes only into this copy. The stored points never hold it, so
    // GetXmlNode, SegmentDistance and the handles never see the rubber band.
    QList<QPointF> out = points;
    if (hasTemp)
        out.append(tempPoint);
    return out;
}

void ConsecutivePoint::MovePoint(float dx, float dy)
{
    // Only the stored points move; a pending temporary point stays where it was.
    for (QPointF& p : points)
        QtHelper::PointAddDelta(p, dx, dy);
}

// ---- shared by the point-list kinds

void OfdGraphicsAnnotPoints::AddPoint(const QPointF& p)
{
    // The first point creates the first stroke. Later points go to the last stroke, which a pen
    // release replaces with a fresh empty one.
    if (strokes.isEmpty())
        strokes.append(QSharedPointer<ConsecutivePoint>::create());
    strokes.last()->Add(p);
}

void OfdGraphicsAnnotPoints::CreatePainterPath() const
{
    // A new path replaces the old one on every call, so outline is never null after the first
    // call. With no strokes the bounds keep their previous value, or stay null.
    QSharedPointer<QPainterPath> path = QSharedPointer<QPainterPath>::create();
    path->setFillRule(Qt::WindingFill);
    outline = path;
    if (strokes.isEmpty())
        return;
    BuildOutline(*path);
    // controlPointRect also covers curve control points, such as the cloud's scallops.
    // BoundsMargin pads each side: 2 for the pen kind and 6 otherwise.
    outlineBounds = QSharedPointer<QRectF>::create(
        path->controlPointRect().adjusted(-BoundsMargin(), -BoundsMargin(), BoundsMargin(), BoundsMargin()));
}

QRectF OfdGraphicsAnnotPoints::GetBox() const
{
    // The outline is built here only if it does not exist yet; otherwise the box is that of the
    // outline as last rebuilt.
    if (outline.isNull())
        CreatePainterPath();
    return outline->boundingRect();
}

QRectF OfdGraphicsAnnotPoints::boundingRect() const
{
    // Until an outline has been built from at least one stroke, the item claims the largest
    // rectangle, so the scene repaints wherever it might draw.
    return outlineBounds.isNull() ? QtHelper::MaxRectF : *outlineBounds;
}

void OfdGraphicsAnnotPoints::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    painter->setPen(Pen());
    painter->setBrush(Qt::NoBrush);
    // Rebuilt before drawing, so points changed without a rebuild, for example by MovePoint, are
    // still drawn where they now are.
    CreatePainterPath();
    painter->drawPath(*outline);
    if (IsSelected()) {
        for (const QSharedPointer<ConsecutivePoint>& stroke : qAsConst(strokes))
            DrawHandles(painter, stroke->GetPoints());
    }
}

double OfdGraphicsAnnotPoints::SegmentDistance(const QPointF& p, bool closed) const
{
    // 1e10 is returned when no stroke has two points, so such an item counts as far from any
    // click.
    double best = 1e10;
    for (const QSharedPointer<ConsecutivePoint>& stroke : strokes) {
        const QList<QPointF>& points = stroke->GetPoints();
        for (int i = 0; i + 1 < points.size(); ++i)
            best = std::min(best, Distance(p, points[i], points[i + 1]));
        // closed adds the edge from the last point back to the first, as the polygon's outline
        // draws it.
        if (closed && points.size() >= 2)
            best = std::min(best, Distance(p, points.last(), points.first()));
    }
    return best;
}

double OfdGraphicsAnnotPoints::MarginMM() const
{
    return OfdConvert::OfdPixelToMM(Pen().widthF());
}

QString OfdGraphicsAnnotPoints::StrokePath(const QList<QPointF>& pointsMM) const
{
    QString path;
    for (int i = 0; i < pointsMM.size(); ++i) {
        // Writes "M x y" for the first point and " L x y" for each later one. A single point gives
        // just "M x y", and no points give an empty string.
        path += (i == 0 ? QStringLiteral("M ") : QStringLiteral(" L ")) + Num(pointsMM[i].x()) + QLatin1Char(' ') +
                Num(pointsMM[i].y());
    }
    return path;
}

QSharedPointer<XmlNode> OfdGraphicsAnnotPoints::GetXmlNode() const
{
    // Strokes too short to draw anything are not written; an item with none
    // left writes nothing at all.
    QList<ConsecutivePoint> kept;
    QList<QPointF> all;
    for (const QSharedPointer<ConsecutivePoint>& stroke : strokes) {
        // Short strokes are skipped before conversion. The count is checked again afterwards,
        // because Add drops converted points that repeat the previous one.
        if (stroke->PointCount() < MinimumPoints())
            continue;
        ConsecutivePoint mm;
        for (const QPointF& p : stroke->GetPoints())
            mm.Add(OfdConvert::OfdPixelToMM(sceneOffset(p)));
        if (mm.PointCount() < MinimumPoints())
            continue;
        kept.append(mm);
        // ExtentPoints returns the vertices for most kinds and the scallop points for the cloud.
        // The points of every kept stroke together decide the Boundary.
        all.append(ExtentPoints(mm.GetPoints()));
    }
    if (kept.isEmpty())
        return QSharedPointer<XmlNode>();
    // The builder writes every kept stroke relative to the origin it receives and joins them with
    // spaces into one path.
    return CreatePathAnnot(all, Pen(), MarginMM(), [&](const QPointF& origin) {
        QStringList paths;
        for (const ConsecutivePoint& stroke : qAsConst(kept)) {
            QList<QPointF> relative;
            for (const QPointF& p : stroke.GetPoints())
                relative.append(p - origin);
            paths << StrokePath(relative);
        }
        return paths.join(QLatin1Char(' '));
    });
}

bool OfdGraphicsAnnotPoints::WritesNothing() const
{
    // Applies the same point count as the first filter in GetXmlNode, on the pixel points only.
    for (const QSharedPointer<ConsecutivePoint>& stroke : strokes) {
        if (stroke->PointCount() >= MinimumPoints())
            return false;
    }
    return true;
}

// ---- freehand

void OfdGraphicsAnnotPen::OnMouseDown(QPointF point)
{
    // Announced before the points change, as Qt requires when the bounding rectangle may change.
    prepareGeometryChange();
    AddPoint(point);
    CreatePainterPath();
}

void OfdGraphicsAnnotPen::OnMouseMove(bool leftButton, QPointF point)
{
    // A move without the left button (hovering) adds no point.
    if (!leftButton)
        return;
    prepareGeometryChange();
    AddPoint(point);
    CreatePainterPath();
}

void OfdGraphicsAnnotPen::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    AddPoint(point);
    // The empty stroke appended here is where the next press starts. Being shorter than
    // MinimumPoints, it is skipped by drawing, writing and WritesNothing.
    strokes.append(QSharedPointer<ConsecutivePoint>::create());
    CreatePainterPath();
}

void OfdGraphicsAnnotPen::EndAnnotDraw()
{
    if (WritesNothing())
        RemoveFromScene();
}

void OfdGraphicsAnnotPen::BuildOutline(QPainterPath& path) const
{
    // Straight through every point the mouse gave, as the stroke is written:
    // it shows the same while drawn, once ended and when opened again, and
    // a quick flick of two points shows at once.
    for (const QSharedPointer<ConsecutivePoint>& stroke : strokes) {
        const QList<QPointF>& p = stroke->GetPoints();
        // A stroke of a single click draws nothing, just as GetXmlNode writes nothing for it.
        if (p.size() < MinimumPoints())
            continue;
        path.moveTo(p[0]);
        for (int i = 1; i < p.size(); ++i)
            path.lineTo(p[i]);
    }
}

double OfdGraphicsAnnotPen::GetDistance(const QPointF& point) const
{
    // The point is shifted by the item's position into the coordinates the strokes are stored in.
    return SegmentDistance(point - pos(), false);
}

void OfdGraphicsAnnotPen::DrawHandles(QPainter* painter, const QList<QPointF>& points)
{
    DrawLine(painter, points);
}

// ---- polyline

void OfdGraphicsAnnotPolyline::OnMouseDown(QPointF point)
{
    prepareGeometryChange();
    // A press turns the rubber band into a real vertex: the temporary point goes and the clicked
    // point is added. Before the first point there is no vertex list, and AddPoint creates it.
    if (QSharedPointer<ConsecutivePoint> vertices = Vertices())
        vertices->RemoveLastTempPoint();
    AddPoint(point);
    CreatePainterPath();
}

void OfdGraphicsAnnotPolyline::OnMouseMove(bool leftButton, QPointF point)
{
    // The rubber band follows the mouse whether or not a button is held.
    Q_UNUSED(leftButton)
    prepareGeometryChange();
    if (QSharedPointer<ConsecutivePoint> vertices = Vertices())
        vertices->SetLastTempPoint(point);
    CreatePainterPath();
}

void OfdGraphicsAnnotPolyline::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    // If the release lands where the press did, Add drops the release point as a repeat, so a
    // click adds one vertex.
    drawEnd = true;
    AddPoint(point);
    CreatePainterPath();
}

void OfdGraphicsAnnotPolyline::EndAnnotDraw()
{
    prepareGeometryChange();
    const QSharedPointer<ConsecutivePoint> vertices = Vertices();
    if (vertices.isNull()) {
        RemoveFromScene();
        return;
    }
    // The rubber band is dropped so that what stays on the page is only the vertices, as saved.
    vertices->RemoveLastTempPoint();
    // EndVertices changes the stored vertices themselves, turning a two-vertex polygon or cloud
    // into its rectangle.
    if (!EndVertices(*vertices)) {
        RemoveFromScene();
        return;
    }
    // The base's: the cloud's own overload builds from given points.
    OfdGraphicsAnnotPoints::CreatePainterPath();
}

bool OfdGraphicsAnnotPolyline::WritesNothing() const
{
    const QSharedPointer<ConsecutivePoint> vertices = Vertices();
    if (vertices.isNull())
        return true;
    // Checked on a copy, so asking does not turn the item's own two vertices into a rectangle.
    ConsecutivePoint ended = *vertices;
    return !EndVertices(ended);
}

bool OfdGraphicsAnnotPolyline::EndVertices(ConsecutivePoint& vertices) const
{
    // Two vertices of a kind that needs three enclose nothing: they are one
    // press-drag-release, and become the rectangle they span.
    if (vertices.PointCount() == 2 && MinimumPoints() > 2)
        SpanRectangle(vertices);
    // For example, a polyline (minimum 2) of one vertex gives false, and a polygon of two vertices
    // becomes at least three and gives true.
    return vertices.PointCount() >= MinimumPoints();
}

void OfdGraphicsAnnotPolyline::SpanRectangle(ConsecutivePoint& vertices)
{
    // Both ends are read before the list is cleared.
    const QPointF a = vertices.first();
    const QPointF b = vertices.last();
    // Add compares only with the previous point, so only adjacent repeats drop. A level drag from
    // (0,0) to (10,0) gives (0,0), (10,0), (0,0): three points, which meets the minimum of three.
    vertices.GetPoints().clear();
    // Corners in turn; a level or upright drag spans a rectangle of no
    // height or width, whose repeated corners are dropped.
    for (const QPointF& corner : {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())})
        vertices.Add(corner);
}

void OfdGraphicsAnnotPolyline::BuildOutline(QPainterPath& path) const
{
    // CreatePainterPath calls this only when there are strokes, so Vertices is not null here. The
    // rubber band point is included so it is drawn.
    const QList<QPointF> points = Vertices()->GetPointsWithTempPoint();
    if (points.size() == 1) {
        // A lone vertex shows as a 5 by 5 circle whose top-left corner is the point, so the first
        // click is visible.
        path.addEllipse(QRectF(points[0].x(), points[0].y(), 5, 5));
        return;
    }
    for (int i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i]);
        else
            path.lineTo(points[i]);
    }
}

double OfdGraphicsAnnotPolyline::GetDistance(const QPointF& point) const
{
    return SegmentDistance(point - pos(), false);
}

void OfdGraphicsAnnotPolyline::DrawHandles(QPainter* painter, const QList<QPointF>& points)
{
    DrawLine(painter, points);
}

// ---- polygon

void OfdGraphicsAnnotPolygon::BuildOutline(QPainterPath& path) const
{
    OfdGraphicsAnnotPolyline::BuildOutline(path);
    const QList<QPointF> points = Vertices()->GetPointsWithTempPoint();
    // Closes the outline back to the first vertex. With two points this retraces the single edge.
    if (points.size() >= 2)
        path.lineTo(points.first());
}

double OfdGraphicsAnnotPolygon::GetDistance(const QPointF& point) const
{
    return SegmentDistance(point - pos(), true);
}

QString OfdGraphicsAnnotPolygon::StrokePath(const QList<QPointF>& pointsMM) const
{
    // Closes the written stroke as the outline closes the drawn one.
    return OfdGraphicsAnnotPoints::StrokePath(pointsMM) + QStringLiteral(" C");
}

void OfdGraphicsAnnotPolygon::DrawHandles(QPainter* painter, const QList<QPointF>& points)
{
    DrawPolygon(painter, points, true);
}

// ---- cloud

namespace {

// The frame of the way from a to b: x along it, y across it.
QTransform EdgeFrame(const QPointF& a, const QPointF& b)
{
    // Maps edge coordinates to the plane: the origin is at a, x runs toward b, and y is rotated
    // from the plane's y by the same angle.
    QTransform frame;
    frame.translate(a.x(), a.y());
    // atan2 gives radians, while QTransform::rotate takes degrees.
    frame.rotate(QtHelper::RadianToDegree(std::atan2(b.y() - a.y(), b.x() - a.x())));
    return frame;
}

struct Scallop
{
    QPointF control1, control2, end;
};

// The scallops laid from a to b, chords of the given length, the last one
// shorter.
QList<Scallop> Scallops(const QPointF& a, const QPointF& b, double length)
{
    // For an edge of 70 with length 30: scallops at 0 and 30 are full. At 60, 60+30 < 70 fails, so
    // the last scallop takes the remaining 10. An edge of 60 gives exactly two scallops, and a
    // zero-length edge gives one empty scallop.
    const double total = OfdGraphicsAnnot::Distance(a, b);
    const QTransform frame = EdgeFrame(a, b);
    QList<Scallop> out;
    double pos = 0;
    double step = length;
    for (;;) {
        const bool last = !(pos + step < total);
        const double c = last ? total - pos : step;
        // The control points sit at a third and two thirds of the chord, 0.3 chords to the +y
        // side. Such a cubic peaks at 0.75 × 0.3 = 0.225 chords, which is ScallopBulge: 6.75 for a
        // chord of 30.
        out.append({frame.map(QPointF(pos + c / 3, 0.3 * c)), frame.map(QPointF(pos + 2 * c / 3, 0.3 * c)),
                    frame.map(QPointF(pos + c, 0))});
        pos += c;
        step = c;
        if (last)
            break;
    }
    return out;
}

} // namespace

bool OfdGraphicsAnnotCloud::IsLineClockwise(const QPointF& centre, const QPointF& p, const QPointF& q) const
{
    // Positive y in the edge's frame is the side scallops laid from p to q bulge to. The caller
    // then lays them from q instead, so they bulge away from the centre.
    return EdgeFrame(p, q).inverted().map(centre).y() > 0;
}

void OfdGraphicsAnnotCloud::DrawBezierCurve(bool reverse, QPainterPath* path, QPointF a, QPointF b) const
{
    // Laying the scallops from b to a puts their bulge on the other side of the edge.
    if (reverse)
        std::swap(a, b);
    // Each edge starts its own subpath, so the outline is a set of subpaths, one per edge.
    path->moveTo(a);
    for (const Scallop& s : Scallops(a, b, ScallopLength))
        path->cubicTo(s.control1, s.control2, s.end);
}

QRectF OfdGraphicsAnnotCloud::CalBoundingRect(const QList<QPointF>& points) const
{
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);
    return QPolygonF(points.toVector()).boundingRect();
}

void OfdGraphicsAnnotCloud::CreatePainterPath(QList<QPointF>& points, QPainterPath& path) const
{
    if (points.size() == 1) {
        path.addEllipse(QRectF(points[0].x(), points[0].y(), 5, 5));
        return;
    }
    if (points.size() == 2) {
        // Two points make one edge, always laid from the second point to the first.
        DrawBezierCurve(true, &path, points[0], points[1]);
        return;
    }
    // The centre used for bulge direction is the middle of the bounding box of the points.
    const QPointF centre = CalBoundingRect(points).center();
    for (int i = 0; i < points.size(); ++i) {
        const QPointF from = points[i];
        // The modulo adds the closing edge from the last point back to the first.
        const QPointF to = points[(i + 1) % points.size()];
        DrawBezierCurve(IsLineClockwise(centre, from, to), &path, from, to);
    }
}

void OfdGraphicsAnnotCloud::BuildOutline(QPainterPath& path) const
{
    QList<QPointF> points = Vertices()->GetPointsWithTempPoint();
    CreatePainterPath(points, path);
}

void OfdGraphicsAnnotCloud::CreatePathPoint(QList<QPointF>& out, bool reverse, QPointF a, QPointF b,
                                            double scallop) const
{
    // Only the first edge adds its start point; later edges continue from where the previous edge
    // ended.
    if (out.isEmpty())
        out.append(a);
    if (!reverse) {
        for (const Scallop& s : Scallops(a, b, scallop))
            out << s.control1 << s.control2 << s.end;
        return;
    }
    // Laid from b to a, walked from a to b.
    const QList<Scallop> laid = Scallops(b, a, scallop);
    // Walking the scallops laid from b in reverse order emits each scallop backwards: control2,
    // control1, then its start (the previous scallop's end, or b for the first). The sequence
    // therefore runs from a and ends at b.
    for (int j = laid.size() - 1; j >= 0; --j) {
        const QPointF start = j == 0 ? b : laid[j - 1].end;
        out << laid[j].control2 << laid[j].control1 << start;
    }
}

void OfdGraphicsAnnotCloud::CreatePathPoint(QList<QPointF>& out, const QList<QPointF>& points, double scallop) const
{
    // With fewer than two points, out is left unchanged.
    if (points.size() < 2)
        return;
    if (points.size() < 3) {
        // Two points use the same fixed direction as the two-point outline, so the drawn and
        // written scallops match.
        CreatePathPoint(out, true, points[0], points[1], scallop);
        return;
    }
    const QPointF centre = CalBoundingRect(points).center();
    for (int i = 0; i < points.size(); ++i) {
        const QPointF from = points[i];
        const QPointF to = points[(i + 1) % points.size()];
        CreatePathPoint(out, IsLineClockwise(centre, from, to), from, to, scallop);
    }
}

double OfdGraphicsAnnotCloud::GetDistance(const QPointF& point) const
{
    // Measures to the nearest point of the scallop sequence, control points included, rather than
    // to the curve itself.
    const QPointF p = point - pos();
    double best = 1e10;
    for (const QSharedPointer<ConsecutivePoint>& stroke : strokes) {
        // Strokes of fewer than two points are skipped; 1e10 is returned when none remain.
        if (stroke->PointCount() < 2)
            continue;
        QList<QPointF> sequence;
        CreatePathPoint(sequence, stroke->GetPoints(), ScallopLength);
        for (const QPointF& q : qAsConst(sequence))
            best = std::min(best, Distance(p, q));
    }
    return best;
}

QList<QPointF> OfdGraphicsAnnotCloud::ExtentPoints(const QList<QPointF>& pointsMM) const
{
    // A cubic stays within its control points.
    QList<QPointF> sequence;
    // The scallop length is converted to millimetres, so the written scallops are the size of the
    // drawn ones.
    CreatePathPoint(sequence, pointsMM, OfdConvert::OfdPixelToMM(ScallopLength));
    return sequence;
}

double OfdGraphicsAnnotCloud::MarginMM() const
{
    // One millimetre beyond the pen-width margin of the other kinds.
    return OfdGraphicsAnnotPoints::MarginMM() + 1.0;
}

QString OfdGraphicsAnnotCloud::StrokePath(const QList<QPointF>& pointsMM) const
{
    QList<QPointF> sequence;
    CreatePathPoint(sequence, pointsMM, OfdConvert::OfdPixelToMM(ScallopLength));
    if (sequence.isEmpty())
        return QString();
    QString path = QStringLiteral("M ") + Num(sequence[0].x()) + QLatin1Char(' ') + Num(sequence[0].y());
    // After the start point the sequence holds triples (control, control, end), each written as
    // one " B" segment. A triangle whose edges take 2, 2 and 3 scallops gives 1 + 3 × 7 = 22
    // points and 7 segments. The i + 2 guard stops before an incomplete triple.
    for (int i = 1; i + 2 < sequence.size(); i += 3) {
        path += QStringLiteral(" B");
        for (int k = 0; k < 3; ++k)
            path += QLatin1Char(' ') + Num(sequence[i + k].x()) + QLatin1Char(' ') + Num(sequence[i + k].y());
    }
    return path + QStringLiteral(" C");
}

void OfdGraphicsAnnotCloud::DrawHandles(QPainter* painter, const QList<QPointF>& points)
{
    DrawPolygon(painter, points, false);
}
