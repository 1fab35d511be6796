/*
 * Unit tests for the XML model parts of an OFD package, each built straight from an XML string
 * instead of from a zipped package: the root part that picks one DocBody, the document part with
 * its page list, template lookup and default page area, the outline, and the permissions. Two
 * helpers wrap inner XML in a complete part. document() also gives the part the path
 * Doc_0/Document.xml, and relative locations are expected back under that folder. Data-driven
 * slots pair a _data method that declares columns and rows with a test that fetches them one row
 * at a time.
 */
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "support/ofdfixture.h"

#include <QtTest>

namespace {

// Builds a document part from inner XML; when parsing fails it returns a null pointer instead of a
// half-filled part.
QSharedPointer<OfdXmlDocument> document(const QString& inner)
{
    QSharedPointer<OfdXmlDocument> doc = QSharedPointer<OfdXmlDocument>::create();
    // Relative locations in the tests below resolve against the folder of this path, so
    // PublicRes.xml is expected back as Doc_0/PublicRes.xml.
    doc->SetCurrentFilePath(QStringLiteral("Doc_0/Document.xml"));
    if (!doc->PasrseXml(OfdFixture::DocumentXml(inner)))
        return QSharedPointer<OfdXmlDocument>();
    return doc;
}

// Wraps inner XML in a Permissions element with the OFD namespace and parses the node tree from
// XmlNode::FromData, with no document around it.
QSharedPointer<OfdXmlPermissions> permissions(const QString& inner)
{
    QSharedPointer<OfdXmlPermissions> result = QSharedPointer<OfdXmlPermissions>::create();
    result->ParseXml(XmlNode::FromData(
        QStringLiteral("<ofd:Permissions xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Permissions>")
            .arg(inner)
            .toUtf8()));
    return result;
}

} // namespace

// OFD.xml, Document.xml, the outline and the permissions, each from its XML.
class TestOfdDocumentParts : public QObject
{
    Q_OBJECT

private slots:
    void rootChoosesDocBody_data();
    void rootChoosesDocBody();
    void pagesAndPaths();
    void pagesCountedAgainWhileEmpty();
    void templateIdsCompareAsNumbers_data();
    void templateIdsCompareAsNumbers();
    void defaultPageArea();
    void outline();
    void permissions_data();
    void permissions();
};

// Each row gives the DocRoot texts, the DocBody index to pick, whether parsing should succeed and
// the path expected back. The rows show the path normalized: a leading slash or ./ dropped and
// surrounding white space trimmed, while inner spaces are kept. An index past the last DocBody
// fails the parse and leaves an empty path.
void TestOfdDocumentParts::rootChoosesDocBody_data()
{
    QTest::addColumn<QStringList>("docRoots");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("docRoot");
    QTest::newRow("first") << QStringList({"Doc_0/Document.xml"}) << 0 << true << "Doc_0/Document.xml";
    QTest::newRow("second of two") << QStringList({"Doc_0/Document.xml", "/Doc_1/Document.xml"}) << 1
                                   << true << "Doc_1/Document.xml";
    QTest::newRow("index past the bodies") << QStringList({"Doc_0/Document.xml"}) << 1 << false << "";
    QTest::newRow("dot slash") << QStringList({"./Doc_0/Document.xml"}) << 0 << true
                               << "Doc_0/Document.xml";
    QTest::newRow("white space around the text") << QStringList({"\n  Doc_0/Document.xml \n"}) << 0 << true
                                                 << "Doc_0/Document.xml";
    QTest::newRow("inner space kept") << QStringList({"Doc 0/Document.xml"}) << 0 << true
                                      << "Doc 0/Document.xml";
}

void TestOfdDocumentParts::rootChoosesDocBody()
{
    QFETCH(QStringList, docRoots);
    QFETCH(int, index);
    QFETCH(bool, parsed);
    QFETCH(QString, docRoot);
    OfdXmlRoot root;
    // The index is set before parsing because the parse itself is expected to pick the DocBody and
    // to fail when that index has none.
    root.SetCurrentFileIndex(index);
    QCOMPARE(root.PasrseXml(OfdFixture::RootXml(docRoots)), parsed);
    // The count is checked even when the parse fails: in the index-past-the-bodies row it is still
    // 1.
    QCOMPARE(root.GetDocCount(), docRoots.size());
    QCOMPARE(root.GetDocRootPath(), docRoot);
    // No row supplies a signature location, and the test expects a null string, not merely an
    // empty one.
    QVERIFY(root.GetSignaturesPath().isNull());

    // A separate root fed empty bytes: parsing fails, no node tree is kept and the document count
    // is zero.
    OfdXmlRoot empty;
    QVERIFY(!empty.PasrseXml(QByteArray()));
    QVERIFY(empty.GetNodeHeader().isNull());
    QCOMPARE(empty.GetDocCount(), 0);
}

void TestOfdDocumentParts::pagesAndPaths()
{
    // Locations come in several forms: relative to Doc_0, absolute with a leading slash, and with
    // ./ or ../. Two pages share ID 5, and the last page has the non-numeric ID x and no BaseLoc.
    const QSharedPointer<OfdXmlDocument> doc = document(QStringLiteral(
        "<ofd:CommonData><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
        "<ofd:PublicRes>/Doc_0/Fonts.xml</ofd:PublicRes>"
        "<ofd:DocumentRes>./DocumentRes.xml</ofd:DocumentRes></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"5\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
        "<ofd:Page ID=\"7\" BaseLoc=\"/Doc_0/Pages/Page_1/Content.xml\"/>"
        "<ofd:Page ID=\"5\" BaseLoc=\"../Other/Content.xml\"/><ofd:Page ID=\"x\"/></ofd:Pages>"
        "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
        "<ofd:Attachments>/Doc_0/Attachs/Attachments.xml</ofd:Attachments>"));
    QVERIFY(doc);
    // Both PublicRes entries are kept in order. The relative one gets the Doc_0/ prefix and the
    // absolute one loses its leading slash.
    QCOMPARE(doc->GetPublicResPath(), QList<QString>({"Doc_0/PublicRes.xml", "Doc_0/Fonts.xml"}));
    QCOMPARE(doc->GetDocumentResPath(), QList<QString>({"Doc_0/DocumentRes.xml"}));
    QCOMPARE(doc->GetAnnotationsPath(), QStringLiteral("Doc_0/Annots/Annotations.xml"));
    QCOMPARE(doc->GetAttachmentsPath(), QStringLiteral("Doc_0/Attachs/Attachments.xml"));
    QVERIFY(doc->GetCustomTagsPath().isEmpty());

    QCOMPARE(doc->GetPageCount(), 4);
    const QSharedPointer<OfdPageInfo> first = doc->GetPageInfo(0);
    QCOMPARE(first->pageType, OfdPageType_Page);
    QCOMPARE(first->pageId, QStringLiteral("5"));
    QCOMPARE(first->contentPath, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    QCOMPARE(doc->GetPageInfo(1)->contentPath, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    // ../Other resolves one level above Doc_0, which gives Other/Content.xml at the package root.
    QCOMPARE(doc->GetPageInfo(2)->contentPath, QStringLiteral("Other/Content.xml"));
    QCOMPARE(doc->GetPageInfo(3)->pageIndex, 3);
    // A page without BaseLoc gets only the document part's folder, Doc_0/.
    QCOMPARE(doc->GetPageInfo(3)->contentPath, QStringLiteral("Doc_0/"));
    // Indices outside 0 to count-1 return a null pointer on both sides.
    QVERIFY(doc->GetPageInfo(-1).isNull());
    QVERIFY(doc->GetPageInfo(4).isNull());
    // Pointer inequality shows that each call builds a fresh record instead of handing out a kept
    // one.
    QVERIFY(doc->GetPageInfo(0) != first); // a new record per call

    QCOMPARE(doc->GetPageIndex(5), 0); // the first of two pages with one ID
    QCOMPARE(doc->GetPageIndex(7), 1);
    QCOMPARE(doc->GetPageIndex(0), 3); // "x" reads 0
    // An ID that no page carries gives -1.
    QCOMPARE(doc->GetPageIndex(8), -1);
}

void TestOfdDocumentParts::pagesCountedAgainWhileEmpty()
{
    const QSharedPointer<OfdXmlDocument> doc = document(QStringLiteral("<ofd:Pages/>"));
    // An empty Pages element first gives a count of 0.
    QCOMPARE(doc->GetPageCount(), 0);
    // Adding a page to the tree shows that the next call reads Pages again.
    doc->GetNodeHeader()->GetChildByName(QStringLiteral("Pages"))->AddChildByName(QStringLiteral("Page"), true);
    QCOMPARE(doc->GetPageCount(), 1);
    // With no Pages element at all, index 0 already returns a null record.
    QVERIFY(document(QStringLiteral("<ofd:CommonData/>"))->GetPageInfo(0).isNull());
}

// Rows check that template IDs match as integers. The ID written 03 is found by 3, and an absolute
// BaseLoc resolves like a relative one. Of the two templates with ID 9, the first (index 3) is
// returned. An unknown ID gives index -1 and an empty path.
void TestOfdDocumentParts::templateIdsCompareAsNumbers_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << 2 << 0 << "Doc_0/Tpls/Tpl_0/Content.xml";
    QTest::newRow("leading zero") << 3 << 1 << "Doc_0/Tpls/Tpl_1/Content.xml";
    QTest::newRow("absolute BaseLoc") << 57 << 2 << "Doc_0/Tpls/Tpl_2/Content.xml";
    QTest::newRow("unknown") << 4 << -1 << "";
    QTest::newRow("named again: the first") << 9 << 3 << "Doc_0/Tpls/Tpl_3/Content.xml";
}

void TestOfdDocumentParts::templateIdsCompareAsNumbers()
{
    QFETCH(int, templateId);
    QFETCH(int, index);
    QFETCH(QString, path);
    const QSharedPointer<OfdXmlDocument> doc = document(QStringLiteral(
        "<ofd:CommonData><ofd:TemplatePage ID=\"2\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"
        "<ofd:TemplatePage ID=\"03\" BaseLoc=\"Tpls/Tpl_1/Content.xml\"/>"
        "<ofd:TemplatePage ID=\"57\" BaseLoc=\"/Doc_0/Tpls/Tpl_2/Content.xml\"/>"
        "<ofd:TemplatePage ID=\"9\" BaseLoc=\"Tpls/Tpl_3/Content.xml\"/>"
        "<ofd:TemplatePage ID=\"9\" BaseLoc=\"Tpls/Tpl_4/Content.xml\"/></ofd:CommonData>"));
    // All three lookups must agree: the direct index, the ID-to-index map read with -1 as its
    // default for a missing key, and the resolved content path.
    QCOMPARE(doc->GetTemplateIndex(templateId), index);
    QCOMPARE(doc->GetTemplateIndexes().value(templateId, -1), index);
    QCOMPARE(doc->GetTemplatePagePath(templateId), path);
}

void TestOfdDocumentParts::defaultPageArea()
{
    // The ContentBox text separates its numbers with a newline as well as spaces, and both count
    // as separators.
    const QSharedPointer<OfdXmlDocument> doc = document(QStringLiteral(
        "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
        "<ofd:ContentBox>10\n20 190 257</ofd:ContentBox></ofd:PageArea></ofd:CommonData>"));
    QCOMPARE(doc->GetDefaultPageArea(OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 297));
    // The four numbers map to x, y, width and height: 10 20 190 257 gives x 10, y 20, width 190,
    // height 257.
    QCOMPARE(doc->GetDefaultPageArea(OFD_AreaType_ContentBox), QRectF(10, 20, 190, 257));
    // A box the PageArea does not declare gives an all-zero rectangle. So does a CommonData with
    // no PageArea at all, below.
    QCOMPARE(doc->GetDefaultPageArea(OFD_AreaType_ApplicationBox), QRectF(0, 0, 0, 0));
    QCOMPARE(doc->GetDefaultPageArea(OFD_AreaType_BleedBox), QRectF(0, 0, 0, 0));
    QCOMPARE(document(QStringLiteral("<ofd:CommonData/>"))->GetDefaultPageArea(OFD_AreaType_PhysicalBox),
             QRectF(0, 0, 0, 0));
}

void TestOfdDocumentParts::outline()
{
    // A document with no Outlines element has no outline object at all.
    QVERIFY(document(QStringLiteral("<ofd:CommonData/>"))->GetOutline().isNull());

    // Entry One is not expanded, carries two actions and has one child. Entry Two has no actions.
    const QSharedPointer<OfdXmlDocument> doc = document(QStringLiteral(
        "<ofd:Outlines><ofd:OutlineElem Title=\"One\" Expanded=\"FALSE\">"
        "<ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:URI URI=\"http://x\"/>"
        "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"1\" Left=\"10\" Top=\"20\" Zoom=\"1\" Bottom=\"9\"/></ofd:Goto>"
        "</ofd:Action><ofd:Action Event=\"DO\"><ofd:Goto><ofd:Bookmark Name=\"b\"/></ofd:Goto></ofd:Action>"
        "</ofd:Actions>"
        "<ofd:OutlineElem Title=\"One.One\"/></ofd:OutlineElem>"
        "<ofd:OutlineElem Title=\"Two\"/></ofd:Outlines>"));
    const QSharedPointer<OfdOutline> outline = doc->GetOutline();
    QVERIFY(outline);
    QCOMPARE(doc->GetOutline(), outline); // kept
    QCOMPARE(outline->GetRootOutline().size(), 2);

    const QSharedPointer<OfdOutlineElem> one = outline->GetRootOutline().at(0);
    QCOMPARE(one->title, QStringLiteral("One"));
    QVERIFY(!one->expanded);
    // A top-level entry has no parent; its child points back to the entry that contains it.
    QVERIFY(one->GetParent().isNull());
    QVERIFY(one->IsHaveChild());
    QCOMPARE(one->children.at(0)->GetParent(), one);
    // The child declares no Expanded attribute and reads as expanded, so the default is true.
    QVERIFY(one->children.at(0)->expanded);
    QVERIFY(outline->GetRootOutline().at(1)->actions.isNull());

    QCOMPARE(one->actions->actions.size(), 2);
    const QSharedPointer<OfdOuline_Action> click = one->actions->actions.at(0);
    QCOMPARE(click->event, QStringLiteral("CLICK"));
    QCOMPARE(click->events.size(), 1); // the URI is not kept
    const auto jump = click->events.at(0).dynamicCast<OfdOuline_ActionEventGoto>();
    // Dest attributes are kept as strings, exactly as written.
    QCOMPARE(jump->Type, QStringLiteral("XYZ"));
    QCOMPARE(jump->PageID, QStringLiteral("1"));
    QCOMPARE(jump->Left, QStringLiteral("10"));
    QCOMPARE(jump->Top, QStringLiteral("20"));
    QCOMPARE(jump->Zoom, QStringLiteral("1"));
    // A Goto that holds a Bookmark instead of a Dest still yields a Goto event, with its
    // destination fields left empty.
    const auto bookmark =
        one->actions->actions.at(1)->events.at(0).dynamicCast<OfdOuline_ActionEventGoto>();
    QVERIFY(bookmark->PageID.isEmpty() && bookmark->Type.isEmpty());
}

// Each row gives inner Permissions XML, the seven flags as 1s and 0s in the column comment's
// order, the copy count and the period dates. With nothing given, every flag is 1 and copies is
// -1. A present element sets its flag for true or 1 and clears it for false, 0, and even True. The
// standard Print and ValidPeriod forms and the child elements Printable, Copics, StartDate and
// EndDate are all read. When both forms appear, the standard one wins. A non-numeric Copics reads
// 0.
void TestOfdDocumentParts::permissions_data()
{
    QTest::addColumn<QString>("inner");
    // edit, annot, export, signature, watermark, print screen, printable
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("none") << "" << "1111111" << -1 << "" << "";
    QTest::newRow("edit false") << "<ofd:Edit>false</ofd:Edit>" << "0111111" << -1 << "" << "";
    QTest::newRow("capital True is not true") << "<ofd:Edit>True</ofd:Edit>" << "0111111" << -1 << "" << "";
    QTest::newRow("boolean digits") << "<ofd:Annot>1</ofd:Annot><ofd:Export>0</ofd:Export>"
                                    << "1101111" << -1 << "" << "";
    QTest::newRow("standard flags")
        << "<ofd:Signature>false</ofd:Signature><ofd:Watermark>false</ofd:Watermark>"
           "<ofd:PrintScreen>false</ofd:PrintScreen>"
        << "1110001" << -1 << "" << "";
    QTest::newRow("standard print") << "<ofd:Print Printable=\"false\"/>" << "1111110" << -1 << "" << "";
    QTest::newRow("standard copies") << "<ofd:Print Printable=\"true\" Copies=\"2\"/>" << "1111111" << 2
                                     << "" << "";
    QTest::newRow("standard period")
        << "<ofd:ValidPeriod StartDate=\"2024-01-01T00:00:00\" EndDate=\"2025-01-01T00:00:00\"/>"
        << "1111111" << -1 << "2024-01-01T00:00:00" << "2025-01-01T00:00:00";
    QTest::newRow("older child texts")
        << "<ofd:Printable>false</ofd:Printable><ofd:Copics>3</ofd:Copics>"
           "<ofd:StartDate>a</ofd:StartDate><ofd:EndDate>b</ofd:EndDate>"
        << "1111110" << 3 << "a" << "b";
    QTest::newRow("copies not a number") << "<ofd:Copics>x</ofd:Copics>" << "1111111" << 0 << "" << "";
    QTest::newRow("standard form wins")
        << "<ofd:Print Printable=\"true\" Copies=\"1\"/><ofd:Printable>false</ofd:Printable>"
           "<ofd:Copics>5</ofd:Copics>"
        << "1111111" << 1 << "" << "";
}

void TestOfdDocumentParts::permissions()
{
    QFETCH(QString, inner);
    QFETCH(QString, flags);
    QFETCH(int, copies);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The :: prefix reaches the free helper, which the slot of the same name hides inside the
    // class.
    const QSharedPointer<OfdXmlPermissions> p = ::permissions(inner);
    QString actual;
    // Builds the flag string in the column's order, so one comparison checks all seven flags.
    for (bool flag : {p->edit, p->annot, p->exportable, p->signature, p->watermark, p->printScreen,
                      p->printable})
        actual += flag ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, flags);
    QCOMPARE(p->copies, copies);
    QCOMPARE(p->startDate, start);
    QCOMPARE(p->endDate, end);

    // Through the document part: made once, also without a Permissions element.
    const QSharedPointer<OfdXmlDocument> doc =
        document(QStringLiteral("<ofd:Permissions>%1</ofd:Permissions>").arg(inner));
    // The same inner XML placed inside a Document part gives the same printable flag.
    QCOMPARE(doc->GetPermissions()->printable, p->printable);
    QCOMPARE(doc->GetPermissions(), doc->GetPermissions());
    QVERIFY(document(QString())->GetPermissions()->printable);
}

// No QApplication is created, so these tests need no GUI or event loop.
QTEST_APPLESS_MAIN(TestOfdDocumentParts)
#include "tst_ofddocumentparts.moc"
