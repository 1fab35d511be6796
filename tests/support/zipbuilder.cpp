/*
 * Builds ZIP packages in memory by letting QuaZip write into a QBuffer over a byte array, then
 * edits the finished bytes directly. Zip writes the entries in the order given, and ZipMap turns a
 * map into that ordered list. Damage finds one entry's local header and central record by
 * searching for its name, then rewrites header fields at their fixed ZIP offsets; edits that grow
 * the central directory also update the end record's counts and size. WriteFile saves the bytes to
 * disk.
 */
#include "zipbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTextCodec>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

QByteArray ZipBuilder::Zip(const QList<Entry>& entries, const char* nameCodec, int level)
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    // UTF-8 turns on the archive's UTF-8 name flag; any other codec name is handed to QuaZip as
    // the name encoding instead.
    const bool utf8 = qstrcmp(nameCodec, "UTF-8") == 0;
    zip.setUtf8Enabled(utf8);
    if (!utf8)
        zip.setFileNameCodec(nameCodec);
    // A failure here or on any entry below gives an empty array, never a partial package.
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    // The archive writer ends a name at a NUL: such names are written with
    // a stand-in character and mended in the headers afterwards.
    const QChar standIn(0x01);
    QTextCodec* codec = QTextCodec::codecForName(nameCodec);
    QList<QPair<QByteArray, QByteArray> > mend;
    for (const Entry& entry : entries) {
        QString name = entry.first;
        if (name.contains(QChar(0))) {
            name.replace(QChar(0), standIn);
            // Keeps the name as written and the name as wanted, both encoded with the same codec,
            // for the replacement after the archive is closed.
            mend.append({codec->fromUnicode(name), codec->fromUnicode(entry.first)});
        }
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, level))
            return QByteArray();
        file.write(entry.second);
        file.close();
    }
    zip.close();
    // Every header now holds the written name; replacing each occurrence puts the NUL back in both
    // the local header and the central record.
    for (const auto& names : qAsConst(mend))
        out.replace(names.first, names.second);
    return out;
}

QByteArray ZipBuilder::ZipMap(const QMap<QString, QByteArray>& entries)
{
    QList<Entry> list;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        list.append(Entry(it.key(), it.value()));
    return Zip(list);
}

namespace {

quint64 Read(const QByteArray& bytes, int at, int size)
{
    quint64 value = 0;
    // Reads little-endian: bytes 34 12 at `at` with size 2 give 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes.at(at + i));
    return value;
}

void Write(QByteArray& bytes, int at, int size, quint64 value)
{
    // Writes the low byte first; bits above `size` bytes are dropped.
    for (int i = 0; i < size; ++i, value >>= 8)
        bytes[at + i] = char(value & 0xff);
}

QByteArray Bytes(int size, quint64 value)
{
    QByteArray bytes(size, '\0');
    Write(bytes, 0, size, value);
    return bytes;
}

} // namespace

bool ZipBuilder::Damage(QByteArray& package, const QString& name, const QString& damage, quint64 value)
{
    const QByteArray raw = name.toUtf8();
    int local = -1;
    int central = -1;
    // The name stands in the entry's local header and in its central record.
    for (int at = package.indexOf(raw); at >= 0; at = package.indexOf(raw, at + 1)) {
        // A match counts only where a local header signature lies 30 bytes before it (a central
        // one 46 bytes before) and that header's name length equals the name's size, so the name's
        // bytes inside data or inside a longer name are passed over.
        if (at >= 30 && package.mid(at - 30, 4) == QByteArray("PK\x03\x04") && int(Read(package, at - 4, 2)) == raw.size())
            local = at - 30;
        else if (at >= 46 && package.mid(at - 46, 4) == QByteArray("PK\x01\x02") && int(Read(package, at - 18, 2)) == raw.size())
            central = at - 46;
    }
    if (local < 0 || central < 0)
        return false;
    if (damage == QLatin1String("flip")) {
        // Data begins after the 30-byte local header, the name and the extra field. The flipped
        // byte is the 101st when the packed size is over 200, else the middle one: 50 packed bytes
        // flip the 26th.
        const int data = local + 30 + int(Read(package, local + 26, 2)) + int(Read(package, local + 28, 2));
        const int packed = int(Read(package, central + 20, 4));
        const int at = data + (packed > 200 ? 100 : packed / 2);
        package[at] = char(package[at] ^ 0x5a);
    } else if (damage == QLatin1String("encrypted")) {
        package[local + 6] = char(package[local + 6] | 1);
        package[central + 8] = char(package[central + 8] | 1);
    } else if (damage == QLatin1String("central sizes")) {
        Write(package, central + 20, 4, value);
        Write(package, central + 24, 4, value);
    } else if (damage == QLatin1String("zip64 size")) {
        // Sizes of all ones, the real ones in the extra field: the unpacked
        // one first, then the packed one.
        const quint64 packed = Read(package, central + 20, 4);
        Write(package, central + 20, 4, 0xffffffffu);
        Write(package, central + 24, 4, 0xffffffffu);
        // Extra block id 1 (zip64) with 16 bytes of data: two 8-byte sizes, 20 bytes in all, added
        // to the extra length at offset 30.
        const QByteArray extra = Bytes(2, 1) + Bytes(2, 16) + Bytes(8, value) + Bytes(8, packed);
        Write(package, central + 30, 2, Read(package, central + 30, 2) + quint64(extra.size()));
        package.insert(central + 46 + raw.size(), extra);
        // The central directory grew; it still starts where it did.
        const int end = package.lastIndexOf(QByteArray("PK\x05\x06"));
        if (end < 0)
            return false;
        // Offset 12 of the end record holds the central directory's size.
        Write(package, end + 12, 4, Read(package, end + 12, 4) + quint64(extra.size()));
    } else if (damage == QLatin1String("empty central record")) {
        // Zip writes every entry with a data descriptor after its data
        // (flag 8), which holds its CRC-32 and sizes: those of the headers
        // become zeros, as a writer that streams leaves the local one.
        if ((Read(package, local + 6, 2) & 8) == 0)
            return false;
        // Twelve bytes from offset 14 hold CRC-32, packed and unpacked sizes; in the central
        // record they start at 16.
        Write(package, local + 14, 12, 0);
        Write(package, central + 16, 12, 0);
    } else if (damage == QLatin1String("central record twice")) {
        // A central record is 46 fixed bytes, the name, the extra field and the comment; the copy
        // goes right after it.
        const int length = 46 + raw.size() + int(Read(package, central + 30, 2)) + int(Read(package, central + 32, 2));
        package.insert(central + length, package.mid(central, length));
        const int end = package.lastIndexOf(QByteArray("PK\x05\x06"));
        if (end < 0)
            return false;
        // Both entry counts grow by one and the directory size by the copy's length, so readers
        // find both records.
        Write(package, end + 8, 2, Read(package, end + 8, 2) + 1);
        Write(package, end + 10, 2, Read(package, end + 10, 2) + 1);
        Write(package, end + 12, 4, Read(package, end + 12, 4) + quint64(length));
    } else {
        return false;
    }
    return true;
}

bool ZipBuilder::WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return file.write(bytes) == bytes.size();
}
