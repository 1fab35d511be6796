// The appearances of a page's file annotations in its scene: where they
// stack, what the annotation panel lists and changes, what is kept for
// saving, what the layers panel hides, and the page as SVG.

#include "ofd/render/ofdannotdata.h"
#include "common/appparam.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/sealfixture.h"
#include "support/testannot.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"
#include "view/ofdviewstatus.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QPicture>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The ofd namespace declaration that annotFile and addAnnotationList splice into their root
// elements, so the ofd: prefix of every element they write is bound.
const QString Ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");

// A filled rectangle filling its Boundary, in the colour given.
QString box(int id, const QString& boundary, const QString& rgb)
{
    // Boundary is "x y width height", so entries 2 and 3 are the size: "10 10 20 20" gives w =
    // "20" and h = "20". QStringList::value returns an empty string for a missing entry rather
    // than failing.
    const QStringList numbers = boundary.split(QLatin1Char(' '));
    const QString w = numbers.value(2), h = numbers.value(3);
    // The path runs from 0,0 to w,h in the object's own coordinates, so it fills exactly its
    // Boundary. After arg(id) fills %1, the four-argument arg fills the lowest remaining
    // placeholders in order: %2 boundary, %3 colour, %4 width, %5 height. Each of %4 and %5
    // appears twice, and every occurrence is replaced.
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, rgb, w, h);
}

// Wraps annotation elements in a PageAnnot root that carries the XML declaration and the
// namespace, and returns UTF-8 bytes for a package entry. An empty inner string gives a file with
// no annotations, which fileLinksDrawOnlyTheirAppearance relies on.
QByteArray annotFile(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot %1>").arg(Ns) + inner
            + QStringLiteral("</ofd:PageAnnot>"))
        .toUtf8();
}

// The document's element naming the annotation list of addAnnotationList.
const QString AnnotationsElement = QStringLiteral("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");

// Adds an annotation list naming the given files for page 1.
void addAnnotationList(QMap<QString, QByteArray>& entries, const QStringList& files)
{
    // Each file gets its own Page element with PageID 1, so two files give two entries for the
    // same page, in the order given.
    QString list = QStringLiteral("<ofd:Annotations %1>").arg(Ns);
    for (const QString& file : files)
        list += QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>%1</ofd:FileLoc></ofd:Page>").arg(file);
    // Stored under Doc_0 at the path that AnnotationsElement names. A second call replaces the
    // earlier list rather than adding to it.
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] = (list + QStringLiteral("</ofd:Annotations>")).toUtf8();
}

// Page 1, 100 x 100 mm: a blue square and a line of text (5..45, 36..48)
// in its Body layer (10..30, 10..30),
// green (50..70, 10..30) and blue (50..70, 45..65) squares in its Foreground
// layer, and a template (ID 7) with a black square (75..95, 75..95).
// Two annotation files: the first holds a yellow highlight (5..95, 50..60)
// and a link that has only parameters; the second a red path annotation
// (20..60, 5..35) and a stamp (5..15, 80..90) that the file hides.
QMap<QString, QByteArray> annotatedPackage()
{
    // The page body: a 100 x 100 mm physical box, a reference to template 7, then the Body and
    // Foreground layers. The text object refers to font 12, which is declared in the package
    // below.
    const QString page =
        QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area>"
                       "<ofd:Template TemplateID=\"7\"/><ofd:Content>"
                       "<ofd:Layer ID=\"2\" Type=\"Body\">")
        + box(3, QStringLiteral("10 10 20 20"), QStringLiteral("0 0 255"))
        + QStringLiteral("<ofd:TextObject ID=\"11\" Boundary=\"5 36 40 12\" Font=\"12\" Size=\"10\">"
                         "<ofd:TextCode X=\"0\" Y=\"10\">HHHH</ofd:TextCode></ofd:TextObject>"
                         "</ofd:Layer><ofd:Layer ID=\"4\" Type=\"Foreground\">")
        + box(5, QStringLiteral("50 10 20 20"), QStringLiteral("0 160 0"))
        + box(6, QStringLiteral("50 45 20 20"), QStringLiteral("0 0 255"))
        + QStringLiteral("</ofd:Layer></ofd:Content>");
    // The single page is passed together with the font resource, the template-page declaration and
    // the annotation element. The fixture places these in the package.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {page}, QStringLiteral("<ofd:Fonts><ofd:Font ID=\"12\" FontName=\"DejaVu Sans\"/></ofd:Fonts>"),
        QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpl_7.xml\"/>"), AnnotationsElement);
    // The template page is stored at the BaseLoc that its declaration names, relative to Doc_0.
    // Its black square lies where no other content does, so probes can tell whether the template
    // is drawn.
    entries[QStringLiteral("Doc_0/Tpl_7.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"8\">") + box(9, QStringLiteral("75 75 20 20"), QStringLiteral("0 0 0"))
        + QStringLiteral("</ofd:Layer></ofd:Content>"));
    // File order matters: the panel lists the highlight first, then the path and the stamp, and
    // GetOldAnnot returns IDs in this order.
    addAnnotationList(entries, {QStringLiteral("Page_0/Annot_0.xml"), QStringLiteral("Page_0/Annot_1.xml")});
    // Appearance objects are positioned inside their Appearance Boundary. The highlight's box at 0
    // 0 within "5 50 90 10" lands on the page at 5..95, 50..60. Annotation 101 has parameters but
    // no Appearance, so it has nothing to draw.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = annotFile(
        QStringLiteral("<ofd:Annot ID=\"100\" Type=\"Highlight\" Creator=\"Zhang\" LastModDate=\"2023-04-05\">"
                       "<ofd:Appearance Boundary=\"5 50 90 10\">")
        + box(110, QStringLiteral("0 0 90 10"), QStringLiteral("255 255 0"))
        + QStringLiteral("</ofd:Appearance></ofd:Annot>"
                         "<ofd:Annot ID=\"101\" Type=\"Link\"><ofd:Parameters>"
                         "<ofd:Parameter Name=\"URI\">https://example.org</ofd:Parameter>"
                         "</ofd:Parameters></ofd:Annot>"));
    // The path's box at 0 0 within "20 5 40 30" covers 20..60, 5..35 on the page. The stamp is
    // marked Visible="false", so it should leave 5..15, 80..90 white while still being kept.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_1.xml")] = annotFile(
        QStringLiteral("<ofd:Annot ID=\"200\" Type=\"Path\" Subtype=\"Square\" Creator=\"Li\" "
                       "LastModDate=\"2022-01-01\"><ofd:Appearance Boundary=\"20 5 40 30\">")
        + box(210, QStringLiteral("0 0 40 30"), QStringLiteral("255 0 0"))
        + QStringLiteral("</ofd:Appearance></ofd:Annot>"
                         "<ofd:Annot ID=\"201\" Type=\"Stamp\" Visible=\"false\">"
                         "<ofd:Appearance Boundary=\"5 80 10 10\">")
        + box(220, QStringLiteral("0 0 10 10"), QStringLiteral("255 0 0"))
        + QStringLiteral("</ofd:Appearance></ofd:Annot>"));
    return entries;
}

// A scene of page 1, not yet built.
QSharedPointer<OfdPageScene> sceneOf(const QSharedPointer<OfdFileManageBase>& document)
{
    // Only the file, page and view status are set here. Building happens later, either explicitly
    // through TryCreateScene or as a side effect of rendering or listing.
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(document);
    scene->SetPageId(1);
    scene->SetViewStatus(QSharedPointer<OfdViewStatus>::create());
    return scene;
}

// Collects each node's ID attribute in list order, so a comparison checks both which annotations
// are kept and their order.
QStringList annotIds(const QList<QSharedPointer<XmlNode> >& nodes)
{
    QStringList ids;
    for (const QSharedPointer<XmlNode>& node : nodes)
        ids << node->GetAttr(QStringLiteral("ID"));
    return ids;
}

// Builds a panel request for a page row. A null row makes the action apply to the whole page;
// checked only matters to Action_Visible, where it carries the new state.
QSharedPointer<AnnotItemChangeInfo> request(const QSharedPointer<OfdAnnotDataPage>& page,
                                            const QSharedPointer<OfdAnnotDataItem>& row, int action,
                                            bool checked = false)
{
    QSharedPointer<AnnotItemChangeInfo> change = QSharedPointer<AnnotItemChangeInfo>::create();
    change->page = page;
    change->item = row;
    change->action = action;
    change->checked = checked;
    return change;
}

// Probes: the page's Body square and text, the template square, the path
// annotation and the highlight, each where nothing else lies.
QStringList probes(const QImage& image)
{
    // The text is checked for any ink over its whole boundary rather than at one point, because a
    // single point may fall between glyph strokes.
    const bool textInked = PagePixels::HasColorIn(image, QRectF(5, 36, 40, 12), QStringLiteral("ink"));
    // Each point lies in exactly one piece of content. 15,15 is in the Body square (10..30). 85,85
    // is in the template square. 40,20 is in the path annotation but outside both the Body square
    // (x up to 30) and the green square (x from 50). 20,55 is in the highlight only.
    return {PagePixels::NameAt(image, 15, 15), textInked ? QStringLiteral("ink") : QStringLiteral("white"),
            PagePixels::NameAt(image, 85, 85), PagePixels::NameAt(image, 40, 20), PagePixels::NameAt(image, 20, 55)};
}

// The width and height the SVG states, in millimetres (-1 when not in mm).
QSizeF svgSizeMM(const QByteArray& svg)
{
    // Skips to the first start element, the svg root, whose attributes hold the stated width and
    // height.
    QXmlStreamReader reader(svg);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    // "100mm" gives 100. A size in another unit, or with no unit at all, gives -1, so it fails the
    // comparison instead of being read as millimetres.
    auto mm = [&](const QString& name) {
        const QString text = reader.attributes().value(name).toString();
        return text.endsWith(QLatin1String("mm")) ? text.chopped(2).toDouble() : -1.0;
    };
    return QSizeF(mm(QStringLiteral("width")), mm(QStringLiteral("height")));
}

// The SVG shows the scene's page: its view box is the page in pixels and
// its stated size the page's own in millimetres.
void verifySvgPage(const QByteArray& svg, const OfdPageScene& scene)
{
    // A renderer that cannot parse the bytes fails here, before its view box is read.
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    // The view box must start at the origin and match the scene's page size in pixels within 0.01.
    const QRectF box = renderer.viewBoxF();
    // The generator writes six digits.
    QVERIFY2(qAbs(box.width() - scene.GetPageWidthPixel()) < 0.01 && qAbs(box.height() - scene.GetPageHeightPixel()) < 0.01
                 && box.topLeft().isNull(),
             qPrintable(QStringLiteral("view box %1 x %2").arg(box.width()).arg(box.height())));
    // The stated size is compared with the page's size in millimetres, within 1e-3, separately for
    // width and height.
    const QSizeF size = svgSizeMM(svg);
    QVERIFY2(qAbs(size.width() - scene.GetPageWidth()) < 1e-3, qPrintable(QString::number(size.width())));
    QVERIFY2(qAbs(size.height() - scene.GetPageHeight()) < 1e-3, qPrintable(QString::number(size.height())));
}

// The screen's resolution for the length of a test: scenes measure pixels
// at it.
class ScreenDpi
{
public:
    // The current resolution is captured before the new one is set, so the destructor restores it
    // even when a failing QVERIFY returns early from the test.
    explicit ScreenDpi(double dpi) : before(OfdConvert::Px_PerInch) { Set(dpi); }
    ~ScreenDpi() { Set(before); }

private:
    // The resolution and both per-millimetre factors are written together, so the two factors stay
    // each other's reciprocal and agree with Px_PerInch.
    static void Set(double dpi)
    {
        OfdConvert::Px_PerInch = dpi;
        OfdConvert::PxOfOneMM = dpi / OfdConvert::MM_PerInch;
        OfdConvert::MMOfOnePx = OfdConvert::MM_PerInch / dpi;
    }
    const double before;
};

// The SVG drawn by Qt's SVG renderer at that zoom over white, in an image
// of the page image's size.
QImage svgImage(const QByteArray& svg, const QSize& size)
{
    // render is given a target that covers the whole image, so the view box is scaled to fill it.
    // The image's size, not the SVG's stated size, sets the zoom.
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_RGB32);
    // The image is filled white before painting, so areas the SVG leaves unpainted read as white,
    // the way page images do.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// A template entry carrying only its ID. layerChoiceHidesContent puts it in the checked list, in
// the unchecked list, or in neither.
QSharedPointer<OfdTemplateInfo> templateInfo(int id)
{
    QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
    info->templateId = id;
    return info;
}

} // namespace

// Qt Test runs these slots in declaration order, calling initTestCase first. Each slot ending in
// _data supplies the rows for the slot of the same name without the suffix.
class TestOfdPageSceneAnnot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appearancesStackBySlot();
    void compositeObjectInsideAnAppearance();
    void panelListsAnnotationsThatDraw();
    void deletingKeepsTheOthersForSaving();
    void savesTheSameBeforeAndAfterBuilding();
    void visibilityRequestsRepaint();
    void layerChoiceHidesContent_data();
    void layerChoiceHidesContent();
    void unreadableAnnotationFilesLeaveThePage_data();
    void unreadableAnnotationFilesLeaveThePage();
    void svgHasThePageSize_data();
    void svgHasThePageSize();
    void svgDrawsWhatLiesUnderSealsAndHighlights_data();
    void svgDrawsWhatLiesUnderSealsAndHighlights();
    void separateHighlightsShareADrawing();
    void svgReportsAnOutputThatCannotBeWritten();
    void svgOfASamplePage();
    void fileLinksDrawOnlyTheirAppearance_data();
    void fileLinksDrawOnlyTheirAppearance();
};

void TestOfdPageSceneAnnot::initTestCase()
{
    // Application parameters are initialised once, before any scene is made.
    AppParam::Init();
    // The application font is set to the family that the fixture's text objects name.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestOfdPageSceneAnnot::appearancesStackBySlot()
{
    // The scene starts unbuilt; RenderImage draws it without any explicit TryCreateScene call.
    const QSharedPointer<OfdPageScene> scene = sceneOf(OfdFixture::Open(annotatedPackage()));
    const QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());

    // The path annotation covers the page's Body and lies under its Foreground.
    QCOMPARE(PagePixels::NameAt(image, 20, 20), QStringLiteral("red"));
    // At 60,20 the green Foreground square is drawn over the red annotation's edge, which shows
    // that Foreground stacks above the annotation's slot.
    QCOMPARE(PagePixels::NameAt(image, 60, 20), QStringLiteral("green"));
    // The highlight lies above the Foreground and multiplies into it.
    QCOMPARE(PagePixels::NameAt(image, 20, 55), QStringLiteral("yellow"));
    // At 60,55 the yellow highlight lies over the blue Foreground square. Multiplying yellow
    // (255,255,0) by blue (0,0,255) channel by channel gives 0,0,0, which is black.
    QCOMPARE(PagePixels::NameAt(image, 60, 55), QStringLiteral("black"));
    // The stamp the file hides draws nothing.
    QCOMPARE(PagePixels::NameAt(image, 10, 85), QStringLiteral("white"));

    // Maps each annotation-layer item's object ID to its layer slot. Only appearance objects 110,
    // 210 and 220 have that layer type.
    QMap<int, int> slotOfObject;
    for (OfdGraphicsItem* item : scene->GetLayerManage()->GetItems()) {
        if (item->GetLayerType() == OfdItemLayerType_Annot)
            slotOfObject.insert(item->GetItemIdRef(), item->GetLayerIndex());
    }
    // The highlight's object is in slot 1, while the path and the stamp share slot 3. The hidden
    // stamp still has an item in the scene, even though it draws nothing.
    QCOMPARE(slotOfObject, (QMap<int, int>{{110, 1}, {210, 3}, {220, 3}}));
}

void TestOfdPageSceneAnnot::compositeObjectInsideAnAppearance()
{
    // Stamps drawn in points commonly come as a composite object scaled into
    // the appearance: the unit draws 0..15, scaled by 2 into a 10 mm box at
    // the appearance's origin (50, 70), which cuts it at 60.
    const QString unit = QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" "
                                        "Width=\"15\" Height=\"15\"><ofd:Content>")
                         + box(31, QStringLiteral("0 0 15 15"), QStringLiteral("255 0 0"))
                         + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    // The page has no content, and the composite unit takes the resource argument that
    // annotatedPackage uses for fonts.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area><ofd:Content/>")},
        unit, QString(), AnnotationsElement);
    addAnnotationList(entries, {QStringLiteral("Annot.xml")});
    // The Appearance spans 50..80, 70..90. The composite object's Boundary "0 0 10 10" clips the
    // drawing to 50..60, 70..80 on the page.
    entries[QStringLiteral("Doc_0/Annots/Annot.xml")] = annotFile(
        QStringLiteral("<ofd:Annot ID=\"1\" Type=\"Stamp\"><ofd:Appearance Boundary=\"50 70 30 20\">"
                       "<ofd:CompositeObject ID=\"2\" ResourceID=\"30\" Boundary=\"0 0 10 10\" "
                       "CTM=\"2 0 0 2 0 0\"/></ofd:Appearance></ofd:Annot>"));
    const QImage image = OfdPageRender::RenderImage(*sceneOf(OfdFixture::Open(entries)), PagePixels::Param());

    // Both points lie inside the clipped 10 mm square, at opposite corners, which shows the unit
    // is scaled and placed at the appearance origin.
    QCOMPARE(PagePixels::NameAt(image, 52, 72), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 58, 78), QStringLiteral("red"));
    // At 62,75 the scaled unit would still be drawing, since it reaches 50 + 2 × 15 = 80, but the
    // object's Boundary cuts it off at 60.
    QCOMPARE(PagePixels::NameAt(image, 62, 75), QStringLiteral("white"));
    // 48,75 lies left of the Appearance's origin, so nothing there may be drawn.
    QCOMPARE(PagePixels::NameAt(image, 48, 75), QStringLiteral("white"));
}

void TestOfdPageSceneAnnot::panelListsAnnotationsThatDraw()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    TestAnnot* drawn = new TestAnnot;

    // Listing builds a page that was never shown.
    QSharedPointer<OfdAnnotDataPage> page = scene->CreateOfdAnnotData();
    QVERIFY(scene->IsBuilt());
    // The ID is drawn from the document's counter and is later matched against the last row.
    drawn->SetId(document->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);
    // The list is rebuilt after the drawn annotation is added, so it includes that annotation.
    page = scene->CreateOfdAnnotData();

    QCOMPARE(page->GetPageId(), 1);
    QCOMPARE(page->fileManage.data(), document.data());
    const QList<QSharedPointer<OfdAnnotDataItem> > rows = page->GetItems();
    // Four rows: the highlight, the path, the stamp and the drawn annotation. Link 101 has no
    // appearance and gets no row.
    QCOMPARE(rows.size(), 4);
    QStringList listed;
    // Only the file rows are formatted; the drawn row is checked by ID below. The int arg fills
    // %5, so visibility reads as 1, and the stamp is listed as visible even though its file hides
    // it.
    for (const QSharedPointer<OfdAnnotDataItem>& row : rows.mid(0, 3))
        listed << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(row->GetAnnotType(), row->GetAnnotSubtype(), row->GetAnnotCreator(),
                           row->GetLastModDate())
                      .arg(row->IsVisible());
    // The link draws nothing and is not listed; the drawn one comes last.
    QCOMPARE(listed, (QStringList{QStringLiteral("Highlight|Highlight|Zhang|2023-04-05|1"),
                                  QStringLiteral("Path|Square|Li|2022-01-01|1"),
                                  QStringLiteral("Stamp|Stamp|未知||1")}));
    QCOMPARE(rows.last()->GetAnnotId(), drawn->GetId());

    // A row's id names its group, numbered after the group's own items.
    for (int i = 0; i < 3; ++i) {
        // Row IDs are the scene's group IDs, not the file's annotation IDs. Every item belonging
        // to a group must have a lower graphic ID than its group.
        const QSharedPointer<OfdGraphicsItemParentAnnot> group = scene->GetLayerManage()->GetAnnot(rows[i]->GetAnnotId());
        QVERIFY(group);
        QCOMPARE(group->id, rows[i]->GetAnnotId());
        for (OfdGraphicsItem* item : scene->GetLayerManage()->GetItems()) {
            if (item->IsItemParent(group))
                QVERIFY(item->GetGraphicId() < group->id);
        }
    }
    // Groups are numbered in file order, so the highlight's group comes before the path's.
    QVERIFY(rows[0]->GetAnnotId() < rows[1]->GetAnnotId());
}

void TestOfdPageSceneAnnot::deletingKeepsTheOthersForSaving()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    // The page data is made before the drawn annotation is added, so its first row is the
    // highlight.
    const QSharedPointer<OfdAnnotDataPage> page = scene->CreateOfdAnnotData();
    TestAnnot* drawn = new TestAnnot;
    drawn->SetId(document->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);

    QSignalSpy changed(scene.data(), &OfdPageScene::SignalAnnotChanged);
    // Deleting the highlight's row emits one change signal and marks the file as modified.
    scene->DealAnnotItemChanged(request(page, page->GetItems().first(), AnnotItemChangeInfo::Action_Delete));
    QCOMPARE(changed.count(), 1);
    QVERIFY(scene->GetViewStatus()->IsFileModify());
    // The link, which draws nothing, is saved as before.
    QCOMPARE(annotIds(scene->GetOldAnnot()), (QStringList{"101", "200", "201"}));
    // The drawn annotation is kept as a new annotation, identified by its own ID.
    QCOMPARE(annotIds(scene->GetNewAnnot()), (QStringList{QString::number(drawn->GetId())}));
    // With the highlight deleted, its spot at 20,55 renders white.
    QCOMPARE(PagePixels::NameAt(OfdPageRender::RenderImage(*scene, PagePixels::Param()), 20, 55), QStringLiteral("white"));
    // Three rows remain: the path, the stamp and the drawn annotation.
    QCOMPARE(scene->CreateOfdAnnotData()->GetItems().size(), 3);

    // Without a row the whole page goes, drawn annotations included.
    scene->DealAnnotItemChanged(request(page, QSharedPointer<OfdAnnotDataItem>(), AnnotItemChangeInfo::Action_Delete));
    // The page-wide delete empties both the file annotations and the drawn ones.
    QVERIFY(scene->GetOldAnnot().isEmpty());
    QVERIFY(scene->GetNewAnnot().isEmpty());
    QVERIFY(!scene->IsAnnotExist());
    // 40,20 lies inside the path annotation only, so white there shows that the file annotations
    // no longer draw.
    QCOMPARE(PagePixels::NameAt(OfdPageRender::RenderImage(*scene, PagePixels::Param()), 40, 20), QStringLiteral("white"));
}

void TestOfdPageSceneAnnot::savesTheSameBeforeAndAfterBuilding()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    // Read before the scene is built, the list holds all four file annotations, including the link
    // that draws nothing.
    const QList<QSharedPointer<XmlNode> > fromFile = scene->GetOldAnnot();
    QCOMPARE(annotIds(fromFile), (QStringList{"100", "101", "200", "201"}));

    // Builds the scene so that the list is produced from the built page.
    scene->TryCreateScene(true);
    const QList<QSharedPointer<XmlNode> > fromScene = scene->GetOldAnnot();
    QCOMPARE(fromScene.size(), fromFile.size());
    for (int i = 0; i < fromFile.size(); ++i)
        QCOMPARE(fromScene[i].data(), fromFile[i].data());
}

void TestOfdPageSceneAnnot::visibilityRequestsRepaint()
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    const QSharedPointer<OfdAnnotDataPage> page = scene->CreateOfdAnnotData();
    TestAnnot* drawn = new TestAnnot(AnnotType_Rect, QRectF(0, 300, 20, 20));
    drawn->SetId(document->CreateNextId());
    scene->GetLayerManage()->AddNewAnnot(drawn);
    // The row is made from the annotation itself, because the page data was listed before the
    // annotation was added and has no row for it.
    QSharedPointer<OfdAnnotDataItem> drawnRow = drawn->CreateAnnotData();

    // checked defaults to false, so both requests hide their targets: the highlight and the drawn
    // annotation.
    scene->DealAnnotItemChanged(request(page, page->GetItems().first(), AnnotItemChangeInfo::Action_Visible));
    scene->DealAnnotItemChanged(request(page, drawnRow, AnnotItemChangeInfo::Action_Visible));
    QVERIFY(!scene->IsAnnotShowInPage(page->GetItems().first()->GetAnnotId()));
    QVERIFY(!drawn->IsAnnotVisible());
    QImage image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, 20, 55), QStringLiteral("white"));
    // Only the targeted row changes; the path annotation still draws red.
    QCOMPARE(PagePixels::NameAt(image, 40, 20), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 2, 82), QStringLiteral("white"));

    // A request without a row covers the page's rows.
    scene->DealAnnotItemChanged(request(page, QSharedPointer<OfdAnnotDataItem>(), AnnotItemChangeInfo::Action_Visible, true));
    image = OfdPageRender::RenderImage(*scene, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, 20, 55), QStringLiteral("yellow"));
    // The page's row list holds the file annotations only; the drawn one
    // stays hidden, and the stamp stays hidden by its file.
    QVERIFY(!drawn->IsAnnotVisible());
    QCOMPARE(PagePixels::NameAt(image, 10, 85), QStringLiteral("white"));
}

void TestOfdPageSceneAnnot::layerChoiceHidesContent_data()
{
    QTest::addColumn<bool>("hasChoice");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("annot");
    QTest::addColumn<int>("templateState");
    QTest::addColumn<QStringList>("expected");

    // Probes: page Body square and text, template, path annotation, highlight.
    const QStringList all = {"blue", "ink", "black", "red", "yellow"};
    // With no choice set, the remaining columns are ignored and every probe shows its content.
    QTest::newRow("no choice shows everything") << false << false << false << 0 << all;
    QTest::newRow("everything checked") << true << true << true << 2 << all;
    // Unchecking page content hides the Body square along with the text, while the template and
    // the annotations stay.
    QTest::newRow("page content (text) unchecked")
        << true << false << true << 2 << QStringList{"white", "white", "black", "red", "yellow"};
    // Unchecking annotations hides both the path and the highlight, leaving the page and the
    // template.
    QTest::newRow("annotations unchecked")
        << true << true << false << 2 << QStringList{"blue", "ink", "black", "white", "white"};
    QTest::newRow("template unchecked")
        << true << true << true << 0 << QStringList{"blue", "ink", "white", "red", "yellow"};
    QTest::newRow("template partially checked is in neither list")
        << true << true << true << 1 << QStringList{"blue", "ink", "white", "red", "yellow"};
}

void TestOfdPageSceneAnnot::layerChoiceHidesContent()
{
    QFETCH(bool, hasChoice);
    QFETCH(bool, text);
    QFETCH(bool, annot);
    QFETCH(int, templateState);
    QFETCH(QStringList, expected);

    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(annotatedPackage());
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    // The choice is tied to this page and this document before it is handed to the scene.
    if (hasChoice) {
        QSharedPointer<PageLayerSelectInfo> choice = QSharedPointer<PageLayerSelectInfo>::create();
        choice->pageId = 1;
        choice->fileManage = document;
        choice->textChecked = text;
        choice->haveAnnot = true;
        choice->annotChecked = annot;
        // Only states 2 and 0 add template 7 to a list; state 1 leaves both lists empty.
        if (templateState == 2)
            choice->checkedTemplates << templateInfo(7);
        else if (templateState == 0)
            choice->uncheckedTemplates << templateInfo(7);
        scene->SetPageLayerSelectInfo(choice);
    }
    // Rendering builds the scene under the choice, and the five probes are compared in the order
    // that probes returns them.
    QCOMPARE(probes(OfdPageRender::RenderImage(*scene, PagePixels::Param())), expected);
}

void TestOfdPageSceneAnnot::unreadableAnnotationFilesLeaveThePage_data()
{
    // listed is the file name inside Annots, and an empty value means the document has no
    // annotation list. saved is how many annotation nodes are kept.
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("saved");

    QTest::newRow("annotation list missing") << QString() << QByteArray() << 0;
    QTest::newRow("annotation file missing") << "Page_0/Missing.xml" << QByteArray() << 0;
    // The broken file is cut off mid-attribute, so it is not well-formed XML.
    QTest::newRow("annotation file broken") << "Page_0/Annot.xml" << QByteArray("<ofd:PageAnnot><ofd:Annot ID=") << 0;
    // An appearance whose Boundary is unreadable still keeps its annotation for saving, and the
    // annotation is listed as a row.
    QTest::newRow("appearance with an unreadable Boundary")
        << "Page_0/Annot.xml"
        << annotFile(QStringLiteral("<ofd:Annot ID=\"5\" Type=\"Path\"><ofd:Appearance Boundary=\"x y\">")
                     + box(6, QStringLiteral("0 0 10 10"), QStringLiteral("255 0 0"))
                     + QStringLiteral("</ofd:Appearance></ofd:Annot>"))
        << 1;
}

void TestOfdPageSceneAnnot::unreadableAnnotationFilesLeaveThePage()
{
    QFETCH(QString, listed);
    QFETCH(QByteArray, file);
    QFETCH(int, saved);

    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area><ofd:Content>"
                        "<ofd:Layer ID=\"2\">")
         + box(3, QStringLiteral("10 10 20 20"), QStringLiteral("0 0 255"))
         + QStringLiteral("</ofd:Layer></ofd:Content>")},
        QString(), QString(), AnnotationsElement);
    // With no list wanted, a list is still built for a default file and then removed, so the
    // document's Annotations element names an entry that is absent.
    addAnnotationList(entries, {listed.isEmpty() ? QStringLiteral("Page_0/Annot.xml") : listed});
    if (listed.isEmpty())
        entries.remove(QStringLiteral("Doc_0/Annots/Annotations.xml"));
    // Empty bytes mean no file is written, which covers the missing-file rows.
    if (!file.isEmpty())
        entries[QStringLiteral("Doc_0/Annots/") + listed] = file;

    const QSharedPointer<OfdPageScene> scene = sceneOf(OfdFixture::Open(entries));
    // The kept count is the same before and after listing and rendering build the scene.
    QCOMPARE(scene->GetOldAnnot().size(), saved);
    const QSharedPointer<OfdAnnotDataPage> page = scene->CreateOfdAnnotData();
    // In every case the page's own blue square still draws.
    QCOMPARE(PagePixels::NameAt(OfdPageRender::RenderImage(*scene, PagePixels::Param()), 15, 15), QStringLiteral("blue"));
    QCOMPARE(scene->GetOldAnnot().size(), saved);
    QCOMPARE(page->GetItems().size(), saved);
}

void TestOfdPageSceneAnnot::svgHasThePageSize_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96 dpi") << 96.0;
    // A screen of another resolution measures the page in more pixels; on
    // paper it is as large.
    QTest::newRow("120 dpi") << 120.0;
    // A fractional resolution checks that the page size does not drift when pixel counts are not
    // whole numbers.
    QTest::newRow("100.03 dpi") << 100.03;
}

void TestOfdPageSceneAnnot::svgHasThePageSize()
{
    QFETCH(double, dpi);
    // The resolution is set before the scene is made, so the scene measures its pixels at that
    // resolution. The ScreenDpi object restores the old value when the test ends.
    const ScreenDpi screen(dpi);
    const QSharedPointer<OfdPageScene> scene = sceneOf(OfdFixture::Open(annotatedPackage()));
    scene->TryCreateScene(true);
    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    verifySvgPage(svg, *scene);
    // Whatever the resolution, the stated size stays 100 × 100 mm.
    QCOMPARE(svgSizeMM(svg), QSizeF(100, 100));

    // The annotation shows in the picture.
    const double pxPerMM = OfdConvert::OfdMMToPixel(1.0);
    // ceil rounds up so the image covers the whole page; for example, 377.95 pixels become 378.
    const int side = int(std::ceil(100 * pxPerMM));
    const QImage picture = svgImage(svg, QSize(side, side));
    // NameAt is given the pixels-per-millimetre factor to turn 40,20 mm into picture pixels; that
    // point lies inside the path annotation.
    QCOMPARE(PagePixels::NameAt(picture, 40, 20, pxPerMM), QStringLiteral("red"));
}

void TestOfdPageSceneAnnot::svgDrawsWhatLiesUnderSealsAndHighlights_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("page");
    QTest::newRow("a black bar under a seal on white") << QStringLiteral("seal") << 1;
    QTest::newRow("squares under a highlight annotation") << QStringLiteral("highlight") << 1;
    QTest::newRow("a square under some of 300 separate highlights") << QStringLiteral("highlights") << 1;
    // A real sample file, checked on its page 2.
    QTest::newRow("a signature's text under its seal") << QStringLiteral("ofdrw/converter/n.ofd") << 2;
}

// An SVG renderer multiplies no colours either: the SVG shows what lies
// under seals and highlights as the page image does.
void TestOfdPageSceneAnnot::svgDrawsWhatLiesUnderSealsAndHighlights()
{
    QFETCH(QString, sample);
    QFETCH(int, page);
    QSharedPointer<OfdFileManage> document;
    if (sample == QLatin1String("seal")) {
        const SealFixtureKey key;
        document = OfdFixture::OpenPackage(ZipBuilder::ZipMap(SealFixture::SealOverInkPackage(key)));
    } else if (sample == QLatin1String("highlight")) {
        document = OfdFixture::Open(annotatedPackage());
    } else if (sample == QLatin1String("highlights")) {
        document = OfdFixture::Open(HostileFixture::SeparateHighlights(300));
    } else {
        TAVRO_REQUIRE_SAMPLES();
        document = OfdFixture::OpenFile(TestPaths::SampleFile(sample));
    }
    QVERIFY(document);
    const QSharedPointer<OfdPageScene> scene = sceneOf(document);
    // Data rows number pages from 1, while GetPageId takes a zero-based index.
    scene->SetPageId(document->GetPageId(page - 1));
    scene->TryCreateScene(true);
    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    verifySvgPage(svg, *scene);

    // The scene's own rendering at 150 dpi is the reference that the SVG picture is compared
    // against.
    const OfdRenderParam param = OfdRenderParam::AtDpi(150);
    const QImage expected = OfdPageRender::RenderImage(*scene, param);
    const QImage drawn = svgImage(svg, expected.size());
    const QImage under = PagePixels::UnderMultiplied(*scene, param);
    // These areas are in page units; the list must not be empty, or the loop would check nothing.
    const QList<QRectF> areas = OfdPageRender::MultipliedAreas(*scene);
    QVERIFY(!areas.isEmpty());
    for (const QRectF& area : areas) {
        // Each area is scaled by the zoom into pixels, and toAlignedRect rounds outward, so partly
        // covered pixels count too.
        const QRect pixels = QRectF(area.topLeft() * param.zoom, area.size() * param.zoom).toAlignedRect();
        // The test passes when fewer than 3% of the blocks in the area differ between the
        // reference and the SVG picture.
        const double unlike = PagePixels::UnlikeBlocks(expected, drawn, pixels, QTransform(), under);
        QVERIFY2(unlike < 0.03, qPrintable(QStringLiteral("%1 of what lies under %2,%3 is drawn otherwise")
                                               .arg(unlike)
                                               .arg(area.x())
                                               .arg(area.y())));
    }
}

// Patches over highlights apart from each other come from one drawing of
// the page, not one each: the page's items are drawn a few times whatever
// the number of highlights.
void TestOfdPageSceneAnnot::separateHighlightsShareADrawing()
{
    const QSharedPointer<OfdPageScene> scene = sceneOf(OfdFixture::Open(HostileFixture::SeparateHighlights(300)));
    scene->TryCreateScene(true);
    // 300 separate highlights give 300 multiplied areas, one per highlight.
    QCOMPARE(OfdPageRender::MultipliedAreas(*scene).size(), 300);
    // Counter draws nothing and only counts how often it is painted. It covers the scene rect, so
    // every full-page drawing paints it once.
    class Counter : public QGraphicsRectItem
    {
    public:
        using QGraphicsRectItem::QGraphicsRectItem;
        void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { ++paints; }
        int paints = 0;
    };
    // Added after the build, so the counter is painted only during SaveToSvg.
    Counter* counter = new Counter(scene->sceneRect());
    scene->addItem(counter);
    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    // The page once, then the drawing under the patches.
    QVERIFY2(counter->paints >= 2 && counter->paints <= 3,
             qPrintable(QStringLiteral("the page was drawn %1 times").arg(counter->paints)));
}

void TestOfdPageSceneAnnot::svgReportsAnOutputThatCannotBeWritten()
{
    const QSharedPointer<OfdPageScene> scene = sceneOf(OfdFixture::Open(annotatedPackage()));
    scene->TryCreateScene(true);

    QByteArray bytes;
    // A buffer opened read-only cannot be written, so SaveToSvg must report failure.
    QBuffer readOnly(&bytes);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QVERIFY(!scene->SaveToSvg(&readOnly));

    QTemporaryDir dir;
    // The parent directory does not exist, so the file cannot be opened for writing.
    QFile unwritable(dir.path() + QStringLiteral("/missing/page.svg"));
    QVERIFY(!scene->SaveToSvg(&unwritable));
    // The cast selects the device overload for the null argument.
    QVERIFY(!scene->SaveToSvg(static_cast<QIODevice*>(nullptr)));
}

void TestOfdPageSceneAnnot::svgOfASamplePage()
{
    TAVRO_REQUIRE_SAMPLES();
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::OpenFile(TestPaths::SampleFile(QStringLiteral("ofdrw/converter/signout.ofd")));
    QSharedPointer<OfdPageScene> scene = sceneOf(document);
    scene->SetPageId(document->GetPageId(0));
    scene->TryCreateScene(true);
    // The sample page must actually have annotation groups for the SVG check to cover them.
    QVERIFY(!scene->GetLayerManage()->GetAnnotGroups().isEmpty());

    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    verifySvgPage(svg, *scene);
}

void TestOfdPageSceneAnnot::fileLinksDrawOnlyTheirAppearance_data()
{
    // oneSpot places every link at the same spot; otherwise the links lie apart from each other.
    QTest::addColumn<bool>("oneSpot");
    QTest::addColumn<double>("zoom");
    QTest::newRow("apart, 100%") << false << 1.0;
    QTest::newRow("apart, 200%") << false << 2.0;
    QTest::newRow("at one spot, 100%") << true << 1.0;
    QTest::newRow("at one spot, 200%") << true << 2.0;
}

// Links of the document's annotation files, each an unpainted area, are
// drawn only as their appearances draw them: the reading view shows the
// page as it is without them, with nothing of its own over it, and the
// drawing of the page records nothing more for them, however many there
// are and wherever they lie.
void TestOfdPageSceneAnnot::fileLinksDrawOnlyTheirAppearance()
{
    QFETCH(bool, oneSpot);
    QFETCH(double, zoom);
    // Many links are used, so any per-link drawing would show up in the comparisons.
    const int count = 400;
    HostileFixture::Entries entries = HostileFixture::Links(count, oneSpot);
    const QSharedPointer<OfdPageScene> linked = sceneOf(OfdFixture::Open(entries));
    // The linked scene is opened first; the same entries with an empty annotation file then give
    // the same page without links.
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] = annotFile(QString());
    const QSharedPointer<OfdPageScene> plain = sceneOf(OfdFixture::Open(entries));
    linked->TryCreateScene(true);
    plain->TryCreateScene(true);
    // Each link becomes its own annotation group.
    QCOMPARE(linked->GetLayerManage()->GetAnnotGroups().size(), count);
    // One item for each link's area, none besides.
    QCOMPARE(linked->items().size(), plain->items().size() + count);

    OfdRenderParam param = PagePixels::Param();
    param.zoom = zoom;
    const QImage shown = PagePixels::OnScreen(*linked, param);
    QCOMPARE(PagePixels::NameAt(shown, 20, 20), QStringLiteral("red"));
    // The screen images must match pixel for pixel, so the links add nothing visible at this zoom.
    QVERIFY(shown == PagePixels::OnScreen(*plain, param));

    // QPicture records the paint commands, and size() is the byte size of that record. Equal sizes
    // mean the linked scene records no more drawing than the plain one.
    const auto recorded = [](OfdPageScene& scene) {
        QPicture picture;
        QPainter painter(&picture);
        scene.render(&painter, scene.sceneRect(), scene.sceneRect());
        painter.end();
        return picture.size();
    };
    QCOMPARE(recorded(*linked), recorded(*plain));
}

// QTEST_MAIN provides main; the included moc file supplies the meta-object code that Q_OBJECT
// needs for a class defined in this source file.
QTEST_MAIN(TestOfdPageSceneAnnot)
#include "tst_ofdpagesceneannot.moc"
