#ifndef OFDGRAPHICSPATH_H
#define OFDGRAPHICSPATH_H

#include "common/workahead.h"
#include "ofd/render/ofdgraphicsitem.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QSharedPointer>

#include <memory>

class OfdAbbreviatedDataItem;
class OfdDashBound;
class OfdPageItemPath;

// Draws one "PathObject": the path from its abbreviated data, filled with the
// fill colour (or its pattern) and stroked with a pen of its line
// attributes. Path, pen and brush are made at the first paint and kept.
class OfdGraphicsPath : public OfdGraphicsItem
{
    Q_OBJECT
public:
    // OFD's default MiterLimit (GB/T 33190), a ratio of miter length to
    // line width.
    static const double DefaultMiterLimit;

    OfdGraphicsPath();
    ~OfdGraphicsPath() override;

    // A path neither filled nor stroked (the clickable area of a link) is
    // marked as drawing nothing: the view skips it when it paints, and
    // still finds it under the mouse.
    void Init() override;
    void DrawPattern(QPainter* painter) override { paint(painter, nullptr, nullptr); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    // The path's control points and the stroke's reach about them, within
    // the Boundary and clips.
    QRectF DrawnExtent() override;

    // Fill on and the fill colour is a pattern.
    bool IsDrawPattern() const;
    // Neither filled nor stroked.
    bool DrawsNothing() const;
    // Both filled (with a fill colour) and stroked: the outline is drawn
    // over the fill.
    bool FillsAndStrokes() const;
    void DrawPattern(QPainter* painter, QSharedPointer<OfdTypeFillColor> color);
    // Fills shape (the path, or the outline of its stroke) with the colour's
    // gradient.
    void DrawShading(QPainter* painter, const QPainterPath& shape,
                     const QSharedPointer<OfdTypeFillColor>& color);

    void CreatePainterPath();
    // The path of the object's data, touching nothing of the item: it may be
    // built on another thread.
    QSharedPointer<QPainterPath> BuildPath() const;
    // Appends one command (pixel numbers) to the path; a command with too few
    // numbers appends nothing.
    static void CreatePainterPathItem(QSharedPointer<OfdAbbreviatedDataItem>& command,
                                      QSharedPointer<QPainterPath>& path);
    // The elliptical arc of the "A" command from the path's current point to
    // (x, y), as SVG's endpoint form: radii too small to reach the end point
    // are scaled up, a zero radius gives a straight line.
    static void ArcTo(QPainterPath& path, double rx, double ry, double angleDegrees,
                      bool largeArc, bool sweep, const QPointF& end);
    // Qt's miter limit for OFD's: Qt cuts a miter when the distance from the
    // outer edge's end to the tip passes limit × half the pen width, OFD
    // (like PDF and SVG) when the whole miter length passes limit × width.
    static double ToQtMiterLimit(double ofdMiterLimit);

    bool CreateQtPenFromColor();
    bool CreateQtPen();
    bool SetPaintPen(QPainter* painter);
    bool CreateQtBrush();
    bool SetPaintBrush(QPainter* painter);
    void PaintItem(QPainter* painter);

    QSharedPointer<QPainterPath> GetPainterPath() const { return painterPath; }
    QSharedPointer<QPen> GetPen() const { return strokePen; }
    QSharedPointer<QBrush> GetBrush() const { return fillBrush; }

private:
    friend class OfdPathsAhead;

    OfdPageItemPath* GetPathItem() const;
    // Where the fill and the stroke can reach, in the space the path is
    // drawn in (the path built).
    QRectF DrawnArea();
    // Makes the stroke's pen, once; false when it cannot be made.
    bool MakeStrokePen();
    // The dashes of the stroke's pen, once it is made and dashed; null
    // otherwise.
    OfdDashBound* Dashes();
    // The path as the stroke's pen draws it on that painter: for a dashed
    // pen, cut to what the painter shows where it reaches far past that.
    QPainterPath LineToStroke(QPainter* painter);
    // The extent the path's item coordinates give, before its first paint.
    void ResetExtent();
    // Finds, once, the colours the outline and the fill are drawn with.
    void ResolveColors();

    bool firstPaint = true;
    bool colorsResolved = false;
    // The object's stroke colour, else its draw parameter's.
    QSharedPointer<OfdTypeFillColor> strokeColor;
    // The object's fill colour when it names a colour space, else its draw
    // parameter's.
    QSharedPointer<OfdTypeFillColor> fillColor;
    QSharedPointer<QPainterPath> painterPath;
    QSharedPointer<QRectF> pathExtent;
    QSharedPointer<QPen> strokePen;
    // The pen's dashes as drawn at the resolutions painted at.
    std::unique_ptr<OfdDashBound> dashes;
    QSharedPointer<QBrush> fillBrush;
    // The stroke as an area, for gradient outlines; made at the first such
    // stroke.
    QSharedPointer<QPainterPath> strokeOutline;
};

// The paths of a page's path items built on a worker while the page's text
// is laid out; each item takes its own at HandOver, or builds it at its first
// paint as before when it has none.
class OfdPathsAhead : public WorkAhead
{
public:
    explicit OfdPathsAhead(const QList<OfdGraphicsPath*>& items);
    // Waits for the paths and gives every item that has none its own.
    void HandOver();

protected:
    void Work() override;

private:
    const QList<OfdGraphicsPath*> items;
    QVector<QSharedPointer<QPainterPath> > built;
};

#endif // OFDGRAPHICSPATH_H
