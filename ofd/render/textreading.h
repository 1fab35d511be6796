#ifndef TEXTREADING_H
#define TEXTREADING_H

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QVector>

// Where the page draws a character, after every transform, in the page's
// pixels (the scene's, or the reading's: ReadingOf): its baseline point,
// the direction in which its object's text runs, how far its cell reaches
// along that direction, and its size (the em across the baseline). A size
// of 0 says nothing is known: the character's box stands for all of it
// then, upright.
struct CharPlacement
{
    QPointF origin;
    QPointF direction = QPointF(1, 0);
    double advance = 0;
    double size = 0;
};

// One character of a page as reading the page's text takes it.
struct ReadingChar
{
    QChar character;
    // Its box, in the coordinates of its placement.
    QRectF rect;
    // The text item that drew it, only ever compared: characters at
    // neighbouring places of one item are one run of text. Null: a run of
    // its own.
    const void* item = nullptr;
    int index = -1;
    CharPlacement placement;
};

// What stands between a character and the one read before it.
enum class ReadingBreak : char
{
    None,
    Space,
    Line
};

// A page's characters in reading order, the order copying gives them and
// search finds them in:
// - a character that another object draws again over the same character
//   (a word printed twice to look bold, a template's label repeated by the
//   page) is read once: the first drawn;
// - characters set along a curve (the ring of a round or oval seal), each
//   turned a little further than the one before, are one line of their
//   own, read around as their tops stand (outwards: clockwise), never
//   woven into the lines they cross;
// - the other characters make lines along the direction their text runs
//   in (most pages: left to right), placed by their baselines and sizes as
//   the page draws them: characters on one baseline are a row; rows join
//   a line, nearest first, while each shares it with every other (their
//   baselines within half the smaller size, or their bodies centred on one
//   another, or the smaller within the larger's line), whatever their
//   sizes and whether page or template draws them; so a label and its
//   smaller value stay one line, two lines beside a taller title stay two,
//   and a letter set between two lines draws neither off; a smaller mark
//   raised within a line's height (a note's "[9]", however many on the
//   line) is in that line. Each line is read along its direction, lines
//   from top to bottom; characters each turned on their own place in a row
//   are read as the row;
// - letters stacked across their direction (a form's label printed
//   downwards, one object or an object per letter, most letters off the
//   rows beside them or rows between them, whatever their spacing, in
//   brackets turned upright or not, a closing one ending a label and an
//   opening one starting the next) are a line of their own, read
//   downwards, before the lines beside it on its right, which are cut
//   there from what stands on its left; letters an object spreads along a
//   row, and rows of letters spread over their cells one under the other,
//   are no such label;
// - a white band running down between lines, as a whitespace cover finds
//   it (Breuel, "Two geometric algorithms for layout analysis", 2002), is
//   a gutter where what stands on either side shows columns: prose on
//   both sides, nothing level across it, lines staggered across it, or a
//   column of lines with nothing across from them (columns of prose, with
//   a picture over one or not, a caption within the band a piece of its
//   own; two panels of a page; a ruler down the page's side): it cuts the
//   lines beside it, but a row of items spaced along its line across it
//   (a ruler along the top, a table's head under two blocks). Across the
//   band between a table's or a form's cells the lines pair up line for
//   line, level with one another though not on one baseline (a label the
//   template draws, centred in a taller cell), a cell's further lines
//   under their row: those read whole as rows, and only a cell of lines
//   beside the single line of its row centred on them, level with none of
//   them, is cut from it, its first line level with it reading with it. The
//   pieces of lines so cut, and the stacks, are read in Breuel's order
//   ("High performance document layout analysis", 2003): of two, the one
//   above comes first where they share more than a little of their width,
//   the one on the left where no piece between them in height reaches
//   over both; so each column is read to its end before the next, and a
//   panel whole before the one on its right. A line under a column ends
//   it where it stands no further below than the column's last lines
//   stand apart (a byline, a link under it), or than two sizes; a
//   footer further off is no column's. A wide room between lines parts
//   the page, but not a band that runs on across it between the same
//   panels above and below it: each panel reads whole, its lines below
//   the room after those above;
// - within a line, the characters an object draws one after another are
//   read together, so that two objects drawn over one another each read
//   whole; blanks another object writes a value over give way to it;
// - two characters of a line that stand visibly apart are kept apart by a
//   space (the cells of a table, words set as objects of their own),
//   while characters that touch or nearly (Chinese set with some room, a
//   digit beside a Chinese character, a word split into runs) stay joined,
//   and so do Chinese letters standing one by one, evenly spread over a
//   cell (a label "摘   要"); a phrase spaced out with digits or Latin
//   letters among its letters keeps its spaces.
//   Gaps are measured to where the glyphs end, as the page draws them: the
//   last glyph of an object as far as its advance where the face is the
//   file's own, its glyphs' advances the places the file gives them; in a
//   stand-in face as narrow as its others fit their places, and no wider
//   than the widest of them.
// Each character is compared with a bounded number of others: the reading
// takes n log n of the characters, however they crowd.
struct TextReading
{
    // Indices into the characters given; those drawn over others left out.
    QVector<int> order;
    // For each entry of order: what stands before it (the first: None).
    QVector<ReadingBreak> before;
    // For each line, in order (the first entry starts one, and so does each
    // entry with a Line before it): the direction it is read along, in
    // scene coordinates: most left to right, a stack of letters
    // downwards; null for the characters of a curve, read around.
    QVector<QPointF> lines;
    // How many times the reading compared characters, rows or lines with
    // one another: it grows as n log n of the characters, however many
    // stand at one place and whatever their sizes.
    qint64 comparisons = 0;

    // The gaps between two characters of a line from which a space keeps
    // them apart. Over the smaller one's box height: neighbours in one run,
    // whose gaps may be no more than a stand-in face's glyphs narrower than
    // the file's (a run spaced out that far holds gaps the file meant); two
    // Chinese or Japanese characters of different runs (written without
    // spaces, and often set an object per character with room between:
    // scans made searchable). Over the smaller one's size: Latin letters,
    // digits or signs of different runs (a word space is a quarter to a
    // third of the size); a Latin character beside a Chinese one (the room
    // typesetting leaves between them is a quarter of the size).
    static constexpr double GapInRun = 1.5;
    static constexpr double GapIdeographic = 1.0;
    static constexpr double GapWord = 0.2;
    static constexpr double GapMixed = 0.4;
    // A character drawn over one no further off than this share of its
    // size, either way, is that character again.
    static constexpr double OverprintShift = 0.1;
};

TextReading ReadText(const QVector<ReadingChar>& chars);

// A character of the scripts written without spaces between words: Han,
// kana and their punctuation, its forms for text set downwards (brackets
// turned upright) and full-width forms (the first half of a pair beyond
// the first plane counts by where its plane lies).
bool IsIdeographic(QChar character);

// How much two vertical ranges share: 0 when they do not overlap (or only
// touch), 1.0 when one holds the other, else the overlap over the smaller
// height. Symmetric.
double GetIntersectRate(double aTop, double aBottom, double bTop, double bBottom);

#endif // TEXTREADING_H
