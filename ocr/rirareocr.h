#ifndef RIRAREOCR_H
#define RIRAREOCR_H

#include "ocr/rirareocrparam.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdImageExtractResult;
class QNetworkAccessManager;

// The client of the OCR inference service: posts one JSON request per page
// image of an image-only OFD file, all at once, and collects the replies in
// order of arrival, matched to their requests by the reply property
// "PostDataId". The caller polls IsPostDone with the event loop running.
// GUI thread only. Virtual so that a test can stand in for the service.
class RirareOcr : public QObject
{
    Q_OBJECT
public:
    explicit RirareOcr(QObject* parent = nullptr);
    // Replies still on their way are dropped unheard.
    ~RirareOcr() override;

    // Forgets the requests and replies of the previous run.
    virtual void Init();
    // PostOfdPackage of what the file holds now.
    virtual bool PostOfdFile(const QString& path, QString& err);
    // Reads the package and posts its page images. False with a message for
    // the user when the bytes are no package, hold no image, or a page holds
    // anything besides one image (then nothing is posted).
    virtual bool PostOfdPackage(const QByteArray& package, QString& err);
    // Every request has its reply (also when nothing was posted).
    virtual bool IsPostDone();
    // Done and no reply had a network error; the bodies are not judged here.
    virtual bool IsPostResultOK(QString& err);
    // The replies in order of arrival.
    virtual QList<QSharedPointer<TZ_PostNetResult> > GetOcrResult();
    // The source document as the post parsed it; null before.
    virtual QSharedPointer<OfdFileManage> GetOfdFileManage();

    // The body of the last request posted.
    QByteArray GetLastPostBody() const { return lastPostBody; }

    static QString TimeoutText();

    // One request per extracted page that has an image, from its first
    // image; each takes the next data id of the process.
    static QList<QSharedPointer<TZ_HttpPostData> > CreateHttpPostData(
        const QSharedPointer<OfdImageExtractResult>& extracted);

private:
    QString PostDataToOcr(const QSharedPointer<TZ_HttpPostData>& request);
    QSharedPointer<TZ_HttpPostData> GetPostData(int dataId) const;
    void DealPostReply(QNetworkReply* reply);

    QScopedPointer<QNetworkAccessManager> network;
    QList<QSharedPointer<TZ_HttpPostData> > posted;
    QList<QSharedPointer<TZ_PostNetResult> > replies;
    QByteArray lastPostBody;
    QSharedPointer<OfdFileManage> fileManage;
};

// The service address: the text of "rirareurl.txt" in the working directory
// (up to a NUL byte, trimmed), read once per process; without that file, or
// when it holds nothing, the setting OcrServerUrl_Tz.
QString GetRirareUrl();
// Forgets what "rirareurl.txt" held, so that the next GetRirareUrl reads it
// again (tests).
void ResetRirareUrl();
// The name of the error's enumerator ("InternalServerError"), for the log;
// empty for a value without a name. The user reads OcrMessage's words.
QString GetNetError(QNetworkReply::NetworkError error);

#endif // RIRAREOCR_H
