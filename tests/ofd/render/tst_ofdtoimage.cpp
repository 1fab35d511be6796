// Page images of packages held as bytes: each page at the pixel size of its
// page box and zoom, the page where its box puts it, and prepared scenes for
// the organiser; bytes that are no package change nothing.

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtoimage.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/pageresfixture.h"
#include "support/testpaths.h"
#include "support/zipbuilder.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Three pages: the document's A4 box, a box of its own (100 x 60 mm), and
// one of 50 x 80 mm whose blue square lies at 10..20 x 60..70 mm.
QByteArray threePages()
{
    const QString square = QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"10 60 10 10\" Fill=\"true\">"
        "<ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C"
        "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>");
    return ZipBuilder::ZipMap(OfdFixture::Package(
        {QString(), QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"),
         QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 50 80</ofd:PhysicalBox></ofd:Area>") + square}));
}

QSize pixelSize(const QSizeF& mm, float zoom)
{
    return QSize(int(OfdConvert::OfdMMToPixel(mm.width()) * zoom), int(OfdConvert::OfdMMToPixel(mm.height()) * zoom));
}

} // namespace

class TestOfdToImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imageSizeFollowsPageBoxAndZoom_data();
    void imageSizeFollowsPageBoxAndZoom();
    void samplePagesRenderAtTheirBoxes();
    void invoiceQrCodesRead_data();
    void invoiceQrCodesRead();
    void bytesThatAreNoPackageChangeNothing();
    void pagesOutOfRangeGiveNothing();
    void sceneIsPreparedForTheOrganiser();
    void pageResourcesDrawOnTheirPageOnly_data();
    void pageResourcesDrawOnTheirPageOnly();
};

void TestOfdToImage::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}


void TestOfdToImage::imageSizeFollowsPageBoxAndZoom_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("A4 at 1") << 0 << 1.0f << QSizeF(210, 297);
    QTest::newRow("A4 at 0.25") << 0 << 0.25f << QSizeF(210, 297);
    QTest::newRow("own box at 1") << 1 << 1.0f << QSizeF(100, 60);
    QTest::newRow("own box at 5") << 1 << 5.0f << QSizeF(100, 60);
    QTest::newRow("square page at 2") << 2 << 2.0f << QSizeF(50, 80);
    QTest::newRow("square page at 5") << 2 << 5.0f << QSizeF(50, 80);
}

void TestOfdToImage::imageSizeFollowsPageBoxAndZoom()
{
    QFETCH(int, page);
    QFETCH(float, zoom);
    QFETCH(QSizeF, mm);
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(threePages(), 0));
    QCOMPARE(pages.GetPageCount(), 3);
    const QImage image = pages.GetPageImage(page, zoom).toImage();
    QCOMPARE(image.size(), pixelSize(mm, zoom));
    if (page == 2) {
        const double pxPerMM = OfdConvert::PxOfOneMM * zoom;
        QCOMPARE(PagePixels::NameAt(image, 15, 65, pxPerMM), QStringLiteral("blue"));
        QCOMPARE(PagePixels::NameAt(image, 8, 65, pxPerMM), QStringLiteral("white"));
        QCOMPARE(PagePixels::NameAt(image, 15, 72, pxPerMM), QStringLiteral("white"));
    } else {
        QCOMPARE(PagePixels::InkCount(image, QRectF(QPointF(0, 0), mm), OfdConvert::PxOfOneMM * zoom), 0);
    }
}

// A package read from disk: every page at its own box, with ink.
void TestOfdToImage::samplePagesRenderAtTheirBoxes()
{
    TAVRO_REQUIRE_SAMPLES();
    QFile file(TestPaths::SampleFile(QStringLiteral("ofdrw/converter/draw_param_ref.ofd")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(file.readAll(), 0));
    QVERIFY(pages.GetPageCount() > 1);
    const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
    for (int i = 0; i < pages.GetPageCount(); ++i) {
        const QRectF box = document->GetPageArea(document->GetPageId(i), OFD_AreaType_PhysicalBox);
        const QImage image = pages.GetPageImage(i, 1.5f).toImage();
        QCOMPARE(image.size(), pixelSize(box.size(), 1.5f));
        QVERIFY(PagePixels::InkCount(image, QRectF(QPointF(0, 0), box.size()), OfdConvert::PxOfOneMM * 1.5) > 0);
    }
}

// Electronic invoices carry their QR code as a JBIG2 image: it is drawn
// well enough for a reader to decode it from the page image.
void TestOfdToImage::invoiceQrCodesRead_data()
{
    QTest::addColumn<QString>("sample");
    QTest::newRow("file, GBIG2") << "ofdrw/converter/1.ofd";
    QTest::newRow("file, GBIG2, another") << "ofdrw/layout/keyword2.ofd";
    QTest::newRow("file, JB2") << "ofdrw/layout/no_page_container.ofd";
}

void TestOfdToImage::invoiceQrCodesRead()
{
    QFETCH(QString, sample);
    TAVRO_REQUIRE_SAMPLES();
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed: scripts/install-deps.sh installs it");
    QFile file(TestPaths::SampleFile(sample));
    QVERIFY(file.open(QIODevice::ReadOnly));
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(file.readAll(), 0));
    const QImage image = pages.GetPageImageAtDpi(0, 200);
    QVERIFY(!image.isNull());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    QVERIFY(image.save(path));

    QProcess reader;
    reader.start(zbar, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                        QStringLiteral("-Sqrcode.enable"), path});
    QVERIFY(reader.waitForFinished(60000));
    const QByteArray code = reader.readAllStandardOutput().trimmed();
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    // An invoice's code: format version, kind, code, number, amount, ...
    QVERIFY2(code.startsWith("01,"), code.constData());
}

void TestOfdToImage::bytesThatAreNoPackageChangeNothing()
{
    OfdToImage pages;
    QVERIFY(!pages.ParseOfdData(QByteArray("not a package"), 0));
    QCOMPARE(pages.GetPageCount(), 0);
    QVERIFY(pages.GetFileManage().isNull());

    QVERIFY(pages.ParseOfdData(threePages(), 0));
    const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
    QVERIFY(!pages.ParseOfdData(QByteArray("PK\x03\x04 cut short"), 0));
    QCOMPARE(pages.GetFileManage(), document);
    QCOMPARE(pages.GetPageCount(), 3);

    // A package without its document opens but does not parse.
    QVERIFY(!pages.ParseOfdData(ZipBuilder::ZipMap({{"OFD.xml", "<ofd:OFD/>"}}), 0));
    QCOMPARE(pages.GetPageCount(), 0);
    QVERIFY(pages.GetPageImage(0, 1).isNull());
}

void TestOfdToImage::pagesOutOfRangeGiveNothing()
{
    OfdToImage pages;
    QVERIFY(pages.GetPageImage(0, 1).isNull());
    QVERIFY(pages.GetPageScene(0).isNull());
    QVERIFY(pages.ParseOfdData(threePages(), 0));
    for (int index : {-1, 3}) {
        QVERIFY(pages.GetPageImage(index, 1).isNull());
        QVERIFY(pages.GetPageScene(index).isNull());
    }
}

// The organiser takes each page's scene unbuilt and builds it when shown;
// the scene lives on without the widget that prepared it.
void TestOfdToImage::sceneIsPreparedForTheOrganiser()
{
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(threePages(), 0));
    OfdToImage other;
    QVERIFY(other.ParseOfdData(threePages(), 0));
    QVERIFY(pages.GetFileId() != other.GetFileId());
    QCOMPARE(pages.GetFileId(), pages.GetFileManage()->GetFileId());

    const QSharedPointer<OfdPageScene> scene = pages.GetPageScene(2);
    QVERIFY(scene);
    QVERIFY(!scene->IsBuilt());
    QVERIFY(scene->views().isEmpty());
    QCOMPARE(scene->GetPageWidthPixel(), OfdConvert::OfdMMToPixel(50.0));
    QCOMPARE(scene->GetPageHeightPixel(), OfdConvert::OfdMMToPixel(80.0));
    QCOMPARE(scene->GetFileId(), pages.GetFileId());
    QVERIFY(scene->GetFormOfdPage() == nullptr);
    scene->TryCreateScene(true);
    QCOMPARE(PagePixels::NameAt(OfdPageRender::RenderImage(*scene, PagePixels::Param()), 15, 65), QStringLiteral("blue"));
}

void TestOfdToImage::pageResourcesDrawOnTheirPageOnly_data()
{
    QTest::addColumn<double>("pxPerMM");
    QTest::newRow("about 100 %") << 4.0;
    QTest::newRow("about 200 %") << 8.0;
}

// The first page's picture and text come from the resources it names
// itself; the second page's picture of the same ID is the document's. The
// page images, and the image files an export writes, show both.
void TestOfdToImage::pageResourcesDrawOnTheirPageOnly()
{
    QFETCH(double, pxPerMM);
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(PageResFixture::Zip(), 0));
    const QPointF picture = PageResFixture::PictureBox().center();
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("blue")};
    const QImage first = OfdPageRender::RenderImage(pages.GetFileManage(), 1, PagePixels::Param(pxPerMM));
    QCOMPARE(PagePixels::NameAt(first, picture.x(), picture.y(), pxPerMM), colours[0]);
    QVERIFY(PagePixels::DarkCount(first, PageResFixture::TextBox(), pxPerMM) > 0);
    const QImage second = OfdPageRender::RenderImage(pages.GetFileManage(), 2, PagePixels::Param(pxPerMM));
    QCOMPARE(PagePixels::NameAt(second, picture.x(), picture.y(), pxPerMM), colours[1]);

    QTemporaryDir dir;
    const QStringList names = {dir.filePath(QStringLiteral("1.png")), dir.filePath(QStringLiteral("2.png"))};
    QCOMPARE(OfdPageExport(OfdExportAsk::Quiet()).ExportImages({pages.GetPageScene(0), pages.GetPageScene(1)}, names,
                                                              QStringLiteral("png")),
             2);
    for (int i = 0; i < 2; ++i) {
        const QImage exported(names[i]);
        const double scale = exported.width() / 100.0;
        QCOMPARE(PagePixels::NameAt(exported, picture.x(), picture.y(), scale), colours[i]);
    }
}

QTEST_MAIN(TestOfdToImage)
#include "tst_ofdtoimage.moc"
