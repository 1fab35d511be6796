/*
 * Shared helpers of the base class: each package query gets the reader through the virtual
 * GetFileReader and passes the call on, answering empty, zero or false while no reader is set; the
 * last helper builds a page-position check from the two page lookups.
 */
#include "ofd/model/ofdfilemanagebase.h"

#include "ofd/model/ofdfilereader.h"

OfdFileManageBase::OfdFileManageBase() = default;
OfdFileManageBase::~OfdFileManageBase() = default;

QByteArray OfdFileManageBase::GetXmlFileContent(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    return reader.isNull() ? QByteArray() : reader->GetXmlFileContent(path);
}

OfdLaterEntry OfdFileManageBase::GetFileContentLater(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    return reader.isNull() ? OfdLaterEntry() : reader->GetFileContentLater(path);
}

bool OfdFileManageBase::HasFile(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    return !reader.isNull() && reader->FindEntry(path) >= 0;
}

qint64 OfdFileManageBase::GetFileSize(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    // The path is turned into an entry name before the size lookup, and any negative size from the
    // reader is clamped to 0.
    return reader.isNull() ? 0 : qMax<qint64>(0, reader->GetEntrySize(reader->EntryName(path)));
}

QByteArray OfdFileManageBase::ReadXmlFileContent(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    return reader.isNull() ? QByteArray() : reader->ReadXmlFileContent(path);
}

OfdLaterEntry OfdFileManageBase::ReadXmlFileContentLater(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    return reader.isNull() ? OfdLaterEntry() : reader->ReadXmlFileContentLater(path);
}

void OfdFileManageBase::RememberRefused(const QString& path)
{
    const QSharedPointer<OfdFileReader> reader = GetFileReader();
    if (!reader.isNull())
        reader->RememberRefused(path);
}

bool OfdFileManageBase::IsFirstPageOfItsId(int index)
{
    const int id = GetPageId(index);
    // With ID 5 at positions 2 and 4, GetPageIndex(5) gives 2, so position 4 answers false; an
    // out-of-range index gives -1 and fails the first test.
    return id >= 0 && GetPageIndex(id) == index;
}
