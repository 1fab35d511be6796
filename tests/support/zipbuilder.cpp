#include "zipbuilder.h"

#include <QBuffer>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

QByteArray ZipBuilder::Zip(const QList<Entry>& entries, const char* nameCodec)
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    const bool utf8 = qstrcmp(nameCodec, "UTF-8") == 0;
    zip.setUtf8Enabled(utf8);
    if (!utf8)
        zip.setFileNameCodec(nameCodec);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const Entry& entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return QByteArray();
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return out;
}

QByteArray ZipBuilder::ZipMap(const QMap<QString, QByteArray>& entries)
{
    QList<Entry> list;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        list.append(Entry(it.key(), it.value()));
    return Zip(list);
}

bool ZipBuilder::WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}
