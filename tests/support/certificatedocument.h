#ifndef CERTIFICATEDOCUMENT_H
#define CERTIFICATEDOCUMENT_H

#include <QByteArray>
#include <QImage>

// A two-page certificate as issuing services write them: both pages use one
// template that draws a large scanned background (a JPEG of 3508 x 2408
// pixels over the whole landscape A4 page) behind about 1 MB of border
// ornament and small print (paths and text in the mapped font "宋体", not
// embedded); each page adds its own few lines of text. Built with nothing
// but the ZIP library and the image writer, so the benchmarks can make it.
class CertificateDocument
{
public:
    static const int BackgroundWidth = 3508;
    static const int BackgroundHeight = 2408;

    // The background picture, and the same as JPEG bytes.
    static QImage Background();
    static QByteArray BackgroundJpeg();
    // The template's content part.
    static QByteArray TemplateContent();
    // The package; empty when the picture cannot be written.
    static QByteArray Package();
};

#endif // CERTIFICATEDOCUMENT_H
