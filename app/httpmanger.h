#ifndef HTTPMANGER_H
#define HTTPMANGER_H

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QSet>

#include <memory>

class HttpBodyDecoder;
class QTemporaryFile;

class QNetworkAccessManager;

// The small HTTP client of URL documents: a GET of a whole document and a
// multipart POST of a saved file. One transfer at a time; every download
// ends with exactly one sigReplyFinished, every upload with exactly one of
// readFinished or sigHTTPError (also after abort()). A download's body goes
// to a file of its own as it comes, a little at a time and decoded as the
// server encoded it, so a large, endless or far-inflating body costs no
// memory before it is done; only a whole body within the size cap is read
// back for the document.
class HTTPManger : public QObject
{
    Q_OBJECT

public:
    enum DownloadStatus {
        DownloadOk = 0,
        // Network error, HTTP status other than 2xx, empty body, over the
        // size cap, timed out, a redirect loop, an encoding not understood.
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

    // GET of the body as it is (the identity encoding asked for; a gzip or
    // deflate body sent all the same is inflated here); redirects are
    // followed unless they go from https to http or back to an address
    // already visited.
    void downloadFile(const QUrl& url, const QString& savePath);
    // POST of one form part named "source" with file name "1.ofd" holding
    // the file's bytes.
    void uploadFile(const QString& filePath, const QUrl& url);
    // Ends the running transfer; its end signal follows at once.
    void abort();

    // Why the last transfer failed, for diagnostics (English).
    QString errorString() const { return lastError; }
    // Why the last download failed, in words for the user: the HTTP status,
    // the size cap, no answer in time, a network error, no room for the
    // body. Empty when it did not fail or was cancelled.
    QString failureText() const { return failure; }
    // The most bytes of the last download's body held in memory at once
    // before it was complete: what the network layer held when it was read,
    // or a piece inflated from it.
    qint64 largestBufferedBytes() const { return largestBuffered; }
    // Bytes the network layer may hold for a download before they are read.
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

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
    bool storeDecoded(const char* data, qint64 size);
    void followedRedirect(const QUrl& target);
    bool overCap(qint64 bytes);
    // Ends the download as failed with that cause (English, and the user's
    // words).
    void failDownload(const QString& error, const QString& text);

    QNetworkAccessManager* networkManager = nullptr;
    QPointer<QNetworkReply> currentReply;
    QString url;
    QString savePath;
    qint64 maxDownloadBytes;
    int transferTimeoutMs = DefaultTransferTimeoutMs;
    // The body so far, and its length.
    std::unique_ptr<QTemporaryFile> body;
    // Made once the answer's headers are there.
    std::unique_ptr<HttpBodyDecoder> decoder;
    // The addresses the download went to.
    QSet<QUrl> visited;
    qint64 received = 0;
    qint64 largestBuffered = 0;
    bool aborted = false;
    bool tooLarge = false;
    QString lastError;
    QString failure;
};

#endif // HTTPMANGER_H
