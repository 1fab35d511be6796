/*
 * Posts the page images of an OFD package to the inference service and collects the replies.
 * PostOfdPackage extracts the pages and builds one request per page's first image, each with a
 * data id of the process. It records each request in posted and posts it as JSON, with the id
 * carried on the reply as a property. When a reply finishes, DealPostReply finds its request by
 * that id and appends a result to replies, or drops the reply when no request of this run has the
 * id. IsPostDone compares the two counts, IsPostResultOK then looks for network errors, and Init
 * clears both lists between runs.
 */
#include "ocr/rirareocr.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ocr/ocrmessage.h"
#include "ocr/ofdocrmanagebase.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdimageextract.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
const char* const postDataIdProperty = "PostDataId";
const char* const urlFileName = "rirareurl.txt";

// Data ids of the inference service's requests, for the whole process: a
// reply still on its way from an earlier run can never match a new request.
int nextDataId = 1;

// What "rirareurl.txt" held, read once per process.
bool urlFileRead = false;
QString urlFromFile;
}

QString GetRirareUrl()
{
    // The flag is set before the read, so a missing or empty file is read once, not on each post,
    // until ResetRirareUrl clears it.
    if (!urlFileRead) {
        urlFileRead = true;
        QByteArray bytes = QtHelper::FileReadAllByte(QString::fromLatin1(urlFileName));
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        // An editor's final line break would otherwise become part of the
        // address and every request would fail.
        urlFromFile = QString::fromUtf8(bytes).trimmed();
    }
    if (!urlFromFile.isEmpty())
        return urlFromFile;
    // An empty setting falls back to the built-in default address.
    const QString setting = AppConfig::inst()->OcrServerUrl_Tz;
    return setting.isEmpty() ? AppConfig::DefaultOcrServerUrl_Tz() : setting;
}

void ResetRirareUrl()
{
    urlFileRead = false;
    urlFromFile.clear();
}

QString GetNetError(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

RirareOcr::RirareOcr(QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager)
{
}

RirareOcr::~RirareOcr()
{
    // A reply aborted while the manager goes must not reach this object,
    // whose lists are already gone by then.
    for (QNetworkReply* reply : network->findChildren<QNetworkReply*>())
        reply->disconnect();
    network.reset();
}

QString RirareOcr::TimeoutText()
{
    return OcrMessage::Timeout();
}

// Data ids are not reset. A reply still coming from a run before this one therefore carries an id
// no longer in posted, and it is dropped.
void RirareOcr::Init()
{
    posted.clear();
    replies.clear();
}

bool RirareOcr::PostOfdFile(const QString& path, QString& err)
{
    return PostOfdPackage(QtHelper::FileReadAllByte(path), err);
}

bool RirareOcr::PostOfdPackage(const QByteArray& package, QString& err)
{
    const QSharedPointer<OfdImageExtractResult> extracted = OfdOcrManageBase::ExtractPages(package, err, fileManage);
    if (extracted.isNull())
        return false;
    const QList<QSharedPointer<TZ_HttpPostData> > requests = CreateHttpPostData(extracted);
    if (requests.isEmpty()) {
        err = OcrMessage::NoImage();
        return false;
    }
    // Checked before the loop, so a rejected package posts nothing.
    if (!OfdOcrManageBase::IsImageOnly(extracted)) {
        err = OcrMessage::NotImageOnly();
        return false;
    }
    for (const QSharedPointer<TZ_HttpPostData>& request : requests) {
        // Appended before its post, so the reply's lookup in posted can find its request.
        posted.append(request);
        PostDataToOcr(request);
    }
    qCDebug(lcOcr) << "posted" << requests.size() << "page images to" << GetRirareUrl();
    return true;
}

QList<QSharedPointer<TZ_HttpPostData> > RirareOcr::CreateHttpPostData(
    const QSharedPointer<OfdImageExtractResult>& extracted)
{
    QList<QSharedPointer<TZ_HttpPostData> > requests;
    // Example: pages 0 and 2 have images and nextDataId is 7. This gives two requests with ids 7
    // and 8 and imageIds "0" and "2".
    for (const auto& page : OfdOcrManageBase::FirstImages(extracted)) {
        QSharedPointer<TZ_HttpPostImageData> item = QSharedPointer<TZ_HttpPostImageData>::create();
        item->pageIndex = page.first;
        item->imageId = QString::number(page.first);
        item->imageContent = QString::fromLatin1(page.second->data.toBase64());
        item->imageFileName = page.second->mediaFile;
        QSharedPointer<TZ_HttpPostData> request = QSharedPointer<TZ_HttpPostData>::create();
        request->dataId = nextDataId++;
        request->images.append(item);
        requests.append(request);
    }
    return requests;
}

QString RirareOcr::PostDataToOcr(const QSharedPointer<TZ_HttpPostData>& request)
{
    QJsonArray images;
    for (const QSharedPointer<TZ_HttpPostImageData>& image : qAsConst(request->images)) {
        // The service receives the image's file name as imageId, in place of the page number set
        // when the request was built.
        image->imageId = QtHelper::GetFileName(image->imageFileName);
        QJsonObject item;
        item.insert(QStringLiteral("imageId"), image->imageId);
        item.insert(QStringLiteral("imageContent"), image->imageContent);
        images.append(item);
    }
    QJsonObject root;
    root.insert(QStringLiteral("inferenceData"), images);
    // Overwritten on each post, so GetLastPostBody gives only the body of the last request.
    lastPostBody = QJsonDocument(root).toJson(QJsonDocument::Indented);

    QNetworkRequest httpRequest{QUrl(GetRirareUrl())};
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network->post(httpRequest, lastPostBody);
    reply->setProperty(postDataIdProperty, request->dataId);
    // With the reply as context, the connection ends when the reply is deleted.
    connect(reply, &QNetworkReply::finished, reply, [this, reply]() { DealPostReply(reply); });
    return QString();
}

QSharedPointer<TZ_HttpPostData> RirareOcr::GetPostData(int dataId) const
{
    for (const QSharedPointer<TZ_HttpPostData>& request : posted) {
        if (request->dataId == dataId)
            return request;
    }
    return {};
}

void RirareOcr::DealPostReply(QNetworkReply* reply)
{
    // Scheduled first, so the early return below also releases the reply.
    reply->deleteLater();
    QSharedPointer<TZ_PostNetResult> result = QSharedPointer<TZ_PostNetResult>::create();
    // A reply without the property reads 0, and no request has that id because ids start at 1.
    result->request = GetPostData(reply->property(postDataIdProperty).toInt());
    // A late reply to a run before Init must not count for the current one.
    if (result->request.isNull()) {
        qCDebug(lcOcr) << "a reply to a request of an earlier run is dropped";
        return;
    }
    result->error = reply->error();
    // The attribute is invalid when no HTTP answer came, and toInt of that gives 0.
    result->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes = reply->readAll();
    if (result->error == QNetworkReply::NoError) {
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        result->body = QString::fromUtf8(bytes);
        OfdOcrManageBase::WriteDebugReply(result->body.toUtf8());
    } else {
        qCDebug(lcOcr) << "reply failed:" << GetNetError(reply->error());
    }
    replies.append(result);
}

bool RirareOcr::IsPostDone()
{
    // Greater-or-equal, so with nothing posted it is true at once (0 >= 0).
    return replies.size() >= posted.size();
}

bool RirareOcr::IsPostResultOK(QString& err)
{
    if (!IsPostDone()) {
        // An unfinished run is reported with the timeout text. Otherwise the first reply in order
        // of arrival with a network error gives the message.
        err = OcrMessage::Timeout();
        return false;
    }
    for (const QSharedPointer<TZ_PostNetResult>& reply : qAsConst(replies)) {
        if (reply->error != QNetworkReply::NoError) {
            err = OcrMessage::NetworkError(reply->error, reply->httpStatus);
            return false;
        }
    }
    return true;
}

QList<QSharedPointer<TZ_PostNetResult> > RirareOcr::GetOcrResult()
{
    return replies;
}

QSharedPointer<OfdFileManage> RirareOcr::GetOfdFileManage()
{
    return fileManage;
}
