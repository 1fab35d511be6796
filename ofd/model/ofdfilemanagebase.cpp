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
    if (reader.isNull())
        return false;
    QString wanted = path;
    while (wanted.startsWith(QLatin1Char('/')))
        wanted.remove(0, 1);
    for (QString entry : reader->GetFilePathList()) {
        while (entry.startsWith(QLatin1Char('/')))
            entry.remove(0, 1);
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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
    return id >= 0 && GetPageIndex(id) == index;
}
