#ifndef OFDFILEREADER_H
#define OFDFILEREADER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QBuffer;
class QIODevice;
class QTextCodec;
class QuaZip;

// One OFD package (a ZIP archive) held wholly in memory.
//
// Entries are looked up by package path, case-sensitively; a lookup that
// finds nothing is tried once more with the leading "/" removed or added.
// Every answer, empty ones included, is cached per request string for the
// reader's lifetime. Entries larger than MaxEntrySize() are refused.
class OfdFileReader
{
public:
    OfdFileReader();
    ~OfdFileReader();

    // Sets the file name to path (also when the open fails) and reads it.
    bool Open(const QString& path);
    bool Open(const QByteArray& bytes);
    bool OpenFromIo(QIODevice* device);

    void SetFileName(const QString& name) { fileName = name; }
    QString GetFileFullName() const { return fileName; }
    QString GetFileShortName() const;

    int GetFileCount() const { return fileList.size(); }
    QString GetFilePath(int index) const { return fileList.value(index); }
    QList<QString> GetFilePathList() const { return fileList; }

    // The package bytes (read from the file name when none are held).
    QByteArray GetCurFileData() const;

    // Bytes of one entry, cached; empty when there is no such entry.
    QByteArray GetFileContent(const QString& path);
    QByteArray GetFileContentFromZip(const QString& path);
    QByteArray GetFileContentInner(const QString& path);

    // Largest uncompressed entry the reader hands out (512 MiB by default).
    static qint64 MaxEntrySize();
    static void SetMaxEntrySize(qint64 bytes);

private:
    void GetAllZipInfo();

    QString fileName;
    QuaZip* zip = nullptr;
    QList<QString> fileList;
    QByteArray fileData;
    QBuffer* buffer = nullptr;
    QHash<QString, QByteArray> contentCache;

    OfdFileReader(const OfdFileReader&) = delete;
    OfdFileReader& operator=(const OfdFileReader&) = delete;
};

QTextCodec* GetFileNameCodec();

#endif // OFDFILEREADER_H
