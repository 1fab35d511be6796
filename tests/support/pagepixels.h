#ifndef PAGEPIXELS_H
#define PAGEPIXELS_H

#include "ofd/render/ofdpagerender.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>

class OfdPageScene;


// Reads the pixels of page images (made by OfdPageRender) by page position
// in millimetres.
class PagePixels
{
public:
    // What the readers below expect: pxPerMM pixels per millimetre.
    static OfdRenderParam Param(double pxPerMM = 4);
    static QColor At(const QImage& image, double xMM, double yMM, double pxPerMM = 4);
    // "white", "black", "red", "blue", "green", "yellow" or "other (r,g,b)": readable in
    // failure messages and tolerant of antialiasing inside shapes.
    static QString ColorName(const QColor& color);
    static QString NameAt(const QImage& image, double xMM, double yMM, double pxPerMM = 4);
    // Whether some pixel within a page rectangle in millimetres has the
    // colour name (by ColorName; "ink": any colour but white).
    static bool HasColorIn(const QImage& image, const QRectF& mm, const QString& name,
                           double pxPerMM = 4);
    // Pixels that are not white inside a page rectangle in millimetres.
    static int InkCount(const QImage& image, const QRectF& mm, double pxPerMM = 4);
    // Pixels darker than (100, 100, 100) in every channel: text, not the
    // coloured marks around it.
    static int DarkCount(const QImage& image, const QRectF& mm, double pxPerMM = 4);

    // Where a screen image (any size) is red, as drawn annotations are,
    // and how many pixels.
    struct RedInk
    {
        QRect box;
        int count = 0;
    };
    static bool IsRed(QRgb pixel) { return qRed(pixel) - qMax(qGreen(pixel), qBlue(pixel)) > 60; }
    static RedInk FindRed(const QImage& image);
    // Empty when b lies where a does, to the pixels given on every side,
    // with as much red to a fifth; else both, for a failure message.
    static QString RedDiffers(const RedInk& a, const RedInk& b, int pixels = 1);

    // The box around the dark pixels (some channel below 128), whose edges
    // stay where they are at any resolution; null when there are none.
    static QRect InkBox(const QImage& image);
    // How much of what expected shows actual shows otherwise: expected's
    // area (its pixels) is cut into blocks of 4 x 4 pixels, and each block
    // that holds ink (some channel of its mean below 235) in inkOf (an
    // image of expected's size; null: expected itself) is compared by its
    // mean colour in expected with the mean of actual's pixels where
    // toActual maps it; the share of those blocks whose means differ by
    // more than 40 in a channel. Means over blocks, each also compared
    // within 2 pixels of its place, let drawings of a page at two
    // resolutions or by two renderers compare, and the map be right only
    // about. 0 without ink.
    static double UnlikeBlocks(const QImage& expected, const QImage& actual, const QRect& area,
                               const QTransform& toActual = QTransform(), const QImage& inkOf = QImage());
    // The page drawn as a page view shows it, with the view's marks
    // (selected text, search hits, tagged objects) that page images leave
    // out; built first.
    static QImage OnScreen(OfdPageScene& scene, const OfdRenderParam& param = Param());
    // The page image without the items that multiply their colours into it
    // (seals, highlights): what lies under them.
    static QImage UnderMultiplied(OfdPageScene& scene, const OfdRenderParam& param);
    // The SVG drawn by librsvg, another renderer than the one that wrote it
    // (Qt's own leaves clips out), over white into an image of that size;
    // null (with the reason in error) when it cannot.
    static QImage SvgReadBack(const QByteArray& svg, const QSize& size, QString& error);
    // Maps the ink box of one drawing of a page onto that of another: where
    // a page went on a printed sheet.
    static QTransform InkBoxToInkBox(const QImage& from, const QImage& to);
};

#endif // PAGEPIXELS_H
