#include "ofd/render/textreading.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace {

const double Pi = 3.14159265358979323846;

// Characters known by their boxes alone share a line when they share this
// much of the smaller one's height.
const double SameLineRate = 0.6;
// Characters placed by the page share a line when their baselines lie
// within this share of the smaller one's size, or the middles of their
// bodies within the second (the middle lies this share of the size above
// the baseline).
const double BaselineSlack = 0.5;
const double CentreSlack = 0.25;
const double CentreAbove = 0.4;
// Characters placed by the page whose baselines lie within this share of
// the smaller one's size are set on one baseline.
const double RowSlack = 0.1;
// The height a character takes in its line about its baseline, as a share
// of its size: the line a face sets it on, with room for accents and
// descenders.
const double LineAbove = 1.0;
const double LineBelow = 0.3;
// Characters whose text runs in directions this close (degrees) make lines
// together.
const double DirectionSpread = 1.5;
// Within this (degrees) of left to right, a line is read by the boxes.
const double UprightSpread = 0.5;
// Two neighbours along a curve: sizes within this factor, middles at most
// this many sizes apart, turned from each other by this many degrees, and
// as far from where the curve bends round within this many sizes.
const double CurveSizeRatio = 1.3;
const double CurveReach = 2.5;
const double CurveMinTurn = 3;
const double CurveMaxTurn = 60;
const double CurveSlack = 0.35;
// Where a curve bends round lies at least this many sizes from its
// characters.
const double CurveMinRadius = 1.5;
// A curve holds at least this many characters.
const int CurveMinCount = 3;
// A character drawn over another is as large, within this factor.
const double OverprintSizeRatio = 1.25;
// Same characters at most this many places apart in the sort are compared
// for drawing over each other.
const int OverprintScan = 256;

bool IsFinite(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool IsFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

double Dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double Length(const QPointF& a)
{
    return std::hypot(a.x(), a.y());
}

// Degrees in (-180, 180].
double NormalAngle(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;
    return a;
}

// A character of the scripts written without spaces between words: Han,
// kana and their punctuation and full-width forms (the first half of a
// pair beyond the first plane counts by where its plane lies).
bool IsIdeographic(QChar character)
{
    const ushort code = character.unicode();
    if ((code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF))
        return true;
    if (character.isHighSurrogate())
        return code >= 0xD840 && code <= 0xD8BF;
    switch (character.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// One character as the reading sees it.
struct Seen
{
    // Where the page draws it is known (else its box is all there is).
    bool known = false;
    // Degrees, y downwards: 0 left to right, 90 top to bottom.
    double angle = 0;
    // The em: its size, else its box's height.
    double em = 0;
    // The middle of its baseline (known), else its box's centre.
    QPointF middle;
    // Towards its top (known).
    QPointF up;
    bool drawnOver = false;
    bool onCurve = false;
    // Turned, yet read with the upright text by its box: a character that
    // makes no line along its own direction (one of a row of characters
    // each turned on its own place).
    bool byBox = false;
};

// The characters' view of the reading.
class Reader
{
public:
    explicit Reader(const QVector<ReadingChar>& chars) : chars(chars), seen(chars.size()) {}

    TextReading Read();

private:
    // One line: its characters in reading order, and where it stands.
    struct Line
    {
        QVector<int> members;
        // Spaces are measured along the line (false: the characters of a
        // curve are read joined).
        bool spaced = true;
        // The frame the line is measured in.
        QPointF along = QPointF(1, 0);
        bool byBoxes = true;
        // Where it stands, for the order of the lines.
        double top = 0;
        double left = 0;
    };

    void See();
    void MarkDrawnOver();
    void FindCurves();
    void AddCurve(const QVector<int>& members);
    // alone: where characters that make no line with others go (none
    // when null).
    void MakeLines(const QVector<int>& members, double angle, QVector<int>* alone = nullptr);
    // Where a character stands in the frame of a line along that
    // direction: from x0 to x1 along it, across it the height it takes in
    // its line (top to bottom) about its baseline, and its size; known:
    // where the page draws it is known, not only its box.
    struct Span
    {
        double x0 = 0;
        double x1 = 0;
        double top = 0;
        double bottom = 0;
        double baseline = 0;
        double size = 0;
        bool known = false;
    };
    Span Extent(int i, const QPointF& along, bool byBoxes) const;
    // Two characters of one line: placed by the page, on one baseline,
    // centred on one another or the smaller within the line of the larger;
    // known by their boxes alone, sharing SameLineRate of the smaller one's
    // height.
    static bool SameLine(const Span& a, const Span& b);
    // How far apart the baselines of two such characters are, over the
    // smaller one's size; for characters known by their boxes alone, how
    // much of the smaller one's height they do not share.
    static double Apart(const Span& a, const Span& b)
    {
        if (!a.known || !b.known)
            return 1 - GetIntersectRate(a.top, a.bottom, b.top, b.bottom);
        return qAbs(a.baseline - b.baseline) / qMax(1e-9, qMin(a.size, b.size));
    }

    double ApartFrom(int before, int after, bool byBoxes) const;

    const QVector<ReadingChar>& chars;
    QVector<Seen> seen;
    QVector<Line> lines;
};

void Reader::See()
{
    for (int i = 0; i < chars.size(); ++i) {
        const ReadingChar& r = chars.at(i);
        const CharPlacement& c = r.placement;
        Seen& s = seen[i];
        const double length = Length(c.direction);
        s.known = c.size > 0 && std::isfinite(c.size) && IsFinite(c.origin) && std::isfinite(length)
                  && length > 0 && std::isfinite(c.advance);
        if (s.known) {
            const QPointF unit = c.direction / length;
            s.angle = std::atan2(unit.y(), unit.x()) * 180 / Pi;
            s.em = c.size;
            const double half = c.advance > 0 ? c.advance / 2 : c.size / 2;
            s.middle = c.origin + unit * half;
            s.up = QPointF(unit.y(), -unit.x());
        } else {
            const QRectF rect = IsFinite(r.rect) ? r.rect : QRectF();
            s.em = rect.height();
            s.middle = rect.center();
            s.up = QPointF(0, -1);
        }
    }
}

// A character drawn again over the same one by another object (shifted by
// no more than a little, of the same size and turned the same way) is left
// out; the first drawn stays.
void Reader::MarkDrawnOver()
{
    // The characters by what they are, then from the top.
    struct Key
    {
        ushort code;
        double y;
        int i;
        bool operator<(const Key& other) const
        {
            if (code != other.code)
                return code < other.code;
            if (y != other.y)
                return y < other.y;
            return i < other.i;
        }
    };
    QVector<Key> keys;
    keys.reserve(chars.size());
    for (int i = 0; i < chars.size(); ++i) {
        const QChar c = chars.at(i).character;
        if (!c.isNull() && !c.isSpace() && seen.at(i).em > 0)
            keys.append(Key{c.unicode(), seen.at(i).middle.y(), i});
    }
    std::sort(keys.begin(), keys.end());
    QVector<int> sorted(keys.size());
    for (int k = 0; k < keys.size(); ++k)
        sorted[k] = keys.at(k).i;
    for (int k = 0; k < sorted.size(); ++k) {
        const int a = sorted.at(k);
        const Seen& sa = seen.at(a);
        const double reach = TextReading::OverprintShift * sa.em;
        for (int j = k + 1; j < sorted.size() && j <= k + OverprintScan; ++j) {
            const int b = sorted.at(j);
            if (chars.at(b).character != chars.at(a).character)
                break;
            const Seen& sb = seen.at(b);
            if (sb.middle.y() - sa.middle.y() > reach * OverprintSizeRatio)
                break;
            // One object's characters at one place are its own (a string
            // put in one box, as made searchable scans have it).
            if (chars.at(a).item != nullptr && chars.at(a).item == chars.at(b).item)
                continue;
            const double em = qMin(sa.em, sb.em);
            const QPointF shift = sb.middle - sa.middle;
            if (qMax(sa.em, sb.em) > em * OverprintSizeRatio || qAbs(shift.x()) > TextReading::OverprintShift * em
                || qAbs(shift.y()) > TextReading::OverprintShift * em
                || qAbs(NormalAngle(sa.angle - sb.angle)) > 5)
                continue;
            seen[qMax(a, b)].drawnOver = true;
        }
    }
}

// Characters set along a curve (the ring of a round or oval seal): each
// turned a little from its neighbour, both with their tops towards or away
// from where the curve bends round. Their tops outwards, they read
// clockwise; inwards, the other way round.
void Reader::FindCurves()
{
    // The characters, in a grid of cells a few sizes wide.
    QVector<int> placed;
    for (int i = 0; i < chars.size(); ++i) {
        if (seen.at(i).known && !seen.at(i).drawnOver)
            placed.append(i);
    }
    if (placed.size() < CurveMinCount)
        return;
    // Most pages have all their text run one way: nothing to join then.
    double least = seen.at(placed.first()).angle;
    double most = least;
    for (int i : qAsConst(placed)) {
        least = qMin(least, seen.at(i).angle);
        most = qMax(most, seen.at(i).angle);
    }
    if (most - least < CurveMinTurn)
        return;
    QVector<double> ems;
    for (int i : qAsConst(placed))
        ems.append(seen.at(i).em);
    std::nth_element(ems.begin(), ems.begin() + ems.size() / 2, ems.end());
    const double cell = qMax(1e-6, ems.at(ems.size() / 2) * CurveReach);
    const auto cellOf = [cell](const QPointF& p) {
        return QPair<qint64, qint64>(qint64(std::floor(p.x() / cell)), qint64(std::floor(p.y() / cell)));
    };
    QHash<QPair<qint64, qint64>, QVector<int> > grid;
    for (int i : qAsConst(placed))
        grid[cellOf(seen.at(i).middle)].append(i);

    // Neighbours along one curve are joined: those with their tops
    // outwards (0) and those with their tops inwards (1) apart.
    QVector<int> parent[2] = {QVector<int>(chars.size()), QVector<int>(chars.size())};
    std::iota(parent[0].begin(), parent[0].end(), 0);
    std::iota(parent[1].begin(), parent[1].end(), 0);
    const std::function<int(QVector<int>&, int)> root = [&root](QVector<int>& up, int i) {
        return up[i] == i ? i : (up[i] = root(up, up[i]));
    };
    for (int a : qAsConst(placed)) {
        const Seen& sa = seen.at(a);
        const double reach = CurveReach * CurveSizeRatio * sa.em;
        const int cells = int(std::ceil(reach / cell));
        if (cells > 16)
            continue;
        const QPair<qint64, qint64> at = cellOf(sa.middle);
        for (qint64 x = at.first - cells; x <= at.first + cells; ++x) {
            for (qint64 y = at.second - cells; y <= at.second + cells; ++y) {
                const auto it = grid.constFind(qMakePair(x, y));
                if (it == grid.constEnd())
                    continue;
                for (int b : it.value()) {
                    if (b <= a)
                        continue;
                    const Seen& sb = seen.at(b);
                    const double turn = qAbs(NormalAngle(sb.angle - sa.angle));
                    if (turn < CurveMinTurn || turn > CurveMaxTurn)
                        continue;
                    const double size = qMax(sa.em, sb.em);
                    if (size > qMin(sa.em, sb.em) * CurveSizeRatio)
                        continue;
                    const double apart = Length(sb.middle - sa.middle);
                    if (apart < 0.5 * size || apart > CurveReach * size)
                        continue;
                    // Where the lines through their middles towards their
                    // tops meet: as far from both, on the same side.
                    const double det = sa.up.x() * -sb.up.y() - sa.up.y() * -sb.up.x();
                    if (qAbs(det) < 1e-9)
                        continue;
                    const QPointF d = sb.middle - sa.middle;
                    const double t = (d.x() * -sb.up.y() - d.y() * -sb.up.x()) / det;
                    const double u = (sa.up.x() * d.y() - sa.up.y() * d.x()) / det;
                    // And as far apart along the curve as it bends.
                    const double bend = (qAbs(t) + qAbs(u)) / 2 * turn * Pi / 180;
                    if (!std::isfinite(t) || !std::isfinite(u) || t * u <= 0 || qAbs(t) < CurveMinRadius * size
                        || qAbs(qAbs(t) - qAbs(u)) > CurveSlack * size || qAbs(bend - apart) > CurveSlack * apart)
                        continue;
                    QVector<int>& side = parent[t < 0 ? 0 : 1];
                    const int ra = root(side, a);
                    const int rb = root(side, b);
                    if (ra != rb)
                        side[rb] = ra;
                }
            }
        }
    }
    // The curves, the longest first; a character is read along one at most.
    QVector<QVector<int> > curves;
    for (QVector<int>& side : parent) {
        QHash<int, QVector<int> > groups;
        for (int i : qAsConst(placed))
            groups[root(side, i)].append(i);
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            if (it.value().size() >= CurveMinCount)
                curves.append(it.value());
        }
    }
    std::sort(curves.begin(), curves.end(), [](const QVector<int>& a, const QVector<int>& b) {
        if (a.size() != b.size())
            return a.size() > b.size();
        return a.first() < b.first();
    });
    for (const QVector<int>& curve : qAsConst(curves)) {
        bool free = true;
        for (int i : curve)
            free = free && !seen.at(i).onCurve;
        if (free)
            AddCurve(curve);
    }
}

void Reader::AddCurve(const QVector<int>& members)
{
    // Where it bends round: the point nearest the lines through the
    // characters' middles towards their tops.
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (int i : members) {
        const Seen& s = seen.at(i);
        const double nx = s.up.x(), ny = s.up.y();
        const double p11 = 1 - nx * nx, p12 = -nx * ny, p22 = 1 - ny * ny;
        a11 += p11;
        a12 += p12;
        a22 += p22;
        b1 += p11 * s.middle.x() + p12 * s.middle.y();
        b2 += p12 * s.middle.x() + p22 * s.middle.y();
    }
    const double det = a11 * a22 - a12 * a12;
    if (!(qAbs(det) > 1e-9))
        return;
    const QPointF centre((a22 * b1 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det);
    if (!IsFinite(centre))
        return;
    double outwards = 0;
    for (int i : members)
        outwards += Dot(seen.at(i).up, seen.at(i).middle - centre);
    // Read around the centre from after the widest opening.
    QVector<QPair<double, int> > around;
    for (int i : members) {
        const QPointF out = seen.at(i).middle - centre;
        around.append(qMakePair(std::atan2(out.y(), out.x()) * (outwards >= 0 ? 1 : -1), i));
    }
    std::sort(around.begin(), around.end());
    int start = 0;
    double widest = -1;
    for (int k = 0; k < around.size(); ++k) {
        const double before = k == 0 ? around.last().first - 2 * Pi : around.at(k - 1).first;
        if (around.at(k).first - before > widest) {
            widest = around.at(k).first - before;
            start = k;
        }
    }
    // Along a curve each character is turned further the same way.
    double turning = 0;
    for (int k = 1; k < around.size(); ++k) {
        const double turn = NormalAngle(seen.at(around.at((start + k) % around.size()).second).angle
                                        - seen.at(around.at((start + k - 1) % around.size()).second).angle);
        if (turn == 0 || turn * turning < 0 || qAbs(turn) > CurveMaxTurn)
            return;
        turning = turn;
    }
    Line line;
    line.spaced = false;
    line.byBoxes = false;
    // Where its characters' boxes reach up.
    line.top = std::numeric_limits<double>::max();
    line.left = std::numeric_limits<double>::max();
    for (int k = 0; k < around.size(); ++k) {
        const int i = around.at((start + k) % around.size()).second;
        line.members.append(i);
        seen[i].onCurve = true;
        const QRectF& rect = chars.at(i).rect;
        if (IsFinite(rect)) {
            line.top = qMin(line.top, rect.top());
            line.left = qMin(line.left, rect.left());
        }
    }
    lines.append(line);
}

Reader::Span Reader::Extent(int i, const QPointF& along, bool byBoxes) const
{
    const ReadingChar& c = chars.at(i);
    const Seen& s = seen.at(i);
    const QPointF across(-along.y(), along.x());
    Span span;
    if (byBoxes || !s.known) {
        span.x0 = c.rect.left();
        span.x1 = c.rect.right();
    } else {
        span.x0 = Dot(c.placement.origin, along);
        span.x1 = span.x0 + qMax(0.0, c.placement.advance);
    }
    span.known = s.known && !s.byBox;
    if (span.known) {
        span.baseline = Dot(c.placement.origin, across);
        span.size = s.em;
        span.top = span.baseline - LineAbove * s.em;
        span.bottom = span.baseline + LineBelow * s.em;
    } else {
        span.top = c.rect.top();
        span.bottom = c.rect.bottom();
        span.baseline = span.bottom;
        span.size = c.rect.height();
    }
    if (!std::isfinite(span.x0) || !std::isfinite(span.x1) || !std::isfinite(span.top) || !std::isfinite(span.bottom)
        || !std::isfinite(span.baseline) || !std::isfinite(span.size))
        span = Span();
    return span;
}

bool Reader::SameLine(const Span& a, const Span& b)
{
    if (!a.known || !b.known)
        return GetIntersectRate(a.top, a.bottom, b.top, b.bottom) >= SameLineRate;
    // On one baseline, or centred on one another, or the smaller within
    // the line of the larger (a superscript, a small field beside a title).
    const double size = qMin(a.size, b.size);
    if (qAbs(a.baseline - b.baseline) <= BaselineSlack * size)
        return true;
    if (qAbs((a.baseline - CentreAbove * a.size) - (b.baseline - CentreAbove * b.size)) <= CentreSlack * size)
        return true;
    const Span& smaller = a.size <= b.size ? a : b;
    const Span& larger = a.size <= b.size ? b : a;
    return smaller.top >= larger.top && smaller.bottom <= larger.bottom;
}

// The characters of one direction in lines. First rows: characters on one
// baseline (placed by the page: within RowSlack of their size; known by
// their boxes alone: the same box). Then lines of rows: the two rows that
// may share a line (SameLine) and stand nearest are joined first, and so
// on, as long as every row of the one shares a line with every row of the
// other. So a line is not drawn off by a character set between two lines
// (the letters of a label set downwards beside them), and two lines beside
// a taller title stay two. A line stands where its row of most characters
// does.
void Reader::MakeLines(const QVector<int>& members, double angle, QVector<int>* alone)
{
    const double radians = angle * Pi / 180;
    const bool byBoxes = qAbs(angle) <= UprightSpread;
    const QPointF along = byBoxes ? QPointF(1, 0) : QPointF(std::cos(radians), std::sin(radians));
    QVector<Span> spans;
    spans.reserve(members.size());
    for (int i : members)
        spans.append(Extent(i, along, byBoxes));
    QVector<int> sorted(spans.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&spans](int a, int b) {
        const Span& sa = spans.at(a);
        const Span& sb = spans.at(b);
        if (sa.known != sb.known)
            return sa.known;
        if (sa.baseline != sb.baseline)
            return sa.baseline < sb.baseline;
        if (!sa.known && sa.top != sb.top)
            return sa.top > sb.top;
        return a < b;
    });

    // The rows, each with the span that stands for it.
    struct Row
    {
        QVector<int> members;
        Span band;
    };
    QVector<Row> rows;
    for (int k : qAsConst(sorted)) {
        const Span& p = spans.at(k);
        if (!rows.isEmpty()) {
            Row& row = rows.last();
            const Span& first = spans.at(row.members.first());
            const bool same = p.known ? first.known && p.baseline - first.baseline <= RowSlack * qMin(p.size, first.size)
                                      : !first.known && p.top == first.top && p.bottom == first.bottom;
            if (same) {
                row.members.append(k);
                if (p.known && p.size > row.band.size) {
                    row.band.size = p.size;
                    row.band.top = row.band.baseline - LineAbove * p.size;
                    row.band.bottom = row.band.baseline + LineBelow * p.size;
                }
                continue;
            }
        }
        Row row;
        row.members.append(k);
        row.band = p;
        rows.append(row);
    }
    // Rows in order of their baselines, and the pairs of them that may
    // share a line, nearest first.
    double largest = 0;
    for (const Row& row : qAsConst(rows))
        largest = qMax(largest, row.band.bottom - row.band.top);
    QVector<int> byBaseline(rows.size());
    std::iota(byBaseline.begin(), byBaseline.end(), 0);
    std::stable_sort(byBaseline.begin(), byBaseline.end(),
                     [&rows](int a, int b) { return rows.at(a).band.baseline < rows.at(b).band.baseline; });
    struct Pair
    {
        double apart;
        int a;
        int b;
    };
    QVector<Pair> pairs;
    for (int m = 0; m < byBaseline.size(); ++m) {
        const Span& a = rows.at(byBaseline.at(m)).band;
        for (int n = m + 1; n < byBaseline.size(); ++n) {
            const Span& b = rows.at(byBaseline.at(n)).band;
            if (b.baseline - a.baseline > largest)
                break;
            if (SameLine(a, b))
                pairs.append(Pair{Apart(a, b), byBaseline.at(m), byBaseline.at(n)});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.apart < y.apart; });
    // Lines of rows, joined nearest first while every row of the one
    // shares a line with every row of the other.
    QVector<int> lineOf(rows.size());
    QVector<QVector<int> > lineRows(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        lineOf[r] = r;
        lineRows[r] = {r};
    }
    for (const Pair& pair : qAsConst(pairs)) {
        const int la = lineOf.at(pair.a);
        const int lb = lineOf.at(pair.b);
        if (la == lb)
            continue;
        bool fits = true;
        for (int ra : qAsConst(lineRows.at(la))) {
            for (int rb : qAsConst(lineRows.at(lb))) {
                if (!SameLine(rows.at(ra).band, rows.at(rb).band)) {
                    fits = false;
                    break;
                }
            }
            if (!fits)
                break;
        }
        if (!fits)
            continue;
        for (int rb : qAsConst(lineRows.at(lb)))
            lineOf[rb] = la;
        lineRows[la] += lineRows.at(lb);
        lineRows[lb].clear();
    }
    for (const QVector<int>& line : qAsConst(lineRows)) {
        if (line.isEmpty())
            continue;
        // The line stands where its row of most characters does.
        int main = line.first();
        for (int r : line) {
            if (rows.at(r).members.size() > rows.at(main).members.size()
                || (rows.at(r).members.size() == rows.at(main).members.size()
                    && rows.at(r).band.top < rows.at(main).band.top))
                main = r;
        }
        QVector<int> ks;
        for (int r : line)
            ks += rows.at(r).members;
        if (alone != nullptr && ks.size() == 1) {
            alone->append(members.at(ks.first()));
            continue;
        }
        // Along the line; characters in one place in the order they came.
        std::sort(ks.begin(), ks.end(), [&spans](int a, int b) {
            if (spans.at(a).x0 != spans.at(b).x0)
                return spans.at(a).x0 < spans.at(b).x0;
            if (spans.at(a).top != spans.at(b).top)
                return spans.at(a).top < spans.at(b).top;
            return a < b;
        });
        Line made;
        made.along = along;
        made.byBoxes = byBoxes;
        for (int k : qAsConst(ks))
            made.members.append(members.at(k));
        made.top = rows.at(main).band.top;
        made.left = spans.at(ks.first()).x0;
        lines.append(made);
    }
}

double Reader::ApartFrom(int before, int after, bool byBoxes) const
{
    const ReadingChar& b = chars.at(before);
    const ReadingChar& a = chars.at(after);
    const double em = qMin(seen.at(before).em, seen.at(after).em);
    // The old measure of the boxes, where they stand upright.
    const double height = byBoxes ? qMin(b.rect.height(), a.rect.height()) : em;
    if (a.item != nullptr && a.item == b.item && qAbs(a.index - b.index) == 1)
        return TextReading::GapInRun * height;
    const bool ideographicBefore = IsIdeographic(b.character);
    const bool ideographicAfter = IsIdeographic(a.character);
    if (ideographicBefore && ideographicAfter)
        return TextReading::GapIdeographic * height;
    if (!ideographicBefore && !ideographicAfter)
        return TextReading::GapWord * em;
    return TextReading::GapMixed * em;
}

TextReading Reader::Read()
{
    See();
    MarkDrawnOver();
    FindCurves();
    // The rest by the direction their text runs in; characters known by
    // their boxes alone, and turned ones that make no line along their own
    // direction, stand upright.
    QVector<int> rest;
    QVector<int> upright;
    for (int i = 0; i < chars.size(); ++i) {
        const Seen& s = seen.at(i);
        if (s.drawnOver || s.onCurve)
            continue;
        (s.known ? rest : upright).append(i);
    }
    std::stable_sort(rest.begin(), rest.end(), [this](int a, int b) { return seen.at(a).angle < seen.at(b).angle; });
    QVector<int> alone;
    for (int k = 0; k < rest.size();) {
        const double first = seen.at(rest.at(k)).angle;
        int end = k + 1;
        double sum = first;
        while (end < rest.size() && seen.at(rest.at(end)).angle - first <= DirectionSpread)
            sum += seen.at(rest.at(end++)).angle;
        const double angle = sum / (end - k);
        if (qAbs(angle) <= UprightSpread)
            upright += rest.mid(k, end - k);
        else
            MakeLines(rest.mid(k, end - k), angle, &alone);
        k = end;
    }
    for (int i : qAsConst(alone))
        seen[i].byBox = true;
    upright += alone;
    // In the order they came in: of two characters in one place, the first
    // drawn is read first.
    std::sort(upright.begin(), upright.end());
    MakeLines(upright, 0);
    // Lines from top to bottom.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.top != b.top)
            return a.top < b.top;
        return a.left < b.left;
    });

    TextReading reading;
    reading.order.reserve(chars.size());
    reading.before.reserve(chars.size());
    for (const Line& line : qAsConst(lines)) {
        // How far along the line the characters read so far reach.
        double reach = 0;
        for (int m = 0; m < line.members.size(); ++m) {
            const int i = line.members.at(m);
            ReadingBreak before = ReadingBreak::None;
            const Span span = Extent(i, line.along, line.byBoxes);
            const double x0 = span.x0;
            const double x1 = span.x1;
            if (m == 0) {
                if (!reading.order.isEmpty())
                    before = ReadingBreak::Line;
                reach = x1;
            } else {
                const int previous = line.members.at(m - 1);
                if (line.spaced && !chars.at(previous).character.isSpace() && !chars.at(i).character.isSpace()
                    && x0 - reach >= ApartFrom(previous, i, line.byBoxes))
                    before = ReadingBreak::Space;
                reach = qMax(reach, x1);
            }
            reading.order.append(i);
            reading.before.append(before);
        }
    }
    return reading;
}

} // namespace

double GetIntersectRate(double aTop, double aBottom, double bTop, double bBottom)
{
    if (aTop > bBottom || bTop > aBottom)
        return 0;
    if ((bTop >= aTop && bBottom <= aBottom) || (bTop <= aTop && bBottom >= aBottom))
        return 1.0;
    const double overlap = (aBottom - aTop) + (bBottom - bTop) - (std::max(aBottom, bBottom) - std::min(aTop, bTop));
    return std::max(overlap / (bBottom - bTop), overlap / (aBottom - aTop));
}

TextReading ReadText(const QVector<ReadingChar>& chars)
{
    return Reader(chars).Read();
}
