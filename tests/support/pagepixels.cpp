/*
 * Reads rendered page images by page position in millimetres for tests. It samples single pixels,
 * names colours coarsely, counts inked or dark pixels in an area, locates red marks, finds the box
 * of dark pixels and compares two drawings block by block. Positions become pixels by multiplying
 * by pxPerMM, which must match the resolution the image was drawn at; Param makes that resolution.
 * Images come from a page scene drawn as a view shows it, from a scene with its multiplied items
 * hidden, or from rsvg-convert run on SVG bytes. InkBoxToInkBox gives the map that UnlikeBlocks
 * can use to line one drawing up with another.
 */
#include "support/pagepixels.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"

#include <QPainter>
#include <QProcess>

#include <cmath>

OfdRenderParam PagePixels::Param(double pxPerMM)
{
    // Pixels per millimetre times millimetres per inch is pixels per inch, the resolution AtDpi
    // takes.
    return OfdRenderParam::AtDpi(pxPerMM * OfdConvert::MM_PerInch);
}

QColor PagePixels::At(const QImage& image, double xMM, double yMM, double pxPerMM)
{
    // int() truncates: 10.3 mm at 4 px/mm is 41.2, so pixel 41.
    const QPoint p(int(xMM * pxPerMM), int(yMM * pxPerMM));
    // A point off the image gives an invalid colour, which ColorName shows as "outside".
    if (!image.rect().contains(p))
        return QColor();
    return image.pixelColor(p);
}

QString PagePixels::ColorName(const QColor& c)
{
    if (!c.isValid())
        return QStringLiteral("outside");
    const int r = c.red(), g = c.green(), b = c.blue();
    // Tests run in order and the first match wins; the gaps between thresholds send antialiased
    // edges to "other", e.g. (128,128,128) gives "other (128,128,128)" while (220,30,30) is "red".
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
    // toAlignedRect rounds outward to the whole pixels the rectangle touches, clipped to the
    // image: a 1 mm square at (2,3) mm at 4 px/mm covers pixels x 8..11 and y 12..15.
    const QRect px = QRectF(mm.topLeft() * pxPerMM, mm.size() * pxPerMM).toAlignedRect().intersected(image.rect());
    const bool ink = name == QLatin1String("ink");
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            const QString found = ColorName(image.pixelColor(x, y));
            // Returns at the first match; an empty intersection skips the loops and gives false.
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
    // Inclusive corners from floor of the left and top to ceil of the right and bottom less one,
    // so partly covered pixels count: 0.1..0.6 mm at 4 px/mm spans 0.4..2.4 px, so pixels 0..2.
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
    // Alpha is masked off; only pure (255,255,255) is left out, so near-white antialiasing counts
    // as ink.
    return CountIn(image, mm, pxPerMM, [](QRgb pixel) { return (pixel & 0xffffff) != 0xffffff; });
}

int PagePixels::DarkCount(const QImage& image, const QRectF& mm, double pxPerMM)
{
    return CountIn(image, mm, pxPerMM,
                   [](QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; });
}

PagePixels::RedInk PagePixels::FindRed(const QImage& image)
{
    // Converting first lets pixel() give plain RGB whatever the source format.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    RedInk ink;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (IsRed(pixels.pixel(x, y))) {
                // Uniting with a null box gives the new pixel's box, so the first red pixel starts
                // it; with no red, box stays null and count 0.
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
    // The tolerance is a fifth of a's count, in integers: 12 allows a difference of 2, and under 5
    // the counts must match exactly.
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

namespace {

bool IsPaper(QRgb pixel, int above)
{
    // Strict in every channel, so with 127 a pixel with any channel at or below 127 is ink.
    return qRed(pixel) > above && qGreen(pixel) > above && qBlue(pixel) > above;
}

} // namespace

QRect PagePixels::InkBox(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The box starts inverted so the first ink pixel sets all four edges; right stays -1 when none
    // is found.
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (IsPaper(row[x], 127))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {

// The mean colour of the image's pixels inside the rectangle; invalid when
// none is.
QColor MeanColor(const QImage& image, const QRect& rect)
{
    // Reads scan lines as QRgb, so the image must be 32-bit; each caller passes an RGB32
    // conversion. Means truncate.
    const QRect within = rect.intersected(image.rect());
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x, ++count) {
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
        }
    }
    return count == 0 ? QColor() : QColor(int(red / count), int(green / count), int(blue / count));
}

} // namespace

double PagePixels::UnlikeBlocks(const QImage& expected, const QImage& actual, const QRect& area,
                                const QTransform& toActual, const QImage& inkOf)
{
    const int block = 4;
    const int search = 2;
    const QImage want = expected.convertToFormat(QImage::Format_RGB32);
    const QImage got = actual.convertToFormat(QImage::Format_RGB32);
    const QImage ink = inkOf.isNull() ? want : inkOf.convertToFormat(QImage::Format_RGB32);
    // Only whole blocks inside the area are compared: a width of 10 gives blocks at columns 0 and
    // 4, and columns 8 and 9 are skipped.
    const QRect within = area.intersected(want.rect());
    int inked = 0;
    int unlike = 0;
    for (int y = within.top(); y + block - 1 <= within.bottom(); y += block) {
        for (int x = within.left(); x + block - 1 <= within.right(); x += block) {
            const QRect cell(x, y, block, block);
            const QColor held = MeanColor(ink, cell);
            // A block is skipped when its mean is paper (every channel 235 or more) or when it
            // lies outside the ink image.
            if (!held.isValid() || (held.red() >= 235 && held.green() >= 235 && held.blue() >= 235))
                continue;
            ++inked;
            const QColor mean = MeanColor(want, cell);
            const QRectF mapped = toActual.mapRect(QRectF(cell));
            // mapRect gives the bounding rectangle; rounded corners less one make it inclusive, so
            // with a scale of 2 the cell at (4,4) maps to pixels 8..15.
            const QRect place(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                              QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
            bool alike = false;
            // Tries the 25 offsets within 2 pixels and stops at the first that matches.
            for (int dy = -search; dy <= search && !alike; ++dy) {
                for (int dx = -search; dx <= search && !alike; ++dx) {
                    const QColor other = MeanColor(got, place.translated(dx, dy));
                    // An offset whose place lies wholly off actual yields an invalid mean and
                    // never matches.
                    alike = other.isValid() && qAbs(other.red() - mean.red()) <= 40
                            && qAbs(other.green() - mean.green()) <= 40 && qAbs(other.blue() - mean.blue()) <= 40;
                }
            }
            if (!alike)
                ++unlike;
        }
    }
    return inked == 0 ? 0 : double(unlike) / inked;
}

QTransform PagePixels::InkBoxToInkBox(const QImage& from, const QImage& to)
{
    const QRect a = InkBox(from);
    const QRect b = InkBox(to);
    // Identity when either drawing has no dark pixel.
    if (a.isNull() || b.isNull())
        return QTransform();
    // Whole pixels: the box ends one pixel past its last one.
    const double sx = double(b.width()) / a.width();
    const double sy = double(b.height()) / a.height();
    // Qt applies the leftmost factor first: move a's corner to the origin, scale, move to b's.
    // With a at x 10 and 100 wide and b at x 5 and 50 wide, x 110 goes to 100, then 50, then 55.
    return QTransform::fromTranslate(-a.left(), -a.top()) * QTransform::fromScale(sx, sy)
           * QTransform::fromTranslate(b.left(), b.top());
}

QImage PagePixels::OnScreen(OfdPageScene& scene, const OfdRenderParam& param)
{
    scene.TryCreateScene(true);
    QImage image(OfdPageRender::ImageSize(scene, param.zoom), QImage::Format_RGB32);
    // White fill makes any part the scene leaves undrawn read as paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(param.zoom, param.zoom);
    // The painter is scaled by zoom, so the image's size divided by zoom is the page area in scene
    // units; source and target are that same area.
    const QRectF area(QPointF(0, 0), QSizeF(image.size()) / param.zoom);
    scene.render(&painter, area, area, Qt::IgnoreAspectRatio);
    return image;
}

QImage PagePixels::UnderMultiplied(OfdPageScene& scene, const OfdRenderParam& param)
{
    scene.TryCreateScene(true);
    QList<QGraphicsItem*> hidden;
    for (QGraphicsItem* item : scene.items()) {
        auto* pageItem = dynamic_cast<OfdGraphicsItem*>(item);
        // Only visible multiplied items are hidden and recorded, so items already hidden stay
        // hidden when the rest are restored.
        if (pageItem != nullptr && pageItem->isVisible() && pageItem->IsMultiplied()) {
            pageItem->setVisible(false);
            hidden << pageItem;
        }
    }
    const QImage image = OfdPageRender::RenderImage(scene, param);
    for (QGraphicsItem* item : qAsConst(hidden))
        item->setVisible(true);
    return image;
}

QImage PagePixels::SvgReadBack(const QByteArray& svg, const QSize& size, QString& error)
{
    QProcess rsvg;
    // rsvg-convert must be found on the path; it reads the SVG on standard input and writes PNG on
    // standard output.
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("--format=png"), QStringLiteral("--background-color=white"),
                QStringLiteral("--width=%1").arg(size.width()), QStringLiteral("--height=%1").arg(size.height())});
    if (!rsvg.waitForStarted()) {
        error = QStringLiteral("rsvg-convert: ") + rsvg.errorString();
        return QImage();
    }
    rsvg.write(svg);
    // Closing the write channel ends the input so the converter can finish.
    rsvg.closeWriteChannel();
    rsvg.waitForFinished(60000);
    QImage image;
    // A nonzero exit or output that does not load as PNG puts standard error into error, and the
    // image stays null.
    if (rsvg.exitCode() != 0 || !image.loadFromData(rsvg.readAllStandardOutput(), "PNG"))
        error = QStringLiteral("rsvg-convert failed: ") + QString::fromLocal8Bit(rsvg.readAllStandardError());
    return image;
}
