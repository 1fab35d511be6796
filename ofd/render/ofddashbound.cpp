#include "ofd/render/ofddashbound.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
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

double Weight(double width, Qt::PenCapStyle cap)
{
    return cap == Qt::RoundCap ? OfdDashBound::RoundCapWeight * (width + 9) : width + 1;
}

// A pattern built as alternating runs of dash and gap, runs of one kind
// next to each other joined.
class Runs
{
public:
    void Add(bool dash, double length)
    {
        if (!(length > 0))
            return;
        if (!runs.isEmpty() && runs.last().dash == dash)
            runs.last().length += length;
        else
            runs.append({dash, length});
    }

    // Begins with a dash and ends with a gap, moving the offset with the
    // pattern's start; false when the runs are not of both kinds.
    bool Alternate(double total, double& offset)
    {
        if (runs.size() < 2)
            return false;
        if (!runs.first().dash) {
            const Run gap = runs.takeFirst();
            Add(false, gap.length);
            offset -= gap.length;
        }
        if (runs.size() >= 2 && runs.last().dash) {
            const Run dash = runs.takeLast();
            runs.first().length += dash.length;
            offset += dash.length;
        }
        offset = std::fmod(offset, total);
        if (offset < 0)
            offset += total;
        return runs.size() >= 2 && runs.size() % 2 == 0;
    }

    QVector<qreal> Pattern() const
    {
        QVector<qreal> pattern;
        pattern.reserve(runs.size());
        for (const Run& run : runs)
            pattern.append(run.length);
        return pattern;
    }

private:
    struct Run
    {
        bool dash;
        double length;
    };
    QVector<Run> runs;
};

} // namespace

double OfdDashBound::Work(const QVector<qreal>& pattern, double width, Qt::PenCapStyle cap, double length,
                          int subpaths)
{
    double total = 0;
    for (qreal entry : pattern)
        total += entry;
    if (!(total > 0))
        return 0;
    const double pairs = (pattern.size() + 1) / 2;
    // Whole patterns along the line, and at most a pattern's dashes more
    // where each subpath ends.
    const double dashes = length / total * pairs + double(qMax(1, subpaths)) * pairs;
    return dashes * Weight(width, cap);
}

bool OfdDashBound::Bound(const QVector<qreal>& pattern, double offset, double width, Qt::PenCapStyle cap,
                         double length, int subpaths, Bounded& bounded)
{
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(width) || pattern.isEmpty())
        return false;
    const double work = Work(pattern, width, cap, length, subpaths);
    if (!(work > MaxWork))
        return false;

    const double reach = CapReach(width, cap);
    double total = 0;
    double covered = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        total += pattern[i];
        covered += i % 2 == 0 ? pattern[i] : qMin(pattern[i], reach);
    }
    bounded = Bounded();
    bounded.coverage = total > 0 ? qBound(0.0, covered / total, 1.0) : 0;

    // Cells of at least a pixel, larger where even those would be too
    // many (a cell's length of line holds about three dashes at most,
    // long entries and cells between them together). A pattern
    // of nothing but entries below a cell shows as its average: cells of
    // it would draw stripes of their own.
    const double cell = qMax(1.0, 3 * length * Weight(width, cap) / MaxWork);
    if (*std::max_element(pattern.constBegin(), pattern.constEnd()) < cell)
        return true;
    Runs runs;
    double cellLength = 0;
    double cellCovered = 0;
    // A cell drawn as a dash and a gap whose dash, with its caps, covers
    // as much of the cell as the entries did.
    const auto flush = [&]() {
        if (cellLength <= 0)
            return;
        const double share = qMin(cellCovered, cellLength);
        if (share >= cellLength) {
            runs.Add(true, cellLength);
        } else if (share > reach) {
            runs.Add(true, share - reach);
            runs.Add(false, cellLength - share + reach);
        } else {
            runs.Add(false, cellLength);
        }
        cellLength = 0;
        cellCovered = 0;
    };
    for (int i = 0; i < pattern.size(); ++i) {
        const bool dash = i % 2 == 0;
        const double entry = pattern[i];
        if (entry >= cell) {
            flush();
            runs.Add(dash, entry);
            continue;
        }
        cellLength += entry;
        cellCovered += dash ? entry : qMin(entry, reach);
        if (cellLength >= cell)
            flush();
    }
    flush();

    double start = offset;
    if (runs.Alternate(total, start)) {
        const QVector<qreal> joined = runs.Pattern();
        if (!(Work(joined, width, cap, length, subpaths) > MaxWork)) {
            bounded.pattern = joined;
            bounded.offset = start;
        }
    }
    return true;
}

double OfdDashBound::BoundPen(QPen& pen, QPainter* painter, const QPainterPath& line)
{
    if (pen.style() != Qt::CustomDashLine || painter == nullptr)
        return 1;
    const QPaintDevice* device = painter->device();
    const double ratio = device == nullptr ? 1.0 : qMax(1.0, device->devicePixelRatioF());
    const double scale = std::sqrt(std::fabs(painter->combinedTransform().determinant())) * ratio;
    // Qt measures dashes in pen widths: device pixels for a cosmetic pen
    // (one for a pen of no width), the pen's own units for another.
    const double unit = pen.isCosmetic() || pen.widthF() <= 0 ? qMax(1.0, pen.widthF() * ratio) : pen.widthF() * scale;
    if (!(unit > 0) || !std::isfinite(unit) || !(scale > 0) || !std::isfinite(scale))
        return 1;
    int subpaths = 0;
    for (int i = 0; i < line.elementCount(); ++i)
        subpaths += line.elementAt(i).isMoveTo() ? 1 : 0;
    QVector<qreal> pattern = pen.dashPattern();
    for (qreal& entry : pattern)
        entry *= unit;
    Bounded bounded;
    if (!Bound(pattern, pen.dashOffset() * unit, unit, pen.capStyle(), line.length() * scale, subpaths, bounded))
        return 1;
    if (bounded.pattern.isEmpty()) {
        pen.setStyle(Qt::SolidLine);
        return bounded.coverage;
    }
    for (qreal& entry : bounded.pattern)
        entry /= unit;
    pen.setDashPattern(bounded.pattern);
    pen.setDashOffset(bounded.offset / unit);
    return 1;
}
