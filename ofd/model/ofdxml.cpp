/*
 * Implements the base shared by the model's XML parts. It parses bytes into a tree and resolves
 * references against the part's package path through OfdPathHelper. It also reads further package
 * entries through the document, which it holds only by a weak link. ParseInDocument sets the link,
 * path and index before it calls the virtual PasrseXml, so an override can already resolve
 * references and read entries while it parses.
 */
#include "ofd/model/ofdxml.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"

OfdXml::OfdXml() = default;
OfdXml::~OfdXml() = default;

bool OfdXml::PasrseXml(QByteArray bytes)
{
    nodeHeader = XmlNode::FromData(bytes);
    return !nodeHeader.isNull();
}

QString OfdXml::GetCurrentFileDirectory() const
{
    QString path = currentFilePath;
    return OfdPathHelper::GetDirectory(path);
}

QString OfdXml::GetOfdFullPath(const QString& reference) const
{
    return OfdPathHelper::GetOfdFullPath(currentFilePath, reference);
}

QString OfdXml::GetOfdFullPath(const QString& baseLocation, const QString& reference) const
{
    // A blank or whitespace-only reference gives a null string without consulting the path helper.
    if (reference.trimmed().isEmpty())
        return QString();
    return OfdPathHelper::GetOfdFullPath(currentFilePath, baseLocation, reference);
}

bool OfdXml::ParseInDocument(const QSharedPointer<OfdFileManageBase>& document, int documentIndex,
                             const QString& path, const QByteArray& bytes)
{
    SetFileManage(document);
    SetCurrentFilePath(path);
    SetCurrentFileIndex(documentIndex);
    return PasrseXml(bytes);
}

void OfdXml::ParseChildPart(OfdXml& part, const QString& path, const QByteArray& bytes) const
{
    // The child's parse answer is not passed on; when its bytes fail to parse, the child's tree
    // stays null.
    part.ParseInDocument(GetFileManage(), currentFileIndex, path, bytes);
}

QByteArray OfdXml::GetFileContent(const QString& path) const
{
    // Takes one strong reference first, so the document cannot go away between the null check and
    // the read.
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    return document.isNull() ? QByteArray() : document->GetFileContent(path);
}

QByteArray OfdXml::GetXmlFileContent(const QString& path) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    return document.isNull() ? QByteArray() : document->GetXmlFileContent(path);
}
