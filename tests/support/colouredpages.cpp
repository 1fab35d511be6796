/*
 * Makes documents whose pages are each wholly filled with one colour, and finds those colours
 * again in pictures of the screen. Colours picks the list of colours, and Ofd and WritePdf turn
 * the same list into an OFD package or a PDF. CountShown and MostShown scan a picture using one
 * shared per-channel tolerance, so a test can tell which page is on show.
 */
#include "support/colouredpages.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>

namespace {
// The largest difference allowed in each of red, green and blue for a pixel to count as a given
// colour.
const int tolerance = 6;

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}
} // namespace

namespace ColouredPages {

QList<QColor> Colours(int count)
{
    QList<QColor> colours;
    // Around the hue circle, at two values: neighbours differ by far more
    // than the tolerance in at least one channel.
    for (int i = 0; i < count; ++i)
        colours << QColor::fromHsv(i * 360 / qMax(1, count), 255, i % 2 == 0 ? 230 : 150);
    return colours;
}

QByteArray Ofd(const QList<QColor>& colours)
{
    QStringList inners;
    for (int i = 0; i < colours.size(); ++i) {
        const QColor& colour = colours.at(i);
        // Each page's layer takes 1000 + 2i and its path 1001 + 2i, so no two pages share an ID.
        // The path fills the whole 210 × 297 mm page.
        inners << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"0 0 210 297\" "
                                 "Fill=\"true\"><ofd:FillColor Value=\"%3 %4 %5\"/><ofd:AbbreviatedData>M 0 0 L 210 0 "
                                 "L 210 297 L 0 297 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                      .arg(1000 + 2 * i)
                      .arg(1001 + 2 * i)
                      .arg(colour.red())
                      .arg(colour.green())
                      .arg(colour.blue());
    }
    return ZipBuilder::ZipMap(OfdFixture::Package(inners));
}

bool WritePdf(const QString& path, const QList<QColor>& colours)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int i = 0; i < colours.size(); ++i) {
        // QPdfWriter already starts on a page, so a new page is needed only from the second colour
        // on.
        if (i > 0)
            writer.newPage();
        // At resolution 72 one painter unit is one point. The paint rectangle measured in pixels
        // at 72 is therefore the page in points, and the fill covers it exactly.
        painter.fillRect(QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(72).size()), colours.at(i));
        painter.drawText(QPointF(10, 20), QStringLiteral("Page %1").arg(i + 1));
    }
    // end() reports whether the PDF was finished.
    return painter.end();
}

int CountShown(const QImage& picture, const QColor& colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += near(line[x], colour) ? 1 : 0;
    }
    return count;
}

int MostShown(const QImage& picture, const QList<QColor>& colours)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QVector<int> counts(colours.size(), 0);
    // A picture holds few distinct pixels: each is matched once.
    QHash<QRgb, int> matched;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            auto known = matched.constFind(line[x]);
            if (known == matched.constEnd()) {
                int index = -1;
                for (int i = 0; i < colours.size() && index < 0; ++i)
                    index = near(line[x], colours.at(i)) ? i : -1;
                known = matched.insert(line[x], index);
            }
            if (known.value() >= 0)
                ++counts[known.value()];
        }
    }
    // The comparison is strictly greater, so a tie goes to the lower index. Colours with no pixels
    // are never picked, so -1 means none of them is shown.
    int most = -1;
    for (int i = 0; i < counts.size(); ++i) {
        if (counts.at(i) > 0 && (most < 0 || counts.at(i) > counts.at(most)))
            most = i;
    }
    return most;
}

} // namespace ColouredPages
