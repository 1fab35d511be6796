/*
 * Sends every page request of a document as a JSON POST to the address in the setting
 * OcrServerUrl_Hw, all at once, and collects one result per finished reply. OcrPackage fills
 * requests through ExtractImage, then posts. Each reply's finished signal runs DealPostReply,
 * which finds the request and the post time again through the DataId stored on the reply, then
 * parses the body and appends a result. IsOver compares the count of results with the count of
 * requests, and IsOK and GetNewOfdFile read those results.
 */
#include "ocr/ofdocrmanagehwhttp.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ocr/ocrmessage.h"
#include "ocr/rirareocr.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// Reply property that carries the request's DataId back to DealPostReply.
const char* const postDataIdProperty = "PostDataId";
}

OfdOcrManageHwHttp::OfdOcrManageHwHttp(QObject* parent)
    : OfdOcrManageBase(parent)
    , network(new QNetworkAccessManager)
{
}

OfdOcrManageHwHttp::~OfdOcrManageHwHttp()
{
    // Disconnected first, so that a finished signal sent while the manager tears its replies down
    // no longer calls DealPostReply on this object.
    for (QNetworkReply* reply : network->findChildren<QNetworkReply*>())
        reply->disconnect();
    network.reset();
}

bool OfdOcrManageHwHttp::OcrPackage(const QString& name, const QByteArray& package, QString& err)
{
    if (!ExtractImage(name, package, err, requests)) {
        // Lets IsOver report true at once, so a polling caller stops waiting.
        startFailed = true;
        return false;
    }
    startFailed = false;
    // No post waits for another; replies can come back in any order.
    for (const QSharedPointer<OcrHttpParamIn>& request : qAsConst(requests))
        PostDataToOcr(request);
    return true;
}

bool OfdOcrManageHwHttp::IsOver()
{
    // Every reply, failed or not, adds one result: with 3 requests, 2 replies leave it waiting and
    // the third ends it, even as an error.
    return startFailed || results.size() >= requests.size();
}

bool OfdOcrManageHwHttp::IsOK(QString& err)
{
    // Also the case after a failed start, when no reply was ever posted.
    if (results.isEmpty()) {
        err = QStringLiteral("no image");
        return false;
    }
    // Results are tested in arrival order; the first failing one gives the message.
    for (const QSharedPointer<Ocr_PostNetResult>& result : qAsConst(results)) {
        if (result->answer.isNull() && result->error != QNetworkReply::NoError) {
            err = OcrMessage::NetworkError(result->error, result->httpStatus);
            return false;
        }
        // The service answered but reported an error of its own; its message goes to the user.
        if (result->answer && result->answer->Error != 0) {
            err = result->answer->Message;
            return false;
        }
    }
    return true;
}

QByteArray OfdOcrManageHwHttp::GetNewOfdFile()
{
    return CreateHanwangPackage(requests, results);
}

QString OfdOcrManageHwHttp::PostDataToOcr(const QSharedPointer<OcrHttpParamIn>& request)
{
    QSharedPointer<PostDataInfo> info = QSharedPointer<PostDataInfo>::create();
    info->dataId = request->DataId;
    // Start time for the HttpTimespan measured in DealPostReply.
    info->postTime = QDateTime::currentDateTime();
    postInfos.append(info);

    // Read at every post: a changed address applies to the next request.
    QNetworkRequest httpRequest{QUrl(AppConfig::inst()->OcrServerUrl_Hw)};
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network->post(httpRequest, request->ToJsonData());
    // With two requests sharing a DataId, both replies map to the first request that carries it.
    reply->setProperty(postDataIdProperty, request->DataId);
    // Reply as context: the connection ends when the reply is deleted.
    connect(reply, &QNetworkReply::finished, reply, [this, reply]() { DealPostReply(reply); });
    return QString();
}

QSharedPointer<OcrHttpParamIn> OfdOcrManageHwHttp::GetPostData(int dataId) const
{
    for (const QSharedPointer<OcrHttpParamIn>& request : requests) {
        if (request->DataId == dataId)
            return request;
    }
    return {};
}

QSharedPointer<PostDataInfo> OfdOcrManageHwHttp::GetDataInfo(int dataId) const
{
    for (const QSharedPointer<PostDataInfo>& info : postInfos) {
        if (info->dataId == dataId)
            return info;
    }
    return {};
}

void OfdOcrManageHwHttp::DealPostReply(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply stays readable for the rest of this call.
    reply->deleteLater();
    const int dataId = reply->property(postDataIdProperty).toInt();
    QSharedPointer<Ocr_PostNetResult> result = QSharedPointer<Ocr_PostNetResult>::create();
    result->request = GetPostData(dataId);
    const QSharedPointer<PostDataInfo> info = GetDataInfo(dataId);
    // Zero when no post was recorded for this DataId.
    const double elapsed = info.isNull() ? 0 : QtHelper::GetTimespanMs(info->postTime);
    result->error = reply->error();
    // Zero when the reply carries no HTTP status, e.g. when the connection failed.
    result->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result->error == QNetworkReply::NoError) {
        const QByteArray bytes = reply->readAll();
        result->answer = OcrHttpParamOut::FromJson(bytes);
        if (result->answer)
            result->answer->HttpTimespan = elapsed;
        // The raw body is copied even when it did not parse.
        WriteDebugReply(bytes);
    } else {
        qCDebug(lcOcr) << "reply failed:" << GetNetError(reply->error());
    }
    // Appended on failure too, so IsOver counts this reply.
    results.append(result);
}
