// The OCR command of a reading view with the real inference back end,
// against a loopback stand-in for the service: what is recognised is the
// document as the view shows it, never the file of its name; the
// searchable result opens in a tab of its own, every part of it valid; and
// every failure says why and leaves the source as it was.

#include "common/appconfig.h"
#include "common/qthelper.h"
#include "ocr/rirareocr.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrpackage.h"
#include "support/ocrservice.h"
#include "support/ofdfixture.h"
#include "support/readingview.h"
#include "support/scanfixture.h"
#include "support/schemacheck.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/viewhost.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray servicePath = "/inference/service/raw/sync";

// The main window as the view sees it: what the view asks of it.
class Host : public ViewHost
{
public:
    Host() { ViewHost::Set(this); }
    ~Host() override { ViewHost::Set(nullptr); }

    bool OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType type, FormOfdView*) override
    {
        calls << QStringLiteral("open %1 %2").arg(path).arg(int(type));
        opened = bytes;
        return true;
    }
    void OpenOfdFromDlg() override {}
    void ShowOfdText(const QString&, const QList<QString>&, FormOfdView*) override { calls << "text"; }
    void ShowOfdText(const QString&, const QByteArray&) override { calls << "text"; }
    void PostMessage(QSharedPointer<MsgInfo>) override {}
    void PostCloseView(QWidget*) override { calls << "close"; }
    void UpdateTabName(FormOfdView*) override {}
    void SaveFile() override {}
    void ShowFirstView() override {}

    QStringList calls;
    QByteArray opened;
};

struct Messages
{
    Messages()
    {
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
            shown << title + QLatin1Char('|') + text;
            return false;
        });
    }
    ~Messages()
    {
        ViewMessage::SetHook(ViewMessage::Hook());
    }
    QStringList shown;
};

// A reading view of the scan `viewBytes` named `path`, showing the pages
// placed (every page when empty). Whatever is at path is not its document.
struct ScanView
{
    ScanView(const QByteArray& viewBytes, const QString& path, int polls, const ReadingView::Placement& shown = {})
        : document(OfdFixture::OpenPackage(viewBytes))
    {
        document->GetFileReader()->SetFileName(path);
        view.reset(new ReadingView({shown.isEmpty() ? ReadingView::AllPages(document) : ReadingView::Entry(document, shown)},
                                   QSize(600, 400)));
        FormPageManage::CommandWaits waits;
        waits.stepMs = 5;
        waits.ocrPolls = polls;
        view->container->SetCommandWaits(waits);
    }
    void Ocr() { view->Act(ActionType_Ocr); }

    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<ReadingView> view;
};

QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QString textObject()
{
    return QStringLiteral("<ofd:TextObject ID=\"1900\" Boundary=\"10 10 100 20\" Font=\"1\" Size=\"5\">"
                          "<ofd:TextCode X=\"0\" Y=\"5\">已有文字</ofd:TextCode></ofd:TextObject>");
}

} // namespace

Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

class TestOcrCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void scanBecomesASearchableTab_data();
    void scanBecomesASearchableTab();
    void pagesAreRecognisedAsShown();
    void failuresLeaveTheSourceAsItWas_data();
    void failuresLeaveTheSourceAsItWas();

private:
    QTemporaryDir work;
    QString folder;
};

void TestOcrCommand::initTestCase()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(work.isValid());
    QVERIFY(QDir::setCurrent(work.path()));
    AppConfig::inst()->OpenOcrOfd = true;
    AppConfig::inst()->OpenOcrText = false;
}

void TestOcrCommand::init()
{
    ResetRirareUrl();
    folder = work.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QVERIFY(QDir().mkpath(folder));
}

// Two scanned pages held only in the view (no file of the name exists); the
// service answers the second page first. The result opens as a
// double-layer tab next to this one; its pages are the scans with the
// served text over them, every part follows the schema, and a served word
// is found.
void TestOcrCommand::scanBecomesASearchableTab_data()
{
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<QString>("notice");
    QTest::newRow("every page read") << QStringList{"天地玄黄", "宇宙洪荒"} << QString();
    QTest::newRow("nothing read on page 2")
        << QStringList{"天地玄黄", ""} << QStringLiteral("提示|以下页面未识别出文字：第2页");
}

void TestOcrCommand::scanBecomesASearchableTab()
{
    QFETCH(QStringList, served);
    QFETCH(QString, notice);

    LoopbackHttpServer server;
    QVERIFY(server.Start());
    const QList<ScanFixture::Page> pages = ScanFixture::Pages(2, 620, 877);
    QHash<QByteArray, QString> texts{{pages[0].image, served[0]}, {pages[1].image, served[1]}};
    server.Route(servicePath, [&texts](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Reply(
            200, OcrService::InferenceReply(request.body, [&texts](const QByteArray& image) { return texts.value(image); }));
    });
    server.HoldAnswers(2);
    AppConfig::inst()->OcrServerUrl_Tz = server.Url(QString::fromLatin1(servicePath));
    const QByteArray scan = ScanFixture::Zip(pages);
    const QString path = folder + QStringLiteral("/scan.ofd");

    Host host;
    Messages messages;
    ScanView view(scan, path, 2000);
    view.Ocr();

    QCOMPARE(server.Requests().size(), 2);
    // Without a tab of its own the view never asks to be closed.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("open %1 1").arg(path)}));
    QCOMPARE(messages.shown, notice.isEmpty() ? QStringList() : QStringList{notice});
    QCOMPARE(OcrPackage::PageTexts(host.opened), served);
    const QList<QList<double> > whole{{0, 0, 210, 297}};
    for (const OcrPackage::Page& page : OcrPackage::Read(host.opened))
        QCOMPARE(page.imageBoundaries, whole);
    const QStringList invalid = SchemaCheck::PackageErrors(host.opened);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    QVERIFY(!QFile::exists(path));

    ReadingView result({ReadingView::AllPages(OfdFixture::OpenPackage(host.opened))}, QSize(600, 400));
    result.container->DealTextSearch(QStringLiteral("玄黄"));
    FormOfdPage* first = result.Page(0);
    QTRY_VERIFY(first->IsTextLaidOut());
    QVERIFY(!first->GetPageScene()->GetSearchResult().isNull());
    QCOMPARE(first->GetPageScene()->GetSearchResult()->items.size(), 1);
}

// Three pages of which the view shows the third and the first, in that
// order, while an unrelated scan lies in the file of the document's name:
// the shown pages are recognised, in the order shown, and the file is not
// read or touched.
void TestOcrCommand::pagesAreRecognisedAsShown()
{
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    const QList<ScanFixture::Page> pages = ScanFixture::Pages(3, 300, 400);
    const QList<ScanFixture::Page> unrelated = ScanFixture::Pages(2, 120, 160);
    QHash<QByteArray, QString> texts{{pages[0].image, QStringLiteral("甲")}, {pages[1].image, QStringLiteral("乙")},
                                     {pages[2].image, QStringLiteral("丙")}};
    server.Route(servicePath, [&texts](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Reply(200, OcrService::InferenceReply(request.body, [&texts](const QByteArray& image) {
                                             return texts.value(image, QStringLiteral("错"));
                                         }));
    });
    AppConfig::inst()->OcrServerUrl_Tz = server.Url(QString::fromLatin1(servicePath));
    const QString path = folder + QStringLiteral("/scan.ofd");
    const QByteArray other = ScanFixture::Zip(unrelated);
    QVERIFY(QtHelper::FileWriteAllByte(path, other));

    Host host;
    Messages messages;
    ScanView view(ScanFixture::Zip(pages), path, 2000, {{2, 0}, {0, 1}});
    view.Ocr();

    QCOMPARE(messages.shown, QStringList());
    QCOMPARE(server.Requests().size(), 2);
    QCOMPARE(host.calls, (QStringList{QStringLiteral("open %1 1").arg(path)}));
    QCOMPARE(OcrPackage::PageTexts(host.opened), (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
    QCOMPARE(QtHelper::FileReadAllByte(path), other);
}

// Each failure shows one box, "OCR识别失败!" and the back end's reason; no
// tab opens, this one stays, and nothing is written anywhere.
void TestOcrCommand::failuresLeaveTheSourceAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LoopbackHttpServer::Response>("answer");
    QTest::addColumn<int>("polls");
    QTest::addColumn<int>("posted");
    QTest::addColumn<QStringList>("shown");

    const QByteArray scan = ScanFixture::Zip(ScanFixture::Pages(2));
    const QString failed = QStringLiteral("警告|OCR识别失败!");
    const LoopbackHttpServer::Response ok = LoopbackHttpServer::Reply(200, "{}");
    QTest::newRow("HTTP 500") << scan << LoopbackHttpServer::Reply(500, "busy") << 2000 << 2
                              << QStringList{failed + "网络错误：服务器内部错误（HTTP 500）"};
    QTest::newRow("HTTP 413") << scan << LoopbackHttpServer::Reply(413, "too large") << 2000 << 2
                              << QStringList{failed + "网络错误：服务器不接受此请求（HTTP 413）"};
    QTest::newRow("connection dropped") << scan << LoopbackHttpServer::Drop() << 2000 << 2
                                        << QStringList{failed + "网络错误：服务器提前关闭了连接"};
    // Status 0: nothing listens at the address.
    QTest::newRow("no service listening") << scan << LoopbackHttpServer::Reply(0, QByteArray()) << 2000 << 0
                                          << QStringList{failed + "网络错误：服务器拒绝连接，识别服务可能未启动"};
    QTest::newRow("silent service") << scan << LoopbackHttpServer::Silent() << 20 << 2
                                    << QStringList{failed + "超时未返回！"};

    QList<ScanFixture::Page> withText = ScanFixture::Pages(2);
    withText[1].extraObjects = textObject();
    QTest::newRow("a page with an image and a text") << ScanFixture::Zip(withText) << ok << 2000 << 0
                                                     << QStringList{failed + "ofd文件不符合要求，不能ocr！"};
    QList<ScanFixture::Page> twoImages = ScanFixture::Pages(2);
    twoImages[0].imageObjects = 2;
    QTest::newRow("a page with two images") << ScanFixture::Zip(twoImages) << ok << 2000 << 0
                                            << QStringList{failed + "ofd文件不符合要求，不能ocr！"};
    QList<ScanFixture::Page> textOnly{ScanFixture::Page(), ScanFixture::Page()};
    textOnly[0].extraObjects = textObject();
    QTest::newRow("no image") << ScanFixture::Zip(textOnly) << ok << 2000 << 0
                              << QStringList{failed + "ofd文件中未包含图片！"};
}

void TestOcrCommand::failuresLeaveTheSourceAsItWas()
{
    QFETCH(QByteArray, file);
    QFETCH(LoopbackHttpServer::Response, answer);
    QFETCH(int, polls);
    QFETCH(int, posted);
    QFETCH(QStringList, shown);

    LoopbackHttpServer server;
    QVERIFY(server.Start());
    server.Route(servicePath, answer);
    AppConfig::inst()->OcrServerUrl_Tz = server.Url(QString::fromLatin1(servicePath));
    if (answer.status == 0) {
        LoopbackHttpServer gone;
        QVERIFY(gone.Start());
        AppConfig::inst()->OcrServerUrl_Tz = gone.Url(QString::fromLatin1(servicePath));
    }
    const QString path = folder + QStringLiteral("/scan.ofd");
    QVERIFY(QtHelper::FileWriteAllByte(path, file));
    const QStringList dataBefore = filesIn(QtHelper::GetStanderPath());

    Host host;
    Messages messages;
    ScanView view(file, path, polls);
    view.Ocr();

    QCOMPARE(messages.shown, shown);
    // Qt's client sends a request again, once, when the connection closes
    // without an answer: count the requests, not the sends.
    QSet<QByteArray> requests;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        requests.insert(request.body);
    QCOMPARE(requests.size(), posted);
    QVERIFY(host.calls.isEmpty());
    QVERIFY(!view.view->container->IsBusy());
    QCOMPARE(QtHelper::FileReadAllByte(path), file);
    QCOMPARE(filesIn(folder), QStringList{path});
    QCOMPARE(filesIn(QtHelper::GetStanderPath()), dataBefore);
    QCOMPARE(filesIn(work.path()).filter(QStringLiteral("ocrResult")), QStringList());
}

QTEST_MAIN(TestOcrCommand)
#include "tst_ocrcommand.moc"
