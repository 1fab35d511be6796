#ifndef ZIPBUILDER_H
#define ZIPBUILDER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Builds small ZIP packages in memory for tests.
class ZipBuilder
{
public:
    using Entry = QPair<QString, QByteArray>;

    // Entries in the given order. nameCodec: how names are encoded ("UTF-8"
    // with the ZIP's UTF-8 flag by default; any other codec without the flag).
    // A name may hold a NUL. level: the deflate level, 0 to 9 (0 keeps the
    // bytes as they are, as producers store pictures and PDF attachments);
    // -1 the default.
    static QByteArray Zip(const QList<Entry>& entries, const char* nameCodec = "UTF-8", int level = -1);
    // Entries in name order.
    static QByteArray ZipMap(const QMap<QString, QByteArray>& entries);
    // Damages the entry of that name in a package Zip made (no comment, no
    // zip64): "flip" turns a byte of its data (the 101st, or the middle one
    // of shorter data); "encrypted" marks it encrypted in both its headers;
    // "central sizes" makes its central record declare value bytes, packed
    // and unpacked, over the data it has; "zip64 size" gives its central
    // record a zip64 extra field that declares value bytes unpacked; "empty
    // central record" leaves its CRC-32 and sizes to its data descriptor
    // alone, as a writer that streams does (Zip writes every entry with
    // one), with zeros in its local header and its central record; "central
    // record twice" lists it twice in the central directory, both records
    // naming its one local header. False when there is no such entry.
    static bool Damage(QByteArray& package, const QString& name, const QString& damage, quint64 value = 0);
    // Writes the package to a file; false when it cannot be written.
    static bool WriteFile(const QString& path, const QByteArray& bytes);
};

#endif // ZIPBUILDER_H
