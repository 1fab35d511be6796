/*
 * Reads, checks and writes the settings singleton as one JSON object. LoadFromFile reads the
 * file's bytes and hands them to ParseFromJson, which applies only the keys present and sends
 * out-of-range numbers back to their defaults. ToJson writes every key back, taking numbers
 * through the getters. SaveToFile makes the file owner-only first, then writes it while holding
 * the object's mutex.
 */
#include "common/appconfig.h"
#include "common/qthelper.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace {
const char* const configFileName = "rivUrudedConfig.txt";
const char* const ocrCallTypeTip = "0:local hangwang; 1: http hangwang; 2: http rirare";

// The single place that knows the inference service's key.
const char* const defaultInferenceKey = "7c21e4d0-95af-4b3e-8d6f-0a1b2c9e5f48";

// Read and write for the owner and the current user; group and others get no access.
const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Makes sure the file exists with owner-only permissions before its content
// is written: the atomic writer keeps the permissions of the file it replaces.
bool restrictToOwner(const QString& path)
{
    // An empty file is made first so that setPermissions has a file to act on; an existing file
    // keeps its content until the write.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
    }
    // When the permissions cannot be set, this returns false and SaveToFile writes nothing.
    return QFile::setPermissions(path, ownerOnly);
}
}

AppConfig::AppConfig()
    : OcrServerUrl_Hw(DefaultOcrServerUrl_Hw())
    , OcrServerUrl_Tz(DefaultOcrServerUrl_Tz())
{
}

AppConfig* AppConfig::inst()
{
    // A function-local static, built on the first call; C++11 makes that construction thread-safe.
    static AppConfig config;
    return &config;
}

QString AppConfig::DefaultOcrServerUrl_Hw()
{
    return QStringLiteral("http://127.0.0.1:8668/imageocr");
}

QString AppConfig::DefaultOcrServerUrl_Tz()
{
    // The key sits between the inference path and the query, so the full default endpoint is built
    // only here.
    return QStringLiteral("http://127.0.0.1:9241/inference/") + QLatin1String(defaultInferenceKey)
           + QStringLiteral("/raw/sync?count=1");
}

qint64 AppConfig::DefaultMaxDownloadBytes()
{
    // 2^30, that is 1,073,741,824 bytes.
    return qint64(1) << 30;
}

QString AppConfig::ConfigFilePath()
{
    return QtHelper::GetStanderPath() + QLatin1String(configFileName);
}

void AppConfig::LoadFromFile()
{
    const QByteArray bytes = QtHelper::FileReadAllByte(ConfigFilePath());
    // When no bytes come back, every member stays as it is, the fixed switches below included.
    if (bytes.isEmpty())
        return;
    // The result is ignored: a file that is not a JSON object still gets the fixed switches and
    // the endpoint restore below.
    ParseFromJson(bytes);
    // These follow the program, not the file.
    IsOcrShowImage = true;
    IsOcrShowText = false;
    WriteTestData = false;
    OpenOcrOfd = true;
    OpenOcrText = false;
    // A key present with an empty string, or with a non-string that toString turns into an empty
    // one, clears the endpoint during parsing; the default is put back here.
    if (OcrServerUrl_Hw.isEmpty())
        OcrServerUrl_Hw = DefaultOcrServerUrl_Hw();
    if (OcrServerUrl_Tz.isEmpty())
        OcrServerUrl_Tz = DefaultOcrServerUrl_Tz();
}

bool AppConfig::ParseFromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A parse error, or a top level that is an array, returns before any member changes.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject obj = doc.object();

    // An absent key leaves the member alone; a present value that is not a string becomes an empty
    // string.
    auto readString = [&obj](const char* key, QString& member) {
        const QString name = QLatin1String(key);
        if (obj.contains(name))
            member = obj.value(name).toString();
    };
    // A present value that is not a bool reads as false.
    auto readBool = [&obj](const char* key, bool& member) {
        const QString name = QLatin1String(key);
        if (obj.contains(name))
            member = obj.value(name).toBool(false);
    };

    readBool("IsOcrShowImage", IsOcrShowImage);
    readBool("IsOcrShowText", IsOcrShowText);
    readString("LastFileName", LastFileName);
    if (obj.contains(QLatin1String("MaxDownloadBytes"))) {
        // JSON numbers are doubles: anything not a positive whole number of
        // bytes up to 2^53 keeps the default.
        const double bytes = obj.value(QLatin1String("MaxDownloadBytes")).toDouble(0);
        // For example, 52428800 is taken, while 0, -5, 1.5 or 1e20 fall back to 1 GiB. The upper
        // bound keeps the cast to qint64 in range and the double exact.
        MaxDownloadBytes = (bytes >= 1 && bytes <= 9007199254740992.0 && bytes == qint64(bytes))
                               ? qint64(bytes)
                               : DefaultMaxDownloadBytes();
    }
    if (obj.contains(QLatin1String("OcrCallType"))) {
        // toInt(0) gives 0 for a value that is not a whole number, so 1.5 or the string "2" become
        // 0. Numbers outside 0 to 2 become 0 as well.
        const int type = obj.value(QLatin1String("OcrCallType")).toInt(0);
        OcrCallType = (type >= 0 && type <= 2) ? type : 0;
    }
    // A resolution is a whole number within its range, else the default.
    auto readDpi = [&obj](const char* key, int low, int high, int fallback, int& member) {
        const QString name = QLatin1String(key);
        if (!obj.contains(name))
            return;
        const int dpi = obj.value(name).toInt(0);
        member = (dpi >= low && dpi <= high) ? dpi : fallback;
    };
    readDpi("PdfToOfdDpi", MinPdfToOfdDpi, MaxPdfToOfdDpi, DefaultPdfToOfdDpi(), PdfToOfdDpi);
    readDpi("PdfExportDpi", MinPdfExportDpi, MaxPdfExportDpi, DefaultPdfExportDpi(), PdfExportDpi);
    readString("OcrServerUrl_Hw", OcrServerUrl_Hw);
    readString("OcrServerUrl_Tz", OcrServerUrl_Tz);
    readBool("OpenOcrOfd", OpenOcrOfd);
    readBool("OpenOcrText", OpenOcrText);
    readString("TempDir", TempDir);
    readBool("WriteTestData", WriteTestData);
    return true;
}

QByteArray AppConfig::ToJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("IsOcrShowImage"), IsOcrShowImage);
    obj.insert(QStringLiteral("IsOcrShowText"), IsOcrShowText);
    obj.insert(QStringLiteral("LastFileName"), LastFileName);
    // Written as a double because JSON numbers are doubles; values up to 2^53 come back exactly,
    // which matches the check on parsing.
    obj.insert(QStringLiteral("MaxDownloadBytes"), double(GetMaxDownloadBytes()));
    obj.insert(QStringLiteral("OcrCallType"), OcrCallType);
    // The tip is written on every save, and ParseFromJson never reads it back.
    obj.insert(QStringLiteral("OcrCallTypeTip"), QLatin1String(ocrCallTypeTip));
    obj.insert(QStringLiteral("OcrServerUrl_Hw"), OcrServerUrl_Hw);
    obj.insert(QStringLiteral("OcrServerUrl_Tz"), OcrServerUrl_Tz);
    obj.insert(QStringLiteral("OpenOcrOfd"), OpenOcrOfd);
    obj.insert(QStringLiteral("OpenOcrText"), OpenOcrText);
    // The getters are used rather than the members, so an out-of-range resolution is saved as its
    // default.
    obj.insert(QStringLiteral("PdfExportDpi"), GetPdfExportDpi());
    obj.insert(QStringLiteral("PdfToOfdDpi"), GetPdfToOfdDpi());
    obj.insert(QStringLiteral("TempDir"), TempDir);
    obj.insert(QStringLiteral("WriteTestData"), WriteTestData);
    // The writer escapes control characters (NUL included) and unpaired
    // surrogates, so its UTF-8 needs no clean-up.
    return QJsonDocument(obj).toJson(QJsonDocument::Indented);
}

bool AppConfig::SaveToFile()
{
    // The JSON is built before the lock is taken; the lock covers only the permission step and the
    // write.
    const QByteArray bytes = ToJson();
    const QString path = ConfigFilePath();
    QMutexLocker lock(&mutex);
    if (!restrictToOwner(path))
        return false;
    return QtHelper::FileWriteAllByte(path, bytes);
}

int AppConfig::DefaultPdfToOfdDpi()
{
    return 150;
}

int AppConfig::GetPdfToOfdDpi() const
{
    // For example, 30 or 700 give 150, while 36 and 600 are kept as they are.
    return (PdfToOfdDpi >= MinPdfToOfdDpi && PdfToOfdDpi <= MaxPdfToOfdDpi) ? PdfToOfdDpi : DefaultPdfToOfdDpi();
}

int AppConfig::DefaultPdfExportDpi()
{
    return 300;
}

int AppConfig::GetPdfExportDpi() const
{
    // For example, 50 gives 300, while 72 is kept.
    return (PdfExportDpi >= MinPdfExportDpi && PdfExportDpi <= MaxPdfExportDpi) ? PdfExportDpi
                                                                                : DefaultPdfExportDpi();
}

qint64 AppConfig::GetMaxDownloadBytes() const
{
    // A zero or negative value, which a direct assignment can leave here, gives 1 GiB.
    return MaxDownloadBytes > 0 ? MaxDownloadBytes : DefaultMaxDownloadBytes();
}

QString AppConfig::GetLastDir() const
{
    // With no remembered file the result is empty; otherwise it is the file's folder, resolved
    // against the current directory when the name is relative.
    if (LastFileName.isEmpty())
        return QString();
    return QFileInfo(LastFileName).absolutePath();
}
