/*
 * Runs one HTTP transfer at a time over a QNetworkAccessManager made on first use: a GET whose
 * body is decoded and streamed into a temporary file, and a multipart POST of a local file. For a
 * download, downloadFile resets the per-download state and connects the reply. readDownloadChunk
 * pulls the body in pieces and feeds the decoder, whose output goes to storeDecoded, which counts
 * it against the cap and writes it out. Any step may call failDownload, which keeps the first
 * cause and aborts the reply. replyFinished then ranks the possible causes, reads the file back
 * only on success, and emits sigReplyFinished.
 */
#include "app/httpmanger.h"
#include "app/httpbodydecoder.h"
#include "app/urldocumentargs.h"
#include "common/logcategories.h"
#include "common/addresslimit.h"
#include "common/appconfig.h"
#include "common/qthelper.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>

namespace {
const int maxRedirects = 10;
// The body is read from the network layer this much at a time.
const qint64 readChunkBytes = 64 * 1024;

// A size as the user reads it: "1 GB", "512 MB", "1.5 MB", "300 字节".
QString SizeText(qint64 bytes)
{
    const struct
    {
        qint64 unit;
        const char* name;
    } units[] = {{qint64(1) << 30, "GB"}, {qint64(1) << 20, "MB"}, {qint64(1) << 10, "KB"}};
    // Units are tried largest first, so the first one the value reaches is used; below 1 KB the
    // plain byte count is given.
    for (const auto& unit : units) {
        if (bytes >= unit.unit) {
            QString number = QString::number(double(bytes) / unit.unit, 'f', 2);
            // Trailing zeros go first and then a bare point: 1572864 bytes gives "1.50" and then
            // "1.5 MB"; exactly 1 GiB gives "1.00", then "1.", then "1 GB".
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
            return number + QLatin1Char(' ') + QLatin1String(unit.name);
        }
    }
    return QStringLiteral("%1 字节").arg(bytes);
}

bool isSuccessStatus(const QVariant& status)
{
    // A missing status converts to 0 and so never counts as success.
    const int code = status.toInt();
    return code >= 200 && code <= 299;
}

// The address a redirect that was not followed sent the download to, when
// it is no web address (ftp:, file:, ...), without the parts that may
// carry secrets; empty for any other reply.
QString unsupportedRedirect(QNetworkReply* reply, const QVariant& status)
{
    const int code = status.toInt();
    if (!status.isValid() || code < 300 || code > 399)
        return QString();
    const QByteArray location = reply->rawHeader("Location").trimmed();
    if (location.isEmpty())
        return QString();
    // A relative Location is resolved against the reply's own address, so "/x.ofd" keeps that
    // address's scheme and host.
    const QUrl target = reply->url().resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
    const QString scheme = target.scheme().toLower();
    // An http or https target is left to the other checks in replyFinished; only other schemes are
    // named here.
    if (!target.isValid() || scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QString();
    return UrlDocumentArgs::WithoutSecrets(target.toString());
}

// A Content-Disposition value: the quotes around it removed, "\" escapes
// resolved.
QByteArray unquote(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
        value = value.mid(1, value.size() - 2);
        QByteArray plain;
        for (int i = 0; i < value.size(); ++i) {
            // A backslash makes the next byte literal, so "a\"b" gives a"b; a lone backslash at
            // the end is kept as itself.
            if (value.at(i) == '\\' && i + 1 < value.size())
                ++i;
            plain.append(value.at(i));
        }
        return plain;
    }
    // An unquoted value loses any stray quote characters.
    return value.replace('"', QByteArray());
}

// RFC 5987: charset'language'percent-encoded bytes.
QString decodeExtendedValue(const QByteArray& value)
{
    // Example: UTF-8'en'a%20b.ofd gives the charset "utf-8" and the bytes after the second quote,
    // percent-decoded to "a b.ofd".
    const int first = value.indexOf('\'');
    const int second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    // With fewer than two quotes, or a charset other than these two, the result is empty, and the
    // caller falls back to the plain filename.
    if (second < 0)
        return QString();
    const QByteArray charset = value.left(first).trimmed().toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1).trimmed());
    if (charset == "utf-8")
        return QString::fromUtf8(bytes);
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    return QString();
}
}

HTTPManger::HTTPManger(QObject* parent)
    : QObject(parent)
    , maxDownloadBytes(AppConfig::DefaultMaxDownloadBytes())
{
}

HTTPManger::HTTPManger(const QString& url, QObject* parent)
    : HTTPManger(parent)
{
    this->url = url;
}

HTTPManger::~HTTPManger()
{
    // The replies are children of the access manager; their end signals
    // must not reach a half-destroyed object.
    if (networkManager)
        networkManager->disconnect(this);
    // currentReply is a QPointer, so a reply that is already deleted reads as null here.
    if (currentReply)
        currentReply->disconnect(this);
}

void HTTPManger::setUrl(const QString& url)
{
    this->url = url;
}

void HTTPManger::setMaxDownloadBytes(qint64 bytes)
{
    // The body is one byte array, which holds a little under 2 GiB.
    const qint64 largestBody = (qint64(1) << 31) - (qint64(1) << 20);
    // A negative request becomes 0, so any non-empty body is over the cap.
    maxDownloadBytes = qBound<qint64>(0, bytes, largestBody);
}

void HTTPManger::setTransferTimeout(int ms)
{
    transferTimeoutMs = ms;
}

// Created as a child of this object and reused for every later transfer.
QNetworkAccessManager* HTTPManger::manager()
{
    if (!networkManager)
        networkManager = new QNetworkAccessManager(this);
    return networkManager;
}

void HTTPManger::downloadFile(const QUrl& url, const QString& savePath)
{
    this->savePath = savePath;
    decoder.reset();
    // The starting address counts as visited, so a redirect straight back to it is a loop.
    visited = {url.adjusted(QUrl::NormalizePathSegments)};
    received = 0;
    largestBuffered = 0;
    aborted = false;
    tooLarge = false;
    lastError.clear();
    failure.clear();

    // In the program's own folder, readable by its owner only: the body is
    // the user's document. Removed with the object, or once read back.
    body.reset(new QTemporaryFile(QtHelper::GetStanderTempPath() + QStringLiteral("/download-XXXXXX.part")));
    // errno is cleared before the open and read right after it, so the failure text reports this
    // open's cause.
    errno = 0;
    const bool stored = body->open();
    const int storeError = errno;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(transferTimeoutMs);
    // A package is compressed already. Asked for nothing else, the network
    // layer also leaves a compressed body it gets anyway to the decoder,
    // which inflates it as it is stored, within the cap; left to itself it
    // would inflate each piece whole in memory.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager()->get(request);
    // The network layer holds no more than this before it is read: it
    // stops reading the socket until there is room.
    reply->setReadBufferSize(ReadBufferBytes);
    // Replies from earlier transfers no longer match currentReply, and the finished handlers
    // ignore them.
    currentReply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // A declared length above the cap aborts the reply before any body is read; overCap sets
        // tooLarge so replyFinished names the size.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && overCap(length.toLongLong()))
            reply->abort();
    });
    connect(reply, &QNetworkReply::redirected, this, &HTTPManger::followedRedirect);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPManger::readDownloadChunk);
    connect(reply, &QNetworkReply::downloadProgress, this, &HTTPManger::sigProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    // This comes only after the signals are connected, so the abort in failDownload reaches
    // replyFinished, which reports the stored cause.
    if (!stored)
        failDownload(QStringLiteral("no file for the body"),
                     QStringLiteral("无法保存下载的内容：")
                         + QtHelper::WriteFailureReason(body->fileTemplate(), storeError, true));
}

bool HTTPManger::overCap(qint64 bytes)
{
    // tooLarge is sticky: once a size has gone over the cap it stays set, even for later smaller
    // values, until the next download.
    if (bytes > maxDownloadBytes)
        tooLarge = true;
    return tooLarge;
}

void HTTPManger::failDownload(const QString& error, const QString& text)
{
    // The first cause wins; later calls, including those set off by the abort this call starts,
    // only abort again.
    if (failure.isEmpty()) {
        lastError = error;
        failure = text;
    }
    if (currentReply)
        currentReply->abort();
}

void HTTPManger::followedRedirect(const QUrl& target)
{
    // Back where it has been: the server would send it round until the
    // redirect limit, which says nothing of why.
    if (!visited.contains(target.adjusted(QUrl::NormalizePathSegments))) {
        visited.insert(target.adjusted(QUrl::NormalizePathSegments));
        return;
    }
    failDownload(QStringLiteral("redirect loop"),
                 QStringLiteral("服务器的重定向形成了循环，又转回了已访问过的地址。"));
}

void HTTPManger::readDownloadChunk()
{
    QNetworkReply* reply = currentReply;
    // Nothing more is read once the download has failed, gone over the cap or been closed.
    if (!reply || tooLarge || !failure.isEmpty() || !reply->isOpen())
        return;
    if (!decoder) {
        // The answer's headers are there with its first bytes.
        const QByteArray encoding = reply->rawHeader("Content-Encoding");
        const HttpBodyDecoder::Encoding kind = HttpBodyDecoder::FromHeader(encoding);
        if (kind == HttpBodyDecoder::Encoding::Unsupported) {
            failDownload(QStringLiteral("unsupported content encoding"),
                         QStringLiteral("服务器返回的内容使用了不支持的编码“%1”。")
                             .arg(AddressLimit::Quoted(QString::fromLatin1(encoding.trimmed()))));
            return;
        }
        decoder.reset(new HttpBodyDecoder(kind));
    }
    QByteArray chunk;
    // Reads at most readChunkBytes at a time until the reply is empty, so this array stays within
    // 64 KiB whatever the network layer holds.
    while (reply->bytesAvailable() > 0) {
        const qint64 available = reply->bytesAvailable();
        // Records what the network layer held before this read, for largestBufferedBytes.
        largestBuffered = qMax(largestBuffered, available);
        chunk.resize(int(qMin(available, readChunkBytes)));
        const qint64 read = reply->read(chunk.data(), chunk.size());
        // When a read gives nothing, the next readyRead or the finished handler calls back in.
        if (read <= 0)
            return;
        // A false return is either a corrupt stream or a piece refused by storeDecoded; the two
        // cases are told apart below.
        if (!decoder->Feed(chunk.constData(), read,
                           [this](const char* data, qint64 size) { return storeDecoded(data, size); })) {
            if (decoder->Corrupt())
                failDownload(QStringLiteral("corrupt compressed body"),
                             QStringLiteral("服务器返回的压缩内容已损坏。"));
            else if (tooLarge)
                reply->abort();
            return;
        }
    }
}

bool HTTPManger::storeDecoded(const char* data, qint64 size)
{
    // Counted as it is stored, whatever the body's encoding.
    if (overCap(received + size))
        return false;
    // A decoded piece is also in memory all at once, and it may be larger than the chunk it came
    // from.
    largestBuffered = qMax(largestBuffered, size);
    errno = 0;
    // errno is cleared first so that the reason text names this write's failure.
    if (body->write(data, size) != size) {
        const int error = errno;
        failDownload(QStringLiteral("cannot store the body: %1").arg(body->errorString()),
                     QStringLiteral("无法保存下载的内容：")
                         + QtHelper::WriteFailureReason(body->fileName(), error, false, body->errorString()));
        return false;
    }
    // Counted only after a full write, so received is always the file's length.
    received += size;
    return true;
}

void HTTPManger::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A finished reply from an earlier transfer is dropped here, after its deletion has been
    // scheduled.
    if (reply != currentReply)
        return;
    // Drains bytes that came with the end but had no readyRead yet, so received is complete before
    // it is checked.
    readDownloadChunk();
    // Cleared before the signal, so an abort() or failDownload during it touches no finished
    // reply.
    currentReply = nullptr;

    // Causes are ranked in this order: a cancel, the first stored cause, redirect problems, an
    // HTTP error status, the size cap, a timeout, other network errors, and then checks on the
    // body itself.
    int status = DownloadFailed;
    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (aborted) {
        status = DownloadCancelled;
        lastError = QStringLiteral("cancelled");
        // A cancel clears any stored cause, since failureText stays empty for a cancelled
        // download.
        failure.clear();
    } else if (!failure.isEmpty()) {
        // Said where it happened.
    } else if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        // The status is the last redirect's, which tells nothing.
        lastError = QStringLiteral("too many redirects");
        failure = QStringLiteral("服务器的重定向超过了%1次。").arg(maxRedirects);
    } else if (reply->error() == QNetworkReply::InsecureRedirectError) {
        lastError = QStringLiteral("redirect from https to http");
        failure = QStringLiteral("服务器把下载从 https 重定向到了不加密的 http 地址，已拒绝。");
    } else if (const QString target = unsupportedRedirect(reply, httpStatus); !target.isEmpty()) {
        // Not followed: the status says only that it was a redirect.
        lastError = QStringLiteral("redirect to an unsupported address");
        failure = QStringLiteral("服务器把下载重定向到了不支持的地址“%1”，只能从 http 或 https 地址下载。")
                      .arg(AddressLimit::Quoted(target));
    } else if (httpStatus.isValid() && !isSuccessStatus(httpStatus)) {
        // Whatever followed the status (a body past the cap, a cut
        // connection) matters less than what the server answered.
        lastError = QStringLiteral("HTTP status %1").arg(httpStatus.toInt());
        failure = QStringLiteral("服务器返回错误状态：HTTP %1").arg(httpStatus.toInt());
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed().left(80);
        if (!phrase.isEmpty())
            failure += QLatin1Char(' ') + phrase;
        failure += QStringLiteral("。");
    } else if (tooLarge) {
        lastError = QStringLiteral("larger than %1 bytes").arg(maxDownloadBytes);
        failure = QStringLiteral("文件超过了下载大小上限 %1（%2 字节），已停止下载。")
                      .arg(SizeText(maxDownloadBytes))
                      .arg(maxDownloadBytes);
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        // The other aborts set aborted, failure or tooLarge, which are checked above, so a
        // cancelled operation left here is the transfer timeout.
        lastError = QStringLiteral("timed out");
        // Shown in seconds: 30000 ms gives "30".
        failure = QStringLiteral("服务器在%1秒内没有响应。").arg(transferTimeoutMs / 1000.0);
    } else if (reply->error() != QNetworkReply::NoError) {
        lastError = reply->errorString();
        failure = QStringLiteral("网络错误：%1").arg(reply->errorString());
    } else if (!httpStatus.isValid()) {
        lastError = QStringLiteral("no HTTP status");
        failure = QStringLiteral("服务器没有返回HTTP状态。");
    } else if (received == 0) {
        lastError = QStringLiteral("empty body");
        failure = QStringLiteral("服务器返回的内容为空。");
    } else if (decoder && !decoder->Complete()) {
        lastError = QStringLiteral("compressed body cut short");
        failure = QStringLiteral("服务器返回的压缩内容不完整。");
    } else {
        status = DownloadOk;
    }

    QString name;
    QByteArray data;
    if (status == DownloadOk) {
        // The whole body, read back at once into memory of its size.
        body->seek(0);
        data = body->read(received);
        // A short read-back fails the download instead of handing over part of a document.
        if (data.size() != received) {
            status = DownloadFailed;
            data.clear();
            lastError = QStringLiteral("cannot read the body back");
            failure = QStringLiteral("无法读取下载的内容。");
        } else {
            name = FileNameFromDisposition(reply->rawHeader("Content-Disposition"));
        }
    }
    if (status != DownloadOk)
        qCDebug(lcApp) << "Download failed:" << lastError;
    // The temporary file is removed before the signal, so the body's only copy is data.
    body.reset();
    decoder.reset();
    // Emitted once per download; name is empty unless the server sent one.
    emit sigReplyFinished(status, name, data);
}

void HTTPManger::uploadFile(const QString& filePath, const QUrl& url)
{
    aborted = false;
    lastError.clear();

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The file is a child of the multipart, so deleting multiPart below also deletes the file.
    auto* file = new QFile(filePath, multiPart);
    if (!file->open(QIODevice::ReadOnly)) {
        delete multiPart;
        lastError = filePath + QStringLiteral(" open failed");
        // A file that cannot be opened is reported at once, and no request is sent.
        emit sigHTTPError(lastError);
        return;
    }
    // Receivers match these header bytes exactly.
    QHttpPart part;
    part.setRawHeader("Content-Type", "multipart/form-data");
    part.setRawHeader("Content-Disposition", R"(form-data; name="source";filename="1.ofd")");
    part.setBodyDevice(file);
    multiPart->append(part);

    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = manager()->post(request, multiPart);
    // The multipart, and the file with it, lives as long as the reply that sends from it.
    multiPart->setParent(reply);
    currentReply = reply;
    // onLoadError only logs; the outcome is reported by uploadReplyFinished.
    connect(reply, &QNetworkReply::errorOccurred, this, &HTTPManger::onLoadError);
    connect(reply, &QNetworkReply::uploadProgress, this, &HTTPManger::sigProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { uploadReplyFinished(reply); });
}

void HTTPManger::uploadReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != currentReply)
        return;
    currentReply = nullptr;

    const QVariant httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A cancel and a timeout both come as errors here; aborted tells the two apart.
    if (reply->error() != QNetworkReply::NoError) {
        if (aborted)
            lastError = QStringLiteral("cancelled");
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            lastError = QStringLiteral("timed out");
        else
            lastError = reply->errorString();
        emit sigHTTPError(lastError);
        return;
    }
    // A reply with no error but without a 2xx status fails too; a missing status reads as 0.
    if (!isSuccessStatus(httpStatus)) {
        lastError = QStringLiteral("HTTP status %1").arg(httpStatus.toInt());
        emit sigHTTPError(lastError);
        return;
    }
    QByteArray body = reply->readAll();
    // The text stops at the first NUL byte: "ok\0rest" gives "ok".
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QString text = QString::fromUtf8(body);
    qCDebug(lcApp) << "Upload reply:" << text.left(200);
    emit readFinished(text);
}

void HTTPManger::abort()
{
    // Set before the abort, so the finished handler that the abort runs already reports a cancel;
    // with no transfer running, only the flag is set.
    aborted = true;
    if (currentReply)
        currentReply->abort();
}

void HTTPManger::onLoadError(QNetworkReply::NetworkError error)
{
    if (currentReply)
        qCCritical(lcApp) << "Transfer error" << error << currentReply->errorString();
}

QString HTTPManger::FileNameFromDisposition(const QByteArray& header)
{
    // Piece 0 is the disposition type and is skipped.
    const QList<QByteArray> pieces = header.split(';');
    QByteArray first;
    QByteArray plain;
    QString extended;
    for (int i = 1; i < pieces.size(); ++i) {
        const int eq = pieces.at(i).indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = pieces.at(i).left(eq).trimmed().toLower();
        const QByteArray value = pieces.at(i).mid(eq + 1);
        // The first parameter's value, whatever its key, is kept as a last resort for a header
        // that has neither filename nor filename*.
        if (first.isNull())
            first = unquote(value);
        // filename* wins over filename, and only the first of each is used: filename="a.ofd";
        // filename*=UTF-8''b.ofd gives "b.ofd".
        if (key == "filename*" && extended.isEmpty())
            extended = decodeExtendedValue(value.trimmed());
        else if (key == "filename" && plain.isNull())
            plain = unquote(value);
    }
    // Servers send the name's UTF-8 bytes as they are.
    QString name = !extended.isEmpty()        ? extended
                   : !plain.isNull()           ? QString::fromUtf8(plain)
                                               : QString::fromUtf8(first);
    // Only a name, never a place: the server does not choose the folder.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only what follows the last separator is kept: "..\dir/x.ofd" becomes "x.ofd", and a name
    // that ends in a separator gives empty.
    name = name.section(QLatin1Char('/'), -1).trimmed();
    // A bare "." or ".." names a folder, not a file, so it gives empty.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}
