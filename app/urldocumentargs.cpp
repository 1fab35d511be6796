#include "app/urldocumentargs.h"
#include "common/qthelper.h"

#include <QFileInfo>
#include <QUrl>

#include <cctype>

namespace {
const QString tavroScheme = QStringLiteral("tavro://");
const QString fileScheme = QStringLiteral("file://");
const QString saveUrlKey = QStringLiteral("&saveurl=");
}

UrlDocumentArgs UrlDocumentArgs::Parse(const QStringList& args)
{
    return ParseArgument(args.size() > 1 ? args.at(1) : QString());
}

UrlDocumentArgs UrlDocumentArgs::ParseArgument(const QString& given)
{
    UrlDocumentArgs result;
    QString arg = given;
    arg.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (arg.isEmpty())
        return result;
    result.argument = arg;

    if (arg.startsWith(tavroScheme, Qt::CaseInsensitive)) {
        QString rest = arg.mid(tavroScheme.size());
        // At index 0 there is no download address in front of it, so the
        // whole rest is taken as a path.
        const int at = rest.indexOf(saveUrlKey);
        if (at > 0) {
            // Everything after the key: an upload address may carry its own
            // query with "=" in it.
            result.saveUrl = rest.mid(at + saveUrlKey.size());
            rest = rest.left(at);
        }
        if (rest.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
            result.kind = Kind::Download;
            result.urlMode = true;
            result.downloadUrl = rest;
        } else {
            // A local file opens as a plain argument does; only an upload
            // address makes it a URL document.
            result.kind = Kind::LocalFile;
            result.urlMode = !result.saveUrl.isEmpty();
            result.localPath = DecodePath(rest);
        }
        return result;
    }

    result.kind = Kind::LocalFile;
    if (arg.startsWith(fileScheme, Qt::CaseInsensitive)) {
        result.localPath = DecodePath(arg.mid(fileScheme.size()));
    } else if (QFileInfo::exists(arg)) {
        // A plain path that names a file is taken literally: "100%.ofd" or
        // "a%20b.ofd" are ordinary file names.
        result.localPath = arg;
    } else {
        result.localPath = DecodePath(arg);
    }
    return result;
}

QString UrlDocumentArgs::DecodePath(const QString& encoded)
{
    const QByteArray bytes = encoded.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '%' && i + 2 < bytes.size() && std::isxdigit(uchar(bytes.at(i + 1)))
            && std::isxdigit(uchar(bytes.at(i + 2)))) {
            decoded.append(char(bytes.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            decoded.append(bytes.at(i));
        }
    }
    return QString::fromUtf8(decoded);
}

QString UrlDocumentArgs::WithoutSecrets(const QString& url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return QString();
    return parsed.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString UrlDocumentArgs::RecordText() const
{
    if (kind != Kind::Download)
        return argument;
    QString text = tavroScheme + WithoutSecrets(downloadUrl);
    if (!saveUrl.isEmpty())
        text += saveUrlKey + WithoutSecrets(saveUrl);
    return text;
}

bool UrlDocumentArgs::WriteRecord() const
{
    if (kind == Kind::None)
        return false;
    return QtHelper::FileWriteText(RecordFilePath(), RecordText());
}

QString UrlDocumentArgs::RecordFilePath()
{
    return QtHelper::GetStanderPath() + QStringLiteral("PretreatOpenOfd.txt");
}
