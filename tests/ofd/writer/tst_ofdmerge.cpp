/*
 * These tests drive OfdMergeManage, which writes one new OFD package from an ordered list of pages
 * taken from one or more source packages, and they also exercise the PackageIntegrity checkers
 * that judge such output. Helpers build small sources in memory with OfdFixture and ZipBuilder,
 * run a merge through Merge or MergePages, then read the output back with OfdFileReader, XmlNode
 * and OfdFileManage to compare IDs, references, carried bytes, schema validity and rendered
 * pixels. Most checks first require output->success and an empty Integrity report, so a failure
 * names the broken rule before any detail is compared. SceneCallback feeds the merge live page
 * scenes by input position, so annotations drawn in a view reach the saved copy.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/ofdcreatorfile.h"
#include "ofd/writer/ofdmergemanage.h"
#include "ofd/writer/rivuruded.h"
#include "ofd/writer/xmlnodecopy.h"

#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/paneldocument.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/pageresfixture.h"
#include "support/schemacheck.h"
#include "support/testpaths.h"
#include "support/testannot.h"
#include "support/zipbuilder.h"

#include <QDomDocument>
#include <QtTest>

#include <functional>

namespace {

// Namespace declaration spliced through %1 into hand-written parts, so the ofd: prefix of their
// elements is bound when the reader or the schema check parses them.
const QString Ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// Builds one merge input: the source bytes, the fileId the merge is told the source has, and the
// 0-based page index inside that source. Distinct sources get distinct fileIds here; tests with a
// scene callback pass the opened document's own GetFileId().
QSharedPointer<OfdMergeInputPage> InputPage(const QByteArray& package, int fileId, int index)
{
    QSharedPointer<OfdMergeInputPage> page(new OfdMergeInputPage);
    page->sourcePackage = package;
    page->fileId = fileId;
    page->pageIndex = index;
    return page;
}

// Runs one merge on a fresh OfdMergeManage, so no state carries from one call to the next; with
// the default null callback the merge gets no live scenes and copies pages as the files hold them.
QSharedPointer<OfdMergeOutput> Merge(const QList<QSharedPointer<OfdMergeInputPage> >& pages,
                                     IOfdCreatorCallback* callback = nullptr)
{
    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    input->pages = pages;
    OfdMergeManage merge;
    merge.SetCreatorCallback(callback);
    return merge.MergeFile(input);
}

// The listed pages of one source, by index.
QSharedPointer<OfdMergeOutput> MergePages(const QByteArray& package, const QList<int>& indexes)
{
    // All inputs share fileId 1, so they count as one source; an index may repeat, and {0, 0} asks
    // for the same page twice.
    QList<QSharedPointer<OfdMergeInputPage> > pages;
    for (int index : indexes)
        pages << InputPage(package, 1, index);
    return Merge(pages);
}

// Joins every problem PackageIntegrity::Check reports with newlines; callers treat an empty string
// as a package with no problem found and print the text otherwise, so a failing test names what
// was wrong.
QString Integrity(const QByteArray& package)
{
    QStringList problems;
    PackageIntegrity::Check(package, problems);
    return problems.join(QLatin1Char('\n'));
}

// Parses one entry of the package by its path inside the archive (no leading slash), for tests
// that compare elements and attributes rather than bytes.
QSharedPointer<XmlNode> Part(const QByteArray& package, const QString& path)
{
    OfdFileReader reader;
    reader.Open(package);
    return XmlNode::FromData(reader.GetFileContent(path));
}

// Raw bytes of one entry, for byte-for-byte comparisons and for schema checks, where a parse and
// rewrite through XmlNode could alter what is compared.
QByteArray Entry(const QByteArray& package, const QString& path)
{
    OfdFileReader reader;
    reader.Open(package);
    return reader.GetFileContent(path);
}

// The IDs written more than once in the XML parts of the package's first
// document (its folder), each once.
QStringList DuplicateIds(const QByteArray& package, const QString& folder = QStringLiteral("Doc_0/"))
{
    // Each call opens its own reader, so the package is read afresh and the result depends only on
    // the bytes passed in.
    OfdFileReader reader;
    reader.Open(package);
    QSet<QString> seen;
    QSet<QString> twice;
    for (const QString& path : reader.GetFilePathList()) {
        // Only XML entries under the folder are scanned, so binary files and any other document's
        // folder never add IDs to the count.
        if (!path.startsWith(folder) || !path.endsWith(QLatin1String(".xml")))
            continue;
        // Parsed namespace-aware (second argument true), so localName gives the root's name
        // without its prefix for the Signature test that follows.
        QDomDocument dom;
        // Signature parts number their entries and stamps apart.
        if (!dom.setContent(reader.GetFileContent(path), true)
            || dom.documentElement().localName().startsWith(QLatin1String("Signature")))
            continue;
        // The "*" wildcard lists every element of the part in document order, nested ones
        // included.
        const QDomNodeList elements = dom.elementsByTagName(QStringLiteral("*"));
        for (int i = 0; i < elements.size(); ++i) {
            const QString id = elements.at(i).toElement().attribute(QStringLiteral("ID"));
            if (id.isEmpty())
                continue;
            // An ID met a third time is inserted into the set again, which changes nothing: each
            // duplicate is reported once however often it repeats.
            if (seen.contains(id))
                twice.insert(id);
            seen.insert(id);
        }
    }
    // Sorted so the list is stable and compares equal to an expected list whatever order the set
    // held.
    QStringList list = twice.values();
    list.sort();
    return list;
}

// Depth first, every element of that name below root.
QList<QSharedPointer<XmlNode> > All(const QSharedPointer<XmlNode>& root, const QString& name)
{
    // A null root yields an empty list, so callers can search the result of Part without checking
    // it first.
    QList<QSharedPointer<XmlNode> > found;
    if (!root)
        return found;
    // Pre-order: a node is listed before its children, so the list follows document order and
    // value(0) is the first match in the file.
    if (root->GetName() == name)
        found << root;
    for (const QSharedPointer<XmlNode>& child : root->GetChildren())
        found << All(child, name);
    return found;
}

// Returns the first element of that name, in document order, whose attribute equals the value; a
// null pointer when none matches, which callers test with QVERIFY before use.
QSharedPointer<XmlNode> ByAttr(const QSharedPointer<XmlNode>& root, const QString& name, const QString& attr,
                               const QString& value)
{
    for (const QSharedPointer<XmlNode>& node : All(root, name)) {
        if (node->GetAttr(attr) == value)
            return node;
    }
    return QSharedPointer<XmlNode>();
}

// Pages whose boxes tell them apart: the page of a source with the box width w.
QString BoxPage(int width, const QString& inner = QString())
{
    // The height is fixed at 100 and only the width varies; for width 150 the result is an Area
    // holding "0 0 150 100", then inner, so a page's saved PhysicalBox width tells which source
    // page it came from.
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 100</ofd:PhysicalBox></ofd:Area>").arg(width) + inner;
}

QString AnnotationList(const QList<int>& pages)
{
    // One Page entry per ID, each naming its own part: for pages {1, 2} the list points at
    // Annots/a1.xml and Annots/a2.xml, the names BoxPackage and
    // liveScenesGiveTheAnnotationsAsShown store the parts under.
    QString list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Annotations %1>").arg(Ns);
    for (int page : pages)
        list += QStringLiteral("<ofd:Page PageID=\"%1\"><ofd:FileLoc>Annots/a%1.xml</ofd:FileLoc></ofd:Page>").arg(page);
    return list + QStringLiteral("</ofd:Annotations>");
}

// Each annotation takes three consecutive IDs, for the Annot, its Appearance and its PathObject:
// firstId 50 with count 2 gives 50, 51, 52 and then 53, 54, 55. Every one draws a red 20 by 20
// square at the page origin.
QByteArray AnnotationFile(int firstId, int count)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot %1>").arg(Ns);
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Path\"><ofd:Appearance ID=\"%2\" Boundary=\"0 0 20 20\">"
                              "<ofd:PathObject ID=\"%3\" Boundary=\"0 0 20 20\" Fill=\"true\"><ofd:FillColor "
                              "Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 C</ofd:AbbreviatedData>"
                              "</ofd:PathObject></ofd:Appearance></ofd:Annot>")
                   .arg(firstId + 3 * i)
                   .arg(firstId + 3 * i + 1)
                   .arg(firstId + 3 * i + 2);
    // The closing tag is appended last and the whole string is encoded as UTF-8, matching the
    // encoding its declaration names.
    return (xml + QStringLiteral("</ofd:PageAnnot>")).toUtf8();
}

// A source of pages with the given box widths, each with one layer and one
// object (IDs 10 + 2i, 11 + 2i) and annotated pages (by 0-based index) with
// one annotation each (IDs 50 + 10i ...).
QByteArray BoxPackage(const QList<int>& widths, const QList<int>& annotated = {})
{
    // Layer and object IDs step by two per page: widths {101, 102} give layer 10 with object 11 on
    // the first page and layer 12 with object 13 on the second.
    QStringList pages;
    for (int i = 0; i < widths.size(); ++i)
        pages << BoxPage(widths[i], QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" "
                                                   "Boundary=\"0 0 5 5\"><ofd:AbbreviatedData>M 0 0 L 5 5"
                                                   "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                                        .arg(10 + 2 * i)
                                        .arg(11 + 2 * i));
    // A page's ID is taken as its index plus one, so index 0 is announced under page ID 1 in the
    // annotation list.
    QList<int> pageIds;
    for (int index : annotated)
        pageIds << index + 1;
    // The Annotations element is added to Document.xml only when some page is annotated; a source
    // without annotations gets no list part at all.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        pages, QString(), QString(),
        annotated.isEmpty() ? QString() : QStringLiteral("<ofd:Annotations>Annots.xml</ofd:Annotations>"));
    // Annotation IDs step by ten per page index: page 0 uses 50 to 52 and page 1 uses 60 to 62, so
    // no two pages of one source share an annotation ID.
    if (!annotated.isEmpty()) {
        entries[QStringLiteral("Doc_0/Annots.xml")] = AnnotationList(pageIds).toUtf8();
        for (int index : annotated)
            entries[QStringLiteral("Doc_0/Annots/a%1.xml").arg(index + 1)] = AnnotationFile(50 + 10 * index, 1);
    }
    return ZipBuilder::ZipMap(entries);
}

// Stands for a view showing pages: scenes by their place in the input.
class SceneCallback : public IOfdCreatorCallback
{
public:
    // Records every position asked, in order, so tests can check the merge asks once per input
    // page; QMap::value returns a null pointer for a position with no scene, which the merge
    // receives as no live scene.
    QSharedPointer<OfdPageScene> GetListedPageScene(int position) override
    {
        asked << position;
        return scenes.value(position);
    }
    // Keyed by the page's place in the merge input, not by page ID, so the same page listed twice
    // could have two scenes.
    QMap<int, QSharedPointer<OfdPageScene> > scenes;
    // Appended on each call, duplicates included, so a test comparing it to {0, 1, 2} also proves
    // each position was asked exactly once.
    QList<int> asked;
};

} // namespace

// QTest runs each private slot as a test; every slot with a _data twin runs once per row that twin
// adds, reading the row's columns with QFETCH.
class TestOfdMerge : public QObject
{
    Q_OBJECT

private slots:
    void pagesKeepTheInputOrderAcrossSources();
    void samePageTwiceIsTwoPagesOfTheirOwn();
    void mergeRefusesWhatItCannotCopyWhole_data();
    void mergeRefusesWhatItCannotCopyWhole();
    void everyIdAndReferenceIsRenumbered();
    void resourcesKeepEveryAttributeAndFile();
    void pageResourcesAreSavedAsShown();
    void sharedPageResourcePartIsReadOnce_data();
    void sharedPageResourcePartIsReadOnce();
    void fontsOfTwoSources_data();
    void fontsOfTwoSources();
    void documentContentGoesWithAOneSourceSave();
    void documentContentOfASubsetNamesOnlyWrittenPages();
    void eInvoiceTagFileIsCarried();
    void tagFileKeepsEveryByteButItsNumbers_data();
    void tagFileKeepsEveryByteButItsNumbers();
    void utf16TagFileKeepsEveryUnitButItsNumbers_data();
    void utf16TagFileKeepsEveryUnitButItsNumbers();
    void savedCopyCheckFindsTagFileFaults_data();
    void savedCopyCheckFindsTagFileFaults();
    void savedCopyCheckFindsCarriedFileFaults_data();
    void savedCopyCheckFindsCarriedFileFaults();
    void versionAndDocTypeAreKept_data();
    void versionAndDocTypeAreKept();
    void versionsAreCarriedAsTheyAre();
    void versionFilesKeepTheirBytesAndNames_data();
    void versionFilesKeepTheirBytesAndNames();
    void versionFileThatCannotBeCarriedRefusesTheSave();
    void severalSourcesCarryTheFirstSourcesContentAndSaySo();
    void carriedFilesAreNamedApartAndOnce_data();
    void carriedFilesAreNamedApartAndOnce();
    void pageKeepsItsOwnBoxes_data();
    void pageKeepsItsOwnBoxes();
    void signaturesGoWithTheirStampedPages();
    void maxSignIdStaysAboveEverySignature_data();
    void maxSignIdStaysAboveEverySignature();
    void liveScenesGiveTheAnnotationsAsShown();
    void pagesOfOnePartKeepTheirOwnAnnotations();
    void otherDocumentsAreKeptByteForByte_data();
    void otherDocumentsAreKeptByteForByte();
    void copiedElementsKeepTheirContent();
    void integrityCheckerFindsFaults_data();
    void integrityCheckerFindsFaults();
};

void TestOfdMerge::pagesKeepTheInputOrderAcrossSources()
{
    // Source a has two annotated pages of widths 101 and 102, source b one of width 201; the
    // widths tell the pages apart after the save.
    const QByteArray a = BoxPackage({101, 102}, {0, 1});
    const QByteArray b = BoxPackage({201}, {0});
    // Input order a0, b0, a1 interleaves the two sources, so the saved order must come from the
    // input list rather than from source grouping.
    const QSharedPointer<OfdMergeOutput> output =
        Merge({InputPage(a, 1, 0), InputPage(b, 2, 0), InputPage(a, 1, 1)});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    // A merge of pages from more than one source sets a notice for the user; the other
    // several-sources test relies on the same.
    QVERIFY(!output->noticeText.isEmpty());

    bool parsed = false;
    // The 0 picks the package's first document; parsed reports whether the saved package could be
    // opened at all.
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package, 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(saved->GetPageCount(), 3);
    QList<double> widths;
    // Widths read back in saved order are 101, 201, 102, the input order, even though IDs were
    // drawn source by source.
    for (int i = 0; i < 3; ++i)
        widths << saved->GetPageArea(saved->GetPageId(i), OFD_AreaType_PhysicalBox).width();
    QCOMPARE(widths, (QList<double>{101, 201, 102}));
    // Copied source by source: A's pages draw their IDs before B's.
    QVERIFY(saved->GetPageId(2) < saved->GetPageId(1));
    // Each page keeps its annotation; A's two parts are numbered before B's.
    const QSharedPointer<XmlNode> list = Part(output->package, QStringLiteral("Doc_0/Annotations.xml"));
    QVERIFY(list);
    QStringList order;
    // Each entry becomes "index:FileLoc", where GetPageIndex turns the saved page ID into its
    // 0-based place; a0 is written first as Annotation0, a1 second as Annotation1 and b0 last as
    // Annotation2.
    for (const QSharedPointer<XmlNode>& page : list->GetAllChildByName(QStringLiteral("Page")))
        order << QString::number(saved->GetPageIndex(page->GetAttr(QStringLiteral("PageID")).toInt())) + QLatin1Char(':')
                     + page->GetChildByName(QStringLiteral("FileLoc"))->GetText();
    // So the list, in page order, names parts 0, 2, 1: annotation parts are numbered in copy
    // order, source by source, not in page order.
    QCOMPARE(order, (QStringList{QStringLiteral("0:/Doc_0/Annots/Annotation0.xml"),
                                 QStringLiteral("2:/Doc_0/Annots/Annotation1.xml"),
                                 QStringLiteral("1:/Doc_0/Annots/Annotation2.xml")}));
}

// A page listed twice (a copy the user made) is two pages of their own:
// each names a content part of its own, and no ID of the package is
// written twice.
void TestOfdMerge::samePageTwiceIsTwoPagesOfTheirOwn()
{
    // One page of width 150 with one annotation, listed twice below, so both copies hold the same
    // objects and annotation IDs before renumbering.
    const QByteArray source = BoxPackage({150}, {0});
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {0, 0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    const QList<QSharedPointer<XmlNode> > listed =
        All(Part(output->package, QStringLiteral("Doc_0/Document.xml")), QStringLiteral("Page"));
    QCOMPARE(listed.size(), 2);
    // Distinct page IDs and distinct BaseLoc parts: each copy is written as its own page part, so
    // editing one copy later does not change the other.
    QVERIFY(listed[0]->GetAttr_ID() != listed[1]->GetAttr_ID());
    QVERIFY(listed[1]->GetAttr_BaseLoc() != listed[0]->GetAttr_BaseLoc());
    // Every ID in the first document's XML parts appears once, proving the second copy's objects
    // and annotation were renumbered too.
    QCOMPARE(DuplicateIds(output->package), QStringList());
    for (const QSharedPointer<XmlNode>& page : listed) {
        // Each page part is validated on its own against the page schema, because a renumbered
        // copy could still be malformed.
        const QString errors = SchemaCheck::Errors(
            Entry(output->package, QStringLiteral("Doc_0/") + page->GetAttr_BaseLoc()), QStringLiteral("Page.xsd"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetPageCount(), 2);
    // Both copies are rendered with the same parameters, so identical images mean identical
    // content, annotation included.
    const QImage first = OfdPageRender::RenderImage(saved, saved->GetPageId(0), PagePixels::Param(2));
    const QImage second = OfdPageRender::RenderImage(saved, saved->GetPageId(1), PagePixels::Param(2));
    QCOMPARE(first, second);
    // Each copy draws as the source page does, its annotation included.
    QCOMPARE(first, OfdPageRender::RenderImage(OfdFixture::OpenPackage(source), 1, PagePixels::Param(2)));
    // The point (10, 10) falls inside the annotation's 20 by 20 square, so a non-white name shows
    // the annotation was drawn and not lost.
    QVERIFY(PagePixels::NameAt(first, 10, 10, 2) != QStringLiteral("white"));
}

void TestOfdMerge::mergeRefusesWhatItCannotCopyWhole_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("pageIndex");

    // Two plain pages; the rows below damage a copy of these entries in one way each.
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(100), BoxPage(100)});
    // Bytes that start like a ZIP but hold no archive: the source cannot even be opened.
    QTest::newRow("not a package") << QByteArray("PK but no archive") << 0;
    // Index 2 asks for a third page of a two-page source.
    QTest::newRow("no such page") << ZipBuilder::ZipMap(entries) << 2;

    // The second page's content part is removed while Document.xml still names it.
    QMap<QString, QByteArray> missing = entries;
    missing.remove(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    QTest::newRow("content missing") << ZipBuilder::ZipMap(missing) << 1;

    // The content part ends mid-element, so it cannot be parsed.
    QMap<QString, QByteArray> broken = entries;
    broken[QStringLiteral("Doc_0/Pages/Page_1/Content.xml")] =
        QStringLiteral("<ofd:Page %1><ofd:Content><ofd:Layer ID=\"5\">").arg(Ns).toUtf8();
    QTest::newRow("content does not parse") << ZipBuilder::ZipMap(broken) << 1;

    // One page naming template 9, which Document.xml declares in CommonData with its part at
    // Tpls/T.xml.
    QMap<QString, QByteArray> brokenTemplate =
        OfdFixture::Package({BoxPage(100, QStringLiteral("<ofd:Template TemplateID=\"9\"/>"))}, QString(),
                            QStringLiteral("<ofd:TemplatePage ID=\"9\" BaseLoc=\"Tpls/T.xml\"/>"));
    // The template part is unclosed and lacks the namespace declaration, so the page itself parses
    // but its template does not.
    brokenTemplate[QStringLiteral("Doc_0/Tpls/T.xml")] = QByteArray("<ofd:Page><ofd:Content>");
    QTest::newRow("template does not parse") << ZipBuilder::ZipMap(brokenTemplate) << 0;
}

// Every row must fail the whole merge, whatever kind of damage the second source has.
void TestOfdMerge::mergeRefusesWhatItCannotCopyWhole()
{
    QFETCH(QByteArray, package);
    QFETCH(int, pageIndex);
    // A good page first: what fails is the whole save, not just one page.
    const QByteArray good = BoxPackage({100});
    // Different fileIds mark the good page and the damaged one as two separate sources.
    const QSharedPointer<OfdMergeOutput> output = Merge({InputPage(good, 7, 0), InputPage(package, 8, pageIndex)});
    // A refused merge yields no package at all, together with both a short error text and a
    // detail, rather than a package missing one page.
    QVERIFY(!output->success);
    QVERIFY(output->package.isEmpty());
    QVERIFY(!output->errorText.isEmpty());
    QVERIFY(!output->errorDetail.isEmpty());
}

void TestOfdMerge::everyIdAndReferenceIsRenumbered()
{
    // Resources naming one another: draw parameter 5 strokes with colour space 3, draw parameter 6
    // is Relative to 5, composite unit 11 draws with 5, and media 10 names gone.png, which the
    // package never stores.
    const QString res = QStringLiteral(
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"3\" Type=\"RGB\"/></ofd:ColorSpaces>"
        "<ofd:DrawParams><ofd:DrawParam ID=\"5\" LineWidth=\"2\"><ofd:StrokeColor ColorSpace=\"3\" Value=\"255 0 0\"/>"
        "</ofd:DrawParam><ofd:DrawParam ID=\"6\" Relative=\"5\" LineWidth=\"0.5\"/></ofd:DrawParams>"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"8\" Type=\"Image\" Format=\"png\"><ofd:MediaFile>a.png</ofd:MediaFile>"
        "</ofd:MultiMedia><ofd:MultiMedia ID=\"9\" Type=\"Image\"><ofd:MediaFile>mask.png</ofd:MediaFile>"
        "</ofd:MultiMedia><ofd:MultiMedia ID=\"10\" Type=\"Image\"><ofd:MediaFile>gone.png</ofd:MediaFile>"
        "</ofd:MultiMedia></ofd:MultiMedias>"
        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"11\" Width=\"10\" Height=\"10\"><ofd:Content>"
        "<ofd:PathObject ID=\"12\" DrawParam=\"5\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M 0 0 L 10 10"
        "</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    // The first page references template 40 (declared) and 77 (never declared), a page resource
    // part holding draw parameter 30, images 8, 9 and 10, composite 11, the unknown draw parameter
    // 999, an object action to page ID 2 and a page action to page ID 3, which the two-page source
    // lacks.
    const QString first = BoxPage(100, QStringLiteral(
        "<ofd:Template TemplateID=\"40\"/><ofd:Template TemplateID=\"77\"/>"
        "<ofd:PageRes>PageRes.xml</ofd:PageRes>"
        "<ofd:Content><ofd:Layer ID=\"13\" DrawParam=\"6\">"
        "<ofd:PathObject ID=\"14\" DrawParam=\"30\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M 0 0 L 1 1"
        "</ofd:AbbreviatedData></ofd:PathObject>"
        "<ofd:PageBlock ID=\"15\"><ofd:PathObject ID=\"16\" Boundary=\"0 0 50 10\"><ofd:FillColor ColorSpace=\"3\" "
        "Value=\"0 0 0\"/><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject></ofd:PageBlock>"
        "<ofd:ImageObject ID=\"17\" ResourceID=\"8\" ImageMask=\"9\" Substitution=\"10\" CTM=\"10 0 0 10 0 0\" "
        "Boundary=\"0 0 10 10\"/>"
        "<ofd:CompositeObject ID=\"18\" ResourceID=\"11\" Boundary=\"0 0 10 10\"/>"
        "<ofd:PathObject ID=\"19\" DrawParam=\"999\" Boundary=\"0 0 1 1\"><ofd:Clips><ofd:Clip><ofd:Area "
        "DrawParam=\"5\"><ofd:Path ID=\"20\"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:Path>"
        "</ofd:Area></ofd:Clip></ofd:Clips><ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"XYZ\" "
        "PageID=\"2\" Left=\"0\" Top=\"0\"/></ofd:Goto></ofd:Action></ofd:Actions>"
        "<ofd:FillColor ColorSpace=\"3\"><ofd:Pattern Width=\"5\" Height=\"5\"><ofd:CellContent Thumbnail=\"8\">"
        "<ofd:PathObject ID=\"21\" Boundary=\"0 0 5 5\"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>"
        "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"
        "</ofd:Layer></ofd:Content>"
        "<ofd:Actions><ofd:Action Event=\"PO\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"3\"/></ofd:Goto>"
        "</ofd:Action></ofd:Actions>"));
    // A plain second page, so page ID 2 exists and the object action has a target to follow.
    const QString second = BoxPage(100, QStringLiteral("<ofd:Content><ofd:Layer ID=\"22\"/></ofd:Content>"));
    // Template 40 is declared with ZOrder Background, so the save must keep that attribute as well
    // as the ID.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {first, second}, res, QStringLiteral("<ofd:TemplatePage ID=\"40\" BaseLoc=\"Tpls/T.xml\" ZOrder=\"Background\"/>"));
    // Only a.png and mask.png get files; gone.png stays missing on purpose, for the substitution
    // case.
    entries[QStringLiteral("Doc_0/Res/a.png")] = QByteArray("png bytes");
    entries[QStringLiteral("Doc_0/Res/mask.png")] = QByteArray("mask bytes");
    // The page's own resource part holds draw parameter 30, which path 14 uses.
    entries[QStringLiteral("Doc_0/Pages/Page_0/PageRes.xml")] = OfdFixture::ResXml(
        QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"30\" LineWidth=\"3\"/></ofd:DrawParams>"));
    // The template draws image 8 as well, so template and page share one resource after
    // renumbering.
    entries[QStringLiteral("Doc_0/Tpls/T.xml")] = OfdFixture::PageXml(QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"24\"><ofd:ImageObject ID=\"25\" ResourceID=\"8\" CTM=\"1 0 0 1 0 0\" "
        "Boundary=\"0 0 1 1\"/></ofd:Layer></ofd:Content>"));

    // Both pages are copied, so page IDs 1 and 2 map to new IDs and page ID 3 maps to nothing.
    const QSharedPointer<OfdMergeOutput> output = MergePages(ZipBuilder::ZipMap(entries), {0, 1});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));

    // Document.xml lists the saved pages; their order gives the new ID of the source's second
    // page.
    const QSharedPointer<XmlNode> document = Part(output->package, QStringLiteral("Doc_0/Document.xml"));
    const QList<QSharedPointer<XmlNode> > pages = All(document, QStringLiteral("Page"));
    QCOMPARE(pages.size(), 2);
    // First saved page's content part; DocumentRes.xml is where page resources are moved to.
    const QSharedPointer<XmlNode> page = Part(output->package, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    const QSharedPointer<XmlNode> resources = Part(output->package, QStringLiteral("Doc_0/DocumentRes.xml"));

    // The object action leads to the new second page; the page action to a
    // page the document never had is gone, and so is the template reference
    // to nothing, the page's resource part (its parameter moved) and the
    // draw parameter that named nothing.
    const QList<QSharedPointer<XmlNode> > dests = All(page, QStringLiteral("Dest"));
    // Only the object's Goto to page 2 remains; the page action to page 3 is dropped.
    QCOMPARE(dests.size(), 1);
    // The destination names the new ID of the second saved page, not the source's 2.
    QCOMPARE(dests[0]->GetAttr(QStringLiteral("PageID")), pages[1]->GetAttr_ID());
    // Of templates 40 and 77 only the declared one stays.
    QCOMPARE(All(page, QStringLiteral("Template")).size(), 1);
    // The page no longer names a resource part of its own.
    QVERIFY(All(page, QStringLiteral("PageRes")).isEmpty());
    // Draw parameter 30 reappears in DocumentRes.xml, found by its LineWidth of 3 since its ID
    // changed.
    const QSharedPointer<XmlNode> moved = ByAttr(resources, QStringLiteral("DrawParam"), QStringLiteral("LineWidth"), QStringLiteral("3"));
    QVERIFY(moved);
    // Path 14 is the page's first PathObject with that boundary; its DrawParam now names the moved
    // parameter's new ID.
    QCOMPARE(ByAttr(page, QStringLiteral("PathObject"), QStringLiteral("Boundary"), QStringLiteral("0 0 10 10"))
                 ->GetAttr(QStringLiteral("DrawParam")),
             moved->GetAttr_ID());
    // Path 19's DrawParam 999 named nothing, so the attribute is removed rather than renumbered.
    QVERIFY(ByAttr(page, QStringLiteral("PathObject"), QStringLiteral("Boundary"), QStringLiteral("0 0 1 1"))
                ->GetAttr(QStringLiteral("DrawParam")).isNull());

    // A draw parameter's parent is the new parent.
    const QSharedPointer<XmlNode> parent = ByAttr(resources, QStringLiteral("DrawParam"), QStringLiteral("LineWidth"), QStringLiteral("2"));
    // Draw parameters are found by LineWidth: 2 is the source's 5 and 0.5 its Relative child 6.
    const QSharedPointer<XmlNode> child = ByAttr(resources, QStringLiteral("DrawParam"), QStringLiteral("LineWidth"), QStringLiteral("0.5"));
    QVERIFY(parent && child);
    // Relative follows the parent's new ID, so the inheritance between draw parameters survives
    // renumbering.
    QCOMPARE(child->GetAttr(QStringLiteral("Relative")), parent->GetAttr_ID());

    // An image keeps its mask; the substitute whose file is missing goes.
    const QSharedPointer<XmlNode> image = All(page, QStringLiteral("ImageObject")).value(0);
    // The first ImageObject is image 17; its mask 9 has a file and is kept.
    QVERIFY(!image->GetAttr(QStringLiteral("ImageMask")).isNull());
    // Substitution named media 10, whose file is missing, so the attribute is dropped.
    QVERIFY(image->GetAttr(QStringLiteral("Substitution")).isNull());
    // Two media remain, 8 and 9; media 10 is not carried.
    QCOMPARE(All(resources, QStringLiteral("MultiMedia")).size(), 2);

    // The template keeps its stacking attribute.
    QCOMPARE(All(document, QStringLiteral("TemplatePage")).value(0)->GetAttr(QStringLiteral("ZOrder")),
             QStringLiteral("Background"));
}

// A page's own resources move to the document's, where an ID the page
// shares with the document's resources becomes two: the saved copy shows
// every page as the source does and is as the schemas have it.
void TestOfdMerge::pageResourcesAreSavedAsShown()
{
    // PageResFixture::Zip is the source; its pages carry resources of their own whose IDs also
    // occur among the document's.
    const QByteArray source = PageResFixture::Zip();
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {0, 1});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    // Every part of the output is checked against its schema, not only the content parts.
    const QStringList errors = SchemaCheck::PackageErrors(output->package);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // No saved page names a resource part; all of them were moved into the document's resources.
    QVERIFY(All(Part(output->package, QStringLiteral("Doc_0/Pages/Page_0/Content.xml")), QStringLiteral("PageRes"))
                .isEmpty());

    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(source);
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetPageCount(), 2);
    // Centre of the picture region the fixture draws, sampled on every page below.
    const QPointF picture = PageResFixture::PictureBox().center();
    // Expected colour at that point for page 0 and page 1; differing colours show each page kept
    // its own resource after a shared ID was split in two.
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("blue")};
    for (int i = 0; i < 2; ++i) {
        // Each page is rendered from the source and from the copy with identical parameters.
        const QImage shown = OfdPageRender::RenderImage(original, original->GetPageId(i), PagePixels::Param());
        const QImage copy = OfdPageRender::RenderImage(saved, saved->GetPageId(i), PagePixels::Param());
        QCOMPARE(PagePixels::NameAt(copy, picture.x(), picture.y()), colours[i]);
        // Whole-image equality: the copy draws every pixel as the source does, not only the
        // sampled one.
        QCOMPARE(copy, shown);
    }
}

namespace {

// Pages that each name a part shared by all of them, with what else each
// names; the draw parameter 30 of the shared part strokes each page's path.
QByteArray SharedPageResPackage(int pages, const QString& alsoNamed)
{
    // From Pages/Page_i/, the name ../PageRes.xml resolves to Pages/PageRes.xml, so every page
    // points at the same stored part.
    QStringList inners;
    // All pages reuse layer 2 and object 3, so the save must renumber them to keep IDs unique
    // across pages.
    for (int i = 0; i < pages; ++i)
        inners << BoxPage(100, QStringLiteral("<ofd:PageRes>../PageRes.xml</ofd:PageRes>") + alsoNamed
                                   + QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" "
                                                    "DrawParam=\"30\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>"
                                                    "M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>"
                                                    "</ofd:Content>"));
    // Built without extra resources, so the shared part is the only resource part every page has
    // in common.
    QMap<QString, QByteArray> entries = OfdFixture::Package(inners);
    // The shared part holds draw parameter 30, which every page's path uses.
    entries[QStringLiteral("Doc_0/Pages/PageRes.xml")] = OfdFixture::ResXml(
        QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"30\" LineWidth=\"3\"/></ofd:DrawParams>"));
    for (int i = 0; i < pages; ++i) {
        // Each page folder gets Own.xml with draw parameter 31, read only when the row names it.
        entries[QStringLiteral("Doc_0/Pages/Page_%1/Own.xml").arg(i)] = OfdFixture::ResXml(
            QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"31\" LineWidth=\"1\"/></ofd:DrawParams>"));
        // A truncated part for the row that names an unparsable resource part.
        entries[QStringLiteral("Doc_0/Pages/Page_%1/Broken.xml").arg(i)] = "<ofd:Res";
    }
    return ZipBuilder::ZipMap(entries);
}

// The resource parts a save of every page of the package reads.
int PartsReadBySave(const QByteArray& package, int pages)
{
    // Lists 0 to pages - 1, so the save copies every page in order.
    QList<int> all;
    for (int i = 0; i < pages; ++i)
        all << i;
    // The counter is reset first, so each call measures one merge only.
    OfdSourceResPart::ResetMostHeld();
    const QSharedPointer<OfdMergeOutput> output = MergePages(package, all);
    // A failed merge or a damaged output returns -1, so the caller's comparison fails rather than
    // counting a broken save.
    if (!output->success || !Integrity(output->package).isEmpty())
        return -1;
    // Made() gives the OfdSourceResPart count after the merge, which the caller treats as the
    // number of parts read.
    return OfdSourceResPart::Made();
}

} // namespace

void TestOfdMerge::sharedPageResourcePartIsReadOnce_data()
{
    // Extra markup inserted into each page after its shared PageRes element.
    QTest::addColumn<QString>("alsoNamed");
    // Parts read for each page beside the shared one.
    QTest::addColumn<int>("ownParts");
    // Own.xml exists and parses, so each page adds exactly one part read.
    QTest::newRow("a part of each page's own") << "<ofd:PageRes>Own.xml</ofd:PageRes>" << 1;
    // Missing.xml has no entry, so nothing is read for it.
    QTest::newRow("a missing part") << "<ofd:PageRes>Missing.xml</ofd:PageRes>" << 0;
    // Broken.xml cannot be parsed and adds no part to the count.
    QTest::newRow("a part that is no XML") << "<ofd:PageRes>Broken.xml</ofd:PageRes>" << 0;
    // From Pages/Page_i/ this climbs four folders, past the package root, so nothing is read.
    QTest::newRow("a part above the package root") << "<ofd:PageRes>../../../../Up.xml</ofd:PageRes>" << 0;
}

// A part every page names is read once however many pages a save copies,
// whatever else each page names: the parts alive are taken before the last
// page's go, and a part that cannot be read is not looked for again.
void TestOfdMerge::sharedPageResourcePartIsReadOnce()
{
    QFETCH(QString, alsoNamed);
    QFETCH(int, ownParts);
    // Six pages, enough that a part read once per page would stand out as a multiple.
    const int pages = 6;
    // The baseline: only the shared part is named; it must read something, otherwise the
    // difference below proves nothing.
    const int sharedOnly = PartsReadBySave(SharedPageResPackage(pages, QString()), pages);
    QVERIFY(sharedOnly > 0);
    const int read = PartsReadBySave(SharedPageResPackage(pages, alsoNamed), pages);
    // Per row, the difference is pages × ownParts: 6 for Own.xml and 0 for the three parts that
    // cannot be read, so a failed part is not tried again page after page.
    QCOMPARE(read - sharedOnly, pages * ownParts);
}

void TestOfdMerge::resourcesKeepEveryAttributeAndFile()
{
    // A font with every optional attribute and a file, an RGB and a CMYK colour space (bit depth,
    // profile file, palette), and a draw parameter whose fill uses CMYK and whose shading segment
    // uses RGB.
    const QString res = QStringLiteral(
        "<ofd:Fonts><ofd:Font ID=\"7\" FontName=\"F\" FamilyName=\"F\" Charset=\"GB18030\" Italic=\"true\" "
        "Bold=\"true\" Serif=\"true\" FixedWidth=\"true\"><ofd:FontFile>f.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"3\" Type=\"RGB\"/><ofd:ColorSpace ID=\"4\" Type=\"CMYK\" "
        "BitsPerComponent=\"16\" Profile=\"cmyk.icc\"><ofd:Palette><ofd:CV>0 0 0 0</ofd:CV></ofd:Palette>"
        "</ofd:ColorSpace></ofd:ColorSpaces>"
        "<ofd:DrawParams><ofd:DrawParam ID=\"6\" LineWidth=\"0.5\" Join=\"Round\" Cap=\"Square\" "
        "DashPattern=\"1 2\" MiterLimit=\"4\"><ofd:FillColor ColorSpace=\"4\" Alpha=\"128\"><ofd:AxialShd "
        "StartPoint=\"0 0\" EndPoint=\"1 1\" Extend=\"1\"><ofd:Segment Position=\"0\"><ofd:Color ColorSpace=\"3\" "
        "Value=\"0 0 255\"/></ofd:Segment></ofd:AxialShd></ofd:FillColor></ofd:DrawParam></ofd:DrawParams>");
    // The text object names font 7 and draw parameter 6, so both must be carried and renumbered
    // together.
    const QString page = BoxPage(100, QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"13\"><ofd:TextObject ID=\"16\" Font=\"7\" DrawParam=\"6\" Size=\"5\" "
        "Boundary=\"0 0 50 10\"><ofd:TextCode X=\"0\" Y=\"5\">字</ofd:TextCode></ofd:TextObject></ofd:Layer>"
        "</ofd:Content>"));
    QMap<QString, QByteArray> entries = OfdFixture::Package({page}, res);
    // 2000 bytes, so a truncated or emptied font file would be detected.
    entries[QStringLiteral("Doc_0/Res/f.ttf")] = QByteArray(2000, 'f');
    entries[QStringLiteral("Doc_0/Res/cmyk.icc")] = QByteArray("icc profile");

    // One page; the checks read fonts and colour spaces from PublicRes.xml and draw parameters
    // from DocumentRes.xml, where the save writes them.
    const QSharedPointer<OfdMergeOutput> output = MergePages(ZipBuilder::ZipMap(entries), {0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));

    const QSharedPointer<XmlNode> publicRes = Part(output->package, QStringLiteral("Doc_0/PublicRes.xml"));
    const QSharedPointer<XmlNode> font = All(publicRes, QStringLiteral("Font")).value(0);
    QVERIFY(font);
    // Each optional attribute must still be present on the font; its name is the failure message.
    for (const char* attr : {"FontName", "FamilyName", "Charset", "Italic", "Bold", "Serif", "FixedWidth"})
        QVERIFY2(!font->GetAttr(QLatin1String(attr)).isNull(), attr);
    // The font's FontFile, resolved under Doc_0/Res/, must hold the same 2000 bytes.
    QCOMPARE(Entry(output->package, QStringLiteral("Doc_0/Res/") + font->GetChildByName(QStringLiteral("FontFile"))->GetText()),
             QByteArray(2000, 'f'));

    // Colour spaces are found by Type, because their IDs have changed.
    const QSharedPointer<XmlNode> cmyk = ByAttr(publicRes, QStringLiteral("ColorSpace"), QStringLiteral("Type"), QStringLiteral("CMYK"));
    const QSharedPointer<XmlNode> rgb = ByAttr(publicRes, QStringLiteral("ColorSpace"), QStringLiteral("Type"), QStringLiteral("RGB"));
    QVERIFY(cmyk && rgb);
    QCOMPARE(cmyk->GetAttr(QStringLiteral("BitsPerComponent")), QStringLiteral("16"));
    // The profile file the CMYK colour space names is carried byte for byte.
    QCOMPARE(Entry(output->package, QStringLiteral("Doc_0/Res/") + cmyk->GetAttr(QStringLiteral("Profile"))),
             QByteArray("icc profile"));
    // The palette's colour value survives the copy.
    QCOMPARE(All(cmyk, QStringLiteral("CV")).value(0)->GetText(), QStringLiteral("0 0 0 0"));

    const QSharedPointer<XmlNode> drawParam =
        All(Part(output->package, QStringLiteral("Doc_0/DocumentRes.xml")), QStringLiteral("DrawParam")).value(0);
    QVERIFY(drawParam);
    // Every stroke attribute of the draw parameter is kept.
    for (const char* attr : {"LineWidth", "Join", "Cap", "DashPattern", "MiterLimit"})
        QVERIFY2(!drawParam->GetAttr(QLatin1String(attr)).isNull(), attr);
    const QSharedPointer<XmlNode> fill = drawParam->GetChildByName(QStringLiteral("FillColor"));
    // The fill's ColorSpace is renumbered to the CMYK space's new ID.
    QCOMPARE(fill->GetAttr(QStringLiteral("ColorSpace")), cmyk->GetAttr_ID());
    QCOMPARE(fill->GetAttr(QStringLiteral("Alpha")), QStringLiteral("128"));
    // The nested shading colour follows the RGB space, so references inside a shading are
    // renumbered too.
    QCOMPARE(All(fill, QStringLiteral("Color")).value(0)->GetAttr(QStringLiteral("ColorSpace")), rgb->GetAttr_ID());
}

void TestOfdMerge::fontsOfTwoSources_data()
{
    QTest::addColumn<QByteArray>("firstFont");
    QTest::addColumn<QByteArray>("secondFont");
    QTest::addColumn<int>("fonts");
    // Two 5000-byte files; the second differs only at index 3.
    const QByteArray font(5000, 'a');
    QByteArray other = font;
    other[3] = 'b'; // equal size; a sampled comparison would skip this byte
    // Byte-equal font files from two sources collapse to one font; files of the same size whose
    // bytes differ stay two.
    QTest::newRow("equal files share one font") << font << font << 1;
    QTest::newRow("files of equal size differ") << font << other << 2;
}

void TestOfdMerge::fontsOfTwoSources()
{
    QFETCH(QByteArray, firstFont);
    QFETCH(QByteArray, secondFont);
    QFETCH(int, fonts);
    // Every source built here declares font 7 with the same names and file path, so only the
    // file's bytes can distinguish them.
    const auto source = [](const QByteArray& fontFile) {
        QMap<QString, QByteArray> entries = OfdFixture::Package(
            {BoxPage(100, QStringLiteral("<ofd:Content><ofd:Layer ID=\"13\"><ofd:TextObject ID=\"16\" Font=\"7\" "
                                         "Size=\"5\" Boundary=\"0 0 50 10\"><ofd:TextCode X=\"0\" Y=\"5\">A"
                                         "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>"))},
            QStringLiteral("<ofd:Fonts><ofd:Font ID=\"7\" FontName=\"F\" FamilyName=\"F\"><ofd:FontFile>f.ttf"
                           "</ofd:FontFile></ofd:Font></ofd:Fonts>"));
        entries[QStringLiteral("Doc_0/Res/f.ttf")] = fontFile;
        return ZipBuilder::ZipMap(entries);
    };
    const QSharedPointer<OfdMergeOutput> output =
        Merge({InputPage(source(firstFont), 1, 0), InputPage(source(secondFont), 2, 0)});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    const QSharedPointer<XmlNode> publicRes = Part(output->package, QStringLiteral("Doc_0/PublicRes.xml"));
    // One font when the files match byte for byte, two otherwise.
    QCOMPARE(All(publicRes, QStringLiteral("Font")).size(), fonts);
    // Each page's text names a font whose file holds its own source's bytes.
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    // For each saved page, the font its text names must hold that page's own source bytes, so a
    // shared font is only ever formed from identical files.
    for (int i = 0; i < 2; ++i) {
        const QSharedPointer<XmlNode> text =
            All(Part(output->package, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i)), QStringLiteral("TextObject")).value(0);
        // The text's Font attribute is followed to the font of that ID in PublicRes.xml.
        const QSharedPointer<XmlNode> font = ByAttr(publicRes, QStringLiteral("Font"), QStringLiteral("ID"), text->GetAttr(QStringLiteral("Font")));
        QCOMPARE(Entry(output->package, QStringLiteral("Doc_0/Res/") + font->GetChildByName(QStringLiteral("FontFile"))->GetText()),
                 i == 0 ? firstFont : secondFont);
    }
}

namespace {

// Three pages (IDs 1, 2, 3; objects 5 and 6 on the first, 8 on the third)
// with an outline, permissions, preferences, a bookmark, attachments, a
// custom tag and document information.
QByteArray DocumentContentPackage()
{
    // The first page holds objects 5 and 6 with distinct boundaries, so the objects can be found
    // again after renumbering.
    const QString first = BoxPage(101, QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"4\"><ofd:PathObject ID=\"5\" Boundary=\"1 1 1 1\"/>"
        "<ofd:PathObject ID=\"6\" Boundary=\"2 2 2 2\"/></ofd:Layer></ofd:Content>"));
    const QString second = BoxPage(102, QStringLiteral("<ofd:Content><ofd:Layer ID=\"7\"/></ofd:Content>"));
    // The third page holds object 8 on layer 9, which the tag file names as well.
    const QString third = BoxPage(103, QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"9\"><ofd:PathObject ID=\"8\" Boundary=\"3 3 3 3\"/></ofd:Layer></ofd:Content>"));
    // The first outline entry leads to page 2, the second opens attachment 101; the bookmark leads
    // to page 3; the lists of attachments and custom tags are separate parts.
    const QString extra = QStringLiteral(
        "<ofd:Outlines><ofd:OutlineElem Title=\"第二页\"><ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>"
        "<ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"0\" Top=\"0\"/></ofd:Goto></ofd:Action></ofd:Actions>"
        "</ofd:OutlineElem><ofd:OutlineElem Title=\"附件\"><ofd:Actions><ofd:Action Event=\"CLICK\">"
        "<ofd:GotoA AttachID=\"101\"/></ofd:Action></ofd:Actions></ofd:OutlineElem></ofd:Outlines>"
        "<ofd:Permissions><ofd:Edit>false</ofd:Edit><ofd:Print Printable=\"true\" Copies=\"2\"/></ofd:Permissions>"
        "<ofd:VPreferences><ofd:PageMode>UseOutlines</ofd:PageMode></ofd:VPreferences>"
        "<ofd:Bookmarks><ofd:Bookmark Name=\"b\"><ofd:Dest Type=\"XYZ\" PageID=\"3\"/></ofd:Bookmark></ofd:Bookmarks>"
        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"
        "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>");
    // Three pages, no extra resources or common data, and the document-level extras above.
    QMap<QString, QByteArray> entries = OfdFixture::Package({first, second, third}, QString(), QString(), extra);
    // A custom OFD.xml with DocInfo holding a DocID, a title and an author, replacing the
    // fixture's.
    entries[QStringLiteral("OFD.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 Version=\"1.0\"><ofd:DocBody><ofd:DocInfo>"
        "<ofd:DocID>d0</ofd:DocID><ofd:Title>季度报告</ofd:Title><ofd:Author>张</ofd:Author></ofd:DocInfo>"
        "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>").arg(Ns).toUtf8();
    // Attachment 101 has its file; attachment 102 names gone.bin, which the package never stores.
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments %1><ofd:Attachment ID=\"101\" Name=\"报告.txt\" "
        "Format=\"txt\"><ofd:FileLoc>报告.txt</ofd:FileLoc></ofd:Attachment><ofd:Attachment ID=\"102\" Name=\"gone\">"
        "<ofd:FileLoc>gone.bin</ofd:FileLoc></ofd:Attachment></ofd:Attachments>").arg(Ns).toUtf8();
    entries[QStringLiteral("Doc_0/Attachs/报告.txt")] = QByteArray("attached bytes");
    // One custom tag whose file is tag.xml.
    entries[QStringLiteral("Doc_0/Tags/CustomTags.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:CustomTags %1><ofd:CustomTag TypeID=\"inv\">"
        "<ofd:FileLoc>tag.xml</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>").arg(Ns).toUtf8();
    // The tag file names objects 5 and 6 on page 1 and object 8 on page 3, with line breaks and a
    // comment, so an exact byte comparison can show what changed.
    entries[QStringLiteral("Doc_0/Tags/tag.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<inv:Invoice xmlns:inv=\"urn:x\" %1>\n"
        "  <inv:No><ofd:ObjectRef PageRef=\"1\">5 6</ofd:ObjectRef></inv:No>\n"
        "  <inv:Total><ofd:ObjectRef PageRef=\"3\">8</ofd:ObjectRef></inv:Total><!-- 金额 -->\n"
        "</inv:Invoice>\n").arg(Ns).toUtf8();
    return ZipBuilder::ZipMap(entries);
}

} // namespace

void TestOfdMerge::documentContentGoesWithAOneSourceSave()
{
    // All three pages, so every outline, bookmark and tag reference has its target.
    const QSharedPointer<OfdMergeOutput> output = MergePages(DocumentContentPackage(), {0, 1, 2});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    // The attachment whose file the source lacks is left out, and the user
    // is told.
    QCOMPARE(output->noticeText, QStringLiteral("文档中缺少附件“gone.bin”的文件，该附件未保存。"));

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    // The outline as the reader builds it from the saved Document.xml.
    const QSharedPointer<OfdOutline> outline = saved->GetOutline();
    QVERIFY(outline);
    QCOMPARE(outline->GetRootOutline().size(), 2);
    QCOMPARE(outline->GetRootOutline()[0]->title, QStringLiteral("第二页"));
    const QSharedPointer<XmlNode> document = Part(output->package, QStringLiteral("Doc_0/Document.xml"));
    const QList<QSharedPointer<XmlNode> > dests = All(document, QStringLiteral("Dest"));
    // Two destinations remain, the outline's and the bookmark's, in document order.
    QCOMPARE(dests.size(), 2);
    // The outline goes to the second saved page, the bookmark to the third, both by new page ID.
    QCOMPARE(dests[0]->GetAttr(QStringLiteral("PageID")).toInt(), saved->GetPageId(1));
    QCOMPARE(dests[1]->GetAttr(QStringLiteral("PageID")).toInt(), saved->GetPageId(2));
    // The attachment has an ID of the package now; the action opening it follows.
    const QSharedPointer<XmlNode> attachmentList = Part(output->package, QStringLiteral("Doc_0/Attachs/Attachments.xml"));
    // The carried attachment's ID is renumbered into the package's ID space.
    const QString attachmentId = attachmentList->GetChildByName(QStringLiteral("Attachment"))->GetAttr_ID();
    // It cannot stay 101, proving the attachment was renumbered and not just copied.
    QVERIFY(attachmentId != QStringLiteral("101"));
    // The outline's GotoA names the new attachment ID.
    QCOMPARE(All(document, QStringLiteral("GotoA")).value(0)->GetAttr(QStringLiteral("AttachID")), attachmentId);
    // The view preferences appear once, not once per source.
    QVERIFY(All(document, QStringLiteral("PageMode")).size() == 1);

    // Permissions survive: editing off, two copies allowed.
    QVERIFY(!saved->GetPermissions()->edit);
    QCOMPARE(saved->GetPermissions()->copies, 2);

    const QSharedPointer<OfdAttachmentInfoGroup> attachments = saved->GetAttachmentInfoGroup();
    // Only the attachment whose file exists is carried.
    QCOMPARE(attachments->GetAttachments().size(), 1); // the one whose file is missing is not carried
    // The reader finds the attachment by its name and reads its file back.
    QCOMPARE(attachments->GetAttachments()[0]->GetAttrValue(QStringLiteral("Name")), QStringLiteral("报告.txt"));
    QCOMPARE(saved->GetFileContent(attachments->GetAttachments()[0]->GetFileLoc()), QByteArray("attached bytes"));

    // DocInfo in OFD.xml keeps the title and DocID of the source.
    const QSharedPointer<XmlNode> body = Part(output->package, QStringLiteral("OFD.xml"))->GetChildByName(QStringLiteral("DocBody"));
    QCOMPARE(body->GetChildByName(QStringLiteral("DocInfo"), QStringLiteral("Title"))->GetText(), QStringLiteral("季度报告"));
    QCOMPARE(body->GetChildByName(QStringLiteral("DocInfo"), QStringLiteral("DocID"))->GetText(), QStringLiteral("d0"));

    // The tag file names the copied objects and keeps every other byte.
    const QSharedPointer<XmlNode> page = Part(output->package, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    // Objects 5 and 6 are found by their boundaries, since their IDs have changed.
    const QString five = ByAttr(page, QStringLiteral("PathObject"), QStringLiteral("Boundary"), QStringLiteral("1 1 1 1"))->GetAttr_ID();
    const QString six = ByAttr(page, QStringLiteral("PathObject"), QStringLiteral("Boundary"), QStringLiteral("2 2 2 2"))->GetAttr_ID();
    // Object 8 is found on the third saved page, Page_2.
    const QString eight = ByAttr(Part(output->package, QStringLiteral("Doc_0/Pages/Page_2/Content.xml")), QStringLiteral("PathObject"),
                                 QStringLiteral("Boundary"), QStringLiteral("3 3 3 3"))->GetAttr_ID();
    const QString tag = QString::fromUtf8(Entry(output->package, QStringLiteral("Doc_0/Tags/tag.xml")));
    // Multi-argument arg fills %1 to %6 in order: namespace, new ID of page 1, new IDs of objects
    // 5 and 6, new ID of page 3, new ID of object 8; every other byte must match the source.
    QCOMPARE(tag, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<inv:Invoice xmlns:inv=\"urn:x\" %1>\n"
                                 "  <inv:No><ofd:ObjectRef PageRef=\"%2\">%3 %4</ofd:ObjectRef></inv:No>\n"
                                 "  <inv:Total><ofd:ObjectRef PageRef=\"%5\">%6</ofd:ObjectRef></inv:Total><!-- 金额 -->\n"
                                 "</inv:Invoice>\n")
                      .arg(Ns, QString::number(saved->GetPageId(0)), five, six, QString::number(saved->GetPageId(2)), eight));
}

void TestOfdMerge::documentContentOfASubsetNamesOnlyWrittenPages()
{
    // Only the first page is written, so the targets of the outline entry and the bookmark are
    // missing.
    const QSharedPointer<OfdMergeOutput> output = MergePages(DocumentContentPackage(), {0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    const QSharedPointer<XmlNode> document = Part(output->package, QStringLiteral("Doc_0/Document.xml"));
    // The outline entries stay; the one leading to a page not written loses
    // its action, and its list of actions, which may not be empty, goes too.
    // So do the bookmarks, all of which led to such a page.
    QCOMPARE(All(document, QStringLiteral("OutlineElem")).size(), 2);
    // No destination remains, since both led to pages not written.
    QVERIFY(All(document, QStringLiteral("Dest")).isEmpty());
    // One Actions list is left, the attachment entry's GotoA.
    QCOMPARE(All(document, QStringLiteral("Actions")).size(), 1);
    // The Bookmarks element goes entirely, so no empty list is written.
    QVERIFY(All(document, QStringLiteral("Bookmarks")).isEmpty());
    // (The schema takes no number for an attachment's ID: a document with
    // an outline alone shows it validates.)
    const QString outline = QStringLiteral(
        "<ofd:Outlines><ofd:OutlineElem Title=\"二\"><ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>"
        "<ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"0\" Top=\"0\"/></ofd:Goto></ofd:Action></ofd:Actions>"
        "</ofd:OutlineElem></ofd:Outlines>");
    // A second source whose outline's one entry leads to page 2, saved with page 0 only, so the
    // entry keeps no action at all.
    const QSharedPointer<OfdMergeOutput> first =
        MergePages(ZipBuilder::ZipMap(OfdFixture::Package({BoxPage(101), BoxPage(102)}, QString(), QString(), outline)),
                   {0});
    QVERIFY2(first->success, qPrintable(first->errorText));
    // The document part with the action-less entry still validates against the schema.
    const QString errors = SchemaCheck::Errors(Entry(first->package, QStringLiteral("Doc_0/Document.xml")),
                                               QStringLiteral("Document.xsd"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    // The entry itself is kept even without its action.
    QCOMPARE(All(Part(first->package, QStringLiteral("Doc_0/Document.xml")), QStringLiteral("OutlineElem")).size(), 1);
    const QByteArray tag = Entry(output->package, QStringLiteral("Doc_0/Tags/tag.xml"));
    // The tag file keeps its reference to page 1 and loses the one to page 3.
    QCOMPARE(tag.count("ObjectRef PageRef"), 1);
}

// The tag file of a tax e-invoice, which is not well-formed XML, is carried
// as it was but for its references, and the saved document reads it: each
// tag names the object it named before.
void TestOfdMerge::eInvoiceTagFileIsCarried()
{
    // The tag file path the panel document uses; its bytes are replaced with the e-invoice tag
    // file.
    const QString tagPath = QString::fromLatin1(PanelDocument::TagFilePath);
    QMap<QString, QByteArray> entries = PanelDocument::Entries();
    entries[tagPath] = PanelDocument::EInvoiceTagFile();
    // All five pages are written, so every reference in the tag file has a target.
    const QSharedPointer<OfdMergeOutput> output = MergePages(ZipBuilder::ZipMap(entries), {0, 1, 2, 3, 4});
    QVERIFY2(output->success, qPrintable(output->errorText));
    // Captures the opening text and the closing quote and bracket; the page number and the first
    // object number are then replaced: PageRef="3">12 becomes PageRef="#">#.
    const QRegularExpression numbers(QStringLiteral("(<ofd:ObjectRef PageRef=\")\\d+(\">)\\d+"));
    const QString written = QString::fromUtf8(Entry(output->package, tagPath));
    // The written file must differ from the source, so renumbering actually happened.
    QVERIFY(written != QString::fromUtf8(entries[tagPath]));
    // With the numbers masked on both sides, the files must match, showing nothing else changed.
    QCOMPARE(QString(written).replace(numbers, QStringLiteral("\\1#\\2#")),
             QString::fromUtf8(entries[tagPath]).replace(numbers, QStringLiteral("\\1#\\2#")));

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    // The saved custom tag is read through the document API, as the reader would use it.
    const QSharedPointer<OfdXmlCustomTagItem> root = saved->GetCustomTags()->GetFirstCustomTag()->GetCustomTagHeader();
    QVERIFY(root);
    QCOMPARE(root->GetTagName(), QStringLiteral("eInvoice"));
    QList<QSharedPointer<OfdCustomTagPageRef> > refs;
    // Collects every page reference under the root, in file order.
    root->GetAllChildPageRef(refs);
    QStringList named;
    for (const QSharedPointer<OfdCustomTagPageRef>& ref : refs) {
        // The saved page ID maps to a 0-based page index, whose content part then holds the named
        // object.
        const int page = saved->GetPageIndex(ref->pageRef.toInt());
        const QSharedPointer<XmlNode> object =
            ByAttr(Part(output->package, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(page)),
                   QStringLiteral("TextObject"), QStringLiteral("ID"), ref->objectId);
        // Each reference becomes "page:text", page counted from 1; a missing object leaves the
        // text empty and fails the comparison.
        named << QStringLiteral("%1:%2").arg(page + 1).arg(object ? object->GetChildByName(QStringLiteral("TextCode"))->GetText() : QString());
    }
    // The expected triples are the ones the source's tag file named before the save.
    QCOMPARE(named, QStringList({"4:Body 4", "2:Body 2", "4:Page 4"}));
}

namespace {

// One page (ID 1) with the path object 5, and one custom tag file.
QByteArray TagFilePackage(const QByteArray& tagFile)
{
    // One page with layer 4 and path object 5.
    const QString layer = QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\"><ofd:PathObject ID=\"5\" "
                                         "Boundary=\"1 1 1 1\"/></ofd:Layer></ofd:Content>");
    // MaxUnitID 5 in CommonData and the custom tag list in Document.xml.
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({BoxPage(101, layer)}, QString(), QStringLiteral("<ofd:MaxUnitID>5</ofd:MaxUnitID>"),
                            QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"));
    // The list names tag.xml, whose bytes each test row supplies.
    entries[QStringLiteral("Doc_0/Tags/CustomTags.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:CustomTags %1><ofd:CustomTag TypeID=\"t\">"
        "<ofd:FileLoc>tag.xml</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>").arg(Ns).toUtf8();
    entries[QStringLiteral("Doc_0/Tags/tag.xml")] = tagFile;
    return ZipBuilder::ZipMap(entries);
}

// The declaration and root start most tag files in the rows below, with the ofd prefix bound on
// the root.
const QByteArray TagDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray TagRoot = "<t:Root xmlns:t=\"urn:t\" xmlns:ofd=\"http://www.ofdspec.org/2016\">";

// The tag file with {P} for the page's ID and {O} for its object's: 1 and
// 5 in the source, what they became in the saved package; {X} for " 99",
// an object the page lacks, which the save leaves out. The file is saved
// as `encode` writes it; it is carried as it was but for those numbers.
void CheckTagFileRenumbered(const QByteArray& tagFile, const std::function<QByteArray(const QByteArray&)>& encode)
{
    // The source file gets page 1, object 5 and the missing object " 99" before encode turns it
    // into the row's byte form.
    const QByteArray source =
        TagFilePackage(encode(QByteArray(tagFile).replace("{P}", "1").replace("{O}", "5").replace("{X}", " 99")));
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {0});
    QVERIFY2(output->success, qPrintable(output->errorText));

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    // The saved path object is found by its boundary, since its ID has changed.
    const QString object = ByAttr(Part(output->package, QStringLiteral("Doc_0/Pages/Page_0/Content.xml")),
                                  QStringLiteral("PathObject"), QStringLiteral("Boundary"), QStringLiteral("1 1 1 1"))
                               ->GetAttr_ID();
    // If the object kept ID 5 the comparison below could pass without any renumbering, so this
    // rules that out.
    QVERIFY(object != QLatin1String("5"));
    // The expected bytes: {P} the new page ID, {O} the new object ID, {X} empty. For "{X} {O}" the
    // source holds " 99 5" and the copy " N", N being the new ID, so the space before the object
    // stays.
    const QByteArray expected = encode(QByteArray(tagFile)
                                           .replace("{P}", QByteArray::number(saved->GetPageId(0)))
                                           .replace("{O}", object.toLatin1())
                                           .replace("{X}", QByteArray()));
    // Byte-for-byte equality through the same encoding, so any change outside the numbers fails.
    QCOMPARE(Entry(output->package, QStringLiteral("Doc_0/Tags/tag.xml")), expected);
    QStringList problems;
    // The package-level checker must accept the copy as well, agreeing with the exact comparison.
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems),
             qPrintable(problems.join(QLatin1Char('\n'))));
}

} // namespace

void TestOfdMerge::tagFileKeepsEveryByteButItsNumbers_data()
{
    // As CheckTagFileRenumbered takes it.
    QTest::addColumn<QByteArray>("tagFile");
    // Local copies so rows can concatenate with the + operator on QByteArray.
    const QByteArray declaration = TagDeclaration;
    const QByteArray root = TagRoot;
    // The one reference the save must renumber; most rows add others that must stay as they are.
    const QByteArray reference = "<ofd:ObjectRef PageRef=\"{P}\">{O}</ofd:ObjectRef>";
    // A NUL byte between the declaration and the root.
    QTest::newRow("a NUL after the declaration")
        << declaration + QByteArray(1, '\0') + root + "<t:No>" + reference + "</t:No></t:Root>\n";
    // NUL inside a text node and three trailing NUL bytes after the root closes.
    QTest::newRow("NUL bytes in a text and after the root")
        << declaration + root + "<t:A>x" + QByteArray(1, '\0') + "y</t:A>" + reference + "</t:Root>"
               + QByteArray(3, '\0');
    // GBK, as some producers write it: no UTF-8.
    QTest::newRow("bytes of another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>\n") + root + "<t:N>\xc3\xfb\xb3\xc6</t:N>" + reference
               + "</t:Root>\n";
    // A prefix o bound to the same namespace URI with single quotes, a self-closing reference with
    // spaces around "=", and a p:ObjectRef never closed, whose prefix is unbound, which keeps its
    // literal 1 and 5.
    QTest::newRow("a reference of another prefix, closing itself, and one never closed")
        << declaration + "<t:Root xmlns:t=\"urn:t\" xmlns:o=\"http://www.ofdspec.org/2016\">"
               "<o:ObjectRef PageRef='{P}'>{O}</o:ObjectRef><o:ObjectRef PageRef = \"{P}\" />"
               "<t:B>text</t:B><p:ObjectRef PageRef=\"1\">5</t:Root>\n";
    // Comments, CDATA sections, processing instructions and the document
    // type hold no element, however they look.
    QTest::newRow("a comment holding the start of a reference")
        << declaration + root + "<!-- <ofd:ObjectRef PageRef=\"1\"> --><t:No>" + reference + "</t:No></t:Root>\n";
    // A complete reference inside a comment and a stray closing tag in a comment after the real
    // one; only the real one changes.
    QTest::newRow("a comment holding a whole reference, and a reference's closing tag")
        << declaration + root + "<!--<ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef>-->" + reference
               + "<!-- </ofd:ObjectRef> --></t:Root>\n";
    // References inside an entity value of the document type, a CDATA section and a processing
    // instruction stay untouched; the document type's comment holds "] >" as well.
    QTest::newRow("CDATA, a processing instruction and a document type holding references")
        << declaration + "<!DOCTYPE t:Root [<!ENTITY e \"<ofd:ObjectRef PageRef='1'>5</ofd:ObjectRef>\"> "
               "<!-- ] > --> ]>" + root + "<t:A><![CDATA[<ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef>]]></t:A>"
               "<?pi <ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef>?>" + reference + "</t:Root>\n";
    // The object number after a comment, inside CDATA, and between line breaks with a comment
    // holding a closing tag; each is renumbered in place.
    QTest::newRow("a comment, CDATA and white space inside references")
        << declaration + root + "<ofd:ObjectRef PageRef=\"{P}\"><!-- x -->{O}</ofd:ObjectRef>"
               "<ofd:ObjectRef PageRef=\"{P}\"><![CDATA[{O}]]></ofd:ObjectRef>"
               "<ofd:ObjectRef PageRef=\"{P}\">\n  {O}<!-- </ofd:ObjectRef> -->\n</ofd:ObjectRef></t:Root>\n";
    // The missing object after and before the page's own; only {X} goes, the rest is renumbered.
    QTest::newRow("an object the page lacks, before and after its own")
        << declaration + root + "<ofd:ObjectRef PageRef=\"{P}\">{O}{X}</ofd:ObjectRef>"
               "<ofd:ObjectRef PageRef=\"{P}\">{X} {O}</ofd:ObjectRef></t:Root>\n";
    // A value may hold ">" and what looks like another attribute.
    QTest::newRow("> and PageRef in other values")
        << declaration + root + "<ofd:ObjectRef Note=\"a>b\" PageRef=\"{P}\">{O}</ofd:ObjectRef>"
               "<ofd:ObjectRef Note='PageRef=\"7\"' PageRef='{P}' Other=\"/>\"/></t:Root>\n";
    // References whose objects cannot be read stay as they were.
    QTest::newRow("references that cannot be read")
        << declaration + root + "<ofd:ObjectRef PageRef=\"1\"><t:x/>5</ofd:ObjectRef>"
               "<ofd:ObjectRef PageRef=\"1\">&#53;</ofd:ObjectRef><ofd:ObjectRef PageRef=\"1\">5<!-- -->5</ofd:ObjectRef>"
               "<ofd:ObjectRef PageRef=\"1\" broken>5</ofd:ObjectRef>" + reference + "</t:Root>\n";
    // In the declarations of a document type quotes count only inside a
    // declaration: a comment or a processing instruction holds any, and a
    // "]" or "]]>" in any of them ends nothing.
    QTest::newRow("an apostrophe in a processing instruction and quotes in a comment of a document type")
        << declaration + "<!DOCTYPE t:Root SYSTEM \"it's.dtd\" [<!-- say \"x\" or 'y --><?note don't?> ]>\n" + root
               + reference + "</t:Root>\n";
    // Declared values holding "]]>" and "]", a comment holding both, and a processing instruction
    // holding a reference, all before the document type ends.
    QTest::newRow("]]> and ]> in declared values, a comment and a processing instruction holding a reference")
        << declaration + "<!DOCTYPE t:Root [<!ENTITY e 'a]]>b'><!ENTITY f \"it's ] >\"><!-- ]]> ]> -->"
               "<?pi ]]> <ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef>?>]>" + root + reference + "</t:Root>\n";
}

// A tag file is carried as it is but for the numbers of its ObjectRef
// elements, whatever bytes it holds.
void TestOfdMerge::tagFileKeepsEveryByteButItsNumbers()
{
    QFETCH(QByteArray, tagFile);
    // Identity encoding: the file is stored as the UTF-8 bytes the row holds.
    CheckTagFileRenumbered(tagFile, [](const QByteArray& bytes) { return bytes; });
}

void TestOfdMerge::utf16TagFileKeepsEveryUnitButItsNumbers_data()
{
    // Byte order of the UTF-16 units written.
    QTest::addColumn<bool>("bigEndian");
    // Whether a byte order mark leads the file, or the declaration alone names the order.
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("little-endian with a byte order mark") << false << true;
    QTest::newRow("big-endian with a byte order mark") << true << true;
    QTest::newRow("little-endian, named in the declaration") << false << false;
    QTest::newRow("big-endian, named in the declaration") << true << false;
}

// A UTF-16 tag file is read in its units: a character whose bytes look like
// "<", ">" or a quote is no markup, and the numbers written are UTF-16 of
// the same order.
void TestOfdMerge::utf16TagFileKeepsEveryUnitButItsNumbers()
{
    QFETCH(bool, bigEndian);
    QFETCH(bool, byteOrderMark);
    // With a mark the declaration says UTF-16 and the mark gives the order; without one the
    // declaration names UTF-16BE or UTF-16LE.
    const QByteArray encoding = byteOrderMark ? "UTF-16" : bigEndian ? "UTF-16BE" : "UTF-16LE";
    // U+223C and U+3C3E: bytes 3C 22 and 3C 3E ("<\"", "<>") in one order or
    // the other; U+1F4C4 in two units.
    const QByteArray tagFile = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n" + TagRoot
                               + "<t:N>标引 \U0001F4C4 \u223c\u3c3e</t:N>"
                                 "<ofd:ObjectRef Note=\"\u223c\u3c3e\" PageRef=\"{P}\">{O}{X}</ofd:ObjectRef>"
                                 "<t:M>\u3c3e\u223c</t:M></t:Root>\n";
    // Converts the UTF-8 row to UTF-16 after the placeholders are filled, so the numbers written
    // are UTF-16 of the same order.
    CheckTagFileRenumbered(tagFile, [&](const QByteArray& utf8) {
        QString text = QString::fromUtf8(utf8);
        // U+FEFF written as the first unit becomes the byte order mark in the chosen order.
        if (byteOrderMark)
            text.prepend(QChar(0xfeff));
        QByteArray bytes;
        // Iterates UTF-16 code units, so U+1F4C4 comes out as its two surrogate units, each
        // written like any other unit.
        for (const QChar c : qAsConst(text)) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            // Each unit is two bytes: "<" (U+003C) gives 3C 00 little-endian and 00 3C big-endian.
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    });
}

void TestOfdMerge::savedCopyCheckFindsTagFileFaults_data()
{
    // The source's tag file, the saved copy's tag file, and a substring of the problem expected,
    // empty for a sound copy.
    QTest::addColumn<QByteArray>("sourceTag");
    QTest::addColumn<QByteArray>("savedTag");
    QTest::addColumn<QString>("problem");
    const QByteArray head = TagDeclaration + TagRoot;
    const QByteArray reference = "<ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef>";
    // Identical files: the checker must report nothing.
    QTest::newRow("sound") << head + "<t:No>" + reference + "</t:No></t:Root>"
                           << head + "<t:No>" + reference + "</t:No></t:Root>" << QString();
    // A reference to object 99, which the page lacks, may be left out without the checker calling
    // it a fault.
    QTest::newRow("a reference to an object the page lacks left out")
        << head + "<ofd:ObjectRef PageRef=\"1\">99</ofd:ObjectRef></t:Root>" << head + "</t:Root>" << QString();
    // Only a tag name's case changes, No to NO, and the checker finds the changed bytes around the
    // reference.
    QTest::newRow("a byte beside the references changed")
        << head + "<t:No>" + reference + "</t:No></t:Root>" << head + "<t:NO>" + reference + "</t:NO></t:Root>"
        << QStringLiteral("bytes beside its references");
    // What saves once made of a comment, CDATA or ">" in a value: each time
    // the file read without its references was as before.
    QTest::newRow("a comment holding a reference's start, and all up to the next reference's end gone")
        << head + "<!-- <ofd:ObjectRef PageRef=\"1\"> --><t:No>" + reference + "</t:No></t:Root>"
        << head + "<!-- </t:No></t:Root>" << QStringLiteral("custom tag file 1 no longer parses");
    // A reference whose number sits in CDATA is a real reference; dropping it loses one of one.
    QTest::newRow("a reference whose number is in CDATA gone")
        << head + "<ofd:ObjectRef PageRef=\"1\"><![CDATA[5]]></ofd:ObjectRef></t:Root>" << head + "</t:Root>"
        << QStringLiteral("1 of its 1 references to saved objects are lost");
    // A ">" inside another attribute value does not end the tag; dropping the reference loses one
    // of one.
    QTest::newRow("a reference with \">\" in another value gone")
        << head + "<ofd:ObjectRef Note=\"a>b\" PageRef=\"1\">5</ofd:ObjectRef></t:Root>" << head + "</t:Root>"
        << QStringLiteral("1 of its 1 references to saved objects are lost");
    // A declared value is no element, also after a "]" in another.
    const QByteArray declared = TagDeclaration
                                + "<!DOCTYPE t:Root [<!ENTITY e \"]\"><!ENTITY f \"<ofd:ObjectRef PageRef='%1'>%2"
                                  "</ofd:ObjectRef>\">]>"
                                + TagRoot + reference + "</t:Root>";
    // Source and copy differ only inside the declared value, after an entity whose value is "]";
    // that is reported as changed bytes, not as a renumbered reference.
    QTest::newRow("a reference in a declared value after a ] renumbered")
        << QByteArray(declared).replace("%1", "1").replace("%2", "5")
        << QByteArray(declared).replace("%1", "7").replace("%2", "9") << QStringLiteral("bytes beside its references");
}

// The check of a saved copy finds a tag file that lost a reference to a
// saved object, that no longer parses, or whose other bytes changed.
void TestOfdMerge::savedCopyCheckFindsTagFileFaults()
{
    QFETCH(QByteArray, sourceTag);
    QFETCH(QByteArray, savedTag);
    QFETCH(QString, problem);
    QStringList problems;
    // The same one-page package wraps each tag file, so any difference comes from the tag file
    // alone.
    const bool sound = PackageIntegrity::CheckSavedCopy(TagFilePackage(sourceTag), TagFilePackage(savedTag), problems);
    // The verdict must match whether a problem was expected; the problem list is printed on
    // failure.
    QVERIFY2(sound == problem.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // On a failing row the expected text must occur somewhere in the joined list of problems.
    if (!sound)
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
}

namespace {

// What is done to a saved copy's entries.
using EntriesChange = std::function<void(QMap<QString, QByteArray>&)>;

} // namespace

// Registers the function type with Qt's meta-type system, so a QTest column can hold it and QFETCH
// can read it back.
Q_DECLARE_METATYPE(EntriesChange)

void TestOfdMerge::savedCopyCheckFindsCarriedFileFaults_data()
{
    // The source: files carried in every place, or a damaged attachment
    // list of that damage (HostileFixture::DamagedAttachmentList).
    QTest::addColumn<QString>("damagedList");
    // Applied to the saved copy's entries before they are zipped again and checked.
    QTest::addColumn<EntriesChange>("change");
    // The exact problem line expected, empty for a sound copy.
    QTest::addColumn<QString>("problem");
    // Or "versions": HostileFixture::VersionsOfTheCurrentFiles written with
    // "\\"; "absolute": AttachmentUnderAbsoluteName; "/OFD.xml" or
    // "Doc_0\\Document.xml": the files carried in every place with that
    // part stored under that name; "DocInfo": with an element in DocInfo
    // the schema does not have.
    const QString carried;
    // An unchanged copy must be found sound.
    QTest::newRow("sound") << carried << EntriesChange([](QMap<QString, QByteArray>&) {}) << QString();
    // The attachment's 2000 bytes become none.
    QTest::newRow("an attachment emptied")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/scan.bin")].clear(); })
        << QStringLiteral("attachment 1 (Doc_0/Attachs/scan.bin): 2000 bytes became 0");
    // One byte changed at index 7; the size stays the same, so only a content comparison finds it.
    QTest::newRow("the cover changed, not its size")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/cover.png")][7] = 'x'; })
        << QStringLiteral("the cover (Doc_0/cover.png): its bytes changed");
    // The part of the version with ID v0 is removed.
    QTest::newRow("a version's part gone")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e.remove(QStringLiteral("Doc_0/Versions/Version_0.xml")); })
        << QStringLiteral("the part of version v0 (Doc_0/Versions/Version_0.xml) is not in the saved copy");
    // A file version v1 names from the package root is removed.
    QTest::newRow("a version's file named from the root gone")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e.remove(QStringLiteral("Doc_0/Versions/V1/note.bin")); })
        << QStringLiteral("file 4 of version v1 (Doc_0/Versions/V1/note.bin) is not in the saved copy");
    // A file version v0 names relative to its own part is altered at index 5.
    QTest::newRow("a version's file relative to its part changed")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Versions/Version_0/old.xml")][5] = 'x'; })
        << QStringLiteral("file 1 of version v0 (Doc_0/Versions/Version_0/old.xml): its bytes changed");
    // A file of the second document loses its last byte.
    QTest::newRow("another document's file cut")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_1/Res/picture.bin")].chop(1); })
        << QStringLiteral("entry Doc_1/Res/picture.bin (Doc_1/Res/picture.bin): 2000 bytes became 1999");
    // Read no more than the reader reads.
    QTest::newRow("a part the reader refuses")
        << carried << EntriesChange([](QMap<QString, QByteArray>& e) {
               // 3000 extra attributes, one per loop pass, named a0 to a2999.
               QByteArray many;
               for (int i = 0; i < 3000; ++i)
                   many += " a" + QByteArray::number(i) + "=\"1\"";
               QByteArray& list = e[QStringLiteral("Doc_0/Attachs/Attachments.xml")];
               // They go right after the element name, before its namespace declaration; with that
               // declaration the element holds 3001 attributes, which the reader refuses.
               list.insert(list.indexOf("<ofd:Attachments") + int(strlen("<ofd:Attachments")), many);
           })
        << QStringLiteral("part Doc_0/Attachs/Attachments.xml is refused by the reader: an element of 3001 attributes");

    // A list the reader cannot read in full is the source's fault, carried
    // as it is; what a save rewrote or left out of it is named.
    const QString list = QStringLiteral("Doc_0/Attachs/Attachments.xml");
    // Removes file-<from> up to file-19, the attachment files the damaged list names.
    const auto withoutFiles = [](QMap<QString, QByteArray>& e, int from) {
        for (int i = from; i < 20; ++i)
            e.remove(QStringLiteral("Doc_0/Attachs/file-%1.bin").arg(i));
    };
    // The damaged list carried unchanged is sound: the damage is the source's.
    QTest::newRow("a damaged list carried as it is")
        << "garbage" << EntriesChange([](QMap<QString, QByteArray>&) {}) << QString();
    // The list rewritten empty and all its files gone: the first lost attachment is named.
    QTest::newRow("a damaged list emptied")
        << "reference" << EntriesChange([list, withoutFiles](QMap<QString, QByteArray>& e) {
               // An empty, well-formed list replaces the damaged one.
               e[list] = "<ofd:Attachments xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";
               withoutFiles(e, 0);
           })
        << QStringLiteral("attachment 1 (Doc_0/Attachs/file-0.bin) is not in the saved copy");
    // The list is cut just before the first occurrence of those three bytes, closed again, and
    // files 10 to 19 removed.
    QTest::newRow("a damaged list cut at its fault")
        << "garbage" << EntriesChange([list, withoutFiles](QMap<QString, QByteArray>& e) {
               // left() keeps everything up to that point, and a closing tag is appended so the
               // part parses.
               e[list] = e[list].left(e[list].indexOf("\x01<&")) + "</ofd:Attachments>";
               withoutFiles(e, 10);
           })
        << QStringLiteral("the unreadable attachment list (Doc_0/Attachs/Attachments.xml) is not in the saved copy");
    // Attachment numbers count from 1: file-15 is attachment 16.
    QTest::newRow("a file past the fault changed")
        << "garbage" << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/file-15.bin")][0] = 'x'; })
        << QStringLiteral("attachment 16 (Doc_0/Attachs/file-15.bin): its bytes changed");
    // Whatever the list declares, its files are found.
    QTest::newRow("a file of a list in UTF-8 declared UTF-16 changed")
        << "declared UTF-16" << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/file-3.bin")][0] = 'x'; })
        << QStringLiteral("attachment 4 (Doc_0/Attachs/file-3.bin): its bytes changed");
    // The same damage in a list written in UTF-32; its files must still be found past the fault.
    QTest::newRow("a file past the fault of a list in UTF-32 changed")
        << "garbage in UTF-32" << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/file-15.bin")][0] = 'x'; })
        << QStringLiteral("attachment 16 (Doc_0/Attachs/file-15.bin): its bytes changed");
    // Wherever its units start: behind another encoding's byte order mark,
    // or after a stray byte.
    QTest::newRow("a file of a list in UTF-32 behind a UTF-16 mark changed")
        << "UTF-32BE behind a UTF-16 mark"
        << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/file-3.bin")][0] = 'x'; })
        << QStringLiteral("attachment 4 (Doc_0/Attachs/file-3.bin): its bytes changed");
    // A stray byte after the tenth, so the UTF-32 units start at another offset from there on.
    QTest::newRow("a file past a stray byte of a list in UTF-32 changed")
        << "UTF-32LE, a stray byte after the tenth"
        << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/file-15.bin")][0] = 'x'; })
        << QStringLiteral("attachment 16 (Doc_0/Attachs/file-15.bin): its bytes changed");

    // Versions written with "\\", one naming the current Document.xml and
    // first page: each of their files is what the source had.
    QTest::newRow("a version's file written with \\ gone")
        << "versions" << EntriesChange([](QMap<QString, QByteArray>& e) { e.remove(QStringLiteral("Doc_0/Versions/V1/Page_0.xml")); })
        << QStringLiteral("file 2 of version v1 (Doc_0/Versions/V1/Page_0.xml) is not in the saved copy");
    // The current Document.xml that version v1 also names is altered at index 60; the checker
    // names it as that version's file.
    QTest::newRow("the current Document.xml a version names changed")
        << "versions" << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Document.xml")][60] = 'x'; })
        << QStringLiteral("file 1 of version v1 (Doc_0/Document.xml): its bytes changed");
    // An entry stored under an absolute name is found as the reader finds
    // it, in the source as in the copy.
    QTest::newRow("an attachment under an absolute ZIP name")
        << "absolute" << EntriesChange([](QMap<QString, QByteArray>&) {}) << QString();
    // Under the absolute name, the attachment's 15 bytes lose one.
    QTest::newRow("an attachment under an absolute ZIP name changed")
        << "absolute" << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/b.bin")].chop(1); })
        << QStringLiteral("attachment 1 (Doc_0/Attachs/b.bin): 15 bytes became 14");
    // The source's parts are found as the reader finds them, whatever
    // name the archive stores them under.
    const QString rooted = QStringLiteral("/OFD.xml");
    // Two ways of storing a part: with a leading slash, and with a backslash.
    const QString backslashed = QStringLiteral("Doc_0\\Document.xml");
    // Two rows per name: an unchanged copy, and one with an emptied attachment.
    for (const QString& stored : {rooted, backslashed}) {
        QTest::newRow(qPrintable(stored + QStringLiteral(" in the source")))
            << stored << EntriesChange([](QMap<QString, QByteArray>&) {}) << QString();
        QTest::newRow(qPrintable(stored + QStringLiteral(" in the source, an attachment emptied")))
            << stored << EntriesChange([](QMap<QString, QByteArray>& e) { e[QStringLiteral("Doc_0/Attachs/scan.bin")].clear(); })
            << QStringLiteral("attachment 1 (Doc_0/Attachs/scan.bin): 2000 bytes became 0");
    }
    // With OFD.xml stored as "/OFD.xml", every Page element removed from the saved Document.xml.
    QTest::newRow("/OFD.xml in the source, a page lost")
        << rooted << EntriesChange([](QMap<QString, QByteArray>& e) {
               QByteArray& document = e[QStringLiteral("Doc_0/Document.xml")];
               // The pattern matches self-closing Page elements and those with a body;
               // DotMatchesEverything lets .* run across line breaks, and the greedy match reaches
               // the last closing Page tag.
               document = QString::fromUtf8(document)
                              .remove(QRegularExpression(QStringLiteral("<ofd:Page\\b[^>]*(/>|>.*</ofd:Page>)"),
                                                         QRegularExpression::DotMatchesEverythingOption))
                              .toUtf8();
           })
        << QStringLiteral("0 pages saved of 1");
    // A DocInfo element the schema does not have is the save's fault only
    // where the save put it.
    const auto version = [](QMap<QString, QByteArray>& e) {
        // Adds a Version element to DocInfo just before its closing tag.
        QByteArray& root = e[QStringLiteral("OFD.xml")];
        root.insert(root.indexOf("</ofd:DocInfo>"), "<ofd:Version>OFD</ofd:Version>");
    };
    // The source already has that element, so the copy carrying it is not a fault of the save.
    QTest::newRow("an element DocInfo has no place for, as the source has it")
        << "DocInfo" << EntriesChange([](QMap<QString, QByteArray>&) {}) << QString();
    // The save is the one that adds it, so the copy is reported.
    QTest::newRow("an element DocInfo has no place for, put there by the save")
        << carried << EntriesChange(version) << QStringLiteral("OFD.xml: Version has no place in DocInfo");
    // The source has Version; the copy also adds Edition, and only Edition is reported.
    QTest::newRow("a second element DocInfo has no place for, put there by the save")
        << "DocInfo" << EntriesChange([](QMap<QString, QByteArray>& e) {
               QByteArray& root = e[QStringLiteral("OFD.xml")];
               root.insert(root.indexOf("</ofd:DocInfo>"), "<ofd:Edition>2</ofd:Edition>");
           })
        << QStringLiteral("OFD.xml: Edition has no place in DocInfo");
}

// The check of a saved copy finds a carried file that lost bytes or
// changed, a version's part that is gone, a part the reader refuses, and
// an attachment list the reader cannot read in full, or a file it names,
// that the copy does not have as the source had it.
void TestOfdMerge::savedCopyCheckFindsCarriedFileFaults()
{
    QFETCH(QString, damagedList);
    QFETCH(EntriesChange, change);
    QFETCH(QString, problem);
    HostileFixture::Entries entries;
    // Picks the source fixture by the row's word; the ".xml" test comes before the last else, so
    // "/OFD.xml" and "Doc_0\\Document.xml" use the plain fixture.
    if (damagedList.isEmpty())
        entries = HostileFixture::CarriedFilesOfSize(2000, false, false);
    else if (damagedList == QLatin1String("versions"))
        entries = HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("\\"));
    else if (damagedList == QLatin1String("absolute"))
        entries = HostileFixture::AttachmentUnderAbsoluteName();
    else if (damagedList.contains(QLatin1String(".xml")) || damagedList == QLatin1String("DocInfo"))
        entries = HostileFixture::CarriedFilesOfSize(2000, false, false);
    else
        entries = HostileFixture::DamagedAttachmentList(damagedList);
    // The source gets the Version element in DocInfo before zipping.
    if (damagedList == QLatin1String("DocInfo")) {
        QByteArray& root = entries[QStringLiteral("OFD.xml")];
        root.insert(root.indexOf("</ofd:DocInfo>"), "<ofd:Version>OFD</ofd:Version>");
    } else if (damagedList.contains(QLatin1String(".xml"))) {
        // Turns the stored name into the fixture's own: "/OFD.xml" has a leading slash, and mid(1)
        // gives "OFD.xml"; "Doc_0\\Document.xml" becomes "Doc_0/Document.xml" with mid(0).
        const QString plain = OfdPathHelper::WithSlashes(damagedList).mid(damagedList.startsWith(QLatin1Char('/')));
        // The entry is moved under the odd name with its bytes unchanged.
        entries.insert(damagedList, entries.take(plain));
    }
    const QByteArray source = ZipBuilder::ZipMap(entries);
    // One page of the source, written as a new package.
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    OfdFileReader reader;
    QVERIFY(reader.Open(output->package));
    QMap<QString, QByteArray> saved;
    // Entries are collected under the names the reader gives them.
    for (const QString& path : reader.GetFilePathList())
        saved.insert(path, reader.GetFileContent(path));
    // The row's damage is applied to the copy, never to the source.
    change(saved);
    QStringList problems;
    // The changed entries are zipped again and checked against the untouched source.
    const bool sound = PackageIntegrity::CheckSavedCopy(source, ZipBuilder::ZipMap(saved), problems);
    QVERIFY2(sound == problem.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    if (!sound)
        QVERIFY2(problems.contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestOfdMerge::versionAndDocTypeAreKept_data()
{
    // The Version and DocType written into the source's OFD.xml; a null string leaves the
    // attribute out.
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("docType");
    // What the saved OFD.xml must hold.
    QTest::addColumn<QString>("writtenVersion");
    QTest::addColumn<QString>("writtenDocType");
    QTest::newRow("1.2, the archive profile") << "1.2" << "OFD-A" << "1.2" << "OFD-A";
    QTest::newRow("1.0, OFD") << "1.0" << "OFD" << "1.0" << "OFD";
    // Surrounding spaces are trimmed.
    QTest::newRow("with white space") << " 1.1 " << " OFD-A " << "1.1" << "OFD-A";
    // Without either attribute the save writes 1.0 and OFD.
    QTest::newRow("none") << QString() << QString() << "1.0" << "OFD";
    // Values that are no version number or no format fall back to the defaults; the quote and
    // bracket test the escaping.
    QTest::newRow("no version number, no format") << "latest\"/><x" << "PDF\"/><x" << "1.0" << "OFD";
}

// OFD.xml keeps the version of the format the file says it follows and the
// profile it says it is. The schema knows 1.0 and OFD only: those aside,
// the part is as it has it.
void TestOfdMerge::versionAndDocTypeAreKept()
{
    QFETCH(QString, version);
    QFETCH(QString, docType);
    QFETCH(QString, writtenVersion);
    QFETCH(QString, writtenDocType);
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(101)});
    // A null value drops the attribute; toHtmlEscaped lets values holding quotes or angle brackets
    // sit inside a valid attribute.
    const auto attribute = [](const char* name, const QString& value) {
        return value.isNull() ? QString() : QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value.toHtmlEscaped());
    };
    // %1 is the namespace, %2 DocType, %3 Version.
    QString root = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1%2%3><ofd:DocBody>"
                                  "<ofd:DocInfo><ofd:DocID>d0</ofd:DocID></ofd:DocInfo>"
                                  "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>")
                       .arg(Ns, attribute("DocType", docType), attribute("Version", version));
    entries[QStringLiteral("OFD.xml")] = root.toUtf8();
    const QSharedPointer<OfdMergeOutput> output = MergePages(ZipBuilder::ZipMap(entries), {0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    const QByteArray part = Entry(output->package, QStringLiteral("OFD.xml"));
    QCOMPARE(XmlNode::FromData(part)->GetAttr(QStringLiteral("Version")), writtenVersion);
    QCOMPARE(XmlNode::FromData(part)->GetAttr(QStringLiteral("DocType")), writtenDocType);
    // The schema knows only 1.0 and OFD, so the written values are swapped for those before
    // validating: "1.2" becomes 1.0 and "OFD-A" becomes OFD, and the rest of the part is checked
    // as written.
    QByteArray asSchema = part;
    asSchema.replace("Version=\"" + writtenVersion.toUtf8() + "\"", "Version=\"1.0\"");
    asSchema.replace("DocType=\"" + writtenDocType.toUtf8() + "\"", "DocType=\"OFD\"");
    const QString errors = SchemaCheck::Errors(asSchema, QStringLiteral("OFD.xsd"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// The document's versions go with it: the list in OFD.xml, each version's
// part and the files it names (relative to the part, or from the package
// root), byte for byte, also the files the current version shares with the
// document: the written document goes to a folder of its own.
void TestOfdMerge::versionsAreCarriedAsTheyAre()
{
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(101)});
    // Two versions: v1 by a relative BaseLoc, v2 current with a rooted one.
    entries[QStringLiteral("OFD.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 DocType=\"OFD\" Version=\"1.0\">"
                       "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d0</ofd:DocID><ofd:Keywords><ofd:Keyword>k</ofd:Keyword>"
                       "</ofd:Keywords></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Versions>"
                       "<ofd:Version ID=\"v1\" Index=\"1\" BaseLoc=\"Doc_0/Versions/Version_0.xml\"/>"
                       "<ofd:Version ID=\"v2\" Index=\"2\" Current=\"true\" BaseLoc=\"/Doc_0/Versions/Version_1.xml\"/>"
                       "</ofd:Versions></ofd:DocBody></ofd:OFD>")
            .arg(Ns)
            .toUtf8();
    // Builds a DocVersion part whose files carry IDs formed as version ID, "f" and index, v1f0
    // onward.
    const auto version = [](const QString& id, const QStringList& files, const QString& docRoot) {
        QString list;
        for (int i = 0; i < files.size(); ++i)
            list += QStringLiteral("<ofd:File ID=\"%1f%2\">%3</ofd:File>").arg(id).arg(i).arg(files.at(i));
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:DocVersion %1 ID=\"%2\" Name=\"第%2版\">"
                              "\n  <ofd:FileList>%3</ofd:FileList>\n  <ofd:DocRoot>%4</ofd:DocRoot>\n</ofd:DocVersion>\n")
            .arg(Ns, id, list, docRoot)
            .toUtf8();
    };
    // v1 names its files relative to its part, with a "./" prefix, and from the root.
    entries[QStringLiteral("Doc_0/Versions/Version_0.xml")] =
        version(QStringLiteral("v1"),
                {QStringLiteral("Version_0/Document.xml"), QStringLiteral("./Version_0/Page_0.xml"),
                 QStringLiteral("Doc_0/Versions/Version_0/Res/seal.bin")},
                QStringLiteral("Version_0/Document.xml"));
    // v2 names the current document's parts through "..", so they are files of the written
    // document too.
    entries[QStringLiteral("Doc_0/Versions/Version_1.xml")] =
        version(QStringLiteral("v2"), {QStringLiteral("../Document.xml"), QStringLiteral("../Pages/Page_0/Content.xml")},
                QStringLiteral("../Document.xml"));
    // A CRLF ending, a leading byte order mark and binary bytes, each of which must survive
    // unchanged.
    entries[QStringLiteral("Doc_0/Versions/Version_0/Document.xml")] = QByteArray("<old document/>\r\n");
    entries[QStringLiteral("Doc_0/Versions/Version_0/Page_0.xml")] = QByteArray("\xef\xbb\xbf<old page/>");
    // The length 8 is given explicitly because the bytes begin with a NUL.
    entries[QStringLiteral("Doc_0/Versions/Version_0/Res/seal.bin")] = QByteArray("\x00\x01seal\xff", 8);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {0});
    QVERIFY2(output->success, qPrintable(output->errorText));
    QStringList problems;
    // The checker of saved copies accepts the output, carried versions included.
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems), qPrintable(problems.join('\n')));

    const QSharedPointer<XmlNode> body =
        XmlNode::FromData(Entry(output->package, QStringLiteral("OFD.xml")))->GetChildByName(QStringLiteral("DocBody"));
    // Each version as "ID Index Current BaseLoc"; v1 has no Current, so two spaces follow its
    // index.
    QStringList versions;
    for (const QSharedPointer<XmlNode>& each :
         body->GetChildByName(QStringLiteral("Versions"))->GetAllChildByName(QStringLiteral("Version")))
        versions << QStringLiteral("%1 %2 %3 %4")
                        .arg(each->GetAttr_ID(), each->GetAttr(QStringLiteral("Index")),
                             each->GetAttr(QStringLiteral("Current")), each->GetAttr_BaseLoc());
    // Both entries keep their attributes as written, the rooted BaseLoc included.
    QCOMPARE(versions, QStringList({QStringLiteral("v1 1  Doc_0/Versions/Version_0.xml"),
                                    QStringLiteral("v2 2 true /Doc_0/Versions/Version_1.xml")}));
    // Every version file, and the current document's files v2 names, keeps its bytes and its name.
    for (const char* path : {"Doc_0/Versions/Version_0.xml", "Doc_0/Versions/Version_1.xml",
                             "Doc_0/Versions/Version_0/Document.xml", "Doc_0/Versions/Version_0/Page_0.xml",
                             "Doc_0/Versions/Version_0/Res/seal.bin", "Doc_0/Document.xml",
                             "Doc_0/Pages/Page_0/Content.xml"})
        QCOMPARE(Entry(output->package, QLatin1String(path)), entries.value(QLatin1String(path)));
    // The written document goes to Doc_1, since Doc_0's Document.xml belongs to a version now.
    QCOMPARE(body->GetChildByName(QStringLiteral("DocRoot"))->GetText(), QStringLiteral("Doc_1/Document.xml"));
    // The new folder holds a Document.xml with one page.
    QCOMPARE(All(Part(output->package, QStringLiteral("Doc_1/Document.xml")), QStringLiteral("Page")).size(), 1);
    // No version file is lost.
    QCOMPARE(HostileFixture::LostOfVersions(source, output->package), QString());
    const QByteArray ofd = Entry(output->package, QStringLiteral("OFD.xml"));
    // OFD.xml and the first version's part both validate against their schemas.
    QString errors = SchemaCheck::Errors(ofd, QStringLiteral("OFD.xsd"));
    errors += SchemaCheck::Errors(Entry(output->package, QStringLiteral("Doc_0/Versions/Version_0.xml")),
                                  QStringLiteral("Version.xsd"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void TestOfdMerge::versionFilesKeepTheirBytesAndNames_data()
{
    // Passed to HostileFixture::VersionsOfTheCurrentFiles to choose how the version's files are
    // named.
    QTest::addColumn<QString>("spelling");
    // Where the version's part names a file, the copy has it: under its own
    // name, "\\" written "/" where the package stored one; OFD.xml, which
    // the save writes, under a new one the part then names.
    QTest::addColumn<QStringList>("carriedAs");
    // The files every row must keep under their names.
    const QStringList own = {QStringLiteral("Doc_0/Versions/V1/Page_0.xml"), QStringLiteral("Doc_0/Document.xml"),
                             QStringLiteral("Doc_0/Pages/Page_0/Content.xml")};
    // One row per spelling of the version's file names.
    QTest::newRow("named from the root") << "/" << own;
    QTest::newRow("written with \\") << "\\" << own;
    QTest::newRow("one file written with \\") << "one \\" << own;
    QTest::newRow("one file stored under a name with \\") << "stored \\" << own;
    // OFD.xml, which the save writes itself, is also carried under OFD_2.xml.
    QTest::newRow("naming OFD.xml too") << "OFD.xml" << own + QStringList{QStringLiteral("OFD_2.xml")};
    // Its files are found by their tags, past the fault too.
    QTest::newRow("a part no reader reads past its first file") << "unreadable part" << own;
}

// Every file a version names keeps its bytes, also those the written
// document would have written under the same names (its Document.xml and
// first page): it takes a folder of its own, and its pages are as saved.
// A list written with "\\" is carried as written.
void TestOfdMerge::versionFilesKeepTheirBytesAndNames()
{
    QFETCH(QString, spelling);
    QFETCH(QStringList, carriedAs);
    const HostileFixture::Entries entries = HostileFixture::VersionsOfTheCurrentFiles(spelling);
    // The same source bytes serve as the check's reference and the merge input.
    const QByteArray source = ZipBuilder::ZipMap(entries);
    // The pages the other way round, as the organiser moves them.
    const QSharedPointer<OfdMergeOutput> output = MergePages(source, {1, 0});
    // errorDetail is printed on failure, which says more than errorText.
    QVERIFY2(output->success && !output->package.isEmpty(), qPrintable(output->errorDetail));
    // No version file is lost under any spelling.
    QCOMPARE(HostileFixture::LostOfVersions(source, output->package), QString());
    QStringList problems;
    QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems), qPrintable(problems.join('\n')));

    const QSharedPointer<XmlNode> root = Part(output->package, QStringLiteral("OFD.xml"));
    const QSharedPointer<XmlNode> body = root->GetChildByName(QStringLiteral("DocBody"));
    // The written document takes Doc_1.
    QCOMPARE(body->GetChildByName(QStringLiteral("DocRoot"))->GetText(), QStringLiteral("Doc_1/Document.xml"));
    // The list as the source wrote it.
    QCOMPARE(XmlNode::FromData(entries.value(QStringLiteral("OFD.xml")))
                 ->GetChildByName(QStringLiteral("DocBody"))
                 ->GetChildByName(QStringLiteral("Versions"))
                 ->CreateXml(false),
             body->GetChildByName(QStringLiteral("Versions"))->CreateXml(false));
    OfdFileReader saved;
    QVERIFY(saved.Open(output->package));
    // Each name must be among the saved entries.
    for (const QString& name : carriedAs)
        QVERIFY2(saved.GetFilePathList().contains(name), qPrintable(name));
    // The current document as saved: blue, then red.
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(output->package);
    // Both pages are saved.
    QCOMPARE(reopened->GetPageCount(), 2);
    // With pages reversed, the first saved page is source page 1, whose content holds the colour
    // value "0 0 255"; the second does not.
    QVERIFY(reopened->GetFileContent(reopened->GetPageInfo(0)->contentPath).contains("0 0 255"));
    QVERIFY(!reopened->GetFileContent(reopened->GetPageInfo(1)->contentPath).contains("0 0 255"));
}

// A version whose part no XML reader reads in full names its files by
// their tags; when one of them must take a new name (OFD.xml, which the save
// writes), the part cannot say so: the save is refused naming it, never
// done without the file.
void TestOfdMerge::versionFileThatCannotBeCarriedRefusesTheSave()
{
    // A version part no reader reads in full and that names OFD.xml.
    const QSharedPointer<OfdMergeOutput> output = MergePages(
        ZipBuilder::ZipMap(HostileFixture::VersionsOfTheCurrentFiles(QStringLiteral("OFD.xml, unreadable part"))), {0, 1});
    // No package at all: the save is refused rather than done without the file.
    QVERIFY(output->package.isEmpty());
    // The error text names the version and its part path.
    QCOMPARE(output->errorText, QStringLiteral("版本“v1”的文件Doc_0/Versions/Version_1.xml无法原样保存，未保存。"));
}

void TestOfdMerge::severalSourcesCarryTheFirstSourcesContentAndSaySo()
{
    // The first source has no outline; the second one's is not carried.
    const QSharedPointer<OfdMergeOutput> output =
        Merge({InputPage(BoxPackage({100}), 1, 0), InputPage(DocumentContentPackage(), 2, 1)});
    QVERIFY2(output->success, qPrintable(output->errorText));
    // The user is told something was not carried.
    QVERIFY(!output->noticeText.isEmpty());
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    const QSharedPointer<XmlNode> document = Part(output->package, QStringLiteral("Doc_0/Document.xml"));
    // The outline comes from the first source only, and here that source has none.
    QVERIFY(All(document, QStringLiteral("Outlines")).isEmpty());

    // The same two sources with the outlined one first.
    const QSharedPointer<OfdMergeOutput> other =
        Merge({InputPage(DocumentContentPackage(), 2, 1), InputPage(BoxPackage({100}), 1, 0)});
    QVERIFY2(other->success, qPrintable(other->errorText));
    QVERIFY2(Integrity(other->package).isEmpty(), qPrintable(Integrity(other->package)));
    // Its two outline entries are carried.
    QCOMPARE(All(Part(other->package, QStringLiteral("Doc_0/Document.xml")), QStringLiteral("OutlineElem")).size(), 2);
}

namespace {

// The hello-world sample (page ID 1) with the entries given, the elements
// given at the end of Document.xml and of DocInfo in OFD.xml.
QMap<QString, QByteArray> HelloWorldWith(const QMap<QString, QByteArray>& added, const QString& documentExtra,
                                         const QString& docInfoExtra)
{
    OfdFileReader reader;
    // The sample is read whole; each entry is copied as the reader returns it.
    reader.Open(TestPaths::SampleFile(QStringLiteral("ofdrw/reader/helloworld.ofd")));
    QMap<QString, QByteArray> entries;
    for (const QString& path : reader.GetFilePathList()) {
        // Names ending in "/" are folder entries, skipped so that only files are rebuilt.
        if (!path.endsWith(QLatin1Char('/')))
            entries.insert(path, reader.GetFileContent(path));
    }
    // The extras go just before the closing tags.
    entries[QStringLiteral("Doc_0/Document.xml")].replace("</ofd:Document>", documentExtra.toUtf8() + "</ofd:Document>");
    entries[QStringLiteral("OFD.xml")].replace("</ofd:DocInfo>", docInfoExtra.toUtf8() + "</ofd:DocInfo>");
    // Added entries insert or replace, so a row can override a sample file.
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        entries.insert(it.key(), it.value());
    return entries;
}

QByteArray ListPart(const QString& root, const QString& inner)
{
    // Wraps inner in a root element of that name with the namespace bound: ListPart("Attachments",
    // x) gives an Attachments list holding x.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:%1 %2>%3</ofd:%1>").arg(root, Ns, inner).toUtf8();
}

QString Attachment(int id, const QString& fileLoc)
{
    // Name is "a" followed by the ID, a7 for attachment 7.
    return QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"a%1\"><ofd:FileLoc>%2</ofd:FileLoc></ofd:Attachment>")
        .arg(id)
        .arg(fileLoc);
}

using Files = QMap<QString, QByteArray>;

QString Tag(const QString& fileLoc)
{
    // Every tag here has the same namespace; only FileLoc differs.
    return QStringLiteral("<ofd:CustomTag NameSpace=\"urn:t\"><ofd:FileLoc>%1</ofd:FileLoc></ofd:CustomTag>").arg(fileLoc);
}

} // namespace

void TestOfdMerge::carriedFilesAreNamedApartAndOnce_data()
{
    // Appended to Document.xml before its closing tag.
    QTest::addColumn<QString>("documentExtra");
    // Appended inside DocInfo in OFD.xml.
    QTest::addColumn<QString>("docInfoExtra");
    // Entries added to the sample, by path.
    QTest::addColumn<Files>("added");
    // Files whose bytes the saved package holds exactly once each.
    QTest::addColumn<QStringList>("carried");
    // The attachment list part is Attachs.xml; its files may take any name.
    const QString attachments = QStringLiteral("<ofd:Attachments>Attachs.xml</ofd:Attachments>");
    const QString tags = QStringLiteral("<ofd:CustomTags>Tags.xml</ofd:CustomTags>");
    const QByteArray tagFile("<t:Tag xmlns:t=\"urn:t\"><t:Title>hello</t:Title></t:Tag>");

    // The attachment's ID is the page's too.
    QTest::newRow("attachment named like the attachment list")
        << attachments << QString()
        << Files{{"Doc_0/Attachs.xml", ListPart("Attachments", Attachment(1, "Files/Attachments.xml"))},
                 {"Doc_0/Files/Attachments.xml", "attached, named like the list"}}
        << QStringList{"Doc_0/Files/Attachments.xml"};
    // A tag file stored at Tags/CustomTags.xml, a name the save may want for its own tag list.
    QTest::newRow("tag file named like the tag list")
        << tags << QString()
        << Files{{"Doc_0/Tags.xml", ListPart("CustomTags", Tag("Tags/CustomTags.xml"))},
                 {"Doc_0/Tags/CustomTags.xml", tagFile}}
        << QStringList{"Doc_0/Tags/CustomTags.xml"};
    // A cover stored as Doc_0/Cover/Document.xml.
    QTest::newRow("cover named like the document part")
        << QString() << QStringLiteral("<ofd:Cover>Doc_0/Cover/Document.xml</ofd:Cover>")
        << Files{{"Doc_0/Cover/Document.xml", "cover bytes"}} << QStringList{"Doc_0/Cover/Document.xml"};
    // Three attachments, one naming the file through "./", all pointing at f.bin.
    QTest::newRow("one file named by three attachments")
        << attachments << QString()
        << Files{{"Doc_0/Attachs.xml",
                  ListPart("Attachments", Attachment(7, "f.bin") + Attachment(8, "f.bin") + Attachment(9, "./f.bin"))},
                 {"Doc_0/f.bin", "shared"}}
        << QStringList{"Doc_0/f.bin"};
    // Two tags name one tag file.
    QTest::newRow("one file named by two tags")
        << tags << QString()
        << Files{{"Doc_0/Tags.xml", ListPart("CustomTags", Tag("t.xml") + Tag("t.xml"))}, {"Doc_0/t.xml", tagFile}}
        << QStringList{"Doc_0/t.xml"};
}

// Whatever the source calls the files it carries, every entry of the saved
// package has a name of its own, and a file several entries name is
// carried once for all of them.
void TestOfdMerge::carriedFilesAreNamedApartAndOnce()
{
    TAVRO_REQUIRE_SAMPLES();
    QFETCH(QString, documentExtra);
    QFETCH(QString, docInfoExtra);
    QFETCH(Files, added);
    QFETCH(QStringList, carried);
    // The sample with the row's extras, zipped.
    const QByteArray package = ZipBuilder::ZipMap(HelloWorldWith(added, documentExtra, docInfoExtra));
    const QSharedPointer<OfdMergeOutput> output = MergePages(package, {0});
    // errorDetail is printed when the merge fails or writes nothing.
    QVERIFY2(output->success && !output->package.isEmpty(), qPrintable(output->errorDetail));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));

    OfdFileReader reader;
    QVERIFY(reader.Open(output->package));
    // For each carried file, counts the saved entries holding exactly its bytes: one copy, never
    // zero or two.
    for (const QString& path : carried) {
        int copies = 0;
        for (const QString& entry : reader.GetFilePathList())
            copies += reader.GetFileContent(entry) == added.value(path) ? 1 : 0;
        QVERIFY2(copies == 1, qPrintable(QStringLiteral("%1: %2 copies").arg(path).arg(copies)));
    }

    // What the reader shows of them is as it was.
    const QSharedPointer<OfdFileManage> original = OfdFixture::OpenPackage(package);
    // The source and the copy opened the same way.
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QStringList before;
    QStringList after;
    // The same loop fills before from the source and after from the copy.
    for (const auto& pair : {qMakePair(original, &before), qMakePair(saved, &after)}) {
        // A package without attachments gives a null group, skipped by the if.
        if (const QSharedPointer<OfdAttachmentInfoGroup> group = pair.first->GetAttachmentInfoGroup()) {
            for (const QSharedPointer<OfdAttachmentInfo>& attachment : group->GetAttachments())
                *pair.second << pair.first->GetFileContent(attachment->GetFileLoc());
        }
    }
    // Same contents in the same order: each attachment still reads its own file.
    QCOMPARE(after, before);
}

void TestOfdMerge::pageKeepsItsOwnBoxes_data()
{
    // The page's markup inside its content part.
    QTest::addColumn<QString>("page");
    // Saved after a page of another source: the document's PageArea is not
    // the page's own document's.
    QTest::addColumn<bool>("later");
    // The saved page's elements, and the boxes of its Area, in order.
    QTest::addColumn<QStringList>("elements");
    // Each box as "name text", in saved order.
    QTest::addColumn<QStringList>("boxes");
    // One empty layer, the content every page here has.
    const QString content = QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content>");
    // A page action, used to test the order of Actions against other elements.
    const QString actions = QStringLiteral("<ofd:Actions><ofd:Action Event=\"PO\"><ofd:URI URI=\"http://a\"/></ofd:Action>"
                                           "</ofd:Actions>");
    // Only a PhysicalBox: nothing from the document's PageArea is added.
    QTest::newRow("a PhysicalBox only: no box of the document's added")
        << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 283 196</ofd:PhysicalBox></ofd:Area>") + content << false
        << QStringList{"Area", "Content"} << QStringList{"PhysicalBox 0 0 283 196"};
    // Only an ApplicationBox: the document's PhysicalBox (0 0 210.5 297 after the replace below)
    // is added first.
    QTest::newRow("an ApplicationBox only: the PhysicalBox it was shown with, first")
        << QStringLiteral("<ofd:Area><ofd:ApplicationBox>0 0 100 100</ofd:ApplicationBox></ofd:Area>") + content << false
        << QStringList{"Area", "Content"} << QStringList{"PhysicalBox 0 0 210.5 297", "ApplicationBox 0 0 100 100"};
    // No Area on the first source: the page stays without one and uses the saved document's
    // PageArea.
    QTest::newRow("no Area: the document's, as before") << content << false << QStringList{"Content"} << QStringList();
    // No Area on a later source: its document's two boxes are written into the page, after
    // Template and before Content.
    QTest::newRow("no Area, from a later source: its document's, before the content")
        << QStringLiteral("<ofd:Template TemplateID=\"9\"/>") + content + actions << true
        << QStringList{"Template", "Area", "Content", "Actions"}
        << QStringList{"PhysicalBox 0 0 210.5 297", "ApplicationBox 0 0 210 297"};
    // Boxes listed last to first are rewritten in the format's order.
    QTest::newRow("boxes from the last to the first: in the format's order")
        << QStringLiteral("<ofd:Area><ofd:BleedBox>0 0 60 60</ofd:BleedBox><ofd:ContentBox>5 5 50 50</ofd:ContentBox>"
                          "<ofd:ApplicationBox>0 0 55 55</ofd:ApplicationBox><ofd:PhysicalBox>0 0 60 60</ofd:PhysicalBox>"
                          "</ofd:Area>")
               + content
        << false << QStringList{"Area", "Content"}
        << QStringList{"PhysicalBox 0 0 60 60", "ApplicationBox 0 0 55 55", "ContentBox 5 5 50 50", "BleedBox 0 0 60 60"};
    // Page elements out of order are rewritten as Template, Area, Content, Actions.
    QTest::newRow("out of order: in the format's order")
        << content + actions + QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 50 50</ofd:PhysicalBox></ofd:Area>"
                                              "<ofd:Template TemplateID=\"9\"/>")
        << false << QStringList{"Template", "Area", "Content", "Actions"} << QStringList{"PhysicalBox 0 0 50 50"};
}

// A page keeps the boxes it had, its own or its document's; the document's
// go with the saved document's PageArea. Its elements, and its Area's, are
// written in the format's order, which the schema takes.
void TestOfdMerge::pageKeepsItsOwnBoxes()
{
    QFETCH(QString, page);
    QFETCH(bool, later);
    QFETCH(QStringList, elements);
    QFETCH(QStringList, boxes);
    // Template 9 is declared in CommonData, since several rows name it.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {page}, QString(), QStringLiteral("<ofd:TemplatePage ID=\"9\" BaseLoc=\"Tpls/T.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpls/T.xml")] = OfdFixture::PageXml(QStringLiteral("<ofd:Content/>"));
    // The document's PageArea gains an ApplicationBox and a PhysicalBox of width 210.5, so boxes
    // taken from the document can be told from others.
    entries[QStringLiteral("Doc_0/Document.xml")].replace(
        "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>",
        "<ofd:PhysicalBox>0 0 210.5 297</ofd:PhysicalBox><ofd:ApplicationBox>0 0 210 297</ofd:ApplicationBox>");
    const QByteArray source = ZipBuilder::ZipMap(entries);
    QList<QSharedPointer<OfdMergeInputPage> > input{InputPage(source, 1, 0)};
    // A page from another source goes first, so this page is written second, as Page_1.
    if (later)
        input.prepend(InputPage(BoxPackage({100}), 2, 0));
    const QSharedPointer<OfdMergeOutput> output = Merge(input);
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    QStringList problems;
    // With two sources there is no single source to compare against, so only the package check
    // runs.
    if (later)
        QVERIFY2(PackageIntegrity::Check(output->package, problems), qPrintable(problems.join(QLatin1Char('\n'))));
    else
        QVERIFY2(PackageIntegrity::CheckSavedCopy(source, output->package, problems),
                 qPrintable(problems.join(QLatin1Char('\n'))));

    const QSharedPointer<XmlNode> saved =
        Part(output->package, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(later ? 1 : 0));
    QStringList names;
    for (const QSharedPointer<XmlNode>& child : saved->GetChildren())
        names << child->GetName();
    QCOMPARE(names, elements);
    QStringList written;
    // The boxes are read in saved order, if the page has an Area.
    if (const QSharedPointer<XmlNode> area = saved->GetChildByName(QStringLiteral("Area"))) {
        for (const QSharedPointer<XmlNode>& box : area->GetChildren())
            written << box->GetName() + QLatin1Char(' ') + box->GetText();
    }
    QCOMPARE(written, boxes);
    // The page part must validate against the page schema.
    QCOMPARE(SchemaCheck::Errors(Entry(output->package, QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(later ? 1 : 0)),
                                 QStringLiteral("Page.xsd")),
             QString());
    // When this source is the first, the saved document's PageArea keeps its ApplicationBox.
    if (!later) {
        const QSharedPointer<XmlNode> documentArea = Part(output->package, QStringLiteral("Doc_0/Document.xml"))
                                                         ->GetChildByName(QStringLiteral("CommonData"), QStringLiteral("PageArea"));
        QVERIFY(documentArea);
        QCOMPARE(documentArea->GetChildByName(QStringLiteral("ApplicationBox"))->GetText(), QStringLiteral("0 0 210 297"));
    }
}

namespace {

// Three pages; one signature with stamps on pages 1 and 3.
QByteArray SignedPackage()
{
    // Three pages of widths 101, 102 and 103.
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(101), BoxPage(102), BoxPage(103)});
    // One signature stamped on pages with IDs 1 and 3.
    OfdFixture::AddSignature(entries, {1, 3});
    return ZipBuilder::ZipMap(entries);
}

} // namespace

void TestOfdMerge::signaturesGoWithTheirStampedPages()
{
    // Indexes 1 and 2 are page IDs 2 and 3, so only the stamp on page 3 remains.
    const QSharedPointer<OfdMergeOutput> onlyThird = MergePages(SignedPackage(), {1, 2});
    QVERIFY2(onlyThird->success, qPrintable(onlyThird->errorText));
    QVERIFY2(Integrity(onlyThird->package).isEmpty(), qPrintable(Integrity(onlyThird->package)));
    const QSharedPointer<XmlNode> list = Part(onlyThird->package, QStringLiteral("Doc_0/Signs/Signatures.xml"));
    QVERIFY(list);
    const QSharedPointer<XmlNode> entry = list->GetChildByName(QStringLiteral("Signature"));
    // The signature keeps its part path, ID and type.
    QCOMPARE(entry->GetAttr_BaseLoc(), QStringLiteral("/Doc_0/Signs/Sign_0/Signature.xml"));
    QCOMPARE(entry->GetAttr_ID(), QStringLiteral("s001"));
    QCOMPARE(entry->GetAttr(QStringLiteral("Type")), QStringLiteral("Seal"));
    const QSharedPointer<XmlNode> signature = Part(onlyThird->package, QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"));
    const QList<QSharedPointer<XmlNode> > stamps = All(signature, QStringLiteral("StampAnnot"));
    // The stamp on page 1 is dropped with its page.
    QCOMPARE(stamps.size(), 1);
    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(onlyThird->package);
    // The remaining stamp names the second saved page's new ID.
    QCOMPARE(stamps[0]->GetAttr(QStringLiteral("PageRef")).toInt(), saved->GetPageId(1));
    // The signed value and seal files are carried byte for byte.
    QCOMPARE(Entry(onlyThird->package, QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat")), QByteArray("signed value"));
    QCOMPARE(Entry(onlyThird->package, QStringLiteral("Doc_0/Signs/Sign_0/Seal.esl")), QByteArray("seal"));
    // The check values still name the source's parts: the view warns before such a save.
    QCOMPARE(All(signature, QStringLiteral("CheckValue")).value(0)->GetText(), QStringLiteral("AAAA"));

    // Index 1 is page ID 2, which no stamp is on.
    const QSharedPointer<OfdMergeOutput> unsigned_ = MergePages(SignedPackage(), {1});
    QVERIFY2(unsigned_->success, qPrintable(unsigned_->errorText));
    // No signature list is written, and OFD.xml names none.
    QVERIFY(Entry(unsigned_->package, QStringLiteral("Doc_0/Signs/Signatures.xml")).isEmpty());
    QVERIFY(!Entry(unsigned_->package, QStringLiteral("OFD.xml")).contains("Signatures"));
}

void TestOfdMerge::maxSignIdStaysAboveEverySignature_data()
{
    // The MaxSignId element the source's list holds; empty to have none.
    QTest::addColumn<QString>("source");
    // The MaxSignId the saved list must hold.
    QTest::addColumn<QString>("written");
    QTest::newRow("kept") << QStringLiteral("<ofd:MaxSignId>s009</ofd:MaxSignId>") << QStringLiteral("s009");
    // A bare number is written in the "s" and three-digit form of the IDs: 7 becomes s007.
    QTest::newRow("kept in the form of the IDs written") << QStringLiteral("<ofd:MaxSignId>7</ofd:MaxSignId>")
                                                         << QStringLiteral("s007");
    // 0 is below the signature s001 the list holds, so it is raised to s001.
    QTest::newRow("raised to the IDs written") << QStringLiteral("<ofd:MaxSignId>0</ofd:MaxSignId>") << QStringLiteral("s001");
    QTest::newRow("none in the source") << QString() << QStringLiteral("s001");
}

// A signer adding a signature later takes the ID after MaxSignId: the list
// keeps it, first, and never below an ID it holds.
void TestOfdMerge::maxSignIdStaysAboveEverySignature()
{
    QFETCH(QString, source);
    QFETCH(QString, written);
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(101)});
    OfdFixture::AddSignature(entries, {1});
    // Replaces the fixture's MaxSignId 1; an empty row removes the element.
    entries[QStringLiteral("Doc_0/Signs/Signatures.xml")].replace("<ofd:MaxSignId>1</ofd:MaxSignId>", source.toUtf8());
    const QSharedPointer<OfdMergeOutput> output = MergePages(ZipBuilder::ZipMap(entries), {0});
    QVERIFY2(output->success, qPrintable(output->errorDetail));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    const QSharedPointer<XmlNode> list = Part(output->package, QStringLiteral("Doc_0/Signs/Signatures.xml"));
    // MaxSignId must be the list's first child.
    QCOMPARE(list->GetChildren().value(0)->GetName(), QStringLiteral("MaxSignId"));
    QCOMPARE(list->GetChildren().value(0)->GetText(), written);
}

void TestOfdMerge::liveScenesGiveTheAnnotationsAsShown()
{
    // Page 1 has two annotations in the file, page 2 one.
    QMap<QString, QByteArray> entries = OfdFixture::Package({BoxPage(100), BoxPage(100)}, QString(), QString(),
                                                            QStringLiteral("<ofd:Annotations>Annots.xml</ofd:Annotations>"));
    // Annotation IDs 50 to 55 on page 1 and 70 to 72 on page 2.
    entries[QStringLiteral("Doc_0/Annots.xml")] = AnnotationList({1, 2}).toUtf8();
    entries[QStringLiteral("Doc_0/Annots/a1.xml")] = AnnotationFile(50, 2);
    entries[QStringLiteral("Doc_0/Annots/a2.xml")] = AnnotationFile(70, 1);
    const QByteArray package = ZipBuilder::ZipMap(entries);

    // The view shows page 1 with one annotation drawn on it (its id from the
    // document's counter, 1: the ID of page 1 in the file); page 2 has no scene.
    const QSharedPointer<OfdFileManage> shown = OfdFixture::OpenPackage(package);
    // A scene for page ID 1, created as the view would.
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(shown);
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    TestAnnot* drawn = new TestAnnot;
    // The drawn annotation takes the document's next ID.
    drawn->SetId(shown->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);
    SceneCallback callback;
    // Only input position 0 has a scene; position 1 gets a null one.
    callback.scenes.insert(0, scene);

    const QSharedPointer<OfdMergeOutput> output =
        Merge({InputPage(package, shown->GetFileId(), 0), InputPage(package, shown->GetFileId(), 1)}, &callback);
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    // The merge asks for a scene at both positions.
    QCOMPARE(callback.asked.size(), 2);

    const QList<QSharedPointer<XmlNode> > first =
        All(Part(output->package, QStringLiteral("Doc_0/Annots/Annotation0.xml")), QStringLiteral("Annot"));
    // Three annotations: the file's two, then the drawn one.
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[0]->GetAttr(QStringLiteral("Type")), QStringLiteral("Path")); // the file's first
    QVERIFY(first[2]->GetAttr(QStringLiteral("Type")).isNull());              // then the drawn one
    // Without a scene the page keeps the file's annotation.
    QCOMPARE(All(Part(output->package, QStringLiteral("Doc_0/Annots/Annotation1.xml")), QStringLiteral("Annot")).size(), 1);
    // The displayed document is not touched.
    QCOMPARE(scene->GetOldAnnot().value(0)->GetAttr_ID(), QStringLiteral("50"));
}

// Pages that all name one content part are saved naming its one copy, and
// what is drawn on one of them stays on that page.
void TestOfdMerge::pagesOfOnePartKeepTheirOwnAnnotations()
{
    // One content part named by three pages.
    const QByteArray package = ZipBuilder::ZipMap(HostileFixture::PagePartNamedOften(3, 10));
    const QSharedPointer<OfdFileManage> shown = OfdFixture::OpenPackage(package);
    SceneCallback callback;
    QList<QSharedPointer<OfdMergeInputPage> > input;
    // A scene for each of the three pages, keyed by input position.
    for (int i = 0; i < 3; ++i) {
        QSharedPointer<OfdPageScene> scene(new OfdPageScene);
        scene->SetFileMange(shown);
        scene->SetPageId(shown->GetPageId(i));
        scene->TryCreateScene(true);
        callback.scenes.insert(i, scene);
        input << InputPage(package, shown->GetFileId(), i);
    }
    TestAnnot* drawn = new TestAnnot;
    drawn->SetId(shown->CreateNextId());
    // The annotation is drawn on the second page only.
    callback.scenes.value(1)->GetLayerManage()->AddNewAnnot(drawn);

    const QSharedPointer<OfdMergeOutput> output = Merge(input, &callback);
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));
    // Scenes are asked in input order, once each.
    QCOMPARE(callback.asked, (QList<int>{0, 1, 2}));
    const QList<QSharedPointer<XmlNode> > listed =
        All(Part(output->package, QStringLiteral("Doc_0/Document.xml")), QStringLiteral("Page"));
    // The three pages name one content part, still shared after the save.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed[1]->GetAttr_BaseLoc(), listed[0]->GetAttr_BaseLoc());
    QCOMPARE(listed[2]->GetAttr_BaseLoc(), listed[0]->GetAttr_BaseLoc());
    // The document and the one page part are as the schemas have them (the
    // stand-in annotation is not).
    const QList<QPair<QString, QString> > schemas = {{QStringLiteral("Doc_0/Document.xml"), QStringLiteral("Document.xsd")},
                                                     {QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), QStringLiteral("Page.xsd")}};
    // Each listed part validates against its schema.
    for (const QPair<QString, QString>& part : schemas) {
        const QString errors = SchemaCheck::Errors(Entry(output->package, part.first), part.second);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenPackage(output->package);
    QCOMPARE(saved->GetPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QSharedPointer<OfdXmlAnnotationManage> annotations = saved->GetPageAnnotGroup(saved->GetPageId(i));
        // Only the second page carries an annotation; the others report none.
        QCOMPARE(annotations.isNull() ? 0 : annotations->AnnotationCount(), i == 1 ? 1 : 0);
        const QImage image = OfdPageRender::RenderImage(saved, saved->GetPageId(i), PagePixels::Param(2));
        // Each page still draws red at that point, read from the one shared content part.
        QCOMPARE(PagePixels::NameAt(image, 20, 20, 2), QStringLiteral("red"));
    }
}

namespace {

// A package of two documents: the shown one (one page) in shownFolder, the
// other (two pages, signed, its signature naming what it signs) in
// otherFolder, and a file at the package root. With signsShown, the other
// document's signature also signs a file in the shown document's folder.
QMap<QString, QByteArray> TwoDocuments(const QString& shownFolder, const QString& otherFolder, bool signsShown)
{
    QMap<QString, QByteArray> entries;
    // Copies one document's entries into a folder, skipping its OFD.xml.
    const auto move = [&entries](const QMap<QString, QByteArray>& document, const QString& folder) {
        for (auto it = document.cbegin(); it != document.cend(); ++it) {
            if (it.key() == QLatin1String("OFD.xml"))
                continue;
            QByteArray bytes = it.value();
            // Paths inside the bytes that name /Doc_0/ are pointed at the new folder.
            bytes.replace("/Doc_0/", "/" + folder.toUtf8() + "/");
            // mid(5) drops "Doc_0": Doc_0/Document.xml becomes folder + "/Document.xml".
            entries.insert(folder + it.key().mid(5), bytes);
        }
    };
    // The shown document: one page of width 110.
    move(OfdFixture::Package({BoxPage(110, QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content>"))}),
         shownFolder);
    // The other document: two pages of widths 220 and 230, with a signature on page 1.
    QMap<QString, QByteArray> other = OfdFixture::Package(
        {BoxPage(220, QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\"/></ofd:Content>")),
         BoxPage(230, QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\"/></ofd:Content>"))});
    OfdFixture::AddSignature(other, {1});
    move(other, otherFolder);
    // The other document's signature also lists a file in the shown document's folder, with its
    // own check value.
    if (signsShown) {
        entries[otherFolder + QStringLiteral("/Signs/Sign_0/Signature.xml")].replace(
            "</ofd:References>", "<ofd:Reference FileRef=\"/" + shownFolder.toUtf8()
                                     + "/Extra/signed.bin\"><ofd:CheckValue>BBBB</ofd:CheckValue></ofd:Reference>"
                                       "</ofd:References>");
        entries[shownFolder + QStringLiteral("/Extra/signed.bin")] = QByteArray("signed by the other document");
    }
    // A file outside both document folders.
    entries[QStringLiteral("Shared/readme.txt")] = QByteArray("kept at the root");
    // Two DocBody elements: the shown one first, then the other with its title and signatures.
    entries[QStringLiteral("OFD.xml")] = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD %1 DocType=\"OFD\" Version=\"1.0\">"
        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>shown</ofd:DocID></ofd:DocInfo>"
        "<ofd:DocRoot>%2/Document.xml</ofd:DocRoot></ofd:DocBody>"
        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>other</ofd:DocID><ofd:Title>第二个</ofd:Title></ofd:DocInfo>"
        "<ofd:DocRoot>%3/Document.xml</ofd:DocRoot><ofd:Signatures>%3/Signs/Signatures.xml</ofd:Signatures>"
        "</ofd:DocBody></ofd:OFD>").arg(Ns, shownFolder, otherFolder).toUtf8();
    return entries;
}

} // namespace

void TestOfdMerge::otherDocumentsAreKeptByteForByte_data()
{
    QTest::addColumn<QString>("shownFolder");
    QTest::addColumn<QString>("otherFolder");
    QTest::addColumn<bool>("signsShown");
    // The folder the saved document is written to.
    QTest::addColumn<QString>("writtenFolder");
    // The written document stays in its own folder.
    QTest::newRow("the second document in Doc_1") << "Doc_0" << "Doc_1" << false << "Doc_0";
    // Folders swapped: the shown document lives in Doc_1 and is written there.
    QTest::newRow("the second document in Doc_0, the shown one in Doc_1") << "Doc_1" << "Doc_0" << false << "Doc_1";
    // The signed file stays as it was, in the folder the save would write.
    QTest::newRow("the second document signs a file of the shown one's folder")
        << "Doc_0" << "Doc_1" << true << "Doc_2";
}

// The reader shows the first document of a package; a save after an edit
// writes that one anew and keeps every other, with all their files and all
// their signatures name, byte for byte.
void TestOfdMerge::otherDocumentsAreKeptByteForByte()
{
    QFETCH(QString, shownFolder);
    QFETCH(QString, otherFolder);
    QFETCH(bool, signsShown);
    QFETCH(QString, writtenFolder);
    const QMap<QString, QByteArray> entries = TwoDocuments(shownFolder, otherFolder, signsShown);
    const QByteArray source = ZipBuilder::ZipMap(entries);
    // The reader opens the package's first document.
    const QSharedPointer<OfdFileManage> shown = OfdFixture::OpenPackage(source);
    QCOMPARE(shown->GetOfdFileCount(), 2);
    // Two documents; the shown one has one page.
    QCOMPARE(shown->GetPageCount(), 1);

    // The edit: an annotation drawn on the shown page.
    SceneCallback callback;
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(shown);
    // The scene is chosen by page index here, not by ID.
    scene->SetPageIndex(0);
    scene->TryCreateScene(true);
    TestAnnot* drawn = new TestAnnot;
    drawn->SetId(shown->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);
    callback.scenes.insert(0, scene);
    // The only input is the shown page, edited through the scene.
    const QSharedPointer<OfdMergeOutput> output = Merge({InputPage(source, shown->GetFileId(), 0)}, &callback);
    QVERIFY2(output->success, qPrintable(output->errorText));
    QVERIFY2(Integrity(output->package).isEmpty(), qPrintable(Integrity(output->package)));

    // Every file of the other document, and every file outside the shown
    // one's folder, as it was.
    OfdFileReader saved;
    QVERIFY(saved.Open(output->package));
    QStringList kept;
    // Every entry not in the shown document's folder, and its Extra file, must keep its name and
    // bytes.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() == QLatin1String("OFD.xml")
            || (it.key().startsWith(shownFolder + QLatin1Char('/')) && !it.key().contains(QLatin1String("/Extra/"))))
            continue;
        // Stored under the same name, not merely readable by it.
        QVERIFY2(saved.EntryName(it.key()) == it.key(), qPrintable(it.key()));
        QVERIFY2(saved.GetFileContent(it.key()) == it.value(), qPrintable(it.key()));
        kept << it.key();
    }
    // The count of entries checked pins the coverage; the signed file adds one.
    QCOMPARE(kept.size(), signsShown ? 9 : 8);

    // OFD.xml names both, the other document's body as it was.
    const QSharedPointer<XmlNode> root = Part(output->package, QStringLiteral("OFD.xml"));
    const QList<QSharedPointer<XmlNode> > bodies = root->GetAllChildByName(QStringLiteral("DocBody"));
    QCOMPARE(bodies.size(), 2);
    // The first body names the written folder.
    QCOMPARE(bodies[0]->GetChildByName(QStringLiteral("DocRoot"))->GetText(), writtenFolder + QStringLiteral("/Document.xml"));
    // The second body keeps its DocRoot, its signature list and its title.
    QCOMPARE(bodies[1]->GetChildByName(QStringLiteral("DocRoot"))->GetText(), otherFolder + QStringLiteral("/Document.xml"));
    QCOMPARE(bodies[1]->GetChildByName(QStringLiteral("Signatures"))->GetText(),
             otherFolder + QStringLiteral("/Signs/Signatures.xml"));
    QCOMPARE(bodies[1]->GetChildByName(QStringLiteral("DocInfo"), QStringLiteral("Title"))->GetText(),
             QStringLiteral("第二个"));
    // OFD.xml with two bodies still validates.
    const QString errors = SchemaCheck::Errors(Entry(output->package, QStringLiteral("OFD.xml")), QStringLiteral("OFD.xsd"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));

    // The shown document carries the edit; the other reads as it did.
    const QSharedPointer<OfdFileManage> first = OfdFixture::OpenPackage(output->package);
    QCOMPARE(first->GetPageCount(), 1);
    const QSharedPointer<OfdXmlAnnotationManage> annotations = first->GetPageAnnotGroup(first->GetPageId(0));
    // The edited page carries the drawn annotation.
    QCOMPARE(annotations.isNull() ? 0 : annotations->AnnotationCount(), 1);
    bool parsed = false;
    // Index 1 opens the second document.
    const QSharedPointer<OfdFileManage> second = OfdFixture::OpenPackage(output->package, 1, &parsed);
    QVERIFY(parsed);
    QCOMPARE(second->GetPageCount(), 2);
    // Its signature list path is unchanged.
    QCOMPARE(second->GetXmlRoot()->GetSignaturesPath(), otherFolder + QStringLiteral("/Signs/Signatures.xml"));
}

void TestOfdMerge::copiedElementsKeepTheirContent()
{
    // The prefix p is bound to the OFD namespace, x to another; Remark holds escaped markup and
    // non-ASCII text.
    const QSharedPointer<XmlNode> source = XmlNode::FromData(QByteArray(
        "<p:Annot xmlns:p=\"http://www.ofdspec.org/2016\" xmlns:x=\"urn:x\" ID=\"5\" Type=\"Link\" Subtype=\"s\">"
        "<p:Remark>\xe6\xb3\xa8 &amp; &lt;b&gt;</p:Remark><x:Extra a=\"1\" b=\"2\"><x:Inner/></x:Extra></p:Annot>"));
    QVERIFY(source);
    // CopyAsOfd returns a new node, not the source.
    const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(source);
    QVERIFY(copy && copy != source);
    QCOMPARE(copy->GetName(), QStringLiteral("Annot"));
    // The element is renamed to the ofd prefix.
    QCOMPARE(copy->GetNameSpace(), QStringLiteral("ofd"));
    QStringList attributes;
    for (const QSharedPointer<NamePair>& attr : copy->GetAttrs())
        attributes << attr->name + QLatin1Char('=') + attr->value;
    // Attributes keep their order, without namespace declarations.
    QCOMPARE(attributes, (QStringList{"ID=5", "Type=Link", "Subtype=s"}));
    // Entities are decoded in the copy's text.
    QCOMPARE(copy->GetChildByName(QStringLiteral("Remark"))->GetText(), QStringLiteral("注 & <b>"));
    const QSharedPointer<XmlNode> extra = copy->GetChildByName(QStringLiteral("Extra"));
    // The foreign child keeps its own prefix and URI.
    QCOMPARE(extra->GetNameSpace(), QStringLiteral("x"));
    QCOMPARE(extra->GetNameSpaceUrl(), QStringLiteral("urn:x"));
    // Parent pointers in the copy point at copied nodes.
    QCOMPARE(extra->GetParent(), copy);
    QCOMPARE(extra->GetChildByName(QStringLiteral("Inner"))->GetParent(), extra);

    // The source is the displayed document's own: it stays as it was.
    copy->SetAttr(QStringLiteral("ID"), QStringLiteral("9"));
    // Changing the copy, and removing a child from it, leaves the source as it was.
    extra->RemoveFromParent();
    QCOMPARE(source->GetAttr_ID(), QStringLiteral("5"));
    QCOMPARE(source->GetChildCount(), 2);

    // Put into a part written here, the copy is XML a namespace-aware reader takes.
    copy->AddChild(extra, false);
    // A root written here, with the OFD namespace set on it.
    QSharedPointer<XmlNode> root = XmlNode::Create(QStringLiteral("PageAnnot"));
    OfdCreatorFile::SetOfdNameSpace(root);
    root->AddChild(copy, true);
    QDomDocument dom;
    QString error;
    // The serialised root must parse namespace-aware.
    QVERIFY2(dom.setContent(root->CreateXml(true), true, &error), qPrintable(error));
    const QDomElement annot = dom.documentElement().firstChildElement();
    // Both prefixes resolve to their URIs in the serialised copy.
    QCOMPARE(annot.namespaceURI(), QStringLiteral("http://www.ofdspec.org/2016"));
    QCOMPARE(annot.lastChildElement().namespaceURI(), QStringLiteral("urn:x"));
}

void TestOfdMerge::integrityCheckerFindsFaults_data()
{
    // The page's markup.
    QTest::addColumn<QString>("page");
    // Document.xml's CommonData and what follows its pages.
    QTest::addColumn<QString>("common");
    // Appended after Pages in Document.xml.
    QTest::addColumn<QString>("documentExtra");
    QTest::addColumn<QString>("problem");
    // Layer 4 uses draw parameter 3, which the resources declare.
    const QString layer = QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\" DrawParam=\"3\"/></ofd:Content>");
    // MaxUnitID 10, a PageArea and the resource part, in schema order.
    const QString common = QStringLiteral("<ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
                                          "</ofd:PhysicalBox></ofd:PageArea><ofd:DocumentRes>Res.xml</ofd:DocumentRes>");
    // Nothing wrong: no problem is expected.
    QTest::newRow("sound") << layer << common << QString() << QString();
    // Layer 3 shares its ID with draw parameter 3.
    QTest::newRow("duplicate ID") << QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\"/></ofd:Content>") << common << QString()
                                  << QStringLiteral("ID 3");
    // Draw parameter 9 is not declared.
    QTest::newRow("dangling draw parameter") << QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\" DrawParam=\"9\"/></ofd:Content>")
                                             << common << QString() << QStringLiteral("DrawParam \"9\" names nothing");
    // ID 1 is the page's, not a draw parameter's.
    QTest::newRow("reference of the wrong kind") << QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\" DrawParam=\"1\"/></ofd:Content>")
                                                 << common << QString() << QStringLiteral("names a Page");
    // A destination to page 7, which is not there.
    QTest::newRow("destination to no page") << QStringLiteral("<ofd:Actions><ofd:Action><ofd:Goto><ofd:Dest PageID=\"7\"/>"
                                                              "</ofd:Goto></ofd:Action></ofd:Actions>")
                                            << common << QString() << QStringLiteral("Page \"7\" names nothing");
    // ID 40 is above MaxUnitID 10.
    QTest::newRow("ID above MaxUnitID") << QStringLiteral("<ofd:Content><ofd:Layer ID=\"40\"/></ofd:Content>") << common
                                        << QString() << QStringLiteral("MaxUnitID");
    // Attachment ID 1 equals the page ID.
    QTest::newRow("attachment ID of a page") << layer << common
                                             << QStringLiteral("<ofd:Attachments>Attachs.xml</ofd:Attachments>")
                                             << QStringLiteral("ID 1 of a Attachment is also the ID of a Page");
    // Attachment ID 12 is above MaxUnitID 10.
    QTest::newRow("attachment ID above MaxUnitID") << layer << common
                                                   << QStringLiteral("<ofd:Attachments>Attachs12.xml</ofd:Attachments>")
                                                   << QStringLiteral("MaxUnitID 10 is below the largest ID 12");
    // CommonData without a PageArea.
    QTest::newRow("no PageArea") << layer
                                 << QStringLiteral("<ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:DocumentRes>Res.xml</ofd:DocumentRes>")
                                 << QString() << QStringLiteral("no PageArea");
    // MaxUnitID after DocumentRes.
    QTest::newRow("CommonData out of order")
        << layer
        << QStringLiteral("<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                          "<ofd:DocumentRes>Res.xml</ofd:DocumentRes><ofd:MaxUnitID>10</ofd:MaxUnitID>")
        << QString() << QStringLiteral("MaxUnitID comes after DocumentRes in CommonData");
    // Annotations, and then a second Pages element, after the page list.
    QTest::newRow("Annotations before Pages") << layer << common
                                              << QStringLiteral("<ofd:Annotations>A.xml</ofd:Annotations><ofd:Pages/>")
                                              << QStringLiteral("Pages comes after Annotations in Document");
    // ApplicationBox before PhysicalBox in a page's Area.
    QTest::newRow("page Area out of order")
        << QStringLiteral("<ofd:Area><ofd:ApplicationBox>0 0 1 1</ofd:ApplicationBox><ofd:PhysicalBox>0 0 2 2</ofd:PhysicalBox>"
                          "</ofd:Area>")
               + layer
        << common << QString() << QStringLiteral("PhysicalBox comes after ApplicationBox in Area");
    // An element whose prefix x is not declared.
    QTest::newRow("unbound prefix") << QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\"><x:Extra/></ofd:Layer></ofd:Content>")
                                    << common << QString() << QStringLiteral("namespace-well-formed");
    // The ofd prefix rebound to another URI inside a part.
    QTest::newRow("two OFD URIs in one part")
        << QStringLiteral("<ofd:Content><ofd:Layer ID=\"4\" xmlns:ofd=\"http://www.ofdspec.org\"/></ofd:Content>") << common
        << QString() << QStringLiteral("two OFD namespace URIs");
}

void TestOfdMerge::integrityCheckerFindsFaults()
{
    QFETCH(QString, page);
    QFETCH(QString, common);
    QFETCH(QString, documentExtra);
    QFETCH(QString, problem);
    // Every row's source declares draw parameter 3.
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({page}, QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"3\"/></ofd:DrawParams>"));
    // Document.xml is rebuilt with the row's CommonData, one page of ID 1, and the row's extras.
    entries[QStringLiteral("Doc_0/Document.xml")] = OfdFixture::DocumentXml(
        QStringLiteral("<ofd:CommonData>%1</ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" "
                       "BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>%2")
            .arg(common, documentExtra));
    // Side parts are always stored; a row's extras decide whether Document.xml names them.
    entries[QStringLiteral("Doc_0/Attachs.xml")] = ListPart(QStringLiteral("Attachments"), Attachment(1, QStringLiteral("f")));
    entries[QStringLiteral("Doc_0/Attachs12.xml")] = ListPart(QStringLiteral("Attachments"), Attachment(12, QStringLiteral("f")));
    entries[QStringLiteral("Doc_0/f")] = QByteArray("f");
    entries[QStringLiteral("Doc_0/A.xml")] = ListPart(QStringLiteral("Annotations"), QString());
    QStringList problems;
    // Check's verdict must match whether a problem was expected.
    const bool sound = PackageIntegrity::Check(ZipBuilder::ZipMap(entries), problems);
    QCOMPARE(sound, problem.isEmpty());
    // The expected text must occur in the joined problems.
    if (!sound)
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Generates main for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestOfdMerge)
#include "tst_ofdmerge.moc"
