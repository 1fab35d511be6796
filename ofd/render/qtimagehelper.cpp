#include "ofd/render/qtimagehelper.h"
#include "ofd/render/jbig2decode.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QVector>

#include <climits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Any of red, green and blue at most 250.
bool IsNotNearWhite(QRgb pixel)
{
    return qRed(pixel) <= 250 || qGreen(pixel) <= 250 || qBlue(pixel) <= 250;
}

template <typename F>
void ForEachPixel(QImage& image, F change)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = change(line[x]);
    }
}

#ifdef Q_OS_LINUX
const size_t LargePage = size_t(2) * 1024 * 1024;
#ifdef MADV_POPULATE_WRITE
const int PopulateWrite = MADV_POPULATE_WRITE;
#else
const int PopulateWrite = 23;
#endif

struct Mapping
{
    void* start;
    size_t length;
};

// Page images are made and dropped one after another, mostly of one size.
// Fresh memory costs a fault for every page of it at its first write (in a
// virtual machine many times what writing it costs: about 10 ms for a page
// image at 96 dpi, where writing it again takes a fraction of one), so the
// memory of the last images dropped is kept, mapped, for the next ones.
class KeptMappings
{
public:
    // A kept mapping of at least that length and not much more; null when
    // there is none.
    static Mapping* Take(size_t length)
    {
        QMutexLocker lock(&Lists().mutex);
        QVector<Mapping*>& kept = Lists().kept;
        int best = -1;
        for (int i = 0; i < kept.size(); ++i) {
            const size_t have = kept.at(i)->length;
            if (have >= length && have - length <= length / 2
                && (best < 0 || have < kept.at(best)->length))
                best = i;
        }
        if (best < 0)
            return nullptr;
        Mapping* mapping = kept.takeAt(best);
        Lists().bytes -= mapping->length;
        return mapping;
    }

    // Keeps it, or unmaps it when it is too large; the oldest kept go
    // when there are too many.
    static void Give(Mapping* mapping)
    {
        QVector<Mapping*> dropped;
        {
            QMutexLocker lock(&Lists().mutex);
            if (mapping->length <= MaxBytes) {
                QVector<Mapping*>& kept = Lists().kept;
                kept.append(mapping);
                Lists().bytes += mapping->length;
                while (kept.size() > MaxMappings || Lists().bytes > MaxBytes) {
                    Lists().bytes -= kept.first()->length;
                    dropped.append(kept.takeFirst());
                }
            } else {
                dropped.append(mapping);
            }
        }
        for (Mapping* gone : qAsConst(dropped)) {
            munmap(gone->start, gone->length);
            delete gone;
        }
    }

private:
    // Two page images at 200 dpi.
    static const int MaxMappings = 2;
    static const size_t MaxBytes = size_t(40) * 1024 * 1024;

    struct Storage
    {
        QMutex mutex;
        QVector<Mapping*> kept;
        size_t bytes = 0;
    };

    // Never destroyed: an image may be dropped while the program exits.
    static Storage& Lists()
    {
        static Storage* storage = new Storage;
        return *storage;
    }
};

void Unmap(void* info)
{
    KeptMappings::Give(static_cast<Mapping*>(info));
}
#endif

} // namespace

QImage QtImageHelper::NewImage(const QSize& size, QImage::Format format)
{
#ifdef Q_OS_LINUX
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() > 0 && size.height() > 0 && depth > 0 && format != QImage::Format_Invalid
        && format != QImage::Format_Indexed8 && format != QImage::Format_Mono && format != QImage::Format_MonoLSB) {
        // Lines padded to 32 bits, as QImage lays them out.
        const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) >> 5) << 2;
        const qint64 bytes = bytesPerLine * size.height();
        if (bytes >= qint64(LargePage) && bytesPerLine <= INT_MAX && bytes <= qint64(INT_MAX)) {
            // One large page more, so that the pixels can start on a large
            // page's boundary.
            const size_t length = size_t(bytes) + LargePage;
            Mapping* mapping = KeptMappings::Take(length);
            const bool fresh = mapping == nullptr;
            if (fresh) {
                void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (start != MAP_FAILED)
                    mapping = new Mapping{start, length};
            }
            if (mapping != nullptr) {
                const quintptr aligned = (quintptr(mapping->start) + LargePage - 1) & ~quintptr(LargePage - 1);
                if (fresh) {
                    // Only whole large pages: the rest stays in small ones,
                    // so that the image costs no more memory than its pixels.
                    const size_t whole = size_t(bytes) / LargePage * LargePage;
                    madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
                    // Mapped now, at once, rather than at a fault for every
                    // page the first writes touch (kernels before 5.14 say no).
                    madvise(reinterpret_cast<void*>(aligned), size_t(bytes), PopulateWrite);
                }
                QImage image(reinterpret_cast<uchar*>(aligned), size.width(), size.height(), int(bytesPerLine),
                             format, Unmap, mapping);
                if (!image.isNull())
                    return image;
                Unmap(mapping);
            }
        }
    }
#endif
    return QImage(size, format);
}

void QtImageHelper::ToArgb32(QImage& image)
{
    const QImage::Format format = image.format();
    if (format == QImage::Format_ARGB32)
        return;
    // RGB32 and premultiplied images (rendered pages, decoded pictures) are
    // converted where they lie, even in memory the image does not own, each
    // pixel as a conversion would: a large picture is not copied.
    if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        && image.reinterpretAsFormat(QImage::Format_ARGB32)) {
        if (format == QImage::Format_RGB32)
            ForEachPixel(image, [](QRgb p) { return p | 0xff000000; });
        else
            ForEachPixel(image, [](QRgb p) { return qUnpremultiply(p); });
        return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
}

QImage QtImageHelper::MakeTransparent(QImage& image, uchar red, uchar green, uchar blue)
{
    ToArgb32(image);
    ForEachPixel(image, [=](QRgb p) {
        return (qRed(p) == red && qGreen(p) == green && qBlue(p) == blue) ? qRgba(red, green, blue, 0) : p;
    });
    return image;
}

QImage QtImageHelper::MakeTransparent(QImage& image, const QColor& color)
{
    return MakeTransparent(image, uchar(color.red()), uchar(color.green()), uchar(color.blue()));
}

QImage QtImageHelper::SetImageAlpha(QImage& image, uchar alpha)
{
    ToArgb32(image);
    // The object's Alpha dims the picture; transparent pixels of the picture
    // itself stay transparent (replacing their alpha showed them as black).
    ForEachPixel(image, [=](QRgb p) {
        return qRgba(qRed(p), qGreen(p), qBlue(p), (qAlpha(p) * alpha + 127) / 255);
    });
    return image;
}

QImage QtImageHelper::SetImageColor(QImage& image, const QColor& color)
{
    ToArgb32(image);
    const int r = color.red(), g = color.green(), b = color.blue();
    ForEachPixel(image, [=](QRgb p) { return IsNotNearWhite(p) ? qRgba(r, g, b, qAlpha(p)) : p; });
    return image;
}

QImage QtImageHelper::MakeIconBlack(QImage& image)
{
    ToArgb32(image);
    ForEachPixel(image, [](QRgb p) {
        return IsNotNearWhite(p) ? qRgba(0, 0, 0, qAlpha(p)) : qRgba(255, 255, 255, qAlpha(p));
    });
    return image;
}

QImage QtImageHelper::MakeBlack(QImage& image)
{
    ToArgb32(image);
    ForEachPixel(image, [](QRgb p) { return IsNotNearWhite(p) ? qRgba(60, 60, 60, qAlpha(p)) : p; });
    return image;
}

QByteArray QtImageHelper::ImageToBuffer(QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ImageDecodeResult QtImageHelper::DecodeWithinLimits(const QByteArray& bytes, const ImageDecodeLimits& limits,
                                                     const QSize& scaledSize)
{
    // Qt reads no JBIG2: a file says what it is, and a bare stream is what
    // is left when no reader takes the bytes.
    if (Jbig2Decode::IsFile(bytes))
        return Jbig2Decode::Decode(bytes, limits);
    const ImageDecodeResult result = DecodeAs(bytes, limits, QByteArray(), scaledSize);
    if (result.status != ImageDecodeResult::NotReadable && result.status != ImageDecodeResult::NotDecoded)
        return result;
    // TGA has no signature: an uncompressed one starts like a cursor file,
    // which the reader's own choice takes. Asked for by name, the TGA reader
    // checks the file's footer, so other bytes are still refused.
    const ImageDecodeResult tga = DecodeAs(bytes, limits, QByteArrayLiteral("tga"), scaledSize);
    if (tga.status != ImageDecodeResult::NotReadable)
        return tga;
    if (result.status != ImageDecodeResult::NotReadable)
        return result;
    const ImageDecodeResult jbig2 = Jbig2Decode::Decode(bytes, limits);
    return jbig2.status == ImageDecodeResult::NotReadable ? result : jbig2;
}

ImageDecodeResult QtImageHelper::DecodeAs(const QByteArray& bytes, const ImageDecodeLimits& limits,
                                          const QByteArray& format, const QSize& scaledSize)
{
    ImageDecodeResult result;
    if (bytes.isEmpty())
        return result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!limits.sizeRequired && !reader.canRead()) {
        result.error = reader.errorString();
        return result;
    }
    result.size = reader.size();
    const QSize& size = result.size;
    // A reader that scales while decoding (JPEG) holds the image at the
    // size asked for or, on the way, at the full size divided by the power
    // of two (at most 8) that keeps it at least as large: the larger of the
    // two is what is checked, not the header's size.
    const bool scales = scaledSize.isValid() && !scaledSize.isEmpty() && size.isValid() && scaledSize != size
                        && reader.supportsOption(QImageIOHandler::ScaledSize);
    QSize made = size;
    if (scales) {
        const int ratio = qMin(size.width() / scaledSize.width(), size.height() / scaledSize.height());
        const int divisor = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
        made = QSize((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor)
                   .expandedTo(scaledSize);
    }
    if (!size.isValid()) {
        if (limits.sizeRequired) {
            result.error = reader.errorString();
            return result;
        }
    } else if ((limits.sizeRequired && size.isEmpty())
               || (limits.maxSide > 0 && (size.width() > limits.maxSide || size.height() > limits.maxSide))
               || qint64(made.width()) * made.height() > limits.maxPixels) {
        result.status = ImageDecodeResult::Refused;
        return result;
    }
    // Only readers that scale while decoding (JPEG) are asked to: the others
    // would decode whole and then scale, slower than decoding whole.
    if (scales)
        reader.setScaledSize(scaledSize);
    // The JPEG reader decodes into an image of the size and format it makes
    // when it is given one (and writes every line of it). Other readers may
    // take a given image as a canvas, so they make their own.
    const QSize decodedSize = scales ? scaledSize : size;
    if (decodedSize.isValid() && reader.format() == "jpeg")
        result.image = NewImage(decodedSize, reader.imageFormat());
    if (!reader.read(&result.image))
        result.image = QImage();
    if (result.image.isNull()) {
        result.status = ImageDecodeResult::NotDecoded;
        result.error = reader.errorString();
        return result;
    }
    result.status = ImageDecodeResult::Decoded;
    return result;
}

QSize QtImageHelper::AnnouncedSize(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QSize();
    if (Jbig2Decode::IsFile(bytes))
        return Jbig2Decode::AnnouncedSize(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() ? size : Jbig2Decode::AnnouncedSize(bytes);
}
