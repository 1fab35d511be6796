#ifndef OFDGRAPHICSANNOTPOINTS_H
#define OFDGRAPHICSANNOTPOINTS_H

#include "ofd/render/ofdgraphicsannot.h"

#include <QPainterPath>

// One stroke of a freehand drawing or the vertices of a polyline, polygon
// or cloud, with the rubber-band point that follows the mouse between
// clicks.
class ConsecutivePoint
{
public:
    // Appends p unless it repeats the last point.
    void Add(const QPointF& p);
    void SetLastTempPoint(const QPointF& p)
    {
        tempPoint = p;
        hasTemp = true;
    }
    void RemoveLastTempPoint() { hasTemp = false; }
    QList<QPointF>& GetPoints() { return points; }
    const QList<QPointF>& GetPoints() const { return points; }
    QList<QPointF> GetPointsWithTempPoint() const;
    int PointCount() const { return points.size(); }
    QPointF first() const { return points.isEmpty() ? QPointF() : points.first(); }
    QPointF last() const { return points.isEmpty() ? QPointF() : points.last(); }
    void MovePoint(float dx, float dy);

private:
    bool hasTemp = false;
    QPointF tempPoint;
    QList<QPointF> points;
};

// What the four point-list kinds share: their strokes, the outline rebuilt
// at every paint, and the drawing that ends with a double-click.
class OfdGraphicsAnnotPoints : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    QSharedPointer<XmlNode> GetXmlNode() const override;
    // No stroke has the points its kind needs.
    bool WritesNothing() const override;
    double EdgeReach() const override { return PenReach(Pen()); }
    QRectF GetBox() const override;
    bool IsDrawEnd() override { return doubleClicked; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void AddPoint(const QPointF& p);
    const QList<QSharedPointer<ConsecutivePoint> >& GetStrokes() const { return strokes; }
    // Rebuilds the outline (and its bounds) from the strokes. Every change
    // of the points does so at once, so that the scene repaints where the
    // outline goes (the rubber band to the mouse), not only where it was.
    void CreatePainterPath() const;

protected:
    // The fewest points a stroke needs to be written.
    virtual int MinimumPoints() const { return 2; }
    // Margin of the outline's bounds beyond its control points.
    virtual double BoundsMargin() const { return 6; }
    // How far around the points the saved Boundary reaches, in millimetres.
    virtual double MarginMM() const;
    // The outline of the strokes, in item coordinates.
    virtual void BuildOutline(QPainterPath& path) const = 0;
    // The path of one written stroke, its points relative to the Boundary.
    virtual QString StrokePath(const QList<QPointF>& pointsMM) const;
    // The points the Boundary of a written stroke must hold.
    virtual QList<QPointF> ExtentPoints(const QList<QPointF>& pointsMM) const { return pointsMM; }
    virtual void DrawHandles(QPainter* painter, const QList<QPointF>& points) = 0;
    // The smallest distance from p to the segments of every stroke.
    double SegmentDistance(const QPointF& p, bool closed) const;
    // The vertex list, null before the first point.
    QSharedPointer<ConsecutivePoint> Vertices() const { return strokes.isEmpty() ? QSharedPointer<ConsecutivePoint>() : strokes.last(); }

    QList<QSharedPointer<ConsecutivePoint> > strokes;
    mutable QSharedPointer<QPainterPath> outline;
    mutable QSharedPointer<QRectF> outlineBounds;
};

// Freehand: each press-drag-release adds a stroke, drawn straight from
// point to point.
class OfdGraphicsAnnotPen : public OfdGraphicsAnnotPoints
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Pen; }
    QString GetTypeText() const override { return QStringLiteral("Stamp"); }
    QString GetSubtypeText() const override { return QStringLiteral("Tablet"); }
    double GetDistance(const QPointF& point) const override;
    void OnMouseDown(QPointF point) override;
    void OnMouseMove(bool leftButton, QPointF point) override;
    void OnMouseRlease(QPointF point) override;
    // A drawing of clicks only shows nothing: it leaves the page.
    void EndAnnotDraw() override;

protected:
    double BoundsMargin() const override { return 2; }
    void BuildOutline(QPainterPath& path) const override;
    void DrawHandles(QPainter* painter, const QList<QPointF>& points) override;
};

// A vertex per click, the rubber band to the mouse between clicks.
class OfdGraphicsAnnotPolyline : public OfdGraphicsAnnotPoints
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Polyline; }
    QString GetTypeText() const override { return QStringLiteral("Path"); }
    QString GetSubtypeText() const override { return QStringLiteral("Polyline"); }
    double GetDistance(const QPointF& point) const override;
    void OnMouseDown(QPointF point) override;
    void OnMouseMove(bool leftButton, QPointF point) override;
    void OnMouseRlease(QPointF point) override;
    // What is on the page once the drawing ends is what is saved. A polygon
    // or cloud ended with two vertices (one press-drag-release) becomes the
    // rectangle they span; one left with fewer vertices than its kind
    // writes (a polyline of one) leaves the page.
    void EndAnnotDraw() override;
    // As the drawing would end now (a save ends it first): a polygon of two
    // vertices writes the rectangle they span.
    bool WritesNothing() const override;

protected:
    void BuildOutline(QPainterPath& path) const override;
    void DrawHandles(QPainter* painter, const QList<QPointF>& points) override;

private:
    // The vertices as the end of the drawing leaves them (two of a polygon
    // or cloud span a rectangle); false when they are fewer than the kind
    // writes.
    bool EndVertices(ConsecutivePoint& vertices) const;
    // The corners of the rectangle from the first vertex to the last.
    static void SpanRectangle(ConsecutivePoint& vertices);
};

class OfdGraphicsAnnotPolygon : public OfdGraphicsAnnotPolyline
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Polygon; }
    QString GetSubtypeText() const override { return QStringLiteral("Polygon"); }
    double GetDistance(const QPointF& point) const override;

protected:
    int MinimumPoints() const override { return 3; }
    void BuildOutline(QPainterPath& path) const override;
    QString StrokePath(const QList<QPointF>& pointsMM) const override;
    void DrawHandles(QPainter* painter, const QList<QPointF>& points) override;
};

// A polygon whose edges are rows of scallops bulging away from its middle.
class OfdGraphicsAnnotCloud : public OfdGraphicsAnnotPolyline
{
    Q_OBJECT
public:
    // The chord of a scallop, in scene pixels.
    static constexpr double ScallopLength = 30;

    // How far a scallop bulges off its chord at most: its control points
    // lie 0.3 chords off it.
    static constexpr double ScallopBulge = 0.225 * ScallopLength;

    int GetAnnotType() override { return AnnotType_Cloud; }
    QString GetSubtypeText() const override { return QStringLiteral("Cloud"); }
    // The scallops bulge past the vertices.
    double EdgeReach() const override { return OfdGraphicsAnnotPolyline::EdgeReach() + ScallopBulge; }
    double GetDistance(const QPointF& point) const override;
    // The centre lies on the right of the way from p to q (y downwards).
    bool IsLineClockwise(const QPointF& centre, const QPointF& p, const QPointF& q) const;
    void DrawBezierCurve(bool reverse, QPainterPath* path, QPointF a, QPointF b) const;
    QRectF CalBoundingRect(const QList<QPointF>& points) const;
    void CreatePainterPath(QList<QPointF>& points, QPainterPath& path) const;
    // The scallops of one edge from a to b as points: a (when out is
    // empty), then control, control, end per scallop, ending at b.
    void CreatePathPoint(QList<QPointF>& out, bool reverse, QPointF a, QPointF b, double scallop) const;
    // The whole cloud through the points.
    void CreatePathPoint(QList<QPointF>& out, const QList<QPointF>& points, double scallop) const;

protected:
    int MinimumPoints() const override { return 3; }
    double MarginMM() const override;
    void BuildOutline(QPainterPath& path) const override;
    QString StrokePath(const QList<QPointF>& pointsMM) const override;
    // The scallops bulge past the vertices; a Boundary around the vertices
    // alone would cut them off where the page is drawn.
    QList<QPointF> ExtentPoints(const QList<QPointF>& pointsMM) const override;
    void DrawHandles(QPainter* painter, const QList<QPointF>& points) override;
};

#endif // OFDGRAPHICSANNOTPOINTS_H
