#include "ofd/render/ofdgraphicspath.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpaintreach.h"
#include "ofd/model/ofdtypeabbreviateddata.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/render/ofddashbound.h"
#include "ofd/render/ofdopacitylayer.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <cmath>
#include <optional>

const double OfdGraphicsPath::DefaultMiterLimit = 3.528;

OfdGraphicsPath::OfdGraphicsPath() = default;
OfdGraphicsPath::~OfdGraphicsPath() = default;

OfdPageItemPath* OfdGraphicsPath::GetPathItem() const
{
    if (pageItem.isNull() || pageItem->GetItemType() != OfdPageItemType_Path)
        return nullptr;
    return static_cast<OfdPageItemPath*>(pageItem.data());
}

void OfdGraphicsPath::Init()
{
    setFlag(QGraphicsItem::ItemHasNoContents, DrawsNothing());
}

bool OfdGraphicsPath::DrawsNothing() const
{
    const OfdPageItemPath* item = GetPathItem();
    return item != nullptr && !item->IsFill() && !item->IsStroke();
}

QRectF OfdGraphicsPath::boundingRect() const
{
    return ExtentOrBoundary(pathExtent.data());
}

QRectF OfdGraphicsPath::DrawnArea()
{
    QRectF area = painterPath->controlPointRect();
    const OfdPageItemPath* item = GetPathItem();
    if (item != nullptr && item->IsStroke() && MakeStrokePen()) {
        const double reach = PenReach(*strokePen);
        area.adjust(-reach, -reach, reach, reach);
    }
    return area;
}

QRectF OfdGraphicsPath::DrawnExtent()
{
    if (GetPathItem() == nullptr || DrawsNothing())
        return QRectF();
    if (painterPath.isNull())
        painterPath = BuildPath();
    QRectF clip;
    const QTransform delta = PaintFrameDelta(IsDrawPattern(), &clip);
    return delta.mapRect(DrawnArea()) & clip;
}

bool OfdGraphicsPath::FillsAndStrokes() const
{
    const OfdPageItemPath* item = GetPathItem();
    return item != nullptr && item->IsFill() && !item->GetFillColor().isNull() && item->IsStroke();
}

bool OfdGraphicsPath::IsDrawPattern() const
{
    const OfdPageItemPath* item = GetPathItem();
    return item != nullptr && item->IsFill() && !item->GetFillColor().isNull()
           && item->GetFillColor()->IsDrawPattern();
}

void OfdGraphicsPath::DrawPattern(QPainter* painter, QSharedPointer<OfdTypeFillColor> color)
{
    QRectF boundary;
    GetBoundary(boundary);
    const QRectF area = painterPath->boundingRect();
    painter->setClipPath(OfdPaintReach::AreaWithin(painter, *painterPath), Qt::IntersectClip);
    color->DrawPattern(painter, boundary, area);
}

void OfdGraphicsPath::DrawShading(QPainter* painter, const QPainterPath& shape,
                                  const QSharedPointer<OfdTypeFillColor>& color)
{
    QRectF boundary;
    GetBoundary(boundary);
    // Painting a gradient they cannot draw themselves, the SVG and PDF
    // engines take the clip as a region, which for a shape reaching
    // billions of pixels away takes all memory.
    const QPainterPath within = OfdPaintReach::AreaWithin(painter, shape);
    painter->setClipPath(within, Qt::IntersectClip);
    color->DrawShading(painter, boundary, within.boundingRect());
}

QPainterPath OfdGraphicsPath::LineToStroke(QPainter* painter)
{
    const OfdDashBound* dashed = Dashes();
    if (dashed == nullptr)
        return *painterPath;
    // Dashes are laid out along the whole line, also where nothing is
    // shown, in steps that no longer move on at far coordinates: a dash is
    // drawn only within a pattern's length and the pen's reach of what the
    // painter shows.
    const double patternLength = dashed->PatternLength();
    QRectF keep;
    QRectF near;
    if (!std::isfinite(patternLength)
        || !OfdPaintReach::GetReach(painter, PenReach(*strokePen) + patternLength + 2, keep, near))
        return *painterPath;
    return OfdPaintReach::LineWithin(*painterPath, keep, near, patternLength, OfdPaintReach::Flattening(painter));
}

// ---- path building

QSharedPointer<QPainterPath> OfdGraphicsPath::BuildPath() const
{
    QSharedPointer<QPainterPath> path(new QPainterPath);
    const OfdPageItemPath* item = GetPathItem();
    if (item != nullptr) {
        const QList<QSharedPointer<OfdAbbreviatedDataItem> > commands = item->GetPathData().GetItems();
        // Most commands add one element: the path is sized once.
        path->reserve(commands.size());
        // A subpath drawn without leaving its point (a line to itself, a
        // point closed on itself) has no length, and Qt keeps nothing of
        // it; round caps show it as a dot (flat and square ones nothing,
        // having no direction). Stroked with them, it is a stub along the x
        // axis, a thousandth of the line's width long.
        const bool dots = item->IsStroke() && QtHelper::ToPenCapStyle(item->GetCap()) == Qt::RoundCap;
        const double width = std::fabs(OfdConvert::OfdMMToPixel(item->GetLineWidth()));
        const double stub = std::isfinite(width) && width > 0 ? width / 1024 : 1.0 / 1024;
        bool inPlace = false;
        for (QSharedPointer<OfdAbbreviatedDataItem> command : commands) {
            if (command.isNull())
                continue;
            const bool moves = command->type == OfdAbbreviatedDataItem::DataType_M
                               || command->type == OfdAbbreviatedDataItem::DataType_S;
            if (moves && inPlace)
                path->lineTo(path->currentPosition() + QPointF(stub, 0));
            CreatePainterPathItem(command, path);
            inPlace = dots && !moves && path->elementCount() > 0
                      && path->elementAt(path->elementCount() - 1).isMoveTo();
        }
        if (inPlace)
            path->lineTo(path->currentPosition() + QPointF(stub, 0));
        // Only the standard's "Even-Odd" fills odd-even; "NonZero" as the
        // standard spells it, the older "NoneZero" and an absent Rule wind.
        path->setFillRule(item->IsEvenOddRule() ? Qt::OddEvenFill : Qt::WindingFill);
    }
    return path;
}

void OfdGraphicsPath::CreatePainterPath()
{
    painterPath = BuildPath();
    ResetExtent();
}

void OfdGraphicsPath::ResetExtent()
{
    const QRectF r = painterPath->controlPointRect();
    pathExtent.reset(new QRectF(r.x() - 2, r.y() - 2, r.width() + 4, r.height() + 4));
}

OfdPathsAhead::OfdPathsAhead(const QList<OfdGraphicsPath*>& items) : items(items) {}

void OfdPathsAhead::Work()
{
    built.reserve(items.size());
    for (const OfdGraphicsPath* item : items)
        built.append(item->BuildPath());
}

void OfdPathsAhead::HandOver()
{
    Wait();
    for (int i = 0; i < items.size() && i < built.size(); ++i) {
        if (items[i]->painterPath.isNull())
            items[i]->painterPath = built[i];
    }
    built.clear();
}

void OfdGraphicsPath::CreatePainterPathItem(QSharedPointer<OfdAbbreviatedDataItem>& command,
                                            QSharedPointer<QPainterPath>& path)
{
    if (command.isNull() || path.isNull())
        return;
    const QList<double>& v = command->valuesQt;
    switch (command->type) {
    case OfdAbbreviatedDataItem::DataType_S:
    case OfdAbbreviatedDataItem::DataType_M:
        if (v.size() >= 2)
            path->moveTo(v[0], v[1]);
        break;
    case OfdAbbreviatedDataItem::DataType_L:
        if (v.size() >= 2)
            path->lineTo(v[0], v[1]);
        break;
    case OfdAbbreviatedDataItem::DataType_Q:
        if (v.size() >= 4)
            path->quadTo(v[0], v[1], v[2], v[3]);
        break;
    case OfdAbbreviatedDataItem::DataType_B:
        if (v.size() >= 6)
            path->cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    case OfdAbbreviatedDataItem::DataType_A: {
        const QList<double>& written = command->values;
        if (v.size() >= 7 && written.size() >= 7)
            ArcTo(*path, v[0], v[1], written[2], written[3] != 0, written[4] != 0,
                  QPointF(v[5], v[6]));
        break;
    }
    case OfdAbbreviatedDataItem::DataType_C:
        path->closeSubpath();
        break;
    default:
        break;
    }
}

namespace {

double VectorAngle(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

} // namespace

void OfdGraphicsPath::ArcTo(QPainterPath& path, double rx, double ry, double angleDegrees,
                            bool largeArc, bool sweep, const QPointF& end)
{
    const QPointF start = path.currentPosition();
    if (start == end)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        path.lineTo(end);
        return;
    }
    const double phi = qDegreesToRadians(std::fmod(angleDegrees, 360.0));
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);

    // The end points in the ellipse's own axes, relative to the chord's middle.
    const double dx2 = (start.x() - end.x()) / 2;
    const double dy2 = (start.y() - end.y()) / 2;
    const double x1 = cosPhi * dx2 + sinPhi * dy2;
    const double y1 = -sinPhi * dx2 + cosPhi * dy2;

    // Radii that cannot span the chord grow until they just do.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        const double scale = std::sqrt(lambda);
        rx *= scale;
        ry *= scale;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    double coef = (num <= 0 || den <= 0) ? 0 : std::sqrt(num / den);
    if (largeArc == sweep)
        coef = -coef;
    const double cx1 = coef * rx * y1 / ry;
    const double cy1 = -coef * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2;

    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    const double theta1 = VectorAngle(1, 0, ux, uy);
    double delta = VectorAngle(ux, uy, vx, vy);
    // With y downwards, growing angles run clockwise on the page.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;

    // Radii or points too large for their squares leave no arc to draw.
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(cx) || !std::isfinite(cy)) {
        path.lineTo(end);
        return;
    }
    const int segments = qMax(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / segments;
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double x, double y) {
        return QPointF(cx + rx * cosPhi * x - ry * sinPhi * y, cy + rx * sinPhi * x + ry * cosPhi * y);
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = theta1 + i * step;
        const double a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0);
        const double c1 = std::cos(a1), s1 = std::sin(a1);
        const QPointF p1 = map(c0 - t * s0, s0 + t * c0);
        const QPointF p2 = map(c1 + t * s1, s1 - t * c1);
        const QPointF p3 = (i == segments - 1) ? end : map(c1, s1);
        path.cubicTo(p1, p2, p3);
    }
}

double OfdGraphicsPath::ToQtMiterLimit(double ofdMiterLimit)
{
    // At a corner of angle θ the OFD miter is 1 / sin(θ/2) widths long and
    // is kept while that does not exceed the limit. Qt keeps the miter while
    // the tip lies at most limit × width beyond the end of the outer edge,
    // which is cot(θ/2) / 2 widths; both agree at the limiting angle with
    // cot = sqrt(limit² - 1). Sharper corners are cut short by Qt rather
    // than bevelled, close to the same look.
    if (!(ofdMiterLimit > 1))
        return 0;
    return std::sqrt(ofdMiterLimit * ofdMiterLimit - 1) / 2;
}

// ---- pen and brush

void OfdGraphicsPath::ResolveColors()
{
    if (colorsResolved)
        return;
    colorsResolved = true;
    const OfdPageItemPath* item = GetPathItem();
    if (item == nullptr)
        return;
    strokeColor = item->GetStrokeColor();
    if (strokeColor.isNull())
        strokeColor = item->GetDrawParamColor(ColorType_Stroke);
    // A fill colour made without a colour space (ID -1) gives way to the
    // draw parameter's.
    fillColor = item->GetFillColor();
    if (fillColor.isNull() || fillColor->ColorSpace == -1)
        fillColor = item->GetDrawParamColor(ColorType_Fill);
}

bool OfdGraphicsPath::CreateQtPenFromColor()
{
    const OfdPageItemPath* item = GetPathItem();
    if (item == nullptr)
        return false;
    ResolveColors();
    strokePen.reset();
    // The object's Alpha dims all it draws as it is painted (ApplyOpacity).
    if (strokeColor.isNull()) {
        strokePen = CreateDefaultPen(255);
    } else {
        const QSharedPointer<OfdTypeColorSpace> space = item->GetColorSpace(strokeColor->ColorSpace);
        if (space.isNull())
            return false;
        strokePen = CreatePen(*strokeColor, *space, 255);
    }
    if (strokePen.isNull())
        return false;
    // Some generators write the width of lines drawn leftwards or upwards
    // as negative; the magnitude is the width.
    strokePen->setWidthF(qAbs(OfdConvert::OfdMMToPixel(item->GetLineWidth())));
    return true;
}

bool OfdGraphicsPath::CreateQtPen()
{
    if (!CreateQtPenFromColor())
        return false;
    const OfdPageItemPath* item = GetPathItem();
    strokePen->setJoinStyle(QtHelper::ToPenJoinStyle(item->GetJoin()));
    strokePen->setCapStyle(QtHelper::ToPenCapStyle(item->GetCap()));

    // MiterLimit is a ratio to the line width, not a length. The model's
    // fallback is not the standard's, so the default is taken here.
    const double miterLimit = item->IsHaveMiterLimit() ? item->GetMiterLimit() : DefaultMiterLimit;
    strokePen->setMiterLimit(ToQtMiterLimit(miterLimit));

    if (item->IsHaveDashPattern()) {
        double width = strokePen->widthF();
        if (width <= 0)
            width = 1.0;
        QVector<qreal> pattern;
        double sum = 0;
        bool valid = true;
        for (float value : item->GetDashPattern()) {
            const double length = OfdConvert::OfdMMToPixel(value) / width;
            if (!(length >= 0) || !std::isfinite(length))
                valid = false;
            sum += length;
            pattern.append(length);
        }
        // A list of odd length repeats to give dash and gap pairs: the
        // pattern is twice as long, and an offset is taken along all of it
        // ("3" from 4 starts a millimetre into the gap).
        if (pattern.size() % 2 == 1) {
            pattern += pattern;
            sum *= 2;
        }
        if (valid && sum > 0 && std::isfinite(sum)) {
            strokePen->setDashPattern(pattern);
            // Within one pattern length: Qt steps through whole patterns
            // to reach the offset. One of no number starts the pattern.
            const double offset = OfdConvert::OfdMMToPixel(item->GetDashOffset()) / width;
            double within = std::isfinite(offset) ? std::fmod(offset, sum) : 0;
            if (within < 0)
                within += sum;
            strokePen->setDashOffset(within < sum ? within : 0);
        }
    }
    return true;
}

bool OfdGraphicsPath::MakeStrokePen()
{
    if (strokePen.isNull()) {
        if (!CreateQtPen())
            return false;
        SharePen(strokePen);
    }
    return true;
}

OfdDashBound* OfdGraphicsPath::Dashes()
{
    if (strokePen.isNull() || strokePen->style() != Qt::CustomDashLine)
        return nullptr;
    if (!dashes)
        dashes.reset(new OfdDashBound(*strokePen));
    return dashes.get();
}

bool OfdGraphicsPath::SetPaintPen(QPainter* painter)
{
    if (!MakeStrokePen())
        return false;
    painter->setPen(*strokePen);
    return true;
}

bool OfdGraphicsPath::CreateQtBrush()
{
    const OfdPageItemPath* item = GetPathItem();
    if (item == nullptr)
        return false;
    ResolveColors();
    if (fillColor.isNull())
        return false;
    const QSharedPointer<OfdTypeColorSpace> space = item->GetColorSpace(fillColor->ColorSpace);
    if (space.isNull())
        return false;
    fillBrush = CreateBrush(*fillColor, *space);
    return !fillBrush.isNull();
}

bool OfdGraphicsPath::SetPaintBrush(QPainter* painter)
{
    if (fillBrush.isNull()) {
        if (!CreateQtBrush())
            return false;
        ShareBrush(fillBrush);
    }
    painter->setBrush(*fillBrush);
    return true;
}

// ---- painting

void OfdGraphicsPath::PaintItem(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (firstPaint)
        prepareGeometryChange();
    if (painterPath.isNull())
        CreatePainterPath();
    const OfdPageItemPath* item = GetPathItem();
    if (item == nullptr)
        return;

    if (item->IsFill() && !item->GetFillColor().isNull()) {
        painter->save();
        const QSharedPointer<OfdTypeFillColor> color = item->GetFillColor();
        if (color->IsDrawPattern()) {
            DrawPattern(painter, color);
        } else if (color->IsDrawShading()) {
            DrawShading(painter, *painterPath, color);
        } else if (SetPaintBrush(painter)) {
            painter->fillPath(*painterPath, *fillBrush);
        }
        painter->restore();
    }
    if (item->IsStroke()) {
        ResolveColors();
        if (!strokeColor.isNull() && strokeColor->IsDrawShading()) {
            if (!SetPaintPen(painter))
                return;
            // The outline of a line cut to what the painter shows, or of
            // dashes laid out for it, is that painter's own.
            const QPainterPath line = LineToStroke(painter);
            if (OfdDashBound* dashed = Dashes()) {
                for (const OfdDashBound::Part& part : dashed->Parts(painter, line, PenReach(*strokePen), true)) {
                    painter->save();
                    painter->setOpacity(painter->opacity() * part.share);
                    DrawShading(painter, QPainterPathStroker(part.pen).createStroke(part.line), strokeColor);
                    painter->restore();
                }
                return;
            }
            QPainterPath outline;
            if (line == *painterPath) {
                if (strokeOutline.isNull())
                    strokeOutline.reset(new QPainterPath(QPainterPathStroker(*strokePen).createStroke(line)));
                outline = *strokeOutline;
            } else {
                outline = QPainterPathStroker(*strokePen).createStroke(line);
            }
            DrawShading(painter, outline, strokeColor);
            return;
        }
        const bool ownPen = SetPaintPen(painter);
        painter->setBrush(Qt::NoBrush);
        const QPainterPath line = LineToStroke(painter);
        OfdDashBound* dashed = ownPen ? Dashes() : nullptr;
        if (dashed != nullptr)
            OfdDashBound::Draw(painter, dashed->Parts(painter, line, PenReach(*strokePen)));
        else
            painter->drawPath(line);
    }
}

namespace {

// Qt keeps a converted copy of a path once it has been drawn, about 3 KB
// however small the path; a page of many small paths would hold one per
// path. A no-op edit drops it, and it is made again at the next paint,
// which costs little for small paths.
void DropDrawCache(QPainterPath& path)
{
    if (path.elementCount() == 0 || path.elementCount() > 64)
        return;
    const QPainterPath::Element first = path.elementAt(0);
    path.setElementPositionAt(0, first.x, first.y);
}

} // namespace

void OfdGraphicsPath::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                            QWidget* widget)
{
    Q_UNUSED(widget)
    if (DrawsNothing() || IsLeftToGroupLayer() || !IsVisible())
        return;
    // Restored as the paint returns.
    const PaintStateScope state(painter, option);
    QTransform delta;
    ApplyPaintFrame(painter, IsDrawPattern(), firstPaint ? &delta : nullptr);
    if (firstPaint) {
        // A path built ahead is the one the first paint would build.
        if (painterPath.isNull())
            painterPath = BuildPath();
        ResetExtent();
    }
    const double opacity = GetOpacity();
    // The Alpha is the whole object's: its outline over its fill shows as
    // one, not dimmed twice, where a layer can be had.
    std::optional<OfdOpacityLayer> layer;
    if (opacity < 1.0 && FillsAndStrokes())
        layer.emplace(painter, opacity, DrawnArea(), GetLayerBudget());
    if (!layer || layer->LeftToParts()) {
        if (opacity < 1.0)
            painter->setOpacity(painter->opacity() * opacity);
        PaintItem(painter);
    } else if (QPainter* into = layer->Painter()) {
        PaintItem(into);
    } else if (firstPaint) {
        prepareGeometryChange();
    }
    layer.reset();
    DropDrawCache(*painterPath);
    if (firstPaint && !pathExtent.isNull()) {
        QRectF extent = *pathExtent;
        const QRectF clip = painter->clipBoundingRect();
        if (clip.width() > 0 && clip.height() > 0)
            extent = clip & extent;
        pathExtent.reset(new QRectF(delta.mapRect(extent)));
    }
    firstPaint = false;
}
