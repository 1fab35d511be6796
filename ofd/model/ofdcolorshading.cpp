#include "ofd/model/ofdcolorshading.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpaintreach.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/xmlnode.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

const QString AxialShd = QStringLiteral("AxialShd");
const QString RadialShd = QStringLiteral("RadialShd");
const QString GouraudShd = QStringLiteral("GouraudShd");
const QString LaGouraudShd = QStringLiteral("LaGouraudShd");

// The share of a radial gradient given up at an end that does not go on,
// to make room for a transparent stop (Qt pads with the outermost stops);
// below one step of Qt's colour table.
const double EndGap = 0.0005;

QPointF ParsePoint(const QString& text)
{
    const QStringList parts = OfdHelper::SplitList(text);
    if (parts.size() < 2)
        return QPointF();
    return OfdConvert::OfdMMToPixel(QPointF(OfdHelper::StringToFloat(parts[0]),
                                            OfdHelper::StringToFloat(parts[1])));
}

double Length(const QPointF& p)
{
    return std::sqrt(p.x() * p.x() + p.y() * p.y());
}

double FarthestCorner(const QPointF& from, const QRectF& rect)
{
    return qMax(qMax(Length(rect.topLeft() - from), Length(rect.topRight() - from)),
                qMax(Length(rect.bottomLeft() - from), Length(rect.bottomRight() - from)));
}

// The convex hull of two discs, neither inside the other; a radius of 0 is
// a point.
QPainterPath DiscHull(const QPointF& ca, double ra, const QPointF& cb, double rb)
{
    const QPointF delta = cb - ca;
    const double d = Length(delta);
    const QPointF u = delta / d;
    const QPointF v(-u.y(), u.x());
    // Both outer tangents touch the discs where the outward normal n has
    // n·u = (ra - rb) / d.
    const double cosPhi = qBound(-1.0, (ra - rb) / d, 1.0);
    const double sinPhi = std::sqrt(1 - cosPhi * cosPhi);
    const QPointF n1 = u * cosPhi + v * sinPhi;
    const QPointF n2 = u * cosPhi - v * sinPhi;
    QPainterPath hull;
    hull.addPolygon(QPolygonF({ca + n1 * ra, cb + n1 * rb, cb + n2 * rb, ca + n2 * ra}));
    hull.closeSubpath();
    if (ra > 0) {
        QPainterPath disc;
        disc.addEllipse(ca, ra, ra);
        hull = hull.united(disc);
    }
    if (rb > 0) {
        QPainterPath disc;
        disc.addEllipse(cb, rb, rb);
        hull = hull.united(disc);
    }
    return hull;
}

// The disc within the rectangle, its edge within a quarter pixel.
QPolygonF DiscInRect(const QPointF& c, double r, const QRectF& rect)
{
    const QPointF centre = rect.center();
    const double reach = Length(rect.bottomRight() - centre);
    const double apart = Length(c - centre);
    if (apart - r >= reach || !(r > 0))
        return QPolygonF();
    if (apart + reach <= r)
        return QPolygonF(rect);
    const double step = std::acos(qMax(-1.0, 1 - 0.25 / r));
    const int corners = qBound(16, int(std::ceil(2 * M_PI / qMax(step, 1e-9))), 1 << 16);
    QPolygonF disc;
    disc.reserve(corners);
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * i / corners;
        disc.append(c + QPointF(std::cos(angle), std::sin(angle)) * r);
    }
    return OfdPaintReach::ClipPolygon(disc, rect);
}

// Where the circles past the end of a cone pass within the area: the disc
// of the end circle and, beyond the chord through its tangent points, the
// strip between the outer tangents (c1 + n r1 on each, n·u = cosPhi). The
// same region as DiscHull gives with a far circle, without reaching it.
QPainterPath ConeBeyondEnd(const QPointF& c1, double r1, const QPointF& u, double cosPhi, const QRectF& area)
{
    const QRectF rect = area.adjusted(-1, -1, 1, 1);
    const QPointF v(-u.y(), u.x());
    const double sinPhi = std::sqrt(qMax(0.0, 1 - cosPhi * cosPhi));
    const QPointF n1 = u * cosPhi + v * sinPhi;
    const QPointF n2 = u * cosPhi - v * sinPhi;
    QPolygonF strip = OfdPaintReach::ClipPolygon(QPolygonF(rect), n1, QPointF::dotProduct(c1, n1) + r1);
    strip = OfdPaintReach::ClipPolygon(strip, n2, QPointF::dotProduct(c1, n2) + r1);
    strip = OfdPaintReach::ClipPolygon(strip, -u, -(QPointF::dotProduct(c1, u) + r1 * cosPhi));
    QPainterPath region;
    if (strip.size() >= 3)
        region.addPolygon(strip);
    region.closeSubpath();
    const QPolygonF disc = DiscInRect(c1, r1, rect);
    if (disc.size() >= 3) {
        QPainterPath discPath;
        discPath.addPolygon(disc);
        discPath.closeSubpath();
        region = region.united(discPath);
    }
    return region;
}

// Where the circles of a cone pass from the circle (c, r) on, each step
// moving them by dc and growing them by dr: they shrink to a point, or grow
// more slowly than they move, so that far enough on they leave the area.
// Nearly as fast as they move, they take that far: the region is then taken
// within the area. Circles within limit of start are drawn as they are.
QPainterPath ConeFrom(const QPointF& c, double r, const QPointF& dc, double dr, const QRectF& area,
                      const QPointF& start, double limit)
{
    const double d = Length(dc);
    const double far = dr < 0 ? r / -dr : 1 + (r + FarthestCorner(c, area)) / (d - dr);
    const QPointF end = c + dc * far;
    return Length(end - start) <= limit ? DiscHull(c, r, end, dr < 0 ? 0 : r + dr * far)
                                        : ConeBeyondEnd(c, r, dc / d, -dr / d, area);
}

} // namespace

const double OfdSpecialColor_Shading::RadialBound = 4096;
const double OfdSpecialColor_Shading::MinRadialReach = 16;
const double OfdSpecialColor_Shading::MaxRuns = 1024;
const double OfdSpecialColor_Shading::MaxConeRuns = 256;

OfdSpecialColor_Shading::OfdSpecialColor_Shading() = default;
OfdSpecialColor_Shading::~OfdSpecialColor_Shading() = default;

QSharedPointer<XmlNode> OfdSpecialColor_Shading::GetShadingNode(const QSharedPointer<XmlNode>& colour)
{
    if (colour.isNull())
        return QSharedPointer<XmlNode>();
    for (const QSharedPointer<XmlNode>& child : colour->GetChildren()) {
        const QString name = child->GetName();
        if (name == AxialShd || name == RadialShd || name == GouraudShd || name == LaGouraudShd)
            return child;
    }
    return QSharedPointer<XmlNode>();
}

bool OfdSpecialColor_Shading::IsMesh(const QSharedPointer<XmlNode>& shading)
{
    return !shading.isNull() && (shading->GetName() == GouraudShd || shading->GetName() == LaGouraudShd);
}

void OfdSpecialColor_Shading::ParseXml(QSharedPointer<XmlNode>& colour)
{
    const QSharedPointer<XmlNode> shading = GetShadingNode(colour);
    if (shading.isNull())
        return;
    const QString name = shading->GetName();
    if (name == GouraudShd || name == LaGouraudShd) {
        shadingType = name == GouraudShd ? Shading_Gouraud : Shading_LaGouraud;
        return;
    }
    shadingType = name == AxialShd ? Shading_Axial : Shading_Radial;
    startPoint = ParsePoint(shading->GetAttr(QStringLiteral("StartPoint")));
    endPoint = ParsePoint(shading->GetAttr(QStringLiteral("EndPoint")));
    if (shadingType == Shading_Radial) {
        startRadius = OfdConvert::OfdMMToPixel(shading->GetAttr_Double(QStringLiteral("StartRadius"), 0));
        endRadius = OfdConvert::OfdMMToPixel(shading->GetAttr_Double(QStringLiteral("EndRadius"), 0));
    }
    // A point or radius that is not a number places no colour: the shading
    // draws nothing.
    for (double number : {startPoint.x(), startPoint.y(), endPoint.x(), endPoint.y(), startRadius, endRadius}) {
        if (!std::isfinite(number))
            shadingType = 0;
    }
    extend = shading->GetAttr_Int(QStringLiteral("Extend"), 0) & (Extend_Start | Extend_End);
    const QString map = shading->GetAttr(QStringLiteral("MapType"));
    mapType = map == QLatin1String("Repeat") ? Map_Repeat
              : map == QLatin1String("Reflect") ? Map_Reflect
                                                 : Map_Direct;
    mapUnit = OfdConvert::OfdMMToPixel(shading->GetAttr_Double(QStringLiteral("MapUnit"), 0));
    ParseSegments(shading, colour->GetAttr_Int(OfdXmlName::ColorSpace, 0),
                  OfdHelper::ParseAlpha(colour->GetAttr(OfdXmlName::Alpha)));
}

void OfdSpecialColor_Shading::ParseSegments(const QSharedPointer<XmlNode>& shading, int colourSpace,
                                            int alpha)
{
    QList<QSharedPointer<XmlNode> > segments;
    for (const QSharedPointer<XmlNode>& child : shading->GetChildren()) {
        if (child->GetName() == QLatin1String("Segment"))
            segments.append(child);
    }
    OfdTypeColorSpace rgb;
    rgb.Type = QStringLiteral("RGB");
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    stops.clear();
    for (int i = 0; i < segments.size(); ++i) {
        const QSharedPointer<XmlNode>& segment = segments[i];
        const QSharedPointer<XmlNode> colorNode = segment->GetChildByName(QStringLiteral("Color"));
        if (colorNode.isNull())
            continue;
        // Segments without a Position are spread evenly.
        double position = segments.size() > 1 ? double(i) / (segments.size() - 1) : 0;
        if (!segment->GetAttr(QStringLiteral("Position")).isEmpty())
            position = segment->GetAttr_Double(QStringLiteral("Position"), position);
        if (!std::isfinite(position))
            continue;
        OfdTypeFillColor color;
        color.ColorSpace = colorNode->GetAttr(OfdXmlName::ColorSpace).isEmpty()
                               ? colourSpace
                               : colorNode->GetAttr_Int(OfdXmlName::ColorSpace, 0);
        OfdHelper::ParseColorValue(colorNode->GetAttr(OfdXmlName::Value), color.Value);
        color.Alpha = OfdHelper::ParseAlpha(colorNode->GetAttr(OfdXmlName::Alpha)) * qBound(0, alpha, 255) / 255;
        QSharedPointer<OfdTypeColorSpace> space;
        if (!pageRes.isNull())
            space = pageRes->GetColorSpace(color.ColorSpace);
        if (space.isNull() && !document.isNull())
            space = document->GetColorSpace(color.ColorSpace);
        stops.append(QGradientStop(qBound(0.0, position, 1.0),
                                   OfdHelper::CreateQColor(color, space.isNull() ? rgb : *space)));
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    // Qt keeps one stop per position; a hard edge keeps both colours.
    for (int i = 1; i < stops.size(); ++i) {
        if (stops[i].first <= stops[i - 1].first)
            stops[i].first = qMin(1.0, stops[i - 1].first + 1e-4);
    }
}

void OfdSpecialColor_Shading::DrawBrush(QPainter* painter, const QRectF& target, const QRectF& area)
{
    Q_UNUSED(target)
    if (painter == nullptr || stops.isEmpty())
        return;
    // Only what the painter can show is filled: the shape may reach far past
    // the page, and the geometry is bounded by what is filled.
    QRectF fill = area.adjusted(-2, -2, 2, 2);
    QRectF painted;
    if (OfdPaintReach::GetPaintedArea(painter, painted))
        fill &= painted.adjusted(-2, -2, 2, 2);
    if (!(fill.width() > 0) || !(fill.height() > 0) || !OfdHelper::IsFiniteRect(fill))
        return;
    if (shadingType == Shading_Axial)
        DrawAxial(painter, fill);
    else if (shadingType == Shading_Radial)
        DrawRadial(painter, fill);
}

void OfdSpecialColor_Shading::DrawAxial(QPainter* painter, const QRectF& area)
{
    const QPointF axis = endPoint - startPoint;
    const double length = Length(axis);
    if (!(length > 0) || !std::isfinite(length))
        return;
    const QPointF u = axis / length;
    QLinearGradient gradient(startPoint, endPoint);
    bool fine = false;
    const double unit = RunLength(painter, area, &fine);
    if (unit > 0) {
        // One run of the segments every MapUnit along the axis.
        gradient = QLinearGradient(startPoint, startPoint + u * unit);
        gradient.setSpread(RunSpread());
    }
    gradient.setStops(stops);
    const QBrush brush = fine ? QBrush(MeanColour()) : QBrush(gradient);
    painter->save();
    if (extend != (Extend_Start | Extend_End)) {
        // Only the band across the axis between the ends that do not go on.
        const QPointF v(-u.y(), u.x());
        const double reach = length + FarthestCorner(startPoint, area) + 1;
        const double from = (extend & Extend_Start) ? -reach : 0;
        const double to = (extend & Extend_End) ? reach : length;
        QPainterPath band;
        band.addPolygon(QPolygonF({startPoint + u * from + v * reach, startPoint + u * to + v * reach,
                                   startPoint + u * to - v * reach, startPoint + u * from - v * reach}));
        band.closeSubpath();
        painter->setClipPath(band, Qt::IntersectClip);
    }
    painter->fillRect(area, brush);
    painter->restore();
}

QGradientStops OfdSpecialColor_Shading::GetRadialStops(bool reversed, int goesOn) const
{
    const bool padStart = !(goesOn & Extend_Start);
    const bool padEnd = !(goesOn & Extend_End);
    const double low = padStart ? EndGap : 0;
    const double high = padEnd ? 1 - EndGap : 1;
    QGradientStops result;
    if (padStart) {
        QColor clear = stops.first().second;
        clear.setAlpha(0);
        result.append(QGradientStop(0, clear));
    }
    for (const QGradientStop& stop : stops)
        result.append(QGradientStop(low + stop.first * (high - low), stop.second));
    if (padEnd) {
        QColor clear = stops.last().second;
        clear.setAlpha(0);
        result.append(QGradientStop(1, clear));
    }
    if (reversed) {
        std::reverse(result.begin(), result.end());
        for (QGradientStop& stop : result)
            stop.first = 1 - stop.first;
    }
    return result;
}

void OfdSpecialColor_Shading::DrawRadial(QPainter* painter, const QRectF& area)
{
    QPointF c0 = startPoint;
    QPointF c1 = endPoint;
    double r0 = qMax(0.0, startRadius);
    double r1 = qMax(0.0, endRadius);
    // Qt works out radial gradients in single precision: circles far larger
    // than the area, or far from it, overflow there. Such circles are scaled
    // about the area's centre until they are within a bound of its size;
    // the scaling keeps how the circles lie to each other, and what it
    // changes lies far outside what is shown. Real shadings are well within.
    const QPointF centre = area.center();
    const double limit = RadialBound * qMax(MinRadialReach, Length(area.bottomRight() - centre));
    const double farthest = qMax(qMax(Length(c0 - centre), Length(c1 - centre)), qMax(r0, r1));
    if (!std::isfinite(farthest))
        return;
    if (farthest > limit) {
        const double k = limit / farthest;
        c0 = centre + (c0 - centre) * k;
        c1 = centre + (c1 - centre) * k;
        r0 *= k;
        r1 *= k;
    }
    const double d = Length(c1 - c0);
    const double dr = r1 - r0;
    // Circles that neither move nor grow at the bound's precision are one
    // circle: no parameter is found off it.
    const double still = limit * 1e-12;
    if ((d <= still && qAbs(dr) <= still) || !std::isfinite(d) || !std::isfinite(dr))
        return;
    bool fine = false;
    const double unit = RunLength(painter, area, &fine) * (farthest > limit ? limit / farthest : 1);
    if (unit > 0) {
        DrawRadialRuns(painter, area, c0, r0, c1, r1, unit / (d + qAbs(dr)), limit, fine);
        return;
    }
    // Qt runs its extended radial gradient from the focal circle (0) to the
    // centre circle (1) and gives each point the colour of the larger of the
    // two circle parameters that pass through it, if that circle's radius is
    // not negative. PDF readers take the largest parameter whose radius is
    // not negative, within the ends that do not go on.
    QRadialGradient forward(c1, r1, c0, r0);
    forward.setStops(GetRadialStops(false, extend));
    if (d <= qAbs(dr)) {
        // Circles inside one another: one parameter with a radius passes
        // through each point; Qt finds it when the radius grows along its
        // run, so shrinking circles are run backwards.
        if (dr >= 0) {
            painter->fillRect(area, QBrush(forward));
        } else {
            QRadialGradient backward(c0, r0, c1, r1);
            backward.setStops(GetRadialStops(true, extend));
            painter->fillRect(area, QBrush(backward));
        }
        return;
    }
    // A cone: both parameters through a point have a radius, and with the
    // end going on the larger is the one wanted.
    painter->fillRect(area, QBrush(forward));
    if (extend & Extend_End)
        return;
    // Otherwise, where circles beyond the end pass, the point takes the
    // smaller parameter, which Qt gives with the gradient run backwards.
    // The forward run found only parameters past the end there, which its
    // transparent end stop hid; the backward run goes on top, clipped with
    // hard edges so that it takes exactly the pixels the forward run left.
    const QPainterPath beyondEnd = ConeFrom(c1, r1, c1 - c0, dr, area, c0, limit);
    QRadialGradient backward(c0, r0, c1, r1);
    backward.setStops(GetRadialStops(true, extend));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setClipPath(beyondEnd, Qt::IntersectClip);
    painter->fillRect(area, QBrush(backward));
    painter->restore();
}

double OfdSpecialColor_Shading::RunLength(QPainter* painter, const QRectF& area, bool* fine) const
{
    if (mapType == Map_Direct || !(mapUnit > 0) || !std::isfinite(mapUnit))
        return 0;
    // Runs finer than this share of the area cannot be told apart on it, and
    // each costs the PDF engine a function: a MapUnit of a millionth of a
    // millimetre would take gigabytes.
    const double unit = qMax(mapUnit, Length(area.bottomRight() - area.center()) / MaxRuns);
    // Narrower than a device pixel, runs show as their mean colour; drawn,
    // each device would catch other colours of them.
    *fine = unit * std::sqrt(std::fabs(painter->combinedTransform().determinant())) < 1;
    return unit;
}

QColor OfdSpecialColor_Shading::MeanColour() const
{
    // The stops' colours, taken straight between stops and held before the
    // first and after the last, averaged over the run.
    double sum[4] = {0, 0, 0, 0};
    const auto add = [&sum](const QColor& colour, double weight) {
        sum[0] += colour.redF() * weight;
        sum[1] += colour.greenF() * weight;
        sum[2] += colour.blueF() * weight;
        sum[3] += colour.alphaF() * weight;
    };
    add(stops.first().second, stops.first().first);
    for (int i = 1; i < stops.size(); ++i) {
        const double span = stops[i].first - stops[i - 1].first;
        add(stops[i - 1].second, span / 2);
        add(stops[i].second, span / 2);
    }
    add(stops.last().second, 1 - stops.last().first);
    QColor mean;
    mean.setRgbF(qBound(0.0, sum[0], 1.0), qBound(0.0, sum[1], 1.0), qBound(0.0, sum[2], 1.0),
                 qBound(0.0, sum[3], 1.0));
    return mean;
}

QColor OfdSpecialColor_Shading::ColourAt(double position) const
{
    if (position <= stops.first().first)
        return stops.first().second;
    for (int i = 1; i < stops.size(); ++i) {
        if (position <= stops[i].first) {
            const double share = (position - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            const QColor& a = stops[i - 1].second;
            const QColor& b = stops[i].second;
            QColor mixed;
            mixed.setRgbF(a.redF() + (b.redF() - a.redF()) * share, a.greenF() + (b.greenF() - a.greenF()) * share,
                          a.blueF() + (b.blueF() - a.blueF()) * share, a.alphaF() + (b.alphaF() - a.alphaF()) * share);
            return mixed;
        }
    }
    return stops.last().second;
}

QGradientStops OfdSpecialColor_Shading::GetRunStops(double from, double to, bool reversed) const
{
    // The colour of a point some runs from the start circle: its share of
    // its run, mirrored in every other run when they reflect.
    const auto share = [this](double runs) {
        const double whole = std::floor(runs);
        const double part = runs - whole;
        return mapType == Map_Reflect && std::fmod(whole, 2.0) != 0 ? 1 - part : part;
    };
    QGradientStops result;
    result.append(QGradientStop(0, ColourAt(share(from))));
    for (double run = std::floor(from); run < to; ++run) {
        const bool mirrored = mapType == Map_Reflect && std::fmod(run, 2.0) != 0;
        for (int i = 0; i < stops.size(); ++i) {
            const QGradientStop& stop = stops[mirrored ? stops.size() - 1 - i : i];
            const double at = (run + (mirrored ? 1 - stop.first : stop.first) - from) / (to - from);
            // Qt keeps one stop per position: a hard edge keeps both colours.
            if (at > 0 && at < 1)
                result.append(QGradientStop(qMax(at, result.last().first + 1e-9), stop.second));
        }
    }
    result.append(QGradientStop(qMax(1.0, result.last().first + 1e-9), ColourAt(share(to))));
    const double last = result.last().first;
    for (QGradientStop& stop : result)
        stop.first = reversed ? 1 - stop.first / last : stop.first / last;
    if (reversed)
        std::reverse(result.begin(), result.end());
    return result;
}

QGradient::Spread OfdSpecialColor_Shading::RunSpread() const
{
    return mapType == Map_Repeat ? QGradient::RepeatSpread : QGradient::ReflectSpread;
}

void OfdSpecialColor_Shading::DrawRadialRuns(QPainter* painter, const QRectF& area, const QPointF& c0, double r0,
                                             const QPointF& c1, double r1, double run, double limit, bool fine)
{
    const QPointF dc = c1 - c0;
    const double d = Length(dc);
    const double dr = r1 - r0;
    const bool startGoesOn = extend & Extend_Start;
    const bool endGoesOn = extend & Extend_End;
    // The circles of the shading at t (0 the start circle, 1 the end).
    const auto centre = [&](double t) { return c0 + dc * t; };
    const auto radius = [&](double t) { return r0 + dr * t; };
    // A gradient over one run from the start circle (Qt's 0) on towards way
    // (+1 or -1), going on by Qt's spread. Qt gives a point the larger of
    // its parameters, which is that of the larger t going on and of the
    // smaller going back; a run back has its stops reversed to repeat as
    // the runs on do.
    const auto gradient = [&](int way) {
        if (fine)
            return QBrush(MeanColour());
        QRadialGradient made(centre(way * run), radius(way * run), c0, r0);
        made.setSpread(RunSpread());
        made.setStops(GetRadialStops(mapType == Map_Repeat && way < 0, Extend_Start | Extend_End));
        return QBrush(made);
    };
    const QRectF rect = area.adjusted(-1, -1, 1, 1);
    QPainterPath all;
    all.addRect(rect);
    const auto disc = [&](double t) {
        QPainterPath path;
        const QPolygonF polygon = DiscInRect(centre(t), radius(t), rect);
        if (polygon.size() >= 3) {
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        return path;
    };
    const auto fillWithin = [&](const QPainterPath& region, const QBrush& brush) {
        painter->save();
        painter->setClipPath(region, Qt::IntersectClip);
        painter->fillRect(area, brush);
        painter->restore();
    };
    // The Extend attribute narrows to the points whose circle lies within
    // the ends that do not go on.
    if (d <= qAbs(dr)) {
        // Circles inside one another, one through each point: those before
        // the start and past the end lie inside the smaller end circle or
        // outside the larger. Qt finds the circle through a point when the
        // radius grows along its run.
        const bool growing = dr >= 0;
        QPainterPath region = (growing ? endGoesOn : startGoesOn) ? all : disc(growing ? 1 : 0);
        if (!(growing ? startGoesOn : endGoesOn))
            region = region.subtracted(disc(growing ? 0 : 1));
        fillWithin(region, gradient(growing ? 1 : -1));
        return;
    }
    // A cone: a point takes the larger t of the two circles through it that
    // lie within the ends that do not go on.
    // Where the circles from t on pass, going on (way 1) or back (-1).
    const auto sweep = [&](double t, int way) {
        return ConeFrom(centre(t), radius(t), dc * way, dr * way, area, c0, limit);
    };
    // Qt's PDF engine never ends working out how far the runs of a cone go
    // on: the runs the area shows are written as the stops of one gradient
    // instead, from the circle of the least t that passes the area (and
    // has a radius) to that of the most; too many for Qt's colour table to
    // tell apart show their mean colour.
    const double most = (FarthestCorner(c0, area) + r0) / (d - qAbs(dr));
    const double from = dr > 0 ? qMax(-most, -r0 / dr) : -most;
    const double to = dr < 0 ? qMin(most, r0 / -dr) : most;
    const bool runsShown = !fine && (to - from) / run <= MaxConeRuns;
    const auto cone = [&](bool back) {
        if (!runsShown)
            return QBrush(MeanColour());
        QRadialGradient made(centre(back ? from : to), radius(back ? from : to), centre(back ? to : from),
                             radius(back ? to : from));
        made.setStops(GetRunStops(from / run, to / run, back));
        return QBrush(made);
    };
    QPainterPath forward = all;
    if (!endGoesOn)
        forward = (startGoesOn ? sweep(1, -1) : DiscHull(c0, r0, c1, r1)).subtracted(sweep(1, 1));
    else if (!startGoesOn)
        forward = sweep(0, 1);
    fillWithin(forward, cone(false));
    if (endGoesOn)
        return;
    // Past the end circle's reach the smaller t is taken: inside the end
    // circle, and outside the start circle unless the start goes on.
    QPainterPath backward = disc(1);
    if (!startGoesOn)
        backward = backward.subtracted(disc(0));
    fillWithin(backward, cone(true));
}
