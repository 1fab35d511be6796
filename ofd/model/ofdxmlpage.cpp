#include "ofd/model/ofdxmlpage.h"

#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

namespace {

// Pages put their Template and Area elements before their Content, so the
// quick parse may stop at Content -- unless the bytes after the first
// "Content" name an Area or a Template again (a page written out of order,
// or text that happens to hold those words), which is then read whole.
bool QuickPartsEndAtContent(const QByteArray& bytes)
{
    const int content = bytes.indexOf("Content");
    return content >= 0 && bytes.indexOf("Area", content) < 0
           && bytes.indexOf("Template", content) < 0;
}

} // namespace

OfdXmlPage::OfdXmlPage() : pageItems(QSharedPointer<OfdPageItemManage>::create())
{
}
OfdXmlPage::~OfdXmlPage() = default;

QSharedPointer<OfdXmlPage> OfdXmlPage::Create(const QSharedPointer<OfdFileManageBase>& document,
                                              const QSharedPointer<OfdPageInfo>& info,
                                              const QByteArray& bytes)
{
    QSharedPointer<OfdXmlPage> page = QSharedPointer<OfdXmlPage>::create();
    page->SetCurrent(page);
    page->SetFileManage(document);
    page->SetPageInfo(info, bytes);
    return page;
}

void OfdXmlPage::SetPageInfo(const QSharedPointer<OfdPageInfo>& info, const QByteArray& bytes)
{
    pageInfo = info;
    contentData = bytes;
}

int OfdXmlPage::GetPageType() const
{
    return pageInfo.isNull() ? OfdPageType_Page : pageInfo->pageType;
}

int OfdXmlPage::GetPageIndex() const
{
    return pageInfo.isNull() ? -1 : pageInfo->pageIndex;
}

int OfdXmlPage::GetPageRefId() const
{
    return pageInfo.isNull() ? 0 : pageInfo->pageId.toInt();
}

void OfdXmlPage::ParseInitPage()
{
    if (isInitParsed)
        return;
    isInitParsed = true;
    QList<QString> names = {OfdXmlName::Area, OfdXmlName::Template};
    XmlNodeParse parse;
    if (QuickPartsEndAtContent(contentData))
        parse.SetStopAtRootChild(OfdXmlName::Content);
    OfdXmlStreamReader reader(contentData);
    parse.ParseXml(reader, false, &names);
    initNode = parse.DetachHeaderNode();
}

QRectF OfdXmlPage::GetPageArea(EN_OFD_AreaType area) const
{
    if (initNode.isNull())
        return QRectF(0, 0, 0, 0);
    const QString name = OfdParam::GetAreaTypeName(area);
    if (name.isEmpty())
        return QRectF(0, 0, 0, 0);
    const QSharedPointer<XmlNode> box =
        initNode->GetNodeByName(name, XmlNodeSearchLevel::CreateInfinity());
    return box.isNull() ? QRectF(0, 0, 0, 0) : OfdHelper::PasrseRect(box->GetText());
}

QSharedPointer<OfdTemplateInfoGroup> OfdXmlPage::GetInitTemplateInfos() const
{
    if (initNode.isNull() || !initNode->IsHaveChildName(OfdXmlName::Template))
        return QSharedPointer<OfdTemplateInfoGroup>();
    QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
    for (QSharedPointer<XmlNode> child : initNode->GetChildren()) {
        if (child->GetName() != OfdXmlName::Template)
            continue;
        QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
        info->ParseXml(child);
        group->AddIfNotExist(info);
    }
    return group;
}

QSharedPointer<OfdTemplateInfoGroup> OfdXmlPage::GetTemplateInfos() const
{
    if (!isFullParsed)
        return GetInitTemplateInfos();
    QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
    for (const QSharedPointer<OfdXmlPageLayerGroup>& layerGroup : layerGroups)
        group->Add(layerGroup->GetTemplateInfos());
    return group;
}

void OfdXmlPage::ParseFullPage()
{
    if (isFullParsed)
        return;
    isFullParsed = true;
    if (!OfdXml::PasrseXml(contentData))
        return;

    QSharedPointer<OfdXmlPageLayerGroup> group = QSharedPointer<OfdXmlPageLayerGroup>::create();
    layerGroups.append(group);
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        const QString name = child->GetName();
        if (name == OfdXmlName::Area) {
            QSharedPointer<OfdTypePageArea> area = QSharedPointer<OfdTypePageArea>::create();
            area->ParseXml(child);
            group->SetPageArea(area);
        } else if (name == OfdXmlName::Template) {
            ParsePageTemplate(group, child);
        } else if (name == OfdXmlName::Content) {
            ParsePageContent(group, child);
        }
    }
    pageItems = group->GetPageItemManage();
}

void OfdXmlPage::ParsePageTemplate(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                                   QSharedPointer<XmlNode> node)
{
    QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
    info->ParseXml(node);
    group->AppendTemplateInfo(info);
}

void OfdXmlPage::ParsePageContent(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                                  const QSharedPointer<XmlNode>& node)
{
    if (itemLimit.isNull())
        itemLimit = QSharedPointer<OfdPageItemLimit>::create();
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (child->GetName() != OfdXmlName::Layer)
            continue;
        QSharedPointer<OfdXmlPageLayer> layer = QSharedPointer<OfdXmlPageLayer>::create();
        layer->SetCurrent(layer);
        layer->SetXmlPage(GetCurrent());
        layer->SetItemLimit(itemLimit);
        layer->ParseXml(child);
        group->AppendLayer(layer);
    }
}
