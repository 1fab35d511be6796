/*
 * Draws a drop shadow under a widget. The source pixmap is stretched by twice the distance into a
 * larger transparent image and blurred channel by channel with three box passes sized to
 * approximate a Gaussian. The blurred image is tinted by filling it with the colour in SourceIn
 * mode, then drawn under the unchanged pixmap. The blur runs on premultiplied pixels in float
 * buffers.
 */
#include "widgets/cshadow.h"

#include <QPainter>
#include <QtMath>
#include <vector>

namespace {
// Box widths whose three passes approximate a Gaussian of the given sigma.
std::vector<int> gaussianBoxRadii(qreal sigma, int passes)
{
    // Worked for the defaults, sigma 4 with 3 passes: ideal is sqrt(65), about 8.06, so lower,
    // made odd, is 7 and upper is 9.
    const qreal ideal = qSqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(qFloor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m counts the passes that take the lower width: (192 - 147 - 84 - 9) / -32 = 1.5 rounds to 2,
    // so the radii come out 3, 3 and 4.
    const qreal mIdeal = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower
                          - 3.0 * passes)
                         / (-4.0 * lower - 4.0);
    const int m = qRound(mIdeal);
    std::vector<int> radii;
    for (int i = 0; i < passes; ++i)
        radii.push_back(((i < m ? lower : upper) - 1) / 2);
    return radii;
}

// One box pass over count values spaced stride apart, zero outside.
// Floating point, so that the passes add no rounding of their own.
void boxPass(const float* in, float* out, int count, int stride, int radius)
{
    const float window = float(2 * radius + 1);
    float sum = 0;
    // Primes the sum with the first radius values, so that the first output, once index radius is
    // added, covers indices 0 to radius.
    for (int i = 0; i < radius && i < count; ++i)
        sum += in[i * stride];
    for (int i = 0; i < count; ++i) {
        const int enter = i + radius;
        const int leave = i - radius - 1;
        if (enter < count)
            sum += in[enter * stride];
        if (leave >= 0)
            sum -= in[leave * stride];
        // Dividing by the full window even at the ends counts outside values as zero, so the edges
        // fade toward transparent.
        out[i * stride] = sum / window;
    }
}
}

CShadow::CShadow(QObject* parent)
    : QGraphicsEffect(parent)
{
}

QRectF CShadow::boundingRectFor(const QRectF& rect) const
{
    // Each side grows by distance plus blur radius; uniting with rect keeps the original area even
    // when that sum is negative.
    const qreal grow = distance + blurRadius;
    return rect.united(rect.adjusted(-grow, -grow, grow, grow));
}

QImage CShadow::blurImage(const QImage& source, qreal radius)
{
    // The conversion yields a separate image to write into; a zero or negative radius returns it
    // unblurred.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0 || image.isNull())
        return image;
    const int width = image.width();
    const int height = image.height();
    // The blur radius is taken as two sigmas.
    const std::vector<int> radii = gaussianBoxRadii(radius / 2.0, 3);

    std::vector<float> a(size_t(width) * height);
    std::vector<float> b(a.size());
    // Shifts 0, 8, 16 and 24 pick blue, green, red and alpha out of a QRgb; buffers a and b are
    // reused for every channel.
    for (int channel = 0; channel < 4; ++channel) {
        const int shift = channel * 8;
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                a[size_t(y) * width + x] = float((line[x] >> shift) & 0xff);
        }
        for (int r : radii) {
            if (r <= 0)
                continue;
            // Rows go from a into b and columns from b back into a, so each radius leaves its
            // result in a for the next pass.
            for (int y = 0; y < height; ++y)
                boxPass(&a[size_t(y) * width], &b[size_t(y) * width], width, 1, r);
            for (int x = 0; x < width; ++x)
                boxPass(&b[x], &a[x], height, width, r);
        }
        for (int y = 0; y < height; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Rounded and clamped to a byte, then written over only this channel's bits.
                const quint32 value = quint32(qBound(0, qRound(a[size_t(y) * width + x]), 255));
                line[x] = (line[x] & ~(0xffu << shift)) | (value << shift);
            }
        }
    }
    // Rounding may leave a colour byte above its alpha; keep the pixels
    // valid premultiplied values.
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            line[x] = qRgba(qMin(qRed(line[x]), alpha), qMin(qGreen(line[x]), alpha),
                            qMin(qBlue(line[x]), alpha), alpha);
        }
    }
    return image;
}

void CShadow::draw(QPainter* painter)
{
    // With neither distance nor blur there is nothing to add, so the source is drawn unchanged.
    if (distance + blurRadius <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    // Padding to the effective bounding rect leaves room around the shape; offset is where the
    // pixmap belongs in device coordinates.
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset,
                                        QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;

    const QTransform saved = painter->worldTransform();
    // The pixmap is already in device pixels, so the identity transform draws it one to one; the
    // saved transform comes back at the end.
    painter->setWorldTransform(QTransform());

    const int grow = qRound(2 * distance);
    QImage spread(pixmap.size() + QSize(grow, grow), QImage::Format_ARGB32_Premultiplied);
    spread.fill(Qt::transparent);
    QPainter spreadPainter(&spread);
    // Source mode copies the pixmap's alpha as it is rather than blending it over the transparent
    // fill.
    spreadPainter.setCompositionMode(QPainter::CompositionMode_Source);
    // Example: a 100 px wide pixmap with distance 4 makes a 108 px image; the pixmap is stretched
    // over -4 to 104, so its left strip is cut and 4 px stay clear on the right for the blur.
    spreadPainter.drawPixmap(QRectF(-distance, -distance, spread.width(), spread.height()), pixmap,
                             QRectF(pixmap.rect()));
    spreadPainter.end();

    QImage shadow = blurImage(spread, blurRadius);
    QPainter shadowPainter(&shadow);
    // SourceIn keeps the blurred alpha as coverage and replaces the colour, so the shadow's
    // opacity is the colour's alpha times the shape's.
    shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shadowPainter.fillRect(shadow.rect(), color);
    shadowPainter.end();

    // The shadow goes first so the pixmap covers it; both start at offset, so the shadow reaches
    // further past the right and bottom edges.
    painter->drawImage(offset, shadow);
    painter->drawPixmap(offset, pixmap);
    painter->setWorldTransform(saved);
}
