#ifndef OFDOCRMANAGEHWHTTP_H
#define OFDOCRMANAGEHWHTTP_H

#include "ocr/ocrhttpparam.h"
#include "ocr/ofdocrmanagebase.h"

#include <QDateTime>
#include <QScopedPointer>

class QNetworkAccessManager;
class QNetworkReply;

// When a request was posted.
struct PostDataInfo
{
    int dataId = 0;
    QDateTime postTime;
};

// The OCR back end of the Hanwang OCR web service at the setting
// OcrServerUrl_Hw: one JSON request per page image, all posted at once,
// replies matched by the property "PostDataId". Nothing in the program
// creates it. GUI thread.
class OfdOcrManageHwHttp : public OfdOcrManageBase
{
    Q_OBJECT
public:
    explicit OfdOcrManageHwHttp(QObject* parent = nullptr);
    // Replies still on their way are dropped unheard.
    ~OfdOcrManageHwHttp() override;

    bool OcrPackage(const QString& name, const QByteArray& package, QString& err) override;
    // The start failed, or every request has its reply.
    bool IsOver() override;
    // "no image" before any reply; otherwise the first failure in order of
    // arrival: a reply that failed on the network ("网络错误：…") or an
    // answer that reports an error (its message). Requests still without a
    // reply do not count against success.
    bool IsOK(QString& err) override;
    // Built from the answers that came; pages without one keep their image.
    QByteArray GetNewOfdFile() override;

protected:
    // Posts one request to the address the setting names now; virtual so
    // that a test can act between two posts.
    virtual QString PostDataToOcr(const QSharedPointer<OcrHttpParamIn>& request);

private:
    QSharedPointer<OcrHttpParamIn> GetPostData(int dataId) const;
    QSharedPointer<PostDataInfo> GetDataInfo(int dataId) const;
    void DealPostReply(QNetworkReply* reply);

    bool startFailed = false;
    QList<QSharedPointer<OcrHttpParamIn> > requests;
    QList<QSharedPointer<Ocr_PostNetResult> > results;
    QScopedPointer<QNetworkAccessManager> network;
    QList<QSharedPointer<PostDataInfo> > postInfos;
};

#endif // OFDOCRMANAGEHWHTTP_H
