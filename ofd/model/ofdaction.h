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

// Where a link's address leads, judged before anything goes to the desktop.
// Web addresses (http, https) and mail addresses (mailto) open at once; a
// local file (a "file:" URL of this machine or a path, a relative one taken
// from the document's folder) is offered to the user when it is a regular
// file that is no program, judged by the file itself, not the address's
// name; anything else, and an address too long for any opener, is refused
// with its reason.
class OfdLinkTarget
{
public:
    enum EN_Verdict { Link_Open = 0, Link_Ask = 1, Link_Refuse = 2 };

    // folder: where a relative path starts; empty when there is none.
    static OfdLinkTarget Judge(const QString& address, const QString& folder);

    // The question asked before a local file opens: the address as written
    // and the file it leads to.
    QString Question() const;
    // What the user is told of a refusal: the address (its start when long)
    // and why.
    QString RefusalText() const;
    // What the user is told when the desktop opened nothing for it: the
    // address and the program it lacks (a browser, a mail program, one for
    // the file).
    QString FailureText() const;

    int verdict = Link_Refuse;
    // As written, without surrounding blanks.
    QString address;
    // What goes to the desktop: the web or mail address, or the local
    // file's URL.
    QUrl url;
    // A local file's real path, links resolved.
    QString file;
    // Why it is refused, for the user; empty for a blank address, which
    // is refused without a word.
    QString reason;
    // The same for the log, in a few English words.
    QString cause;
};

// Opens the address of a link with the desktop as OfdLinkTarget judges it:
// at once, after the callback's question, or not at all, the callback told
// why.
class OfdActionReact_URI : public OfdActionReact
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node) override;
    void DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback) override;
    // The kind and the address (a very long one shortened in the middle).
    QString Describe(const QSharedPointer<OfdFileManageBase>& document) const override;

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
