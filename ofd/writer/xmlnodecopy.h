#ifndef XMLNODECOPY_H
#define XMLNODECOPY_H

#include <QByteArray>
#include <QSharedPointer>

class XmlNode;

// Copies of XML trees for parts written here, and the checks they need.
class XmlNodeCopy
{
public:
    // A deep copy of the element and its subtree for a part written here:
    // names, text, attributes in order, node IDs and the namespace
    // declarations of other namespaces as they are; every copied child has
    // its copied parent as weak parent. Elements of the OFD namespace (or of
    // none, or of the older OFD URI under any prefix) get the prefix "ofd"
    // and lose their own declaration of it, as the part's root declares it:
    // a written part has one OFD URI. Elements of other namespaces keep
    // their prefix and URI. The source is not changed.
    static QSharedPointer<XmlNode> CopyAsOfd(const QSharedPointer<XmlNode>& node);
    // A root that names no namespace gets the OFD namespace, so that its
    // "ofd" prefix is declared when it is written.
    static void EnsureOfdNamespace(const QSharedPointer<XmlNode>& root);
    // The part of that root as written into a package: with the OFD
    // namespace declared where it names none, its node IDs afresh.
    static QByteArray Serialised(const QSharedPointer<XmlNode>& root);
};

#endif // XMLNODECOPY_H
