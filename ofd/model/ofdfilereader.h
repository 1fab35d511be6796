#ifndef OFDFILEREADER_H
#define OFDFILEREADER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

class QBuffer;
class QIODevice;
class QTextCodec;
class QuaZip;
class XmlNode;

// One entry of a package, to be read later and on any thread: it holds what
// the read needs (the package's bytes shared, not copied) and nothing of
// the reader, which it may outlive.
class OfdLaterEntry
{
public:
    OfdLaterEntry() = default;
    // Bytes read already.
    explicit OfdLaterEntry(const QByteArray& given) : bytes(given), read(true) {}

    // The entry's bytes, as the reader's GetFileContent gives them (or, for
    // an XML part, GetXmlFileContent).
    QByteArray Read() const;
    // Told, as an entry is inflated, that the first available of its size
    // bytes at data are there; they stay where they are, in the array Read
    // returns.
    using Arrival = std::function<void(const char* data, int size, int available)>;
    // The same, telling arrived as the bytes come (not at all for bytes read
    // already or stored); refused, when given, says whether an XML part was
    // refused here.
    QByteArray Read(const Arrival& arrived, bool* refused = nullptr) const;
    // Read gives nothing: known without inflating anything.
    bool IsEmpty() const { return read || package.isNull() ? bytes.isEmpty() : size == 0; }

private:
    friend class OfdFileReader;
    // Read already (from the reader's cache, or when the reader does not
    // hold the package's bytes).
    QByteArray bytes;
    bool read = false;
    // An XML part whose attributes are still to be checked.
    bool xmlPart = false;
    QByteArray package;
    quint64 offset = 0;
    quint64 packedSize = 0;
    quint64 size = 0;
    int method = -1;
    QString name;
};

// One OFD package (a ZIP archive) held wholly in memory.
//
// Entries are looked up by package path: the exact name first, then with the
// leading "/" removed or added, then the one entry whose name differs only in
// letter case or in "\" written for "/", as producers on Windows store
// names (none when several do). The entry index is built once at open.
// The bytes read are cached by the entry found, whatever the spelling of the
// request, for the reader's lifetime, except XML parts larger than
// MaxCachedXmlPartSize (their callers parse them once and keep the tree) and
// any entry larger than MaxCachedEntrySize (an image, a font or an
// attachment that large is kept by whoever uses it, or read once): those
// are inflated again on a later request rather than held twice. Entries
// larger than MaxEntrySize() are refused, XML parts larger than
// MaxXmlPartSize.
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
    // The same; refused says whether the entry was refused for its size.
    QByteArray GetFileContent(const QString& path, bool* refused);
    // What GetFileContent gives, to be read later on any thread: an entry
    // found by its exact name in the package bytes the reader holds is
    // inflated by OfdLaterEntry::Read; any other answer is read now.
    OfdLaterEntry GetFileContentLater(const QString& path);
    // The same for an XML part: a part larger than MaxXmlPartSize is refused
    // (empty, with a warning) before it is inflated, one whose elements have
    // too many attributes (AttributesBounded) before it is parsed. Every
    // road that parses a part of a package reads it here.
    QByteArray GetXmlFileContent(const QString& path);
    // The same without keeping the bytes in the cache (a cached answer is
    // still used): for parts read once and parsed, such as the content of
    // every page of a large package while it opens.
    QByteArray ReadXmlFileContent(const QString& path);
    // What ReadXmlFileContent gives, to be read later on any thread: an
    // entry found in the package bytes the reader holds, not cached and
    // within the size limit, is inflated and checked by OfdLaterEntry::Read
    // (a part refused there is remembered as refused only when the caller
    // tells RememberRefused); any other answer is read now.
    OfdLaterEntry ReadXmlFileContentLater(const QString& path);
    // Whether that request was refused as an XML part.
    bool IsXmlPartRefused(const QString& path) const { return refusedXmlParts.contains(path); }
    // What a request found refused when read later: from now on answered
    // as a part refused here (empty, without a second warning).
    void RememberRefused(const QString& path) { refusedXmlParts.insert(path); }
    // The stored name of the entry a lookup of path finds by the rules
    // above (without reading it); empty when none matches.
    QString EntryName(const QString& path) const;
    // The package path a location written in the part at partPath names
    // (a signature's FileRef, an attachment's FileLoc): blanks at its ends
    // belong to the name where the package holds an entry of that name (a
    // ZIP entry name may end in one, and a signature names it so), else
    // they are layout (OfdPathHelper::GetOfdFullPath).
    QString ReferencedPath(const QString& partPath, const QString& written) const;
    // One uncached lookup by every rule above; empty when nothing matches.
    QByteArray GetFileContentFromZip(const QString& path);
    // The same; refused says whether the entry was refused for its size.
    QByteArray GetFileContentFromZip(const QString& path, bool* refused);
    // An entry as the archive stores it, to be carried into another
    // package unchanged however large it is: its compressed bytes, how they
    // are compressed (0 stored, 8 deflated), the CRC-32 and size of what
    // they hold.
    struct StoredEntry
    {
        QByteArray packed;
        int method = -1;
        quint32 crc = 0;
        quint64 size = 0;
    };
    // The entry at that exact name as stored; false when there is none, it
    // is encrypted or compressed in another way, its data cannot be found
    // in the package bytes the reader holds, or its local header (or data
    // descriptor) contradicts the sizes and CRC-32 the archive gives it.
    bool GetStoredEntry(const QString& name, StoredEntry& entry) const;
    // The size the archive gives the entry at that exact name; -1 when
    // there is none.
    qint64 GetEntrySize(const QString& name) const;
    // Whether bytes are what the archive says the entry at that exact name
    // holds: its size and CRC-32, which its local header (or data
    // descriptor) confirms where the reader holds the package. A read gives
    // what inflating yields, which for a damaged entry is other bytes, cut
    // or none; a directory that calls an entry empty over data it does not
    // own makes the read empty.
    bool IsEntryIntact(const QString& name, const QByteArray& bytes) const;
    // The archive stores more than one entry under exactly that name (or
    // lists one twice in its directory).
    bool IsStoredTwice(const QString& name) const { return repeatedNames.contains(name); }
    // Every entry stored under exactly that name reads whole, intact, and
    // as the same bytes as the others; false when there is none.
    bool StoredCopiesAgree(const QString& name);
    // Takes the bytes of an entry a piece at a time; false stops the read.
    using Piece = std::function<bool(const char* data, qint64 size)>;
    // Hands the bytes of the entry a lookup of path finds (FindEntry) to
    // piece, a piece at a time, whatever their size: nothing is held, so
    // MaxEntrySize does not apply. Stored bytes come straight from the
    // package, deflated ones are inflated a piece at a time (zlib); what
    // was handed over is checked against the size and CRC-32 the archive
    // gives.
    // False when piece said stop (why then empty) or, with why, when the
    // entry cannot be read whole: the pieces handed over are then no copy.
    bool ReadInPieces(const QString& path, const Piece& piece, QString* why = nullptr);
    // Whether ReadInPieces can read that entry (there is one, not
    // encrypted, compressed in a known way, its data in the package bytes
    // the reader holds, its local header confirming the sizes the archive
    // gives), why not in why: damage found as it is read is all that is
    // left.
    bool CanReadInPieces(const QString& path, QString* why = nullptr) const;
    // The position in GetFilePathList of the entry a lookup of path finds
    // by the rules above; -1 when none. (A lookup that finds the exact name
    // empty goes on to the other spelling of the leading "/".)
    int FindEntry(const QString& path) const;
    // One uncached lookup of exactly path.
    QByteArray GetFileContentInner(const QString& path);

    // "OFD.xml" parsed once for every document of the package (a package may
    // hold thousands); null without a readable one. Shared: never change it.
    QSharedPointer<XmlNode> GetPackageRootTree();

    // Largest uncompressed entry the reader hands out (512 MiB by default).
    static qint64 MaxEntrySize();
    static void SetMaxEntrySize(qint64 bytes);
    // Largest XML part: markup past this size is a hostile package, not a
    // document, and parsing it would take minutes and gigabytes.
    static constexpr qint64 MaxXmlPartSize = qint64(64) * 1024 * 1024;
    // Most attributes one element of an XML part may have (real elements
    // have fewer than thirty), and most that elements beyond
    // ManyAttributes may have together, counted as the square of each
    // element's count: the XML reader compares every attribute of an
    // element with all before it, so that is what a part costs it.
    static constexpr int MaxAttributesPerElement = 2048;
    static constexpr int ManyAttributes = 64;
    static constexpr qint64 MaxAttributeWork = qint64(64) * 1024 * 1024;
    // One pass over an XML part's bytes, before any XML reader sees them:
    // false, with why, when an element has more attributes than the
    // reader can take in bounded time.
    static bool AttributesBounded(const QByteArray& bytes, QString* why = nullptr);
    // Largest XML part kept in the cache.
    static constexpr qint64 MaxCachedXmlPartSize = qint64(1) * 1024 * 1024;
    // Largest entry of any other kind kept in the cache.
    static constexpr qint64 MaxCachedEntrySize = qint64(16) * 1024 * 1024;
    // Bytes the cache holds now.
    qint64 CachedBytes() const { return cachedBytes; }

private:
    // Where an entry lies in the central directory, its sizes and, when the
    // reader holds the package bytes, where its data starts in them (-1 when
    // its local header cannot be read) and how it is compressed.
    struct EntryRecord
    {
        quint64 directoryOffset = 0;
        quint64 fileNumber = 0;
        quint64 size = 0;
        quint64 packedSize = 0;
        quint32 crc = 0;
        bool encrypted = false;
        qint64 dataOffset = -1;
        // Where its local header starts; -1 when it is not known.
        qint64 headerOffset = -1;
        int method = -1;
    };

    void GetAllZipInfo();
    // Whether what the entry's local header says of its CRC-32 and sizes
    // (or, where it leaves them to a data descriptor after the data, what
    // that says) is what the central directory says: a directory that
    // declares other sizes than the data has is no record to copy.
    bool StoredSizesConfirmed(const EntryRecord& entry) const;
    // IsEntryIntact for the entry at index.
    bool IsIntactAt(int index, const QByteArray& bytes) const;
    bool ReadableInPieces(int index, QString* why) const;
    // An entry too large to cache (by its stored name and size).
    static bool IsUncachedEntry(const QString& name, qint64 size);
    // Caches the bytes read of the entry at index, unless it is too large
    // or they are empty.
    void Keep(int index, const QByteArray& bytes);
    // The cached bytes of the entry at index (the one a lookup finds,
    // FindEntry); null when they are not cached.
    const QByteArray* HeldAnswer(int index) const;
    bool HoldsPackage() const;
    // The entry at index, when it can be inflated later from the package
    // bytes the reader holds exactly as it would be now.
    bool CanReadLater(int index, qint64 limit) const;
    void SetLater(OfdLaterEntry& later, int index) const;
    // found: the position of the entry the answer came from (-1: none).
    QByteArray Lookup(const QString& path, qint64 limit, bool* refused, int* found = nullptr);
    QByteArray XmlFileContent(const QString& path, bool keep);
    // The one entry equal to path but for letter case and a leading "/".
    int FindEntryIgnoringCase(const QString& path) const;
    // Inflates one entry; refused (and empty) when it is larger than limit.
    QByteArray ReadEntry(int index, qint64 limit, bool* refused);
    // The two ways to inflate it: straight from the package bytes the reader
    // holds, or through the archive's device.
    QByteArray InflateHeldEntry(int index);
    QByteArray InflateThroughDevice(int index, quint64 size);

    class Inflater;
    friend class OfdLaterEntry;
    // Bytes stored (method 0) or deflated at packed, at most size of them.
    static QByteArray InflatePacked(const char* packed, quint64 packedSize, quint64 size, int method,
                                    Inflater& inflater, const QString& name,
                                    const OfdLaterEntry::Arrival& arrived = OfdLaterEntry::Arrival());

    QString fileName;
    QuaZip* zip = nullptr;
    QList<QString> fileList;
    QByteArray fileData;
    QBuffer* buffer = nullptr;
    // One inflate stream reused for every entry.
    Inflater* inflater = nullptr;
    // Bytes read, by the entry's position.
    QHash<int, QByteArray> entryCache;
    qint64 cachedBytes = 0;
    // Parallel to fileList.
    QVector<EntryRecord> entries;
    // Exact name to position; a name stored twice answers with the later entry.
    QHash<QString, int> entryIndex;
    // The names stored more than once.
    QSet<QString> repeatedNames;
    // Case-folded name without a leading "/" to position, -1 when several
    // names fold alike; made on the first lookup that needs it.
    mutable QHash<QString, int> foldedIndex;
    mutable bool foldedIndexMade = false;
    // Requests refused as XML parts; the bytes are not kept.
    QSet<QString> refusedXmlParts;
    // Entries refused as files for their size, by position.
    QSet<int> refusedEntries;
    // Cached entries whose bytes passed as an XML part, by position.
    QSet<int> checkedXmlParts;
    QSharedPointer<XmlNode> packageRootTree;
    bool packageRootTreeRead = false;

    OfdFileReader(const OfdFileReader&) = delete;
    OfdFileReader& operator=(const OfdFileReader&) = delete;
};

QTextCodec* GetFileNameCodec();

#endif // OFDFILEREADER_H
