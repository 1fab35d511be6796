#ifndef QTIMAGEHELPER_H
#define QTIMAGEHELPER_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// What decoding image bytes from a file may cost: the size the image's
// header announces is checked before any pixel is decoded, since a few
// header bytes could otherwise ask for gigabytes.
class ImageDecodeLimits
{
public:
    explicit ImageDecodeLimits(qint64 pixels, int side = 0, bool needSize = false)
        : maxPixels(pixels), maxSide(side), sizeRequired(needSize)
    {
    }

    // More pixels than this are refused.
    qint64 maxPixels;
    // A longer side is refused; 0: no limit of its own.
    int maxSide;
    // Only an image whose header announces a size, and not an empty one, is
    // decoded. Otherwise whatever a reader accepts is decoded, and a size is
    // checked when the header announces one.
    bool sizeRequired;
};

// The outcome of QtImageHelper::DecodeWithinLimits.
class ImageDecodeResult
{
public:
    enum Status {
        Decoded,
        // Empty bytes, no reader for them, or (when required) no size.
        NotReadable,
        // The announced size passes the limits.
        Refused,
        // The reader gave up while decoding.
        NotDecoded,
    };

    Status status = NotReadable;
    // Null unless decoded.
    QImage image;
    // As the header announced it; invalid when it did not.
    QSize size;
    // The reader's own words, when it had any.
    QString error;
};

// Pixel operations on images. Each first converts the image in place to
// 32-bit ARGB when it has another format, changes its pixels, and returns a
// copy that shares its data with the argument.
class QtImageHelper
{
public:
    QtImageHelper() {}

    // Pixels of exactly that colour become fully transparent.
    static QImage MakeTransparent(QImage& image, uchar red, uchar green, uchar blue);
    static QImage MakeTransparent(QImage& image, const QColor& color);
    // Multiplies every pixel's alpha by alpha/255, so transparent pixels stay so.
    static QImage SetImageAlpha(QImage& image, uchar alpha);
    // Pixels that are not near-white take the colour's red, green and blue.
    static QImage SetImageColor(QImage& image, const QColor& color);
    // Near-white pixels become white, all others black.
    static QImage MakeIconBlack(QImage& image);
    // Pixels that are not near-white become dark grey.
    static QImage MakeBlack(QImage& image);
    // The image as PNG.
    static QByteArray ImageToBuffer(QImage& image);
    // Decodes image bytes by their content (not by a stored type, which is
    // not always right) within the limits; callers say what went wrong. The
    // limits apply to the size the header announces; with a valid scaled
    // size, a format whose reader scales while decoding (JPEG) is decoded at
    // that size, any other whole. JBIG2, which Qt does not read, is decoded
    // by Jbig2Decode.
    static ImageDecodeResult DecodeWithinLimits(const QByteArray& bytes, const ImageDecodeLimits& limits,
                                                const QSize& scaledSize = QSize());
    // The size the image's header announces, nothing decoded; invalid when
    // it announces none.
    static QSize AnnouncedSize(const QByteArray& bytes);
    // A new image whose pixels are not yet set, as QImage(size, format)
    // makes, but a large one lies in memory mapped at once, in large pages
    // where the system allows: first writing a page picture or a decoded
    // scan then takes no page fault instead of thousands. Null when there
    // is no memory.
    static QImage NewImage(const QSize& size, QImage::Format format);

private:
    static void ToArgb32(QImage& image);
    // The same with the reader of that format (empty: chosen by content).
    static ImageDecodeResult DecodeAs(const QByteArray& bytes, const ImageDecodeLimits& limits,
                                      const QByteArray& format, const QSize& scaledSize);
};

#endif // QTIMAGEHELPER_H
