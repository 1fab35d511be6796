/*
 * Answers questions about one document's root tree (nodeHeader, from the OfdXml base) by reading
 * its CommonData, Pages and other named children, and turns element text and BaseLoc attributes
 * into package paths with GetOfdFullPath. CalPageCount collects the Page nodes once into
 * pageNodes, and the index and page-info lookups reuse that list. The outline and permissions
 * objects are built on first request and then cached. Each lookup gives an empty, null, -1 or
 * zero-rectangle result when the tree or the element it needs is absent, so the tree must be
 * parsed before these answers mean anything.
 */
#include "ofd/model/ofdxmldocument.h"

#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdoutline.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/model/xmlnode.h"

OfdXmlDocument::OfdXmlDocument() = default;
OfdXmlDocument::~OfdXmlDocument() = default;

QSharedPointer<XmlNode> OfdXmlDocument::GetNodeCommonData() const
{
    // A null root, as before a parse or after a failed one, gives a null node, so every caller
    // checks the result.
    return nodeHeader.isNull() ? QSharedPointer<XmlNode>()
                               : nodeHeader->GetChildByName(OfdXmlName::CommonData);
}

QSharedPointer<XmlNode> OfdXmlDocument::GetNodePermissions() const
{
    return nodeHeader.isNull() ? QSharedPointer<XmlNode>()
                               : nodeHeader->GetChildByName(OfdXmlName::Permissions);
}

QSharedPointer<OfdXmlPermissions> OfdXmlDocument::GetPermissions()
{
    // The object is cached even when there is no Permissions node, so a tree parsed later does not
    // refresh it.
    if (permissions.isNull()) {
        permissions = QSharedPointer<OfdXmlPermissions>::create();
        permissions->ParseXml(GetNodePermissions());
    }
    return permissions;
}

QSharedPointer<OfdOutline> OfdXmlDocument::GetOutline()
{
    // A document without "Outlines" leaves outline null, so ParseOutline searches the tree again
    // on each call.
    if (outline.isNull())
        ParseOutline();
    return outline;
}

void OfdXmlDocument::ParseOutline()
{
    // GetRootOrChild also matches when the root element itself is named "Outlines".
    const QSharedPointer<XmlNode> node = GetRootOrChild(QStringLiteral("Outlines"));
    if (node.isNull())
        return;
    outline = QSharedPointer<OfdOutline>::create();
    outline->SetFileManage(GetFileManage());
    outline->ParseXml(node);
}

QList<QString> OfdXmlDocument::GetResPath(const QString& name) const
{
    QList<QString> paths;
    const QSharedPointer<XmlNode> common = GetNodeCommonData();
    if (common.isNull())
        return paths;
    // Each matching element gives one path in document order, and repeated entries are kept.
    for (const QSharedPointer<XmlNode>& node : common->GetAllChildByName(name))
        paths.append(GetOfdFullPath(node->GetText()));
    return paths;
}

QList<QString> OfdXmlDocument::GetPublicResPath() const
{
    return GetResPath(OfdXmlName::PublicRes);
}

QList<QString> OfdXmlDocument::GetDocumentResPath() const
{
    return GetResPath(OfdXmlName::DocumentRes);
}

int OfdXmlDocument::CalPageCount()
{
    if (nodeHeader.isNull())
        return 0;
    const QSharedPointer<XmlNode> pages = GetRootOrChild(OfdXmlName::Pages);
    if (pages.isNull())
        return 0;
    // The list is replaced, not appended to, so calling this again does not double the pages.
    pageNodes = pages->GetAllChildByName(OfdXmlName::Page);
    return pageNodes.size();
}

int OfdXmlDocument::GetPageCount()
{
    // A document with no pages keeps pageNodes empty, so each call searches the tree again.
    if (pageNodes.isEmpty())
        CalPageCount();
    return pageNodes.size();
}

int OfdXmlDocument::GetPageIndex(int pageId)
{
    const int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        // This is a linear search and the first match wins: with IDs "5" and "7", pageId 7 gives
        // 1.
        if (OfdHelper::StringToInt(pageNodes.at(i)->GetAttr_ID()) == pageId)
            return i;
    }
    return -1;
}

QSharedPointer<OfdPageInfo> OfdXmlDocument::GetPageInfo(int index)
{
    // GetPageCount also fills pageNodes, so at(index) is valid once the range check passes.
    if (index < 0 || index >= GetPageCount())
        return QSharedPointer<OfdPageInfo>();
    const QSharedPointer<XmlNode>& node = pageNodes.at(index);
    QSharedPointer<OfdPageInfo> info = QSharedPointer<OfdPageInfo>::create();
    info->pageType = OfdPageType_Page;
    info->pageIndex = index;
    info->pageId = node->GetAttr_ID();
    info->contentPath = GetOfdFullPath(node->GetAttr_BaseLoc());
    return info;
}

int OfdXmlDocument::GetTemplateIndex(int templateId) const
{
    const QSharedPointer<XmlNode> common = GetNodeCommonData();
    if (common.isNull())
        return -1;
    const QList<QSharedPointer<XmlNode> > templates =
        common->GetAllChildByName(OfdXmlName::TemplatePage);
    // The index counts only TemplatePage children of CommonData. Other children of CommonData do
    // not shift it.
    for (int i = 0; i < templates.size(); ++i) {
        if (OfdHelper::StringToInt(templates.at(i)->GetAttr_ID()) == templateId)
            return i;
    }
    return -1;
}

QHash<int, int> OfdXmlDocument::GetTemplateIndexes() const
{
    QHash<int, int> indexes;
    const QSharedPointer<XmlNode> common = GetNodeCommonData();
    if (common.isNull())
        return indexes;
    const QList<QSharedPointer<XmlNode> > templates = common->GetAllChildByName(OfdXmlName::TemplatePage);
    // The loop runs backwards so that earlier entries overwrite later ones. With IDs 3, 3 at 0 and
    // 1, the inserts are 3→1 and then 3→0, leaving 0, the same as GetTemplateIndex.
    for (int i = templates.size() - 1; i >= 0; --i)
        indexes.insert(OfdHelper::StringToInt(templates.at(i)->GetAttr_ID()), i);
    return indexes;
}

namespace {

// Depth first below node: the first TemplatePage whose ID reads as id.
QSharedPointer<XmlNode> findTemplatePage(const QSharedPointer<XmlNode>& node, int id)
{
    // This searches every descendant, while GetTemplateIndex looks only at direct children, so a
    // nested TemplatePage can have a path but no index.
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() == OfdXmlName::TemplatePage
            && OfdHelper::StringToInt(child->GetAttr_ID()) == id)
            return child;
        const QSharedPointer<XmlNode> found = findTemplatePage(child, id);
        if (!found.isNull())
            return found;
    }
    return QSharedPointer<XmlNode>();
}

} // namespace

QString OfdXmlDocument::GetTemplatePagePath(int templateId) const
{
    const QSharedPointer<XmlNode> common = GetNodeCommonData();
    if (common.isNull())
        return QString();
    const QSharedPointer<XmlNode> node = findTemplatePage(common, templateId);
    return node.isNull() ? QString() : GetOfdFullPath(node->GetAttr_BaseLoc());
}

QString OfdXmlDocument::GetPathOfDocumentChild(const QString& name) const
{
    const QSharedPointer<XmlNode> node = GetRootOrChild(name);
    // The node's text is the path, resolved as a package path.
    return node.isNull() ? QString() : GetOfdFullPath(node->GetText());
}

QString OfdXmlDocument::GetCustomTagsPath() const
{
    return GetPathOfDocumentChild(QStringLiteral("CustomTags"));
}

QString OfdXmlDocument::GetAttachmentsPath() const
{
    return GetPathOfDocumentChild(QStringLiteral("Attachments"));
}

QString OfdXmlDocument::GetAnnotationsPath() const
{
    return GetPathOfDocumentChild(OfdXmlName::Annotations);
}

QRectF OfdXmlDocument::GetDefaultPageArea(EN_OFD_AreaType area) const
{
    const QSharedPointer<XmlNode> common = GetNodeCommonData();
    if (common.isNull())
        return QRectF(0, 0, 0, 0);
    const QSharedPointer<XmlNode> pageArea = common->GetChildByName(OfdXmlName::PageArea);
    if (pageArea.isNull())
        return QRectF(0, 0, 0, 0);
    // GetAreaTypeName gives the element name for the box type; an empty name means there is no
    // element to look for.
    const QString boxName = OfdParam::GetAreaTypeName(area);
    if (boxName.isEmpty())
        return QRectF(0, 0, 0, 0);
    const QSharedPointer<XmlNode> box = pageArea->GetChildByName(boxName);
    return box.isNull() ? QRectF(0, 0, 0, 0) : OfdHelper::PasrseRect(box->GetText());
}

QSharedPointer<XmlNode> OfdXmlDocument::GetRootOrChild(const QString& name) const
{
    if (nodeHeader.isNull())
        return QSharedPointer<XmlNode>();
    // A tree whose root is the requested element answers with the root itself.
    if (nodeHeader->GetName() == name)
        return nodeHeader;
    return nodeHeader->GetChildByName(name);
}
