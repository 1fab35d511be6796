/*
 * Reads the package root and picks the DocBody at currentFileIndex, whose DocRoot and Signatures
 * texts become package paths. The lookup is cached per tree and index, so repeated opens skip the
 * scan.
 */
#include "ofd/model/ofdxmlroot.h"

#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

const QString OfdXmlRoot::NameDocBody = QStringLiteral("ofd:DocBody");

OfdXmlRoot::OfdXmlRoot() = default;
OfdXmlRoot::~OfdXmlRoot() = default;

bool OfdXmlRoot::PasrseXml(QByteArray bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // The count covers every root child, so index 0 passes with one child of any name.
    return GetDocCount() > currentFileIndex;
}

bool OfdXmlRoot::SetTree(const QSharedPointer<XmlNode>& tree)
{
    nodeHeader = tree;
    return !tree.isNull() && GetDocCount() > currentFileIndex;
}

int OfdXmlRoot::GetDocCount() const
{
    return nodeHeader.isNull() ? 0 : nodeHeader->GetChildCount();
}

QSharedPointer<XmlNode> OfdXmlRoot::GetCurNodeDocBody() const
{
    if (nodeHeader.isNull() || currentFileIndex < 0)
        return QSharedPointer<XmlNode>();
    // The cache is keyed by tree identity and index; a new tree from SetTree or a new index redoes
    // the scan.
    if (docBodyTree != nodeHeader || docBodyIndex != currentFileIndex) {
        docBodyTree = nodeHeader;
        docBodyIndex = currentFileIndex;
        docBody.reset();
        int seen = 0;
        for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
            // seen counts only DocBody elements, so index 1 picks the second DocBody even with
            // other elements between them.
            if (child->GetName() == OfdXmlName::DocBody && seen++ == currentFileIndex) {
                docBody = child;
                break;
            }
        }
    }
    return docBody;
}

QSharedPointer<XmlNode> OfdXmlRoot::GetChildOfDocBody(const QString& name) const
{
    const QSharedPointer<XmlNode> body = GetCurNodeDocBody();
    return body.isNull() ? QSharedPointer<XmlNode>() : body->GetChildByName(name);
}

QString OfdXmlRoot::GetDocRootPath() const
{
    return GetDocBodyChildPath(OfdXmlName::DocRoot);
}

QString OfdXmlRoot::GetSignaturesPath() const
{
    return GetDocBodyChildPath(OfdXmlName::Signatures);
}

QString OfdXmlRoot::GetDocBodyChildPath(const QString& name) const
{
    const QSharedPointer<XmlNode> node = GetChildOfDocBody(name);
    // The element's text is resolved through GetOfdFullPath; a missing element gives a null
    // QString.
    return node.isNull() ? QString() : GetOfdFullPath(node->GetText());
}
