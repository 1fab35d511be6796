#ifndef OFDXMLCUSTOMTAG_H
#define OFDXMLCUSTOMTAG_H

#include "ofd/model/ofdxml.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class XmlNode;

// One "ObjectRef" of a tag file: the page ID as text (empty when absent) and
// the element's text, which names one or more page objects by ID.
class OfdCustomTagPageRef
{
public:
    QString pageRef;
    QString objectId;
};

// One element of a tag file, with the object references and data it holds
// directly and one child item per other child element. Always lives in a
// QSharedPointer (it hands itself to its children as their parent).
class OfdXmlCustomTagItem
{
public:
    OfdXmlCustomTagItem();
    ~OfdXmlCustomTagItem();

    void SetCurrent(const QSharedPointer<OfdXmlCustomTagItem>& self) { current = self; }
    void SetParent(const QSharedPointer<OfdXmlCustomTagItem>& item) { parent = item; }
    QSharedPointer<OfdXmlCustomTagItem> GetParent() const { return parent.toStrongRef(); }

    // Fills the item from the element; returns the number of child items.
    int Parse(QSharedPointer<XmlNode>& node);
    void ParseObjectRef(QSharedPointer<XmlNode>& node);
    void ParseObjectData(QSharedPointer<XmlNode>& node);

    // This item's references, then those of each child subtree in document
    // order (pre-order). The records are shared, not copied.
    void GetAllChildPageRef(QList<QSharedPointer<OfdCustomTagPageRef> >& list) const;

    QString GetTagName() const { return tagName; }
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }
    const QList<QSharedPointer<OfdCustomTagPageRef> >& GetObjectRefs() const { return objectRefs; }
    const QList<QSharedPointer<QString> >& GetObjectData() const { return objectData; }
    const QList<QSharedPointer<OfdXmlCustomTagItem> >& GetChildren() const { return children; }

private:
    QWeakPointer<OfdXmlCustomTagItem> current;
    QWeakPointer<OfdXmlCustomTagItem> parent;
    QString tagName;
    QSharedPointer<XmlNode> node;
    QList<QSharedPointer<OfdCustomTagPageRef> > objectRefs;
    QList<QSharedPointer<QString> > objectData;
    QList<QSharedPointer<OfdXmlCustomTagItem> > children;
};

// One tag file: its root element as the root item.
class OfdXmlCustomTag : public OfdXml
{
public:
    OfdXmlCustomTag();
    ~OfdXmlCustomTag() override;

    // The root item is made only when the XML parses. Element names of an
    // empty prefix ("<:eInvoice xmlns:="">", as tax e-invoices write them)
    // are read as names without a prefix; "ofd" needs no declaration.
    // Past MaxElements elements the rest of the file is not read.
    bool PasrseXml(QByteArray bytes) override;
    // Null before a successful parse.
    QSharedPointer<OfdXmlCustomTagItem> GetCustomTagHeader() const { return header; }
    // Elements after the first MaxElements were left unread; how many were
    // read.
    bool HasUnreadElements() const { return unreadElements; }
    int GetElementsRead() const { return elementsRead; }

    // Most elements a tag file is read to (100,000 unless set): real ones
    // hold tens or hundreds, one element a few bytes, and each element read
    // is kept and shown as a row of the tag panel.
    static int MaxElements();
    static void SetMaxElements(int count);

private:
    QSharedPointer<OfdXmlCustomTagItem> header;
    bool unreadElements = false;
    int elementsRead = 0;
};

// The custom-tag list part: the tag files it names that exist in the
// package, in list order. A tag file whose XML does not parse is kept
// without a header. Each file is read and parsed once per list: tags that
// name the same file (by whatever relative path) share one parsed file,
// which its users only read.
class OfdXmlCustomTagManage : public OfdXml
{
public:
    OfdXmlCustomTagManage();
    ~OfdXmlCustomTagManage() override;

    bool PasrseXml(QByteArray bytes) override;
    // The file named by the element's first "FileLoc"; null without one or
    // when the package has no such entry. A file this list has already read
    // is handed out again, not read anew.
    QSharedPointer<OfdXmlCustomTag> ParseCustomTag(QSharedPointer<XmlNode>& node);

    // Null when there is none.
    QSharedPointer<OfdXmlCustomTag> GetFirstCustomTag() const;
    const QList<QSharedPointer<OfdXmlCustomTag> >& GetCustomTags() const { return customTags; }

private:
    QList<QSharedPointer<OfdXmlCustomTag> > customTags;
    // Every tag file looked up, by package path; null for one the package
    // lacks.
    QHash<QString, QSharedPointer<OfdXmlCustomTag> > filesRead;
};

#endif // OFDXMLCUSTOMTAG_H
