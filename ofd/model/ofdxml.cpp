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
    if (reference.isEmpty())
        return QString();
    return OfdPathHelper::GetOfdFullPath(currentFilePath, baseLocation, reference);
}

void OfdXml::ParseChildPart(OfdXml& part, const QString& path, const QByteArray& bytes) const
{
    part.SetFileManage(GetFileManage());
    part.SetCurrentFilePath(path);
    part.SetCurrentFileIndex(currentFileIndex);
    part.PasrseXml(bytes);
}

QByteArray OfdXml::GetFileContent(const QString& path) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    return document.isNull() ? QByteArray() : document->GetFileContent(path);
}
