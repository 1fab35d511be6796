#include "app/urldocumentargs.h"
#include "common/addresslimit.h"
#include "common/fileurl.h"
#include "common/qthelper.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cctype>

namespace {
const QString tavroScheme = QStringLiteral("tavro://");
const QString saveUrlKey = QStringLiteral("&saveurl=");

// The scheme an address begins with, in lower case ("ftp" of
// "ftp://host/a"); empty for a path.
QString schemeOf(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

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
        if (AddressLimit::IsTooLong(arg)) {
            result.kind = Kind::Unsupported;
            result.problem = AddressLimit::TooLongText(arg.size());
            return result;
        }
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
        // The server a save goes to is named at launch: one that could
        // never take it is refused now, not after the user's work.
        if (!result.saveUrl.isEmpty() && !IsWebAddress(result.saveUrl)) {
            result.kind = Kind::Unsupported;
            result.problem = QStringLiteral("不支持的上传地址，只能上传到 http 或 https 地址");
            return result;
        }
        const QString scheme = schemeOf(rest);
        if (isWebScheme(scheme)) {
            result.kind = Kind::Download;
            result.urlMode = true;
            result.downloadUrl = rest;
        } else if (!scheme.isEmpty()) {
            // Not a path: "file:", "ftp:" and the like are no download.
            result.kind = Kind::Unsupported;
            result.problem = QStringLiteral("不支持的地址，只能下载 http 或 https 地址的文件");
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
    if (FileUrl::IsFileUrl(arg)) {
        const QUrl url(arg, QUrl::TolerantMode);
        result.localPath = FileUrl::LocalPath(url);
        if (result.localPath.isEmpty()) {
            const QString machine = FileUrl::OtherMachine(url);
            result.kind = Kind::Unsupported;
            result.problem = !url.isValid()     ? QStringLiteral("文件地址无效")
                             : machine.isEmpty() ? QStringLiteral("文件地址中没有路径")
                                                 : QStringLiteral("文件在其他计算机（%1）上，本机无法打开")
                                                       .arg(AddressLimit::Quoted(machine));
        }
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

bool UrlDocumentArgs::IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && isWebScheme(url.scheme().toLower()) && !url.host().isEmpty();
}

bool UrlDocumentArgs::IsAddress(const QString& text)
{
    const QString scheme = schemeOf(text);
    return !scheme.isEmpty() && text.midRef(scheme.size() + 1).startsWith(QLatin1String("//"));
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
    if (kind == Kind::None || kind == Kind::Unsupported)
        return false;
    return QtHelper::FileWriteText(RecordFilePath(), RecordText());
}

QString UrlDocumentArgs::RecordFilePath()
{
    return QtHelper::GetStanderPath() + QStringLiteral("PretreatOpenOfd.txt");
}
