// The searchable package built from OCR results: where each recognised
// character lands, which characters are left out, and that every source
// page comes out, in page order, whatever the service answered.

#include "common/appconfig.h"
#include "ocr/ocrhttpparam.h"
#include "ocr/ofdcreatorfromocr.h"
#include "ocr/rirareocrparam.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/ocrpackage.h"
#include "support/ofdfixture.h"
#include "support/scanfixture.h"
#include "support/schemacheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Packs the fixture pages into a package and opens it again, so each test starts from a source
// document loaded by the program's own reader rather than one built in memory.
QSharedPointer<OfdFileManage> sourceOf(const QList<ScanFixture::Page>& pages)
{
    return OfdFixture::Open(ScanFixture::Package(pages));
}

// A document of one page showing the image, as the fixture makes it.
QSharedPointer<OfdFileManage> sourceShowing(const QByteArray& image)
{
    // The page keeps the fixture's default area; only the image is set, so tests built on it check
    // the placement of text and not the page size.
    ScanFixture::Page page;
    page.image = image;
    return sourceOf({page});
}

// An inference reply for the page, its request carrying the page image.
QSharedPointer<TZ_PostNetResult> inferenceReply(int pageIndex, const QByteArray& image, const QString& body)
{
    // Each reply carries its own request, so the page index and the image travel with the body; a
    // reply for page 3 can be listed before one for page 0, and the order of the list need not
    // match the order of the pages.
    QSharedPointer<TZ_HttpPostImageData> item = QSharedPointer<TZ_HttpPostImageData>::create();
    item->pageIndex = pageIndex;
    // The image goes out as Base64 text, held as Latin-1 because Base64 uses only ASCII
    // characters.
    item->imageContent = QString::fromLatin1(image.toBase64());
    item->imageFileName = QStringLiteral("Doc_0/Res/page_%1.png").arg(pageIndex);
    QSharedPointer<TZ_PostNetResult> reply = QSharedPointer<TZ_PostNetResult>::create();
    reply->request = QSharedPointer<TZ_HttpPostData>::create();
    reply->request->images.append(item);
    reply->body = body;
    return reply;
}

// A Hanwang result for the page; answerJson is read as the HTTP back end
// reads a reply body (null answer when it is no JSON object).
QSharedPointer<Ocr_PostNetResult> hanwangResult(int pageIndex, const QByteArray& image, const QByteArray& answerJson)
{
    // Plays the same part as inferenceReply for the Hanwang back end: the request holds the page
    // index and the image, and the answer is already parsed.
    QSharedPointer<OcrHttpParamImageItem> item = QSharedPointer<OcrHttpParamImageItem>::create();
    item->PageIndex = pageIndex;
    item->ImageType = QStringLiteral("png");
    item->ImageContent = QString::fromLatin1(image.toBase64());
    QSharedPointer<Ocr_PostNetResult> result = QSharedPointer<Ocr_PostNetResult>::create();
    result->request = QSharedPointer<OcrHttpParamIn>::create();
    result->request->ListImage.append(item);
    result->answer = OcrHttpParamOut::FromJson(answerJson);
    return result;
}

// charContent is a one-element array holding the character; charLocation is passed as given, so
// rows can supply too few numbers or a non-number on purpose.
QJsonObject inferenceChar(const QString& text, const QJsonArray& location)
{
    return QJsonObject{{QStringLiteral("charContent"), QJsonArray{text}},
                       {QStringLiteral("charLocation"), location}};
}

// A reply body with `results` image results, each one document of one line.
QString inferenceBody(const QJsonArray& characters, const QJsonValue& imageSize = QJsonValue(), int results = 1)
{
    // Wraps the characters as one document with one line (the text array holds one object with
    // charInfos), which is the shape the inference reader takes apart.
    QJsonObject document{{QStringLiteral("text"), QJsonArray{QJsonObject{{QStringLiteral("charInfos"), characters}}}}};
    // An undefined or null imageSize leaves the image_size key out of the document, so the creator
    // must find a measure somewhere else.
    if (!imageSize.isUndefined() && !imageSize.isNull())
        document.insert(QStringLiteral("image_size"), imageSize);
    QJsonArray images;
    // With results above 1 the same document is repeated under further image results, all for the
    // single page of the request.
    for (int i = 0; i < results; ++i)
        images.append(QJsonObject{{QStringLiteral("imageId"), QStringLiteral("page.png")},
                                  {QStringLiteral("documents"), QJsonArray{document}}});
    // count always equals the number of image results, so a body with two results is still well
    // formed and is refused only because of the count.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("count"), results},
                                                       {QStringLiteral("status"), QStringLiteral("ok")},
                                                       {QStringLiteral("result"), images}})
                                 .toJson());
}

QByteArray hanwangAnswer(int pageIndex, const QJsonArray& characters, int width = 100, int height = 200)
{
    // ImageWidth and ImageHeight are the size the engine reports; the default 100 by 200 matches
    // the small image of the Hanwang placement rows.
    QJsonObject result{{QStringLiteral("PageIndex"), pageIndex},
                       {QStringLiteral("ImageWidth"), width},
                       {QStringLiteral("ImageHeight"), height},
                       {QStringLiteral("ListChar"), characters}};
    // Only one OcrResult is ever sent, and its PageIndex may differ from the request's page; that
    // is how the "another page's result" row is built.
    return QJsonDocument(QJsonObject{{QStringLiteral("DataId"), 1}, {QStringLiteral("OcrResult"), QJsonArray{result}}})
        .toJson();
}

QJsonObject hanwangChar(const QString& text, const QJsonArray& position)
{
    return QJsonObject{{QStringLiteral("Text"), text}, {QStringLiteral("Position"), position}};
}

QJsonArray numbers(const QList<double>& values)
{
    // Builds a JSON array of doubles, so the pixel corners in the test data go into charLocation
    // as plain numbers.
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

void compareNumbers(const QList<double>& actual, const QList<double>& expected)
{
    // Sizes are compared first, so a missing boundary fails here before any element is read; a
    // failed QCOMPARE or QVERIFY2 leaves only this helper, and the calling test still goes on to
    // its later checks.
    QCOMPARE(actual.size(), expected.size());
    // Each value may differ from the expected one by less than 1e-6, which absorbs rounding from
    // the pixel-to-millimetre scaling; the message names the index of the value that failed.
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(qAbs(actual.at(i) - expected.at(i)) < 1e-6,
                 qPrintable(QStringLiteral("value %1: %2, expected %3").arg(i).arg(actual.at(i)).arg(expected.at(i))));
}

QStringList textsOf(const OcrPackage::Page& page)
{
    // Only the strings of the text objects are kept, in package order, so a comparison covers the
    // order and the number of objects but not their boxes.
    QStringList texts;
    for (const OcrPackage::Text& text : page.texts)
        texts.append(text.text);
    return texts;
}

} // namespace

// Each test slot has a matching _data slot, and QtTest runs the test once per row that the _data
// slot adds.
class TestOfdCreatorFromOcr : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void characterBoxLandsOverTheCharacter_data();
    void characterBoxLandsOverTheCharacter();
    void charactersThatCannotBePlacedAreLeftOut_data();
    void charactersThatCannotBePlacedAreLeftOut();
    void everySourcePageComesOutInPageOrder_data();
    void everySourcePageComesOutInPageOrder();
    void settingsChooseImageAndVisibleText_data();
    void settingsChooseImageAndVisibleText();
    void noSourcePageNoPackage_data();
    void noSourcePageNoPackage();
    void resultPdfGivesItsTextInReadingOrder_data();
    void resultPdfGivesItsTextInReadingOrder();
    void wordsOfTheServiceStayWhole_data();
    void wordsOfTheServiceStayWhole();
};

void TestOfdCreatorFromOcr::init()
{
    // init runs before every test function. The settings test changes this global configuration,
    // so without the reset the later tests would build visible text or drop the image; the
    // placement test checks that text is hidden by default.
    AppConfig::inst()->IsOcrShowImage = true;
    AppConfig::inst()->IsOcrShowText = false;
}

// The service measures in image pixels; the page in millimetres. Where the
// service gives no usable image size, the image's own pixel size is the
// measure; without either the page keeps its image and no character.
void TestOfdCreatorFromOcr::characterBoxLandsOverTheCharacter_data()
{
    // With hanwang true the Hanwang path is used (SetOcrResultHangwang, then CreateOfdHanwang);
    // otherwise the inference path is used (SetOcrResult, then CreateOfd).
    QTest::addColumn<bool>("hanwang");
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<QByteArray>("image");
    // reported is the size the service gives; a width below 0 means image_size is left out, and 0
    // stands for a size that cannot be used.
    QTest::addColumn<QSizeF>("reported");
    QTest::addColumn<QList<double> >("location");
    QTest::addColumn<QList<double> >("boundary");
    QTest::addColumn<double>("textSize");

    // The image's own pixel size matches the size the service reports, so the fallback rows must
    // produce the same box as the row that uses the service's size.
    const QByteArray large = ScanFixture::Png(1000, 2000);
    const QSizeF a4(210, 297);
    // Eight numbers give four corners as x,y pairs: 100,200 / 140,200 / 140,250 / 100,250, a box
    // 40 by 50 pixels.
    const QList<double> corners{100, 200, 140, 200, 140, 250, 100, 250};
    // x' 22.344, y' 30.888, bw' 6.72, bh' 5.94: the boundary is 2 bw' + 10
    // wide and 2 bh' + 10 high, the size 0.9 x 0.92 x bh'.
    const QList<double> a4Box{22.344, 30.888, 23.44, 21.88};
    // 0.9 × 0.92 × 5.94 ≈ 4.918 mm, checked within 1e-3.
    const double a4Size = 0.9 * 0.92 * 5.94;
    QTest::newRow("inference: the service's size")
        << false << a4 << large << QSizeF(1000, 2000) << corners << a4Box << a4Size;
    QTest::newRow("inference: no image_size, the image's own")
        << false << a4 << large << QSizeF(-1, -1) << corners << a4Box << a4Size;
    // A width of 0 with a usable height still counts as no size, and the image's own size is used.
    QTest::newRow("inference: a width of 0, the image's own")
        << false << a4 << large << QSizeF(0, 2000) << corners << a4Box << a4Size;
    // The same four corners in a different order give the same box, so the box does not depend on
    // which corner comes first.
    QTest::newRow("inference: corners in another order")
        << false << a4 << large << QSizeF(1000, 2000) << QList<double>{140, 250, 100, 200, 100, 250, 140, 200}
        << a4Box << a4Size;
    // These bytes are not an image and there is no image_size, so nothing sets the scale; an empty
    // boundary marks the row as "page kept, no text".
    QTest::newRow("inference: no size anywhere") << false << a4 << QByteArray("not an image") << QSizeF(-1, -1)
                                                 << corners << QList<double>() << 0.0;

    // x 5, y 10, bw 10, bh 20 mm, then bw' 12, bh' 24, y' 7.6.
    const QByteArray small = ScanFixture::Png(100, 200);
    // The Hanwang Position is two corners, left, top, right and bottom: 10,20 to 30,60 is 20 by 40
    // pixels, which on a 50 by 100 mm page at 0.5 mm per pixel gives the comment's 10 by 20 mm.
    const QList<double> box{10, 20, 30, 60};
    // The boundary is 2 × 12 + 10 = 34 wide and 2 × 24 + 10 = 58 high; x stays at 5 while y moves
    // from 10 to 7.6.
    const QList<double> smallBox{5, 7.6, 34, 58};
    // 0.9 × 0.92 × 24 = 19.872 mm.
    const double smallSize = 0.9 * 0.92 * 24;
    QTest::newRow("hanwang: the engine's size")
        << true << QSizeF(50, 100) << small << QSizeF(100, 200) << box << smallBox << smallSize;
    QTest::newRow("hanwang: a size of 0, the image's own")
        << true << QSizeF(50, 100) << small << QSizeF(0, 0) << box << smallBox << smallSize;
    QTest::newRow("hanwang: no size anywhere")
        << true << QSizeF(50, 100) << QByteArray("not an image") << QSizeF(0, 0) << box << QList<double>() << 0.0;
}

void TestOfdCreatorFromOcr::characterBoxLandsOverTheCharacter()
{
    QFETCH(bool, hanwang);
    QFETCH(QSizeF, pageSize);
    QFETCH(QByteArray, image);
    QFETCH(QSizeF, reported);
    QFETCH(QList<double>, location);
    QFETCH(QList<double>, boundary);
    QFETCH(double, textSize);

    ScanFixture::Page source;
    source.image = image;
    source.area = pageSize;
    OfdCreatorFromOcr creator;
    // The source page takes its area from the row, so page size and image size vary independently
    // and the scale in each direction is tested.
    creator.SetOfdFileManage(sourceOf({source}));
    QByteArray package;
    if (hanwang) {
        // Hanwang positions are sent as integers, and only the first four values of location are
        // used.
        const QJsonArray position{int(location.at(0)), int(location.at(1)), int(location.at(2)), int(location.at(3))};
        creator.SetOcrResultHangwang({hanwangResult(0, image, hanwangAnswer(0, QJsonArray{hanwangChar("字", position)},
                                                                            int(reported.width()),
                                                                            int(reported.height())))});
        package = creator.CreateOfdHanwang();
    } else {
        // image_size is sent as an array of strings, e.g. ["1000","2000"]; a size of 0 is sent as
        // "0" and is not left out.
        const QJsonValue size = reported.width() < 0 ? QJsonValue()
                                                     : QJsonValue(QJsonArray{QString::number(reported.width()),
                                                                             QString::number(reported.height())});
        creator.SetOcrResult(
            {inferenceReply(0, image, inferenceBody(QJsonArray{inferenceChar("字", numbers(location))}, size))});
        package = creator.CreateOfd();
    }

    const QList<OcrPackage::Page> pages = OcrPackage::Read(package);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.at(0).size, pageSize);
    QCOMPARE(pages.at(0).imageBoundaries.size(), 1);
    if (boundary.isEmpty()) {
        QVERIFY(pages.at(0).texts.isEmpty());
        // Page indices count from 0, so the single page is reported as 0.
        QCOMPARE(creator.GetPagesWithoutText(), QList<int>{0});
        return;
    }
    QCOMPARE(pages.at(0).texts.size(), 1);
    const OcrPackage::Text& text = pages.at(0).texts.at(0);
    QCOMPARE(text.text, QStringLiteral("字"));
    compareNumbers(text.boundary, boundary);
    // The tolerance here is 1e-3, looser than the boundary's 1e-6, because the expected size is
    // rounded less finely.
    QVERIFY(qAbs(text.size - textSize) < 1e-3);
    // The default configuration set by init hides the text layer.
    QVERIFY(!text.visible);
    QVERIFY(creator.GetPagesWithoutText().isEmpty());
    // With every page holding text, both the list and the note are empty.
    QVERIFY(creator.GetPagesWithoutTextNote().isEmpty());
}

// Each row is one reply body for the one page, read by the program's own
// readers; the page keeps its image in every case.
void TestOfdCreatorFromOcr::charactersThatCannotBePlacedAreLeftOut_data()
{
    QTest::addColumn<bool>("hanwang");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("texts");

    // These corners lie inside the 1000 by 2000 image that image_size declares, so any row in this
    // group that loses its character does so only because of what that row changes.
    const QJsonArray eight{100, 200, 140, 200, 140, 250, 100, 250};
    const QJsonValue size = QJsonArray{1000, 2000};
    auto inference = [](const QString& body) { return body.toUtf8(); };
    QTest::newRow("inference: one character")
        << false << inference(inferenceBody(QJsonArray{inferenceChar("字", eight)}, size)) << QStringList{"字"};
    // A number in charContent is kept as its digits, "7", and is not dropped.
    QTest::newRow("inference: charContent [7]")
        << false
        << inference(inferenceBody(QJsonArray{QJsonObject{{"charContent", QJsonArray{7}}, {"charLocation", eight}}}, size))
        << QStringList{"7"};
    // Fewer than eight numbers, or a string among them (next row), cannot give four corners, so
    // the character is left out.
    QTest::newRow("inference: seven numbers")
        << false << inference(inferenceBody(QJsonArray{inferenceChar("字", QJsonArray{100, 200, 140, 200, 140, 250, 100})}, size))
        << QStringList();
    QTest::newRow("inference: a non-number among eight")
        << false
        << inference(inferenceBody(QJsonArray{inferenceChar("字", QJsonArray{100, 200, 140, "200", 140, 250, 100, 250})}, size))
        << QStringList();
    QTest::newRow("inference: empty charContent")
        << false
        << inference(inferenceBody(QJsonArray{QJsonObject{{"charContent", QJsonArray()}, {"charLocation", eight}}}, size))
        << QStringList();
    // Two image results for one requested image leave the page without text.
    QTest::newRow("inference: two image results")
        << false << inference(inferenceBody(QJsonArray{inferenceChar("字", eight)}, size, 2)) << QStringList();
    // The root must be a JSON object; an array at the root and a non-JSON body (next row) are both
    // left with no text and cause no failure.
    QTest::newRow("inference: an array at the root") << false << QByteArray("[{\"result\": []}]") << QStringList();
    QTest::newRow("inference: not JSON") << false << QByteArray("<html>busy</html>") << QStringList();

    const QJsonArray four{10, 20, 30, 60};
    QTest::newRow("hanwang: one character") << true << hanwangAnswer(0, QJsonArray{hanwangChar("字", four)})
                                            << QStringList{"字"};
    QTest::newRow("hanwang: three numbers")
        << true << hanwangAnswer(0, QJsonArray{hanwangChar("字", QJsonArray{10, 20, 30})}) << QStringList();
    QTest::newRow("hanwang: no Position")
        << true << hanwangAnswer(0, QJsonArray{QJsonObject{{"Text", "字"}}}) << QStringList();
    QTest::newRow("hanwang: empty text") << true << hanwangAnswer(0, QJsonArray{hanwangChar("", four)}) << QStringList();
    // The answer names page 5 while the request was for page 0, and the character is not placed on
    // page 0.
    QTest::newRow("hanwang: another page's result")
        << true << hanwangAnswer(5, QJsonArray{hanwangChar("字", four)}) << QStringList();
    // This body is no JSON object, so the answer is null.
    QTest::newRow("hanwang: an array body") << true << QByteArray("[1, 2]") << QStringList();
}

void TestOfdCreatorFromOcr::charactersThatCannotBePlacedAreLeftOut()
{
    QFETCH(bool, hanwang);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, texts);

    // The image is taken from the fixture pages so the request carries the same bytes as the
    // source page.
    const QList<ScanFixture::Page> source = ScanFixture::Pages(1, 1000, 2000);
    const QByteArray image = source.at(0).image;
    OfdCreatorFromOcr creator;
    creator.SetOfdFileManage(sourceOf(source));
    QByteArray package;
    if (hanwang) {
        creator.SetOcrResultHangwang({hanwangResult(0, image, body)});
        package = creator.CreateOfdHanwang();
    } else {
        creator.SetOcrResult({inferenceReply(0, image, QString::fromUtf8(body))});
        package = creator.CreateOfd();
    }
    const QList<OcrPackage::Page> pages = OcrPackage::Read(package);
    QCOMPARE(pages.size(), 1);
    // The scan image covers the whole 210 by 297 mm page in every row, even when the reply is
    // unusable.
    const QList<QList<double> > whole{{0, 0, 210, 297}};
    QCOMPARE(pages.at(0).imageBoundaries, whole);
    QCOMPARE(textsOf(pages.at(0)), texts);
    // The page is listed as without text exactly when no text is expected.
    QCOMPARE(creator.GetPagesWithoutText(), texts.isEmpty() ? QList<int>{0} : QList<int>());
}

// Source: page 1 holds an image, page 2 nothing, pages 3 and 4 an image
// each. Answers come for pages 4, 3 and 1, the one for page 3 unusable.
// Every part of the package follows the format's schema.
void TestOfdCreatorFromOcr::everySourcePageComesOutInPageOrder_data()
{
    QTest::addColumn<bool>("hanwang");
    QTest::newRow("inference") << false;
    QTest::newRow("hanwang") << true;
}

void TestOfdCreatorFromOcr::everySourcePageComesOutInPageOrder()
{
    QFETCH(bool, hanwang);

    // Four fixture pages; clearing the image of index 1 gives the empty second page.
    QList<ScanFixture::Page> source = ScanFixture::Pages(4);
    source[1].image.clear();
    OfdCreatorFromOcr creator;
    creator.SetOfdFileManage(sourceOf(source));
    QByteArray package;
    if (hanwang) {
        // Answers are listed for indices 3, 2 and 0, in reverse order and with index 1 missing;
        // "[]" gives a null answer for index 2.
        creator.SetOcrResultHangwang(
            {hanwangResult(3, source[3].image, hanwangAnswer(3, QJsonArray{hanwangChar("丁", QJsonArray{10, 20, 30, 60})})),
             hanwangResult(2, source[2].image, "[]"),
             hanwangResult(0, source[0].image, hanwangAnswer(0, QJsonArray{hanwangChar("甲", QJsonArray{10, 20, 30, 60})}))});
        package = creator.CreateOfdHanwang();
    } else {
        const QJsonArray corners{10, 20, 30, 20, 30, 60, 10, 60};
        // The body for index 2 is cut off, not valid JSON; the characters use the corner form of
        // inference, 10,20 to 30,60.
        creator.SetOcrResult({inferenceReply(3, source[3].image, inferenceBody(QJsonArray{inferenceChar("丁", corners)})),
                              inferenceReply(2, source[2].image, QStringLiteral("{\"result\": 3")),
                              inferenceReply(0, source[0].image, inferenceBody(QJsonArray{inferenceChar("甲", corners)}))});
        package = creator.CreateOfd();
    }

    // The whole package is checked against the format's schema, and any errors are joined one per
    // line as the failure message.
    const QStringList invalid = SchemaCheck::PackageErrors(package);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    const QList<OcrPackage::Page> pages = OcrPackage::Read(package);
    QCOMPARE(pages.size(), 4);
    const QList<double> whole{0, 0, 210, 297};
    // One boundary list per page: page index 1 has no image, so it gets none, while the others
    // carry one boundary covering the whole page.
    const QList<QList<QList<double> > > images{{whole}, {}, {whole}, {whole}};
    const QList<QStringList> texts{{"甲"}, {}, {}, {"丁"}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pages.at(i).size, QSizeF(210, 297));
        QCOMPARE(pages.at(i).imageBoundaries, images.at(i));
        QCOMPARE(textsOf(pages.at(i)), texts.at(i));
    }
    // Index 1 had no image and index 2 an unusable answer, so both are listed; index 0 and index 3
    // got their characters.
    QCOMPARE(creator.GetPagesWithoutText(), (QList<int>{1, 2}));
    // The note counts pages from 1, so indices 1 and 2 show as pages 2 and 3.
    QCOMPARE(creator.GetPagesWithoutTextNote(), QStringLiteral("以下页面未识别出文字：第2、3页"));
    // PageTexts gives one string per page in page order, empty for a page without text, which
    // proves that the list of answers given in reverse order was put back in page order.
    QCOMPARE(OcrPackage::PageTexts(package), (QStringList{"甲", "", "", "丁"}));
}

void TestOfdCreatorFromOcr::settingsChooseImageAndVisibleText_data()
{
    QTest::addColumn<bool>("showImage");
    QTest::addColumn<bool>("showText");
    QTest::newRow("scan with invisible text") << true << false;
    QTest::newRow("text only") << false << false;
    QTest::newRow("scan with visible text") << true << true;
}

void TestOfdCreatorFromOcr::settingsChooseImageAndVisibleText()
{
    QFETCH(bool, showImage);
    QFETCH(bool, showText);
    // Set after init has reset them, so each row starts from its own pair of settings.
    AppConfig::inst()->IsOcrShowImage = showImage;
    AppConfig::inst()->IsOcrShowText = showText;

    const QList<ScanFixture::Page> source = ScanFixture::Pages(1);
    OfdCreatorFromOcr creator;
    creator.SetOfdFileManage(sourceOf(source));
    creator.SetOcrResult({inferenceReply(
        0, source[0].image, inferenceBody(QJsonArray{inferenceChar("字", QJsonArray{10, 20, 30, 20, 30, 60, 10, 60})}))});
    const QList<OcrPackage::Page> pages = OcrPackage::Read(creator.CreateOfd());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.at(0).imageBoundaries.size(), showImage ? 1 : 0);
    QCOMPARE(pages.at(0).texts.size(), 1);
    // The visibility of the text follows IsOcrShowText alone, whatever the image setting.
    QCOMPARE(pages.at(0).texts.at(0).visible, showText);
}

// A package without pages would open as an empty tab in place of the scan:
// the callers take empty bytes as a failed run.
void TestOfdCreatorFromOcr::noSourcePageNoPackage_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<bool>("hanwang");
    QTest::newRow("no document, inference") << false << false;
    QTest::newRow("no document, hanwang") << false << true;
    QTest::newRow("a document without pages") << true << false;
}

void TestOfdCreatorFromOcr::noSourcePageNoPackage()
{
    QFETCH(bool, withDocument);
    QFETCH(bool, hanwang);
    const QByteArray image = ScanFixture::Png(10, 10);
    OfdCreatorFromOcr creator;
    if (withDocument)
        creator.SetOfdFileManage(sourceOf({}));
    // Both kinds of result are set in every row, so only the missing source can make the output
    // empty.
    creator.SetOcrResult({inferenceReply(0, image, inferenceBody(QJsonArray()))});
    creator.SetOcrResultHangwang({hanwangResult(0, image, hanwangAnswer(0, QJsonArray()))});
    // Both back ends must return empty bytes instead of an empty package.
    QVERIFY((hanwang ? creator.CreateOfdHanwang() : creator.CreateOfd()).isEmpty());
}

// The result exported as a PDF (转为PDF of its tab) carries its hidden
// text in reading order, whatever order the characters came in: each is an
// object of its own, stacked in the order the service gave them.
void TestOfdCreatorFromOcr::resultPdfGivesItsTextInReadingOrder_data()
{
    QTest::addColumn<bool>("hanwang");
    QTest::addColumn<QList<int> >("order"); // of the characters as given
    const QList<int> read{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("inference, as read") << false << read;
    QTest::newRow("hanwang, as read") << true << read;
    QTest::newRow("inference, second line first, backwards")
        << false << QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("hanwang, lines interleaved") << true << QList<int>{7, 0, 8, 1, 9, 2, 10, 3, 11, 4, 5, 6};
}

void TestOfdCreatorFromOcr::resultPdfGivesItsTextInReadingOrder()
{
    QFETCH(bool, hanwang);
    QFETCH(QList<int>, order);
    // The check needs the external pdftotext tool to read the PDF back, and the test is skipped
    // where it is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    // Two lines of a 1000 x 2000 scan: Chinese and Latin, then digits.
    const QString text = QStringLiteral("你好world12345");
    // "你好world" fills the first seven places and "12345" the last five, twelve characters in all.
    const int firstLine = 7;
    QJsonArray inference;
    QJsonArray engine;
    for (int k : order) {
        const int line = k < firstLine ? 0 : 1;
        const int column = line == 0 ? k : k - firstLine;
        const int left = 100 + 60 * column;
        const int top = 200 + 200 * line;
        const QString character = text.mid(k, 1);
        // Both forms of each box are built in the same loop, so the two back ends receive the same
        // characters in the same given order.
        inference.append(inferenceChar(character, QJsonArray{left, top, left + 50, top, left + 50, top + 50, left, top + 50}));
        engine.append(hanwangChar(character, QJsonArray{left, top, left + 50, top + 50}));
    }
    const QByteArray image = ScanFixture::Png(1000, 2000);
    OfdCreatorFromOcr creator;
    creator.SetOfdFileManage(sourceShowing(image));
    QByteArray package;
    if (hanwang) {
        // The engine's size is set to 1000 by 2000 so that it matches the image.
        creator.SetOcrResultHangwang({hanwangResult(0, image, hanwangAnswer(0, engine, 1000, 2000))});
        package = creator.CreateOfdHanwang();
    } else {
        creator.SetOcrResult({inferenceReply(0, image, inferenceBody(inference))});
        package = creator.CreateOfd();
    }
    // The package is opened again by the program's reader, so the export works on what was written
    // and not on the creator's state.
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    QVERIFY(document);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ocr.pdf"));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    // Only page 0 is rendered into a scene and exported.
    QVERIFY(exporter.ExportPdf({OfdPageRender::CreateSceneAt(document, 0)}, pdf));
    QProcess tool;
    // -raw makes pdftotext write text in the order it appears in the content stream, so the output
    // shows the order in which the objects were stacked and not an order rebuilt from their
    // positions.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // The run is allowed up to 60 seconds.
    QVERIFY(tool.waitForFinished(60000));
    const QString raw = QString::fromUtf8(tool.readAllStandardOutput());
    QString read = raw;
    // All whitespace is removed before the comparison, so spaces or line breaks that pdftotext
    // adds do not matter; only the order of the characters is checked, and the raw output becomes
    // the failure message.
    read.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(read == text, qPrintable(raw));
}

// A line of the inference service: its text, and its characters each with
// a box, Han characters 40 pixels wide, others 24, on one row from x 100
// (a space in `spacing` leaves 30 pixels before the next character), or
// on the next row after a "|".
QJsonObject serviceLine(const QString& lineText, const QString& spacing)
{
    QJsonArray characters;
    // The first character starts at x 100, y 200; each "|" moves down 80 pixels, which is more
    // than the 40 pixel height of a character.
    int left = 100;
    int top = 200;
    for (const QChar c : spacing) {
        if (c == QLatin1Char(' ')) {
            left += 30;
            continue;
        }
        if (c == QLatin1Char('|')) {
            left = 100;
            top += 80;
            continue;
        }
        // Code points from U+2E80 up are treated as Han: in "测试文字ABC识别结果" the four Han characters
        // take x 100 to 260, A, B and C 260 to 332, and 识 starts at 332.
        const int width = c.unicode() >= 0x2E80 ? 40 : 24;
        characters.append(inferenceChar(QString(c), QJsonArray{left, top, left + width, top, left + width, top + 40,
                                                               left, top + 40}));
        // A space adds nothing to characters, so the line text "Hello World" has eleven letters
        // but only ten boxes.
        left += width;
    }
    // textContent carries the service's reading of the whole line, which the creator compares with
    // the characters to find the words.
    return QJsonObject{{QStringLiteral("textContent"), QJsonArray{lineText}},
                       {QStringLiteral("charInfos"), characters}};
}

// The letters of a word the service read stay one word: copied and found
// as the service gave them, with no space put between its Han and Latin
// letters, while the words of a line keep apart and a line that goes on
// below reads as two. Each word is one text object.
void TestOfdCreatorFromOcr::wordsOfTheServiceStayWhole_data()
{
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("objects");
    QTest::newRow("Han and Latin, one word")
        << QStringLiteral("测试文字ABC识别结果") << QStringLiteral("测试文字ABC识别结果")
        << QStringLiteral("测试文字ABC识别结果") << QStringLiteral("文字ABC识") << 1;
    QTest::newRow("Latin, one word") << QStringLiteral("ABC123") << QStringLiteral("ABC123")
                                     << QStringLiteral("ABC123") << QStringLiteral("C12") << 1;
    // The 30 pixel gap splits the line into two objects; "o W" is searched across the space.
    QTest::newRow("two words of a line") << QStringLiteral("Hello World") << QStringLiteral("Hello World")
                                         << QStringLiteral("Hello World") << QStringLiteral("o W") << 2;
    // The row break turns the line into two objects, copied as two lines joined by CRLF.
    QTest::newRow("a line going on below") << QStringLiteral("甲乙丙丁") << QStringLiteral("甲乙|丙丁")
                                           << QStringLiteral("甲乙\r\n丙丁") << QStringLiteral("丙丁") << 2;
    // A line text that does not spell the characters tells no words: each
    // character stands alone, as before.
    QTest::newRow("line text of other letters") << QStringLiteral("XYZ") << QStringLiteral("AB")
                                                << QString() << QString() << 2;
}

void TestOfdCreatorFromOcr::wordsOfTheServiceStayWhole()
{
    QFETCH(QString, lineText);
    QFETCH(QString, spacing);
    QFETCH(QString, copied);
    QFETCH(QString, found);
    QFETCH(int, objects);
    const QByteArray image = ScanFixture::Png(1000, 1400);
    // image_size matches the 1000 by 1400 image exactly, so the boxes scale the same way whichever
    // size the creator uses.
    const QJsonObject document{{QStringLiteral("image_size"), QJsonArray{QStringLiteral("1000"), QStringLiteral("1400")}},
                               {QStringLiteral("text"), QJsonArray{serviceLine(lineText, spacing)}}};
    const QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("count"), 1},
                                  {QStringLiteral("status"), QStringLiteral("000")},
                                  {QStringLiteral("result"),
                                   QJsonArray{QJsonObject{{QStringLiteral("imageId"), QStringLiteral("page.png")},
                                                          {QStringLiteral("documents"), QJsonArray{document}}}}}})
            .toJson());
    OfdCreatorFromOcr creator;
    creator.SetOfdFileManage(sourceShowing(image));
    creator.SetOcrResult({inferenceReply(0, image, body)});
    const QByteArray package = creator.CreateOfd();
    const QStringList invalid = SchemaCheck::PackageErrors(package);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    if (!copied.isNull()) {
        QCOMPARE(OcrPackage::PageTexts(package), QStringList{copied});
        // The scene is built from the package read back, and the search runs on page 0.
        const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(OfdFixture::OpenPackage(package), 0);
        QVERIFY(scene);
        scene->SearchText(found);
        QVERIFY(scene->GetSearchResult());
        // Exactly one hit shows that the text searched for is not split across objects and does
        // not match twice.
        QCOMPARE(scene->GetSearchResult()->items.size(), 1);
        QString hit;
        for (const QSharedPointer<OfdGraphicsTextInfo>& character : scene->GetSearchResult()->items.first()->hitBoxes)
            hit += character->text;
        // The hit is rebuilt from its character boxes; the space in "o W" has no box, so "oW" is
        // expected.
        QCOMPARE(hit, QString(found).remove(QLatin1Char(' ')));
    }
    const QList<OcrPackage::Page> pages = OcrPackage::Read(package);
    QCOMPARE(pages.size(), 1);
    // The count of text objects tells whole words from single characters.
    QCOMPARE(pages.at(0).texts.size(), objects);
}

// QTEST_MAIN provides main for this class, and the moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOfdCreatorFromOcr)
#include "tst_ofdcreatorfromocr.moc"
