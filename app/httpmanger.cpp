#include "app/httpmanger.h"
#include "common/logcategories.h"
#include "common/appconfig.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
const int maxRedirects = 10;

bool isSuccessStatus(const QVariant& status)
{
    const int code = status.toInt();
    return code >= 200 && code <= 299;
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
            if (value.at(i) == '\\' && i + 1 < value.size())
                ++i;
            plain.append(value.at(i));
        }
        return plain;
    }
    return value.replace('"', QByteArray());
}

// RFC 5987: charset'language'percent-encoded bytes.
QString decodeExtendedValue(const QByteArray& value)
{
    const int first = value.indexOf('\'');
    const int second = first < 0 ? -1 : value.indexOf('\'', first + 1);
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
    maxDownloadBytes = qBound<qint64>(0, bytes, largestBody);
}

void HTTPManger::setTransferTimeout(int ms)
{
    transferTimeoutMs = ms;
}

QNetworkAccessManager* HTTPManger::manager()
{
    if (!networkManager)
        networkManager = new QNetworkAccessManager(this);
    return networkManager;
}

void HTTPManger::downloadFile(const QUrl& url, const QString& savePath)
{
    this->savePath = savePath;
    received.clear();
    aborted = false;
    tooLarge = false;
    lastError.clear();

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = manager()->get(request);
    currentReply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        if (overCap(length.toLongLong()))
            reply->abort();
        else if (received.isEmpty())
            received.reserve(int(length.toLongLong()));
    });
    connect(reply, &QNetworkReply::readyRead, this, &HTTPManger::readDownloadChunk);
    connect(reply, &QNetworkReply::downloadProgress, this, &HTTPManger::sigProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

bool HTTPManger::overCap(qint64 bytes)
{
    if (bytes > maxDownloadBytes)
        tooLarge = true;
    return tooLarge;
}

void HTTPManger::readDownloadChunk()
{
    QNetworkReply* reply = currentReply;
    if (!reply || tooLarge || !reply->isOpen())
        return;
    const qint64 available = reply->bytesAvailable();
    if (overCap(received.size() + available)) {
        reply->abort();
        return;
    }
    // Straight into the body: one copy instead of readAll's and append's.
    const int held = received.size();
    received.resize(held + int(available));
    const qint64 read = reply->read(received.data() + held, available);
    received.resize(held + int(qMax<qint64>(read, 0)));
}

void HTTPManger::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != currentReply)
        return;
    readDownloadChunk();
    currentReply = nullptr;

    int status = DownloadFailed;
    if (aborted) {
        status = DownloadCancelled;
        lastError = QStringLiteral("cancelled");
    } else if (tooLarge) {
        lastError = QStringLiteral("larger than %1 bytes").arg(maxDownloadBytes);
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        lastError = QStringLiteral("timed out");
    } else if (reply->error() != QNetworkReply::NoError) {
        lastError = reply->errorString();
    } else if (!isSuccessStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute))) {
        lastError = QStringLiteral("HTTP status %1")
                        .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    } else if (received.isEmpty()) {
        lastError = QStringLiteral("empty body");
    } else {
        status = DownloadOk;
    }

    QString name;
    QByteArray data;
    if (status == DownloadOk) {
        name = FileNameFromDisposition(reply->rawHeader("Content-Disposition"));
        data = received;
    } else {
        qCDebug(lcApp) << "Download failed:" << lastError;
    }
    received.clear();
    emit sigReplyFinished(status, name, data);
}

void HTTPManger::uploadFile(const QString& filePath, const QUrl& url)
{
    aborted = false;
    lastError.clear();

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto* file = new QFile(filePath, multiPart);
    if (!file->open(QIODevice::ReadOnly)) {
        delete multiPart;
        lastError = filePath + QStringLiteral(" open failed");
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
    multiPart->setParent(reply);
    currentReply = reply;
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
    if (!isSuccessStatus(httpStatus)) {
        lastError = QStringLiteral("HTTP status %1").arg(httpStatus.toInt());
        emit sigHTTPError(lastError);
        return;
    }
    QByteArray body = reply->readAll();
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QString text = QString::fromUtf8(body);
    qCDebug(lcApp) << "Upload reply:" << text.left(200);
    emit readFinished(text);
}

void HTTPManger::abort()
{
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
        if (first.isNull())
            first = unquote(value);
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
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}
