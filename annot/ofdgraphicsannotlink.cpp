/*
 * Implements the link box. When the drag ends, OnMouseRlease asks the scene's callback for a
 * target, then keeps the box through SetTarget or removes it. Everything else derives from
 * ClickAction, which builds the "Action" XML for the target. ReadClickAction parses that XML into
 * an OfdAction, so clicks, HaveAction and the tooltip all take the same path as saved links, and
 * GetXmlNode wraps the same action in an unpainted PathObject for saving. A target the document
 * cannot resolve yields no action, so the link neither responds nor is written.
 */
#include "annot/ofdgraphicsannotlink.h"

#include "common/plaintext.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdpagescene.h"

#include <QPainter>

void OfdGraphicsAnnotLink::OnMouseRlease(QPointF point)
{
    // endPoint changes the box, so the scene must hear of the geometry change first.
    prepareGeometryChange();
    endPoint = point;
    drawEnd = true;
    // Without a scene or a callback there is no answer, and the box is removed below.
    AnnotLinkParamCallback* ask = ownerScene != nullptr ? ownerScene->GetLinkParamCallback() : nullptr;
    const QSharedPointer<AnnotLinkParam> answer = ask != nullptr ? ask->GetAnnotLinkParam() : nullptr;
    // ok false means the request was not accepted, and IsValidate rejects an empty URI or
    // attachment or a page of -1.
    if (!answer.isNull() && answer->ok && answer->IsValidate()) {
        prepareGeometryChange();
        // The scene marks the document changed once the link holds what
        // goes into the file, and takes it back when the link is deleted.
        SetTarget(answer);
        return;
    }
    // Cancelled: the box goes and the document is as it was.
    RemoveFromScene();
}

QString OfdGraphicsAnnotLink::GetAnnotLinkTip() const
{
    // target is null while the box is still being dragged.
    if (target.isNull())
        return QString();
    switch (target->type) {
    case AnnotLinkParam::Type_Page:
        return OfdActionReact::KindText(QStringLiteral("Goto"));
    case AnnotLinkParam::Type_Uri:
        return OfdActionReact::KindText(QStringLiteral("URI"));
    case AnnotLinkParam::Type_Attachment:
        return OfdActionReact::KindText(QStringLiteral("GotoA"));
    default:
        return QString();
    }
}

void OfdGraphicsAnnotLink::SetTarget(const QSharedPointer<AnnotLinkParam>& value)
{
    target = value;
    // The tooltip prefers the action's description and falls back to the bare kind. For example, a
    // page the document lacks gives no action, so the description is empty and the tooltip shows
    // only the kind of link.
    const QString where = DescribeAction(QSharedPointer<OfdActionEventInfo>::create(OfdActionEventInfo::Event_Click));
    setToolTip(PlainText::ToolTip(where.isEmpty() ? GetAnnotLinkTip() : where));
}

QRectF OfdGraphicsAnnotLink::boundingRect() const
{
    // The 2-pixel margin keeps the frame's stroke inside the area that is repainted.
    return GetBox().adjusted(-2, -2, 2, 2);
}

void OfdGraphicsAnnotLink::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The frame is the view's: pages put out show what the file draws.
    if (!IsPainted() || IsDrawingOutput())
        return;
    // The dotted pen is created on first paint and kept for later paints.
    if (pen.isNull()) {
        pen = CreatePen();
        pen->setStyle(Qt::DotLine);
    }
    painter->setPen(*pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(GetBox());
}

QRectF OfdGraphicsAnnotLink::BoxInMillimetres() const
{
    // GetBox is in item coordinates; adding pos() gives scene pixels before the conversion to
    // millimetres.
    const QRectF box = GetBox().translated(pos());
    return QRectF(OfdConvert::OfdPixelToMM(box.topLeft()), OfdConvert::OfdPixelToMM(box.bottomRight()));
}

QSharedPointer<XmlNode> OfdGraphicsAnnotLink::ClickAction() const
{
    if (target.isNull())
        return QSharedPointer<XmlNode>();
    QSharedPointer<XmlNode> kind;
    if (target->type == AnnotLinkParam::Type_Page) {
        const QSharedPointer<OfdFileManageBase> document =
            ownerScene != nullptr ? ownerScene->GetFileMange() : QSharedPointer<OfdFileManageBase>();
        // A page of -1, or one at or past the page count, gives no action, so the link neither
        // acts nor is saved.
        if (document.isNull() || target->page < 0 || target->page >= document->GetPageCount())
            return QSharedPointer<XmlNode>();
        kind = XmlNode::Create(QStringLiteral("Goto"));
        QSharedPointer<XmlNode> dest = XmlNode::Create(QStringLiteral("Dest"));
        dest->AddAttr(QStringLiteral("Type"), QStringLiteral("XYZ"));
        // The Dest names the page by its document ID, not by its 0-based index.
        dest->AddAttr(QStringLiteral("PageID"), QString::number(document->GetPageId(target->page)));
        dest->AddAttr(QStringLiteral("Left"), QStringLiteral("0"));
        dest->AddAttr(QStringLiteral("Top"), QStringLiteral("0"));
        kind->AddChild(dest, false);
    } else if (target->type == AnnotLinkParam::Type_Uri) {
        kind = XmlNode::Create(QStringLiteral("URI"));
        kind->AddAttr(QStringLiteral("URI"), target->uri);
    } else if (target->type == AnnotLinkParam::Type_Attachment && !target->attachmentId.isEmpty()) {
        kind = XmlNode::Create(QStringLiteral("GotoA"));
        kind->AddAttr(QStringLiteral("AttachID"), target->attachmentId);
    } else {
        return QSharedPointer<XmlNode>();
    }
    QSharedPointer<XmlNode> action = XmlNode::Create(QStringLiteral("Action"));
    action->AddAttr(QStringLiteral("Event"), QStringLiteral("CLICK"));
    action->AddChild(kind, false);
    return action;
}

QSharedPointer<OfdAction> OfdGraphicsAnnotLink::ReadClickAction() const
{
    QSharedPointer<XmlNode> node = ClickAction();
    if (node.isNull())
        return QSharedPointer<OfdAction>();
    // Read back as a saved link's action is, so both go where they lead
    // in the same way (the same checks on addresses, the same scrolling)
    // and say so in the same words.
    QSharedPointer<OfdAction> action = QSharedPointer<OfdAction>::create();
    // The action is built and parsed again on every call; nothing is cached.
    action->ParseXml(node);
    return action;
}

bool OfdGraphicsAnnotLink::HaveAction(QSharedPointer<OfdActionEventInfo> event) const
{
    // Only click events count, and a hidden link takes no clicks.
    return !event.isNull() && event->event == OfdActionEventInfo::Event_Click && IsAnnotVisible()
           && !ClickAction().isNull();
}

void OfdGraphicsAnnotLink::DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback)
{
    const QSharedPointer<OfdAction> action = ReadClickAction();
    // The parsed action is checked again before it runs, because parsing may leave it without a
    // click action.
    if (!action.isNull() && action->HaveAction(event))
        action->DoAction(event, callback);
}

QString OfdGraphicsAnnotLink::DescribeAction(QSharedPointer<OfdActionEventInfo> event) const
{
    const QSharedPointer<OfdAction> action = ReadClickAction();
    if (action.isNull() || !action->HaveAction(event))
        return QString();
    return action->Describe(ownerScene != nullptr ? ownerScene->GetFileMange() : QSharedPointer<OfdFileManageBase>());
}

QSharedPointer<XmlNode> OfdGraphicsAnnotLink::GetXmlNode() const
{
    // The action the box leads to; the package writer maps the page and
    // attachment IDs to the saved package's.
    const QSharedPointer<XmlNode> action = ClickAction();
    // Without an action nothing is written, so the link does not appear in the file.
    if (action.isNull())
        return QSharedPointer<XmlNode>();

    const QRectF boundary = BoxInMillimetres();
    QSharedPointer<XmlNode> appearance;
    QSharedPointer<XmlNode> root = CreateAnnotNode(boundary, appearance);
    // An unpainted box over the link's area carries the click.
    QSharedPointer<XmlNode> object = XmlNode::Create(QStringLiteral("PathObject"));
    object->AddAttr(QStringLiteral("ID"), QString::number(ObjectId(0)));
    // The Boundary is relative to the annotation's own boundary, so it starts at 0 0. A 20 by 10
    // mm box gives "0 0 20 10" and the path M 0 0 L 0 10 L 20 10 L 20 0 C.
    object->AddAttr(QStringLiteral("Boundary"),
                    QStringLiteral("0 0 %1 %2").arg(Num(boundary.width()), Num(boundary.height())));
    // With neither stroke nor fill the object draws nothing, but its area still carries the
    // Actions.
    object->AddAttr(QStringLiteral("Stroke"), QStringLiteral("false"));
    object->AddAttr(QStringLiteral("Fill"), QStringLiteral("false"));
    QSharedPointer<XmlNode> actions = XmlNode::Create(QStringLiteral("Actions"));
    actions->AddChild(action, false);
    object->AddChild(actions, false);
    QSharedPointer<XmlNode> data = XmlNode::Create(QStringLiteral("AbbreviatedData"));
    data->SetText(QStringLiteral("M 0 0 L 0 %2 L %1 %2 L %1 0 C").arg(Num(boundary.width()), Num(boundary.height())));
    object->AddChild(data, false);
    appearance->AddChild(object, false);
    return root;
}
