#include "support/pagepixels.h"

#include "ofd/model/ofdconvert.h"

#include <cmath>

OfdRenderParam PagePixels::Param(double pxPerMM)
{
    return OfdRenderParam::AtDpi(pxPerMM * OfdConvert::MM_PerInch);
}

QColor PagePixels::At(const QImage& image, double xMM, double yMM, double pxPerMM)
{
    const QPoint p(int(xMM * pxPerMM), int(yMM * pxPerMM));
    if (!image.rect().contains(p))
        return QColor();
    return image.pixelColor(p);
}

QString PagePixels::ColorName(const QColor& c)
{
    if (!c.isValid())
        return QStringLiteral("outside");
    const int r = c.red(), g = c.green(), b = c.blue();
    if (r > 235 && g > 235 && b > 235)
        return QStringLiteral("white");
    if (r < 40 && g < 40 && b < 40)
        return QStringLiteral("black");
    if (r > 200 && g < 60 && b < 60)
        return QStringLiteral("red");
    if (r < 60 && g < 60 && b > 200)
        return QStringLiteral("blue");
    if (r < 60 && g > 100 && b < 60)
        return QStringLiteral("green");
    if (r > 200 && g > 200 && b < 60)
        return QStringLiteral("yellow");
    return QStringLiteral("other (%1,%2,%3)").arg(r).arg(g).arg(b);
}

QString PagePixels::NameAt(const QImage& image, double xMM, double yMM, double pxPerMM)
{
    return ColorName(At(image, xMM, yMM, pxPerMM));
}

bool PagePixels::HasColorIn(const QImage& image, const QRectF& mm, const QString& name, double pxPerMM)
{
    const QRect px = QRectF(mm.topLeft() * pxPerMM, mm.size() * pxPerMM).toAlignedRect().intersected(image.rect());
    const bool ink = name == QLatin1String("ink");
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            const QString found = ColorName(image.pixelColor(x, y));
            if (found == name || (ink && found != QLatin1String("white")))
                return true;
        }
    }
    return false;
}

namespace {

template <class Counts>
int CountIn(const QImage& image, const QRectF& mm, double pxPerMM, Counts counts)
{
    const QRect area = QRect(QPoint(int(std::floor(mm.left() * pxPerMM)), int(std::floor(mm.top() * pxPerMM))),
                             QPoint(int(std::ceil(mm.right() * pxPerMM)) - 1,
                                    int(std::ceil(mm.bottom() * pxPerMM)) - 1))
                           .intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (counts(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

} // namespace

int PagePixels::InkCount(const QImage& image, const QRectF& mm, double pxPerMM)
{
    return CountIn(image, mm, pxPerMM, [](QRgb pixel) { return (pixel & 0xffffff) != 0xffffff; });
}

int PagePixels::DarkCount(const QImage& image, const QRectF& mm, double pxPerMM)
{
    return CountIn(image, mm, pxPerMM,
                   [](QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; });
}

PagePixels::RedInk PagePixels::FindRed(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    RedInk ink;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (IsRed(pixels.pixel(x, y))) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.count;
            }
        }
    }
    return ink;
}

QString PagePixels::RedDiffers(const RedInk& a, const RedInk& b, int pixels)
{
    const QList<int> one{a.box.left(), a.box.top(), a.box.right(), a.box.bottom()};
    const QList<int> two{b.box.left(), b.box.top(), b.box.right(), b.box.bottom()};
    bool same = std::abs(a.count - b.count) <= a.count / 5;
    for (int i = 0; i < 4; ++i)
        same = same && std::abs(one[i] - two[i]) <= pixels;
    if (same)
        return QString();
    const auto show = [](const RedInk& ink) {
        return QStringLiteral("%1,%2 %3x%4 (%5)")
            .arg(ink.box.x())
            .arg(ink.box.y())
            .arg(ink.box.width())
            .arg(ink.box.height())
            .arg(ink.count);
    };
    return QStringLiteral("red at %1, then at %2").arg(show(a), show(b));
}
