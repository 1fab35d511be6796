#include "ofd/render/ofdgraphicsitem.h"

#include "common/qthelper.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpaintreach.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdclips.h"
#include "ofd/render/ofdgraphicsgrouplayer.h"
#include "ofd/render/ofdgraphicsimage.h"
#include "ofd/render/ofdgraphicsitemparent.h"
#include "ofd/render/ofdgraphicspath.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"

#include <QBrush>
#include <QPainter>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QVector>

#include <cmath>

OfdGraphicsItem::OfdGraphicsItem(QGraphicsItem* parent)
    : QGraphicsObject(parent), initialised(false), showCustomTag(false), clipsRead(false)
{
}

OfdGraphicsItem::~OfdGraphicsItem() = default;

OfdGraphicsItem* OfdGraphicsItem::CreateGraphicsItem(int type)
{
    switch (type) {
    case OfdPageItemType_Text:
        return new OfdGraphicsText;
    case OfdPageItemType_Path:
        return new OfdGraphicsPath;
    case OfdPageItemType_Image:
        return new OfdGraphicsImage;
    default:
        return nullptr;
    }
}

void OfdGraphicsItem::DrawPattern(QPainter* painter)
{
    Q_UNUSED(painter)
}

// ---- parent groups and page object

void OfdGraphicsItem::AddItemParent(const QSharedPointer<OfdGraphicsItemParent>& group)
{
    if (!group.isNull())
        parents.append(group);
}

bool OfdGraphicsItem::IsItemParent(const QSharedPointer<OfdGraphicsItemParent>& group) const
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents)) {
        if (parent.data() == group.data())
            return true;
    }
    return false;
}

int OfdGraphicsItem::GetPageId() const
{
    return pageItem.isNull() ? 0 : pageItem->GetPageRefId();
}

int OfdGraphicsItem::GetItemIdRef() const
{
    return pageItem.isNull() ? 0 : pageItem->GetID();
}

QString OfdGraphicsItem::GetXmlAttr(const QString& name) const
{
    return pageItem.isNull() ? QString() : pageItem->GetXmlAttr(name);
}

bool OfdGraphicsItem::GetBoundary(QRectF& rect)
{
    // Converted at every call: cheaper than the room a copy takes in each
    // of a page's items.
    if (pageItem.isNull())
        return false;
    // A box written with a negative size (some generators do, for lines
    // drawn on the other side of the origin) covers the same area.
    QRectF boundary = pageItem->GetBoundary().normalized();
    if (boundary.width() <= 0 || boundary.height() <= 0)
        return false;
    OfdConvert::OfdMMToPixel(boundary);
    rect = boundary;
    return true;
}

OfdPageScene* OfdGraphicsItem::GetPageScene() const
{
    return qobject_cast<OfdPageScene*>(scene());
}

bool OfdGraphicsItem::IsDrawingOutput() const
{
    const OfdPageScene* pageScene = GetPageScene();
    return pageScene != nullptr && pageScene->IsDrawingOutput();
}

// ---- visibility

QSharedPointer<PageLayerSelectInfo> OfdGraphicsItem::GetPageLayerSelectInfo() const
{
    OfdPageScene* pageScene = GetPageScene();
    return pageScene == nullptr ? QSharedPointer<PageLayerSelectInfo>() : pageScene->GetPageLayerSelectInfo();
}

bool OfdGraphicsItem::IsPageLayerVisible()
{
    const QSharedPointer<PageLayerSelectInfo> choice = GetPageLayerSelectInfo();
    if (choice.isNull())
        return true;
    switch (layerType) {
    case OfdItemLayerType_Page:
        return choice->textChecked;
    case OfdItemLayerType_Template:
        // A template partially checked in the panel is in neither list.
        return choice->IsContainedTemplate_Checked(GetPageId());
    case OfdItemLayerType_Annot:
    case OfdItemLayerType_NewAnnot:
        return choice->annotChecked;
    default:
        return true;
    }
}

bool OfdGraphicsItem::IsAnnotShowInPage()
{
    if (layerType != OfdItemLayerType_Annot)
        return true;
    const int id = GetAnnotId();
    OfdPageScene* pageScene = GetPageScene();
    if (id < 0 || pageScene == nullptr)
        return true;
    return pageScene->IsAnnotShowInPage(id);
}

bool OfdGraphicsItem::IsOfdSettingVisible()
{
    if (pageItem.isNull())
        return true;
    if (!pageItem->IsVisible())
        return false;
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents)) {
        if (!parent->IsVisible())
            return false;
    }
    return true;
}

bool OfdGraphicsItem::IsVisible()
{
    if (!IsPageLayerVisible() || !IsAnnotShowInPage() || !IsOfdSettingVisible())
        return false;
    if (!IsMultiplied())
        return true;
    const OfdPageScene* pageScene = GetPageScene();
    return pageScene == nullptr || !pageScene->IsLeavingMultipliedOut();
}

bool OfdGraphicsItem::IsMultiplied() const
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : parents) {
        if (parent->IsMultiplied())
            return true;
    }
    return false;
}

QRectF OfdGraphicsItem::MultipliedArea() const
{
    // A page object finds its extent at its first paint: its group's box
    // is known before.
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : parents) {
        QRectF box;
        if (parent->GetMultipliedBox(box))
            return box;
    }
    return sceneBoundingRect();
}

int OfdGraphicsItem::GetAnnotId() const
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents)) {
        if (parent->id >= 0)
            return parent->id;
    }
    return -1;
}

// ---- item transform (seal and annotation items)

void OfdGraphicsItem::Init()
{
    if (initialised)
        return;
    initialised = true;
    SetParentTransfer();
    SetCTMTransfer();
}

void OfdGraphicsItem::SetParentTransfer()
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents))
        parent->Transfer(this);
}

void OfdGraphicsItem::SetCTMTransfer()
{
    QRectF boundary;
    if (GetBoundary(boundary)) {
        const QPointF origin = BoundaryOrigin();
        setTransform(QTransform::fromTranslate(origin.x(), origin.y()), true);
    }
    if (const QSharedPointer<QTransform> ctm = GetCtmTransform())
        setTransform(*ctm, true);
}

OfdGraphicsItem::Extras::~Extras() = default;

OfdGraphicsItem::Extras* OfdGraphicsItem::NewExtras() const
{
    return new Extras;
}

OfdGraphicsItem::Extras& OfdGraphicsItem::GetExtras()
{
    if (!extras)
        extras.reset(NewExtras());
    return *extras;
}

QSharedPointer<QTransform> OfdGraphicsItem::GetCtmTransform()
{
    if (extras && !extras->ctmTransform.isNull())
        return extras->ctmTransform;
    if (pageItem.isNull() || !pageItem->GetCTM().IsValidate())
        return QSharedPointer<QTransform>();
    QSharedPointer<QTransform>& ctm = GetExtras().ctmTransform;
    ctm.reset(new QTransform);
    OfdConvert::ToQTransform(pageItem->GetCTM(), *ctm);
    return ctm;
}

// ---- paint frame

OfdGraphicsItem::PaintStateScope::PaintStateScope(QPainter* painter, const QStyleOptionGraphicsItem* option)
    : saved(option != nullptr ? nullptr : painter)
{
    if (saved != nullptr)
        saved->save();
}

OfdGraphicsItem::PaintStateScope::~PaintStateScope()
{
    if (saved != nullptr)
        saved->restore();
}

void OfdGraphicsItem::SetPainterProperty(QPainter* painter)
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents))
        parent->SetPainterProperty(painter);
}

double OfdGraphicsItem::GetOpacity(bool ownAlpha) const
{
    double opacity = ownAlpha && !pageItem.isNull() ? pageItem->GetAlpha() / 255.0 : 1.0;
    const OfdGraphicsGroupLayer* layer = GetGroupLayer();
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents)) {
        for (const OfdGraphicsItemParent* group = parent.data(); group != nullptr; group = group->OuterGroup()) {
            if (layer == nullptr || !layer->DrawsGroup(group))
                opacity *= group->GetOwnOpacity();
        }
    }
    return opacity;
}

bool OfdGraphicsItem::IsLeftToGroupLayer() const
{
    const OfdGraphicsGroupLayer* layer = GetGroupLayer();
    return layer != nullptr && !layer->IsDrawing() && !layer->LeavesToScene();
}

void OfdGraphicsItem::ApplyOpacity(QPainter* painter, bool ownAlpha) const
{
    const double opacity = GetOpacity(ownAlpha);
    if (opacity < 1.0)
        painter->setOpacity(painter->opacity() * opacity);
}

void OfdGraphicsItem::SetParentTransferAndClip(QPainter* painter)
{
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : qAsConst(parents))
        parent->SetPainterTransferAndClip(painter);
}

bool OfdGraphicsItem::SetTransferAndClip(QPainter* painter, bool patternMode)
{
    SetParentTransferAndClip(painter);
    SetCurTransferAndClip(painter, patternMode);
    return true;
}

void OfdGraphicsItem::ApplyPaintFrame(QPainter* painter, bool patternMode, QTransform* delta)
{
    const QTransform before = delta != nullptr ? painter->transform() : QTransform();
    SetPainterProperty(painter);
    SetTransferAndClip(painter, patternMode);
    if (delta != nullptr)
        *delta = painter->transform() * before.inverted();
}

namespace {

// Set while an item's frame is found without painting: what the item is told
// of its Boundary then is not where a paint put it.
thread_local bool framingOnly = false;

} // namespace

QTransform OfdGraphicsItem::PaintFrameDelta(bool patternMode, QRectF* clip)
{
    // The frame is set up on a painter of its own: it depends on the
    // groups, Boundary and CTM only, never on the painter's transform. One
    // painter per thread serves every item, its transform and clip reset
    // after each (what else an item sets there never moves the frame): a
    // paint engine made per item cost more than the rest of a text item's
    // layout, and a saved state per item a good part of it. Never
    // destroyed, like the fonts.
    struct Scratch
    {
        QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
        QPainter painter{&image};
    };
    static thread_local Scratch* const scratch = new Scratch;
    QPainter& painter = scratch->painter;
    QTransform delta;
    framingOnly = true;
    ApplyPaintFrame(&painter, patternMode, &delta);
    framingOnly = false;
    if (clip != nullptr)
        *clip = painter.hasClipping() ? delta.mapRect(painter.clipBoundingRect()) : QtHelper::MaxRectF;
    painter.resetTransform();
    painter.setClipping(false);
    return delta;
}

double OfdGraphicsItem::PenReach(const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
        return 0;
    // A width of 0 draws one device pixel wide, which the layers' margin
    // covers.
    const double width = qAbs(pen.widthF());
    double reach = width / 2;
    if (pen.capStyle() == Qt::SquareCap)
        reach = width / 2 * M_SQRT2;
    // A miter reaches its limit times the width from the corner at most.
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        reach = qMax(reach, width * qMax(1.0, pen.miterLimit()));
    return reach;
}

OfdOpacityLayer::Budget* OfdGraphicsItem::GetLayerBudget() const
{
    const OfdPageScene* pageScene = GetPageScene();
    return pageScene != nullptr ? pageScene->GetLayerBudget() : nullptr;
}

QRectF OfdGraphicsItem::ExtentOrBoundary(const QRectF* extent) const
{
    if (extent != nullptr)
        return *extent;
    QRectF boundary;
    if (!const_cast<OfdGraphicsItem*>(this)->GetBoundary(boundary))
        return QtHelper::MaxRectF;
    // The Boundary lies in the frame of the groups around the object (an
    // annotation's appearance, a composite object), which the paint applies
    // to the painter, not to the item: before the first paint the item is
    // where they put it, or a view showing that place but not the page's
    // corner would never paint it.
    if (parents.isEmpty())
        return boundary;
    QTransform frame;
    for (const QSharedPointer<OfdGraphicsItemParent>& parent : parents)
        parent->CombineFrame(frame);
    return frame.mapRect(boundary);
}

void OfdGraphicsItem::SetCurTransferAndClip(QPainter* painter, bool patternMode)
{
    if (!pageItem.isNull()) {
        // The object's coordinates start at the Boundary's origin as written,
        // whatever the box's size; only a box with an area clips.
        const QPointF origin = BoundaryOrigin();
        QRectF boundary;
        const bool hasArea = GetBoundary(boundary);
        if (hasArea && !framingOnly)
            BoundaryPainted(painter->transform().mapRect(boundary));
        if (!origin.isNull())
            painter->setTransform(QTransform::fromTranslate(origin.x(), origin.y()), true);
        if (!patternMode)
            TryClip(painter, false);
        if (hasArea)
            painter->setClipRect(BoundaryClip(boundary), Qt::IntersectClip);
        if (const QSharedPointer<QTransform> ctm = GetCtmTransform())
            painter->setTransform(*ctm, true);
    }
    if (patternMode)
        TryClip(painter);
    else
        TryClip(painter, true);
}

QPointF OfdGraphicsItem::BoundaryOrigin() const
{
    const QRectF written = pageItem->GetBoundary();
    return QPointF(OfdConvert::OfdMMToPixel(written.x()), OfdConvert::OfdMMToPixel(written.y()));
}

QRectF OfdGraphicsItem::BoundaryClip(const QRectF& boundary) const
{
    return boundary.translated(-BoundaryOrigin()).adjusted(-2, -2, 2, 2);
}

QSharedPointer<OfdClips> OfdGraphicsItem::GetClips()
{
    if (!clipsRead) {
        clipsRead = true;
        const QSharedPointer<XmlNode> node = pageItem.isNull() ? QSharedPointer<XmlNode>()
                                                               : pageItem->GetClipsNode();
        if (!node.isNull()) {
            QSharedPointer<OfdClips>& clips = GetExtras().clips;
            clips.reset(new OfdClips);
            clips->Parse(node);
            QRectF boundary;
            const QSharedPointer<QTransform> ctm = GetCtmTransform();
            if (!ctm.isNull() && GetBoundary(boundary))
                clips->ChooseUnflaggedSpace(BoundaryClip(boundary), *ctm);
        }
    }
    return extras ? extras->clips : QSharedPointer<OfdClips>();
}

void OfdGraphicsItem::TryClip(QPainter* painter)
{
    const QSharedPointer<OfdClips> itemClips = GetClips();
    if (itemClips.isNull())
        return;
    const QSharedPointer<QPainterPath> path = itemClips->GetPainterPath();
    if (!path.isNull())
        SetClipArea(painter, *path);
}

void OfdGraphicsItem::TryClip(QPainter* painter, bool transFlag)
{
    const QSharedPointer<OfdClips> itemClips = GetClips();
    if (itemClips.isNull() || itemClips->GetTransFlag() != transFlag)
        return;
    const QSharedPointer<QPainterPath> path = itemClips->GetPainterPath();
    if (!path.isNull())
        SetClipArea(painter, *path);
}

void OfdGraphicsItem::SetClipArea(QPainter* painter, const QPainterPath& area)
{
    // Cut to what the painter shows where it reaches far past that: the SVG
    // and PDF engines take the clip as a region when they paint a gradient
    // they cannot draw themselves. A frame found without painting keeps it
    // whole, its painter showing nothing.
    painter->setClipPath(framingOnly ? area : OfdPaintReach::AreaWithin(painter, area), Qt::IntersectClip);
}

// ---- pens and brushes

QSharedPointer<QPen> OfdGraphicsItem::CreatePen(OfdTypeFillColor& color, OfdTypeColorSpace& space,
                                                int alpha)
{
    QColor c = OfdHelper::CreateQColor(color, space);
    if (alpha == 255)
        c.setAlpha(qBound(0, color.Alpha, 255));
    else
        c.setAlpha(qBound(0, int(alpha * color.Alpha / 255.0), 255));
    return QSharedPointer<QPen>(new QPen(c));
}

QSharedPointer<QBrush> OfdGraphicsItem::CreateBrush(OfdTypeFillColor& color, OfdTypeColorSpace& space)
{
    return QSharedPointer<QBrush>(new QBrush(OfdHelper::CreateQColor(color, space), Qt::SolidPattern));
}

QSharedPointer<QPen> OfdGraphicsItem::CreateDefaultPen(int alpha)
{
    QSharedPointer<QPen> pen(new QPen);
    pen->setColor(QColor(0, 0, 0, qBound(0, alpha, 255)));
    return pen;
}

namespace {

// What the items set on their pens; equal keys make equal pens.
struct PenKey
{
    quint64 color;
    double width;
    double miterLimit;
    double dashOffset;
    int style;
    int cap;
    int join;
    QVector<qreal> dashes;

    explicit PenKey(const QPen& pen)
        : color(quint64(pen.color().rgba64())), width(pen.widthF()), miterLimit(pen.miterLimit()),
          dashOffset(pen.dashOffset()), style(pen.style()), cap(pen.capStyle()), join(pen.joinStyle()),
          dashes(pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QVector<qreal>())
    {
    }
    bool operator==(const PenKey& other) const
    {
        return color == other.color && width == other.width && miterLimit == other.miterLimit
               && dashOffset == other.dashOffset && style == other.style && cap == other.cap
               && join == other.join && dashes == other.dashes;
    }
};

uint qHash(const PenKey& key, uint seed = 0)
{
    return ::qHash(key.color, seed) ^ ::qHash(key.width, seed) ^ uint(key.style << 8) ^ uint(key.cap << 12)
           ^ uint(key.join << 16) ^ uint(key.dashes.size());
}

// Enough for every colour and line of a page, and a bound on a hostile one.
const int MaxShared = 4096;

} // namespace

void OfdGraphicsItem::SharePen(QSharedPointer<QPen>& pen)
{
    static QHash<PenKey, QSharedPointer<QPen> > pens;
    if (pen.isNull() || pen->brush().style() != Qt::SolidPattern)
        return;
    const PenKey key(*pen);
    const QSharedPointer<QPen> known = pens.value(key);
    if (!known.isNull())
        pen = known;
    else if (pens.size() < MaxShared)
        pens.insert(key, pen);
}

void OfdGraphicsItem::ShareBrush(QSharedPointer<QBrush>& brush)
{
    static QHash<quint64, QSharedPointer<QBrush> > brushes;
    if (brush.isNull() || brush->style() != Qt::SolidPattern)
        return;
    const quint64 key = quint64(brush->color().rgba64());
    const QSharedPointer<QBrush> known = brushes.value(key);
    if (!known.isNull())
        brush = known;
    else if (brushes.size() < MaxShared)
        brushes.insert(key, brush);
}

// ---- actions

bool OfdGraphicsItem::HaveAction(QSharedPointer<OfdActionEventInfo> event) const
{
    return !pageItem.isNull() && pageItem->HaveAction(event);
}

void OfdGraphicsItem::DoAction(QSharedPointer<OfdActionEventInfo> event, OfdActionCallback* callback)
{
    if (!pageItem.isNull())
        pageItem->DoAction(event, callback);
}

QString OfdGraphicsItem::DescribeAction(QSharedPointer<OfdActionEventInfo> event) const
{
    return pageItem.isNull() ? QString() : pageItem->DescribeAction(event);
}

QSharedPointer<QPainterPath> OfdGraphicsItem::GetVisualClipPixel_Path(int type)
{
    if (extras && !extras->visualClipPath.isNull())
        return extras->visualClipPath;
    QRectF boundary;
    if (!GetBoundary(boundary))
        return QSharedPointer<QPainterPath>();
    QRectF rect = type == OfdVisualItemType_Widened
                      ? QRectF(-2, -2, boundary.width() + 4, boundary.height() + 4)
                      : QRectF(0, 0, boundary.width(), boundary.height());
    QSharedPointer<QPainterPath> path(new QPainterPath);
    path->addRect(rect);
    if (const QSharedPointer<QTransform> ctm = GetCtmTransform())
        *path = ctm->inverted().map(*path);
    GetExtras().visualClipPath = path;
    return path;
}
