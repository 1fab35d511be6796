#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

#include "common/qthelper.h"

namespace {

const QString kIdAttr = QStringLiteral("ID");
const QString kNewLine = QStringLiteral("\r\n");

// Characters XML 1.0 does not allow anywhere in a document.
inline bool isForbiddenXmlChar(ushort u)
{
    if (u < 0x20)
        return u != 0x9 && u != 0xA && u != 0xD;
    return u == 0xFFFE || u == 0xFFFF;
}

QString gFormat(double value)
{
    // QString::arg's 'g' form with the default precision of 6 digits.
    return QStringLiteral("%1").arg(value);
}

QString escapeText(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size() + 16);
    const QString valid = XmlValidChars(text);
    for (const QChar ch : valid) {
        const ushort u = ch.unicode();
        switch (u) {
        case '&': out.append(QLatin1String("&amp;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        case '"': out.append(QLatin1String("&quot;")); break;
        case '\r': out.append(QLatin1String("&#13;")); break;
        case '\n':
            if (attribute)
                out.append(QLatin1String("&#10;"));
            else
                out.append(ch);
            break;
        case '\t':
            if (attribute)
                out.append(QLatin1String("&#9;"));
            else
                out.append(ch);
            break;
        default: out.append(ch);
        }
    }
    return out;
}

// One NodeId segment, "depth:index".
bool parseNodeIdSegment(const QString& segment, int& depth, int& index)
{
    const QStringList parts = segment.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    depth = parts[0].toInt(nullptr, 10);
    index = parts[1].toInt(nullptr, 10);
    return true;
}

bool needsAttrEscape(const QString& text)
{
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\t' || u == '\n' || u == '\r')
            return true;
    }
    return IsNeedEscape(text);
}

} // namespace

QString XmlValidChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                out.append(ch);
                out.append(text.at(++i));
            }
            continue; // an unpaired surrogate cannot be written
        }
        if (ch.isLowSurrogate() || isForbiddenXmlChar(ch.unicode()))
            continue;
        out.append(ch);
    }
    return out;
}

bool IsNeedEscape(const QString& text)
{
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '"' || u == '&' || u == '<' || u == '>' || u == '\r' || isForbiddenXmlChar(u)
            || ch.isSurrogate())
            return true;
    }
    return false;
}

QString XmlStringEscape(const QString& text)
{
    if (!IsNeedEscape(text))
        return text;
    return escapeText(text, false);
}

QString XmlAttrEscape(const QString& text)
{
    if (!needsAttrEscape(text))
        return text;
    return escapeText(text, true);
}

QSharedPointer<NamePair> FindNamePair(const QList<QSharedPointer<NamePair> >& pairs, const QString& name)
{
    for (const QSharedPointer<NamePair>& pair : pairs) {
        if (pair->name == name)
            return pair;
    }
    return QSharedPointer<NamePair>();
}

namespace {
const NamePair* findPair(const QVector<NamePair>& pairs, const QString& name)
{
    for (const NamePair& pair : pairs) {
        if (pair.name == name)
            return &pair;
    }
    return nullptr;
}
} // namespace

bool GetNextLevelNodeInfo(const QString& target, const QString& base, int& depth, int& index)
{
    if (target.size() <= base.size())
        return false;
    QString rest = target.mid(base.size() + 1);
    int star = rest.indexOf(QLatin1Char('*'));
    if (star >= 0)
        rest = rest.left(star);
    return parseNodeIdSegment(rest, depth, index);
}

// ------------------------------------------------------------------ XmlNode

XmlNode::XmlNode()
    : nameSpace(QStringLiteral("ofd"))
{
}

XmlNode::~XmlNode() {}

QSharedPointer<XmlNode> XmlNode::Create(const QString& name)
{
    // One allocation for the node and its count: a page has many nodes.
    QSharedPointer<XmlNode> node = QSharedPointer<XmlNode>::create();
    node->SetCurrent(node);
    node->SetName(name);
    return node;
}

QSharedPointer<XmlNode> XmlNode::FromData(const QByteArray& bytes, QList<QString>& names)
{
    XmlNodeParse parse;
    OfdXmlStreamReader reader(bytes);
    parse.ParseXml(reader, false, &names);
    return parse.DetachHeaderNode();
}

QSharedPointer<XmlNode> XmlNode::FromData(const QByteArray& bytes)
{
    QList<QString> names;
    return FromData(bytes, names);
}

QSharedPointer<XmlNode> XmlNode::FromData(const QByteArray& bytes, const QString& a)
{
    QList<QString> names;
    names << a;
    return FromData(bytes, names);
}

QSharedPointer<XmlNode> XmlNode::FromData(const QByteArray& bytes, const QString& a,
                                          const QString& b)
{
    QList<QString> names;
    names << a << b;
    return FromData(bytes, names);
}

void XmlNode::SetQualifiedName(const QString& qname)
{
    const int colon = qname.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        name = qname;
        return;
    }
    nameSpace = qname.left(colon);
    name = qname.mid(colon + 1);
}

void XmlNode::SetNameSpaceAttr(const QVector<QXmlStreamNamespaceDeclaration>& declarations)
{
    for (const QXmlStreamNamespaceDeclaration& d : declarations) {
        nameSpaceAttrs.append(QSharedPointer<NamePair>::create(d.prefix().toString(),
                                                               d.namespaceUri().toString()));
    }
}

// ---- attributes

void XmlNode::AddAttr(const QString& attrName, const QString& value)
{
    attrs.append(NamePair(attrName, value));
}

QList<QSharedPointer<NamePair> > XmlNode::GetAttrs() const
{
    QList<QSharedPointer<NamePair> > copy;
    copy.reserve(attrs.size());
    for (const NamePair& pair : attrs)
        copy.append(QSharedPointer<NamePair>::create(pair.name, pair.value));
    return copy;
}

void XmlNode::AddAttrIfNotEmpty(const QString& attrName, const QString& value)
{
    if (!value.isEmpty())
        AddAttr(attrName, value);
}

void XmlNode::AddAttr(const QString& attrName, int value)
{
    AddAttr(attrName, QString::number(value));
}

void XmlNode::AddAttr(const QString& attrName, float value)
{
    AddAttr(attrName, gFormat(double(value)));
}

void XmlNode::AddAttrBool(const QString& attrName, bool value)
{
    AddAttr(attrName, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void XmlNode::AddAttrDateTime(const QString& attrName, const QDateTime& value)
{
    AddAttr(attrName, QtHelper::DatetimeToString(value));
}

void XmlNode::SetAttr(const QString& attrName, const QString& value)
{
    for (NamePair& pair : attrs) {
        if (pair.name == attrName) {
            pair.value = value;
            return;
        }
    }
        AddAttr(attrName, value);
}

void XmlNode::SetAttr(const QString& attrName, int value)
{
    SetAttr(attrName, QString::number(value));
}

void XmlNode::SetAttr(const QString& attrName, double value, int precision)
{
    if (precision <= 0)
        SetAttr(attrName, gFormat(value));
    else
        SetAttr(attrName, QString::number(value, 'f', precision));
}

bool XmlNode::RemoveAttr(const QString& attrName)
{
    for (int i = 0; i < attrs.size(); ++i) {
        if (attrs.at(i).name == attrName) {
            attrs.remove(i);
            return true;
        }
    }
    return false;
}

QString XmlNode::GetAttr(const QString& attrName) const
{
    const NamePair* pair = findPair(attrs, attrName);
    if (!pair)
        return QString();
    return pair->value.isNull() ? QString(QLatin1String("")) : pair->value;
}

QString XmlNode::GetAttr(const QString& attrName, const QString& def) const
{
    QString value = GetAttr(attrName);
    return value.isNull() ? def : value;
}

bool XmlNode::GetAttr_Bool(const QString& attrName, bool def) const
{
    QString value = GetAttr(attrName);
    if (value.isNull())
        return def;
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int XmlNode::GetAttr_Int(const QString& attrName, int def) const
{
    QString value = GetAttr(attrName);
    if (value.isNull())
        return def;
    return value.toInt(nullptr, 10);
}

float XmlNode::GetAttr_Float(const QString& attrName, float def) const
{
    QString value = GetAttr(attrName);
    if (value.isNull())
        return def;
    return value.toFloat();
}

double XmlNode::GetAttr_Double(const QString& attrName, double def) const
{
    QString value = GetAttr(attrName);
    if (value.isNull())
        return def;
    return value.toDouble();
}

// ---- children

void XmlNode::appendChildNode(const QSharedPointer<XmlNode>& child, bool number)
{
    child->SetParent(current.toStrongRef());
    children.append(child);
    if (number)
        child->SetNodeId(GetNodeLevel() + 1, children.size() - 1);
}

QSharedPointer<XmlNode> XmlNode::AddChild(QSharedPointer<XmlNode> child, bool number)
{
    if (child.isNull())
        return child;
    appendChildNode(child, number);
    return child;
}

QSharedPointer<XmlNode> XmlNode::AddChild(const QString& childName, const QString& childText,
                                          bool number)
{
    QSharedPointer<XmlNode> child = Create(childName);
    if (!childText.isEmpty())
        child->SetText(childText);
    return AddChild(child, number);
}

QSharedPointer<XmlNode> XmlNode::AddChildByName(const QString& childName, bool number)
{
    return AddChild(childName, QString(), number);
}

QSharedPointer<XmlNode> XmlNode::SetChild(const QString& childName, const QString& childText)
{
    QSharedPointer<XmlNode> child = GetChildByName(childName);
    if (child) {
        if (!childText.isEmpty())
            child->SetText(childText);
        return child;
    }
    return AddChild(childName, childText, true);
}

QSharedPointer<XmlNode> XmlNode::GetOrCreateChildByName(const QString& childName, bool& created)
{
    created = false;
    QSharedPointer<XmlNode> child = GetChildByName(childName);
    if (child)
        return child;
    created = true;
    return AddChild(childName, QString(), true);
}

QSharedPointer<XmlNode> XmlNode::GetChildByName(const QString& childName) const
{
    for (const QSharedPointer<XmlNode>& child : children) {
        if (child->name == childName)
            return child;
    }
    return QSharedPointer<XmlNode>();
}

QSharedPointer<XmlNode> XmlNode::GetChildByName(const QString& a, const QString& b) const
{
    QSharedPointer<XmlNode> first = GetChildByName(a);
    if (!first)
        return first;
    return first->GetChildByName(b);
}

int XmlNode::GetAllChildByName(const QString& childName,
                               QList<QSharedPointer<XmlNode> >& list) const
{
    for (const QSharedPointer<XmlNode>& child : children) {
        if (child->name == childName)
            list.append(child);
    }
    return list.size();
}

QList<QSharedPointer<XmlNode> > XmlNode::GetAllChildByName(const QString& childName) const
{
    QList<QSharedPointer<XmlNode> > list;
    GetAllChildByName(childName, list);
    return list;
}

QSharedPointer<XmlNode> XmlNode::GetChildByAttrId(const QString& childName,
                                                  const QString& id) const
{
    for (const QSharedPointer<XmlNode>& child : children) {
        if ((childName.isEmpty() || child->name == childName) && child->GetAttr(kIdAttr) == id)
            return child;
    }
    return QSharedPointer<XmlNode>();
}

QSharedPointer<XmlNode> XmlNode::RemoveChildByName(const QString& childName)
{
    for (int i = 0; i < children.size(); ++i) {
        if (children[i]->name == childName)
            return children.takeAt(i);
    }
    return QSharedPointer<XmlNode>();
}

bool XmlNode::RemoveFromParent()
{
    QSharedPointer<XmlNode> p = parent.toStrongRef();
    if (!p)
        return false;
    for (int i = 0; i < p->children.size(); ++i) {
        if (p->children[i].data() == this) {
            p->children.removeAt(i);
            return true;
        }
    }
    return false;
}

// ---- NodeId and tree search

void XmlNode::SetNodeId(int depth, int index)
{
    // Made in one allocation of the exact size: a page holds a NodeId for
    // every element.
    char own[32];
    const int ownSize = qsnprintf(own, sizeof own, "%d:%d", depth, index);
    QSharedPointer<XmlNode> p = parent.toStrongRef();
    QString id;
    id.reserve((p ? p->nodeId.size() + 1 : 0) + ownSize);
    if (p) {
        id.append(p->nodeId);
        id.append(QLatin1Char('*'));
    }
    id.append(QLatin1String(own, ownSize));
    nodeId = id;
    for (int i = 0; i < children.size(); ++i)
        children[i]->SetNodeId(depth + 1, i);
}

bool XmlNode::GetNodeInfo(int& depth, int& index) const
{
    const int star = nodeId.lastIndexOf(QLatin1Char('*'));
    return parseNodeIdSegment(star >= 0 ? nodeId.mid(star + 1) : nodeId, depth, index);
}

int XmlNode::GetNodeLevel() const
{
    int depth = 0, index = 0;
    if (!GetNodeInfo(depth, index))
        return -1;
    return depth;
}

QSharedPointer<XmlNode> XmlNode::GetNodeById(const QString& id)
{
    if (nodeId == id)
        return current.toStrongRef();
    if (id.size() < nodeId.size())
        return QSharedPointer<XmlNode>();
    const QList<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->GetNodeById(id);
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

void XmlNode::GetNode(QList<QSharedPointer<XmlNode> >& list, const QString& id, int index)
{
    if (nodeId == id) {
        if (index < 0)
            list.append(children);
        else if (index < children.size())
            list.append(children[index]);
    }
    if (nodeId.size() < id.size()) {
        const QList<QSharedPointer<XmlNode> > copy = children;
        for (const QSharedPointer<XmlNode>& child : copy)
            child->GetNode(list, id, index);
    }
}

QSharedPointer<XmlNode> XmlNode::GetNodeById(const QString& id, const QString& childName)
{
    QSharedPointer<XmlNode> node = GetNodeById(id);
    if (!node)
        return node;
    return node->GetChildByName(childName);
}

QSharedPointer<XmlNode> XmlNode::GetNodeById(const QString& id, int index)
{
    QSharedPointer<XmlNode> node = GetNodeById(id);
    if (!node || index < 0 || index >= node->children.size())
        return QSharedPointer<XmlNode>();
    return node->children[index];
}

QSharedPointer<XmlNode> XmlNode::GetNodeByName(const QString& nodeName, XmlNodeSearchLevel level)
{
    if (name == nodeName)
        return current.toStrongRef();
    XmlNodeSearchLevel next = level.GetNextLevel();
    if (!next.IsValidate())
        return QSharedPointer<XmlNode>();
    const QList<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->GetNodeByName(nodeName, next);
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

QSharedPointer<XmlNode> XmlNode::GetNodeByAttrId(const QString& nodeName, const QString& id)
{
    if (name == nodeName && GetAttr(kIdAttr) == id)
        return current.toStrongRef();
    const QList<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->GetNodeByAttrId(nodeName, id);
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

QSharedPointer<XmlNode> XmlNode::GetOrCreateNode(const QString& id, bool& created)
{
    created = false;
    if (nodeId == id)
        return current.toStrongRef();
    if (!id.startsWith(nodeId + QLatin1Char('*')))
        return QSharedPointer<XmlNode>();

    QSharedPointer<XmlNode> node = current.toStrongRef();
    if (!node)
        return node;
    for (;;) {
        QSharedPointer<XmlNode> next;
        for (const QSharedPointer<XmlNode>& child : qAsConst(node->children)) {
            if (child->nodeId == id)
                return child;
            if (id.startsWith(child->nodeId + QLatin1Char('*'))) {
                next = child;
                break;
            }
        }
        if (next) {
            node = next;
            continue;
        }
        int depth = 0, index = 0;
        if (!GetNextLevelNodeInfo(id, node->nodeId, depth, index) || index < 0)
            return QSharedPointer<XmlNode>();
        while (node->children.size() <= index) {
            QSharedPointer<XmlNode> child = Create();
            node->appendChildNode(child, false);
            child->SetNodeId(depth, node->children.size() - 1);
            created = true;
        }
        node = node->children[index];
        if (node->nodeId == id)
            return node;
        if (!id.startsWith(node->nodeId + QLatin1Char('*')))
            return QSharedPointer<XmlNode>(); // the existing child does not lead there
    }
}

// ---- writing

QString XmlNode::CreateXml(bool indent)
{
    return CreateDocument(indent, false);
}

QString XmlNode::CreateXmlToPlainTxt(bool indent)
{
    return CreateDocument(indent, true);
}

QString XmlNode::CreateDocument(bool indent, bool plain)
{
    plainText = plain;
    QList<QString> declared;
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    AppendXml(declared, out, indent);
    return out;
}

void XmlNode::AppendXml(QList<QString>& declared, QString& out, bool indent)
{
    CreateXmlStart(declared, out, indent);
    if (!children.isEmpty()) {
        for (const QSharedPointer<XmlNode>& child : qAsConst(children))
            child->AppendXml(declared, out, indent);
    } else {
        out.append(plainText ? text : XmlStringEscape(text));
    }
    CreateXmlEnd(out, indent);
}

void XmlNode::CreateXmlStart(QList<QString>& declared, QString& out, bool indent)
{
    if (indent)
        AppendIndent(out);
    out.append(QStringLiteral("<%1:%2").arg(nameSpace, name));
    if (!nameSpaceUrl.isEmpty() && !declared.contains(nameSpaceUrl)) {
        out.append(QStringLiteral(" xmlns:%1=\"%2\"").arg(nameSpace, nameSpaceUrl));
        declared.append(nameSpaceUrl);
    }
    for (const QSharedPointer<NamePair>& d : qAsConst(nameSpaceAttrs)) {
        if (declared.contains(d->value))
            continue;
        if (d->name.isEmpty())
            out.append(QStringLiteral(" xmlns=\"%1\"").arg(d->value));
        else
            out.append(QStringLiteral(" xmlns:%1=\"%2\"").arg(d->name, d->value));
        declared.append(d->value);
    }
    for (const NamePair& a : qAsConst(attrs)) {
        out.append(QLatin1Char(' '));
        out.append(a.name);
        out.append(QLatin1String("=\""));
        out.append(plainText ? a.value : XmlAttrEscape(a.value));
        out.append(QLatin1Char('"'));
    }
    out.append(QLatin1Char('>'));
    if (!children.isEmpty())
        out.append(kNewLine);
}

void XmlNode::CreateXmlEnd(QString& out, bool)
{
    out.append(QStringLiteral("</%1:%2>\r\n").arg(nameSpace, name));
}

void XmlNode::AppendIndent(QString& out)
{
    const int level = GetNodeLevel();
    for (int i = 0; i < level; ++i)
        out.append(QLatin1Char('\t'));
}
