#ifndef OFDCONVERT_H
#define OFDCONVERT_H

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class OfdTypeCTM;
class QFont;

// Millimetres (the model), pixels (scenes and widgets at zoom 1) and points,
// at one process-wide resolution: 96 dpi until Init reads the primary
// screen's logical DPI at start-up.
class OfdConvert
{
public:
    OfdConvert() {}

    static const double MM_PerInch;
    static double Px_PerInch;
    static double PxOfOneMM;
    static double MMOfOnePx;

    // Reads the primary screen's logical DPI; without a screen the
    // resolution stays as it is.
    static void Init();

    static double OfdMMToPixel(double mm);
    // Whether a length read from a file stays a number once in pixels: a
    // position of 1e308 mm is finite, its pixels are not.
    static bool IsFiniteInPixels(double mm);
    static double OfdPixelToMM(double px);
    static QPointF OfdMMToPixel(const QPointF& mm);
    static QPointF OfdPixelToMM(const QPointF& px);
    static QSizeF OfdPixelToMM(const QSizeF& px);
    // In place: x, y, width and height each converted.
    static void OfdMMToPixel(QRectF& rect);
    static void OfdPixelToMM(QRectF& rect);
    static QRectF OfdPixelToMM2(const QRectF& rect);

    static double PointSizeToPixelSize(double points);
    static double PixelSizeToPointSize(double pixels);
    // The font's size in millimetres, from its pixel size, else its point size.
    static double GetFontSizeMM(const QFont& font);
    // OFD font weight (100 .. 900) to Qt's weight; 50 for anything else.
    static int ToQtFontWeight(int weight);
    // The matrix with its translation in pixels. An unset matrix leaves the
    // transform as it was.
    static void ToQTransform(const OfdTypeCTM& ctm, QTransform& transform);
};

#endif // OFDCONVERT_H
