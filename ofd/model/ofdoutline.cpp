/*
 * Builds the outline tree from the Outlines element. OfdOutline makes one OfdOutlineElem per top
 * OutlineElem, and each element reads its title, its Expanded flag (true when absent), its Actions
 * and, recursively, its own OutlineElem children. Actions hold Goto reactions, each keeping its
 * Dest attributes as text. Every element must be given its self link before ParseXml, because its
 * children's parent links are taken from that link.
 */
#include "ofd/model/ofdoutline.h"

#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

namespace {
const QString kOutlineElem = QStringLiteral("OutlineElem");
} // namespace

OfdOuline_ActionEvent::~OfdOuline_ActionEvent() = default;

void OfdOuline_ActionEventGoto::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    const QSharedPointer<XmlNode> dest = node->GetChildByName(QStringLiteral("Dest"));
    if (!dest.isNull())
        ParseDest(dest);
}

// dest must not be null; ParseXml checks it before calling.
void OfdOuline_ActionEventGoto::ParseDest(const QSharedPointer<XmlNode>& dest)
{
    PageID = dest->GetAttr(OfdXmlName::PageID);
    Zoom = dest->GetAttr(QStringLiteral("Zoom"));
    Top = dest->GetAttr(QStringLiteral("Top"));
    Left = dest->GetAttr(QStringLiteral("Left"));
    Type = dest->GetAttr(OfdXmlName::Type);
}

void OfdOuline_Action::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    event = node->GetAttr(QStringLiteral("Event"));
    // Every Goto child is kept in document order; other reactions are not read.
    for (const QSharedPointer<XmlNode>& child : node->GetAllChildByName(QStringLiteral("Goto"))) {
        QSharedPointer<OfdOuline_ActionEventGoto> jump =
            QSharedPointer<OfdOuline_ActionEventGoto>::create();
        events.append(jump);
        jump->ParseXml(child);
    }
}

void OfdOuline_ActionManage::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    for (const QSharedPointer<XmlNode>& child : node->GetAllChildByName(QStringLiteral("Action"))) {
        QSharedPointer<OfdOuline_Action> action = QSharedPointer<OfdOuline_Action>::create();
        Add(action);
        action->ParseXml(child);
    }
}

void OfdOutlineElem::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    title = node->GetAttr(QStringLiteral("Title"));
    expanded = node->GetAttr_Bool(QStringLiteral("Expanded"), true);
    const QSharedPointer<XmlNode> actionsNode = node->GetChildByName(QStringLiteral("Actions"));
    if (!actionsNode.isNull()) {
        actions = QSharedPointer<OfdOuline_ActionManage>::create();
        actions->ParseXml(actionsNode);
    }
    // Null when SetCurrent was not called first, which would leave every child without a parent.
    const QSharedPointer<OfdOutlineElem> self = current.toStrongRef();
    for (const QSharedPointer<XmlNode>& child : node->GetAllChildByName(kOutlineElem)) {
        QSharedPointer<OfdOutlineElem> elem = QSharedPointer<OfdOutlineElem>::create();
        children.append(elem);
        // The child's self link is set before its own ParseXml, so its children in turn get a
        // parent.
        elem->SetCurrent(elem);
        elem->fileManage = fileManage;
        elem->SetParent(self);
        elem->ParseXml(child);
    }
}

void OfdOutline::ParseXml(const QSharedPointer<XmlNode>& outlines)
{
    if (outlines.isNull())
        return;
    for (const QSharedPointer<XmlNode>& child : outlines->GetAllChildByName(kOutlineElem)) {
        QSharedPointer<OfdOutlineElem> elem = QSharedPointer<OfdOutlineElem>::create();
        elem->fileManage = fileManage;
        elem->SetCurrent(elem);
        elem->ParseXml(child);
        // Top entries get no parent link, so GetParent returns null for them.
        rootOutline.append(elem);
    }
}
