/*
 * Reads an OFD pattern colour. ParseXml finds the Pattern child, and ParsePatternAttr stores its
 * cell size, steps, reflection, reference frame and optional CTM in pixels. ParseCellContent then
 * parses the cell's page objects into cellObjects through a throwaway page block. A file-wide
 * counter bounds how deeply cells inside cells are parsed. The base OfdSpecialColor reads and
 * draws nothing.
 */
#include "ofd/model/ofdspecialcolor.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QtGlobal>

namespace {
// Cells being parsed, one inside the other (GUI thread only).
int cellNesting = 0;
} // namespace

// Matches exactly, case included; any other text, including an absent attribute, gives
// Reflect_Normal.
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
    width = OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::Width, 0));
    height = OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::Height, 0));
    // A step never falls below the cell size, so a missing or smaller XStep tiles cells edge to
    // edge: Width 10 mm with XStep 4 mm steps by the 10 mm cell in pixels.
    xStep = qMax(width, OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::XStep, 0)));
    yStep = qMax(height, OfdConvert::OfdMMToPixel(pattern->GetAttr_Double(OfdXmlName::YStep, 0)));
    reflectMethod = ToEnumReflectMethod(pattern->GetAttr(OfdXmlName::ReflectMethod));
    // Only the exact text "Page" gives 0; anything else, including a missing attribute, gives 1.
    relativeToObject = pattern->GetAttr(OfdXmlName::RelativeTo) == QLatin1String("Page") ? 0 : 1;
    const QString ctmText = pattern->GetAttr(OfdXmlName::CTM);
    if (!ctmText.isEmpty()) {
        ctm = QSharedPointer<OfdTypeCTM>::create();
        OfdHelper::GetCTMFromText(ctmText, *ctm);
    }
}

void OfdSpecialColor_Pattern::ParseCellContent(QSharedPointer<XmlNode>& cell)
{
    // cellNesting counts cells whose parse is still running, so a pattern inside a cell inside a
    // pattern is one level deeper; at MaxCellNesting the cell is skipped and cellObjects keeps
    // what it held.
    if (cellNesting >= MaxCellNesting) {
        qDebug() << "pattern cells nested too deeply, inner cell skipped";
        return;
    }
    // The cell is page content outside any page: a temporary block gives its
    // objects their document and is dropped, so they inherit no layer.
    QSharedPointer<OfdXmlPageBlock> block = QSharedPointer<OfdXmlPageBlock>::create();
    block->SetCurrent(block);
    block->SetFileManage(GetFileManage());
    if (!itemLimit.isNull())
        block->SetItemLimit(itemLimit);
    ++cellNesting;
    block->ParseXml(cell, QSharedPointer<OfdGraphicsItemParent>());
    --cellNesting;
    cellObjects = block->GetPageItemManage();
}
