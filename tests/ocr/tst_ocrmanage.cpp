// The OCR back ends as the OCR command sees them, the inference back end
// against a loopback stand-in for the service.

#include "common/appconfig.h"
#include "common/qthelper.h"
#include "ocr/ocrmessage.h"
#include "ocr/ofdocrmanagebase.h"
#include "ocr/ofdocrmanagetzhttp.h"
#include "ocr/rirareocr.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrpackage.h"
#include "support/ocrservice.h"
#include "support/scanfixture.h"
#include "support/zipbuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Includes the query string; the route below is registered without it, and requests are expected
// to arrive with it.
const QString servicePath = QStringLiteral("/inference/service/raw/sync?count=1");

// The service: every image gets the text its test chose for it.
struct Service
{
    // Starts the loopback server and answers each inference post with OcrService::InferenceReply,
    // which looks up each image's text in `texts`; an image with no entry gets an empty QString.
    Service()
    {
        server.Start();
        server.Route("/inference/service/raw/sync", [this](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::Reply(200, OcrService::InferenceReply(request.body, [this](const QByteArray& image) {
                                                 return texts.value(image);
                                             }));
        });
    }
    // The full service address, query included, as the back ends are configured with it.
    QString Url() const { return server.Url(servicePath); }

    LoopbackHttpServer server;
    // Keyed by raw image bytes, so a page is matched by content, whatever its image is called.
    QHash<QByteArray, QString> texts;
};

// A scan on disk whose page i the service reads as texts[i].
QString writeScan(const QString& folder, const QList<ScanFixture::Page>& pages)
{
    // The file name is fixed, so a second call with the same folder overwrites the first scan.
    const QString path = folder + QStringLiteral("/scan.ofd");
    ZipBuilder::WriteFile(path, ScanFixture::Zip(pages));
    return path;
}

// Decodes the base64 image of the first inferenceData entry and returns the index of the page with
// the same bytes, or -1 when no page matches.
int pageOfRequest(const LoopbackHttpServer::Request& request, const QList<ScanFixture::Page>& pages)
{
    const QJsonObject image
        = QJsonDocument::fromJson(request.body).object().value("inferenceData").toArray().at(0).toObject();
    const QByteArray bytes = QByteArray::fromBase64(image.value("imageContent").toString().toLatin1());
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).image == bytes)
            return i;
    }
    return -1;
}

} // namespace

class TestOcrManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void baseRefusesWithoutAWord();
    void eachPageImageIsOneJsonPost();
    void repliesFindTheirPages_data();
    void repliesFindTheirPages();
    void lateRepliesOfAnEarlierRunDoNotCount();
    void pendingRepliesGoWithTheBackEnd();
    void networkErrorsAreToldInChinese_data();
    void networkErrorsAreToldInChinese();
    void noNetworkErrorIsShownByItsName();

private:
    // Serves both as the place for scans and as the working directory that init switches to.
    QTemporaryDir folder;
};

void TestOcrManage::initTestCase()
{
    // Cleared so that requests to the loopback server are not sent through a proxy named in the
    // environment.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    // An invalid temporary directory would make every later path meaningless, so the whole case
    // stops here.
    QVERIFY(folder.isValid());
}

void TestOcrManage::init()
{
    // "rirareurl.txt" is looked for in the working directory.
    QVERIFY(QDir::setCurrent(folder.path()));
    // Together with ResetRirareUrl this keeps an address read by an earlier test from carrying
    // over.
    QFile::remove(QStringLiteral("rirareurl.txt"));
    ResetRirareUrl();
}

// The command then shows "OCR识别失败!" with nothing after it.
void TestOcrManage::baseRefusesWithoutAWord()
{
    // The base back end does no OCR: OcrFile fails with no message, yet it reports itself over and
    // OK, with no package.
    OfdOcrManageBase base;
    QString error;
    QVERIFY(!base.OcrFile(QStringLiteral("scan.ofd"), error));
    QVERIFY(error.isEmpty());
    QVERIFY(base.IsOver());
    QVERIFY(base.IsOK(error));
    QVERIFY(base.GetNewOfdFile().isEmpty());
}

// One POST per page: JSON as the service expects it, indented, keys in
// order, the image id the image's file name.
void TestOcrManage::eachPageImageIsOneJsonPost()
{
    Service service;
    AppConfig::inst()->OcrServerUrl_Tz = service.Url();
    // Both images sit in a "scans" folder; the expected ids carry only the file names.
    QList<ScanFixture::Page> pages = ScanFixture::Pages(2);
    pages[0].mediaFile = QStringLiteral("scans/first.png");
    pages[1].mediaFile = QStringLiteral("scans/second.png");
    OfdOcrManageTzHttp ocr;
    QString error;
    QVERIFY2(OcrService::Run(ocr, writeScan(folder.path(), pages), error), qPrintable(error));

    const QList<LoopbackHttpServer::Request> requests = service.server.Requests();
    // Exactly one request per page, nothing more.
    QCOMPARE(requests.size(), 2);
    QStringList ids;
    for (const LoopbackHttpServer::Request& request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, servicePath.toUtf8());
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        // The body must equal Qt's indented rendering of itself, as for the Hanwang records.
        QCOMPARE(body.toJson(QJsonDocument::Indented), request.body);
        QCOMPARE(body.object().keys(), QStringList{"inferenceData"});
        const QJsonArray images = body.object().value("inferenceData").toArray();
        QCOMPARE(images.size(), 1);
        const QJsonObject image = images.at(0).toObject();
        // QJsonObject::keys is sorted, so this checks that exactly these two keys are present.
        QCOMPARE(image.keys(), (QStringList{"imageContent", "imageId"}));
        // Replies can come in any order, so the page is found by image bytes before its id is
        // checked.
        const int page = pageOfRequest(request, pages);
        QVERIFY(page >= 0);
        ids << image.value("imageId").toString();
        QCOMPARE(ids.last(), page == 0 ? QStringLiteral("first.png") : QStringLiteral("second.png"));
    }
    QVERIFY(ids.contains("first.png") && ids.contains("second.png"));
}

// The service answers in an order of its own; the result's pages follow the
// source. The address comes from "rirareurl.txt" when it names one.
void TestOcrManage::repliesFindTheirPages_data()
{
    // A null urlFile means no rirareurl.txt is written; "{url}" inside it is replaced by the
    // service address.
    QTest::addColumn<QByteArray>("urlFile");
    QTest::addColumn<bool>("settingIsTheService");
    QTest::addColumn<bool>("oneImageName");
    QTest::addColumn<QList<int> >("answerPages");

    QTest::newRow("replies for pages 2, 0, 1") << QByteArray() << true << false << QList<int>{2, 0, 1};
    // The setting points at port 1, where nothing listens, so the run only succeeds if the trimmed
    // file address is used.
    QTest::newRow("rirareurl.txt ending in a line break: trimmed, and it wins")
        << QByteArray("{url}\r\n") << false << false << QList<int>{1, 2, 0};
    // A file holding just a line break trims to nothing, and the setting is used instead.
    QTest::newRow("rirareurl.txt with only a line break: the setting")
        << QByteArray("\n") << true << false << QList<int>{0, 1, 2};
    // All images are named image.png in different folders, so ids alone cannot tell the replies
    // apart.
    QTest::newRow("every image named alike: matched by request, not name")
        << QByteArray() << true << true << QList<int>{2, 1, 0};
}

void TestOcrManage::repliesFindTheirPages()
{
    QFETCH(QByteArray, urlFile);
    QFETCH(bool, settingIsTheService);
    QFETCH(bool, oneImageName);
    QFETCH(QList<int>, answerPages);

    Service service;
    QList<ScanFixture::Page> pages = ScanFixture::Pages(3);
    const QStringList served{QStringLiteral("天地玄黄"), QStringLiteral("宇宙洪荒"), QStringLiteral("日月盈昃")};
    for (int i = 0; i < pages.size(); ++i) {
        // Each page's image bytes map to its own line of text, which is how the result can be
        // checked page by page.
        service.texts.insert(pages[i].image, served[i]);
        if (oneImageName)
            pages[i].mediaFile = QStringLiteral("page%1/image.png").arg(i);
    }
    // Holds the three requests and releases them in the order this returns: for answerPages {2, 0,
    // 1} it lists the held index of page 2's request, then page 0's, then page 1's.
    service.server.HoldAnswers(3, [&](const QList<LoopbackHttpServer::Request>& held) {
        QList<int> order;
        for (int page : answerPages) {
            for (int i = 0; i < held.size(); ++i) {
                if (pageOfRequest(held.at(i), pages) == page)
                    order.append(i);
            }
        }
        return order;
    });
    AppConfig::inst()->OcrServerUrl_Tz
        = settingIsTheService ? service.Url() : QStringLiteral("http://127.0.0.1:1/nothing-here");
    // QByteArray() is null, while "\n" is not, so the third row still writes a file.
    if (!urlFile.isNull())
        QVERIFY(QtHelper::FileWriteAllByte(QStringLiteral("rirareurl.txt"),
                                           QByteArray(urlFile).replace("{url}", service.Url().toUtf8())));

    OfdOcrManageTzHttp ocr;
    QString error;
    QVERIFY2(OcrService::Run(ocr, writeScan(folder.path(), pages), error), qPrintable(error));
    // In every row the address that was used turns out to be the service, whether it came from the
    // file or from the setting.
    QCOMPARE(GetRirareUrl(), service.Url());
    const QByteArray package = ocr.GetNewOfdFile();
    // Texts come out in source page order, whatever order the replies came in.
    QCOMPARE(OcrPackage::PageTexts(package), served);
    QVERIFY(ocr.GetNotice().isEmpty());
}

// The import of the start page keeps one client for all its runs: a reply
// to a run it gave up on must not pass for one of the next run.
void TestOcrManage::lateRepliesOfAnEarlierRunDoNotCount()
{
    Service service;
    AppConfig::inst()->OcrServerUrl_Tz = service.Url();
    const QList<ScanFixture::Page> earlier = ScanFixture::Pages(2);
    // The current run has one page, whose reply is the only one that contains "新".
    const QList<ScanFixture::Page> current{ScanFixture::Pages(3).at(2)};
    service.texts.insert(current[0].image, QStringLiteral("新"));
    // The earlier run's two replies come first.
    service.server.HoldAnswers(3, QList<int>{0, 1, 2});

    QTemporaryDir other;
    RirareOcr client;
    QString error;
    QVERIFY(client.PostOfdFile(writeScan(folder.path(), earlier), error));
    // Both earlier requests must have reached the server before Init starts the next run on the
    // same client.
    QTRY_COMPARE(service.server.Requests().size(), 2);
    client.Init();
    // A second folder, because writeScan always writes "scan.ofd" and the earlier package must
    // stay as it was.
    QVERIFY(client.PostOfdFile(writeScan(other.path(), current), error));
    QTRY_VERIFY(client.IsPostDone());
    // Extra time for any stray reply of the earlier run to arrive before the results are read.
    QTest::qWait(100);

    QVERIFY(client.IsPostResultOK(error));
    const QList<QSharedPointer<TZ_PostNetResult> > replies = client.GetOcrResult();
    // Only the current run's single reply counts; the two earlier replies are not among the
    // results.
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.at(0)->request->images.at(0)->imageContent, QString::fromLatin1(current[0].image.toBase64()));
    QVERIFY(replies.at(0)->body.contains(QStringLiteral("新")));
}

// The command drops the back end after a time-out while requests are still
// open: their end must not reach the back end that is gone.
void TestOcrManage::pendingRepliesGoWithTheBackEnd()
{
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    // The silent route never answers, so both requests stay open.
    server.Route("/silent", LoopbackHttpServer::Silent());
    AppConfig::inst()->OcrServerUrl_Tz = server.Url(QStringLiteral("/silent"));
    QScopedPointer<OfdOcrManageTzHttp> ocr(new OfdOcrManageTzHttp);
    QString error;
    QVERIFY(ocr->OcrFile(writeScan(folder.path(), ScanFixture::Pages(2)), error));
    QTRY_COMPARE(server.Requests().size(), 2);
    // With both requests still open the run is not over and IsOK reports the time-out message.
    QVERIFY(!ocr->IsOver());
    QVERIFY(!ocr->IsOK(error));
    QCOMPARE(error, QStringLiteral("超时未返回！"));
    // Destroys the back end while both replies are pending; the wait lets the event loop deliver
    // anything still queued for it.
    ocr.reset();
    QTest::qWait(50);
}

// The user reads why a post failed in words of their own language, the
// HTTP status after them when the service sent one.
void TestOcrManage::networkErrorsAreToldInChinese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("connection refused") << int(QNetworkReply::ConnectionRefusedError) << 0
                                        << QStringLiteral("网络错误：服务器拒绝连接，识别服务可能未启动");
    QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << 0
                                    << QStringLiteral("网络错误：找不到服务器，请检查识别服务地址");
    QTest::newRow("timed out") << int(QNetworkReply::TimeoutError) << 0 << QStringLiteral("网络错误：连接服务器超时");
    QTest::newRow("404") << int(QNetworkReply::ContentNotFoundError) << 404
                         << QStringLiteral("网络错误：服务器上没有此地址，请检查识别服务地址（HTTP 404）");
    QTest::newRow("503") << int(QNetworkReply::ServiceUnavailableError) << 503
                         << QStringLiteral("网络错误：服务暂时不可用（HTTP 503）");
    // A value outside Qt's enum is still described, with its number in brackets.
    QTest::newRow("a value Qt does not list") << 12345 << 0 << QStringLiteral("网络错误：未知的网络错误（12345）");
}

void TestOcrManage::networkErrorsAreToldInChinese()
{
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QString, message);
    QCOMPARE(OcrMessage::NetworkError(error, status), message);
}

// Every error of Qt's list has such words, none of them its English name.
void TestOcrManage::noNetworkErrorIsShownByItsName()
{
    // Walks every key of Qt's NetworkError enum, not just the values the data rows pick.
    const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    for (int i = 0; i < errors.keyCount(); ++i) {
        const QString name = QString::fromLatin1(errors.key(i));
        const QString reason = OcrMessage::NetworkErrorReason(errors.value(i));
        // The English enum name must not appear, in any case.
        QVERIFY2(!reason.contains(name, Qt::CaseInsensitive), qPrintable(name));
        // At least one character must lie in the CJK Unified Ideographs block, U+4E00 to U+9FFF.
        QVERIFY2(std::any_of(reason.cbegin(), reason.cend(), [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; }),
                 qPrintable(name));
    }
}

QTEST_MAIN(TestOcrManage)
#include "tst_ocrmanage.moc"
