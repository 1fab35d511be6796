#ifndef URLDOCUMENTTRANSFER_H
#define URLDOCUMENTTRANSFER_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class HTTPManger;
class UrlTransferUi;

// URL documents of the main window: the handling of a document argument,
// the download of a "tavro://" document and the upload of its saves. The
// transfers wait behind the progress of the UrlTransferUi and return when
// they are over; the window supplies how a document opens and how the
// process ends.
class UrlDocumentTransfer : public QObject
{
    Q_OBJECT

public:
    // Exit codes of a URL-mode process.
    static constexpr int ExitUploaded = 0;
    static constexpr int ExitDownloadFailed = 3;
    static constexpr int ExitOpenFailed = 4;
    // The window was closed after the last upload failed, was refused, timed
    // out or was cancelled: the server does not have the document.
    static constexpr int ExitUploadFailed = 5;

    enum class DownloadResult { Opened, InvalidUrl, NoTls, Cancelled, Failed, OpenFailed };

    // Opens a path (empty data) or downloaded package bytes named by the
    // path; false when nothing could be opened.
    using OpenDocument = std::function<bool(const QString& name, const QByteArray& data)>;
    // Ends the process with this code through the window's normal close
    // path; called once the transfer's wait is over, never inside it.
    using EndProcess = std::function<void(int exitCode)>;

    // ui must outlive the object.
    explicit UrlDocumentTransfer(UrlTransferUi* ui, QObject* parent = nullptr);
    ~UrlDocumentTransfer() override;

    // Tells the user and answers true when the window takes no URL
    // document now (it holds documents already).
    using RefuseDocument = std::function<bool()>;

    void SetOpenDocument(OpenDocument open);
    void SetRefuseDocument(RefuseDocument refuse);
    void SetEndProcess(EndProcess end);
    // Without activity for this long a transfer fails.
    void SetTransferTimeout(int ms);

    // The second process argument: a local path is opened, a "tavro://"
    // argument sets URL mode and the URLs anew and downloads its document.
    // A URL document the window refuses changes nothing and is not
    // downloaded (true: the launch was handled). An argument refused for
    // its address (UrlDocumentArgs::Kind::Unsupported) changes nothing and
    // is left to the caller to name. False for an empty argument and when
    // nothing opened.
    bool OpenArgument(const QStringList& args);

    // Downloads the document into memory and opens it. A failed download
    // and an unopenable document end the process with their exit codes;
    // Cancel aborts the transfer and leaves the instance running.
    DownloadResult Download(const QString& url);

    // Uploads the saved file to the save URL (or the URL given) after the
    // user agreed to its destination once for this document. True only when
    // the server answered "+OK"; the process then ends with ExitUploaded.
    // On false the caller keeps the document modified.
    bool Upload(const QString& filePath);
    bool Upload(const QString& filePath, const QString& url);

    bool IsUrlMode() const { return urlMode; }
    // The window no longer holds the URL document: its addresses are
    // forgotten, and the next URL document's destination is asked anew.
    // The outcome of the last upload stays for the exit code.
    void EndUrlMode();
    // The last upload attempt did not reach the server, or the server
    // refused it; a later successful upload clears it.
    bool LastUploadFailed() const { return lastUploadFailed; }
    QString DownloadUrl() const { return downloadUrl; }
    QString SaveUrl() const { return saveUrl; }

private:
    enum class WaitEnd { Finished, Cancelled, Gone };
    // Runs until done is set or the user cancels, which aborts the transfer.
    // Gone: this object was destroyed meanwhile; touch nothing of it.
    WaitEnd Wait(HTTPManger& http, const bool& done);
    // attempted: false only when the user declined the destination.
    bool UploadOnce(const QString& filePath, const QString& url, bool& attempted);
    void End(int exitCode);

    UrlTransferUi* ui;
    OpenDocument openDocument;
    RefuseDocument refuseDocument;
    EndProcess endProcess;
    int transferTimeoutMs;
    bool urlMode = false;
    bool lastUploadFailed = false;
    QString downloadUrl;
    QString saveUrl;
    // The upload address the user agreed to for the current document.
    QString agreedUploadUrl;
};

#endif // URLDOCUMENTTRANSFER_H
