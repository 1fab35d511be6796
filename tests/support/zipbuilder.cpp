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
    const bool utf8 = qstrcmp(nameCodec, "UTF-8") == 0;
    zip.setUtf8Enabled(utf8);
    if (!utf8)
        zip.setFileNameCodec(nameCodec);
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
            mend.append({codec->fromUnicode(name), codec->fromUnicode(entry.first)});
        }
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, level))
            return QByteArray();
        file.write(entry.second);
        file.close();
    }
    zip.close();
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

bool ZipBuilder::WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}
