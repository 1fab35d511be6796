#ifndef JBIG2FIXTURE_H
#define JBIG2FIXTURE_H

#include <QByteArray>
#include <QRect>

// A small JBIG2 image made segment by segment: a 16 x 16 page, white but
// for a black 8 x 8 square at (4, 4), as one generic region coded with MMR.
class Jbig2Fixture
{
public:
    enum Form {
        // With the file header, sequential, one page, ending with end of
        // page.
        File,
        // The bare segments as PDF embeds them, with end of page.
        Embedded,
        // Embedded, without end of page.
        EmbeddedOpen,
        // Embedded, the page sent as a stripe of unknown height.
        EmbeddedStriped,
    };

    static QByteArray Square(Form form);
    // Where the square is.
    static QRect SquareRect() { return QRect(4, 4, 8, 8); }
    // The segments of Square(Embedded) up to the region's data, whose
    // bytes stop short of what its header announces.
    static QByteArray CutShort();
    // A page of that size (nothing drawn on it), embedded.
    static QByteArray BlankPage(quint32 width, quint32 height);
    // A file whose text region keeps jbig2dec's loop over its symbols
    // going for billions of rounds, each reporting a symbol out of range
    // (found by fuzzing).
    static QByteArray EndlessTextRegion();
};

#endif // JBIG2FIXTURE_H
