#include "ofd/render/ofdgraphicsitemparent.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/xmlnode.h"

#include <QPainter>
#include <QTransform>

OfdGraphicsItemParent::OfdGraphicsItemParent() = default;
OfdGraphicsItemParent::~OfdGraphicsItemParent() = default;

int OfdGraphicsItemParent::GetOuterGroupCount() const
{
    int count = 0;
    for (OfdGraphicsItemParent* group = outerGroup.data(); group != nullptr;
         group = group->outerGroup.data())
        ++count;
    return count;
}

void OfdGraphicsItemParent::TranslateAndClip(QPainter* painter, const QRectF& boundary)
{
    painter->setTransform(QTransform::fromTranslate(boundary.x(), boundary.y()), true);
    painter->setClipRect(QRectF(0, 0, boundary.width(), boundary.height()), Qt::IntersectClip);
}

OfdGraphicsItemParentCompositeObject::OfdGraphicsItemParentCompositeObject() = default;
OfdGraphicsItemParentCompositeObject::~OfdGraphicsItemParentCompositeObject() = default;

int OfdGraphicsItemParentCompositeObject::GetVisualLayer()
{
    return GraphicsLayer_PageBody;
}

void OfdGraphicsItemParentCompositeObject::SetPainterProperty(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterProperty(painter);
}

void OfdGraphicsItemParentCompositeObject::SetPainterTransferAndClip(QPainter* painter)
{
    if (!outerGroup.isNull())
        outerGroup->SetPainterTransferAndClip(painter);
    QRectF boundary;
    if (GetAppearanceBoundary(boundary))
        TranslateAndClip(painter, boundary);
}

bool OfdGraphicsItemParentCompositeObject::GetAppearanceBoundary(QRectF& rect) const
{
    if (node.isNull())
        return false;
    QRectF boundary = OfdHelper::PasrseRect(node->GetAttr_Boundary());
    if (boundary.width() <= 0 || boundary.height() <= 0)
        return false;
    OfdConvert::OfdMMToPixel(boundary);
    rect = boundary;
    return true;
}
