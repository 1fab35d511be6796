/*
 * Builds OFD packages of unusual or extreme shape as Entries (entry name to bytes), plus a few
 * packages already zipped, and checks on saved copies. Most builders start from
 * OfdFixture::Package with page contents made by Layer and Square, then add or overwrite entries
 * by name. Annotated, SquareWithList and SquareWithTagFile make Document.xml name one list part,
 * so the builders only fill that list. The Lost* functions open a saved package with
 * OfdFileReader, compare it with its source, and return what differs joined by commas, empty when
 * nothing does. Jpeg and LargePngSealPicture draw with QPainter and add noise from a fixed seed.
 */
#include "support/hostilefixture.h"

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"

#include "support/jbig2fixture.h"
#include "support/ofdfixture.h"
#include "support/schemacheck.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRectF>
#include <QTextCodec>
#include <QVector>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Declares the ofd prefix for the 2016 namespace; it is added by hand to the roots of parts
// written here.
const QString kNs = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// Every layer made here has ID 2, so the objects placed in it use other IDs, 3 and up.
QString Layer(const QString& objects)
{
    return QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + objects
           + QStringLiteral("</ofd:Layer></ofd:Content>");
}

// A 20 mm square at 10,10 on the page, with its path in the object's own coordinates, red by
// default. Several builders edit this text by replacing Stroke="false", "10 10 20 20" or the
// FillColor element, so those exact strings are what they search for.
QString Square(int id, const QString& colour = QStringLiteral("255 0 0"))
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"10 10 20 20\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%2\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(colour);
}

// Wraps annotations in a PageAnnot root carrying the namespace, with the XML declaration in front.
QByteArray AnnotFile(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot %1>").arg(kNs) + inner
            + QStringLiteral("</ofd:PageAnnot>"))
        .toUtf8();
}

// A document whose annotation list is "Annots/Annotations.xml" with those
// entries, over one page holding a square.
HostileFixture::Entries Annotated(const QString& listInner)
{
    // Package receives the list's location as its fourth argument. The list itself is written here
    // under Doc_0, where that relative location points, and it has no XML declaration.
    HostileFixture::Entries entries =
        OfdFixture::Package({Layer(Square(3))}, QString(), QString(),
                            QStringLiteral("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        (QStringLiteral("<ofd:Annotations %1>").arg(kNs) + listInner + QStringLiteral("</ofd:Annotations>"))
            .toUtf8();
    return entries;
}

// Each annotation uses two IDs, id for itself and id + 1 for its path, so callers step by 2 (100,
// 102, ...). Its appearance is a blue triangle, three points closed by C, in a 20 mm box at 40,40.
QString Annot(int id)
{
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Stamp\"><ofd:Appearance Boundary=\"40 40 20 20\">"
                          "<ofd:PathObject ID=\"%2\" Boundary=\"0 0 20 20\" Fill=\"true\">"
                          "<ofd:FillColor Value=\"0 0 255\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 C</ofd:AbbreviatedData></ofd:PathObject>"
                          "</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(id + 1);
}

// A resource part of those draw parameters.
QByteArray DrawParamsPart(const QString& params)
{
    // Wraps the given parameters in a DrawParams element inside a resource part.
    return OfdFixture::ResXml(QStringLiteral("<ofd:DrawParams>%1</ofd:DrawParams>").arg(params));
}

} // namespace

// count identical text objects at one spot, IDs from 10, all in font 5, which the second argument
// declares as DejaVu Sans. DeltaX "g 4 5" sets each of the four gaps in "Hello" to 5.
HostileFixture::Entries HostileFixture::StackedTexts(int count)
{
    QString objects;
    // Space for about 200 characters per object is reserved once, rather than growing the string
    // count times.
    objects.reserve(count * 200);
    for (int i = 0; i < count; ++i) {
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 10 80 10\" Font=\"5\" Size=\"6\">"
                                  "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">Hello</ofd:TextCode>"
                                  "</ofd:TextObject>")
                       .arg(i + 10);
    }
    return OfdFixture::Package({Layer(objects)},
                               QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"));
}

// count red squares, IDs from 10, all covering the same 20 mm at 10,10.
HostileFixture::Entries HostileFixture::StackedPaths(int count)
{
    QString objects;
    objects.reserve(count * 200);
    for (int i = 0; i < count; ++i)
        objects += Square(i + 10);
    return OfdFixture::Package({Layer(objects)});
}

// Composite unit 1 holds a square, then references copies of a composite object that draws unit 1
// again. The page's object 4 also draws unit 1, so following these references never reaches an
// end. All the references share ID 6.
HostileFixture::Entries HostileFixture::SelfReferencingComposite(int references)
{
    QString inner = Square(5);
    for (int k = 0; k < references; ++k)
        inner += QStringLiteral("<ofd:CompositeObject ID=\"6\" Boundary=\"0 0 100 100\" ResourceID=\"1\"/>");
    const QString units =
        QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"1\" Width=\"100\" Height=\"100\">"
                       "<ofd:Content>%1</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")
            .arg(inner);
    return OfdFixture::Package(
        {Layer(QStringLiteral("<ofd:CompositeObject ID=\"4\" Boundary=\"0 0 100 100\" ResourceID=\"1\"/>"))},
        units);
}

// One list entry for page 1 points to one annotation file that holds count annotations, IDs 100,
// 102 and so on.
HostileFixture::Entries HostileFixture::StackedAnnotations(int count)
{
    Entries entries =
        Annotated(QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"));
    QString annots;
    annots.reserve(count * 300);
    for (int i = 0; i < count; ++i)
        annots += Annot(100 + 2 * i);
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = AnnotFile(annots);
    return entries;
}

HostileFixture::Entries HostileFixture::RepeatedAnnotationFile(int times)
{
    QString list;
    // The list names the same file times over for page 1, and that file holds 100 annotations (IDs
    // 100 to 298). Following every entry meets those 100 again each time, so 5 entries lead to 500
    // readings.
    for (int i = 0; i < times; ++i)
        list += QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>");
    Entries entries = Annotated(list);
    QString annots;
    for (int i = 0; i < 100; ++i)
        annots += Annot(100 + 2 * i);
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = AnnotFile(annots);
    return entries;
}

namespace {

// Page 1's annotations, count of them, each an appearance of one path
// ("<ofd:PathObject ID=... Boundary=... " then pathInner, its closing
// added) over the cell given: cells of a grid of that many columns over
// the A4 page, sized to the share of the cell given.
HostileFixture::Entries AnnotatedGrid(int count, const QString& type, const QString& pathInner, int columns,
                                      double widthShare, double heightShare,
                                      const std::function<QRectF(int, const QRectF&)>& place)
{
    HostileFixture::Entries entries =
        Annotated(QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"));
    // There are enough rows for count at columns per row, and at least one. The cells share 200 ×
    // 287 mm starting 5 mm in. For count 45 and 20 columns this gives 3 rows of 10 × 95.67 mm
    // cells, and annotation 23 (column 3, row 1) starts at 35, 100.67.
    const int rows = qMax(1, (count + columns - 1) / columns);
    const double cellWidth = 200.0 / columns;
    const double cellHeight = 287.0 / rows;
    QString annots;
    annots.reserve(count * (300 + pathInner.size()));
    for (int i = 0; i < count; ++i) {
        const QRectF cell(5 + (i % columns) * cellWidth, 5 + (i / columns) * cellHeight, cellWidth * widthShare,
                          cellHeight * heightShare);
        // When place is given it may move or resize the box; otherwise the share-sized cell is
        // used.
        const QRectF box = place ? place(i, cell) : cell;
        // The single-value arg calls fill %1 to %6 in turn, and the final call fills %7 and %8
        // together. pathInner is therefore inserted last, and any % sequence in it is left as
        // written; only %N is replaced beforehand, by the index. pathInner must close the
        // PathObject start tag, which the template leaves open after %8.
        annots += QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"%7\"><ofd:Appearance Boundary=\"%3 %4 %5 %6\">"
                                 "<ofd:PathObject ID=\"%2\" Boundary=\"0 0 %5 %6\" %8"
                                 "<ofd:AbbreviatedData>M 0 0 L %5 0 L %5 %6 L 0 %6 C</ofd:AbbreviatedData>"
                                 "</ofd:PathObject></ofd:Appearance></ofd:Annot>")
                      .arg(100 + 2 * i)
                      .arg(101 + 2 * i)
                      .arg(box.x(), 0, 'f', 2)
                      .arg(box.y(), 0, 'f', 2)
                      .arg(box.width(), 0, 'f', 2)
                      .arg(box.height(), 0, 'f', 2)
                      .arg(type, QString(pathInner).replace(QStringLiteral("%N"), QString::number(i)));
    }
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = AnnotFile(annots);
    return entries;
}

} // namespace

HostileFixture::Entries HostileFixture::Links(int count, bool oneSpot)
{
    // With oneSpot every link gets the same 30 × 8 mm box at 10,10, one stacked on another;
    // otherwise each link keeps its own grid cell.
    const auto place = [oneSpot](int, const QRectF& cell) { return oneSpot ? QRectF(10, 10, 30, 8) : cell; };
    // 20 columns at 80% of each cell. Each link's path carries a CLICK action to a URI ending in
    // its own index, through %N.
    return AnnotatedGrid(count, QStringLiteral("Link"),
                         QStringLiteral("Stroke=\"false\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
                                        "<ofd:URI URI=\"https://example.org/%N\"/></ofd:Action></ofd:Actions>"),
                         20, 0.8, 0.8, place);
}

HostileFixture::Entries HostileFixture::SeparateHighlights(int count)
{
    // 50 columns, with cells cut to 70% × 60% so neighbouring yellow highlights leave gaps between
    // them.
    return AnnotatedGrid(count, QStringLiteral("Highlight"),
                         QStringLiteral("Fill=\"true\"><ofd:FillColor Value=\"255 255 0\"/>"), 50, 0.7, 0.6, nullptr);
}

// One TextCode of characters x's with every gap set to 0.001, so the run stays short whatever its
// length: 10000 characters span 9.999.
HostileFixture::Entries HostileFixture::LongText(int characters)
{
    const QString text(characters, QLatin1Char('x'));
    return OfdFixture::Package(
        {Layer(QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"0 0 210 297\" Font=\"5\" Size=\"3\">"
                              "<ofd:TextCode X=\"10\" Y=\"10\" DeltaX=\"g %1 0.001\">%2</ofd:TextCode>"
                              "</ofd:TextObject>")
                   .arg(characters - 1)
                   .arg(text))},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"));
}

HostileFixture::Entries HostileFixture::CrowdedText(int characters)
{
    // As many columns as rows, within 190 x 277 mm, a text object a row.
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(characters)))));
    // Both steps divide by columns, and there are never more rows than columns, so the grid fits
    // within 190 × 277 mm from 10,10. For 10 characters: 4 columns, steps of 47.5 and 69.25, size
    // 47.5, and three rows.
    const double across = 190.0 / columns;
    const double down = 277.0 / columns;
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString chinese = QStringLiteral("中文字体测试页面");
    QString objects;
    objects.reserve(characters * 40);
    for (int i = 0; i < characters; ++i) {
        const int row = i / columns;
        // A new text object opens at the first character of each row and closes the previous one,
        // so each object holds exactly one row. Its ID is row + 10, and its size is the smaller of
        // the two steps.
        if (i % columns == 0) {
            if (i > 0)
                objects += QStringLiteral("</ofd:TextObject>");
            objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"0 0 210 297\" Font=\"5\" Size=\"%2\">")
                           .arg(row + 10)
                           .arg(qMin(across, down), 0, 'g', 4);
        }
        // Every seventh character (i % 7 == 6) is one of the eight Chinese characters in turn,
        // with i / 7 choosing which; the others cycle through the 36 Latin ones.
        const QChar c = i % 7 == 6 ? chinese.at(i / 7 % chinese.size()) : latin.at(i % latin.size());
        // Each character gets its own TextCode: x by its column, y one step below the top of its
        // row.
        objects += QStringLiteral("<ofd:TextCode X=\"%1\" Y=\"%2\">%3</ofd:TextCode>")
                       .arg(10 + across * (i % columns), 0, 'g', 6)
                       .arg(10 + down * (row + 1), 0, 'g', 6)
                       .arg(c);
    }
    // The last row's object is still open after the loop; with no characters, no object was ever
    // opened.
    if (characters > 0)
        objects += QStringLiteral("</ofd:TextObject>");
    return OfdFixture::Package({Layer(objects)},
                               QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"));
}

HostileFixture::Entries HostileFixture::StyledFontNames(int fonts, int words)
{
    QString style;
    style.reserve(words * 5);
    // Every font name is F<k> followed by words copies of " Bold", so fonts 2 and words 3 give "F0
    // Bold Bold Bold" and "F1 Bold Bold Bold".
    for (int w = 0; w < words; ++w)
        style += QStringLiteral(" Bold");
    QString res = QStringLiteral("<ofd:Fonts>");
    QString objects;
    for (int k = 0; k < fonts; ++k) {
        // Font k takes ID 100 + k and its text object 1000 + k. The objects sit on 25 rows 10 mm
        // apart, which repeat from k = 25 on.
        res += QStringLiteral("<ofd:Font ID=\"%1\" FontName=\"F%2%3\"/>").arg(k + 100).arg(k).arg(style);
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 %2 80 10\" Font=\"%3\" Size=\"6\">"
                                  "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">Hello</ofd:TextCode>"
                                  "</ofd:TextObject>")
                       .arg(k + 1000)
                       .arg(10 + (k % 25) * 10)
                       .arg(k + 100);
    }
    res += QStringLiteral("</ofd:Fonts>");
    return OfdFixture::Package({Layer(objects)}, res);
}

HostileFixture::Entries HostileFixture::ManyGlyphs(int glyphs)
{
    QString list;
    list.reserve(glyphs * 3);
    for (int i = 0; i < glyphs; ++i)
        list += QStringLiteral("36 ");
    // A single character A that a CGTransform maps to glyphs glyph indices, all 36, so the glyph
    // list is glyphs long while the text is one code. The package is built with
    // TextPageFixture::Package rather than OfdFixture's.
    return TextPageFixture::Package(
        {Layer(QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"10 10 80 10\" Font=\"5\" Size=\"6\">"
                              "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"1\" GlyphCount=\"%1\">"
                              "<ofd:Glyphs>%2</ofd:Glyphs></ofd:CGTransform>"
                              "<ofd:TextCode X=\"0\" Y=\"7\">A</ofd:TextCode></ofd:TextObject>")
                   .arg(glyphs)
                   .arg(list))});
}

// The box text goes into the page's PhysicalBox exactly as given, ahead of a layer holding the
// usual square.
HostileFixture::Entries HostileFixture::PageOfBox(const QString& box)
{
    return OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>%1</ofd:PhysicalBox></ofd:Area>").arg(box) + Layer(Square(3))});
}

// A landscape page (297 × 210) drawn over template 30. The template's background layer 31 holds
// image 32, which its CTM scales over the whole page from media 20. The page itself adds one line
// of text in font 5.
HostileFixture::Entries HostileFixture::JpegBackground(const QSize& pixels)
{
    const QString res = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"
                                       "<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\">"
                                       "<ofd:MediaFile>form.jpg</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    // The template is declared through Package's third argument, and its part is then written at
    // the path that declaration gives.
    const QString common = QStringLiteral("<ofd:TemplatePage ID=\"30\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>");
    const QString page =
        QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 297 210</ofd:PhysicalBox></ofd:Area>"
                       "<ofd:Template TemplateID=\"30\" ZOrder=\"Background\"/>")
        + Layer(QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"20 20 200 10\" Font=\"5\" Size=\"6\">"
                               "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 10 5\">Filled form</ofd:TextCode>"
                               "</ofd:TextObject>"));
    Entries entries = OfdFixture::Package({page}, res, common);
    entries[QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"31\" Type=\"Background\">"
                       "<ofd:ImageObject ID=\"32\" Boundary=\"0 0 297 210\" CTM=\"297 0 0 210 0 0\" ResourceID=\"20\"/>"
                       "</ofd:Layer></ofd:Content>"));
    // The caller chooses the picture's size in pixels; the page size does not change.
    entries[QStringLiteral("Doc_0/Res/form.jpg")] = Jpeg(pixels);
    return entries;
}

// Draws a pale page with twelve tinted bands, a dark red frame and a title, adds noise to every
// pixel, and writes the result as JPEG at quality 85.
QByteArray HostileFixture::Jpeg(const QSize& pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter painter(&image);
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        // Band i starts i twelfths of the way down and is half a twelfth high, so bands and gaps
        // alternate. For 48 pixels each band is 2 rows high, at rows 0, 4, 8 and so on.
        const QRect band(0, i * pixels.height() / bands, pixels.width(), pixels.height() / (2 * bands));
        painter.fillRect(band, QColor::fromHsv(i * 360 / bands, 40, 235));
    }
    // The pen width scales with the picture, width / 400 but at least 1 pixel, and the frame sits
    // 20 pixels in.
    painter.setPen(QPen(Qt::darkRed, qMax(1, pixels.width() / 400)));
    painter.drawRect(image.rect().adjusted(20, 20, -20, -20));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, pixels.height() / 20));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("FORM 2408"));
    painter.end();
    // Scanner noise: what makes real scans large and slow to decode.
    quint32 seed = 2408;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step from a fixed seed, so every call adds the same noise to
            // the same picture.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, minus 8, so noise runs from -8 to 7. It is added to
            // each channel and clamped, so a channel of 250 with +7 becomes 255.
            const int noise = int(seed >> 28) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + noise, 255), qBound(0, qGreen(p) + noise, 255),
                           qBound(0, qBlue(p) + noise, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

namespace {

// The package of one red square whose Document.xml names the list part
// <name> at Doc_0/<path>, holding count entries of the given form (%1: the
// entry's index).
HostileFixture::Entries SquareWithList(const QString& name, const QString& path, const QString& entry, int count)
{
    // name is both the element that Document.xml gets, through Package's fourth argument, and the
    // root of the list part. path is relative to Doc_0 in both places.
    HostileFixture::Entries entries = OfdFixture::Package(
        {Layer(Square(3))}, QString(), QString(), QStringLiteral("<ofd:%1>%2</ofd:%1>").arg(name, path));
    // entry is a template whose %1 each entry fills with its own index. With ID="10%1", entries 0
    // to 2 get 100, 101 and 102, and entry 12 gets 1012.
    QString list;
    for (int i = 0; i < count; ++i)
        list += entry.arg(i);
    entries[QStringLiteral("Doc_0/") + path] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:%1 %2>%3</ofd:%1>").arg(name, kNs, list).toUtf8();
    return entries;
}

// The red square with count custom tags that all name the one tag file
// Doc_0/Tags/tag.xml, of those bytes.
HostileFixture::Entries SquareWithTagFile(int count, const QByteArray& tagFile)
{
    // Each custom tag gets its own namespace (urn:t0, urn:t1, ...), yet all of them point to the
    // same tag.xml beside the list.
    HostileFixture::Entries entries =
        SquareWithList(QStringLiteral("CustomTags"), QStringLiteral("Tags/CustomTags.xml"),
                       QStringLiteral("<ofd:CustomTag NameSpace=\"urn:t%1\"><ofd:FileLoc>tag.xml</ofd:FileLoc>"
                                      "</ofd:CustomTag>"),
                       count);
    entries[QStringLiteral("Doc_0/Tags/tag.xml")] = tagFile;
    return entries;
}

// The files of a signature stamping page 1 (OfdFixture::AddSignature,
// which verifies not) in Doc_0/Signs, its OFD.xml left as it was.
void AddSignatureFiles(HostileFixture::Entries& entries)
{
    // A copy is signed so that AddSignature's changes to OFD.xml and the other parts stay out of
    // entries. Only the entries under Doc_0/Signs/ are carried back, and the caller names the list
    // in its own OFD.xml.
    HostileFixture::Entries signedEntries = entries;
    OfdFixture::AddSignature(signedEntries, {1});
    for (auto it = signedEntries.cbegin(); it != signedEntries.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Doc_0/Signs/")))
            entries.insert(it.key(), it.value());
    }
}

} // namespace

HostileFixture::Entries HostileFixture::SharedAttachmentFile(int count, int bytes)
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"report-%1.bin\" Format=\"bin\">"
                                                    "<ofd:FileLoc>report.bin</ofd:FileLoc></ofd:Attachment>"),
                                     count);
    // count attachments (IDs 100, 101, ...) with distinct names all point to one report.bin, whose
    // bytes are i % 251, a pattern that repeats every 251 bytes.
    QByteArray file(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        file[i] = char(i % 251);
    entries[QStringLiteral("Doc_0/Attachs/report.bin")] = file;
    return entries;
}

// A tag file that refers to object 3 on page 1, grown line by line and shared by count custom
// tags.
HostileFixture::Entries HostileFixture::SharedTagFile(int count, int bytes)
{
    QByteArray tag = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><t:Invoice xmlns:t=\"urn:t\" %1>"
                                    "<t:No><ofd:ObjectRef PageRef=\"1\">3</ofd:ObjectRef></t:No><t:Notes>")
                         .arg(kNs)
                         .toUtf8();
    const QByteArray line("<t:Note>scanned and checked</t:Note>\n");
    // Lines are added while one more still keeps the file below bytes, and the closing tags come
    // after. When bytes is smaller than the head alone, no line is added.
    while (tag.size() + line.size() < bytes)
        tag += line;
    return SquareWithTagFile(count, tag + "</t:Notes></t:Invoice>");
}

HostileFixture::Entries HostileFixture::TagFileOfReferences(int count, const QByteArray& afterDeclaration)
{
    const QByteArray reference("<t:F><ofd:ObjectRef PageRef=\"1\">3</ofd:ObjectRef></t:F>");
    // afterDeclaration goes raw between the declaration and the root element. The root then holds
    // count identical references to object 3 on page 1, in one tag file named by a single custom
    // tag.
    QByteArray tag = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + afterDeclaration
                     + QStringLiteral("<t:Receipt xmlns:t=\"urn:t\" %1>").arg(kNs).toUtf8();
    tag.reserve(tag.size() + count * reference.size() + 16);
    for (int i = 0; i < count; ++i)
        tag += reference;
    return SquareWithTagFile(1, tag + "</t:Receipt>\n");
}

HostileFixture::Entries HostileFixture::TagFileOfManyElements(int elements, bool emptyPrefix)
{
    // With emptyPrefix every element name starts with a bare colon (":Invoice", ":E") and the
    // declaration is xmlns:="" instead of the prefix t bound to urn:t. The ofd namespace is
    // declared in both cases for the ObjectRef.
    const QByteArray prefix = emptyPrefix ? ":" : "t:";
    QByteArray tag = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + prefix + "Invoice "
                     + (emptyPrefix ? QByteArray("xmlns:=\"\"") : QByteArray("xmlns:t=\"urn:t\"")) + " " + kNs.toUtf8()
                     + "><" + prefix + "No><ofd:ObjectRef PageRef=\"1\">3</ofd:ObjectRef></" + prefix + "No>";
    const QByteArray element = "<" + prefix + "E/>";
    tag.reserve(tag.size() + elements * element.size() + 32);
    for (int i = 0; i < elements; ++i)
        tag += element;
    return SquareWithTagFile(1, tag + "</" + prefix + "Invoice>");
}

// Besides DocID and a title, DocInfo carries elements of another namespace, one of them nested
// (Box holding Shelf).
HostileFixture::Entries HostileFixture::ForeignDocInfo()
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    entries[QStringLiteral("OFD.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody>"
        "<ofd:DocInfo xmlns:x=\"urn:archive\"><ofd:DocID>d0</ofd:DocID><ofd:Title>卷宗</ofd:Title>"
        "<x:Origin>scan</x:Origin><x:Batch>7</x:Batch><x:Box><x:Shelf>3</x:Shelf></x:Box></ofd:DocInfo>"
        "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>")
                                             .arg(kNs)
                                             .toUtf8();
    return entries;
}

HostileFixture::Entries HostileFixture::OlderNamespace()
{
    const QString ns = QStringLiteral("xmlns:p=\"http://www.ofdspec.org\"");
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Entries entries;
    entries[QStringLiteral("OFD.xml")] =
        (head + QStringLiteral("<p:OFD %1 Version=\"1.0\" DocType=\"OFD\"><p:DocBody><p:DocInfo><p:DocID>d0</p:DocID>"
                               "<p:Title>旧</p:Title></p:DocInfo><p:DocRoot>Doc_0/Document.xml</p:DocRoot>"
                               "</p:DocBody></p:OFD>")
                    .arg(ns))
            .toUtf8();
    entries[QStringLiteral("Doc_0/Document.xml")] =
        (head + QStringLiteral("<p:Document %1><p:CommonData><p:MaxUnitID>20</p:MaxUnitID><p:PageArea>"
                               "<p:PhysicalBox>0 0 210 297</p:PhysicalBox></p:PageArea>"
                               "<p:PublicRes>PublicRes.xml</p:PublicRes><p:DocumentRes>DocumentRes.xml</p:DocumentRes>"
                               "</p:CommonData><p:Pages><p:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                               "</p:Pages></p:Document>")
                    .arg(ns))
            .toUtf8();
    entries[QStringLiteral("Doc_0/PublicRes.xml")] =
        (head + QStringLiteral("<p:Res %1 BaseLoc=\"Res\"><p:Fonts><p:Font ID=\"5\" FontName=\"DejaVu Sans\" "
                               "FamilyName=\"DejaVu Sans\"/></p:Fonts><p:ColorSpaces><p:ColorSpace ID=\"6\" "
                               "Type=\"RGB\"/><p:ColorSpace ID=\"7\" Type=\"GRAY\"/></p:ColorSpaces></p:Res>")
                    .arg(ns))
            .toUtf8();
    entries[QStringLiteral("Doc_0/DocumentRes.xml")] =
        (head + QStringLiteral("<p:Res %1 BaseLoc=\"Res\"><p:DrawParams><p:DrawParam ID=\"8\" LineWidth=\"1\">"
                               "<p:FillColor ColorSpace=\"6\" Value=\"255 0 0\"/></p:DrawParam>"
                               "<p:DrawParam ID=\"9\" Relative=\"8\" LineWidth=\"0.5\"/></p:DrawParams>"
                               "<p:MultiMedias><p:MultiMedia ID=\"10\" Type=\"Image\" Format=\"JPEG\">"
                               "<p:MediaFile>dot.jpg</p:MediaFile></p:MultiMedia></p:MultiMedias></p:Res>")
                    .arg(ns))
            .toUtf8();
    entries[QStringLiteral("Doc_0/Res/dot.jpg")] = Jpeg(QSize(40, 30));
    entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] =
        (head + QStringLiteral("<p:Page %1><p:Area><p:PhysicalBox>0 0 210 297</p:PhysicalBox></p:Area><p:Content>"
                               "<p:Layer ID=\"2\"><p:PathObject ID=\"3\" Boundary=\"10 10 20 20\" Fill=\"true\" "
                               "Stroke=\"false\" DrawParam=\"9\"><p:FillColor ColorSpace=\"6\" Value=\"255 0 0\"/>"
                               "<p:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</p:AbbreviatedData></p:PathObject>"
                               "<p:TextObject ID=\"4\" Boundary=\"10 40 80 10\" Font=\"5\" Size=\"6\">"
                               "<p:FillColor ColorSpace=\"7\" Value=\"0\"/>"
                               "<p:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">Hello</p:TextCode></p:TextObject>"
                               "<p:ImageObject ID=\"11\" ResourceID=\"10\" CTM=\"40 0 0 30 0 0\" "
                               "Boundary=\"10 60 40 30\"/></p:Layer></p:Content></p:Page>")
                    .arg(ns))
            .toUtf8();
    return entries;
}

HostileFixture::Entries HostileFixture::DrawParamChain(int links)
{
    QString params;
    params.reserve(links * 80);
    for (int i = 0; i < links; ++i) {
        // Parameters run from 1000 to 1000 + links − 1, each relative to the next and the last to
        // none. The square uses 1000, so resolving it walks the whole chain; for 3 links that is
        // 1000 → 1001 → 1002.
        params += i + 1 < links ? QStringLiteral("<ofd:DrawParam ID=\"%1\" Relative=\"%2\" LineWidth=\"0.5\"/>")
                                      .arg(1000 + i)
                                      .arg(1001 + i)
                                : QStringLiteral("<ofd:DrawParam ID=\"%1\" LineWidth=\"0.5\"/>").arg(1000 + i);
    }
    QString square = Square(3);
    // The replace finds Square's Stroke attribute and adds the DrawParam after it.
    square.replace(QStringLiteral("Stroke=\"false\""), QStringLiteral("Stroke=\"false\" DrawParam=\"1000\""));
    return OfdFixture::Package({Layer(square)}, QStringLiteral("<ofd:DrawParams>%1</ofd:DrawParams>").arg(params));
}

HostileFixture::Entries HostileFixture::CompositeChain(int units)
{
    QString res;
    res.reserve(units * 200);
    for (int i = 0; i < units; ++i) {
        // Unit 1000 + i holds an object that draws the next unit, 1001 + i, and the last unit
        // holds a blue square instead. Inner objects take IDs 100000 + i, apart from the page's.
        const QString inner =
            i + 1 < units
                ? QStringLiteral("<ofd:CompositeObject ID=\"%1\" Boundary=\"0 0 50 50\" ResourceID=\"%2\"/>")
                      .arg(100000 + i)
                      .arg(1001 + i)
                : Square(100000 + i, QStringLiteral("0 0 255"));
        res += QStringLiteral("<ofd:CompositeGraphicUnit ID=\"%1\" Width=\"50\" Height=\"50\">"
                              "<ofd:Content>%2</ofd:Content></ofd:CompositeGraphicUnit>")
                   .arg(1000 + i)
                   .arg(inner);
    }
    // The page's composite object 4 starts the chain at unit 1000, next to the usual square.
    return OfdFixture::Package(
        {Layer(QStringLiteral("<ofd:CompositeObject ID=\"4\" Boundary=\"100 100 50 50\" ResourceID=\"1000\"/>")
               + Square(3))},
        QStringLiteral("<ofd:CompositeGraphicUnits>%1</ofd:CompositeGraphicUnits>").arg(res));
}

HostileFixture::Entries HostileFixture::LargeSecondPage(int bytes)
{
    Entries entries = OfdFixture::Package({Layer(Square(3)), Layer(Square(4))});
    QByteArray& page = entries[QStringLiteral("Doc_0/Pages/Page_1/Content.xml")];
    const int at = page.lastIndexOf("</ofd:Page>");
    // Blanks go before the page's closing tag until the part is one byte over bytes, or just one
    // blank when it is already larger. A 400-byte part with bytes 1000 gets 601 blanks and ends at
    // 1001 bytes.
    page.insert(at, QByteArray(qMax(0, bytes - page.size()) + 1, ' '));
    return entries;
}

HostileFixture::Entries HostileFixture::ManyAttributesOnSecondPage(int attributes)
{
    QByteArray many;
    many.reserve(attributes * 12);
    for (int i = 0; i < attributes; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    QString square = Square(4);
    // Attributes a0="1", a1="1", ... are added to page 2's square, right after its Stroke
    // attribute; page 1 stays plain.
    square.replace(QStringLiteral("Stroke=\"false\""), QStringLiteral("Stroke=\"false\"") + QString::fromLatin1(many));
    return OfdFixture::Package({Layer(Square(3)), Layer(square)});
}

HostileFixture::Entries HostileFixture::DeepActionsOnSecondPage(int levels)
{
    QString actions = QStringLiteral("<ofd:Actions><ofd:Action Event=\"PO\">");
    actions.reserve(levels * 24);
    for (int i = 0; i < levels; ++i)
        actions += QStringLiteral("<ofd:Goto>");
    for (int i = 0; i < levels; ++i)
        actions += QStringLiteral("</ofd:Goto>");
    actions += QStringLiteral("</ofd:Action></ofd:Actions>");
    // levels Goto elements nest one inside another within a PO action. The actions follow page 2's
    // Content in its page part.
    return OfdFixture::Package({Layer(Square(3)), Layer(Square(4)) + actions});
}

// Page 2 holds elements squares, IDs from 10, each carrying the same attributes extra attributes;
// page 1 stays plain.
HostileFixture::Entries HostileFixture::ManyElementsOfManyAttributes(int elements, int attributes)
{
    QByteArray many;
    for (int i = 0; i < attributes; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    QString objects;
    for (int k = 0; k < elements; ++k) {
        QString square = Square(10 + k);
        square.replace(QStringLiteral("Stroke=\"false\""), QStringLiteral("Stroke=\"false\"") + QString::fromLatin1(many));
        objects += square;
    }
    return OfdFixture::Package({Layer(Square(3)), Layer(objects)});
}

namespace {

// The root element of the part gets that many attributes more.
void AddRootAttributes(HostileFixture::Entries& entries, const QString& path, const QByteArray& root, int attributes)
{
    QByteArray many;
    many.reserve(attributes * 12);
    for (int i = 0; i < attributes; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    QByteArray& part = entries[path];
    // The attributes go right after the element name, at the position where "<" + root starts plus
    // its length. So "<ofd:Signatures xmlns..." becomes "<ofd:Signatures a0="1" ... xmlns...".
    // Only the first occurrence of the name is changed.
    part.insert(part.indexOf("<" + root) + 1 + root.size(), many);
}

} // namespace

// Two pages, the second with an empty layer. Page 1 is signed, and the root of the signature list
// then receives the attributes.
HostileFixture::Entries HostileFixture::SignatureListOfManyAttributes(int attributes)
{
    Entries entries = OfdFixture::Package({Layer(Square(3)), Layer(QString())});
    OfdFixture::AddSignature(entries, {1});
    AddRootAttributes(entries, QStringLiteral("Doc_0/Signs/Signatures.xml"), "ofd:Signatures", attributes);
    return entries;
}

HostileFixture::Entries HostileFixture::ManyAttributesInDocument(int attributes)
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    AddRootAttributes(entries, QStringLiteral("Doc_0/Document.xml"), "ofd:Document", attributes);
    return entries;
}

HostileFixture::Entries HostileFixture::AnnotationListOfManyAttributes(int attributes)
{
    Entries entries = Annotated(QString());
    AddRootAttributes(entries, QStringLiteral("Doc_0/Annots/Annotations.xml"), "ofd:Annotations", attributes);
    return entries;
}

// A package whose entries beyond the pages are sizable: an attachment, a cover picture, two
// versions, a second document with a resource, and optionally a signature with its seal and a
// custom tag file. Version v0 names its file relative to its part; v1 names its files from the
// package root.
HostileFixture::Entries HostileFixture::CarriedFilesOfSize(int bytes, bool tagFile, bool seal)
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"scan.bin\" Format=\"bin\">"
                                                    "<ofd:FileLoc>scan.bin</ofd:FileLoc></ofd:Attachment>"),
                                     1);
    // Bytes that deflate well but not to nothing, each file its own.
    const auto file = [bytes](char seed) {
        QByteArray data(bytes, '\0');
        // Runs of 64 equal bytes that step through seven values from seed. For 'a', bytes 0 to 63
        // are 'a', 64 to 127 are 'b', and so on, with 'a' again from byte 448; seed differs per
        // file, so no two files are equal.
        for (int i = 0; i < bytes; ++i)
            data[i] = char(seed + (i / 64) % 7);
        return data;
    };
    entries[QStringLiteral("Doc_0/Attachs/scan.bin")] = file('a');
    entries[QStringLiteral("Doc_0/cover.png")] = file('c');
    // v0's single file is written relative to its part, as Version_0/old.xml, and stored at
    // Doc_0/Versions/Version_0/old.xml.
    entries[QStringLiteral("Doc_0/Versions/Version_0.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:DocVersion %1 ID=\"v0\">"
                       "<ofd:FileList><ofd:File ID=\"f0\">Version_0/old.xml</ofd:File></ofd:FileList>"
                       "<ofd:DocRoot>Version_0/old.xml</ofd:DocRoot></ofd:DocVersion>")
            .arg(kNs)
            .toUtf8();
    entries[QStringLiteral("Doc_0/Versions/Version_0/old.xml")] = file('v');
    // A version whose files are named from the package root, as producers
    // write them too.
    entries[QStringLiteral("Doc_0/Versions/Version_1.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:DocVersion %1 ID=\"v1\">"
                       "<ofd:FileList><ofd:File ID=\"f1\">Doc_0/Versions/V1/Document.xml</ofd:File>"
                       "<ofd:File ID=\"f2\">Doc_0/Versions/V1/Page_0.xml</ofd:File>"
                       "<ofd:File ID=\"f3\">Doc_0/Versions/V1/note.bin</ofd:File></ofd:FileList>"
                       "<ofd:DocRoot>Doc_0/Versions/V1/Document.xml</ofd:DocRoot></ofd:DocVersion>")
            .arg(kNs)
            .toUtf8();
    entries[QStringLiteral("Doc_0/Versions/V1/Document.xml")] = "<first document/>";
    entries[QStringLiteral("Doc_0/Versions/V1/Page_0.xml")] = "<first page/>";
    entries[QStringLiteral("Doc_0/Versions/V1/note.bin")] = file('n');
    // The second document's Document.xml comes from OfdFixture with an empty argument; only its
    // resource file takes the size.
    entries[QStringLiteral("Doc_1/Document.xml")] = OfdFixture::DocumentXml(QString());
    entries[QStringLiteral("Doc_1/Res/picture.bin")] = file('d');
    // OFD.xml holds two DocBody elements. The first lists v1 at index 1 and v0, the current one,
    // at index 2, and keeps a %1 where the signature list may go.
    QString body = QStringLiteral("<ofd:DocBody><ofd:DocInfo><ofd:DocID>d0</ofd:DocID><ofd:Cover>Doc_0/cover.png"
                                  "</ofd:Cover></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                  "<ofd:Versions><ofd:Version ID=\"v1\" Index=\"1\" BaseLoc=\"Doc_0/Versions/Version_1.xml\"/>"
                                  "<ofd:Version ID=\"v0\" Index=\"2\" Current=\"true\" "
                                  "BaseLoc=\"Doc_0/Versions/Version_0.xml\"/></ofd:Versions>%1</ofd:DocBody>"
                                  "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d1</ofd:DocID></ofd:DocInfo>"
                                  "<ofd:DocRoot>Doc_1/Document.xml</ofd:DocRoot></ofd:DocBody>");
    // The signature files come from AddSignatureFiles, and the seal is then replaced by a file of
    // bytes. %1 names the list from the package root.
    if (seal) {
        // A signature stamping the page, its seal of that size.
        AddSignatureFiles(entries);
        entries[QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl")] = file('s');
        body = body.arg(QStringLiteral("<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>"));
    } else {
        body = body.arg(QString());
    }
    entries[QStringLiteral("OFD.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 Version=\"1.0\" DocType=\"OFD\">%2"
                       "</ofd:OFD>")
            .arg(kNs, body)
            .toUtf8();
    if (tagFile) {
        // The tag list and tag file are copied from SharedTagFile(1, bytes), so the tag file comes
        // close to bytes. Document.xml is made to name the list by inserting it before its closing
        // tag.
        const Entries tagged = SharedTagFile(1, bytes);
        for (const QString& path : {QStringLiteral("Doc_0/Tags/CustomTags.xml"), QStringLiteral("Doc_0/Tags/tag.xml")})
            entries[path] = tagged.value(path);
        entries[QStringLiteral("Doc_0/Document.xml")].replace(
            "</ofd:Document>", "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags></ofd:Document>");
    }
    return entries;
}

// Twenty attachments, IDs 1000 to 1019, each with its own file of 300 + i bytes of 'a' + i, and a
// page link that opens attachment 1015. damage chooses how the list part is spoiled; a value
// matching no branch leaves a plain UTF-8 list.
HostileFixture::Entries HostileFixture::DamagedAttachmentList(const QString& damage, bool besideResources)
{
    const QString link = QStringLiteral(
        "<ofd:PathObject ID=\"4\" Boundary=\"40 10 10 10\" Fill=\"true\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
        "<ofd:GotoA AttachID=\"1015\"/></ofd:Action></ofd:Actions><ofd:FillColor Value=\"0 0 255\"/>"
        "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>");
    // With besideResources the list sits at Doc_0/Attachments.xml and its files in Doc_0/Res/, all
    // named from the package root with a leading slash. Otherwise everything is under
    // Doc_0/Attachs/, with names relative to the list.
    const QString listPath = besideResources ? QStringLiteral("Doc_0/Attachments.xml")
                                             : QStringLiteral("Doc_0/Attachs/Attachments.xml");
    const QString folder = besideResources ? QStringLiteral("Doc_0/Res/") : QStringLiteral("Doc_0/Attachs/");
    Entries entries = OfdFixture::Package(
        {Layer(Square(3) + link)}, QString(), QString(),
        QStringLiteral("<ofd:Attachments>%1</ofd:Attachments>")
            .arg(besideResources ? QLatin1Char('/') + listPath : QStringLiteral("Attachs/Attachments.xml")));
    QByteArray list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments %1>").arg(kNs).toUtf8();
    // Where the list is cut in two for a stray byte.
    int stray = -1;
    for (int i = 0; i < 20; ++i) {
        // "reference" gives the first attachment a name that contains the character reference
        // &#1;.
        const QString name = i == 0 && damage == QLatin1String("reference") ? QStringLiteral("a&#1;b")
                                                                               : QStringLiteral("file-%1").arg(i);
        const QString file = QStringLiteral("file-%1.bin").arg(i);
        list += QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"%2\" Format=\"bin\"><ofd:FileLoc>%3"
                               "</ofd:FileLoc></ofd:Attachment>")
                    .arg(1000 + i)
                    .arg(name, besideResources ? QLatin1Char('/') + folder + file : file)
                    .toUtf8();
        // A damage value starting with "garbage" puts 15 bytes after the tenth attachment. One of
        // them is a NUL, which is why the length is given explicitly.
        if (i == 9 && damage.startsWith(QLatin1String("garbage")))
            list += QByteArray("\x01<&\0<<garbage>>", 15);
        // stray marks the end of the tenth attachment, after the garbage when there is any, for
        // the stray-byte case below.
        if (i == 9)
            stray = list.size();
        entries[folder + file] = QByteArray(300 + i, char('a' + i));
    }
    list += "</ofd:Attachments>";
    // "declared UTF-16": the declaration claims UTF-16 while the bytes stay UTF-8.
    if (damage == QLatin1String("declared UTF-16")) {
        list.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    } else if (damage == QLatin1String("garbage in UTF-32") || damage.startsWith(QLatin1String("UTF-32"))) {
        // Declared UTF-32. With its byte order mark, as a producer writing
        // it would put it; or behind the mark of another encoding; or with
        // one byte more after the tenth attachment.
        const bool big = damage.startsWith(QLatin1String("UTF-32BE"));
        // Little-endian unless damage starts with "UTF-32BE". "garbage in UTF-32" is
        // little-endian, with the garbage encoded along with the rest.
        QTextCodec* codec = QTextCodec::codecForName(big ? "UTF-32BE" : "UTF-32LE");
        // Each piece is decoded from UTF-8, its declaration changed to name UTF-32, and encoded
        // with IgnoreHeader so the codec adds no byte order mark of its own. The mark is added by
        // hand below.
        const auto encode = [codec](const QByteArray& utf8) {
            const QString text = QString::fromUtf8(utf8.constData(), utf8.size())
                                     .replace(QStringLiteral("\"UTF-8\""), QStringLiteral("\"UTF-32\""));
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            return codec->fromUnicode(text.constData(), text.size(), &state);
        };
        // The UTF-32 byte order mark for the chosen order, replaced by the UTF-8 mark or by the
        // UTF-16 mark of the same order when damage asks for it.
        QByteArray mark = big ? QByteArray("\0\0\xfe\xff", 4) : QByteArray("\xff\xfe\0\0", 4);
        if (damage.endsWith(QLatin1String("behind a UTF-8 mark")))
            mark = "\xef\xbb\xbf";
        else if (damage.endsWith(QLatin1String("behind a UTF-16 mark")))
            mark = big ? "\xfe\xff" : "\xff\xfe";
        // The two halves are encoded separately with one 0x20 byte between them, so every UTF-32
        // unit after the tenth attachment is shifted by one byte.
        if (damage.endsWith(QLatin1String("a stray byte after the tenth")))
            list = mark + encode(list.left(stray)) + "\x20" + encode(list.mid(stray));
        else
            list = mark + encode(list);
    }
    entries[listPath] = list;
    return entries;
}

QString HostileFixture::LostAttachments(const Entries& source, const QByteArray& saved)
{
    OfdFileReader reader;
    if (!reader.Open(saved))
        return QStringLiteral("not a package");
    QStringList lost;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        // Only the list parts and the attachment files (names containing /file-) are compared. An
        // entry is reported when its bytes in the saved package differ from the source's, and "not
        // a package" comes back when the save cannot be opened.
        const bool kept = it.key().endsWith(QLatin1String("/Attachments.xml")) || it.key().contains(QLatin1String("/file-"));
        if (kept && reader.GetFileContent(it.key()) != it.value())
            lost << it.key();
    }
    return lost.join(QStringLiteral(", "));
}

HostileFixture::Entries HostileFixture::AttachmentUnderAbsoluteName()
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"%1.bin\" Format=\"bin\">"
                                                    "<ofd:FileLoc>%1.bin</ofd:FileLoc></ofd:Attachment>"),
                                     0);
    // Starts from an empty attachment list and adds b.bin, then a.bin, by text replacement. b.bin
    // is stored under an entry name with a leading slash, a.bin under the usual name.
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")].replace(
        "</ofd:Attachments>",
        "<ofd:Attachment ID=\"101\" Name=\"b.bin\"><ofd:FileLoc>b.bin</ofd:FileLoc></ofd:Attachment>"
        "<ofd:Attachment ID=\"102\" Name=\"a.bin\"><ofd:FileLoc>a.bin</ofd:FileLoc></ofd:Attachment>"
        "</ofd:Attachments>");
    entries[QStringLiteral("/Doc_0/Attachs/b.bin")] = "fifteen bytes.\n";
    entries[QStringLiteral("Doc_0/Attachs/a.bin")] = "a\n";
    return entries;
}

HostileFixture::Entries HostileFixture::AttachmentUnderBackslashName()
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"original_invoice.xml\" "
                                                    "Format=\"xml\"><ofd:FileLoc>original_invoice.xml</ofd:FileLoc>"
                                                    "</ofd:Attachment>"),
                                     1);
    QByteArray invoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Invoice>";
    // The invoice grows one line at a time until it reaches 2300 bytes, and is stored under an
    // entry name written with backslashes while the list names it plainly.
    for (int i = 0; invoice.size() < 2300; ++i)
        invoice += "<Line No=\"" + QByteArray::number(i) + "\"><Item>发票明细</Item><Amount>" + QByteArray::number(i * 37)
                   + ".00</Amount></Line>";
    invoice += "</Invoice>";
    entries[QStringLiteral("Doc_0\\Attachs\\original_invoice.xml")] = invoice;
    return entries;
}

HostileFixture::Entries HostileFixture::AttachmentOutsideThePackage()
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"evil.txt\" Format=\"txt\">"
                                                    "<ofd:FileLoc>..\\..\\..\\evil.txt</ofd:FileLoc></ofd:Attachment>"),
                                     1);
    // The attachment's location climbs three folders up using backslashes, and an entry with
    // exactly that literal name holds the file.
    entries[QStringLiteral("Doc_0\\Attachs\\..\\..\\..\\evil.txt")] = "evil!\n";
    return entries;
}

HostileFixture::Entries HostileFixture::AttachmentNamed(const QString& fileLoc, const QString& entry)
{
    Entries entries = SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                                     QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"a.txt\" Format=\"txt\">"
                                                    "<ofd:FileLoc>a.txt</ofd:FileLoc></ofd:Attachment>"),
                                     1);
    // Attachment 201's location is escaped for XML and inserted as given, while its 5200 bytes are
    // stored under entry, which may spell the name differently. a.txt, 3900 bytes, is the ordinary
    // attachment beside it.
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")].replace(
        "</ofd:Attachments>", QStringLiteral("<ofd:Attachment ID=\"201\" Name=\"b\" Format=\"txt\"><ofd:FileLoc>%1"
                                             "</ofd:FileLoc></ofd:Attachment></ofd:Attachments>")
                                  .arg(fileLoc.toHtmlEscaped())
                                  .toUtf8());
    entries[QStringLiteral("Doc_0/Attachs/a.txt")] = QByteArray(3900, 'a');
    entries[entry] = QByteArray(5200, 'b');
    // A package root the schema takes, as a signed copy's must be.
    entries[QStringLiteral("OFD.xml")].replace("Version=\"1.0\">", "Version=\"1.0\" DocType=\"OFD\">");
    return entries;
}

QByteArray HostileFixture::AttachmentStoredTwice(const QString& how)
{
    const QString name = QStringLiteral("Doc_0/Attachs/a.txt");
    Entries map = AttachmentNamed(QStringLiteral("b.txt"), QStringLiteral("Doc_0/Attachs/b.txt"));
    // A list, unlike the map, can hold one name twice. "same bytes" and "other bytes" add a second
    // a.txt, and "listed twice" has ZipBuilder::Damage repeat its central record, returning empty
    // when that fails. Any other value gives the package with a.txt stored once.
    QList<ZipBuilder::Entry> entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries << ZipBuilder::Entry(it.key(), it.value());
    if (how == QLatin1String("same bytes"))
        entries << ZipBuilder::Entry(name, map.value(name));
    else if (how == QLatin1String("other bytes"))
        entries << ZipBuilder::Entry(name, QByteArray(5200, 'c'));
    QByteArray package = ZipBuilder::Zip(entries);
    if (how == QLatin1String("listed twice") && !ZipBuilder::Damage(package, name, QStringLiteral("central record twice")))
        return QByteArray();
    return package;
}

QList<QPair<QString, QByteArray> > HostileFixture::EntryNamesToSign()
{
    Entries unnamed = AttachmentNamed(QStringLiteral("b.txt"), QStringLiteral("Doc_0/Attachs/b.txt"));
    // Each pair is a description plus a zipped package. The first adds an entry that no part
    // names, whose name ends in a blank; the second stores and names an attachment with three
    // trailing blanks; the rest are AttachmentStoredTwice's three cases.
    unnamed.insert(QStringLiteral("Doc_0/Res/unnamed.bin "), QByteArray(100, 'u'));
    return {
        {QStringLiteral("an entry no part names, its name ending in a blank"), ZipBuilder::ZipMap(unnamed)},
        {QStringLiteral("an attachment stored and named with three blanks after its name"),
         ZipBuilder::ZipMap(AttachmentNamed(QStringLiteral("trail.txt   "), QStringLiteral("Doc_0/Attachs/trail.txt   ")))},
        {QStringLiteral("an attachment stored twice, the same bytes"), AttachmentStoredTwice(QStringLiteral("same bytes"))},
        {QStringLiteral("an attachment its central directory lists twice"),
         AttachmentStoredTwice(QStringLiteral("listed twice"))},
        {QStringLiteral("an attachment stored twice, other bytes"), AttachmentStoredTwice(QStringLiteral("other bytes"))},
    };
}

HostileFixture::Entries HostileFixture::LongDamagedAttachmentList(int locations, int present)
{
    Entries entries = OfdFixture::Package({Layer(Square(3))}, QString(), QString(),
                                          QStringLiteral("<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"));
    QByteArray list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments %1>").arg(kNs).toUtf8();
    list.reserve(locations * 100);
    // every spaces the present files evenly. locations 1000 and present 3 give every 333, so files
    // exist for 0, 333 and 666, and none for 999, since 999 / 333 is 3.
    const int every = qMax(1, locations / qMax(1, present));
    for (int i = 0; i < locations; ++i) {
        const QByteArray file = "file-" + QByteArray::number(i) + ".bin";
        list += "<ofd:Attachment ID=\"" + QByteArray::number(1000 + i) + "\" Name=\"" + file
                + "\" Format=\"bin\"><ofd:FileLoc>" + file + "</ofd:FileLoc></ofd:Attachment>";
        // Bytes no XML reader takes, after the first.
        if (i == 0)
            list += QByteArray("\x01<&\0<<garbage>>", 15);
        // File sizes run from 100 to 149 and the letters cycle from 'a', both by index.
        if (i % every == 0 && i / every < present)
            entries[QStringLiteral("Doc_0/Attachs/") + QString::fromLatin1(file)] = QByteArray(100 + i % 50, 'a' + i % 26);
    }
    list += "</ofd:Attachments>";
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] = list;
    return entries;
}

// CarriedFilesOfSize with neither tag file nor seal, its DocType changed to OFD-A.
HostileFixture::Entries HostileFixture::ArchiveWithVersions()
{
    Entries entries = CarriedFilesOfSize(3000, false, false);
    entries[QStringLiteral("OFD.xml")].replace("DocType=\"OFD\"", "DocType=\"OFD-A\"");
    return entries;
}

QString HostileFixture::LostOfArchive(const QByteArray& saved)
{
    const Entries source = ArchiveWithVersions();
    OfdFileReader reader;
    if (!reader.Open(saved))
        return QStringLiteral("not a package");
    QStringList lost;
    const QSharedPointer<XmlNode> root = XmlNode::FromData(reader.GetFileContent(QStringLiteral("OFD.xml")));
    if (!root)
        return QStringLiteral("no OFD.xml");
    if (root->GetAttr(QStringLiteral("DocType")) != QLatin1String("OFD-A"))
        lost << QStringLiteral("DocType ") + root->GetAttr(QStringLiteral("DocType"));
    const QSharedPointer<XmlNode> body = root->GetChildByName(QStringLiteral("DocBody"));
    // A missing DocBody or Versions carries the null pointer down, and the loop below then runs
    // over an empty list.
    const QSharedPointer<XmlNode> versions = body ? body->GetChildByName(QStringLiteral("Versions")) : body;
    QStringList listed;
    for (const QSharedPointer<XmlNode>& version :
         versions ? versions->GetAllChildByName(QStringLiteral("Version")) : QList<QSharedPointer<XmlNode> >())
        listed << version->GetAttr_ID() + QLatin1Char(' ') + version->GetAttr_BaseLoc();
    // The order must be v1 then v0, as the source lists them.
    if (listed != QStringList({QStringLiteral("v1 Doc_0/Versions/Version_1.xml"), QStringLiteral("v0 Doc_0/Versions/Version_0.xml")}))
        lost << QStringLiteral("the list of versions (%1)").arg(listed.join(QStringLiteral("; ")));
    // Each version's part and its files, wherever they are named from.
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Doc_0/Versions/")) && reader.GetFileContent(it.key()) != it.value())
            lost << it.key();
    }
    // What the save wrote or carried of them is what the schema allows (it
    // knows no archive's DocType).
    QByteArray asSchema = reader.GetFileContent(QStringLiteral("OFD.xml"));
    // The DocType goes back to OFD only in this copy, which is checked against the schema.
    asSchema.replace("DocType=\"OFD-A\"", "DocType=\"OFD\"");
    QString errors = SchemaCheck::Errors(asSchema, QStringLiteral("OFD.xsd"));
    for (const QString& part : {QStringLiteral("Doc_0/Versions/Version_0.xml"), QStringLiteral("Doc_0/Versions/Version_1.xml")})
        errors += SchemaCheck::Errors(reader.GetFileContent(part), QStringLiteral("Version.xsd"));
    if (!errors.isEmpty())
        lost << QStringLiteral("schema: ") + errors;
    return lost.join(QStringLiteral(", "));
}

// spelling chooses a variant, with fragments tested by prefix and suffix so several can combine.
// The base has two pages, red and blue squares, and version v1 lists its own green page
// V1/Page_0.xml together with the current Document.xml and page 0.
HostileFixture::Entries HostileFixture::VersionsOfTheCurrentFiles(const QString& spelling)
{
    Entries entries = OfdFixture::Package({Layer(Square(3)), Layer(Square(3, QStringLiteral("0 0 255")))});
    // A spelling that is a single backslash writes every location with backslashes, through
    // written.
    const bool all = spelling == QLatin1String("\\");
    const auto written = [all](const QString& location) {
        return all ? QString(location).replace(QLatin1Char('/'), QLatin1Char('\\')) : location;
    };
    QString own = written(QStringLiteral("Doc_0/Versions/V1/Page_0.xml"));
    // "one \" and "stored \" put backslashes into v1's own page only; "stored \" also stores the
    // page under that backslashed name.
    if (spelling == QLatin1String("one \\") || spelling == QLatin1String("stored \\"))
        own.replace(QLatin1Char('/'), QLatin1Char('\\'));

    QString files;
    QStringList named{own, written(QStringLiteral("Doc_0/Document.xml")),
                      written(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"))};
    // Spellings that start with "OFD.xml" add the package root to v1's files.
    if (spelling.startsWith(QLatin1String("OFD.xml")))
        named << QStringLiteral("OFD.xml");
    // Ending with "the signature list" names the list in v1 and signs page 1. Starting with it
    // names the list too, but of those only "the signature list, present" writes a list, and that
    // list is unsigned.
    const bool signedList = spelling.endsWith(QLatin1String("the signature list"));
    const bool list = spelling.startsWith(QLatin1String("the signature list"));
    if (signedList || list)
        named << QStringLiteral("Doc_0/Signs/Signatures.xml");
    if (spelling.endsWith(QLatin1String("its own part")))
        named << QStringLiteral("Doc_0/Versions/Version_1.xml");
    // A file at the root under the name a copy of OFD.xml would take.
    const bool taken = spelling.endsWith(QLatin1String("OFD_2.xml taken"));
    // When the spelling ends with "OFD_2.xml taken", a root file OFD_2.xml is stored and named in
    // v1.
    if (taken) {
        named << QStringLiteral("OFD_2.xml");
        entries[QStringLiteral("OFD_2.xml")] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><note>taken</note>\n";
    }
    for (int i = 0; i < named.size(); ++i)
        files += QStringLiteral("<ofd:File ID=\"f%1\">%2</ofd:File>").arg(i + 1).arg(named.at(i));
    // ID and Version both take the version's id. One arg call fills %1 to %4 together, so a % in
    // the file list is never read as a placeholder.
    const auto part = [](const QString& id, const QString& files, const QString& docRoot) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:DocVersion %1 ID=\"%2\" Version=\"%2\">"
                              "<ofd:FileList>%3</ofd:FileList><ofd:DocRoot>%4</ofd:DocRoot></ofd:DocVersion>")
            .arg(kNs, id, files, docRoot)
            .toUtf8();
    };
    entries[QStringLiteral("Doc_0/Versions/Version_1.xml")] =
        part(QStringLiteral("v1"), files, written(QStringLiteral("Doc_0/Document.xml")));
    // Bytes no XML reader takes after the first file.
    if (spelling.endsWith(QLatin1String("unreadable part")))
        entries[QStringLiteral("Doc_0/Versions/Version_1.xml")].replace("</ofd:File><ofd:File ID=\"f2\">",
                                                                       "</ofd:File>\x01<&<ofd:File ID=\"f2\">");
    // v0 names ../Document.xml relative to its part, both as its single file and as its root.
    entries[QStringLiteral("Doc_0/Versions/Version_0.xml")] =
        part(QStringLiteral("v0"), QStringLiteral("<ofd:File ID=\"f4\">%1</ofd:File>").arg(written(QStringLiteral("../Document.xml"))),
             written(QStringLiteral("../Document.xml")));
    // With "stored \" the green page is stored under its backslashed name; otherwise it is stored
    // under the slashed name, whatever the list says.
    entries[spelling == QLatin1String("stored \\") ? own : QStringLiteral("Doc_0/Versions/V1/Page_0.xml")] =
        OfdFixture::PageXml(Layer(Square(3, QStringLiteral("0 255 0"))));
    entries[QStringLiteral("OFD.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 Version=\"1.0\" DocType=\"OFD\">"
                       "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d0</ofd:DocID></ofd:DocInfo>"
                       "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Versions>"
                       "<ofd:Version ID=\"v1\" Index=\"1\" BaseLoc=\"%2\"/>"
                       "<ofd:Version ID=\"v0\" Index=\"2\" Current=\"true\" BaseLoc=\"%3\"/>"
                       "</ofd:Versions></ofd:DocBody></ofd:OFD>")
            .arg(kNs, written(QStringLiteral("Doc_0/Versions/Version_1.xml")),
                 written(QStringLiteral("Doc_0/Versions/Version_0.xml")))
            .toUtf8();
    // The signature files of a signed copy are added, and OFD.xml names their list right after the
    // versions.
    if (signedList) {
        // A signature stamping the first page, its list named after the
        // versions.
        AddSignatureFiles(entries);
        entries[QStringLiteral("OFD.xml")].replace(
            "</ofd:Versions>", "</ofd:Versions><ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>");
    } else if (spelling == QLatin1String("the signature list, present")) {
        // A list holding only MaxSignId, named the same way in OFD.xml.
        entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures %1>"
                           "<ofd:MaxSignId>s3</ofd:MaxSignId></ofd:Signatures>")
                .arg(kNs)
                .toUtf8();
        entries[QStringLiteral("OFD.xml")].replace(
            "</ofd:Versions>", "</ofd:Versions><ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>");
    }
    return entries;
}

namespace {

// A version of a package: its ID, its part's entry and the entries its
// locations name, in order (empty where one names nothing).
struct PackageVersion
{
    // The version's ID attribute, exactly as written.
    QString id;
    // The entry name of the version's part; empty when no spelling of its BaseLoc is found.
    QString part;
    QStringList files;
};

QList<PackageVersion> VersionsOf(OfdFileReader& reader)
{
    // Relative to the part, else from the root; as written, else "\" as "/".
    const auto locate = [&reader](const QString& part, const QString& location) {
        // Tries the trimmed location as written, then with backslashes changed to slashes. Each
        // spelling is tried first relative to the part, then from OFD.xml at the root; the first
        // name EntryName returns non-empty wins, and otherwise the result is empty.
        QString slashed = location.trimmed();
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        for (const QString& text : {location.trimmed(), slashed}) {
            for (const QString& from : {part, QStringLiteral("OFD.xml")}) {
                const QString entry = reader.EntryName(OfdPathHelper::GetOfdFullPath(from, text));
                if (!entry.isEmpty())
                    return entry;
            }
        }
        return QString();
    };
    QList<PackageVersion> versions;
    const QSharedPointer<XmlNode> root = XmlNode::FromData(reader.GetFileContent(QStringLiteral("OFD.xml")));
    // Any missing level (no OFD.xml, no DocBody, no Versions) gives an empty list.
    const QSharedPointer<XmlNode> body = root ? root->GetChildByName(QStringLiteral("DocBody")) : root;
    const QSharedPointer<XmlNode> list = body ? body->GetChildByName(QStringLiteral("Versions")) : body;
    if (!list)
        return versions;
    for (const QSharedPointer<XmlNode>& element : list->GetAllChildByName(QStringLiteral("Version"))) {
        PackageVersion version;
        version.id = element->GetAttr_ID();
        // BaseLoc is resolved from OFD.xml, while the part's own locations are resolved from the
        // part.
        version.part = locate(QStringLiteral("OFD.xml"), element->GetAttr_BaseLoc());
        const QSharedPointer<XmlNode> part = XmlNode::FromData(reader.GetFileContent(version.part));
        if (part) {
            // DocRoot comes first, then each File in list order, so the files of two packages
            // compare index by index. A part that cannot be parsed leaves its version with no
            // files.
            QList<QSharedPointer<XmlNode> > locations = part->GetAllChildByName(QStringLiteral("DocRoot"));
            if (const QSharedPointer<XmlNode> files = part->GetChildByName(QStringLiteral("FileList")))
                locations += files->GetAllChildByName(QStringLiteral("File"));
            for (const QSharedPointer<XmlNode>& location : qAsConst(locations))
                version.files << locate(version.part, location->GetText());
        }
        versions << version;
    }
    return versions;
}

} // namespace

// Compares the versions of two packages. It checks the IDs in order, then, for each version both
// have, its part, its file count and each file's bytes, and finally OFD.xml against the schema.
// Returns the findings joined by commas, or empty when there are none.
QString HostileFixture::LostOfVersions(const QByteArray& source, const QByteArray& saved)
{
    OfdFileReader before;
    OfdFileReader after;
    if (!before.Open(source) || !after.Open(saved))
        return QStringLiteral("not a package");
    const QList<PackageVersion> was = VersionsOf(before);
    const QList<PackageVersion> is = VersionsOf(after);
    QStringList lost;
    QStringList wasIds;
    QStringList isIds;
    for (const PackageVersion& version : was)
        wasIds << version.id;
    for (const PackageVersion& version : is)
        isIds << version.id;
    if (wasIds != isIds)
        lost << QStringLiteral("the list of versions (%1 became %2)").arg(wasIds.join(' '), isIds.join(' '));
    QString errors;
    // Versions are paired by position up to the shorter list; a change in the ID list is already
    // reported above.
    for (int k = 0; k < qMin(was.size(), is.size()); ++k) {
        const PackageVersion& from = was.at(k);
        const PackageVersion& to = is.at(k);
        // A version whose part the save lost is reported once, and its files are not compared.
        if (to.part.isEmpty()) {
            lost << QStringLiteral("the part of version %1").arg(to.id);
            continue;
        }
        // A part carried as the source has it is as valid as the source's;
        // one the save wrote must be.
        const QByteArray part = after.GetFileContent(to.part);
        // Only a part whose bytes differ from the source's is checked against Version.xsd.
        if (part != before.GetFileContent(from.part))
            errors += SchemaCheck::Errors(part, QStringLiteral("Version.xsd"));
        if (from.files.size() != to.files.size())
            lost << QStringLiteral("version %1 names %2 files, not %3").arg(to.id).arg(to.files.size()).arg(from.files.size());
        for (int i = 0; i < qMin(from.files.size(), to.files.size()); ++i) {
            // A location the source itself could not resolve is not counted against the save.
            if (from.files.at(i).isEmpty())
                continue;
            if (to.files.at(i).isEmpty() || after.GetFileContent(to.files.at(i)) != before.GetFileContent(from.files.at(i)))
                lost << QStringLiteral("file %1 of version %2 (%3)").arg(i + 1).arg(to.id, from.files.at(i));
        }
    }
    // What the save wrote or carried is what the schema allows (it knows no
    // archive's DocType).
    QByteArray asSchema = after.GetFileContent(QStringLiteral("OFD.xml"));
    asSchema.replace("DocType=\"OFD-A\"", "DocType=\"OFD\"");
    errors += SchemaCheck::Errors(asSchema, QStringLiteral("OFD.xsd"));
    if (!errors.isEmpty())
        lost << QStringLiteral("schema: ") + errors;
    return lost.join(QStringLiteral(", "));
}

QByteArray HostileFixture::DamagedEntryPackage(int bytes, bool stored, const QString& entry, const QString& damage,
                                               quint64 value)
{
    // CarriedFilesOfSize with tag file and seal. Two of its files are then made incompressible, a
    // JPEG is drawn on page 1 through Res.xml, and the result is zipped and optionally damaged.
    Entries entries = CarriedFilesOfSize(bytes, true, true);
    // Bytes that do not deflate, as the attachments and pictures producers
    // store mostly are: zlib keeps them in stored blocks, so that a byte
    // changed in them still inflates, to other bytes.
    for (const QString& path : {QStringLiteral("Doc_0/Attachs/scan.bin"), QStringLiteral("Doc_0/Versions/V1/note.bin")}) {
        QByteArray& file = entries[path];
        // Each file's bytes come from its own seed, taken from the hash of its path, using the top
        // byte of each linear congruential step.
        quint32 next = quint32(qHash(path));
        for (char& byte : file) {
            next = next * 1664525u + 1013904223u;
            byte = char(next >> 24);
        }
    }
    entries[QStringLiteral("Doc_0/Res/picture.jpg")] = Jpeg(QSize(64, 48));
    entries[QStringLiteral("Doc_0/Res.xml")] =
        OfdFixture::ResXml(QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\">"
                                          "<ofd:MediaFile>picture.jpg</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"));
    QByteArray& document = entries[QStringLiteral("Doc_0/Document.xml")];
    // Res.xml is named as a DocumentRes by inserting it after the PageArea. The page gains image
    // 30 from media 20, a 64 × 48 mm box at 50,50.
    document.replace("</ofd:PageArea>", "</ofd:PageArea><ofd:DocumentRes>Res.xml</ofd:DocumentRes>");
    QByteArray& page = entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")];
    page.replace("</ofd:Layer>", "<ofd:ImageObject ID=\"30\" Boundary=\"50 50 64 48\" CTM=\"64 0 0 48 0 0\" "
                                 "ResourceID=\"20\"/></ofd:Layer>");
    QList<ZipBuilder::Entry> list;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        list << ZipBuilder::Entry(it.key(), it.value());
    // stored passes 0 as ZipBuilder::Zip's third argument; otherwise -1 is passed.
    QByteArray package = ZipBuilder::Zip(list, "UTF-8", stored ? 0 : -1);
    // Without damage the package is returned as zipped. When ZipBuilder::Damage cannot apply the
    // damage to entry, the result is empty.
    if (!damage.isEmpty() && !ZipBuilder::Damage(package, entry, damage, value))
        return QByteArray();
    return package;
}

HostileFixture::Entries HostileFixture::JpegClaimingHugeSize(int side, int wide, const QString& hugeScale)
{
    // The frame header (SOF0, FF C0) holds the height and the width after
    // its length and precision.
    QByteArray jpeg = Jpeg(QSize(64, 48));
    // In SOF0 the two marker bytes are followed by two length bytes and one precision byte, so the
    // height sits at offset 5 and the width at 7, each two bytes big-endian. Both are set to side,
    // so side 40000 writes 9C 40 twice. If the marker is missing, the picture keeps its true 64 ×
    // 48.
    const int frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (frame >= 0) {
        for (int k : {5, 7}) {
            jpeg[frame + k] = char((side >> 8) & 0xff);
            jpeg[frame + k + 1] = char(side & 0xff);
        }
    }
    const QString res = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\">"
                                       "<ofd:MediaFile>huge.jpg</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    // Object 5 scales the picture by hugeScale, given as text. wide more objects then each scale
    // it 5000 times, shifted left by i, with IDs from 6.
    QString objects = QStringLiteral("<ofd:ImageObject ID=\"5\" Boundary=\"0 0 210 297\" CTM=\"%1 0 0 %1 0 0\" "
                                     "ResourceID=\"20\"/>")
                          .arg(hugeScale);
    for (int i = 0; i < wide; ++i)
        objects += QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"0 0 210 297\" CTM=\"5000 0 0 5000 %2 0\" "
                                  "ResourceID=\"20\"/>")
                       .arg(6 + i)
                       .arg(-i);
    Entries entries = OfdFixture::Package({Layer(objects + Square(3))}, res);
    entries[QStringLiteral("Doc_0/Res/huge.jpg")] = jpeg;
    return entries;
}

HostileFixture::Entries HostileFixture::NoPageArea()
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    QByteArray& document = entries[QStringLiteral("Doc_0/Document.xml")];
    const int from = document.indexOf("<ofd:PageArea>");
    const int to = document.indexOf("</ofd:PageArea>");
    // Removes the PageArea element, tags and contents, from Document.xml; nothing changes when
    // either tag is missing or they come in the wrong order.
    if (from >= 0 && to > from)
        document.remove(from, to + int(strlen("</ofd:PageArea>")) - from);
    return entries;
}

// An entry whose name ends in a slash, as a folder's would, but which holds bytes.
HostileFixture::Entries HostileFixture::FolderEntryWithData(int bytes)
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    entries[QStringLiteral("Doc_0/Res/")] = QByteArray(bytes, 'x');
    return entries;
}

HostileFixture::Entries HostileFixture::EntryNameWithNul()
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    // The entry name has a NUL character between "a" and "b.txt".
    entries[QStringLiteral("Doc_0/Res/a") + QChar(0) + QStringLiteral("b.txt")] = QByteArray("behind a NUL");
    return entries;
}

HostileFixture::Entries HostileFixture::PagesStoredInCapitals()
{
    const Entries usual = OfdFixture::Package({Layer(Square(3)), Layer(Square(4, QStringLiteral("0 0 255")))});
    Entries entries;
    // Only names containing /Pages/ are upper-cased, in full (DOC_0/PAGES/PAGE_0/CONTENT.XML),
    // while Document.xml keeps naming them as before.
    for (auto it = usual.cbegin(); it != usual.cend(); ++it)
        entries[it.key().contains(QLatin1String("/Pages/")) ? it.key().toUpper() : it.key()] = it.value();
    return entries;
}

// Text 4 takes the given CTM and text 5 beside it takes none, both over the usual square and in
// font 5.
HostileFixture::Entries HostileFixture::TextOfMatrix(const QString& ctm)
{
    return OfdFixture::Package(
        {Layer(Square(3)
               + QStringLiteral("<ofd:TextObject ID=\"4\" Boundary=\"10 40 80 10\" Font=\"5\" Size=\"6\" CTM=\"%1\">"
                                "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">Hello</ofd:TextCode></ofd:TextObject>"
                                "<ofd:TextObject ID=\"5\" Boundary=\"10 60 80 10\" Font=\"5\" Size=\"6\">"
                                "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">World</ofd:TextCode></ofd:TextObject>")
                     .arg(ctm))},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"));
}

// objects go between the square and text 9, and resources after the font declaration.
HostileFixture::Entries HostileFixture::SquareAndText(const QString& objects, const QString& resources)
{
    return OfdFixture::Package(
        {Layer(Square(3) + objects
               + QStringLiteral("<ofd:TextObject ID=\"9\" Boundary=\"10 60 80 10\" Font=\"5\" Size=\"6\">"
                                "<ofd:TextCode X=\"0\" Y=\"7\" DeltaX=\"g 4 5\">World</ofd:TextCode></ofd:TextObject>"))},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>") + resources);
}

// Text 6 in font 11, with two codes, A and B. The CTM attribute is written only when ctm is not
// empty.
QString HostileFixture::TextOfCtm(const QString& ctm)
{
    return QStringLiteral("<ofd:TextObject ID=\"6\" Boundary=\"10 40 80 10\" Font=\"11\" Size=\"5\"%1>"
                          "<ofd:FillColor Value=\"0 0 255\"/><ofd:TextCode X=\"0\" Y=\"5\">A</ofd:TextCode>"
                          "<ofd:TextCode X=\"0\" Y=\"6\">B</ofd:TextCode></ofd:TextObject>")
        .arg(ctm.isEmpty() ? QString() : QStringLiteral(" CTM=\"%1\"").arg(ctm));
}

QString HostileFixture::TextResources()
{
    QString text = TextOfCtm(QString());
    // The text moves to 0,0 so that it sits at the origin of composite unit 20, which is 80 × 10.
    // The replace depends on TextOfCtm's Boundary text staying as it is.
    text.replace(QStringLiteral("Boundary=\"10 40 80 10\""), QStringLiteral("Boundary=\"0 0 80 10\""));
    return QStringLiteral("<ofd:Fonts><ofd:Font ID=\"11\" FontName=\"宋体\"/></ofd:Fonts>"
                          "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"20\" Width=\"80\" Height=\"10\">"
                          "<ofd:Content>%1</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")
        .arg(text);
}

// Draws unit 20 from TextResources at the text's original place, with the given CTM.
QString HostileFixture::CompositeOfCtm(const QString& ctm)
{
    return QStringLiteral("<ofd:CompositeObject ID=\"7\" ResourceID=\"20\" Boundary=\"10 40 80 10\" CTM=\"%1\"/>")
        .arg(ctm);
}

QString HostileFixture::TinyDashes(int entries, double entryMm, const QString& cap, bool curve)
{
    QStringList pattern;
    for (int i = 0; i < entries; ++i)
        pattern << QString::number(entryMm);
    return QStringLiteral("<ofd:PathObject ID=\"8\" Boundary=\"0 0 210 297\" Stroke=\"true\" Fill=\"false\" "
                          "LineWidth=\"100\" Cap=\"%1\" DashPattern=\"%2\"><ofd:StrokeColor Value=\"0 0 255\"/>"
                          "<ofd:AbbreviatedData>%3</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(cap, pattern.join(QLatin1Char(' ')),
             curve ? QStringLiteral("M 5 150 B 50 60 160 240 205 150") : QStringLiteral("M 5 150 L 205 150"));
}

// count copies of entry joined by blanks, with lead first when it is not empty: 3, "1" and "M"
// give "M 1 1 1".
QString HostileFixture::Repeated(int count, const QString& entry, const QString& lead)
{
    QStringList entries;
    if (!lead.isEmpty())
        entries << lead;
    for (int i = 0; i < count; ++i)
        entries << entry;
    return entries.join(QLatin1Char(' '));
}

// One horizontal line from x 5 to 195 per height, all joined into one piece of path data: {20, 40}
// gives "M 5 20 L 195 20 M 5 40 L 195 40".
QString HostileFixture::Rules(const QList<double>& heights)
{
    QStringList data;
    for (double y : heights)
        data << QStringLiteral("M 5 %1 L 195 %1").arg(y);
    return data.join(QLatin1Char(' '));
}

// A blue stroke 1 wide, dashed 4 on and 2 off; DashOffset appears only when offset is given.
QString HostileFixture::DashedLine(const QString& data, const QString& offset)
{
    return QStringLiteral("<ofd:PathObject ID=\"8\" Boundary=\"10 40 100 10\" Stroke=\"true\" Fill=\"false\" "
                          "LineWidth=\"1\" DashPattern=\"4 2\"%1><ofd:StrokeColor Value=\"0 0 255\"/>"
                          "<ofd:AbbreviatedData>%2</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(offset.isEmpty() ? QString() : QStringLiteral(" DashOffset=\"%1\"").arg(offset), data);
}

// A blue 40 mm square clipped to its top-left 20 mm by a first area; secondArea, if any, is added
// to the same Clip.
QString HostileFixture::ClippedSquare(const QString& secondArea)
{
    return QStringLiteral("<ofd:PathObject ID=\"4\" Boundary=\"50 10 40 40\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"0 0 255\"/><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 20 20\">"
                          "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>%1"
                          "</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(secondArea);
}

// A clip area covering the square from 25 to 35 in its path's coordinates, with the given Boundary
// and an optional CTM.
QString HostileFixture::ClipArea(const QString& ctm, const QString& boundary)
{
    return QStringLiteral("<ofd:Area%1><ofd:Path Boundary=\"%2\"><ofd:AbbreviatedData>M 25 25 L 35 25 L 35 35 L 25 35 C"
                          "</ofd:AbbreviatedData></ofd:Path></ofd:Area>")
        .arg(ctm.isEmpty() ? QString() : QStringLiteral(" CTM=\"%1\"").arg(ctm), boundary);
}

// A square filled by a radial shading from green to blue. attributes go on RadialShd as given, and
// empty data draws the 100 mm square.
QString HostileFixture::RadialSquare(const QString& attributes, const QString& data)
{
    return QStringLiteral("<ofd:PathObject ID=\"4\" Boundary=\"50 10 100 100\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor><ofd:RadialShd %1><ofd:Segment><ofd:Color Value=\"0 255 0\"/></ofd:Segment>"
                          "<ofd:Segment><ofd:Color Value=\"0 0 255\"/></ofd:Segment></ofd:RadialShd></ofd:FillColor>"
                          "<ofd:AbbreviatedData>%2</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(attributes, data.isEmpty() ? QStringLiteral("M 0 0 L 100 0 L 100 100 L 0 100 C") : data);
}

// The usual package with OFD.xml removed.
HostileFixture::Entries HostileFixture::NoPackageRoot()
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    entries.remove(QStringLiteral("OFD.xml"));
    return entries;
}

// A package with no page contents at all.
HostileFixture::Entries HostileFixture::NoPages()
{
    return OfdFixture::Package({});
}

// element names Shared.xml times over in Document.xml. The square loses its own fill colour and
// takes draw parameter 1000 from that part, which holds params red-filled parameters starting at
// 1000.
HostileFixture::Entries HostileFixture::ResourcePartNamedOften(const QString& element, int times, int params)
{
    QString names;
    names.reserve(times * 48);
    for (int i = 0; i < times; ++i)
        names += QStringLiteral("<ofd:%1>Shared.xml</ofd:%1>").arg(element);
    QString square = Square(3);
    square.replace(QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>"), QString());
    square.replace(QStringLiteral("Stroke=\"false\""), QStringLiteral("Stroke=\"false\" DrawParam=\"1000\""));
    Entries entries = OfdFixture::Package({Layer(square)}, QString(), names);
    QString list;
    list.reserve(params * 100);
    for (int i = 0; i < params; ++i)
        list += QStringLiteral("<ofd:DrawParam ID=\"%1\" LineWidth=\"0.5\"><ofd:FillColor Value=\"255 0 0\"/>"
                               "</ofd:DrawParam>")
                    .arg(1000 + i);
    entries[QStringLiteral("Doc_0/Shared.xml")] =
        OfdFixture::ResXml(QStringLiteral("<ofd:DrawParams>%1</ofd:DrawParams>").arg(list));
    return entries;
}

HostileFixture::Entries HostileFixture::DrawParamLoop(int params, int parts)
{
    // 60 squares a row, 3 mm apart.
    QStringList objects;
    // Object i draws with its own parameter, 1000 + i; objects go 60 to a row, 3 mm apart, with
    // rows wrapping after 90.
    for (int i = 0; i < params; ++i)
        objects << QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 2 2\" DrawParam=\"%4\">"
                                  "<ofd:AbbreviatedData>M 0 0 L 2 0 L 2 2 L 0 2 C</ofd:AbbreviatedData>"
                                  "</ofd:PathObject>")
                       .arg(10 + i)
                       .arg(10 + (i % 60) * 3)
                       .arg(10 + (i / 60) % 90 * 3)
                       .arg(1000 + i);
    const auto param = [params](int i) {
        const QString colour = i == 0 ? QStringLiteral("<ofd:StrokeColor Value=\"255 0 0\"/>") : QString();
        // Parameter i is relative to (i + 1) % params, so the last one points back at 1000 and the
        // chain forms a loop. Only 1000 has a stroke colour, and line widths cycle from 0.1 to
        // 0.9.
        return QStringLiteral("<ofd:DrawParam ID=\"%1\" Relative=\"%2\" LineWidth=\"0.%3\">%4</ofd:DrawParam>")
            .arg(1000 + i)
            .arg(1000 + (i + 1) % params)
            .arg(1 + i % 9)
            .arg(colour);
    };
    // The page's parts hold every link but the last, in order, part by part.
    QVector<QString> partParams(parts > 0 ? parts : 0);
    QString publicParams;
    for (int i = 0; i < params; ++i) {
        // With parts above 0, parameters 0 to params − 2 go to the page's parts in order, by i ×
        // parts / (params − 1), and the last goes to the public part. params 5 with parts 2 puts 0
        // and 1 in part 0, and 2 and 3 in part 1. The division runs only when params − 1 is at
        // least 1.
        if (parts <= 0 || i + 1 == params)
            publicParams += param(i);
        else
            partParams[int(qint64(i) * parts / (params - 1))] += param(i);
    }
    QString pageRes;
    for (int p = 0; p < partParams.size(); ++p)
        pageRes += QStringLiteral("<ofd:PageRes>Res_%1.xml</ofd:PageRes>").arg(p);
    // The page names its parts as PageRes, stored beside its content. The public part is named
    // through Package's third argument.
    Entries entries = OfdFixture::Package({pageRes + Layer(objects.join(QString()))}, QString(),
                                          QStringLiteral("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"));
    entries[QStringLiteral("Doc_0/PublicRes.xml")] = DrawParamsPart(publicParams);
    for (int p = 0; p < partParams.size(); ++p)
        entries[QStringLiteral("Doc_0/Pages/Page_0/Res_%1.xml").arg(p)] = DrawParamsPart(partParams.at(p));
    return entries;
}

HostileFixture::Entries HostileFixture::PagesOfLargeOwnResources(int pages, int bytes)
{
    static const QStringList colours = {QStringLiteral("255 0 0"), QStringLiteral("0 160 0"),
                                        QStringLiteral("0 0 255"), QStringLiteral("160 0 160"),
                                        QStringLiteral("0 160 160")};
    QString square = Square(3);
    // Every page draws the same square through parameter 1000 from its own PageRes.xml, with the
    // fill attributes removed.
    square.replace(QStringLiteral("Fill=\"true\" Stroke=\"false\""), QStringLiteral("DrawParam=\"1000\""));
    square.replace(QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>"), QString());
    const QString page = QStringLiteral("<ofd:PageRes>PageRes.xml</ofd:PageRes>") + Layer(square);
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << page;
    Entries entries = OfdFixture::Package(inners);
    for (int i = 0; i < pages; ++i) {
        // Each page's part sets 1000's stroke colour from five colours in turn (page index 6 gets
        // 0 160 0). It is then filled with plain parameters from 1001 on until it reaches bytes.
        QString list = QStringLiteral("<ofd:DrawParam ID=\"1000\" LineWidth=\"2\"><ofd:StrokeColor Value=\"%1\"/>"
                                      "</ofd:DrawParam>")
                           .arg(colours.at(i % colours.size()));
        list.reserve(bytes + 100);
        for (int id = 1001; list.size() < bytes; ++id)
            list += QStringLiteral("<ofd:DrawParam ID=\"%1\" LineWidth=\"0.5\"/>").arg(id);
        entries[QStringLiteral("Doc_0/Pages/Page_%1/PageRes.xml").arg(i)] = DrawParamsPart(list);
    }
    return entries;
}

HostileFixture::Entries HostileFixture::TemplatePartNamedOften(int times, int objects)
{
    QString templates;
    QString references;
    for (int i = 0; i < times; ++i) {
        templates += QStringLiteral("<ofd:TemplatePage ID=\"%1\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>").arg(100 + i);
        references += QStringLiteral("<ofd:Template TemplateID=\"%1\" ZOrder=\"Background\"/>").arg(100 + i);
    }
    // times templates, IDs from 100, all read from one part, and the page draws each of them.
    Entries entries = OfdFixture::Package({references + Layer(Square(3))}, QString(), templates);
    QString paths;
    paths.reserve(objects * 200);
    // The shared template part holds objects blue squares at 100,100, with IDs from 1000000.
    for (int i = 0; i < objects; ++i)
        paths += Square(1000000 + i, QStringLiteral("0 0 255")).replace(QStringLiteral("10 10 20 20"),
                                                                          QStringLiteral("100 100 20 20"));
    entries[QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"31\" Type=\"Background\">%1</ofd:Layer></ofd:Content>").arg(paths));
    return entries;
}

namespace {

// levels elements of that open and close tag around inner.
QString Nested(const QString& open, const QString& close, int levels, const QString& inner)
{
    // levels opening tags, then inner, then levels closing tags: 2 levels of <a> around x give
    // <a><a>x</a></a>.
    QString text;
    text.reserve(levels * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

QString NestedBlocks(int levels, int squareId)
{
    // Blue square squareId inside levels nested PageBlock elements.
    return Nested(QStringLiteral("<ofd:PageBlock>"), QStringLiteral("</ofd:PageBlock>"), levels,
                  Square(squareId, QStringLiteral("0 0 255")));
}

} // namespace

// The values DeepNesting accepts for place.
QStringList HostileFixture::NestingPlaces()
{
    return {QStringLiteral("page"),      QStringLiteral("area"),       QStringLiteral("actions"),
            QStringLiteral("template"),  QStringLiteral("composite"),  QStringLiteral("annotation"),
            QStringLiteral("outline"),   QStringLiteral("tag"),        QStringLiteral("docinfo")};
}

// Nests levels elements at place. In most cases page 1 is a plain square; an unknown place gives
// an empty map.
HostileFixture::Entries HostileFixture::DeepNesting(const QString& place, int levels)
{
    const QString first = Layer(Square(3));
    const QString unknown = QStringLiteral("<ofd:Extra>");
    const QString unknownEnd = QStringLiteral("</ofd:Extra>");
    if (place == QLatin1String("page"))
        return OfdFixture::Package({first, Layer(NestedBlocks(levels, 5))});
    // Unknown Extra elements nested inside page 2's Area, after its PhysicalBox.
    if (place == QLatin1String("area")) {
        return OfdFixture::Package(
            {first, QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>")
                        + Nested(unknown, unknownEnd, levels, QString()) + QStringLiteral("</ofd:Area>")
                        + Layer(Square(4))});
    }
    if (place == QLatin1String("actions"))
        return DeepActionsOnSecondPage(levels);
    // Page 2 draws template 30, whose layer holds the nested blocks.
    if (place == QLatin1String("template")) {
        Entries entries = OfdFixture::Package(
            {first, QStringLiteral("<ofd:Template TemplateID=\"30\"/>") + Layer(Square(4))}, QString(),
            QStringLiteral("<ofd:TemplatePage ID=\"30\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"));
        entries[QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")] = OfdFixture::PageXml(
            QStringLiteral("<ofd:Content><ofd:Layer ID=\"31\">%1</ofd:Layer></ofd:Content>").arg(NestedBlocks(levels, 32)));
        return entries;
    }
    if (place == QLatin1String("composite")) {
        return OfdFixture::Package(
            {first, Layer(QStringLiteral("<ofd:CompositeObject ID=\"4\" Boundary=\"0 0 100 100\" ResourceID=\"10\"/>"))},
            QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"10\" Width=\"100\" Height=\"100\">"
                           "<ofd:Content>%1</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")
                .arg(NestedBlocks(levels, 11)));
    }
    if (place == QLatin1String("annotation")) {
        Entries entries = Annotated(
            QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"));
        entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] =
            AnnotFile(QStringLiteral("<ofd:Annot ID=\"100\" Type=\"Stamp\"><ofd:Appearance Boundary=\"40 40 20 20\">%1"
                                     "</ofd:Appearance></ofd:Annot>")
                          .arg(NestedBlocks(levels, 101)));
        return entries;
    }
    // One chain of outline entries, each inside the one before.
    if (place == QLatin1String("outline")) {
        return OfdFixture::Package(
            {first, Layer(Square(4))}, QString(), QString(),
            QStringLiteral("<ofd:Outlines>%1</ofd:Outlines>")
                .arg(Nested(QStringLiteral("<ofd:OutlineElem Title=\"deeper\">"), QStringLiteral("</ofd:OutlineElem>"),
                            levels, QString())));
    }
    // A custom tag file with levels nested Part elements around a single x.
    if (place == QLatin1String("tag")) {
        return SquareWithTagFile(
            1, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><t:Invoice xmlns:t=\"urn:t\">%1</t:Invoice>")
                   .arg(Nested(QStringLiteral("<t:Part>"), QStringLiteral("</t:Part>"), levels, QStringLiteral("x")))
                   .toUtf8());
    }
    // Nested CustomDatas elements inside DocInfo, in a rewritten OFD.xml.
    if (place == QLatin1String("docinfo")) {
        Entries entries = OfdFixture::Package({first, Layer(Square(4))});
        entries[QStringLiteral("OFD.xml")] =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 Version=\"1.0\" DocType=\"OFD\">"
                           "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d0</ofd:DocID>%2</ofd:DocInfo>"
                           "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>")
                .arg(kNs, Nested(QStringLiteral("<ofd:CustomDatas>"), QStringLiteral("</ofd:CustomDatas>"), levels,
                                 QString()))
                .toUtf8();
        return entries;
    }
    return Entries();
}

HostileFixture::Entries HostileFixture::SignatureNamedOften(Entries signedPackage, int times)
{
    // Rewrites a signed package's signature list with times entries, IDs from 1. They name the
    // same Signature.xml, alternately from the root and relative to the list, and MaxSignId is set
    // to times.
    const QString spellings[] = {QStringLiteral("/Doc_0/Signs/Sign_0/Signature.xml"),
                                 QStringLiteral("Sign_0/Signature.xml")};
    QString list;
    list.reserve(times * 64);
    for (int i = 0; i < times; ++i)
        list += QStringLiteral("<ofd:Signature ID=\"%1\" BaseLoc=\"%2\"/>").arg(i + 1).arg(spellings[i % 2]);
    signedPackage[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures %1><ofd:MaxSignId>%2</ofd:MaxSignId>"
                       "%3</ofd:Signatures>")
            .arg(kNs)
            .arg(times)
            .arg(list)
            .toUtf8();
    return signedPackage;
}

HostileFixture::Entries HostileFixture::SignatureListOfManyBodies(Entries signedPackage, int times)
{
    QByteArray& root = signedPackage[QStringLiteral("OFD.xml")];
    // The first DocBody is copied times after itself. Each copy's DocID gets the prefix n_ (1_,
    // 2_, ...), so no two copies match.
    const int from = root.indexOf("<ofd:DocBody>");
    const int to = root.indexOf("</ofd:DocBody>") + int(std::strlen("</ofd:DocBody>"));
    const QByteArray body = root.mid(from, to - from);
    QByteArray bodies;
    bodies.reserve(times * (body.size() + 8));
    for (int i = 0; i < times; ++i) {
        QByteArray copy = body;
        copy.replace(QByteArray("<ofd:DocID>"), "<ofd:DocID>" + QByteArray::number(i + 1) + '_');
        bodies += copy;
    }
    root.insert(to, bodies);
    return signedPackage;
}

HostileFixture::Entries HostileFixture::ManySignatures(int count)
{
    Entries entries = OfdFixture::Package({Layer(Square(3))});
    OfdFixture::AddSignature(entries, {1});
    const QString first = QStringLiteral("Doc_0/Signs/Sign_0/");
    QString list;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("Doc_0/Signs/Sign_%1/").arg(i);
        // Sign_0's three files from AddSignature are copied to Sign_0 through Sign_count−1 (Sign_0
        // onto itself), and the list is rewritten to name each one, so every signature is a
        // byte-for-byte copy of the first.
        for (const QString& name : {QStringLiteral("Signature.xml"), QStringLiteral("SignedValue.dat"),
                                    QStringLiteral("Seal.esl")})
            entries[folder + name] = entries.value(first + name);
        list += QStringLiteral("<ofd:Signature ID=\"%1\" Type=\"Seal\" BaseLoc=\"Sign_%2/Signature.xml\"/>")
                    .arg(i + 1)
                    .arg(i);
    }
    entries[QStringLiteral("Doc_0/Signs/Signatures.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures %1><ofd:MaxSignId>%2</ofd:MaxSignId>"
                       "%3</ofd:Signatures>")
            .arg(kNs)
            .arg(count)
            .arg(list)
            .toUtf8();
    return entries;
}

// A 40 × 40 mm seal drawn as a zipped OFD page: a red ring, a five-pointed star turned by variant
// degrees, and eight characters round the top, each rotated to follow the ring.
QByteArray HostileFixture::OfdSealPicture(int variant)
{
    // 40 x 40 mm: a ring of 2 mm round the centre, a star in the middle and
    // eight characters along the top of the ring, each turned to follow it.
    const double pi = 3.14159265358979323846;
    QString star;
    for (int i = 0; i < 10; ++i) {
        // Ten points every 36°, tips at radius 9 and notches at 3.6, centred at 10,10 in the
        // star's 20 mm box, which sits at the page centre.
        const double angle = (variant + i * 36) * pi / 180;
        const double radius = i % 2 == 0 ? 9 : 3.6;
        star += QStringLiteral("%1 %2 %3 ")
                    .arg(i == 0 ? QStringLiteral("M") : QStringLiteral("L"))
                    .arg(10 + radius * std::sin(angle), 0, 'f', 3)
                    .arg(10 - radius * std::cos(angle), 0, 'f', 3);
    }
    // The ring is two half-circle arcs of radius 18 round 19,19 in a box starting at 1,1, so its
    // centre is the page centre.
    QString objects = QStringLiteral(
        "<ofd:PathObject ID=\"3\" Boundary=\"1 1 38 38\" LineWidth=\"2\" Fill=\"false\">"
        "<ofd:StrokeColor Value=\"230 0 0\"/>"
        "<ofd:AbbreviatedData>M 37 19 A 18 18 0 1 1 1 19 A 18 18 0 1 1 37 19 C</ofd:AbbreviatedData></ofd:PathObject>"
        "<ofd:PathObject ID=\"4\" Boundary=\"10 10 20 20\" Stroke=\"false\" Fill=\"true\">"
        "<ofd:FillColor Value=\"230 0 0\"/><ofd:AbbreviatedData>%1C</ofd:AbbreviatedData></ofd:PathObject>")
                          .arg(star);
    const QString name = QStringLiteral("电子印章测试专用");
    for (int i = 0; i < name.size(); ++i) {
        // Characters sit from -70° to 70° in 20° steps, 14 mm from the centre; the first is at
        // 6.844, 15.212. Their CTM (cos, sin, -sin, cos) turns each character by its angle, and
        // the 5 mm boundary is centred on its point.
        const double angle = (-70 + i * 20) * pi / 180;
        const double x = 20 + 14 * std::sin(angle);
        const double y = 20 - 14 * std::cos(angle);
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 5 5\" Font=\"2\" Size=\"4\" "
                                  "CTM=\"%4 %5 %6 %4 0 0\"><ofd:FillColor Value=\"230 0 0\"/>"
                                  "<ofd:TextCode X=\"-2\" Y=\"2\">%7</ofd:TextCode></ofd:TextObject>")
                       .arg(10 + i)
                       .arg(x - 2.5, 0, 'f', 3)
                       .arg(y - 2.5, 0, 'f', 3)
                       .arg(std::cos(angle), 0, 'f', 4)
                       .arg(std::sin(angle), 0, 'f', 4)
                       .arg(-std::sin(angle), 0, 'f', 4)
                       .arg(name.at(i));
    }
    return ZipBuilder::ZipMap(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 40 40</ofd:PhysicalBox></ofd:Area>") + Layer(objects)},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"宋体\" FamilyName=\"宋体\"/></ofd:Fonts>")));
}

namespace {

// The CRC of PNG chunks (ISO 3309), over type and data.
quint32 PngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // Bitwise reflected CRC-32. The mask 0 − (crc & 1) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is applied only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

QByteArray BigEndian32(quint32 value)
{
    // Most significant byte first: 13 gives 00 00 00 0D.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

} // namespace

QByteArray HostileFixture::LargePngSealPicture(int side, int variant)
{
    // The picture for each side is drawn once and kept for the whole process. Each variant only
    // adds a tEXt chunk, so variants share pixels but differ in bytes.
    static QMap<int, QByteArray> drawn;
    QByteArray& png = drawn[side];
    if (png.isEmpty()) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor red(230, 0, 0);
        painter.setPen(QPen(red, side / 20.0));
        painter.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
        const double pi = 3.14159265358979323846;
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double radius = side * (i % 2 == 0 ? 0.25 : 0.1);
            star << QPointF(side / 2.0 + radius * std::sin(i * 36 * pi / 180),
                            side / 2.0 - radius * std::cos(i * 36 * pi / 180));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawPolygon(star);
        painter.end();
        // Ink is uneven, as on a scanned seal (about 780 KB at 4096 pixels).
        quint32 seed = 12345;
        // Noise goes on every fourth row and only where there is ink: red is lowered by 0 to 2,
        // green and blue are set to 0, and alpha is kept.
        for (int y = 0; y < side; y += 4) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                if (qAlpha(line[x]) == 0)
                    continue;
                seed = seed * 1103515245u + 12345u;
                line[x] = qRgba(qRed(line[x]) - int((seed >> 16) % 3), 0, 0, qAlpha(line[x]));
            }
        }
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // After the signature and the header chunk (8 + 25 bytes).
    const QByteArray chunk = QByteArray("tEXt") + QByteArray("Variant") + '\0' + QByteArray::number(variant);
    // The chunk goes after the 8-byte signature and the 25-byte header chunk. Its length field
    // leaves out the 4-byte type, while the CRC covers type and data; variant 7 makes a 13-byte
    // chunk with length 9.
    return png.left(33) + BigEndian32(quint32(chunk.size() - 4)) + chunk + BigEndian32(PngCrc(chunk)) + png.mid(33);
}

HostileFixture::Entries HostileFixture::ManySealedSignatures(int count, const QList<QByteArray>& seals)
{
    Entries entries = ManySignatures(count);
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("Doc_0/Signs/Sign_%1/").arg(i);
        // Each signature's 40 mm box goes on a grid 5 across and 7 down from 5,5, repeating after
        // 35; signature 7 lands at 85, 45. The replace looks for the 10 mm boundary that
        // AddSignature wrote.
        const QString boundary = QStringLiteral("%1 %2 40 40").arg(5 + 40 * (i % 5)).arg(5 + 40 * (i / 5 % 7));
        entries[folder + QStringLiteral("Signature.xml")].replace("Boundary=\"0 0 10 10\"",
                                                                  QStringLiteral("Boundary=\"%1\"").arg(boundary).toUtf8());
        // When seals are given they are handed out in turn; otherwise each signature keeps the
        // seal copied from Sign_0.
        if (!seals.isEmpty())
            entries[folder + QStringLiteral("Seal.esl")] = seals.at(i % seals.size());
    }
    return entries;
}

QStringList HostileFixture::RootNamers()
{
    return {QStringLiteral("attachment"), QStringLiteral("custom tag"), QStringLiteral("annotation"),
            QStringLiteral("MediaFile"), QStringLiteral("FontFile")};
}

// Each namer points at /OFD.xml, the package root, from a different kind of location; an unknown
// namer gives an empty map.
HostileFixture::Entries HostileFixture::RootNamedBy(const QString& namer)
{
    if (namer == QLatin1String("attachment"))
        return SquareWithList(QStringLiteral("Attachments"), QStringLiteral("Attachs/Attachments.xml"),
                              QStringLiteral("<ofd:Attachment ID=\"10%1\" Name=\"root\" Format=\"xml\">"
                                             "<ofd:FileLoc>/OFD.xml</ofd:FileLoc></ofd:Attachment>"),
                              1);
    if (namer == QLatin1String("custom tag"))
        return SquareWithList(QStringLiteral("CustomTags"), QStringLiteral("Tags/CustomTags.xml"),
                              QStringLiteral("<ofd:CustomTag NameSpace=\"urn:t%1\"><ofd:FileLoc>/OFD.xml</ofd:FileLoc>"
                                             "</ofd:CustomTag>"),
                              1);
    if (namer == QLatin1String("annotation"))
        return Annotated(QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>/OFD.xml</ofd:FileLoc></ofd:Page>"));
    if (namer == QLatin1String("MediaFile"))
        return OfdFixture::Package({Layer(Square(3))},
                                   QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\">"
                                                  "<ofd:MediaFile>/OFD.xml</ofd:MediaFile></ofd:MultiMedia>"
                                                  "</ofd:MultiMedias>"));
    if (namer == QLatin1String("FontFile"))
        return OfdFixture::Package({Layer(Square(3))},
                                   QStringLiteral("<ofd:Fonts><ofd:Font ID=\"21\" FontName=\"Root\">"
                                                  "<ofd:FontFile>/OFD.xml</ofd:FontFile></ofd:Font></ofd:Fonts>"));
    return Entries();
}

HostileFixture::Entries HostileFixture::PagePartNamedOften(int pages, int objects)
{
    QString content = Square(3);
    content.reserve(objects * 240);
    // Page content is the square plus objects blue squares of 2 mm, 180 to a row at 1 mm steps
    // from 10,100.
    for (int i = 0; i < objects; ++i)
        content += Square(100 + i, QStringLiteral("0 0 255"))
                       .replace(QStringLiteral("10 10 20 20"), QStringLiteral("%1 %2 2 2").arg(10 + i % 180).arg(100 + i / 180 % 180));
    Entries entries = OfdFixture::Package({Layer(content)});
    QString list;
    for (int i = 0; i < pages; ++i)
        list += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>").arg(i + 1);
    QByteArray& document = entries[QStringLiteral("Doc_0/Document.xml")];
    // The single page entry that Package wrote is replaced by pages entries, IDs from 1, all
    // pointing at the same content part; nothing changes when that entry's text differs.
    document.replace("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>", list.toUtf8());
    return entries;
}

HostileFixture::Entries HostileFixture::PagesOfOneId(bool annotated)
{
    const QString list = QStringLiteral("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
    Entries entries = OfdFixture::Package({Layer(Square(3)), Layer(Square(4, QStringLiteral("0 0 255")))}, QString(),
                                          QString(), annotated ? list : QString());
    // Page 2's ID is rewritten to 1, so both pages share ID 1. With annotated, the annotation list
    // for PageID 1 and the signature on page 1 could fit either page.
    entries[QStringLiteral("Doc_0/Document.xml")].replace("<ofd:Page ID=\"2\"", "<ofd:Page ID=\"1\"");
    if (annotated) {
        entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
            (QStringLiteral("<ofd:Annotations %1><ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc>"
                            "</ofd:Page></ofd:Annotations>")
                 .arg(kNs))
                .toUtf8();
        entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = AnnotFile(Annot(100));
        OfdFixture::AddSignature(entries, {1});
    }
    return entries;
}

HostileFixture::Entries HostileFixture::Jbig2ClaimingSize(quint32 width, quint32 height)
{
    const QString res = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\" Format=\"GBIG2\">"
                                       "<ofd:MediaFile>claim.jb2</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    const QString image = QStringLiteral("<ofd:ImageObject ID=\"5\" Boundary=\"100 100 50 50\" CTM=\"50 0 0 50 0 0\" "
                                         "ResourceID=\"20\"/>");
    Entries entries = OfdFixture::Package({Layer(image + Square(3))}, res);
    // The media, declared as GBIG2, is a blank page from Jbig2Fixture claiming width × height. It
    // is drawn as a 50 mm image at 100,100.
    entries[QStringLiteral("Doc_0/Res/claim.jb2")] = Jbig2Fixture::BlankPage(width, height);
    return entries;
}
