/*
 * Builds the XML of text pages and wraps them in a package with DejaVu Sans embedded as font 5,
 * which every text object here names. Line and LinesOfOneObject make text objects, TwoLines a
 * whole page around two of them, and Package and Open hand the pages to OfdFixture and add the
 * font's bytes as one more entry.
 */
#include "support/textpagefixture.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "support/ofdfixture.h"

QString TextPageFixture::DejaVuPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QByteArray TextPageFixture::DejaVu()
{
    // Read from disk once, on the first call, and shared by every package built afterwards.
    static const QByteArray bytes = QtHelper::FileReadAllByte(DejaVuPath());
    return bytes;
}

QString TextPageFixture::Line(int id, double top, const QString& characters, const QString& attrs)
{
    // The chained arg calls each fill the lowest placeholder left: id, then top, then characters
    // and attrs together, then the gap count. For "Hello World" (11 characters) the count is 10,
    // giving DeltaX "g 10 5", ten 5 mm steps; qMax keeps it at 1 for a single character or an
    // empty line.
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 %2 80 10\" Font=\"5\" Size=\"6\" %4>"
                          "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g %5 5\">%3</ofd:TextCode></ofd:TextObject>")
        .arg(id)
        .arg(top)
        .arg(characters, attrs)
        .arg(qMax(1, characters.size() - 1));
}

QString TextPageFixture::LinesOfOneObject(const QStringList& lines, double size, double spacing)
{
    QString codes;
    for (int k = 0; k < lines.size(); ++k) {
        // Each line's baseline is at 5 + k × spacing: with spacing 8, three lines sit at Y 5, 13
        // and 21, and within a line each character steps by size.
        codes += QStringLiteral("<ofd:TextCode X=\"2\" Y=\"%1\" DeltaX=\"g %2 %3\">%4</ofd:TextCode>")
                     .arg(5 + k * spacing)
                     .arg(qMax(1, lines.at(k).size() - 1))
                     .arg(size)
                     .arg(lines.at(k));
    }
    return QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"0 10 60 40\" Font=\"5\" Size=\"%1\">%2</ofd:TextObject>")
        .arg(size)
        .arg(codes);
}

QString TextPageFixture::TwoLines(bool secondLineFirst)
{
    const QString first = Line(4, 10, QStringLiteral("Hello World"));
    const QString second = Line(3, 30, QStringLiteral("Second line"));
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"2\">")
           + (secondLineFirst ? second + first : first + second)
           + QStringLiteral("<ofd:PathObject ID=\"6\" Boundary=\"10 45 20 10\" Fill=\"true\" Stroke=\"false\">"
                            "<ofd:FillColor Value=\"255 0 0\"/>"
                            "<ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>"
                            "<ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"0\" Top=\"5\"/>"
                            "</ofd:Goto></ofd:Action></ofd:Actions>"
                            "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C</ofd:AbbreviatedData>"
                            "</ofd:PathObject></ofd:Layer></ofd:Content>");
}

QMap<QString, QByteArray> TextPageFixture::Package(const QStringList& pageInners, const QString& documentExtra)
{
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        pageInners,
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\">"
                       "<ofd:FontFile>dejavu.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"),
        QString(), documentExtra);
    // The font's bytes go in under the name its FontFile element gives, dejavu.ttf, in Doc_0/Res.
    entries[QStringLiteral("Doc_0/Res/dejavu.ttf")] = DejaVu();
    return entries;
}

QSharedPointer<OfdFileManage> TextPageFixture::Open(const QStringList& pageInners)
{
    return OfdFixture::Open(Package(pageInners));
}
