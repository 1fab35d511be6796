/*
 * Exercises the two stages of reading a page of an opened package: at opening, a quick parse keeps
 * only its boxes, template references and resource part names; later, a full parse on demand
 * builds layers, blocks and objects, which hold and let-go counts can drop and rebuild. The
 * helpers in the anonymous namespace build XML fragments, OfdFixture assembles and opens packages
 * from them, and resourceSeen fully parses a page and names the resource its first object
 * resolved. Other slots cover lookups by page ID and index, the expansion of composite objects
 * under the per-page object cap, template pages, reading ahead on worker threads, and which
 * resource part answers first: the page's own or the document's, reached through relative folders.
 */
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/ofdtypeabbreviateddata.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/model/ofdcolorpattern.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"

#include <QPainter>
#include <QThreadPool>
#include <QtTest>

namespace {

// The attributes are pasted into the start tag as given, so a caller can set ID, Type and
// DrawParam in one string; with none the tag is just a Layer with no attributes.
QString layer(const QString& inner, const QString& attrs = QString())
{
    return QStringLiteral("<ofd:Layer %1>%2</ofd:Layer>").arg(attrs, inner);
}

QString content(const QString& layers)
{
    return QStringLiteral("<ofd:Content>%1</ofd:Content>").arg(layers);
}

// Every path has the same 0 0 1 1 boundary and line, so tests tell objects apart only by the ID
// that ids() reads back.
QString path(int id)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 1 1\">"
                          "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id);
}

// Each composite has ID 900 whatever unit it uses, so expanded objects are recognised by the IDs
// of the unit's own objects, never by the composite's.
QString composite(int unitId, const QString& boundary = QStringLiteral("0 0 10 10"))
{
    return QStringLiteral("<ofd:CompositeObject ID=\"900\" ResourceID=\"%1\" Boundary=\"%2\"/>")
        .arg(unitId)
        .arg(boundary);
}

// The unit's Content holds the objects directly, with no Layer around them.
QString unit(int id, const QString& inner)
{
    return QStringLiteral("<ofd:CompositeGraphicUnit ID=\"%1\" Width=\"10\" Height=\"10\">"
                          "<ofd:Content>%2</ofd:Content></ofd:CompositeGraphicUnit>")
        .arg(id)
        .arg(inner);
}

QString units(const QString& inner)
{
    return QStringLiteral("<ofd:CompositeGraphicUnits>%1</ofd:CompositeGraphicUnits>").arg(inner);
}

// The fully parsed objects of page 1 of a one-page package.
QList<QSharedPointer<OfdPageItem> > pageObjects(QSharedPointer<OfdFileManage>& document,
                                                const QString& pageInner,
                                                const QString& resInner = QString())
{
    // The document comes back through the reference so the caller keeps it alive as long as it
    // needs; layersAndBlocks drops it later on purpose to see what its objects answer without it.
    document = OfdFixture::Open(OfdFixture::Package({pageInner}, resInner));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    // A package whose first page cannot be found gives an empty list instead of a null
    // dereference.
    if (page.isNull())
        return {};
    page->ParseFullPage();
    return page->GetPageItemManage()->items;
}

QList<int> ids(const QList<QSharedPointer<OfdPageItem> >& items)
{
    QList<int> result;
    for (const QSharedPointer<OfdPageItem>& item : items)
        result << item->GetID();
    return result;
}


// The resource of that kind the first object of the fully parsed page
// uses, in a word: a font's name, a picture's file, a line width, a colour
// space's type, the objects a composite unit makes, the font of a pattern
// cell's text, the colour a gradient paints.
QString resourceSeen(const QString& kind, const QSharedPointer<OfdXmlPage>& page)
{
    if (page.isNull())
        return QStringLiteral("no page");
    page->ParseFullPage();
    const QList<QSharedPointer<OfdPageItem> > items = page->GetPageItemManage()->items;
    // A composite unit expands into several objects, so for that kind the count of all objects is
    // the answer; checking it before the empty test lets a page with no objects answer "0".
    if (kind == QLatin1String("composite unit"))
        return QString::number(items.size());
    if (items.isEmpty())
        return QStringLiteral("no object");
    const QSharedPointer<OfdPageItem> item = items.first();
    const auto text = item.dynamicCast<OfdPageItemText>();
    const auto path = item.dynamicCast<OfdPageItemPath>();
    const auto image = item.dynamicCast<OfdPageItemImage>();
    if (kind == QLatin1String("font") && text)
        return text->GetFont() ? text->GetFont()->FontName : QStringLiteral("none");
    if (kind == QLatin1String("image") && image)
        return image->GetMultiMedia() ? image->GetMultiMedia()->MediaFile : QStringLiteral("none");
    if (kind == QLatin1String("draw parameter") && path)
        return QString::number(path->GetLineWidth());
    if (kind == QLatin1String("colour space") && path)
        return path->GetFillColorSpace() ? path->GetFillColorSpace()->Type : QStringLiteral("none");
    if (kind == QLatin1String("pattern cell") && path && path->GetFillColor()) {
        const auto pattern = path->GetFillColor()->GetPattern().dynamicCast<OfdSpecialColor_Pattern>();
        const auto cell = pattern && pattern->GetCellObjects() && !pattern->GetCellObjects()->items.isEmpty()
                              ? pattern->GetCellObjects()->items.first().dynamicCast<OfdPageItemText>()
                              : QSharedPointer<OfdPageItemText>();
        return cell && cell->GetFont() ? cell->GetFont()->FontName : QStringLiteral("none");
    }
    if (kind == QLatin1String("shading") && path && path->GetFillColor()) {
        // The fill is drawn over a white 20 by 20 image and the colour of the centre pixel is
        // returned, so a test can tell which colour space turned the shading's values into colour.
        QImage drawn(20, 20, QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        path->GetFillColor()->DrawShading(&painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 20, 20));
        painter.end();
        return PagePixels::ColorName(drawn.pixelColor(10, 10));
    }
    // An object of the wrong type for the asked kind yields a readable "not a ..." text, which a
    // comparison failure then shows instead of an empty string.
    return QStringLiteral("not a ") + kind;
}

// Names PageRes.xml relative to the page's own folder, so page N's part is stored at
// Doc_0/Pages/Page_N-1/PageRes.xml by the fixtures.
QString pageResPart()
{
    return QStringLiteral("<ofd:PageRes>PageRes.xml</ofd:PageRes>");
}

} // namespace

class TestOfdPageContent : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot; compositeObjects uses the pixel conversion of OfdConvert.
    void initTestCase() { OfdConvert::Init(); }
    void quickParseThenFullParse();
    void pageOutlivingItsDocumentStaysEmpty();
    void quickParseFindsAreaAndTemplateInAnyOrder_data();
    void quickParseFindsAreaAndTemplateInAnyOrder();
    void pageLookups();
    void duplicatePageIdsResolveToTheFirst();
    void brokenContentLeavesThePageEmpty_data();
    void brokenContentLeavesThePageEmpty();
    void openingParsesNoPageContent();
    void largeContentOutsideTheCacheStillParses();
    void contentLetGoIsReadAgain();
    void treeReadAheadGivesTheSamePage();
    void parsePageCount();
    void stackingSlots_data();
    void stackingSlots();
    void layersAndBlocks();
    void largeLayersReadInOrder();
    void pictureWatchSeesLayerPictures();
    void compositeObjects();
    void compositeNestingStopsAtSevenLevels();
    void compositeExpansionIsCapped();
    void patternCellsCountAgainstThePage();
    void templates();
    void templateReadAhead_data();
    void templateReadAhead();
    void templateInfoGroupOrder();
    void pageResourcesAnswerFirst_data();
    void pageResourcesAnswerFirst();
    void unreadablePageResourcesLeaveTheDocuments_data();
    void unreadablePageResourcesLeaveTheDocuments();
    void templatePageNamesItsOwnResources();
    void referencesThroughFolders_data();
    void referencesThroughFolders();
    void pageResourcePartsGoWithTheirPages();
    void drawParamLoopOverPagePartsMergesOncePerParameter();
};

void TestOfdPageContent::quickParseThenFullParse()
{
    const QString area1 = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox>"
                                         "<ofd:ContentBox>5 5 90 40</ofd:ContentBox></ofd:Area>");
    const QString area2 = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 80 40</ofd:PhysicalBox>"
                                         "<ofd:PhysicalBox>0 0 70 30</ofd:PhysicalBox></ofd:Area>");
    const QString tpl = QStringLiteral("<ofd:Template TemplateID=\"7\" ZOrder=\"Background\"/>");
    // The page has two Areas and names template 7 twice; the package declares template 7 so both
    // references can be resolved.
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {area1 + area2 + tpl + tpl + content(layer(path(3)))}, QString(),
        QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"T.xml\"/>")));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    // Opening runs only the quick parse: the boxes are known but no layer or object exists yet.
    QVERIFY(page->IsInitParsed());
    QVERIFY(!page->IsFullParsed());
    // The quick parse takes its boxes from the first Area: 100 by 50 and the 5 5 90 40 content
    // box.
    QCOMPARE(page->GetPageArea(OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 50));
    QCOMPARE(page->GetPageArea(OFD_AreaType_ContentBox), QRectF(5, 5, 90, 40));
    QCOMPARE(document->GetPageArea(1, OFD_AreaType_ContentBox), QRectF(5, 5, 90, 40));
    // No BleedBox of its own: the document's default box (zero without one).
    QCOMPARE(document->GetPageArea(1, OFD_AreaType_BleedBox), QRectF(0, 0, 0, 0));
    QVERIFY(page->GetLayerGroupList().isEmpty());
    QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
    // The quick parse records the duplicated template reference once; the full parse below keeps
    // both elements and the count rises to 2.
    QCOMPARE(document->GetTemplateInfos(1)->GetCount(), 1);

    page->ParseFullPage();
    QVERIFY(page->IsFullParsed());
    const QList<QSharedPointer<OfdXmlPageLayerGroup> > groups = page->GetLayerGroupList();
    QCOMPARE(groups.size(), 1);
    // The full parse keeps the last Area and its last PhysicalBox.
    QCOMPARE(groups[0]->GetPageArea()->GetPhysicalBox(), QRectF(0, 0, 70, 30));
    const QSharedPointer<OfdTemplateInfoGroup> infos = document->GetTemplateInfos(1);
    QCOMPARE(infos->GetCount(), 2);
    // Index 0 is template 7's position among the declared TemplatePages, not the reference's
    // position on the page.
    QCOMPARE(infos->GetListTemplateInfo()[0]->index, 0);
    QCOMPARE(infos->GetListTemplateInfo()[0]->zOrder, QStringLiteral("Background"));
    QCOMPARE(ids(page->GetPageItemManage()->items), QList<int>{3});

    // A second full parse adds no layer group or object: the counts stay at 1.
    page->ParseFullPage();
    QCOMPARE(page->GetLayerGroupList().size(), 1);
    QCOMPARE(page->GetPageItemManage()->GetCount(), 1);
}

// A page of an opened package keeps only its boxes and template references
// and reads its content from the package when it is first shown; once the
// document is gone there is nothing to read, and the page stays empty.
void TestOfdPageContent::pageOutlivingItsDocumentStaysEmpty()
{
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")
         + content(layer(path(3)))}));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    // Dropping the last reference to the document leaves the page with nothing to read its content
    // from.
    document.reset();
    QCOMPARE(page->GetPageArea(OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 50));
    // The full parse still marks the page parsed, so it is not tried again, but finds nothing.
    page->ParseFullPage();
    QVERIFY(page->IsFullParsed());
    QVERIFY(page->GetLayerGroupList().isEmpty());
    QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
}

void TestOfdPageContent::quickParseFindsAreaAndTemplateInAnyOrder_data()
{
    // The quick parse may stop at Content only when nothing it keeps follows,
    // and may skip a page that names nothing it keeps.
    const QString area = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>");
    const QString tpl = QStringLiteral("<ofd:Template TemplateID=\"7\"/>");
    const QString body = content(layer(path(3)));
    // The text spells the two element names, so a scan that matched them in character data would
    // wrongly find an Area and a template.
    const QString words = content(layer(QStringLiteral(
        "<ofd:TextObject ID=\"4\" Boundary=\"0 0 50 10\" Font=\"1\" Size=\"5\">"
        "<ofd:TextCode X=\"0\" Y=\"5\">Area Template</ofd:TextCode></ofd:TextObject>")));
    const QRectF own(0, 0, 100, 50);
    // The document's default box from the fixture, which a page without an Area of its own
    // reports.
    const QRectF common(0, 0, 210, 297);
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<int>("templates");
    QTest::newRow("in order") << tpl + area + body << own << 1;
    QTest::newRow("area after content") << tpl + body + area << own << 1;
    QTest::newRow("template after content") << area + body + tpl << own << 1;
    QTest::newRow("both after content") << body + area + tpl << own << 1;
    QTest::newRow("their names in the text") << tpl + area + words << own << 1;
    // A second Content after the Area means the quick parse cannot stop at the first one it meets.
    QTest::newRow("two contents, area between") << tpl + body + area + body << own << 1;
    QTest::newRow("neither") << body << common << 0;
    QTest::newRow("only their names in the text") << words << common << 0;
}

void TestOfdPageContent::quickParseFindsAreaAndTemplateInAnyOrder()
{
    QFETCH(QString, inner);
    QFETCH(QRectF, box);
    QFETCH(int, templates);
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {inner}, QString(), QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"T.xml\"/>")));
    QCOMPARE(document->GetPageArea(1, OFD_AreaType_PhysicalBox), box);
    const QSharedPointer<OfdTemplateInfoGroup> infos = document->GetTemplateInfos(1);
    // A page naming no template may give a null group rather than an empty one, so null counts as
    // 0.
    QCOMPARE(infos.isNull() ? 0 : infos->GetCount(), templates);
    QVERIFY(!document->GetXmlPage(1)->IsFullParsed());
    document->GetXmlPage(1)->ParseFullPage();
    // Whatever the quick parse found, the full parse must still reach the object in every row,
    // including the rows whose text holds the names.
    QVERIFY(document->GetXmlPage(1)->GetPageItemManage()->GetCount() > 0);
}

void TestOfdPageContent::pageLookups()
{
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {QString(), QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 0 40</ofd:PhysicalBox></ofd:Area>")}));
    // Two pages with IDs 1 and 2 at indexes 0 and 1: GetPageIndex maps an ID to an index and
    // GetPageId an index to an ID, each answering -1 outside the range.
    QCOMPARE(document->GetPageCount(), 2);
    QCOMPARE(document->GetPageIndex(2), 1);
    QCOMPARE(document->GetPageIndex(3), -1);
    QCOMPARE(document->GetPageId(0), 1);
    QCOMPARE(document->GetPageId(-1), -1);
    QCOMPARE(document->GetPageId(2), -1);
    QVERIFY(document->GetXmlPage(3).isNull());
    QCOMPARE(document->GetXmlPage(2)->GetPageIndex(), 1);
    // A page box of width 0 falls back to the document's default.
    QCOMPARE(document->GetPageArea(2, OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 297));
    // An unknown page ID gets the document's default box as well, not a zero rectangle.
    QCOMPARE(document->GetPageArea(5, OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 297));
    // Page 1 names no template, so its group is null, as is that of an unknown page.
    QVERIFY(document->GetTemplateInfos(1).isNull());
    QVERIFY(document->GetTemplateInfos(5).isNull());

    // Without any document every page lookup answers "nothing".
    OfdFileManage empty;
    QCOMPARE(empty.GetPageIndex(1), -1);
    QCOMPARE(empty.GetPageId(0), -1);
    QVERIFY(empty.GetXmlPage(1).isNull());
    QVERIFY(empty.GetTemplatePage(1).isNull());
    // With no document at all there is no default box either, so the answer is a zero rectangle.
    QCOMPARE(empty.GetPageArea(1, OFD_AreaType_PhysicalBox), QRectF(0, 0, 0, 0));
}

void TestOfdPageContent::duplicatePageIdsResolveToTheFirst()
{
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 10 10</ofd:PhysicalBox></ofd:Area>"),
         QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 20 20</ofd:PhysicalBox></ofd:Area>"),
         QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 30 30</ofd:PhysicalBox></ofd:Area>")});
    // The third page's ID is rewritten to 2, so the pages at indexes 1 and 2 both carry ID 2.
    entries[QStringLiteral("Doc_0/Document.xml")].replace("ID=\"3\"", "ID=\"2\"");
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    // The ID stored at index 2 is now 2.
    QCOMPARE(document->GetPageId(2), 2);
    // Every lookup by ID agrees on the first page with that ID.
    QCOMPARE(document->GetPageIndex(2), 1);
    QCOMPARE(document->GetXmlPage(2)->GetPageIndex(), 1);
    // The box of the page at index 1, 20 by 20, and not the 30 by 30 box of the later page with
    // the same ID.
    QCOMPARE(document->GetPageArea(2, OFD_AreaType_PhysicalBox), QRectF(0, 0, 20, 20));
    QCOMPARE(document->GetPageIndex(2), document->GetXmlDocument()->GetPageIndex(2));
    QCOMPARE(document->GetPageIndex(1), 0);
}

void TestOfdPageContent::brokenContentLeavesThePageEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // An empty value stands for removing the content part from the package altogether, as the slot
    // below does.
    QTest::newRow("missing part") << QByteArray();
    QTest::newRow("not xml") << QByteArray("\x89PNG garbage \x01\x02");
    QTest::newRow("text only") << QByteArray("just words");
    // XML cut off inside an element name, after a valid start.
    QTest::newRow("cut off") << QByteArray("<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"x\"><ofd:Content><ofd:Lay");
}

void TestOfdPageContent::brokenContentLeavesThePageEmpty()
{
    QFETCH(QByteArray, bytes);
    QMap<QString, QByteArray> entries = OfdFixture::Package({QString()});
    if (bytes.isEmpty())
        entries.remove(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    else
        entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] = bytes;
    bool ok = false;
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries, 0, &ok);
    // A page whose content is missing or broken must not stop the package from opening.
    QVERIFY(ok);
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    // The quick parse found no Area, so the page reports the document's default box.
    QCOMPARE(document->GetPageArea(1, OFD_AreaType_PhysicalBox), QRectF(0, 0, 210, 297));
    page->ParseFullPage();
    for (const QSharedPointer<OfdXmlPageLayerGroup>& group : page->GetLayerGroupList())
        QVERIFY(group->GetLayers().isEmpty());
    // The object manager and the template group exist even when empty, so callers can read counts
    // without null checks.
    QVERIFY(page->GetPageItemManage());
    QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
    QVERIFY(page->GetTemplateInfos());
    QCOMPARE(page->GetTemplateInfos()->GetCount(), 0);
}

void TestOfdPageContent::openingParsesNoPageContent()
{
    // A thousand pages, each with two objects, to show that opening reads none of their content.
    const int pageCount = 1000;
    QStringList pages;
    for (int i = 0; i < pageCount; ++i)
        pages << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area>")
                     + content(layer(path(5) + path(6)));
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(pages));
    QCOMPARE(document->GetPageCount(), pageCount);
    for (int i = 0; i < pageCount; ++i) {
        // Pages are fetched by the ID stored at each index, as a viewer would walk them.
        const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(document->GetPageId(i));
        QVERIFY(page->IsInitParsed());
        QVERIFY(!page->IsFullParsed());
        QVERIFY(page->GetLayerGroupList().isEmpty());
    }
    const QSharedPointer<OfdXmlPage> shown = document->GetXmlPage(500);
    // Showing page 500 (index 499) fully parses only that page; its neighbour with ID 501 stays
    // quick-parsed.
    shown->ParseFullPage();
    QCOMPARE(shown->GetPageItemManage()->GetCount(), 2);
    QVERIFY(!document->GetXmlPage(501)->IsFullParsed());
}

// A content part too large for the reader's cache is inflated anew on each
// request and held by its page alone: both parses must still find all of it.
void TestOfdPageContent::largeContentOutsideTheCacheStillParses()
{
    // Spaces of exactly the cache's limit push the content part past MaxCachedXmlPartSize however
    // short the rest is.
    const QString padding(int(OfdFileReader::MaxCachedXmlPartSize), QLatin1Char(' '));
    const QString inner = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")
                          + content(layer(path(5) + padding + path(6)));
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({inner, inner}));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(2);
    QVERIFY(page);
    QCOMPARE(page->GetPageArea(OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 50));
    const QString contentPath = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");
    const QByteArray first = document->GetFileReader()->GetXmlFileContent(contentPath);
    QVERIFY(first.size() > OfdFileReader::MaxCachedXmlPartSize);
    // Uncached, the part is inflated again on the second request and must give the same bytes.
    QCOMPARE(document->GetFileReader()->GetXmlFileContent(contentPath), first);
    page->ParseFullPage();
    QCOMPARE(ids(page->GetPageItemManage()->items), QList<int>({5, 6}));
    // Page 1 has the same large content but has not been fully parsed, so it has no objects yet.
    QCOMPARE(ids(document->GetXmlPage(1)->GetPageItemManage()->items), QList<int>());
    // Page 1 reads its own part and finds the same two objects, one on each side of the padding.
    document->GetXmlPage(1)->ParseFullPage();
    QCOMPARE(ids(document->GetXmlPage(1)->GetPageItemManage()->items), QList<int>({5, 6}));
}

// Once the last holder lets go, a page of an opened package returns to its
// quick-parse state and reads its objects again from the package; a page
// given its bytes has nowhere to read them from and keeps them.
void TestOfdPageContent::contentLetGoIsReadAgain()
{
    const QString inner = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")
                          + content(layer(path(5) + path(6)));
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({inner}));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    page->ParseFullPage();
    // Two holds and one let-go leave one holder, so the content stays.
    page->HoldContent();
    page->HoldContent();
    page->LetGoContent();
    QVERIFY(page->IsFullParsed());
    const QSharedPointer<OfdPageItem> held = page->GetPageItemManage()->items.first();
    // The last holder lets go: the page drops its layers, objects and XML tree but keeps the box
    // from the quick parse.
    page->LetGoContent();
    QVERIFY(!page->IsFullParsed());
    QVERIFY(page->GetLayerGroupList().isEmpty());
    QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
    QVERIFY(page->GetNodeHeader().isNull());
    QCOMPARE(page->GetPageArea(OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 50));
    // An object someone still has stays readable.
    QCOMPARE(held->GetID(), 5);
    // Letting go without a holder neither drops more nor counts below zero.
    page->LetGoContent();
    QCOMPARE(page->GetContentHolders(), 0);

    // Parsing again reads the content from the package and rebuilds the same objects and one layer
    // group.
    page->ParseFullPage();
    QVERIFY(page->IsFullParsed());
    QCOMPARE(ids(page->GetPageItemManage()->items), QList<int>({5, 6}));
    QCOMPARE(page->GetLayerGroupList().size(), 1);

    // A page made from bytes, with no page info, wrapped in a Page element in the namespace the
    // page parts use.
    const QSharedPointer<OfdXmlPage> given =
        OfdXmlPage::Create(document, QSharedPointer<OfdPageInfo>(), inner.toUtf8().prepend(
            "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">").append("</ofd:Page>"));
    given->ParseInitPage(false);
    given->ParseFullPage();
    // The bytes are the page's only source, so letting go keeps the parsed content.
    given->HoldContent();
    given->LetGoContent();
    QVERIFY(given->IsFullParsed());
    QCOMPARE(ids(given->GetPageItemManage()->items), QList<int>({5, 6}));
}

// A page whose XML is read into its tree on a worker ahead of its full
// parse gives the same objects, and lets them go and reads them again as
// any page: from the package, or from the bytes it was given.
void TestOfdPageContent::treeReadAheadGivesTheSamePage()
{
    const QString inner = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>")
                          + content(layer(path(5) + path(6)));
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({inner}));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    // Starts reading the page's XML into its tree ahead of the full parse, which then builds
    // objects from that tree.
    page->ParseXmlAhead();
    page->ParseFullPage();
    QCOMPARE(ids(page->GetPageItemManage()->items), QList<int>({5, 6}));
    QCOMPARE(page->GetLayerGroupList().size(), 1);
    // Read already: nothing more to read ahead.
    page->ParseXmlAhead();
    page->ParseFullPage();
    QCOMPARE(page->GetLayerGroupList().size(), 1);
    // After a hold and a let-go the page is back to its quick-parse state, and reading ahead works
    // again from the package.
    page->HoldContent();
    page->LetGoContent();
    QVERIFY(!page->IsFullParsed());
    page->ParseXmlAhead();
    page->ParseFullPage();
    QCOMPARE(ids(page->GetPageItemManage()->items), QList<int>({5, 6}));

    const QByteArray bytes = inner.toUtf8()
                                 .prepend("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">")
                                 .append("</ofd:Page>");
    const QSharedPointer<OfdXmlPage> given = OfdXmlPage::Create(document, QSharedPointer<OfdPageInfo>(), bytes);
    // For a page made from bytes the tree is read ahead from those bytes.
    given->ParseXmlAhead();
    given->ParseFullPage();
    given->HoldContent();
    given->LetGoContent();
    QVERIFY(given->IsFullParsed());
    QCOMPARE(ids(given->GetPageItemManage()->items), QList<int>({5, 6}));

    // Cut short: what was read before the fault is kept, as without reading ahead.
    const QByteArray cut = bytes.left(bytes.indexOf("<ofd:PathObject ID=\"6\"") + 20);
    const QSharedPointer<OfdXmlPage> plain = OfdXmlPage::Create(document, QSharedPointer<OfdPageInfo>(), cut);
    const QSharedPointer<OfdXmlPage> ahead = OfdXmlPage::Create(document, QSharedPointer<OfdPageInfo>(), cut);
    plain->ParseFullPage();
    ahead->ParseXmlAhead();
    ahead->ParseFullPage();
    QCOMPARE(ids(ahead->GetPageItemManage()->items), ids(plain->GetPageItemManage()->items));

    // A page dropped while its tree is still being read.
    OfdXmlPage::Create(document, QSharedPointer<OfdPageInfo>(), bytes)->ParseXmlAhead();
    // Waits for the worker still reading the dropped page's tree, so it finishes before the slot
    // returns and the document is released.
    QThreadPool::globalInstance()->waitForDone();
}

void TestOfdPageContent::parsePageCount()
{
    OfdFileManage document;
    // With no file reader there is nothing to count, so the answer is 0.
    QCOMPARE(document.ParsePageCount(), 0);
    // Only the reader of a freshly opened three-page package is taken; the document that opened it
    // is not kept here.
    document.SetFileReader(OfdFixture::Open(OfdFixture::Package({QString(), QString(), QString()}))
                               ->GetFileReader());
    QCOMPARE(document.ParsePageCount(), 3);
    // The short road makes no page parts.
    QVERIFY(document.GetXmlPage(1).isNull());
}

void TestOfdPageContent::stackingSlots_data()
{
    QTest::addColumn<int>("pageType");
    QTest::addColumn<QString>("layerType");
    QTest::addColumn<int>("slot");
    // Page layers take slots 1, 3 and 5 for Foreground, Body and Background, and a template layer
    // of the same Type takes the next slot: 2, 4 and 6.
    QTest::newRow("page body") << 0 << "Body" << 3;
    QTest::newRow("page foreground") << 0 << "Foreground" << 1;
    QTest::newRow("page background") << 0 << "Background" << 5;
    // The Type is matched case by case: "foreground", an empty Type and an unknown one such as
    // "Watermark" all take the Body slot.
    QTest::newRow("page lower-case foreground") << 0 << "foreground" << 3;
    QTest::newRow("page empty type") << 0 << "" << 3;
    QTest::newRow("template body") << 1 << "Body" << 4;
    QTest::newRow("template foreground") << 1 << "Foreground" << 2;
    QTest::newRow("template background") << 1 << "Background" << 6;
    QTest::newRow("template other") << 1 << "Watermark" << 4;
}

void TestOfdPageContent::stackingSlots()
{
    QFETCH(int, pageType);
    QFETCH(QString, layerType);
    QFETCH(int, slot);
    QCOMPARE(OfdPageInfo::GetGraphicsLayerIndex(static_cast<EN_OfdPageType>(pageType), layerType),
             slot);
}

void TestOfdPageContent::layersAndBlocks()
{
    const QString text = QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"0 0 5 5\" Font=\"1\" Size=\"3\">"
                                        "<ofd:TextCode X=\"0\" Y=\"2\">A</ofd:TextCode></ofd:TextObject>");
    const QString image = QStringLiteral("<ofd:ImageObject ID=\"4\" ResourceID=\"9\" Boundary=\"0 0 5 5\"/>");
    QSharedPointer<OfdFileManage> document;
    // Layer 10 holds text 1, a block with path 2, an inner block with image 4 and an unknown
    // element, then text 5; the lower-case "layer" element with path 6 is not read as a layer;
    // layer 12 holds path 7.
    const QList<QSharedPointer<OfdPageItem> > items = pageObjects(document, content(
        layer(text.arg(1) + QStringLiteral("<ofd:PageBlock>") + path(2)
                  + QStringLiteral("<ofd:PageBlock>") + image + QStringLiteral("</ofd:PageBlock>")
                  + QStringLiteral("<ofd:Unknown/></ofd:PageBlock>") + text.arg(5),
              QStringLiteral("ID=\"10\" Type=\"Foreground\" DrawParam=\"3\""))
        + QStringLiteral("<ofd:layer ID=\"11\">") + path(6) + QStringLiteral("</ofd:layer>")
        + layer(path(7), QStringLiteral("ID=\"12\""))));
    // Objects come out in document order with the blocks flattened, and neither the unknown
    // element nor path 6 makes an object.
    QCOMPARE(ids(items), (QList<int>{1, 2, 4, 5, 7}));
    QCOMPARE(items[0]->GetItemType(), int(OfdPageItemType_Text));
    QCOMPARE(items[1]->GetItemType(), int(OfdPageItemType_Path));
    QCOMPARE(items[2]->GetItemType(), int(OfdPageItemType_Image));
    for (const QSharedPointer<OfdPageItem>& item : items) {
        QVERIFY(item->GetGraphicsItemParent().isNull());
        QCOMPARE(item->GetPageRefId(), 1);
        // Each object points at the document that parsed it and at page 1.
        QCOMPARE(item->GetFileManage(), document->GetCurrentPtr());
    }

    QList<QSharedPointer<OfdXmlPageLayer> > layers =
        document->GetXmlPage(1)->GetLayerGroupList()[0]->GetLayers();
    // Only the two correctly named layers count; layer 10's four objects include those of its
    // nested blocks.
    QCOMPARE(layers.size(), 2);
    QCOMPARE(layers[0]->type, QStringLiteral("Foreground"));
    QCOMPARE(layers[0]->drawParam, QStringLiteral("3"));
    QCOMPARE(layers[0]->GetID(), 10);
    QCOMPARE(layers[0]->GetPageItemManage()->GetCount(), 4);
    // A layer without a Type attribute is read as Body.
    QCOMPARE(layers[1]->type, QStringLiteral("Body"));
    QCOMPARE(layers[1]->GetPageType(), 0);
    // Objects without a draw parameter of their own use their layer's.
    QCOMPARE(items[1]->GetDrawParamID(), QStringLiteral("3"));
    QCOMPARE(items[1]->GetPageLayer(), layers[0]);
    // Layer 12 names no draw parameter, so its path has none either.
    QCOMPARE(items[4]->GetDrawParamID(), QString());

    // A block whose layer is gone answers as if it had none.
    const QSharedPointer<OfdXmlPageBlock> block = layers[0]->GetPageBlock();
    QVERIFY(block->GetParentBlock()->IsOfdPage());
    // Both the document and this local copy of the layers are released, so nothing here keeps the
    // page's layers alive.
    document.clear();
    layers.clear();
    QVERIFY(!block->GetParentBlock()->IsOfdPage());
    QCOMPARE(block->GetPageRefId(), 0);
    // The object does not keep the document alive: once the document is released its GetFileManage
    // answers null.
    QVERIFY(items[0]->GetFileManage().isNull());
}

// A layer of thousands of objects is read in shares on several threads:
// the objects keep their document order around blocks and patterns, each
// holds its own element's values and draw parameter, and the page's cap
// stops the run where it runs out.
void TestOfdPageContent::largeLayersReadInOrder()
{
    const int count = 3000;
    QString objects;
    QList<int> expected;
    for (int id = 1; id <= count; ++id) {
        // Even IDs are paths and odd IDs are texts; the X of each boundary and the text or path
        // data carry the ID, so an object built from another element's values would show.
        if (id % 2 == 0) {
            objects += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%1 0 1 1\"%2>"
                                      "<ofd:AbbreviatedData>M 0 0 L %1 1</ofd:AbbreviatedData></ofd:PathObject>")
                           .arg(id)
                           .arg(id % 3 == 0 ? QStringLiteral(" DrawParam=\"9\"") : QString());
        } else {
            objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%1 0 5 5\" Font=\"1\" Size=\"3\">"
                                      "<ofd:TextCode X=\"0\" Y=\"2\">t%1</ofd:TextCode></ofd:TextObject>")
                           .arg(id);
        }
        expected << id;
        // A block and a path filled with a pattern break the runs.
        if (id == 1200) {
            objects += QStringLiteral("<ofd:PageBlock>") + path(5001) + QStringLiteral("</ofd:PageBlock>");
            expected << 5001;
        }
        if (id == 2100) {
            // Path 5002 is filled with a pattern whose cell holds path 5003; the cell's path is
            // not listed among the page's objects, so only 5002 is expected.
            objects += QStringLiteral("<ofd:PathObject ID=\"5002\" Boundary=\"0 0 4 4\" Fill=\"true\">"
                                      "<ofd:FillColor><ofd:Pattern Width=\"2\" Height=\"2\"><ofd:CellContent>")
                       + path(5003)
                       + QStringLiteral("</ofd:CellContent></ofd:Pattern></ofd:FillColor>"
                                        "<ofd:AbbreviatedData>M 0 0 L 4 4</ofd:AbbreviatedData></ofd:PathObject>");
            expected << 5002;
        }
    }
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items = pageObjects(
        document, content(layer(objects, QStringLiteral("ID=\"2\""))),
        QStringLiteral("<ofd:DrawParams><ofd:DrawParam ID=\"9\" LineWidth=\"0.7\"/></ofd:DrawParams>"));
    QCOMPARE(ids(items), expected);
    for (const QSharedPointer<OfdPageItem>& item : items) {
        const int id = item->GetID();
        // Objects 5001 and 5002 have boundaries that do not follow their IDs and are skipped.
        if (id > count)
            continue;
        QCOMPARE(item->GetBoundary().x(), double(id));
        if (const auto* text = dynamic_cast<const OfdPageItemText*>(item.data())) {
            QCOMPARE(text->GetTextCodes()->GetText(), QStringLiteral("t%1").arg(id));
        } else if (const auto* path = dynamic_cast<const OfdPageItemPath*>(item.data())) {
            QCOMPARE(path->GetLineWidth(), id % 3 == 0 ? 0.7 : OfdParam::LineWidth);
            QCOMPARE(path->GetPathData().PathText(), QStringLiteral("M 0 0 L %1 1").arg(id));
        }
    }

    // A page cap reached inside a run keeps the objects before it.
    const QSharedPointer<XmlNode> node = XmlNode::FromData(
        QStringLiteral("<ofd:Layer xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Layer>").arg(objects).toUtf8());
    QSharedPointer<XmlNode> layerNode = node;
    const QSharedPointer<OfdXmlPageBlock> block = QSharedPointer<OfdXmlPageBlock>::create();
    // The block is given a shared pointer to itself before it parses.
    block->SetCurrent(block);
    block->SetFileManage(document);
    // A cap of 1100 objects: the block holds IDs 1 to 1100, since block object 5001 comes only
    // after ID 1200, and the last object is the one whose boundary X is 1100.
    block->SetItemLimit(QSharedPointer<OfdPageItemLimit>::create(1100));
    // A null graphics parent, as for a layer's top-level objects.
    block->ParseXml(layerNode, QSharedPointer<OfdGraphicsItemParent>());
    QCOMPARE(ids(block->GetPageItemManage()->items), expected.mid(0, 1100));
    QCOMPARE(block->GetPageItemManage()->items.last()->GetBoundary().x(), 1100.0);
}

namespace {

// Notes each picture it is told of.
class NotingWatch : public OfdPictureWatch
{
public:
    // Records the IDs in the order the page reports them.
    void PictureRead(const QSharedPointer<OfdPageItem>& item) override { seen << item->GetID(); }
    QList<int> seen;
};

// An image with ResourceID 5 whose CTM scales it to its 10 by 10 boundary.
QString picture(int id)
{
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"0 0 10 10\" CTM=\"10 0 0 10 0 0\" "
                          "ResourceID=\"5\"/>")
        .arg(id);
}

} // namespace

// Pictures of the page's layers, in blocks too, are told as they are read;
// those inside composite objects are not (their size depends on the
// composite), nor anything once the watch is taken away.
void TestOfdPageContent::pictureWatchSeesLayerPictures()
{
    // Unit 20 holds picture 21 and path 22, so its picture is read only while composite 20 is
    // expanded.
    const QString res = units(unit(20, picture(21) + path(22)));
    QString many;
    // 1300 paths between picture 1 and the block with picture 2 make the layer long and set the
    // two pictures far apart.
    for (int id = 100; id < 1400; ++id)
        many += path(id);
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {content(layer(picture(1) + many + QStringLiteral("<ofd:PageBlock>") + picture(2)
                       + QStringLiteral("</ofd:PageBlock>") + composite(20))
                 + layer(picture(3)))},
        res));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    NotingWatch watch;
    page->SetPictureWatch(&watch);
    page->ParseFullPage();
    page->SetPictureWatch(nullptr);
    // Pictures 1, 2 and 3 from the layers and the block are reported, and picture 21 from the
    // composite is not.
    QCOMPARE(watch.seen, (QList<int>{1, 2, 3}));
    // Every object is still made, in order.
    const QList<int> made = ids(page->GetPageItemManage()->items);
    // Pictures 1 to 3, the 1300 paths and the two objects of unit 20.
    QCOMPARE(made.size(), 3 + 1300 + 2);
    QCOMPARE(made.first(), 1);
    QCOMPARE(made.last(), 3);

    NotingWatch later;
    // The watch is removed before the page is parsed again, so it must hear of nothing.
    page->SetPictureWatch(&later);
    page->SetPictureWatch(nullptr);
    page->LetGoContent();
    page->ParseFullPage();
    QVERIFY(later.seen.isEmpty());
}

void TestOfdPageContent::compositeObjects()
{
    // Unit 20 holds path 21 in a block and composite 30 at 1 2 3 4; unit 30 holds path 31.
    const QString res = units(
        unit(20, QStringLiteral("<ofd:PageBlock>") + path(21) + QStringLiteral("</ofd:PageBlock>")
                     + composite(30, QStringLiteral("1 2 3 4")))
        + unit(30, path(31)));
    QSharedPointer<OfdFileManage> document;
    // Unit 20 is used twice: each use gives objects of its own.
    const QList<QSharedPointer<OfdPageItem> > items = pageObjects(
        document,
        content(layer(path(1) + composite(20, QStringLiteral("10 20 30 40")) + composite(99)
                      + composite(20))),
        res);
    // Composite 99 names no unit and makes nothing; both uses of unit 20 give 21 then 31.
    QCOMPARE(ids(items), (QList<int>{1, 21, 31, 21, 31}));
    QVERIFY(items[0]->GetGraphicsItemParent().isNull());
    const QSharedPointer<OfdGraphicsItemParentCompositeObject> outer =
        items[1]->GetGraphicsItemParent().dynamicCast<OfdGraphicsItemParentCompositeObject>();
    QVERIFY(outer);
    QVERIFY(outer->GetOuterGroup().isNull());
    QCOMPARE(outer->GetXmlNode()->GetAttr_Boundary(), QStringLiteral("10 20 30 40"));
    const QSharedPointer<OfdGraphicsItemParent> inner = items[2]->GetGraphicsItemParent();
    // Path 31's parent is the composite inside unit 20, whose outer group is the page-level
    // composite, one level up.
    QCOMPARE(inner->GetOuterGroup(), items[1]->GetGraphicsItemParent());
    QCOMPARE(inner->GetOuterGroupCount(), 1);
    QVERIFY(items[3]->GetGraphicsItemParent() != items[1]->GetGraphicsItemParent());
    QVERIFY(items[1] != items[3]);
    // Slot 3 is the page Body slot, the default Type of the layer the composite sits in.
    QCOMPARE(outer->GetVisualLayer(), 3);
    QRectF boundary;
    QVERIFY(outer->GetAppearanceBoundary(boundary));
    // The appearance is the outer Boundary, 30 mm wide, converted to pixels.
    QCOMPARE(boundary.width(), OfdConvert::OfdMMToPixel(30));

    // The inner content is placed by both Boundaries and clipped by both.
    QImage image(400, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The offsets add up: 10 + 1 = 11 mm across and 20 + 2 = 22 mm down.
    inner->SetPainterTransferAndClip(&painter);
    QCOMPARE(painter.transform().dx(), OfdConvert::OfdMMToPixel(11));
    QCOMPARE(painter.transform().dy(), OfdConvert::OfdMMToPixel(22));
    const QRectF clip = painter.transform().mapRect(painter.clipBoundingRect());
    // The clip is the inner Boundary's 3 by 4 mm, which lies inside the outer 30 by 40 mm.
    QCOMPARE(clip.width(), OfdConvert::OfdMMToPixel(3));
    QCOMPARE(clip.height(), OfdConvert::OfdMMToPixel(4));
}

void TestOfdPageContent::compositeNestingStopsAtSevenLevels()
{
    // Unit n holds path n and a composite of unit n + 1, down to unit 9.
    QString res;
    for (int n = 1; n <= 9; ++n)
        res += unit(n, path(100 + n) + (n < 9 ? composite(n + 1) : QString()));
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items =
        pageObjects(document, content(layer(composite(1))), units(res));
    // Paths 101 to 107 appear and 108 and 109 do not: the expansion stops after seven nested
    // units.
    QCOMPARE(ids(items), (QList<int>{101, 102, 103, 104, 105, 106, 107}));
    // Path 107 sits in unit 7's composite, whose six outer groups are the composites of units 1 to
    // 6.
    QCOMPARE(items.last()->GetGraphicsItemParent()->GetOuterGroupCount(), 6);
}

void TestOfdPageContent::compositeExpansionIsCapped()
{
    // Each unit uses the next ten times: 10^7 objects if nothing stopped it.
    QString res;
    for (int n = 1; n <= 7; ++n) {
        QString inner = n < 7 ? QString() : path(5);
        // The condition on n leaves unit 7 without composites, so the expansion ends at its path
        // 5.
        for (int k = 0; n < 7 && k < 10; ++k)
            inner += composite(n + 1);
        res += unit(n, inner);
    }
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items =
        pageObjects(document, content(layer(composite(1)) + layer(path(9))), units(res));
    // Composite expansions count too, so somewhat fewer objects than the cap.
    QVERIFY(items.size() > 50000);
    // MaxPageItems bounds the whole page, not each composite use.
    QVERIFY(items.size() < OfdPageItemLimit::MaxPageItems);
    // The cap holds for the page, so the second layer gets nothing.
    QCOMPARE(items.last()->GetID(), 5);
}

void TestOfdPageContent::patternCellsCountAgainstThePage()
{
    // Unit 2 is a path filled with a pattern whose cell holds 100 paths; the
    // page uses unit 1, which uses unit 2 ten times, 10,000 times over.
    QString cell;
    for (int k = 0; k < 100; ++k)
        cell += path(7);
    // Path 8 is filled with a pattern whose cell repeats path 7 a hundred times; path 8 has no
    // Boundary or path data of its own.
    QString res = unit(2, QStringLiteral("<ofd:PathObject ID=\"8\"><ofd:FillColor><ofd:Pattern "
                                         "Width=\"1\" Height=\"1\"><ofd:CellContent>%1"
                                         "</ofd:CellContent></ofd:Pattern></ofd:FillColor></ofd:PathObject>")
                              .arg(cell));
    QString tens;
    for (int k = 0; k < 10; ++k)
        tens += composite(2);
    // Unit 1 uses unit 2 ten times, and the layer below uses unit 1 ten thousand times.
    res += unit(1, tens);
    QString layerContent;
    for (int k = 0; k < 10000; ++k)
        layerContent += composite(1);
    QSharedPointer<OfdFileManage> document;
    const QList<QSharedPointer<OfdPageItem> > items =
        pageObjects(document, content(layer(layerContent)), units(res));
    // Without a shared cap this page would hold 10^7 cell objects.
    QVERIFY(!items.isEmpty());
    // Each path 8 in the list brings 100 cell objects, so 101 objects per listed path; the product
    // staying under twice the cap shows that cell objects are counted against the page's cap.
    QVERIFY(items.size() * 101 < 2 * OfdPageItemLimit::MaxPageItems);
}

void TestOfdPageContent::templates()
{
    const QString tplContent = QStringLiteral("<ofd:Content><ofd:Layer ID=\"1\" Type=\"Background\">")
                               + path(50) + QStringLiteral("</ofd:Layer></ofd:Content>");
    // The page names templates 8, 4 and 6 in that order; the package declares them as 4, 6 and 8,
    // with template 6 pointing at a part that does not exist.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Template TemplateID=\"8\"/><ofd:Template TemplateID=\"4\"/>"
                        "<ofd:Template TemplateID=\"6\"/>")
         + content(layer(path(1)))},
        QString(),
        QStringLiteral("<ofd:TemplatePage ID=\"4\" BaseLoc=\"Tpl_4.xml\"/>"
                       "<ofd:TemplatePage ID=\"6\" BaseLoc=\"Missing.xml\"/>"
                       "<ofd:TemplatePage ID=\"8\" BaseLoc=\"/Doc_0/Tpl_8.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_4.xml")] = OfdFixture::PageXml(tplContent);
    entries[QStringLiteral("Doc_0/Tpl_8.xml")] = OfdFixture::PageXml(tplContent);
    QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);

    // Listed by TemplatePage position, which the handle fills in.
    QList<int> order;
    for (const QSharedPointer<OfdTemplateInfo>& info :
         document->GetTemplateInfos(1)->GetListTemplateInfo())
        order << info->templateId << info->index;
    // Each pair is a template ID and its index: 4, 6 and 8 at declared positions 0, 1 and 2,
    // listed by index whatever the order on the page.
    QCOMPARE(order, (QList<int>{4, 0, 6, 1, 8, 2}));

    const QSharedPointer<OfdXmlPage> tpl = document->GetTemplatePage(4);
    QVERIFY(tpl);
    // A second lookup returns the same page object, not a new one.
    QCOMPARE(tpl, document->GetTemplatePage(4));
    QCOMPARE(tpl->GetPageType(), int(OfdPageType_Template));
    QCOMPARE(tpl->GetTemplateId(), 4);
    // A BaseLoc without a leading slash resolves inside the document's folder; template 8's
    // BaseLoc, starting with a slash, reaches the same folder, as its lookup below shows.
    QCOMPARE(tpl->GetPageInfo()->contentPath, QStringLiteral("Doc_0/Tpl_4.xml"));
    QVERIFY(!tpl->IsFullParsed());
    tpl->ParseFullPage();
    const QSharedPointer<OfdXmlPageLayer> tplLayer = tpl->GetLayerGroupList()[0]->GetLayers()[0];
    // A template's Background layer takes slot 6, the last of the six.
    QCOMPARE(OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType(tplLayer->GetPageType()),
                                                tplLayer->type),
             6);
    const QSharedPointer<OfdPageItem> object = tpl->GetPageItemManage()->items[0];
    QCOMPARE(object->GetPageType(), int(OfdPageType_Template));
    // A template's objects refer to the template's ID, 4, instead of a page ID.
    QCOMPARE(object->GetPageRefId(), 4);
    QVERIFY(document->GetTemplatePage(8));
    // A declared template with a missing part gives null, as does an ID that was never declared.
    QVERIFY(document->GetTemplatePage(6).isNull());
    QVERIFY(document->GetTemplatePage(5).isNull());
    // Asking again for the unknown ID still gives null.
    QVERIFY(document->GetTemplatePage(5).isNull());
}

void TestOfdPageContent::templateReadAhead_data()
{
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QList<int> >("objects");
    QTest::addColumn<int>("warnings");
    const QByteArray whole = OfdFixture::PageXml(content(layer(path(50) + path(51), QStringLiteral("Type=\"Background\""))));
    QTest::newRow("whole") << whole << QList<int>{50, 51} << 0;
    // Twenty bytes past the start of path 51's tag end the part inside that object, so only 50 is
    // kept.
    QTest::newRow("cut short") << whole.left(whole.indexOf("<ofd:PathObject ID=\"51\"") + 20) << QList<int>{50} << 0;
    // Large enough to be read on several threads while it is inflated.
    QString paths;
    QList<int> all;
    for (int id = 50; id < 3050; ++id) {
        paths += path(id);
        all << id;
    }
    const QByteArray large = OfdFixture::PageXml(content(layer(paths, QStringLiteral("Type=\"Background\""))));
    // The part must exceed XmlNodeParse::SplitFrom, or the large rows would not show the split
    // reading.
    QVERIFY(large.size() > XmlNodeParse::SplitFrom);
    QTest::newRow("large") << large << all << 0;
    // Cut inside path 2500: objects 50 to 2499, 2450 in all, are kept.
    QTest::newRow("large, cut short") << large.left(large.indexOf("<ofd:PathObject ID=\"2500\"") + 20)
                                      << all.mid(0, 2450) << 0;
    QString attrs;
    // One attribute more than MaxAttributesPerElement on the layer gets the whole part refused,
    // with no objects.
    for (int i = 0; i <= OfdFileReader::MaxAttributesPerElement; ++i)
        attrs += QStringLiteral(" a%1=\"1\"").arg(i);
    // Two warnings: one for each document the slot below opens, since pages sharing the template
    // parse it once.
    QTest::newRow("too many attributes") << OfdFixture::PageXml(content(layer(path(50), attrs))) << QList<int>() << 2;
}

// A template page's content is read on the first parse that needs it, on a
// worker when the scene reads it ahead, and gives the objects the plain
// parse gives, whatever the part holds; pages naming the same template
// share it, parsed once.
void TestOfdPageContent::templateReadAhead()
{
    QFETCH(QByteArray, part);
    QFETCH(QList<int>, objects);
    QFETCH(int, warnings);
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Template TemplateID=\"4\"/>") + content(layer(path(1))),
         QStringLiteral("<ofd:Template TemplateID=\"4\"/>") + content(layer(path(2)))},
        QString(), QStringLiteral("<ofd:TemplatePage ID=\"4\" BaseLoc=\"Tpl_4.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_4.xml")] = part;
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("XML part refused")));
    for (bool ahead : {false, true}) {
        // A fresh document for each way of reading, so the plain read cannot leave the template
        // already parsed for the read-ahead one.
        QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
        const QSharedPointer<OfdXmlPage> tpl = document->GetTemplatePage(4);
        QVERIFY(tpl);
        // The two pages' turns: both get the same template page, and the second parse adds nothing
        // to its objects.
        for (int page = 0; page < 2; ++page) {
            QCOMPARE(document->GetTemplatePage(4), tpl);
            if (ahead)
                tpl->ParseXmlAhead();
            tpl->ParseFullPage();
            QCOMPARE(ids(tpl->GetPageItemManage()->items), objects);
        }
        // A refused part leaves no layer group at all.
        QCOMPARE(tpl->GetLayerGroupList().size(), objects.isEmpty() ? 0 : 1);
    }
}

void TestOfdPageContent::templateInfoGroupOrder()
{
    OfdTemplateInfoGroup group;
    QList<QSharedPointer<OfdTemplateInfo> > infos;
    for (int index : {2, -1, 0}) {
        QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
        info->index = index;
        info->templateId = 10 + index;
        infos << info;
    }
    // The added list is kept sorted by index, -1 first, whatever the order it came in.
    QVERIFY(group.AddIfNotExist(infos));
    QList<int> order;
    for (const QSharedPointer<OfdTemplateInfo>& info : group.GetListTemplateInfo())
        order << info->index;
    QCOMPARE(order, (QList<int>{-1, 0, 2}));
    QSharedPointer<OfdTemplateInfo> again = QSharedPointer<OfdTemplateInfo>::create();
    again->templateId = 12;
    // Template ID 12 is already there (the info with index 2 has 10 + 2), so a second entry with
    // that ID is refused and the count stays at 3.
    QVERIFY(!group.AddIfNotExist(again));
    QCOMPARE(group.GetCount(), 3);
}

void TestOfdPageContent::pageResourcesAnswerFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("pageRes");
    QTest::addColumn<QString>("documentRes");
    QTest::addColumn<QString>("onOwnPage");
    QTest::addColumn<QString>("elsewhere");

    // Pages 1 and 3 use the page part's value and page 2 the document's; the two last columns give
    // what each should see.
    const QString font = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"%1\"/></ofd:Fonts>");
    const QString spaces = QStringLiteral("<ofd:ColorSpaces><ofd:ColorSpace ID=\"5\" Type=\"%1\"/></ofd:ColorSpaces>");
    const QString filled = QStringLiteral("<ofd:PathObject ID=\"20\" Boundary=\"0 0 10 10\" Fill=\"true\">%1"
                                          "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData>"
                                          "</ofd:PathObject>");
    QTest::newRow("font") << "font"
                          << "<ofd:TextObject ID=\"20\" Boundary=\"0 0 10 10\" Font=\"5\" Size=\"3\">"
                             "<ofd:TextCode X=\"0\" Y=\"3\">A</ofd:TextCode></ofd:TextObject>"
                          << font.arg("Page") << font.arg("Document") << "Page" << "Document";
    // The page's part resolves its files from its own folder and BaseLoc.
    const QString media = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\">"
                                         "<ofd:MediaFile>a.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    // The same MultiMedia in both parts resolves a.png against the folder of whichever part
    // declared it.
    QTest::newRow("image") << "image"
                           << "<ofd:ImageObject ID=\"20\" ResourceID=\"5\" Boundary=\"0 0 10 10\" CTM=\"10 0 0 10 0 0\"/>"
                           << media << media << "Doc_0/Pages/Page_0/Res/a.png" << "Doc_0/Res/a.png";
    // The page's parameter takes what it leaves out from the document's
    // parameter it names as its parent.
    QTest::newRow("draw parameter")
        << "draw parameter" << filled.arg(QString()).replace("Fill=\"true\"", "DrawParam=\"5\"")
        << "<ofd:DrawParams><ofd:DrawParam ID=\"5\" Relative=\"9\"/></ofd:DrawParams>"
        << "<ofd:DrawParams><ofd:DrawParam ID=\"5\" LineWidth=\"1\"/><ofd:DrawParam ID=\"9\" LineWidth=\"2\"/>"
           "</ofd:DrawParams>"
        << "2" << "1";
    QTest::newRow("colour space") << "colour space" << filled.arg("<ofd:FillColor ColorSpace=\"5\" Value=\"0\"/>")
                                  << spaces.arg("GRAY") << spaces.arg("CMYK") << "GRAY" << "CMYK";
    const QString unitOf = QStringLiteral("<ofd:CompositeGraphicUnits>%1</ofd:CompositeGraphicUnits>");
    // The page part's unit 5 holds two paths and the document's one, so the object count tells
    // them apart.
    QTest::newRow("composite unit") << "composite unit" << composite(5)
                                    << unitOf.arg(unit(5, path(30) + path(31))) << unitOf.arg(unit(5, path(32)))
                                    << "2" << "1";
    QTest::newRow("pattern cell")
        << "pattern cell"
        << filled.arg("<ofd:FillColor><ofd:Pattern Width=\"5\" Height=\"5\"><ofd:CellContent>"
                      "<ofd:TextObject ID=\"21\" Boundary=\"0 0 5 5\" Font=\"5\" Size=\"3\">"
                      "<ofd:TextCode X=\"0\" Y=\"3\">A</ofd:TextCode></ofd:TextObject>"
                      "</ofd:CellContent></ofd:Pattern></ofd:FillColor>")
        << font.arg("Page") << font.arg("Document") << "Page" << "Document";
    // The same colour values in the GRAY space of the page part draw black at the centre pixel,
    // and in the document's RGB space green.
    QTest::newRow("shading")
        << "shading"
        << filled.arg("<ofd:FillColor ColorSpace=\"5\"><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"10 0\">"
                      "<ofd:Segment Position=\"0\"><ofd:Color Value=\"0 255 0\"/></ofd:Segment>"
                      "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 255 0\"/></ofd:Segment>"
                      "</ofd:AxialShd></ofd:FillColor>")
        << spaces.arg("GRAY") << spaces.arg("RGB") << "black" << "green";
}

void TestOfdPageContent::pageResourcesAnswerFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QString, pageRes);
    QFETCH(QString, documentRes);
    QFETCH(QString, onOwnPage);
    QFETCH(QString, elsewhere);
    // Pages 1 and 3 name the part, page 2 does not; every page's object
    // names the same ID, which both parts declare.
    const QString page = content(layer(object, QStringLiteral("ID=\"10\"")));
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({pageResPart() + page, page, pageResPart() + page}, documentRes);
    // Both page parts are stored beside their pages; page 2 has the same object but names no part.
    entries[QStringLiteral("Doc_0/Pages/Page_0/PageRes.xml")] = OfdFixture::ResXml(pageRes);
    entries[QStringLiteral("Doc_0/Pages/Page_2/PageRes.xml")] = OfdFixture::ResXml(pageRes);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);

    QCOMPARE(resourceSeen(kind, document->GetXmlPage(1)), onOwnPage);
    QCOMPARE(resourceSeen(kind, document->GetXmlPage(2)), elsewhere);
    // Page 3 resolves the picture under its own folder, Page_2; for the other kinds the expected
    // text holds no Page_0 and is not changed.
    QCOMPARE(resourceSeen(kind, document->GetXmlPage(3)), onOwnPage.replace("Page_0", "Page_2"));
    // The document's own lookups know nothing of a page's parts.
    QVERIFY(document->GetXmlPage(2)->GetPageRes().isNull());
    // Page 1's list holds its own part and the document's part.
    QCOMPARE(document->GetXmlPage(1)->GetPageRes()->GetResList().size(), 2);
    // Of its XML the page's part keeps only the composite units, which
    // are read from it as they are drawn.
    QStringList kept;
    for (const QSharedPointer<XmlNode>& child :
         document->GetXmlPage(1)->GetPageRes()->GetResList().first()->GetNodeHeader()->GetChildren())
        kept << child->GetName();
    QCOMPARE(kept, kind == QLatin1String("composite unit") ? QStringList{QStringLiteral("CompositeGraphicUnits")}
                                                           : QStringList());
}

void TestOfdPageContent::unreadablePageResourcesLeaveTheDocuments_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<int>("ownParts");

    const QByteArray good = OfdFixture::ResXml(QStringLiteral(
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\"><ofd:MediaFile>a.png</ofd:MediaFile>"
        "</ofd:MultiMedia></ofd:MultiMedias>"));
    const QString own = QStringLiteral("Doc_0/Pages/Page_0/Res/a.png");
    const QString documents = QStringLiteral("Doc_0/Res/a.png");
    // Each row names a page part that cannot serve; the picture must then come from the document
    // and the page has no part of its own.
    QTest::newRow("missing") << pageResPart() << QByteArray() << documents << 0;
    QTest::newRow("not XML") << pageResPart() << QByteArray("<ofd:Res BaseLoc=") << documents << 0;
    // A reference of only white space names no part.
    QTest::newRow("empty reference") << "<ofd:PageRes> </ofd:PageRes>" << good << documents << 0;
    // A reference to the page's own content part counts as one part, but no MultiMedia is found in
    // it, so the picture still comes from the document.
    QTest::newRow("the page's own content") << "<ofd:PageRes>Content.xml</ofd:PageRes>" << good << documents << 1;
    // The same part named three times, twice relative and once as a path from the package root,
    // counts once and supplies the picture.
    QTest::newRow("named thrice, spelt two ways")
        << pageResPart() + pageResPart() + "<ofd:PageRes>/Doc_0/Pages/Page_0/PageRes.xml</ofd:PageRes>" << good
        << own << 1;
    // A missing part named first does not stop the next, readable one.
    QTest::newRow("a missing one first") << "<ofd:PageRes>Gone.xml</ofd:PageRes>" + pageResPart() << good << own << 1;
}

void TestOfdPageContent::unreadablePageResourcesLeaveTheDocuments()
{
    QFETCH(QString, elements);
    QFETCH(QByteArray, part);
    QFETCH(QString, seen);
    QFETCH(int, ownParts);
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {elements
         + content(layer(QStringLiteral("<ofd:ImageObject ID=\"20\" ResourceID=\"5\" Boundary=\"0 0 10 10\"/>")))},
        QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\"><ofd:MediaFile>a.png"
                       "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"));
    // An empty part stands for leaving PageRes.xml out of the package.
    if (!part.isEmpty())
        entries[QStringLiteral("Doc_0/Pages/Page_0/PageRes.xml")] = part;
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QCOMPARE(resourceSeen(QStringLiteral("image"), page), seen);
    const QSharedPointer<OfdXmlResManage> resources = page->GetPageRes();
    // Less the document's own part; a null manager counts as no parts of the page.
    QCOMPARE(resources.isNull() ? 0 : resources->GetResList().size() - 1, ownParts);
}

void TestOfdPageContent::referencesThroughFolders_data()
{
    QTest::addColumn<QString>("pageRes");  // the page's PageRes element, none when empty
    QTest::addColumn<QString>("partAt");   // where its resource part is stored
    QTest::addColumn<QString>("fontFile"); // as the document's resources write it
    QTest::addColumn<QString>("image");    // the picture the page's object finds
    QTest::addColumn<QString>("font");     // the font file found, none when empty

    const QString documents = QStringLiteral("Doc_0/Res/a.png");
    const QString own = QStringLiteral("Doc_0/Shared/Res/a.png");
    const QString font = QStringLiteral("Doc_0/Res/font_4.ttf");
    // From the resource part's base location Doc_0/Res up to the package
    // root and down again, as a conformance sample names its font.
    QTest::newRow("font two folders up") << QString() << QString() << "../../Doc_0/Res/font_4.ttf" << documents << font;
    QTest::newRow("font through dots in the middle")
        << QString() << QString() << "./sub/../font_4.ttf" << documents << font;
    // Three folders up from Doc_0/Res climbs above the package, so the font file is not resolved
    // and stays empty.
    QTest::newRow("font above the root") << QString() << QString() << "../../../Doc_0/Res/font_4.ttf" << documents
                                         << QString();
    // From Doc_0/Pages/Page_0 two folders up reach Doc_0, so the page part is read from
    // Doc_0/Shared and its picture resolves there.
    QTest::newRow("page part two folders up") << "../../Shared/PageRes.xml" << "Doc_0/Shared/PageRes.xml"
                                              << "font_4.ttf" << own << font;
    QTest::newRow("page part through dots") << "./.././../Shared/./PageRes.xml" << "Doc_0/Shared/PageRes.xml"
                                            << "font_4.ttf" << own << font;
    // Never looked for outside the package, nor at a name of the package
    // that spells the climb.
    QTest::newRow("page part above the root") << "../../../../Shared/PageRes.xml" << "../Shared/PageRes.xml"
                                              << "font_4.ttf" << documents << font;
}

// References climb the folders they name, from anywhere in them, to reach
// any part of the package; never above it.
void TestOfdPageContent::referencesThroughFolders()
{
    QFETCH(QString, pageRes);
    QFETCH(QString, partAt);
    QFETCH(QString, fontFile);
    QFETCH(QString, image);
    QFETCH(QString, font);
    const QString media = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\">"
                                         "<ofd:MediaFile>a.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    const QString objects = QStringLiteral("<ofd:ImageObject ID=\"20\" ResourceID=\"5\" Boundary=\"0 0 10 10\"/>"
                                           "<ofd:TextObject ID=\"21\" Boundary=\"0 0 10 10\" Font=\"4\" Size=\"3\">"
                                           "<ofd:TextCode X=\"0\" Y=\"3\">A</ofd:TextCode></ofd:TextObject>");
    const QString element = pageRes.isEmpty() ? QString() : QStringLiteral("<ofd:PageRes>%1</ofd:PageRes>").arg(pageRes);
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {element + content(layer(objects))},
        media + QStringLiteral("<ofd:Fonts><ofd:Font ID=\"4\" FontName=\"F4\"><ofd:FontFile>%1</ofd:FontFile>"
                               "</ofd:Font></ofd:Fonts>")
                    .arg(fontFile));
    const QByteArray fontBytes("a font's bytes");
    // When no font file should be found, the bytes are still stored at the plain path, so only the
    // climb explains why it is not found.
    entries[font.isEmpty() ? QStringLiteral("Doc_0/Res/font_4.ttf") : font] = fontBytes;
    if (!partAt.isEmpty())
        entries[partAt] = OfdFixture::ResXml(media);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QCOMPARE(resourceSeen(QStringLiteral("image"), page), image);

    // The text object is the second object; value() gives null instead of failing if it is
    // missing.
    const auto text = page->GetPageItemManage()->items.value(1).dynamicCast<OfdPageItemText>();
    QVERIFY(text && text->GetFont());
    if (font.isEmpty()) {
        QVERIFY2(text->GetFont()->FontFile.isEmpty(), qPrintable(text->GetFont()->FontFile));
    } else {
        QCOMPARE(text->GetFont()->FontFile, font);
        // The resolved path also reads back the font's bytes from the package.
        QCOMPARE(document->GetFontFromEmbedFileData(text->GetFont()->FontFile), fontBytes);
    }
}

void TestOfdPageContent::templatePageNamesItsOwnResources()
{
    const QString picture = QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"5\" Boundary=\"0 0 10 10\"/>");
    const QString media = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\">"
                                         "<ofd:MediaFile>a.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    QMap<QString, QByteArray> entries =
        OfdFixture::Package({QStringLiteral("<ofd:Template TemplateID=\"4\"/>") + content(layer(picture.arg(20)))},
                            media, QStringLiteral("<ofd:TemplatePage ID=\"4\" BaseLoc=\"Tpls/Tpl_4.xml\"/>"));
    // The template lives in Doc_0/Tpls and names its own part beside it.
    entries[QStringLiteral("Doc_0/Tpls/Tpl_4.xml")] =
        OfdFixture::PageXml(QStringLiteral("<ofd:PageRes>TplRes.xml</ofd:PageRes>") + content(layer(picture.arg(21))));
    entries[QStringLiteral("Doc_0/Tpls/TplRes.xml")] = OfdFixture::ResXml(media);
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    // The template's picture resolves under its own part's folder, while the page that uses the
    // template still resolves through the document.
    QCOMPARE(resourceSeen(QStringLiteral("image"), document->GetTemplatePage(4)), QStringLiteral("Doc_0/Tpls/Res/a.png"));
    QCOMPARE(resourceSeen(QStringLiteral("image"), document->GetXmlPage(1)), QStringLiteral("Doc_0/Res/a.png"));
}

// A page's own resource parts are held while its content or one of its
// objects is, and the last page's for the next one: showing pages one after
// another keeps one page's parts, not every page's.
void TestOfdPageContent::pageResourcePartsGoWithTheirPages()
{
    const QString picture = content(layer(QStringLiteral("<ofd:ImageObject ID=\"20\" ResourceID=\"5\" Boundary=\"0 0 10 10\"/>")));
    // Page 4 names page 3's part through its own folder, so both pages share one part.
    const QString sharedPart = QStringLiteral("<ofd:PageRes>../Page_2/PageRes.xml</ofd:PageRes>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {pageResPart() + picture, pageResPart() + picture, pageResPart() + picture, sharedPart + picture});
    for (int i = 0; i < 3; ++i)
        entries[QStringLiteral("Doc_0/Pages/Page_%1/PageRes.xml").arg(i)] = OfdFixture::ResXml(QStringLiteral(
            "<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\"><ofd:MediaFile>a.png</ofd:MediaFile>"
            "</ofd:MultiMedia></ofd:MultiMedias>"));
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    const auto own = [](int index) { return QStringLiteral("Doc_0/Pages/Page_%1/Res/a.png").arg(index); };
    // Parses the page through resourceSeen, then holds its content as a viewer showing it would.
    const auto show = [&](int pageId) {
        const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(pageId);
        const QString seen = resourceSeen(QStringLiteral("image"), page);
        page->HoldContent();
        return seen;
    };

    // Shown one after another, each page is let go before the next: only the last page's part
    // stays held, so the count is 1 each time.
    for (int pageId = 1; pageId <= 3; ++pageId) {
        QCOMPARE(show(pageId), own(pageId - 1));
        document->GetXmlPage(pageId)->LetGoContent();
        QVERIFY(!document->GetXmlPage(pageId)->IsFullParsed());
        QCOMPARE(document->GetPageResPartsHeld(), 1);
    }

    // The next page of the same part finds it parsed.
    QCOMPARE(show(3), own(2));
    // A weak pointer is enough to compare identity below without holding the part.
    const QWeakPointer<OfdXmlRes> third = document->GetXmlPage(3)->GetPageRes()->GetResList().first();
    document->GetXmlPage(3)->LetGoContent();
    // Page 4 finds page 3's part still held and gets the same object, not a second parse.
    QCOMPARE(show(4), own(2));
    QCOMPARE(document->GetXmlPage(4)->GetPageRes()->GetResList().first(), third.toStrongRef());
    document->GetXmlPage(4)->LetGoContent();

    // Pages shown at once hold theirs; an object kept past its page's
    // content keeps its page's part, and a page shown again reads it again.
    QCOMPARE(show(1), own(0));
    QCOMPARE(show(2), own(1));
    // Pages 1 and 2 held at once hold a part each.
    QCOMPARE(document->GetPageResPartsHeld(), 2);
    QSharedPointer<OfdPageItem> kept = document->GetXmlPage(1)->GetPageItemManage()->items.first();
    document->GetXmlPage(1)->LetGoContent();
    document->GetXmlPage(2)->LetGoContent();
    // The object kept from page 1 keeps its part, so two parts remain held after both pages are
    // let go.
    QCOMPARE(document->GetPageResPartsHeld(), 2);
    QCOMPARE(kept.dynamicCast<OfdPageItemImage>()->GetMultiMedia()->MediaFile, own(0));
    kept.reset();
    // Releasing the object leaves only the last page's part held.
    QCOMPARE(document->GetPageResPartsHeld(), 1);
    QCOMPARE(show(1), own(0));
    document->GetXmlPage(1)->LetGoContent();
}

// A loop of draw parameters spread over many of a page's own parts, closed
// in the public part: every parameter is merged once with its parent's
// merge, not with its whole chain again, and stays as small as it is.
void TestOfdPageContent::drawParamLoopOverPagePartsMergesOncePerParameter()
{
    const int params = 600;
    // Forty of the page's own parts carry the loop, which is why the list below holds 41 parts
    // with the document's.
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(HostileFixture::DrawParamLoop(params, 40));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    page->ParseFullPage();
    const QSharedPointer<OfdXmlResManage> resources = page->GetPageRes();
    QVERIFY(resources);
    QCOMPARE(resources->GetResList().size(), 41);
    const QList<QSharedPointer<OfdPageItem> > items = page->GetPageItemManage()->items;
    QCOMPARE(items.size(), params);
    for (int i = 0; i < params; ++i) {
        const QSharedPointer<OfdPageItemPath> path = items.at(i).dynamicCast<OfdPageItemPath>();
        QVERIFY(path);
        // The width cycles every nine parameters: i = 0 gives 0.1, i = 8 gives 0.9 and i = 9 gives
        // 0.1 again.
        QCOMPARE(path->GetLineWidth(), (1 + i % 9) / 10.0);
        // Only the first parameter has a colour, which all the loop takes.
        QVERIFY(path->GetStrokeColor());
        QCOMPARE(path->GetStrokeColor()->Value, QList<float>({255, 0, 0}));
        // A merged parameter keeps at most three attributes, so merges do not stack up along the
        // loop.
        QVERIFY(resources->GetDrawParam(1000 + i, 1)->attrs.size() <= 3);
    }
    // At most two merges per parameter, 1200 for 600 parameters, rather than a count that grows
    // with the length of the chain.
    QVERIFY2(resources->GetDrawParamMerges() <= 2 * params,
             qPrintable(QString::number(resources->GetDrawParamMerges())));
    // The document alone does not see the page's parts: its part's one
    // parameter names a parent it does not know.
    QCOMPARE(document->GetDrawParam(1000 + params - 1, 1)->attrs.size(), 3);
    // Parameter 1000 is declared only in the page's parts, so the document alone does not know it.
    QVERIFY(document->GetDrawParam(1000, 1).isNull());
}

QTEST_MAIN(TestOfdPageContent)
#include "tst_ofdpagecontent.moc"
