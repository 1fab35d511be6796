/*
 * Draws the seal tip as a table of labels and values under a bold header, with one routine run
 * twice: a measuring pass and a drawing pass. The measuring pass records the header, label and
 * value rectangles in the shared SealTipRectManage and builds tableRect from them. The drawing
 * pass reuses those widths and heights, so it must follow a measuring pass made at the same start
 * point. The first paint after SetShowArea measures the table, checks it against the show area and
 * measures again if the start point moved.
 */
#include "sign/ofdgraphicssealtip.h"

#include "ofd/render/ofdpagescene.h"

#include <QFont>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

#include <cmath>

const char* const sealTipFontName = "Microsoft Yahei";

namespace {

// The tip's font at 14 pixels: bold for the header, regular for the rows.
QFont TipFont(bool bold)
{
    QFont font(QString::fromLatin1(sealTipFontName));
    font.setPixelSize(14);
    font.setBold(bold);
    return font;
}

// An empty list gives 0, so a tip without rows has zero-width columns.
qreal Widest(const QList<QRectF>& rects)
{
    qreal width = 0;
    for (const QRectF& rect : rects)
        width = qMax(width, rect.width());
    return width;
}

} // namespace

// ---- SealTipRectManage

void SealTipRectManage::Clear()
{
    column1.clear();
    column2.clear();
}

qreal SealTipRectManage::GetWidthColum1() const
{
    return Widest(column1);
}

qreal SealTipRectManage::GetWidthColum2() const
{
    return Widest(column2);
}

QRectF SealTipRectManage::GetBoundary() const
{
    // Starting from the start point means a table without rows gives a zero-size rectangle there.
    qreal right = startPoint.x();
    qreal bottom = startPoint.y();
    for (const QList<QRectF>* column : {&column1, &column2}) {
        for (const QRectF& rect : *column) {
            right = qMax(right, rect.right());
            bottom = qMax(bottom, rect.bottom());
        }
    }
    return QRectF(startPoint, QPointF(right, bottom));
}

// ---- OfdGraphicsSealTip

OfdGraphicsSealTip::OfdGraphicsSealTip() : rectManage(QSharedPointer<SealTipRectManage>::create()) {}

OfdGraphicsSealTip::~OfdGraphicsSealTip() = default;

void OfdGraphicsSealTip::SetStartPoint(const QPointF& point)
{
    originPoint = point;
    startPoint = point;
}

void OfdGraphicsSealTip::AddText(const QString& label, const QString& value, const QColor& labelColor,
                                 const QColor& valueColor)
{
    QSharedPointer<TextPairInfo> row = QSharedPointer<TextPairInfo>::create();
    row->label = label;
    row->labelColor = labelColor;
    // A limit of zero or below keeps the whole value; with a limit of 10, a 25-character value
    // keeps its first 10.
    row->value = textMaxLen > 0 && value.size() > textMaxLen ? value.left(textMaxLen) : value;
    row->valueColor = valueColor;
    rows.append(row);
}

void OfdGraphicsSealTip::InitShow()
{
    OfdPageScene* pageScene = qobject_cast<OfdPageScene*>(scene());
    if (pageScene == nullptr)
        return;
    const float rate = pageScene->GetViewRate();
    setTransformOriginPoint(originPoint);
    // Scaling by the inverse of the zoom keeps the table's screen size. At zoom 2 the tip is drawn
    // at half scale around its origin, and a zero or negative rate leaves scale 1.
    setScale(rate > 0 ? 1.0 / rate : 1.0);
}

void OfdGraphicsSealTip::SetShowArea(const QRectF& area, const QPointF& pointer)
{
    // boundingRect reads showArea and tableRect, so the scene is told first. The start point
    // returns to the origin and the table is left unmeasured, so the next paint places it anew.
    prepareGeometryChange();
    showArea = area;
    pointerPoint = pointer;
    startPoint = originPoint;
    tableRect = QRectF();
}

QRectF OfdGraphicsSealTip::boundingRect() const
{
    if (!tableRect.isEmpty())
        return tableRect;
    // Not measured yet: wherever it may show, so that the first paint comes.
    return showArea.isEmpty() ? QRectF(0, 0, 2000, 2000) : mapRectFromScene(showArea);
}

void OfdGraphicsSealTip::CalTipRect(QPainter* painter)
{
    // Saving the state keeps the measuring pass's pen, brush and font out of the drawing that
    // follows.
    painter->save();
    painter->setPen(Qt::transparent);
    painter->setBrush(Qt::transparent);
    DrawText(painter, true);
    painter->restore();
}

void OfdGraphicsSealTip::DrawText(QPainter* painter, bool measure)
{
    const qreal sx = startPoint.x();
    const qreal sy = startPoint.y();
    const QFont headerFont = TipFont(true);
    const QFont rowFont = TipFont(false);
    // Text sits 5 pixels in from the table's corner; the 10000-pixel box is only room, so nothing
    // is cut while measuring.
    QRectF box(sx + 5, sy + 5, 10000, 10000);

    if (measure) {
        rectManage->Clear();
        rectManage->startPoint = startPoint;
        painter->setFont(headerFont);
        painter->drawText(box, 0, header, &rectManage->headerRect);
        // Every row is spaced by the header's height plus 5, so rows use the header's line height,
        // not their own.
        const qreal step = rectManage->headerRect.height() + 5;
        painter->setFont(rowFont);
        box.setWidth(0);
        for (const QSharedPointer<TextPairInfo>& row : qAsConst(rows)) {
            box.translate(0, step);
            QRectF drawn;
            painter->setPen(row->labelColor);
            painter->drawText(box, 0, row->label, &drawn);
            rectManage->column1.append(drawn);
        }
        // Values start 7 pixels right of the widest label. For example, with the start at (0,0), a
        // header 20 high and labels 40 and 60 wide: step 25, rows at y 30 and 55, values at x 72.
        box = QRectF(sx + 5 + rectManage->GetWidthColum1() + 7, sy + 5, 10000, 10000);
        for (const QSharedPointer<TextPairInfo>& row : qAsConst(rows)) {
            box.translate(0, step);
            QRectF drawn;
            painter->setPen(row->valueColor);
            painter->drawText(box, Qt::AlignLeft, row->value, &drawn);
            rectManage->column2.append(drawn);
        }
        prepareGeometryChange();
        // boundingRect returns tableRect, hence prepareGeometryChange first. The table reaches 5
        // pixels past its texts: values up to 100 wide from x 72 give a width of 177.
        tableRect = QRectF(sx, sy, rectManage->GetWidth() + 5, rectManage->GetHeight() + 5);
        return;
    }

    const QRectF headerRect = rectManage->headerRect;
    const qreal step = headerRect.height() + 5;
    const qreal widest = rectManage->GetWidthColum1();
    painter->setPen(QPen(Qt::black, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(tableRect);
    painter->setFont(headerFont);
    // The header is centred across the texts' width, in a box 2 pixels taller than it measured.
    painter->drawText(QRectF(box.x(), box.y(), rectManage->GetWidth(), headerRect.height() + 2),
                      Qt::AlignHCenter, header);

    painter->setFont(rowFont);
    const int left = int(tableRect.left() + 1);
    const int right = int(tableRect.right());
    for (int i = 0; i < rows.size(); ++i) {
        painter->setPen(QPen(Qt::black, 1));
        // Taken before the box moves down, so each rule lies 2.5 pixels below the previous line of
        // text: the first under the header, the rest between rows.
        const int y = int(box.top() + headerRect.height() + 2.5);
        painter->drawLine(left, y, right, y);
        if (i == 0) {
            // The column divider is drawn once, from the first rule to the table's bottom, inside
            // the 7-pixel gap between the columns.
            const int x = int(tableRect.left() + 1 + 5 + widest + 3.5);
            painter->drawLine(x, y, x, int(sy + tableRect.height()));
        }
        box.translate(0, step);
        painter->setPen(rows[i]->labelColor);
        // Labels are right-aligned to the widest one, so their ends line up along the divider.
        painter->drawText(QRectF(box.x(), box.y(), widest, box.height()), Qt::AlignRight, rows[i]->label);
    }
    box = QRectF(sx + 5 + widest + 7, sy + 5, 10000, 10000);
    for (const QSharedPointer<TextPairInfo>& row : qAsConst(rows)) {
        box.translate(0, step);
        painter->setPen(row->valueColor);
        painter->drawText(box, Qt::AlignLeft, row->value);
    }
}

void OfdGraphicsSealTip::CalPosDelta(float& dx, float& dy) const
{
    dx = 0;
    dy = 0;
    if (scene() == nullptr || tableRect.isEmpty())
        return;
    const QRectF page = scene()->sceneRect();
    // The show area is cut to the page. Without a show area, the page is the area and the origin
    // stands in for the pointer.
    const QRectF area = showArea.isEmpty() ? page : showArea.intersected(page);
    const QPointF pointer = showArea.isEmpty() ? mapToScene(originPoint) : pointerPoint;
    // In scene coordinates, where the table is scaled to keep its screen size.
    const qreal rate = scale() > 0 ? scale() : 1.0;
    const QRectF table = mapRectToScene(tableRect);
    // The margin is 5 screen pixels in scene units: at scale 0.5 it is 2.5.
    const qreal margin = 5 * rate;
    QPointF to = table.topLeft();
    if (to.x() + table.width() > area.right() - margin)
        to.setX(area.right() - margin - table.width());
    // The left check comes after the right one, so a table wider than the area keeps its left edge
    // in view.
    if (to.x() < area.left())
        to.setX(area.left());
    // No room below: above the pointer.
    if (to.y() + table.height() > area.bottom() - margin)
        to.setY(pointer.y() - margin - table.height());
    // The top check comes last, so when the table fits neither below nor above, its top stays in
    // view.
    if (to.y() < area.top())
        to.setY(area.top());
    // Dividing scene distances by the scale gives item distances, the units of startPoint: a
    // 10-unit scene shift at scale 0.5 moves the start point by 20.
    dx = float((to.x() - table.x()) / rate);
    dy = float((to.y() - table.y()) / rate);
}

bool OfdGraphicsSealTip::AdjustPos()
{
    float dx = 0;
    float dy = 0;
    CalPosDelta(dx, dy);
    if (dx == 0 && dy == 0)
        return false;
    startPoint += QPointF(dx, dy);
    return true;
}

void OfdGraphicsSealTip::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option)
    if (widget != shownOn.data())
        return;
    painter->setFont(TipFont(false));
    // Measured on the first paint after SetShowArea. If the table had to move, it is measured
    // again, since its rectangle follows the start point.
    if (tableRect.isEmpty()) {
        CalTipRect(painter);
        if (AdjustPos())
            CalTipRect(painter);
    }
    // The white backing at alpha 240 leaves the page faintly visible under the table while keeping
    // the text readable.
    painter->fillRect(tableRect, QColor(255, 255, 255, 240));
    DrawText(painter, false);
}
