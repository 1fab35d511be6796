/*
 * Carries a document argument through to an opened document, and the saves of a URL document back
 * to their server. OpenArgument parses and records the argument, then opens a local path or hands
 * the download address to Download, which fetches the bytes into memory and passes them to the
 * window's open callback. Upload checks the address, asks the user to agree to it once, posts the
 * file and reads the JSON code of the reply. Both transfers block in Wait, a nested event loop
 * that moves the progress and watches for a cancel; End passes exit codes to the window's
 * callback.
 */
#include "app/urldocumenttransfer.h"
#include "common/logcategories.h"
#include "app/httpmanger.h"
#include "app/urldocumentargs.h"
#include "app/urltransferui.h"
#include "common/addresslimit.h"
#include "common/appconfig.h"
#include "common/workprogress.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {
// Interval of Wait's progress timer: each tick moves the bar one step from 1, so it reaches 99
// after 98 ticks, about ten seconds, and stays there until the transfer ends.
const int progressTickMs = 100;

// The "code" member of a JSON object reply. It is empty for a body that is not valid JSON or not
// an object, and when the code is missing or is not a string; {"code":"+OK"} gives "+OK".
QString uploadCode(const QString& body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QString();
    return doc.object().value(QLatin1String("code")).toString();
}
}

// The HTTPManger default timeout holds until SetTransferTimeout changes it.
UrlDocumentTransfer::UrlDocumentTransfer(UrlTransferUi* ui, QObject* parent)
    : QObject(parent)
    , ui(ui)
    , transferTimeoutMs(HTTPManger::DefaultTransferTimeoutMs)
{
}

UrlDocumentTransfer::~UrlDocumentTransfer() = default;

void UrlDocumentTransfer::SetOpenDocument(OpenDocument open)
{
    openDocument = std::move(open);
}

void UrlDocumentTransfer::SetRefuseDocument(RefuseDocument refuse)
{
    refuseDocument = std::move(refuse);
}

void UrlDocumentTransfer::SetEndProcess(EndProcess end)
{
    endProcess = std::move(end);
}

void UrlDocumentTransfer::SetTransferTimeout(int ms)
{
    transferTimeoutMs = ms;
}

void UrlDocumentTransfer::EndUrlMode()
{
    urlMode = false;
    downloadUrl.clear();
    saveUrl.clear();
    agreedUploadUrl.clear();
}

bool UrlDocumentTransfer::OpenArgument(const QStringList& args)
{
    const UrlDocumentArgs parsed = UrlDocumentArgs::Parse(args);
    if (parsed.kind == UrlDocumentArgs::Kind::None)
        return false;
    // Refused before anything changes; the caller names it with its problem.
    if (parsed.kind == UrlDocumentArgs::Kind::Unsupported)
        return false;
    // A record that cannot be written only leaves a debug line; the argument is still handled.
    if (!parsed.WriteRecord())
        qCDebug(lcApp) << "Argument record not written";

    if (parsed.urlMode) {
        // Refused before anything of the window changes: its document keeps
        // its addresses, and nothing is fetched only to be thrown away.
        if (refuseDocument && refuseDocument())
            return true;
        // The addresses are replaced before Download reads downloadUrl. Clearing the agreed
        // address makes the first upload of this document ask again, even for an address agreed to
        // earlier.
        urlMode = true;
        downloadUrl = parsed.downloadUrl;
        saveUrl = parsed.saveUrl;
        agreedUploadUrl.clear();
    }
    // A local path, including one that came with an upload address in URL mode, opens through the
    // callback with empty data.
    if (parsed.kind == UrlDocumentArgs::Kind::Download)
        return Download(downloadUrl) == DownloadResult::Opened;
    // A path that does not open ends a first launch like any missing file.
    return openDocument && openDocument(parsed.localPath, QByteArray());
}

UrlDocumentTransfer::DownloadResult UrlDocumentTransfer::Download(const QString& url)
{
    // An invalid address shows a box with an Abort button and returns without ending the process.
    if (!UrlDocumentArgs::IsWebAddress(url)) {
        ui->ShowMessage(QStringLiteral("错误"), QStringLiteral("无效的 URL:") + url, true);
        return DownloadResult::InvalidUrl;
    }
    const QUrl target(url, QUrl::TolerantMode);
    // Only https needs the TLS library; plain http works without it.
    if (target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !QSslSocket::supportsSsl()) {
        // Missing TLS support also returns without ending the process, unlike a failed download.
        ui->ShowMessage(QStringLiteral("警告"),
                        QStringLiteral("网络调用出错！不支持ssl,version: ")
                            + QSslSocket::sslLibraryBuildVersionString());
        return DownloadResult::NoTls;
    }

    // A fresh HTTPManger per transfer, living only for this call: the size cap comes from the
    // configuration, the timeout from SetTransferTimeout.
    HTTPManger http;
    http.setMaxDownloadBytes(AppConfig::inst()->GetMaxDownloadBytes());
    http.setTransferTimeout(transferTimeoutMs);
    bool done = false;
    int status = HTTPManger::DownloadFailed;
    QString name;
    QByteArray data;
    // The handler writes these locals by reference. It can only fire while http lives, which ends
    // with this function, and done is the flag Wait watches.
    connect(&http, &HTTPManger::sigReplyFinished, this,
            [&](int replyStatus, const QString& fileName, const QByteArray& bytes) {
                status = replyStatus;
                name = fileName;
                data = bytes;
                done = true;
            });

    ui->ShowProgress(UrlTransferUi::Transfer::Download, QStringLiteral("下载文件"),
                     QStringLiteral("正在下载...... \n") + url);
    http.downloadFile(target, QString());
    const WaitEnd end = Wait(http, done);
    // Gone: this object was destroyed during the wait, so neither ui nor any member is touched,
    // not even to hide the progress.
    if (end == WaitEnd::Gone)
        return DownloadResult::Cancelled;
    ui->HideProgress();
    // A cancel shows no message and does not end the process.
    if (end == WaitEnd::Cancelled)
        return DownloadResult::Cancelled;
    if (status != HTTPManger::DownloadOk) {
        // The address, then why: the HTTP status, the size cap, ...
        QString text = QStringLiteral("下载失败!") + url;
        if (!http.failureText().isEmpty())
            text += QLatin1Char('\n') + http.failureText();
        ui->ShowMessage(QStringLiteral("错误"), text);
        // End runs only after the wait is over, as EndProcess requires.
        End(ExitDownloadFailed);
        return DownloadResult::Failed;
    }
    // Without a name from the server the document is named after its
    // address, less the tokens a query may carry.
    if (name.isEmpty())
        name = UrlDocumentArgs::WithoutSecrets(url);
    // A missing open callback counts as a document that does not open.
    if (!openDocument || !openDocument(name, data)) {
        End(ExitOpenFailed);
        return DownloadResult::OpenFailed;
    }
    return DownloadResult::Opened;
}

bool UrlDocumentTransfer::Upload(const QString& filePath)
{
    return Upload(filePath, saveUrl);
}

bool UrlDocumentTransfer::Upload(const QString& filePath, const QString& url)
{
    // Declining the destination sends nothing: the last attempt's outcome
    // stands.
    bool attempted = false;
    // Any other false, whether an invalid address, a cancel, a transport error or a refusal by the
    // server, marks the last upload as failed.
    const bool uploaded = UploadOnce(filePath, url, attempted);
    if (attempted)
        lastUploadFailed = !uploaded;
    return uploaded;
}

bool UrlDocumentTransfer::UploadOnce(const QString& filePath, const QString& url, bool& attempted)
{
    // Set first, so every early return below counts as an attempt except the declined destination.
    attempted = true;
    const QUrl target(url, QUrl::TolerantMode);
    const QString warning = QStringLiteral("警告");
    const QString failed = QStringLiteral("上传失败：");
    // The message quotes the address without its secrets, since the address may carry tokens.
    if (!UrlDocumentArgs::IsWebAddress(url)) {
        ui->ShowMessage(warning, failed + QStringLiteral("不支持的上传地址“%1”，只能上传到 http 或 https 地址")
                                              .arg(AddressLimit::Quoted(UrlDocumentArgs::WithoutSecrets(url))));
        return false;
    }
    // The address came from outside: the user sees where the document goes
    // before it leaves the first time.
    if (agreedUploadUrl != url) {
        const QString destination = target.toDisplayString(
            QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (!ui->ConfirmUpload(destination)) {
            attempted = false;
            return false;
        }
        // The full address, query included, is what is agreed, so a different path or token asks
        // again.
        agreedUploadUrl = url;
    }

    HTTPManger http;
    http.setTransferTimeout(transferTimeoutMs);
    bool done = false;
    QString error;
    QString body;
    bool replied = false;
    // An error and a reply both end the wait. Only a reply sets replied, so the error text is
    // shown only when no body came.
    connect(&http, &HTTPManger::sigHTTPError, this, [&](const QString& text) {
        error = text;
        done = true;
    });
    connect(&http, &HTTPManger::readFinished, this, [&](const QString& text) {
        body = text;
        replied = true;
        done = true;
    });

    ui->ShowProgress(UrlTransferUi::Transfer::Upload, QStringLiteral("上传文件"),
                     QStringLiteral("正在上传......\n") + url);
    http.uploadFile(filePath, target);
    const WaitEnd end = Wait(http, done);
    if (end == WaitEnd::Gone)
        return false;
    ui->HideProgress();
    if (end == WaitEnd::Cancelled)
        return false;

    // The wait ended without a reply body: the error text from sigHTTPError tells why.
    if (!replied) {
        ui->ShowMessage(warning, failed + error);
        return false;
    }
    // Success needs the code "+OK" exactly. Any other body, JSON or not, is shown as a failure
    // together with its text.
    if (uploadCode(body) == QLatin1String("+OK")) {
        ui->ShowMessage(QStringLiteral("提示"), QStringLiteral("上传成功！") + body);
        // The process ends with ExitUploaded only after the success message.
        End(ExitUploaded);
        return true;
    }
    ui->ShowMessage(QStringLiteral("提示"), QStringLiteral("上传失败！") + body);
    return false;
}

UrlDocumentTransfer::WaitEnd UrlDocumentTransfer::Wait(HTTPManger& http, const bool& done)
{
    // What comes in meanwhile unasked, such as a file another launch hands
    // over, waits until the transfer is over, with its dialog or without.
    const LongWork waiting;
    // The QPointer notices when an event handled inside the nested loop deletes this object.
    QPointer<UrlDocumentTransfer> alive(this);
    bool cancelled = false;
    int value = 1;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(progressTickMs);
    // Each tick first checks whether the wait is over, so the loop also quits when done was set
    // without one of the quit signals below.
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!alive || done) {
            loop.quit();
            return;
        }
        // cancelled makes the abort go out once. Later ticks only move the bar until the aborted
        // transfer's end signal arrives.
        if (!cancelled && ui->ProgressCancelled()) {
            // The end signal of the aborted transfer quits the loop.
            cancelled = true;
            http.abort();
            return;
        }
        ui->SetProgress(value);
        if (value < 99)
            ++value;
    });
    // These are connected after the callers' handlers, which Qt calls in connection order, so done
    // is already set when the loop quits.
    connect(&http, &HTTPManger::sigReplyFinished, &loop, &QEventLoop::quit);
    connect(&http, &HTTPManger::readFinished, &loop, &QEventLoop::quit);
    connect(&http, &HTTPManger::sigHTTPError, &loop, &QEventLoop::quit);
    // A transfer that finished before the wait began is not waited for.
    if (!done) {
        tick.start();
        loop.exec();
    }
    if (!alive)
        return WaitEnd::Gone;
    // The application quitting leaves every nested loop: the transfer stops
    // there.
    if (!done) {
        // Counted as a cancel, so the caller shows nothing and ends nothing.
        cancelled = true;
        http.abort();
    }
    return cancelled ? WaitEnd::Cancelled : WaitEnd::Finished;
}

void UrlDocumentTransfer::End(int exitCode)
{
    // Without an EndProcess callback the exit code is dropped and the process goes on.
    if (endProcess)
        endProcess(exitCode);
}
