#include "ofd/model/ofdfilereader.h"
#include "common/logcategories.h"

#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/unzip.h>
#include <zlib.h>

#include <cstring>

namespace {

const QByteArray emptyBytes;
qint64 maxEntrySize = qint64(512) * 1024 * 1024;

// Deflate cannot expand data more than about 1032 times; more output than
// that from an entry is a lying header, so it is never allocated up front.
const quint64 maxDeflateRatio = 1032;

// The key of the lookup that forgives spelling: letter case, a leading "/"
// and "\" for "/", as producers on Windows write names.
QString FoldedName(const QString& name)
{
    const QString folded = OfdPathHelper::WithSlashes(name);
    return (folded.startsWith(QLatin1Char('/')) ? folded.mid(1) : folded).toCaseFolded();
}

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

// Entries of a package are many and mostly small; one raw-deflate stream
// reset per entry spares the state and window allocations of a new one.
class OfdFileReader::Inflater
{
public:
    Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }

    // Inflates packed into out, growing it up to size bytes; false when the
    // data is damaged (out then holds what came before the damage).
    // step, when given, is told the bytes inflated so far, a piece at a time.
    bool Inflate(const char* packed, quint64 packedSize, quint64 size, QByteArray& out,
                 const std::function<void(quint64 got)>& step = nullptr)
    {
        if (!ready || inflateReset(&stream) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
        stream.avail_in = uInt(packedSize);
        quint64 got = 0;
        int rc = Z_OK;
        while (got < size && rc == Z_OK) {
            if (got == quint64(out.size()))
                out.resize(int(qMin(size, qMax<quint64>(got * 2, 0x10000))));
            const quint64 room = quint64(out.size()) - got;
            const quint64 piece = step ? qMin<quint64>(room, 0x10000) : room;
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + got);
            stream.avail_out = uInt(piece);
            rc = inflate(&stream, Z_NO_FLUSH);
            got += piece - stream.avail_out;
            if (step)
                step(got);
        }
        out.resize(int(got));
        return rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && got == size);
    }

    // Inflates packed a piece at a time into buffer, handing each piece to
    // put; got counts the bytes inflated. False when put said stop (stopped
    // then set), or when the data is damaged or holds more than size bytes.
    bool Stream(const char* packed, quint64 packedSize, quint64 size, QByteArray& buffer,
                const OfdFileReader::Piece& put, quint64& got, bool& stopped)
    {
        got = 0;
        stopped = false;
        if (!ready || inflateReset(&stream) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
        stream.avail_in = uInt(packedSize);
        int rc = Z_OK;
        while (rc == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            rc = inflate(&stream, Z_NO_FLUSH);
            const quint64 made = quint64(buffer.size()) - stream.avail_out;
            if (made > size - got)
                return false;
            got += made;
            if (made > 0 && !put(buffer.constData(), qint64(made))) {
                stopped = true;
                return false;
            }
        }
        return rc == Z_STREAM_END || (rc == Z_BUF_ERROR && got == size);
    }

private:
    z_stream stream = {};
    bool ready = false;
};

OfdFileReader::~OfdFileReader()
{
    delete inflater;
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
        qCDebug(lcModel) << "package is not a readable ZIP archive" << fileName;
        return false;
    }
    fileList.clear();
    entries.clear();
    entryIndex.clear();
    repeatedNames.clear();
    foldedIndex.clear();
    foldedIndexMade = false;
    entryCache.clear();
    cachedBytes = 0;
    refusedXmlParts.clear();
    refusedEntries.clear();
    checkedXmlParts.clear();
    packageRootTree.reset();
    packageRootTreeRead = false;
    GetAllZipInfo();
    return true;
}

// One walk of the central directory: names, positions and sizes. Names are
// decoded as QuaZip would (UTF-8 when the entry says so, else our codec) but
// without its length limit.
void OfdFileReader::GetAllZipInfo()
{
    unzFile handle = zip ? zip->getUnzFile() : nullptr;
    if (!handle)
        return;
    const bool held = HoldsPackage();
    QByteArray nameBuffer(0x10000, Qt::Uninitialized);
    for (int rc = unzGoToFirstFile(handle); rc == UNZ_OK; rc = unzGoToNextFile(handle)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(handle, &info, nameBuffer.data(), uLong(nameBuffer.size()),
                                    nullptr, 0, nullptr, 0)
            != UNZ_OK)
            break;
        unz64_file_pos position;
        if (unzGetFilePos64(handle, &position) != UNZ_OK)
            break;
        const QByteArray raw(nameBuffer.constData(),
                             int(qMin<quint64>(info.size_filename, quint64(nameBuffer.size()))));
        // The whole name, a NUL in it included, in either encoding.
        const QString name = (info.flag & UNZ_ENCODING_UTF8) ? QString::fromUtf8(raw.constData(), raw.size())
                                                              : entryNameCodec()->toUnicode(raw);
        EntryRecord entry;
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.fileNumber = position.num_of_file;
        entry.size = info.uncompressed_size;
        entry.packedSize = info.compressed_size;
        entry.crc = quint32(info.crc);
        entry.encrypted = (info.flag & 1) != 0;
        // Where the data starts is known only from the local header; finding
        // it now, in one pass, spares every later read the archive's
        // positioning and its buffer allocations.
        int level = 0;
        if (held && !entry.encrypted && unzOpenCurrentFile2(handle, &entry.method, &level, 1) == UNZ_OK) {
            entry.dataOffset = qint64(unzGetCurrentFileZStreamPos64(handle));
            const int localExtra = unzGetLocalExtrafield(handle, nullptr, 0);
            if (localExtra >= 0)
                entry.headerOffset = entry.dataOffset - 30 - qint64(info.size_filename) - localExtra;
            unzCloseCurrentFile(handle);
        }
        if (entryIndex.contains(name))
            repeatedNames.insert(name);
        entryIndex.insert(name, fileList.size());
        fileList.append(name);
        entries.append(entry);
    }
}

bool OfdFileReader::HoldsPackage() const
{
    return buffer && zip && zip->getIoDevice() == buffer && !fileData.isEmpty();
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

bool OfdFileReader::IsUncachedEntry(const QString& name, qint64 size)
{
    return size > MaxCachedEntrySize
           || (size > MaxCachedXmlPartSize && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive));
}

void OfdFileReader::Keep(int index, const QByteArray& bytes)
{
    // Empty answers are not kept: the lookup of an empty entry goes on to
    // the other spelling of the leading "/", which is known only by looking.
    if (index < 0 || index >= fileList.size() || bytes.isEmpty() || IsUncachedEntry(fileList[index], bytes.size()))
        return;
    auto it = entryCache.find(index);
    if (it != entryCache.end()) {
        cachedBytes -= it.value().size();
        it.value() = bytes;
    } else {
        entryCache.insert(index, bytes);
    }
    cachedBytes += bytes.size();
}

const QByteArray* OfdFileReader::HeldAnswer(int index) const
{
    // The entry a lookup finds, held: its bytes are the answer, whatever
    // the spelling of the request.
    auto it = entryCache.constFind(index);
    return it == entryCache.constEnd() ? nullptr : &it.value();
}

QByteArray OfdFileReader::GetFileContent(const QString& path)
{
    return GetFileContent(path, nullptr);
}

QByteArray OfdFileReader::GetFileContent(const QString& path, bool* refused)
{
    if (refused)
        *refused = false;
    // A lookup stops at an entry refused for its size.
    const int found = FindEntry(path);
    if (refusedEntries.contains(found)) {
        if (refused)
            *refused = true;
        return emptyBytes;
    }
    if (const QByteArray* held = HeldAnswer(found))
        return *held;
    bool tooLarge = false;
    int read = -1;
    const QByteArray bytes = Lookup(path, maxEntrySize, &tooLarge, &read);
    if (tooLarge)
        refusedEntries.insert(read);
    if (refused)
        *refused = tooLarge;
    Keep(read, bytes);
    return bytes;
}

bool OfdFileReader::CanReadLater(int index, qint64 limit) const
{
    if (index < 0 || index >= entries.size() || !HoldsPackage() || !zip->isOpen())
        return false;
    const EntryRecord& entry = entries[index];
    // Read later only as it would be now: within the size limit, not
    // encrypted, from the package bytes, with a method this reader inflates.
    // Anything else is read now, the usual way.
    return entry.size > 0 && entry.size <= quint64(limit) && !entry.encrypted && entry.dataOffset >= 0
           && quint64(entry.dataOffset) <= quint64(fileData.size())
           && entry.packedSize <= quint64(fileData.size()) - quint64(entry.dataOffset)
           && (entry.method == 0 || entry.method == Z_DEFLATED);
}

void OfdFileReader::SetLater(OfdLaterEntry& later, int index) const
{
    const EntryRecord& entry = entries[index];
    later.package = fileData;
    later.offset = quint64(entry.dataOffset);
    later.packedSize = entry.packedSize;
    later.size = entry.size;
    later.method = entry.method;
    later.name = fileList[index];
}

OfdLaterEntry OfdFileReader::GetFileContentLater(const QString& path)
{
    OfdLaterEntry later;
    const int index = HeldAnswer(FindEntry(path)) ? -1 : entryIndex.value(path, -1);
    if (CanReadLater(index, maxEntrySize)) {
        SetLater(later, index);
        return later;
    }
    later.bytes = GetFileContent(path);
    later.read = true;
    return later;
}

OfdLaterEntry OfdFileReader::ReadXmlFileContentLater(const QString& path)
{
    OfdLaterEntry later;
    int index = -1;
    if (!path.isEmpty() && !refusedXmlParts.contains(path)) {
        // The entry Lookup would read (an empty exact one is read now, as
        // Lookup then looks further), unless its bytes are held.
        index = FindEntry(path);
        if (HeldAnswer(index))
            index = -1;
    }
    if (CanReadLater(index, qMin(MaxXmlPartSize, maxEntrySize))) {
        SetLater(later, index);
        later.xmlPart = true;
        return later;
    }
    later.bytes = ReadXmlFileContent(path);
    later.read = true;
    return later;
}

QByteArray OfdLaterEntry::Read() const
{
    return Read(Arrival());
}

QByteArray OfdLaterEntry::Read(const Arrival& arrived, bool* refused) const
{
    if (refused)
        *refused = false;
    if (read || package.isNull())
        return bytes;
    OfdFileReader::Inflater inflater;
    QByteArray out = OfdFileReader::InflatePacked(package.constData() + offset, packedSize, size, method,
                                                  inflater, name, arrived);
    // Bytes told as they arrived stay where they are.
    if (!arrived && out.capacity() > out.size() + 4096)
        out.squeeze();
    QString why;
    if (xmlPart && !OfdFileReader::AttributesBounded(out, &why)) {
        qCWarning(lcModel) << "XML part refused:" << name << why;
        if (refused)
            *refused = true;
        return QByteArray();
    }
    return out;
}

QByteArray OfdFileReader::GetXmlFileContent(const QString& path)
{
    return XmlFileContent(path, true);
}

QByteArray OfdFileReader::ReadXmlFileContent(const QString& path)
{
    return XmlFileContent(path, false);
}

QByteArray OfdFileReader::XmlFileContent(const QString& path, bool keep)
{
    if (refusedXmlParts.contains(path))
        return emptyBytes;
    const int found = FindEntry(path);
    if (const QByteArray* held = HeldAnswer(found)) {
        // Held from a read as a file, or by another spelling: checked here
        // once.
        QString why;
        if (held->size() > MaxXmlPartSize)
            qCWarning(lcModel) << "XML part too large, refused:" << path << held->size();
        else if (!checkedXmlParts.contains(found) && !AttributesBounded(*held, &why))
            qCWarning(lcModel) << "XML part refused:" << path << why;
        else {
            checkedXmlParts.insert(found);
            return *held;
        }
        refusedXmlParts.insert(path);
        return emptyBytes;
    }
    // A refused part is not cached: read as a file, the same entry may
    // still be wanted whole.
    bool refused = false;
    int read = -1;
    const QByteArray bytes = Lookup(path, qMin(MaxXmlPartSize, maxEntrySize), &refused, &read);
    QString why;
    if (!refused && !AttributesBounded(bytes, &why)) {
        qCWarning(lcModel) << "XML part refused:" << path << why;
        refused = true;
    }
    if (refused) {
        refusedXmlParts.insert(path);
        return emptyBytes;
    }
    if (keep && bytes.size() <= MaxCachedXmlPartSize) {
        Keep(read, bytes);
        checkedXmlParts.insert(read);
    }
    return bytes;
}

bool OfdFileReader::AttributesBounded(const QByteArray& bytes, QString* why)
{
    // Counts the "=" of each start tag outside quoted values; comments,
    // CDATA sections and processing instructions are passed over whole, as
    // their text may hold anything. Malformed markup is the parser's to
    // find: this only has to count no fewer attributes than it will see.
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    qint64 work = 0;
    auto skipPast = [&](const char* from, const char* marker) -> const char* {
        const char* found = static_cast<const char*>(
            memmem(from, size_t(end - from), marker, strlen(marker)));
        return found ? found + strlen(marker) : end;
    };
    while (p < end) {
        p = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        ++p;
        const qint64 left = end - p;
        if (left >= 3 && memcmp(p, "!--", 3) == 0) {
            p = skipPast(p + 3, "-->");
            continue;
        }
        if (left >= 8 && memcmp(p, "![CDATA[", 8) == 0) {
            p = skipPast(p + 8, "]]>");
            continue;
        }
        if (left >= 1 && *p == '?') {
            p = skipPast(p + 1, "?>");
            continue;
        }
        const bool startTag = left >= 1 && *p != '/' && *p != '!';
        qint64 count = 0;
        char quote = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++count;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
        if (!startTag)
            continue;
        if (count > MaxAttributesPerElement) {
            if (why)
                *why = QStringLiteral("an element of %1 attributes").arg(count);
            return false;
        }
        if (count > ManyAttributes) {
            work += count * count;
            if (work > MaxAttributeWork) {
                if (why)
                    *why = QStringLiteral("too many elements of more than %1 attributes").arg(ManyAttributes);
                return false;
            }
        }
    }
    return true;
}

QSharedPointer<XmlNode> OfdFileReader::GetPackageRootTree()
{
    if (!packageRootTreeRead) {
        packageRootTreeRead = true;
        const QByteArray bytes = GetXmlFileContent(OfdParam::File_OfdRoot);
        if (!bytes.isEmpty())
            packageRootTree = XmlNode::FromData(bytes);
    }
    return packageRootTree;
}

QByteArray OfdFileReader::GetFileContentFromZip(const QString& path)
{
    return Lookup(path, maxEntrySize, nullptr);
}

QByteArray OfdFileReader::GetFileContentFromZip(const QString& path, bool* refused)
{
    return Lookup(path, maxEntrySize, refused);
}

bool OfdFileReader::StoredSizesConfirmed(const EntryRecord& entry) const
{
    const quint64 total = quint64(fileData.size());
    const qint64 header = entry.headerOffset;
    if (header < 0 || quint64(header) + 30 > total || entry.dataOffset < 0)
        return false;
    const char* local = fileData.constData() + header;
    const quint64 nameLength = qFromLittleEndian<quint16>(local + 26);
    const quint64 extraLength = qFromLittleEndian<quint16>(local + 28);
    if (qFromLittleEndian<quint32>(local) != 0x04034b50
        || quint64(header) + 30 + nameLength + extraLength != quint64(entry.dataOffset))
        return false;
    const auto same = [&entry](quint64 crc, quint64 packed, quint64 size) {
        return crc == entry.crc && packed == entry.packedSize && size == entry.size;
    };
    if (qFromLittleEndian<quint16>(local + 6) & 8) {
        // After the data: an optional signature, the CRC-32 and both sizes
        // in four bytes each, or in eight for an entry of zip64 sizes.
        quint64 at = quint64(entry.dataOffset) + entry.packedSize;
        if (at + 4 <= total && qFromLittleEndian<quint32>(fileData.constData() + at) == 0x08074b50)
            at += 4;
        const char* descriptor = fileData.constData() + at;
        if (at + 12 <= total
            && same(qFromLittleEndian<quint32>(descriptor), qFromLittleEndian<quint32>(descriptor + 4),
                    qFromLittleEndian<quint32>(descriptor + 8)))
            return true;
        return at + 20 <= total
               && same(qFromLittleEndian<quint32>(descriptor), qFromLittleEndian<quint64>(descriptor + 4),
                       qFromLittleEndian<quint64>(descriptor + 12));
    }
    quint64 packed = qFromLittleEndian<quint32>(local + 18);
    quint64 size = qFromLittleEndian<quint32>(local + 22);
    // Sizes of all ones stand in the header's zip64 extra field, the
    // uncompressed first.
    if (packed == 0xffffffffu || size == 0xffffffffu) {
        const char* extra = local + 30 + nameLength;
        for (quint64 at = 0; at + 4 <= extraLength;) {
            const quint64 id = qFromLittleEndian<quint16>(extra + at);
            const quint64 length = qFromLittleEndian<quint16>(extra + at + 2);
            if (at + 4 + length > extraLength)
                return false;
            if (id == 1) {
                quint64 field = at + 4;
                if (size == 0xffffffffu && field + 8 <= at + 4 + length) {
                    size = qFromLittleEndian<quint64>(extra + field);
                    field += 8;
                }
                if (packed == 0xffffffffu && field + 8 <= at + 4 + length)
                    packed = qFromLittleEndian<quint64>(extra + field);
                break;
            }
            at += 4 + length;
        }
    }
    return same(qFromLittleEndian<quint32>(local + 14), packed, size);
}

bool OfdFileReader::GetStoredEntry(const QString& name, StoredEntry& stored) const
{
    const int index = entryIndex.value(name, -1);
    if (index < 0 || !HoldsPackage())
        return false;
    const EntryRecord& entry = entries[index];
    const quint64 offset = quint64(entry.dataOffset);
    if (entry.encrypted || entry.dataOffset < 0 || (entry.method != 0 && entry.method != Z_DEFLATED)
        || offset > quint64(fileData.size()) || entry.packedSize > quint64(fileData.size()) - offset)
        return false;
    if (!StoredSizesConfirmed(entry)) {
        qCDebug(lcModel) << "package entry's local header does not confirm its sizes:" << fileList[index];
        return false;
    }
    stored.packed = fileData.mid(int(offset), int(entry.packedSize));
    stored.method = entry.method;
    stored.crc = entry.crc;
    stored.size = entry.size;
    return true;
}

bool OfdFileReader::CanReadInPieces(const QString& path, QString* why) const
{
    return ReadableInPieces(FindEntry(path), why);
}

bool OfdFileReader::ReadableInPieces(int index, QString* why) const
{
    QString problem;
    if (index < 0 || index >= entries.size()) {
        problem = QStringLiteral("no such entry");
    } else {
        const EntryRecord& entry = entries[index];
        const quint64 offset = quint64(entry.dataOffset);
        if (entry.encrypted)
            problem = QStringLiteral("the entry is encrypted");
        else if (!HoldsPackage())
            problem = QStringLiteral("the reader does not hold the package's bytes");
        else if (entry.method != 0 && entry.method != Z_DEFLATED)
            problem = QStringLiteral("the entry is compressed with method %1").arg(entry.method);
        else if (entry.dataOffset < 0 || offset > quint64(fileData.size())
                 || entry.packedSize > quint64(fileData.size()) - offset
                 || (entry.method == 0 && entry.packedSize != entry.size))
            problem = QStringLiteral("the entry's data cannot be found");
        else if (!StoredSizesConfirmed(entry))
            problem = QStringLiteral("the entry is damaged: its local header does not confirm its sizes and CRC-32");
    }
    if (why)
        *why = problem;
    return problem.isEmpty();
}

bool OfdFileReader::ReadInPieces(const QString& path, const Piece& piece, QString* why)
{
    QString unused;
    QString& problem = why ? *why : unused;
    const int index = FindEntry(path);
    if (!ReadableInPieces(index, &problem))
        return false;
    const EntryRecord& entry = entries[index];
    // Pieces of a size a write takes at once, checked as they pass.
    const qint64 pieceSize = 1024 * 1024;
    quint32 crc = quint32(crc32(0L, Z_NULL, 0));
    quint64 got = 0;
    bool stopped = false;
    const Piece counted = [&](const char* data, qint64 size) {
        crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), z_size_t(size)));
        return piece(data, size);
    };
    const char* data = fileData.constData() + entry.dataOffset;
    bool whole = false;
    if (entry.method == 0) {
        // Stored: handed over from where the package holds it.
        while (got < entry.size && !stopped) {
            const quint64 size = qMin<quint64>(quint64(pieceSize), entry.size - got);
            stopped = !counted(data + got, qint64(size));
            got += size;
        }
        whole = !stopped;
    } else {
        Inflater stream;
        QByteArray buffer(int(pieceSize), Qt::Uninitialized);
        whole = stream.Stream(data, entry.packedSize, entry.size, buffer, counted, got, stopped);
    }
    if (stopped) {
        problem.clear();
        return false;
    }
    if (!whole || got != entry.size) {
        problem = QStringLiteral("the entry is damaged: %1 of its %2 bytes inflated").arg(got).arg(entry.size);
        return false;
    }
    if (crc != entry.crc) {
        problem = QStringLiteral("the entry is damaged: its bytes do not match its CRC-32");
        return false;
    }
    return true;
}

qint64 OfdFileReader::GetEntrySize(const QString& name) const
{
    const int index = entryIndex.value(name, -1);
    return index < 0 ? -1 : qint64(entries[index].size);
}

bool OfdFileReader::IsEntryIntact(const QString& name, const QByteArray& bytes) const
{
    return IsIntactAt(entryIndex.value(name, -1), bytes);
}

bool OfdFileReader::StoredCopiesAgree(const QString& name)
{
    QByteArray first;
    bool seen = false;
    for (int i = 0; i < fileList.size(); ++i) {
        if (fileList.at(i) != name)
            continue;
        bool refused = false;
        const QByteArray bytes = ReadEntry(i, maxEntrySize, &refused);
        if (refused || !IsIntactAt(i, bytes) || (seen && bytes != first))
            return false;
        if (!seen)
            first = bytes;
        seen = true;
    }
    return seen;
}

bool OfdFileReader::IsIntactAt(int index, const QByteArray& bytes) const
{
    if (index < 0 || index >= entries.size())
        return false;
    const EntryRecord& entry = entries[index];
    // A directory that declares other sizes than the local header (or its
    // data descriptor) gives is no measure: an entry it calls empty reads
    // as empty, and would pass.
    if (HoldsPackage() && !StoredSizesConfirmed(entry))
        return false;
    return quint64(bytes.size()) == entry.size
           && quint32(crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                              z_size_t(bytes.size())))
                  == entry.crc;
}

QByteArray OfdFileReader::GetFileContentInner(const QString& path)
{
    return ReadEntry(entryIndex.value(path, -1), maxEntrySize, nullptr);
}

int OfdFileReader::FindEntry(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    int index = entryIndex.value(path, -1);
    if (index < 0)
        index = entryIndex.value(path.startsWith(QLatin1Char('/')) ? path.mid(1) : QLatin1Char('/') + path, -1);
    return index >= 0 ? index : FindEntryIgnoringCase(path);
}

QByteArray OfdFileReader::Lookup(const QString& path, qint64 limit, bool* refused, int* found)
{
    int unused = -1;
    int& index = found ? *found : unused;
    index = -1;
    if (path.isEmpty())
        return QByteArray();
    const int exact = entryIndex.value(path, -1);
    const QByteArray bytes = ReadEntry(exact, limit, refused);
    index = exact;
    if (!bytes.isEmpty() || (refused && *refused))
        return bytes;
    const QString other = path.startsWith(QLatin1Char('/')) ? path.mid(1) : QLatin1Char('/') + path;
    const int slashed = entryIndex.value(other, -1);
    if (slashed >= 0) {
        index = slashed;
        return ReadEntry(slashed, limit, refused);
    }
    if (exact >= 0)
        return bytes;
    // Packages made on case-insensitive file systems name their parts in
    // another case than they store them.
    index = FindEntryIgnoringCase(path);
    return ReadEntry(index, limit, refused);
}

QString OfdFileReader::EntryName(const QString& path) const
{
    return fileList.value(FindEntry(path));
}

QString OfdFileReader::ReferencedPath(const QString& partPath, const QString& written) const
{
    const QString path = OfdPathHelper::GetOfdFullPath(partPath, written);
    if (written.size() == written.trimmed().size())
        return path;
    const QString exact = OfdPathHelper::GetOfdFullPathAsWritten(partPath, written);
    return !exact.isEmpty() && FindEntry(exact) >= 0 ? exact : path;
}

int OfdFileReader::FindEntryIgnoringCase(const QString& path) const
{
    if (!foldedIndexMade) {
        foldedIndexMade = true;
        for (int i = 0; i < fileList.size(); ++i) {
            const QString key = FoldedName(fileList[i]);
            auto it = foldedIndex.find(key);
            if (it == foldedIndex.end())
                foldedIndex.insert(key, i);
            else if (it.value() >= 0 && fileList[it.value()] == fileList[i])
                it.value() = i; // one name stored twice is still one name
            else
                it.value() = -1;
        }
    }
    return foldedIndex.value(FoldedName(path), -1);
}

// minizip never inflates past the size the central directory declares, so
// refusing by that size bounds both the time and the memory of a read.
QByteArray OfdFileReader::ReadEntry(int index, qint64 limit, bool* refused)
{
    if (refused)
        *refused = false;
    unzFile handle = zip && zip->isOpen() ? zip->getUnzFile() : nullptr;
    if (index < 0 || index >= entries.size() || !handle)
        return QByteArray();
    const EntryRecord& entry = entries[index];
    if (entry.size > quint64(limit)) {
        qCWarning(lcModel) << "package entry too large, refused:" << fileList[index] << entry.size;
        if (refused)
            *refused = true;
        return emptyBytes;
    }
    if (entry.encrypted) {
        qCDebug(lcModel) << "package entry is encrypted:" << fileList[index];
        return emptyBytes;
    }
    QByteArray bytes;
    if (HoldsPackage()) {
        bytes = InflateHeldEntry(index);
    } else {
        unz64_file_pos position;
        position.pos_in_zip_directory = entry.directoryOffset;
        position.num_of_file = entry.fileNumber;
        if (unzGoToFilePos64(handle, &position) != UNZ_OK)
            return emptyBytes;
        bytes = InflateThroughDevice(index, entry.size);
    }
    if (bytes.capacity() > bytes.size() + 4096)
        bytes.squeeze();
    return bytes;
}

// The entry's data is read in place: nothing of the package is copied, and
// the shared inflate stream allocates nothing per entry.
QByteArray OfdFileReader::InflateHeldEntry(int index)
{
    const EntryRecord& entry = entries[index];
    const quint64 size = entry.size;
    const quint64 packedSize = entry.packedSize;
    const int method = entry.method;
    const quint64 offset = quint64(entry.dataOffset);
    if (entry.dataOffset < 0 || offset > quint64(fileData.size())
        || packedSize > quint64(fileData.size()) - offset) {
        qCDebug(lcModel) << "package entry's data cannot be found:" << fileList[index];
        return emptyBytes;
    }
    if (!inflater)
        inflater = new Inflater;
    return InflatePacked(fileData.constData() + offset, packedSize, size, method, *inflater, fileList[index]);
}

QByteArray OfdFileReader::InflatePacked(const char* packed, quint64 packedSize, quint64 size, int method,
                                        Inflater& inflater, const QString& name,
                                        const OfdLaterEntry::Arrival& arrived)
{
    if (method == 0)
        return QByteArray(packed, int(qMin(size, packedSize)));
    if (method != Z_DEFLATED) {
        qCDebug(lcModel) << "package entry compressed with unknown method" << method << name;
        return emptyBytes;
    }
    QByteArray bytes(int(qMin(size, packedSize * maxDeflateRatio + 1024)), Qt::Uninitialized);
    // Told only when the array holds the whole entry from the start, so
    // that it never moves.
    std::function<void(quint64)> step;
    if (arrived && quint64(bytes.size()) == size) {
        const char* data = bytes.constData();
        step = [&arrived, data, size](quint64 got) { arrived(data, int(size), int(got)); };
    }
    if (!inflater.Inflate(packed, packedSize, size, bytes, step))
        qCDebug(lcModel) << "package entry is damaged:" << name;
    return bytes;
}

QByteArray OfdFileReader::InflateThroughDevice(int index, quint64 size)
{
    unzFile handle = zip->getUnzFile();
    if (unzOpenCurrentFile(handle) != UNZ_OK)
        return emptyBytes;
    const quint64 bound = entries[index].packedSize * maxDeflateRatio + 1024;
    QByteArray bytes(int(qMin(size, bound)), Qt::Uninitialized);
    int got = 0;
    while (quint64(got) < size) {
        if (got == bytes.size())
            bytes.resize(int(qMin(size, quint64(qMax(got * 2, 0x10000)))));
        const int read = unzReadCurrentFile(handle, bytes.data() + got, unsigned(bytes.size() - got));
        if (read < 0)
            qCDebug(lcModel) << "package entry is damaged:" << fileList[index];
        if (read <= 0)
            break;
        got += read;
    }
    unzCloseCurrentFile(handle);
    bytes.resize(got);
    return bytes;
}
