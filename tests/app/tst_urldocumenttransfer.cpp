/*
 * Exercises the URL document transfer end to end against a loopback HTTP server: downloads that
 * are then opened, uploads of a saved package, the file name taken from a server's
 * Content-Disposition, and the parsing of launch arguments. A RecordingUi stands in for the
 * dialogs. It records progress titles, messages and upload questions, and cancels when asked. The
 * exit and open callbacks set in init() record exit codes and opened documents. Each test row gets
 * a fresh server, UI and transfer from init(), and cleanup() deletes them and restores the
 * download cap. Two tests drive the real widget dialogs instead, and one drives HTTPManger
 * directly to measure how much of a large body it buffers.
 */
#include "app/httpmanger.h"
#include "app/urldocumentargs.h"
#include "app/urldocumenttransfer.h"
#include "app/urltransferdialogs.h"
#include "app/urltransferui.h"
#include "common/appconfig.h"
#include "common/qthelper.h"
#include "support/compressedbody.h"
#include "support/loopbackhttpserver.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/showntext.h"
#include "support/zipbuilder.h"

#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using Result = UrlDocumentTransfer::DownloadResult;
using Response = LoopbackHttpServer::Response;
// Registering the result and response types lets QTest data columns carry them, since addColumn
// and QFETCH need metatypes.
Q_DECLARE_METATYPE(UrlDocumentTransfer::DownloadResult)
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace {

// One recorded ShowMessage call; abortButton is the flag passed with it, checked true for an
// invalid download address.
struct Message
{
    QString title;
    QString text;
    bool abortButton;
};

// Records what the transfers show; cancels when `cancelWhen` says so.
class RecordingUi : public UrlTransferUi
{
public:
    // Only the title is kept and the third argument is ignored; visible stays true until
    // HideProgress, so ShowMessage can tell whether the progress is still up.
    void ShowProgress(Transfer, const QString& title, const QString&) override
    {
        progressTitles.append(title);
        visible = true;
    }
    void SetProgress(int) override {}
    // With no cancelWhen set this always answers false, so a transfer runs to its end; tests set
    // it to cancel once the server has seen a request.
    bool ProgressCancelled() override { return cancelWhen && cancelWhen(); }
    void HideProgress() override { visible = false; }
    void ShowMessage(const QString& title, const QString& text, bool abortButton) override
    {
        // Fails the running test if a transfer shows a message before hiding its progress, so
        // every test using this UI also checks that order.
        QVERIFY2(!visible, "a message while the progress shows");
        messages.append({title, text, abortButton});
    }
    // Every question is recorded before it is answered, so a refused upload still leaves its
    // destination in the list.
    bool ConfirmUpload(const QString& destination) override
    {
        destinations.append(destination);
        return agree;
    }

    // Set per test: cancelWhen decides cancellation and agree answers ConfirmUpload; the lists
    // grow across calls within one row and start empty because init() makes a new UI.
    std::function<bool()> cancelWhen;
    bool agree = true;
    bool visible = false;
    QStringList progressTitles;
    QList<Message> messages;
    QStringList destinations;
};

// Made once: the entries' times are the clock's, so two makings a second
// apart differ.
QByteArray validPackage()
{
    // Every call returns the same bytes, so comparing opened or uploaded data against
    // validPackage() or savedBytes matches byte for byte.
    static const QByteArray package = ZipBuilder::ZipMap(OfdFixture::Package({QString()}));
    return package;
}

// Data as a body of an encoding: windowBits 31 gzip, 15 deflate as a zlib
// stream, -15 deflate without the zlib wrapper.
Response Encoded(const QByteArray& data, const QByteArray& encoding, int windowBits)
{
    // The body is served with status 200 and a Content-Encoding header naming `encoding` exactly
    // as given, so a row can test letter case by passing it through.
    return LoopbackHttpServer::Reply(200, CompressedBody(data, data.size(), windowBits),
                                     {{"Content-Encoding", encoding}});
}

// Data as a gzip body of `members` members (RFC 1952), each of an equal
// share of it, with `between` after each.
Response GzipMembers(const QByteArray& data, int members, const QByteArray& between = QByteArray())
{
    QByteArray body;
    // The share rounds up so the members cover all the data: for 1000 bytes in 3 members the share
    // is 334, giving parts of 334, 334 and 332, with mid clipping the last part at the end.
    const int share = (data.size() + members - 1) / members;
    for (int i = 0; i < members; ++i) {
        const QByteArray part = data.mid(i * share, share);
        // windowBits 31 makes each part a complete gzip member, so the body is several members
        // joined, each followed by `between`.
        body += CompressedBody(part, part.size(), 31) + between;
    }
    return LoopbackHttpServer::Reply(200, body, {{"Content-Encoding", "gzip"}});
}

// 64 MiB of zeros, a few kilobytes compressed: far past a small cap once
// inflated.
const QByteArray& Zeros()
{
    // 64 << 20 is 67108864 bytes; it is static, so the array is allocated once and shared by every
    // row that compresses it.
    static const QByteArray zeros(64 << 20, '\0');
    return zeros;
}

// The files of downloads in the program's temporary folder.
QStringList DownloadFiles()
{
    // Hidden files are included so that any leftover download file is found; the folder is the
    // application's temporary path, not the test's QTemporaryDir.
    return QDir(QtHelper::GetStanderTempPath()).entryList({QStringLiteral("download-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// QtTest runs each private slot in turn; a slot with a matching _data slot runs once per row, and
// init() and cleanup() wrap every row.
class TestUrlDocumentTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverFileName_data();
    void serverFileName();

    void download_data();
    void download();
    void bodyPastTheCapStopsHoldingLittle_data();
    void bodyPastTheCapStopsHoldingLittle();
    void redirectsThatGoRound_data();
    void redirectsThatGoRound();
    void downloadCancelAborts();
    void downloadTimesOut();
    void invalidDownloadAddress_data();
    void invalidDownloadAddress();
    void cancelThroughTheProgressDialog();
    void dialogsShowAddressesAsWritten_data();
    void dialogsShowAddressesAsWritten();

    void argumentsSetUrlModeAndAddresses();

    void upload_data();
    void upload();
    void uploadAsksOnceForItsDestination();
    void uploadRefusesOtherSchemes_data();
    void uploadRefusesOtherSchemes();
    void uploadOfMissingFile();
    void uploadCancelAborts();

private:
    // Both helpers go through the per-row transfer made in init(); upload always sends the package
    // written in initTestCase.
    Result download(const QString& url);
    bool upload(const QString& url);

    LoopbackHttpServer* server = nullptr;
    RecordingUi* ui = nullptr;
    UrlDocumentTransfer* transfer = nullptr;
    // Filled by the callbacks installed in init() and cleared there, so each row sees only its own
    // exits and opened documents.
    QList<int> exitCodes;
    QStringList openedNames;
    QList<QByteArray> openedData;
    // Holds the saved package for the whole run; it lives as long as the test object.
    QTemporaryDir dir;
    QString savedFile;
    QByteArray savedBytes;
};

void TestUrlDocumentTransfer::initTestCase()
{
    // Loopback requests must never go through a proxy of the machine.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    // Test mode points the standard locations at test folders, so the run does not write into the
    // user's own configuration or data.
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
    QVERIFY(dir.isValid());
    // The package written here is the file every upload row sends, and savedBytes is what the
    // server must receive.
    savedFile = dir.filePath(QStringLiteral("savetmp.ofd"));
    savedBytes = validPackage();
    QVERIFY(QtHelper::FileWriteAllByte(savedFile, savedBytes));
}

void TestUrlDocumentTransfer::init()
{
    // The server is parented to the test object but is also deleted in cleanup(), so each row
    // starts with no routes and no recorded requests.
    server = new LoopbackHttpServer(this);
    QVERIFY(server->Start());
    ui = new RecordingUi;
    // The transfer is built over the recording UI, and cleanup() deletes it before the UI it was
    // given.
    transfer = new UrlDocumentTransfer(ui, this);
    exitCodes.clear();
    openedNames.clear();
    openedData.clear();
    transfer->SetEndProcess([this](int code) { exitCodes.append(code); });
    // Empty data is accepted without parsing, which matches a local path opened without the
    // network. Other data counts as opened only when OfdFixture can open it as a package, so a
    // body that is not a package yields OpenFailed.
    transfer->SetOpenDocument([this](const QString& name, const QByteArray& data) {
        openedNames.append(name);
        openedData.append(data);
        if (data.isEmpty())
            return true;
        bool ok = false;
        OfdFixture::OpenPackage(data, 0, &ok);
        return ok;
    });
}

void TestUrlDocumentTransfer::cleanup()
{
    delete transfer;
    delete ui;
    delete server;
    // Download rows lower MaxDownloadBytes on the shared config, so it is set back to its default
    // here; otherwise the next row would inherit a small cap.
    AppConfig::inst()->MaxDownloadBytes = AppConfig::DefaultMaxDownloadBytes();
}

Result TestUrlDocumentTransfer::download(const QString& url)
{
    return transfer->Download(url);
}

bool TestUrlDocumentTransfer::upload(const QString& url)
{
    return transfer->Upload(savedFile, url);
}

void TestUrlDocumentTransfer::serverFileName_data()
{
    // Each row pairs a raw Content-Disposition value with the file name expected from it, or an
    // empty name when none can be taken.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");

    QTest::newRow("raw UTF-8 in quotes") << QStringLiteral("attachment; filename=\"报告 1.ofd\"").toUtf8() << "报告 1.ofd";
    QTest::newRow("without quotes") << QByteArray("attachment;filename=a.ofd") << "a.ofd";
    // When both forms are present, the percent-encoded UTF-8 filename* value is used, not the
    // quoted fallback.
    QTest::newRow("RFC 5987 form wins")
        << QByteArray("attachment; filename=\"fallback.ofd\"; filename*=UTF-8''%E6%8A%A5%E5%91%8A.ofd") << "报告.ofd";
    QTest::newRow("file name after another parameter") << QByteArray("inline; name=\"x\"; filename=\"y.ofd\"") << "y.ofd";
    QTest::newRow("equals sign inside the name") << QByteArray("attachment; filename=\"a=b.ofd\"") << "a=b.ofd";
    // A parameter named something other than filename still yields its value as the name here.
    QTest::newRow("other parameter only") << QByteArray("attachment; file=\"z.ofd\"") << "z.ofd";
    QTest::newRow("no parameter") << QByteArray("attachment") << QString();
    QTest::newRow("no header") << QByteArray() << QString();
    // Only the last path segment is kept, for slashes and backslashes alike, so a server cannot
    // choose folders.
    QTest::newRow("folders dropped") << QByteArray("attachment; filename=\"../../home/u/.bashrc\"") << ".bashrc";
    QTest::newRow("backslash folders dropped") << QByteArray("attachment; filename=\"..\\\\..\\\\x.ofd\"") << "x.ofd";
    QTest::newRow("absolute path") << QByteArray("attachment; filename=/etc/a.ofd") << "a.ofd";
    // A name that is only the parent folder, or that ends in a separator, leaves no usable segment
    // and gives an empty name.
    QTest::newRow("parent folder alone") << QByteArray("attachment; filename=\"..\"") << QString();
    QTest::newRow("ends in a slash") << QByteArray("attachment; filename=\"dir/\"") << QString();
}

void TestUrlDocumentTransfer::serverFileName()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    QCOMPARE(HTTPManger::FileNameFromDisposition(header), name);
}

void TestUrlDocumentTransfer::download_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("openedName");
    QTest::addColumn<int>("exitCode");
    // What the failure message says after the address (its start).
    QTest::addColumn<QString>("cause");

    const QByteArray ofd = validPackage();
    // The marker is turned, in download(), into the server address without its query.
    const QString byAddress = QStringLiteral("<address>");
    // A cap of 0 leaves MaxDownloadBytes at its default, because download() sets it only when
    // positive.
    const qint64 noCap = 0;
    QTest::newRow("package without a name") << LoopbackHttpServer::Reply(200, ofd) << noCap << Result::Opened
                                            << byAddress << -1 << QString();
    QTest::newRow("package with a UTF-8 name")
        << LoopbackHttpServer::Reply(200, ofd, {{"Content-Disposition", QStringLiteral("attachment; filename=\"发票 3.ofd\"").toUtf8()}})
        << noCap << Result::Opened << QStringLiteral("发票 3.ofd") << -1 << QString();
    QTest::newRow("server-chosen folders are dropped")
        << LoopbackHttpServer::Reply(200, ofd, {{"Content-Disposition", "attachment; filename=\"../../x/y.ofd\""}})
        << noCap << Result::Opened << QStringLiteral("y.ofd") << -1 << QString();
    // download() routes the redirect target /doc.ofd to a valid package, and that package is what
    // gets opened.
    QTest::newRow("redirect is followed") << LoopbackHttpServer::Redirect("/doc.ofd") << noCap << Result::Opened
                                          << byAddress << -1 << QString();
    // Redirects to schemes other than http and https fail, and the message quotes the target as
    // the server gave it.
    QTest::newRow("redirect to ftp") << LoopbackHttpServer::Redirect("ftp://host/doc.ofd") << noCap << Result::Failed
                                     << QString() << UrlDocumentTransfer::ExitDownloadFailed
                                     << QStringLiteral("服务器把下载重定向到了不支持的地址“ftp://host/doc.ofd”，只能从 http 或 https 地址下载。");
    QTest::newRow("redirect to a local file")
        << LoopbackHttpServer::Redirect("file:///etc/passwd") << noCap << Result::Failed << QString()
        << UrlDocumentTransfer::ExitDownloadFailed
        << QStringLiteral("服务器把下载重定向到了不支持的地址“file:///etc/passwd”，只能从 http 或 https 地址下载。");
    QTest::newRow("empty body") << LoopbackHttpServer::Reply(200, QByteArray()) << noCap << Result::Failed << QString()
                                << UrlDocumentTransfer::ExitDownloadFailed << QStringLiteral("服务器返回的内容为空。");
    // An error status fails even when the body is a valid package.
    QTest::newRow("not found, body and all") << LoopbackHttpServer::Reply(404, ofd) << noCap << Result::Failed
                                             << QString() << UrlDocumentTransfer::ExitDownloadFailed
                                             << QStringLiteral("服务器返回错误状态：HTTP 404 Not Found。");
    QTest::newRow("server error") << LoopbackHttpServer::Reply(500, "oops") << noCap << Result::Failed << QString()
                                  << UrlDocumentTransfer::ExitDownloadFailed
                                  << QStringLiteral("服务器返回错误状态：HTTP 500 Internal Server Error。");
    // Drop closes the connection without an answer; only the start of the network error text is
    // fixed, and the rest comes from the network layer.
    QTest::newRow("connection dropped") << LoopbackHttpServer::Drop() << noCap << Result::Failed << QString()
                                        << UrlDocumentTransfer::ExitDownloadFailed << QStringLiteral("网络错误：");
    // A 200 body that is not a package downloads but fails to open. The name is recorded, the
    // transfer shows no message, and the exit code is ExitOpenFailed.
    QTest::newRow("not a package") << LoopbackHttpServer::Reply(200, "<html>sign in first</html>") << noCap
                                   << Result::OpenFailed << byAddress << UrlDocumentTransfer::ExitOpenFailed << QString();

    // 64 KiB against a 4096-byte cap; with Content-Length the size is known before the body
    // arrives.
    Response announced = LoopbackHttpServer::Reply(200, QByteArray(64 * 1024, 'x'));
    const QString overCap = QStringLiteral("文件超过了下载大小上限 4 KB（4096 字节），已停止下载。");
    QTest::newRow("announced length over the cap") << announced << qint64(4096) << Result::Failed << QString()
                                                   << UrlDocumentTransfer::ExitDownloadFailed << overCap;
    Response streamed = announced;
    // Without a Content-Length the same body must be stopped while it streams, and the message is
    // the same.
    streamed.contentLength = false;
    QTest::newRow("streamed body over the cap") << streamed << qint64(4096) << Result::Failed << QString()
                                                << UrlDocumentTransfer::ExitDownloadFailed << overCap;
    // 3 << 20 is 3145728 bytes, which the message shows as 3 MB.
    QTest::newRow("endless body") << LoopbackHttpServer::Endless() << qint64(3 << 20) << Result::Failed << QString()
                                  << UrlDocumentTransfer::ExitDownloadFailed
                                  << QStringLiteral("文件超过了下载大小上限 3 MB（3145728 字节），已停止下载。");
    // An endless body with status 500 is reported by its status, not as being past the cap.
    Response endlessError = LoopbackHttpServer::Endless();
    endlessError.status = 500;
    QTest::newRow("endless body of an error") << endlessError << qint64(1 << 20) << Result::Failed << QString()
                                              << UrlDocumentTransfer::ExitDownloadFailed
                                              << QStringLiteral("服务器返回错误状态：HTTP 500 Internal Server Error。");
    // A body exactly as large as the cap opens, so the cap is inclusive.
    QTest::newRow("package exactly at the cap") << LoopbackHttpServer::Reply(200, ofd) << qint64(ofd.size())
                                                << Result::Opened << byAddress << -1 << QString();

    // A server may compress though asked not to: the package is inflated.
    QTest::newRow("gzip package") << Encoded(ofd, "gzip", 31) << noCap << Result::Opened << byAddress << -1
                                  << QString();
    QTest::newRow("deflate package") << Encoded(ofd, "deflate", 15) << noCap << Result::Opened << byAddress << -1
                                     << QString();
    // The encoding name is given with a capital letter, so it is matched regardless of case.
    QTest::newRow("raw deflate package") << Encoded(ofd, "Deflate", -15) << noCap << Result::Opened << byAddress
                                         << -1 << QString();
    // The cap applies to the inflated document: ofd.size() is the uncompressed length, and the row
    // opens.
    QTest::newRow("gzip package exactly at the cap") << Encoded(ofd, "gzip", 31) << qint64(ofd.size())
                                                     << Result::Opened << byAddress << -1 << QString();
    // Every member is the document's, however the body ends.
    QTest::newRow("gzip package in two members") << GzipMembers(ofd, 2) << noCap << Result::Opened << byAddress << -1
                                                 << QString();
    QTest::newRow("gzip package in members padded with zeros")
        << GzipMembers(ofd, 3, QByteArray(9, '\0')) << noCap << Result::Opened << byAddress << -1 << QString();
    QTest::newRow("gzip members exactly at the cap") << GzipMembers(ofd, 2) << qint64(ofd.size()) << Result::Opened
                                                     << byAddress << -1 << QString();
    // One byte under the document's size fails, so the inflated sizes of all members count
    // together toward the cap; only the start of the message is checked.
    QTest::newRow("gzip members past the cap together")
        << GzipMembers(ofd, 2) << qint64(ofd.size() - 1) << Result::Failed << QString()
        << UrlDocumentTransfer::ExitDownloadFailed << QStringLiteral("文件超过了下载大小上限");
    Response cutMember = GzipMembers(ofd, 2);
    // Taking 20 bytes off the end cuts off the second member's end, its 8-byte gzip trailer among
    // them, so the body stops mid-member.
    cutMember.body.chop(20);
    QTest::newRow("second gzip member cut short") << cutMember << noCap << Result::Failed << QString()
                                                  << UrlDocumentTransfer::ExitDownloadFailed
                                                  << QStringLiteral("服务器返回的压缩内容不完整。");
    Response corrupt = Encoded(ofd, "gzip", 31);
    // One byte in the middle is inverted and the 40 bytes after the 10-byte gzip header are set to
    // 0xff, which damages the deflate data itself rather than just ending it early.
    corrupt.body[corrupt.body.size() / 2] = char(~corrupt.body.at(corrupt.body.size() / 2));
    corrupt.body.replace(10, 40, QByteArray(40, '\xff'));
    QTest::newRow("corrupt gzip") << corrupt << noCap << Result::Failed << QString()
                                  << UrlDocumentTransfer::ExitDownloadFailed
                                  << QStringLiteral("服务器返回的压缩内容已损坏。");
    Response cut = Encoded(ofd, "gzip", 31);
    // Half the body is removed, so the stream stops before its end and is reported as incomplete,
    // not corrupt.
    cut.body.chop(cut.body.size() / 2);
    QTest::newRow("gzip cut short") << cut << noCap << Result::Failed << QString()
                                    << UrlDocumentTransfer::ExitDownloadFailed
                                    << QStringLiteral("服务器返回的压缩内容不完整。");
    // An encoding that is neither gzip nor deflate is refused and named in the message.
    QTest::newRow("unknown encoding")
        << LoopbackHttpServer::Reply(200, ofd, {{"Content-Encoding", "br"}}) << noCap << Result::Failed << QString()
        << UrlDocumentTransfer::ExitDownloadFailed << QStringLiteral("服务器返回的内容使用了不支持的编码“br”。");
}

void TestUrlDocumentTransfer::download()
{
    QFETCH(Response, response);
    QFETCH(qint64, cap);
    QFETCH(Result, result);
    QFETCH(QString, openedName);
    QFETCH(int, exitCode);
    QFETCH(QString, cause);

    if (cap > 0)
        AppConfig::inst()->MaxDownloadBytes = cap;
    // Every row serves its response at /a.ofd; /doc.ofd is there for the redirect row.
    server->Route("/a.ofd", response);
    server->Route("/doc.ofd", LoopbackHttpServer::Reply(200, validPackage()));
    // The query carries a token, which is used to check that the opened name leaves it out.
    const QString url = server->Url(QStringLiteral("/a.ofd?token=SECRET"));

    QCOMPARE(download(url), result);
    // Exactly one progress shows, titled for a download, and it is hidden before the call returns.
    QCOMPARE(ui->progressTitles, QStringList{QStringLiteral("下载文件")});
    QVERIFY(!ui->visible);
    QVERIFY(!server->Requests().isEmpty());
    QCOMPARE(server->Requests().first().method, QByteArray("GET"));
    // A package is compressed already: it is asked for as it is.
    QCOMPARE(server->Requests().first().headers.value("accept-encoding"), QByteArray("identity"));

    if (openedName.isEmpty()) {
        QVERIFY(openedNames.isEmpty());
    } else {
        // Named after the address, the token left out.
        QCOMPARE(openedNames, QStringList{openedName == QLatin1String("<address>")
                                              ? server->Url(QStringLiteral("/a.ofd"))
                                              : openedName});
        // Rows served encoded have Content-Encoding as their first header, so their opened bytes
        // must equal the inflated package. A redirect row opens the package from /doc.ofd, and any
        // other row opens the body as served.
        const bool encoded = !response.headers.isEmpty() && response.headers.first().first == "Content-Encoding";
        QCOMPARE(openedData.first(), response.status == 302 || encoded ? validPackage() : response.body);
    }
    if (result == Result::Failed) {
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.first().title, QStringLiteral("错误"));
        // The message starts with the failure prefix, the full address as passed with its token, a
        // newline and the cause; startsWith lets a row fix only the beginning of the cause.
        QVERIFY2(ui->messages.first().text.startsWith(QStringLiteral("下载失败!") + url + QLatin1Char('\n') + cause),
                 qPrintable(ui->messages.first().text));
    } else {
        // An unopenable package is reported by the opening itself.
        QVERIFY(ui->messages.isEmpty());
    }
    // An exitCode of -1 in a row means the exit callback is never called.
    QCOMPARE(exitCodes, exitCode < 0 ? QList<int>() : QList<int>{exitCode});
    // The body's file goes once the download is over.
    QCOMPARE(DownloadFiles(), QStringList());
}

void TestUrlDocumentTransfer::bodyPastTheCapStopsHoldingLittle_data()
{
    // Each row is a body far past the cap: an endless plain body, or 64 MiB of zeros compressed in
    // each encoding.
    QTest::addColumn<Response>("response");
    QTest::newRow("endless plain body") << LoopbackHttpServer::Endless();
    QTest::newRow("gzip") << Encoded(Zeros(), "gzip", 31);
    QTest::newRow("gzip of 64 members") << GzipMembers(Zeros(), 64);
    QTest::newRow("deflate") << Encoded(Zeros(), "deflate", 15);
    QTest::newRow("raw deflate") << Encoded(Zeros(), "deflate", -15);
}

// A body past the cap goes to a file a little at a time and stops at the
// cap, as it comes and whatever its encoding: the memory it takes does not
// grow with the body, nor with what a small compressed body inflates to.
void TestUrlDocumentTransfer::bodyPastTheCapStopsHoldingLittle()
{
    QFETCH(Response, response);
    // 4 << 20 is 4194304 bytes, shown in the message as 4 MB.
    const qint64 cap = 4 << 20;
    server->Route("/big.ofd", response);
    // HTTPManger is driven directly so that its largestBufferedBytes can be read after the
    // download.
    HTTPManger http;
    http.setMaxDownloadBytes(cap);
    // Starting at DownloadOk means the later check passes only if the finished signal reports the
    // failure.
    int status = HTTPManger::DownloadOk;
    bool finished = false;
    connect(&http, &HTTPManger::sigReplyFinished, this, [&](int replyStatus, const QString&, const QByteArray& data) {
        status = replyStatus;
        finished = true;
        // A failed download hands no data to the signal.
        QVERIFY(data.isEmpty());
    });
    http.downloadFile(QUrl(server->Url(QStringLiteral("/big.ofd"))), QString());
    // The wait is long because the compressed rows must inflate up to 4 MiB before the cap stops
    // them.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
    QCOMPARE(status, int(HTTPManger::DownloadFailed));
    QCOMPARE(http.failureText(), QStringLiteral("文件超过了下载大小上限 4 MB（4194304 字节），已停止下载。"));
    // The most held at once must be positive and no more than ReadBufferBytes, whatever the row's
    // encoding.
    QVERIFY2(http.largestBufferedBytes() > 0 && http.largestBufferedBytes() <= HTTPManger::ReadBufferBytes,
             qPrintable(QString::number(http.largestBufferedBytes())));
    // The temporary file of the stopped body has been removed.
    QCOMPARE(DownloadFiles(), QStringList());
}

void TestUrlDocumentTransfer::redirectsThatGoRound_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("to itself") << QStringLiteral("服务器的重定向形成了循环，又转回了已访问过的地址。");
    QTest::newRow("through another") << QStringLiteral("服务器的重定向形成了循环，又转回了已访问过的地址。");
    QTest::newRow("never the same twice") << QStringLiteral("服务器的重定向超过了10次。");
}

// Redirects that never reach a document are named as what they are, not
// by the status of the last of them.
void TestUrlDocumentTransfer::redirectsThatGoRound()
{
    QFETCH(QString, cause);
    // The data tag picks what the route does; the lambda keeps a reference to row, which lives
    // until this function returns.
    const QByteArray row = QTest::currentDataTag();
    server->Route("/a.ofd", [&row](const LoopbackHttpServer::Request& request) {
        if (row == "to itself")
            return LoopbackHttpServer::Redirect("/a.ofd");
        if (row == "through another")
            return LoopbackHttpServer::Redirect("/b.ofd");
        // The step is read after the first '='. For the first request, "/a.ofd", indexOf gives -1,
        // mid(0) is the whole target and toInt gives 0, so the redirect goes to step=1, then
        // step=2 and so on. No address repeats, so only the count limit can stop it.
        const int step = request.target.mid(request.target.indexOf('=') + 1).toInt();
        return LoopbackHttpServer::Redirect("/a.ofd?step=" + QByteArray::number(step + 1));
    });
    // /b.ofd sends back to /a.ofd, which closes the loop in the "through another" row.
    server->Route("/b.ofd", LoopbackHttpServer::Redirect("/a.ofd"));

    const QString url = server->Url(QStringLiteral("/a.ofd"));
    QCOMPARE(download(url), Result::Failed);
    QCOMPARE(ui->messages.size(), 1);
    // The whole text is compared, so the cause must be everything after the address.
    QCOMPARE(ui->messages.first().text, QStringLiteral("下载失败!") + url + QLatin1Char('\n') + cause);
    QCOMPARE(exitCodes, QList<int>{UrlDocumentTransfer::ExitDownloadFailed});
}

void TestUrlDocumentTransfer::downloadCancelAborts()
{
    server->Route("/slow.ofd", LoopbackHttpServer::Silent());
    // Cancelling only once a request has arrived makes the cancel land while the transfer waits on
    // a silent server, not before it connects.
    ui->cancelWhen = [this] { return !server->Requests().isEmpty(); };

    QCOMPARE(download(server->Url(QStringLiteral("/slow.ofd"))), Result::Cancelled);
    QVERIFY(ui->messages.isEmpty());
    QVERIFY(exitCodes.isEmpty());
    QVERIFY(openedNames.isEmpty());
    QVERIFY(!ui->visible);
    // Nothing of the aborted transfer arrives later.
    QTest::qWait(50);
    QVERIFY(exitCodes.isEmpty());
}

void TestUrlDocumentTransfer::downloadTimesOut()
{
    server->Route("/slow.ofd", LoopbackHttpServer::Silent());
    // 200 ms shows in the message as 0.2 seconds.
    transfer->SetTransferTimeout(200);

    const QString url = server->Url(QStringLiteral("/slow.ofd"));
    QCOMPARE(download(url), Result::Failed);
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages.first().text, QStringLiteral("下载失败!") + url + QStringLiteral("\n服务器在0.2秒内没有响应。"));
    QCOMPARE(exitCodes, QList<int>{UrlDocumentTransfer::ExitDownloadFailed});
}

void TestUrlDocumentTransfer::invalidDownloadAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("unknown scheme") << QStringLiteral("httpx://127.0.0.1/a.ofd");
    QTest::newRow("no host") << QStringLiteral("http:///a.ofd");
    QTest::newRow("scheme only") << QStringLiteral("http://");
}

void TestUrlDocumentTransfer::invalidDownloadAddress()
{
    QFETCH(QString, url);
    QCOMPARE(download(url), Result::InvalidUrl);
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages.first().title, QStringLiteral("错误"));
    QCOMPARE(ui->messages.first().text, QStringLiteral("无效的 URL:") + url);
    // Invalid addresses are reported with the abort button flag set, before any progress is shown.
    QVERIFY(ui->messages.first().abortButton);
    QVERIFY(ui->progressTitles.isEmpty());
    QVERIFY(exitCodes.isEmpty());
}

void TestUrlDocumentTransfer::cancelThroughTheProgressDialog()
{
    server->Route("/slow.ofd", LoopbackHttpServer::Silent());
    // The real dialogs get a shown parent window, and the progress is checked to be window modal.
    QWidget window;
    window.resize(800, 600);
    window.show();
    UrlTransferDialogs dialogs(&window);
    UrlDocumentTransfer widgetTransfer(&dialogs);
    bool ended = false;
    widgetTransfer.SetEndProcess([&ended](int) { ended = true; });

    QTimer press;
    // Polled every 20 ms. Once the progress dialog is visible and the server has the request, its
    // title, label start, modality and width are checked and Cancel is pressed.
    connect(&press, &QTimer::timeout, this, [&] {
        QProgressDialog* progress = window.findChild<QProgressDialog*>();
        if (progress && progress->isVisible() && !server->Requests().isEmpty()) {
            QCOMPARE(progress->windowTitle(), QStringLiteral("下载文件"));
            QVERIFY(progress->labelText().startsWith(QStringLiteral("正在下载...... \n")));
            QCOMPARE(progress->windowModality(), Qt::WindowModal);
            QVERIFY(progress->maximumWidth() <= 400);
            progress->cancel();
        }
    });
    press.start(20);
    QCOMPARE(widgetTransfer.Download(server->Url(QStringLiteral("/slow.ofd"))), Result::Cancelled);
    // A cancelled download does not end the process.
    QVERIFY(!ended);
    // The progress dialog remains a child of the window but is hidden after the download returns.
    QVERIFY(!window.findChild<QProgressDialog*>()->isVisible());
}

void TestUrlDocumentTransfer::dialogsShowAddressesAsWritten_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("markup") << QStringLiteral("http://127.0.0.1/<b>a</b>.ofd");
    QTest::newRow("a picture's markup") << QStringLiteral("http://127.0.0.1/<img src=\"dot.png\">");
}

// Addresses and what a server answers show as written in the progress, the
// messages and the upload question, never as markup (a picture they name is
// not loaded).
void TestUrlDocumentTransfer::dialogsShowAddressesAsWritten()
{
    QFETCH(QString, address);
    QWidget window;
    window.resize(800, 600);
    window.show();
    UrlTransferDialogs dialogs(&window);
    dialogs.ShowProgress(UrlTransferUi::Transfer::Download, QStringLiteral("下载文件"), address);
    QProgressDialog* progress = window.findChild<QProgressDialog*>();
    QVERIFY(progress);
    const QList<QLabel*> labels = progress->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    // ShownText::Of gives what the label displays in its text format, so equality with the address
    // means the markup shows as plain characters.
    QCOMPARE(ShownText::Of(labels.first()->textFormat(), labels.first()->text()), address);
    dialogs.HideProgress();

    // ModalAnswers records each modal box as its title, a colon and its text; the list expects one
    // message and then one upload question.
    ModalAnswers answers;
    dialogs.ShowMessage(QStringLiteral("提示"), QStringLiteral("上传成功！") + address, false);
    dialogs.ConfirmUpload(address);
    QCOMPARE(answers.messages, QStringList({QStringLiteral("提示:上传成功！") + address,
                                            QStringLiteral("提示:文档将上传到 %1，是否继续？").arg(address)}));
}

void TestUrlDocumentTransfer::argumentsSetUrlModeAndAddresses()
{
    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, validPackage()));
    // One argument carries both addresses: the custom scheme prefix, the download address with its
    // token, then "&saveurl=" and the upload address with its sig parameter.
    const QString first = QStringLiteral("tavro://") + server->Url(QStringLiteral("/a.ofd?token=SECRET"))
                          + QStringLiteral("&saveurl=") + server->Url(QStringLiteral("/up?sig=SECRET"));
    QVERIFY(transfer->OpenArgument({QStringLiteral("tavro"), first}));
    QVERIFY(transfer->IsUrlMode());
    // The download address keeps its token and the upload address is split off whole, yet the
    // record file written for the arguments holds neither secret value.
    QCOMPARE(transfer->DownloadUrl(), server->Url(QStringLiteral("/a.ofd?token=SECRET")));
    QCOMPARE(transfer->SaveUrl(), server->Url(QStringLiteral("/up?sig=SECRET")));
    QCOMPARE(openedNames.size(), 1);
    QVERIFY(!QtHelper::FileReadAllByte(UrlDocumentArgs::RecordFilePath()).contains("SECRET"));

    // A second launch without an upload address leaves none behind.
    QVERIFY(transfer->OpenArgument({QStringLiteral("tavro"),
                                    QStringLiteral("tavro://") + server->Url(QStringLiteral("/a.ofd"))}));
    QVERIFY(transfer->SaveUrl().isEmpty());
    QCOMPARE(openedNames.size(), 2);

    // A local path opens without the network and keeps URL mode.
    const int requests = server->Requests().size();
    // The percent-encoded file URL becomes a decoded local path, which is handed to the open
    // callback with no bytes; the callback from init() accepts that.
    QVERIFY(transfer->OpenArgument({QStringLiteral("tavro"), QStringLiteral("file:///nowhere/%E7%94%A8.ofd")}));
    QCOMPARE(openedNames.last(), QStringLiteral("/nowhere/用.ofd"));
    QVERIFY(openedData.last().isEmpty());
    QCOMPARE(server->Requests().size(), requests);
    QVERIFY(transfer->IsUrlMode());
    QVERIFY(exitCodes.isEmpty());

    // An argument list with nothing after the program name opens nothing.
    QVERIFY(!transfer->OpenArgument({QStringLiteral("tavro")}));
}

void TestUrlDocumentTransfer::upload_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("uploaded");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // An accepted upload needs a JSON body whose code is exactly "+OK"; the rows below show that
    // lower case or plain text counts as a refusal.
    const QByteArray ok = R"({"code":"+OK","msg":"已保存"})";
    QTest::newRow("accepted") << LoopbackHttpServer::Reply(200, ok) << true << QStringLiteral("提示")
                              << QStringLiteral("上传成功！") + QString::fromUtf8(ok);
    QTest::newRow("refused") << LoopbackHttpServer::Reply(200, R"({"code":"-ERR"})") << false << QStringLiteral("提示")
                             << QStringLiteral("上传失败！{\"code\":\"-ERR\"}");
    QTest::newRow("code in other letter case") << LoopbackHttpServer::Reply(200, R"({"code":"+ok"})") << false
                                               << QStringLiteral("提示") << QStringLiteral("上传失败！{\"code\":\"+ok\"}");
    QTest::newRow("plain text") << LoopbackHttpServer::Reply(200, "+OK") << false << QStringLiteral("提示")
                                << QStringLiteral("上传失败！+OK");
    // An error status fails the upload even with an accepted body; the message is a warning whose
    // text continues with the network error.
    QTest::newRow("server error with an OK body") << LoopbackHttpServer::Reply(500, ok) << false << QStringLiteral("警告")
                                                  << QStringLiteral("上传失败：");
    QTest::newRow("connection dropped") << LoopbackHttpServer::Drop() << false << QStringLiteral("警告")
                                        << QStringLiteral("上传失败：");
}

void TestUrlDocumentTransfer::upload()
{
    QFETCH(Response, response);
    QFETCH(bool, uploaded);
    QFETCH(QString, title);
    QFETCH(QString, text);

    server->Route("/up", response);
    // Each row uploads the saved package to /up; RecordingUi agrees by default.
    QCOMPARE(upload(server->Url(QStringLiteral("/up"))), uploaded);

    QCOMPARE(ui->progressTitles, QStringList{QStringLiteral("上传文件")});
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages.first().title, title);
    if (title == QStringLiteral("警告"))
        QVERIFY2(ui->messages.first().text.startsWith(text), qPrintable(ui->messages.first().text));
    else
        QCOMPARE(ui->messages.first().text, text);
    // The process ends only after an accepted upload.
    QCOMPARE(exitCodes, uploaded ? QList<int>{UrlDocumentTransfer::ExitUploaded} : QList<int>());

    QVERIFY(!server->Requests().isEmpty());
    const LoopbackHttpServer::Request request = server->Requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The body must be a multipart form with exactly one part. Its headers must be, in this order,
    // the form-data content type and a disposition naming field source and file 1.ofd, and its
    // bytes must be the saved package.
    const QList<LoopbackHttpServer::FormPart> parts = LoopbackHttpServer::FormParts(request);
    QCOMPARE(parts.size(), 1);
    const QList<QPair<QByteArray, QByteArray>> expectedHeaders = {
        {"Content-Type", "multipart/form-data"},
        {"Content-Disposition", R"(form-data; name="source";filename="1.ofd")"}};
    QCOMPARE(parts.first().headers, expectedHeaders);
    QCOMPARE(parts.first().body, savedBytes);
}

void TestUrlDocumentTransfer::uploadAsksOnceForItsDestination()
{
    server->Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"-ERR"})"));
    const QString url = server->Url(QStringLiteral("/up?sig=SECRET"));
    // The question names the server's address without path or query, so the sig value never
    // appears in it.
    const QString destination = server->Url(QString());

    ui->agree = false;
    // A refusal sends nothing and shows neither progress nor message.
    QVERIFY(!upload(url));
    QCOMPARE(ui->destinations, QStringList{destination});
    QVERIFY(server->Requests().isEmpty());
    QVERIFY(ui->messages.isEmpty());
    QVERIFY(ui->progressTitles.isEmpty());

    ui->agree = true;
    // After agreeing, a second upload to the same address is not asked about. That makes two
    // questions in all, one refused and one agreed, and two requests; both uploads return false
    // because the server answers -ERR.
    QVERIFY(!upload(url));
    QVERIFY(!upload(url));
    QCOMPARE(ui->destinations.size(), 2);
    QCOMPARE(server->Requests().size(), 2);

    // Another address is asked about again.
    QVERIFY(!upload(server->Url(QStringLiteral("/up"))));
    QCOMPARE(ui->destinations.size(), 3);
}

void TestUrlDocumentTransfer::uploadRefusesOtherSchemes_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/up");
    QTest::newRow("local file") << QStringLiteral("file:///tmp/up.ofd");
    // An empty address is refused in the same way.
    QTest::newRow("no address") << QString();
    QTest::newRow("no host") << QStringLiteral("http:///up");
}

void TestUrlDocumentTransfer::uploadRefusesOtherSchemes()
{
    QFETCH(QString, url);
    QVERIFY(!upload(url));
    // No question is asked for an address that is refused.
    QVERIFY(ui->destinations.isEmpty());
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages.first().title, QStringLiteral("警告"));
    // Said in the user's words, the address without its secrets.
    QCOMPARE(ui->messages.first().text,
             QStringLiteral("上传失败：不支持的上传地址“%1”，只能上传到 http 或 https 地址")
                 .arg(UrlDocumentArgs::WithoutSecrets(url)));
    QVERIFY(exitCodes.isEmpty());
}

void TestUrlDocumentTransfer::uploadOfMissingFile()
{
    server->Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    const QString missing = dir.filePath(QStringLiteral("gone.ofd"));
    QVERIFY(!transfer->Upload(missing, server->Url(QStringLiteral("/up"))));
    QCOMPARE(ui->messages.size(), 1);
    // The missing file is reported with its path, and nothing reaches the server.
    QCOMPARE(ui->messages.first().text, QStringLiteral("上传失败：") + missing + QStringLiteral(" open failed"));
    QVERIFY(server->Requests().isEmpty());
    QVERIFY(exitCodes.isEmpty());
}

void TestUrlDocumentTransfer::uploadCancelAborts()
{
    server->Route("/up", LoopbackHttpServer::Silent());
    // Cancelling once the request has arrived aborts the upload without a message or an exit.
    ui->cancelWhen = [this] { return !server->Requests().isEmpty(); };
    QVERIFY(!upload(server->Url(QStringLiteral("/up"))));
    QVERIFY(ui->messages.isEmpty());
    QVERIFY(exitCodes.isEmpty());
    QVERIFY(!ui->visible);
}

// QTEST_MAIN supplies main(), which creates an application object and runs every slot; the moc
// include builds the meta-object for a Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestUrlDocumentTransfer)
#include "tst_urldocumenttransfer.moc"
