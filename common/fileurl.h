#ifndef FILEURL_H
#define FILEURL_H

#include <QString>

class QUrl;

// "file:" URLs as RFC 8089 reads them, wherever one comes from (a
// document's link, the command line): "file:///p", "file://localhost/p"
// and "file:/p" all name the file /p of this machine; "file://host/p" names
// a file of another machine, which this program cannot reach. The path is
// the URL's path, percent escapes decoded (QUrl::FullyDecoded); a query or
// fragment is no part of it.
class FileUrl
{
public:
    // The text begins with the "file:" scheme, in any case.
    static bool IsFileUrl(const QString& text);
    // The machine a "file:" URL names, decoded, when it is not this one;
    // empty for this machine (no host, or "localhost" in any case).
    static QString OtherMachine(const QUrl& url);
    // The path of the file of this machine that a "file:" URL names; empty
    // for a URL that is not valid, names another machine or has no path.
    static QString LocalPath(const QUrl& url);
};

#endif // FILEURL_H
