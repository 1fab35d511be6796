// Decoding image bytes within limits: the announced size is checked before
// decoding, under the two policies the program uses (page images decode what
// a reader accepts; seal pictures need a known, non-empty size).

#include "ofd/render/qtimagehelper.h"

#include <QtTest>

Q_DECLARE_METATYPE(ImageDecodeResult::Status)

namespace {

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
};

void TestQtImageHelper::decodeWithinLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<bool>("sizeRequired");
    QTest::addColumn<ImageDecodeResult::Status>("status");
    QTest::addColumn<QSize>("size");

    const QByteArray picture = png(3, 2);
    // Cut inside the pixel data: the header tells the size, the pixels are
    // missing.
    const QByteArray headerOnly = picture.left(picture.indexOf("IDAT") + 6);
    for (bool required : {false, true}) {
        const char* policy = required ? "size required" : "size not required";
        QTest::addRow("within limits, %s", policy)
            << picture << qint64(6) << 3 << required << ImageDecodeResult::Decoded << QSize(3, 2);
        QTest::addRow("too many pixels, %s", policy)
            << picture << qint64(5) << 0 << required << ImageDecodeResult::Refused << QSize(3, 2);
        QTest::addRow("side too long, %s", policy)
            << picture << qint64(100) << 2 << required << ImageDecodeResult::Refused << QSize(3, 2);
        QTest::addRow("not an image, %s", policy)
            << QByteArray("not an image") << qint64(100) << 0 << required << ImageDecodeResult::NotReadable
            << QSize();
        QTest::addRow("no bytes, %s", policy)
            << QByteArray() << qint64(100) << 0 << required << ImageDecodeResult::NotReadable << QSize();
        QTest::addRow("pixels cut short, %s", policy)
            << headerOnly << qint64(100) << 0 << required << ImageDecodeResult::NotDecoded << QSize(3, 2);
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
    QCOMPARE(result.image.isNull(), status != ImageDecodeResult::Decoded);
    if (status == ImageDecodeResult::Decoded)
        QCOMPARE(result.image.size(), size);
}

QTEST_MAIN(TestQtImageHelper)
#include "tst_qtimagehelper.moc"
