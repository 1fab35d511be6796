/*
 * Builds a many-page OFD package in memory as a zip. Make writes each page's content XML while one
 * running counter hands out unit IDs, and it collects the page list, outline entries and
 * annotation references as it goes. Only after that loop does it write OFD.xml, Document.xml, the
 * resource files, the template and Annotations.xml, because Document.xml needs the final ID count
 * and both lists. Shared resources have fixed IDs below the pages' range, and the page files are
 * appended after all shared parts.
 */
#include "support/largedocument.h"

#include "support/zipbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

const char* const Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QString Ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// Fixed IDs of the shared parts; pages and their objects count from 100.
enum { FontSong = 2, FontHei = 3, Rgb = 4, Ruling = 5, Picture = 6, Template = 7, FirstPageId = 100 };

// Makes a 64 x 64 white PNG with a 48 x 48 blue square inset by 8 pixels for the shared picture
// resource; painter.end() comes before saving so the painting is finished.
QByteArray PictureFile()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(8, 8, 48, 48, QColor(30, 90, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray LargeDocument::Make(int pages)
{
    QList<ZipBuilder::Entry> entries;
    // One counter hands out every page, layer, object and annotation ID, so IDs stay unique across
    // the whole document.
    int nextId = FirstPageId;
    QString pageList;
    QString outline;
    QString annotationList;
    QList<ZipBuilder::Entry> pageEntries;
    for (int p = 0; p < pages; ++p) {
        // For example, page 0 is 100, its layer 101, its 40 texts 102 to 141, its rules 142 to
        // 151, its image 152, and its annotation 153 to 155, so page 1 gets 156.
        const int pageId = nextId++;
        const QString path = QStringLiteral("Pages/Page_%1/Content.xml").arg(p);
        pageList += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"%2\"/>\n").arg(pageId).arg(path);
        // Each page places the shared template as its background before its own layer.
        QString content = QStringLiteral("%1<ofd:Page %2><ofd:Template TemplateID=\"%3\" ZOrder=\"Background\"/>"
                                         "<ofd:Content><ofd:Layer ID=\"%4\">\n")
                              .arg(QLatin1String(Header), Ns)
                              .arg(Template)
                              .arg(nextId++);
        for (int line = 0; line < 40; ++line) {
            content += QStringLiteral("<ofd:TextObject ID=\"%1\" Font=\"%2\" Size=\"3.5\" Boundary=\"20 %3 170 5\">"
                                      "<ofd:FillColor ColorSpace=\"%4\" Value=\"0 0 0\"/><ofd:TextCode X=\"0\" Y=\"4\" "
                                      "DeltaX=\"g 20 3.5\">第%5页第%6行 tavro text line 文本</ofd:TextCode></ofd:TextObject>\n")
                           .arg(nextId++)
                           .arg(line % 5 == 0 ? FontHei : FontSong)
                           .arg(40 + line * 5)
                           .arg(Rgb)
                           .arg(p + 1)
                           .arg(line + 1);
        }
        // Ten rules 20 mm apart, from y 40 to 220, all stroked with the shared draw parameter.
        for (int rule = 0; rule < 10; ++rule) {
            content += QStringLiteral("<ofd:PathObject ID=\"%1\" DrawParam=\"%2\" Boundary=\"20 %3 170 1\">"
                                      "<ofd:AbbreviatedData>M 0 0 L 170 0</ofd:AbbreviatedData></ofd:PathObject>\n")
                           .arg(nextId++)
                           .arg(Ruling)
                           .arg(40 + rule * 20);
        }
        // The picture is scaled by the CTM to 30 mm and placed in the lower right; this string
        // also closes the layer and the page.
        content += QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"%2\" CTM=\"30 0 0 30 0 0\" "
                                  "Boundary=\"160 250 30 30\"/>\n</ofd:Layer></ofd:Content></ofd:Page>\n")
                       .arg(nextId++)
                       .arg(Picture);
        // Page parts are held back so that they are zipped after the shared parts.
        pageEntries.append(ZipBuilder::Entry(QStringLiteral("Doc_0/") + path, content.toUtf8()));
        // Pages 0, 10, 20, … each get an outline entry that jumps to that page's ID; the titles
        // count from 1.
        if (p % 10 == 0)
            outline += QStringLiteral("<ofd:OutlineElem Title=\"第%1页\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                      "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"%2\" Left=\"0\" Top=\"0\"/></ofd:Goto>"
                                      "</ofd:Action></ofd:Actions></ofd:OutlineElem>\n")
                           .arg(p + 1)
                           .arg(pageId);
        // Pages 0, 100, 200, … get a highlight annotation in its own file, listed in
        // Annotations.xml by page ID.
        if (p % 100 == 0) {
            const QString annotPath = QStringLiteral("Annots/Page_%1.xml").arg(p);
            annotationList += QStringLiteral("<ofd:Page PageID=\"%1\"><ofd:FileLoc>%2</ofd:FileLoc></ofd:Page>")
                                  .arg(pageId)
                                  .arg(annotPath);
            const QString annot = QStringLiteral("%1<ofd:PageAnnot %2><ofd:Annot ID=\"%3\" Type=\"Highlight\">"
                                                 "<ofd:Appearance ID=\"%4\" Boundary=\"20 40 60 5\"><ofd:PathObject "
                                                 "ID=\"%5\" Boundary=\"0 0 60 5\" Fill=\"true\"><ofd:FillColor "
                                                 "Value=\"255 255 0\" Alpha=\"96\"/><ofd:AbbreviatedData>M 0 0 L 60 0 "
                                                 "L 60 5 L 0 5 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance>"
                                                 "</ofd:Annot></ofd:PageAnnot>\n")
                                      .arg(QLatin1String(Header), Ns)
                                      .arg(nextId)
                                      .arg(nextId + 1)
                                      .arg(nextId + 2);
            // The annotation, its appearance and its path take three IDs, so the next page's ID
            // skips past them.
            nextId += 3;
            pageEntries.append(ZipBuilder::Entry(QStringLiteral("Doc_0/") + annotPath, annot.toUtf8()));
        }
    }

    // The title carries the page count, and DocRoot points to the Document.xml written next.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("OFD.xml"),
        QStringLiteral("%1<ofd:OFD %2 DocType=\"OFD\" Version=\"1.0\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>"
                       "0f1e2d3c4b5a69788796a5b4c3d2e1f0</ofd:DocID><ofd:Title>长文档 %3 页</ofd:Title>"
                       "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>\n")
            .arg(QLatin1String(Header), Ns)
            .arg(pages)
            .toUtf8()));
    // MaxUnitID is nextId - 1, the largest ID handed out, which is why this part is written after
    // the loop; for example, one page gives 155.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("Doc_0/Document.xml"),
        QStringLiteral("%1<ofd:Document %2><ofd:CommonData><ofd:MaxUnitID>%3</ofd:MaxUnitID><ofd:PageArea>"
                       "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml"
                       "</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes><ofd:TemplatePage ID=\"%4\" "
                       "BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData>\n<ofd:Pages>\n%5</ofd:Pages>\n"
                       "<ofd:Outlines>\n%6</ofd:Outlines><ofd:Annotations>Annotations.xml</ofd:Annotations>"
                       "</ofd:Document>\n")
            .arg(QLatin1String(Header), Ns)
            .arg(nextId - 1)
            .arg(Template)
            .arg(pageList, outline)
            .toUtf8()));
    // The two fonts and the RGB colour space under the fixed IDs that the pages refer to.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("Doc_0/PublicRes.xml"),
        QStringLiteral("%1<ofd:Res %2 BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"%3\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
                       "<ofd:Font ID=\"%4\" FontName=\"黑体\" FamilyName=\"黑体\" Bold=\"true\"/></ofd:Fonts>"
                       "<ofd:ColorSpaces><ofd:ColorSpace ID=\"%5\" Type=\"RGB\"/></ofd:ColorSpaces></ofd:Res>\n")
            .arg(QLatin1String(Header), Ns)
            .arg(FontSong)
            .arg(FontHei)
            .arg(Rgb)
            .toUtf8()));
    // The draw parameter used by the rules and the template, and the picture entry whose MediaFile
    // matches the Res/picture.png entry written below.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("Doc_0/DocumentRes.xml"),
        QStringLiteral("%1<ofd:Res %2 BaseLoc=\"Res\"><ofd:DrawParams><ofd:DrawParam ID=\"%3\" LineWidth=\"0.25\">"
                       "<ofd:StrokeColor ColorSpace=\"%4\" Value=\"128 128 128\"/></ofd:DrawParam></ofd:DrawParams>"
                       "<ofd:MultiMedias><ofd:MultiMedia ID=\"%5\" Type=\"Image\" Format=\"PNG\"><ofd:MediaFile>"
                       "picture.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>\n")
            .arg(QLatin1String(Header), Ns)
            .arg(Ruling)
            .arg(Rgb)
            .arg(Picture)
            .toUtf8()));
    entries.append(ZipBuilder::Entry(QStringLiteral("Doc_0/Res/picture.png"), PictureFile()));
    // The template's layer and path use IDs 1 and 8, both outside the fixed IDs 2 to 7 and below
    // the counter's range.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"),
        QStringLiteral("%1<ofd:Page %2><ofd:Content><ofd:Layer ID=\"1\" Type=\"Background\"><ofd:PathObject ID=\"8\" "
                       "DrawParam=\"%3\" Boundary=\"20 20 170 1\"><ofd:AbbreviatedData>M 0 0 L 170 0"
                       "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>\n")
            .arg(QLatin1String(Header), Ns)
            .arg(Ruling)
            .toUtf8()));
    // Gathers the per-page references collected in the loop; the list is empty when pages is zero.
    entries.append(ZipBuilder::Entry(
        QStringLiteral("Doc_0/Annotations.xml"),
        QStringLiteral("%1<ofd:Annotations %2>%3</ofd:Annotations>\n").arg(QLatin1String(Header), Ns, annotationList).toUtf8()));
    // Page and annotation files go last, in page order.
    entries.append(pageEntries);
    return ZipBuilder::Zip(entries);
}
