// "tavro://" documents through the main window: the argument downloads and
// opens the document, saves upload it, and the process's exit code says how
// the URL work ended.

#include "app/appfilerecord.h"
#include "app/appmain.h"
#include "app/dialogclosetip.h"
#include "common/addresslimit.h"
#include "common/applog.h"
#include "app/mainwindow.h"
#include "app/urldocumenttransfer.h"
#include "app/urltransferui.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "support/closeprompts.h"
#include "support/loopbackhttpserver.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/windowloop.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/viewmessage.h"

#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

using Response = LoopbackHttpServer::Response;
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace {

// Every message the window shows, "title:text" in order, from the transfer
// dialogs and the view's boxes alike.
class RecordingUi : public UrlTransferUi
{
public:
    explicit RecordingUi(QStringList* messages)
        : messages(messages)
    {
    }
    void ShowProgress(Transfer, const QString&, const QString&) override
    {
        if (onProgress)
            onProgress();
    }
    void SetProgress(int) override {}
    bool ProgressCancelled() override { return cancel; }
    void HideProgress() override {}
    void ShowMessage(const QString& title, const QString& text, bool) override
    {
        messages->append(title + QLatin1Char(':') + text);
        if (onMessage)
            onMessage();
    }
    bool ConfirmUpload(const QString& destination) override
    {
        destinations.append(destination);
        if (onConfirm)
            onConfirm();
        return agree;
    }

    QStringList* messages;
    QStringList destinations;
    bool agree = true;
    // The user presses "取消" on the progress.
    bool cancel = false;
    // Runs when the upload is about to be confirmed: the saved file is there.
    std::function<void()> onConfirm;
    // Run as a transfer shows its progress, and as a message is shown.
    std::function<void()> onProgress;
    std::function<void()> onMessage;
};

const QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser;
const QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

QByteArray onePagePackage()
{
    const QString page = QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"1000\"><ofd:PathObject ID=\"1001\" Boundary=\"20 20 100 40\" Fill=\"true\">"
        "<ofd:FillColor Value=\"200 80 20\"/><ofd:AbbreviatedData>M 0 0 L 100 0 L 100 40 L 0 40 C"
        "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>");
    return ZipBuilder::ZipMap(OfdFixture::Package({page}));
}

const int noExit = -100;

// Clicks the close button of the document tab at index, as the user does.
void clickTabClose(MainWindow& window, int index)
{
    QTabBar* bar = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
    auto* close = qobject_cast<QAbstractButton*>(bar->tabButton(index, QTabBar::RightSide));
    QVERIFY(close != nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
}

// The document view's Page tab, which brings up its organiser.
FormPagesMerge* showOrganiser(FormOfdView* view)
{
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == QStringLiteral("页面"))
            ribbon->setCurrentIndex(i);
    }
    return qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
}

QString uploadCopy()
{
    return QtHelper::GetStanderPath() + QStringLiteral("savetmp.ofd");
}

} // namespace

class TestMainWindowUrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void downloadEndsWithItsMessageAndExitCode_data();
    void downloadEndsWithItsMessageAndExitCode();
    void nonWebAddressesAreRefusedAtLaunch_data();
    void nonWebAddressesAreRefusedAtLaunch();
    void unopenedDownloadIsNamedByItsAddress();
    void uploadSendsTheSavedFileAndEnds();
    void failedUploadKeepsTheTabModified_data();
    void failedUploadKeepsTheTabModified();
    void urlWindowHoldsOneDocument();
    void urlWindowRefusesFilesNamedTogetherOnce_data();
    void urlWindowRefusesFilesNamedTogetherOnce();
    void failedDownloadStaysForAFileHandedOver_data();
    void failedDownloadStaysForAFileHandedOver();
    void closedUrlDocumentLeavesAnOrdinaryWindow_data();
    void closedUrlDocumentLeavesAnOrdinaryWindow();
    void closePromptSaveUploads_data();
    void closePromptSaveUploads();
    void refusedLaunchLeavesTheWindowAsItWas_data();
    void refusedLaunchLeavesTheWindowAsItWas();
    void withoutUploadAddressSavesGoToDisk();
    void exitCodeSaysHowTheUrlWorkEnded_data();
    void exitCodeSaysHowTheUrlWorkEnded();
    void decliningTheSignedWarningShowsNothing();
    void dataFolderFilesAreOwnerOnly();

private:
    // A window in URL mode with the document downloaded from /a.ofd.
    void openDownloaded(const QString& saveUrl);

    LoopbackHttpServer* server = nullptr;
    std::unique_ptr<MainWindow> window;
    QSharedPointer<RecordingUi> ui;
    QStringList messages;
    QByteArray package;
};

void TestMainWindowUrl::initTestCase()
{
    // Loopback requests must never go through a proxy of the machine.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
    // A data folder of its own: settings, the upload file and the temp
    // folder are written there while other tests run beside this one.
    QCoreApplication::setOrganizationName(QStringLiteral("tst_mainwindowurl"));
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    package = onePagePackage();
}

void TestMainWindowUrl::init()
{
    AppFileRecord::inst()->WaitForPendingSave();
    messages.clear();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    server = new LoopbackHttpServer(this);
    QVERIFY(server->Start());
    window.reset(new MainWindow);
    ui.reset(new RecordingUi(&messages));
    window->SetUrlTransferUi(ui);
}

void TestMainWindowUrl::cleanup()
{
    window.reset();
    delete server;
    server = nullptr;
    ViewMessage::SetHook(nullptr);
}

void TestMainWindowUrl::openDownloaded(const QString& saveUrl)
{
    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, package));
    QString argument = QStringLiteral("tavro://") + server->Url(QStringLiteral("/a.ofd"));
    if (!saveUrl.isEmpty())
        argument += QStringLiteral("&saveurl=") + saveUrl;
    QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), argument}));
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->GetCurOfdView() != nullptr);
}

void TestMainWindowUrl::downloadEndsWithItsMessageAndExitCode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Response>("response");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");

    const QByteArray named = "attachment; filename=\"合同.ofd\"";
    QTest::newRow("document opens") << "/a.ofd" << LoopbackHttpServer::Reply(200, onePagePackage()) << QString()
                                    << noExit;
    QTest::newRow("document with a server-chosen name")
        << "/get?id=7" << LoopbackHttpServer::Reply(200, onePagePackage(), {{"Content-Disposition", named}})
        << QString() << noExit;
    QTest::newRow("empty body") << "/a.ofd" << LoopbackHttpServer::Reply(200, QByteArray())
                                << QStringLiteral("错误:下载失败!") << UrlDocumentTransfer::ExitDownloadFailed;
    QTest::newRow("not found") << "/a.ofd" << LoopbackHttpServer::Reply(404, onePagePackage())
                               << QStringLiteral("错误:下载失败!") << UrlDocumentTransfer::ExitDownloadFailed;
    QTest::newRow("connection dropped") << "/a.ofd" << LoopbackHttpServer::Drop() << QStringLiteral("错误:下载失败!")
                                        << UrlDocumentTransfer::ExitDownloadFailed;
    QTest::newRow("no document") << "/a.ofd" << LoopbackHttpServer::Reply(200, "<html>sign in</html>")
                                 << QStringLiteral("警告:无法打开文件“http://127.0.0.1:%1/a.ofd”：不是OFD文件")
                                 << UrlDocumentTransfer::ExitOpenFailed;
}

void TestMainWindowUrl::downloadEndsWithItsMessageAndExitCode()
{
    QFETCH(QString, path);
    QFETCH(Response, response);
    QFETCH(QString, message);
    QFETCH(int, exitCode);

    server->Route(path.section(QLatin1Char('?'), 0, 0).toUtf8(), response);
    const QString url = server->Url(path);
    const bool opened = window->PretreatOpenOfd({QStringLiteral("tavro"), QStringLiteral("tavro://") + url});

    QCOMPARE(opened, message.isEmpty());
    // Only a document that opened holds the window in URL mode.
    QCOMPARE(window->IsUrlMode(), message.isEmpty());
    QCOMPARE(window->ExitCode(noExit), exitCode);
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
        QCOMPARE(window->TabCount(), 3);
        QVERIFY(window->GetCurOfdView() != nullptr);
    } else {
        QCOMPARE(messages.size(), 1);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(QUrl(url).port());
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
        QCOMPARE(window->TabCount(), 2);
    }
    // The window closes from the event loop, not inside the transfer.
    QTest::qWait(0);
    QCOMPARE(window->ExitCode(noExit), exitCode);
}

void TestMainWindowUrl::nonWebAddressesAreRefusedAtLaunch_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("problem");

    const QString download = QStringLiteral("不支持的地址，只能下载 http 或 https 地址的文件");
    const QString upload = QStringLiteral("不支持的上传地址，只能上传到 http 或 https 地址");
    QTest::newRow("local file with an upload") << "tavro://file:///etc/passwd&saveurl=<server>/up" << download;
    QTest::newRow("ftp") << "tavro://ftp://127.0.0.1/a.ofd" << download;
    QTest::newRow("upload to a local file") << "tavro://<server>/a.ofd&saveurl=file:///tmp/x.ofd" << upload;
    QTest::newRow("too long") << QStringLiteral("tavro://<server>/a.ofd?") + QString(AddressLimit::MaxLength, 'q')
                              << QString();
}

// A launch naming anything but an http or https address after "tavro://"
// is refused at once, named (by its start when it is long) with why in the
// open failures' box: nothing is fetched, nothing read under the working
// folder, no URL mode, and the process would end with 1.
void TestMainWindowUrl::nonWebAddressesAreRefusedAtLaunch()
{
    QFETCH(QString, argument);
    QFETCH(QString, problem);

    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, package));
    argument.replace(QStringLiteral("<server>"), server->Url(QString()));
    if (problem.isEmpty())
        problem = AddressLimit::TooLongText(argument.size());

    QVERIFY(!window->PretreatOpenOfd({QStringLiteral("tavro"), argument}));
    QCOMPARE(messages, QStringList{QStringLiteral("警告:无法打开文件“%1”：%2。")
                                       .arg(AddressLimit::Quoted(argument), problem)});
    QVERIFY(messages.first().size() < 1000);
    QVERIFY(server->Requests().isEmpty());
    QVERIFY(!window->IsUrlMode());
    QCOMPARE(window->TabCount(), 2);
    QCOMPARE(window->ExitCode(1), 1);
}

namespace {
QStringList logLines;
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logLines << text;
}
}

// A downloaded package without a page is named, in its message and in the
// log, by the address it came from, never as a path under the working
// folder.
void TestMainWindowUrl::unopenedDownloadIsNamedByItsAddress()
{
    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, ZipBuilder::ZipMap(OfdFixture::Package({}))));
    const QString url = server->Url(QStringLiteral("/a.ofd"));
    logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    const bool opened =
        window->PretreatOpenOfd({QStringLiteral("tavro"), QStringLiteral("tavro://") + url + "?k=SECRET"});
    qInstallMessageHandler(previous);

    QVERIFY(!opened);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("警告:无法打开文件“%1”：").arg(url)),
             qPrintable(messages.first()));
    QVERIFY(!logLines.isEmpty());
    for (const QString& line : qAsConst(logLines)) {
        QVERIFY2(!line.contains(QStringLiteral("http:/127")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("SECRET")), qPrintable(line));
    }
    QVERIFY(logLines.join(QLatin1Char('\n')).contains(url));
}

void TestMainWindowUrl::uploadSendsTheSavedFileAndEnds()
{
    const QByteArray reply = R"({"code":"+OK","msg":"saved"})";
    server->Route("/up", LoopbackHttpServer::Reply(200, reply));
    openDownloaded(server->Url(QStringLiteral("/up?token=abc=")));
    FormOfdView* view = window->GetCurOfdView();
    view->GetOfdViewStatus()->SetFileModify(true);
    server->ClearRequests();
    // The copy that goes to the server is the user's alone while it exists.
    QByteArray saved;
    QFileDevice::Permissions copyMode;
    QFileDevice::Permissions folderMode;
    ui->onConfirm = [&] {
        saved = QtHelper::FileReadAllByte(uploadCopy());
        copyMode = QFile::permissions(uploadCopy());
        folderMode = QFile::permissions(QtHelper::GetStanderPath());
    };

    window->SaveFile();

    QVERIFY(!saved.isEmpty());
    QCOMPARE(copyMode, ownerOnlyFile);
    QCOMPARE(folderMode, ownerOnlyFolder);
    // Sent, it does not stay behind.
    QVERIFY(!QFile::exists(uploadCopy()));
    QCOMPARE(ui->destinations, QStringList{server->Url(QString())});
    QCOMPARE(server->Requests().size(), 1);
    const LoopbackHttpServer::Request request = server->Requests().first();
    // The upload address goes as given, its query whole.
    QCOMPARE(request.target, QByteArray("/up?token=abc="));
    const QList<LoopbackHttpServer::FormPart> parts = LoopbackHttpServer::FormParts(request);
    QCOMPARE(parts.size(), 1);
    const QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "multipart/form-data"},
        {"Content-Disposition", R"(form-data; name="source";filename="1.ofd")"}};
    QCOMPARE(parts.first().headers, headers);
    QCOMPARE(parts.first().body, saved);
    QCOMPARE(messages, QStringList{QStringLiteral("提示:上传成功！") + QString::fromUtf8(reply)});

    QCOMPARE(window->ExitCode(noExit), UrlDocumentTransfer::ExitUploaded);
    // Through the window's own close: the saved tab goes without a prompt.
    QTRY_COMPARE(window->TabCount(), 2);
    QCOMPARE(window->ExitCode(noExit), UrlDocumentTransfer::ExitUploaded);
}

void TestMainWindowUrl::failedUploadKeepsTheTabModified_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("message");
    const Response accepted = LoopbackHttpServer::Reply(200, R"({"code":"+OK"})");
    QTest::newRow("refused by the server")
        << LoopbackHttpServer::Reply(200, R"({"code":"-ERR"})") << true << false << QStringLiteral("提示:上传失败！");
    QTest::newRow("server error") << LoopbackHttpServer::Reply(500, R"({"code":"+OK"})") << true << false
                                  << QStringLiteral("警告:上传失败：");
    QTest::newRow("connection dropped") << LoopbackHttpServer::Drop() << true << false
                                        << QStringLiteral("警告:上传失败：");
    QTest::newRow("user declines the destination") << accepted << false << false << QString();
    // Said before the destination is asked for, and once.
    QTest::newRow("every page deleted in the organiser")
        << accepted << true << true << QStringLiteral("错误:没有可保存的页面，未保存。");
}

void TestMainWindowUrl::failedUploadKeepsTheTabModified()
{
    QFETCH(Response, response);
    QFETCH(bool, agree);
    QFETCH(bool, emptied);
    QFETCH(QString, message);

    server->Route("/up", response);
    openDownloaded(server->Url(QStringLiteral("/up")));
    FormOfdView* view = window->GetCurOfdView();
    view->GetOfdViewStatus()->SetFileModify(true);
    ui->agree = agree;
    if (emptied) {
        FormPagesMerge* organiser = showOrganiser(view);
        QVERIFY(organiser != nullptr);
        organiser->SetSelected(0, true);
        organiser->PageMenuAction(MenuActionType_Delete, 0);
        QCOMPARE(organiser->GetPageCount(), 0);
    }
    server->ClearRequests();

    {
        // Boxes of the organiser itself are closed and noted too.
        ModalAnswers answers;
        window->SaveFile();
        messages << answers.messages;
    }

    QVERIFY(view->IsFileModify());
    QCOMPARE(ui->destinations.size(), emptied ? 0 : 1);
    if (emptied || !agree)
        QVERIFY(server->Requests().isEmpty());
    QCOMPARE(window->TabCount(), 3);
    // The temporary file did not become the document's home.
    QVERIFY(view->GetSavePath().isEmpty());
    QVERIFY2(!view->GetTabShowFileName().contains(QStringLiteral("savetmp")), qPrintable(view->GetTabShowFileName()));
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
    }
    QTest::qWait(0);
    QCOMPARE(window->TabCount(), 3);
    QCOMPARE(window->ExitCode(noExit), noExit);
    QVERIFY(!QFile::exists(uploadCopy()));
}

void TestMainWindowUrl::urlWindowHoldsOneDocument()
{
    openDownloaded(server->Url(QStringLiteral("/up")));
    server->Route("/b.ofd", LoopbackHttpServer::Reply(200, package));

    // A second launch with another URL: refused before anything is fetched,
    // and the document keeps its addresses.
    server->ClearRequests();
    QVERIFY(window->PretreatOpenOfd(
        {QStringLiteral("tavro"), QStringLiteral("tavro://") + server->Url(QStringLiteral("/b.ofd"))}));
    const QString refused = QStringLiteral("警告:已有文件打开，请保存当前文件后再打开另一个文件！");
    QCOMPARE(messages, QStringList{refused});
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(server->Requests().isEmpty());
    QCOMPARE(window->UrlTransfer()->SaveUrl(), server->Url(QStringLiteral("/up")));
    QCOMPARE(window->ExitCode(noExit), noExit);

    // Nor does a file from elsewhere open beside it.
    QVERIFY(!window->OpenOfdFile(QStringLiteral("/nowhere/other.ofd"), QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(messages.size(), 2);
    QCOMPARE(window->TabCount(), 3);

    // The document's own successor (its signed copy) opens beside it, so the
    // tab can close after it; refused, the signing road would close the only
    // tab as if its copy had opened.
    FormOfdView* view = window->GetCurOfdView();
    QVERIFY(view != nullptr);
    QVERIFY(window->OpenOfdFile(QStringLiteral("signed.ofd"), package, OfdFileType_Ofd, view));
    QCOMPARE(messages.size(), 2);
    QCOMPARE(window->TabCount(), 4);

    // Once the signed tab has gone, its copy holds the document: still
    // alone in the window, and saved by upload.
    FormOfdView* copy = window->GetCurOfdView();
    QVERIFY(copy != view);
    window->on_tabWidget_tabCloseRequested(window->GetTabWidgetIndex(view));
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->IsUrlMode());
    QVERIFY(window->IsUrlTab(copy));
    QVERIFY(!window->OpenOfdFile(QStringLiteral("/nowhere/other.ofd"), QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.last(), refused);

    // With the copy closed too the window holds nothing of it.
    window->on_tabWidget_tabCloseRequested(window->GetTabWidgetIndex(copy));
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(!window->IsUrlMode());
    QVERIFY(window->UrlTransfer()->SaveUrl().isEmpty());
}

// Files named together while the window holds the URL document (handed
// over by a launch, dropped, a launch's command line) are refused with one
// message, whatever else is wrong with them, and none counts as opened.
void TestMainWindowUrl::urlWindowRefusesFilesNamedTogetherOnce_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("handed over") << "hand-over";
    QTest::newRow("dropped") << "drop";
    QTest::newRow("a launch's command line") << "command line";
}

void TestMainWindowUrl::urlWindowRefusesFilesNamedTogetherOnce()
{
    QFETCH(QString, road);
    openDownloaded(server->Url(QStringLiteral("/up")));
    QTemporaryDir files;
    const QString first = files.filePath(QStringLiteral("一.ofd"));
    const QString second = files.filePath(QStringLiteral("two.ofd"));
    for (const QString& path : {first, second})
        QVERIFY(ZipBuilder::WriteFile(path, package));
    const QStringList named{first, files.filePath(QStringLiteral("missing.ofd")), second};

    if (road == QLatin1String("hand-over")) {
        window->TakeHandover(QStringList{QStringLiteral("tavro")} + named);
        QTRY_COMPARE(window->WaitingHandovers(), 0);
    } else if (road == QLatin1String("drop")) {
        QVERIFY(DropFiles(window.get(), named));
    } else {
        QVERIFY(!window->PretreatOpenOfd(QStringList{QStringLiteral("tavro")} + named));
    }
    // Told once the whole request was tried.
    QTRY_VERIFY(!messages.isEmpty());
    QCOMPARE(messages, QStringList{QStringLiteral("警告:已有文件打开，请保存当前文件后再打开另一个文件！")});
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->IsUrlMode());
}

// A first launch whose download fails ends with its exit code, unless a
// file was handed over while the download showed its progress or said why
// it failed: that launch has ended as if the file opened, so the window
// stays and shows it, and ends as a window the user closes.
void TestMainWindowUrl::failedDownloadStaysForAFileHandedOver_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("exitCode");
    const Response notFound = LoopbackHttpServer::Reply(404, "");
    const Response noDocument = LoopbackHttpServer::Reply(200, "<html/>");
    QTest::newRow("not found, nothing handed over") << notFound << "never" << int(UrlDocumentTransfer::ExitDownloadFailed);
    QTest::newRow("not found, handed over during the download") << notFound << "progress" << 0;
    QTest::newRow("not found, handed over at its message") << notFound << "message" << 0;
    QTest::newRow("no document, handed over at its message") << noDocument << "message" << 0;
}

void TestMainWindowUrl::failedDownloadStaysForAFileHandedOver()
{
    QFETCH(Response, response);
    QFETCH(QString, when);
    QFETCH(int, exitCode);
    QTemporaryDir files;
    const QString handed = files.filePath(QStringLiteral("交来.ofd"));
    QVERIFY(ZipBuilder::WriteFile(handed, package));
    server->Route("/a.ofd", response);
    bool handedOver = false;
    const auto handOver = [&] {
        if (!handedOver) {
            handedOver = true;
            window->TakeHandover({QStringLiteral("tavro"), handed});
        }
    };
    if (when == QLatin1String("progress"))
        ui->onProgress = handOver;
    else if (when == QLatin1String("message")) {
        // The download's failure comes from the transfer's dialogs, a
        // document that did not open from the window's own.
        ui->onMessage = handOver;
        ViewMessage::SetHook([&](const QString& title, const QString& text, bool) {
            messages << title + QLatin1Char(':') + text;
            handOver();
            return false;
        });
    }
    window->setWindowState(Qt::WindowNoState);
    // The loop runs until the handed-over file shows.
    QString seen;
    bool seenShown = false;
    const int code = RunWindowLoop(
        [&] {
            return AppRunWindow(*window, {QStringLiteral("tavro"), QStringLiteral("tavro://") + server->Url("/a.ofd")});
        },
        [&] {
            if (window->TabCount() <= 2 || window->GetCurOfdView() == nullptr)
                return false;
            seen = window->GetCurOfdView()->GetDocumentFilePath();
            seenShown = window->isVisible();
            return true;
        });
    QCOMPARE(code, exitCode);
    QCOMPARE(handedOver, when != QLatin1String("never"));
    QCOMPARE(seen, handedOver ? handed : QString());
    QCOMPARE(seenShown, handedOver);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(response.status == 200 ? QStringLiteral("警告:无法打开文件")
                                                                : QStringLiteral("错误:下载失败!")),
             qPrintable(messages.first()));
}

// After the URL document has left the window (its tab closed with or
// without changes, or its download cancelled), the window is an ordinary
// one: files opened by any road open beside each other and save to disk,
// nothing goes to the server, and a later "tavro://" launch is taken.
void TestMainWindowUrl::closedUrlDocumentLeavesAnOrdinaryWindow_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("road");
    QTest::newRow("unchanged tab closed, then 打开") << "unchanged" << "open button";
    QTest::newRow("changes not saved at the prompt, then a hand-over") << "not saved" << "hand-over";
    QTest::newRow("changes not saved at the prompt, then a drop") << "not saved" << "drop";
    QTest::newRow("unchanged tab closed, then a drop") << "unchanged" << "drop";
    QTest::newRow("download cancelled, then 打开") << "cancelled" << "open button";
}

void TestMainWindowUrl::closedUrlDocumentLeavesAnOrdinaryWindow()
{
    QFETCH(QString, ending);
    QFETCH(QString, road);
    // Were anything uploaded, the server would take it.
    server->Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    const QString launch =
        QStringLiteral("tavro://") + server->Url(QStringLiteral("/a.ofd")) + QStringLiteral("&saveurl=") + server->Url(QStringLiteral("/up"));
    if (ending == QLatin1String("cancelled")) {
        server->Route("/a.ofd", LoopbackHttpServer::Silent());
        ui->cancel = true;
        QVERIFY(!window->PretreatOpenOfd({QStringLiteral("tavro"), launch}));
        ui->cancel = false;
    } else {
        server->Route("/a.ofd", LoopbackHttpServer::Reply(200, package));
        QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), launch}));
        QCOMPARE(window->TabCount(), 3);
        QVERIFY(window->IsUrlMode());
        const bool changed = ending == QLatin1String("not saved");
        window->GetCurOfdView()->GetOfdViewStatus()->SetFileModify(changed);
        ClosePrompts prompt({ClosePrompts::NotSave()});
        clickTabClose(*window, 1);
        QCOMPARE(prompt.Prompts(), changed ? 1 : 0);
    }
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(!window->IsUrlMode());

    QTemporaryDir files;
    const QString mine = files.filePath(QStringLiteral("我的.ofd"));
    const QString second = files.filePath(QStringLiteral("second.ofd"));
    QVERIFY(ZipBuilder::WriteFile(mine, package));
    QVERIFY(ZipBuilder::WriteFile(second, package));
    server->ClearRequests();
    if (road == QLatin1String("open button")) {
        ModalAnswers answers(mine);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnFileOpen")), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
    } else if (road == QLatin1String("hand-over")) {
        QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), mine}));
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(mine)});
        // The drop goes where the drag was taken.
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
    }
    QTRY_COMPARE(window->TabCount(), 3);
    FormOfdView* view = window->GetCurOfdView();
    QCOMPARE(view->GetDocumentFilePath(), mine);
    // A second file opens beside it.
    QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), second}));
    QCOMPARE(window->TabCount(), 4);
    QVERIFY(messages.isEmpty());

    // 保存 in the title strip asks where on disk, and writes there.
    const QString saved = files.filePath(QStringLiteral("我的 saved.ofd"));
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentWidget(view);
    view->GetOfdViewStatus()->SetFileModify(true);
    {
        ModalAnswers answers(saved);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnFileSave")), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
        QVERIFY(answers.messages.isEmpty());
    }
    QVERIFY(QFileInfo(saved).isFile());
    QVERIFY(!view->IsFileModify());
    QVERIFY(ui->destinations.isEmpty());
    QVERIFY(server->Requests().isEmpty());
    QTest::qWait(0);
    QCOMPARE(window->TabCount(), 4);
    QCOMPARE(window->ExitCode(noExit), noExit);

    // With those closed, a URL document is taken again.
    clickTabClose(*window, 2);
    clickTabClose(*window, 1);
    QCOMPARE(window->TabCount(), 2);
    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, package));
    QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), launch}));
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(window->IsUrlMode());
    QVERIFY(messages.isEmpty());
}

// The close prompt's 保存 saves the URL document as 保存 does: it is sent,
// and the program ends once the server has it; a failed upload keeps the
// tab, its changes and its upload address.
void TestMainWindowUrl::closePromptSaveUploads_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("the server takes it") << LoopbackHttpServer::Reply(200, R"({"code":"+OK"})") << true;
    QTest::newRow("the server refuses it") << LoopbackHttpServer::Reply(200, R"({"code":"-ERR"})") << false;
}

void TestMainWindowUrl::closePromptSaveUploads()
{
    QFETCH(Response, response);
    QFETCH(bool, uploaded);
    server->Route("/up", response);
    openDownloaded(server->Url(QStringLiteral("/up")));
    FormOfdView* view = window->GetCurOfdView();
    view->GetOfdViewStatus()->SetFileModify(true);
    server->ClearRequests();

    {
        ClosePrompts prompt({ClosePrompts::Save()});
        clickTabClose(*window, 1);
        QCOMPARE(prompt.Prompts(), 1);
        // No file dialog: the document goes to its upload address.
        QCOMPARE(prompt.answers.dialogCount, 0);
    }
    QCOMPARE(server->Requests().size(), 1);
    QCOMPARE(server->Requests().first().target, QByteArray("/up"));
    QCOMPARE(window->TabCount(), uploaded ? 2 : 3);
    QCOMPARE(window->IsUrlMode(), !uploaded);
    if (!uploaded) {
        QVERIFY(view->IsFileModify());
        QVERIFY(window->IsUrlTab(view));
    }
    QTest::qWait(0);
    QCOMPARE(window->ExitCode(noExit), uploaded ? UrlDocumentTransfer::ExitUploaded : noExit);
}

// Launches into a window that holds a document of a local file. A
// download is refused without being fetched, and the window stays as it
// was: every later open still opens. A "tavro://" local path opens as a
// plain argument does, beside the document.
void TestMainWindowUrl::refusedLaunchLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a download") << "tavro://DOWNLOAD" << true;
    QTest::newRow("a download with an upload address") << "tavro://DOWNLOAD&saveurl=UPLOAD" << true;
    QTest::newRow("a local path with an upload address") << "tavro://SECOND&saveurl=UPLOAD" << true;
    QTest::newRow("a local path") << "tavro://SECOND" << false;
    QTest::newRow("a local path in capitals") << "TAVRO://SECOND" << false;
}

void TestMainWindowUrl::refusedLaunchLeavesTheWindowAsItWas()
{
    QFETCH(QString, launch);
    QFETCH(bool, refused);
    QTemporaryDir files;
    const QString first = files.filePath(QStringLiteral("第一.ofd"));
    const QString second = files.filePath(QStringLiteral("第 二.ofd"));
    const QString third = files.filePath(QStringLiteral("third.ofd"));
    for (const QString& path : {first, second, third})
        QVERIFY(ZipBuilder::WriteFile(path, package));
    server->Route("/a.ofd", LoopbackHttpServer::Reply(200, package));
    QVERIFY(window->OpenOfdFile(first, QByteArray(), OfdFileType_Ofd, nullptr));
    launch.replace(QStringLiteral("DOWNLOAD"), server->Url(QStringLiteral("/a.ofd")));
    launch.replace(QStringLiteral("UPLOAD"), server->Url(QStringLiteral("/up")));
    launch.replace(QStringLiteral("SECOND"), QString::fromUtf8(QUrl::toPercentEncoding(second, "/")));

    QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), launch}));
    const QString refusal = QStringLiteral("警告:已有文件打开，请保存当前文件后再打开另一个文件！");
    QCOMPARE(messages, refused ? QStringList{refusal} : QStringList());
    QVERIFY(server->Requests().isEmpty());
    QVERIFY(!window->IsUrlMode());
    QCOMPARE(window->TabCount(), refused ? 3 : 4);
    if (!refused)
        QCOMPARE(window->GetCurOfdView()->GetDocumentFilePath(), second);

    // The window opens what it is asked to, as before.
    QVERIFY(window->OpenOfdFile(third, QByteArray(), OfdFileType_Ofd, nullptr));
    // An open file's tab comes to the front.
    QVERIFY(!window->PretreatOpenOfd({QStringLiteral("tavro"), first}));
    QCOMPARE(window->GetCurOfdView()->GetDocumentFilePath(), first);
    QCOMPARE(messages.size(), refused ? 1 : 0);
    QCOMPARE(window->TabCount(), refused ? 4 : 5);
    QCOMPARE(window->ExitCode(noExit), noExit);
}

void TestMainWindowUrl::withoutUploadAddressSavesGoToDisk()
{
    openDownloaded(QString());
    FormOfdView* view = window->GetCurOfdView();
    const QString target = QtHelper::GetStanderPath() + QStringLiteral("savetmp.ofd");
    QFile::remove(target);
    server->ClearRequests();

    // The save asks for a path as usual; cancelled here.
    ModalAnswers answers;
    window->SaveFile();
    QCOMPARE(answers.dialogCount, 1);

    QVERIFY(server->Requests().isEmpty());
    QVERIFY(!QFile::exists(target));
    QVERIFY(ui->destinations.isEmpty());
    QCOMPARE(window->TabCount(), 3);
    QVERIFY(view->GetSavePath().isEmpty());
}

void TestMainWindowUrl::exitCodeSaysHowTheUrlWorkEnded_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Response>("download");
    QTest::addColumn<bool>("cancelDownload");
    QTest::addColumn<QList<Response>>("uploads");
    QTest::addColumn<int>("exitCode");

    const Response document = LoopbackHttpServer::Reply(200, onePagePackage());
    const Response accepted = LoopbackHttpServer::Reply(200, R"({"code":"+OK"})");
    const Response refused = LoopbackHttpServer::Reply(200, R"({"code":"-ERR"})");
    const Response serverError = LoopbackHttpServer::Reply(500, "");
    const QString download = QStringLiteral("/a.ofd&saveurl=/up");
    QTest::newRow("uploaded") << download << document << false << QList<Response>{accepted}
                              << UrlDocumentTransfer::ExitUploaded;
    QTest::newRow("closed without a save") << download << document << false << QList<Response>() << 0;
    QTest::newRow("upload refused") << download << document << false << QList<Response>{refused}
                                    << UrlDocumentTransfer::ExitUploadFailed;
    QTest::newRow("upload server error") << download << document << false << QList<Response>{serverError}
                                         << UrlDocumentTransfer::ExitUploadFailed;
    QTest::newRow("upload timed out") << download << document << false
                                      << QList<Response>{LoopbackHttpServer::Silent()}
                                      << UrlDocumentTransfer::ExitUploadFailed;
    QTest::newRow("refused, then uploaded") << download << document << false << QList<Response>{refused, accepted}
                                            << UrlDocumentTransfer::ExitUploaded;
    QTest::newRow("download failed") << download << LoopbackHttpServer::Reply(404, "") << false << QList<Response>()
                                     << UrlDocumentTransfer::ExitDownloadFailed;
    QTest::newRow("download is no document") << download << LoopbackHttpServer::Reply(200, "<html/>") << false
                                             << QList<Response>() << UrlDocumentTransfer::ExitOpenFailed;
    QTest::newRow("download cancelled") << download << LoopbackHttpServer::Silent() << true << QList<Response>()
                                        << 1;
    QTest::newRow("local path that does not exist") << "/nope.ofd" << document << false << QList<Response>() << 1;
}

void TestMainWindowUrl::exitCodeSaysHowTheUrlWorkEnded()
{
    QFETCH(QString, argument);
    QFETCH(Response, download);
    QFETCH(bool, cancelDownload);
    QFETCH(QList<Response>, uploads);
    QFETCH(int, exitCode);

    server->Route("/a.ofd", download);
    QString url = QStringLiteral("tavro://") + argument;
    url.replace(QStringLiteral("/a.ofd"), server->Url(QStringLiteral("/a.ofd")));
    url.replace(QStringLiteral("/up"), server->Url(QStringLiteral("/up")));
    ui->cancel = cancelDownload;
    window->UrlTransfer()->SetTransferTimeout(500);

    // As the program runs: an argument that opens nothing ends it with 1;
    // otherwise the window's close ends the event loop with 0.
    const bool opened = window->PretreatOpenOfd({QStringLiteral("tavro"), url});
    for (const Response& upload : uploads) {
        server->Route("/up", upload);
        window->GetCurOfdView()->GetOfdViewStatus()->SetFileModify(true);
        window->SaveFile();
    }
    QTest::qWait(0);
    QCOMPARE(window->ExitCode(opened ? 0 : 1), exitCode);
    if (argument.startsWith(QLatin1String("/nope")))
        QCOMPARE(messages, QStringList{QStringLiteral("警告:无法打开文件“/nope.ofd”：文件不存在。")});
}

void TestMainWindowUrl::decliningTheSignedWarningShowsNothing()
{
    QMap<QString, QByteArray> entries = OfdFixture::Package({QStringLiteral("<ofd:Content/>")});
    OfdFixture::AddSignature(entries, {1});
    package = ZipBuilder::ZipMap(entries);
    server->Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    openDownloaded(server->Url(QStringLiteral("/up")));
    package = onePagePackage();
    QStringList questions;
    ViewMessage::SetHook([&](const QString& title, const QString& text, bool question) {
        (question ? questions : messages) << title + QLatin1Char(':') + text;
        return false;
    });
    window->GetCurOfdView()->GetOfdViewStatus()->SetFileModify(true);
    server->ClearRequests();

    window->SaveFile();

    QCOMPARE(questions.size(), 1);
    QVERIFY(messages.isEmpty());
    QVERIFY(ui->destinations.isEmpty());
    QVERIFY(server->Requests().isEmpty());
    QVERIFY(window->GetCurOfdView()->IsFileModify());
    QVERIFY(!QFile::exists(uploadCopy()));
}

void TestMainWindowUrl::dataFolderFilesAreOwnerOnly()
{
    // An older version's folder, open to everyone, with its files.
    const QString folder = QtHelper::GetStanderPath();
    QVERIFY(QFile::setPermissions(folder, ownerOnlyFolder | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QtHelper::FileWriteAllByte(uploadCopy(), "left by a crashed upload"));
    QVERIFY(QFile::setPermissions(uploadCopy(), ownerOnlyFile | QFileDevice::ReadOther));

    AppLog::Log(QStringLiteral("start"));
    openDownloaded(server->Url(QStringLiteral("/up")));
    AppFileRecord::inst()->AddFileRecord(QStringLiteral("/tmp/a.ofd"));
    AppFileRecord::inst()->SaveToFile();
    AppFileRecord::inst()->WaitForPendingSave();

    QCOMPARE(QFile::permissions(QtHelper::GetStanderPath()), ownerOnlyFolder);
    QDir data(folder);
    data.setFilter(QDir::Files | QDir::Hidden);
    const QStringList files = data.entryList();
    for (const QString& name : {QStringLiteral("PretreatOpenOfd.txt"), QStringLiteral("diVareraLog.txt"),
                                QStringLiteral("rivUrudedConfig.txt"), QStringLiteral("rivUrudedFileRecord.txt")})
        QVERIFY2(files.contains(name), qPrintable(name + QStringLiteral(" not in ") + files.join(QLatin1Char(' '))));
    for (const QString& name : files) {
        if (name == QLatin1String("savetmp.ofd"))
            continue;
        QVERIFY2(QFile::permissions(data.filePath(name)) == ownerOnlyFile, qPrintable(name));
    }
    // The window of a URL document takes its upload copy along when it goes.
    window.reset();
    QVERIFY(!QFile::exists(uploadCopy()));
}

QTEST_MAIN(TestMainWindowUrl)
#include "tst_mainwindowurl.moc"
