#ifndef OFDOUTLINE_H
#define OFDOUTLINE_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class XmlNode;

// A reaction of an outline action. Only "Goto" reactions are kept.
class OfdOuline_ActionEvent
{
public:
    virtual ~OfdOuline_ActionEvent();
    virtual void ParseXml(const QSharedPointer<XmlNode>& node) = 0;
};

// A "Goto" of an outline action: the attribute texts of its first "Dest" as
// written (all empty when it has none, e.g. when it names a bookmark).
class OfdOuline_ActionEventGoto : public OfdOuline_ActionEvent
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node) override;
    void ParseDest(const QSharedPointer<XmlNode>& dest);

    QString PageID;
    QString Zoom;
    QString Top;
    QString Left;
    QString Type;
};

// One "Action" of an outline entry: its Event text as written and its Goto reactions.
class OfdOuline_Action
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node);

    QString event;
    QList<QSharedPointer<OfdOuline_ActionEvent> > events;
};

// The "Actions" of an outline entry.
class OfdOuline_ActionManage
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node);
    void Add(const QSharedPointer<OfdOuline_Action>& action) { actions.append(action); }

    QList<QSharedPointer<OfdOuline_Action> > actions;
};

// One "OutlineElem": title, expanded flag, actions and child entries. Owned
// by its parent's list; parent and self links are weak.
class OfdOutlineElem
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node);
    bool IsHaveChild() const { return !children.isEmpty(); }
    void SetParent(const QSharedPointer<OfdOutlineElem>& p) { parent = p; }
    // Null for root entries or when the parent is gone.
    QSharedPointer<OfdOutlineElem> GetParent() const { return parent.toStrongRef(); }
    void SetCurrent(const QSharedPointer<OfdOutlineElem>& self) { current = self; }

    QWeakPointer<OfdFileManageBase> fileManage;
    QString title;
    bool expanded = true;
    QWeakPointer<OfdOutlineElem> parent;
    QWeakPointer<OfdOutlineElem> current;
    QList<QSharedPointer<OfdOutlineElem> > children;
    // Null without an "Actions" child.
    QSharedPointer<OfdOuline_ActionManage> actions;
};

// The document's table of contents, from Document.xml's "Outlines".
class OfdOutline
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    // A null element gives an empty outline.
    void ParseXml(const QSharedPointer<XmlNode>& outlines);
    const QList<QSharedPointer<OfdOutlineElem> >& GetRootOutline() const { return rootOutline; }
    bool IsEmpty() const { return rootOutline.isEmpty(); }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdOutlineElem> > rootOutline;
};

#endif // OFDOUTLINE_H
