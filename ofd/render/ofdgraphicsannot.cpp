/*
 * Gives the annotations drawn in the page view their shared behaviour. The mouse handlers set
 * startPoint and endPoint and finally drawEnd. Static helpers draw the red dots, end-point rings
 * and grey border handles that the kinds reuse. The saving helpers build the "Annot" XML element:
 * CreatePathAnnot combines MarginBox, CreateAnnotNode and ObjectId into one PathObject, and only
 * the path text comes from the caller's function. Object IDs come from the owning scene's document
 * counter and are cached in objectIds, so repeated saves reuse them. The serial is assigned only
 * by SetOper.
 */
#include "ofd/render/ofdgraphicsannot.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdsceneannotopers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The creator and creation time are fixed at construction. layerType marks the item as a newly
// added annotation.
OfdGraphicsAnnot::OfdGraphicsAnnot()
    : creator(QStringLiteral("Administrator")),
      created(QDateTime::currentDateTime())
{
    layerType = OfdItemLayerType_NewAnnot;
}

OfdGraphicsAnnot::~OfdGraphicsAnnot() = default;

EN_AnnotType OfdGraphicsAnnot::ToAnnotType(EN_OfdViewType mode)
{
    // Lookup is by position counted from OfdViewType_AnnotLine, so entry order must follow the
    // drawing modes: AnnotLine gives index 0 (Line), and the thirteenth mode after it gives
    // StrikeOut.
    static const EN_AnnotType kinds[] = {
        AnnotType_Line, AnnotType_Arrow, AnnotType_Rect, AnnotType_Ellipse, AnnotType_Pen,
        AnnotType_Cloud, AnnotType_Polyline, AnnotType_Polygon, AnnotType_Squiggly,
        AnnotType_Link, AnnotType_Text, AnnotType_Highlight, AnnotType_Underline,
        AnnotType_StrikeOut,
    };
    const int index = int(mode) - OfdViewType_AnnotLine;
    // Modes before the first annotation mode, or past the table's end, map to AnnotType_None.
    if (index < 0 || index >= int(sizeof(kinds) / sizeof(kinds[0])))
        return AnnotType_None;
    return kinds[index];
}

void OfdGraphicsAnnot::SetOper(OfdSceneAnnotOpers* opers)
{
    oper = opers;
    // A null opers drops the selection link but keeps the earlier serial.
    if (oper != nullptr)
        serial = oper->genId();
}

double OfdGraphicsAnnot::GetDistance(const QPointF& point) const
{
    Q_UNUSED(point)
    return 1e10;
}

QRectF OfdGraphicsAnnot::GetBox() const
{
    return QtHelper::ToRectF(startPoint, endPoint);
}

void OfdGraphicsAnnot::OnMouseDown(QPointF point)
{
    // A press sets both points, so a release without a move leaves a zero-size box, which IsClick
    // reports as a click.
    startPoint = point;
    endPoint = point;
}

void OfdGraphicsAnnot::OnMouseMove(bool leftButton, QPointF point)
{
    Q_UNUSED(leftButton)
    prepareGeometryChange();
    endPoint = point;
}

void OfdGraphicsAnnot::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    // The page scene reads this through IsDrawEnd to stop feeding the mouse.
    drawEnd = true;
}

void OfdGraphicsAnnot::OnMouseDoubleClick(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    // Only doubleClicked is set here; drawEnd keeps whatever value it had.
    doubleClicked = true;
}

QRectF OfdGraphicsAnnot::HeldArea() const
{
    if (ownerScene == nullptr || ownerScene->GetPageRect().isEmpty())
        return QRectF();
    const QRectF page = ownerScene->GetPageRect();
    // A page too small for the reach keeps the points in its middle third.
    const double reach = std::min(EdgeReach(), std::min(page.width(), page.height()) / 3);
    // Translating by -pos() turns scene coordinates into the item's own, since the item may have
    // been moved.
    return page.adjusted(reach, reach, -reach, -reach).translated(-pos());
}

void OfdGraphicsAnnot::RemoveFromScene()
{
    if (ownerScene != nullptr)
        ownerScene->RemoveNewAddAnnot(this);
}

bool OfdGraphicsAnnot::IsSelected()
{
    if (oper == nullptr || !oper->isSelect(this))
        return false;
    return !IsDrawingOutput();
}

QSharedPointer<OfdAnnotDataItem> OfdGraphicsAnnot::CreateAnnotData()
{
    QSharedPointer<OfdAnnotDataItem> row(new OfdAnnotDataItem);
    row->SetAnnotId(id);
    row->SetAnnotCreator(creator);
    row->SetLastModDate(QtHelper::DatetimeToString(created));
    row->SetAnnotType(GetTypeText());
    row->SetAnnotSubtype(GetSubtypeText());
    row->SetVisible(visible);
    return row;
}

// ---- shared drawing and geometry

const double OfdGraphicsAnnot::DrawPoint_r = 2.5;
// The end-point ring is twice the 2.5-pixel dot, so the dot drawn inside it leaves a visible
// 2.5-pixel band.
const double OfdGraphicsAnnot::DrawEndPoint_r = 5.0;
const double OfdGraphicsAnnot::DrawBorder_r = 5.0;

QSharedPointer<QPen> OfdGraphicsAnnot::CreatePen()
{
    QSharedPointer<QPen> pen(new QPen);
    pen->setColor(QColor(255, 0, 0));
    pen->setWidthF(1.5);
    return pen;
}

double OfdGraphicsAnnot::Distance(const QPointF& a, const QPointF& b)
{
    const QPointF d = a - b;
    return std::sqrt(d.x() * d.x() + d.y() * d.y());
}

double OfdGraphicsAnnot::Distance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double length = Distance(a, b);
    // A zero-length segment is a single point, so the answer is the distance to a.
    if (length <= 0)
        return Distance(p, a);
    // d is the unit direction, t is the projection of p measured from a, and foot is the closest
    // point on the infinite line.
    const QPointF d = (b - a) / length;
    const double t = d.x() * (p.x() - a.x()) + d.y() * (p.y() - a.y());
    const QPointF foot = a + d * t;
    auto between = [](double v, double from, double to) {
        return (from < v && v < to) || (from > v && v > to);
    };
    // The foot counts only when it lies strictly between the ends in x or in y; otherwise the
    // nearer end wins. With a=(0,0) and b=(10,0): p=(5,3) gives foot (5,0) and distance 3, while
    // p=(12,3) gives foot (12,0), outside the segment, and min(√153, √13) ≈ 3.61.
    if (between(foot.x(), a.x(), b.x()) || between(foot.y(), a.y(), b.y()))
        return Distance(p, foot);
    return std::min(Distance(p, a), Distance(p, b));
}

namespace {

QRectF Around(const QPointF& centre, double radius)
{
    // The square is centred on centre, so drawEllipse gives a circle of that radius.
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

void SetPointStyle(QPainter* painter)
{
    painter->setPen(QPen(QColor(255, 255, 255), 1));
    painter->setBrush(QBrush(QColor(255, 0, 0)));
}

void SetEndPointStyle(QPainter* painter)
{
    painter->setPen(QPen(QColor(128, 255, 128), 2));
    painter->setBrush(QBrush(QColor(255, 255, 255)));
}

// The line ends and corners a pen draws, by the names the file gives them;
// empty for the file's defaults (Butt, Miter).
QString CapName(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::RoundCap:
        return QStringLiteral("Round");
    case Qt::SquareCap:
        return QStringLiteral("Square");
    default:
        return QString();
    }
}

QString JoinName(Qt::PenJoinStyle join)
{
    // MiterJoin and SvgMiterJoin fall to the default branch, so no Join attribute is written for
    // them.
    switch (join) {
    case Qt::RoundJoin:
        return QStringLiteral("Round");
    case Qt::BevelJoin:
        return QStringLiteral("Bevel");
    default:
        return QString();
    }
}

} // namespace

void OfdGraphicsAnnot::DrawPoint(QPainter* painter, const QPointF& p)
{
    SetPointStyle(painter);
    painter->drawEllipse(Around(p, DrawPoint_r));
}

void OfdGraphicsAnnot::DrawPoint(QPainter* painter, const QPointF& p, const QPointF& q)
{
    // This forwards to the list form so the style is set once for both points.
    DrawPoint(painter, QList<QPointF>{p, q});
}

void OfdGraphicsAnnot::DrawPoint(QPainter* painter, const QList<QPointF>& points)
{
    SetPointStyle(painter);
    for (const QPointF& p : points)
        painter->drawEllipse(Around(p, DrawPoint_r));
}

void OfdGraphicsAnnot::DrawEndPoint(QPainter* painter, const QPointF& p)
{
    DrawEndPoint(painter, QList<QPointF>{p});
}

void OfdGraphicsAnnot::DrawEndPoint(QPainter* painter, const QPointF& p, const QPointF& q)
{
    DrawEndPoint(painter, QList<QPointF>{p, q});
}

void OfdGraphicsAnnot::DrawEndPoint(QPainter* painter, const QList<QPointF>& points)
{
    // Green-edged white rings are drawn first, then DrawPoint puts the red dots on top of them.
    SetEndPointStyle(painter);
    for (const QPointF& p : points)
        painter->drawEllipse(Around(p, DrawEndPoint_r));
    DrawPoint(painter, points);
}

void OfdGraphicsAnnot::DrawLine(QPainter* painter, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return;
    SetPointStyle(painter);
    double sum = 0;
    // Intermediate points are dotted roughly every 20 pixels along the stroke. The loop stops
    // before the last segment, so the final point is left to DrawEndPoint. Example: with points 12
    // pixels apart, the sums run 12, 24 (dot on points[2], reset), then 12, 24 (dot on points[4]).
    for (int i = 0; i + 2 < points.size(); ++i) {
        sum += Distance(points[i], points[i + 1]);
        if (sum > 20) {
            painter->drawEllipse(Around(points[i + 1], DrawPoint_r));
            sum = 0;
        }
    }
    // With a single point, both end markers land on that point.
    DrawEndPoint(painter, points.first(), points.last());
}

void OfdGraphicsAnnot::DrawBorder(QPainter* painter, const QRectF& rect)
{
    painter->setPen(QPen(QColor(128, 128, 128), 2));
    painter->setBrush(QBrush(QColor(255, 255, 255)));
    const QPointF centre = rect.center();
    // The handles sit at the middles of the four sides.
    for (const QPointF& p : {QPointF(rect.left(), centre.y()), QPointF(rect.right(), centre.y()),
                             QPointF(centre.x(), rect.top()), QPointF(centre.x(), rect.bottom())})
        painter->drawEllipse(Around(p, DrawBorder_r));
}

void OfdGraphicsAnnot::DrawRect(QPainter* painter, const QRectF& rect)
{
    painter->setPen(QPen(QColor(128, 128, 128), 1));
    painter->setBrush(Qt::NoBrush);
    const double gap = DrawBorder_r;
    const QPointF centre = rect.center();
    // Each side is split around its middle handle, leaving a DrawBorder_r gap on each side of the
    // centre. A side no longer than 10 pixels draws no line, and its handle spans it. Example: at
    // width 30, the top edge runs from left to centre−5 and from centre+5 to right.
    if (rect.width() > 2 * gap) {
        for (double y : {rect.top(), rect.bottom()}) {
            painter->drawLine(QPointF(rect.left(), y), QPointF(centre.x() - gap, y));
            painter->drawLine(QPointF(centre.x() + gap, y), QPointF(rect.right(), y));
        }
    }
    if (rect.height() > 2 * gap) {
        for (double x : {rect.left(), rect.right()}) {
            painter->drawLine(QPointF(x, rect.top()), QPointF(x, centre.y() - gap));
            painter->drawLine(QPointF(x, centre.y() + gap), QPointF(x, rect.bottom()));
        }
    }
    DrawBorder(painter, rect);
}

void OfdGraphicsAnnot::DrawPolygon(QPainter* painter, const QList<QPointF>& points, bool closed)
{
    if (points.isEmpty())
        return;
    // Vertices get end-point rings first; the red dots are painted over them at the end.
    SetEndPointStyle(painter);
    for (const QPointF& p : points)
        painter->drawEllipse(Around(p, DrawEndPoint_r));
    SetPointStyle(painter);
    if (closed) {
        const int count = points.size();
        // i runs up to count so the last pair wraps back to points[0]. A midpoint dot marks each
        // side longer than 10 pixels. A single point would pair with itself, so that wrap is
        // skipped.
        for (int i = 1; i <= count; ++i) {
            const QPointF a = points[i - 1];
            const QPointF b = points[i % count];
            if (i == count && count < 2)
                break;
            if (Distance(a, b) > 10)
                painter->drawEllipse(Around((a + b) / 2, DrawPoint_r));
        }
    }
    for (const QPointF& p : points)
        painter->drawEllipse(Around(p, DrawPoint_r));
}

void OfdGraphicsAnnot::DrawStartFlag(QPainter* painter)
{
    // This draws a 5-pixel circle at the item's origin with whatever pen and brush the painter
    // already holds.
    painter->drawEllipse(QRectF(0, 0, 5, 5));
}

// ---- saving

int OfdGraphicsAnnot::ObjectId(int index) const
{
    // Every missing index up to index is filled, so asking for index 2 first also fixes 0 and 1.
    // Without a document, id 7 gives 8, 9, 10 in turn. The list is mutable so that the const
    // saving methods keep their numbers across saves.
    while (objectIds.size() <= index) {
        const QSharedPointer<OfdFileManageBase> document =
            ownerScene != nullptr ? ownerScene->GetFileMange() : QSharedPointer<OfdFileManageBase>();
        // Without a document there is no counter to draw from.
        objectIds.append(document.isNull() ? id + 1 + objectIds.size() : document->CreateNextId());
    }
    return objectIds.at(index);
}

QSharedPointer<XmlNode> OfdGraphicsAnnot::CreateAnnotNode(const QRectF& boundaryMM,
                                                          QSharedPointer<XmlNode>& appearance) const
{
    QSharedPointer<XmlNode> root = XmlNode::Create(QStringLiteral("Annot"));
    root->AddAttr(QStringLiteral("Type"), GetTypeText());
    root->AddAttr(QStringLiteral("Subtype"), GetSubtypeText());
    root->AddAttr(QStringLiteral("ID"), QString::number(id));
    // Readers of the format require both. The file names whoever drew it:
    // the login name, the item's own creator when the system knows none.
    const QString login = QtHelper::GetLoginName();
    root->AddAttr(QStringLiteral("Creator"), login.isEmpty() ? creator : login);
    // Only the date part of the creation time is written.
    root->AddAttr(QStringLiteral("LastModDate"), created.date().toString(QStringLiteral("yyyy-MM-dd")));
    appearance = XmlNode::Create(QStringLiteral("Appearance"));
    // Boundary is x, y, width and height, each written through Num.
    appearance->AddAttr(QStringLiteral("Boundary"), QStringLiteral("%1 %2 %3 %4")
                                                        .arg(Num(boundaryMM.x()), Num(boundaryMM.y()),
                                                             Num(boundaryMM.width()), Num(boundaryMM.height())));
    root->AddChild(appearance, false);
    return root;
}

QRectF OfdGraphicsAnnot::MarginBox(const QList<QPointF>& pointsMM, double margin)
{
    if (pointsMM.isEmpty())
        return QRectF();
    // Seeding from the first point rather than from zero gives the true extremes for any
    // coordinates.
    double minX = pointsMM.first().x(), maxX = minX;
    double minY = pointsMM.first().y(), maxY = minY;
    for (const QPointF& p : pointsMM) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Clamping moves only the near edges; the far edges stay at max plus margin, so the box
    // shrinks rather than shifts. Example: for x from 1 to 8 with margin 2, left is 0 and width is
    // 8+2−0 = 10.
    const double left = std::max(0.0, minX - margin);
    const double top = std::max(0.0, minY - margin);
    return QRectF(left, top, maxX + margin - left, maxY + margin - top);
}

QSharedPointer<XmlNode> OfdGraphicsAnnot::CreatePathAnnot(const QList<QPointF>& pointsMM, const QPen& pen,
                                                          double marginMM,
                                                          const std::function<QString(const QPointF&)>& path) const
{
    if (pointsMM.isEmpty())
        return QSharedPointer<XmlNode>();
    // The box is the Annot's Boundary and also the PathObject's frame. The object sits at 0 0 with
    // the box's size, and path receives the box's corner so it can write coordinates relative to
    // it.
    const QRectF box = MarginBox(pointsMM, marginMM);
    QSharedPointer<XmlNode> appearance;
    QSharedPointer<XmlNode> root = CreateAnnotNode(box, appearance);
    QSharedPointer<XmlNode> object = XmlNode::Create(QStringLiteral("PathObject"));
    object->AddAttr(QStringLiteral("ID"), QString::number(ObjectId(0)));
    object->AddAttr(QStringLiteral("Boundary"),
                    QStringLiteral("0 0 %1 %2").arg(Num(box.width()), Num(box.height())));
    // The pen width is in scene pixels, so it is converted to millimetres like the points.
    object->AddAttr(QStringLiteral("LineWidth"), Num(OfdConvert::OfdPixelToMM(pen.widthF())));
    // Drawn on the page with the pen's ends and corners, reopened with the
    // same: the file's defaults would lengthen the ends and spike corners.
    if (!CapName(pen.capStyle()).isEmpty())
        object->AddAttr(QStringLiteral("Cap"), CapName(pen.capStyle()));
    if (!JoinName(pen.joinStyle()).isEmpty())
        object->AddAttr(QStringLiteral("Join"), JoinName(pen.joinStyle()));
    QSharedPointer<XmlNode> color = XmlNode::Create(QStringLiteral("StrokeColor"));
    const QColor c = pen.color();
    // The colour is written as decimal red, green and blue; the pen's alpha is not written.
    color->AddAttr(QStringLiteral("Value"), QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue()));
    object->AddChild(color, false);
    QSharedPointer<XmlNode> data = XmlNode::Create(QStringLiteral("AbbreviatedData"));
    data->SetText(path(box.topLeft()));
    object->AddChild(data, false);
    appearance->AddChild(object, false);
    return root;
}
