/*
 * Builds Document.xml. Pages, templates, the page area and extra document nodes are collected as
 * calls arrive. GetFileInfo, run at zip time, lists templates, then merge pages sorted by target
 * position. It draws MaxUnitID, settles PageArea, appends the collected nodes and puts children in
 * schema order before serializing. IDs come from the owning OfdCreator, so SetCreator must run
 * before CreateNewPage, the merge AddPage or GetFileInfo.
 */
#include "ofd/writer/ofdcreatordocument.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"

#include <QHash>

#include <algorithm>

namespace {
const QString NameDocument = QStringLiteral("Document");
const QString NameCommonData = QStringLiteral("CommonData");
const QString NamePages = QStringLiteral("Pages");
const QString NamePage = QStringLiteral("Page");
const QString NameTemplatePage = QStringLiteral("TemplatePage");
const QString NameAnnotations = QStringLiteral("Annotations");
const QString AttrId = QStringLiteral("ID");
const QString AttrBaseLoc = QStringLiteral("BaseLoc");
const QString NamePageArea = QStringLiteral("PageArea");
const QString NamePhysicalBox = QStringLiteral("PhysicalBox");
// What a reader assumes of a page that states no size.
const QString A4Box = QStringLiteral("0 0 210 297");

// The child order OrderChildren gives the Document root; CommonDataOrder and AreaOrder do the same
// for CommonData and PageArea.
const QStringList DocumentOrder = {
    NameCommonData,          QStringLiteral("Pages"),      QStringLiteral("Outlines"),
    QStringLiteral("Permissions"), QStringLiteral("Actions"),    QStringLiteral("VPreferences"),
    QStringLiteral("Bookmarks"),   NameAnnotations,              QStringLiteral("CustomTags"),
    QStringLiteral("Attachments"), QStringLiteral("Extensions")};
const QStringList CommonDataOrder = {QStringLiteral("MaxUnitID"),   NamePageArea,
                                     QStringLiteral("PublicRes"),   QStringLiteral("DocumentRes"),
                                     NameTemplatePage,              QStringLiteral("DefaultCS")};
const QStringList AreaOrder = {NamePhysicalBox, QStringLiteral("ApplicationBox"), QStringLiteral("ContentBox"),
                               QStringLiteral("BleedBox")};
} // namespace

OfdCreatorDocument::OfdCreatorDocument() = default;
OfdCreatorDocument::~OfdCreatorDocument() = default;

void OfdCreatorDocument::Init()
{
    rootNode->SetName(NameDocument);
    SetOfdNameSpace(rootNode);
    rootNode->ResetNodeId();
}

QSharedPointer<XmlNode> OfdCreatorDocument::GetCommonDataNode()
{
    // The created flag is ignored; CommonData is made on first use and reused after that.
    bool created = false;
    return rootNode->GetOrCreateChildByName(NameCommonData, created);
}

QSharedPointer<XmlNode> OfdCreatorDocument::GetPagesNode()
{
    bool created = false;
    return rootNode->GetOrCreateChildByName(NamePages, created);
}

void OfdCreatorDocument::SetCommonData(const QString& name, const QString& text)
{
    GetCommonDataNode()->SetChild(name, text);
}

void OfdCreatorDocument::SetPublicRes(const QString& text)
{
    SetCommonData(QStringLiteral("PublicRes"), text);
}

void OfdCreatorDocument::SetDocumentRes(const QString& text)
{
    SetCommonData(QStringLiteral("DocumentRes"), text);
}

void OfdCreatorDocument::SetMaxUnitID(const QString& text)
{
    SetCommonData(QStringLiteral("MaxUnitID"), text);
}

QString OfdCreatorDocument::GetPublicResFullPath()
{
    const QSharedPointer<XmlNode> node = GetCommonDataNode()->GetChildByName(QStringLiteral("PublicRes"));
    return node ? GetFileFullPath(node->GetText()) : QString();
}

QString OfdCreatorDocument::GetDocumentResFullPath()
{
    const QSharedPointer<XmlNode> node = GetCommonDataNode()->GetChildByName(QStringLiteral("DocumentRes"));
    return node ? GetFileFullPath(node->GetText()) : QString();
}

QString OfdCreatorDocument::GetPageBaseLoc(int n)
{
    // For example, n = 2 gives "Pages/Page_2/Content.xml".
    return QStringLiteral("Pages/Page_%1/Content.xml").arg(n);
}

QSharedPointer<XmlNode> OfdCreatorDocument::AddPage(const QString& id, const QString& baseLoc)
{
    QSharedPointer<XmlNode> page = GetPagesNode()->AddChildByName(NamePage, true);
    page->AddAttr(AttrId, id);
    page->AddAttr(AttrBaseLoc, baseLoc);
    return page;
}

QSharedPointer<XmlNode> OfdCreatorDocument::AddPage(const QString& id, int& index)
{
    // Merge listing uses the counter before it is incremented, so the first merge page is Page_0.
    index = pageCounter;
    QSharedPointer<XmlNode> page = AddPage(id, GetPageBaseLoc(pageCounter));
    ++pageCounter;
    return page;
}

void OfdCreatorDocument::CreateNewPage(QString& id, int& index, QString& fullPath)
{
    id = QString::number(creator->GetNewId());
    // The counter is incremented before the path is built, so the first new page gets index 0 but
    // the path Page_1.
    index = pageCounter;
    ++pageCounter;
    const QString baseLoc = GetPageBaseLoc(pageCounter);
    AddPage(id, baseLoc);
    fullPath = GetFileFullPath(baseLoc);
}

int OfdCreatorDocument::AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page)
{
    // An ID the caller set above 0 is kept; otherwise one is drawn now.
    if (page->newPageId <= 0)
        page->newPageId = creator->GetNewId();
    mergePages.append(page);
    return page->newPageId;
}

void OfdCreatorDocument::AddTemplate(const QSharedPointer<OfdTemplateInfoOfMerge>& templateInfo)
{
    templates.append(templateInfo);
}

QSharedPointer<XmlNode> OfdCreatorDocument::AddTemplate(const QString& id)
{
    QSharedPointer<XmlNode> node = GetCommonDataNode()->AddChildByName(NameTemplatePage, true);
    node->AddAttr(AttrId, id);
    // The location comes from the ID: ID 5 gives "Tpls/Content_5.xml".
    node->AddAttr(AttrBaseLoc, QStringLiteral("Tpls/Content_%1.xml").arg(id));
    return node;
}

QString OfdCreatorDocument::GetTemplateFullPath(const QString& id)
{
    const QSharedPointer<XmlNode> node = GetCommonDataNode()->GetNodeByAttrId(NameTemplatePage, id);
    return node ? GetFileFullPath(node->GetAttr_BaseLoc()) : QString();
}

QString OfdCreatorDocument::GetPageFullPath(const QString& id)
{
    const QSharedPointer<XmlNode> pages = rootNode->GetChildByName(NamePages);
    const QSharedPointer<XmlNode> node = pages ? pages->GetChildByAttrId(NamePage, id) : pages;
    return node ? GetFileFullPath(node->GetAttr_BaseLoc()) : QString();
}

QString OfdCreatorDocument::GetOrCreatAnnotationsPath()
{
    QSharedPointer<XmlNode> node = rootNode->GetChildByName(NameAnnotations);
    // Created once, beside Document.xml; later calls return the same text.
    if (!node)
        node = rootNode->AddChild(NameAnnotations, GetFileFullPath(QStringLiteral("Annotations.xml")), true);
    return node->GetText();
}

void OfdCreatorDocument::AddDocumentNode(const QSharedPointer<XmlNode>& node)
{
    documentNodes.append(node);
}

void OfdCreatorDocument::SetPageArea(const QSharedPointer<XmlNode>& area)
{
    pageArea = area;
}

void OfdCreatorDocument::NotePageBox(const QString& box)
{
    // Only the first box noted is kept, trimmed, as the PhysicalBox fallback.
    if (firstPageBox.isEmpty())
        firstPageBox = box.trimmed();
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorDocument::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files;
    // A merge lists its pages only now, in target order.
    if (GetCreatorType() == OfdCreatorType_Merge)
        rootNode->RemoveChildByName(NamePages);

    // Each template gets a TemplatePage entry with its given ID. Its source attributes follow ID
    // and BaseLoc, and its content is written at that BaseLoc.
    for (const QSharedPointer<OfdTemplateInfoOfMerge>& info : qAsConst(templates)) {
        const QSharedPointer<XmlNode> node = AddTemplate(QString::number(info->newId));
        for (const QSharedPointer<NamePair>& attr : qAsConst(info->attrs))
            node->AddAttr(attr->name, attr->value);
        files.append(QSharedPointer<OfdFileInfo>::create(GetFileFullPath(node->GetAttr_BaseLoc()),
                                                         info->content));
    }

    // The stable sort keeps pages that share a target position in the order they arrived.
    std::stable_sort(mergePages.begin(), mergePages.end(),
                     [](const QSharedPointer<OfdPageInfoOfMerge>& a,
                        const QSharedPointer<OfdPageInfoOfMerge>& b) {
                         return a->targetPosition < b->targetPosition;
                     });
    // Pages that share one content (the copy of one source part) name the
    // part the first of them writes.
    QHash<const OfdFileInfo*, QString> writtenParts;
    for (const QSharedPointer<OfdPageInfoOfMerge>& page : qAsConst(mergePages)) {
        const QString id = QString::number(page->newPageId);
        if (page->packedContent) {
            // For example, if the pages at positions 0 and 3 share one packed content, the page at
            // 3 reuses Page_0's BaseLoc, writes no part and leaves pageCounter alone.
            const QString baseLoc = writtenParts.value(page->packedContent.data());
            if (!baseLoc.isEmpty()) {
                AddPage(id, baseLoc);
                continue;
            }
        }
        int index = 0;
        const QSharedPointer<XmlNode> node = AddPage(id, index);
        if (page->packedContent) {
            writtenParts.insert(page->packedContent.data(), node->GetAttr_BaseLoc());
            page->packedContent->path = GetFileFullPath(node->GetAttr_BaseLoc());
            files.append(page->packedContent);
            continue;
        }
        // contentBytes take precedence; the XML root is serialized only when there are no bytes.
        const QByteArray data = page->contentBytes.isEmpty() && page->content
                                    ? page->content->CreateXml(true).toUtf8()
                                    : page->contentBytes;
        files.append(QSharedPointer<OfdFileInfo>::create(GetFileFullPath(node->GetAttr_BaseLoc()), data));
    }

    // Drawn after every page and resource ID, so it is above all of them: with IDs 1 to 40 handed
    // out, MaxUnitID is 41.
    SetMaxUnitID(QString::number(creator->GetNewId()));
    // Any earlier PageArea is removed, then re-added below, so only one stays and OrderChildren
    // can place it.
    GetCommonDataNode()->RemoveChildByName(NamePageArea);
    QSharedPointer<XmlNode> area = pageArea;
    if (!area) {
        area = XmlNode::Create(NamePageArea);
        SetOfdNameSpace(area);
    }
    if (!area->GetChildByName(NamePhysicalBox))
        area->AddChild(NamePhysicalBox, firstPageBox.isEmpty() ? A4Box : firstPageBox, false);
    OrderChildren(area, AreaOrder);
    GetCommonDataNode()->AddChild(area, true);
    for (const QSharedPointer<XmlNode>& node : qAsConst(documentNodes))
        rootNode->AddChild(node, true);
    // Children are ordered only after every addition, since AddChild appends at the end.
    OrderChildren(GetCommonDataNode(), CommonDataOrder);
    OrderChildren(rootNode, DocumentOrder);

    // Document.xml itself comes last, after the template and page parts.
    files.append(QSharedPointer<OfdFileInfo>::create(filePath, SerializeRoot()));
    return files;
}
