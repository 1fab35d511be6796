/*
 * Encodes one image as a single-frame GIF in memory through giflib. Encode checks the size limits
 * and makes the image opaque RGB32. Quantize then gives a palette and one index byte per pixel,
 * row by row with no padding. It keeps the exact colours when there are at most 256 and otherwise
 * falls back to giflib's median cut, with entries recomputed as pixel means. The writer sends its
 * bytes to a QByteArray through AppendToArray. It writes a screen descriptor with a global colour
 * table padded to a power of two, one image descriptor and the rows, and closing adds the trailer.
 * Every failure gives an empty array, most of them with a warning.
 */
#include "ofd/render/gifimagewriter.h"

#include "common/logcategories.h"

#include <QHash>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {

// giflib's output function: appends to the QByteArray of UserData.
int AppendToArray(GifFileType* gif, const GifByteType* data, int length)
{
    // Returning length reports that every byte was taken.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The image's own colours when there are at most 256 of them.
bool ExactPalette(const QImage& image, QVector<QRgb>& palette, QByteArray& indices)
{
    // Colour to palette index; the index is the colour's position in palette, so 256 entries fit a
    // uchar.
    QHash<QRgb, uchar> known;
    char* index = indices.data();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Runs of one colour (the page's white) look up once.
        QRgb last = 0;
        uchar lastIndex = 0;
        bool haveLast = false;
        for (int x = 0; x < image.width(); ++x) {
            // The top byte is forced to 0xff, so pixels that differ only there count as one
            // colour.
            const QRgb colour = row[x] | 0xff000000u;
            if (!haveLast || colour != last) {
                auto found = known.constFind(colour);
                if (found == known.constEnd()) {
                    // A 257th distinct colour gives up. The indices written so far are overwritten
                    // by CutPalette, and the palette is cleared there.
                    if (palette.size() == 256)
                        return false;
                    found = known.insert(colour, uchar(palette.size()));
                    palette.append(colour);
                }
                last = colour;
                lastIndex = found.value();
                haveLast = true;
            }
            *index++ = char(lastIndex);
        }
    }
    return true;
}

// giflib's median cut, with each palette colour made the mean of the
// pixels given its index: giflib's own entries are means of colours cut to
// five bits, which turns white into (248, 248, 248).
bool CutPalette(const QImage& image, QVector<QRgb>& palette, QByteArray& indices)
{
    // giflib's quantizer takes separate red, green and blue planes of one byte per pixel.
    const size_t count = size_t(image.width()) * size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++i) {
            red[i] = GifByteType(qRed(row[x]));
            green[i] = GifByteType(qGreen(row[x]));
            blue[i] = GifByteType(qBlue(row[x]));
        }
    }
    GifColorType cut[256] = {};
    // In: the most entries wanted. Out: how many entries giflib made.
    int size = 256;
    GifByteType* out = reinterpret_cast<GifByteType*>(indices.data());
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &size, red.data(), green.data(),
                          blue.data(), out, cut)
        != GIF_OK) {
        qCWarning(lcRender) << "gif: the colours of a page image cannot be reduced";
        return false;
    }
    struct Sum
    {
        quint64 red = 0, green = 0, blue = 0, pixels = 0;
    };
    std::vector<Sum> sums(256);
    for (i = 0; i < count; ++i) {
        Sum& sum = sums[out[i]];
        sum.red += red[i];
        sum.green += green[i];
        sum.blue += blue[i];
        ++sum.pixels;
    }
    // This also drops any partial palette that ExactPalette left behind.
    palette.clear();
    for (int entry = 0; entry < 256; ++entry) {
        const Sum& sum = sums[size_t(entry)];
        // An entry no pixel uses keeps giflib's colour.
        if (sum.pixels == 0) {
            palette.append(qRgb(cut[entry].Red, cut[entry].Green, cut[entry].Blue));
            continue;
        }
        // Rounded mean: three pixels with red summing to 500 give (500 + 1) / 3 = 167.
        const quint64 half = sum.pixels / 2;
        palette.append(qRgb(int((sum.red + half) / sum.pixels), int((sum.green + half) / sum.pixels),
                            int((sum.blue + half) / sum.pixels)));
    }
    // Entries past the last one used are not written.
    int used = 0;
    for (int entry = 0; entry < 256; ++entry) {
        if (sums[size_t(entry)].pixels > 0)
            used = entry + 1;
    }
    // The palette keeps at least one entry.
    palette.resize(qMax(1, used));
    return true;
}

// Deleters that release giflib objects on every early return from Encode.
struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

bool GifImageWriter::Quantize(const QImage& image, QVector<QRgb>& palette, QByteArray& indices)
{
    palette.clear();
    indices.clear();
    const qint64 pixels = qint64(image.width()) * image.height();
    // Only opaque 32-bit images are taken. The pixel limit is checked before the count is cast to
    // int for resize.
    if (image.isNull() || image.format() != QImage::Format_RGB32 || pixels > MaxPixels)
        return false;
    indices.resize(int(pixels));
    if (ExactPalette(image, palette, indices))
        return true;
    return CutPalette(image, palette, indices);
}

QByteArray GifImageWriter::Encode(const QImage& image)
{
    // The limits are checked before conversion, so an oversized image is never copied.
    if (image.isNull() || image.width() > MaxSide || image.height() > MaxSide
        || qint64(image.width()) * image.height() > MaxPixels) {
        qCWarning(lcRender) << "gif: no GIF of an image of" << image.size();
        return QByteArray();
    }
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    QVector<QRgb> palette;
    QByteArray indices;
    if (opaque.isNull() || !Quantize(opaque, palette, indices))
        return QByteArray();

    QByteArray file;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&file, AppendToArray, &error));
    if (!gif) {
        qCWarning(lcRender) << "gif: cannot start a GIF:" << GifErrorString(error);
        return QByteArray();
    }
    // A colour table has a power of two entries, two at least.
    const int bits = qMax(1, GifBitSize(palette.size()));
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map) {
        qCWarning(lcRender) << "gif: no memory for a colour table";
        return QByteArray();
    }
    for (int i = 0; i < map->ColorCount; ++i) {
        // Entries past the palette are filled with black.
        const QRgb colour = i < palette.size() ? palette.at(i) : qRgb(0, 0, 0);
        map->Colors[i].Red = GifByteType(qRed(colour));
        map->Colors[i].Green = GifByteType(qGreen(colour));
        map->Colors[i].Blue = GifByteType(qBlue(colour));
    }
    const int width = opaque.width();
    const int height = opaque.height();
    // Colour resolution 8 and background index 0. The image covers the whole screen, is not
    // interlaced and has no local table, so it uses the global one.
    bool written = EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_OK
                   && EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_OK;
    GifPixelType* row = reinterpret_cast<GifPixelType*>(indices.data());
    // indices is packed with no row padding, so each row starts width bytes after the one before.
    for (int y = 0; written && y < height; ++y, row += width)
        written = EGifPutLine(gif.get(), row, width) == GIF_OK;
    if (!written) {
        qCWarning(lcRender) << "gif: cannot write a GIF:" << GifErrorString(gif->Error);
        return QByteArray();
    }
    // Closing writes the trailer.
    const int closed = EGifCloseFile(gif.release(), &error);
    if (closed != GIF_OK) {
        qCWarning(lcRender) << "gif: cannot finish a GIF:" << GifErrorString(error);
        return QByteArray();
    }
    // AppendToArray filled file through the UserData pointer given to EGifOpen.
    return file;
}
