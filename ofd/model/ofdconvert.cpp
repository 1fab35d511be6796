/*
 * Converts lengths between the model's millimetres, screen pixels and typographic points, using
 * static factors shared by the whole process. Init, when called, replaces the 96 dpi defaults with
 * the primary screen's logical DPI. It recomputes both per-millimetre factors in the same step, so
 * every later conversion uses the new resolution. The point, size and rect overloads apply the
 * scalar conversions to each coordinate, and the CTM conversion scales only the translation.
 */
#include "ofd/model/ofdconvert.h"

#include "ofd/model/ofdtypedefine.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

const double OfdConvert::MM_PerInch = 25.4;
double OfdConvert::Px_PerInch = 96.0;
// Kept consistent with Px_PerInch: 96 / 25.4 is about 3.78 pixels per millimetre, so a 210 mm
// width becomes about 793.7 px.
double OfdConvert::PxOfOneMM = 96.0 / 25.4;
double OfdConvert::MMOfOnePx = 25.4 / 96.0;

namespace {
const double kPointsPerInch = 72.0;
} // namespace

void OfdConvert::Init()
{
    // The primary screen is asked for only when the application is a QGuiApplication. A missing
    // screen or a non-positive DPI returns early, so the factors never become zero or negative.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    if (!screen || screen->logicalDotsPerInch() <= 0)
        return;
    Px_PerInch = screen->logicalDotsPerInch();
    PxOfOneMM = Px_PerInch / MM_PerInch;
    MMOfOnePx = MM_PerInch / Px_PerInch;
}

double OfdConvert::OfdMMToPixel(double mm)
{
    return mm * PxOfOneMM;
}

bool OfdConvert::IsFiniteInPixels(double mm)
{
    return std::isfinite(OfdMMToPixel(mm));
}

double OfdConvert::OfdPixelToMM(double px)
{
    return px / PxOfOneMM;
}

QPointF OfdConvert::OfdMMToPixel(const QPointF& mm)
{
    return QPointF(OfdMMToPixel(mm.x()), OfdMMToPixel(mm.y()));
}

QPointF OfdConvert::OfdPixelToMM(const QPointF& px)
{
    return QPointF(OfdPixelToMM(px.x()), OfdPixelToMM(px.y()));
}

QSizeF OfdConvert::OfdPixelToMM(const QSizeF& px)
{
    return QSizeF(OfdPixelToMM(px.width()), OfdPixelToMM(px.height()));
}

void OfdConvert::OfdMMToPixel(QRectF& rect)
{
    rect = QRectF(OfdMMToPixel(rect.x()), OfdMMToPixel(rect.y()), OfdMMToPixel(rect.width()),
                  OfdMMToPixel(rect.height()));
}

void OfdConvert::OfdPixelToMM(QRectF& rect)
{
    rect = OfdPixelToMM2(rect);
}

QRectF OfdConvert::OfdPixelToMM2(const QRectF& rect)
{
    return QRectF(OfdPixelToMM(rect.x()), OfdPixelToMM(rect.y()), OfdPixelToMM(rect.width()),
                  OfdPixelToMM(rect.height()));
}

double OfdConvert::PointSizeToPixelSize(double points)
{
    // At the default 96 dpi, 12 pt gives 12 / 72 * 96 = 16 px.
    return points / kPointsPerInch * Px_PerInch;
}

double OfdConvert::PixelSizeToPointSize(double pixels)
{
    return pixels * kPointsPerInch / Px_PerInch;
}

double OfdConvert::GetFontSizeMM(const QFont& font)
{
    if (font.pixelSize() > 0)
        return OfdPixelToMM(double(font.pixelSize()));
    if (font.pointSizeF() > 0) {
        const float points = float(font.pointSizeF());
        const float pixels = float(PointSizeToPixelSize(points));
        return OfdPixelToMM(double(pixels));
    }
    return 0;
}

int OfdConvert::ToQtFontWeight(int weight)
{
    // Any weight not listed here falls to 50, and that includes 400.
    switch (weight) {
    case 100:
        return 0;
    case 200:
        return 12;
    case 300:
        return 25;
    case 500:
        return 57;
    case 600:
        return 63;
    case 700:
        return 75;
    case 800:
        return 81;
    case 900:
        return 87;
    default:
        return 50;
    }
}

void OfdConvert::ToQTransform(const OfdTypeCTM& ctm, QTransform& transform)
{
    if (!ctm.IsValidate())
        return;
    // The linear part a to d has no unit and is copied as it is. Only the translation e and f is
    // in millimetres and needs scaling into pixels.
    transform.setMatrix(ctm.a(), ctm.b(), 0, ctm.c(), ctm.d(), 0, OfdMMToPixel(ctm.e()),
                        OfdMMToPixel(ctm.f()), 1);
}
