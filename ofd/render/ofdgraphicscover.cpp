/*
 * Fills its GetDrawRect with AppParam::PagePaddingColor; boundingRect returns the same rectangle,
 * so the painted area and the item's geometry agree.
 */
#include "ofd/render/ofdgraphicscover.h"

#include "common/appparam.h"

#include <QPainter>

OfdGraphicsCover::OfdGraphicsCover(QGraphicsItem* parent) : QGraphicsObject(parent) {}

OfdGraphicsCover::~OfdGraphicsCover() = default;

void OfdGraphicsCover::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->fillRect(GetDrawRect(), AppParam::PagePaddingColor);
}
