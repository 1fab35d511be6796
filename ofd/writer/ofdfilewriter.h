#ifndef OFDFILEWRITER_H
#define OFDFILEWRITER_H

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSharedPointer>

class OfdFileInfo;
class QuaZip;

// Turns package files into the bytes of a ZIP archive, in memory, entries in
// the order queued, each deflated at zlib's default level. Used for one
// archive: AddFile as often as needed, GetZipData once.
class OfdFileWriter
{
public:
    OfdFileWriter();
    ~OfdFileWriter();

    // Queues the record itself (shared, not copied); a leading "/" is
    // removed from its path.
    void AddFile(const QSharedPointer<OfdFileInfo>& file);
    void AddFile(const QList<QSharedPointer<OfdFileInfo> >& files);

    // Writes one entry; false when the archive is not open for writing, the
    // entry name is no package path (IsEntryName) or already written, or
    // QuaZip reports an error.
    bool CompressFile(OfdFileInfo* file);
    // Writes every queued entry, closes the archive and returns its bytes;
    // empty bytes on any failure (later entries are then not written).
    QByteArray GetZipData();

    // A name this writer stores (once AddFile took a leading "/" off): not
    // empty, no "\" or NUL, no empty, "." or ".." segment (so no folder).
    static bool IsEntryName(const QString& name);

private:
    QList<QSharedPointer<OfdFileInfo> > files;
    QBuffer buffer;
    QuaZip* zip = nullptr;
    QSet<QString> written;

    OfdFileWriter(const OfdFileWriter&) = delete;
    OfdFileWriter& operator=(const OfdFileWriter&) = delete;
};

#endif // OFDFILEWRITER_H
