/*
 * Makes image bytes and OFD packages for scanned-page tests. Png and Jpeg encode a light image
 * crossed by one dark band whose height depends on a mark, so pages can be told apart. ScanPng
 * draws grey word blocks and faint noise, like a scanned text page. Package turns a list of Page
 * descriptions into the file map of an OFD package, with one multimedia resource per page image,
 * and Zip packs that map into an archive.
 */
#include "support/scanfixture.h"

#include "support/ofdfixture.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {
QImage markedImage(int width, int height, int mark)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(230, 230, 230));
    QPainter painter(&image);
    const int band = qMax(1, height / 10);
    // The band is a tenth of the height and moves down by one band per mark, wrapping within the
    // height less one band. For height 100, mark 3 puts it at y 30 and mark 10 at 100 % 90 = 10.
    painter.fillRect(0, (mark * band) % qMax(1, height - band), width, band, QColor(40, 40, 40));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If saving fails, the returned bytes stay empty.
    image.save(&buffer, format);
    return bytes;
}
}

QByteArray ScanFixture::Png(int width, int height, int mark)
{
    return encoded(markedImage(width, height, mark), "PNG");
}

QByteArray ScanFixture::Jpeg(int width, int height, int mark)
{
    return encoded(markedImage(width, height, mark), "JPEG");
}

QByteArray ScanFixture::ScanPng(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // The generator is seeded from the seed, so the same arguments always give the same bytes.
    QRandomGenerator random(quint32(seed + 1));
    const int lineHeight = qMax(4, height / 60);
    // Rows of words are lineHeight tall with a row's gap between them, inside a
    // twelfth-of-the-height margin. For height 600: lineHeight 10, rows at y 50, 70, and so on up
    // to 530.
    for (int y = height / 12; y + lineHeight < height - height / 12; y += lineHeight * 2) {
        for (int x = width / 10; x < width - width / 10;) {
            const int word = lineHeight * (1 + int(random.bounded(5)));
            // Each word is one to five line-heights wide and is cut off at the right margin. Its
            // grey level is 0 to 79, the same in all three channels, with full alpha.
            painter.fillRect(x, y, qMin(word, width - width / 10 - x), lineHeight,
                             QColor::fromRgb(QRgb(0xff000000u | (random.bounded(80u) * 0x010101u))));
            x += word + lineHeight / 2;
        }
    }
    painter.end();
    // A scanner's faint noise, which keeps the PNG about as large as a real
    // scan's.
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = uchar(line[x] - (line[x] > 0 && random.bounded(16) == 0 ? 1 : 0));
    }
    return encoded(image, "PNG");
}

QList<ScanFixture::Page> ScanFixture::Pages(int count, int width, int height)
{
    QList<Page> pages;
    for (int i = 0; i < count; ++i) {
        Page page;
        // Using the page number as the mark gives each page a different band.
        page.image = Png(width, height, i);
        pages.append(page);
    }
    return pages;
}

QMap<QString, QByteArray> ScanFixture::Package(const QList<Page>& pages)
{
    QStringList inners;
    QString media;
    QMap<QString, QByteArray> files;
    for (int i = 0; i < pages.size(); ++i) {
        const Page& page = pages.at(i);
        const QString area = page.area.isEmpty()
                                 ? QString()
                                 : QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>")
                                       .arg(page.area.width())
                                       .arg(page.area.height());
        // A page with neither an image nor extra objects gets only its optional Area and no
        // Content.
        if (page.image.isEmpty() && page.extraObjects.isEmpty()) {
            inners.append(area);
            continue;
        }
        const int resourceId = 100 + i;
        // Each page has a block of 20 IDs starting at 1000 + 20 * i. The layer takes the first ID
        // and the image objects take the IDs after it, so page 2 has layer 1040 and objects 1041,
        // 1042.
        const int firstId = 1000 + 20 * i;
        QString objects;
        if (!page.image.isEmpty()) {
            const QString file = page.mediaFile.isEmpty() ? QStringLiteral("page_%1.png").arg(i) : page.mediaFile;
            media += QStringLiteral("<ofd:MultiMedia ID=\"%1\" Type=\"Image\"><ofd:MediaFile>%2</ofd:MediaFile>"
                                    "</ofd:MultiMedia>")
                         .arg(resourceId)
                         .arg(file);
            // Pages that name the same media file share one entry, and the later page's bytes
            // replace the earlier's.
            files.insert(QStringLiteral("Doc_0/Res/") + file, page.image);
            for (int k = 0; k < page.imageObjects; ++k)
                objects += QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"%2\" Boundary=\"0 0 210 297\" "
                                          "CTM=\"210 0 0 297 0 0\"/>")
                               .arg(firstId + 1 + k)
                               .arg(resourceId);
        }
        objects += page.extraObjects;
        inners.append(area + QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\">%2</ofd:Layer></ofd:Content>")
                                 .arg(firstId)
                                 .arg(objects));
    }
    const QString resInner
        = media.isEmpty() ? QString() : QStringLiteral("<ofd:MultiMedias>") + media + QStringLiteral("</ofd:MultiMedias>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(inners, resInner);
    // The media files are added after the package's own entries and replace any entry with the
    // same path.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        entries.insert(it.key(), it.value());
    return entries;
}

QByteArray ScanFixture::Zip(const QList<Page>& pages)
{
    return ZipBuilder::ZipMap(Package(pages));
}
