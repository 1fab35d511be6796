#ifndef XMLNODE_H
#define XMLNODE_H

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>
#include <QXmlStreamNamespaceDeclaration>

// One attribute {name, value}, or a namespace declaration {prefix, URI}.
struct NamePair
{
    NamePair() {}
    NamePair(const QString& n, const QString& v) : name(n), value(v) {}
    QString name;
    QString value;
};
Q_DECLARE_TYPEINFO(NamePair, Q_MOVABLE_TYPE);

// The attributes of one node, in order, in one block made to their number:
// a page holds hundreds of thousands of nodes with a few attributes each.
class XmlAttributes
{
public:
    XmlAttributes() {}
    XmlAttributes(const XmlAttributes& other);
    XmlAttributes& operator=(const XmlAttributes& other);
    ~XmlAttributes();

    int size() const { return d ? d->size : 0; }
    bool isEmpty() const { return size() == 0; }
    const NamePair& at(int i) const { return d->pairs()[i]; }
    const NamePair* begin() const { return d ? d->pairs() : nullptr; }
    const NamePair* end() const { return d ? d->pairs() + d->size : nullptr; }
    NamePair* begin() { return d ? d->pairs() : nullptr; }
    NamePair* end() { return d ? d->pairs() + d->size : nullptr; }
    // Room for count pairs in all.
    void reserve(int count);
    void append(const NamePair& pair);
    void remove(int i);

private:
    struct Block
    {
        int size;
        int capacity;
        NamePair* pairs() { return reinterpret_cast<NamePair*>(this + 1); }
        const NamePair* pairs() const { return reinterpret_cast<const NamePair*>(this + 1); }
    };
    Block* d = nullptr;
};

// The first pair of that exact name in an attribute list; null when none.
QSharedPointer<NamePair> FindNamePair(const QList<QSharedPointer<NamePair> >& pairs, const QString& name);

// How deep a name search goes: 0 this node, 1 also its children, 2 two
// levels down, -2 the whole subtree.
class XmlNodeSearchLevel
{
public:
    explicit XmlNodeSearchLevel(int l) : level(l) {}
    static XmlNodeSearchLevel CreateCurrent() { return XmlNodeSearchLevel(0); }
    static XmlNodeSearchLevel CreateNext() { return XmlNodeSearchLevel(1); }
    static XmlNodeSearchLevel CreateNext2() { return XmlNodeSearchLevel(2); }
    static XmlNodeSearchLevel CreateInfinity() { return XmlNodeSearchLevel(-2); }
    XmlNodeSearchLevel GetNextLevel() const
    {
        return XmlNodeSearchLevel(level >= 0 ? level - 1 : level);
    }
    bool IsValidate() const { return level == -2 || level >= 0; }

    int level;
};

// The in-memory form of every XML part, read and written.
//
// A node keeps prefix, local name, namespace URI, text, attributes in
// insertion order, children, the namespace declarations read on it and a
// positional NodeId ("0:0*1:3*2:0": depth:index segments from the root).
// Ids are not kept up to date: a node moved, removed or whose parent's id was
// set by hand keeps the id it had; numbering a node numbers its subtree.
// Names match by local name, case-sensitively. Every node put under a
// QSharedPointer needs SetCurrent(node) so it can hand itself out and parent
// its children; nodes made here and by the parser have it.
class XmlNode
{
public:
    XmlNode();
    ~XmlNode();

    // Creates a node with its self link set (prefix "ofd").
    static QSharedPointer<XmlNode> Create(const QString& name = QString());

    // ---- parsing (the tree of the first element; null when there is none)
    static QSharedPointer<XmlNode> FromData(const QByteArray& bytes, QList<QString>& names);
    static QSharedPointer<XmlNode> FromData(const QByteArray& bytes);
    static QSharedPointer<XmlNode> FromData(const QByteArray& bytes, const QString& a);
    static QSharedPointer<XmlNode> FromData(const QByteArray& bytes, const QString& a,
                                            const QString& b);

    // ---- naming and content
    void SetName(const QString& value) { name = value; }
    QString GetName() const { return name; }
    void SetNameSpace(const QString& value) { nameSpace = value; }
    QString GetNameSpace() const { return nameSpace; }
    void SetOfdNameSpace() { nameSpace = QStringLiteral("ofd"); }
    void SetNameSpaceUrl(const QString& value) { nameSpaceUrl = value; }
    QString GetNameSpaceUrl() const { return nameSpaceUrl; }
    bool IsHaveNameSpaceUrl() const { return !nameSpaceUrl.isEmpty(); }
    void SetQualifiedName(const QString& qname);
    void SetText(const QString& value) { text = value; }
    QString GetText() const { return text; }
    bool IsHaveText() const { return !text.isEmpty(); }
    void SetNodeId(const QString& value);
    QString GetNodeId() const;
    void SetCurrent(const QSharedPointer<XmlNode>& self) { current = self; }
    QSharedPointer<XmlNode> GetCurrent() const { return current.toStrongRef(); }
    void SetParent(const QSharedPointer<XmlNode>& p);
    QSharedPointer<XmlNode> GetParent() const { return parent.toStrongRef(); }
    void SetNameSpaceAttr(const QVector<QXmlStreamNamespaceDeclaration>& declarations);
    const QList<QSharedPointer<NamePair> >& GetNameSpaceAttrs() const { return nameSpaceAttrs; }

    // ---- attributes (first of a name wins)
    void AddAttr(const QString& name, const QString& value);
    void AddAttrIfNotEmpty(const QString& name, const QString& value);
    void AddAttr(const QString& name, int value);
    void AddAttr(const QString& name, float value);
    void AddAttrBool(const QString& name, bool value);
    void AddAttrDateTime(const QString& name, const QDateTime& value);
    void SetAttr(const QString& name, const QString& value);
    void SetAttr(const QString& name, int value);
    void SetAttr(const QString& name, double value, int precision);
    // Removes the first attribute of that name; false when there is none.
    bool RemoveAttr(const QString& name);
    QString GetAttr(const QString& name) const;
    QString GetAttr(const QString& name, const QString& def) const;
    bool GetAttr_Bool(const QString& name, bool def) const;
    int GetAttr_Int(const QString& name, int def) const;
    float GetAttr_Float(const QString& name, float def) const;
    double GetAttr_Double(const QString& name, double def) const;
    QString GetAttr_ID() const { return GetAttr(QStringLiteral("ID")); }
    QString GetAttr_Boundary() const { return GetAttr(QStringLiteral("Boundary")); }
    QString GetAttr_CTM() const { return GetAttr(QStringLiteral("CTM")); }
    QString GetAttr_BaseLoc() const { return GetAttr(QStringLiteral("BaseLoc")); }
    // A copy of the attributes in order: changing a pair does not change the
    // node (use SetAttr).
    QList<QSharedPointer<NamePair> > GetAttrs() const;
    // The attributes in order, as the node keeps them (no copy).
    const XmlAttributes& Attributes() const { return attrs; }
    // Room for that many attributes, before adding them.
    void ReserveAttrs(int count) { attrs.reserve(count); }

    // ---- children
    QSharedPointer<XmlNode> AddChild(QSharedPointer<XmlNode> child, bool number);
    QSharedPointer<XmlNode> AddChild(const QString& name, const QString& text, bool number);
    QSharedPointer<XmlNode> AddChildByName(const QString& name, bool number);
    QSharedPointer<XmlNode> SetChild(const QString& name, const QString& text);
    QSharedPointer<XmlNode> GetOrCreateChildByName(const QString& name, bool& created);
    QSharedPointer<XmlNode> GetChildByName(const QString& name) const;
    QSharedPointer<XmlNode> GetChildByName(const QString& a, const QString& b) const;
    bool IsHaveChildName(const QString& name) const { return !GetChildByName(name).isNull(); }
    int GetAllChildByName(const QString& name, QList<QSharedPointer<XmlNode> >& list) const;
    QList<QSharedPointer<XmlNode> > GetAllChildByName(const QString& name) const;
    QSharedPointer<XmlNode> GetChildByAttrId(const QString& name, const QString& id) const;
    QSharedPointer<XmlNode> RemoveChildByName(const QString& name);
    bool RemoveFromParent();
    const QVector<QSharedPointer<XmlNode> >& GetChildren() const { return children; }
    int GetChildCount() const { return children.size(); }
    // Gives back the room the children list has beyond its children, once
    // no more are coming (the parser, at the end of an element).
    void FitChildren() { children.squeeze(); }

    // ---- NodeId and tree search
    void SetNodeId(int depth, int index);
    void ResetNodeId() { SetNodeId(0, 0); }
    bool GetNodeInfo(int& depth, int& index) const;
    int GetNodeLevel() const;
    QSharedPointer<XmlNode> GetNodeById(const QString& id);
    void GetNode(QList<QSharedPointer<XmlNode> >& list, const QString& id, int index);
    QSharedPointer<XmlNode> GetNodeById(const QString& id, const QString& name);
    QSharedPointer<XmlNode> GetNodeById(const QString& id, int index);
    QSharedPointer<XmlNode> GetNodeByName(const QString& name, XmlNodeSearchLevel level);
    QSharedPointer<XmlNode> GetNodeByAttrId(const QString& name, const QString& id);
    QSharedPointer<XmlNode> GetOrCreateNode(const QString& id, bool& created);

    // ---- writing
    // The declaration line and the element with its subtree: TAB indentation
    // by NodeId depth, CR LF line ends, never self-closing. Namespaces are
    // declared where an element's prefix is not yet bound to its URI in
    // that element's scope (a node without a URI takes what its prefix is
    // bound to around it; "ofd" unbound gets the OFD namespace), and the
    // declarations read with a node are kept where they bind something new.
    QString CreateXml(bool indent);
    // The same, with this node's own attribute values and text unescaped.
    QString CreateXmlToPlainTxt(bool indent);
    // scope: the {prefix, URI} bindings in force around the node, innermost
    // last; the node's own come and go with it.
    void AppendXml(QVector<NamePair>& scope, QString& out, bool indent);
    void CreateXmlStart(QVector<NamePair>& scope, QString& out, bool indent);
    void CreateXmlEnd(QString& out, bool indent);
    void AppendIndent(QString& out);
    // "prefix:name", or the name alone without a prefix.
    QString QualifiedName() const;

private:
    // How the NodeId is held. A page numbers hundreds of thousands of
    // nodes, so a numbered node keeps its own "depth:index" and makes the
    // rest from its parent's id on demand; it keeps a text instead wherever
    // that would no longer give the id it was given (set by hand, its parent
    // renamed, itself moved or removed, its parent gone).
    enum IdKind : quint8 {
        IdNone,        // never numbered: a null id
        IdOwn,         // numbered without a parent: "depth:index"
        IdUnderParent, // the parent's id, "*", "depth:index"; in the parent's children
        IdText         // idValue.text
    };

    void appendChildNode(const QSharedPointer<XmlNode>& child, bool number);
    // Numbers this node, then its children after it. listed: this node is
    // known to be among its parent's children.
    void Renumber(int depth, int index, bool listed);
    // Every node below has the node that lists it as its parent.
    bool IsPlainSubtree() const;
    void FreezeSubtree();
    void NumberAsText(int depth, int index);
    // Renumber for a plain subtree: ids made on demand.
    void Number(int depth, int index, bool listed);
    // Makes the id a text of its own, as it is now.
    void KeepIdAsText();
    // The id of child, a child of this node whose id is ownId.
    QString ChildId(const XmlNode& child, const QString& ownId) const;
    QSharedPointer<XmlNode> FindById(const QString& id, const QString& ownId);
    void FindNodes(QList<QSharedPointer<XmlNode> >& list, const QString& id, int index,
                   const QString& ownId);
    // The declaration line and the element, this node's own values escaped
    // or (plain) as they are.
    QString CreateDocument(bool indent, bool plain);

    QString nameSpaceUrl;
    QString nameSpace;
    QString name;
    QString text;
    XmlAttributes attrs;
    QVector<QSharedPointer<XmlNode> > children;
    QWeakPointer<XmlNode> current;
    QWeakPointer<XmlNode> parent;
    QList<QSharedPointer<NamePair> > nameSpaceAttrs;
    // The id as text (IdText) or as this node's own segment (IdOwn,
    // IdUnderParent), never both: they share their room.
    struct IdSegment
    {
        int depth;
        int index;
    };
    union IdValue {
        IdValue() : segment{0, 0} {}
        ~IdValue() {}
        IdSegment segment;
        QString text;
    };
    void SetIdText(const QString& value);
    void SetIdSegment(IdKind kind, int depth, int index);
    IdValue idValue;
    IdKind idKind = IdNone;
    bool plainText = false;
};

// The segment of target that follows base ("depth:index"); false when there
// is none or it is malformed.
bool GetNextLevelNodeInfo(const QString& target, const QString& base, int& depth, int& index);

// True when the text needs escaping in XML output.
bool IsNeedEscape(const QString& text);
// The text without the characters XML 1.0 forbids (controls other than TAB,
// LF and CR, U+FFFE, U+FFFF) and without unpaired surrogates.
QString XmlValidChars(const QString& text);
// Text content as XML: the predefined entities for " & < >, characters XML 1.0
// forbids dropped.
QString XmlStringEscape(const QString& text);
// An attribute value as XML: as XmlStringEscape, and CR, LF and TAB as
// character references so they survive attribute-value normalisation.
QString XmlAttrEscape(const QString& text);

#endif // XMLNODE_H
