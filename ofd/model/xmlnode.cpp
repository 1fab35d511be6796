/*
 * Implements an XML element tree: nodes, attributes, node ids, lookups and serialization.
 * Attributes sit in one growable block holding a count, a capacity and the pairs, with no heap
 * object per pair. A node id is "depth:index" segments joined by '*'. A node stores either its own
 * segment, a segment to follow its parent's id, or a fixed text. Ids built from the parent are
 * computed on demand by walking up the parent links. Before anything moves a node, renames a
 * parent or destroys one, the affected id is frozen into text so it stays as it was. Writing goes
 * CreateDocument, then AppendXml recursively, then CreateXmlStart/CreateXmlEnd, with a stack of
 * namespace bindings passed down and trimmed on the way back.
 */
#include "ofd/model/xmlnode.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/xmlnodeparse.h"

#include "common/qthelper.h"

#include <QVarLengthArray>

#include <new>
#include <utility>

namespace {

const QString kIdAttr = QStringLiteral("ID");
const QString kNewLine = QStringLiteral("\r\n");

// Characters XML 1.0 does not allow anywhere in a document.
inline bool isForbiddenXmlChar(ushort u)
{
    // Control characters below 0x20 are forbidden except tab, line feed and carriage return: 0x1
    // is dropped, 0x9 is kept.
    if (u < 0x20)
        return u != 0x9 && u != 0xA && u != 0xD;
    // The noncharacters U+FFFE and U+FFFF are forbidden too; surrogates are handled by the
    // callers, not here.
    return u == 0xFFFE || u == 0xFFFF;
}

QString gFormat(double value)
{
    // QString::arg's 'g' form with the default precision of 6 digits.
    return QStringLiteral("%1").arg(value);
}

// Forbidden characters are dropped first, then markup characters are escaped. In attribute mode
// tab and line feed also become character references, so a reader that normalizes attribute values
// keeps them: "a\nb" is written "a&#10;b" in an attribute but left as is in text.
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
        // Carriage return is always written as a reference, because a reader would otherwise turn
        // it into a line feed.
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
    // KeepEmptyParts makes "3:" two parts, read as depth 3 and index 0, while "1:2:3" fails with
    // three parts. toInt gives 0 for non-digits, so "a:b" succeeds as 0:0.
    const QStringList parts = segment.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    depth = parts[0].toInt(nullptr, 10);
    index = parts[1].toInt(nullptr, 10);
    return true;
}

// Attribute values also need the slow path for tab, line feed and carriage return, which text
// keeps literally.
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

// A surrogate is kept only as a high-then-low pair. A lone high surrogate at the end, or a low one
// with no high before it, is dropped.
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

// A pre-scan so that escaping allocates only when needed. Any surrogate, even a valid pair, sends
// the text through escapeText, where valid pairs survive unchanged.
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

// Returns the first pair whose name matches exactly, or null when none does.
QSharedPointer<NamePair> FindNamePair(const QList<QSharedPointer<NamePair> >& pairs, const QString& name)
{
    for (const QSharedPointer<NamePair>& pair : pairs) {
        if (pair->name == name)
            return pair;
    }
    return QSharedPointer<NamePair>();
}

// ---- XmlAttributes

static_assert(sizeof(NamePair) % alignof(NamePair) == 0 && alignof(NamePair) <= 8,
              "the pairs follow the block's two ints");

// Reserves exactly the source's size, then copies the pairs in order.
XmlAttributes::XmlAttributes(const XmlAttributes& other)
{
    reserve(other.size());
    for (const NamePair& pair : other)
        append(pair);
}

// Copy-and-swap: the old block is released by the temporary's destructor.
XmlAttributes& XmlAttributes::operator=(const XmlAttributes& other)
{
    if (this != &other) {
        XmlAttributes copy(other);
        std::swap(d, copy.d);
    }
    return *this;
}

// Pairs were built with placement new, so each is destroyed by hand before the raw block goes back
// through operator delete, matching the operator new in reserve.
XmlAttributes::~XmlAttributes()
{
    if (!d)
        return;
    for (NamePair& pair : *this)
        pair.~NamePair();
    ::operator delete(d);
}

// Only grows, never shrinks. Pairs are moved into a fresh block laid out as the header followed by
// the pairs; each moved-from pair is destroyed before the old block is released.
void XmlAttributes::reserve(int count)
{
    if (count <= (d ? d->capacity : 0))
        return;
    Block* grown = static_cast<Block*>(::operator new(sizeof(Block) + size_t(count) * sizeof(NamePair)));
    grown->size = 0;
    grown->capacity = count;
    if (d) {
        for (NamePair& pair : *this) {
            new (grown->pairs() + grown->size) NamePair(std::move(pair));
            ++grown->size;
            pair.~NamePair();
        }
        ::operator delete(d);
    }
    d = grown;
}

void XmlAttributes::append(const NamePair& pair)
{
    const int count = size();
    if (!d || count == d->capacity) {
        const NamePair kept = pair; // pair may be one of this list's
        // Capacity doubles, starting at 1: appending the fourth pair into a capacity of 3 reserves
        // 6.
        reserve(count == 0 ? 1 : 2 * count);
        new (d->pairs() + count) NamePair(kept);
    } else {
        new (d->pairs() + count) NamePair(pair);
    }
    ++d->size;
}

// Shifts the later pairs one slot left by move assignment, then destroys the now-surplus last
// slot. i must be a valid index. Removing index 1 of [a, b, c] leaves [a, c].
void XmlAttributes::remove(int i)
{
    NamePair* pairs = begin();
    for (int k = i + 1; k < d->size; ++k)
        pairs[k - 1] = std::move(pairs[k]);
    pairs[d->size - 1].~NamePair();
    --d->size;
}

namespace {
// The returned pointer points into the block and is valid only until the next append or reserve.
const NamePair* findPair(const XmlAttributes& pairs, const QString& name)
{
    for (const NamePair& pair : pairs) {
        if (pair.name == name)
            return &pair;
    }
    return nullptr;
}
} // namespace

// Reads the segment right after base in target: skips base plus one separator, then cuts at the
// next '*'. Target "0:0*1:2*2:0" with base "0:0" gives "1:2*2:0", cut to "1:2": depth 1, index 2.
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

namespace {

// A node whose destructor is letting its children go. A child that lives on
// turns its id into text, and the parent's id may need the parents' that
// are being destroyed too; their weak links no longer answer, these do.
struct DyingNode
{
    // The dying node, its weak self link (compared against children's parent links), and the next
    // outer frame.
    const XmlNode* node;
    const QWeakPointer<XmlNode>* self;
    const DyingNode* up;
};
// Frames are chained through up while nested destructors run on this thread.
thread_local const DyingNode* dyingNodes = nullptr;

void appendSegment(QString& out, int depth, int index)
{
    char own[32];
    // Two ints and a colon need at most 23 characters, so 32 bytes always hold them.
    const int size = qsnprintf(own, sizeof own, "%d:%d", depth, index);
    out.append(QLatin1String(own, size));
}

} // namespace

XmlNode::XmlNode()
    : nameSpace(QStringLiteral("ofd"))
{
}

XmlNode::~XmlNode()
{
    // The children's ids may still be made from this node's id: it goes last.
    struct IdRelease
    {
        XmlNode* node;
        ~IdRelease()
        {
            if (node->idKind == IdText)
                node->idValue.text.~QString();
        }
    } release{this};
    // The IdRelease guard still runs on this early return.
    if (children.isEmpty())
        return;
    // Pushed so GetNodeId in a surviving child can still reach this node through its weak self
    // link, which no longer upgrades.
    DyingNode frame{this, &current, dyingNodes};
    dyingNodes = &frame;
    for (QSharedPointer<XmlNode>& child : children) {
        // Children whose ids do not come from this node are simply dropped.
        if (child->idKind != IdUnderParent || !(child->parent == current)) {
            child.reset();
            continue;
        }
        // If someone else still holds the child, its id is frozen into text here, while this
        // node's id can still be read.
        const QWeakPointer<XmlNode> watch = child;
        child.reset();
        const QSharedPointer<XmlNode> kept = watch.toStrongRef();
        if (kept)
            kept->KeepIdAsText();
    }
    // Pops the frame so outer destructors see their own chain.
    dyingNodes = frame.up;
}

QSharedPointer<XmlNode> XmlNode::Create(const QString& name)
{
    // One allocation for the node and its count: a page has many nodes.
    QSharedPointer<XmlNode> node = QSharedPointer<XmlNode>::create();
    // Stores the weak self link that children's parent links and the current.toStrongRef() calls
    // rely on.
    node->SetCurrent(node);
    node->SetName(name);
    return node;
}

// The names list is handed to the parser as given; the root comes from DetachHeaderNode.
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

// Splits at the first colon only: "ofd:Page" gives prefix "ofd" and name "Page", and "a:b:c" gives
// "a" and "b:c". Without a colon the prefix stays as it was.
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

// Each declaration is appended as a prefix-to-URI pair without deduplication; an empty prefix
// stands for the default namespace.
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
    // Appends even when the name already exists; SetAttr replaces instead.
    attrs.append(NamePair(attrName, value));
}

// Returns fresh copies, so changing them does not change the node.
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
    // 'g' form with 6 significant digits: 12.3456789f is written "12.3457".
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
        // Appended only when no pair with that name exists.
        AddAttr(attrName, value);
}

void XmlNode::SetAttr(const QString& attrName, int value)
{
    SetAttr(attrName, QString::number(value));
}

void XmlNode::SetAttr(const QString& attrName, double value, int precision)
{
    // Precision 0 or less uses the 'g' form; otherwise fixed point, so 1.5 with precision 2 gives
    // "1.50".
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

// Missing gives a null string; present gives a non-null string, even if empty. This lets callers
// tell an absent attribute from an empty one.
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
    // Only "true", in any case, reads as true: "1" is false. The default applies only when the
    // attribute is absent.
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int XmlNode::GetAttr_Int(const QString& attrName, int def) const
{
    const NamePair* pair = findPair(attrs, attrName);
    if (!pair)
        return def;
    // Most are a few plain digits (IDs, sizes, alphas): read directly; any
    // other form as QString::toInt reads it.
    const QString& value = pair->value;
    const int size = value.size();
    const int first = size > 0 && value.at(0) == QLatin1Char('-') ? 1 : 0;
    // Nine digits always fit in an int (999999999 < 2147483647), so the fast path cannot overflow.
    // "-42" sets first to 1 and returns -42. "+5", "12.5" and ten-digit values fall through to
    // toInt, which gives 0 on failure. A present but empty value also gives 0, not def.
    if (size > first && size - first <= 9) {
        int number = 0;
        int k = first;
        for (; k < size; ++k) {
            const ushort c = value.at(k).unicode();
            if (c < '0' || c > '9')
                break;
            number = number * 10 + (c - '0');
        }
        if (k == size)
            return first ? -number : number;
    }
    return value.toInt(nullptr, 10);
}

float XmlNode::GetAttr_Float(const QString& attrName, float def) const
{
    const NamePair* pair = findPair(attrs, attrName);
    // The default applies only to a missing attribute; a present one is always read by
    // OfdHelper::ReadFloat.
    return pair ? OfdHelper::ReadFloat(pair->value) : def;
}

double XmlNode::GetAttr_Double(const QString& attrName, double def) const
{
    const NamePair* pair = findPair(attrs, attrName);
    return pair ? OfdHelper::ReadDouble(pair->value) : def;
}

// ---- children

void XmlNode::SetParent(const QSharedPointer<XmlNode>& p)
{
    // A node whose id follows its parent's is frozen before the link changes, so it keeps the id
    // it had under the old parent.
    if (idKind == IdUnderParent && !(parent == p.toWeakRef()))
        KeepIdAsText();
    parent = p;
}

void XmlNode::appendChildNode(const QSharedPointer<XmlNode>& child, bool number)
{
    // The parent link is this node's own weak self link.
    child->SetParent(current.toStrongRef());
    // Most elements have one child or none: room for exactly one first.
    if (children.isEmpty())
        children.reserve(1);
    children.append(child);
    if (number)
        child->Renumber(GetNodeLevel() + 1, children.size() - 1, true);
}

QSharedPointer<XmlNode> XmlNode::AddChild(QSharedPointer<XmlNode> child, bool number)
{
    // A null child is returned as is and nothing is added.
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

// An existing child keeps its text when childText is empty.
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

// Appends to list without clearing it and returns the list's total size, entries already there
// included.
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

// An empty childName matches children of any name.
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
        if (children[i]->name == childName) {
            // Frozen while the child still derives its id from here, so the removed child keeps
            // its id. The remaining siblings keep their index segments unchanged.
            if (children[i]->idKind == IdUnderParent && children[i]->parent == current)
                children[i]->KeepIdAsText();
            return children.takeAt(i);
        }
    }
    return QSharedPointer<XmlNode>();
}

// Fails when the parent is gone or does not list this node. The parent link itself is left in
// place.
bool XmlNode::RemoveFromParent()
{
    QSharedPointer<XmlNode> p = parent.toStrongRef();
    if (!p)
        return false;
    for (int i = 0; i < p->children.size(); ++i) {
        if (p->children[i].data() == this) {
            if (idKind == IdUnderParent)
                KeepIdAsText();
            p->children.removeAt(i);
            return true;
        }
    }
    return false;
}

// ---- NodeId and tree search

QString XmlNode::GetNodeId() const
{
    switch (idKind) {
    case IdNone:
        return QString();
    case IdText:
        return idValue.text;
    default:
        break;
    }
    // Up to the first node that holds its whole id, then down again.
    QVarLengthArray<const XmlNode*, 32> chain;
    const XmlNode* node = this;
    QString base;
    for (;;) {
        chain.append(node);
        if (node->idKind != IdUnderParent)
            break;
        const QSharedPointer<XmlNode> up = node->parent.toStrongRef();
        const XmlNode* next = up.data();
        // A parent whose weak link no longer upgrades may be one whose destructor is running; the
        // frames stacked by ~XmlNode are searched for it.
        for (const DyingNode* d = dyingNodes; next == nullptr && d != nullptr; d = d->up) {
            if (*d->self == node->parent)
                next = d->node;
        }
        if (next == nullptr)
            break; // cannot happen: a parent that goes turns its children's ids into text
        // A parent with a text id supplies the prefix; a parent with no id supplies none, so the
        // result starts with '*'.
        if (next->idKind == IdNone || next->idKind == IdText) {
            base = next->idKind == IdText ? next->idValue.text : QString();
            break;
        }
        node = next;
    }
    QString id = base;
    id.reserve(base.size() + chain.size() * 8);
    // Every link that follows its parent adds a '*' before its segment. Root 0:0 (own), child 1:2
    // and grandchild 2:0 give "0:0*1:2*2:0". Under a text id "X" the child gives "X*1:2".
    for (int i = chain.size() - 1; i >= 0; --i) {
        const XmlNode* link = chain[i];
        if (link->idKind == IdUnderParent)
            id.append(QLatin1Char('*'));
        appendSegment(id, link->idValue.segment.depth, link->idValue.segment.index);
    }
    return id;
}

// Children that follow this node are frozen with the old id before it changes.
void XmlNode::SetNodeId(const QString& value)
{
    // The children's ids were made from the old one.
    for (const QSharedPointer<XmlNode>& child : qAsConst(children)) {
        if (child->idKind == IdUnderParent && child->parent == current)
            child->KeepIdAsText();
    }
    SetIdText(value);
}

void XmlNode::KeepIdAsText()
{
    // The children's ids follow this one, which keeps its value.
    SetIdText(GetNodeId());
}

// Switching from a segment kind constructs the string in the union with placement new; an existing
// string is just assigned.
void XmlNode::SetIdText(const QString& value)
{
    if (idKind == IdText) {
        idValue.text = value;
        return;
    }
    new (&idValue.text) QString(value);
    idKind = IdText;
}

// Any string in the union is destroyed before the segment fields overwrite it.
void XmlNode::SetIdSegment(IdKind kind, int depth, int index)
{
    if (idKind == IdText)
        idValue.text.~QString();
    idKind = kind;
    idValue.segment.depth = depth;
    idValue.segment.index = index;
}

// listed is true only when the parent's child list holds this object. A node can keep a parent
// link after RemoveFromParent without being listed.
void XmlNode::SetNodeId(int depth, int index)
{
    const QSharedPointer<XmlNode> p = parent.toStrongRef();
    bool listed = false;
    if (p) {
        for (const QSharedPointer<XmlNode>& sibling : qAsConst(p->children)) {
            if (sibling.data() == this) {
                listed = true;
                break;
            }
        }
    }
    Renumber(depth, index, listed);
}

// A subtree where every parent link matches the listing parent is numbered as segments; otherwise
// it is frozen and numbered as text.
void XmlNode::Renumber(int depth, int index, bool listed)
{
    if (IsPlainSubtree()) {
        Number(depth, index, listed);
        return;
    }
    // A node listed under another than its parent takes its id after its
    // parent's as that stands when the walk reaches it: numbered already or
    // not yet. Ids made on demand would all read the new ones, so the
    // subtree is held as text first and numbered as text.
    FreezeSubtree();
    NumberAsText(depth, index);
}

// True when every descendant's parent link points to the node that lists it.
bool XmlNode::IsPlainSubtree() const
{
    for (const QSharedPointer<XmlNode>& child : children) {
        if (!(child->parent == current) || !child->IsPlainSubtree())
            return false;
    }
    return true;
}

void XmlNode::FreezeSubtree()
{
    if (idKind == IdUnderParent)
        KeepIdAsText();
    for (const QSharedPointer<XmlNode>& child : qAsConst(children))
        child->FreezeSubtree();
}

// This node's id is set before its children are numbered, so each child appends to the new value.
// Each node reads its own parent link, which may differ from the listing node.
void XmlNode::NumberAsText(int depth, int index)
{
    const QSharedPointer<XmlNode> p = parent.toStrongRef();
    QString id;
    if (p) {
        id = p->GetNodeId();
        id.append(QLatin1Char('*'));
    }
    appendSegment(id, depth, index);
    SetIdText(id);
    for (int i = 0; i < children.size(); ++i)
        children[i]->NumberAsText(depth + 1, i);
}

// A node without a parent owns its segment. A listed node stores a segment that follows its
// parent's id. Its children are always numbered as listed, their positions becoming the indexes.
void XmlNode::Number(int depth, int index, bool listed)
{
    const QSharedPointer<XmlNode> p = parent.toStrongRef();
    if (!p) {
        SetIdSegment(IdOwn, depth, index);
    } else if (listed) {
        SetIdSegment(IdUnderParent, depth, index);
    } else {
        // Not among its parent's children: nothing would tell it when the
        // parent's id changes. Read before this node changes: the parent's
        // id may be made from it.
        QString id = p->GetNodeId();
        id.append(QLatin1Char('*'));
        appendSegment(id, depth, index);
        SetIdText(id);
    }
    for (int i = 0; i < children.size(); ++i)
        children[i]->Number(depth + 1, i, true);
}

// A text id is parsed from its last segment: "0:0*1:3" gives depth 1, index 3. A node without an
// id gives false.
bool XmlNode::GetNodeInfo(int& depth, int& index) const
{
    if (idKind == IdOwn || idKind == IdUnderParent) {
        depth = idValue.segment.depth;
        index = idValue.segment.index;
        return true;
    }
    if (idKind != IdText)
        return false;
    const QString& nodeId = idValue.text;
    const int star = nodeId.lastIndexOf(QLatin1Char('*'));
    return parseNodeIdSegment(star >= 0 ? nodeId.mid(star + 1) : nodeId, depth, index);
}

// -1 when the node has no id or its text id does not parse.
int XmlNode::GetNodeLevel() const
{
    int depth = 0, index = 0;
    if (!GetNodeInfo(depth, index))
        return -1;
    return depth;
}

// Reuses the caller's known id instead of walking up again. This applies only to children that
// follow this node's id through their parent link.
QString XmlNode::ChildId(const XmlNode& child, const QString& ownId) const
{
    if (child.idKind != IdUnderParent || !(child.parent == current))
        return child.GetNodeId();
    QString id = ownId;
    id.append(QLatin1Char('*'));
    appendSegment(id, child.idValue.segment.depth, child.idValue.segment.index);
    return id;
}

QSharedPointer<XmlNode> XmlNode::GetNodeById(const QString& id)
{
    return FindById(id, GetNodeId());
}

// Depth-first; the node found first in pre-order wins.
QSharedPointer<XmlNode> XmlNode::FindById(const QString& id, const QString& ownId)
{
    if (ownId == id)
        return current.toStrongRef();
    // A branch stops once its id is already longer than the wanted one.
    if (id.size() < ownId.size())
        return QSharedPointer<XmlNode>();
    const QVector<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->FindById(id, ChildId(*child, ownId));
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

void XmlNode::GetNode(QList<QSharedPointer<XmlNode> >& list, const QString& id, int index)
{
    FindNodes(list, id, index, GetNodeId());
}

// Every node whose id matches contributes. A negative index adds all its children; an index past
// the end adds none. Descent continues only while ownId is shorter than id.
void XmlNode::FindNodes(QList<QSharedPointer<XmlNode> >& list, const QString& id, int index,
                        const QString& ownId)
{
    if (ownId == id) {
        if (index < 0) {
            for (const QSharedPointer<XmlNode>& child : qAsConst(children))
                list.append(child);
        } else if (index < children.size()) {
            list.append(children[index]);
        }
    }
    if (ownId.size() < id.size()) {
        const QVector<QSharedPointer<XmlNode> > copy = children;
        for (const QSharedPointer<XmlNode>& child : copy)
            child->FindNodes(list, id, index, ChildId(*child, ownId));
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

// Pre-order. The node itself is checked at any level; children are searched only while the next
// level is valid.
QSharedPointer<XmlNode> XmlNode::GetNodeByName(const QString& nodeName, XmlNodeSearchLevel level)
{
    if (name == nodeName)
        return current.toStrongRef();
    XmlNodeSearchLevel next = level.GetNextLevel();
    if (!next.IsValidate())
        return QSharedPointer<XmlNode>();
    const QVector<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->GetNodeByName(nodeName, next);
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

// Searches the whole subtree in pre-order, with no depth limit.
QSharedPointer<XmlNode> XmlNode::GetNodeByAttrId(const QString& nodeName, const QString& id)
{
    if (name == nodeName && GetAttr(kIdAttr) == id)
        return current.toStrongRef();
    const QVector<QSharedPointer<XmlNode> > list = children;
    for (const QSharedPointer<XmlNode>& child : list) {
        QSharedPointer<XmlNode> hit = child->GetNodeByAttrId(nodeName, id);
        if (hit)
            return hit;
    }
    return QSharedPointer<XmlNode>();
}

// Follows children whose ids are prefixes of id. When none matches, it creates empty children up
// to the index read from id's next segment. Node "0:0" with no children and id "0:0*1:2" gets
// children 1:0, 1:1 and 1:2, returns the last, and sets created.
QSharedPointer<XmlNode> XmlNode::GetOrCreateNode(const QString& id, bool& created)
{
    created = false;
    QString nodeId = GetNodeId();
    if (nodeId == id)
        return current.toStrongRef();
    if (!id.startsWith(nodeId + QLatin1Char('*')))
        return QSharedPointer<XmlNode>();

    QSharedPointer<XmlNode> node = current.toStrongRef();
    if (!node)
        return node;
    for (;;) {
        QSharedPointer<XmlNode> next;
        QString nextId;
        for (const QSharedPointer<XmlNode>& child : qAsConst(node->children)) {
            const QString childId = node->ChildId(*child, nodeId);
            if (childId == id)
                return child;
            if (id.startsWith(childId + QLatin1Char('*'))) {
                next = child;
                nextId = childId;
                break;
            }
        }
        if (next) {
            node = next;
            nodeId = nextId;
            continue;
        }
        int depth = 0, index = 0;
        // Stops when the next segment cannot be read or its index is negative.
        if (!GetNextLevelNodeInfo(id, nodeId, depth, index) || index < 0)
            return QSharedPointer<XmlNode>();
        while (node->children.size() <= index) {
            QSharedPointer<XmlNode> child = Create();
            node->appendChildNode(child, false);
            // The depth comes from id, not from this node's level.
            child->Number(depth, node->children.size() - 1, true);
            created = true;
        }
        const QSharedPointer<XmlNode> target = node->children[index];
        nodeId = node->ChildId(*target, nodeId);
        node = target;
        if (nodeId == id)
            return node;
        if (!id.startsWith(nodeId + QLatin1Char('*')))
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
    // Records the mode in this node's plainText, which AppendXml and CreateXmlStart read for this
    // node's own text and attributes.
    plainText = plain;
    QVector<NamePair> scope;
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    AppendXml(scope, out, indent);
    return out;
}

void XmlNode::AppendXml(QVector<NamePair>& scope, QString& out, bool indent)
{
    // Declarations made on this element bind only within it.
    const int outerBindings = scope.size();
    CreateXmlStart(scope, out, indent);
    // An element with children writes only the children and skips its own text.
    if (!children.isEmpty()) {
        for (const QSharedPointer<XmlNode>& child : qAsConst(children))
            child->AppendXml(scope, out, indent);
    } else {
        out.append(plainText ? text : XmlStringEscape(text));
    }
    CreateXmlEnd(out, indent);
    // Drops the bindings this element declared, so siblings do not inherit them.
    scope.resize(outerBindings);
}

namespace {

// The URI the prefix is bound to where scope ends; a null string when it
// is not bound (the empty prefix: no default namespace).
QString BoundUri(const QVector<NamePair>& scope, const QString& prefix)
{
    // Searching backwards makes the innermost binding win: with [("ofd","A"), ("ofd","B")] the
    // prefix "ofd" maps to "B".
    for (int i = scope.size() - 1; i >= 0; --i) {
        if (scope.at(i).name == prefix)
            return scope.at(i).value;
    }
    return QString();
}

bool IsUriBound(const QVector<NamePair>& scope, const QString& uri)
{
    for (int i = scope.size() - 1; i >= 0; --i) {
        // A URI counts as bound only through a prefix that no later binding shadows.
        if (scope.at(i).value == uri && BoundUri(scope, scope.at(i).name) == uri)
            return true;
    }
    return false;
}

void Declare(QVector<NamePair>& scope, int ownFrom, const QString& prefix, const QString& uri, QString& out)
{
    // An empty URI is allowed only for the empty prefix, where it writes xmlns="" to undeclare the
    // default namespace.
    if (!prefix.isEmpty() && uri.isEmpty())
        return; // a prefix cannot be unbound
    // Only the bindings added by this element (from ownFrom on) are checked, so an inner element
    // may rebind a prefix that an outer one bound.
    for (int i = ownFrom; i < scope.size(); ++i) {
        if (scope.at(i).name == prefix)
            return; // this element binds it already: the first binding stands
    }
    if (prefix.isEmpty())
        out.append(QStringLiteral(" xmlns=\"%1\"").arg(XmlAttrEscape(uri)));
    else
        out.append(QStringLiteral(" xmlns:%1=\"%2\"").arg(prefix, XmlAttrEscape(uri)));
    scope.append(NamePair(prefix, uri));
}

} // namespace

void XmlNode::CreateXmlStart(QVector<NamePair>& scope, QString& out, bool indent)
{
    if (indent)
        AppendIndent(out);
    out.append(QLatin1Char('<'));
    out.append(QualifiedName());
    const int ownFrom = scope.size();
    // The element's own namespace first: it must be the one its prefix
    // names here, whatever its siblings or the declarations read with it say.
    if (!nameSpaceUrl.isEmpty()) {
        // The namespace is declared only when the nearest binding of the prefix names a different
        // URI.
        if (BoundUri(scope, nameSpace) != nameSpaceUrl)
            Declare(scope, ownFrom, nameSpace, nameSpaceUrl, out);
    } else if (nameSpace.isEmpty()) {
        if (!BoundUri(scope, nameSpace).isEmpty())
            Declare(scope, ownFrom, nameSpace, QString(), out);
    } else if (BoundUri(scope, nameSpace).isNull() && nameSpace == QLatin1String("ofd")) {
        // A node made here under the default prefix, outside any part that
        // declares it.
        Declare(scope, ownFrom, nameSpace, QString::fromLatin1(OfdNameSpaceUri), out);
    }
    for (const QSharedPointer<NamePair>& d : qAsConst(nameSpaceAttrs)) {
        // Read elements keep a prefix ("ofd" where they had none), so a read
        // default namespace serves nothing once its URI has a prefix.
        if (d->name.isEmpty() && IsUriBound(scope, d->value))
            continue;
        // Read declarations are replayed only where they would change the binding in effect.
        if (BoundUri(scope, d->name) != d->value)
            Declare(scope, ownFrom, d->name, d->value, out);
    }
    // Attributes are written in stored order inside double quotes, which is why apostrophes are
    // never escaped.
    for (const NamePair& a : qAsConst(attrs)) {
        out.append(QLatin1Char(' '));
        out.append(a.name);
        out.append(QLatin1String("=\""));
        out.append(plainText ? a.value : XmlAttrEscape(a.value));
        out.append(QLatin1Char('"'));
    }
    out.append(QLatin1Char('>'));
    // A leaf's text follows its start tag directly, with no line break.
    if (!children.isEmpty())
        out.append(kNewLine);
}

void XmlNode::CreateXmlEnd(QString& out, bool)
{
    // Every closing tag ends with "\r\n", the same line ending as the declaration and start tags.
    out.append(QLatin1String("</"));
    out.append(QualifiedName());
    out.append(QLatin1String(">\r\n"));
}

QString XmlNode::QualifiedName() const
{
    return nameSpace.isEmpty() ? name : nameSpace + QLatin1Char(':') + name;
}

void XmlNode::AppendIndent(QString& out)
{
    // One tab per depth level, taken from the id rather than the actual nesting; a node with no id
    // (level -1) gets none.
    const int level = GetNodeLevel();
    for (int i = 0; i < level; ++i)
        out.append(QLatin1Char('\t'));
}
