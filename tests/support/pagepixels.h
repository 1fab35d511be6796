#ifndef PAGEPIXELS_H
#define PAGEPIXELS_H

#include "ofd/render/ofdpagerender.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>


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
};

#endif // PAGEPIXELS_H
