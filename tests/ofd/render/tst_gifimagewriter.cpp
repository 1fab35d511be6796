// GIF files of page images: read back by Qt's GIF reader and ImageMagick,
// a page of few colours exactly, one of many within a palette of 256 that
// keeps the page's white white; and the pages exported as GIF look as the
// page images do.

#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/gifimagewriter.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Decodes the bytes with Qt's GIF reader from an in-memory buffer and returns RGB32, so a QCOMPARE
// against an RGB32 page compares pixels rather than formats; a failed read stays null after the
// conversion, and the reader's error text is handed back for the failure message.
QImage ReadGif(const QByteArray& bytes, QString* error = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    const QImage image = reader.read();
    if (error != nullptr)
        *error = reader.errorString();
    return image.convertToFormat(QImage::Format_RGB32);
}

// Counts distinct RGB values; the top byte is forced to opaque so pixels that differ only in
// RGB32's unused byte count once.
int ColourCount(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(row[x] | 0xff000000u);
    }
    return colours.size();
}

// The mean of the channels' differences between two images of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Both images are converted so pixel() yields comparable RGB values; the caller passes two
    // images of one size.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // The sum runs over three channels of every pixel, so the result is a per-channel mean from 0
    // to 255: in a 1 x 3 image with one channel of one pixel off by 9, it is 9 / 9 = 1.
    return sum / (3.0 * x.width() * x.height());
}

// A page-like image of many colours: white paper, black text, a red ring
// and a band of every hue and shade.
QImage ManyColours()
{
    // The band is 360 hues wide, and its value falls from 255 to 255 - 3 * 59 = 78 down its 60
    // rows, which gives far more than 256 colours on white.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int x = 0; x < 360; ++x) {
        for (int y = 0; y < 60; ++y)
            image.setPixelColor(20 + x, 200 + y, QColor::fromHsv(x, 255, 255 - 3 * y));
    }
    painter.setPen(QPen(QColor(230, 0, 0), 6));
    painter.drawEllipse(QRectF(250, 20, 120, 120));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QPointF(20, 60), QStringLiteral("Hello World 你好"));
    return image;
}

// ImageMagick's reading of a file: "GIF width height", empty without it.
QString Identify(const QString& path)
{
    // With identify not on the path this returns an empty string, which the caller turns into a
    // skip; a timeout or non-zero exit returns text starting "failed:", which never equals the
    // expected string, so the comparison fails and shows identify's errors.
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        return QString();
    QProcess process;
    // The escaped backslash passes "\n" to identify, which prints one line per frame; a one-frame
    // 400 x 300 GIF gives "GIF 400 300", and trimmed() drops the final newline.
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h\\n"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestGifImageWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fewColoursAreKeptExactly();
    void manyColoursAreReducedToAPaletteThatKeepsWhite();
    void imagesAGifCannotHoldAreRefused();
    void pagesExportedAsGifLookAsThePage_data();
    void pagesExportedAsGifLookAsThePage();
};

void TestGifImageWriter::initTestCase()
{
    FontMapping::Install();
}

void TestGifImageWriter::fewColoursAreKeptExactly()
{
    // A page of black text: white, black and the greys of its antialiasing.
    const QSharedPointer<OfdFileManage> document = TextPageFixture::Open(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\">")
         + TextPageFixture::Line(3, 10, QStringLiteral("Hello World")) + TextPageFixture::Line(4, 30, QStringLiteral("Second line"))
         + QStringLiteral("</ofd:Layer></ofd:Content>")});
    // Converted to RGB32 so the QCOMPARE against ReadGif's result compares pixels alike.
    const QImage page = OfdPageRender::RenderImage(document, document->GetPageId(0), OfdRenderParam::AtZoom(1))
                            .convertToFormat(QImage::Format_RGB32);
    // At most 256 colours lets a GIF palette hold the page unreduced; more than 2 ensures the
    // antialiasing greys are there, so exactness means more than black and white.
    QVERIFY(ColourCount(page) <= 256);
    QVERIFY(ColourCount(page) > 2);
    const QByteArray gif = GifImageWriter::Encode(page);
    // Both GIF header variants, 87a and 89a, begin with these four bytes.
    QVERIFY(gif.startsWith("GIF8"));
    QString error;
    const QImage read = ReadGif(gif, &error);
    QVERIFY2(!read.isNull(), qPrintable(error));
    // QImage equality needs the same size, format and every pixel.
    QCOMPARE(read, page);
}

void TestGifImageWriter::manyColoursAreReducedToAPaletteThatKeepsWhite()
{
    const QImage image = ManyColours();
    QVERIFY(ColourCount(image) > 256);
    QVector<QRgb> palette;
    QByteArray indices;
    // Quantize fills the palette and one index byte per pixel: 400 x 300 gives 120000 indices.
    QVERIFY(GifImageWriter::Quantize(image, palette, indices));
    QVERIFY(palette.size() <= 256);
    QCOMPARE(indices.size(), image.width() * image.height());

    const QImage read = ReadGif(GifImageWriter::Encode(image));
    QCOMPARE(read.size(), image.size());
    QVERIFY(ColourCount(read) <= 256);
    // The paper stays white and the text black: a palette colour is the
    // mean of the pixels it stands for.
    QCOMPARE(read.pixel(5, 5), qRgb(255, 255, 255));
    // Right of the ring, which spans x 250 to 370 and y 20 to 140, and above the band, which
    // starts at y 200: plain paper.
    QCOMPARE(read.pixel(395, 150), qRgb(255, 255, 255));
    QVERIFY2(MeanDifference(read, image) < 3, qPrintable(QString::number(MeanDifference(read, image))));
    QCOMPARE(PagePixels::UnlikeBlocks(image, read, image.rect()), 0.0);
}

void TestGifImageWriter::imagesAGifCannotHoldAreRefused()
{
    QVERIFY(GifImageWriter::Encode(QImage()).isEmpty());
    // The limit is inclusive: one pixel over MaxSide is refused, while exactly MaxSide encodes and
    // reads back at its full size.
    QImage wide(GifImageWriter::MaxSide + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QVERIFY(GifImageWriter::Encode(wide).isEmpty());
    QImage widest(GifImageWriter::MaxSide, 1, QImage::Format_RGB32);
    widest.fill(Qt::white);
    QCOMPARE(ReadGif(GifImageWriter::Encode(widest)).size(), widest.size());
}

void TestGifImageWriter::pagesExportedAsGifLookAsThePage_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("page");
    // Page numbers count from 1; the test subtracts 1 for CreateSceneAt's zero-based index.
    QTest::newRow("text and a seal") << "ofdrw/converter/n.ofd" << 2;
    QTest::newRow("an invoice") << "ofdrw/converter/发票示例.ofd" << 1;
    QTest::newRow("a photograph") << "easyofd-rust/ofdrw_gen/gen_04_with_image.ofd" << 1;
}

// 转为GIF writes the pages as the other image exports draw them; Qt's GIF
// reader and ImageMagick read them back.
void TestGifImageWriter::pagesExportedAsGifLookAsThePage()
{
    TAVRO_REQUIRE_SAMPLES();
    QFETCH(QString, sample);
    QFETCH(int, page);
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    QVERIFY(document);
    const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, page - 1);
    QVERIFY(scene);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.gif"));
    // Scenes and paths pair by position; one scene and one path must yield a count of 1.
    QCOMPARE(OfdPageExport(OfdExportAsk::Quiet()).ExportImages({scene}, {path}, QStringLiteral("gif")), 1);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("gif"));
    const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    // The same scene rendered at zoom 1 is what the exported file must match in size and look.
    const QImage expected = OfdPageRender::RenderImage(*scene, OfdRenderParam::AtZoom(1.0));
    QCOMPARE(read.size(), expected.size());
    QVERIFY2(MeanDifference(read, expected) < 3, qPrintable(QString::number(MeanDifference(read, expected))));
    const double unlike = PagePixels::UnlikeBlocks(expected, read, expected.rect());
    // Under 1% of blocks may differ, leaving room for palette reduction on photographs.
    QVERIFY2(unlike < 0.01, qPrintable(QString::number(unlike)));

    const QString identified = Identify(path);
    // Skipping only after the Qt checks have passed means a missing identify drops just this last
    // check.
    if (identified.isEmpty())
        QSKIP("ImageMagick's identify is not installed");
    QCOMPARE(identified, QStringLiteral("GIF %1 %2").arg(expected.width()).arg(expected.height()));
}

QTEST_MAIN(TestGifImageWriter)
#include "tst_gifimagewriter.moc"
