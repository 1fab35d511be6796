/*
 * Packs queued package files into a ZIP archive that QuaZip writes into an in-memory QBuffer.
 * AddFile strips a leading "/" and queues the shared record. GetZipData compresses each record in
 * queue order, stops at the first failure, then closes the archive and returns the buffer's bytes.
 * A record already packed is copied raw with its own method, CRC and size; any other is deflated.
 * The written set refuses a second entry with the same name.
 */
#include "ofd/writer/ofdfilewriter.h"
#include "common/logcategories.h"

#include "ofd/writer/ofdcreatorfile.h"

#include <QDebug>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const int CopyBlock = 4096;

bool CopyData(QIODevice& in, QIODevice& out)
{
    // Copies in 4096-byte blocks. A read of zero or less before atEnd, or a short write, fails the
    // copy.
    char block[CopyBlock];
    while (!in.atEnd()) {
        const qint64 read = in.read(block, CopyBlock);
        if (read <= 0)
            return false;
        if (out.write(block, read) != read)
            return false;
    }
    return true;
}

} // namespace

bool OfdFileWriter::IsEntryName(const QString& name)
{
    // The archive would end a name at a NUL.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // "a/b.xml" passes, while "/a", "a//b", "a/../b" and "a/" each contain an empty or dot segment
    // and fail.
    const QStringList segments = name.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

OfdFileWriter::OfdFileWriter()
    : zip(new QuaZip(&buffer))
{
    // Names beyond ASCII (attachments, tag files) are stored as UTF-8 with
    // the archive's UTF-8 flag, as the reader expects.
    zip->setUtf8Enabled(true);
    // CompressFile checks the archive mode, so if opening fails here, every entry is refused
    // later.
    zip->open(QuaZip::mdCreate);
}

OfdFileWriter::~OfdFileWriter()
{
    delete zip;
}

void OfdFileWriter::AddFile(const QSharedPointer<OfdFileInfo>& file)
{
    if (file.isNull())
        return;
    // Only one leading "/" is removed: "//a" becomes "/a", which IsEntryName then refuses.
    if (file->path.startsWith(QLatin1Char('/')))
        file->path = file->path.mid(1);
    files.append(file);
}

void OfdFileWriter::AddFile(const QList<QSharedPointer<OfdFileInfo> >& list)
{
    for (const QSharedPointer<OfdFileInfo>& file : list)
        AddFile(file);
}

bool OfdFileWriter::CompressFile(OfdFileInfo* file)
{
    const QuaZip::Mode mode = zip ? zip->getMode() : QuaZip::mdNotOpen;
    if (mode != QuaZip::mdCreate && mode != QuaZip::mdAppend && mode != QuaZip::mdAdd)
        return false;
    // A refused or duplicate name makes GetZipData abandon the whole archive.
    if (!IsEntryName(file->path) || written.contains(file->path)) {
        qCDebug(lcWriter) << "zip: refused entry name" << file->path;
        return false;
    }

    // A packed file is stored as it was compressed.
    const bool raw = file->IsPacked();
    QBuffer in(raw ? &file->packed : &file->data);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QuaZipNewInfo info(file->path);
    // An ordinary file readable by all (0644), as other ZIP writers store
    // it: without modes, unzip makes files their owner cannot read.
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                        | QFile::ReadOther);
    // In raw mode QuaZip does not compress the bytes, so the uncompressed size, CRC and method
    // come from the record.
    if (raw)
        info.uncompressedSize = ulong(file->unpackedSize);
    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, raw ? file->crc : 0, raw ? file->packedMethod : Z_DEFLATED,
                    Z_DEFAULT_COMPRESSION, raw)) {
        return false;
    }
    // The error is checked again after close, because closing finishes the entry and can fail on
    // its own.
    const bool copied = CopyData(in, entry) && entry.getZipError() == UNZ_OK;
    entry.close();
    if (!copied || entry.getZipError() != UNZ_OK)
        return false;
    // The name is recorded only after a successful write.
    written.insert(file->path);
    return true;
}

QByteArray OfdFileWriter::GetZipData()
{
    for (const QSharedPointer<OfdFileInfo>& file : qAsConst(files)) {
        if (!CompressFile(file.data()))
            return QByteArray();
    }
    // Closing writes the ZIP central directory, so the buffer holds a complete archive only after
    // this call.
    zip->close();
    if (zip->getZipError() != UNZ_OK)
        return QByteArray();
    return buffer.data();
}
