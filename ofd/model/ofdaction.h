#ifndef OFDACTION_H
#define OFDACTION_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <functional>

class OfdActionCallback;
class OfdFileManageBase;
class XmlNode;

// The event an action is run for: "DO" 0, "PO" 1, "CLICK" 2. The page scene
// sends a click when the user presses on an object in hand mode.
class OfdActionEventInfo
{
public:
    enum { Event_DO = 0, Event_PO = 1, Event_Click = 2 };

    explicit OfdActionEventInfo(int e = Event_Click) : event(e) {}
    int event;
};

// A reaction of an action: "Goto", "URI" or "GotoA".
class OfdActionReact
{
public:
    virtual ~OfdActionReact();
    virtual void ParseXml(QSharedPointer<XmlNode>& node) = 0;
    virtual void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // What running it does, for the user: the kind of link and where it
    // leads, pages and attachments named as the document has them (it may
    // be null).
    virtual QString Describe(const QSharedPointer<OfdFileManageBase>& document) const = 0;

    // New reaction for that element name (exact case); null for others.
    static OfdActionReact* CreateActionReact(const QString& name);
    // The kind of link a reaction of that element name ("Goto", "URI",
    // "GotoA") makes, as the user reads it; empty for any other.
    static QString KindText(const QString& elementName);
};

// A destination: the attribute texts as written, absent ones empty.
class OfdActionReact_Dest
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node);

    QString Type;
    QString PageID;
    QString Zoom;
    QString Top;
    QString Bottom;
    QString Left;
    QString Right;
};

class OfdActionReact_Goto : public OfdActionReact
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node) override;
    // Jumps only to "XYZ" destinations; the others do nothing.
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback) override;
    void DoAction_XYZ(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // The kind and the page's number.
    QString Describe(const QSharedPointer<OfdFileManageBase>& document) const override;

private:
    QSharedPointer<OfdActionReact_Dest> dest;
};

// Opens an address with the desktop. http, https and mailto open at once;
// any other address (another scheme, a local file, a program or script on
// this machine) is opened only when the callback confirms it after showing
// it in full.
class OfdActionReact_URI : public OfdActionReact
{
public:
    enum EN_UriDecision { Uri_Open = 0, Uri_Ask = 1, Uri_Refuse = 2 };

    void ParseXml(QSharedPointer<XmlNode>& node) override;
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback) override;
    // The kind and the address (a very long one shortened in the middle).
    QString Describe(const QSharedPointer<OfdFileManageBase>& document) const override;

    // What a click on that address may do (EN_UriDecision): refused only
    // when there is no address to open.
    static int ClassifyUri(const QString& text);
    // The question asked before that address opens: the whole address, and
    // a warning when it names a program or script on this machine.
    static QString OpenQuestion(const QString& text);
    // Who opens addresses; null restores the desktop. Tests watch with it.
    using OpenUrlHook = std::function<bool(const QUrl&)>;
    static void SetOpenUrlHook(const OpenUrlHook& hook);

private:
    QString uri;
};

class OfdActionReact_GotoA : public OfdActionReact
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node) override;
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback) override;
    // The kind and the attachment's name (its file's name without one).
    QString Describe(const QSharedPointer<OfdFileManageBase>& document) const override;

private:
    bool newWindow = true;
    int attachId = 0;
};

// One "Action": its event and the reaction of its last child element.
class OfdAction
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node);
    bool HaveAction(QSharedPointer<OfdActionEventInfo> event) const;
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // OfdActionReact::Describe of its reaction; empty without one.
    QString Describe(const QSharedPointer<OfdFileManageBase>& document) const;

    // "DO" 0, "PO" 1, "CLICK" and anything else 2; exact case.
    static int ParseEvent(const QString& text);

    QSharedPointer<OfdActionReact> GetReact() const { return react; }

private:
    int event = OfdActionEventInfo::Event_Click;
    QSharedPointer<OfdActionReact> react;
};

// The "Actions" of a page object, in document order.
class OfdActionManage
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node);
    // Some action is for that event.
    bool HaveAction(QSharedPointer<OfdActionEventInfo> event) const;
    // Runs, in order, the actions for that event only.
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback);
    // What the actions for that event do (OfdAction::Describe), one line
    // each, the same line once; empty when none says anything.
    QString Describe(QSharedPointer<OfdActionEventInfo> event, const QSharedPointer<OfdFileManageBase>& document) const;

    const QList<QSharedPointer<OfdAction> >& GetActions() const { return actions; }

private:
    QList<QSharedPointer<OfdAction> > actions;
};

#endif // OFDACTION_H
