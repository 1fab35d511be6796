#include "ofd/model/ofdfilereader.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

const QByteArray emptyBytes;
qint64 maxEntrySize = qint64(512) * 1024 * 1024;

// Entry names without the ZIP's UTF-8 flag: producers on Windows write them
// in GB18030, others in UTF-8 regardless. Valid UTF-8 is taken as such,
// anything else as GB18030.
class ZipEntryNameCodec : public QTextCodec
{
public:
    ZipEntryNameCodec()
        : utf8(QTextCodec::codecForName("UTF-8"))
        , gb18030(QTextCodec::codecForName("GB18030"))
    {
    }

    QByteArray name() const override { return QByteArrayLiteral("tavro-zip-entry-name"); }
    int mibEnum() const override { return -4711; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState*) const override
    {
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
        QString text = utf8->toUnicode(in, length, &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return text;
        return gb18030 ? gb18030->toUnicode(in, length) : text;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        return QString(in, length).toUtf8();
    }

private:
    QTextCodec* utf8;
    QTextCodec* gb18030;
};

QTextCodec* entryNameCodec()
{
    // Qt owns registered codecs and deletes them at exit.
    static QTextCodec* codec = new ZipEntryNameCodec;
    return codec;
}

} // namespace

QTextCodec* GetFileNameCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("UTF-16");
    return codec;
}

qint64 OfdFileReader::MaxEntrySize()
{
    return maxEntrySize;
}

void OfdFileReader::SetMaxEntrySize(qint64 bytes)
{
    maxEntrySize = bytes;
}

OfdFileReader::OfdFileReader() {}

OfdFileReader::~OfdFileReader()
{
    delete zip;
    delete buffer;
}

bool OfdFileReader::Open(const QString& path)
{
    fileName = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return Open(file.readAll());
}

bool OfdFileReader::Open(const QByteArray& bytes)
{
    fileData = bytes;
    QBuffer* next = new QBuffer;
    next->setData(fileData);
    delete zip; // the archive refers to the old buffer
    zip = nullptr;
    delete buffer;
    buffer = next;
    return OpenFromIo(buffer);
}

bool OfdFileReader::OpenFromIo(QIODevice* device)
{
    delete zip;
    zip = new QuaZip(device);
    zip->setFileNameCodec(entryNameCodec());
    if (!zip->open(QuaZip::mdUnzip)) {
        qDebug() << "package is not a readable ZIP archive" << fileName;
        return false;
    }
    fileList.clear();
    contentCache.clear();
    GetAllZipInfo();
    return true;
}

void OfdFileReader::GetAllZipInfo()
{
    if (!zip)
        return;
    for (bool more = zip->goToFirstFile(); more; more = zip->goToNextFile())
        fileList.append(zip->getCurrentFileName());
}

QString OfdFileReader::GetFileShortName() const
{
    return QFileInfo(fileName).completeBaseName();
}

QByteArray OfdFileReader::GetCurFileData() const
{
    if (!fileData.isEmpty())
        return fileData;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray OfdFileReader::GetFileContent(const QString& path)
{
    auto it = contentCache.constFind(path);
    if (it != contentCache.constEnd())
        return it.value();
    QByteArray bytes = GetFileContentFromZip(path);
    contentCache.insert(path, bytes);
    return bytes;
}

QByteArray OfdFileReader::GetFileContentFromZip(const QString& path)
{
    QByteArray bytes = GetFileContentInner(path);
    if (!bytes.isEmpty())
        return bytes;
    if (path.startsWith(QLatin1Char('/')))
        return GetFileContentInner(path.mid(1));
    return GetFileContentInner(QLatin1Char('/') + path);
}

QByteArray OfdFileReader::GetFileContentInner(const QString& path)
{
    if (path.isEmpty() || !zip || !zip->isOpen())
        return QByteArray();
    if (!zip->setCurrentFile(path, QuaZip::csSensitive))
        return QByteArray();

    QuaZipFileInfo64 info;
    if (zip->getCurrentFileInfo(&info) && qint64(info.uncompressedSize) > maxEntrySize) {
        qWarning() << "package entry too large, refused:" << path << info.uncompressedSize;
        return emptyBytes;
    }

    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::ReadOnly))
        return emptyBytes;
    // The size in the header may lie; never read past the cap.
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 got = entry.read(chunk, sizeof(chunk));
        if (got <= 0)
            break;
        if (bytes.size() + got > maxEntrySize) {
            qWarning() << "package entry too large, refused:" << path;
            entry.close();
            return emptyBytes;
        }
        bytes.append(chunk, int(got));
    }
    entry.close();
    return bytes;
}
