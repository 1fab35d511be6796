#include "ofd/model/ofdaction.h"
#include "common/logcategories.h"

#include "ofd/model/ofdactioncallback.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofddesktopopen.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

const QString kEventDo = QStringLiteral("DO");
// Addresses longer than this are shown shortened in the middle.
const int kShownUriLength = 200;
const QString kEventPo = QStringLiteral("PO");

OfdActionReact_URI::OpenUrlHook& openUrlHook()
{
    static OfdActionReact_URI::OpenUrlHook hook;
    return hook;
}

bool openUrl(const QUrl& url)
{
    const OfdActionReact_URI::OpenUrlHook& hook = openUrlHook();
    return hook ? hook(url) : QDesktopServices::openUrl(url);
}

} // namespace

// ---- OfdActionReact

OfdActionReact::~OfdActionReact() = default;

void OfdActionReact::DoAction(QSharedPointer<OfdActionEventInfo>, OfdActionCallback*)
{
}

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
    if (dest.isNull() || dest->Type != QLatin1String("XYZ"))
        return;
    DoAction_XYZ(event, callback);
}

void OfdActionReact_Goto::DoAction_XYZ(QSharedPointer<OfdActionEventInfo>,
                                       OfdActionCallback* callback)
{
    if (dest.isNull() || callback == nullptr)
        return;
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
    const int index = number && !document.isNull() ? document->GetPageIndex(pageId) : -1;
    return index < 0 ? kind : QStringLiteral("%1：第%2页").arg(kind).arg(index + 1);
}

// ---- OfdActionReact_URI

void OfdActionReact_URI::ParseXml(QSharedPointer<XmlNode>& node)
{
    uri = node->GetAttr(QStringLiteral("URI"));
}

int OfdActionReact_URI::ClassifyUri(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (text.trimmed().isEmpty() || !url.isValid())
        return Uri_Refuse;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto"))
        return Uri_Open;
    return Uri_Ask;
}

QString OfdActionReact_URI::OpenQuestion(const QString& text)
{
    const QString address = text.trimmed();
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // The desktop may run what such an address names rather than show it.
    const bool program = (scheme == QLatin1String("file") && OfdDesktopOpen::IsLocalProgram(url.toLocalFile()))
        || (scheme.isEmpty() && OfdDesktopOpen::IsLocalProgram(url.path()));
    const QString question = QStringLiteral("是否打开链接：%1？").arg(address);
    if (!program)
        return question;
    return QStringLiteral("此链接指向本机的程序或脚本，打开它可能会运行它。") + QLatin1Char('\n') + question;
}

void OfdActionReact_URI::SetOpenUrlHook(const OpenUrlHook& hook)
{
    openUrlHook() = hook;
}

void OfdActionReact_URI::DoAction(QSharedPointer<OfdActionEventInfo>, OfdActionCallback* callback)
{
    // A copy: the question turns the event loop, and the document that
    // holds this reaction may be closed meanwhile.
    const QString address = uri;
    switch (ClassifyUri(address)) {
    case Uri_Open:
        break;
    case Uri_Ask:
        if (callback == nullptr || !callback->ConfirmOpenUri(address))
            return;
        break;
    default:
        qCDebug(lcModel) << "URI action refused:" << address;
        return;
    }
    openUrl(QUrl(address.trimmed(), QUrl::TolerantMode));
}

QString OfdActionReact_URI::Describe(const QSharedPointer<OfdFileManageBase>&) const
{
    const QString kind = KindText(QStringLiteral("URI"));
    QString address = uri.trimmed();
    if (address.isEmpty())
        return kind;
    if (address.size() > kShownUriLength) {
        const int half = kShownUriLength / 2;
        address = address.left(half) + QStringLiteral("…") + address.right(half);
    }
    return QStringLiteral("%1：%2").arg(kind, address);
}

// ---- OfdActionReact_GotoA

void OfdActionReact_GotoA::ParseXml(QSharedPointer<XmlNode>& node)
{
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
    if (name.isEmpty())
        name = info->GetFileLoc().section(QLatin1Char('/'), -1);
    return name.isEmpty() ? kind : QStringLiteral("%1：%2").arg(kind, name);
}

// ---- OfdAction

int OfdAction::ParseEvent(const QString& text)
{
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
        react.reset(OfdActionReact::CreateActionReact(child->GetName()));
        if (!react.isNull())
            react->ParseXml(child);
    }
}

bool OfdAction::HaveAction(QSharedPointer<OfdActionEventInfo> info) const
{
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
        if (!line.isEmpty() && !lines.contains(line))
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}
