#include "ofd/render/ofdgraphicsannot.h"

#include "common/qthelper.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdsceneannotopers.h"

OfdGraphicsAnnot::OfdGraphicsAnnot()
    : creator(QStringLiteral("Administrator")),
      created(QDateTime::currentDateTime())
{
    layerType = OfdItemLayerType_NewAnnot;
}

OfdGraphicsAnnot::~OfdGraphicsAnnot() = default;

EN_AnnotType OfdGraphicsAnnot::ToAnnotType(EN_OfdViewType mode)
{
    static const EN_AnnotType kinds[] = {
        AnnotType_Line, AnnotType_Arrow, AnnotType_Rect, AnnotType_Ellipse, AnnotType_Pen,
        AnnotType_Cloud, AnnotType_Polyline, AnnotType_Polygon, AnnotType_Squiggly,
        AnnotType_Link, AnnotType_Text, AnnotType_Highlight, AnnotType_Underline,
        AnnotType_StrikeOut,
    };
    const int index = int(mode) - OfdViewType_AnnotLine;
    if (index < 0 || index >= int(sizeof(kinds) / sizeof(kinds[0])))
        return AnnotType_None;
    return kinds[index];
}

void OfdGraphicsAnnot::SetOper(OfdSceneAnnotOpers* opers)
{
    oper = opers;
    if (oper != nullptr)
        serial = oper->genId();
}

double OfdGraphicsAnnot::GetDistance(const QPointF& point) const
{
    Q_UNUSED(point)
    return 1e10;
}

QRectF OfdGraphicsAnnot::GetBox() const
{
    return QtHelper::ToRectF(startPoint, endPoint);
}

void OfdGraphicsAnnot::OnMouseDown(QPointF point)
{
    startPoint = point;
    endPoint = point;
}

void OfdGraphicsAnnot::OnMouseMove(bool leftButton, QPointF point)
{
    Q_UNUSED(leftButton)
    prepareGeometryChange();
    endPoint = point;
}

void OfdGraphicsAnnot::OnMouseRlease(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    drawEnd = true;
}

void OfdGraphicsAnnot::OnMouseDoubleClick(QPointF point)
{
    prepareGeometryChange();
    endPoint = point;
    doubleClicked = true;
}

void OfdGraphicsAnnot::RemoveFromScene()
{
    if (ownerScene != nullptr)
        ownerScene->RemoveNewAddAnnot(this);
}

QSharedPointer<OfdAnnotDataItem> OfdGraphicsAnnot::CreateAnnotData()
{
    QSharedPointer<OfdAnnotDataItem> row(new OfdAnnotDataItem);
    row->SetAnnotId(id);
    row->SetAnnotCreator(creator);
    row->SetLastModDate(QtHelper::DatetimeToString(created));
    row->SetAnnotType(GetTypeText());
    row->SetAnnotSubtype(GetSubtypeText());
    row->SetVisible(visible);
    return row;
}
