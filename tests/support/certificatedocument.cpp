/*
 * Builds a two-page OFD certificate package in memory from XML strings and one JPEG drawn with
 * QPainter. The anonymous helpers format page objects as text (TextObject, Rosette, SmallPrint).
 * TemplatePage joins the background image, 980 lines of small print, 1200 rosettes and a title
 * into one background layer, and Page adds each page's own four text objects, drawn over that
 * template. Package gathers every part under its entry name in a map and hands it to
 * ZipBuilder::ZipMap. It returns empty when the JPEG cannot be written, because the template draws
 * that picture as media 4.
 */
#include "support/certificatedocument.h"

#include "support/zipbuilder.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Landscape A4 in millimetres. The template image's CTM, the rosette border and Document.xml's
// PhysicalBox all take their size from these two.
const double PageWidth = 297;
const double PageHeight = 210;
// IDs: 1 to 9 the document's resources, 10 to 19 the template, the template's
// objects from 100, each page's objects from 50000 + 1000 × index.
const int FontSong = 2;
const int FontHei = 3;
const int BackgroundMedia = 4;
const int TemplateId = 10;
// The template's image takes this ID. TemplatePage numbers the small print, the rosettes and the
// title one after another from 101 up to 2281, so they stay below every page's 50000 + 1000 ×
// index.
const int TemplateObjects = 100;
// Rosettes along the border and lines of small print: together about 1 MB.
const int Rosettes = 1200;
// SmallPrint splits this into whole columns of 140: 980 / 140 gives seven columns, with index /
// 140 running from 0 to 6.
const int SmallPrintLines = 980;

// Puts the XML declaration before a part's body and encodes the whole as UTF-8, matching what the
// declaration says.
QByteArray Xml(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body).toUtf8();
}

// A resource part whose files lie in "Res".
QByteArray ResourcePart(const QString& inner)
{
    // %1 is the list of fonts or media put inside; BaseLoc makes the files these parts name
    // resolve under Doc_0/Res.
    return Xml(QStringLiteral("<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">%1</ofd:Res>")
                   .arg(inner));
}

// Fixed notation with three decimals: 4 becomes "4.000", so numbers in attributes never come out
// in exponent form.
QString Number(double value)
{
    return QString::number(value, 'f', 3);
}

// Formats one text object with even spacing between characters. The Boundary is advance × length +
// 1 wide and 1.4 × size high, and the baseline (TextCode Y) sits at size. DeltaX "g n advance"
// repeats the advance n = length − 1 times, at least once. For "荣誉证书" at 14 this gives a width of
// 57.000, a height of 19.600 and DeltaX "g 3 14.000". The text is HTML-escaped, so & and < cannot
// break the XML.
QString TextObject(int id, int font, double x, double y, double size, double advance, const QString& text,
                   const char* colour)
{
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Font=\"%6\" Size=\"%7\">"
                          "<ofd:FillColor Value=\"%8\"/>"
                          "<ofd:TextCode X=\"0\" Y=\"%9\" DeltaX=\"g %10 %11\">%12</ofd:TextCode>"
                          "</ofd:TextObject>\n")
        .arg(id)
        .arg(Number(x))
        .arg(Number(y))
        .arg(Number(advance * text.size() + 1))
        .arg(Number(size * 1.4))
        .arg(font)
        .arg(Number(size))
        .arg(QString::fromLatin1(colour))
        .arg(Number(size))
        .arg(qMax(1, text.size() - 1))
        .arg(Number(advance))
        .arg(text.toHtmlEscaped());
}

// A small rosette (a closed curve of many line pieces) at the border.
QString Rosette(int id, int index)
{
    // The 1200 rosettes are spread evenly, 300 to a side; side 0 is the top, 1 the right, 2 the
    // bottom and 3 the left. t is the centre of the rosette's slot along its side, so index 0 sits
    // at t = 0.5/300 and no rosette lands on a corner.
    const int perSide = Rosettes / 4;
    const int side = index / perSide;
    const double t = (index % perSide + 0.5) / perSide;
    double x = 0;
    double y = 0;
    switch (side) {
    // Centres lie 6 mm inside the page edge and run from 6 to width − 6. For index 150 (side 0, t
    // ≈ 0.5017), x is 6 + 0.5017 × 285 ≈ 148.98.
    case 0: x = 6 + t * (PageWidth - 12); y = 6; break;
    case 1: x = PageWidth - 6; y = 6 + t * (PageHeight - 12); break;
    case 2: x = 6 + t * (PageWidth - 12); y = PageHeight - 6; break;
    default: x = 6; y = 6 + t * (PageHeight - 12); break;
    }
    const double radius = 4;
    QString data = QStringLiteral("M ");
    // The loop makes 37 points for 36 steps, and the last lands on the first again (a = 2π) before
    // C closes the path. The radius wobbles five times round the curve, between 0.8 and 4 mm. Its
    // phase is shifted by index, so neighbouring rosettes differ.
    const int steps = 36;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const double r = radius * (0.6 + 0.4 * std::cos(5 * a + index));
        if (i >= 1)
            data += QStringLiteral("L ");
        // Points are offset by the radius so the curve lies inside the object's own 0 to 8 mm box.
        // The Boundary, set at the centre minus the radius, then places that box on the page.
        data += Number(radius + r * std::cos(a)) + QLatin1Char(' ') + Number(radius + r * std::sin(a))
                + QLatin1Char(' ');
    }
    data += QStringLiteral("C");
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %4\" LineWidth=\"0.1\">"
                          "<ofd:StrokeColor Value=\"176 140 60\"/>"
                          "<ofd:AbbreviatedData>%5</ofd:AbbreviatedData></ofd:PathObject>\n")
        .arg(id)
        .arg(Number(x - radius))
        .arg(Number(y - radius))
        .arg(Number(2 * radius))
        .arg(data);
}

QString SmallPrint(int id, int index)
{
    // Seven columns of 140 lines.
    const double y = 14 + (index % 140) * 1.3;
    // Index 141 falls in column 1, row 1, giving x = 14 + 38 = 52 and y = 14 + 1.3 = 15.3.
    const double x = 14 + (index / 140) * 38;
    const QString text = QStringLiteral("证书 CERTIFICATE %1 真实有效 AUTHENTIC 防伪 SECURE").arg(index, 4, 10, QLatin1Char('0'));
    return TextObject(id, FontSong, x, y, 0.9, 0.9, text, "230 222 200");
}

QString TemplatePage()
{
    // The CTM scales the unit image square to the whole page in millimetres. The image draws from
    // BackgroundMedia, which DocumentRes.xml declares.
    QString objects = QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"%2\" Boundary=\"0 0 %3 %4\" "
                                     "CTM=\"%3 0 0 %4 0 0\"/>\n")
                          .arg(TemplateObjects)
                          .arg(BackgroundMedia)
                          .arg(PageWidth)
                          .arg(PageHeight);
    // Object IDs continue on from the image's ID. The order of the two loops fixes which IDs the
    // small print and the rosettes receive.
    int id = TemplateObjects + 1;
    for (int i = 0; i < SmallPrintLines; ++i)
        objects += SmallPrint(id++, i);
    for (int i = 0; i < Rosettes; ++i)
        objects += Rosette(id++, i);
    objects += TextObject(id++, FontHei, 98, 30, 14, 14, QStringLiteral("荣誉证书"), "160 20 20");
    // The layer takes TemplateId + 1, which is 11, inside the 10 to 19 range kept for the
    // template.
    return QStringLiteral("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"%1\" Type=\"Background\">\n%2</ofd:Layer></ofd:Content></ofd:Page>")
        .arg(TemplateId + 1)
        .arg(objects);
}

QString Page(int index)
{
    // Page 0's layer takes 50000 and its objects 50001 to 50004; page 1's layer takes 51000 and
    // its objects 51001 to 51004. Both ranges lie below the MaxUnitID of 52000 written in
    // Document.xml.
    const int base = 50000 + 1000 * index;
    // Index 0 gets the first name, and every other index gets the second.
    const QString name = index == 0 ? QStringLiteral("张三 Zhang San") : QStringLiteral("李四 Li Si");
    QString objects;
    objects += TextObject(base + 1, FontSong, 60, 70, 8, 8, name, "0 0 0");
    objects += TextObject(base + 2, FontSong, 60, 95, 5, 5,
                          QStringLiteral("在 2026 年度工作中表现突出，特发此证，以资鼓励。"), "0 0 0");
    objects += TextObject(base + 3, FontSong, 60, 105, 4, 2.2,
                          QStringLiteral("For outstanding work in the year 2026."), "0 0 0");
    objects += TextObject(base + 4, FontSong, 190, 170, 4.5, 4.5, QStringLiteral("二〇二六年十二月"), "0 0 0");
    // Each page draws template 10 behind its own layer, with ZOrder set to Background.
    return QStringLiteral("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                          "<ofd:Template TemplateID=\"%1\" ZOrder=\"Background\"/>"
                          "<ofd:Content><ofd:Layer ID=\"%2\">%3</ofd:Layer></ofd:Content></ofd:Page>")
        .arg(TemplateId)
        .arg(base)
        .arg(objects);
}

} // namespace

// Draws the paper in order: a diagonal cream gradient, a white glow fading out from the centre,
// wavy lines every 18 pixels, and finally a red frame.
QImage CertificateDocument::Background()
{
    QImage image(BackgroundWidth, BackgroundHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient paper(0, 0, BackgroundWidth, BackgroundHeight);
    paper.setColorAt(0, QColor(252, 246, 226));
    paper.setColorAt(1, QColor(238, 226, 196));
    painter.fillRect(image.rect(), paper);
    // The radius is height / 1.5, about 1605 pixels. Alpha falls from 160 to 0, so the glow
    // lightens the paper without covering it.
    QRadialGradient glow(QPointF(BackgroundWidth / 2.0, BackgroundHeight / 2.0), BackgroundHeight / 1.5);
    glow.setColorAt(0, QColor(255, 255, 255, 160));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), glow);
    // Fine wavy lines over the whole sheet, as printed security paper has.
    painter.setPen(QPen(QColor(214, 196, 150), 2));
    // One wave per 18-pixel row, sampled every 24 pixels with an amplitude of 7. The phase shifts
    // with each row, so the crests of neighbouring rows do not line up.
    for (int row = 0; row < BackgroundHeight; row += 18) {
        QPainterPath wave;
        wave.moveTo(0, row);
        for (int x = 0; x <= BackgroundWidth; x += 24)
            wave.lineTo(x, row + 7 * std::sin(x / 90.0 + row / 40.0));
        painter.drawPath(wave);
    }
    // A 24-pixel pen centred on a rectangle that sits 60 pixels in from every edge.
    painter.setPen(QPen(QColor(170, 40, 30), 24));
    painter.drawRect(QRectF(60, 60, BackgroundWidth - 120, BackgroundHeight - 120));
    // Painting ends here, before the image is handed back by value.
    painter.end();
    return image;
}

QByteArray CertificateDocument::BackgroundJpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 85. On a failed write the partly filled bytes are dropped and empty is returned,
    // which Package treats as failure.
    if (!Background().save(&buffer, "JPEG", 85))
        return QByteArray();
    return bytes;
}

// The template part alone, with its XML declaration, exactly as Package stores it under
// Doc_0/Tpls/Tpl_0/Content.xml.
QByteArray CertificateDocument::TemplateContent()
{
    return Xml(TemplatePage());
}

QByteArray CertificateDocument::Package()
{
    // The JPEG is made first, since without it no package is built.
    const QByteArray jpeg = BackgroundJpeg();
    if (jpeg.isEmpty())
        return QByteArray();
    // Maps each entry name to its bytes; ZipBuilder::ZipMap makes the archive from this map.
    QMap<QString, QByteArray> entries;
    entries.insert(QStringLiteral("OFD.xml"),
                   Xml(QStringLiteral("<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.1\" "
                                      "DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo>"
                                      "<ofd:DocID>c3e1f0a2b4d6481a9e7f5c3b1d2e4f60</ofd:DocID>"
                                      "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                      "</ofd:DocBody></ofd:OFD>")));
    // Document.xml names template 10 and pages 20 and 21. Their BaseLoc paths, relative to Doc_0,
    // match the entries inserted below.
    entries.insert(QStringLiteral("Doc_0/Document.xml"),
                   Xml(QStringLiteral("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
                                      "<ofd:MaxUnitID>52000</ofd:MaxUnitID>"
                                      "<ofd:PageArea><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:PageArea>"
                                      "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                      "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                                      "<ofd:TemplatePage ID=\"%3\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"
                                      "</ofd:CommonData><ofd:Pages>"
                                      "<ofd:Page ID=\"20\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                                      "<ofd:Page ID=\"21\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                                      "</ofd:Pages></ofd:Document>")
                           .arg(PageWidth)
                           .arg(PageHeight)
                           .arg(TemplateId)));
    // Both fonts are declared by name only, with no FontFile.
    entries.insert(QStringLiteral("Doc_0/PublicRes.xml"),
                   ResourcePart(QStringLiteral("<ofd:Fonts><ofd:Font ID=\"%1\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                                               "<ofd:Font ID=\"%2\" FontName=\"黑体\" FamilyName=\"黑体\"/></ofd:Fonts>")
                                    .arg(FontSong)
                                    .arg(FontHei)));
    entries.insert(QStringLiteral("Doc_0/DocumentRes.xml"),
                   ResourcePart(QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"%1\" Type=\"Image\" Format=\"JPEG\">"
                                               "<ofd:MediaFile>background.jpg</ofd:MediaFile></ofd:MultiMedia>"
                                               "</ofd:MultiMedias>")
                                    .arg(BackgroundMedia)));
    // The picture is stored under Res, because both resource parts set BaseLoc to "Res".
    entries.insert(QStringLiteral("Doc_0/Res/background.jpg"), jpeg);
    entries.insert(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"), TemplateContent());
    entries.insert(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), Xml(Page(0)));
    entries.insert(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), Xml(Page(1)));
    return ZipBuilder::ZipMap(entries);
}
