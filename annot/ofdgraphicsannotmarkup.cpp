/*
 * Implements the text markups. QGraphicsTextHighlight fills the character rectangles it is given.
 * QGraphicsAnnotTextLine groups its rectangles into rows through RectRowClassify and draws one
 * underline, strike-out or squiggle per row. Both take their geometry from SetTextRect and use it
 * for painting, hit distance and the bounding box. On saving, they convert it to millimetres as
 * PathObject data. EndAnnotDraw removes a markup for which WritesNothing holds, so such a drag
 * leaves no item.
 */
#include "annot/ofdgraphicsannotmarkup.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/xmlnode.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QRectF Union(const QList<QRectF>& rects)
{
    QRectF out;
    for (const QRectF& r : rects)
        out = out.isNull() ? r : out.united(r);
    return out;
}

// Scene pixels from p to the rectangle, 0 inside or on it.
double DistanceToRect(const QPointF& p, const QRectF& r)
{
    const QRectF n = r.normalized();
    // Each term is positive only on the side where p lies outside. For the rectangle (0,0,10,10)
    // and p at (13,14), dx is 3 and dy is 4, which gives 5.
    const double dx = std::max({n.left() - p.x(), 0.0, p.x() - n.right()});
    const double dy = std::max({n.top() - p.y(), 0.0, p.y() - n.bottom()});
    return std::sqrt(dx * dx + dy * dy);
}

// From p to the nearest of the rectangles; 1e10 without any.
double DistanceToRects(const QPointF& p, const QList<QRectF>& rects)
{
    // 1e10 stands for "far", so an empty list never wins a minimum taken against it.
    double best = 1e10;
    for (const QRectF& r : rects)
        best = std::min(best, DistanceToRect(p, r));
    return best;
}

QRectF ToMM(const QRectF& r)
{
    return QRectF(OfdConvert::OfdPixelToMM(r.x()), OfdConvert::OfdPixelToMM(r.y()), OfdConvert::OfdPixelToMM(r.width()),
                  OfdConvert::OfdPixelToMM(r.height()));
}

} // namespace

// ---- rows

void AddToRowRect(const QRectF& rect, QList<QList<QRectF>*>& rows)
{
    // A rectangle joins the row whose last rectangle has the nearest vertical centre, measured
    // against the taller of the two heights. For a last rectangle at y 100 with height 20 (centre
    // 110), a new one at y 104 (centre 114) scores 0.2 and joins; one at y 125 scores 1.25 and
    // starts a new row. Only each row's last rectangle is compared, so the input order matters.
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QRectF& last = rows[i]->last();
        const float score = std::abs(float(last.y() + last.height() * 0.5) - float(rect.y() + rect.height() * 0.5)) /
                            std::max(std::abs(float(last.height())), std::abs(float(rect.height())));
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best >= 0 && bestScore < 0.5f)
        rows[best]->append(rect);
    else
        rows.append(new QList<QRectF>{rect});
}

void RectRowClassify::GetRectByRow(QList<QRectF>& rows) const
{
    QList<QList<QRectF>*> grouped;
    for (const QRectF& rect : rects)
        AddToRowRect(rect, grouped);
    for (QList<QRectF>* row : qAsConst(grouped)) {
        // Each row becomes one rectangle spanning it, and rows come out in the order they were
        // started.
        rows.append(Union(*row));
        delete row;
    }
}

// ---- highlight

void QGraphicsTextHighlight::SetTextRect(QList<QRectF>& rects)
{
    prepareGeometryChange();
    textRects = rects;
    const QRectF all = Union(textRects);
    // The 5-pixel margin holds the selection frame; empty input leaves bounds null.
    bounds = all.isNull() ? QRectF() : all.adjusted(-5, -5, 5, 5);
}

void QGraphicsTextHighlight::EndAnnotDraw()
{
    if (WritesNothing())
        RemoveFromScene();
}

double QGraphicsTextHighlight::GetDistance(const QPointF& point) const
{
    // What the user sees is the yellow over the characters, not the drag:
    // a drag held level spans no area at all.
    return DistanceToRects(point - pos(), textRects);
}

QRectF QGraphicsTextHighlight::boundingRect() const
{
    // Because SetTextRect adds a margin, bounds is empty only when there are no rectangles.
    return bounds.width() > 0 && bounds.height() > 0 ? bounds : QtHelper::MaxRectF;
}

void QGraphicsTextHighlight::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    // One fill of all the rectangles, as the saved path of them is drawn:
    // rectangles filled one by one would leave lighter seams where they
    // meet.
    QPainterPath area;
    // Winding fill covers the overlap of two rectangles; odd-even fill would leave a hole there.
    area.setFillRule(Qt::WindingFill);
    for (const QRectF& r : qAsConst(textRects))
        area.addRect(r);
    // Multiply darkens what lies underneath, so the text stays readable. SourceOver is restored so
    // the selection frame draws normally.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->fillPath(area, color);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (IsSelected())
        DrawRect(painter, bounds);
}

QSharedPointer<XmlNode> QGraphicsTextHighlight::GetXmlNode() const
{
    // A highlight with no rectangles writes nothing.
    if (textRects.isEmpty())
        return QSharedPointer<XmlNode>();
    QList<QRectF> mm;
    for (const QRectF& r : textRects)
        mm.append(ToMM(r.translated(pos())));
    // The boundary is found in millimetres; the extreme starting values are replaced by the first
    // rectangle.
    double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
    for (const QRectF& r : qAsConst(mm)) {
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    // Rectangles at (10,20,30,5) and (10,26,20,5) mm give a boundary of (10,20,30,11).
    const QRectF boundary(left, top, right - left, bottom - top);
    QSharedPointer<XmlNode> appearance;
    QSharedPointer<XmlNode> root = CreateAnnotNode(boundary, appearance);
    QSharedPointer<XmlNode> object = XmlNode::Create(QStringLiteral("PathObject"));
    object->AddAttr(QStringLiteral("ID"), QString::number(ObjectId(0)));
    object->AddAttr(QStringLiteral("Fill"), QStringLiteral("true"));
    object->AddAttr(QStringLiteral("Stroke"), QStringLiteral("false"));
    object->AddAttr(QStringLiteral("Boundary"),
                    QStringLiteral("0 0 %1 %2").arg(Num(boundary.width()), Num(boundary.height())));
    QSharedPointer<XmlNode> fill = XmlNode::Create(QStringLiteral("FillColor"));
    fill->AddAttr(QStringLiteral("Value"), QStringLiteral("255 255 0"));
    object->AddChild(fill, false);
    QStringList paths;
    for (const QRectF& r : qAsConst(mm)) {
        // Path coordinates are relative to the boundary's top-left corner. Each rectangle is one
        // closed subpath, traced top-left, bottom-left, bottom-right, top-right.
        const QRectF rel = r.translated(-left, -top);
        paths << QStringLiteral("M %1 L %2 L %3 L %4 C")
                     .arg(NumPoint(rel.topLeft()), NumPoint(rel.bottomLeft()), NumPoint(rel.bottomRight()), NumPoint(rel.topRight()));
    }
    QSharedPointer<XmlNode> data = XmlNode::Create(QStringLiteral("AbbreviatedData"));
    data->SetText(paths.join(QLatin1Char(' ')));
    object->AddChild(data, false);
    appearance->AddChild(object, false);
    return root;
}

// ---- underline, strike-out, squiggly

QString QGraphicsAnnotTextLine::GetSubtypeText() const
{
    switch (kind) {
    case AnnotType_Squiggly:
        return QStringLiteral("Squiggly");
    case AnnotType_Underline:
        return QStringLiteral("Underline");
    case AnnotType_StrikeOut:
        return QStringLiteral("Strikeout");
    default:
        // Any other kind falls back to Highlight.
        return QStringLiteral("Highlight");
    }
}

void QGraphicsAnnotTextLine::SetTextRect(QList<QRectF>& rects)
{
    prepareGeometryChange();
    classify.Clear();
    textRects.clear();
    rowRects.clear();
    for (const QRectF& r : rects) {
        // The rectangles arrive in scene coordinates; the bounding rectangle of the mapped polygon
        // keeps them axis-aligned in item coordinates.
        const QRectF local = mapFromScene(r).boundingRect();
        textRects.append(local);
        classify.AddRect(local);
    }
    // The rows are rebuilt from scratch, because the classifier was cleared above.
    classify.GetRectByRow(rowRects);
    const QRectF all = Union(textRects);
    bounds = all.isNull() ? QRectF() : all.adjusted(-8, -8, 8, 8);
}

void QGraphicsAnnotTextLine::EndAnnotDraw()
{
    if (WritesNothing())
        RemoveFromScene();
}

double QGraphicsAnnotTextLine::GetDistance(const QPointF& point) const
{
    // The characters marked and the lines drawn under or through them,
    // whatever the drag's height.
    const QPointF p = point - pos();
    // The hit distance is the smaller of the distance to the characters and the distance to the
    // drawn lines.
    double best = DistanceToRects(p, textRects);
    QList<QPointF> points;
    GetLinePoint(points);
    // The points come in pairs, a start and an end for each row.
    for (int i = 0; i + 1 < points.size(); i += 2)
        best = std::min(best, Distance(p, points[i], points[i + 1]));
    return best;
}

QRectF QGraphicsAnnotTextLine::boundingRect() const
{
    return bounds.width() > 0 && bounds.height() > 0 ? bounds : QtHelper::MaxRectF;
}

void QGraphicsAnnotTextLine::GetLinePoint(QList<QPointF>& points) const
{
    for (const QRectF& r : rowRects) {
        double y = 0;
        // Underline and squiggle sit a fixed offset below the row's bottom, and strike-out runs
        // through its middle. Any other kind adds no points, so GetXmlNode then writes nothing.
        if (kind == AnnotType_Underline)
            y = r.y() + r.height() + UnderlineOffset;
        else if (kind == AnnotType_StrikeOut)
            y = r.y() + r.height() / 2;
        else if (kind == AnnotType_Squiggly)
            y = r.y() + r.height() + SquiggleOffset;
        else
            continue;
        points << QPointF(r.x(), y) << QPointF(r.x() + r.width(), y);
    }
}

QList<QPointF> QGraphicsAnnotTextLine::CreateSquigglyPoint(const QPointF& from, const QPointF& to)
{
    // Builds a zigzag: a half step of 2.5 px down to y+2, then 5-px steps that alternate between
    // y-2 and y+2. A shorter last step keeps the same slope. From x 0 to x 10 this gives (0,y),
    // (2.5,y+2), (7.5,y-2) and (10,y). When to is not right of from, only from is returned.
    QList<QPointF> points{from};
    double x = from.x();
    for (int i = 0; to.x() > x; ++i) {
        if (i == 0) {
            x += 2.5;
            points.append(QPointF(x, from.y() + 2));
            continue;
        }
        double next = x + 5;
        double rise = 4;
        if (to.x() < x + 5) {
            next = to.x();
            rise = (to.x() - x) * 2 / 2.5;
        }
        points.append(QPointF(next, i % 2 == 1 ? from.y() + 2 - rise : from.y() - 2 + rise));
        x = next;
    }
    return points;
}

void QGraphicsAnnotTextLine::DrawSquiggly(QPainter* painter, const QPointF& from, const QPointF& to)
{
    const QList<QPointF> points = CreateSquigglyPoint(from, to);
    // Consecutive points are joined, so a single point draws nothing.
    for (int i = 0; i + 1 < points.size(); ++i)
        painter->drawLine(points[i], points[i + 1]);
}

void QGraphicsAnnotTextLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!IsPainted())
        return;
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setPen(Pen());
    QList<QPointF> points;
    GetLinePoint(points);
    for (int i = 0; i + 1 < points.size(); i += 2) {
        if (kind == AnnotType_Squiggly)
            DrawSquiggly(painter, points[i], points[i + 1]);
        else
            painter->drawLine(points[i], points[i + 1]);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (IsSelected())
        DrawRect(painter, bounds);
}

QSharedPointer<XmlNode> QGraphicsAnnotTextLine::GetXmlNode() const
{
    QList<QPointF> points;
    GetLinePoint(points);
    if (points.isEmpty())
        return QSharedPointer<XmlNode>();
    const double lw = OfdConvert::OfdPixelToMM(Pen().widthF());
    // Each drawn line as its points in millimetres.
    QList<QList<QPointF> > lines;
    for (int i = 0; i + 1 < points.size(); i += 2) {
        // Squiggles are saved as their zigzag points, so the file draws the same wave as the
        // screen.
        const QList<QPointF> pixels = kind == AnnotType_Squiggly ? CreateSquigglyPoint(points[i], points[i + 1])
                                                                   : QList<QPointF>{points[i], points[i + 1]};
        QList<QPointF> mm;
        for (const QPointF& p : pixels)
            mm.append(OfdConvert::OfdPixelToMM(sceneOffset(p)));
        lines.append(mm);
    }
    QList<QPointF> all;
    for (const QList<QPointF>& line : qAsConst(lines))
        all.append(line);
    const double margin = kind == AnnotType_Squiggly ? lw + 1.0 : lw;
    // CreatePathAnnot receives every point together with the line width and margin. The lambda
    // writes each line as M followed by L's relative to the origin it is given, and joins the
    // lines with spaces, so one path holds several subpaths.
    return CreatePathAnnot(all, Pen(), margin, [&](const QPointF& origin) {
        QStringList paths;
        for (const QList<QPointF>& line : qAsConst(lines)) {
            QString path;
            for (int i = 0; i < line.size(); ++i)
                path += (i == 0 ? QStringLiteral("M ") : QStringLiteral(" L ")) + NumPoint(line[i] - origin);
            paths << path;
        }
        return paths.join(QLatin1Char(' '));
    });
}
