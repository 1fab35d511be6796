/*
 * Parses a page's Area and its layers. Each layer builds one root block, wired with the layer as
 * parent and with the page's shared item limit and picture watch, then parses its content into
 * that block. Page lookups go through the weak link to the page and answer 0 or null once it is
 * gone.
 */
#include "ofd/model/ofdpagelayer.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitemparent.h"

void OfdTypePageArea::ParseXml(QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        // Each PhysicalBox overwrites the last, so with several the final one wins.
        if (child->GetName() == OfdXmlName::PhysicalBox)
            physicalBox = OfdHelper::PasrseRect(child->GetText());
    }
}

OfdXmlPageLayer::OfdXmlPageLayer() = default;
OfdXmlPageLayer::~OfdXmlPageLayer() = default;

void OfdXmlPageLayer::ParseXml(QSharedPointer<XmlNode>& element)
{
    node = element;
    if (node.isNull())
        return;
    id = node->GetAttr_Int(OfdXmlName::ID, 0);
    drawParam = node->GetAttr(OfdXmlName::DrawParam);
    type = node->GetAttr(OfdXmlName::Type, OfdPageInfo::PageLayer_Body);

    pageBlock = QSharedPointer<OfdXmlPageBlock>::create();
    // The block and the layer reach themselves through weak self-links, so SetCurrent on the layer
    // must come before ParseXml, or the block gets a null parent layer.
    pageBlock->SetCurrent(pageBlock);
    pageBlock->SetParentLayer(current.toStrongRef());
    // Only a set limit is handed on, so all layers of one page count against the same one.
    if (!itemLimit.isNull())
        pageBlock->SetItemLimit(itemLimit);
    pageBlock->SetPictureWatch(pictureWatch);
    // A null group marks these objects as sitting at the top of the layer.
    pageBlock->ParseXml(node, QSharedPointer<OfdGraphicsItemParent>());
}

int OfdXmlPageLayer::GetPageType() const
{
    const QSharedPointer<OfdXmlPage> xmlPage = GetPage();
    return xmlPage.isNull() ? 0 : xmlPage->GetPageType();
}

int OfdXmlPageLayer::GetPageRefId() const
{
    const QSharedPointer<OfdXmlPage> xmlPage = GetPage();
    return xmlPage.isNull() ? 0 : xmlPage->GetPageRefId();
}

QSharedPointer<OfdFileManageBase> OfdXmlPageLayer::GetFileManage() const
{
    const QSharedPointer<OfdXmlPage> xmlPage = GetPage();
    return xmlPage.isNull() ? QSharedPointer<OfdFileManageBase>() : xmlPage->GetFileManage();
}

QSharedPointer<OfdPageItemManage> OfdXmlPageLayer::GetPageItemManage() const
{
    return pageBlock.isNull() ? QSharedPointer<OfdPageItemManage>()
                              : pageBlock->GetPageItemManage();
}

QSharedPointer<OfdPageItemManage> OfdXmlPageLayerGroup::GetPageItemManage() const
{
    QSharedPointer<OfdPageItemManage> all = QSharedPointer<OfdPageItemManage>::create();
    // Layers go in their stored order, so objects come out layer after layer.
    for (const QSharedPointer<OfdXmlPageLayer>& layer : layers)
        all->AddItem(layer->GetPageItemManage());
    return all;
}
