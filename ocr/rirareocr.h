#ifndef RIRAREOCR_H
#define RIRAREOCR_H

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// One reply of the OCR inference service: the network error of its request
// (0 for none) and the body, empty on an error.
struct TZ_PostNetResult
{
    int error = 0;
    QString body;
};

// The client of the OCR inference service: posts the page images of an
// image-only OFD file and collects one reply per request. The caller polls
// IsPostDone with the event loop running. This build has no client of the
// service: a post never starts and says so; a subclass stands in for the
// service where one is wanted (tests).
class RirareOcr : public QObject
{
    Q_OBJECT
public:
    explicit RirareOcr(QObject* parent = nullptr);
    ~RirareOcr() override;

    // Forgets the requests and replies of the previous run.
    virtual void Init();
    // False with a message for the user when the file cannot be used.
    virtual bool PostOfdFile(const QString& path, QString& err);
    // Every request has its reply (also when nothing was posted).
    virtual bool IsPostDone();
    // All replies arrived without network error; "超时未返回！" while not done.
    virtual bool IsPostResultOK(QString& err);
    virtual QList<QSharedPointer<TZ_PostNetResult>> GetOcrResult();
    // The source document as the post parsed it; null before.
    virtual QSharedPointer<OfdFileManage> GetOfdFileManage();

    static QString TimeoutText();
};

#endif // RIRAREOCR_H
