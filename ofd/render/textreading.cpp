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
// A smaller character (at most this share of the larger's size) raised
// above the larger's baseline by at most the second share of its size,
// its top within the third above that baseline, stands in the larger's
// line: the mark of a note.
const double RaisedSizeRatio = 0.85;
const double RaisedMost = 0.6;
const double RaisedTop = 1.25;
// A mark is a few characters at most: a raised line is not one. Marks on
// one raised row stand apart, each after its word: characters of a row
// this share of the size apart stand apart.
const int RaisedMostChars = 6;
const double RaisedApart = 1.0;
// The height of the body of a character above its baseline, as a share of
// its size.
const double BodyAbove = 0.8;
// Characters placed by the page whose baselines lie within this share of
// the smaller one's size are set on one baseline.
const double RowSlack = 0.1;
// A glyph whose advance differs from the place the file gives it by more
// than this share of the size is not of the face the file was set in.
const double FaceSlip = 0.05;
// A face is not the file's when more than this share of its glyphs are
// not; glyphs of sizes within the second's step (on a log scale) are of one
// face.
const double FaceOff = 0.1;
const double FaceSizeSteps = 50;
// The height a character takes in its line about its baseline, as a share
// of its size: the line a face sets it on, with room for accents and
// descenders.
const double LineAbove = 1.0;
const double LineBelow = 0.3;
// Characters whose text runs in directions this close (degrees) make lines
// together.
const double DirectionSpread = 1.5;
// Within this (degrees) of left to right, gaps are measured against the
// boxes' heights.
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
// A character is compared with at most this many others for lying next to
// it on a curve: the neighbours of a character that many others crowd are
// not looked for further.
const int CurveNeighbours = 48;
// A character is looked for neighbours in at most this many cells of the
// curve search's grid either way; the grid's cells are numbered within
// the second either way.
const double CurveMostCells = 16;
const double MaxCellIndex = 1e15;
// A character drawn over another is as large, within this factor.
const double OverprintSizeRatio = 1.25;
// A character is compared with at most this many of the same kind near it
// for drawing over one of them.
const int OverprintScan = 32;
// A row is compared with at most this many rows on either side (by their
// baselines) for sharing a line, and a line holds at most this many rows.
const int RowNeighbours = 32;
const int MaxLineRows = 32;
// Characters stacked along a vertical line (a label printed downwards):
// each below the one before by this many sizes at least and at most (one
// object's characters may stand further apart), set on one place along
// the line within the share of the size after, as large within the factor
// after, the steps of a stack of objects alike within the factor after.
const double StackStepLeast = 0.8;
const double StackStepMost = 3.5;
const double StackStepMostInObject = 6;
const double StackAlign = 0.2;
const double StackSizeRatio = 1.1;
const double StackPitchRatio = 1.1;
// A letter of a stack that shares a row with others stands apart from the
// row's characters by at least this share of its size.
const double StackApart = 0.5;
// Letters of rows spaced out over their cells stand along a row at most
// this many times their rows' step apart.
const double GridReach = 2;
// At most this many characters on a stacked letter's row are looked at.
const int StackRowScan = 64;
// The rows beside a stack start within this many of its letters' sizes
// after it.
const double StackBeside = 3;
// The lines beside a stack are those whose middles lie within this share
// of its letters' size above or below it.
const double StackReach = 0.5;
// A gutter between lines is at least this share of their size wide, and
// the lines beside it reach up to it within the second share; it runs
// beside at least ColumnMinPieces lines that do, at least GutterSides on
// either side, or one on one side and GutterColumn on the other.
const double GutterLeast = 0.8;
const double GutterReach = 3;
const int ColumnMinPieces = 3;
const int GutterSides = 2;
const int GutterColumn = 6;
// A few lines beside a column of prose stand apart from it by at least
// this many of its sizes.
const double PanelApart = 3;
// The cells of a table's row stand on one baseline, or centred on one
// another, within this share of the smaller one's size; the larger at most
// the second times the smaller.
const double AlignSlack = 0.2;
const double RowSizeRatio = 1.5;
// Pieces of lines whose bodies' middles stand within this share of the
// smaller one's size are level with one another.
const double LevelSlack = 0.5;
// Lines on either side of a band whose baselines stand within this many
// of their sizes one under the other, not level, are staggered.
const double StaggerReach = 1;
// Lines stand apart, a block of their own, where more than this share of
// their size stands free between them.
const double RowApart = 1;
// The lines of a cell stand at most this many of their sizes one under the
// other.
const double CellPitch = 1.6;
// At most this many gutters part the lines of one direction.
const int MaxGutters = 256;
// The lines beside a gutter share their rows across it, a table's rows,
// when this share of those reaching up to it from one side do.
const double TableRows = 0.75;
// Prose: a piece of a line of at least this many characters and this many
// sizes wide.
const int ProseChars = 10;
const double ProseWidth = 8;
// Lines above or below a stretch of gutters join it while each stands
// within this many sizes of the next, on one side of every gutter; a room
// this wide between two lines ends every gutter.
const double ColumnReach = 3;
// Cuts whose lines stand within this many sizes one under the other part
// one stretch of lines.
const double StretchReach = 2;
// Pieces of lines that share no more than this many sizes of their width
// stand side by side.
const double ReadOverlap = 1;
// At most this many gutters run down beside one line.
const int MaxBands = 64;
// A stretch of at most this many pieces of lines is read in the order of
// the pieces; one of more, part by part.
const int MaxOrderedPieces = 256;
// At most this many cuts part one stretch of lines.
const int MaxCuts = 64;
// Within a line, a character of one object that starts at least this share
// of the size after the end of the one before stands apart from it: what
// another object draws may lie between.
const double RunHole = 0.25;
// A blank that other objects' characters hide this share of is written
// over; at most this many characters before a blank's end are looked at.
const double BlankHidden = 0.75;
const int BlankScan = 8;
// A run of an object's characters that starts this share of the size
// before the end of what was read before it stands over it.
const double RunOverlap = 1.0;
// The letters of a word spaced out over its cell stand at most this many
// sizes apart, the widest gap between them at most the first times the
// narrowest and the second share of their size.
const double SpacedOutMost = 5;
const double SpacedOutEven = 1.5;
const double SpacedOutSlack = 0.25;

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

// A character that fills room left for something else: a blank, or the
// low line a form draws to write on.
bool IsFill(QChar character)
{
    return character.isSpace() || character == QLatin1Char('_') || character.unicode() == 0xFF3F;
}

// Finds the set a member belongs to, halving the paths on the way.
int RootOf(QVector<int>& up, int i)
{
    while (up.at(i) != i) {
        up[i] = up.at(up.at(i));
        i = up.at(i);
    }
    return i;
}

// Whether after is the character an object draws next after before.
bool Follows(const ReadingChar& before, const ReadingChar& after)
{
    return before.item != nullptr && after.item == before.item && after.index == before.index + 1;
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
    // How far its glyph reaches along its line (known).
    double advance = 0;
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
        // How many characters stand together in what it stands for (a
        // row's: its longest run of characters set side by side).
        int count = 1;
    };
    // One line: its characters in reading order, and where it stands.
    struct Line
    {
        QVector<int> members;
        // Spaces are measured along the line and the runs of its objects
        // read whole (false: the characters of a curve or a stack are read
        // joined, in the order given).
        bool spaced = true;
        // Letters stacked across the direction of the text: a label
        // printed downwards.
        bool stack = false;
        // The frame the line is measured in.
        QPointF along = QPointF(1, 0);
        bool byBoxes = true;
        // Where it stands, for the order of the lines; top to bottom
        // across its direction, left to right along it.
        double top = 0;
        double bottom = 0;
        double left = 0;
        double right = 0;
        double size = 0;
        double Mid() const { return (top + bottom) / 2; }
    };
    // Lines read one after the other: a line, or the lines set beside a
    // stack or in columns.
    struct Unit
    {
        QVector<Line> lines;
        double top = 0;
        double left = 0;
    };
    // Where the lines of a stretch are cut into the parts read one after
    // the other: the letters of a stack, or the gutter of a column.
    struct Cut
    {
        double pos = 0;
        double top = 0;
        double bottom = 0;
        // The size of the lines beside it.
        double size = 0;
        // The gutter of a table's cell: it parts the lines of its row only.
        bool cell = false;
        // The stack's line among the frame's, or -1.
        int stack = -1;
        // The room of the band it runs in: the gutter between the lines
        // beside it.
        double from = 0;
        double to = 0;
    };

    void See();
    void MarkDrawnOver();
    void FindCurves();
    void AddCurve(const QVector<int>& members);
    // Takes the stacks out of members into lines of their own.
    void FindStacks(QVector<int>& members, const QPointF& along, QVector<Line>& out);
    // alone: where characters that make no line with others go (none
    // when null).
    void MakeLines(const QVector<int>& members, double angle, QVector<Line>& out, QVector<int>* alone = nullptr);
    // The lines of one direction, as read: in stretches beside their
    // stacks and in columns, else each on its own.
    void Arrange(QVector<Line>& frame);
    // Lines read one after the other, where the topmost and leftmost of
    // them stand (none when empty).
    void AddUnit(const QVector<Line>& lines);
    // The gutters between the lines of one direction (order: those that
    // are no stacks, from the top; spans: each line's characters).
    QVector<Cut> FindGutters(const QVector<Line>& frame, const QVector<int>& order,
                             const QVector<QVector<Span> >& spans);
    // Whether the room between two lines, one under the other, parts the
    // page: none of its gutters runs on across it by itself.
    static bool WideRoom(const Line& above, const Line& below)
    {
        return below.top - above.bottom > ColumnReach * qMax(above.size, below.size);
    }
    // The pieces of lines of a stretch cut there, in reading order.
    QVector<Line> InReadingOrder(const QVector<Line>& pieces, const QVector<Cut>& cuts);
    Span Extent(int i, const QPointF& along) const;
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
    // Two characters by the object that drew them, then their place in its
    // text, then the order they came in: an object's characters together,
    // in order.
    bool ObjectOrder(int a, int b) const
    {
        Compared();
        if (chars.at(a).item != chars.at(b).item)
            return chars.at(a).item < chars.at(b).item;
        if (chars.at(a).index != chars.at(b).index)
            return chars.at(a).index < chars.at(b).index;
        return a < b;
    }
    void Emit(const Line& line, TextReading& reading);
    // Reads the letters of a word spaced out among the characters of a
    // line just emitted (their places in spans) together.
    void JoinSpacedOut(const Line& line, const QVector<Span>& spans, const QVector<int>& emitted, TextReading& reading);
    // Counts a comparison made.
    bool Compared() const
    {
        ++compared;
        return true;
    }

    const QVector<ReadingChar>& chars;
    QVector<Seen> seen;
    QVector<Unit> units;
    mutable qint64 compared = 0;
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
            s.advance = qMax(0.0, c.advance);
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
    // A glyph is read as far as the next character of its object on its
    // line starts, at most. Where an object's text ends, or stops before a
    // gap, its last glyph keeps its advance when the face is the one the
    // file was set in, its glyphs' advances the places the file gives them
    // (a word cut into objects at a kerning pair goes on within its last
    // glyph). Where they are not, a stand-in's, the last glyph is narrowed
    // as the others are, and reaches no further than the widest place: a
    // stand-in face's wide "m" would close the word space after it. Whether
    // a face is the file's is told from all the glyphs of its size on the
    // page: a short word may hold none that shows it.
    QVector<int> byItem;
    byItem.reserve(chars.size());
    for (int i = 0; i < chars.size(); ++i) {
        if (seen.at(i).known && chars.at(i).item != nullptr)
            byItem.append(i);
    }
    std::sort(byItem.begin(), byItem.end(), [this](int a, int b) { return ObjectOrder(a, b); });
    QVector<bool> followed(chars.size(), false);
    // Each object's glyphs (from, to in byItem), how much narrower the file
    // places them, the widest place, and the face its last glyph is told
    // by.
    struct Run
    {
        int from;
        int to;
        double ratio;
        double widest;
        qint64 size;
    };
    QVector<Run> runs;
    // By size: how many glyphs were given places, how many of them not as
    // wide as their places.
    QHash<qint64, QPair<int, int> > fits;
    // A face by its glyphs' size and script: Chinese and Latin of one size
    // are most often set in two faces.
    const auto sizeKey = [this](int i) {
        const double em = seen.at(i).em;
        return 2 * qint64(std::floor(std::log(qMax(1e-300, em)) * FaceSizeSteps))
               + (IsIdeographic(chars.at(i).character) ? 1 : 0);
    };
    for (int k = 0; k < byItem.size();) {
        int end = k + 1;
        while (end < byItem.size() && chars.at(byItem.at(end)).item == chars.at(byItem.at(k)).item)
            ++end;
        double files = 0;
        double glyphs = 0;
        double widest = 0;
        for (int m = k; m + 1 < end; ++m) {
            const int a = byItem.at(m);
            const int b = byItem.at(m + 1);
            const Seen& sa = seen.at(a);
            if (!Follows(chars.at(a), chars.at(b)) || qAbs(NormalAngle(seen.at(b).angle - sa.angle)) > 1)
                continue;
            const QPointF unit = chars.at(a).placement.direction / Length(chars.at(a).placement.direction);
            const QPointF step = chars.at(b).placement.origin - chars.at(a).placement.origin;
            const double along = Dot(step, unit);
            const double across = qAbs(Dot(step, QPointF(-unit.y(), unit.x())));
            if (across > RowSlack * sa.em || !(along > 0) || !(sa.advance > 0) || along > 2 * sa.advance)
                continue;
            followed[a] = true;
            widest = qMax(widest, along);
            // Blanks are spread to justify a line: no sign of the face.
            if (!chars.at(a).character.isSpace()) {
                QPair<int, int>& fit = fits[sizeKey(a)];
                ++fit.first;
                fit.second += qAbs(sa.advance - along) > FaceSlip * sa.em ? 1 : 0;
            }
            files += qMin(along, sa.advance);
            glyphs += sa.advance;
            seen[a].advance = qMin(along, sa.advance);
        }
        if (glyphs > 0)
            runs.append(Run{k, end, qMin(1.0, files / glyphs), widest, sizeKey(byItem.at(end - 1))});
        k = end;
    }
    for (const Run& run : qAsConst(runs)) {
        const QPair<int, int> fit = fits.value(run.size);
        if (!(fit.second > FaceOff * fit.first))
            continue;
        for (int m = run.from; m < run.to; ++m) {
            const int i = byItem.at(m);
            if (!followed.at(i))
                seen[i].advance = qMin(seen.at(i).advance * run.ratio, run.widest);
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
    std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) { return Compared() && a < b; });
    // Each character is compared with those of its kind read before it
    // that nothing was found drawn over yet, the nearest first (at most a
    // few of them): one drawn again is taken at the first.
    QVector<int> kept;
    for (int k = 0; k < keys.size(); ++k) {
        if (k > 0 && keys.at(k).code != keys.at(k - 1).code)
            kept.clear();
        const int b = keys.at(k).i;
        const Seen& sb = seen.at(b);
        bool over = false;
        for (int r = kept.size() - 1, looked = 0; r >= 0 && looked < OverprintScan && !over; --r, ++looked) {
            Compared();
            const int a = kept.at(r);
            const Seen& sa = seen.at(a);
            if (sb.middle.y() - sa.middle.y() > TextReading::OverprintShift * sb.em * OverprintSizeRatio * OverprintSizeRatio)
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
            // The first drawn stays.
            over = true;
            seen[qMax(a, b)].drawnOver = true;
            kept[r] = qMin(a, b);
        }
        if (!over)
            kept.append(b);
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
    // A place far off (or a size far beyond the others') lies in a cell
    // at the grid's edge: bounded before it is made a whole number.
    const auto index = [cell](double value) {
        const double at = std::floor(value / cell);
        return qint64(at >= -MaxCellIndex && at <= MaxCellIndex ? at : at > 0 ? MaxCellIndex : -MaxCellIndex);
    };
    const auto cellOf = [&index](const QPointF& p) { return QPair<qint64, qint64>(index(p.x()), index(p.y())); };
    // Each cell's characters in the order they came.
    QHash<QPair<qint64, qint64>, QVector<int> > grid;
    for (int i : qAsConst(placed))
        grid[cellOf(seen.at(i).middle)].append(i);

    // Neighbours along one curve are joined: those with their tops
    // outwards (0) and those with their tops inwards (1) apart.
    QVector<int> parent[2] = {QVector<int>(chars.size()), QVector<int>(chars.size())};
    std::iota(parent[0].begin(), parent[0].end(), 0);
    std::iota(parent[1].begin(), parent[1].end(), 0);
    for (int a : qAsConst(placed)) {
        const Seen& sa = seen.at(a);
        const double reach = std::ceil(CurveReach * CurveSizeRatio * sa.em / cell);
        if (!(reach <= CurveMostCells))
            continue;
        const int cells = int(reach);
        int budget = CurveNeighbours;
        const QPair<qint64, qint64> at = cellOf(sa.middle);
        for (qint64 x = at.first - cells; x <= at.first + cells && budget > 0; ++x) {
            for (qint64 y = at.second - cells; y <= at.second + cells && budget > 0; ++y) {
                const auto it = grid.constFind(qMakePair(x, y));
                if (it == grid.constEnd())
                    continue;
                // Only those that came after: each pair is looked at once.
                const QVector<int>& there = it.value();
                for (auto b = std::upper_bound(there.begin(), there.end(), a); b != there.end() && budget > 0;
                     ++b) {
                    --budget;
                    Compared();
                    const Seen& sb = seen.at(*b);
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
                    const int ra = RootOf(side, a);
                    const int rb = RootOf(side, *b);
                    if (ra != rb)
                        side[rb] = ra;
                }
            }
        }
    }
    // The curves, the longest first, then by their characters (the order
    // the groups come in is a hash's, which differs from run to run); a
    // character is read along one at most.
    QVector<QVector<int> > curves;
    for (QVector<int>& side : parent) {
        QHash<int, QVector<int> > groups;
        for (int i : qAsConst(placed))
            groups[RootOf(side, i)].append(i);
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            if (it.value().size() >= CurveMinCount)
                curves.append(it.value());
        }
    }
    std::sort(curves.begin(), curves.end(), [this](const QVector<int>& a, const QVector<int>& b) {
        Compared();
        if (a.size() != b.size())
            return a.size() > b.size();
        return a < b;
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
    std::sort(around.begin(), around.end(), [this](const QPair<double, int>& a, const QPair<double, int>& b) {
        return Compared() && a < b;
    });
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
    AddUnit({line});
}

void Reader::AddUnit(const QVector<Line>& lines)
{
    if (lines.isEmpty())
        return;
    Unit unit;
    unit.lines = lines;
    unit.top = std::numeric_limits<double>::max();
    unit.left = std::numeric_limits<double>::max();
    for (const Line& line : lines) {
        unit.top = qMin(unit.top, line.top);
        unit.left = qMin(unit.left, line.left);
    }
    units.append(unit);
}

Reader::Span Reader::Extent(int i, const QPointF& along) const
{
    const ReadingChar& c = chars.at(i);
    const Seen& s = seen.at(i);
    const QPointF across(-along.y(), along.x());
    Span span;
    span.known = s.known && !s.byBox;
    if (span.known) {
        span.x0 = Dot(c.placement.origin, along);
        span.x1 = span.x0 + s.advance;
        span.baseline = Dot(c.placement.origin, across);
        span.size = s.em;
        span.top = span.baseline - LineAbove * s.em;
        span.bottom = span.baseline + LineBelow * s.em;
    } else {
        span.x0 = c.rect.left();
        span.x1 = c.rect.right();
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
    if (smaller.top >= larger.top && smaller.bottom <= larger.bottom)
        return true;
    // A smaller mark raised within the larger's line: its body stays
    // within the line's height.
    const double raised = larger.baseline - smaller.baseline;
    return smaller.count <= RaisedMostChars && smaller.size <= RaisedSizeRatio * larger.size && raised >= 0
           && raised <= RaisedMost * larger.size
           && smaller.baseline - BodyAbove * smaller.size >= larger.baseline - RaisedTop * larger.size;
}

// Letters stacked across the direction of their text, one below the other
// on one place along it: a label printed downwards beside the block it
// labels (one object with its letters placed downwards, or an object per
// letter). Such a stack is a line of its own, read downwards. Stacks of an
// object per letter are told from a column of a table, or the first
// letters of lines, by their rows: at least half of their letters share
// a row with nothing else, and those that do stand apart from it.
void Reader::FindStacks(QVector<int>& members, const QPointF& along, QVector<Line>& out)
{
    // The letters among the members, by their places there.
    QVector<int> letters;
    QVector<Span> spans;
    spans.reserve(members.size());
    for (int k = 0; k < members.size(); ++k) {
        spans.append(Extent(members.at(k), along));
        const QChar c = chars.at(members.at(k)).character;
        if (spans.at(k).known && IsIdeographic(c) && !c.isSpace())
            letters.append(k);
    }
    if (letters.size() < 2)
        return;
    // Chains of letters: first those of one object, then those standing on
    // one place one below the other.
    QVector<int> next(members.size(), -1);
    QVector<bool> chained(members.size(), false);
    QVector<bool> inObject(members.size(), false);
    const auto step = [](const Span& a, const Span& b) { return b.baseline - a.baseline; };
    const auto alike = [](const Span& a, const Span& b) {
        return qMax(a.size, b.size) <= StackSizeRatio * qMin(a.size, b.size)
               && qAbs(a.x0 - b.x0) <= StackAlign * qMin(a.size, b.size);
    };
    // A closing bracket ends a label, an opening one starts the next.
    const auto bracketed = [&](int a, int b) {
        return chars.at(members.at(a)).character.category() == QChar::Punctuation_Close
               || chars.at(members.at(b)).character.category() == QChar::Punctuation_Open;
    };
    // The letters object by object.
    QVector<int> byObject(letters.size());
    std::iota(byObject.begin(), byObject.end(), 0);
    std::sort(byObject.begin(), byObject.end(), [&](int a, int b) {
        return ObjectOrder(members.at(letters.at(a)), members.at(letters.at(b)));
    });
    {
        for (int m = 0; m + 1 < byObject.size(); ++m) {
            const int a = letters.at(byObject.at(m));
            const int b = letters.at(byObject.at(m + 1));
            if (!Follows(chars.at(members.at(a)), chars.at(members.at(b))) || !alike(spans.at(a), spans.at(b))
                || bracketed(a, b))
                continue;
            const double s = step(spans.at(a), spans.at(b));
            const double size = qMin(spans.at(a).size, spans.at(b).size);
            if (s < StackStepLeast * size || s > StackStepMostInObject * size)
                continue;
            next[a] = b;
            chained[b] = true;
            inObject[a] = inObject[b] = true;
        }
    }
    // Letters whose object goes on beside them along their row, however
    // spaced out (a label's letters spread over its cell), are the row's.
    QVector<bool> inRow(members.size(), false);
    for (int m = 0; m + 1 < byObject.size(); ++m) {
        const int a = letters.at(byObject.at(m));
        const int b = letters.at(byObject.at(m + 1));
        if (Follows(chars.at(members.at(a)), chars.at(members.at(b))) && spans.at(b).x0 > spans.at(a).x0
            && qAbs(spans.at(a).baseline - spans.at(b).baseline) <= RowSlack * qMin(spans.at(a).size, spans.at(b).size))
            inRow[a] = inRow[b] = true;
    }
    {
        // The others by their place along the line, in bands of one place,
        // each band from the top.
        QVector<int> free;
        for (int l = 0; l < letters.size(); ++l) {
            if (!inObject.at(letters.at(l)) && !inRow.at(letters.at(l)))
                free.append(l);
        }
        std::sort(free.begin(), free.end(), [&](int a, int b) {
            Compared();
            if (spans.at(letters.at(a)).x0 != spans.at(letters.at(b)).x0)
                return spans.at(letters.at(a)).x0 < spans.at(letters.at(b)).x0;
            return a < b;
        });
        for (int k = 0; k < free.size();) {
            const Span& first = spans.at(letters.at(free.at(k)));
            int end = k + 1;
            while (end < free.size() && spans.at(letters.at(free.at(end))).x0 - first.x0 <= StackAlign * first.size)
                ++end;
            QVector<int> band = free.mid(k, end - k);
            std::sort(band.begin(), band.end(), [&](int a, int b) {
                Compared();
                if (spans.at(letters.at(a)).baseline != spans.at(letters.at(b)).baseline)
                    return spans.at(letters.at(a)).baseline < spans.at(letters.at(b)).baseline;
                return a < b;
            });
            double pitch = 0;
            for (int m = 0; m + 1 < band.size(); ++m) {
                const int a = letters.at(band.at(m));
                const int b = letters.at(band.at(m + 1));
                const double s = step(spans.at(a), spans.at(b));
                const double size = qMin(spans.at(a).size, spans.at(b).size);
                const bool fits = alike(spans.at(a), spans.at(b)) && s >= StackStepLeast * size && s <= StackStepMost * size
                                  && !bracketed(a, b);
                const bool regular = pitch == 0 || (s <= StackPitchRatio * pitch && pitch <= StackPitchRatio * s);
                if (!fits || !regular) {
                    pitch = 0;
                    if (!fits)
                        continue;
                    // Starts a chain of its own.
                    if (chained.at(a))
                        continue;
                }
                next[a] = b;
                chained[b] = true;
                pitch = s;
            }
            k = end;
        }
    }
    QVector<QVector<int> > stacks;
    QVector<int> stackOf(members.size(), -1);
    for (int letter : qAsConst(letters)) {
        if (chained.at(letter) || next.at(letter) < 0)
            continue;
        QVector<int> stack;
        for (int k = letter; k >= 0; k = next.at(k)) {
            stack.append(k);
            stackOf[k] = stacks.size();
        }
        stacks.append(stack);
    }
    if (stacks.isEmpty())
        return;
    // Every character by its baseline.
    QVector<int> rowed;
    for (int k = 0; k < members.size(); ++k) {
        if (spans.at(k).known && !chars.at(members.at(k)).character.isSpace())
            rowed.append(k);
    }
    std::sort(rowed.begin(), rowed.end(), [&](int a, int b) {
        Compared();
        if (spans.at(a).baseline != spans.at(b).baseline)
            return spans.at(a).baseline < spans.at(b).baseline;
        return a < b;
    });
    // Calls back for each character on the row of a letter (up to a
    // number of them), but those of the letter's own stack, until told to
    // stop.
    const auto rowOf = [&](int k, const std::function<bool(int)>& each, double slack = BaselineSlack) {
        const Span& s = spans.at(k);
        const double reach = slack * s.size;
        auto it = std::lower_bound(rowed.begin(), rowed.end(), s.baseline - reach, [&](int r, double value) {
            Compared();
            return spans.at(r).baseline < value;
        });
        for (int looked = 0; it != rowed.end() && looked < StackRowScan; ++it, ++looked) {
            Compared();
            if (spans.at(*it).baseline > s.baseline + reach)
                break;
            if (stackOf.at(*it) != stackOf.at(k) && !each(*it))
                return;
        }
    };
    // The letters of a stack stand apart from whatever shares their rows:
    // a column of letters in a grid of text is none.
    QVector<bool> apart(stacks.size(), true);
    // Most letters of text have their object's next letter beside them on
    // their row: those stack nowhere, found without looking along the row.
    for (int m = 0; m + 1 < byObject.size(); ++m) {
        const int a = letters.at(byObject.at(m));
        const int b = letters.at(byObject.at(m + 1));
        if (!Follows(chars.at(members.at(a)), chars.at(members.at(b))) || stackOf.at(a) == stackOf.at(b))
            continue;
        const Span& sa = spans.at(a);
        const Span& sb = spans.at(b);
        const double size = qMin(sa.size, sb.size);
        if (qAbs(sa.baseline - sb.baseline) > BaselineSlack * size || qMax(sb.x0 - sa.x1, sa.x0 - sb.x1) >= StackApart * size)
            continue;
        for (int k : {a, b}) {
            if (stackOf.at(k) >= 0)
                apart[stackOf.at(k)] = false;
        }
    }
    for (int t = 0; t < stacks.size(); ++t) {
        for (int k = 0; k < stacks.at(t).size() && apart.at(t); ++k) {
            const int letter = stacks.at(t).at(k);
            const Span& s = spans.at(letter);
            rowOf(letter, [&](int r) {
                const Span& o = spans.at(r);
                if (qMax(o.x0 - s.x1, s.x0 - o.x1) < StackApart * s.size)
                    apart[t] = false;
                return apart.at(t);
            });
        }
    }
    // How many letters of a stack share their baselines with nothing but
    // what may stack too (one object's stack beside another's, a label's
    // letters beside those of the next block's label): the cells of a
    // table's column each stand on their row's baseline, while a label's
    // letters are spaced to span its block, most of them off its rows.
    const auto alone = [&](int t, const QVector<bool>& besides) {
        int count = 0;
        for (int k : stacks.at(t)) {
            bool shares = false;
            const Span& s = spans.at(k);
            rowOf(k, [&](int r) {
                shares = (stackOf.at(r) < 0 || !besides.at(stackOf.at(r)))
                         && qAbs(spans.at(r).baseline - s.baseline) <= RowSlack * s.size;
                return !shares;
            });
            if (!shares)
                ++count;
        }
        return count;
    };
    // One object's stacks first: at least one letter alone beside the
    // others' letters.
    QVector<bool> besides(stacks.size(), false);
    QVector<bool> accepted(stacks.size(), false);
    for (int t = 0; t < stacks.size(); ++t)
        besides[t] = apart.at(t) && inObject.at(stacks.at(t).first());
    for (int t = 0; t < stacks.size(); ++t)
        accepted[t] = besides.at(t) && alone(t, besides) >= 1;
    // Whether a row beside a stack stands between two of its letters, off
    // their baselines: a label's letters are spaced to span its block,
    // whatever rows it holds, while a table's column has a cell on each
    // row.
    const auto rowBetween = [&](int t) {
        const QVector<int>& stack = stacks.at(t);
        for (int k = 0; k + 1 < stack.size(); ++k) {
            const Span& upper = spans.at(stack.at(k));
            const Span& lower = spans.at(stack.at(k + 1));
            const double slack = RowSlack * upper.size;
            auto it = std::upper_bound(rowed.begin(), rowed.end(), upper.baseline + slack, [&](double value, int r) {
                Compared();
                return value < spans.at(r).baseline;
            });
            for (int looked = 0; it != rowed.end() && looked < StackRowScan; ++it, ++looked) {
                Compared();
                const Span& o = spans.at(*it);
                if (o.baseline >= lower.baseline - slack)
                    break;
                const bool onRow = stackOf.at(*it) < 0 || !apart.at(stackOf.at(*it));
                if (onRow && o.x0 >= upper.x1 && o.x0 - upper.x1 <= StackBeside * upper.size)
                    return true;
            }
        }
        return false;
    };
    // Stacks of an object per letter side by side, each letter's nearest
    // neighbour along its row a letter of the other on its very baseline,
    // within twice their steps down, are the columns of rows of spaced-out
    // letters (labels justified over their cells: "摘   要" above
    // "备   注"), not labels set downwards.
    const auto inGrid = [&](int t) {
        const QVector<int>& stack = stacks.at(t);
        const double pitch = (spans.at(stack.last()).baseline - spans.at(stack.first()).baseline) / (stack.size() - 1);
        for (int k : stack) {
            const Span& s = spans.at(k);
            // The nearest characters along the row on either side, of those
            // whose bodies reach into the letter's.
            int nearest[2] = {-1, -1};
            rowOf(
                k,
                [&](int r) {
                    const Span& o = spans.at(r);
                    if (o.x0 >= s.x1 && (nearest[1] < 0 || o.x0 < spans.at(nearest[1]).x0))
                        nearest[1] = r;
                    else if (o.x1 <= s.x0 && (nearest[0] < 0 || o.x1 > spans.at(nearest[0]).x1))
                        nearest[0] = r;
                    return true;
                },
                BodyAbove);
            bool paired = false;
            for (int r : nearest) {
                paired = paired
                         || (r >= 0 && stackOf.at(r) >= 0 && !inObject.at(stacks.at(stackOf.at(r)).first())
                             && qAbs(spans.at(r).baseline - s.baseline) <= RowSlack * qMin(s.size, spans.at(r).size)
                             && qMax(spans.at(r).x0 - s.x1, s.x0 - spans.at(r).x1) <= GridReach * pitch);
            }
            if (!paired)
                return false;
        }
        return true;
    };
    // Then stacks of an object per letter: half their letters alone, or a
    // row beside them between two.
    for (int t = 0; t < stacks.size(); ++t)
        besides[t] = inObject.at(stacks.at(t).first()) ? accepted.at(t) : apart.at(t);
    for (int t = 0; t < stacks.size(); ++t) {
        if (!inObject.at(stacks.at(t).first()))
            accepted[t] = apart.at(t) && !inGrid(t) && (2 * alone(t, besides) >= stacks.at(t).size() || rowBetween(t));
    }
    QVector<bool> taken(members.size(), false);
    for (int t = 0; t < stacks.size(); ++t) {
        if (!accepted.at(t))
            continue;
        const QVector<int>& stack = stacks.at(t);
        Line line;
        line.spaced = false;
        line.stack = true;
        line.along = along;
        line.byBoxes = false;
        line.top = spans.at(stack.first()).top;
        line.bottom = spans.at(stack.last()).bottom;
        line.left = std::numeric_limits<double>::max();
        line.right = -std::numeric_limits<double>::max();
        for (int k : stack) {
            line.members.append(members.at(k));
            line.left = qMin(line.left, spans.at(k).x0);
            line.right = qMax(line.right, spans.at(k).x1);
            line.size = qMax(line.size, spans.at(k).size);
            taken[k] = true;
        }
        out.append(line);
    }
    QVector<int> rest;
    rest.reserve(members.size());
    for (int k = 0; k < members.size(); ++k) {
        if (!taken.at(k))
            rest.append(members.at(k));
    }
    members = rest;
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
void Reader::MakeLines(const QVector<int>& members, double angle, QVector<Line>& out, QVector<int>* alone)
{
    const double radians = angle * Pi / 180;
    const bool byBoxes = qAbs(angle) <= UprightSpread;
    const QPointF along = byBoxes ? QPointF(1, 0) : QPointF(std::cos(radians), std::sin(radians));
    QVector<Span> spans;
    spans.reserve(members.size());
    for (int i : members)
        spans.append(Extent(i, along));
    QVector<int> sorted(spans.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [this, &spans](int a, int b) {
        Compared();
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
    // How many characters of each row stand side by side at most: rows
    // small enough to be raised marks beside another.
    double largestSize = 0;
    for (const Row& row : qAsConst(rows))
        largestSize = qMax(largestSize, row.band.size);
    for (Row& row : rows) {
        row.band.count = row.members.size();
        if (!row.band.known || row.band.size > RaisedSizeRatio * largestSize || row.band.count <= RaisedMostChars)
            continue;
        row.band.count = 1;
        QVector<int> along = row.members;
        std::sort(along.begin(), along.end(), [this, &spans](int a, int b) {
            Compared();
            return spans.at(a).x0 < spans.at(b).x0;
        });
        int run = 0;
        double reach = 0;
        for (int k : qAsConst(along)) {
            const Span& s = spans.at(k);
            run = run > 0 && s.x0 - reach < RaisedApart * qMax(s.size, row.band.size) ? run + 1 : 1;
            reach = run > 1 ? qMax(reach, s.x1) : s.x1;
            row.band.count = qMax(row.band.count, run);
        }
    }
    // Rows in order of their baselines, and the pairs of them that may
    // share a line, nearest first: each row with the rows nearest to it.
    double largest = 0;
    for (const Row& row : qAsConst(rows))
        largest = qMax(largest, row.band.bottom - row.band.top);
    QVector<int> byBaseline(rows.size());
    std::iota(byBaseline.begin(), byBaseline.end(), 0);
    std::stable_sort(byBaseline.begin(), byBaseline.end(), [this, &rows](int a, int b) {
        Compared();
        return rows.at(a).band.baseline < rows.at(b).band.baseline;
    });
    struct Pair
    {
        double apart;
        int a;
        int b;
    };
    QVector<Pair> pairs;
    for (int m = 0; m < byBaseline.size(); ++m) {
        const Span& a = rows.at(byBaseline.at(m)).band;
        for (int n = m + 1; n < byBaseline.size() && n <= m + RowNeighbours; ++n) {
            Compared();
            const Span& b = rows.at(byBaseline.at(n)).band;
            if (b.baseline - a.baseline > largest)
                break;
            if (SameLine(a, b))
                pairs.append(Pair{Apart(a, b), byBaseline.at(m), byBaseline.at(n)});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [this](const Pair& x, const Pair& y) {
        Compared();
        return x.apart < y.apart;
    });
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
        if (la == lb || lineRows.at(la).size() + lineRows.at(lb).size() > MaxLineRows)
            continue;
        bool fits = true;
        for (int ra : qAsConst(lineRows.at(la))) {
            for (int rb : qAsConst(lineRows.at(lb))) {
                Compared();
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
        std::sort(ks.begin(), ks.end(), [this, &spans](int a, int b) {
            Compared();
            if (spans.at(a).x0 != spans.at(b).x0)
                return spans.at(a).x0 < spans.at(b).x0;
            if (spans.at(a).top != spans.at(b).top)
                return spans.at(a).top < spans.at(b).top;
            return a < b;
        });
        Line made;
        made.along = along;
        made.byBoxes = byBoxes;
        made.right = -std::numeric_limits<double>::max();
        for (int k : qAsConst(ks)) {
            made.members.append(members.at(k));
            made.right = qMax(made.right, spans.at(k).x1);
        }
        const Span& band = rows.at(main).band;
        made.top = band.top;
        made.bottom = band.bottom;
        made.size = band.size;
        made.left = spans.at(ks.first()).x0;
        out.append(made);
    }
}

// The lines of one direction in the order they are read. Most are read
// one by one, from the top. Where a stack of letters stands beside lines
// (a form's label of a block), or a gutter runs down between lines (columns
// of prose, two panels of a page), the lines beside it are cut there, and
// the stretch of lines they stand in is read in the order of Breuel's
// "High performance document layout analysis" (2003): of two pieces of
// lines, the one above comes first where they share some of their width;
// the one wholly on the left comes first unless a piece between them in
// height reaches over both. So a column is read to its end before the one
// on its right, a picture's caption and the column under it come between
// the columns beside them, and a stack before the block it labels.
void Reader::Arrange(QVector<Line>& frame)
{
    if (frame.isEmpty())
        return;
    const QPointF along = frame.first().along;
    // The lines from the top; stacks apart.
    QVector<int> order;
    QVector<int> stacks;
    for (int l = 0; l < frame.size(); ++l)
        (frame.at(l).stack ? stacks : order).append(l);
    std::sort(order.begin(), order.end(), [this, &frame](int a, int b) {
        Compared();
        if (frame.at(a).Mid() != frame.at(b).Mid())
            return frame.at(a).Mid() < frame.at(b).Mid();
        return frame.at(a).left < frame.at(b).left;
    });
    QVector<int> place(frame.size(), -1);
    for (int k = 0; k < order.size(); ++k)
        place[order.at(k)] = k;
    // Each line's characters where they stand along it.
    QVector<QVector<Span> > spans(frame.size());
    for (int l : qAsConst(order)) {
        for (int i : qAsConst(frame.at(l).members))
            spans[l].append(Extent(i, along));
    }

    QVector<Cut> cuts = FindGutters(frame, order, spans);
    for (int l : qAsConst(stacks)) {
        const Line& stack = frame.at(l);
        Cut cut;
        cut.pos = (stack.left + stack.right) / 2;
        cut.top = stack.top - StackReach * stack.size;
        cut.bottom = stack.bottom + StackReach * stack.size;
        cut.size = stack.size;
        cut.stack = l;
        cuts.append(cut);
    }

    // Stretches: cuts whose spans of lines meet.
    struct Stretch
    {
        double top;
        double bottom;
        QVector<Cut> cuts;
        bool labelled = false;
        // Only the cells of tables' rows are cut: no other lines join it.
        bool cells = true;
        QVector<int> lines;
    };
    std::sort(cuts.begin(), cuts.end(), [this](const Cut& a, const Cut& b) {
        Compared();
        if (a.top != b.top)
            return a.top < b.top;
        return a.pos < b.pos;
    });
    QVector<Stretch> stretches;
    for (const Cut& cut : qAsConst(cuts)) {
        if (stretches.isEmpty() || cut.top > stretches.last().bottom + (cut.cell ? 0.0 : StretchReach * cut.size)
            || stretches.last().cuts.size() >= MaxCuts) {
            Stretch stretch;
            stretch.top = cut.top;
            stretch.bottom = cut.bottom;
            stretches.append(stretch);
        }
        Stretch& stretch = stretches.last();
        stretch.bottom = qMax(stretch.bottom, cut.bottom);
        stretch.cuts.append(cut);
        stretch.labelled = stretch.labelled || cut.stack >= 0;
        stretch.cells = stretch.cells && cut.cell;
    }
    for (Stretch& stretch : stretches) {
        std::sort(stretch.cuts.begin(), stretch.cuts.end(), [this](const Cut& a, const Cut& b) {
            Compared();
            return a.pos < b.pos;
        });
    }
    // Whether a cut cuts a line: the line stands beside it.
    const auto beside = [&frame](int l, const Cut& cut) {
        const double mid = frame.at(l).Mid();
        return mid >= cut.top && mid <= cut.bottom;
    };
    // Whether all of a line's characters stand on one side of every cut.
    const auto oneSide = [&](int l, const Stretch& stretch) {
        const QVector<Span>& s = spans.at(l);
        for (const Cut& cut : stretch.cuts) {
            int left = 0;
            int right = 0;
            for (int m = 0; m < s.size(); ++m) {
                Compared();
                if (chars.at(frame.at(l).members.at(m)).character.isSpace())
                    continue;
                ++((s.at(m).x0 + s.at(m).x1) / 2 < cut.pos ? left : right);
            }
            if (left > 0 && right > 0)
                return false;
        }
        return true;
    };
    // A line crosses a cut beside it when one of its characters stands
    // over where it cuts.
    const auto crosses = [&](int l, const Stretch& stretch) {
        const QVector<Span>& s = spans.at(l);
        for (const Cut& cut : stretch.cuts) {
            if (!beside(l, cut))
                continue;
            for (int m = 0; m < s.size(); ++m) {
                Compared();
                const double slack = 0.05 * s.at(m).size;
                if (s.at(m).x1 > cut.pos + slack && s.at(m).x0 < cut.pos - slack
                    && !chars.at(frame.at(l).members.at(m)).character.isSpace())
                    return true;
            }
        }
        return false;
    };
    QVector<int> stretchOf(frame.size(), -1);
    for (int k = 0; k < order.size() && !stretches.isEmpty(); ++k) {
        const int l = order.at(k);
        const double mid = frame.at(l).Mid();
        auto it = std::upper_bound(stretches.begin(), stretches.end(), mid, [this](double value, const Stretch& s) {
            Compared();
            return value < s.top;
        });
        if (it == stretches.begin())
            continue;
        --it;
        if (mid > it->bottom || crosses(l, *it))
            continue;
        stretchOf[l] = int(it - stretches.begin());
        it->lines.append(l);
    }
    // Lines next to a stretch of gutters join it while each stays on one
    // side of every gutter and near the one before.
    for (int s = 0; s < stretches.size(); ++s) {
        Stretch& stretch = stretches[s];
        if (stretch.labelled || stretch.cells || stretch.lines.isEmpty())
            continue;
        // The parts of the stretch between its gutters along the lines,
        // each with its last two lines: where a column's last lines stand
        // apart (a byline under an article, a link under that), those
        // after them may stand as far apart.
        const auto partOf = [&stretch](const Span& span) {
            const double middle = (span.x0 + span.x1) / 2;
            return int(std::upper_bound(stretch.cuts.begin(), stretch.cuts.end(), middle,
                                        [](double value, const Cut& cut) { return value < cut.pos; })
                       - stretch.cuts.begin());
        };
        QVector<QPair<int, int> > lastTwo(stretch.cuts.size() + 1, qMakePair(-1, -1));
        const auto endsPart = [&](int part, int l) {
            QPair<int, int>& two = lastTwo[part];
            if (two.second == l || (two.second >= 0 && place.at(two.second) > place.at(l)))
                return;
            two.first = two.second;
            two.second = l;
        };
        for (int l : qAsConst(stretch.lines)) {
            for (int m = 0; m < spans.at(l).size(); ++m) {
                Compared();
                if (!chars.at(frame.at(l).members.at(m)).character.isSpace())
                    endsPart(partOf(spans.at(l).at(m)), l);
            }
        }
        QVector<int> above;
        for (int direction : {-1, 1}) {
            int k = place.at(direction < 0 ? stretch.lines.first() : stretch.lines.last()) + direction;
            double edge = direction < 0 ? frame.at(stretch.lines.first()).top : frame.at(stretch.lines.last()).bottom;
            for (; k >= 0 && k < order.size(); k += direction) {
                const int l = order.at(k);
                const Line& line = frame.at(l);
                if (stretchOf.at(l) >= 0)
                    break;
                const double distance = direction < 0 ? edge - line.bottom : line.top - edge;
                // Lines above lead into it a little further off than lines
                // below go on from it (a footer under columns is not theirs),
                // unless the column's last lines stand as far apart.
                double reach = (direction < 0 ? ColumnReach : StretchReach) * line.size;
                int part = 0;
                if (direction > 0) {
                    int m = 0;
                    while (m + 1 < line.members.size() && chars.at(line.members.at(m)).character.isSpace())
                        ++m;
                    part = partOf(spans.at(l).at(m));
                    const QPair<int, int>& two = lastTwo.at(part);
                    if (two.first >= 0)
                        reach = qMax(reach, qMin(ColumnReach * line.size,
                                                 frame.at(two.second).top - frame.at(two.first).bottom));
                }
                if (distance > reach || !oneSide(l, stretch))
                    break;
                stretchOf[l] = s;
                if (direction > 0)
                    endsPart(part, l);
                (direction < 0 ? above : stretch.lines).append(l);
                edge = direction < 0 ? line.top : line.bottom;
            }
        }
        stretch.lines += above;
    }
    // The stretches piece by piece, and every other line on its own.
    QVector<bool> placed(frame.size(), false);
    QVector<QVector<Line> > read;
    for (const Stretch& stretch : qAsConst(stretches)) {
        QVector<Line> pieces;
        QVector<int> lines = stretch.lines;
        std::sort(lines.begin(), lines.end(), [this, &place](int a, int b) { return Compared() && place.at(a) < place.at(b); });
        for (int l : qAsConst(lines)) {
            const Line& line = frame.at(l);
            // The cuts beside the line, along it.
            QVector<double> at;
            for (const Cut& cut : stretch.cuts) {
                if (beside(l, cut))
                    at.append(cut.pos);
            }
            int part = -1;
            for (int m = 0; m < line.members.size(); ++m) {
                const Span& s = spans.at(l).at(m);
                const double middle = (s.x0 + s.x1) / 2;
                const int into = int(std::upper_bound(at.begin(), at.end(), middle) - at.begin());
                if (into != part || pieces.isEmpty()) {
                    // As the line stands, without its characters.
                    Line piece = line;
                    piece.members.clear();
                    piece.left = std::numeric_limits<double>::max();
                    piece.right = -std::numeric_limits<double>::max();
                    piece.top = std::numeric_limits<double>::max();
                    piece.bottom = -std::numeric_limits<double>::max();
                    pieces.append(piece);
                    part = into;
                }
                Line& piece = pieces.last();
                piece.members.append(line.members.at(m));
                piece.left = qMin(piece.left, s.x0);
                piece.right = qMax(piece.right, s.x1);
                piece.top = qMin(piece.top, s.top);
                piece.bottom = qMax(piece.bottom, s.bottom);
            }
            placed[l] = true;
        }
        for (const Cut& cut : stretch.cuts) {
            if (cut.stack >= 0) {
                pieces.append(frame.at(cut.stack));
                placed[cut.stack] = true;
            }
        }
        read.append(InReadingOrder(pieces, stretch.cuts));
    }
    // A wide room between lines ends every gutter, but one that runs on
    // across it: where the gutters of a stretch and of the next one below
    // line up, no line between them but the room, no piece of either
    // within the gutter, they part two panels (a form's, a certificate's)
    // that each read whole, the one on the left first; what stands on
    // either side reads as its own stretch does. The rooms the gutters of
    // a stretch run in:
    const auto roomsOf = [this](const Stretch& stretch) {
        QVector<Cut> rooms;
        for (const Cut& cut : stretch.cuts) {
            bool known = cut.cell || cut.stack >= 0;
            for (int r = 0; r < rooms.size() && !known && Compared(); ++r)
                known = rooms.at(r).from == cut.from && rooms.at(r).to == cut.to;
            if (!known)
                rooms.append(cut);
        }
        return rooms;
    };
    // Whether a stretch's pieces stand on both sides of every room, none
    // within one.
    const auto parts = [this](const QVector<Line>& pieces, const QVector<Cut>& rooms) {
        for (const Cut& room : rooms) {
            bool left = false;
            bool right = false;
            for (const Line& piece : pieces) {
                Compared();
                const double slack = 0.05 * piece.size;
                if (piece.right <= room.from + slack)
                    left = true;
                else if (piece.left >= room.to - slack)
                    right = true;
                else
                    return false;
            }
            if (!left || !right)
                return false;
        }
        return true;
    };
    // The first and last place of a stretch's lines, and how many.
    struct Places
    {
        int first = std::numeric_limits<int>::max();
        int last = -1;
        int count = 0;
    };
    const auto placesOf = [&place](const Stretch& stretch) {
        Places places;
        for (int l : stretch.lines) {
            places.first = qMin(places.first, place.at(l));
            places.last = qMax(places.last, place.at(l));
            ++places.count;
        }
        return places;
    };
    for (int s = 0; s < stretches.size();) {
        QVector<Cut> rooms = roomsOf(stretches.at(s));
        Places upper = placesOf(stretches.at(s));
        bool whole = upper.count > 0 && upper.last - upper.first + 1 == upper.count;
        int end = s + 1;
        for (; whole && end < stretches.size(); ++end) {
            const Places lower = placesOf(stretches.at(end));
            if (lower.count == 0 || lower.first != upper.last + 1 || lower.last - lower.first + 1 != lower.count)
                break;
            const Line& above = frame.at(order.at(upper.last));
            const Line& below = frame.at(order.at(lower.first));
            if (!WideRoom(above, below))
                break;
            // Each gutter above goes on in one below, and each below in
            // one above: the same panels, not columns above panels.
            const QVector<Cut> next = roomsOf(stretches.at(end));
            QVector<Cut> shared;
            QVector<int> matched(next.size(), 0);
            bool same = !rooms.isEmpty() && rooms.size() == next.size();
            for (int r = 0; r < rooms.size() && same; ++r) {
                int matches = 0;
                for (int n = 0; n < next.size(); ++n) {
                    Cut on = rooms.at(r);
                    on.from = qMax(on.from, next.at(n).from);
                    on.to = qMin(on.to, next.at(n).to);
                    on.size = qMax(on.size, next.at(n).size);
                    if (Compared() && on.to - on.from >= GutterLeast * on.size) {
                        ++matches;
                        ++matched[n];
                        shared.append(on);
                    }
                }
                same = matches == 1;
            }
            same = same && std::all_of(matched.begin(), matched.end(), [](int matches) { return matches == 1; });
            // Rooms only narrow: what stood outside them still does.
            if (!same || (end == s + 1 && !parts(read.at(s), shared)) || !parts(read.at(end), shared))
                break;
            rooms = shared;
            upper = lower;
        }
        if (end == s + 1) {
            AddUnit(read.at(s));
            s = end;
            continue;
        }
        // Panel by panel, each stretch's pieces of it in their order.
        QVector<double> at;
        for (const Cut& room : qAsConst(rooms))
            at.append((room.from + room.to) / 2);
        std::sort(at.begin(), at.end());
        QVector<Line> panels;
        for (int part = 0; part <= at.size(); ++part) {
            for (int t = s; t < end; ++t) {
                for (const Line& piece : read.at(t)) {
                    Compared();
                    if (int(std::upper_bound(at.begin(), at.end(), piece.left) - at.begin()) == part)
                        panels.append(piece);
                }
            }
        }
        AddUnit(panels);
        s = end;
    }
    for (int l = 0; l < frame.size(); ++l) {
        if (placed.at(l))
            continue;
        AddUnit({frame.at(l)});
    }
}

// Gutters run down between lines of one direction, as the white bands of a
// whitespace cover find them (Breuel, "Two geometric algorithms for layout
// analysis", 2002): the lines are passed from the top, each with the rooms
// between its pieces (and before and after it); a band goes on while each
// line leaves some of it free, narrowed to what each leaves, and ends where
// a line fills it or a wide room between lines parts the page. Where a
// line narrows a band much, the band as it stood is a candidate of its own.
// A band parts the page (a gutter, cutting every line beside it) where the
// lines beside it on either side do not go on across it: columns of prose,
// whose lines run on side by side whatever their baselines, two panels. A
// band across which the lines beside it line up in rows (a table's cells,
// a form's labels and their values) is no gutter: its rows are read whole;
// the file writing the two sides row by row says so too. There only a cell
// of lines beside a single line centred on them (a label in the middle of
// its value's lines) is cut from it, so the label reads before them.
// Each band keeps what it learns of the lines it passes as it passes them,
// and goes back over them only to find such cells: the search grows as the
// lines do.
QVector<Reader::Cut> Reader::FindGutters(const QVector<Line>& frame, const QVector<int>& order,
                                          const QVector<QVector<Span> >& spans)
{
    // The pieces of each line: its characters, cut where they stand at
    // least GutterLeast of their size apart.
    struct Piece
    {
        double x0;
        double x1;
        double size;
        // Its first character's.
        double baseline;
        int count;
        // The first of its characters the page draws.
        int drawn;
        bool Prose() const { return count >= ProseChars && x1 - x0 >= ProseWidth * size; }
        double Centre() const { return baseline - CentreAbove * size; }
    };
    QVector<QVector<Piece> > pieces(order.size());
    for (int k = 0; k < order.size(); ++k) {
        const int l = order.at(k);
        const QVector<Span>& s = spans.at(l);
        QVector<Piece>& line = pieces[k];
        for (int m = 0; m < s.size(); ++m) {
            const int i = frame.at(l).members.at(m);
            if (chars.at(i).character.isSpace())
                continue;
            if (line.isEmpty() || s.at(m).x0 - line.last().x1 >= GutterLeast * qMax(s.at(m).size, line.last().size))
                line.append(Piece{s.at(m).x0, s.at(m).x1, s.at(m).size, s.at(m).baseline, 0, i});
            Piece& piece = line.last();
            piece.x1 = qMax(piece.x1, s.at(m).x1);
            piece.size = qMax(piece.size, s.at(m).size);
            piece.drawn = qMin(piece.drawn, i);
            ++piece.count;
        }
    }
    // Two pieces side by side in one row of a table: of sizes alike, on one
    // baseline or centred on one another.
    const auto inOneRow = [](const Piece& a, const Piece& b) {
        const double size = qMin(a.size, b.size);
        if (qMax(a.size, b.size) > RowSizeRatio * size)
            return false;
        return qAbs(a.baseline - b.baseline) <= AlignSlack * size || qAbs(a.Centre() - b.Centre()) <= AlignSlack * size;
    };
    // Two pieces side by side level with one another: of sizes alike, the
    // middles of their bodies within half the smaller one's size.
    const auto level = [](const Piece& a, const Piece& b) {
        const double size = qMin(a.size, b.size);
        if (qMax(a.size, b.size) > RowSizeRatio * size)
            return false;
        return qAbs(a.Centre() - b.Centre()) <= LevelSlack * size;
    };
    const double far = std::numeric_limits<double>::max();
    // The room a line leaves free: before its first piece (0), between
    // pieces, after its last.
    const auto roomOf = [&pieces, far](int k, int f) {
        const QVector<Piece>& line = pieces.at(k);
        return qMakePair(f == 0 ? -far : line.at(f - 1).x1, f == line.size() ? far : line.at(f).x0);
    };
    // A line a band passed, through its rooms f to g (more than one where
    // pieces stand within the band as islands, clear of both its edges);
    // the line passed before.
    struct Passed
    {
        int k;
        int f;
        int g;
        int previous;
    };
    QVector<Passed> passed;
    // What a band learnt of the lines reaching up to it from one side, as
    // it passed them: how many, how many of them in one row with the piece
    // on its other side, how many prose; the largest size; the first and
    // last of them.
    struct Side
    {
        int lines = 0;
        int rows = 0;
        int prose = 0;
        double size = 0;
        int first = -1;
        int last = -1;
    };
    // How the lines a band passed pair up across it: in rows (the pieces
    // beside it on either side level with one another), or going on the
    // cell of a row above (set close under its piece on one side, sharing
    // its width, nothing on the other); with text on both sides not level,
    // or on one side only just under text on the other (staggered); and
    // the most lines one after the other with text on its left only (a
    // column's lines, a ruler's marks down the side).
    struct Pairing
    {
        int rows = 0;
        int tails = 0;
        int misaligned = 0;
        int run = 0;
        int runSide = -1;
        int longest = 0;
        // The last line's piece on each side, if any, and whether it was
        // in a row or went on one's cell.
        const Piece* last[2] = {nullptr, nullptr};
        bool held[2] = {false, false};
    };
    struct Band
    {
        double a = 0;
        double b = 0;
        // The line passed last (in passed), and the first one whose lines
        // it learnt of since it last narrowed.
        int last = -1;
        int since = -1;
        // Left, right.
        Side sides[2];
        // Lines reaching up to it from both sides; of those, prose on both.
        int both = 0;
        int prose = 0;
        // Of those, prose on one side only (a heading, a short last line).
        int mixed = 0;
        Pairing pairing;
        // The first line it passed, and the one after; the last one
        // passed and the one before. Whether the first and last are rows
        // across it (a table's head or last row, a form's row over two
        // blocks): those read whole where they stand apart from the lines
        // the band goes on beside.
        int top = -1;
        int second = -1;
        int bottom = -1;
        int above = -1;
        bool topRow = false;
        bool bottomRow = false;
        // Whether it passed islands.
        bool islands = false;
    };
    // Whether the line a band passes reaches up to it from a side.
    const auto reaches = [&](int k, int f, int g, double a, double b, int side) {
        const QVector<Piece>& line = pieces.at(k);
        if (side == 0)
            return f > 0 && a - line.at(f - 1).x1 <= GutterReach * line.at(f - 1).size;
        return g < line.size() && line.at(g).x0 - b <= GutterReach * line.at(g).size;
    };
    const auto pass = [&](Band& band, int k, int f, int g, double a, double b) {
        passed.append(Passed{k, f, g, band.last});
        band.last = passed.size() - 1;
        if (band.since < 0)
            band.since = band.last;
        band.a = a;
        band.b = b;
        const QVector<Piece>& line = pieces.at(k);
        const bool across = f > 0 && g < line.size() && inOneRow(line.at(f - 1), line.at(g));
        const bool levelPieces = f > 0 && g < line.size() && level(line.at(f - 1), line.at(g));
        const bool levelled = levelPieces && !(line.at(f - 1).Prose() && line.at(g).Prose());
        const bool row = across && !(line.at(f - 1).Prose() && line.at(g).Prose());
        if (band.top < 0) {
            band.top = k;
            band.topRow = across;
        } else if (band.second < 0) {
            band.second = k;
        }
        band.above = band.bottom;
        band.bottom = k;
        band.bottomRow = across;
        bool reached[2];
        for (int side : {0, 1}) {
            reached[side] = reaches(k, f, g, a, b, side);
            if (!reached[side])
                continue;
            const Piece& piece = line.at(side == 0 ? f - 1 : g);
            Side& s = band.sides[side];
            ++s.lines;
            s.rows += row ? 1 : 0;
            s.prose += piece.Prose() ? 1 : 0;
            s.size = qMax(s.size, piece.size);
            s.first = s.first < 0 ? k : s.first;
            s.last = k;
        }
        {
            Pairing& pairing = band.pairing;
            const Piece* beside[2] = {f > 0 ? &line.at(f - 1) : nullptr, g < line.size() ? &line.at(g) : nullptr};
            const bool twoSided = beside[0] != nullptr && beside[1] != nullptr;
            bool tail = false;
            bool paired = false;
            if (beside[0] == nullptr && beside[1] == nullptr) {
                // Islands across the whole band: nothing beside it.
            } else if (!twoSided) {
                const int side = beside[0] != nullptr ? 0 : 1;
                const Piece* above = pairing.last[side];
                const Piece& piece = *beside[side];
                tail = pairing.held[side] && above != nullptr && piece.baseline - above->baseline <= CellPitch * piece.size
                       && piece.x0 < above->x1 && above->x0 < piece.x1;
                pairing.tails += tail ? 1 : 0;
                // Text on the other side just above, within a size, yet
                // not level with it: the two sides' lines stagger.
                const Piece* across = pairing.last[1 - side];
                if (!tail && across != nullptr
                    && qAbs(piece.baseline - across->baseline) < StaggerReach * qMax(piece.size, across->size))
                    ++pairing.misaligned;
                if (!tail) {
                    pairing.run = pairing.runSide == side ? pairing.run + 1 : 1;
                    pairing.runSide = side;
                    // Lines on its right under a row are the rest of it,
                    // as a chapter's sections follow its title in a table
                    // of contents; on its left they are a column.
                    if (side == 0)
                        pairing.longest = qMax(pairing.longest, pairing.run);
                }
            } else {
                // A piece on the left level with a line that goes on a
                // block on the right, under a line with nothing across from
                // it, is no row's label: it stands beside the block.
                const Piece* above = pairing.last[1];
                const Piece& piece = *beside[1];
                const bool within = above != nullptr && !pairing.held[1] && pairing.last[0] == nullptr
                                    && piece.baseline - above->baseline <= CellPitch * piece.size
                                    && piece.x0 < above->x1 && above->x0 < piece.x1;
                paired = levelled && !within;
                pairing.rows += paired ? 1 : 0;
                pairing.misaligned += levelPieces ? 0 : 1;
                pairing.run = 0;
                pairing.runSide = -1;
            }
            for (int side : {0, 1}) {
                pairing.last[side] = beside[side];
                pairing.held[side] = beside[side] != nullptr && (paired || tail);
            }
        }
        if (reached[0] && reached[1]) {
            ++band.both;
            band.prose += line.at(f - 1).Prose() && line.at(g).Prose() ? 1 : 0;
            band.mixed += line.at(f - 1).Prose() != line.at(g).Prose() ? 1 : 0;
        }
    };
    QVector<Cut> cuts;
    // A gutter along a band beside the lines from first to last: cut at
    // both its edges, so that what stands within it as an island (a
    // caption beside a picture) is a piece of its own.
    const auto add = [&](const Band& band, int first, int last, bool cell) {
        Cut cut;
        cut.cell = cell;
        cut.top = frame.at(order.at(first)).Mid();
        cut.bottom = frame.at(order.at(last)).Mid();
        cut.size = qMax(band.sides[0].size, band.sides[1].size);
        cut.from = band.a;
        cut.to = band.b;
        const double inset = qMin((band.b - band.a) / 2, GutterLeast / 2 * cut.size);
        for (double pos : {band.a + inset, band.b - inset}) {
            cut.pos = pos;
            if (std::isfinite(cut.pos) && cuts.size() < MaxGutters)
                cuts.append(cut);
        }
    };
    // The lines a band passed since it last narrowed, from the top.
    QVector<Passed> lines;
    // Cuts a band into the cells beside it: a cell of lines set close one
    // under the other on one side (lines of another column may stand
    // between), beside a single line on the other side centred on them (a
    // label in the middle of its value's lines; the cells of a row beside
    // one of several lines). Counts on each side the lines that are such
    // cells or their labels.
    const auto cells = [&](const Band& band, int inCells[2], bool cut) {
        inCells[0] = inCells[1] = 0;
        lines.clear();
        for (int p = band.last; p >= band.since && p >= 0; p = passed.at(p).previous) {
            Compared();
            lines.prepend(passed.at(p));
        }
        const auto pieceOf = [&](int n, int side) -> const Piece* {
            const QVector<Piece>& here = pieces.at(lines.at(n).k);
            const int at = side == 0 ? lines.at(n).f - 1 : lines.at(n).g;
            return at >= 0 && at < here.size() ? &here.at(at) : nullptr;
        };
        for (int side : {0, 1}) {
            int from = 0;
            for (int m = from; m < lines.size(); m = qMax(m + 1, from)) {
                if (pieceOf(m, side) == nullptr)
                    continue;
                // The cell: lines whose pieces on this side stand close
                // one under the other, sharing their width.
                QVector<int> cell{m};
                for (int n = m + 1; n < lines.size() && n - cell.last() <= 2; ++n) {
                    Compared();
                    const Piece* here = pieceOf(n, side);
                    const Piece* above = pieceOf(cell.last(), side);
                    if (here != nullptr && here->baseline - above->baseline <= CellPitch * here->size
                        && here->x0 < above->x1 && above->x0 < here->x1)
                        cell.append(n);
                }
                from = cell.last() + 1;
                if (cell.size() < 2)
                    continue;
                const Piece* upper = pieceOf(cell.first(), side);
                const Piece* lower = pieceOf(cell.last(), side);
                const double middle = (upper->Centre() + lower->Centre()) / 2;
                const double pitch = (lower->baseline - upper->baseline) / (cell.size() - 1);
                // The lines with a piece on the other side within the
                // cell's height.
                int label = -1;
                int others = 0;
                for (int n = qMax(0, cell.first() - 1); n < qMin(lines.size(), cell.last() + 2); ++n) {
                    const Piece* other = pieceOf(n, 1 - side);
                    if (other == nullptr || other->Centre() < upper->Centre() - pitch / 2
                        || other->Centre() > lower->Centre() + pitch / 2)
                        continue;
                    ++others;
                    label = n;
                }
                // Centred on them: not level with the first or last.
                const Piece* centred = others == 1 ? pieceOf(label, 1 - side) : nullptr;
                if (centred == nullptr || qAbs(centred->Centre() - middle) > pitch / 2 - RowSlack * centred->size)
                    continue;
                // The cell stands next to the band all along its height:
                // what the lines over it (the label's too) have on the
                // cell's side is of the cell, or beyond it. A cell of
                // another column between them is the band's neighbour.
                double x0 = upper->x0;
                double x1 = upper->x1;
                for (int n : qAsConst(cell)) {
                    x0 = qMin(x0, pieceOf(n, side)->x0);
                    x1 = qMax(x1, pieceOf(n, side)->x1);
                }
                bool next = true;
                for (int n = qMin(cell.first(), label); n <= qMax(cell.last(), label) && next; ++n) {
                    Compared();
                    const Piece* beside = pieceOf(n, side);
                    next = beside == nullptr || (beside->x0 < x1 && x0 < beside->x1)
                           || (side == 0 ? beside->x1 <= x0 : beside->x0 >= x1);
                }
                if (!next)
                    continue;
                inCells[side] += cell.size();
                ++inCells[1 - side];
                // A label level with the cell's first line reads with it.
                const bool levelled = label == cell.first() && level(*pieceOf(label, 1 - side), *pieceOf(label, side));
                if (cut && !levelled)
                    add(band, lines.at(qMin(cell.first(), label)).k, lines.at(qMax(cell.last(), label)).k, true);
            }
        }
    };
    const auto close = [&](const Band& band) {
        if (cuts.size() >= MaxGutters)
            return;
        const Side& left = band.sides[0];
        const Side& right = band.sides[1];
        // Text along it on either side, beside one another: lines of it
        // on both; a column of prose on the left and a few lines within
        // its height on the right, set well apart; or a label on the left
        // within the height of the block on its right. A few others on the
        // left of a column belong to its lines (a list's numbers, labels
        // set out in the margin), as do a few close beside a form's rows.
        bool beside = false;
        if (left.lines >= ColumnMinPieces && right.lines >= ColumnMinPieces)
            beside = qMax(left.first, right.first) < qMin(left.last, right.last);
        else if (left.lines >= ColumnMinPieces)
            beside = left.first < right.first && right.last < left.last && 2 * left.prose >= left.lines
                     && band.b - band.a >= PanelApart * left.size;
        else if (right.lines >= ColumnMinPieces)
            beside = left.lines == 1 && right.first < left.first && left.last < right.last;
        if (left.lines == 0 || right.lines == 0 || !beside
            || (qMin(left.lines, right.lines) < GutterSides && qMax(left.lines, right.lines) < GutterColumn))
            return;
        // Columns of prose, on one baseline or not, are read one by one:
        // prose on both sides of most lines that reach it from both, but
        // those with prose on one side only (a heading, a paragraph's last
        // line).
        const bool prose = band.both > 0 && 2 * band.prose >= band.both
                           && 5 * band.prose >= 4 * (band.both - band.mixed);
        if (!prose) {
            // Rows across it: the lines beside it pair up across it line
            // for line, level with one another if not on one baseline (a
            // form's labels and values, a table's cells), a cell's further
            // lines under their row, far more rows than lines staggered or
            // misaligned across it, and no three lines one after the other
            // on its left with nothing across from them (a column of its
            // own; on its right such lines are the rest of the row above
            // them, a chapter's sections under its title). Or, set
            // on one baseline: most of the lines on one side in one row
            // with the other side, or labels of cells beside it; or the
            // page drawing the two sides row by row, some of them in one
            // row. Else what stands on either side parts columns or panels:
            // nothing level across it, lines staggered across it, or a
            // column of lines on its left with nothing across from them.
            int inCells[2];
            cells(band, inCells, false);
            const int rows[2] = {left.rows + inCells[0], right.rows + inCells[1]};
            // The pieces reaching up to it, in the order the page draws
            // them: how often the side changes.
            QVector<QPair<int, int> > drawn;
            for (const Passed& line : qAsConst(lines)) {
                for (int side : {0, 1}) {
                    if (reaches(line.k, line.f, line.g, band.a, band.b, side))
                        drawn.append(qMakePair(pieces.at(line.k).at(side == 0 ? line.f - 1 : line.g).drawn, side));
                }
            }
            std::sort(drawn.begin(), drawn.end(), [this](const QPair<int, int>& x, const QPair<int, int>& y) {
                return Compared() && x < y;
            });
            int switches = 0;
            for (int m = 1; m < drawn.size(); ++m)
                switches += drawn.at(m).second != drawn.at(m - 1).second ? 1 : 0;
            const bool interleaved = drawn.size() > 2 && 2 * switches >= drawn.size() - 1;
            const Pairing& pairing = band.pairing;
            bool table = pairing.rows > 0 && pairing.rows + pairing.tails > 2 * pairing.misaligned
                         && pairing.longest < ColumnMinPieces;
            for (int side : {0, 1}) {
                const Side& s = band.sides[side];
                table = table || (s.lines >= ColumnMinPieces && rows[side] >= TableRows * s.lines)
                        || (interleaved && rows[side] > 0);
            }
            if (table) {
                cells(band, inCells, true);
                return;
            }
        }
        // It runs beside the lines where text reaches up to it from both
        // sides, and on along the lines of one side that reach up to it or
        // follow them closely (the rest of a longer column), not a block
        // set apart below or above.
        const auto apart = [&](int upper, int lower) {
            const Line& a = frame.at(order.at(upper));
            const Line& b = frame.at(order.at(lower));
            return b.top - a.bottom > RowApart * qMin(a.size, b.size);
        };
        const auto reachesBand = [&](int k) {
            const QVector<Piece>& line = pieces.at(k);
            const int f = int(std::lower_bound(line.begin(), line.end(), band.a,
                                               [this](const Piece& piece, double value) {
                                                   Compared();
                                                   return piece.x1 <= value;
                                               })
                              - line.begin());
            return reaches(k, f, f, band.a, band.b, 0) || reaches(k, f, f, band.a, band.b, 1);
        };
        int first = qMax(left.first, right.first);
        int last = qMin(left.last, right.last);
        while (first > band.top && (!apart(first - 1, first) || reachesBand(first - 1)))
            --first;
        while (last < band.bottom && (!apart(last, last + 1) || reachesBand(last + 1)))
            ++last;
        if (first == band.top && band.topRow && band.second >= 0 && apart(band.top, band.second))
            first = band.second;
        if (last == band.bottom && band.bottomRow && band.above >= 0 && apart(band.above, band.bottom))
            last = band.above;
        // A row of items spaced out along the line, two or more on either
        // side of the band, level across it in a room no wider than another
        // between them (a ruler's marks, a table's head under two blocks),
        // runs across it: the band parts the lines above and below it.
        QVector<int> across;
        for (int p = band.last; p >= 0; p = passed.at(p).previous) {
            Compared();
            const Passed& one = passed.at(p);
            const QVector<Piece>& line = pieces.at(one.k);
            if (one.k >= first && one.k <= last && one.f > 1 && one.g + 1 < line.size() && one.g == one.f
                && level(line.at(one.f - 1), line.at(one.g)) && !line.at(one.f - 1).Prose() && !line.at(one.g).Prose()) {
                const double room = line.at(one.g).x0 - line.at(one.f - 1).x1;
                bool wider = false;
                for (int m = 1; m < line.size() && !wider; ++m)
                    wider = m != one.g && line.at(m).x0 - line.at(m - 1).x1 >= room;
                if (wider)
                    across.prepend(one.k);
            }
            if (p == band.since)
                break;
        }
        for (int k : qAsConst(across)) {
            if (first < k - 1)
                add(band, first, k - 1, false);
            first = k + 1;
        }
        if (first < last)
            add(band, first, last, false);
    };
    QVector<Band> open;
    for (int k = 0; k < order.size(); ++k) {
        const Line& line = frame.at(order.at(k));
        const QVector<Piece>& here = pieces.at(k);
        if (here.isEmpty())
            continue;
        // A wide room between lines parts the page.
        bool parted = k == 0;
        if (k > 0) {
            const Line& before = frame.at(order.at(k - 1));
            parted = WideRoom(before, line);
            if (parted) {
                for (const Band& band : qAsConst(open))
                    close(band);
                open.clear();
            }
        }
        const int rooms = here.size() + 1;
        QVector<Band> next;
        // Each band on through the rooms of this line it meets, wide
        // enough for the pieces beside them.
        for (const Band& band : qAsConst(open)) {
            int f = int(std::lower_bound(here.begin(), here.end(), band.a,
                                         [this](const Piece& piece, double value) {
                                             Compared();
                                             return piece.x1 <= value;
                                         })
                        - here.begin());
            bool goesOn = false;
            bool narrowed = false;
            // Pieces within the band clear of both its edges, off the rows
            // of the pieces beside it (a caption beside a picture, not a
            // table's cell), are islands in it: it goes on whole.
            int last = f;
            while (last + 1 < rooms && roomOf(k, last + 1).first < band.b && Compared())
                ++last;
            bool islands = last > f && roomOf(k, f).first <= band.a && roomOf(k, last).second >= band.b
                           && roomOf(k, f).second - band.a >= GutterLeast * here.at(f).size
                           && band.b - roomOf(k, last).first >= GutterLeast * here.at(last - 1).size;
            for (int g = f; g < last && islands; ++g) {
                Compared();
                islands = !(f > 0 && inOneRow(here.at(f - 1), here.at(g)))
                          && !(last < here.size() && inOneRow(here.at(last), here.at(g)));
            }
            if (islands) {
                Band on = band;
                on.islands = true;
                pass(on, k, f, last, band.a, band.b);
                next.append(on);
                continue;
            }
            for (; f < rooms; ++f) {
                Compared();
                const QPair<double, double> room = roomOf(k, f);
                if (room.first >= band.b)
                    break;
                const double a = qMax(band.a, room.first);
                const double b = qMin(band.b, room.second);
                const double size = qMax(f > 0 ? here.at(f - 1).size : 0.0, f < rooms - 1 ? here.at(f).size : 0.0);
                if (!(b - a >= GutterLeast * size))
                    continue;
                // Narrowed much on a side: a band of its own from here, the
                // lines passed no longer beside it.
                Band on = band;
                if ((f > 0 && a - band.a > GutterReach * here.at(f - 1).size)
                    || (f < rooms - 1 && band.b - b > GutterReach * here.at(f).size)) {
                    narrowed = true;
                    on.since = -1;
                    on.both = 0;
                    on.prose = 0;
                    on.mixed = 0;
                    on.pairing = Pairing();
                    on.sides[0] = on.sides[1] = Side();
                    // Narrower, it stands as free over the lines passed,
                    // but where islands stood within the band.
                    if (on.islands) {
                        on.top = on.second = on.bottom = on.above = -1;
                        on.islands = false;
                    }
                }
                pass(on, k, f, f, a, b);
                next.append(on);
                goesOn = true;
            }
            if (!goesOn || narrowed)
                close(band);
        }
        // New bands: where this line's room and the line's before meet
        // between text on either side, but where a band goes on (those go
        // on from left to right, apart).
        if (!parted && !pieces.at(k - 1).isEmpty()) {
            const int roomsBefore = pieces.at(k - 1).size() + 1;
            const double size = qMax(line.size, frame.at(order.at(k - 1)).size);
            const int going = next.size();
            int known = 0;
            for (int f = 0, g = 0; f < rooms && g < roomsBefore;) {
                Compared();
                const QPair<double, double> room = roomOf(k, f);
                const QPair<double, double> roomBefore = roomOf(k - 1, g);
                const double a = qMax(room.first, roomBefore.first);
                const double b = qMin(room.second, roomBefore.second);
                if (a > -far && b < far && b - a >= GutterLeast * size) {
                    while (known < going && next.at(known).b <= a && Compared())
                        ++known;
                    if (known == going || next.at(known).a >= b) {
                        Band band;
                        pass(band, k - 1, g, g, a, b);
                        pass(band, k, f, f, a, b);
                        next.append(band);
                    }
                }
                if (room.second < roomBefore.second)
                    ++f;
                else
                    ++g;
            }
        }
        // At most a few bands a line: the widest.
        if (next.size() > MaxBands) {
            std::sort(next.begin(), next.end(), [this](const Band& x, const Band& y) {
                Compared();
                return x.b - x.a > y.b - y.a;
            });
            for (int n = MaxBands; n < next.size(); ++n)
                close(next.at(n));
            next.resize(MaxBands);
        }
        std::sort(next.begin(), next.end(), [this](const Band& x, const Band& y) {
            Compared();
            return x.a < y.a;
        });
        open = next;
    }
    for (const Band& band : qAsConst(open))
        close(band);
    return cuts;
}

// The pieces of a stretch's lines (and its stacks) in reading order: a
// piece comes before another when they share some of their width and it
// stands above, or when it stands wholly on the other's left and no piece
// between them in height reaches over both; pieces are taken from the
// top, each after those that come before it. A stretch of too many pieces
// for that is read part by part between its cuts, each part from the top.
QVector<Reader::Line> Reader::InReadingOrder(const QVector<Line>& pieces, const QVector<Cut>& cuts)
{
    const int n = pieces.size();
    QVector<int> byHeight(n);
    std::iota(byHeight.begin(), byHeight.end(), 0);
    std::sort(byHeight.begin(), byHeight.end(), [this, &pieces](int a, int b) {
        Compared();
        if (pieces.at(a).Mid() != pieces.at(b).Mid())
            return pieces.at(a).Mid() < pieces.at(b).Mid();
        return pieces.at(a).left < pieces.at(b).left;
    });
    QVector<Line> read;
    read.reserve(n);
    if (n > MaxOrderedPieces) {
        const auto part = [&cuts](const Line& piece) {
            const double middle = (piece.left + piece.right) / 2;
            return int(std::upper_bound(cuts.begin(), cuts.end(), middle,
                                        [](double value, const Cut& cut) { return value < cut.pos; })
                       - cuts.begin());
        };
        std::stable_sort(byHeight.begin(), byHeight.end(), [&](int a, int b) {
            Compared();
            return part(pieces.at(a)) < part(pieces.at(b));
        });
        for (int p : qAsConst(byHeight))
            read.append(pieces.at(p));
        return read;
    }
    // before[a * n + b]: piece a (by height) comes before piece b.
    QVector<char> before(n * n, 0);
    const auto piece = [&](int k) -> const Line& { return pieces.at(byHeight.at(k)); };
    for (int a = 0; a < n; ++a) {
        const Line& pa = piece(a);
        for (int direction : {-1, 1}) {
            // How far right the pieces between reach that share some of
            // a's width.
            double reach = -std::numeric_limits<double>::max();
            for (int b = a + direction; b >= 0 && b < n; b += direction) {
                Compared();
                const Line& pb = piece(b);
                // Pieces that share less than a size of their width, and
                // less than half the narrower's (a caption beside the end
                // of a column's lines), stand side by side.
                const double shared = qMin(pa.right, pb.right) - qMax(pa.left, pb.left);
                const bool overlaps = shared > qMin(ReadOverlap * qMax(pa.size, pb.size),
                                                    qMin(pa.right - pa.left, pb.right - pb.left) / 2);
                if (overlaps && direction > 0)
                    before[a * n + b] = 1;
                else if (!overlaps && pa.left + pa.right < pb.left + pb.right
                         && !(reach > pb.left + ReadOverlap * qMax(pa.size, pb.size)))
                    before[a * n + b] = 1;
                if (overlaps)
                    reach = qMax(reach, pb.right);
            }
        }
    }
    QVector<bool> visited(n, false);
    // Each piece after those before it, depth first.
    const std::function<void(int)> visit = [&](int b) {
        visited[b] = true;
        for (int a = 0; a < n; ++a) {
            Compared();
            if (!visited.at(a) && before.at(a * n + b))
                visit(a);
        }
        read.append(piece(b));
    };
    for (int b = 0; b < n; ++b) {
        if (!visited.at(b))
            visit(b);
    }
    return read;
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

// A line's characters with what stands between them. The characters an
// object draws one after another are read as they follow each other (a
// run), and runs by where they start along the line: so the strings of two
// objects drawn over one another each stay whole, and are kept apart by a
// space. A blank or a low line is a run of its own, so what another object
// writes over it comes in its place; blanks another object writes over are
// left out, what stands around them kept apart by its own gap.
void Reader::Emit(const Line& line, TextReading& reading)
{
    const int n = line.members.size();
    if (n == 0)
        return;
    // The direction the line is read along: a stack's downwards, a curve's
    // none.
    const QPointF across(-line.along.y(), line.along.x());
    reading.lines.append(line.stack ? across : line.spaced ? line.along : QPointF());
    if (!line.spaced) {
        for (int m = 0; m < n; ++m) {
            reading.before.append(m == 0 && !reading.order.isEmpty() ? ReadingBreak::Line : ReadingBreak::None);
            reading.order.append(line.members.at(m));
        }
        return;
    }
    QVector<Span> spans;
    spans.reserve(n);
    for (int m = 0; m < n; ++m)
        spans.append(Extent(line.members.at(m), line.along));
    const auto charOf = [&](int m) { return chars.at(line.members.at(m)); };

    // Blanks another object's characters write over: a run of blanks one
    // of which is all but hidden goes whole.
    QVector<bool> dropped(n, false);
    // Where dropped blanks stood, along the line.
    QVector<double> holes;
    QVector<int> blanks;
    for (int m = 0; m < n; ++m) {
        if (charOf(m).character.isSpace() && charOf(m).item != nullptr)
            blanks.append(m);
    }
    if (!blanks.isEmpty()) {
        // The other characters along the line (they come in that order).
        QVector<int> marks;
        for (int m = 0; m < n; ++m) {
            if (!charOf(m).character.isSpace() && !charOf(m).character.isNull())
                marks.append(m);
        }
        if (marks.isEmpty())
            blanks.clear();
        // How much of a blank other objects' characters hide.
        const auto hidden = [&](int b) {
            const Span& s = spans.at(b);
            const void* item = charOf(b).item;
            int k = int(std::lower_bound(marks.begin(), marks.end(), s.x1,
                                         [&](int m, double value) {
                                             Compared();
                                             return spans.at(m).x0 < value;
                                         })
                        - marks.begin());
            double most = 0;
            for (int looked = 0; --k >= 0 && looked < BlankScan; ++looked) {
                Compared();
                const Span& o = spans.at(marks.at(k));
                if (charOf(marks.at(k)).item != item)
                    most += qMax(0.0, qMin(s.x1, o.x1) - qMax(s.x0, o.x0));
            }
            return s.x1 > s.x0 ? most / (s.x1 - s.x0) : 0.0;
        };
        std::sort(blanks.begin(), blanks.end(),
                  [&](int a, int b) { return ObjectOrder(line.members.at(a), line.members.at(b)); });
        for (int k = 0; k < blanks.size();) {
            int end = k + 1;
            while (end < blanks.size() && Follows(charOf(blanks.at(end - 1)), charOf(blanks.at(end))))
                ++end;
            bool covered = false;
            for (int b = k; b < end && !covered; ++b)
                covered = hidden(blanks.at(b)) >= BlankHidden;
            for (int b = k; b < end && covered; ++b) {
                dropped[blanks.at(b)] = true;
                holes.append((spans.at(blanks.at(b)).x0 + spans.at(blanks.at(b)).x1) / 2);
            }
            k = end;
        }
        std::sort(holes.begin(), holes.end(), [this](double a, double b) { return Compared() && a < b; });
    }
    // The runs: an object's characters that follow one another along the
    // line without a hole; blanks and low lines each alone.
    QVector<int> kept;
    for (int m = 0; m < n; ++m) {
        if (!dropped.at(m))
            kept.append(m);
    }
    QVector<int> byObject = kept;
    std::sort(byObject.begin(), byObject.end(),
              [&](int a, int b) { return ObjectOrder(line.members.at(a), line.members.at(b)); });
    // Pieces of runs between holes first; a hole joins the pieces around
    // it unless what another object draws fits in it.
    QVector<QVector<int> > runs;
    // For each piece: the piece of its run before it, across a hole (or -1).
    QVector<int> overHole;
    for (int k = 0; k < byObject.size(); ++k) {
        const int m = byObject.at(k);
        const ReadingChar& c = charOf(m);
        bool follows = false;
        bool hole = false;
        if (k > 0 && !runs.isEmpty()) {
            const int p = runs.last().last();
            const ReadingChar& pc = charOf(p);
            const double em = qMax(1e-9, qMin(spans.at(p).size, spans.at(m).size));
            follows = Follows(pc, c) && !IsFill(c.character) && !IsFill(pc.character)
                      && spans.at(m).x0 >= spans.at(p).x0 - RunHole * em;
            hole = spans.at(m).x0 - spans.at(p).x1 >= RunHole * em;
        }
        if (follows && !hole) {
            runs.last().append(m);
        } else {
            runs.append(QVector<int>{m});
            overHole.append(follows ? runs.size() - 2 : -1);
        }
    }
    {
        // The pieces by where they start, with where they end.
        QVector<QPair<double, double> > extents(runs.size());
        for (int r = 0; r < runs.size(); ++r) {
            double x1 = -std::numeric_limits<double>::max();
            for (int m : qAsConst(runs.at(r)))
                x1 = qMax(x1, spans.at(m).x1);
            extents[r] = qMakePair(spans.at(runs.at(r).first()).x0, x1);
        }
        QVector<int> byStart(runs.size());
        std::iota(byStart.begin(), byStart.end(), 0);
        std::sort(byStart.begin(), byStart.end(), [&](int a, int b) {
            Compared();
            return extents.at(a).first < extents.at(b).first;
        });
        QVector<int> into(runs.size());
        std::iota(into.begin(), into.end(), 0);
        for (int r = 0; r < runs.size(); ++r) {
            const int before = overHole.at(r);
            if (before < 0)
                continue;
            const double lo = extents.at(before).second;
            const double hi = extents.at(r).first;
            const double slack = RunHole * qMax(1e-9, spans.at(runs.at(r).first()).size);
            auto it = std::lower_bound(byStart.begin(), byStart.end(), lo - slack, [&](int q, double value) {
                Compared();
                return extents.at(q).first < value;
            });
            bool fits = false;
            for (int looked = 0; it != byStart.end() && looked < BlankScan && !fits; ++it, ++looked) {
                Compared();
                if (extents.at(*it).first > hi + slack)
                    break;
                fits = *it != r && *it != before && extents.at(*it).second <= hi + slack;
            }
            if (!fits) {
                into[r] = into.at(before);
                runs[into.at(r)] += runs.at(r);
                runs[r].clear();
            }
        }
        QVector<QVector<int> > joined;
        for (const QVector<int>& run : qAsConst(runs)) {
            if (!run.isEmpty())
                joined.append(run);
        }
        runs = joined;
    }
    // Runs by where they start; at one place in the order they came.
    std::sort(runs.begin(), runs.end(), [&](const QVector<int>& a, const QVector<int>& b) {
        Compared();
        const Span& sa = spans.at(a.first());
        const Span& sb = spans.at(b.first());
        if (sa.x0 != sb.x0)
            return sa.x0 < sb.x0;
        if (sa.top != sb.top)
            return sa.top < sb.top;
        return a.first() < b.first();
    });
    double reach = 0;
    // The line's characters as they are read.
    QVector<int> emitted;
    emitted.reserve(n);
    // How far the objects' own characters read so far reach: blanks and
    // low lines do not count.
    double solid = -std::numeric_limits<double>::max();
    bool started = false;
    int previous = -1;
    for (const QVector<int>& run : qAsConst(runs)) {
        for (int r = 0; r < run.size(); ++r) {
            const int m = run.at(r);
            const Span& s = spans.at(m);
            const ReadingChar& c = charOf(m);
            ReadingBreak before = ReadingBreak::None;
            if (!started) {
                if (!reading.order.isEmpty())
                    before = ReadingBreak::Line;
                reach = s.x1;
                started = true;
            } else {
                const ReadingChar& pc = charOf(previous);
                const double em = qMin(spans.at(previous).size, s.size);
                if (!pc.character.isSpace() && !c.character.isSpace()) {
                    // A run of one object that starts over what another
                    // drew stands apart from it.
                    const bool over = r == 0 && c.item != nullptr && pc.item != nullptr && c.item != pc.item
                                      && !IsFill(c.character) && s.x0 < solid - RunOverlap * em;
                    // Where blanks another object wrote over stood between
                    // them, the room they left keeps them apart.
                    const auto hole = std::lower_bound(holes.begin(), holes.end(), reach);
                    const bool blanked = hole != holes.end() && *hole < s.x0;
                    const double apart = blanked ? RunHole * em
                                                 : ApartFrom(line.members.at(previous), line.members.at(m), line.byBoxes);
                    if (over || s.x0 - reach >= apart)
                        before = ReadingBreak::Space;
                }
                reach = qMax(reach, s.x1);
            }
            if (!IsFill(c.character))
                solid = qMax(solid, s.x1);
            reading.order.append(line.members.at(m));
            reading.before.append(before);
            emitted.append(m);
            previous = m;
        }
    }
    JoinSpacedOut(line, spans, emitted, reading);
}

// Letters standing one by one along a line, each alone between spaces the
// reading found, evenly spaced a few sizes apart at most and as large as
// one another, are one word spaced out over its cell (a form's label,
// "摘   要"): they read together. Blanks the file writes between them are its
// own and stay.
void Reader::JoinSpacedOut(const Line& line, const QVector<Span>& spans, const QVector<int>& emitted,
                           TextReading& reading)
{
    const int first = reading.order.size() - emitted.size();
    // The words of the line: where each starts among the emitted.
    QVector<int> starts;
    for (int e = 0; e < emitted.size(); ++e) {
        if (e == 0 || reading.before.at(first + e) != ReadingBreak::None)
            starts.append(e);
    }
    starts.append(emitted.size());
    // A word of one character; a letter of those written without spaces.
    const auto single = [&](int w) {
        return starts.at(w + 1) - starts.at(w) == 1
               && !IsFill(chars.at(line.members.at(emitted.at(starts.at(w)))).character);
    };
    const auto letter = [&](int w) {
        const QChar c = chars.at(line.members.at(emitted.at(starts.at(w)))).character;
        return single(w) && IsIdeographic(c) && c.category() != QChar::Punctuation_Other;
    };
    const int words = starts.size() - 1;
    // Runs of words of one character: a phrase spaced out with digits or
    // Latin letters among its letters keeps its spaces.
    QVector<bool> mixed(words, false);
    for (int w = 0; w < words;) {
        int end = w + 1;
        bool other = !letter(w);
        while (end < words && single(end - 1) && single(end)) {
            other = other || !letter(end);
            ++end;
        }
        for (int k = w; k < end; ++k)
            mixed[k] = other;
        w = end;
    }
    for (int w = 0; w < words;) {
        int end = w;
        double least = std::numeric_limits<double>::max();
        double most = 0;
        while (end + 1 < words && letter(end) && letter(end + 1) && !mixed.at(end)) {
            const Span& a = spans.at(emitted.at(starts.at(end)));
            const Span& b = spans.at(emitted.at(starts.at(end + 1)));
            const double size = qMin(a.size, b.size);
            Compared();
            const double g = b.x0 - a.x1;
            const double l = qMin(least, g);
            const double m = qMax(most, g);
            if (qMax(a.size, b.size) > StackSizeRatio * size || !(g <= SpacedOutMost * size)
                || m > SpacedOutEven * qMax(l, 0.0) + SpacedOutSlack * size)
                break;
            least = l;
            most = m;
            ++end;
        }
        for (int k = w + 1; k <= end; ++k)
            reading.before[first + starts.at(k)] = ReadingBreak::None;
        w = end + 1;
    }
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
    std::stable_sort(rest.begin(), rest.end(), [this](int a, int b) {
        Compared();
        return seen.at(a).angle < seen.at(b).angle;
    });
    QVector<int> alone;
    for (int k = 0; k < rest.size();) {
        const double first = seen.at(rest.at(k)).angle;
        int end = k + 1;
        double sum = first;
        while (end < rest.size() && seen.at(rest.at(end)).angle - first <= DirectionSpread)
            sum += seen.at(rest.at(end++)).angle;
        const double angle = sum / (end - k);
        if (qAbs(angle) <= UprightSpread) {
            upright += rest.mid(k, end - k);
        } else {
            const double radians = angle * Pi / 180;
            QVector<int> members = rest.mid(k, end - k);
            QVector<Line> frame;
            FindStacks(members, QPointF(std::cos(radians), std::sin(radians)), frame);
            MakeLines(members, angle, frame, &alone);
            Arrange(frame);
        }
        k = end;
    }
    for (int i : qAsConst(alone))
        seen[i].byBox = true;
    upright += alone;
    // In the order they came in: of two characters in one place, the first
    // drawn is read first.
    std::sort(upright.begin(), upright.end());
    QVector<Line> frame;
    FindStacks(upright, QPointF(1, 0), frame);
    MakeLines(upright, 0, frame);
    Arrange(frame);
    // Lines from top to bottom.
    std::stable_sort(units.begin(), units.end(), [this](const Unit& a, const Unit& b) {
        Compared();
        if (a.top != b.top)
            return a.top < b.top;
        return a.left < b.left;
    });

    TextReading reading;
    reading.order.reserve(chars.size());
    reading.before.reserve(chars.size());
    for (const Unit& unit : qAsConst(units)) {
        for (const Line& line : unit.lines)
            Emit(line, reading);
    }
    reading.comparisons = compared;
    return reading;
}

} // namespace

bool IsIdeographic(QChar character)
{
    const ushort code = character.unicode();
    if ((code >= 0x3000 && code <= 0x303F) || (code >= 0xFE10 && code <= 0xFE1F) || (code >= 0xFE30 && code <= 0xFE4F)
        || (code >= 0xFF00 && code <= 0xFFEF))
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
