#ifndef OFDDASHBOUND_H
#define OFDDASHBOUND_H

#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QVector>

#include <memory>

class QPainter;

// The dashes of a dashed stroke as a painter shows them.
//
// Qt's raster engine cannot be handed a file's pattern as it stands: its
// dasher reads no more than the first 32 entries, draws nothing for a dash
// of no length (a dotted line of round caps, as PDF-born content writes
// one), walks an offset far past the pattern entry by entry, and for a pen
// of a pixel or less takes the entries in device pixels instead of pen
// widths. Dashes are therefore laid out here, along the line as the file
// sets them, and drawn with a solid pen, subpath by subpath (each subpath
// starting the pattern afresh). Engines that write the pattern out (PDF,
// SVG) get it as a pattern, the viewer laying the dashes out.
//
// Entries below a device pixel (for a printer or an SVG viewer, a 300th of
// an inch at most) draw stripes of their own where they meet the pixel
// grid: a run of two or more of them is drawn as an even tone of the share
// of the line it covers, caps and all (a solid stretch where caps close its
// gaps). Dashes of a pixel or more are drawn as they are, while the
// stroke's work (below) stays within MaxWork; past that, entries of a few
// pixels are joined the same way, and at last the whole pattern.
//
// Qt's raster engine draws straight dashes of flat or square caps line by
// line, under a transform that keeps their shape. Others (round caps, a
// dash round a corner, a sheared pen) it strokes as an outline, walking all
// of it again for each band of rows it has room for: those of opaque ink
// are handed to it a few at a time (Draw), so that their work grows with
// their number. Translucent ones are handed to it all at once, so that the
// ink of dashes that overlap shows once.
class OfdDashBound
{
public:
    // A stroke's work: its dashes, each weighed by what Qt's raster engine
    // takes to draw it (Weight). Half a second of drawing at most.
    static constexpr double MaxWork = 4e6;
    // Stroked dashes, a few at a time: StrokedWeight times the pen's width
    // in device pixels plus six, or with round caps (curves)
    // RoundCapWeight times the width plus two.
    static constexpr double StrokedWeight = 2;
    static constexpr double RoundCapWeight = 5;
    // Translucent, they are stroked all at once, about WholeWeight times
    // the work for each, at the numbers the bound lets through.
    static constexpr double WholeWeight = 32;
    // The strengths an even tone is drawn at.
    static constexpr int Tones = 64;
    // The resolution an engine that writes patterns out (PDF, SVG) is
    // taken to show them at, at least: a printer set up at screen
    // resolution prints finer.
    static constexpr double VectorDpi = 300;

    // A stretch of a pattern as it is drawn, in the pen's user units: a gap
    // (tone 0), a dash (Tones) or an even tone of tone / Tones of the
    // colour. A dash may have no length: its caps show.
    struct Piece
    {
        double length;
        int tone;
    };

    // A pattern as it is drawn at one resolution: entries below `cell`
    // (user units) joined where two or more meet.
    class Plan
    {
    public:
        // entries: dash, gap, dash, ... (user units, none negative, an
        // even count, some above 0); offset: where along them a subpath
        // starts; reach: how far the caps of a dash cover the gap beside
        // it, both ends together; dots: whether a dash of no length draws
        // (its caps).
        Plan(const QVector<double>& entries, double offset, double reach, bool dots, double cell);

        const QVector<Piece>& Pieces() const { return pieces; }
        // The pattern's length, and the offset within it.
        double Length() const { return total; }
        double Offset() const { return offset; }
        // The pieces that are not gaps a subpath of that length meets, at
        // most.
        double Drawn(double length) const;
        // The piece at that place along the pattern (0 to Length()) and how
        // far into it.
        int PieceAt(double place, double& into) const;
        // The pattern a pen draws the pieces of that tone with, beginning
        // with a dash (user units), and its offset; empty when the tone
        // covers the whole pattern. No entry is longer than `longest`
        // (above the longest subpath drawn, whose dashes stay as they are):
        // the PDF engine writes numbers past four billion as garbage.
        void PatternOf(int tone, double longest, QVector<qreal>& pattern, double& patternOffset) const;

    private:
        void Add(double length, int tone);

        QVector<Piece> pieces;
        // Where each piece begins, and the drawn pieces before it.
        QVector<double> starts;
        QVector<double> drawnBefore;
        double total = 0;
        double offset = 0;
        double drawn = 0;
        bool dots = false;
    };

    // One part of a stroke: drawn along `line` with `pen`, at `share` of
    // the pen's colour (1 but for even tones); straight: dashes laid out,
    // each a straight stretch.
    struct Part
    {
        QPainterPath line;
        QPen pen;
        double share;
        bool straight = false;
    };

    // pen: a dashed pen as the path item makes it (entries and offset in
    // pen widths, or in user units for a pen of no width).
    explicit OfdDashBound(const QPen& pen);
    ~OfdDashBound();

    // The pattern's length in user units.
    double PatternLength() const { return patternLength; }

    // What the pen draws along line on painter, reaching penReach from it
    // at most (user units). layOut: the dashes are laid out here, whatever
    // the engine (for outlines made of them).
    QVector<Part> Parts(QPainter* painter, const QPainterPath& line, double penReach, bool layOut = false);
    // Draws them.
    static void Draw(QPainter* painter, const QVector<Part>& parts);

    // The work of drawing a dash of a pen that wide (device pixels) with
    // that cap: line by line, about the rows of pixels it covers (the
    // width) and nine more for setting it up; stroked (as a round cap
    // always is), as StrokedWeight and RoundCapWeight say.
    static double Weight(double width, Qt::PenCapStyle cap, bool stroked = false);

private:
    QPen pen;
    // The pen without its pattern (made afresh: a pen's copy takes a copy
    // of its pattern as soon as it is changed).
    QPen solid;
    // The offset in user units.
    double offset = 0;
    double patternLength = 0;
    // Plans made, newest last: one or two resolutions are drawn at a time
    // (a page and its thumbnail, tiles of a pattern cell).
    struct Kept
    {
        double scale;
        double cell;
        std::shared_ptr<const Plan> plan;
        // The pens of its tones, for an engine that writes patterns out,
        // the longest entry they have, the length their entries count and
        // the engine.
        QVector<QPair<int, QPen> > pens;
        double longest;
        double unit;
        QPaintEngine::Type engine;
    };
    QVector<Kept> plans;

    Kept& PlanFor(double scale, double cell, double reach);
};

#endif // OFDDASHBOUND_H
