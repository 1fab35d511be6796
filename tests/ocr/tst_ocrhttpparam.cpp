// The records the two Hanwang back ends share: their JSON form (the wire
// format of the Hanwang service) and the requests made from an OFD package.

#include "ocr/ocrhttpparam.h"
#include "ocr/ofdocrmanagebase.h"
#include "support/scanfixture.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// The text of each key in `keys` comes after the one before it.
bool inOrder(const QByteArray& json, const QList<QByteArray>& keys)
{
    // Starts below every index, so a first key found at 0 passes; a key that is missing gives -1,
    // which is never above `at`, so the check fails.
    int at = -1;
    for (const QByteArray& key : keys) {
        // Only the first occurrence of each quoted key counts, so keys repeated in later list
        // items are placed by their first item.
        const int next = json.indexOf('"' + key + '"');
        if (next <= at)
            return false;
        at = next;
    }
    return true;
}
}

// Each slot builds its records in memory or from a fixture package; nothing goes over the network
// here.
class TestOcrHttpParam : public QObject
{
    Q_OBJECT

private slots:
    void requestsTravelAsSortedIndentedJson();
    void answersAsRead_data();
    void answersAsRead();
    void requestsFromAPackage_data();
    void requestsFromAPackage();
};

// Two items for pages 3 and 5 are written, compared with Qt's own indented rendering, read back,
// and then read with one item emptied.
void TestOcrHttpParam::requestsTravelAsSortedIndentedJson()
{
    OcrHttpParamIn request;
    request.DataId = 7;
    for (int page : {3, 5}) {
        QSharedPointer<OcrHttpParamImageItem> item = QSharedPointer<OcrHttpParamImageItem>::create();
        item->PageIndex = page;
        item->ImageType = QStringLiteral("jpg");
        item->ImageContent = QStringLiteral("QUJD%1").arg(page);
        request.ListImage.append(item);
    }
    const QByteArray json = request.ToJsonData();
    // Reparsing and re-indenting reproduces the bytes only if ToJsonData writes QJsonDocument's
    // indented form, whose objects list keys alphabetically.
    QCOMPARE(QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented), json);
    // Alphabetical order at each level: DataId before ListImage at the top, then ImageContent,
    // ImageType and PageIndex inside the first item.
    QVERIFY(inOrder(json, {"DataId", "ListImage", "ImageContent", "ImageType", "PageIndex"}));

    const QSharedPointer<OcrHttpParamIn> read = OcrHttpParamIn::FromJson(json);
    QVERIFY(read);
    QCOMPARE(read->DataId, 7);
    QCOMPARE(read->ListImage.size(), 2);
    // Index 1 is the page 5 item, so list order survives the round trip.
    QCOMPARE(read->ListImage.at(1)->PageIndex, 5);
    QCOMPARE(read->ListImage.at(1)->ImageType, QStringLiteral("jpg"));
    QCOMPARE(read->ListImage.at(1)->ImageContent, QStringLiteral("QUJD5"));

    // An item without an image is no request for anything.
    request.ListImage.at(0)->ImageContent.clear();
    // With the page 3 item's content cleared, FromJson keeps only the page 5 item.
    QCOMPARE(OcrHttpParamIn::FromJson(request.ToJsonData())->ListImage.size(), 1);
    // A top-level array is not an object, so no request is returned at all.
    QVERIFY(OcrHttpParamIn::FromJson("[1]").isNull());
}

// `positions` is flattened over every character of every page result, in reading order, as
// answersAsRead collects it.
void TestOcrHttpParam::answersAsRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QList<int> > >("positions");

    // An answer with every key set, so the written key order and the read-back values can both be
    // checked.
    OcrHttpParamOut written;
    written.DataId = 4;
    written.Error = 1;
    written.Message = QStringLiteral("引擎忙");
    written.HttpTimespan = 12.5;
    QSharedPointer<ImageOcrResult> result = QSharedPointer<ImageOcrResult>::create();
    result->PageIndex = 2;
    result->ImageWidth = 100;
    result->ImageHeight = 200;
    QSharedPointer<OcrCharInfo> character = QSharedPointer<OcrCharInfo>::create();
    character->Text = QStringLiteral("字");
    character->Position = {10, 20, 30, 60};
    result->ListChar.append(character);
    written.OcrResult.append(result);
    // Same alphabetical rule as for requests: DataId, Error, HttpTimespan, Message, OcrResult.
    QVERIFY(inOrder(written.ToJsonData(), {"DataId", "Error", "HttpTimespan", "Message", "OcrResult"}));
    QTest::newRow("written and read back") << written.ToJsonData() << true << 1 << QStringLiteral("引擎忙")
                                           << QStringList{"字"} << QList<QList<int> >{{10, 20, 30, 60}};

    // Wraps the given characters into a one-page answer with no Error or Message, so those read as
    // 0 and empty.
    auto answer = [](const QByteArray& characters) {
        return "{\"DataId\": 1, \"OcrResult\": [{\"PageIndex\": 0, \"ListChar\": [" + characters + "]}]}";
    };
    // Of the two characters only "乙" has a Position, and only it comes out.
    QTest::newRow("ListChar without Position: dropped")
        << answer(R"({"Text": "甲"}, {"Text": "乙", "Position": [1, 2, 3, 4]})") << true << 0 << QString()
        << QStringList{"乙"} << QList<QList<int> >{{1, 2, 3, 4}};
    // Position length is not checked: three numbers stay three.
    QTest::newRow("three numbers: read as they are")
        << answer(R"({"Text": "丙", "Position": [1, 2, 3]})") << true << 0 << QString() << QStringList{"丙"}
        << QList<QList<int> >{{1, 2, 3}};
    // The string "2" is not a JSON number and reads as 0, while its neighbours keep their values.
    QTest::newRow("a position that is no number reads 0")
        << answer(R"({"Text": "丁", "Position": [1, "2", 3, 4]})") << true << 0 << QString() << QStringList{"丁"}
        << QList<QList<int> >{{1, 0, 3, 4}};
    // An empty object still yields an answer, with zero Error and no results.
    QTest::newRow("missing keys: zeros") << QByteArray("{}") << true << 0 << QString() << QStringList()
                                         << QList<QList<int> >();
    QTest::newRow("an array body: no answer") << QByteArray("[{\"DataId\": 1}]") << false << 0 << QString()
                                              << QStringList() << QList<QList<int> >();
    QTest::newRow("not JSON: no answer") << QByteArray("<html/>") << false << 0 << QString() << QStringList()
                                         << QList<QList<int> >();
}

void TestOcrHttpParam::answersAsRead()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, read);
    QFETCH(int, error);
    QFETCH(QString, message);
    QFETCH(QStringList, texts);
    QFETCH(QList<QList<int> >, positions);

    const QSharedPointer<OcrHttpParamOut> answer = OcrHttpParamOut::FromJson(body);
    // A null pointer is expected exactly for the rows marked unreadable; those rows stop here.
    QCOMPARE(!answer.isNull(), read);
    if (!read)
        return;
    QCOMPARE(answer->Error, error);
    QCOMPARE(answer->Message, message);
    QStringList gotTexts;
    QList<QList<int> > gotPositions;
    // Walks results and their characters in order, so texts and positions line up index by index
    // with the expected lists.
    for (const QSharedPointer<ImageOcrResult>& result : qAsConst(answer->OcrResult)) {
        for (const QSharedPointer<OcrCharInfo>& character : qAsConst(result->ListChar)) {
            gotTexts << character->Text;
            gotPositions << character->Position;
        }
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotPositions, positions);
}

// The page test comes before the test for images: a document of text pages
// is "not fit", not "without images". On a failure the requests stay.
void TestOcrHttpParam::requestsFromAPackage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("types");

    // Builds a two-page package: the first page is the fixture's default, the second carries the
    // given image bytes under the given media path.
    auto scan = [](const QString& mediaFile, const QByteArray& image) {
        ScanFixture::Page page;
        page.image = image;
        page.mediaFile = mediaFile;
        return ScanFixture::Zip({ScanFixture::Pages(1).at(0), page});
    };
    QTest::newRow("PNG") << scan("second.png", ScanFixture::Png(10, 10)) << QString() << QStringList{"png", "png"};
    QTest::newRow("JPEG keeps its suffix") << scan("second.jpg", ScanFixture::Jpeg(10, 10)) << QString()
                                           << QStringList{"png", "jpg"};
    // The dot sits in the folder name, not in the file name, so the file has no suffix and its
    // type falls back to png.
    QTest::newRow("no suffix: png") << scan("pictures.v2/second", ScanFixture::Png(10, 10)) << QString()
                                    << QStringList{"png", "png"};

    // A page whose only object is text, with no image.
    ScanFixture::Page text;
    text.extraObjects = QStringLiteral("<ofd:TextObject ID=\"1900\" Boundary=\"0 0 10 10\" Font=\"1\" Size=\"5\">"
                                       "<ofd:TextCode X=\"0\" Y=\"5\">字</ofd:TextCode></ofd:TextObject>");
    QTest::newRow("text pages only: not fit") << ScanFixture::Zip({text}) << QStringLiteral("ofd文件不符合要求，不能ocr！")
                                              << QStringList();
    // A default Page has no objects, so the package has pages but nothing to extract.
    QTest::newRow("no page objects: no images") << ScanFixture::Zip({ScanFixture::Page()})
                                                << QStringLiteral("ofd文件中未包含图片！") << QStringList();
    QTest::newRow("not a package") << QByteArray("plain") << QStringLiteral("解析ofd文件失败！") << QStringList();
}

void TestOcrHttpParam::requestsFromAPackage()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(QStringList, types);

    // Put in before the call, so the test can show that a failing call leaves the list holding
    // just this pointer.
    const QSharedPointer<OcrHttpParamIn> untouched = QSharedPointer<OcrHttpParamIn>::create();
    QList<QSharedPointer<OcrHttpParamIn> > requests{untouched};
    OfdOcrManageBase base;
    QString message;
    // ExtractImage returns true exactly for the rows with no expected message.
    QCOMPARE(base.ExtractImage(QStringLiteral("scan.ofd"), file, message, requests), error.isEmpty());
    QCOMPARE(message, error);
    if (!error.isEmpty()) {
        // Shared pointers compare by address, so this proves the very same request is still the
        // only one.
        QCOMPARE(requests, QList<QSharedPointer<OcrHttpParamIn> >{untouched});
        return;
    }
    QStringList gotTypes;
    int lastId = 0;
    // Each page yields its own request with one image, PageIndex counting from 0 in page order and
    // DataId strictly rising.
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests.at(i)->ListImage.size(), 1);
        QCOMPARE(requests.at(i)->ListImage.at(0)->PageIndex, i);
        QVERIFY(requests.at(i)->DataId > lastId);
        lastId = requests.at(i)->DataId;
        gotTypes << requests.at(i)->ListImage.at(0)->ImageType;
    }
    QCOMPARE(gotTypes, types);
}

QTEST_MAIN(TestOcrHttpParam)
#include "tst_ocrhttpparam.moc"
