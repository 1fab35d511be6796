#include "sign/ofdpackagesignatures.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"

bool OfdPackageSignatures::ForEach(const QSharedPointer<OfdFileReader>& reader, const Visit& visit)
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> first = OfdFileManage::OpenDocument(reader, 0, &opened);
    if (!first->GetXmlRoot())
        return false;
    const QSharedPointer<XmlNode> root = first->GetXmlRoot()->GetNodeHeader();
    const QList<QSharedPointer<XmlNode> > bodies =
        root ? root->GetAllChildByName(QStringLiteral("DocBody")) : QList<QSharedPointer<XmlNode> >();
    OfdNamedParts lists(reader);
    OfdNamedParts parts(reader);
    for (int i = 0; i < bodies.size(); ++i) {
        const QSharedPointer<XmlNode> named = bodies.at(i)->GetChildByName(QStringLiteral("Signatures"));
        // A location in OFD.xml is relative to the package root.
        const QString listPath =
            named ? OfdPathHelper::GetOfdFullPath(OfdParam::File_OfdRoot, named->GetText()) : QString();
        if (listPath.isEmpty() || lists.WasNamed(listPath))
            continue;
        QSharedPointer<OfdFileManage> document = first;
        if (i > 0)
            document = OfdFileManage::OpenDocument(reader, i, &opened);
        else
            opened = opened && document->GetXmlRoot();
        // A body whose document does not open leaves its list to the next
        // body that names it.
        if (!opened)
            continue;
        lists.IsFirstMention(listPath);
        const QSharedPointer<XmlNode> list = XmlNode::FromData(document->GetXmlFileContent(listPath));
        if (!list)
            continue;
        int index = 0;
        for (const QSharedPointer<XmlNode>& element : list->GetAllChildByName(QStringLiteral("Signature"))) {
            Entry entry;
            entry.document = document;
            entry.listPath = listPath;
            entry.element = element;
            entry.index = index++;
            // A location that names no part (one above the package root)
            // is no repeat of another: it is visited, and fails unread.
            const QString path = OfdPathHelper::GetOfdFullPath(listPath, element->GetAttr_BaseLoc());
            if (path.isEmpty() || parts.IsFirstMention(path))
                visit(entry);
        }
    }
    return true;
}
