// Packages that once made the reader run for minutes or take gigabytes, one
// per cause, through open and page image: each page ends drawn in part or
// not at all, with a warning, and what can be drawn is.

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtoimage.h"
#include "support/hostilefixture.h"
#include "support/pagepixels.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QRegularExpression>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <poppler-qt5.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// A diagnostic of either level: the older ones are debug messages.
void IgnoreWarning(const QString& pattern)
{
    static const QRegularExpression warnings(QStringLiteral("not finite|drawn as A4|refused"));
    QTest::ignoreMessage(warnings.match(pattern).hasMatch() ? QtWarningMsg : QtDebugMsg, QRegularExpression(pattern));
}

// What the call writes to the process's standard error (where Poppler
// reports what it cannot draw).
QByteArray StandardErrorOf(const std::function<void()>& call)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArray("no file for the standard error");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestHostilePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageEndsBoundedWithAWarning_data();
    void pageEndsBoundedWithAWarning();
    void annotationFileNamedOftenIsReadOnce();
    void partTooCostlyToParseIsRefused_data();
    void partTooCostlyToParseIsRefused();
    void textOfUnplaceableMatrixExportsWithoutIt_data();
    void textOfUnplaceableMatrixExportsWithoutIt();
    void partNamedOftenIsParsedOnce_data();
    void partNamedOftenIsParsedOnce();
    void pagesNamingOnePartExportOneAtATime();
    void pagesNamingOnePartParseItOnce();
    void pagesOfOneIdDrawTheirOwnContent();
    void numberNotFiniteLeavesOutOnlyItsOwner_data();
    void numberNotFiniteLeavesOutOnlyItsOwner();
};

void TestHostilePages::initTestCase()
{
    // The messages this test expects are debug messages of the tavro.*
    // categories, which are off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("tavro.*.debug=true"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestHostilePages::pageEndsBoundedWithAWarning_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("warning");
    // Where the page shows red (the square at 10..30 mm), in mm; a null
    // point when nothing is to be seen; the page's pixel count at most.
    QTest::addColumn<QPointF>("red");
    QTest::addColumn<qint64>("maxPixels");

    const qint64 a4 = qint64(OfdConvert::OfdMMToPixel(210.0) + 1) * qint64(OfdConvert::OfdMMToPixel(297.0) + 1);
    QTest::newRow("1: a composite unit using itself")
        << HostileFixture::SelfReferencingComposite(12) << 1.0f << "composite unit 1 uses itself" << QPointF(20, 20)
        << a4;
    QTest::newRow("1: many paths on one spot")
        << HostileFixture::StackedPaths(5000) << 1.0f << QString() << QPointF(20, 20) << a4;
    QTest::newRow("2: a text object of 150,000 characters")
        << HostileFixture::LongText(150000) << 0.5f << "150000 characters: only the first 100000 drawn" << QPointF()
        << a4;
    QTest::newRow("3: one character of 200,000 glyphs")
        << HostileFixture::ManyGlyphs(200000) << 0.5f << "200000 glyphs at one character: only the first 256"
        << QPointF() << a4;
    QTest::newRow("6: a page 5,000 mm wide")
        << HostileFixture::PageOfBox(QStringLiteral("0 0 5000 5000")) << 1.0f << "page image of .* pixels drawn at zoom"
        << QPointF(20, 20) << OfdPageScene::MaxPageImagePixels;
    QTest::newRow("6: a page of 1e308 mm")
        << HostileFixture::PageOfBox(QStringLiteral("0 0 1e308 1e308")) << 1.0f << "page side of .* cut to 1000000"
        << QPointF() << OfdPageScene::MaxPageImagePixels;
    QTest::newRow("a draw parameter Relative to the next, 20,000 deep")
        << HostileFixture::DrawParamChain(20000) << 1.0f << QString() << QPointF(20, 20) << a4;
    QTest::newRow("a composite unit holding the next, 20,000 deep")
        << HostileFixture::CompositeChain(20000) << 1.0f << QString() << QPointF(20, 20) << a4;
    QTest::newRow("an image announcing 20,000 x 20,000 pixels, drawn at 1e308 and three times 5 m wide")
        << HostileFixture::JpegClaimingHugeSize(20000, 3, QStringLiteral("1e308")) << 1.0f
        << "image drawn at a size that is not finite" << QPointF(20, 20) << a4;
    QTest::newRow("no page area on the page or the document")
        << HostileFixture::NoPageArea() << 1.0f << "drawn as A4" << QPointF(20, 20) << a4;
    QTest::newRow("6: a page of no number")
        << HostileFixture::PageOfBox(QStringLiteral("0 0 nan nan")) << 1.0f << "page side is not a number" << QPointF()
        << qint64(0);
    QTest::newRow("a JBIG2 image announcing 2^31 - 1 pixels wide")
        << HostileFixture::Jbig2ClaimingSize(0x7fffffff, 16) << 1.0f << "image too large, not drawn" << QPointF(20, 20)
        << a4;
}

void TestHostilePages::pageEndsBoundedWithAWarning()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(float, zoom);
    QFETCH(QString, warning);
    QFETCH(QPointF, red);
    QFETCH(qint64, maxPixels);
    if (!warning.isEmpty())
        IgnoreWarning(warning);

    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(entries), 0));
    QCOMPARE(pages.GetPageCount(), 1);
    const QImage image = pages.GetPageImage(0, zoom).toImage();
    QVERIFY(qint64(image.width()) * image.height() <= maxPixels);
    if (maxPixels == 0) {
        QVERIFY(image.isNull());
        return;
    }
    QVERIFY(!image.isNull());
    if (!red.isNull()) {
        // The page is drawn at the zoom the image has, whatever was asked.
        const double pxPerMM = image.width() / (pages.GetPageScene(0)->GetPageWidth());
        QCOMPARE(PagePixels::NameAt(image, red.x(), red.y(), pxPerMM), QStringLiteral("red"));
    } else {
        QVERIFY(PagePixels::InkCount(image, QRectF(0, 0, 200, 200), OfdConvert::PxOfOneMM * zoom) > 0
                || warning.contains(QStringLiteral("cut")));
    }
}

// The list names one page's file 5,000 times: its annotations are read and
// drawn once.
void TestHostilePages::annotationFileNamedOftenIsReadOnce()
{
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("more than once: 4999 repeats skipped")));
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(HostileFixture::RepeatedAnnotationFile(5000)), 0));
    const QSharedPointer<OfdXmlAnnotationManage> group = pages.GetFileManage()->GetPageAnnotGroup(1);
    QVERIFY(group);
    QCOMPARE(group->AnnotationCount(), 1);
    const QImage image = pages.GetPageImage(0, 1).toImage();
    QCOMPARE(PagePixels::NameAt(image, 55, 45, OfdConvert::PxOfOneMM), QStringLiteral("blue"));
    QCOMPARE(PagePixels::NameAt(image, 20, 20, OfdConvert::PxOfOneMM), QStringLiteral("red"));
}

// A part past the size or attribute bounds is refused before any XML reader
// sees it: its page stays blank (the document does not open) and the rest
// of the document is drawn.
void TestHostilePages::partTooCostlyToParseIsRefused_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a page part past the XML part size")
        << HostileFixture::LargeSecondPage(int(OfdFileReader::MaxXmlPartSize)) << "too large, refused" << true;
    QTest::newRow("a page element of 200,000 attributes")
        << HostileFixture::ManyAttributesOnSecondPage(200000) << "XML part refused.*an element of 2000.. attributes" << true;
    QTest::newRow("elements of 200 attributes, 5,000 of them")
        << HostileFixture::ManyElementsOfManyAttributes(5000, 200) << "XML part refused.*more than 64 attributes"
        << true;
    QTest::newRow("a signature list root of 200,000 attributes")
        << HostileFixture::SignatureListOfManyAttributes(200000) << "XML part refused.*an element of 2000.. attributes"
        << true;
    QTest::newRow("a Document.xml root of 200,000 attributes")
        << HostileFixture::ManyAttributesInDocument(200000) << "XML part refused.*an element of 2000.. attributes" << false;
}

void TestHostilePages::partTooCostlyToParseIsRefused()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(QString, warning);
    QFETCH(bool, opens);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    OfdToImage pages;
    QCOMPARE(pages.ParseOfdData(ZipBuilder::ZipMap(entries), 0) && pages.GetPageCount() > 0, opens);
    if (!opens)
        return;
    QCOMPARE(pages.GetPageCount(), 2);
    const QImage first = pages.GetPageImage(0, 1).toImage();
    QCOMPARE(PagePixels::NameAt(first, 20, 20, OfdConvert::PxOfOneMM), QStringLiteral("red"));
    const QImage second = pages.GetPageImage(1, 1).toImage();
    QVERIFY(!second.isNull());
    QCOMPARE(PagePixels::InkCount(second, QRectF(0, 0, 200, 200), OfdConvert::PxOfOneMM), 0);
}

// A text object whose matrix puts its characters nowhere (no number), or
// past any page, leaves them out of the PDF's text layer; the page is still
// exported, with its other text and its drawing.
void TestHostilePages::textOfUnplaceableMatrixExportsWithoutIt_data()
{
    QTest::addColumn<QString>("ctm");
    QTest::newRow("no number for the offset") << "0 1 1 0 nan nan";
    QTest::newRow("no number for the scale") << "nan 0 0 nan 0 0";
    QTest::newRow("an infinite offset") << "1 0 0 1 inf 0";
    QTest::newRow("a scale of 1e300") << "1e300 0 0 1e300 0 0";
    // Kilometres away, each character as wide: a font scaled by millions.
    QTest::newRow("a shear of 1e6") << "1 0 1e6 1 0 0";
    QTest::newRow("a shear of -3e9") << "1 0 -3e9 1 0 0";
}

void TestHostilePages::textOfUnplaceableMatrixExportsWithoutIt()
{
    QFETCH(QString, ctm);
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(HostileFixture::TextOfMatrix(ctm)), 0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    QVERIFY(exporter.ExportPdf({pages.GetPageScene(0)}, path));

    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf && pdf->numPages() == 1);
    std::unique_ptr<Poppler::Page> page(pdf->page(0));
    QVERIFY2(page->text(QRectF()).contains(QStringLiteral("World")), qPrintable(page->text(QRectF())));
    QVERIFY2(!page->text(QRectF()).contains(QStringLiteral("Hello")), qPrintable(page->text(QRectF())));
    QImage image;
    // Drawn without a complaint: no character scaled past what a reader
    // can draw.
    const QByteArray complaints = StandardErrorOf([&] { image = page->renderToImage(72, 72); });
    QVERIFY2(complaints.isEmpty(), complaints.constData());
    QCOMPARE(PagePixels::NameAt(image, 20, 20, 72 / 25.4), QStringLiteral("red"));
}

// One part named again and again (as public or document resources, or as
// the content of many template IDs) is parsed and kept once: the page is
// drawn from it as if it were named once.
void TestHostilePages::partNamedOftenIsParsedOnce_data()
{
    QTest::addColumn<HostileFixture::Entries>("entries");
    QTest::addColumn<int>("resourceParts");
    QTest::newRow("a PublicRes part of 5,000 draw parameters named 2,000 times")
        << HostileFixture::ResourcePartNamedOften(QStringLiteral("PublicRes"), 2000, 5000) << 1;
    QTest::newRow("a DocumentRes part of 5,000 draw parameters named 2,000 times")
        << HostileFixture::ResourcePartNamedOften(QStringLiteral("DocumentRes"), 2000, 5000) << 1;
    QTest::newRow("a template part of 1,000 paths under 2,000 template IDs")
        << HostileFixture::TemplatePartNamedOften(2000, 1000) << 0;
}

void TestHostilePages::partNamedOftenIsParsedOnce()
{
    QFETCH(HostileFixture::Entries, entries);
    QFETCH(int, resourceParts);
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(entries), 0));
    const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
    QCOMPARE(document->GetResManage()->GetResList().size(), resourceParts);
    if (resourceParts == 0) {
        // Every template ID of the part has the one template page.
        QVERIFY(document->GetTemplatePage(100));
        QCOMPARE(document->GetTemplatePage(2099), document->GetTemplatePage(100));
    }
    const QImage image = pages.GetPageImage(0, 1).toImage();
    QCOMPARE(PagePixels::NameAt(image, 20, 20, OfdConvert::PxOfOneMM), QStringLiteral("red"));
    if (resourceParts == 0)
        QCOMPARE(PagePixels::NameAt(image, 110, 110, OfdConvert::PxOfOneMM), QStringLiteral("blue"));
}

// Pages that all name one content part each draw it, and a PDF of them is
// written a page at a time: each page is given back once written.
void TestHostilePages::pagesNamingOnePartExportOneAtATime()
{
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(HostileFixture::PagePartNamedOften(120, 300)), 0));
    QCOMPARE(pages.GetPageCount(), 120);
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (int i = 0; i < pages.GetPageCount(); ++i)
        scenes << pages.GetPageScene(i);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    exporter.SetPdfDpi(72);
    QVERIFY(exporter.ExportPdf(scenes, path));
    for (const QSharedPointer<OfdPageScene>& scene : qAsConst(scenes))
        QVERIFY(!scene->IsBuilt());

    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf && pdf->numPages() == 120);
    std::unique_ptr<Poppler::Page> last(pdf->page(119));
    QCOMPARE(PagePixels::NameAt(last->renderToImage(72, 72), 20, 20, 72 / 25.4), QStringLiteral("red"));
}

// Pages 1 to 3 name one part (page 3 by another spelling of it), pages 4
// to 6 another one, drawn in green.
HostileFixture::Entries TwoPartsNamedOften()
{
    HostileFixture::Entries entries = HostileFixture::PagePartNamedOften(6, 30);
    const QString first = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
    entries[QStringLiteral("Doc_0/Pages/Page_1/Content.xml")] = QByteArray(entries[first]).replace("0 0 255", "0 255 0");
    QByteArray& document = entries[QStringLiteral("Doc_0/Document.xml")];
    document.replace("ID=\"3\" BaseLoc=\"Pages/Page_0/", "ID=\"3\" BaseLoc=\"/Doc_0/Pages/Page_0/");
    for (const char* id : {"4", "5", "6"})
        document.replace(QByteArray("ID=\"") + id + "\" BaseLoc=\"Pages/Page_0/",
                         QByteArray("ID=\"") + id + "\" BaseLoc=\"Pages/Page_1/");
    return entries;
}

// The first object of the page's parse; null before one.
QWeakPointer<OfdPageItem> FirstObject(const QSharedPointer<OfdFileManage>& document, int index)
{
    const QSharedPointer<OfdPageItemManage> objects = document->GetXmlPageAt(index)->GetPageItemManage();
    return objects && !objects->items.isEmpty() ? objects->items.first().toWeakRef() : QWeakPointer<OfdPageItem>();
}

// Pages that name one content part show one parse of it: exporting them,
// and then taking their text, parses it once however many pages name it.
// Once no page is built, the parse of the part let go last stays for the
// next page, and no other part's: a document of many such parts is not
// held whole.
void TestHostilePages::pagesNamingOnePartParseItOnce()
{
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(TwoPartsNamedOften()), 0));
    const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
    QCOMPARE(pages.GetPageCount(), 6);
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (int i = 0; i < pages.GetPageCount(); ++i)
        scenes << pages.GetPageScene(i);

    // The first page built and given back: its part's parse stays.
    scenes[0]->TryCreateScene(true);
    QVERIFY(scenes[0]->ReleaseItems());
    const QWeakPointer<OfdPageItem> first = FirstObject(document, 0);
    QVERIFY(first);
    QTemporaryDir dir;
    OfdPageExport exporter(OfdExportAsk::Quiet());
    exporter.SetPdfDpi(72);
    QVERIFY(exporter.ExportPdf(scenes.mid(0, 3), dir.filePath(QStringLiteral("first.pdf"))));
    QCOMPARE(OfdPageExport::PageTexts(scenes.mid(0, 3)).size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!scenes[i]->IsBuilt());
        QVERIFY2(FirstObject(document, i) == first, qPrintable(QStringLiteral("page %1").arg(i + 1)));
    }

    const QString path = dir.filePath(QStringLiteral("all.pdf"));
    QVERIFY(exporter.ExportPdf(scenes, path));
    QVERIFY(first.isNull());
    QVERIFY(FirstObject(document, 3));
    QCOMPARE(FirstObject(document, 5), FirstObject(document, 3));
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
    QVERIFY(pdf && pdf->numPages() == 6);
    const QStringList colours{QStringLiteral("blue"), QStringLiteral("blue"), QStringLiteral("blue"),
                              QStringLiteral("green"), QStringLiteral("green"), QStringLiteral("green")};
    for (int i = 0; i < 6; ++i) {
        const QImage image = std::unique_ptr<Poppler::Page>(pdf->page(i))->renderToImage(72, 72);
        QCOMPARE(PagePixels::NameAt(image, 20, 20, 72 / 25.4), QStringLiteral("red"));
        QCOMPARE(PagePixels::NameAt(image, 11, 101, 72 / 25.4), colours[i]);
    }
}

// Two pages of one page ID: the organiser's pictures and scenes of each
// draw what its own Page element names, and the annotation list's entry
// and the seal stamp of that ID are the first page's alone.
void TestHostilePages::pagesOfOneIdDrawTheirOwnContent()
{
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(ZipBuilder::ZipMap(HostileFixture::PagesOfOneId(true)), 0));
    const QStringList squares{QStringLiteral("red"), QStringLiteral("blue")};
    const QStringList annotation{QStringLiteral("blue"), QStringLiteral("white")};
    for (int i = 0; i < 2; ++i) {
        const QImage image = pages.GetPageImage(i, 1).toImage();
        QCOMPARE(PagePixels::NameAt(image, 20, 20, OfdConvert::PxOfOneMM), squares[i]);
        QCOMPARE(PagePixels::NameAt(image, 56, 44, OfdConvert::PxOfOneMM), annotation[i]);
        const QSharedPointer<OfdPageScene> scene = pages.GetPageScene(i);
        QCOMPARE(scene->GetPageIndex(), i);
        QCOMPARE(scene->GetAnnotFromFile().size(), 1 - i);
    }
}

// A number that is not finite (or is not once in pixels) where it places
// something leaves that out: the object, or the clip area, it belongs to.
// The page draws and reads as if that were not there; everything else on
// it stays as it was.
void TestHostilePages::numberNotFiniteLeavesOutOnlyItsOwner_data()
{
    QTest::addColumn<QString>("objects");
    // The page as it should draw: without what was left out.
    QTest::addColumn<QString>("without");

    const auto path = [](const QString& attributes, const QString& data) {
        return QStringLiteral("<ofd:PathObject ID=\"4\" Boundary=\"%1\" Fill=\"true\" Stroke=\"false\" %2>"
                              "<ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>%3</ofd:AbbreviatedData>"
                              "</ofd:PathObject>")
            .arg(attributes.contains(QLatin1String("Boundary=")) ? QString() : QStringLiteral("50 10 40 40"),
                 attributes, data)
            .replace(QLatin1String("Boundary=\"\" "), QString());
    };
    const QString square = QStringLiteral("M 0 0 L 40 0 L 40 40 L 0 40 C");
    const auto text = [](const QString& codeAttributes, const QString& objectAttributes = QString()) {
        return QStringLiteral("<ofd:TextObject ID=\"6\" Boundary=\"10 80 80 10\" Font=\"5\" Size=\"6\" %1>"
                              "<ofd:TextCode X=\"0\" Y=\"7\" %2>Hello</ofd:TextCode></ofd:TextObject>")
            .arg(objectAttributes, codeAttributes);
    };
    QTest::newRow("path data: nan") << path(QString(), QStringLiteral("M 0 0 L 40 0 L 40 nan L 0 40 C")) << QString();
    QTest::newRow("path data: inf") << path(QString(), QStringLiteral("M 0 0 L 40 0 L inf 40 L 0 40 C")) << QString();
    QTest::newRow("path data: 1e308 mm, past any number in pixels")
        << path(QString(), QStringLiteral("M 0 0 L 40 0 L 1e308 40 L 0 40 C")) << QString();
    QTest::newRow("object CTM: nan") << path(QStringLiteral("CTM=\"nan 0 0 1 0 0\""), square) << QString();
    QTest::newRow("object CTM: inf offset") << path(QStringLiteral("CTM=\"1 0 0 1 inf 0\""), square) << QString();
    QTest::newRow("object CTM: offset of 1e308 mm")
        << path(QStringLiteral("CTM=\"1 0 0 1 0 1e308\""), square) << QString();
    QTest::newRow("object Boundary: nan")
        << path(QStringLiteral("Boundary=\"nan 10 40 40\""), square) << QString();
    QTest::newRow("object Boundary: 1e39, past single precision")
        << path(QStringLiteral("Boundary=\"50 10 1e39 40\""), square) << QString();
    QTest::newRow("text DeltaX: nan") << text(QStringLiteral("DeltaX=\"5 nan 5 5\"")) << QString();
    QTest::newRow("text DeltaX: a run of inf") << text(QStringLiteral("DeltaX=\"g 4 inf\"")) << QString();
    QTest::newRow("text DeltaX: offsets summing past any number")
        << text(QStringLiteral("DeltaX=\"1e308 1e308 1e308 1e308\"")) << QString();
    QTest::newRow("text DeltaY: nan") << text(QStringLiteral("DeltaY=\"g 4 nan\"")) << QString();
    QTest::newRow("text X: inf") << text(QStringLiteral("DeltaX=\"g 4 5\"")).replace("X=\"0\"", "X=\"inf\"")
                                 << QString();
    QTest::newRow("text CTM: nan") << text(QString(), QStringLiteral("CTM=\"nan 0 0 nan 0 0\"")) << QString();
    QTest::newRow("composite object CTM: nan")
        << QStringLiteral("<ofd:CompositeObject ID=\"7\" ResourceID=\"20\" Boundary=\"50 10 40 40\" "
                          "CTM=\"1 0 0 1 nan 0\"/>")
        << QString();
    const auto area = [](const char* ctm, const char* boundary) {
        return HostileFixture::ClipArea(QString::fromLatin1(ctm), QString::fromLatin1(boundary));
    };
    const QString clippedByOne = HostileFixture::ClippedSquare(QString());
    QTest::newRow("clip area Boundary: nan") << HostileFixture::ClippedSquare(area("", "nan 0 10 10")) << clippedByOne;
    QTest::newRow("clip area CTM: inf")
        << HostileFixture::ClippedSquare(area("inf 0 0 inf 0 0", "0 0 10 10")) << clippedByOne;
    QTest::newRow("clip area CTM: nan offset")
        << HostileFixture::ClippedSquare(area("1 0 0 1 nan nan", "0 0 10 10")) << clippedByOne;
    QTest::newRow("clip path CTM: nan")
        << HostileFixture::ClippedSquare(area("", "0 0 10 10").replace("Boundary=", "CTM=\"nan 0 0 1 0 0\" Boundary="))
        << clippedByOne;
    QTest::newRow("clip path data: nan")
        << HostileFixture::ClippedSquare(area("", "0 0 10 10").replace("L 35 25", "L nan 25")) << clippedByOne;
    QTest::newRow("clip area mapped past any number")
        << HostileFixture::ClippedSquare(area("1e300 0 0 1e300 0 0", "0 0 10 10").replace("M 25 25", "M 1e10 25"))
        << clippedByOne;
}

void TestHostilePages::numberNotFiniteLeavesOutOnlyItsOwner()
{
    QFETCH(QString, objects);
    QFETCH(QString, without);
    // A composite unit of a green square, for the composite object.
    const auto pages = [](const QString& inner) {
        HostileFixture::Entries entries = HostileFixture::SquareAndText(inner);
        entries[QStringLiteral("Doc_0/Res.xml")].replace(
            "</ofd:Fonts>",
            "</ofd:Fonts><ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"20\" Width=\"40\" Height=\"40\">"
            "<ofd:Content><ofd:PathObject ID=\"21\" Boundary=\"0 0 40 40\" Fill=\"true\" Stroke=\"false\">"
            "<ofd:FillColor Value=\"0 255 0\"/><ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C"
            "</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>"
            "</ofd:CompositeGraphicUnits>");
        auto document = QSharedPointer<OfdToImage>::create();
        document->ParseOfdData(ZipBuilder::ZipMap(entries), 0);
        return document;
    };
    const QSharedPointer<OfdToImage> hostile = pages(objects);
    const QSharedPointer<OfdToImage> expected = pages(without);
    QCOMPARE(hostile->GetPageCount(), 1);
    // Left out where the page is read, so that no road meets it.
    const auto objectCount = [](const QSharedPointer<OfdToImage>& document) {
        const QSharedPointer<OfdPageScene> scene = document->GetPageScene(0);
        scene->TryCreateScene(true);
        int count = 0;
        for (QGraphicsItem* item : scene->items())
            count += qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()) != nullptr;
        return count;
    };
    QCOMPARE(objectCount(hostile), objectCount(expected));
    const QImage drawn = hostile->GetPageImage(0, 1).toImage();
    QCOMPARE(PagePixels::NameAt(drawn, 20, 20, OfdConvert::PxOfOneMM), QStringLiteral("red"));
    QVERIFY(drawn == expected->GetPageImage(0, 1).toImage());
    QCOMPARE(OfdPageExport::PageTexts({hostile->GetPageScene(0)}),
             OfdPageExport::PageTexts({expected->GetPageScene(0)}));
}

QTEST_MAIN(TestHostilePages)
#include "tst_hostilepages.moc"
