// The package inventory the signing rewrites a package from: every entry in
// ZIP order with its bytes, and the roles and page and signature details
// found by following the references from OFD.xml, each file found as the
// reader finds it.

#include "ofd/model/ofdfilereader.h"
#include "sign/ofdfileparsemanage.h"
#include "support/pageresfixture.h"
#include "support/zipbuilder.h"

#include <QRegularExpression>
#include <QtTest>

// An Entries list is ZIP entries as (name, bytes) in the order ZipBuilder writes them. Expected
// inventories follow that order.
typedef QList<ZipBuilder::Entry> Entries;
Q_DECLARE_METATYPE(Entries)

namespace {

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Wraps one or more DocBody elements in the OFD root, so a second document is added by inserting
// another DocBody before the closing tag.
QByteArray OfdXml(const QByteArray& docBodies)
{
    return Head + "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.1\">" + docBodies + "</ofd:OFD>";
}

// Adds a Signatures element only when a list path is given, so DocBody("Doc_1/Document.xml") makes
// an unsigned document.
QByteArray DocBody(const QByteArray& docRoot, const QByteArray& signatures = QByteArray())
{
    QByteArray body = "<ofd:DocBody><ofd:DocInfo><ofd:DocID>x</ofd:DocID></ofd:DocInfo><ofd:DocRoot>" + docRoot
                      + "</ofd:DocRoot>";
    if (!signatures.isEmpty())
        body += "<ofd:Signatures>" + signatures + "</ofd:Signatures>";
    return body + "</ofd:DocBody>";
}

// The PageArea box "0 0 210 297" is what a page without its own Area inherits. commonExtra goes
// inside CommonData after PageArea, which is where DocumentRes, PublicRes and TemplatePage entries
// are placed.
QByteArray Document(const QByteArray& pages, const QByteArray& commonExtra = QByteArray())
{
    return Head + "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID>"
           "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
           + commonExtra + "</ofd:CommonData><ofd:Pages>" + pages + "</ofd:Pages></ofd:Document>";
}

QByteArray Page(const QByteArray& box)
{
    // An empty box leaves out Area entirely, so the page falls back to the document's PageArea.
    QByteArray area = box.isEmpty() ? QByteArray() : "<ofd:Area><ofd:PhysicalBox>" + box + "</ofd:PhysicalBox></ofd:Area>";
    return Head + "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">" + area
           + "<ofd:Content><ofd:Layer ID=\"3\"/></ofd:Content></ofd:Page>";
}

// One document, pages with IDs 1 and 2 in Pages/Page_0 and Page_1, the
// second 100 x 50 mm, a signature with a seal file, a font.
Entries Signed()
{
    // The entry order here is the ZIP order, and so the order of signedFiles. Inserting entries
    // shifts the indexes the inventory rows patch.
    return Entries{
        {"OFD.xml", OfdXml(DocBody("Doc_0/Document.xml", "Doc_0/Signs/Signatures.xml"))},
        {"Doc_0/Document.xml",
         Document("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                  "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>",
                  "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>")},
        {"Doc_0/DocumentRes.xml",
         Head + "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"4\" "
                "FontName=\"a\"><ofd:FontFile>Font_1.ttf</ofd:FontFile></ofd:Font></ofd:Fonts></ofd:Res>"},
        {"Doc_0/Res/Font_1.ttf", "font"},
        {"Doc_0/Pages/Page_0/Content.xml", Page("")},
        {"Doc_0/Pages/Page_1/Content.xml", Page("0 0 100 50")},
        {"Doc_0/Signs/Signatures.xml",
         Head + "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>s2</ofd:MaxSignId>"
                "<ofd:Signature ID=\"s2\" BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/></ofd:Signatures>"},
        {"Doc_0/Signs/Sign_0/Signature.xml",
         Head + "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo><ofd:Seal><ofd:BaseLoc>"
                "/Doc_0/Signs/Sign_0/Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
                "<ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue></ofd:Signature>"},
        {"Doc_0/Signs/Sign_0/SignedValue.dat", "value"},
        {"Doc_0/Signs/Sign_0/Seal.esl", "seal"},
    };
}

// Replaces every occurrence of from inside the one named entry. Other entries, the order and the
// names stay as they are, and a missing match changes nothing.
Entries Changed(Entries entries, const QString& path, const QByteArray& from, const QByteArray& to)
{
    for (ZipBuilder::Entry& entry : entries) {
        if (entry.first == path)
            entry.second.replace(from, to);
    }
    return entries;
}

// Renames in place, keeping the entry's ZIP position, so the expected line stays at the same index
// with only its path changed.
Entries Renamed(Entries entries, const QString& from, const QString& to)
{
    for (ZipBuilder::Entry& entry : entries) {
        if (entry.first == from)
            entry.first = to;
    }
    return entries;
}

// Every location written with line breaks and spaces around it, as XML
// laid out by hand has it.
Entries Spaced(Entries entries)
{
    // Catches each location element's name and text, and rewrites the text with a line break and
    // two spaces before it and a line break after.
    const QRegularExpression text(
        QStringLiteral("<ofd:(DocRoot|Signatures|DocumentRes|FontFile|BaseLoc|SignedValue)>([^<]*)</"));
    // BaseLoc attributes get a leading space and a trailing &#10;, an encoded line feed, so
    // trimming must also apply to attribute values after XML decoding.
    const QRegularExpression attribute(QStringLiteral("BaseLoc=\"([^\"]*)\""));
    for (ZipBuilder::Entry& entry : entries) {
        // Only XML parts are rewritten; font and data bytes stay as they are.
        if (!entry.first.endsWith(QLatin1String(".xml")))
            continue;
        QString xml = QString::fromUtf8(entry.second);
        xml.replace(text, QStringLiteral("<ofd:\\1>\n  \\2\n</"));
        xml.replace(attribute, QStringLiteral("BaseLoc=\" \\1&#10;\""));
        entry.second = xml.toUtf8();
    }
    return entries;
}

// The entries in the order of their names.
Entries Listed(const QMap<QString, QByteArray>& entries)
{
    // QMap iterates in key order, so fixture packages are zipped in sorted name order.
    // pageResFiles is written in that order too.
    Entries listed;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        listed << ZipBuilder::Entry{it.key(), it.value()};
    return listed;
}

// "path role", with "doc N", "page I id P box B" or "signature I seal S
// value V" where they are set.
QString Describe(const OfdFileInfoDetail& file)
{
    // The role prints as a number, so expected lines carry codes such as 5 for a page part or 0
    // for no role.
    QString text = QStringLiteral("%1 %2").arg(file.path).arg(int(file.fileType));
    // The first document's index 0 is left out, so only files of later documents show "doc N".
    if (file.docIndex > 0)
        text += QStringLiteral(" doc %1").arg(file.docIndex);
    // A negative index means no page detail, and likewise for signatures below, so those fields
    // are omitted.
    if (file.pageIndex >= 0)
        text += QStringLiteral(" page %1 id %2 box %3").arg(file.pageIndex).arg(file.pageId).arg(file.physicalBox);
    if (file.signatureIndex >= 0)
        text += QStringLiteral(" signature %1 seal %2 value %3")
                    .arg(file.signatureIndex)
                    .arg(file.sealPath, file.signedValuePath);
    return text;
}

// The package read and walked as the signing does.
struct Walked
{
    // The reader is opened on the built ZIP and shared with the inventory before Parse, so
    // inventory() can compare each file's content against that same reader.
    explicit Walked(const Entries& entries)
        : reader(QSharedPointer<OfdFileReader>::create())
    {
        opened = reader->Open(ZipBuilder::Zip(entries));
        inventory.SetFileReader(reader);
        inventory.Parse();
    }

    QSharedPointer<OfdFileReader> reader;
    OfdFileParseManage inventory;
    bool opened = false;
};

} // namespace

class TestOfdFileParseManage : public QObject
{
    Q_OBJECT

private slots:
    void inventory_data();
    void inventory();
    void pages_data();
    void pages();
    void pathEquality_data();
    void pathEquality();
};

void TestOfdFileParseManage::inventory_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("unset");

    // The expected walk of Signed(), one line per ZIP entry. Later rows patch it by index: 1
    // Document.xml, 3 font, 4 and 5 pages, 7 signature part, 8 signed value, 9 seal.
    const QStringList signedFiles{
        "OFD.xml 1",
        "Doc_0/Document.xml 2",
        "Doc_0/DocumentRes.xml 4",
        "Doc_0/Res/Font_1.ttf 6",
        "Doc_0/Pages/Page_0/Content.xml 5 page 0 id 1 box 0 0 210 297",
        "Doc_0/Pages/Page_1/Content.xml 5 page 1 id 2 box 0 0 100 50",
        "Doc_0/Signs/Signatures.xml 9",
        "Doc_0/Signs/Sign_0/Signature.xml 14 signature 0 seal Doc_0/Signs/Sign_0/Seal.esl value "
        "Doc_0/Signs/Sign_0/SignedValue.dat",
        "Doc_0/Signs/Sign_0/SignedValue.dat 15",
        "Doc_0/Signs/Sign_0/Seal.esl 16",
    };
    // Page_0 has no Area and takes 0 0 210 297 from the PageArea. Page_1 keeps its own 0 0 100 50.
    QTest::newRow("every role of a signed package; a page without Area has the PageArea's box")
        << Signed() << signedFiles << 0;

    // Same expected lines as the plain package: every location is trimmed before it is resolved.
    QTest::newRow("white space around every location") << Spaced(Signed()) << signedFiles << 0;

    QStringList slash = signedFiles;
    // The entry keeps its stored name with the slash, yet it is still matched to the reference
    // "Doc_0/Document.xml".
    slash[1] = "/Doc_0/Document.xml 2";
    QTest::newRow("an entry named with a leading slash")
        << Renamed(Signed(), "Doc_0/Document.xml", "/Doc_0/Document.xml") << slash << 0;

    QStringList upper = signedFiles;
    // Letter case in the extension is ignored in matching, as the "extension case" row of
    // pathEquality also shows.
    upper[3] = "Doc_0/Res/Font_1.TTF 6";
    QTest::newRow("an extension in other letters")
        << Renamed(Signed(), "Doc_0/Res/Font_1.ttf", "Doc_0/Res/Font_1.TTF") << upper << 0;
    // Found as the reader finds it for showing: by its case-folded name,
    // when no other entry folds alike.
    upper[3] = "Doc_0/res/Font_1.ttf 6";
    QTest::newRow("other letters before the extension")
        << Renamed(Signed(), "Doc_0/Res/Font_1.ttf", "Doc_0/res/Font_1.ttf") << upper << 0;
    Entries twoAlike = Renamed(Signed(), "Doc_0/Res/Font_1.ttf", "Doc_0/res/Font_1.ttf");
    // A second entry that differs only in case is inserted right after the renamed font. Both fold
    // alike, so neither gets the font role, and both count as unset.
    twoAlike.insert(4, {"Doc_0/RES/Font_1.ttf", "font"});
    upper[3] = "Doc_0/res/Font_1.ttf 0";
    upper.insert(4, "Doc_0/RES/Font_1.ttf 0");
    QTest::newRow("two entries alike but for letter case: neither") << twoAlike << upper << 2;
    QStringList capitals = signedFiles;
    // Stored entirely in capitals, extension included. Each folds to one entry only, so the page
    // roles and details still attach.
    capitals[4] = "DOC_0/PAGES/PAGE_0/CONTENT.XML 5 page 0 id 1 box 0 0 210 297";
    capitals[5] = "DOC_0/PAGES/PAGE_1/CONTENT.XML 5 page 1 id 2 box 0 0 100 50";
    QTest::newRow("page parts stored in capitals")
        << Renamed(Renamed(Signed(), "Doc_0/Pages/Page_0/Content.xml", "DOC_0/PAGES/PAGE_0/CONTENT.XML"),
                   "Doc_0/Pages/Page_1/Content.xml", "DOC_0/PAGES/PAGE_1/CONTENT.XML")
        << capitals << 0;

    Entries folder = Signed();
    // Two role-0 entries are added, a folder entry at index 1 and an unreferenced file at the end,
    // yet only one is counted as unset: folder entries are skipped in the count.
    folder.insert(1, {"Doc_0/", QByteArray()});
    QStringList withFolder = signedFiles;
    withFolder.insert(1, "Doc_0/ 0");
    withFolder << "Doc_0/unreferenced.txt 0";
    folder << ZipBuilder::Entry{"Doc_0/unreferenced.txt", "x"};
    QTest::newRow("a folder entry keeps role 0 and is not counted") << folder << withFolder << 1;

    QStringList reordered = signedFiles;
    // Page index follows the order of Page elements in Document.xml, not the ZIP order. Page_1's
    // part, listed first with ID 5, becomes page 0.
    reordered[4] = "Doc_0/Pages/Page_0/Content.xml 5 page 1 id 2 box 0 0 210 297";
    reordered[5] = "Doc_0/Pages/Page_1/Content.xml 5 page 0 id 5 box 0 0 100 50";
    QTest::newRow("pages listed ID 5, then ID 2")
        << Changed(Signed(), "Doc_0/Document.xml",
                   "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                   "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>",
                   "<ofd:Page ID=\"5\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                   "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")
        << reordered << 0;

    QStringList missingPage = signedFiles;
    // The pages become ID 1 on Page_0, ID 9 on an absent part, and ID "x" on Page_1. The absent
    // part still takes index 1, so Page_1 is page 2, and its ID reads 0.
    missingPage[5] = "Doc_0/Pages/Page_1/Content.xml 5 page 2 id 0 box 0 0 100 50";
    QTest::newRow("a missing page part uses up its index; an ID that is no number reads 0")
        << Changed(Signed(), "Doc_0/Document.xml", "<ofd:Page ID=\"2\" ",
                   "<ofd:Page ID=\"9\" BaseLoc=\"Pages/Gone/Content.xml\"/><ofd:Page ID=\"x\" ")
        << missingPage << 0;

    QStringList shared = signedFiles;
    // Page_0 is named by IDs 1, 2 and 3 under two spellings, and keeps page 0 with ID 1. Page_1 is
    // named by no page and is the one unset file.
    shared[5] = "Doc_0/Pages/Page_1/Content.xml 0";
    QTest::newRow("one page part named by three pages: the first page's place and ID")
        << Changed(Signed(), "Doc_0/Document.xml", "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>",
                   "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                   "<ofd:Page ID=\"3\" BaseLoc=\"/Doc_0/Pages/Page_0/Content.xml\"/>")
        << shared << 1;

    // A second DocBody and its document are appended. Its files get "doc 1", and page indexes
    // restart at 0.
    Entries two = Changed(Signed(), "OFD.xml", "</ofd:OFD>", DocBody("Doc_1/Document.xml") + "</ofd:OFD>");
    two << ZipBuilder::Entry{"Doc_1/Document.xml", Document("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")}
        << ZipBuilder::Entry{"Doc_1/Pages/Page_0/Content.xml", Page("")};
    QStringList twoFiles = signedFiles;
    twoFiles << "Doc_1/Document.xml 2 doc 1"
             << "Doc_1/Pages/Page_0/Content.xml 5 doc 1 page 0 id 1 box 0 0 210 297";
    QTest::newRow("the second DocBody's files: document index 1, pages from 0") << two << twoFiles << 0;

    // Without OFD.xml no entry is listed at all, not even as role 0: the inventory starts from the
    // root.
    QTest::newRow("no OFD.xml: an empty inventory")
        << Renamed(Signed(), "OFD.xml", "ofd.xml.bak") << QStringList() << 0;

    // A part named again is walked once, where it is first named, as the
    // document is opened: public resource parts before the document's.
    const QByteArray resource = "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>";
    QStringList publicFirst = signedFiles;
    // The same part is named as the document's resource, as a public resource, and again as the
    // document's. It takes the public role 3, not 4, because public parts are walked first.
    publicFirst[2] = "Doc_0/DocumentRes.xml 3";
    QTest::newRow("a resource part named as the document's, as public, as the document's: a public part")
        << Changed(Signed(), "Doc_0/Document.xml", resource,
                   resource + "<ofd:PublicRes>/Doc_0/DocumentRes.xml</ofd:PublicRes>" + resource)
        << publicFirst << 0;
    const QByteArray entry = "<ofd:Signature ID=\"s2\" BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/>";
    // s3's relative BaseLoc resolves to the same part as s2, so the part is walked once with
    // signature index 0 and the expected list is unchanged.
    QTest::newRow("a signature part named by three entries: the index of the first")
        << Changed(Signed(), "Doc_0/Signs/Signatures.xml", entry,
                   entry + "<ofd:Signature ID=\"s3\" BaseLoc=\"Sign_0/Signature.xml\"/>" + entry)
        << signedFiles << 0;

    // The files the signing rewrites, stamps and extends keep their roles
    // whatever else names them.
    QStringList rootAsFont = signedFiles;
    // The font reference now names /OFD.xml. The root keeps role 1, and the real font file loses
    // its role and becomes the one unset file.
    rootAsFont[3] = "Doc_0/Res/Font_1.ttf 0";
    QTest::newRow("OFD.xml named as a font file")
        << Changed(Signed(), "Doc_0/DocumentRes.xml", "Font_1.ttf", "/OFD.xml") << rootAsFont << 1;
    // The signature part names another file as its seal file or signed
    // value: its own keeps no role.
    const QString signature = "Doc_0/Signs/Sign_0/Signature.xml";
    // Rewrites the signature line (index 7) so its seal or value field names another file, and
    // marks the file that is no longer named, at ownLine, as role 0.
    const auto namedBySignature = [&](const QString& word, const QString& own, const QString& named, int ownLine) {
        QStringList files = signedFiles;
        files[7].replace(word + ' ' + own, word + ' ' + named);
        files[ownLine] = own + " 0";
        return files;
    };
    const QString seal = "Doc_0/Signs/Sign_0/Seal.esl";
    const QString value = "Doc_0/Signs/Sign_0/SignedValue.dat";
    const QString page = "Doc_0/Pages/Page_1/Content.xml";
    const QString list = "Doc_0/Signs/Signatures.xml";
    QTest::newRow("a page named as a seal file")
        << Changed(Signed(), signature, ('/' + seal).toUtf8(), ('/' + page).toUtf8())
        << namedBySignature("seal", seal, page, 9) << 1;
    QTest::newRow("the signature list named as a signed value")
        << Changed(Signed(), signature, ('/' + value).toUtf8(), ('/' + list).toUtf8())
        << namedBySignature("value", value, list, 8) << 1;
    QTest::newRow("OFD.xml named as a page and as a signature part")
        << Changed(Changed(Signed(), "Doc_0/Document.xml", "BaseLoc=\"Pages/Page_1/Content.xml\"",
                           "BaseLoc=\"/OFD.xml\""),
                   "Doc_0/Signs/Signatures.xml", "</ofd:Signatures>",
                   "<ofd:Signature ID=\"s3\" BaseLoc=\"/OFD.xml\"/></ofd:Signatures>")
        << QStringList(signedFiles.mid(0, 5) + QStringList("Doc_0/Pages/Page_1/Content.xml 0") + signedFiles.mid(6))
        << 1;
    // The resource parts a page or a template page names itself are
    // resource parts like the document's, named again or not.
    const QStringList pageResFiles{
        "Doc_0/Document.xml 2",
        "Doc_0/Pages/Page_0/Content.xml 5 page 0 id 1 box 0 0 100 60",
        "Doc_0/Pages/Page_0/PageRes.xml 4",
        "Doc_0/Pages/Page_0/Res/font_6.ttf 6",
        "Doc_0/Pages/Page_0/Res/image_5.png 6",
        "Doc_0/Pages/Page_1/Content.xml 5 page 1 id 2 box 0 0 100 60",
        "Doc_0/Res.xml 4",
        "Doc_0/Res/image_5.png 6",
        "OFD.xml 1",
    };
    // Page resource parts get the same role 4 as the document's resource part, and the files they
    // name get role 6.
    QTest::newRow("a page's own resource part and its files") << Listed(PageResFixture::Package()) << pageResFiles << 0;
    QMap<QString, QByteArray> withTemplate = PageResFixture::Package(2);
    // Adds a template page to CommonData. Its role prints as 10 in the expected list.
    withTemplate["Doc_0/Document.xml"].replace("</ofd:CommonData>",
                                               "<ofd:TemplatePage ID=\"9\" BaseLoc=\"Tpls/T.xml\"/></ofd:CommonData>");
    // The template names its own TRes.xml and, through "../", Page_0's resource part, which the
    // page already names.
    withTemplate["Doc_0/Tpls/T.xml"] = Page("").replace("<ofd:Content>", "<ofd:PageRes>TRes.xml</ofd:PageRes>"
                                                                        "<ofd:PageRes>../Pages/Page_0/PageRes.xml"
                                                                        "</ofd:PageRes><ofd:Content>");
    // TRes.xml copies the fixture part's content, so its font reference resolves under Tpls/Res,
    // where a font file is added.
    withTemplate["Doc_0/Tpls/TRes.xml"] = withTemplate.value(PageResFixture::PartPath);
    withTemplate["Doc_0/Tpls/Res/font_6.ttf"] = "font";
    QStringList withTemplateFiles = pageResFiles;
    // Inserted at indexes 8 to 10 to keep the sorted order that Listed gives, between
    // Doc_0/Res/image_5.png and OFD.xml.
    withTemplateFiles.insert(8, "Doc_0/Tpls/Res/font_6.ttf 6");
    withTemplateFiles.insert(9, "Doc_0/Tpls/T.xml 10");
    withTemplateFiles.insert(10, "Doc_0/Tpls/TRes.xml 4");
    QTest::newRow("a page naming its part twice, a template page naming one of its own and the page's")
        << Listed(withTemplate) << withTemplateFiles << 0;
    QMap<QString, QByteArray> missing = PageResFixture::Package();
    // With the part removed, the files it named lose their roles. Both count as unset, and the
    // removed part's line is dropped.
    missing.remove(PageResFixture::PartPath);
    QStringList missingFiles = pageResFiles;
    missingFiles.removeAt(2);
    missingFiles[2] = "Doc_0/Pages/Page_0/Res/font_6.ttf 0";
    missingFiles[3] = "Doc_0/Pages/Page_0/Res/image_5.png 0";
    QTest::newRow("a missing page resource part") << Listed(missing) << missingFiles << 2;
}

void TestOfdFileParseManage::inventory()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, files);
    QFETCH(int, unset);
    const Walked walked(entries);
    QVERIFY(walked.opened);
    QStringList got;
    for (const QSharedPointer<OfdFileInfoDetail>& file : walked.inventory.GetAllFile()) {
        got << Describe(*file);
        // Each entry's bytes must equal what the reader returns for the stored path, whatever
        // spelling the reference used.
        QCOMPARE(file->content, walked.reader->GetFileContent(file->path));
    }
    QCOMPARE(got, files);
    // Files without a role, folder entries left out, as the folder row shows.
    QCOMPARE(walked.inventory.GetUnsetTypeFileCount(), unset);
}

void TestOfdFileParseManage::pages_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("docIndex");
    QTest::addColumn<QStringList>("pages");
    const QByteArray pages = "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                             "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>";
    QTest::newRow("two pages") << Signed() << 0
                               << QStringList{"0 id 1 box 0 0 210 297 Doc_0/Pages/Page_0/Content.xml",
                                              "1 id 2 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml"};
    // Unlike the inventory, which records a shared part only at its first page, GetPages gives
    // each Page element its own index and ID, all with the same part.
    QTest::newRow("one part named by three pages, by two spellings of its path")
        << Changed(Signed(), "Doc_0/Document.xml", pages,
                   "<ofd:Page ID=\"7\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                   "<ofd:Page ID=\"8\" BaseLoc=\"/Doc_0/Pages/Page_1/Content.xml\"/>"
                   "<ofd:Page ID=\"9\" BaseLoc=\"Pages/Page_1/Content.xml\"/>")
        << 0
        << QStringList{"0 id 7 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml",
                       "1 id 8 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml",
                       "2 id 9 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml"};
    // Pages the document lists all the same: the seals' page numbers count
    // them.
    QTest::newRow("a missing part, OFD.xml and an ID that is no number")
        << Changed(Signed(), "Doc_0/Document.xml", pages,
                   "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Gone/Content.xml\"/>"
                   "<ofd:Page ID=\"2\" BaseLoc=\"/OFD.xml\"/>"
                   "<ofd:Page ID=\"x\" BaseLoc=\"Pages/Page_1/Content.xml\"/>")
        << 0
        << QStringList{"0 id 1 box 0 0 210 297 Doc_0/Pages/Gone/Content.xml", "1 id 2 box 0 0 210 297 OFD.xml",
                       "2 id 0 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml"};
    Entries two = Changed(Signed(), "OFD.xml", "</ofd:OFD>", DocBody("Doc_1/Document.xml") + "</ofd:OFD>");
    two << ZipBuilder::Entry{"Doc_1/Document.xml", Document("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")}
        << ZipBuilder::Entry{"Doc_1/Pages/Page_0/Content.xml", Page("0 0 50 50")};
    QTest::newRow("two DocBody elements: the first's pages")
        << two << 0
        << QStringList{"0 id 1 box 0 0 210 297 Doc_0/Pages/Page_0/Content.xml",
                       "1 id 2 box 0 0 100 50 Doc_0/Pages/Page_1/Content.xml"};
    // docIndex picks the DocBody, so the second document's pages start again at index 0.
    QTest::newRow("two DocBody elements: the second's pages")
        << two << 1 << QStringList{"0 id 1 box 0 0 50 50 Doc_1/Pages/Page_0/Content.xml"};
}

// The pages signing places seals on: one per Page element of the document,
// in order, each with its own ID and its part's box.
void TestOfdFileParseManage::pages()
{
    QFETCH(Entries, entries);
    QFETCH(int, docIndex);
    QFETCH(QStringList, pages);
    const Walked walked(entries);
    QVERIFY(walked.opened);
    QStringList got;
    for (const OfdPageDetail& page : walked.inventory.GetPages(docIndex)) {
        // Every page returned carries the document index it was asked for.
        QCOMPARE(page.docIndex, docIndex);
        got << QStringLiteral("%1 id %2 box %3 %4").arg(page.pageIndex).arg(page.pageId).arg(page.physicalBox, page.path);
    }
    QCOMPARE(got, pages);
}

void TestOfdFileParseManage::pathEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "Doc_0/a.xml" << "Doc_0/a.xml" << true;
    // A single leading slash is ignored.
    QTest::newRow("one leading slash") << "/Doc_0/a.xml" << "Doc_0/a.xml" << true;
    QTest::newRow("extension case") << "Doc_0/Res/image_3.PNG" << "Doc_0/Res/image_3.png" << true;
    // Case counts before the extension.
    QTest::newRow("case before the extension") << "doc_0/Res/image_3.png" << "Doc_0/Res/image_3.png" << false;
    // A five-letter suffix is not folded, so its case still counts.
    QTest::newRow("five letters after the dot") << "Doc_0/a.JPEG2" << "Doc_0/a.jpeg2" << false;
    // A name without an extension is compared with case.
    QTest::newRow("no extension, other case") << "Doc_0/README" << "Doc_0/readme" << false;
    // A leading "./" makes the paths differ; no other normalising is done.
    QTest::newRow("./ is not normalised") << "./Doc_0/a.xml" << "Doc_0/a.xml" << false;
}

void TestOfdFileParseManage::pathEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(IsOfdFilePathEqual(a, b), equal);
    // Checked both ways round, so the comparison must not depend on argument order.
    QCOMPARE(IsOfdFilePathEqual(b, a), equal);
}

QTEST_MAIN(TestOfdFileParseManage)
#include "tst_ofdfileparsemanage.moc"
