/*
 * Shows a seal chosen for signing as a draggable preview on its page. Its place lives in
 * millimetres in the shared seal configuration, while the preview works in scene pixels. paint
 * decodes the picture on first use, places a seal that was never placed, refreshes sealRect, and
 * draws either the whole seal or, for a riding seal, the strip this page will carry. A mouse drag
 * goes through MoveSeal, which converts the step, pins the seal to the page and, when linked,
 * sends an event through the page scene; the other previews take the new place in
 * DealNewSealEvent. Each change to sealRect or tipRect is preceded by prepareGeometryChange,
 * because boundingRect is built from both.
 */
#include "sign/ofdgraphicsnewseal.h"

#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"
#include "sign/oessealinfo.h"

#include <QAction>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

// Pixels of a seal that stay on the page however far it is dragged.
const float KeepOnPage = 20;

// One axis of a seal's place, in pixels: a riding seal sits flush with its
// edge and wholly on the page along it, as its strip on this page will be
// signed; any other keeps KeepOnPage pixels of itself on the page.
float PinToPage(float start, float size, float page, bool flushStart, bool flushEnd, bool riding)
{
    // The end edge is tested before the start edge, so a seal flush with both ends at the end.
    // Riding only matters along the axis that is not flush.
    if (flushEnd)
        return page - size;
    if (flushStart)
        return 0;
    if (riding)
        return float(RidingSealAlongEdge(start, size, page));
    float value = start;
    // Worked example: page 600, size 100, start -90 gives 10 visible pixels, under 20, so the
    // value becomes 20 - 100 = -80 and 20 pixels stay on the page. A start of 590 is past 580, so
    // the value becomes 580 and again 20 pixels show.
    if (start + size < KeepOnPage)
        value = KeepOnPage - size;
    if (start > page - KeepOnPage)
        value = page - KeepOnPage;
    return value;
}

} // namespace

OfdGraphicsNewSeal::OfdGraphicsNewSeal()
{
    // Hover events drive the tip drawn in paint and its share of the bounding rectangle.
    setAcceptHoverEvents(true);
}

OfdGraphicsNewSeal::~OfdGraphicsNewSeal() = default;

void OfdGraphicsNewSeal::SetSealInfo(const QSharedPointer<OES_SealConfig>& config)
{
    // sealRect feeds boundingRect, so the scene must be told before it changes.
    prepareGeometryChange();
    sealConfig = config;
    sealRect = GetSealRect();
}

bool OfdGraphicsNewSeal::IsInGroup(const QString& groupId) const
{
    // A configuration without a position belongs to no group, whatever groupId is asked for.
    return !sealConfig.isNull() && !sealConfig->position.isNull() && sealConfig->position->groupId == groupId;
}

OfdPageScene* OfdGraphicsNewSeal::GetPageScene() const
{
    return qobject_cast<OfdPageScene*>(scene());
}

bool OfdGraphicsNewSeal::IsRidingSeal() const
{
    // Reads the position without a check, so it is called only with a configuration that has one.
    const int type = sealConfig->position->type;
    return type >= SealPositionType_Left && type <= SealPositionType_Bottom;
}

QRectF OfdGraphicsNewSeal::GetSealRect() const
{
    if (sealConfig.isNull() || sealConfig->position.isNull() || sealConfig->seal.isNull())
        return QRectF();
    const OES_SealPosition& position = *sealConfig->position;
    // The corner stays fractional while the size is cut to whole pixels, so a drag can move the
    // seal by less than a pixel.
    return QRectF(OfdConvert::OfdMMToPixel(position.x), OfdConvert::OfdMMToPixel(position.y),
                  int(OfdConvert::OfdMMToPixel(sealConfig->seal->width)),
                  int(OfdConvert::OfdMMToPixel(sealConfig->seal->height)));
}

RidingSealStamp OfdGraphicsNewSeal::RidingStamp() const
{
    const OES_SealPosition& position = *sealConfig->position;
    // Outside a document's page the seal counts as page 1 of 1, sized by the page dimensions
    // stored in its position.
    int page = 1;
    int count = 1;
    double pageWidth = position.pageWidth;
    double pageHeight = position.pageHeight;
    if (const OfdPageScene* pageScene = GetPageScene()) {
        pageWidth = pageScene->GetPageWidth();
        pageHeight = pageScene->GetPageHeight();
        // Signing cuts the seal into as many strips as the document has
        // pages, this page showing the strip of its place.
        if (const QSharedPointer<OfdFileManageBase> document = pageScene->GetFileMange()) {
            // A document that reports no pages still counts as one. The 0-based page index is
            // clamped into 1..count.
            count = qMax(1, document->GetPageCount());
            page = qBound(1, pageScene->GetPageIndex() + 1, count);
        }
    }
    return RidingSealStampOnPage(position.type, page, count, float(sealConfig->seal->width),
                                 float(sealConfig->seal->height), pageWidth, pageHeight, position.x, position.y);
}

QRectF OfdGraphicsNewSeal::GetShownRect() const
{
    // A free or keyword seal, or an incomplete configuration, shows exactly sealRect.
    if (sealConfig.isNull() || sealConfig->position.isNull() || sealConfig->seal.isNull() || !IsRidingSeal())
        return sealRect;
    QRectF shown = RidingStamp().Shown();
    // Converts the millimetre rectangle to pixels in place.
    OfdConvert::OfdMMToPixel(shown);
    return shown;
}

QRectF OfdGraphicsNewSeal::boundingRect() const
{
    // Before the picture exists, a large placeholder extent keeps the item painted, and painting
    // is where the picture gets decoded. An empty rectangle would never reach paint.
    if (picture.isNull())
        return QRectF(0, 0, 2000, 2000);
    const QRectF shown = GetShownRect();
    // While the tip shows, it is part of the extent, so repaints clear it too.
    if (tipRect.isEmpty())
        return shown;
    return shown.united(tipRect);
}

QPainterPath OfdGraphicsNewSeal::shape() const
{
    if (picture.isNull())
        return QPainterPath();
    return QGraphicsObject::shape();
}

bool OfdGraphicsNewSeal::CreateImage()
{
    // Decoding is tried once. A picture that fails to load stays absent and the preview draws
    // nothing from then on.
    if (!pictureTried) {
        pictureTried = true;
        QImage image;
        if (!sealConfig.isNull() && !sealConfig->seal.isNull()
            && image.loadFromData(sealConfig->seal->pictureData)) {
            picture.reset(new QImage(QtImageHelper::MakeTransparent(image, 255, 255, 255)));
        }
    }
    return !picture.isNull();
}

void OfdGraphicsNewSeal::InitSealLocation()
{
    OfdPageScene* pageScene = GetPageScene();
    if (pageScene == nullptr)
        return;
    OES_SealPosition& position = *sealConfig->position;
    // Stores the page size in millimetres, which AdjustSealPostion later reads to pin the seal.
    position.pageWidth = float(pageScene->GetPageWidth());
    position.pageHeight = float(pageScene->GetPageHeight());
    const int W = int(pageScene->GetPageWidthPixel());
    const int H = int(pageScene->GetPageHeightPixel());
    const int w = int(OfdConvert::OfdMMToPixel(sealConfig->seal->width));
    const int h = int(OfdConvert::OfdMMToPixel(sealConfig->seal->height));
    // Starts centred. Example: page 800, seal 200 gives x = 300. A riding type then moves flush to
    // its edge on one axis and stays centred on the other.
    int x = (W - w) / 2;
    int y = (H - h) / 2;
    switch (position.type) {
    case SealPositionType_Left: x = 0; break;
    case SealPositionType_Top: y = 0; break;
    case SealPositionType_Right: x = W - w; break;
    case SealPositionType_Bottom: y = H - h; break;
    default: break;
    }
    position.x = OfdConvert::OfdPixelToMM(x);
    position.y = OfdConvert::OfdPixelToMM(y);
    // Marks the place as set, so paint and PlaceIfUnplaced do not reset it.
    position.placed = true;
}

void OfdGraphicsNewSeal::PlaceIfUnplaced()
{
    if (sealConfig.isNull() || sealConfig->position.isNull() || sealConfig->seal.isNull()
        || sealConfig->position->placed)
        return;
    InitSealLocation();
    prepareGeometryChange();
    sealRect = GetSealRect();
}

void OfdGraphicsNewSeal::AdjustSealPostion()
{
    OES_SealPosition& position = *sealConfig->position;
    // Pins in pixels, then writes the result back in millimetres.
    float x = float(OfdConvert::OfdMMToPixel(position.x));
    float y = float(OfdConvert::OfdMMToPixel(position.y));
    const float w = float(OfdConvert::OfdMMToPixel(sealConfig->seal->width));
    const float h = float(OfdConvert::OfdMMToPixel(sealConfig->seal->height));
    const float W = float(OfdConvert::OfdMMToPixel(position.pageWidth));
    const float H = float(OfdConvert::OfdMMToPixel(position.pageHeight));

    const bool riding = IsRidingSeal();
    x = PinToPage(x, w, W, position.type == SealPositionType_Left, position.type == SealPositionType_Right, riding);
    y = PinToPage(y, h, H, position.type == SealPositionType_Top, position.type == SealPositionType_Bottom, riding);
    position.x = OfdConvert::OfdPixelToMM(x);
    position.y = OfdConvert::OfdPixelToMM(y);
}

void OfdGraphicsNewSeal::MoveSeal(float dx, float dy)
{
    if (sealConfig.isNull())
        return;
    OES_SealPosition& position = *sealConfig->position;
    // Each step goes millimetres to pixels, adds the pixel step, then converts back.
    position.x = OfdConvert::OfdPixelToMM(OfdConvert::OfdMMToPixel(position.x) + dx);
    position.y = OfdConvert::OfdPixelToMM(OfdConvert::OfdMMToPixel(position.y) + dy);
    // Pins before sealRect is recomputed, so the drawn rectangle is the pinned one.
    AdjustSealPostion();
    prepareGeometryChange();
    sealRect = GetSealRect();
    update();
    // Only a linked seal broadcasts. The event carries the shared configuration, so receivers read
    // the already pinned position.
    if (position.link) {
        OfdPageScene* pageScene = GetPageScene();
        if (pageScene != nullptr) {
            QSharedPointer<NewSealEventInfo> event(new NewSealEventInfo);
            event->type = NewSealEventInfo::Event_Moved;
            event->sender = this;
            event->config = sealConfig;
            event->dx = dx;
            event->dy = dy;
            pageScene->OnNewSealEvent(event);
        }
    }
}

void OfdGraphicsNewSeal::DealNewSealEvent(const QSharedPointer<NewSealEventInfo>& event)
{
    // The scene may hand the event back to its sender, which ignores it.
    if (event.isNull() || event->sender == this || sealConfig.isNull() || event->config.isNull())
        return;
    const QSharedPointer<OES_SealPosition> from = event->config->position;
    OES_SealPosition& position = *sealConfig->position;
    // Follows only a move of the same group, and only while this preview's own link is on.
    if (from.isNull() || from->groupId != position.groupId || !position.link)
        return;
    position.x = from->x;
    position.y = from->y;
    position.placed = true;
    // The copied place is pinned again against this seal's own page size.
    AdjustSealPostion();
    prepareGeometryChange();
    sealRect = GetSealRect();
    update();
}

// ---- painting

void OfdGraphicsNewSeal::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option)
    if (sealConfig.isNull() || sealConfig->position.isNull() || sealConfig->seal.isNull())
        return;
    if (picture.isNull()) {
        // The first paint decodes the picture.
        if (!CreateImage())
            return;
        // The item's extent shrinks from the placeholder to the seal.
        prepareGeometryChange();
    }
    // The first paint also sets a place the seal never had, now that its page scene is known.
    if (!sealConfig->position->placed)
        InitSealLocation();
    const QRectF rect = GetSealRect();
    // Tells the scene about a geometry change only when the rectangle actually differs.
    if (rect != sealRect) {
        prepareGeometryChange();
        sealRect = rect;
    }
    // A preview is not a seal: like the view's other marks it stays off
    // paper, page images and exports until a signing makes it one. It is
    // placed all the same, where the reading view will show it.
    const OfdPageScene* pageScene = GetPageScene();
    if (pageScene != nullptr && pageScene->IsDrawingOutput())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Multiply blends the seal with the page beneath it instead of covering it.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    if (IsRidingSeal()) {
        // The share of the picture the strip is, as a stamp's Clip cuts it.
        const RidingSealStamp stamp = RidingStamp();
        const QRectF shown = stamp.Shown();
        const QRectF box = stamp.boundary;
        if (box.width() > 0 && box.height() > 0) {
            // Worked example: boundary x 10 and width 40, shown x 20 and width 10, picture width
            // 400. The source then starts at 100 and is 100 pixels wide.
            const QRectF source((shown.x() - box.x()) / box.width() * picture->width(),
                                (shown.y() - box.y()) / box.height() * picture->height(),
                                shown.width() / box.width() * picture->width(),
                                shown.height() / box.height() * picture->height());
            QRectF target = shown;
            // The stamp is in millimetres, so the target is converted to pixels. The source stays
            // in picture pixels.
            OfdConvert::OfdMMToPixel(target);
            painter->drawImage(target, *picture, source);
        }
    } else {
        painter->drawImage(sealRect, *picture);
    }
    if (hovered) {
        // The tip is the view's that the pointer is in, not the thumbnail's.
        if (widget == hoverWidget.data()) {
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            ShowSealTip(painter);
        }
    } else {
        // Dropping the tip shrinks the extent; hoverLeaveEvent has already called
        // prepareGeometryChange for this.
        tipRect = QRectF();
    }
    painter->restore();
}

void OfdGraphicsNewSeal::ShowSealTip(QPainter* painter)
{
    const OES_SealPosition& position = *sealConfig->position;
    static const char* const labels[] = {"签章", "左骑缝章", "上骑缝章", "右骑缝章", "下骑缝章", "文字定位章"};
    // Labels are indexed by position.type 0..5. Any other type shows an empty label.
    const QString label = position.type >= 0 && position.type <= 5 ? QtHelper::fromString(labels[position.type])
                                                                   : QString();
    QStringList lines;
    lines << QtHelper::fromString("名称:%1").arg(sealConfig->seal->sealName)
          << QtHelper::fromString("类型:%1").arg(label);
    // The group line is shown only for a grouped seal that does not ride.
    if (!position.groupId.isEmpty() && !IsRidingSeal())
        lines << QtHelper::fromString("组:%1").arg(position.groupId);

    OfdPageScene* pageScene = GetPageScene();
    const double pageWidth = pageScene != nullptr ? pageScene->GetPageWidthPixel() : 0;
    const double pageHeight = pageScene != nullptr ? pageScene->GetPageHeightPixel() : 0;
    // Height kept free for the tip: 80 pixels with three lines, 60 with two.
    const double a = lines.size() > 2 ? 80 : 60;
    const QRectF shown = GetShownRect();
    // The left edge is kept within [0, pageWidth - 150], then moved 10 in. Example: shown.left -30
    // gives 10. Without a scene the width is 0 and left is also 10.
    const double left = std::max(0.0, std::min(pageWidth - 150, shown.left())) + 10;
    // Example: shown.bottom 300 on a 1000-pixel page gives base 350, so the lines start at 295,
    // 315 and 335, 20 pixels apart.
    const double base = 50 + std::min(pageHeight - a, std::max(0.0, shown.bottom()));
    const double tops[] = {base - 55, base - 35, base - 15};

    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    QList<QRectF> boxes;
    QRectF all;
    for (int i = 0; i < lines.size(); ++i) {
        // A large rectangle lets the painter measure each line at its natural size.
        const QRectF box = painter->boundingRect(QRectF(left, tops[i], 5000, 5000), 0, lines.at(i));
        boxes.append(box);
        all = all.united(box);
    }
    const QRectF tip = all.adjusted(-3, -3, 3, 3);
    // Geometry changes only when the tip box moves or resizes.
    if (tip != tipRect) {
        prepareGeometryChange();
        tipRect = tip;
    }
    painter->fillRect(tipRect, QColor(220, 220, 220, 220));
    painter->setPen(QColor(Qt::black));
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(boxes.at(i), 0, lines.at(i));
}

// ---- mouse

void OfdGraphicsNewSeal::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A seal without a place is not dragged, and the press goes to the default handling.
    if (sealConfig.isNull() || !sealConfig->position->placed) {
        QGraphicsObject::mousePressEvent(event);
        return;
    }
    dragging = true;
    lastX = event->scenePos().x();
    lastY = event->scenePos().y();
    // Accepting the press makes this item the mouse grabber, so the moves and the release come
    // here.
    event->accept();
}

void OfdGraphicsNewSeal::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!dragging) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    const double x = event->scenePos().x();
    const double y = event->scenePos().y();
    // Each move passes only the step since the last scene position.
    MoveSeal(float(x - lastX), float(y - lastY));
    lastX = x;
    lastY = y;
}

void OfdGraphicsNewSeal::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    dragging = false;
    // Any release ends the drag. A right-button release also opens the menu.
    if (event->button() == Qt::RightButton)
        ShowContextMenu(event->screenPos());
    event->accept();
}

void OfdGraphicsNewSeal::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    hovered = true;
    // Remembered so that paint draws the tip only in this viewport.
    hoverWidget = event->widget();
    // The tip will join the bounding rectangle, so the scene is told first.
    prepareGeometryChange();
    update();
}

void OfdGraphicsNewSeal::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    Q_UNUSED(event)
    hovered = false;
    prepareGeometryChange();
    update();
}

// ---- menu

void OfdGraphicsNewSeal::ShowContextMenu(const QPoint& screenPos)
{
    if (sealConfig.isNull())
        return;
    const OES_SealPosition& position = *sealConfig->position;
    const bool grouped = !position.groupId.isEmpty();
    QMenu* menu = new QMenu;
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries end with the preview: a menu still open when the page
    // goes triggers nothing.
    if (grouped && (position.type == SealPositionType_Free || position.type > SealPositionType_Keyword)) {
        QAction* link = menu->addAction(QtHelper::fromString("联动"));
        link->setCheckable(true);
        link->setChecked(position.link);
        connect(link, &QAction::triggered, this, [this] { ActionLink(); });
    }
    connect(menu->addAction(QtHelper::fromString("执行签章")), &QAction::triggered, this, [this] { ActionSign(); });
    menu->addSeparator();
    connect(menu->addAction(QtHelper::fromString("删除当前印章")), &QAction::triggered, this,
            [this] { ActionDeleteSeal(); });
    if (grouped && !IsRidingSeal()) {
        connect(menu->addAction(QtHelper::fromString("删除本组印章")), &QAction::triggered, this,
                [this] { ActionDeleteGroupSeal(); });
    }
    connect(menu->addAction(QtHelper::fromString("删除所有印章")), &QAction::triggered, this,
            [this] { ActionDeleteAllSeal(); });
    // popup returns at once, and the chosen entry acts later through its connection.
    menu->popup(screenPos);
}

void OfdGraphicsNewSeal::ActionLink()
{
    if (!sealConfig.isNull())
        sealConfig->position->link = !sealConfig->position->link;
}

void OfdGraphicsNewSeal::ActionSign()
{
    if (OfdPageScene* pageScene = GetPageScene())
        pageScene->SignSeal(this);
}

void OfdGraphicsNewSeal::SendDeleteEvent(int type)
{
    OfdPageScene* pageScene = GetPageScene();
    if (pageScene == nullptr)
        return;
    // Deleting itself stays on its page; a group or every preview concerns
    // every page of the document, which the page widget reaches.
    if (type == NewSealEventInfo::Event_DeleteSeal) {
        pageScene->RemovePlacedItem(this);
        return;
    }
    // The event carries the shared configuration, so receivers can match the group.
    QSharedPointer<NewSealEventInfo> event(new NewSealEventInfo);
    event->type = type;
    event->sender = this;
    event->config = sealConfig;
    pageScene->OnDeleteSeal(event);
}

void OfdGraphicsNewSeal::ActionDeleteSeal()
{
    SendDeleteEvent(NewSealEventInfo::Event_DeleteSeal);
}

void OfdGraphicsNewSeal::ActionDeleteGroupSeal()
{
    SendDeleteEvent(NewSealEventInfo::Event_DeleteGroup);
}

void OfdGraphicsNewSeal::ActionDeleteAllSeal()
{
    SendDeleteEvent(NewSealEventInfo::Event_DeleteAll);
}
