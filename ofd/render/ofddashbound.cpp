#include "ofd/render/ofddashbound.h"

#include "ofd/model/ofdpaintreach.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// How far a dash's caps reach into the gaps beside it, both ends together,
// as the area they cover over the pen's width: none for flat caps, a width
// for square ones, a quarter of pi widths for round ones (two half discs).
double CapReach(double width, Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::SquareCap:
        return width;
    case Qt::RoundCap:
        return width * M_PI / 4;
    default:
        return 0;
    }
}

// Device pixels for each unit of the painter's user space.
double DeviceScale(QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    const double ratio = device == nullptr ? 1.0 : qMax(1.0, device->devicePixelRatioF());
    return std::sqrt(std::fabs(painter->combinedTransform().determinant())) * ratio;
}

// The subpaths of a line as polylines, curves flattened at `flattening`
// points per unit.
QVector<QPolygonF> Polylines(const QPainterPath& line, double flattening)
{
    QVector<QPolygonF> polylines;
    const QTransform there = QTransform::fromScale(flattening, flattening);
    const QTransform back = QTransform::fromScale(1 / flattening, 1 / flattening);
    const int count = line.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = line.elementAt(i);
        if (element.isMoveTo() || polylines.isEmpty()) {
            polylines.append(QPolygonF(QVector<QPointF>{QPointF(element)}));
        } else if (element.isLineTo()) {
            polylines.last().append(QPointF(element));
        } else if (element.isCurveTo() && i + 2 < count) {
            QPainterPath curve(polylines.last().last());
            curve.cubicTo(element, line.elementAt(i + 1), line.elementAt(i + 2));
            const QList<QPolygonF> flat = curve.toSubpathPolygons(there);
            if (!flat.isEmpty()) {
                const QPolygonF points = back.map(flat.first());
                for (int p = 1; p < points.size(); ++p)
                    polylines.last().append(points[p]);
            }
            polylines.last().last() = line.elementAt(i + 2);
            i += 2;
        }
    }
    return polylines;
}

double PolylineLength(const QPolygonF& polyline)
{
    double length = 0;
    for (int i = 1; i < polyline.size(); ++i) {
        const QPointF delta = polyline[i] - polyline[i - 1];
        const double step = std::hypot(delta.x(), delta.y());
        if (std::isfinite(step))
            length += step;
    }
    return length;
}

// The stretch [from, to] of a segment (distances along it from a) that
// lies within rect; false when none does.
bool StretchWithin(const QPointF& a, const QPointF& along, double length, const QRectF& rect, double& from,
                   double& to)
{
    from = 0;
    to = length;
    const auto cut = [&](double start, double step, double low, double high) {
        if (step == 0)
            return start >= low && start <= high;
        double enter = (low - start) / step;
        double leave = (high - start) / step;
        if (enter > leave)
            std::swap(enter, leave);
        from = qMax(from, enter);
        to = qMin(to, leave);
        return from <= to;
    };
    return cut(a.x(), along.x(), rect.left(), rect.right()) && cut(a.y(), along.y(), rect.top(), rect.bottom());
}

// The dashes laid out along a line, in the paths of their tones: those
// that run straight, which Qt's raster engine draws line by line, and those
// that bend round a corner, which it strokes joins and all; and how many
// of each.
struct Laid
{
    explicit Laid(int tones) : straight(tones), bent(tones) {}

    QVector<QPainterPath> straight;
    QVector<QPainterPath> bent;
    double straightCount = 0;
    double bentCount = 0;
};

// A dash laid out point by point, put in its path as it ends: as a straight
// stretch from its first point to its last where that strokes the same to
// within `slack` (a curve flattened finely: no point strays further from
// it, and no turn moves the pen's edge, `reach` from the line, further),
// else as it bends, joins and all. A dash of no length is left out (a dot
// is laid out with a length).
class DashRun
{
public:
    DashRun(Laid& laidOut, double slackIn, double reach)
        : laid(laidOut), slack(slackIn), turn(reach > slack ? slack / reach : 1)
    {
        // Kept as the points are let go, dash after dash.
        between.reserve(8);
    }

    void Begin(int toneIn, const QPointF& point)
    {
        End();
        tone = toneIn;
        first = point;
        last = point;
        count = 1;
    }
    void Add(const QPointF& point)
    {
        if (count >= 2)
            between.append(last);
        last = point;
        ++count;
    }
    void End()
    {
        if (count >= 2)
            Put();
        count = 0;
        between.resize(0);
    }

private:
    // The point before and after the one between at i.
    QPointF Before(int i) const { return i > 0 ? between[i - 1] : first; }
    QPointF After(int i) const { return i + 1 < between.size() ? between[i + 1] : last; }

    void Put()
    {
        const QPointF chord = last - first;
        const double length = std::hypot(chord.x(), chord.y());
        bool straight = length > 0;
        for (int i = 0; straight && i < between.size(); ++i) {
            const QPointF from = between[i] - first;
            const double across = std::fabs(chord.x() * from.y() - chord.y() * from.x()) / length;
            const double along = (chord.x() * from.x() + chord.y() * from.y()) / length;
            straight = across <= slack && along >= -slack && along <= length + slack;
            // The sine of the turn there.
            const QPointF in = between[i] - Before(i);
            const QPointF out = After(i) - between[i];
            const double lengths = std::hypot(in.x(), in.y()) * std::hypot(out.x(), out.y());
            if (straight && lengths > 0) {
                straight = in.x() * out.x() + in.y() * out.y() > 0
                           && std::fabs(in.x() * out.y() - in.y() * out.x()) <= turn * lengths;
            }
        }
        if (straight) {
            laid.straight[tone].moveTo(first);
            laid.straight[tone].lineTo(last);
            ++laid.straightCount;
            return;
        }
        // Two points in one place: no length.
        if (between.isEmpty())
            return;
        QPainterPath& path = laid.bent[tone];
        path.moveTo(first);
        for (const QPointF& point : between)
            path.lineTo(point);
        path.lineTo(last);
        ++laid.bentCount;
    }

    Laid& laid;
    const double slack;
    const double turn;
    int tone = 0;
    // The dash's ends, the points it has and those between its ends.
    QPointF first;
    QPointF last;
    int count = 0;
    QVector<QPointF> between;
};

// Lays the pieces of plan out along a polyline, for a pen reaching `reach`
// from it: a dash shorter than `dot` is drawn `dot` long from where it
// begins, so that its caps show; one that begins less than half of that
// past the polyline's end (where the sums of entries round past a dot
// falling on it) is drawn at the end. Dashes run straight to within four
// dots.
// Only what lies within `keep` (when given) is laid out, the pattern
// walking on along the rest: a dash cut by its edge begins or ends there,
// where its caps do not show. Each piece passed costs a step; none are
// laid out once steps run out.
void LayOut(const OfdDashBound::Plan& plan, const QPolygonF& polyline, double dot, double reach, const QRectF* keep,
            Laid& laid, double& steps)
{
    const QVector<OfdDashBound::Piece>& pieces = plan.Pieces();
    const int n = pieces.size();
    double into = 0;
    int k = plan.PieceAt(plan.Offset(), into);
    // What is left of piece k, and whether the dash being laid out goes on
    // from where the last segment left it.
    double left = pieces[k].length - into;
    bool begun = false;
    DashRun run(laid, 4 * dot, reach);
    // The direction of the last segment, and whether its end is shown.
    QPointF lastAlong;
    bool endShown = false;
    for (int i = 1; i < polyline.size() && steps > 0; ++i) {
        const QPointF from = polyline[i - 1];
        const QPointF delta = polyline[i] - from;
        const double length = std::hypot(delta.x(), delta.y());
        if (!(length > 0) || !std::isfinite(length))
            continue;
        const QPointF along = delta / length;
        double low = 0;
        double high = length;
        const bool shown = keep == nullptr || StretchWithin(from, along, length, *keep, low, high);
        lastAlong = along;
        endShown = shown && high >= length;
        const auto point = [&](double at) { return at >= length ? polyline[i] : from + along * at; };
        double at = 0;
        for (;;) {
            const OfdDashBound::Piece& piece = pieces[k];
            const bool ends = left <= length - at;
            const double end = ends ? at + left : length;
            if (piece.tone != 0 && shown) {
                if (piece.length < dot) {
                    // A dot, drawn where it begins.
                    if (!begun && at >= low && at <= high) {
                        run.Begin(piece.tone, point(at));
                        run.Add(point(at) + along * dot);
                        run.End();
                    }
                    begun = !ends;
                } else {
                    const double first = qMax(at, low);
                    const double last = qMin(end, high);
                    if (first <= last) {
                        if (!begun || first > at)
                            run.Begin(piece.tone, point(first));
                        run.Add(point(last));
                    }
                    begun = first <= last && last >= end && !ends;
                    if (!begun)
                        run.End();
                }
            } else {
                begun = false;
                run.End();
            }
            if (!ends) {
                left -= length - at;
                break;
            }
            at = end;
            k = k + 1 < n ? k + 1 : 0;
            left = pieces[k].length;
            begun = false;
            if (--steps <= 0)
                break;
        }
    }
    run.End();
    const int next = k + 1 < n ? k + 1 : 0;
    if (steps > 0 && endShown && pieces[k].tone == 0 && left <= dot / 2 && pieces[next].tone != 0
        && pieces[next].length < dot) {
        run.Begin(pieces[next].tone, polyline.last());
        run.Add(polyline.last() + lastAlong * dot);
        run.End();
    }
}

// Whether Qt's raster engine keeps a pen's shape under the transform
// (a uniform scale, turned or not): it then draws straight dashes of flat
// or square caps line by line.
bool KeepsShape(const QTransform& transform)
{
    const double close = 1e-9;
    switch (transform.type()) {
    case QTransform::TxNone:
    case QTransform::TxTranslate:
        return true;
    case QTransform::TxScale:
        return std::fabs(std::fabs(transform.m11()) - std::fabs(transform.m22()))
               <= close * std::fabs(transform.m11());
    case QTransform::TxRotate: {
        const double x = transform.m11() * transform.m11() + transform.m21() * transform.m21();
        const double y = transform.m12() * transform.m12() + transform.m22() * transform.m22();
        return std::fabs(x - y) <= close * x;
    }
    default:
        return false;
    }
}

// Whether a pen at that share of its colour covers what it is drawn over
// wholly.
bool Opaque(QPainter* painter, const QPen& pen, double share)
{
    return share >= 1 && painter->opacity() >= 1 && pen.brush().isOpaque()
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Qt's PDF engine writes no dash shorter than this (user units): a dash of
// no length would come out that long, and every period with it.
const double PdfLeastDash = 0.0001;

// Makes each dash of a pattern (dash, gap, ...) at least `least` long out of
// the gaps beside it, half from each, so that its middle and the pattern's
// period stay where they were; where the first dash reaches back into the
// pattern's end, the offset (into the pattern) follows.
void KeepPeriod(QVector<qreal>& pattern, double& offset, double least)
{
    const int n = pattern.size();
    double total = 0;
    for (qreal entry : pattern)
        total += entry;
    for (int i = 0; i + 1 < n; i += 2) {
        if (pattern[i] >= least)
            continue;
        const int before = i > 0 ? i - 1 : n - 1;
        const int after = i + 1;
        const double half = qMin((least - pattern[i]) / 2, qMin(pattern[before], pattern[after]) / 2);
        pattern[i] += 2 * half;
        pattern[before] -= half;
        pattern[after] -= half;
        if (i == 0)
            offset += half;
    }
    if (offset >= total)
        offset -= total;
}

// The pixels of outline Qt's raster engine is handed at a time, about: it
// strokes a path's outline all at once, walking the whole of it again for
// each band of rows whose cells its few kilobytes hold, so that its work
// grows with the square of the outline's length.
const double GroupPixels = 32;

// Draws a path's subpaths a few at a time, each group about GroupPixels
// of outline (a subpath's length and the pen's width, width in device
// pixels, scale from user units). A group ends at a subpath that begins
// clear of the last one's end where it can: dashes that overlap are
// stroked as one, with no seam of double ink where the colour is
// translucent.
void DrawInGroups(QPainter* painter, const QPainterPath& path, double width, double scale)
{
    const int count = path.elementCount();
    const double clearance = width / scale;
    QPainterPath group;
    double pixels = 0;
    QPointF lastEnd;
    for (int i = 0; i < count;) {
        int j = i + 1;
        double length = 0;
        while (j < count && !path.elementAt(j).isMoveTo()) {
            const QPointF step = QPointF(path.elementAt(j)) - QPointF(path.elementAt(j - 1));
            length += std::hypot(step.x(), step.y());
            ++j;
        }
        const double outline = 2 * (length * scale + width);
        const QPointF start = path.elementAt(i);
        if (!group.isEmpty() && pixels + outline > GroupPixels) {
            const QPointF gap = start - lastEnd;
            if (std::hypot(gap.x(), gap.y()) > clearance || pixels + outline > 4 * GroupPixels) {
                painter->drawPath(group);
                group = QPainterPath();
                pixels = 0;
            }
        }
        group.moveTo(start);
        for (int e = i + 1; e < j; ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            if (element.isCurveTo() && e + 2 < j) {
                group.cubicTo(element, path.elementAt(e + 1), path.elementAt(e + 2));
                e += 2;
            } else {
                group.lineTo(element);
            }
        }
        pixels += outline;
        lastEnd = path.elementAt(j - 1);
        i = j;
    }
    if (!group.isEmpty())
        painter->drawPath(group);
}

} // namespace

// ---- plan

OfdDashBound::Plan::Plan(const QVector<double>& entries, double offsetIn, double reach, bool dotsDraw, double cell)
    : dots(dotsDraw)
{
    // The run of entries below the cell being gathered.
    double runLength = 0;
    double runCovered = 0;
    int runCount = 0;
    bool runHasDash = false;
    Piece single{0, 0};
    const auto flush = [&]() {
        if (runCount == 1) {
            Add(single.length, single.tone);
        } else if (runCount > 1 && !(runLength > 0)) {
            if (runHasDash)
                Add(0, Tones);
        } else if (runCount > 1) {
            const double share = qBound(0.0, runCovered / runLength, 1.0);
            Add(runLength, qRound(share * Tones));
        }
        runLength = 0;
        runCovered = 0;
        runCount = 0;
        runHasDash = false;
    };
    for (int i = 0; i < entries.size(); ++i) {
        const bool dash = i % 2 == 0;
        const double entry = entries[i];
        if (entry >= cell) {
            flush();
            Add(entry, dash ? Tones : 0);
            continue;
        }
        runLength += entry;
        runCovered += dash ? entry : qMin(entry, reach);
        runHasDash = runHasDash || dash;
        single = Piece{entry, dash ? Tones : 0};
        ++runCount;
    }
    flush();

    for (const Piece& piece : pieces)
        total += piece.length;
    if (!(total > 0) || !std::isfinite(total)) {
        pieces = {Piece{1, 0}};
        total = 1;
    }
    starts.reserve(pieces.size());
    drawnBefore.reserve(pieces.size());
    double start = 0;
    for (const Piece& piece : pieces) {
        starts.append(start);
        drawnBefore.append(drawn);
        start += piece.length;
        drawn += piece.tone != 0 ? 1 : 0;
    }
    offset = std::isfinite(offsetIn) ? std::fmod(offsetIn, total) : 0;
    if (offset < 0)
        offset += total;
    if (!(offset >= 0 && offset < total))
        offset = 0;
}

void OfdDashBound::Plan::Add(double length, int tone)
{
    if (!(length > 0)) {
        // A gap of no length joins what is beside it; a dash of none
        // shows only by its caps.
        if (tone == 0 || !dots)
            return;
        length = 0;
    }
    if (!pieces.isEmpty() && pieces.last().tone == tone)
        pieces.last().length += length;
    else
        pieces.append(Piece{length, tone});
}

int OfdDashBound::Plan::PieceAt(double place, double& into) const
{
    int k = int(std::upper_bound(starts.constBegin(), starts.constEnd(), place) - starts.constBegin()) - 1;
    k = qBound(0, k, pieces.size() - 1);
    // A dash of no length just there is met first.
    while (k > 0 && pieces[k - 1].length == 0 && starts[k - 1] == place)
        --k;
    into = qBound(0.0, place - starts[k], pieces[k].length);
    return k;
}

double OfdDashBound::Plan::Drawn(double length) const
{
    if (drawn == 0 || !(length > 0))
        return 0;
    if (!std::isfinite(length))
        return length;
    // Drawn pieces that begin before x along the repeated pattern.
    const auto before = [this](double x) {
        const double whole = std::floor(x / total);
        const double rest = qBound(0.0, x - whole * total, total);
        double into = 0;
        const int k = PieceAt(rest, into);
        return whole * drawn + drawnBefore[k] + (pieces[k].tone != 0 && into > 0 ? 1 : 0);
    };
    return qMax(0.0, before(offset + length) - before(offset)) + 1;
}

void OfdDashBound::Plan::PatternOf(int tone, double longest, QVector<qreal>& pattern, double& patternOffset) const
{
    // Alternating runs of dash and gap: the pieces of that tone are the
    // dashes, the rest gaps (a dash of another tone with no length is
    // none).
    struct Run
    {
        bool dash;
        double length;
    };
    QVector<Run> runs;
    const auto add = [&runs](bool dash, double length) {
        if (!dash && !(length > 0))
            return;
        if (!runs.isEmpty() && runs.last().dash == dash)
            runs.last().length += length;
        else
            runs.append(Run{dash, length});
    };
    for (const Piece& piece : pieces)
        add(piece.tone == tone, piece.length);
    pattern.clear();
    patternOffset = 0;
    if (runs.size() < 2)
        return;
    double start = offset;
    if (!runs.first().dash) {
        const Run gap = runs.takeFirst();
        add(false, gap.length);
        start -= gap.length;
    }
    if (runs.size() >= 2 && runs.last().dash) {
        const Run dash = runs.takeLast();
        runs.first().length += dash.length;
        start += dash.length;
    }
    start = std::fmod(start, total);
    if (start < 0 || !(start < total))
        start = start < 0 ? start + total : 0;
    // Runs longer than `longest` are cut to it, the start kept as far
    // from the end of its run as it was: a subpath ends within any run
    // longer than it, as before.
    pattern.reserve(runs.size());
    double walked = 0;
    for (const Run& run : runs) {
        const double cut = qMin(run.length, longest);
        if (start >= walked && start < walked + run.length) {
            const double left = run.length - (start - walked);
            patternOffset += cut - qMin(left, cut);
        } else if (start >= walked + run.length) {
            patternOffset += cut;
        }
        walked += run.length;
        pattern.append(cut);
    }
}

// ---- the stroke

OfdDashBound::OfdDashBound(const QPen& dashed)
    : pen(dashed), solid(dashed.brush(), dashed.widthF(), Qt::SolidLine, dashed.capStyle(), dashed.joinStyle())
{
    solid.setMiterLimit(pen.miterLimit());
    solid.setCosmetic(pen.isCosmetic());
    const double unit = pen.widthF() > 0 ? pen.widthF() : 1.0;
    bool valid = pen.style() == Qt::CustomDashLine;
    for (qreal entry : pen.dashPattern()) {
        valid = valid && entry >= 0 && std::isfinite(entry);
        patternLength += entry * unit;
    }
    if (pen.dashPattern().size() % 2 == 1)
        patternLength *= 2;
    if (!valid || !(patternLength > 0) || !std::isfinite(patternLength))
        patternLength = 0;
    offset = pen.dashOffset() * unit;
}

OfdDashBound::~OfdDashBound() = default;

double OfdDashBound::Weight(double width, Qt::PenCapStyle cap, bool stroked)
{
    if (cap == Qt::RoundCap)
        return RoundCapWeight * (width + 2);
    return stroked ? StrokedWeight * (width + 6) : width + 9;
}

OfdDashBound::Kept& OfdDashBound::PlanFor(double scale, double cell, double reach)
{
    for (Kept& kept : plans) {
        if (kept.scale == scale && kept.cell == cell)
            return kept;
    }
    const double unit = pen.widthF() > 0 ? pen.widthF() : 1.0;
    QVector<double> entries;
    const QVector<qreal> pattern = pen.dashPattern();
    entries.reserve(pattern.size() * (pattern.size() % 2 == 1 ? 2 : 1));
    for (qreal entry : pattern)
        entries.append(entry * unit);
    if (entries.size() % 2 == 1)
        entries += entries;
    if (plans.size() >= 3)
        plans.removeFirst();
    plans.append(Kept{scale, cell,
                      std::make_shared<const Plan>(entries, offset, reach, pen.capStyle() != Qt::FlatCap, cell / scale),
                      {}, 0, 0, QPaintEngine::Raster});
    return plans.last();
}

QVector<OfdDashBound::Part> OfdDashBound::Parts(QPainter* painter, const QPainterPath& line, double penReach,
                                                bool layOut)
{
    if (painter == nullptr || !(patternLength > 0))
        return {Part{line, pen, 1}};
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintEngine::Type type = engine != nullptr ? engine->type() : QPaintEngine::Raster;
    // A printer or an SVG viewer shows finer than the units its device
    // may count in: VectorDpi pixels to the inch at least.
    const QPaintDevice* device = painter->device();
    const bool vector = type == QPaintEngine::Pdf || type == QPaintEngine::SVG;
    const double dpi = device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX() : VectorDpi;
    const double scale = DeviceScale(painter) * (vector ? qMax(1.0, VectorDpi / dpi) : 1.0);
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    // Dashes are laid out only where the painter shows them (Qt's engines
    // would stroke every dash before leaving out those outside its clip).
    QRectF keep;
    QRectF near;
    const bool bounded = OfdPaintReach::GetReach(painter, penReach + 2 / scale, keep, near);
    // The engines that write a pattern out take it in pen widths, and write
    // no number past four billion: a line that still reaches far (its
    // pattern longer than the page) is laid out here.
    const QRectF extent = line.controlPointRect();
    const bool writesPattern = vector && pen.widthF() > 0
                               && (!bounded
                                   || (extent.left() >= near.left() && extent.right() <= near.right()
                                       && extent.top() >= near.top() && extent.bottom() <= near.bottom()));
    layOut = layOut || !writesPattern;
    // A pen of no width is a device pixel wide. Its dashes are drawn line
    // by line where Qt's raster engine can, else stroked, as are those that
    // bend round a corner.
    const double width = pen.widthF() > 0 ? pen.widthF() : 1 / scale;
    const bool lineByLine = KeepsShape(painter->combinedTransform());
    const bool stroked = !lineByLine || pen.capStyle() == Qt::RoundCap;
    const double whole = Opaque(painter, solid, 1) ? 1 : WholeWeight;
    const double weight = Weight(width * scale, pen.capStyle(), stroked) * (stroked ? whole : 1);
    const double bentWeight = Weight(width * scale, pen.capStyle(), true) * whole;
    const double reach = CapReach(width, pen.capStyle());

    const QVector<QPolygonF> polylines = Polylines(line, 4 * qMax(1.0, scale));
    QVector<double> lengths;
    lengths.reserve(polylines.size());
    double length = 0;
    for (const QPolygonF& polyline : polylines) {
        lengths.append(PolylineLength(polyline));
        length += lengths.last();
    }

    // Entries below a device pixel join. Past the bound, so do entries
    // below a cell that keeps the work within it (a power of two, so that
    // a line cut differently at each paint keeps its plan), and at last
    // the whole pattern.
    QVector<double> cells{1};
    const double needed = 3 * length * scale * weight / MaxWork;
    if (needed > 1 && std::isfinite(needed))
        cells.append(std::exp2(std::ceil(std::log2(needed))));
    cells.append(qInf());
    // Laid out, the dashes that bend are known, and weighed as they are
    // drawn.
    Kept* kept = nullptr;
    Laid laid(Tones + 1);
    const double dot = 1.0 / 32 / scale;
    for (int c = 0; c < cells.size(); ++c) {
        const bool last = c + 1 == cells.size();
        kept = &PlanFor(scale, cells[c], reach);
        double drawn = 0;
        for (double subpath : lengths)
            drawn += kept->plan->Drawn(subpath);
        if (drawn * weight > MaxWork && !last)
            continue;
        if (!layOut || kept->plan->Pieces().size() == 1)
            break;
        laid = Laid(Tones + 1);
        // Each piece laid out is one step; a drawn piece comes with a gap
        // at most, and each subpath begins with one more.
        double steps = 2 * drawn + 2 * polylines.size() + 64;
        for (const QPolygonF& polyline : polylines)
            LayOut(*kept->plan, polyline, dot, width / 2, bounded ? &keep : nullptr, laid, steps);
        if (last || !(laid.straightCount * weight + laid.bentCount * bentWeight > MaxWork))
            break;
    }
    const std::shared_ptr<const Plan> plan = kept->plan;

    QVector<Part> parts;
    const QVector<Piece>& pieces = plan->Pieces();
    if (pieces.size() == 1) {
        // One tone all along: the line itself.
        if (pieces.first().tone != 0)
            parts.append(Part{line, solid, double(pieces.first().tone) / Tones});
        return parts;
    }
    QVector<bool> tones(Tones + 1, false);
    for (const Piece& piece : pieces)
        tones[piece.tone] = true;
    if (!layOut) {
        // Entries longer than twice the longest subpath are cut to that, a
        // power of two above it.
        double longestSubpath = 1;
        for (double subpath : lengths)
            longestSubpath = qMax(longestSubpath, subpath);
        const double longest = std::exp2(std::ceil(std::log2(2 * longestSubpath)));
        // Qt's SVG engine takes the entries of a pen narrower than half a
        // unit in units, not in widths, and its PDF engine those of a pen
        // narrower than a thousandth of one.
        const bool units = type == QPaintEngine::SVG ? qRound(pen.widthF()) == 0 : pen.widthF() < 0.001;
        const double unit = units ? 1.0 : pen.widthF();
        if (kept->longest != longest || kept->unit != unit || kept->engine != type)
            kept->pens.clear();
        kept->longest = longest;
        kept->unit = unit;
        kept->engine = type;
        if (kept->pens.isEmpty()) {
            for (int tone = Tones; tone > 0; --tone) {
                if (!tones[tone])
                    continue;
                QVector<qreal> pattern;
                double start = 0;
                plan->PatternOf(tone, longest, pattern, start);
                if (type == QPaintEngine::Pdf)
                    KeepPeriod(pattern, start, PdfLeastDash);
                QPen dashed = solid;
                if (!pattern.isEmpty()) {
                    for (qreal& entry : pattern)
                        entry /= unit;
                    dashed.setDashPattern(pattern);
                    dashed.setDashOffset(start / unit);
                }
                kept->pens.append(qMakePair(tone, dashed));
            }
        }
        for (const QPair<int, QPen>& tonePen : kept->pens)
            parts.append(Part{line, tonePen.second, double(tonePen.first) / Tones});
        return parts;
    }

    for (int tone = Tones; tone > 0; --tone) {
        if (!tones[tone])
            continue;
        if (!laid.straight[tone].isEmpty())
            parts.append(Part{laid.straight[tone], solid, double(tone) / Tones, true});
        if (!laid.bent[tone].isEmpty())
            parts.append(Part{laid.bent[tone], solid, double(tone) / Tones});
    }
    return parts;
}

void OfdDashBound::Draw(QPainter* painter, const QVector<Part>& parts)
{
    // Dashes of opaque ink are handed to Qt's raster engine a few at a
    // time (where two overlap, their ink is the same); translucent ones
    // all at once, so that the ink of two that overlap shows once.
    const QPaintEngine* engine = painter->paintEngine();
    const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    const bool lineByLine = KeepsShape(painter->combinedTransform());
    const double scale = DeviceScale(painter);
    for (const Part& part : parts) {
        QPen pen = part.pen;
        const bool dimmed = part.share < 1 && pen.brush().style() != Qt::SolidPattern;
        if (part.share < 1 && !dimmed) {
            QColor color = pen.color();
            color.setAlphaF(color.alphaF() * part.share);
            pen.setColor(color);
        }
        if (dimmed) {
            painter->save();
            painter->setOpacity(painter->opacity() * part.share);
        }
        painter->setPen(pen);
        if (raster && pen.style() == Qt::SolidLine && Opaque(painter, pen, part.share)
            && !(part.straight && lineByLine && pen.capStyle() != Qt::RoundCap))
            DrawInGroups(painter, part.line, pen.widthF() * scale, scale);
        else
            painter->drawPath(part.line);
        if (dimmed)
            painter->restore();
    }
}
