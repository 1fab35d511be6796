/*
 * Makes deep copies of XmlNode trees that are ready to be written into a package. CopyInner
 * recurses over the children. It moves elements of the OFD namespace, or of no namespace, onto the
 * "ofd" prefix and drops their OFD namespace declarations. Other namespaces keep their prefix and
 * URI. Serialised then gives the root the OFD URI where it lacks one, renumbers the node IDs and
 * writes the tree as UTF-8.
 */
#include "ofd/writer/xmlnodecopy.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QVector>
#include <QXmlStreamNamespaceDeclaration>

namespace {

QSharedPointer<XmlNode> CopyInner(const QSharedPointer<XmlNode>& node)
{
    QSharedPointer<XmlNode> copy = XmlNode::Create(node->GetName());
    const bool ofdElement =
        node->GetNameSpaceUrl().isEmpty() || OfdCreatorParam::IsOfdNameSpaceUrl(node->GetNameSpaceUrl());
    if (ofdElement) {
        copy->SetNameSpace(OfdCreatorParam::OFD_NameSpace);
    } else {
        copy->SetNameSpace(node->GetNameSpace());
        copy->SetNameSpaceUrl(node->GetNameSpaceUrl());
    }
    QVector<QXmlStreamNamespaceDeclaration> declarations;
    for (const QSharedPointer<NamePair>& d : node->GetNameSpaceAttrs()) {
        // Declarations of an OFD URI are skipped, so only non-OFD declarations survive on the
        // copy.
        if (OfdCreatorParam::IsOfdNameSpaceUrl(d->value))
            continue;
        declarations.append(QXmlStreamNamespaceDeclaration(d->name, d->value));
    }
    // An element whose declarations were all OFD ones gets no declaration list set at all.
    if (!declarations.isEmpty())
        copy->SetNameSpaceAttr(declarations);
    copy->SetText(node->GetText());
    copy->SetNodeId(node->GetNodeId());
    copy->ReserveAttrs(node->Attributes().size());
    for (const NamePair& attr : node->Attributes())
        copy->AddAttr(attr.name, attr.value);
    for (const QSharedPointer<XmlNode>& child : node->GetChildren())
        copy->AddChild(CopyInner(child), false);
    return copy;
}

} // namespace

QSharedPointer<XmlNode> XmlNodeCopy::CopyAsOfd(const QSharedPointer<XmlNode>& node)
{
    // A null pointer is handed back as it is, so CopyInner never receives null.
    return node ? CopyInner(node) : node;
}

void XmlNodeCopy::EnsureOfdNamespace(const QSharedPointer<XmlNode>& root)
{
    // Only a root already on the ofd prefix without a URI gets one. A root with another prefix and
    // no URI is left untouched.
    if (root && root->GetNameSpaceUrl().isEmpty() && root->GetNameSpace() == OfdCreatorParam::OFD_NameSpace)
        root->SetNameSpaceUrl(OfdCreatorParam::OFD_NameSpaceUrl);
}

QByteArray XmlNodeCopy::Serialised(const QSharedPointer<XmlNode>& root)
{
    EnsureOfdNamespace(root);
    // Unlike EnsureOfdNamespace, this dereferences root, so Serialised needs a non-null root.
    root->ResetNodeId();
    return root->CreateXml(true).toUtf8();
}
