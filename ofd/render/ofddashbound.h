#ifndef OFDDASHBOUND_H
#define OFDDASHBOUND_H

#include <QPen>
#include <QVector>

class QPainter;
class QPainterPath;

// Qt draws a dashed line dash by dash, each dash a shape of its own the
// pen's width across, with its caps: a pattern of thousands of entries far
// below a pixel makes hundreds of thousands of dashes along one line, which
// on a wide pen with round caps takes minutes, though all that shows is a
// solid line (the caps close the gaps) or an evenly lighter one. A stroke
// whose dashes would cost more than MaxWork is drawn with a pattern whose
// runs below a pixel are joined into cells of a pixel or more, each as much
// covered as its entries were; failing that, as a solid line whose colour
// covers as much of it as the pattern does.
class OfdDashBound
{
public:
    // A stroke's work: its dashes, each weighed by the pen's width in
    // device pixels plus one; with round caps, which Qt draws as curves
    // and which take as long as a few pixels of width at any width, by
    // RoundCapWeight times the width plus nine. About a second of Qt's
    // drawing at most.
    static constexpr double MaxWork = 1e6;
    static constexpr double RoundCapWeight = 8;

    // What a dashed stroke is drawn with instead of its own pattern.
    struct Bounded
    {
        // Dash and gap lengths (device pixels), beginning with a dash;
        // empty: a solid line.
        QVector<qreal> pattern;
        double offset = 0;
        // For a solid line: the share of the line the dashes covered.
        double coverage = 1;
    };

    // Readies pen (a stroke's own) for drawing line on painter: as it is
    // while its dashes stay within MaxWork, else bounded as above. The
    // share of the line its colour is to cover: 1, or less for a pen made
    // solid in place of dashes (0: nothing shows).
    static double BoundPen(QPen& pen, QPainter* painter, const QPainterPath& line);

    // The arithmetic of BoundPen, in device pixels: pattern and offset of
    // a pen `width` wide with that cap along `subpaths` subpaths of
    // `length` in all (each subpath starts the pattern afresh). False when
    // the pattern may be drawn as it is.
    static bool Bound(const QVector<qreal>& pattern, double offset, double width, Qt::PenCapStyle cap,
                      double length, int subpaths, Bounded& bounded);

    // The work Qt does for that pattern along such a line (see MaxWork).
    static double Work(const QVector<qreal>& pattern, double width, Qt::PenCapStyle cap, double length,
                       int subpaths);
};

#endif // OFDDASHBOUND_H
