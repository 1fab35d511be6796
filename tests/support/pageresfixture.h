#ifndef PAGERESFIXTURE_H
#define PAGERESFIXTURE_H

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QRectF>
#include <QString>

// A document of two 100 × 60 mm pages whose first page names a resource
// part of its own, as older producers write: "Doc_0/Pages/Page_0/PageRes.xml"
// with BaseLoc "Res", its files in the page's own Res folder. It declares
// image 5, a red picture, where the document's resources have an image 5
// too, a blue one, font 6, DejaVu Sans embedded, and composite unit 7,
// which only the page declares. Both pages show image 5 in PictureBox();
// the first page also shows unit 7 in TextBox(): "Own" in font 6, drawn
// from the font's glyphs alone.
class PageResFixture
{
public:
    static const QString PartPath;
    static QRectF PictureBox() { return QRectF(10, 10, 30, 20); }
    static QRectF TextBox() { return QRectF(10, 40, 80, 10); }

    // The entries; the first page names its part `mentions` times.
    static QMap<QString, QByteArray> Package(int mentions = 1);
    static QByteArray Zip();
    // A PNG picture of one colour.
    static QByteArray Picture(const QColor& color);
};

#endif // PAGERESFIXTURE_H
