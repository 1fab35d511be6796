#ifndef QTIMAGEHELPER_H
#define QTIMAGEHELPER_H

#include <QByteArray>
#include <QColor>
#include <QImage>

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

private:
    static void ToArgb32(QImage& image);
};

#endif // QTIMAGEHELPER_H
