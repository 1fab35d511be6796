/*
 * Tests the OFD writer end to end by building packages with the image-only builder or the
 * page-by-page creator, then reopening the bytes with the reader. The checks cover entry lists,
 * entry order, unit ID counts, rendered pixels, and parts compared byte for byte with golden files
 * under the writer test data folder. The helpers make 8 x 8 encoded images, fill page and font
 * parameter objects, read golden files, mask the document ID and creation date so comparisons stay
 * stable, and read MaxUnitID from Document.xml. Each test builds its own creator, so no state
 * passes between tests.
 */
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorfromimage.h"
#include "ofd/writer/ofdcreatorpage.h"
#include "ofd/writer/ofdcreatorres.h"

#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Encodes a single-colour 8 x 8 RGB32 image in the given Qt image format, so tests get real PNG or
// JPEG bytes without touching disk.
QByteArray EncodedImage(const QColor& color, const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If Qt has no writer for the format, save writes nothing and the returned array is empty.
    image.save(&buffer, format);
    return bytes;
}

// Wraps one image placement in a parameter object. An empty format string is passed through as it
// is, which the first page of TwoImagePages relies on.
QSharedPointer<OfdCreatorImageParam> Image(const QByteArray& data, const QString& format,
                                           const QPointF& position, const QSizeF& size)
{
    QSharedPointer<OfdCreatorImageParam> image(new OfdCreatorImageParam);
    image->data = data;
    image->format = format;
    image->position = position;
    image->size = size;
    return image;
}

// Page 1: 210 x 297 with a red PNG at (10, 10) sized 50 x 40; page 2:
// 100 x 100 with a blue JPEG at (20, 30) sized 60 x 50.
QSharedPointer<OfdCreatorFromImageParam> TwoImagePages()
{
    QSharedPointer<OfdCreatorFromImageParam> param(new OfdCreatorFromImageParam);
    QSharedPointer<OfdCreatorPageParam> first(new OfdCreatorPageParam);
    first->width = 210;
    first->height = 297;
    first->images << Image(EncodedImage(Qt::red, "PNG"), QString(), QPointF(10, 10), QSizeF(50, 40));
    QSharedPointer<OfdCreatorPageParam> second(new OfdCreatorPageParam);
    second->width = 100;
    second->height = 100;
    second->images << Image(EncodedImage(Qt::blue, "JPG"), QStringLiteral("jpg"), QPointF(20, 30),
                            QSizeF(60, 50));
    param->pages << first << second;
    return param;
}

// Returns the whole golden file, or an empty array when it cannot be opened;
// imageOnlyPartsMatchGoldenFiles rejects an empty result before comparing.
QByteArray Golden(const QString& name)
{
    QFile file(TestPaths::DataFile(QStringLiteral("writer/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The creation date and document ID change with every package.
QByteArray WithoutVaryingInfo(QByteArray ofdXml)
{
    QString text = QString::fromUtf8(ofdXml);
    // The patterns match only a lowercase hex UUID inside DocID and a yyyy-mm-dd date inside
    // CreationDate. Any other shape is left untouched, and the golden comparison then fails on it.
    const QRegularExpression id(QStringLiteral("<ofd:DocID>[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                               "[0-9a-f]{4}-[0-9a-f]{12}</ofd:DocID>"));
    const QRegularExpression date(QStringLiteral("<ofd:CreationDate>\\d{4}-\\d\\d-\\d\\d</ofd:CreationDate>"));
    text.replace(id, QStringLiteral("<ofd:DocID>@DOCID@</ofd:DocID>"));
    text.replace(date, QStringLiteral("<ofd:CreationDate>@DATE@</ofd:CreationDate>"));
    return text.toUtf8();
}

// Parses Doc_0/Document.xml and returns the text of CommonData/MaxUnitID, or an empty string when
// the part does not parse.
QString MaxUnitId(OfdFileReader& reader)
{
    const QSharedPointer<XmlNode> document =
        XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/Document.xml")));
    return document ? document->GetChildByName(QStringLiteral("CommonData"), QStringLiteral("MaxUnitID"))->GetText()
                    : QString();
}

// Family and font name are both set to the given name, and FontFile points under /Doc_0/Res/ with
// a .ttf suffix. fontSharing passes empty data for its system-font rows.
QSharedPointer<OfdTypeFont> Font(const QString& name, const QByteArray& data, bool bold = false)
{
    QSharedPointer<OfdTypeFont> font(new OfdTypeFont);
    font->FamilyName = name;
    font->FontName = name;
    font->FontFile = QStringLiteral("/Doc_0/Res/") + name + QStringLiteral(".ttf");
    font->fontData = data;
    font->Bold = bold;
    return font;
}

} // namespace

class TestOfdCreator : public QObject
{
    Q_OBJECT

private slots:
    void packageWithoutPagesHasFourEntries();
    void imageOnlyPackageLayout();
    void imageOnlyPackageReopensAndRenders();
    void imageOnlyPartsMatchGoldenFiles_data();
    void imageOnlyPartsMatchGoldenFiles();
    void ocrPartsMatchGoldenFiles();
    void pageEdgeCases();
    void fontSharing_data();
    void fontSharing();
    void colourSpaceSharing();
};

// An empty parameter gives only the four fixed parts, in this order, with no Pages element and no
// Signatures reference, and MaxUnitID stays at 1.
void TestOfdCreator::packageWithoutPagesHasFourEntries()
{
    OfdCreatorFromImage builder;
    const QByteArray zip = builder.CreateOfd(QSharedPointer<OfdCreatorFromImageParam>::create());
    OfdFileReader reader;
    QVERIFY(reader.Open(zip));
    QCOMPARE(reader.GetFilePathList(), QList<QString>({"OFD.xml", "Doc_0/PublicRes.xml",
                                                      "Doc_0/DocumentRes.xml", "Doc_0/Document.xml"}));
    QCOMPARE(MaxUnitId(reader), QStringLiteral("1"));
    QVERIFY(!reader.GetFileContent(QStringLiteral("Doc_0/Document.xml")).contains("Pages"));
    QVERIFY(!reader.GetFileContent(QStringLiteral("OFD.xml")).contains("Signatures"));
}

void TestOfdCreator::imageOnlyPackageLayout()
{
    OfdCreatorFromImage builder;
    const QSharedPointer<OfdCreatorFromImageParam> param = TwoImagePages();
    const QByteArray zip = builder.CreateOfd(param);
    OfdFileReader reader;
    QVERIFY(reader.Open(zip));
    // Each image page takes four IDs. Page 1 uses 1 to 4 with its image resource at 2, and page 2
    // uses 5 to 8 with its resource at 6. That is why the files are named image_2 and image_6 and
    // MaxUnitID is 9, one past the last ID. Document.xml is written last.
    const QList<QString> entries = {"OFD.xml",
                                    "Doc_0/PublicRes.xml",
                                    "Doc_0/DocumentRes.xml",
                                    "Doc_0/Res/image_2.png",
                                    "Doc_0/Res/image_6.jpg",
                                    "Doc_0/Pages/Page_1/Content.xml",
                                    "Doc_0/Pages/Page_2/Content.xml",
                                    "Doc_0/Document.xml"};
    QCOMPARE(reader.GetFilePathList(), entries);
    QCOMPARE(MaxUnitId(reader), QStringLiteral("9"));
    // The PNG bytes are stored exactly as given, not re-encoded.
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Res/image_2.png")),
             param->pages[0]->images[0]->data);

    // A second package of the same builder counts from 1 again.
    OfdFileReader again;
    QVERIFY(again.Open(builder.CreateOfd(param)));
    QCOMPARE(again.GetFilePathList(), entries);
    QCOMPARE(MaxUnitId(again), QStringLiteral("9"));
}

void TestOfdCreator::imageOnlyPackageReopensAndRenders()
{
    OfdCreatorFromImage builder;
    bool parsed = false;
    // Reopening through the reading side confirms the page IDs 1 and 5 and that the second page's
    // physical box is the 100 x 100 asked for.
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::OpenPackage(builder.CreateOfd(TwoImagePages()), 0, &parsed);
    QVERIFY(parsed);
    QCOMPARE(document->GetPageCount(), 2);
    QCOMPARE(document->GetPageId(0), 1);
    QCOMPARE(document->GetPageId(1), 5);
    QCOMPARE(document->GetPageArea(5, OFD_AreaType_PhysicalBox), QRectF(0, 0, 100, 100));

    // The sample points are set against the image boxes. Page 1's image spans x 10 to 60 and y 10
    // to 50, so (35, 30) is inside while (5, 5) and (65, 30) are outside. Page 2's spans x 20 to
    // 80 and y 30 to 80, so (50, 55) is blue and (10, 10) is white.
    const QImage first = OfdPageRender::RenderImage(document, 1, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(first, 35, 30), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(first, 5, 5), QStringLiteral("white"));
    QCOMPARE(PagePixels::NameAt(first, 65, 30), QStringLiteral("white"));
    const QImage second = OfdPageRender::RenderImage(document, 5, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(second, 50, 55), QStringLiteral("blue"));
    QCOMPARE(PagePixels::NameAt(second, 10, 10), QStringLiteral("white"));
}

void TestOfdCreator::imageOnlyPartsMatchGoldenFiles_data()
{
    // Each row pairs a package entry with its golden file; the binary image entries are not among
    // them.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("golden");
    QTest::newRow("OFD.xml") << "OFD.xml" << "image-OFD.xml";
    QTest::newRow("Document.xml") << "Doc_0/Document.xml" << "image-Document.xml";
    QTest::newRow("DocumentRes.xml") << "Doc_0/DocumentRes.xml" << "image-DocumentRes.xml";
    QTest::newRow("page") << "Doc_0/Pages/Page_1/Content.xml" << "image-Page_1.xml";
}

void TestOfdCreator::imageOnlyPartsMatchGoldenFiles()
{
    QFETCH(QString, entry);
    QFETCH(QString, golden);
    OfdCreatorFromImage builder;
    OfdFileReader reader;
    QVERIFY(reader.Open(builder.CreateOfd(TwoImagePages())));
    const QByteArray expected = Golden(golden);
    QVERIFY(!expected.isEmpty());
    // Only the ID and the date are masked, so every other byte, line endings included, must match
    // the golden file.
    QCOMPARE(WithoutVaryingInfo(reader.GetFileContent(entry)), expected);
}

void TestOfdCreator::ocrPartsMatchGoldenFiles()
{
    OfdCreator creator;
    // The creator type is set before any page is created.
    creator.SetCreatorType(OfdCreatorType_NewPages);
    const QSharedPointer<OfdCreatorPage> page = creator.CreatePage();
    page->SetPageArea(QRectF(5, 5, 100, 50.5));
    // A CJK character and an ampersand are used so that the golden page fixes how both are written
    // into Content.xml.
    page->AddOcrChar(QStringLiteral("文"), QPointF(20, 30), 5, 10, false);
    page->AddOcrChar(QStringLiteral("&"), QPointF(30.5, 40), 2.5, 5, true);
    // A second page asks for the font again and gets the same one.
    const QSharedPointer<OfdCreatorPage> next = creator.CreatePage();
    next->AddOcrChar(QStringLiteral("字"), QPointF(0, 0), 1, 1, true);
    // The second page gets ID 2, the font already made for the first page, rather than a new font.
    QCOMPARE(next->TryAddOcrFont(), 2);

    OfdFileReader reader;
    QVERIFY(reader.Open(creator.CreateFile()));
    // PublicRes and the page are compared raw, since neither contains the document ID or the
    // creation date.
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/PublicRes.xml")), Golden("ocr-PublicRes.xml"));
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_1/Content.xml")),
             Golden("ocr-Page_1.xml"));
    // pages 1 and 6, font 2, layers 3 and 7, characters 4, 5 and 8
    QCOMPARE(MaxUnitId(reader), QStringLiteral("9"));
}

void TestOfdCreator::pageEdgeCases()
{
    OfdCreator creator;
    creator.SetCreatorType(OfdCreatorType_NewPages);
    const QSharedPointer<OfdCreatorPage> bare = creator.CreatePage();
    const QSharedPointer<OfdCreatorPage> sized = creator.CreatePage();
    sized->SetPageArea(QRectF(0, 0, 10, 10));
    const QSharedPointer<OfdCreatorPage> unsized = creator.CreatePage();
    // Qt's default QSizeF is (-1, -1). Those values reach the output unchanged, as the CTM scale
    // and as the Boundary size, with the position (1, 2) as its origin.
    unsized->AddImage(QByteArray(), QString(), QPointF(1, 2), QSizeF());

    OfdFileReader reader;
    QVERIFY(reader.Open(creator.CreateFile()));
    const QByteArray bareXml = reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    // A page with no area and no content writes neither element; setting only an area adds Area
    // but still no Content.
    QVERIFY(!bareXml.contains("Area") && !bareXml.contains("Content"));
    const QByteArray sizedXml = reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_2/Content.xml"));
    QVERIFY(sizedXml.contains("<ofd:Area>") && !sizedXml.contains("<ofd:Content>"));
    const QByteArray unsizedXml = reader.GetFileContent(QStringLiteral("Doc_0/Pages/Page_3/Content.xml"));
    QVERIFY2(unsizedXml.contains("CTM=\"-1 0 0 -1 0 0\" Boundary=\"1 2 -1 -1\""), unsizedXml.constData());
    // Empty image bytes still give a resource and an (empty) png file.
    QVERIFY(reader.GetFilePathList().contains(QStringLiteral("Doc_0/Res/image_4.png")));
}

void TestOfdCreator::fontSharing_data()
{
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QByteArray>("firstData");
    QTest::addColumn<QByteArray>("secondData");
    QTest::addColumn<bool>("secondBold");
    QTest::addColumn<bool>("shared");
    const QByteArray bytes(3000, 'a');
    QByteArray otherBytes = bytes;
    otherBytes[1] = 'b'; // same size, differs where a sampled comparison does not look
    // Fonts are shared only when name, bold flag and bytes all match. Two data-less fonts with one
    // name are shared, but an embedded font and a data-less one are not.
    QTest::newRow("equal fonts") << "A" << bytes << bytes << false << true;
    QTest::newRow("same size, other bytes") << "A" << bytes << otherBytes << false << false;
    QTest::newRow("other names") << "B" << bytes << bytes << false << false;
    QTest::newRow("other flags") << "A" << bytes << bytes << true << false;
    QTest::newRow("system fonts of one name") << "A" << QByteArray() << QByteArray() << false << true;
    QTest::newRow("embedded and system") << "A" << bytes << QByteArray() << false << false;
}

void TestOfdCreator::fontSharing()
{
    QFETCH(QString, secondName);
    QFETCH(QByteArray, firstData);
    QFETCH(QByteArray, secondData);
    QFETCH(bool, secondBold);
    QFETCH(bool, shared);
    OfdCreator creator;
    // AddFont returns the resource ID, so equal fonts come back with the same number.
    const int first = creator.AddFont(Font(QStringLiteral("A"), firstData));
    const int second = creator.AddFont(Font(secondName, secondData, secondBold));
    QCOMPARE(first == second, shared);
    // Lookup uses a fresh but equal font object, so fonts are matched by value, not by pointer.
    QCOMPARE(creator.GetPublicRes()->GetFontId(Font(secondName, secondData, secondBold)), second);

    OfdFileReader reader;
    QVERIFY(reader.Open(creator.CreateFile()));
    const QSharedPointer<XmlNode> res = XmlNode::FromData(reader.GetFileContent(QStringLiteral("Doc_0/PublicRes.xml")));
    // The written Fonts list has one entry when the two fonts were shared and two when they were
    // not.
    QCOMPARE(res->GetChildByName(QStringLiteral("Fonts"))->GetChildCount(), shared ? 1 : 2);
    // Every written font file holds the bytes of its own font.
    for (const QSharedPointer<XmlNode>& font : res->GetChildByName(QStringLiteral("Fonts"))->GetChildren()) {
        const QSharedPointer<XmlNode> file = font->GetChildByName(QStringLiteral("FontFile"));
        // Entries without a FontFile child have no file bytes to check.
        if (!file)
            continue;
        const QByteArray written = reader.GetFileContent(QStringLiteral("Doc_0/Res/") + file->GetText());
        // When the fonts are shared, both IDs are equal and firstData is expected; for those rows
        // it matches secondData anyway.
        QCOMPARE(written, font->GetAttr_ID() == QString::number(first) ? firstData : secondData);
    }
}

void TestOfdCreator::colourSpaceSharing()
{
    OfdCreator creator;
    QSharedPointer<OfdTypeColorSpace> rgb(new OfdTypeColorSpace);
    rgb->Type = QStringLiteral("RGB");
    QSharedPointer<OfdTypeColorSpace> rgbAgain(new OfdTypeColorSpace);
    rgbAgain->Type = QStringLiteral("RGB");
    QSharedPointer<OfdTypeColorSpace> rgb16(new OfdTypeColorSpace);
    rgb16->Type = QStringLiteral("RGB");
    rgb16->BitsPerComponent = 16;
    // Colour spaces are matched on their fields: two separate RGB objects share one ID, while a
    // 16-bit RGB one gets its own.
    const int first = creator.AddColorSpace(rgb);
    QCOMPARE(creator.AddColorSpace(rgbAgain), first);
    const int deep = creator.AddColorSpace(rgb16);
    QVERIFY(deep != first);

    OfdFileReader reader;
    QVERIFY(reader.Open(creator.CreateFile()));
    const QByteArray xml = reader.GetFileContent(QStringLiteral("Doc_0/PublicRes.xml"));
    // The default-depth space is written with no BitsPerComponent attribute and an empty element,
    // while the 16-bit one writes BitsPerComponent="16".
    QVERIFY2(xml.contains(QStringLiteral("<ofd:ColorSpace ID=\"%1\" Type=\"RGB\"></ofd:ColorSpace>").arg(first).toUtf8()),
             xml.constData());
    QVERIFY2(xml.contains(QStringLiteral("<ofd:ColorSpace ID=\"%1\" Type=\"RGB\" BitsPerComponent=\"16\">").arg(deep).toUtf8()),
             xml.constData());
}

QTEST_MAIN(TestOfdCreator)
#include "tst_ofdcreator.moc"
