#include "support/pageresfixture.h"

#include "ofd/render/embeddedfontmanage.h"
#include "support/ofdfixture.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QImage>

const QString PageResFixture::PartPath = QStringLiteral("Doc_0/Pages/Page_0/PageRes.xml");

namespace {

QString PictureObject(int id)
{
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"5\" Boundary=\"10 10 30 20\" "
                          "CTM=\"30 0 0 20 0 0\"/>")
        .arg(id);
}

const QString kArea = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>");

} // namespace

QMap<QString, QByteArray> PageResFixture::Package(int mentions)
{
    const QString pageRes = QStringLiteral("<ofd:PageRes>PageRes.xml</ofd:PageRes>").repeated(mentions);
    const QString first = pageRes + kArea + QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + PictureObject(3)
                          + QStringLiteral("<ofd:CompositeObject ID=\"4\" ResourceID=\"7\" Boundary=\"10 40 80 10\"/>"
                                           "</ofd:Layer></ofd:Content>");
    const QString second =
        kArea + QStringLiteral("<ofd:Content><ofd:Layer ID=\"10\">") + PictureObject(8)
        + QStringLiteral("</ofd:Layer></ofd:Content>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {first, second},
        QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\" Format=\"PNG\">"
                       "<ofd:MediaFile>image_5.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"),
        QStringLiteral("<ofd:MaxUnitID>10</ofd:MaxUnitID>"));
    entries[QStringLiteral("Doc_0/Res/image_5.png")] = Picture(Qt::blue);
    // The text is drawn from the glyphs of the embedded font alone.
    QStringList glyphs;
    EmbeddedFontManage fonts;
    for (const QChar c : QStringLiteral("Own"))
        glyphs << QString::number(fonts.GetGlyphIndex(TextPageFixture::DejaVuPath(), TextPageFixture::DejaVu(), c.unicode()));
    entries[PartPath] = OfdFixture::ResXml(
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"6\" FontName=\"DejaVu Sans\"><ofd:FontFile>font_6.ttf</ofd:FontFile>"
                       "</ofd:Font></ofd:Fonts>"
                       "<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\" Format=\"PNG\">"
                       "<ofd:MediaFile>image_5.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
                       "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"7\" Width=\"80\" Height=\"10\">"
                       "<ofd:Content><ofd:TextObject ID=\"9\" Boundary=\"0 0 80 10\" Font=\"6\" Size=\"6\">"
                       "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"3\" GlyphCount=\"3\"><ofd:Glyphs>%1"
                       "</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"5 5\">Own</ofd:TextCode>"
                       "</ofd:TextObject></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")
            .arg(glyphs.join(QLatin1Char(' '))));
    entries[QStringLiteral("Doc_0/Pages/Page_0/Res/image_5.png")] = Picture(Qt::red);
    entries[QStringLiteral("Doc_0/Pages/Page_0/Res/font_6.ttf")] = TextPageFixture::DejaVu();
    return entries;
}

QByteArray PageResFixture::Zip()
{
    return ZipBuilder::ZipMap(Package());
}

QByteArray PageResFixture::Picture(const QColor& color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
