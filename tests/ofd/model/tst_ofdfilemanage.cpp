/*
 * Tests for opening a whole OFD package through OfdFileManage. A package is built in memory as a
 * map from entry path to bytes, handed to fixture helpers to open, then queried. The tests check
 * page lists, template and resource lookup by numeric ID, how failed opens still answer, white
 * space around locations, and the size limit on XML parts. They also check page boxes read on
 * several threads and one parsed OFD.xml shared by many documents. unresolvedReferences walks
 * every Content.xml in the reader and asks the opened document for each Font, DrawParam,
 * ResourceID and ColorSpace it names, so the sample test can check real files end to end.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdxmlsignature.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QtTest>

namespace {

// A minimal page part with an empty Content. It is used for the template and both pages, so
// fetched bytes can be compared with it directly.
const QByteArray kPage = "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content/></ofd:Page>";

// One document with two pages, a template, a public and a document resource part.
QMap<QString, QByteArray> package()
{
    QMap<QString, QByteArray> entries;
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml({QStringLiteral("Doc_0/Document.xml")});
    // Document part: MaxUnitID 20, a default physical box of 210 by 297, one template whose ID is
    // written 03, and two pages with IDs 1 and 9.
    entries[QStringLiteral("Doc_0/Document.xml")] = OfdFixture::DocumentXml(QStringLiteral(
        "<ofd:CommonData><ofd:MaxUnitID>20</ofd:MaxUnitID>"
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
        "<ofd:TemplatePage ID=\"03\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
        "<ofd:Page ID=\"9\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages>"));
    // Public resources: font 1 with a file and font 2 without. A Typeface and a later Font both
    // have ID 4. There is also colour space 5 (GRAY, 4 bits) and draw parameter 3 next to an
    // element spelled drawParam.
    entries[QStringLiteral("Doc_0/PublicRes.xml")] = OfdFixture::ResXml(QStringLiteral(
        "<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"Public\"><ofd:FontFile>font_1.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"2\" FontName=\"System\" Bold=\"TRUE\"/>"
        "<ofd:Typeface ID=\"4\" FontName=\"Early\"/><ofd:Font ID=\"4\" FontName=\"Late\"/></ofd:Fonts>"
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"5\" Type=\"GRAY\" BitsPerComponent=\"4\"/></ofd:ColorSpaces>"
        "<ofd:DrawParams><ofd:DrawParam ID=\"3\" LineWidth=\"0.5\"/><ofd:drawParam ID=\"6\"/>"
        "</ofd:DrawParams>"));
    // Document resources: a second font 1, which the public one shadows, media 7 with a file, and
    // a composite unit whose ID is written 08.
    entries[QStringLiteral("Doc_0/DocumentRes.xml")] = OfdFixture::ResXml(QStringLiteral(
        "<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"Document\"/></ofd:Fonts>"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\" Format=\"PNG\">"
        "<ofd:MediaFile>image_7.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"08\" Width=\"1\" Height=\"1\">"
        "<ofd:Content/></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>"));
    // FontFile font_1.ttf resolves to this entry under Doc_0/Res. No image entry is added; only
    // the media path is checked.
    entries[QStringLiteral("Doc_0/Res/font_1.ttf")] = "FONT-1";
    entries[QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")] = kPage;
    entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] = kPage;
    entries[QStringLiteral("Doc_0/Pages/Page_1/Content.xml")] = kPage;
    return entries;
}

// Every resource ID that page and template contents of the package refer to
// and the document does not resolve, as "Kind ID".
QStringList unresolvedReferences(OfdFileManage& document)
{
    QStringList missing;
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    for (const QString& path : reader->GetFilePathList()) {
        if (!path.endsWith(QLatin1String("Content.xml")))
            continue;
        // Depth-first walk with an explicit stack: each Content.xml root is pushed, and every
        // popped node pushes its children. A part that fails to parse gives a null node, which is
        // skipped.
        QList<QSharedPointer<XmlNode> > pending{XmlNode::FromData(reader->GetFileContent(path))};
        while (!pending.isEmpty()) {
            const QSharedPointer<XmlNode> node = pending.takeLast();
            if (node.isNull())
                continue;
            pending.append(node->GetChildren().toList());
            const QString font = node->GetAttr(QStringLiteral("Font"));
            if (!font.isNull()) {
                // A font is missing when no record exists. Its file is missing when the record
                // names one but holds no bytes, or bytes that differ from the package entry.
                const QSharedPointer<OfdTypeFont> record = document.GetFont(InputFontId(font.toInt()));
                if (record.isNull())
                    missing << QStringLiteral("Font ") + font;
                else if (!record->FontFile.isEmpty()
                         && (record->fontData.isEmpty()
                             || record->fontData != reader->GetFileContent(record->FontFile)))
                    missing << QStringLiteral("FontFile ") + record->FontFile;
            }
            const QString param = node->GetAttr(QStringLiteral("DrawParam"));
            // The second argument is 0 here; opensAndAnswers shows the same record returned for 1
            // and 9.
            if (!param.isNull() && document.GetDrawParam(param.toInt(), 0).isNull())
                missing << QStringLiteral("DrawParam ") + param;
            const QString resource = node->GetAttr(QStringLiteral("ResourceID"));
            // A ResourceID may name either media or a composite graphic unit, so it counts as
            // missing only when both lookups fail.
            if (!resource.isNull() && document.GetMultiMedia(resource.toInt(), 0).isNull()
                && document.GetCompositeGraphicUnit(resource.toInt(), 0).isNull())
                missing << QStringLiteral("ResourceID ") + resource;
            const QString space = node->GetAttr(QStringLiteral("ColorSpace"));
            // An unknown colour space gives a fallback record with ID 0 instead of null (see
            // opensAndAnswers), so a differing ID marks the reference as unresolved.
            if (!space.isNull() && document.GetColorSpace(space.toInt())->ID != space.toInt())
                missing << QStringLiteral("ColorSpace ") + space;
        }
    }
    // Without repeats and sorted, the list compares directly with the dangling column.
    missing.removeDuplicates();
    missing.sort();
    return missing;
}

// Global so the plain-function message handler can increment it; the threaded test resets it
// before use.
int refusedWarnings = 0;

// Counts only warnings containing "XML part refused". Every message passed here is swallowed, not
// forwarded to the previous handler.
void CountRefusals(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("XML part refused")))
        ++refusedWarnings;
}

} // namespace

// Opening a document: OFD.xml, Document.xml, resources and signature list.
class TestOfdFileManage : public QObject
{
    Q_OBJECT

private slots:
    void opensAndAnswers();
    void openingFailures_data();
    void openingFailures();
    void locationsWithWhiteSpaceAround();
    void idsCountPerObject();
    void partsOutliveTheirDocument();
    void oversizedXmlPartLeavesItsPageEmpty();
    void longDocumentReadsEveryPageBox();
    void documentsOfOnePackageShareOneRootParse();
    void everySampleOpens_data();
    void everySampleOpens();
};

// Opens package() at document index 0 and checks each lookup against what package() wrote.
void TestOfdFileManage::opensAndAnswers()
{
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(package(), 0, &ok);
    QVERIFY(ok);
    QCOMPARE(doc->GetOfdFileCount(), 1);
    QCOMPARE(doc->GetPageCount(), 2);
    QCOMPARE(doc->GetPageInfo(1)->pageId, QStringLiteral("9"));
    QCOMPARE(doc->GetPageInfo(1)->contentPath, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    QVERIFY(doc->GetPageInfo(2).isNull());
    // GetFileContent also accepts a path with a leading slash.
    QCOMPARE(doc->GetFileContent(QStringLiteral("/Doc_0/Res/font_1.ttf")), QByteArray("FONT-1"));

    // The template written "03" is found by number by every lookup.
    QCOMPARE(doc->GetTemplateIndex(3), 0);
    QCOMPARE(doc->GetTemplatePagePath(3), QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"));
    QCOMPARE(doc->GetTemplatePageData(3), kPage);
    QVERIFY(doc->GetTemplatePageData(4).isEmpty());

    // Public parts answer first; font files come with their bytes.
    const QSharedPointer<OfdTypeFont> font = doc->GetFont(InputFontId(1));
    QCOMPARE(font->FontName, QStringLiteral("Public"));
    QCOMPARE(font->FontFile, QStringLiteral("Doc_0/Res/font_1.ttf"));
    QCOMPARE(font->fontData, QByteArray("FONT-1"));
    const QSharedPointer<OfdTypeFont> system = doc->GetFont(InputFontId(2));
    QVERIFY(system->FontFile.isEmpty() && system->fontData.isEmpty());
    QVERIFY(system->Bold);
    // Font 3 is declared nowhere, so the lookup returns null instead of a default font.
    QVERIFY(doc->GetFont(InputFontId(3)).isNull());
    // Any child of Fonts is a font, the later of one ID wins; draw parameters
    // must be named exactly.
    QCOMPARE(doc->GetFont(InputFontId(4))->FontName, QStringLiteral("Late"));
    QVERIFY(doc->GetDrawParam(6, 1).isNull());

    // The second argument does not change the result: both calls return the same record. Its two
    // attributes are ID and LineWidth.
    QCOMPARE(doc->GetDrawParam(3, 1), doc->GetDrawParam(3, 9));
    QCOMPARE(doc->GetDrawParam(3, 1)->attrs.size(), 2);
    QCOMPARE(doc->GetMultiMedia(7, 1)->MediaFile, QStringLiteral("Doc_0/Res/image_7.png"));
    QCOMPARE(doc->GetMultiMedia(7, 1)->GetFileExt(), QStringLiteral("png"));
    // ID 8 belongs to a composite unit, not to media; each lookup searches only its own kind.
    QVERIFY(doc->GetMultiMedia(8, 1).isNull());
    // Written "08", found as 8 like every other resource ID.
    QVERIFY(!doc->GetCompositeGraphicUnit(8, 1).isNull());
    QVERIFY(doc->GetCompositeGraphicUnit(7, 1).isNull());

    QCOMPARE(doc->GetColorSpace(5)->Type, QStringLiteral("GRAY"));
    QCOMPARE(doc->GetColorSpace(5)->BitsPerComponent, 4);
    // An undeclared colour space still yields a record: ID 0, RGB, 8 bits per component.
    const QSharedPointer<OfdTypeColorSpace> fallback = doc->GetColorSpace(6);
    QVERIFY(fallback);
    QCOMPARE(fallback->ID, 0);
    QVERIFY(fallback->IsRGB());
    QCOMPARE(fallback->BitsPerComponent, 8);

    QVERIFY(doc->GetOutline().isNull());
    QVERIFY(doc->GetPermissions()->printable);
    QList<QSharedPointer<OfdXmlSignature> > signatures;
    // A package that declares no signatures gives 0.
    QCOMPARE(doc->GetSignature(0, signatures), 0);
}

void TestOfdFileManage::openingFailures_data()
{
    // Each row removes entries or replaces OFD.xml, then gives the expected open result, document
    // count, page count and name of font 1. A failed open can still report the DocBody count while
    // reporting zero pages. Without PublicRes, the document part's font 1, named Document, answers
    // instead.
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QByteArray>("root"); // replaces OFD.xml when not empty
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("font"); // FontName of font 1, "" when unknown
    QTest::newRow("whole") << QStringList() << QByteArray() << 0 << true << 1 << 2 << "Public";
    QTest::newRow("no OFD.xml") << QStringList({"OFD.xml"}) << QByteArray() << 0 << false << 0 << 0 << "";
    QTest::newRow("OFD.xml not XML") << QStringList() << QByteArray("not xml") << 0 << false << 0 << 0 << "";
    // Index 1 of a root with one DocBody fails, but the single DocBody is still counted.
    QTest::newRow("second document of one") << QStringList() << QByteArray() << 1 << false << 1 << 0 << "";
    // DocBody 1 names the real Doc_0 part with a leading slash. Opening index 1 succeeds even
    // though DocBody 0 names a part the package lacks.
    QTest::newRow("second document") << QStringList()
                                     << OfdFixture::RootXml({"Doc_9/Document.xml", "/Doc_0/Document.xml"})
                                     << 1 << true << 2 << 2 << "Public";
    QTest::newRow("DocRoot names a missing part") << QStringList({"Doc_0/Document.xml"}) << QByteArray() << 0
                                                  << false << 1 << 0 << "";
    QTest::newRow("no DocRoot") << QStringList()
                                << QByteArray("<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                              "<ofd:DocBody/></ofd:OFD>")
                                << 0 << false << 1 << 0 << "";
    QTest::newRow("missing PublicRes") << QStringList({"Doc_0/PublicRes.xml"}) << QByteArray() << 0 << true
                                       << 1 << 2 << "Document";
    // A missing font file does not fail the open: the font keeps its path but carries no bytes.
    QTest::newRow("missing font file") << QStringList({"Doc_0/Res/font_1.ttf"}) << QByteArray() << 0 << true
                                       << 1 << 2 << "Public";
}

void TestOfdFileManage::openingFailures()
{
    QFETCH(QStringList, removed);
    QFETCH(QByteArray, root);
    QFETCH(int, index);
    QFETCH(bool, parsed);
    QFETCH(int, documents);
    QFETCH(int, pages);
    QFETCH(QString, font);
    QMap<QString, QByteArray> entries = package();
    for (const QString& name : removed)
        entries.remove(name);
    if (!root.isEmpty())
        entries[QStringLiteral("OFD.xml")] = root;
    // ok starts as the opposite of the expected result, so the comparison proves that Open wrote
    // it.
    bool ok = !parsed;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries, index, &ok);
    QCOMPARE(ok, parsed);
    QCOMPARE(doc->GetOfdFileCount(), documents);
    QCOMPARE(doc->GetPageCount(), pages);
    const QSharedPointer<OfdTypeFont> first = doc->GetFont(InputFontId(1));
    QCOMPARE(first ? first->FontName : QString(), font);
    // The font bytes must be empty exactly when the row removed that font file.
    if (first && !first->FontFile.isEmpty())
        QCOMPARE(first->fontData.isEmpty(), removed.contains(first->FontFile));
    // A document that did not open still answers every lookup.
    QVERIFY(doc->GetColorSpace(1));
    // Template 3 is expected only in rows that read the pages; rows with zero pages expect -1.
    QCOMPARE(doc->GetTemplateIndex(3), pages ? 0 : -1);
}

// Locations are URIs, which the format's schema reads with the white space
// around them collapsed: a package written with line breaks and spaces
// around every location opens as the one without, inner spaces kept.
void TestOfdFileManage::locationsWithWhiteSpaceAround()
{
    QMap<QString, QByteArray> entries = package();
    // Adds an Annotations part whose FileLoc has an inner space, so the inner-space rule is
    // exercised on a real lookup.
    entries[QStringLiteral("Doc_0/Document.xml")].replace(
        "</ofd:Pages>", "</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        "<ofd:Annotations xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Page PageID=\"1\">"
        "<ofd:FileLoc>Page 0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>";
    entries[QStringLiteral("Doc_0/Annots/Page 0/Annotation.xml")] =
        "<ofd:PageAnnot xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Annot ID=\"11\" Type=\"Link\">"
        "<ofd:Appearance Boundary=\"0 0 10 10\"/></ofd:Annot></ofd:PageAnnot>";
    // Matches the text of every location element. The replacement puts a newline and indentation
    // on each side of the location.
    const QRegularExpression text(QStringLiteral(
        "<ofd:(DocRoot|PublicRes|DocumentRes|FontFile|MediaFile|Annotations|FileLoc)>([^<]*)</"));
    // For BaseLoc attributes, a literal newline goes before the value and an encoded newline plus
    // a tab after it.
    const QRegularExpression attribute(QStringLiteral("BaseLoc=\"([^\"]*)\""));
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.key().endsWith(QLatin1String(".xml")))
            continue;
        QString xml = QString::fromUtf8(it.value());
        xml.replace(text, QStringLiteral("<ofd:\\1>\n    \\2\n  </"));
        // A line break in an attribute is read as a space; written as a
        // character reference it stays one.
        xml.replace(attribute, QStringLiteral("BaseLoc=\"\n \\1&#10;\t\""));
        it.value() = xml.toUtf8();
    }
    // Confirms that the rewrite reached OFD.xml before the package is opened.
    QVERIFY(entries.value(QStringLiteral("OFD.xml")).contains("<ofd:DocRoot>\n    Doc_0/Document.xml\n  </"));

    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries, 0, &ok);
    QVERIFY(ok);
    QCOMPARE(doc->GetPageCount(), 2);
    QCOMPARE(doc->GetPageInfo(1)->contentPath, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    QCOMPARE(doc->GetTemplatePageData(3), kPage);
    const QSharedPointer<OfdTypeFont> font = doc->GetFont(InputFontId(1));
    QCOMPARE(font->FontFile, QStringLiteral("Doc_0/Res/font_1.ttf"));
    QCOMPARE(font->fontData, QByteArray("FONT-1"));
    QCOMPARE(doc->GetFont(InputFontId(1))->FontName, QStringLiteral("Public"));
    QCOMPARE(doc->GetMultiMedia(7, 1)->MediaFile, QStringLiteral("Doc_0/Res/image_7.png"));
    QCOMPARE(doc->GetMultiMedia(7, 1)->GetFileExt(), QStringLiteral("png"));
    // The annotation list for page 1 is reached through the padded Annotations location and then
    // the padded FileLoc with its inner space.
    const QSharedPointer<OfdXmlAnnotationManage> annotations = doc->GetPageAnnotGroup(1);
    QVERIFY(annotations);
    QCOMPARE(annotations->GetAnnotations().size(), 1);
}

void TestOfdFileManage::idsCountPerObject()
{
    OfdFileManage first;
    OfdFileManage second;
    // File IDs come from a count across objects, so an object constructed next gets the next ID.
    QCOMPARE(second.GetFileId(), first.GetFileId() + 1);
    // CreateNextId counts per object and starts at 1, independent of the file ID.
    QCOMPARE(first.CreateNextId(), 1);
    QCOMPARE(first.CreateNextId(), 2);
    QCOMPARE(second.CreateNextId(), 1);
    // Nothing given: lookups answer empty.
    QVERIFY(first.GetFileReader().isNull());
    QVERIFY(first.GetFileContent(QStringLiteral("OFD.xml")).isEmpty());
    QVERIFY(!first.ParseFile());
}

void TestOfdFileManage::partsOutliveTheirDocument()
{
    QSharedPointer<OfdFileManage> doc = OfdFixture::Open(package());
    // The part does not keep its manager alive. Once the last strong pointer is reset, the part
    // reports a null manager and can no longer read files.
    const QSharedPointer<OfdXmlDocument> part = doc->GetXmlDocument();
    // staticCast gives both sides the same base pointer type, so the comparison is by object.
    QCOMPARE(part->GetFileManage(), doc.staticCast<OfdFileManageBase>());
    QCOMPARE(part->GetFileContent(QStringLiteral("Doc_0/Res/font_1.ttf")), QByteArray("FONT-1"));
    doc.reset();
    QVERIFY(part->GetFileManage().isNull());
    QVERIFY(part->GetFileContent(QStringLiteral("Doc_0/Res/font_1.ttf")).isEmpty());
}

// An XML part past the XML limit is refused before it is inflated: its page
// is empty and the rest opens. Read as a file, the entry keeps the larger
// limit; asked for as XML again, it is refused again (once warned is enough).
void TestOfdFileManage::oversizedXmlPartLeavesItsPageEmpty()
{
    const QString area = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>");
    // Page 0 gets its own 100 by 50 box; page 1's empty inner is replaced below.
    QMap<QString, QByteArray> entries = OfdFixture::Package({area + QStringLiteral("<ofd:Content/>"), QString()});
    const QString bombPath = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");
    // Builds a page part just over MaxXmlPartSize by padding Content with spaces. The closing tag
    // is chopped off, the padding appended and the tags closed again, so the part stays
    // well-formed XML.
    QByteArray bomb = OfdFixture::PageXml(
        QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 10 10</ofd:PhysicalBox></ofd:Area><ofd:Content>"));
    bomb.chop(int(qstrlen("</ofd:Page>")));
    bomb.append(QByteArray(int(OfdFileReader::MaxXmlPartSize), ' '));
    bomb.append("</ofd:Content></ofd:Page>");
    entries[bombPath] = bomb;
    // Drops this reference to the padded bytes; the map keeps its own.
    bomb.clear();
    const QByteArray package = ZipBuilder::ZipMap(entries);

    // ignoreMessage makes the test fail if no matching warning naming Page_1 arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large.*Page_1")));
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenPackage(package, 0, &ok);
    QVERIFY(ok);
    QCOMPARE(doc->GetPageCount(), 2);
    // Page 1 keeps its own box. Page 2, whose part was refused, falls back to the document's 210
    // by 297.
    QCOMPARE(doc->GetPageArea(1, OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 50));
    QCOMPARE(doc->GetPageArea(2, OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 297));
    const QSharedPointer<OfdXmlPage> page = doc->GetXmlPage(2);
    QVERIFY(page);
    // A full parse of the refused page yields no layers instead of an error.
    page->ParseFullPage();
    QVERIFY(page->GetLayerGroupList().isEmpty());
    const QSharedPointer<OfdFileReader> reader = doc->GetFileReader();
    // A plain file read still returns the whole entry, even though it is larger than the XML
    // limit.
    QVERIFY(reader->GetFileContent(bombPath).size() > OfdFileReader::MaxXmlPartSize);
    QVERIFY(reader->GetXmlFileContent(bombPath).isEmpty());

    // Read as a file first, then asked for as XML.
    OfdFileReader fresh;
    QVERIFY(fresh.Open(package));
    QVERIFY(fresh.GetFileContent(bombPath).size() > OfdFileReader::MaxXmlPartSize);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large")));
    QVERIFY(fresh.GetXmlFileContent(bombPath).isEmpty());
}

// A long document reads its pages' boxes on several threads: each page
// gets its own, in order. A page whose part is refused keeps the document's
// box and no content; it is warned about once, at the open, and the reader
// knows the part as refused.
void TestOfdFileManage::longDocumentReadsEveryPageBox()
{
    const int pages = 150;
    const int refusedIndex = 57;
    QByteArray many;
    // 200000 attributes on one path object push page 57's part past the XML limit. They are
    // written a0="1", a1="1" and so on.
    for (int i = 0; i < 200000; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    QStringList inners;
    // Pages at index 9, 19 and so on get no inner XML. The other pages get a box of 100+i by 50+i;
    // index 3, for example, gets 103 by 53.
    for (int i = 0; i < pages; ++i) {
        const QString area =
            QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>").arg(100 + i).arg(50 + i);
        if (i == refusedIndex)
            inners << area + QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"0 0 1 1\"")
                          + QString::fromLatin1(many) + QStringLiteral("/></ofd:Layer></ofd:Content>");
        else if (i % 10 == 9)
            inners << QString();
        else
            inners << area + QStringLiteral("<ofd:Content/>");
    }
    const QByteArray package = ZipBuilder::ZipMap(OfdFixture::Package(inners));

    refusedWarnings = 0;
    // The handler is process-wide, so it also counts warnings from worker threads. It is restored
    // before the final count is checked.
    const QtMessageHandler previous = qInstallMessageHandler(CountRefusals);
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenPackage(package, 0, &ok);
    QVERIFY(ok);
    QCOMPARE(doc->GetPageCount(), pages);
    for (int i = 0; i < pages; ++i) {
        // Refused and empty pages both expect the document's default 210 by 297 box.
        const QRectF box = i == refusedIndex || i % 10 == 9 ? QRectF(0, 0, 210, 297) : QRectF(0, 0, 100 + i, 50 + i);
        // IDs run from 1 to 150 in page order, so results read on several threads come back in
        // order.
        QCOMPARE(doc->GetPageId(i), i + 1);
        QCOMPARE(doc->GetPageArea(i + 1, OFD_AreaType_PhysicalBox), box);
    }
    const QString refusedPath = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(refusedIndex);
    // The reader records the refused path, which it reports here.
    QVERIFY(doc->GetFileReader()->IsXmlPartRefused(refusedPath));
    const QSharedPointer<OfdXmlPage> page = doc->GetXmlPage(refusedIndex + 1);
    QVERIFY(page);
    page->ParseFullPage();
    QVERIFY(page->GetLayerGroupList().isEmpty());
    qInstallMessageHandler(previous);
    // Exactly one refusal warning across the open and the later full parse.
    QCOMPARE(refusedWarnings, 1);
}

// A package of many documents parses its OFD.xml once: every document opened
// from one reader reads the same tree, each its own DocBody.
void TestOfdFileManage::documentsOfOnePackageShareOneRootParse()
{
    // 300 DocBody entries: all point at Doc_0 except index 7, which points at Doc_1 with two
    // pages.
    const int count = 300;
    QStringList roots;
    for (int i = 0; i < count; ++i)
        roots << (i == 7 ? QStringLiteral("Doc_1/Document.xml") : QStringLiteral("Doc_0/Document.xml"));
    QMap<QString, QByteArray> entries = OfdFixture::Package({QString()});
    entries[QStringLiteral("OFD.xml")] = OfdFixture::RootXml(roots);
    // Both pages share BaseLoc P.xml, which the package lacks; only the page count is checked.
    entries[QStringLiteral("Doc_1/Document.xml")] = OfdFixture::DocumentXml(
        QStringLiteral("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"P.xml\"/>"
                       "<ofd:Page ID=\"2\" BaseLoc=\"P.xml\"/></ofd:Pages>"));
    const QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(ZipBuilder::ZipMap(entries)));

    // The reader exposes one parsed OFD.xml tree, and each document's root part must hold that
    // same node, compared by pointer.
    const QSharedPointer<XmlNode> tree = reader->GetPackageRootTree();
    QVERIFY(tree);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const QSharedPointer<OfdFileManage> doc = OfdFileManage::OpenDocument(reader, i, &ok);
        QVERIFY(ok);
        QVERIFY(doc->GetXmlRoot()->GetNodeHeader() == tree);
        QCOMPARE(doc->GetOfdFileCount(), count);
        QCOMPARE(doc->GetPageCount(), i == 7 ? 2 : 1);
    }
    // Index 300 is one past the last DocBody, so opening fails; ok starts true to prove it is
    // written.
    bool ok = true;
    OfdFileManage::OpenDocument(reader, count, &ok);
    QVERIFY(!ok);
}

void TestOfdFileManage::everySampleOpens_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("dangling");
    TAVRO_REQUIRE_SAMPLES();
    // References the sample files themselves leave unresolved: IDs no resource
    // part defines.
    const QMap<QString, QStringList> known = {
        {"ofdrw/converter/ctm_rotate.ofd", {"ColorSpace 4"}},
        {"ofdrw/converter/draw_param_ref.ofd", {"ColorSpace 57"}},
        {"ofdrw/converter/发票示例.ofd", {"ColorSpace 5", "DrawParam 4"}},
        {"ofdrw/layout/fptpl.ofd", {"DrawParam 4", "DrawParam 602", "DrawParam 768"}},
        {"ofdrw/sign/v4signed.ofd", {"ColorSpace 5", "DrawParam 4"}},
    };
    for (const QString& path : TestPaths::SampleOfdFiles()) {
        const QString name = TestPaths::SampleName(path);
        // Rows are named after the sample as UTF-8, so non-ASCII file names work as row names.
        QTest::newRow(name.toUtf8()) << path << known.value(name);
    }
}

void TestOfdFileManage::everySampleOpens()
{
    QFETCH(QString, path);
    QFETCH(QStringList, dangling);
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(path, &ok);
    QVERIFY(ok);
    QVERIFY(doc->GetOfdFileCount() >= 1);

    // Page list with IDs, each page's content in the package.
    QVERIFY(doc->GetPageCount() > 0);
    QStringList pageIds;
    for (int i = 0; i < doc->GetPageCount(); ++i) {
        const QSharedPointer<OfdPageInfo> info = doc->GetPageInfo(i);
        QVERIFY(!info->pageId.isEmpty());
        // QVERIFY2 prints the content path when a page part is missing or empty.
        QVERIFY2(!doc->GetFileContent(info->contentPath).isEmpty(), qPrintable(info->contentPath));
        pageIds << info->pageId;
    }

    // Default page area, when the document declares one.
    const QSharedPointer<OfdXmlDocument> part = doc->GetXmlDocument();
    const QSharedPointer<XmlNode> common = part->GetNodeCommonData();
    QVERIFY(common);
    const QRectF area = part->GetDefaultPageArea(OFD_AreaType_PhysicalBox);
    // A declared PageArea must give a box of positive size; without one the all-zero rectangle is
    // expected.
    if (common->GetChildByName(QStringLiteral("PageArea")))
        QVERIFY(area.width() > 0 && area.height() > 0);
    else
        QCOMPARE(area, QRectF(0, 0, 0, 0));

    // Template pages by ID, resources by ID.
    QStringList unresolved = unresolvedReferences(*doc);
    const QList<QSharedPointer<XmlNode> > templates =
        common->GetAllChildByName(QStringLiteral("TemplatePage"));
    for (int i = 0; i < templates.size(); ++i) {
        // Templates are read as integers, so each template's index must equal its position in
        // CommonData.
        const int id = templates[i]->GetAttr_ID().toInt();
        QCOMPARE(doc->GetTemplateIndex(id), i);
        // An empty template part is added to the unresolved list, so one comparison covers
        // templates and resources.
        if (doc->GetTemplatePageData(id).isEmpty())
            unresolved << QStringLiteral("Template %1").arg(id);
    }
    unresolved.sort();
    QCOMPARE(unresolved, dangling);

    // Signatures: every stamp names a page of the document.
    QList<QSharedPointer<OfdXmlSignature> > signatures;
    // The return value is not used; the filled list is what is checked.
    doc->GetSignature(0, signatures);
    for (const QSharedPointer<OfdXmlSignature>& signature : signatures) {
        QVERIFY(!doc->GetFileContent(signature->GetSignedValuePath()).isEmpty());
        QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
        // Each signature needs at least one stamp, and each stamp's PageRef must be one of the
        // page IDs collected above.
        QVERIFY(signature->GetStampAnnot(0, stamps) > 0);
        for (const QSharedPointer<OfdSignatureStampAnnot>& stamp : stamps)
            QVERIFY2(pageIds.contains(stamp->PageRef), qPrintable(stamp->PageRef));
    }
}

QTEST_APPLESS_MAIN(TestOfdFileManage)
#include "tst_ofdfilemanage.moc"
