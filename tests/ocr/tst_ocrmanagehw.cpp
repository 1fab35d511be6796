// The two Hanwang back ends: the local one over our stand-in for the engine
// library (platform/hwocr), on its worker thread, and the HTTP one against a
// loopback stand-in for the service.

#include "common/appconfig.h"
#include "common/qthelper.h"
#include "ocr/hanwangocrapi.h"
#include "ocr/ocrhttpparam.h"
#include "ocr/ofdocrmanagehwhttp.h"
#include "ocr/ofdocrmanagehwlocal.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrpackage.h"
#include "support/ocrservice.h"
#include "support/scanfixture.h"
#include "support/zipbuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// The engine's answer for every image: two characters in a row and a third
// without "bottom"; the second is the image's width as the engine read it.
const char* const engineTemplate =
    "{\"nWidth\": {{width}}, \"nHeight\": {{height}}, \"Block\": [{\"line\": [{\"char\": ["
    "{\"left\": 10, \"top\": 20, \"right\": 30, \"bottom\": 60, \"character\": \"汉\"},"
    "{\"left\": 40, \"top\": 20, \"right\": 60, \"bottom\": 60, \"character\": \"{{width}}\"},"
    "{\"left\": 70, \"top\": 20, \"right\": 90, \"character\": \"缺\"}]}]}]}";

// Returns the PageIndex of the request's first image, or -1 when the body does not read as a
// request or lists no image.
int pageOf(const LoopbackHttpServer::Request& request)
{
    const QSharedPointer<OcrHttpParamIn> in = OcrHttpParamIn::FromJson(request.body);
    return in.isNull() || in->ListImage.isEmpty() ? -1 : in->ListImage.at(0)->PageIndex;
}

// Posts like the back end, and moves the service after the first post.
class MovingServiceOcr : public OfdOcrManageHwHttp
{
public:
    // Address that the configured service is switched to after the first post.
    QString second;

protected:
    // Posts through the base class, then changes the configured address, so every later post goes
    // to `second` only if the address is read again for each post.
    QString PostDataToOcr(const QSharedPointer<OcrHttpParamIn>& request) override
    {
        const QString result = OfdOcrManageHwHttp::PostDataToOcr(request);
        AppConfig::inst()->OcrServerUrl_Hw = second;
        return result;
    }
};

} // namespace

class TestOcrManageHw : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void localRun_data();
    void localRun();
    void localFailures_data();
    void localFailures();
    void localBackEndDestroyedMidRun_data();
    void localBackEndDestroyedMidRun();
    void localPackageTakenBeforeTheEnd();
    void httpRun_data();
    void httpRun();
    void httpAddressIsReadAtEachPost();
    void httpBackEndDestroyedWithRepliesPending();

private:
    // The engine's temporary files are expected in a folder named "1" under TempDir.
    QString engineFolder() const { return QtHelper::CombineFilePath(AppConfig::inst()->TempDir, "1"); }
    // Files only, sorted by name, so an empty folder and a missing folder both give an empty list.
    QStringList engineFiles() const { return QDir(engineFolder()).entryList(QDir::Files, QDir::Name); }
    QString writeScan(const QList<ScanFixture::Page>& pages);

    QTemporaryDir folder;
};

void TestOcrManageHw::initTestCase()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(folder.isValid());
    const QString templatePath = folder.filePath(QStringLiteral("engine-template.json"));
    // The template is stored in GB18030, the encoding the engine answers in, so the back end's
    // decoding is exercised.
    QVERIFY(QtHelper::FileWriteAllByte(templatePath,
                                       QTextCodec::codecForName("GB18030")->fromUnicode(QString::fromUtf8(engineTemplate))));
    qputenv("HWOCR_STUB_TEMPLATE", QFile::encodeName(templatePath));
    AppConfig::inst()->TempDir = folder.filePath(QStringLiteral("engine"));
}

void TestOcrManageHw::init()
{
    // Each test starts with an engine that neither fails nor waits, no kept files, and an empty
    // engine folder.
    qunsetenv("HWOCR_STUB_FAIL");
    qunsetenv("HWOCR_STUB_DELAY_MS");
    AppConfig::inst()->WriteTestData = false;
    QDir(engineFolder()).removeRecursively();
}

void TestOcrManageHw::cleanup()
{
    // An empty name restores the default library after tests that point the API at another one.
    HanwangOcrApi::SetLibraryName(QString());
    AppConfig::inst()->WriteTestData = false;
}

QString TestOcrManageHw::writeScan(const QList<ScanFixture::Page>& pages)
{
    const QString path = folder.filePath(QStringLiteral("scan.ofd"));
    // An empty path is returned if the package could not be written, so a later open fails instead
    // of reading an old scan.
    return ZipBuilder::WriteFile(path, ScanFixture::Zip(pages)) ? path : QString();
}

// The engine reads each page image from a temporary file and answers in
// GB18030; the result's pages read as the engine's characters, page by page.
// The character without "bottom" is left out. With WriteTestData the files
// stay: images and results numbered from one counter, in turn.
void TestOcrManageHw::localRun_data()
{
    QTest::addColumn<QByteArray>("secondImage");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<bool>("keepFiles");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("kept");

    // Page one is 100 wide, page two 120, and the second character repeats the width, giving
    // "汉100" and "汉120"; "缺" has no bottom and is left out.
    QTest::newRow("two PNG pages") << ScanFixture::Png(120, 200, 1) << QString() << false
                                   << QStringList{"汉100", "汉120"} << QStringList();
    // The engine reads no size from a JPEG: the image's own size places the
    // characters.
    QTest::newRow("a JPEG page, files kept") << ScanFixture::Jpeg(120, 200, 1) << QStringLiteral("second.jpg") << true
                                             << QStringList{"汉100", "汉0"}
                                             << QStringList{"image png", "json", "image jpg", "json"};
}

void TestOcrManageHw::localRun()
{
    QFETCH(QByteArray, secondImage);
    QFETCH(QString, secondName);
    QFETCH(bool, keepFiles);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, kept);

    AppConfig::inst()->WriteTestData = keepFiles;
    QList<ScanFixture::Page> pages = ScanFixture::Pages(2, 100, 200);
    pages[1].image = secondImage;
    pages[1].mediaFile = secondName;
    const QString path = writeScan(pages);
    // Read before the run so the source package can be shown to be left unchanged.
    const QByteArray source = QtHelper::FileReadAllByte(path);

    OfdOcrManageHwLocal ocr;
    QString error;
    QVERIFY2(OcrService::Run(ocr, path, error), qPrintable(error));
    const QByteArray package = ocr.GetNewOfdFile();
    QCOMPARE(OcrPackage::PageTexts(package), texts);
    QVERIFY(ocr.GetNotice().isEmpty());
    QCOMPARE(QtHelper::FileReadAllByte(path), source);

    // image_<time>_<n>.<type> and json_<time>_<n>.txt, n going up by one.
    const QRegularExpression pattern(QStringLiteral("^(image|json)_\\d{14}_(\\d+)\\.(\\w+)$"));
    QMap<int, QString> byNumber;
    for (const QString& name : engineFiles()) {
        const QRegularExpressionMatch match = pattern.match(name);
        QVERIFY2(match.hasMatch(), qPrintable(name));
        // Keyed by counter, so the values come out in the order the files were written.
        byNumber.insert(match.captured(2).toInt(),
                        match.captured(1) == QLatin1String("json") ? QStringLiteral("json")
                                                                   : QStringLiteral("image ") + match.captured(3));
    }
    QCOMPARE(QStringList(byNumber.values()), kept);
    // The counters are consecutive: for example, four files numbered 7 to 10 give 10 - 7 = 3 = 4 -
    // 1.
    if (!byNumber.isEmpty())
        QCOMPARE(byNumber.lastKey() - byNumber.firstKey(), byNumber.size() - 1);
}

// Every image fails alike: the message is the engine's failure, and the
// run still ends; no temporary file stays.
void TestOcrManageHw::localFailures_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("engineFails");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("error");

    const QByteArray scan = ScanFixture::Zip(ScanFixture::Pages(2));
    // A library name that cannot be loaded makes every image fail, and the run still starts and
    // ends.
    QTest::newRow("no engine library") << QStringLiteral("libhwocrdetect-not-installed.so") << false << scan << true
                                       << QStringLiteral("image ocr fail");
    QTest::newRow("the engine fails") << QString() << true << scan << true << QStringLiteral("image ocr fail");
    // A file that is no package is refused by OcrFile at once, with the parse message.
    QTest::newRow("not a package") << QString() << false << QByteArray("plain") << false
                                   << QStringLiteral("解析ofd文件失败！");
}

void TestOcrManageHw::localFailures()
{
    QFETCH(QString, library);
    QFETCH(bool, engineFails);
    QFETCH(QByteArray, file);
    QFETCH(bool, started);
    QFETCH(QString, error);

    HanwangOcrApi::SetLibraryName(library);
    // Unloading makes the next use load the library named just above, not one left loaded by an
    // earlier row.
    HanwangOcrApi::Unload();
    if (engineFails)
        qputenv("HWOCR_STUB_FAIL", "1");
    const QString path = folder.filePath(QStringLiteral("scan.ofd"));
    QVERIFY(ZipBuilder::WriteFile(path, file));

    OfdOcrManageHwLocal ocr;
    QString message;
    QCOMPARE(ocr.OcrFile(path, message), started);
    // Only a started run has a worker to wait for; QTRY keeps the event loop running while it
    // polls.
    if (started)
        QTRY_VERIFY(ocr.IsOver());
    QVERIFY(ocr.IsOver());
    if (started)
        QVERIFY(!ocr.IsOK(message));
    QCOMPARE(message, error);
    QCOMPARE(QtHelper::FileReadAllByte(path), file);
    // No temporary file stays, even when the engine fails.
    QCOMPARE(engineFiles(), QStringList());
    // Unloaded again so the next test does not inherit the library chosen here.
    HanwangOcrApi::Unload();
}

// The command drops a back end it gave up on while the worker may still be
// recognising: the worker stops after the current image and the back end
// waits for it. The engine takes 20 ms an image here, so the run of 40 is
// far from over; with WriteTestData the files show where it stopped, every
// image with its result.
void TestOcrManageHw::localBackEndDestroyedMidRun_data()
{
    QTest::addColumn<bool>("keepFiles");
    QTest::newRow("temporary files removed") << false;
    QTest::newRow("temporary files kept") << true;
}

void TestOcrManageHw::localBackEndDestroyedMidRun()
{
    QFETCH(bool, keepFiles);
    AppConfig::inst()->WriteTestData = keepFiles;
    // At 20 ms an image the 40 pages need at least 800 ms, far longer than the 30 ms allowed
    // before destruction.
    qputenv("HWOCR_STUB_DELAY_MS", "20");
    const QString path = writeScan(ScanFixture::Pages(40, 100, 150));
    QScopedPointer<OfdOcrManageHwLocal> ocr(new OfdOcrManageHwLocal);
    QString error;
    QVERIFY(ocr->OcrFile(path, error));
    QtHelper::DelayAsyn(30);
    // The back end waits for its worker here, so the files read next are its final state.
    ocr.reset();
    const QStringList files = engineFiles();
    const int images = files.filter(QRegularExpression("^image_")).size();
    if (keepFiles) {
        // At least one image but fewer than 40 were written, and each kept image has a matching
        // json file.
        QVERIFY(images >= 1 && images < 40);
        QCOMPARE(files.filter(QRegularExpression("^json_")).size(), images);
    } else {
        QCOMPARE(files, QStringList());
    }
    qunsetenv("HWOCR_STUB_DELAY_MS");
}

// A caller that gives up early still gets every page, those not yet
// recognised as their images alone.
void TestOcrManageHw::localPackageTakenBeforeTheEnd()
{
    qputenv("HWOCR_STUB_DELAY_MS", "20");
    OfdOcrManageHwLocal ocr;
    QString error;
    QVERIFY(ocr.OcrFile(writeScan(ScanFixture::Pages(40, 100, 150)), error));
    QtHelper::DelayAsyn(30);
    // The package is taken while the worker is still recognising.
    const QList<OcrPackage::Page> pages = OcrPackage::Read(ocr.GetNewOfdFile());
    qunsetenv("HWOCR_STUB_DELAY_MS");
    QCOMPARE(pages.size(), 40);
    int withText = 0;
    for (const OcrPackage::Page& page : pages) {
        // Every page keeps its image, recognised or not.
        QCOMPARE(page.imageBoundaries.size(), 1);
        withText += page.texts.isEmpty() ? 0 : 1;
    }
    QVERIFY(withText < 40);
    // The notice ends with the page count of the source.
    QVERIFY(ocr.GetNotice().endsWith(QStringLiteral("40页")));
    QVERIFY(ocr.IsOK(error));
}

// Per page, what the service does with its request; it answers what it
// answers last page first.
void TestOcrManageHw::httpRun_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("notice");

    // A silent page gets no text and is named in the notice; the run still succeeds.
    QTest::newRow("three answers") << QStringList{"text", "text", "text"} << true << QString()
                                   << QStringList{"一", "二", "三"} << QString();
    QTest::newRow("two of three answered") << QStringList{"text", "text", "silent"} << true << QString()
                                           << QStringList{"一", "二", ""}
                                           << QStringLiteral("以下页面未识别出文字：第3页");
    // An array body reads as no answer, so page 1 is left without text.
    QTest::newRow("an array body") << QStringList{"array", "text", "text"} << true << QString()
                                   << QStringList{"", "二", "三"} << QStringLiteral("以下页面未识别出文字：第1页");
    // An answer with Error 1 fails the whole run with the service's message.
    QTest::newRow("an answer with Error 1") << QStringList{"text", "error", "text"} << false
                                            << QStringLiteral("引擎忙") << QStringList() << QString();
    QTest::newRow("HTTP 500") << QStringList{"text", "text", "500"} << false
                              << QStringLiteral("网络错误：服务器内部错误（HTTP 500）") << QStringList() << QString();
    QTest::newRow("connection dropped") << QStringList{"drop", "text", "text"} << false
                                        << QStringLiteral("网络错误：服务器提前关闭了连接") << QStringList()
                                        << QString();
}

void TestOcrManageHw::httpRun()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(QStringList, texts);
    QFETCH(QString, notice);

    const QList<ScanFixture::Page> pages = ScanFixture::Pages(3);
    const QStringList served{"一", "二", "三"};
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    // The behaviour is picked by the request's page; answers.value gives an empty string for -1,
    // which falls through to a normal reply.
    server.Route("/imageocr", [&](const LoopbackHttpServer::Request& request) {
        const int page = pageOf(request);
        const QString kind = answers.value(page);
        if (kind == QLatin1String("silent"))
            return LoopbackHttpServer::Silent();
        if (kind == QLatin1String("drop"))
            return LoopbackHttpServer::Drop();
        if (kind == QLatin1String("500"))
            return LoopbackHttpServer::Reply(500, "busy");
        if (kind == QLatin1String("array"))
            return LoopbackHttpServer::Reply(200, "[]");
        if (kind == QLatin1String("error"))
            return LoopbackHttpServer::Reply(200, R"({"DataId": 0, "Error": 1, "Message": "引擎忙"})");
        return LoopbackHttpServer::Reply(200, OcrService::HanwangReply(request.body, [&](const QByteArray&) {
                                             return served.value(page);
                                         }));
    });
    // Answers are held until all three requests have arrived, so no page is answered before the
    // last one is posted.
    server.HoldAnswers(3);
    AppConfig::inst()->OcrServerUrl_Hw = server.Url(QStringLiteral("/imageocr"));
    const QString path = writeScan(pages);
    const QByteArray source = QtHelper::FileReadAllByte(path);

    OfdOcrManageHwHttp ocr;
    QString message;
    // A shorter limit when a page stays silent, so the run gives up on that page.
    QCOMPARE(OcrService::Run(ocr, path, message, answers.contains("silent") ? 40 : 2000), ok);
    QCOMPARE(message, error);
    // A dropped connection makes Qt's client send that request once more.
    QSet<int> requested;
    // A set, because a repeated request must not count twice.
    for (const LoopbackHttpServer::Request& request : server.Requests()) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        requested.insert(pageOf(request));
    }
    // Every page was posted at least once, even in the runs that fail.
    QCOMPARE(requested, (QSet<int>{0, 1, 2}));
    QCOMPARE(QtHelper::FileReadAllByte(path), source);
    if (!ok)
        return;
    const QByteArray package = ocr.GetNewOfdFile();
    QCOMPARE(OcrPackage::PageTexts(package), texts);
    // Each page still has its one image, including those without text.
    for (const OcrPackage::Page& page : OcrPackage::Read(package))
        QCOMPARE(page.imageBoundaries.size(), 1);
    QCOMPARE(ocr.GetNotice(), notice);
}

void TestOcrManageHw::httpAddressIsReadAtEachPost()
{
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    for (const QByteArray& path : {QByteArray("/first"), QByteArray("/second")}) {
        // Both routes answer every image with "字", so only the path shows where a post went.
        server.Route(path, [](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::Reply(200, OcrService::HanwangReply(request.body, [](const QByteArray&) {
                                                 return QStringLiteral("字");
                                             }));
        });
    }
    AppConfig::inst()->OcrServerUrl_Hw = server.Url(QStringLiteral("/first"));
    MovingServiceOcr ocr;
    ocr.second = server.Url(QStringLiteral("/second"));
    QString error;
    QVERIFY2(OcrService::Run(ocr, writeScan(ScanFixture::Pages(2)), error), qPrintable(error));
    QStringList paths;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        paths << QString::fromLatin1(request.path) + QString::number(pageOf(request));
    paths.sort();
    // Page 0 went to the first address, and after the move page 1 went to the second.
    QCOMPARE(paths, (QStringList{"/first0", "/second1"}));
}

void TestOcrManageHw::httpBackEndDestroyedWithRepliesPending()
{
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    // Nothing is ever answered, so both requests are still open when the back end is destroyed.
    server.Route("/imageocr", LoopbackHttpServer::Silent());
    AppConfig::inst()->OcrServerUrl_Hw = server.Url(QStringLiteral("/imageocr"));
    QScopedPointer<OfdOcrManageHwHttp> ocr(new OfdOcrManageHwHttp);
    QString error;
    QVERIFY(ocr->OcrFile(writeScan(ScanFixture::Pages(2)), error));
    QTRY_COMPARE(server.Requests().size(), 2);
    QVERIFY(!ocr->IsOver());
    ocr.reset();
    // Lets the event loop run, so anything queued for the destroyed back end would surface within
    // this test.
    QTest::qWait(50);
}

QTEST_MAIN(TestOcrManageHw)
#include "tst_ocrmanagehw.moc"
