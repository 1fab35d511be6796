/*
 * Builds OFD packages in memory with OfdFixture, opens them and checks how page annotations are
 * read. An Annotations list maps page IDs to annotation files. A request for a page's group reads
 * only that page's files, and a repeated request hands back the same objects. Each annotation's
 * appearance becomes a page block of page items that can reach the document's resources through
 * references that lapse once the document is gone. Missing or broken annotation parts leave the
 * pages readable. All appearances of one page share a single item cap, and the sample files must
 * read their annotations too.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "support/ofdfixture.h"
#include "support/testpaths.h"

#include <QtTest>

namespace {

// Namespace declaration put on every root element generated here, so that ofd:-prefixed names
// resolve.
const QString kNs = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// Wraps the given annotation elements in a PageAnnot root with the namespace and returns them as
// UTF-8 bytes ready to be a package entry.
QByteArray annotFile(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot %1>").arg(kNs)
            + inner + QStringLiteral("</ofd:PageAnnot>"))
        .toUtf8();
}

// Two pages (IDs 1 and 2). Page 1 has two annotation files and a third entry
// whose file is missing; page 2's file is not XML; an entry with PageID "12a"
// counts as page 0; an entry without FileLoc is dropped.
QMap<QString, QByteArray> annotatedPackage(const QString& annotationsPath = QStringLiteral("Annots/Annotations.xml"))
{
    // Page 1's content holds one path object and page 2's content is empty. DrawParam 7 is the
    // resource that annotation path 32 refers to. The Annotations element points to
    // annotationsPath, taken relative to Doc_0.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"10\"><ofd:PathObject ID=\"11\" Boundary=\"0 0 5 5\">"
                        "<ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>"
                        "</ofd:Layer></ofd:Content>"),
         QStringLiteral("<ofd:Content/>")},
        QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"7\" LineWidth=\"2\"/></ofd:DrawParams>"), QString(),
        QStringLiteral("<ofd:Annotations>%1</ofd:Annotations>").arg(annotationsPath));
    // The list is always stored at the default path, so when another annotationsPath is passed the
    // part it declares is missing. The absolute FileLoc is expected to resolve to the same package
    // path as a relative one. The entry with PageID 3 has no FileLoc, and the lower-case ofd:page
    // element is not read, so five entries remain.
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] = QStringLiteral(
        "<ofd:Annotations %1>"
        "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page PageID=\"2\"><ofd:FileLoc>/Doc_0/Annots/Page_1/Broken.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_1.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Missing.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page PageID=\"12a\"><ofd:FileLoc>Page_0/Annot_1.xml</ofd:FileLoc></ofd:Page>"
        "<ofd:Page PageID=\"3\"/>"
        "<ofd:page PageID=\"4\"><ofd:FileLoc>Page_0/Annot_1.xml</ofd:FileLoc></ofd:page>"
        "</ofd:Annotations>").arg(kNs).toUtf8();
    // ID 20 has two Color parameters, and only the first is expected to be read. Print is not
    // interpreted. The lower-case ofd:annot and the Remark are not annotations, which leaves
    // three: 20, 30 and 40. ID 30 uses DrawParam 7 and a nested PageBlock, and ID 40 has
    // Visible="0" and no appearance.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = annotFile(QStringLiteral(
        "<ofd:Annot ID=\"20\" Type=\"Highlight\" Subtype=\"Any\" Creator=\"Zhang\" "
        "LastModDate=\"2023-04-05T06:07:08\" Visible=\"TRUE\" Print=\"false\">"
        "<ofd:Parameters><ofd:Parameter Name=\"Color\">#FF0</ofd:Parameter>"
        "<ofd:Parameter Name=\"Color\">#000</ofd:Parameter><ofd:Parameter Name=\"Note\">n</ofd:Parameter>"
        "</ofd:Parameters>"
        "<ofd:Appearance ID=\"21\" Boundary=\"10 20 30 5\">"
        "<ofd:PathObject ID=\"22\" Boundary=\"0 0 30 5\" Fill=\"true\">"
        "<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 5 C</ofd:AbbreviatedData></ofd:PathObject>"
        "</ofd:Appearance></ofd:Annot>"
        "<ofd:annot ID=\"99\" Type=\"Path\"/>"
        "<ofd:Remark>not an annotation</ofd:Remark>"
        "<ofd:Annot ID=\"30\" Type=\"Path\" Subtype=\"highlight\" Creator=\"Li\" LastModDate=\"2022-01-01\" "
        "ReadOnly=\"true\">"
        "<ofd:Appearance ID=\"31\" Boundary=\"50 60 20 20\">"
        "<ofd:PathObject ID=\"32\" Boundary=\"0 0 20 20\" DrawParam=\"7\">"
        "<ofd:AbbreviatedData>M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject>"
        "<ofd:PageBlock><ofd:TextObject ID=\"33\" Boundary=\"1 2 10 4\" Font=\"1\" Size=\"3\">"
        "<ofd:TextCode X=\"0\" Y=\"3\">Hi</ofd:TextCode></ofd:TextObject></ofd:PageBlock>"
        "</ofd:Appearance></ofd:Annot>"
        "<ofd:Annot ID=\"40\" Type=\"Link\" Visible=\"0\"><ofd:Remark>plain note</ofd:Remark></ofd:Annot>"));
    // A stamp with two Appearance elements, where only the later one, 53, is expected to be kept;
    // its content is an image object.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_1.xml")] = annotFile(QStringLiteral(
        "<ofd:Annot ID=\"50\" Type=\"Stamp\">"
        "<ofd:Appearance ID=\"51\" Boundary=\"1 1 1 1\"><ofd:PathObject ID=\"52\" Boundary=\"0 0 1 1\"/></ofd:Appearance>"
        "<ofd:Appearance ID=\"53\" Boundary=\"2 2 8 8\"><ofd:ImageObject ID=\"54\" Boundary=\"0 0 8 8\" "
        "ResourceID=\"9\"/></ofd:Appearance></ofd:Annot>"));
    // Cut off in the middle of an attribute, so this file cannot be parsed as XML.
    entries[QStringLiteral("Doc_0/Annots/Page_1/Broken.xml")] = "<ofd:PageAnnot><ofd:Annot ID=";
    return entries;
}

} // namespace

// Annotation list and annotation files: read per page on first request.
class TestOfdAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryRecord();
    void pagesAreReadOnceAndApart();
    void missingOrBrokenListLeavesDocumentWorking_data();
    void missingOrBrokenListLeavesDocumentWorking();
    void recordsOutliveTheirDocument();
    void appearancesOfAPageShareOneCap();
    void samplesReadTheirAnnotations();
};

void TestOfdAnnotations::readsEveryRecord()
{
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(annotatedPackage(), 0, &ok);
    QVERIFY(ok);
    QVERIFY(doc->HavePageAnnotInFile());
    QVERIFY(doc->HavePageAnnot(1));
    // PageID "12a" is not a number, so its entry is filed under page 0.
    QVERIFY(doc->HavePageAnnot(0)); // "12a"
    QVERIFY(!doc->HavePageAnnot(3));
    QVERIFY(!doc->HavePageAnnot(4)); // entry named "page"

    const QSharedPointer<OfdXmlAnnotationManage> group = doc->GetPageAnnotGroup(1);
    QVERIFY(group);
    // Page 1 lists three files, but Missing.xml is not in the package, so the group holds two.
    QCOMPARE(group->AnnotationCount(), 2);
    // An index past the end gives a null pointer rather than failing.
    QVERIFY(group->GetAnnotation(2).isNull());
    const QSharedPointer<OfdXmlAnnotation> first = group->GetAnnotation(0);
    // FileLoc values are stored as package paths, resolved under the list's directory
    // Doc_0/Annots.
    QCOMPARE(first->GetCurrentFilePath(), QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml"));
    QCOMPARE(first->GetPageId(), 1);
    QCOMPARE(group->GetAnnotation(1)->GetCurrentFilePath(), QStringLiteral("Doc_0/Annots/Page_0/Annot_1.xml"));

    const QList<QSharedPointer<PageAnnot> >& annots = first->GetPageAnnot();
    QCOMPARE(annots.size(), 3);

    // A highlight with parameters and a one-path appearance.
    const QSharedPointer<PageAnnot> highlight = annots[0];
    QCOMPARE(highlight->GetID(), QStringLiteral("20"));
    QCOMPARE(highlight->GetType(), QStringLiteral("Highlight"));
    QCOMPARE(highlight->GetSubtype(), QStringLiteral("Any"));
    QCOMPARE(highlight->GetCreator(), QStringLiteral("Zhang"));
    QCOMPARE(highlight->GetLastModDate(), QStringLiteral("2023-04-05T06:07:08"));
    // Visible="TRUE" counts as visible, and a missing ReadOnly attribute reads as not read-only.
    QVERIFY(highlight->IsVisible());
    QVERIFY(!highlight->IsReadOnly());
    QVERIFY(highlight->IsHighlight());
    QCOMPARE(highlight->GetParentAnnotation(), first.data());
    // GetFileManage returns the base type, so the opened document is cast to that type before the
    // two are compared.
    QCOMPARE(highlight->GetFileManage(), doc.staticCast<OfdFileManageBase>());
    // Uninterpreted attributes stay in the element for saving.
    QCOMPARE(highlight->GetCurXmlNode()->GetAttr(QStringLiteral("Print")), QStringLiteral("false"));
    QVERIFY(highlight->GetParameters());
    // Of the two Color parameters the first one wins. The lower-case lookup below returns null,
    // which shows that names are matched with their case.
    QCOMPARE(highlight->GetParameters()->GetValue(QStringLiteral("Color")), QStringLiteral("#FF0"));
    QCOMPARE(highlight->GetParameters()->GetValue(QStringLiteral("Note")), QStringLiteral("n"));
    QVERIFY(highlight->GetParameters()->GetValue(QStringLiteral("color")).isNull());
    QCOMPARE(highlight->GetParameters()->GetPageAnnot(), highlight);

    const QSharedPointer<PageAnnotAppearance> look = highlight->GetAppearance();
    QVERIFY(look);
    QCOMPARE(look->GetID(), QStringLiteral("21"));
    QCOMPARE(look->GetBoundary(), QStringLiteral("10 20 30 5"));
    QCOMPARE(look->GetPageAnnot(), highlight);
    QVERIFY(look->IsHighlight() && look->IsVisible());
    QCOMPARE(look->GetFileManage(), doc.staticCast<OfdFileManageBase>());
    const QSharedPointer<OfdXmlPageBlock> block = look->GetPageBlock();
    QCOMPARE(block->GetParentAnnot(), look);
    // An appearance's block belongs to the annotation and not to a layer or a page. Its page type
    // and page reference are 0 and it has no draw parameter of its own.
    QVERIFY(block->GetParentLayer().isNull());
    QVERIFY(block->GetParentBlock()->IsOfdAnnot() && !block->GetParentBlock()->IsOfdPage());
    QCOMPARE(block->GetPageType(), 0);
    QCOMPARE(block->GetPageRefId(), 0);
    QVERIFY(block->GetDrawParamID().isEmpty());
    QCOMPARE(block->GetFileManage(), doc.staticCast<OfdFileManageBase>());
    QCOMPARE(block->GetPageItemManage()->items.size(), 1);
    const QSharedPointer<OfdPageItem> fill = block->GetPageItemManage()->items[0];
    QCOMPARE(fill->GetItemType(), int(OfdPageItemType_Path));
    QCOMPARE(fill->GetID(), 22);
    QCOMPARE(fill->GetBoundary(), QRectF(0, 0, 30, 5));

    // A path annotation: "highlight" in lower case is no highlight; its
    // objects reach the document's resources; a nested PageBlock joins in.
    const QSharedPointer<PageAnnot> path = annots[1];
    QCOMPARE(path->GetID(), QStringLiteral("30"));
    QCOMPARE(path->GetType(), QStringLiteral("Path"));
    QCOMPARE(path->GetSubtype(), QStringLiteral("highlight"));
    QCOMPARE(path->GetCreator(), QStringLiteral("Li"));
    QCOMPARE(path->GetLastModDate(), QStringLiteral("2022-01-01"));
    QVERIFY(!path->IsHighlight());
    // ReadOnly="true" makes this annotation read-only.
    QVERIFY(path->IsReadOnly());
    QVERIFY(path->IsVisible());
    // There is no Parameters element, so the pointer is null rather than an empty set.
    QVERIFY(path->GetParameters().isNull());
    const QList<QSharedPointer<OfdPageItem> > items = path->GetAppearance()->GetPageBlock()->GetPageItemManage()->items;
    // The objects inside the nested PageBlock are flattened into the appearance's item list after
    // the path, which gives two items.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->GetItemType(), int(OfdPageItemType_Path));
    QCOMPARE(items[0]->GetBoundary(), QRectF(0, 0, 20, 20));
    // The path's DrawParam="7" resolves to the document's DrawParam resource with ID 7.
    QVERIFY(items[0]->GetDrawParam());
    QCOMPARE(items[1]->GetItemType(), int(OfdPageItemType_Text));
    QCOMPARE(items[1]->GetID(), 33);
    QCOMPARE(items[1]->GetBoundary(), QRectF(1, 2, 10, 4));
    QCOMPARE(path->GetAppearance()->GetBoundary(), QStringLiteral("50 60 20 20"));

    // Listed, but nothing to draw; "0" hides it.
    const QSharedPointer<PageAnnot> bare = annots[2];
    QCOMPARE(bare->GetID(), QStringLiteral("40"));
    QCOMPARE(bare->GetType(), QStringLiteral("Link"));
    QVERIFY(bare->GetAppearance().isNull());
    // Missing attributes come back as null strings, not as empty ones.
    QVERIFY(bare->GetSubtype().isNull() && bare->GetCreator().isNull() && bare->GetLastModDate().isNull());
    QVERIFY(!bare->IsVisible());

    // The second file: of two appearances the later one is kept.
    const QSharedPointer<PageAnnot> stamp = group->GetAnnotation(1)->GetPageAnnot().value(0);
    QVERIFY(stamp);
    QCOMPARE(stamp->GetAppearance()->GetID(), QStringLiteral("53"));
    QCOMPARE(stamp->GetAppearance()->GetBoundary(), QStringLiteral("2 2 8 8"));
    const QList<QSharedPointer<OfdPageItem> > image = stamp->GetAppearance()->GetPageBlock()->GetPageItemManage()->items;
    QCOMPARE(image.size(), 1);
    QCOMPARE(image[0]->GetItemType(), int(OfdPageItemType_Image));
    QCOMPARE(image[0]->GetBoundary(), QRectF(0, 0, 8, 8));

    // The broken file of page 2 is kept without annotations.
    const QSharedPointer<OfdXmlAnnotationManage> broken = doc->GetPageAnnotGroup(2);
    QVERIFY(broken);
    // The broken file still counts as one file in the group; only its annotation list is left
    // empty.
    QCOMPARE(broken->AnnotationCount(), 1);
    QVERIFY(broken->GetAnnotation(0)->GetPageAnnot().isEmpty());
    // Page 3's only entry had no FileLoc, so page 3 has no group.
    QVERIFY(doc->GetPageAnnotGroup(3).isNull());

    // The page itself is untouched by its annotations.
    const QSharedPointer<OfdXmlPage> page = doc->GetXmlPage(1);
    page->ParseFullPage();
    QCOMPARE(page->GetPageItemManage()->items.size(), 1);
}

void TestOfdAnnotations::pagesAreReadOnceAndApart()
{
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(annotatedPackage());
    OfdXmlAnnotations list;
    list.SetFileManage(doc);
    list.SetCurrentFilePath(QStringLiteral("Doc_0/Annots/Annotations.xml"));
    // The list's own path is set before parsing, and the checks below show that its entries end up
    // stored as package paths.
    QVERIFY(list.PasrseXml(doc->GetFileContent(QStringLiteral("Doc_0/Annots/Annotations.xml"))));
    // Five entries: three for page 1, one for page 2 and one for "12a".
    QCOMPARE(list.GetPageAttrs().size(), 5);
    QCOMPARE(list.GetPageAttrs()[1]->fileLoc, QStringLiteral("Doc_0/Annots/Page_1/Broken.xml"));
    QCOMPARE(list.GetPageAttrs()[4]->pageId, 0);
    // GetPageAnnotGroupInner returns only groups that have already been read and reads nothing
    // itself; before the first request for page 1 it is null.
    QVERIFY(list.GetPageAnnotGroupInner(1).isNull());

    const QSharedPointer<OfdXmlAnnotationManage> first = list.GetPageAnnotGroup(1);
    QCOMPARE(first->AnnotationCount(), 2);
    // Page 2 was not read along with page 1.
    QVERIFY(list.GetPageAnnotGroupInner(2).isNull());
    // A second request hands out the same files.
    const QSharedPointer<OfdXmlAnnotationManage> again = list.GetPageAnnotGroup(1);
    QCOMPARE(again->GetAnnotation(0), first->GetAnnotation(0));
    QCOMPARE(again->GetAnnotation(1), first->GetAnnotation(1));
    // Page 0 comes from the "12a" entry, which names Annot_1.xml.
    QCOMPARE(list.GetPageAnnotGroup(0)->AnnotationCount(), 1);
    // Page 0 reads the same file again as an object of its own.
    QVERIFY(list.GetPageAnnotGroup(0)->GetAnnotation(0) != first->GetAnnotation(1));
}

void TestOfdAnnotations::missingOrBrokenListLeavesDocumentWorking_data()
{
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QByteArray>("listBytes"); // empty: the part is not in the package
    // The test writes fileBytes over both page-1 annotation files.
    QTest::addColumn<QByteArray>("fileBytes"); // replaces the first annotation file
    // listed says whether the document should still report annotations and give a group for page
    // 1.
    QTest::addColumn<bool>("listed");
    // The declared list part does not exist in the package, so the document is expected to report
    // no annotations at all.
    QTest::newRow("list declared but missing") << "Annots/Nowhere.xml" << QByteArray() << QByteArray("x") << false;
    QTest::newRow("list not XML") << "Annots/Annotations.xml" << QByteArray("<ofd:Annotations><ofd:Page")
                                  << QByteArray("x") << false;
    QTest::newRow("list empty") << "Annots/Annotations.xml" << QByteArray(" ") << QByteArray("x") << false;
    // The list itself is intact but the annotation files are not valid XML. The groups are still
    // expected to exist, each file holding no annotations.
    QTest::newRow("files broken") << "Annots/Annotations.xml" << QByteArray() << QByteArray("\xff\xfe<<")
                                  << true;
}

void TestOfdAnnotations::missingOrBrokenListLeavesDocumentWorking()
{
    QFETCH(QString, listPath);
    QFETCH(QByteArray, listBytes);
    QFETCH(QByteArray, fileBytes);
    QFETCH(bool, listed);
    QMap<QString, QByteArray> entries = annotatedPackage(listPath);
    // An empty listBytes adds nothing. In the "missing" row the declared path stays absent, and in
    // the "files broken" row the default list from annotatedPackage is kept.
    if (!listBytes.isEmpty())
        entries[QStringLiteral("Doc_0/") + listPath] = listBytes;
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = fileBytes;
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_1.xml")] = fileBytes;
    bool ok = false;
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries, 0, &ok);
    QVERIFY(ok);
    QCOMPARE(doc->HavePageAnnotInFile(), listed);
    QCOMPARE(doc->HavePageAnnot(1), listed);
    const QSharedPointer<OfdXmlAnnotationManage> group = doc->GetPageAnnotGroup(1);
    if (listed) {
        QCOMPARE(group->AnnotationCount(), 2);
        QVERIFY(group->GetAnnotation(0)->GetPageAnnot().isEmpty());
    } else {
        QVERIFY(group.isNull());
    }
    // Page 2's broken file is either not listed at all or listed with no annotations.
    QVERIFY(doc->GetPageAnnotGroup(2).isNull() || doc->GetPageAnnotGroup(2)->GetAnnotation(0)->GetPageAnnot().isEmpty());
    QCOMPARE(doc->GetPageCount(), 2);
    const QSharedPointer<OfdXmlPage> page = doc->GetXmlPage(1);
    page->ParseFullPage();
    // Page 1's own content still gives its single path, however the annotation parts turned out.
    QCOMPARE(page->GetPageItemManage()->items.size(), 1);
}

void TestOfdAnnotations::recordsOutliveTheirDocument()
{
    QSharedPointer<OfdFileManage> doc = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdXmlAnnotationManage> group = doc->GetPageAnnotGroup(1);
    // value(1) is annotation 30 from the first file, whose path refers to DrawParam 7.
    const QSharedPointer<PageAnnot> annot = group->GetAnnotation(0)->GetPageAnnot().value(1);
    const QSharedPointer<OfdPageItem> item = annot->GetAppearance()->GetPageBlock()->GetPageItemManage()->items[0];
    // Dropping the last owning pointer to the document is expected to leave the annotation, its
    // appearance and the item without a document to reach.
    doc.reset();
    QVERIFY(annot->GetFileManage().isNull());
    QVERIFY(annot->GetAppearance()->GetFileManage().isNull());
    QVERIFY(item->GetDrawParam().isNull());
    // Attributes already read stay readable after the document is gone.
    QCOMPARE(annot->GetCreator(), QStringLiteral("Li"));
}

void TestOfdAnnotations::appearancesOfAPageShareOneCap()
{
    // Unit n uses unit n + 1 ten times; unit 6 is one path: each appearance
    // that uses unit 1 expands to 10^5 paths.
    QString units;
    for (int n = 1; n <= 6; ++n) {
        QString inner;
        // The n < 6 condition keeps unit 6 free of composite objects, so the assignment below can
        // set its single path.
        for (int k = 0; n < 6 && k < 10; ++k)
            inner += QStringLiteral("<ofd:CompositeObject ID=\"1\" Boundary=\"0 0 1 1\" ResourceID=\"%1\"/>").arg(n + 1);
        if (n == 6)
            inner = QStringLiteral("<ofd:PathObject ID=\"5\" Boundary=\"0 0 1 1\"/>");
        units += QStringLiteral("<ofd:CompositeGraphicUnit ID=\"%1\" Width=\"1\" Height=\"1\"><ofd:Content>%2"
                                "</ofd:Content></ofd:CompositeGraphicUnit>").arg(n).arg(inner);
    }
    QMap<QString, QByteArray> entries = annotatedPackage();
    // Replaces the package's resource file with one that declares only units 1 to 6.
    entries[QStringLiteral("Doc_0/Res.xml")] = OfdFixture::ResXml(
        QStringLiteral("<ofd:CompositeGraphicUnits>%1</ofd:CompositeGraphicUnits>").arg(units));
    QString annots;
    for (int k = 0; k < 3; ++k)
        annots += QStringLiteral("<ofd:Annot Type=\"Stamp\"><ofd:Appearance Boundary=\"0 0 1 1\">"
                                 "<ofd:CompositeObject ID=\"1\" Boundary=\"0 0 1 1\" ResourceID=\"1\"/>"
                                 "</ofd:Appearance></ofd:Annot>");
    // Replaces page 1's first file with three stamps, each drawing unit 1, which would come to 3 *
    // 10^5 paths with no cap.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = annotFile(annots);
    const QSharedPointer<OfdFileManage> doc = OfdFixture::Open(entries);
    const QList<QSharedPointer<PageAnnot> > list = doc->GetPageAnnotGroup(1)->GetAnnotation(0)->GetPageAnnot();
    QCOMPARE(list.size(), 3);
    int total = 0;
    for (const QSharedPointer<PageAnnot>& annot : list)
        total += annot->GetAppearance()->GetPageBlock()->GetPageItemManage()->items.size();
    // The first appearances expand to more than half of one full expansion, yet the total stays
    // below MaxPageItems, so expansion stops short of the full 300000 paths.
    QVERIFY(total > 50000);
    QVERIFY(total < OfdPageItemLimit::MaxPageItems);
    // The page's other file shares the cap: nothing is left for it.
    QCOMPARE(doc->GetPageAnnotGroup(1)->GetAnnotation(1)->GetPageAnnot()[0]->GetAppearance()
                 ->GetPageBlock()->GetPageItemManage()->items.size(), 0);
}

void TestOfdAnnotations::samplesReadTheirAnnotations()
{
    TAVRO_REQUIRE_SAMPLES();
    // Sample, page ID, files of the page, annotations of the first file,
    // type of its first annotation and its appearance's object count.
    struct Case { const char* file; int pageId; int files; int annots; const char* type; int objects; };
    // Each row's columns follow the order given in the comment above.
    const Case cases[] = {
        {"ofdrw/layout/AddWatermarkAnnot.ofd", 59, 1, 1, "Watermark", 1},
        {"ofdrw/converter/1.ofd", 1, 1, 1, "Stamp", 0},
    };
    for (const Case& c : cases) {
        const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(TestPaths::SampleFile(QString::fromUtf8(c.file)));
        QVERIFY2(doc->HavePageAnnot(c.pageId), c.file);
        const QSharedPointer<OfdXmlAnnotationManage> group = doc->GetPageAnnotGroup(c.pageId);
        QVERIFY2(group, c.file);
        QCOMPARE(group->AnnotationCount(), c.files);
        const QList<QSharedPointer<PageAnnot> > annots = group->GetAnnotation(0)->GetPageAnnot();
        QCOMPARE(annots.size(), c.annots);
        QCOMPARE(annots[0]->GetType(), QString::fromUtf8(c.type));
        // The object count is that of the first annotation's appearance; the second row expects 0.
        QCOMPARE(annots[0]->GetAppearance()->GetPageBlock()->GetPageItemManage()->items.size(), c.objects);
    }
    // Every sample answers every annotation question without trouble.
    for (const QString& path : TestPaths::SampleOfdFiles()) {
        const QSharedPointer<OfdFileManage> doc = OfdFixture::OpenFile(path);
        // Called only to check that asking does not fail; the result is not used.
        doc->HavePageAnnotInFile();
        for (int i = 0; i < doc->GetPageCount(); ++i) {
            // GetPageId turns a page index into the page ID that annotation groups are keyed by.
            const QSharedPointer<OfdXmlAnnotationManage> group = doc->GetPageAnnotGroup(doc->GetPageId(i));
            if (group.isNull())
                continue;
            for (const QSharedPointer<OfdXmlAnnotation>& file : group->GetAnnotations())
                for (const QSharedPointer<PageAnnot>& annot : file->GetPageAnnot())
                    QVERIFY2(!annot->GetCurXmlNode().isNull(), qPrintable(path));
        }
    }
}

QTEST_GUILESS_MAIN(TestOfdAnnotations)
#include "tst_ofdannotations.moc"
