#include "ofd/render/ofdclips.h"
#include "common/logcategories.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypeabbreviateddata.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicspath.h"

#include <cmath>

namespace {

// The paths of the parts in order, those without one skipped: the first
// taken as it is, each further one combined with the result so far. Null
// when no part has a path.
template <typename Part, typename Combine>
QSharedPointer<QPainterPath> CombinePaths(const QList<QSharedPointer<Part> >& parts, Combine combine)
{
    QSharedPointer<QPainterPath> result;
    for (const QSharedPointer<Part>& part : parts) {
        const QSharedPointer<QPainterPath> path = part->GetPainterPath();
        if (path.isNull())
            continue;
        if (result.isNull())
            result = path;
        else
            result.reset(new QPainterPath(combine(*result, *path)));
    }
    return result;
}

// Every point of the path is a number: Qt's clipper fails on any other.
bool IsFinitePath(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (!std::isfinite(element.x) || !std::isfinite(element.y))
            return false;
    }
    return true;
}

// A debug message: a page can hold many such areas.
void ReportLeftOut()
{
    qCDebug(lcRender) << "clip area left out: a number that places it is not finite";
}

} // namespace

// ---- OfdClipPath

OfdClipPath::OfdClipPath() = default;
OfdClipPath::~OfdClipPath() = default;

QTransform OfdClipPath::BoundaryTransform(const QSharedPointer<XmlNode>& element,
                                          QTransform& transform)
{
    const QString text = element->GetAttr_Boundary();
    if (!text.isEmpty()) {
        QRectF boundary = OfdHelper::PasrseRect(text);
        OfdConvert::OfdMMToPixel(boundary);
        transform.translate(boundary.x(), boundary.y());
    }
    return transform;
}

void OfdClipPath::Parse(const QSharedPointer<XmlNode>& element, QTransform& transform)
{
    if (element.isNull())
        return;
    // A number that is not finite in the Boundary, the matrices or the data
    // leaves the path out: the area then does not narrow its clip, as one
    // without a path.
    const QString boundaryText = element->GetAttr_Boundary();
    if (!boundaryText.isEmpty() && !OfdHelper::IsFiniteRect(OfdHelper::PasrseRect(boundaryText))) {
        ReportLeftOut();
        return;
    }
    QTransform pathTransform = BoundaryTransform(element, transform);
    // The area's path is a graphic unit of its own: its matrix maps the data
    // before the Boundary origin and the area's matrix place it.
    OfdTypeCTM pathCtm;
    const QString ctmText = element->GetAttr_CTM();
    if (!ctmText.isEmpty() && OfdHelper::GetCTMFromText(ctmText, pathCtm) && pathCtm.IsValidate()) {
        QTransform own;
        OfdConvert::ToQTransform(pathCtm, own);
        pathTransform = own * pathTransform;
    }
    node = element;
    const QSharedPointer<XmlNode> dataNode = element->GetChildByName(QStringLiteral("AbbreviatedData"));
    if (dataNode.isNull())
        return;
    data.reset(new OfdTypeAbbreviatedData);
    data->ParseXml(dataNode);
    if (pathCtm.IsNotFinite() || !data->IsFinite()) {
        ReportLeftOut();
        return;
    }
    data->ToValuesQt();
    // The rule reads like a path object's: only "Even-Odd" fills odd-even.
    const QString rule = element->GetAttr(OfdPageItemPath::PageItem_Rule, OfdPageItemPath::Path_Rule_NoneZero);
    QSharedPointer<QPainterPath> path(new QPainterPath);
    path->setFillRule(rule == OfdPageItemPath::Path_Rule_Even_Odd ? Qt::OddEvenFill : Qt::WindingFill);
    for (QSharedPointer<OfdAbbreviatedDataItem> command : data->GetItems())
        OfdGraphicsPath::CreatePainterPathItem(command, path);
    // The path is built in its own space and then mapped as a whole: an arc's
    // radii, angle and flags are not points and must not be transformed.
    if (!pathTransform.isIdentity())
        *path = pathTransform.map(*path);
    // Finite numbers can still lead past any number once mapped.
    if (!IsFinitePath(*path)) {
        ReportLeftOut();
        return;
    }
    painterPath = path;
}

// ---- OfdClipArea

OfdClipArea::OfdClipArea() = default;

OfdClipArea::~OfdClipArea() = default;

void OfdClipArea::Parse(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    const QString ctmText = node->GetAttr_CTM();
    if (!ctmText.isEmpty()) {
        ctm.reset(new OfdTypeCTM);
        OfdHelper::GetCTMFromText(ctmText, *ctm);
        if (ctm->IsNotFinite()) {
            ReportLeftOut();
            return;
        }
    }
    QTransform transform;
    if (!ctm.isNull() && ctm->IsValidate())
        OfdConvert::ToQTransform(*ctm, transform);
    // One working transform for all Path children: each adds its Boundary
    // origin, which later children see too.
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() != QLatin1String("Path"))
            continue;
        path.reset(new OfdClipPath);
        path->Parse(child, transform);
    }
}

QSharedPointer<QPainterPath> OfdClipArea::GetPainterPath() const
{
    return path.isNull() ? QSharedPointer<QPainterPath>() : path->GetPainterPath();
}

// ---- OfdClip

OfdClip::OfdClip() = default;

OfdClip::~OfdClip() = default;

void OfdClip::Parse(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() != QLatin1String("Area"))
            continue;
        QSharedPointer<OfdClipArea> area(new OfdClipArea);
        area->Parse(child);
        areas.append(area);
    }
}

QSharedPointer<QPainterPath> OfdClip::GetPainterPath() const
{
    return CombinePaths(areas, [](const QPainterPath& a, const QPainterPath& b) { return a.united(b); });
}

// ---- OfdClips

OfdClips::OfdClips() = default;

OfdClips::~OfdClips() = default;

void OfdClips::ParseAttr(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    transFlagWritten = !node->GetAttr(QStringLiteral("TransFlag")).isNull();
    transFlag = node->GetAttr_Bool(QStringLiteral("TransFlag"), true);
}

void OfdClips::ChooseUnflaggedSpace(const QRectF& box, const QTransform& ctm)
{
    if (transFlagWritten || !transFlag || box.isEmpty() || ctm.isIdentity())
        return;
    const QSharedPointer<QPainterPath> path = GetPainterPath();
    if (path.isNull())
        return;
    if (!ctm.map(*path).intersects(box) && path->intersects(box))
        transFlag = false;
}

void OfdClips::Parse(const QSharedPointer<XmlNode>& node)
{
    if (node.isNull())
        return;
    ParseAttr(node);
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() != QLatin1String("Clip"))
            continue;
        QSharedPointer<OfdClip> clip(new OfdClip);
        clip->Parse(child);
        clips.append(clip);
    }
}

QSharedPointer<QPainterPath> OfdClips::GetPainterPathInner() const
{
    return CombinePaths(clips, [](const QPainterPath& a, const QPainterPath& b) { return a.intersected(b); });
}

QSharedPointer<QPainterPath> OfdClips::GetPainterPath()
{
    if (painterPath.isNull())
        painterPath = GetPainterPathInner();
    return painterPath;
}
