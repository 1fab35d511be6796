#include "ofd/model/ofdxmlpageblock.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitemparent.h"

#include <QDebug>

namespace {
// A composite's group may have at most this many groups around it: seven
// composites deep in all.
const int kMaxOuterGroups = 5;
} // namespace

void OfdPageItemManage::AddItem(const QSharedPointer<OfdPageItemManage>& other)
{
    if (!other.isNull())
        items.append(other->items);
}

bool OfdPageItemLimit::Take()
{
    if (remaining <= 0) {
        if (!reported)
            qCDebug(lcModel) << "page object limit reached, rest of the page skipped";
        reported = true;
        return false;
    }
    --remaining;
    return true;
}

OfdXmlPageBlock::OfdXmlPageBlock()
    : parent(QSharedPointer<PageBlockParent>::create()),
      pageItemManage(QSharedPointer<OfdPageItemManage>::create()),
      itemLimit(QSharedPointer<OfdPageItemLimit>::create())
{
}

OfdXmlPageBlock::~OfdXmlPageBlock() = default;

void OfdXmlPageBlock::ParseXml(QSharedPointer<XmlNode>& node,
                               QSharedPointer<OfdGraphicsItemParent> group)
{
    if (node.isNull())
        return;
    const int pageType = GetPageType();
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    const QSharedPointer<OfdXmlPageBlock> self = GetCurrent();
    // The first object made here is wired; the others share its wiring.
    QSharedPointer<OfdPageItem> wired;
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (itemLimit->IsExhausted())
            return;
        const QString name = child->GetName();
        if (name == QLatin1String("PageBlock")) {
            ParseXml(child, group);
        } else if (name == QLatin1String("CompositeObject")) {
            if (!group.isNull() && group->GetOuterGroupCount() > kMaxOuterGroups)
                continue;
            if (document.isNull())
                continue;
            const int unitId = child->GetAttr_Int(OfdXmlName::ResourceID, 0);
            // A unit that uses itself, directly or through others, would
            // repeat until the cap: its inner uses are left out.
            if (unitPath.contains(unitId)) {
                if (!cycleReported)
                    qCDebug(lcModel) << "composite unit" << unitId << "uses itself, the inner use skipped";
                cycleReported = true;
                continue;
            }
            const QSharedPointer<XmlNode> unit = document->GetCompositeGraphicUnit(unitId, 0);
            if (unit.isNull())
                continue;
            QSharedPointer<XmlNode> content = unit->GetChildByName(OfdXmlName::Content);
            if (content.isNull() || !itemLimit->Take())
                continue;
            QSharedPointer<OfdGraphicsItemParentCompositeObject> composite =
                QSharedPointer<OfdGraphicsItemParentCompositeObject>::create();
            composite->SetOuterGroup(group);
            composite->SetXmlNode(child);
            unitPath.append(unitId);
            ParseXml(content, composite);
            unitPath.removeLast();
        } else {
            QSharedPointer<OfdPageItem> item = OfdPageItem::CreatePageItem(name);
            if (item.isNull() || !itemLimit->Take())
                continue;
            item->SetCurrent(item);
            if (wired.isNull()) {
                item->SetPageType(pageType);
                item->SetFileManage(document);
                item->SetPageBlock(self);
                item->SetGraphicsItemParent(group);
                wired = item;
            } else {
                item->ShareWiring(*wired);
            }
            item->ParseXml(child);
            AddGraphicUnit(item);
        }
    }
}

void OfdXmlPageBlock::AddGraphicUnit(const QSharedPointer<OfdPageItem>& item)
{
    pageItemManage->AddItem(item);
}

void OfdXmlPageBlock::SetParentLayer(const QSharedPointer<OfdXmlPageLayer>& layer)
{
    parent->SetParent(layer);
}

void OfdXmlPageBlock::SetParentAnnot(const QSharedPointer<PageAnnotAppearance>& appearance)
{
    parent->SetParent(appearance);
}

QSharedPointer<OfdXmlPageLayer> OfdXmlPageBlock::GetParentLayer() const
{
    return parent->GetPageLayer();
}

QSharedPointer<PageAnnotAppearance> OfdXmlPageBlock::GetParentAnnot() const
{
    return parent->GetPageAnnot();
}

QString OfdXmlPageBlock::GetDrawParamID() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    return layer.isNull() ? QString() : layer->drawParam;
}

QSharedPointer<OfdFileManageBase> OfdXmlPageBlock::GetFileManage() const
{
    if (!fileManage.isNull())
        return fileManage;
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    if (!layer.isNull())
        return layer->GetFileManage();
    const QSharedPointer<PageAnnotAppearance> appearance = GetParentAnnot();
    return appearance.isNull() ? QSharedPointer<OfdFileManageBase>() : appearance->GetFileManage();
}

int OfdXmlPageBlock::GetPageType() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    return layer.isNull() ? 0 : layer->GetPageType();
}

int OfdXmlPageBlock::GetPageRefId() const
{
    const QSharedPointer<OfdXmlPageLayer> layer = GetParentLayer();
    return layer.isNull() ? 0 : layer->GetPageRefId();
}
