// Decoding image bytes within limits: the announced size is checked before
// decoding, under the two policies the program uses (page images decode what
// a reader accepts; seal pictures need a known, non-empty size). Large
// images made on memory of their own work as any image, and JPEG decoded
// into them gives the reader's own pixels.

#include "ofd/render/jbig2decode.h"
#include "ofd/render/qtimagehelper.h"
#include "support/jbig2fixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

// Q_DECLARE_METATYPE lets the status and format enums serve as QTest columns.
Q_DECLARE_METATYPE(ImageDecodeResult::Status)
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// A solid red image of the given size, encoded by ImageToBuffer; the limits rows search these
// bytes for the "IDAT" chunk name.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return QtImageHelper::ImageToBuffer(image);
}

} // namespace

class TestQtImageHelper : public QObject
{
    Q_OBJECT

private slots:
    void decodeWithinLimits_data();
    void decodeWithinLimits();
    void jbig2BlackOnWhite_data();
    void jbig2BlackOnWhite();
    void newImagesWorkAsAnyImage_data();
    void newImagesWorkAsAnyImage();
    void droppedImagesLendTheirMemory();
    void jpegDecodesAsTheReaderAlone_data();
    void jpegDecodesAsTheReaderAlone();
    void whiteTakenOutAsAfterAConversion_data();
    void whiteTakenOutAsAfterAConversion();
};

void TestQtImageHelper::decodeWithinLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<bool>("sizeRequired");
    QTest::addColumn<ImageDecodeResult::Status>("status");
    QTest::addColumn<QSize>("size");

    // 3 by 2 is 6 pixels, with a longest side of 3.
    const QByteArray picture = png(3, 2);
    // Cut inside the pixel data: the header tells the size, the pixels are
    // missing.
    const QByteArray headerOnly = picture.left(picture.indexOf("IDAT") + 6);
    // Each row runs under both policies; a later row shows where they differ.
    for (bool required : {false, true}) {
        const char* policy = required ? "size required" : "size not required";
        // Exactly 6 pixels and a side of 3 are allowed: the limits include their own values.
        QTest::addRow("within limits, %s", policy)
            << picture << qint64(6) << 3 << required << ImageDecodeResult::Decoded << QSize(3, 2);
        // One pixel over the limit of 5 is refused, but the size is still reported. A maxSide of 0
        // sets no side limit, as the rows that decode with it show.
        QTest::addRow("too many pixels, %s", policy)
            << picture << qint64(5) << 0 << required << ImageDecodeResult::Refused << QSize(3, 2);
        // With pixels to spare, a side of 3 against a limit of 2 is enough to refuse.
        QTest::addRow("side too long, %s", policy)
            << picture << qint64(100) << 2 << required << ImageDecodeResult::Refused << QSize(3, 2);
        QTest::addRow("not an image, %s", policy)
            << QByteArray("not an image") << qint64(100) << 0 << required << ImageDecodeResult::NotReadable
            << QSize();
        QTest::addRow("no bytes, %s", policy)
            << QByteArray() << qint64(100) << 0 << required << ImageDecodeResult::NotReadable << QSize();
        // The size is known from the header, but decoding fails, so the status is NotDecoded
        // rather than NotReadable.
        QTest::addRow("pixels cut short, %s", policy)
            << headerOnly << qint64(100) << 0 << required << ImageDecodeResult::NotDecoded << QSize(3, 2);
        // JBIG2, which Qt does not read: its page information segment
        // tells the size before anything is decoded.
        QTest::addRow("JBIG2 file, %s", policy) << Jbig2Fixture::Square(Jbig2Fixture::File) << qint64(256) << 16
                                                << required << ImageDecodeResult::Decoded << QSize(16, 16);
        QTest::addRow("JBIG2 stream, %s", policy)
            << Jbig2Fixture::Square(Jbig2Fixture::Embedded) << qint64(256) << 16 << required
            << ImageDecodeResult::Decoded << QSize(16, 16);
        // One pixel short of 256, so refused.
        QTest::addRow("JBIG2 too many pixels, %s", policy)
            << Jbig2Fixture::Square(Jbig2Fixture::Embedded) << qint64(255) << 0 << required
            << ImageDecodeResult::Refused << QSize(16, 16);
        // 65536 squared is 4294967296 pixels, far over 400000000, so refused while still reporting
        // its size.
        QTest::addRow("JBIG2 page of 4 gigapixels, %s", policy)
            << Jbig2Fixture::BlankPage(65536, 65536) << qint64(400000000) << 0 << required
            << ImageDecodeResult::Refused << QSize(65536, 65536);
        QTest::addRow("JBIG2 side too long, %s", policy)
            << Jbig2Fixture::Square(Jbig2Fixture::File) << qint64(256) << 15 << required
            << ImageDecodeResult::Refused << QSize(16, 16);
        QTest::addRow("JBIG2 cut short, %s", policy) << Jbig2Fixture::CutShort() << qint64(256) << 0 << required
                                                     << ImageDecodeResult::NotDecoded << QSize(16, 16);
        // Thirteen bytes give no page size: needing one makes the bytes unreadable, otherwise the
        // decode fails.
        QTest::addRow("JBIG2 file header alone, %s", policy)
            << Jbig2Fixture::Square(Jbig2Fixture::File).left(13) << qint64(256) << 0 << required
            << (required ? ImageDecodeResult::NotReadable : ImageDecodeResult::NotDecoded) << QSize();
    }
    // Stopped: a malformed stream leaves the image undrawn, never hangs.
    QTest::newRow("JBIG2 endless text region") << Jbig2Fixture::EndlessTextRegion() << qint64(256) << 0 << false
                                               << ImageDecodeResult::NotDecoded << QSize();
    // A page sent in stripes tells its height only at its end.
    QTest::newRow("JBIG2 striped page") << Jbig2Fixture::Square(Jbig2Fixture::EmbeddedStriped) << qint64(256) << 0
                                        << false << ImageDecodeResult::Decoded << QSize();
    QTest::newRow("JBIG2 striped page, size required")
        << Jbig2Fixture::Square(Jbig2Fixture::EmbeddedStriped) << qint64(256) << 0 << true
        << ImageDecodeResult::NotReadable << QSize();
    // A side no arithmetic may take is refused unread, its size not handed
    // on; the longest side taken still decodes.
    for (bool required : {false, true}) {
        const char* policy = required ? "size required" : "size not required";
        // 2^31 - 1 wide is refused with no size reported, though the pixel limit alone would not
        // be given the product.
        QTest::addRow("JBIG2 page 2^31 - 1 wide, %s", policy)
            << Jbig2Fixture::BlankPage(0x7fffffff, 16) << (qint64(1) << 20) << 0 << required
            << ImageDecodeResult::Refused << QSize();
        QTest::addRow("JBIG2 page 2^31 - 1 high, %s", policy)
            << Jbig2Fixture::BlankPage(16, 0x7fffffff) << (qint64(1) << 20) << 0 << required
            << ImageDecodeResult::Refused << QSize();
        // The longest side the decoder takes, with a pixel limit of exactly that many pixels,
        // decodes.
        QTest::addRow("JBIG2 page of the longest side, %s", policy)
            << Jbig2Fixture::BlankPage(Jbig2Decode::MaxSide, 1) << qint64(Jbig2Decode::MaxSide) << 0 << required
            << ImageDecodeResult::Decoded << QSize(Jbig2Decode::MaxSide, 1);
    }
}

void TestQtImageHelper::decodeWithinLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxPixels);
    QFETCH(int, maxSide);
    QFETCH(bool, sizeRequired);
    QFETCH(ImageDecodeResult::Status, status);
    QFETCH(QSize, size);

    const ImageDecodeResult result =
        QtImageHelper::DecodeWithinLimits(bytes, ImageDecodeLimits(maxPixels, maxSide, sizeRequired));
    QCOMPARE(result.status, status);
    QCOMPARE(result.size, size);
    // An image is produced only when the status is Decoded.
    QCOMPARE(result.image.isNull(), status != ImageDecodeResult::Decoded);
    // The striped page is decoded with no announced size, so its picture size is not checked.
    if (status == ImageDecodeResult::Decoded && size.isValid())
        QCOMPARE(result.image.size(), size);
    // AnnouncedSize takes no limits and agrees with the result's size in every row, refused rows
    // included.
    QCOMPARE(QtImageHelper::AnnouncedSize(bytes), size);
}

// Every form JBIG2 comes in gives the same page: set bits black, the rest
// white.
void TestQtImageHelper::jbig2BlackOnWhite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("file") << Jbig2Fixture::Square(Jbig2Fixture::File);
    QTest::newRow("embedded stream") << Jbig2Fixture::Square(Jbig2Fixture::Embedded);
    QTest::newRow("embedded, no end of page") << Jbig2Fixture::Square(Jbig2Fixture::EmbeddedOpen);
    QTest::newRow("embedded, striped") << Jbig2Fixture::Square(Jbig2Fixture::EmbeddedStriped);
}

void TestQtImageHelper::jbig2BlackOnWhite()
{
    QFETCH(QByteArray, bytes);
    // A limit of 1000 pixels is well above the 256 the square page needs.
    const ImageDecodeResult result = QtImageHelper::DecodeWithinLimits(bytes, ImageDecodeLimits(1000));
    QCOMPARE(result.status, ImageDecodeResult::Decoded);
    const QImage image = result.image.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(16, 16));
    int black = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool inSquare = Jbig2Fixture::SquareRect().contains(x, y);
            // Each pixel is exactly black inside the fixture's square and exactly white outside
            // it.
            QVERIFY2(pixel == (inSquare ? qRgb(0, 0, 0) : qRgb(255, 255, 255)),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            black += inSquare;
        }
    }
    // The count of black pixels must match the 64 the fixture's square holds.
    QCOMPARE(black, 64);
}

void TestQtImageHelper::newImagesWorkAsAnyImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("small, plain memory") << QSize(30, 20) << QImage::Format_RGB32;
    QTest::newRow("page image") << QSize(1123, 794) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("decoded scan") << QSize(1754, 1204) << QImage::Format_RGB32;
    // 2003 grey bytes per line are padded to 2004, a multiple of 4.
    QTest::newRow("grey, lines padded") << QSize(2003, 1100) << QImage::Format_Grayscale8;
    // 1501 pixels of 3 bytes make 4503 bytes, padded to 4504.
    QTest::newRow("24-bit, lines padded") << QSize(1501, 700) << QImage::Format_RGB888;
}

void TestQtImageHelper::newImagesWorkAsAnyImage()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);

    QImage made = QtImageHelper::NewImage(size, format);
    QImage plain(size, format);
    QCOMPARE(made.size(), size);
    QCOMPARE(made.format(), format);
    // The same padding as a plain image, so code that steps through lines reads both alike.
    QCOMPARE(made.bytesPerLine(), plain.bytesPerLine());
    // Antialiased drawing, which depends on every pixel's blending, is done identically on both
    // images.
    auto draw = [](QImage& image) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 90));
        painter.drawEllipse(QRectF(3.5, 2.5, image.width() - 9.0, image.height() - 6.0));
        painter.drawLine(QPointF(0, image.height() - 1), QPointF(image.width() - 1, 0));
    };
    draw(made);
    draw(plain);
    QCOMPARE(made, plain);

    // Copies, conversions and changes after a copy leave it as it was.
    const QImage copy = made;
    QImage changed = made;
    // Changing a copy must leave made as it is; the comparisons below check that.
    changed.setPixelColor(size.width() / 2, size.height() / 2, Qt::green);
    QCOMPARE(copy, plain);
    QCOMPARE(made, plain);
    QCOMPARE(made.convertToFormat(QImage::Format_ARGB32), plain.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(made.copy(QRect(1, 1, 10, 10)), plain.copy(QRect(1, 1, 10, 10)));
}

// The memory of a dropped image serves the next one of about its size, and
// never one that is still held.
void TestQtImageHelper::droppedImagesLendTheirMemory()
{
    // A size no other test makes.
    const QSize page(801, 1131);
    QImage first = QtImageHelper::NewImage(page, QImage::Format_ARGB32_Premultiplied);
    // Filled red so that a later image given this memory shows its old content.
    first.fill(Qt::red);
    const uchar* firstBits = first.constBits();
    QImage second = QtImageHelper::NewImage(page, QImage::Format_ARGB32_Premultiplied);
    // While first is held, second gets memory of its own.
    QVERIFY(second.constBits() != firstBits);
    second.fill(Qt::blue);
    QCOMPARE(first.pixelColor(400, 600), QColor(Qt::red));

    first = QImage();
    // RGB32 has the same bytes per line as ARGB32 at this width, 801 times 4, so it can take
    // first's memory.
    QImage third = QtImageHelper::NewImage(page, QImage::Format_RGB32);
    QCOMPARE(third.constBits(), firstBits);
    // Kept, not given back and mapped anew (which would read zeros).
    QCOMPARE(third.pixelColor(400, 600), QColor(Qt::red));
    third.fill(Qt::green);
    // Filling third leaves second, held all along, untouched.
    QCOMPARE(second.pixelColor(400, 600), QColor(Qt::blue));
    third = QImage();
    // Twice the size, 1602 by 2262, does not get first's memory even after third is dropped.
    const QImage larger = QtImageHelper::NewImage(page * 2, QImage::Format_RGB32);
    QVERIFY(larger.constBits() != firstBits);
}

void TestQtImageHelper::jpegDecodesAsTheReaderAlone_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("divisor");

    QTest::newRow("colour, whole") << QImage::Format_RGB32 << 1;
    QTest::newRow("colour, halved") << QImage::Format_RGB32 << 2;
    QTest::newRow("grey, whole") << QImage::Format_Grayscale8 << 1;
    QTest::newRow("grey, quartered") << QImage::Format_Grayscale8 << 4;
}

void TestQtImageHelper::jpegDecodesAsTheReaderAlone()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, divisor);

    // A gradient with each channel varying differently, so the image's content is not uniform and
    // scaling errors would show.
    QImage picture(2400, 1700, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 3) & 255, (y * 5) & 255, ((x + y) / 7) & 255);
    }
    picture = picture.convertToFormat(format);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&out, "JPEG", 85));
    // Rounded up: divisor 4 gives 600 by 425, divisor 2 gives 1200 by 850.
    const QSize scaled((picture.width() + divisor - 1) / divisor, (picture.height() + divisor - 1) / divisor);

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    if (divisor > 1)
        reader.setScaledSize(scaled);
    const QImage expected = reader.read();
    QVERIFY(!expected.isNull());

    const ImageDecodeResult result = QtImageHelper::DecodeWithinLimits(
        bytes, ImageDecodeLimits(qint64(10000) * 10000), divisor > 1 ? scaled : QSize());
    QCOMPARE(result.status, ImageDecodeResult::Decoded);
    QCOMPARE(result.image.size(), scaled);
    QCOMPARE(result.image.format(), expected.format());
    // Same size, format and pixels as QImageReader gives when used alone.
    QCOMPARE(result.image, expected);
}

void TestQtImageHelper::whiteTakenOutAsAfterAConversion_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("ownMemory");
    QTest::addColumn<bool>("shared");

    // ownMemory makes the image with NewImage; shared keeps a copy held while the white is taken
    // out.
    QTest::newRow("rendered page, memory of its own") << QImage::Format_ARGB32_Premultiplied << true << false;
    QTest::newRow("premultiplied, shared") << QImage::Format_ARGB32_Premultiplied << false << true;
    QTest::newRow("RGB32") << QImage::Format_RGB32 << false << false;
    QTest::newRow("RGB32, memory of its own, shared") << QImage::Format_RGB32 << true << true;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << false << false;
    QTest::newRow("24-bit") << QImage::Format_RGB888 << false << false;
}

// Taking the white out of a picture gives, whatever its format, what taking
// it out of the picture converted to ARGB32 gave: other pixels unchanged
// (half-transparent ones too), white ones transparent. A copy held
// elsewhere keeps its white.
void TestQtImageHelper::whiteTakenOutAsAfterAConversion()
{
    QFETCH(QImage::Format, format);
    QFETCH(bool, ownMemory);
    QFETCH(bool, shared);

    const QSize size(67, 41);
    QImage image = ownMemory ? QtImageHelper::NewImage(size, format) : QImage(size, format);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 90));
        painter.drawEllipse(QRectF(3.5, 2.5, 40, 30));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode writes the half-transparent colour as it is, without blending over the white
        // beneath.
        painter.fillRect(QRect(50, 5, 10, 10), QColor(20, 120, 250, 100));
        // Nearly white but not white, so it must keep its colour.
        painter.fillRect(QRect(50, 20, 10, 10), QColor(254, 255, 255));
    }
    QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Only pixels whose red, green and blue are all 255 turn transparent, whatever their
            // alpha.
            if ((expected.pixel(x, y) & 0xffffff) == 0xffffff)
                expected.setPixel(x, y, qRgba(255, 255, 255, 0));
        }
    }
    // A deep copy, kept to compare the shared copy against.
    const QImage before = image.copy();
    // When shared, this copy shares image's data until one of them changes.
    const QImage copy = shared ? image : QImage();

    const QImage result = QtImageHelper::MakeTransparent(image, QColor(Qt::white));
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result, expected);
    // The image passed in is changed too, and matches the result.
    QCOMPARE(image, expected);
    if (shared)
        QCOMPARE(copy, before);
}

QTEST_MAIN(TestQtImageHelper)
#include "tst_qtimagehelper.moc"
