#ifndef URLDOCUMENTARGS_H
#define URLDOCUMENTARGS_H

#include <QString>
#include <QStringList>

// What a document argument of the command line or of a second launch names:
// a local path (plain, a "file:" URL of this machine, or "tavro://" +
// percent-encoded path) or, after "tavro://", an HTTP download URL with an
// optional upload URL ("tavro://" + download URL [+ "&saveurl=" + upload
// URL]). Only http and https addresses are taken; any other address after
// "tavro://" is refused, and so is a "file:" URL of another machine.
class UrlDocumentArgs
{
public:
    // Unsupported: a "tavro://" argument that names an address other than
    // http or https (to download from or to upload to), or one too long, or
    // a "file:" URL that names no file of this machine; problem says why.
    enum class Kind { None, LocalFile, Download, Unsupported };

    // The second element of the process arguments; None when it is missing
    // or empty.
    static UrlDocumentArgs Parse(const QStringList& args);
    static UrlDocumentArgs ParseArgument(const QString& argument);

    // A percent-encoded path as a local path: stray "%" signs stay as they
    // are, every valid escape is decoded once.
    static QString DecodePath(const QString& encoded);

    // The text is an address ("scheme://..."), not a path.
    static bool IsAddress(const QString& text);
    // The text is an http or https address with a host: one a document is
    // downloaded from or uploaded to.
    static bool IsWebAddress(const QString& text);

    // The URL as it may be written to disk or shown in a log: without user
    // name, password, query or fragment, where tokens travel.
    static QString WithoutSecrets(const QString& url);

    // The argument as recorded on disk: URLs without their secrets (see
    // WithoutSecrets), local paths as given.
    QString RecordText() const;
    // Writes RecordText() over "PretreatOpenOfd.txt" in the per-user data
    // folder; nothing is written for an empty or a refused argument.
    bool WriteRecord() const;
    static QString RecordFilePath();

    Kind kind = Kind::None;
    // A "tavro://" argument that downloads its document or names an upload
    // address: the instance handles that document in URL mode.
    bool urlMode = false;
    QString localPath;
    QString downloadUrl;
    // Where saves of the downloaded document are uploaded; empty: saves go
    // to disk as usual.
    QString saveUrl;
    // Why an Unsupported argument is refused, for the user.
    QString problem;

private:
    QString argument;
};

#endif // URLDOCUMENTARGS_H
