/*
 * Parses a tiling-pattern colour and paints it over a filled shape. Parsing reads the Pattern's
 * size, steps, reflect method, alignment and CTM, then parses its CellContent through a temporary
 * page block and builds one graphics item per cell object. DrawBrush derives a range of tile
 * indices from the shape's area and widens it for page alignment and the CTM. It then narrows the
 * range to the tiles whose cell can reach the painter's painted area and draws the cell items
 * under each tile's transform. File-wide counters bound how deeply cells nest while parsing and
 * how many tiles one outermost paint may draw.
 */
#include "ofd/model/ofdcolorpattern.h"
#include "common/logcategories.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpaintreach.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitem.h"

#include <QDebug>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtGlobal>

#include <cmath>

namespace {
// Cells being parsed, one inside the other (GUI thread only).
int cellNesting = 0;
// Patterns being drawn, one inside the other, and the tiles the outermost
// paint may still draw (GUI thread only).
int drawNesting = 0;
// Reset only when no pattern is being drawn, so patterns drawn from inside a tile spend the outer
// paint's budget.
int tilesLeft = 0;

// Tile indices far beyond any page; keeps the int arithmetic of the tile
// ranges safe whatever numbers a document holds.
const double MaxTileIndex = 1e7;

// A NaN becomes 0, and any other value is clamped to ±1e7 before truncation: 3e9 gives 10000000
// instead of an int conversion that overflows.
int ToTileIndex(double value)
{
    if (std::isnan(value))
        return 0;
    return int(qBound(-MaxTileIndex, value, MaxTileIndex));
}

// Rounded away from zero.
int RoundOut(double value)
{
    // For example, 2.3 gives 3 and -2.3 gives -3.
    return ToTileIndex(value >= 0 ? std::ceil(value) : std::floor(value));
}

} // namespace

int ToEnumReflectMethod(const QString& text)
{
    if (text == QLatin1String("Column"))
        return OfdSpecialColor_Pattern::Reflect_Column;
    if (text == QLatin1String("Row"))
        return OfdSpecialColor_Pattern::Reflect_Row;
    if (text == QLatin1String("RowAndColumn"))
        return OfdSpecialColor_Pattern::Reflect_RowAndColumn;
    return OfdSpecialColor_Pattern::Reflect_Normal;
}

OfdSpecialColor::OfdSpecialColor() = default;
OfdSpecialColor::~OfdSpecialColor() = default;

void OfdSpecialColor::ParseXml(QSharedPointer<XmlNode>&)
{
}

void OfdSpecialColor::DrawBrush(QPainter*, const QRectF&, const QRectF&)
{
}

OfdSpecialColor_Pattern::OfdSpecialColor_Pattern() = default;
OfdSpecialColor_Pattern::~OfdSpecialColor_Pattern() = default;

void OfdSpecialColor_Pattern::ParseXml(QSharedPointer<XmlNode>& colour)
{
    if (colour.isNull())
        return;
    QSharedPointer<XmlNode> pattern = colour->GetChildByName(OfdXmlName::Pattern);
    if (pattern.isNull())
        return;
    ParsePatternAttr(pattern);
    QSharedPointer<XmlNode> cell = pattern->GetChildByName(OfdXmlName::CellContent);
    if (!cell.isNull())
        ParseCellContent(cell);
}

void OfdSpecialColor_Pattern::ParsePatternAttr(QSharedPointer<XmlNode>& pattern)
{
    // Absent attributes read as 0. The steps are raised to the cell size, so tiles never overlap:
    // an XStep of 0 or below Width makes the step equal to the width.
    width = OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::Width, 0));
    height = OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::Height, 0));
    xStep = qMax(width, OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::XStep, 0)));
    yStep = qMax(height, OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::YStep, 0)));
    reflectMethod = ToEnumReflectMethod(pattern->GetAttr(OfdXmlName::ReflectMethod));
    // Only the exact text "Page" aligns to the page; an absent or other value means
    // object-relative.
    relativeToObject = pattern->GetAttr(OfdXmlName::RelativeTo) == QLatin1String("Page") ? 0 : 1;
    const QString ctmText = pattern->GetAttr(OfdXmlName::CTM);
    if (!ctmText.isEmpty()) {
        ctm = QSharedPointer<OfdTypeCTM>::create();
        OfdHelper::GetCTMFromText(ctmText, *ctm);
    }
}

void OfdSpecialColor_Pattern::ParseCellContent(QSharedPointer<XmlNode>& cell)
{
    // A cell that leads back to its own pattern would recurse through block->ParseXml. At depth
    // MaxCellNesting the cell keeps no items, so its DrawBrush returns at once.
    if (cellNesting >= MaxCellNesting) {
        qCDebug(lcModel) << "pattern cells nested too deeply, inner cell skipped";
        return;
    }
    // The cell is page content outside any page: a temporary block gives its
    // objects their document and is dropped, so they inherit no layer.
    QSharedPointer<OfdXmlPageBlock> block = QSharedPointer<OfdXmlPageBlock>::create();
    block->SetCurrent(block);
    block->SetFileManage(GetFileManage());
    block->SetPageRes(pageRes);
    if (!itemLimit.isNull())
        block->SetItemLimit(itemLimit);
    // The counter spans only the block parse, where nested pattern colours in the cell are parsed.
    ++cellNesting;
    block->ParseXml(cell, QSharedPointer<OfdGraphicsItemParent>());
    --cellNesting;
    cellObjects = block->GetPageItemManage();
    if (cellObjects.isNull())
        return;
    // Objects of a type without a graphics item are skipped, so cellItems can be shorter than the
    // cell's objects.
    for (const QSharedPointer<OfdPageItem>& object : cellObjects->items) {
        if (object.isNull())
            continue;
        object->SetFileManage(GetFileManage());
        QSharedPointer<OfdGraphicsItem> item(OfdGraphicsItem::CreateGraphicsItem(object->GetItemType()));
        if (item.isNull())
            continue;
        item->AddItemParent(object->GetGraphicsItemParent());
        item->SetPageItem(object);
        cellItems.append(item);
    }
}

// ---- tiling

QRectF OfdSpecialColor_Pattern::GetCellExtent()
{
    // Computed once; with no cell items the extent stays a null rectangle.
    if (cellExtentKnown)
        return cellExtent;
    cellExtentKnown = true;
    // Each item's own paint frame (groups, Boundary, clips) tells where it
    // can draw: run it on a scratch painter and read back the clip.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QRectF extent;
    for (const QSharedPointer<OfdGraphicsItem>& item : cellItems) {
        QPainter painter(&scratch);
        item->SetTransferAndClip(&painter, false);
        // An item whose frame sets no clip could draw anywhere. The null extent tells DrawBrush
        // not to narrow the tiles.
        if (!painter.hasClipping()) {
            cellExtent = QRectF();
            return cellExtent;
        }
        // clipBoundingRect is in the painter's logical coordinates; mapping it through the
        // transform gives cell pixels.
        extent |= painter.transform().mapRect(painter.clipBoundingRect());
    }
    cellExtent = extent;
    return cellExtent;
}

QTransform OfdSpecialColor_Pattern::GetTileTransform(int column, int row) const
{
    // The mirror is applied before the translation. With Reflect_Column and a step of 10, tile 1
    // maps cell x 0 to 20 and x 10 to 10. The mirrored cell therefore fills the same slot [10,
    // 20].
    QTransform transform = QTransform::fromTranslate(column * xStep, row * yStep);
    // Negative indices are never odd here: their remainder is 0 or -1.
    const bool columnOdd = column % 2 == 1;
    const bool rowOdd = row % 2 == 1;
    bool mirrorX = false;
    bool mirrorY = false;
    switch (reflectMethod) {
    case Reflect_Column:
        mirrorX = columnOdd;
        break;
    case Reflect_Row:
        mirrorY = rowOdd;
        break;
    case Reflect_RowAndColumn:
        mirrorX = columnOdd;
        mirrorY = rowOdd;
        break;
    default:
        break;
    }
    if (mirrorX || mirrorY)
        transform = QTransform(mirrorX ? -1 : 1, 0, 0, mirrorY ? -1 : 1, mirrorX ? xStep : 0,
                               mirrorY ? yStep : 0)
                    * transform;
    return transform;
}

void OfdSpecialColor_Pattern::SetPainterTranslate(QPainter* painter, int column, int row)
{
    painter->setTransform(GetTileTransform(column, row), true);
}

void OfdSpecialColor_Pattern::SetPageRelativeTo(QPainter* painter, const QRectF& target)
{
    // Truncated remainders with the dividend's sign, as integer % gives.
    const double dx = std::fmod(std::trunc(target.x()), std::trunc(xStep));
    const double dy = std::fmod(std::trunc(target.y()), std::trunc(yStep));
    painter->setTransform(QTransform::fromTranslate(-dx, -dy), true);
}

void OfdSpecialColor_Pattern::SetCTM(QPainter* painter, int& columnFrom, int& rowFrom, int& columnTo,
                                     int& rowTo)
{
    // A null or invalid CTM leaves both the ranges and the painter unchanged.
    if (ctm.isNull() || !ctm->IsValidate())
        return;
    // The CTM translation in whole steps, rounded outward: 95 px over a step of 40 gives 3. A
    // positive count widens both ends; a negative one only raises the end.
    const int kx = RoundOut(OfdConvert::OfdMMToPixel(ctm->e()) / xStep);
    const int ky = RoundOut(OfdConvert::OfdMMToPixel(ctm->f()) / yStep);
    if (kx >= 0) {
        columnFrom -= kx;
        columnTo += kx;
    } else {
        columnTo -= kx;
    }
    if (ky >= 0) {
        rowFrom -= ky;
        rowTo += ky;
    } else {
        rowTo -= ky;
    }
    QTransform transform;
    OfdConvert::ToQTransform(*ctm, transform);
    painter->setTransform(transform, true);
}

void OfdSpecialColor_Pattern::DrawBrush(QPainter* painter, const QRectF& target, const QRectF& area)
{
    if (painter == nullptr || cellItems.isEmpty())
        return;
    // Smaller steps would take a remainder by zero below and make the tile
    // ranges unbounded; such a pattern is too fine to show anyway.
    if (!(xStep >= 1) || !(yStep >= 1) || !std::isfinite(xStep) || !std::isfinite(yStep))
        return;
    // A matrix of a number that is not finite places no tile.
    if (!ctm.isNull() && ctm->IsNotFinite())
        return;

    // Tiles needed to reach the area's far edge. A right edge of 95 with a step of 40 gives n = 3,
    // so columns run from -3 up to, but not including, 6.
    const int n = ToTileIndex(std::ceil((area.x() + area.width()) / xStep));
    const int m = ToTileIndex(std::ceil((area.y() + area.height()) / yStep));
    int columnFrom = -n;
    int columnTo = 2 * n;
    int rowFrom = -m;
    int rowTo = 2 * m;
    // Page alignment shifts the tiles by up to one step, so one extra tile is added on each side.
    if (relativeToObject == 0) {
        SetPageRelativeTo(painter, target);
        --columnFrom;
        ++columnTo;
        --rowFrom;
        ++rowTo;
    }
    SetCTM(painter, columnFrom, rowFrom, columnTo, rowTo);
    // Columns and rows share one span, taken from the smallest start and largest end. An area at
    // or before the origin gives n = m = 0 and draws nothing.
    const int from = qMin(columnFrom, rowFrom);
    const int to = qMax(columnTo, rowTo);
    if (from >= to)
        return;

    // Only the tiles whose cell can reach the painted area.
    int columnFirst = from;
    int columnLast = to - 1;
    int rowFirst = from;
    int rowLast = to - 1;
    QRectF painted;
    const bool bounded = OfdPaintReach::GetPaintedArea(painter, painted);
    if (bounded && painted.isEmpty())
        return;
    const QRectF cell = GetCellExtent();
    // reach is the cell's union under all four mirror combinations, each shifted back by its tile
    // offset, so it bounds the cell relative to any tile's origin.
    if (bounded && !cell.isNull()) {
        // Every tile's cell lies within the cell or one of its mirror images.
        QRectF reach = cell;
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 2; ++row)
                reach |= GetTileTransform(column, row).mapRect(cell).translated(-column * xStep, -row * yStep);
        }
        // Tile c covers c*xStep plus reach. For painted 100..180, reach 0..40 and a step of 40,
        // the columns run from ceil(60/40) = 2 to floor(180/40) = 4.
        columnFirst = qMax(columnFirst, ToTileIndex(std::ceil((painted.left() - reach.right()) / xStep)));
        columnLast = qMin(columnLast, ToTileIndex(std::floor((painted.right() - reach.left()) / xStep)));
        rowFirst = qMax(rowFirst, ToTileIndex(std::ceil((painted.top() - reach.bottom()) / yStep)));
        rowLast = qMin(rowLast, ToTileIndex(std::floor((painted.bottom() - reach.top()) / yStep)));
    }

    if (columnFirst > columnLast || rowFirst > rowLast)
        return;
    if (drawNesting == 0)
        tilesLeft = MaxTilesPerPaint;
    // The product is computed in double so it cannot overflow int. Only a log line is written
    // here; the loop conditions enforce the cap, dropping the remaining tiles in column-major
    // order.
    if (double(columnLast - columnFirst + 1) * (rowLast - rowFirst + 1) > tilesLeft)
        qCDebug(lcModel) << "pattern tiles capped at" << MaxTilesPerPaint << "per paint";
    ++drawNesting;
    for (int column = columnFirst; column <= columnLast && tilesLeft > 0; ++column) {
        for (int row = rowFirst; row <= rowLast && tilesLeft > 0; ++row) {
            // Spent before drawing, so cells with nested patterns see the reduced budget.
            --tilesLeft;
            // Each tile's transform starts from the aligned, CTM-combined painter, which is how
            // the painter is left on return.
            painter->save();
            SetPainterTranslate(painter, column, row);
            for (const QSharedPointer<OfdGraphicsItem>& item : cellItems)
                item->DrawPattern(painter);
            painter->restore();
        }
    }
    --drawNesting;
}
