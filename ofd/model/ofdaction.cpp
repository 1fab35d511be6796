/*
 * Models the actions of OFD objects and carries them out. OfdActionManage reads the Action
 * children of an element. Each OfdAction keeps its event and one reaction, built by
 * CreateActionReact from a child element's name (Goto, URI or GotoA), and an event runs every
 * action whose event matches. Goto scrolls and GotoA opens an attachment through
 * OfdActionCallback. URI first has OfdLinkTarget::Judge decide whether to open, ask or refuse; it
 * judges a local file by the file its path reaches, and judges it again after the user's answer
 * before the desktop launcher or the hook is called. Describe gives the texts shown for the
 * matching actions.
 */
#include "ofd/model/ofdaction.h"
#include "common/addresslimit.h"
#include "common/desktoplauncher.h"
#include "common/fileurl.h"
#include "common/logcategories.h"

#include "ofd/model/ofdactioncallback.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// Event attribute values; any other value, or none, counts as a click.
const QString kEventDo = QStringLiteral("DO");
// Addresses longer than this are shown shortened in the middle.
const int kShownUriLength = 200;
const QString kEventPo = QStringLiteral("PO");

// A static local shared by every URI reaction of the process; while it is empty, the desktop
// launcher is used.
OfdActionReact_URI::OpenUrlHook& openUrlHook()
{
    static OfdActionReact_URI::OpenUrlHook hook;
    return hook;
}

// False when nothing could be started; a launcher that fails later calls
// failed, while context lives.
bool openUrl(const QUrl& url, QObject* context, const std::function<void()>& failed)
{
    const OfdActionReact_URI::OpenUrlHook& hook = openUrlHook();
    return hook ? hook(url) : DesktopLauncher::OpenUrl(url, context, failed);
}

} // namespace

// ---- OfdActionReact

OfdActionReact::~OfdActionReact() = default;

void OfdActionReact::DoAction(QSharedPointer<OfdActionEventInfo>, OfdActionCallback*)
{
}

// The caller owns the new object. Names are compared case-sensitively, and an unknown name gives
// null.
OfdActionReact* OfdActionReact::CreateActionReact(const QString& name)
{
    if (name == QLatin1String("Goto"))
        return new OfdActionReact_Goto();
    if (name == QLatin1String("URI"))
        return new OfdActionReact_URI();
    if (name == QLatin1String("GotoA"))
        return new OfdActionReact_GotoA();
    return nullptr;
}

QString OfdActionReact::KindText(const QString& elementName)
{
    if (elementName == QLatin1String("Goto"))
        return QStringLiteral("链接 -- 页面跳转");
    if (elementName == QLatin1String("URI"))
        return QStringLiteral("链接 -- 打开URI地址");
    if (elementName == QLatin1String("GotoA"))
        return QStringLiteral("链接 -- 打开附件");
    return QString();
}

// ---- OfdActionReact_Dest

void OfdActionReact_Dest::ParseXml(QSharedPointer<XmlNode>& node)
{
    // Kept as text. Goto converts the numbers only when it acts, so a missing attribute reads as 0
    // there.
    Type = node->GetAttr(OfdXmlName::Type);
    PageID = node->GetAttr(OfdXmlName::PageID);
    Zoom = node->GetAttr(QStringLiteral("Zoom"));
    Top = node->GetAttr(QStringLiteral("Top"));
    Bottom = node->GetAttr(QStringLiteral("Bottom"));
    Left = node->GetAttr(QStringLiteral("Left"));
    Right = node->GetAttr(QStringLiteral("Right"));
}

// ---- OfdActionReact_Goto

void OfdActionReact_Goto::ParseXml(QSharedPointer<XmlNode>& node)
{
    // Each Dest child replaces the previous one, so the last Dest of the element wins. Without
    // any, dest stays null and the action does nothing.
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (child->GetName() != QLatin1String("Dest"))
            continue;
        dest = QSharedPointer<OfdActionReact_Dest>::create();
        dest->ParseXml(child);
    }
}

void OfdActionReact_Goto::DoAction(QSharedPointer<OfdActionEventInfo> event,
                                   OfdActionCallback* callback)
{
    // Only the XYZ kind is acted on; other destination kinds are parsed and then ignored.
    if (dest.isNull() || dest->Type != QLatin1String("XYZ"))
        return;
    DoAction_XYZ(event, callback);
}

void OfdActionReact_Goto::DoAction_XYZ(QSharedPointer<OfdActionEventInfo>,
                                       OfdActionCallback* callback)
{
    if (dest.isNull() || callback == nullptr)
        return;
    // PageID is passed as the page's id, not its index. Left and Top are millimetres turned into
    // pixels, and a missing Zoom passes 0.
    const int pageId = dest->PageID.toInt();
    const double left = OfdConvert::OfdMMToPixel(dest->Left.toDouble());
    const double top = OfdConvert::OfdMMToPixel(dest->Top.toDouble());
    callback->ScrollToPage(pageId, left, top, dest->Zoom.toDouble());
}

QString OfdActionReact_Goto::Describe(const QSharedPointer<OfdFileManageBase>& document) const
{
    const QString kind = KindText(QStringLiteral("Goto"));
    bool number = false;
    const int pageId = dest.isNull() ? 0 : dest->PageID.trimmed().toInt(&number);
    // Example: PageID "5" naming the document's third page gives index 2 and the text "…：第3页". A
    // non-numeric PageID, no document or a negative index gives the kind alone.
    const int index = number && !document.isNull() ? document->GetPageIndex(pageId) : -1;
    return index < 0 ? kind : QStringLiteral("%1：第%2页").arg(kind).arg(index + 1);
}

// ---- OfdLinkTarget

namespace {

// reason is the text shown to the user and cause the short text for the log; an empty reason makes
// the callers show nothing.
OfdLinkTarget refused(OfdLinkTarget target, const QString& reason, const char* cause)
{
    target.verdict = OfdLinkTarget::Link_Refuse;
    target.reason = reason;
    target.cause = QLatin1String(cause);
    return target;
}

// A local file the desktop may be handed, judged by the file the path
// reaches.
OfdLinkTarget judgeFile(OfdLinkTarget target, const QString& path)
{
    // exists() follows symbolic links, and the canonical path resolves links and "..". The later
    // checks therefore judge the real file, not the name written in the link.
    const QFileInfo info(path);
    if (!info.exists())
        return refused(target, QStringLiteral("链接指向的文件不存在：%1").arg(path), "no such file");
    const QString real = info.canonicalFilePath();
    if (!QFileInfo(real).isFile())
        return refused(target, QStringLiteral("链接指向的不是文件：%1").arg(real), "not a file");
    if (OfdDesktopOpen::IsLocalProgram(real))
        return refused(target, QStringLiteral("链接指向本机的程序或脚本，打开它可能会运行它：%1").arg(real),
                       "a program");
    // A local file that passes is never opened unasked: it gets Link_Ask, with the canonical path
    // as both file and url.
    target.verdict = OfdLinkTarget::Link_Ask;
    target.file = real;
    target.url = QUrl::fromLocalFile(real);
    target.cause = QStringLiteral("a local file");
    return target;
}

} // namespace

OfdLinkTarget OfdLinkTarget::Judge(const QString& text, const QString& folder)
{
    OfdLinkTarget target;
    target.address = text.trimmed();
    // Measured before anything parses it.
    if (AddressLimit::IsTooLong(target.address))
        return refused(target, AddressLimit::TooLongText(target.address.size()), "too long");
    if (target.address.isEmpty())
        return refused(target, QString(), "no address");
    const QUrl url(target.address, QUrl::TolerantMode);
    if (!url.isValid())
        return refused(target, QStringLiteral("链接的地址无效"), "invalid");
    // Lower-cased, so "HTTPS:" is accepted like "https:".
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto")) {
        // A web address needs a host and a mail address needs a path, so "https:" alone or
        // "mailto:" alone is refused as invalid.
        const bool complete = scheme == QLatin1String("mailto") ? !url.path().isEmpty() : !url.host().isEmpty();
        if (!complete)
            return refused(target, QStringLiteral("链接的地址无效"), "invalid");
        target.verdict = Link_Open;
        target.url = url;
        target.cause = QStringLiteral("a web or mail address");
        return target;
    }
    if (scheme == QLatin1String("file")) {
        // A file of another machine is none of this one's.
        const QString host = FileUrl::OtherMachine(url);
        if (!host.isEmpty())
            return refused(target, QStringLiteral("链接指向其他计算机（%1）上的文件").arg(AddressLimit::Quoted(host)),
                           "a file of another machine");
    } else if (!scheme.isEmpty()) {
        // Any other named scheme is refused; only text without a scheme falls through to the path
        // rules below.
        return refused(target,
                       QStringLiteral("只能打开网页地址（http、https）、邮件地址（mailto）和本机文件，"
                                      "不能打开“%1:”地址")
                           .arg(AddressLimit::Quoted(url.scheme())),
                       "unsupported scheme");
    }
    // A path, as written or in a "file:" URL: an absolute one as it is, a
    // relative one from the document's folder, never from wherever the
    // program was started.
    const QString path = url.path(QUrl::FullyDecoded);
    // The path is fully decoded, so "%20" in an address becomes the space in the file name on
    // disk.
    if (QDir::isAbsolutePath(path))
        return judgeFile(target, path);
    if (folder.isEmpty())
        return refused(target, QStringLiteral("链接是相对路径，而文档不在本机的文件夹中，无法确定它指向的文件"),
                       "relative path without a folder");
    // Example: "a.pdf" with the folder /docs is judged as /docs/a.pdf.
    return judgeFile(target, QDir(folder).absoluteFilePath(path));
}

QString OfdLinkTarget::Question() const
{
    QString question = QStringLiteral("是否打开链接：%1？").arg(address);
    // The file line is added only when it tells something new. "a.pdf" resolved to a full path
    // gets it; an address already written as that full path, or as its file URL, does not.
    if (!file.isEmpty() && file != address && url.toString() != address)
        question += QLatin1Char('\n') + QStringLiteral("它指向本机文件：%1").arg(file);
    return question;
}

QString OfdLinkTarget::RefusalText() const
{
    return QStringLiteral("不能打开链接：%1\n%2。").arg(AddressLimit::Quoted(address), reason);
}

QString OfdLinkTarget::FailureText() const
{
    const QString scheme = url.scheme().toLower();
    QString why = QStringLiteral("本机没有可以打开此文件的程序");
    // File links, and any other URL, get the generic text.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        why = QStringLiteral("本机没有可以打开网页的浏览器");
    else if (scheme == QLatin1String("mailto"))
        why = QStringLiteral("本机没有可以发送邮件的程序");
    return QStringLiteral("打开链接失败：%1\n%2。").arg(AddressLimit::Quoted(address), why);
}

// ---- OfdActionReact_URI

void OfdActionReact_URI::ParseXml(QSharedPointer<XmlNode>& node)
{
    // The raw attribute; Judge trims it.
    uri = node->GetAttr(QStringLiteral("URI"));
}

void OfdActionReact_URI::SetOpenUrlHook(const OpenUrlHook& hook)
{
    // Process-wide; setting an empty function restores the desktop launcher.
    openUrlHook() = hook;
}

void OfdActionReact_URI::DoAction(QSharedPointer<OfdActionEventInfo>, OfdActionCallback* callback)
{
    // A copy: the question turns the event loop, and the document that
    // holds this reaction may be closed meanwhile.
    const QString address = uri;
    // Without a callback there is no folder, so a relative path is refused, and a link that needs
    // asking is dropped without a question.
    const QString folder = callback != nullptr ? callback->LinkFolder() : QString();
    const OfdLinkTarget target = OfdLinkTarget::Judge(address, folder);
    switch (target.verdict) {
    case OfdLinkTarget::Link_Open:
        break;
    case OfdLinkTarget::Link_Ask: {
        if (callback == nullptr || !callback->ConfirmOpenUri(target.Question()))
            return;
        // The file may have changed while the question was up.
        const OfdLinkTarget again = OfdLinkTarget::Judge(address, folder);
        // A different file now behind the same address, for instance one replaced by a link, is
        // not what the user agreed to.
        if (again.verdict != OfdLinkTarget::Link_Ask || again.file != target.file) {
            qCDebug(lcModel).noquote() << "link refused after the question:" << again.cause;
            if (!again.reason.isEmpty())
                callback->RefuseOpenUri(again.RefusalText());
            return;
        }
        break;
    }
    // Link_Refuse, and any other verdict, ends here; a refusal without a reason is only logged.
    default:
        qCDebug(lcModel).noquote() << "link refused:" << target.cause << AddressLimit::Quoted(target.address);
        if (callback != nullptr && !target.reason.isEmpty())
            callback->RefuseOpenUri(target.RefusalText());
        return;
    }
    // The desktop finds no program for it (no browser, say), at once or
    // once its launcher has looked: the user is told, not only the log.
    // The launcher's answer comes later, to the view only while it lives.
    const QString shown = AddressLimit::Quoted(target.address);
    const QString failure = target.FailureText();
    // Holds copies of both texts, not this, so it stays usable after the reaction is gone.
    const auto tell = [callback, shown, failure] {
        qCWarning(lcModel).noquote() << "link: the desktop opened nothing for" << shown;
        if (callback != nullptr)
            callback->RefuseOpenUri(failure);
    };
    // Called at once when nothing could be started; otherwise the launcher may call it later
    // through the context.
    if (!openUrl(target.url, callback != nullptr ? callback->LinkContext() : nullptr, tell))
        tell();
}

QString OfdActionReact_URI::Describe(const QSharedPointer<OfdFileManageBase>&) const
{
    const QString kind = KindText(QStringLiteral("URI"));
    QString address = uri.trimmed();
    if (address.isEmpty())
        return kind;
    // Example: a 250-character address shows its first 100 characters, "…", and its last 100.
    if (address.size() > kShownUriLength) {
        const int half = kShownUriLength / 2;
        address = address.left(half) + QStringLiteral("…") + address.right(half);
    }
    return QStringLiteral("%1：%2").arg(kind, address);
}

// ---- OfdActionReact_GotoA

void OfdActionReact_GotoA::ParseXml(QSharedPointer<XmlNode>& node)
{
    // NewWindow defaults to true and AttachID to 0 when the attribute is absent.
    newWindow = node->GetAttr_Bool(QStringLiteral("NewWindow"), true);
    attachId = node->GetAttr_Int(QStringLiteral("AttachID"), 0);
}

void OfdActionReact_GotoA::DoAction(QSharedPointer<OfdActionEventInfo>, OfdActionCallback* callback)
{
    if (callback != nullptr)
        callback->OpenAttachFile(attachId, newWindow);
}

QString OfdActionReact_GotoA::Describe(const QSharedPointer<OfdFileManageBase>& document) const
{
    const QString kind = KindText(QStringLiteral("GotoA"));
    const QSharedPointer<OfdAttachmentInfo> info =
        document.isNull() ? QSharedPointer<OfdAttachmentInfo>() : document->GetAttachmentInfo(attachId);
    if (info.isNull())
        return kind;
    QString name = info->GetAttrValue(QStringLiteral("Name")).trimmed();
    // Without a Name, the last "/" segment of the file location is used: "dir/report.pdf" gives
    // "report.pdf".
    if (name.isEmpty())
        name = info->GetFileLoc().section(QLatin1Char('/'), -1);
    return name.isEmpty() ? kind : QStringLiteral("%1：%2").arg(kind, name);
}

// ---- OfdAction

int OfdAction::ParseEvent(const QString& text)
{
    // Exact, case-sensitive comparison; a missing Event attribute reads as a click.
    if (text == kEventDo)
        return OfdActionEventInfo::Event_DO;
    if (text == kEventPo)
        return OfdActionEventInfo::Event_PO;
    return OfdActionEventInfo::Event_Click;
}

void OfdAction::ParseXml(QSharedPointer<XmlNode>& node)
{
    event = ParseEvent(node->GetAttr(QStringLiteral("Event")));
    // The last child element decides the reaction.
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        // Each child resets the reaction, so a trailing unknown element leaves the action with
        // none, even after a known one.
        react.reset(OfdActionReact::CreateActionReact(child->GetName()));
        if (!react.isNull())
            react->ParseXml(child);
    }
}

bool OfdAction::HaveAction(QSharedPointer<OfdActionEventInfo> info) const
{
    // A null event matches nothing.
    return !info.isNull() && info->event == event;
}

void OfdAction::DoAction(QSharedPointer<OfdActionEventInfo> info, OfdActionCallback* callback)
{
    if (!react.isNull())
        react->DoAction(info, callback);
}

QString OfdAction::Describe(const QSharedPointer<OfdFileManageBase>& document) const
{
    return react.isNull() ? QString() : react->Describe(document);
}

// ---- OfdActionManage

void OfdActionManage::ParseXml(QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (child->GetName() != QLatin1String("Action"))
            continue;
        QSharedPointer<OfdAction> action = QSharedPointer<OfdAction>::create();
        // Appended before parsing; children other than Action are skipped.
        actions.append(action);
        action->ParseXml(child);
    }
}

bool OfdActionManage::HaveAction(QSharedPointer<OfdActionEventInfo> info) const
{
    for (const QSharedPointer<OfdAction>& action : actions) {
        if (action->HaveAction(info))
            return true;
    }
    return false;
}

void OfdActionManage::DoAction(QSharedPointer<OfdActionEventInfo> info, OfdActionCallback* callback)
{
    // Every matching action runs, in document order, not only the first.
    for (const QSharedPointer<OfdAction>& action : actions) {
        if (action->HaveAction(info))
            action->DoAction(info, callback);
    }
}

QString OfdActionManage::Describe(QSharedPointer<OfdActionEventInfo> info,
                                  const QSharedPointer<OfdFileManageBase>& document) const
{
    QStringList lines;
    for (const QSharedPointer<OfdAction>& action : actions) {
        if (!action->HaveAction(info))
            continue;
        const QString line = action->Describe(document);
        // Identical lines, such as those of two links to one page, are shown once; with no match
        // the result is empty.
        if (!line.isEmpty() && !lines.contains(line))
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}
