#include "ofd/model/xmlnodeparse.h"
#include "common/logcategories.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>

#include <climits>

const char* const OfdNameSpaceUri = "http://www.ofdspec.org/2016";

OfdXmlStreamReader::OfdXmlStreamReader() {}

OfdXmlStreamReader::OfdXmlStreamReader(const QByteArray& bytes)
{
    source.setData(bytes);
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setDevice(&source);
    addExtraNamespaceDeclaration(QXmlStreamNamespaceDeclaration(
        QStringLiteral("ofd"), QString::fromLatin1(OfdNameSpaceUri)));
}

// The reader does not touch its device as it goes.
OfdXmlStreamReader::~OfdXmlStreamReader() = default;

XmlNodeParse::XmlNodeParse() {}

XmlNodeParse::~XmlNodeParse() {}

void XmlNodeParse::ParseXml(QXmlStreamReader& reader, bool stopAtRootEnd, QList<QString>* names)
{
    Parse(reader, stopAtRootEnd, names, false);
}

void XmlNodeParse::Parse(QXmlStreamReader& reader, bool stopAtRootEnd, const QList<QString>* names,
                         bool olderForm)
{
    const bool filter = names && !names->isEmpty();
    QSharedPointer<XmlNode> currentNode;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (olderForm)
                qCDebug(lcModel) << "warning: QXmlStreamReader::Invalid --" << reader.error();
            else
                qCDebug(lcModel) << "warning: QXmlStreamReader::Invalid";
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (currentNode && filter && currentNode == headerNode) {
                const QStringRef name = reader.name();
                if (!stopAtRootChild.isEmpty() && name == stopAtRootChild)
                    break;
                if (!names->contains(name.toString())) {
                    reader.skipCurrentElement();
                    continue;
                }
            }
            if (++depth > MaxDepth) {
                qCDebug(lcModel) << "warning: XML nested too deeply";
                break;
            }
            QSharedPointer<XmlNode> node = XmlNode::Create();
            if (currentNode)
                currentNode->AddChild(node, false);
            else
                headerNode = node;
            currentNode = node;
            FillXmlNode(reader, node.data());
        } else if (token == QXmlStreamReader::EndElement) {
            if (!currentNode)
                break;
            --depth;
            currentNode->FitChildren();
            QSharedPointer<XmlNode> parentNode = currentNode->GetParent();
            currentNode = parentNode;
            if (!parentNode && stopAtRootEnd)
                break;
        } else if (token == QXmlStreamReader::Characters) {
            // An element keeps the first run of character data before its
            // first child (the older form: the last such run).
            if (currentNode && currentNode->GetChildCount() == 0
                && (olderForm || !currentNode->IsHaveText())) {
                const QString chars = Shared(reader.text(), MaxSharedLength);
                if (!chars.isEmpty())
                    currentNode->SetText(chars);
            }
        }
    }
    if (headerNode)
        headerNode->ResetNodeId();
}

void XmlNodeParse::ParseXml(QByteArray& bytes)
{
    OfdXmlStreamReader reader(bytes);
    ParseXml(reader, false, nullptr);
}

void XmlNodeParse::ParseXml(QByteArray& bytes, const QString& name)
{
    OfdXmlStreamReader reader(bytes);
    QList<QString> names;
    names << name;
    ParseXml(reader, false, &names);
}

void XmlNodeParse::ParseXml_obsolete(QXmlStreamReader& reader, bool stopAtRootEnd,
                                     const QString& name)
{
    QList<QString> names;
    if (!name.isEmpty())
        names << name;
    Parse(reader, stopAtRootEnd, &names, true);
}

void XmlNodeParse::FillXmlNode(QXmlStreamReader& reader, XmlNode* node)
{
    node->SetNameSpaceAttr(reader.namespaceDeclarations());
    // The qualified name split at its colon, as SetQualifiedName does.
    const QStringRef qualified = reader.qualifiedName();
    const int colon = qualified.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        node->SetNameSpace(Shared(qualified.left(colon), INT_MAX));
        node->SetName(Shared(qualified.mid(colon + 1), INT_MAX));
    } else {
        node->SetName(Shared(qualified, INT_MAX));
    }
    const QStringRef uri = reader.namespaceUri();
    if (!uri.isEmpty())
        node->SetNameSpaceUrl(Shared(uri, INT_MAX));
    const QXmlStreamAttributes attributes = reader.attributes();
    node->ReserveAttrs(attributes.size());
    for (const QXmlStreamAttribute& a : attributes)
        node->AddAttr(Shared(a.name(), INT_MAX), Shared(a.value(), MaxSharedLength));
}

QString XmlNodeParse::ExactCopy(const QStringRef& text)
{
    // Not QStringRef::toString: for a reference that spans the reader's whole
    // text buffer it hands out that buffer itself. The node would then keep
    // the buffer's spare room, and the reader, finding it shared, would make
    // and grow a new one for the next text: a reallocation per element text.
    return QString(text.unicode(), text.size());
}

QString XmlNodeParse::Shared(const QStringRef& text, int maxLength)
{
    if (text.isEmpty())
        return QString();
    if (text.size() > maxLength)
        return ExactCopy(text);
    if (sharedSlots.isEmpty()) {
        sharedSlots.resize(64);
        sharedHashes.resize(64);
    }
    const uint hash = qHash(text);
    int mask = sharedSlots.size() - 1;
    int slot = int(hash & uint(mask));
    for (;;) {
        const QString& held = sharedSlots.at(slot);
        if (held.isNull())
            break;
        if (sharedHashes.at(slot) == hash && held == text)
            return held;
        slot = (slot + 1) & mask;
    }
    const QString copy = ExactCopy(text);
    if (sharedCount >= MaxSharedCount)
        return copy;
    if (2 * (sharedCount + 1) > sharedSlots.size()) {
        QVector<QString> grown(2 * sharedSlots.size());
        QVector<uint> grownHashes(grown.size());
        mask = grown.size() - 1;
        for (int i = 0; i < sharedSlots.size(); ++i) {
            if (sharedSlots.at(i).isNull())
                continue;
            int k = int(sharedHashes.at(i) & uint(mask));
            while (!grown.at(k).isNull())
                k = (k + 1) & mask;
            grown[k] = sharedSlots.at(i);
            grownHashes[k] = sharedHashes.at(i);
        }
        sharedSlots.swap(grown);
        sharedHashes.swap(grownHashes);
        slot = int(hash & uint(mask));
        while (!sharedSlots.at(slot).isNull())
            slot = (slot + 1) & mask;
    }
    sharedSlots[slot] = copy;
    sharedHashes[slot] = hash;
    ++sharedCount;
    return copy;
}

QString XmlNodeParse::FormateXml(const QByteArray& bytes)
{
    QSharedPointer<XmlNode> root = XmlNode::FromData(bytes);
    if (!root)
        return QStringLiteral("");
    return root->CreateXml(true);
}

QString XmlNodeParse::FormateXmlToPlainTxt(const QByteArray& bytes)
{
    QSharedPointer<XmlNode> root = XmlNode::FromData(bytes);
    if (!root)
        return QStringLiteral("");
    return root->CreateXmlToPlainTxt(true);
}
