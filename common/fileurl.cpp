/*
 * Reads the host and path of "file:" URLs; LocalPath asks OtherMachine first, so a URL naming
 * another host yields no path rather than a local one.
 */
#include "common/fileurl.h"

#include <QUrl>

bool FileUrl::IsFileUrl(const QString& text)
{
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

QString FileUrl::OtherMachine(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QString();
    return host;
}

QString FileUrl::LocalPath(const QUrl& url)
{
    if (!url.isValid() || !OtherMachine(url).isEmpty())
        return QString();
    return url.path(QUrl::FullyDecoded);
}
