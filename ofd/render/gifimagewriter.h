#ifndef GIFIMAGEWRITER_H
#define GIFIMAGEWRITER_H

#include <QByteArray>
#include <QImage>
#include <QVector>

// GIF files of page images, written by giflib (Qt reads GIF but does not
// write it). A GIF holds at most 256 colours: an image with no more keeps
// its colours exactly (a page of text and its antialiasing mostly does);
// one with more is reduced to a palette of 256 by giflib's median cut,
// each palette colour then being the mean of the pixels it stands for, so
// that a page's white stays white.
class GifImageWriter
{
public:
    // The largest side a GIF can have.
    static constexpr int MaxSide = 65535;
    // The most pixels written: far beyond any page image
    // (OfdPageScene::MaxPageImagePixels).
    static constexpr qint64 MaxPixels = qint64(1) << 30;

    // The image, opaque, as a GIF file; empty for a null image, one with a
    // side above MaxSide or more than MaxPixels, or when giflib fails (with
    // a diagnostic).
    static QByteArray Encode(const QImage& image);

    // The palette (1 to 256 colours, opaque) and, row by row, each pixel's
    // index into it, for an image of Format_RGB32 of at most MaxPixels;
    // false for any other.
    static bool Quantize(const QImage& image, QVector<QRgb>& palette, QByteArray& indices);
};

#endif // GIFIMAGEWRITER_H
