// Pages built into scenes and painted offscreen: the pixels show where path
// and image objects land, what clips and Boundaries cut, how layers and
// templates stack and what stays hidden.

#include "common/appparam.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/render/ofdgraphicscover.h"
#include "ofd/render/ofdgraphicsimage.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdopacitylayer.h"
#include "ofd/render/ofdpagescene.h"
#include "support/hostilefixture.h"
#include "support/jbig2fixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/pageresfixture.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

namespace {

const QString Area = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:Area>");

QString layer(const QString& inner, const QString& type = QStringLiteral("Body"), int id = 2)
{
    return QStringLiteral("<ofd:Layer ID=\"%1\" Type=\"%2\">%3</ofd:Layer>").arg(id).arg(type, inner);
}

QString content(const QString& layers)
{
    return Area + QStringLiteral("<ofd:Content>") + layers + QStringLiteral("</ofd:Content>");
}

// A filled, unstroked path object.
QString filled(int id, const QString& boundary, const QString& data,
               const QString& colour = QStringLiteral("255 0 0"), const QString& attrs = QString(),
               const QString& children = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\" %3>"
                          "<ofd:FillColor Value=\"%4\"/>%5<ofd:AbbreviatedData>%6</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(boundary, attrs, colour, children, data);
}

// A black stroked path object.
QString stroked(int id, const QString& boundary, const QString& data, const QString& attrs)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" %3>"
                          "<ofd:AbbreviatedData>%4</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, attrs, data);
}

QString square(double from, double to)
{
    return QStringLiteral("M %1 %1 L %2 %1 L %2 %2 L %1 %2 C").arg(from).arg(to);
}

QSharedPointer<OfdFileManage> openPage(const QString& pageInner, const QString& resInner = QString(),
                                       const QMap<QString, QByteArray>& extra = {})
{
    QMap<QString, QByteArray> entries = OfdFixture::Package({pageInner}, resInner);
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        entries[it.key()] = it.value();
    return OfdFixture::Open(entries);
}

// The header of a 24-bit BMP of the given size, without its pixels.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
    put32(2, 54 + rowBytes * quint32(height));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return bytes;
}

// An uncompressed 24-bit TGA, top row first, with the TrueVision footer Qt's
// reader wants: Qt reads TGA but cannot write it.
QByteArray tgaImage(const QImage& image)
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    qToLittleEndian(quint16(image.width()), bytes.data() + 12);
    qToLittleEndian(quint16(image.height()), bytes.data() + 14);
    bytes[16] = 24;
    bytes[17] = 0x20;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            bytes.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
        }
    }
    bytes.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return bytes;
}

// The document's resources: one image, ID 20, in that file of "Res".
QString imageResource(const QString& file)
{
    return QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\">"
                          "<ofd:MediaFile>%1</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>")
        .arg(file);
}

// A red PNG picture of 8 × 8 pixels.
QByteArray redPicture()
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return png;
}

// The page's scene, built without a view.
QSharedPointer<OfdPageScene> builtScene(const QSharedPointer<OfdFileManage>& document, int pageId)
{
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(document);
    scene->SetPageId(pageId);
    scene->TryCreateScene(true);
    return scene;
}

QList<OfdGraphicsItem*> graphicsItems(OfdPageScene& scene)
{
    QList<OfdGraphicsItem*> list;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (OfdGraphicsItem* graphicsItem = qobject_cast<OfdGraphicsItem*>(item->toGraphicsObject()))
            list.append(graphicsItem);
    }
    return list;
}

// A translucent object whose parts lie over each other (Alpha 128), over
// 60..90 mm of a page of 100 mm, its Boundary the whole page as producers
// often write it: what the page and its resources hold.
struct TranslucentKind
{
    const char* name;
    QString object;
    QString res;
};

QList<TranslucentKind> translucentKinds()
{
    const QString twoSquares =
        filled(31, QStringLiteral("0 0 100 100"), square(60, 85))
        + filled(32, QStringLiteral("0 0 100 100"), square(65, 90), QStringLiteral("0 0 255"));
    return {
        {"a path filled and stroked",
         QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"0 0 100 100\" Fill=\"true\" LineWidth=\"4\" "
                        "Alpha=\"128\"><ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"0 0 255\"/>"
                        "<ofd:AbbreviatedData>")
             + square(62, 88) + QStringLiteral("</ofd:AbbreviatedData></ofd:PathObject>"),
         QString()},
        {"a composite unit of two objects",
         QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" Boundary=\"0 0 100 100\" Alpha=\"128\"/>"),
         QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" Width=\"100\" "
                        "Height=\"100\"><ofd:Content>")
             + twoSquares + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")},
        {"text filled and stroked",
         QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"0 0 100 100\" Font=\"5\" Size=\"24\" Stroke=\"true\" "
                        "LineWidth=\"2\" Alpha=\"128\"><ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor "
                        "Value=\"0 0 255\"/><ofd:TextCode X=\"63\" Y=\"86\">\u2588</ofd:TextCode></ofd:TextObject>"),
         QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>")},
    };
}

// How many pixels of two images of one size differ by more than a little
// in some channel (edge smoothing aside); the whole count when the sizes
// differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage two = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < one.height(); ++y) {
        const QRgb* first = reinterpret_cast<const QRgb*>(one.constScanLine(y));
        const QRgb* second = reinterpret_cast<const QRgb*>(two.constScanLine(y));
        for (int x = 0; x < one.width(); ++x) {
            if (qAbs(qRed(first[x]) - qRed(second[x])) > 24 || qAbs(qGreen(first[x]) - qGreen(second[x])) > 24
                || qAbs(qBlue(first[x]) - qBlue(second[x])) > 24)
                ++differing;
        }
    }
    return differing;
}

} // namespace

class TestOfdPageScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clipsAroundTheCtm_data();
    void clipsAroundTheCtm();
    void strokeStyles_data();
    void strokeStyles();
    void imageStretchedOverCtm_data();
    void imageStretchedOverCtm();
    void jbig2ImagesDrawn_data();
    void jbig2ImagesDrawn();
    void undecodableImagesDrawNothing_data();
    void undecodableImagesDrawNothing();
    void decodedPicturesReused();
    void picturesDecodedAheadDrawAsAtPaint_data();
    void picturesDecodedAheadDrawAsAtPaint();
    void templatesStackByLayerType_data();
    void templatesStackByLayerType();
    void itemsStackBySlotThenDocumentOrder();
    void boundaryPlacesAndClips_data();
    void boundaryPlacesAndClips();
    void hiddenObjectsDrawNothing();
    void compositeObjectPlacedByBoundaryAndCtm();
    void objectAlphaDimsAllItDraws_data();
    void objectAlphaDimsAllItDraws();
    void translucentObjectsLandAlikeAtEveryPixelRatio_data();
    void translucentObjectsLandAlikeAtEveryPixelRatio();
    void layersHoldWhatTheirObjectsDraw_data();
    void layersHoldWhatTheirObjectsDraw();
    void recordingDevicesKeepToABudgetOfPictures_data();
    void recordingDevicesKeepToABudgetOfPictures();
    void svgKeepsClips_data();
    void svgKeepsClips();
    void svgRepeatsShadings_data();
    void svgRepeatsShadings();
    void fillsLandAlikeWhereverTheViewSits_data();
    void fillsLandAlikeWhereverTheViewSits();
    void buildsLazilyAndOnce();
    void releasedPageDrawsTheSameWhenShownAgain();
    void builtPagesKeepOnlyTheResourcesTheyUse();
    void builtPagesPaintWithoutReadingTheirPartsAgain_data();
    void builtPagesPaintWithoutReadingTheirPartsAgain();
    void builtSceneLeavesNoPolishPending();
    void coverSize();
    void customTagHighlightsObjectItems();
    void decodeSizeHalvesAnySide_data();
    void decodeSizeHalvesAnySide();
};

void TestOfdPageScene::initTestCase()
{
    // As the program starts: page colours set, one known application font.
    AppParam::Init();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestOfdPageScene::clipsAroundTheCtm_data()
{
    QTest::addColumn<QString>("transFlag");
    QTest::addColumn<QString>("at17");

    // The object is a square of 0..10 scaled by 2; the clip keeps x 0..5.
    QTest::newRow("TransFlag absent: clip in the object's space, after the CTM") << QString() << "red";
    QTest::newRow("TransFlag false: clip in the Boundary's space, before the CTM")
        << QStringLiteral("TransFlag=\"false\"") << "white";
}

void TestOfdPageScene::clipsAroundTheCtm()
{
    QFETCH(QString, transFlag);
    QFETCH(QString, at17);
    const QString clips = QStringLiteral("<ofd:Clips %1><ofd:Clip><ofd:Area><ofd:Path>"
                                         "<ofd:AbbreviatedData>M 0 0 L 5 0 L 5 40 L 0 40 C"
                                         "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>"
                                         "</ofd:Clips>")
                              .arg(transFlag);
    const auto document = openPage(content(layer(filled(
        3, QStringLiteral("10 10 40 40"), square(0, 10), QStringLiteral("255 0 0"),
        QStringLiteral("CTM=\"2 0 0 2 0 0\""), clips))));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param());

    QCOMPARE(PagePixels::NameAt(image, 12, 15), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 17, 15), QString(at17));
    QCOMPARE(PagePixels::NameAt(image, 25, 15), QStringLiteral("white"));
}

void TestOfdPageScene::strokeStyles_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<QString>("expected");

    // Boundary origin (10, 10); probes are page millimetres.
    const QString corner = QStringLiteral("M 5 5 L 30 5 L 30 30");
    QTest::newRow("miter join fills the outer corner")
        << corner << "LineWidth=\"4\"" << QPointF(41.6, 13.4) << "black";
    QTest::newRow("round join rounds the outer corner")
        << corner << "LineWidth=\"4\" Join=\"Round\"" << QPointF(41.6, 13.4) << "white";
    QTest::newRow("round join still strokes the line")
        << corner << "LineWidth=\"4\" Join=\"Round\"" << QPointF(30, 15) << "black";

    const QString line = QStringLiteral("M 5 20 L 35 20");
    QTest::newRow("butt cap ends at the end point")
        << line << "LineWidth=\"4\"" << QPointF(46.3, 30) << "white";
    QTest::newRow("round cap reaches past the end point")
        << line << "LineWidth=\"4\" Cap=\"Round\"" << QPointF(46.3, 30) << "black";
    QTest::newRow("square cap reaches past the end point")
        << line << "LineWidth=\"4\" Cap=\"Square\"" << QPointF(46.3, 31.5) << "black";

    QTest::newRow("dash on") << line << "LineWidth=\"1\" DashPattern=\"4 4\"" << QPointF(17, 30)
                             << "black";
    QTest::newRow("dash off") << line << "LineWidth=\"1\" DashPattern=\"4 4\"" << QPointF(21, 30)
                              << "white";
    QTest::newRow("no dash") << line << "LineWidth=\"1\"" << QPointF(21, 30) << "black";

    // A corner of about 28 degrees: its full miter reaches 8.3 mm past the
    // vertex (30, 15). MiterLimit is a ratio of the line width.
    const QString vee = QStringLiteral("M 0 0 L 20 5 L 0 10");
    QTest::newRow("miter within the limit")
        << vee << "LineWidth=\"4\" MiterLimit=\"10\"" << QPointF(35, 15) << "black";
    QTest::newRow("miter beyond the limit is cut")
        << vee << "LineWidth=\"4\" MiterLimit=\"1.5\"" << QPointF(35, 15) << "white";
}

void TestOfdPageScene::strokeStyles()
{
    QFETCH(QString, data);
    QFETCH(QString, attrs);
    QFETCH(QPointF, probe);
    QFETCH(QString, expected);
    const auto document = openPage(content(layer(stroked(3, QStringLiteral("10 10 40 40"), data, attrs))));
    const double pxPerMM = 10;
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(pxPerMM));
    QCOMPARE(PagePixels::NameAt(image, probe.x(), probe.y(), pxPerMM), expected);
}

void TestOfdPageScene::imageStretchedOverCtm_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::addColumn<bool>("clearRight"); // the picture's right half is transparent
    QTest::addColumn<QByteArray>("format"); // how the picture is stored

    QTest::newRow("opaque") << 255 << QColor(255, 0, 0) << QColor(0, 0, 255) << false << QByteArray("png");
    QTest::newRow("Alpha 128 is half transparent")
        << 128 << QColor(255, 127, 127) << QColor(127, 127, 255) << false << QByteArray("png");
    QTest::newRow("Alpha keeps clear pixels clear")
        << 128 << QColor(255, 127, 127) << QColor(255, 255, 255) << true << QByteArray("png");
    // Read by content whatever the file is called, through Qt's extra
    // image format plugins.
    for (const char* format : {"tiff", "webp", "tga"})
        QTest::newRow(format) << 255 << QColor(255, 0, 0) << QColor(0, 0, 255) << false << QByteArray(format);
}

void TestOfdPageScene::imageStretchedOverCtm()
{
    QFETCH(int, alpha);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QFETCH(bool, clearRight);
    QFETCH(QByteArray, format);

    // 40 x 20 pixels, red left half, blue right half, stretched to 80 x 40 mm.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(clearRight ? QColor(Qt::transparent) : QColor(Qt::blue));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, Qt::red);
    const QString res = imageResource(QStringLiteral("pic.png"));
    const QString object = QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"10 10 80 40\" "
                                          "CTM=\"80 0 0 40 0 0\" ResourceID=\"20\" Alpha=\"%1\"/>")
                               .arg(alpha);
    QByteArray stored;
    if (format == "tga") {
        stored = tgaImage(picture);
    } else {
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(100);
        QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
    }
    const auto document = openPage(content(layer(object)), res, {{QStringLiteral("Doc_0/Res/pic.png"), stored}});
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param());

    auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
               && qAbs(a.blue() - b.blue()) < 12;
    };
    QVERIFY2(near(PagePixels::At(image, 20, 30), left), qPrintable(PagePixels::NameAt(image, 20, 30)));
    QVERIFY2(near(PagePixels::At(image, 80, 30), right), qPrintable(PagePixels::NameAt(image, 80, 30)));
    QVERIFY(near(PagePixels::At(image, 11, 11), left));
    QCOMPARE(PagePixels::NameAt(image, 95, 30), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 50, 53), QStringLiteral("white"));
}

// Invoices store their QR code as JBIG2 ("GBIG2" or "JB2"), a whole file or
// the bare segments.
void TestOfdPageScene::jbig2ImagesDrawn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("file") << "JB2" << Jbig2Fixture::Square(Jbig2Fixture::File);
    QTest::newRow("embedded stream") << "GBIG2" << Jbig2Fixture::Square(Jbig2Fixture::EmbeddedOpen);
}

void TestOfdPageScene::jbig2ImagesDrawn()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    const QString res = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\" "
                                       "Format=\"%1\"><ofd:MediaFile>code.jb2</ofd:MediaFile>"
                                       "</ofd:MultiMedia></ofd:MultiMedias>")
                            .arg(format);
    // Red under the picture: its white is drawn, as on paper.
    const QString objects = filled(3, QStringLiteral("10 10 32 32"), square(0, 32))
                            + QStringLiteral("<ofd:ImageObject ID=\"4\" Boundary=\"10 10 32 32\" "
                                             "CTM=\"32 0 0 32 0 0\" ResourceID=\"20\"/>");
    const auto document =
        openPage(content(layer(objects)), res, {{QStringLiteral("Doc_0/Res/code.jb2"), bytes}});
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param());

    // 2 mm a pixel: the square covers 8 to 24 mm of the image.
    QCOMPARE(PagePixels::NameAt(image, 10 + 16, 10 + 16), QStringLiteral("black"));
    QCOMPARE(PagePixels::NameAt(image, 10 + 9, 10 + 23), QStringLiteral("black"));
    QCOMPARE(PagePixels::NameAt(image, 10 + 4, 10 + 16), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 10 + 28, 10 + 28), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 5, 5), QStringLiteral("white"));
}

void TestOfdPageScene::undecodableImagesDrawNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("not an image") << QByteArray("this is text, not pixels");
    // A malformed JBIG2 stream is left undrawn.
    QTest::newRow("JBIG2 file header alone") << QByteArray("\x97JB2\r\n\x1a\n\x01\x00\x00\x00\x01", 13);
    QTest::newRow("JBIG2 cut short") << Jbig2Fixture::CutShort();
    // 4 gigapixels.
    QTest::newRow("JBIG2 page too large") << Jbig2Fixture::BlankPage(65536, 65536);
    QTest::newRow("JBIG2 page 2^31 - 1 pixels wide") << Jbig2Fixture::BlankPage(0x7fffffff, 16);
    // A header that asks for 3.6 gigabytes of pixels is refused unread.
    QTest::newRow("oversized image") << bmpHeader(40000, 30000);
}

void TestOfdPageScene::undecodableImagesDrawNothing()
{
    QFETCH(QByteArray, bytes);
    const QString res = QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"20\" Type=\"Image\" "
                                       "Format=\"GBIG2\"><ofd:MediaFile>pic.bin</ofd:MediaFile>"
                                       "</ofd:MultiMedia></ofd:MultiMedias>");
    const QString object = QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"10 10 80 40\" "
                                          "CTM=\"80 0 0 40 0 0\" ResourceID=\"20\"/>");
    const auto document = openPage(content(layer(object)), res, {{QStringLiteral("Doc_0/Res/pic.bin"), bytes}});
    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(1);
    const QImage image = OfdPageRender::RenderImage(scene, PagePixels::Param());

    QCOMPARE(PagePixels::NameAt(image, 50, 30), QStringLiteral("white"));
    const QList<OfdGraphicsItem*> items = graphicsItems(scene);
    QCOMPARE(items.size(), 1);
    OfdGraphicsImage* item = qobject_cast<OfdGraphicsImage*>(items.first());
    QVERIFY(item);
    // Not tried again at later paints.
    QVERIFY(!item->IsEnabled());
    QVERIFY(item->GetImage().isNull());
}

// A picture drawn again (another scene of the page, a page image made twice)
// is not decoded again; the same resource with another Alpha, or of another
// document, is its own picture.
void TestOfdPageScene::decodedPicturesReused()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "PNG"));
    const QString res = imageResource(QStringLiteral("pic.png"));
    const QString objects = QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"10 10 80 40\" "
                                           "CTM=\"80 0 0 40 0 0\" ResourceID=\"20\"/>"
                                           "<ofd:ImageObject ID=\"4\" Boundary=\"10 60 80 40\" "
                                           "CTM=\"80 0 0 40 0 0\" ResourceID=\"20\" Alpha=\"128\"/>");
    const QMap<QString, QByteArray> files = {{QStringLiteral("Doc_0/Res/pic.png"), stored}};
    // The pixels each image item drew from, by object ID.
    auto drawnPictures = [](OfdPageScene& scene, QImage* rendered) {
        *rendered = OfdPageRender::RenderImage(scene, PagePixels::Param());
        QMap<int, QImage> pictures;
        for (OfdGraphicsItem* item : graphicsItems(scene)) {
            const OfdGraphicsImage* image = qobject_cast<OfdGraphicsImage*>(item);
            if (image != nullptr && !image->GetImage().isNull())
                pictures.insert(image->GetItemIdRef(), *image->GetImage());
        }
        return pictures;
    };

    const auto document = openPage(content(layer(objects)), res, files);
    QImage firstPage;
    QImage secondPage;
    QMap<int, QImage> first;
    QMap<int, QImage> second;
    {
        OfdPageScene scene;
        scene.SetFileMange(document);
        scene.SetPageId(1);
        first = drawnPictures(scene, &firstPage);
    }
    {
        OfdPageScene scene;
        scene.SetFileMange(document);
        scene.SetPageId(1);
        second = drawnPictures(scene, &secondPage);
    }
    QCOMPARE(first.keys(), QList<int>({3, 4}));
    QCOMPARE(second.keys(), QList<int>({3, 4}));
    QCOMPARE(second.value(3).constBits(), first.value(3).constBits());
    QCOMPARE(second.value(4).constBits(), first.value(4).constBits());
    QVERIFY(first.value(3).constBits() != first.value(4).constBits());
    QCOMPARE(secondPage, firstPage);
    QCOMPARE(PagePixels::NameAt(firstPage, 50, 30), QStringLiteral("blue"));
    QVERIFY(PagePixels::At(firstPage, 50, 80) != PagePixels::At(firstPage, 50, 30));

    // Another document with its own resource decodes its own picture.
    const auto other = openPage(content(layer(objects)), res, files);
    OfdPageScene scene;
    scene.SetFileMange(other);
    scene.SetPageId(1);
    QImage otherPage;
    const QMap<int, QImage> third = drawnPictures(scene, &otherPage);
    QVERIFY(third.value(3).constBits() != first.value(3).constBits());
    QCOMPARE(otherPage, firstPage);
}

void TestOfdPageScene::picturesDecodedAheadDrawAsAtPaint_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("alpha");

    // A JPEG of 1600 pixels square over 90 mm: decoded at a half (zoom 2)
    // or whole (zoom 3), with and without the object's Alpha.
    QTest::newRow("zoom 2, halved while decoding") << 2.0 << 255;
    QTest::newRow("zoom 3, whole") << 3.0 << 255;
    QTest::newRow("zoom 2, with Alpha") << 2.0 << 128;
}

void TestOfdPageScene::picturesDecodedAheadDrawAsAtPaint()
{
    QFETCH(double, zoom);
    QFETCH(int, alpha);

    QImage picture(1600, 1600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
    }
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPEG", 90));
    const QString res = imageResource(QStringLiteral("scan.jpg"));
    const QString objects = QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"5 5 90 90\" "
                                           "CTM=\"90 0 0 90 0 0\" ResourceID=\"20\" Alpha=\"%1\"/>")
                                .arg(alpha);
    const QMap<QString, QByteArray> files = {{QStringLiteral("Doc_0/Res/scan.jpg"), stored}};
    const OfdRenderParam param = OfdRenderParam::AtZoom(float(zoom));
    auto picturesOf = [](OfdPageScene& scene) {
        QList<QImage> pictures;
        for (OfdGraphicsItem* item : graphicsItems(scene)) {
            const OfdGraphicsImage* image = qobject_cast<OfdGraphicsImage*>(item);
            if (image != nullptr && !image->GetImage().isNull())
                pictures.append(*image->GetImage());
        }
        return pictures;
    };

    // Decoded ahead: the scene knows the zoom before it is built, and the
    // picture is decoded on another thread while the rest is built.
    const auto ahead = openPage(content(layer(objects)), res, files);
    OfdPageScene aheadScene;
    aheadScene.SetFileMange(ahead);
    aheadScene.SetPageId(1);
    aheadScene.SetDrawZoom(zoom);
    aheadScene.TryCreateScene(true);
    const QImage aheadPage = OfdPageRender::RenderImage(aheadScene, param);

    // Decoded at the first paint, in another document.
    const auto atPaint = openPage(content(layer(objects)), res, files);
    OfdPageScene atPaintScene;
    atPaintScene.SetFileMange(atPaint);
    atPaintScene.SetPageId(1);
    atPaintScene.TryCreateScene(true);
    const QImage atPaintPage = OfdPageRender::RenderImage(atPaintScene, param);

    const QList<QImage> aheadPictures = picturesOf(aheadScene);
    const QList<QImage> atPaintPictures = picturesOf(atPaintScene);
    QCOMPARE(aheadPictures.size(), 1);
    QCOMPARE(atPaintPictures.size(), 1);
    QCOMPARE(aheadPictures.first(), atPaintPictures.first());
    QVERIFY(!aheadPage.isNull());
    QCOMPARE(aheadPage, atPaintPage);

    // The picture decoded ahead is the one kept: another page built from
    // the same document draws from its pixels.
    OfdPageScene again;
    again.SetFileMange(ahead);
    again.SetPageId(1);
    QCOMPARE(OfdPageRender::RenderImage(again, param), aheadPage);
    QCOMPARE(picturesOf(again).value(0).constBits(), aheadPictures.first().constBits());

    // A document closed while its picture is still being decoded ahead.
    {
        const auto closing = openPage(content(layer(objects)), res, files);
        OfdPageScene scene;
        scene.SetFileMange(closing);
        scene.SetPageId(1);
        scene.SetDrawZoom(zoom);
        scene.TryCreateScene(true);
    }
    QThreadPool::globalInstance()->waitForDone();
}

void TestOfdPageScene::templatesStackByLayerType_data()
{
    QTest::addColumn<QString>("templateLayer");
    QTest::addColumn<QString>("pageLayer");
    QTest::addColumn<QString>("overlap");

    QTest::newRow("template Background under page Body") << "Background" << "Body" << "red";
    QTest::newRow("template Foreground over page Body") << "Foreground" << "Body" << "blue";
    QTest::newRow("template Body over page Background") << "Body" << "Background" << "blue";
    QTest::newRow("template Background under page Background") << "Background" << "Background" << "red";
}

void TestOfdPageScene::templatesStackByLayerType()
{
    QFETCH(QString, templateLayer);
    QFETCH(QString, pageLayer);
    QFETCH(QString, overlap);

    const QString tpl = QStringLiteral("<ofd:Content>")
                        + layer(filled(50, QStringLiteral("10 10 40 40"), square(0, 40), QStringLiteral("0 0 255")),
                                templateLayer)
                        + QStringLiteral("</ofd:Content>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Template TemplateID=\"7\"/>")
         + content(layer(filled(3, QStringLiteral("30 10 40 40"), square(0, 40)), pageLayer))},
        QString(), QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpl_7.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_7.xml")] = OfdFixture::PageXml(tpl);
    const QImage image = OfdPageRender::RenderImage(OfdFixture::Open(entries), 1, PagePixels::Param());

    QCOMPARE(PagePixels::NameAt(image, 20, 30), QStringLiteral("blue"));
    QCOMPARE(PagePixels::NameAt(image, 40, 30), overlap);
    QCOMPARE(PagePixels::NameAt(image, 60, 30), QStringLiteral("red"));
}

void TestOfdPageScene::itemsStackBySlotThenDocumentOrder()
{
    const QString box = QStringLiteral("10 10 10 10");
    const QString page = QStringLiteral("<ofd:Template TemplateID=\"7\"/>")
                         + content(layer(filled(1, box, square(0, 5)) + filled(2, box, square(0, 5)),
                                         QStringLiteral("Foreground"), 10)
                                   + layer(filled(3, box, square(0, 5)) + filled(4, box, square(0, 5)),
                                           QStringLiteral("Body"), 11)
                                   + layer(filled(5, box, square(0, 5)), QStringLiteral("Background"), 12));
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {page}, QString(), QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpl_7.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_7.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content>") + layer(filled(6, box, square(0, 5)), QStringLiteral("Background"))
        + layer(filled(7, box, square(0, 5)), QStringLiteral("Foreground"), 3)
        + QStringLiteral("</ofd:Content>"));
    OfdPageScene scene;
    scene.SetFileMange(OfdFixture::Open(entries));
    scene.SetPageId(1);
    scene.TryCreateScene(true);

    // Bottom first: slot 6 (template Background) up to slot 1 (page Foreground).
    QList<int> stacking, objects, origins;
    for (OfdGraphicsItem* item : graphicsItems(scene)) {
        stacking << item->GetLayerIndex();
        objects << item->GetItemIdRef();
        origins << item->GetLayerType();
        QCOMPARE(item->zValue(), 0.0);
    }
    QCOMPARE(stacking, (QList<int>{6, 5, 3, 3, 2, 1, 1}));
    QCOMPARE(objects, (QList<int>{6, 5, 3, 4, 7, 1, 2}));
    QCOMPARE(origins, (QList<int>{1, 0, 0, 0, 1, 0, 0}));
}

void TestOfdPageScene::boundaryPlacesAndClips_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<QString>("expected");

    // A square of -5..25 in a 20 mm box at (10, 10).
    const QString overshooting = filled(3, QStringLiteral("10 10 20 20"), square(-5, 25));
    QTest::newRow("inside the box") << overshooting << QPointF(20, 20) << "red";
    QTest::newRow("left of the box is cut") << overshooting << QPointF(7, 20) << "white";
    QTest::newRow("right of the box is cut") << overshooting << QPointF(33, 20) << "white";
    QTest::newRow("within the 2 pixel margin stays") << overshooting << QPointF(30.3, 20) << "red";

    // Boxes without area still place the object at their origin.
    QTest::newRow("box of negative height")
        << stroked(3, QStringLiteral("10 40 50 -2"), QStringLiteral("M 0 -1 L 50 -1"), QStringLiteral("LineWidth=\"1\""))
        << QPointF(30, 39) << "black";
    QTest::newRow("box of zero height")
        << stroked(3, QStringLiteral("10 60 50 0"), QStringLiteral("M 0 0 L 50 0"), QStringLiteral("LineWidth=\"1\""))
        << QPointF(30, 60) << "black";
}

void TestOfdPageScene::boundaryPlacesAndClips()
{
    QFETCH(QString, object);
    QFETCH(QPointF, probe);
    QFETCH(QString, expected);
    const QImage image = OfdPageRender::RenderImage(openPage(content(layer(object))), 1, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, probe.x(), probe.y()), expected);
}

void TestOfdPageScene::hiddenObjectsDrawNothing()
{
    const auto document = openPage(content(
        layer(filled(3, QStringLiteral("10 10 20 20"), square(0, 20), QStringLiteral("255 0 0"),
                     QStringLiteral("Visible=\"false\""))
              + filled(4, QStringLiteral("50 10 20 20"), square(0, 20), QStringLiteral("0 0 255")))));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, 20, 20), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 60, 20), QStringLiteral("blue"));
}

void TestOfdPageScene::compositeObjectPlacedByBoundaryAndCtm()
{
    // The unit draws 0..15 in its own space; the composite scales it by 2
    // into a 20 mm box at (20, 20), which cuts it at 40.
    const QString res = QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" "
                                       "Width=\"15\" Height=\"15\"><ofd:Content>")
                        + filled(31, QStringLiteral("0 0 15 15"), square(0, 15))
                        + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    const QString object = QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" "
                                          "Boundary=\"20 20 20 20\" CTM=\"2 0 0 2 0 0\"/>");
    const QImage image = OfdPageRender::RenderImage(openPage(content(layer(object)), res), 1, PagePixels::Param());

    QCOMPARE(PagePixels::NameAt(image, 22, 22), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 38, 38), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 15, 15), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(image, 42, 30), QStringLiteral("white"));
}

void TestOfdPageScene::objectAlphaDimsAllItDraws_data()
{
    QTest::addColumn<QString>("object"); // %1: the object's Alpha attribute
    QTest::addColumn<QString>("res");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("alphaText"); // as the file writes it
    QTest::addColumn<int>("alpha"); // what it is
    QTest::addColumn<double>("colourShare"); // the colour's own alpha, 0 to 1
    // Parts of the kind lie over each other inside 25..45 mm: they show as
    // one, as much of the page through the overlap as elsewhere.
    QTest::addColumn<bool>("overlapping");

    // Each kind draws red over 25..45 mm of a white page.
    const QString area = QStringLiteral("M 0 0 L 30 0 L 30 30 L 0 30 C");
    const auto fillOf = [&](const QString& colour) {
        return QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"20 20 30 30\" Fill=\"true\" Stroke=\"false\" %1>"
                              "<ofd:FillColor")
               + colour + QStringLiteral("</ofd:FillColor><ofd:AbbreviatedData>") + area
               + QStringLiteral("</ofd:AbbreviatedData></ofd:PathObject>");
    };
    const QString redSegments = QStringLiteral("<ofd:Segment><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
                                               "<ofd:Segment><ofd:Color Value=\"255 0 0\"/></ofd:Segment>");
    const QString cell = QStringLiteral("<ofd:PathObject ID=\"10\" Boundary=\"0 0 10 10\" Fill=\"true\" Stroke=\"false\">"
                                        "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>"
                                        "M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>");
    const QString font = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>");
    const QByteArray png = redPicture();

    // Two red squares, the second over the lower right two thirds of the
    // first, in a unit placed over 20..50 mm.
    const QString twoSquares =
        filled(31, QStringLiteral("0 0 30 30"), area)
        + filled(32, QStringLiteral("10 10 20 20"), QStringLiteral("M 0 0 L 20 0 L 20 20 L 0 20 C"));
    const auto unitOf = [](int id, const QString& inner) {
        return QStringLiteral("<ofd:CompositeGraphicUnit ID=\"%1\" Width=\"30\" Height=\"30\"><ofd:Content>%2"
                              "</ofd:Content></ofd:CompositeGraphicUnit>")
            .arg(id)
            .arg(inner);
    };

    struct Kind
    {
        const char* name;
        QString object;
        QString res;
        QByteArray picture;
        double colourShare;
        bool overlapping = false;
    };
    const QList<Kind> kinds = {
        {"a fill", fillOf(QStringLiteral(" Value=\"255 0 0\">")), QString(), QByteArray(), 1},
        {"a fill whose colour has an alpha of its own", fillOf(QStringLiteral(" Value=\"255 0 0\" Alpha=\"128\">")),
         QString(), QByteArray(), 128 / 255.0},
        {"a fill whose colour's alpha cannot be read", fillOf(QStringLiteral(" Value=\"255 0 0\" Alpha=\"x\">")),
         QString(), QByteArray(), 1},
        {"a stroke",
         QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"20 20 30 30\" LineWidth=\"20\" %1>"
                        "<ofd:StrokeColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 15 L 30 15</ofd:AbbreviatedData>"
                        "</ofd:PathObject>"),
         QString(), QByteArray(), 1},
        {"a stroke in a shading",
         QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"20 20 30 30\" LineWidth=\"20\" %1>"
                        "<ofd:StrokeColor><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"30 0\">")
             + redSegments
             + QStringLiteral("</ofd:AxialShd></ofd:StrokeColor><ofd:AbbreviatedData>M 0 15 L 30 15</ofd:AbbreviatedData>"
                              "</ofd:PathObject>"),
         QString(), QByteArray(), 1},
        {"a pattern fill",
         fillOf(QStringLiteral("><ofd:Pattern Width=\"10\" Height=\"10\"><ofd:CellContent>") + cell
                + QStringLiteral("</ofd:CellContent></ofd:Pattern>")),
         QString(), QByteArray(), 1},
        {"a shading fill",
         fillOf(QStringLiteral("><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"30 0\">") + redSegments
                + QStringLiteral("</ofd:AxialShd>")),
         QString(), QByteArray(), 1},
        // A full block of DejaVu Sans, 30 mm high.
        {"text",
         QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"20 10 40 40\" Font=\"5\" Size=\"30\" %1>"
                        "<ofd:FillColor Value=\"255 0 0\"/><ofd:TextCode X=\"5\" Y=\"30\">\u2588</ofd:TextCode>"
                        "</ofd:TextObject>"),
         font, QByteArray(), 1},
        {"text whose colour has an alpha of its own",
         QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"20 10 40 40\" Font=\"5\" Size=\"30\" %1>"
                        "<ofd:FillColor Value=\"255 0 0\" Alpha=\"128\"/><ofd:TextCode X=\"5\" Y=\"30\">\u2588"
                        "</ofd:TextCode></ofd:TextObject>"),
         font, QByteArray(), 128 / 255.0},
        {"a picture",
         QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"20 20 30 30\" CTM=\"30 0 0 30 0 0\" ResourceID=\"20\" %1/>"),
         imageResource(QStringLiteral("red.png")), png, 1},
        {"a composite object",
         QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" Boundary=\"20 20 30 30\" %1/>"),
         QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" Width=\"30\" Height=\"30\">"
                        "<ofd:Content>")
             + filled(31, QStringLiteral("0 0 30 30"), area)
             + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>"),
         QByteArray(), 1},
        {"a composite object of two overlapping objects",
         QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" Boundary=\"20 20 30 30\" %1/>"),
         QStringLiteral("<ofd:CompositeGraphicUnits>") + unitOf(30, twoSquares)
             + QStringLiteral("</ofd:CompositeGraphicUnits>"),
         QByteArray(), 1, true},
        // The outer unit's Alpha on top of the inner one's, as a colour's.
        {"a composite object inside a translucent one of two overlapping objects",
         QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" Boundary=\"20 20 30 30\" %1/>"),
         QStringLiteral("<ofd:CompositeGraphicUnits>")
             + unitOf(30, QStringLiteral("<ofd:CompositeObject ID=\"33\" ResourceID=\"34\" Boundary=\"0 0 30 30\" "
                                         "Alpha=\"128\"/>"))
             + unitOf(34, twoSquares) + QStringLiteral("</ofd:CompositeGraphicUnits>"),
         QByteArray(), 128 / 255.0, true},
        // Its outline runs round it and across it at 35 mm, 10 mm wide.
        {"a filled and stroked path",
         QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"20 20 30 30\" Fill=\"true\" LineWidth=\"10\" %1>"
                        "<ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"255 0 0\"/><ofd:AbbreviatedData>")
             + area + QStringLiteral(" M 0 15 L 30 15</ofd:AbbreviatedData></ofd:PathObject>"),
         QString(), QByteArray(), 1, true},
        // Outlines 4 mm wide round the block, over its left edge at 25 mm.
        {"text filled and stroked",
         QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"20 10 40 40\" Font=\"5\" Size=\"30\" Stroke=\"true\" "
                        "LineWidth=\"4\" %1><ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"255 0 0\"/>"
                        "<ofd:TextCode X=\"5\" Y=\"30\">\u2588</ofd:TextCode></ofd:TextObject>"),
         font, QByteArray(), 1, true},
    };
    for (const Kind& kind : kinds) {
        for (int alpha : {0, 128, 255}) {
            QTest::addRow("%s, Alpha %d", kind.name, alpha) << kind.object << kind.res << kind.picture
                                                             << QString::number(alpha) << alpha << kind.colourShare
                                                             << kind.overlapping;
        }
    }
    // A value that is no whole number is the default, one past 255 held
    // there: the object shows in full, never vanishes. Whole numbers
    // written with spaces, a sign or a point still count.
    const QList<QPair<QString, int> > written = {
        {QStringLiteral("abc"), 255}, {QString(), 255},        {QStringLiteral("nan"), 255},
        {QStringLiteral("1e9"), 255}, {QStringLiteral("-1"), 255}, {QStringLiteral("0.5"), 255},
        {QStringLiteral("256"), 255}, {QStringLiteral(" 128 "), 128}, {QStringLiteral("+128"), 128},
        {QStringLiteral("128.0"), 128},
    };
    const QStringList writtenKinds = {QStringLiteral("a fill"), QStringLiteral("text"), QStringLiteral("a picture"),
                                      QStringLiteral("a composite object"),
                                      QStringLiteral("a composite object of two overlapping objects")};
    for (const Kind& kind : kinds) {
        if (!writtenKinds.contains(QLatin1String(kind.name)))
            continue;
        for (const QPair<QString, int>& alpha : written) {
            QTest::addRow("%s, Alpha \"%s\"", kind.name, qPrintable(alpha.first))
                << kind.object << kind.res << kind.picture << alpha.first << alpha.second << kind.colourShare
                << kind.overlapping;
        }
    }
}

// Alpha is the transparency of the whole graphic unit, whatever it draws:
// 0 leaves the page as it was, 128 lays a veil of the colour over it, and
// a colour's own alpha comes on top; one that cannot be read is 255. Parts of one unit over each other (the
// objects of a composite unit, an outline over its fill) veil the page
// once, not once each.
void TestOfdPageScene::objectAlphaDimsAllItDraws()
{
    QFETCH(QString, object);
    QFETCH(QString, res);
    QFETCH(QByteArray, picture);
    QFETCH(QString, alphaText);
    QFETCH(int, alpha);
    QFETCH(double, colourShare);
    QFETCH(bool, overlapping);
    QMap<QString, QByteArray> files;
    if (!picture.isEmpty())
        files.insert(QStringLiteral("Doc_0/Res/red.png"), picture);
    const QString attribute = QStringLiteral("Alpha=\"%1\"").arg(alphaText);
    const QImage image = OfdPageRender::RenderImage(openPage(content(layer(object.arg(attribute))), res, files), 1,
                                                    PagePixels::Param());
    // The reddest pixel where the kind draws: its green is what of the white
    // page shows through.
    int green = 255;
    int red = 255;
    for (double y = 25; y <= 45; y += 0.5) {
        for (double x = 25; x <= 45; x += 0.5) {
            const QColor pixel = PagePixels::At(image, x, y);
            if (pixel.green() < green) {
                green = pixel.green();
                red = pixel.red();
            }
        }
    }
    const int expected = qRound(255 * (1 - alpha / 255.0 * colourShare));
    QVERIFY2(qAbs(green - expected) <= 8 && red >= 245,
             qPrintable(QStringLiteral("rgb(%1, %2, ...), expected green %3").arg(red).arg(green).arg(expected)));
    if (!overlapping)
        return;
    // Where one part lies alone as much as where they overlap.
    int palest = 0;
    for (double y = 26; y <= 44; y += 0.5) {
        for (double x = 26; x <= 44; x += 0.5)
            palest = qMax(palest, PagePixels::At(image, x, y).green());
    }
    QVERIFY2(qAbs(palest - expected) <= 8, qPrintable(QStringLiteral("green from %1 to %2, expected %3")
                                                           .arg(green)
                                                           .arg(palest)
                                                           .arg(expected)));
}

void TestOfdPageScene::translucentObjectsLandAlikeAtEveryPixelRatio_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("res");
    for (const TranslucentKind& kind : translucentKinds())
        QTest::newRow(kind.name) << kind.object << kind.res;
}

// An object drawn through a transparency layer lands where it would without
// one, whatever the device's pixel ratio: a page image at ratio 2 is the
// one drawn at twice the zoom, and a view placed anywhere in its window,
// at ratio 1 and 2, shows there what it shows drawn alone.
void TestOfdPageScene::translucentObjectsLandAlikeAtEveryPixelRatio()
{
    QFETCH(QString, object);
    QFETCH(QString, res);
    const QSharedPointer<OfdPageScene> scene = builtScene(openPage(content(layer(object)), res), 1);
    const QSize pageSize(qCeil(scene->GetPageWidthPixel()), qCeil(scene->GetPageHeightPixel()));
    const QImage twice = OfdPageRender::RenderImage(*scene, 2, pageSize * 2);
    // The object shows, veiled.
    QCOMPARE(PagePixels::NameAt(twice, 75, 75, 2 * OfdConvert::Px_PerInch / 25.4).left(5), QStringLiteral("other"));
    QImage atRatio(pageSize * 2, QImage::Format_ARGB32_Premultiplied);
    atRatio.setDevicePixelRatio(2);
    atRatio.fill(Qt::white);
    {
        QPainter painter(&atRatio);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QRectF page(QPointF(0, 0), QSizeF(pageSize));
        const OfdPageScene::OutputDrawing output(*scene);
        scene->render(&painter, page, page, Qt::IgnoreAspectRatio);
    }
    QCOMPARE(differingPixels(atRatio, twice), 0);

    // The view at the window's lower right, where its own size would not
    // reach.
    QWidget window;
    window.resize(760, 580);
    QGraphicsView* view = new QGraphicsView(scene.data(), &window);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->setGeometry(340, 170, 400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = view->viewport()->mapTo(&window, QPoint());
    for (const double ratio : {1.0, 2.0}) {
        QPixmap whole(window.size() * ratio);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::white);
        window.render(&whole);
        QPixmap alone(view->viewport()->size() * ratio);
        alone.setDevicePixelRatio(ratio);
        alone.fill(Qt::white);
        view->viewport()->render(&alone);
        const QImage shown = whole.toImage().copy(QRect(at * ratio, alone.size()));
        QVERIFY2(differingPixels(shown, alone.toImage()) == 0, qPrintable(QStringLiteral("at ratio %1").arg(ratio)));
    }
}

void TestOfdPageScene::layersHoldWhatTheirObjectsDraw_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("res");
    QTest::addColumn<bool>("svg");
    for (const TranslucentKind& kind : translucentKinds()) {
        QTest::addRow("%s, page image", kind.name) << kind.object << kind.res << false;
        QTest::addRow("%s, SVG", kind.name) << kind.object << kind.res << true;
    }
}

// A layer holds what its object draws, not its Boundary nor the page: a
// small object on a large page makes a small layer, on a page image and on
// a device that records (where it becomes a picture).
void TestOfdPageScene::layersHoldWhatTheirObjectsDraw()
{
    QFETCH(QString, object);
    QFETCH(QString, res);
    QFETCH(bool, svg);
    const QSharedPointer<OfdPageScene> scene = builtScene(openPage(content(layer(object)), res), 1);
    const OfdOpacityLayer::Tally before = OfdOpacityLayer::Made();
    // The device's units per millimetre: the page image's pixels, the SVG's
    // units (the scene's pixels).
    double perMM = 4;
    if (svg) {
        QByteArray bytes;
        QVERIFY(scene->SaveToSvg(bytes));
        perMM = OfdConvert::Px_PerInch / 25.4;
        QCOMPARE(OfdOpacityLayer::Made().pictures, before.pictures + 1);
    } else {
        QVERIFY(!OfdPageRender::RenderImage(*scene, PagePixels::Param()).isNull());
    }
    QCOMPARE(OfdOpacityLayer::Made().layers, before.layers + 1);
    const QRectF placed = OfdOpacityLayer::Made().lastPlaced;
    const QRectF inMM(placed.topLeft() / perMM, placed.size() / perMM);
    // The object over 60..90 mm, with its outlines and the reach a glyph
    // may have past its cell.
    QVERIFY2(QRectF(35, 35, 70, 70).contains(inMM) && inMM.contains(QPointF(75, 75)),
             qPrintable(QStringLiteral("layer over %1, %2 mm, %3 x %4 mm")
                            .arg(inMM.x())
                            .arg(inMM.y())
                            .arg(inMM.width())
                            .arg(inMM.height())));
}

void TestOfdPageScene::recordingDevicesKeepToABudgetOfPictures_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<QString>("res");
    // 64 objects, 6 mm wide, 10 mm apart, their Boundary the page, each
    // red at Alpha 128.
    QString paths;
    QString units;
    for (int i = 0; i < 64; ++i) {
        const int x = 3 + i % 8 * 12;
        const int y = 3 + i / 8 * 12;
        paths += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 100 100\" Fill=\"true\" LineWidth=\"1\" "
                                "Alpha=\"128\"><ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"255 0 0\"/>"
                                "<ofd:AbbreviatedData>M %2 %3 L %4 %3 L %4 %5 L %2 %5 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject>")
                     .arg(100 + i)
                     .arg(x)
                     .arg(y)
                     .arg(x + 6)
                     .arg(y + 6);
        units += QStringLiteral("<ofd:CompositeObject ID=\"%1\" ResourceID=\"30\" Boundary=\"0 0 100 100\" "
                                "CTM=\"1 0 0 1 %2 %3\" Alpha=\"128\"/>")
                     .arg(100 + i)
                     .arg(x)
                     .arg(y);
    }
    const QString twoSquares = filled(31, QStringLiteral("0 0 6 6"), square(0, 4))
                               + filled(32, QStringLiteral("0 0 6 6"), square(2, 6));
    QTest::newRow("paths filled and stroked") << paths << QString();
    QTest::newRow("composite units of two objects")
        << units
        << QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" Width=\"6\" Height=\"6\">"
                          "<ofd:Content>")
               + twoSquares + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
}

// A page of many translucent objects drawn for a device that records (SVG
// here; PDF and print alike) turns no more of their layers into pictures
// than a page's budget allows, and draws the others too, their parts
// dimmed one by one: every object shows, veiled.
void TestOfdPageScene::recordingDevicesKeepToABudgetOfPictures()
{
    QFETCH(QString, objects);
    QFETCH(QString, res);
    const QSharedPointer<OfdPageScene> scene = builtScene(openPage(content(layer(objects)), res), 1);
    const OfdOpacityLayer::Tally before = OfdOpacityLayer::Made();
    QByteArray bytes;
    QVERIFY(scene->SaveToSvg(bytes));
    const int pictures = OfdOpacityLayer::Made().pictures - before.pictures;
    QVERIFY2(pictures >= 1 && pictures <= OfdOpacityLayer::Budget::MaxPictures, qPrintable(QString::number(pictures)));
    QSvgRenderer svg(bytes);
    QVERIFY(svg.isValid());
    QImage drawn(400, 400, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        svg.render(&painter, QRectF(0, 0, 400, 400));
    }
    for (int i = 0; i < 64; ++i) {
        // Inside the object's fill, clear of its outline and of the unit's
        // second square (parts dimmed one by one veil their overlaps twice).
        const QColor pixel = PagePixels::At(drawn, 3 + i % 8 * 12 + 1.2, 3 + i / 8 * 12 + 1.2);
        QVERIFY2(pixel.red() >= 230 && pixel.green() >= 90 && pixel.green() <= 170,
                 qPrintable(QStringLiteral("object %1: %2").arg(i).arg(PagePixels::ColorName(pixel))));
    }
}

void TestOfdPageScene::svgKeepsClips_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<QString>("res");
    QTest::addColumn<QList<QPointF> >("cutAway"); // millimetres where the clips leave the page white

    // Clips in the Boundary's space (10..90 mm of the page): a circle of
    // radius 30 about its centre, its left half.
    const auto clipped = [](const QString& data) {
        return QStringLiteral("<ofd:Clips TransFlag=\"false\"><ofd:Clip><ofd:Area><ofd:Path>"
                              "<ofd:AbbreviatedData>%1</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>"
                              "</ofd:Clips>")
            .arg(data);
    };
    const QString circle = clipped(QStringLiteral("M 70 40 A 30 30 0 1 0 10 40 A 30 30 0 1 0 70 40 C"));
    const QString leftHalf = clipped(QStringLiteral("M 0 0 L 40 0 L 40 80 L 0 80 C"));
    const QString picture = imageResource(QStringLiteral("red.png"));
    const QString font = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\"/></ofd:Fonts>");
    const auto image = [](const QString& clips) {
        return QStringLiteral("<ofd:ImageObject ID=\"3\" Boundary=\"10 10 80 80\" CTM=\"80 0 0 80 0 0\" "
                              "ResourceID=\"20\">%1</ofd:ImageObject>")
            .arg(clips);
    };
    // The corners of the Boundary, outside the circle; its right half.
    const QList<QPointF> corners = {{14, 14}, {86, 14}, {14, 86}, {86, 86}};
    const QList<QPointF> right = {{60, 30}, {80, 50}, {70, 80}};
    QTest::newRow("a picture clipped to a circle") << image(circle) << picture << corners;
    QTest::newRow("a picture clipped to its left half") << image(leftHalf) << picture << right;
    QTest::newRow("a path clipped to a circle")
        << filled(3, QStringLiteral("10 10 80 80"), square(0, 80), QStringLiteral("255 0 0"), QString(), circle)
        << QString() << corners;
    QTest::newRow("a path clipped to its left half")
        << filled(3, QStringLiteral("10 10 80 80"), square(0, 80), QStringLiteral("255 0 0"), QString(), leftHalf)
        << QString() << right;
    // A full block of 80 mm, over the Boundary's whole width.
    QTest::newRow("text clipped to its left half")
        << QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"10 10 80 80\" Font=\"5\" Size=\"80\">")
               + leftHalf
               + QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/><ofd:TextCode X=\"0\" Y=\"64\" "
                                "DeltaX=\"40\">\u2588\u2588</ofd:TextCode></ofd:TextObject>")
        << font << right;
    // A line of small text, drawn from glyphs put down together from the
    // object's origin far left of the Boundary: it shows where its glyphs
    // are, not where that origin is.
    QTest::newRow("small text placed by its CTM, clipped to its left half")
        << QStringLiteral("<ofd:TextObject ID=\"3\" Boundary=\"10 10 80 80\" Font=\"5\" Size=\"10\" "
                          "CTM=\"1 0 0 1 -60 0\">")
               + leftHalf
               + QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/><ofd:TextCode X=\"60\" Y=\"48\" "
                                "DeltaX=\"g 7 10\">\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
                                "</ofd:TextCode></ofd:TextObject>")
        << font << QList<QPointF>{{70, 54}, {85, 54}};
    // Each shading is a gradient of the SVG's own: the second's blue is
    // not taken for the first's red.
    const auto shaded = [&](int id, const QString& boundary, const QString& colour) {
        const QString segment = QStringLiteral("<ofd:Segment><ofd:Color Value=\"%1\"/></ofd:Segment>").arg(colour);
        return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">")
                   .arg(id)
                   .arg(boundary)
               + clipped(QStringLiteral("M 0 0 L 20 0 L 20 80 L 0 80 C"))
               + QStringLiteral("<ofd:FillColor><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"40 0\">") + segment
               + segment + QStringLiteral("</ofd:AxialShd></ofd:FillColor><ofd:AbbreviatedData>") + square(0, 40)
               + QStringLiteral("</ofd:AbbreviatedData></ofd:PathObject>");
    };
    QTest::newRow("two shaded paths, each clipped to its left half")
        << shaded(3, QStringLiteral("10 10 40 40"), QStringLiteral("255 0 0"))
               + shaded(4, QStringLiteral("50 50 40 40"), QStringLiteral("0 0 255"))
        << QString() << QList<QPointF>{{40, 30}, {80, 70}};
    // A clip inside a unit, placed by the composite object's Boundary.
    QTest::newRow("a path of a composite unit clipped to its left half")
        << QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"30\" Boundary=\"10 10 80 80\"/>")
        << QStringLiteral("<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"30\" Width=\"80\" "
                          "Height=\"80\"><ofd:Content>")
               + filled(31, QStringLiteral("0 0 80 80"), square(0, 80), QStringLiteral("255 0 0"), QString(),
                        leftHalf)
               + QStringLiteral("</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>")
        << right;
}

// The page as SVG keeps what the clips cut away: read back by another
// renderer it shows what the page image shows, within edge smoothing, and
// white where the clips leave nothing.
void TestOfdPageScene::svgKeepsClips()
{
    QFETCH(QString, objects);
    QFETCH(QString, res);
    QFETCH(QList<QPointF>, cutAway);
    const QByteArray png = redPicture();
    const QSharedPointer<OfdPageScene> scene =
        builtScene(openPage(content(layer(objects)), res, {{QStringLiteral("Doc_0/Res/red.png"), png}}), 1);
    const double pxPerMM = OfdConvert::Px_PerInch / 25.4;
    const QImage page = OfdPageRender::RenderImage(*scene, PagePixels::Param(pxPerMM));
    QVERIFY(!page.isNull());
    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    QString error;
    const QImage drawn = PagePixels::SvgReadBack(svg, page.size(), error);
    QVERIFY2(!drawn.isNull(), qPrintable(error));
    QStringList wrong;
    for (const QPointF& at : cutAway) {
        if (PagePixels::NameAt(page, at.x(), at.y(), pxPerMM) != QLatin1String("white"))
            wrong << QStringLiteral("page image at (%1, %2) mm").arg(at.x()).arg(at.y());
        if (PagePixels::NameAt(drawn, at.x(), at.y(), pxPerMM) != QLatin1String("white"))
            wrong << QStringLiteral("SVG at (%1, %2) mm").arg(at.x()).arg(at.y());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", ")) + QStringLiteral(" not white")));
    // Both ways: what the page shows, the SVG shows, and nothing more.
    QVERIFY(PagePixels::HasColorIn(page, QRectF(10, 10, 80, 80), QStringLiteral("red"), pxPerMM));
    const double missing = PagePixels::UnlikeBlocks(page, drawn, page.rect());
    const double extra = PagePixels::UnlikeBlocks(drawn, page, page.rect());
    QVERIFY2(missing <= 0.02 && extra <= 0.02,
             qPrintable(QStringLiteral("%1 of the page's ink missing, %2 of the SVG's extra").arg(missing).arg(extra)));
}

void TestOfdPageScene::fillsLandAlikeWhereverTheViewSits_data()
{
    QTest::addColumn<QString>("fill");
    const QString yellowToBlue = QStringLiteral("<ofd:Segment><ofd:Color Value=\"255 255 0\"/></ofd:Segment>"
                                                "<ofd:Segment><ofd:Color Value=\"0 0 255\"/></ofd:Segment>");
    QTest::newRow("axial shading")
        << QStringLiteral("<ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"90 0\">%1</ofd:AxialShd>").arg(yellowToBlue);
    QTest::newRow("radial shading")
        << QStringLiteral("<ofd:RadialShd StartPoint=\"45 30\" EndPoint=\"45 30\" StartRadius=\"0\" "
                          "EndRadius=\"55\" Extend=\"3\">%1</ofd:RadialShd>")
               .arg(yellowToBlue);
    QTest::newRow("pattern")
        << QStringLiteral("<ofd:Pattern Width=\"10\" Height=\"10\"><ofd:CellContent>"
                          "<ofd:PathObject ID=\"4\" Boundary=\"0 0 5 5\" Fill=\"true\"><ofd:FillColor "
                          "Value=\"0 0 255\"/><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject></ofd:CellContent></ofd:Pattern>");
}

// A shading or pattern fills its whole path in a view wherever the view
// sits in its window (the window's painter reaches the view through an
// offset), as it does drawn alone and on the page image.
void TestOfdPageScene::fillsLandAlikeWhereverTheViewSits()
{
    QFETCH(QString, fill);
    const QString path = QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"5 5 90 60\" Fill=\"true\">"
                                        "<ofd:FillColor>%1</ofd:FillColor><ofd:AbbreviatedData>"
                                        "M 0 0 L 90 0 L 90 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>")
                             .arg(fill);
    const QSharedPointer<OfdPageScene> scene = builtScene(openPage(content(layer(path))), 1);
    QWidget window;
    window.resize(1200, 700);
    QGraphicsView* view = new QGraphicsView(scene.data(), &window);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->setGeometry(420, 230, 440, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = view->viewport()->mapTo(&window, QPoint());
    const QImage whole = window.grab().toImage();
    const QImage alone = view->viewport()->grab().toImage();
    const QImage shown = whole.copy(QRect(at * whole.devicePixelRatio(), alone.size()));
    QCOMPARE(differingPixels(shown, alone.convertToFormat(shown.format())), 0);
    // And the path is filled up to its right end, as on the page image.
    const double pxPerMM = OfdConvert::Px_PerInch / 25.4;
    const QImage page = OfdPageRender::RenderImage(*scene, PagePixels::Param(pxPerMM));
    const QRectF farEnd(84, 30, 8, 8);
    QVERIFY(PagePixels::HasColorIn(page, farEnd, QStringLiteral("ink"), pxPerMM));
    QVERIFY(PagePixels::HasColorIn(shown, farEnd, QStringLiteral("ink"), pxPerMM));
}

// Page points (mm) and the colour each shows.
using ShadingProbes = QList<QPair<QPointF, QString> >;

void TestOfdPageScene::svgRepeatsShadings_data()
{
    QTest::addColumn<QString>("shading");
    QTest::addColumn<ShadingProbes>("probes");
    const QString yellow = QStringLiteral("yellow");
    const QString blue = QStringLiteral("blue");
    const QString white = QStringLiteral("white");
    // Yellow to blue along 80 mm, run every 20 mm: four ramps. Blue just
    // before the end of the third run.
    QTest::newRow("repeated")
        << QStringLiteral("AxialShd StartPoint=\"0 0\" EndPoint=\"80 0\" MapType=\"Repeat\" MapUnit=\"20\"")
        << ShadingProbes{{QPointF(10 + 59, 30), blue}};
    // Run there and back every 20 mm, on beyond both ends.
    QTest::newRow("reflected")
        << QStringLiteral("AxialShd StartPoint=\"0 0\" EndPoint=\"20 0\" MapType=\"Reflect\" MapUnit=\"20\" Extend=\"3\"")
        << ShadingProbes{{QPointF(10 + 59, 30), blue}};
    // From the centre of the square (50, 50 on the page) to a radius of
    // 40 mm, a run every 10 mm: four rings, and nothing past the last.
    const QString rings = QStringLiteral("RadialShd StartPoint=\"40 40\" EndPoint=\"40 40\" StartRadius=\"0\" "
                                         "EndRadius=\"40\" MapUnit=\"10\" MapType=");
    const auto along = [&white](const QStringList& colours) {
        // 1 mm after the start and before the end of each run, then past
        // the last towards a corner.
        ShadingProbes probes;
        for (int i = 0; i < colours.size(); ++i)
            probes.append({QPointF(50 + 1 + 10 * (i / 2) + 8 * (i % 2), 50), colours[i]});
        probes.append({QPointF(50 + 32, 50 + 32), white});
        return probes;
    };
    QTest::newRow("radial repeated") << rings + QStringLiteral("\"Repeat\"")
                                     << along({yellow, blue, yellow, blue, yellow, blue, yellow, blue});
    QTest::newRow("radial reflected") << rings + QStringLiteral("\"Reflect\"")
                                      << along({yellow, blue, blue, yellow, yellow, blue, blue, yellow});
}

// A shading that runs again and again across its path, as the page image
// shows it, comes out so in the SVG: read back by another renderer, it
// shows what the page shows, not one run and then its last colour.
void TestOfdPageScene::svgRepeatsShadings()
{
    QFETCH(QString, shading);
    QFETCH(ShadingProbes, probes);
    const QString kind = shading.section(QLatin1Char(' '), 0, 0);
    // Axial shadings fill a band 40 mm high, radial ones a square.
    const QString high = kind == QLatin1String("AxialShd") ? QStringLiteral("40") : QStringLiteral("80");
    const QString path = QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"10 10 80 %1\" Fill=\"true\">"
                                        "<ofd:FillColor><ofd:%2>"
                                        "<ofd:Segment><ofd:Color Value=\"255 255 0\"/></ofd:Segment>"
                                        "<ofd:Segment><ofd:Color Value=\"0 0 255\"/></ofd:Segment>"
                                        "</ofd:%3></ofd:FillColor><ofd:AbbreviatedData>M 0 0 L 80 0 L 80 %1 L 0 %1 C"
                                        "</ofd:AbbreviatedData></ofd:PathObject>")
                             .arg(high, shading, kind);
    const QSharedPointer<OfdPageScene> scene = builtScene(openPage(content(layer(path))), 1);
    const double pxPerMM = OfdConvert::Px_PerInch / 25.4;
    const QImage page = OfdPageRender::RenderImage(*scene, PagePixels::Param(pxPerMM));
    QVERIFY(!page.isNull());
    QByteArray svg;
    QVERIFY(scene->SaveToSvg(svg));
    QString error;
    const QImage drawn = PagePixels::SvgReadBack(svg, page.size(), error);
    QVERIFY2(!drawn.isNull(), qPrintable(error));
    const QImage shown = PagePixels::OnScreen(*scene, PagePixels::Param(pxPerMM));
    for (const QPair<QPointF, QString>& probe : qAsConst(probes)) {
        for (const QImage* image : {&page, &shown, &drawn}) {
            const QString found = PagePixels::NameAt(*image, probe.first.x(), probe.first.y(), pxPerMM);
            QVERIFY2(found == probe.second,
                     qPrintable(QStringLiteral("%1 at %2 mm, %3 mm of the %4, expected %5")
                                    .arg(found)
                                    .arg(probe.first.x())
                                    .arg(probe.first.y())
                                    .arg(image == &page ? "page image" : image == &shown ? "view" : "SVG", probe.second)));
        }
    }
    const double missing = PagePixels::UnlikeBlocks(page, drawn, page.rect());
    const double extra = PagePixels::UnlikeBlocks(drawn, page, page.rect());
    QVERIFY2(missing <= 0.02 && extra <= 0.02,
             qPrintable(QStringLiteral("%1 of the page's ink unlike, %2 of the SVG's").arg(missing).arg(extra)));
}

void TestOfdPageScene::buildsLazilyAndOnce()
{
    const auto document = openPage(content(layer(filled(3, QStringLiteral("10 10 20 20"), square(0, 20))
                                                 + filled(4, QStringLiteral("50 10 20 20"), square(0, 20)))));
    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(1);
    QCOMPARE(scene.GetPageWidthPixel(), 0.0);

    scene.TryCreateScene(false);
    QCOMPARE(scene.GetPageWidth(), 100.0);
    QCOMPARE(scene.GetPageWidthPixel(), OfdConvert::OfdMMToPixel(100.0));
    QVERIFY(scene.items().isEmpty());

    scene.TryCreateScene(true);
    QCOMPARE(graphicsItems(scene).size(), 2);
    QCOMPARE(scene.sceneRect(), QRectF(0, 0, scene.GetPageWidthPixel(), scene.GetPageHeightPixel()));
    scene.TryCreateScene(true);
    QCOMPARE(graphicsItems(scene).size(), 2);
    QVERIFY(scene.IsTextLaidOut());

    // A page the document does not know: an empty white page of the
    // document's default size.
    OfdPageScene unknown;
    unknown.SetFileMange(document);
    unknown.SetPageId(99);
    unknown.TryCreateScene(true);
    QCOMPARE(unknown.GetPageID(), 0);
    QCOMPARE(unknown.GetPageWidth(), 210.0);
    QVERIFY(unknown.items().isEmpty());
    QVERIFY(unknown.IsTextLaidOut());
}

// A page's objects are parsed while some scene shows them: a scene that
// drops its items lets go of them unless another scene still draws the page,
// and a scene built again reads them again and draws the same pixels.
// A page built without the event loop running after it (an export,
// printing, extraction) has its items polished as it is built: an item
// still waiting for the scene's queued polish when it is deleted is looked
// up in the scene's whole waiting list, and letting go of a page of
// thousands of objects took longer than drawing it. The probe, placed on
// the page as a seal preview is, is polished with the page's own items.
void TestOfdPageScene::builtSceneLeavesNoPolishPending()
{
    struct Probe : QGraphicsObject
    {
        int polished = 0;
        QRectF boundingRect() const override { return QRectF(0, 0, 1, 1); }
        void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
        QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
        {
            polished += change == ItemVisibleHasChanged;
            return QGraphicsObject::itemChange(change, value);
        }
    };
    QString paths;
    for (int i = 0; i < 50; ++i)
        paths += filled(10 + i, QStringLiteral("%1 10 2 2").arg(10 + i), square(0, 2));
    const auto document = openPage(content(layer(paths)));
    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(1);
    auto* probe = new Probe;
    scene.AddPlacedItem(probe);
    scene.TryCreateScene(true);
    QCOMPARE(graphicsItems(scene).size(), 50);
    QCOMPARE(probe->polished, 1);
}

void TestOfdPageScene::releasedPageDrawsTheSameWhenShownAgain()
{
    const auto document = openPage(content(layer(filled(3, QStringLiteral("10 10 20 20"), square(0, 20))
                                                 + stroked(4, QStringLiteral("40 40 30 30"), square(0, 30),
                                                           QStringLiteral("LineWidth=\"2\"")))));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    QVERIFY(page);
    auto makeScene = [&]() {
        QSharedPointer<OfdPageScene> scene(new OfdPageScene);
        scene->SetFileMange(document);
        scene->SetPageId(1);
        return scene;
    };
    const QSharedPointer<OfdPageScene> first = makeScene();
    const QImage before = OfdPageRender::RenderImage(*first, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(before, 20, 20), QStringLiteral("red"));
    QVERIFY(page->IsFullParsed());

    QSharedPointer<OfdPageScene> second = makeScene();
    second->TryCreateScene(true);
    QVERIFY(first->ReleaseItems());
    QVERIFY(page->IsFullParsed());
    QCOMPARE(OfdPageRender::RenderImage(*second, PagePixels::Param()), before);

    // Both scenes dropped their items: nothing of the content stays.
    QVERIFY(second->ReleaseItems());
    QVERIFY(!page->IsFullParsed());
    QCOMPARE(page->GetPageItemManage()->GetCount(), 0);
    QVERIFY(second->items().isEmpty());

    QCOMPARE(OfdPageRender::RenderImage(*first, PagePixels::Param()), before);
    QCOMPARE(graphicsItems(*first).size(), 2);
    QVERIFY(page->IsFullParsed());
    // A page image made on the side neither drops what the scene shows nor
    // keeps anything once it is made.
    QCOMPARE(OfdPageRender::RenderImage(document, 1, PagePixels::Param()), before);
    QVERIFY(page->IsFullParsed());
    QVERIFY(first->ReleaseItems());
    QCOMPARE(OfdPageRender::RenderImage(document, 1, PagePixels::Param()), before);
    QVERIFY(!page->IsFullParsed());
    QCOMPARE(page->GetContentHolders(), 0);
}

// A page that names a resource part of its own holds it while it is built;
// built, it keeps what its objects looked up. Every page of a view, a
// print or a thumbnail column can stay built while one part is held: the
// last one read, for the next page that names it.
void TestOfdPageScene::builtPagesKeepOnlyTheResourcesTheyUse()
{
    const int pages = 3;
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(HostileFixture::PagesOfLargeOwnResources(pages, 4000));
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (int pageId = 1; pageId <= pages; ++pageId) {
        scenes << builtScene(document, pageId);
        QCOMPARE(document->GetPageResPartsHeld(), 1);
    }
    QCOMPARE(document->GetMostPageResPartsHeld(), 1);
    // Each page strokes its square with its own part's draw parameter.
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    for (int i = 0; i < pages; ++i) {
        const QImage image = OfdPageRender::RenderImage(*scenes.at(i), PagePixels::Param());
        QCOMPARE(PagePixels::NameAt(image, 10, 20), colours.at(i));
        QCOMPARE(PagePixels::NameAt(image, 20, 20), QStringLiteral("white"));
    }
    QCOMPARE(document->GetPageResPartsHeld(), 1);

    // The first page asked afterwards for what its part lacks is answered
    // by the document's resources; for what its part has, the part is read
    // again, in place of the one held.
    const QSharedPointer<OfdXmlResManage> first = document->GetXmlPage(1)->GetPageRes();
    const QSharedPointer<OfdXmlResManage> last = document->GetXmlPage(pages)->GetPageRes();
    QVERIFY(first->GetResList().isEmpty());
    QVERIFY(!last->GetResList().isEmpty());
    QVERIFY(!first->GetColorSpace(77).isNull());
    QVERIFY(first->GetFont(InputFontId(77)).isNull());
    QVERIFY(first->GetResList().isEmpty());
    const QSharedPointer<OfdTypeDrawParam> param = first->GetDrawParam(1001, 1);
    QVERIFY(param);
    bool found = false;
    QCOMPARE(param->GetAttrValue(QStringLiteral("LineWidth"), found, QString()), QStringLiteral("0.5"));
    QVERIFY(!first->GetResList().isEmpty());
    QVERIFY(last->GetResList().isEmpty());
    QCOMPARE(document->GetPageResPartsHeld(), 1);
    QCOMPARE(document->GetMostPageResPartsHeld(), 1);
}

void TestOfdPageScene::builtPagesPaintWithoutReadingTheirPartsAgain_data()
{
    // The objects of each page; in its own part are the picture 5 (red),
    // the RGB colour space 11 and the composite unit 7, which draws the
    // picture over 10 10 20 20 mm.
    QTest::addColumn<QString>("objects");
    const QString picture = QStringLiteral("<ofd:ImageObject ID=\"%1\" ResourceID=\"5\" Boundary=\"10 10 20 20\" "
                                           "CTM=\"20 0 0 20 0 0\"/>");
    QTest::newRow("a picture inside a composite unit")
        << QStringLiteral("<ofd:CompositeObject ID=\"3\" ResourceID=\"7\" Boundary=\"0 0 100 100\"/>");
    QTest::newRow("a picture in a pattern cell")
        << QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"10 10 20 20\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor><ofd:Pattern Width=\"20\" Height=\"20\"><ofd:CellContent>%1"
                          "</ofd:CellContent></ofd:Pattern></ofd:FillColor><ofd:AbbreviatedData>%2"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
               .arg(QString(picture).arg(4).replace(QStringLiteral("10 10 20 20"), QStringLiteral("0 0 20 20")),
                    square(0, 20));
    QTest::newRow("a picture of a page built without a zoom") << picture.arg(3);
    QTest::newRow("a colour of the page's own colour space")
        << filled(3, QStringLiteral("10 10 20 20"), square(0, 20), QStringLiteral("255 0 0\" ColorSpace=\"11"));
}

// Pages that each name a part of their own are built one after the other,
// each letting its part go once built, and painted afterwards: what their
// objects look up only when they are first drawn was kept from their own
// parts, which are not read again.
void TestOfdPageScene::builtPagesPaintWithoutReadingTheirPartsAgain()
{
    QFETCH(QString, objects);
    const int pages = 2;
    const QString part = QStringLiteral(
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"11\" Type=\"RGB\"/></ofd:ColorSpaces>"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"5\" Type=\"Image\" Format=\"PNG\"><ofd:MediaFile>red.png"
        "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"7\" Width=\"100\" Height=\"100\"><ofd:Content>"
        "<ofd:ImageObject ID=\"8\" ResourceID=\"5\" Boundary=\"10 10 20 20\" CTM=\"20 0 0 20 0 0\"/>"
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>");
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << QStringLiteral("<ofd:PageRes>PageRes.xml</ofd:PageRes>") + content(layer(objects));
    QMap<QString, QByteArray> entries = OfdFixture::Package(inners);
    for (int i = 0; i < pages; ++i) {
        entries[QStringLiteral("Doc_0/Pages/Page_%1/PageRes.xml").arg(i)] = OfdFixture::ResXml(part);
        entries[QStringLiteral("Doc_0/Pages/Page_%1/Res/red.png").arg(i)] = PageResFixture::Picture(Qt::red);
    }
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(entries);
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (int pageId = 1; pageId <= pages; ++pageId)
        scenes << builtScene(document, pageId);
    document->LetGoKeptPageRes();
    QCOMPARE(document->GetPageResPartsHeld(), 0);
    QCOMPARE(document->GetPageResPartsRead(), pages);
    for (int i = 0; i < pages; ++i) {
        const QImage image = OfdPageRender::RenderImage(*scenes.at(i), PagePixels::Param());
        QCOMPARE(PagePixels::NameAt(image, 20, 20), QStringLiteral("red"));
        QCOMPARE(PagePixels::NameAt(image, 40, 40), QStringLiteral("white"));
    }
    QCOMPARE(document->GetPageResPartsRead(), pages);
    QCOMPARE(document->GetPageResPartsHeld(), 0);
}

void TestOfdPageScene::coverSize()
{
    OfdGraphicsCover cover;
    QCOMPARE(cover.boundingRect(), QRectF(0, 0, 1002, 2002));
    cover.SetWidth(794);
    cover.SetHeight(1123);
    QCOMPARE(cover.boundingRect(), QRectF(0, 0, 796, 1125));

    const auto document = openPage(content(layer(filled(3, QStringLiteral("10 10 20 20"), square(0, 20)))));
    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(1);
    scene.TryCreateScene(true);
    scene.ShowPageCover(true);
    const QImage image = OfdPageRender::RenderImage(scene, PagePixels::Param());
    QCOMPARE(PagePixels::At(image, 20, 20), AppParam::PagePaddingColor);
    scene.ShowPageCover(false);
    QCOMPARE(PagePixels::NameAt(OfdPageRender::RenderImage(scene, PagePixels::Param()), 20, 20), QStringLiteral("red"));
}

void TestOfdPageScene::customTagHighlightsObjectItems()
{
    const auto document = openPage(content(layer(filled(5, QStringLiteral("10 10 20 20"), square(0, 20))
                                                 + filled(5, QStringLiteral("40 10 20 20"), square(0, 20))
                                                 + filled(6, QStringLiteral("70 10 20 20"), square(0, 20)))));
    OfdPageScene scene;
    scene.SetFileMange(document);
    scene.SetPageId(1);
    scene.TryCreateScene(true);

    scene.ShowCustomTag({5, 8});
    QList<bool> tagged;
    for (OfdGraphicsItem* item : graphicsItems(scene))
        tagged << item->IsShowCustomTag();
    QCOMPARE(tagged, (QList<bool>{true, true, false}));
    QRectF rect = scene.GetItemRect(6);
    QCOMPARE(rect.x(), OfdConvert::OfdMMToPixel(70.0));
    QVERIFY(scene.GetItemRect(8).isEmpty());

    scene.ClearCustomTag();
    for (OfdGraphicsItem* item : graphicsItems(scene))
        QVERIFY(!item->IsShowCustomTag());
}

// An image is decoded halved, as JPEG decodes, while it still covers the
// paint; a side as long as an int holds halves like any other.
void TestOfdPageScene::decodeSizeHalvesAnySide_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSizeF>("drawn");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("a photo drawn at an eighth") << QSize(4000, 3000) << QSizeF(500, 375) << QSize(500, 375);
    QTest::newRow("halves rounded up") << QSize(4001, 3001) << QSizeF(500, 375) << QSize(501, 376);
    QTest::newRow("drawn larger than it is") << QSize(40, 30) << QSizeF(500, 375) << QSize(40, 30);
    QTest::newRow("2^31 - 1 wide") << QSize(INT_MAX, 16) << QSizeF(100, 1) << QSize(32768, 1);
}

void TestOfdPageScene::decodeSizeHalvesAnySide()
{
    QFETCH(QSize, full);
    QFETCH(QSizeF, drawn);
    QFETCH(QSize, decoded);
    QCOMPARE(OfdGraphicsImage::DecodeSize(full, drawn), decoded);
}

QTEST_MAIN(TestOfdPageScene)
#include "tst_ofdpagescene.moc"
