#ifndef HTTPMANGER_H
#define HTTPMANGER_H

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// The small HTTP client of URL documents: a GET of a whole document into
// memory and a multipart POST of a saved file. One transfer at a time; every
// download ends with exactly one sigReplyFinished, every upload with exactly
// one of readFinished or sigHTTPError (also after abort()).
class HTTPManger : public QObject
{
    Q_OBJECT

public:
    enum DownloadStatus {
        DownloadOk = 0,
        // Network error, HTTP status other than 2xx, empty body, over the
        // size cap or timed out.
        DownloadFailed = -1,
        DownloadCancelled = -2,
    };

    // Without activity for this long a transfer ends as failed.
    static constexpr int DefaultTransferTimeoutMs = 30000;

    explicit HTTPManger(QObject* parent = nullptr);
    HTTPManger(const QString& url, QObject* parent = nullptr);
    ~HTTPManger() override;

    void setUrl(const QString& url);
    // Downloads larger than this (at most a little under 2 GiB) fail; the
    // body is never held beyond it.
    void setMaxDownloadBytes(qint64 bytes);
    void setTransferTimeout(int ms);

    // GET; redirects are followed unless they go from https to http.
    void downloadFile(const QUrl& url, const QString& savePath);
    // POST of one form part named "source" with file name "1.ofd" holding
    // the file's bytes.
    void uploadFile(const QString& filePath, const QUrl& url);
    // Ends the running transfer; its end signal follows at once.
    void abort();

    // Why the last transfer failed, for diagnostics (English).
    QString errorString() const { return lastError; }

    // The file name a server chose in a Content-Disposition header (raw
    // UTF-8 or RFC 5987 "filename*"), reduced to its last path segment;
    // empty when there is none or it names no file.
    static QString FileNameFromDisposition(const QByteArray& header);

signals:
    void readFinished(const QString& body);
    void sigProgress(qint64 done, qint64 total);
    void sigHTTPError(const QString& error);
    void sigReplyFinished(int status, const QString& fileName, const QByteArray& data);

public slots:
    void replyFinished(QNetworkReply* reply);
    void uploadReplyFinished(QNetworkReply* reply);
    void onLoadError(QNetworkReply::NetworkError error);

private:
    QNetworkAccessManager* manager();
    void readDownloadChunk();
    bool overCap(qint64 bytes);

    QNetworkAccessManager* networkManager = nullptr;
    QPointer<QNetworkReply> currentReply;
    QString url;
    QString savePath;
    qint64 maxDownloadBytes;
    int transferTimeoutMs = DefaultTransferTimeoutMs;
    QByteArray received;
    bool aborted = false;
    bool tooLarge = false;
    QString lastError;
};

#endif // HTTPMANGER_H
