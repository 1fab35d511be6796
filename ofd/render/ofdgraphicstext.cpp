#include "ofd/render/ofdgraphicstext.h"

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/render/embeddedfontmanage.h"
#include "view/ofdviewstatus.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

const float OfdGraphicsText::OutlinePixelSize = 256;

namespace {

// Text larger than this is drawn with the font made for it and scaled.
const double MaxFontSizeMM = 60;

// Whether Qt can draw a family under that name: an installed family or one
// the font mapping substitutes. Asked once per name.
bool IsKnownFamily(const QString& family)
{
    static QHash<QString, bool> known;
    if (family.isEmpty())
        return false;
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return it.value();
    const bool result = FontMapping::IsMappedName(family) || QFontDatabase().hasFamily(family);
    known.insert(family, result);
    return result;
}

// The symbol family ("Wingdings", "Symbol") a font resource names; empty
// for any other font.
QString SymbolFamilyOf(const QSharedPointer<OfdTypeFont>& resource)
{
    if (resource.isNull())
        return QString();
    for (const QString& name : {resource->FontName, resource->FamilyName}) {
        if (FontMapping::IsSymbolFamily(name))
            return name;
    }
    return QString();
}

// The text with a symbol font's private-use signs put at their Unicode
// places, for drawing in a face that is not that font.
QString MapSymbolText(const QString& family, QString text)
{
    for (QChar& ch : text) {
        if (!ch.isSurrogate())
            ch = QChar(ushort(FontMapping::SymbolCharacter(family, ch.unicode())));
    }
    return text;
}

// A box as copying takes it: its first character and scene rectangle.
void AppendPositions(const QList<QSharedPointer<OfdGraphicsTextInfo> >& boxes,
                     QList<QSharedPointer<TextPositionInfo> >& list)
{
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : boxes) {
        QSharedPointer<TextPositionInfo> info = QSharedPointer<TextPositionInfo>::create();
        info->character = box->text.isEmpty() ? QChar(0) : box->text.at(0);
        info->rect = box->sceneRect;
        list.append(info);
    }
}

} // namespace

QSharedPointer<QPen> CreateDefaultPenFill()
{
    return QSharedPointer<QPen>(new QPen(QColor(Qt::black)));
}

OfdGraphicsText::OfdGraphicsText()
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(QGraphicsItem::ItemIsSelectable);
}

OfdGraphicsText::~OfdGraphicsText() = default;

OfdPageItemText* OfdGraphicsText::GetTextItem() const
{
    if (pageItem.isNull() || pageItem->GetItemType() != OfdPageItemType_Text)
        return nullptr;
    return static_cast<OfdPageItemText*>(pageItem.data());
}

QSharedPointer<OfdFileManageBase> OfdGraphicsText::GetDocument() const
{
    // The object's own document: pattern cells draw text items that belong
    // to no scene.
    return pageItem.isNull() ? QSharedPointer<OfdFileManageBase>() : pageItem->GetFileManage();
}

QRectF OfdGraphicsText::boundingRect() const
{
    return ExtentOrBoundary(textExtent);
}

// ---- selection and search

void OfdGraphicsText::SetTextSelect(bool select, QRectF& sceneRect)
{
    selected = select;
    selectHitsKnown = false;
    selectHits.clear();
    if (select) {
        selectRect = sceneRect;
        selectPolygon = mapFromScene(sceneRect);
    }
    qDebug() << "SetTextSelect: " << GetItemIdRef() << (select ? "true" : "false");
}

int OfdGraphicsText::GetSelectText(QPolygonF& polygon, QList<QSharedPointer<TextPositionInfo> >& list)
{
    QList<QSharedPointer<OfdGraphicsTextInfo> > hits;
    boxes.GetSelectData(polygon, true, hits);
    if (hits.isEmpty())
        return 0;
    AppendPositions(hits, list);
    return list.size();
}

int OfdGraphicsText::GetSelectText(QList<QSharedPointer<TextPositionInfo> >& list)
{
    return selected ? GetSelectText(selectPolygon, list) : 0;
}

int OfdGraphicsText::GetAllTextInfo(QList<QSharedPointer<TextPositionInfo> >& list)
{
    AppendPositions(boxes.GetAllData(), list);
    return list.size();
}

int OfdGraphicsText::GetAllTextInfo(QList<QSharedPointer<OfdGraphicsTextInfo> >& list)
{
    return boxes.GetAllData(list);
}

void OfdGraphicsText::GetTextRect(QRectF& sceneRect, QList<QRectF>& out)
{
    QPolygonF polygon = mapFromScene(sceneRect);
    QList<QSharedPointer<TextPositionInfo> > chars;
    GetSelectText(polygon, chars);
    for (const QSharedPointer<TextPositionInfo>& info : qAsConst(chars))
        out.append(mapToScene(info->rect).boundingRect());
}

void OfdGraphicsText::AddSearch(QSharedPointer<OfdGraphicsTextInfo> box)
{
    searchHits.append(box);
}

bool OfdGraphicsText::ClearSearch()
{
    const bool had = !searchHits.isEmpty();
    searchHits.clear();
    return had;
}

bool OfdGraphicsText::IsNeedAdjustAlpha() const
{
    return !GetXmlAttr(QStringLiteral("Alpha")).isEmpty();
}

float OfdGraphicsText::GetFreeTypeBaseline(double mm)
{
    if (!baselineKnown) {
        baseline = float(OfdConvert::OfdMMToPixel(mm) / fontScale);
        baselineKnown = true;
    }
    return baseline;
}

// ---- font

bool OfdGraphicsText::SetFont(QPainter* painter)
{
    if (font.isNull())
        CreateQtFont();
    if (font.isNull())
        return false;
    painter->setFont(*font);
    return true;
}

void OfdGraphicsText::CreateQtFont()
{
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr)
        return;
    const QSharedPointer<OfdTypeFont> resource = item->GetFont();
    const double sizeMM = std::fabs(double(item->GetSize()));
    if (!(sizeMM > 0) || !std::isfinite(sizeMM))
        return;

    QSharedPointer<QFont> made(new QFont);
    if (resource.isNull()) {
        // A font the resources do not declare: the text is still drawn.
        made->setFamily(FontMapping::FallbackFamily());
    } else if (!resource->FontFile.isEmpty()) {
        // Bold, italic, weight and serif describe installed faces; an
        // embedded file is the face itself.
        made->setFamily(EmbedFileFamily(resource));
    } else {
        QString family = resource->FontName.isEmpty() ? resource->FamilyName : resource->FontName;
        if (family.isEmpty())
            family = FontMapping::FallbackFamily();
        made->setFamily(family);
        if (resource->Serif)
            made->setStyleHint(QFont::Serif, QFont::PreferDefault);
        if (resource->Bold)
            made->setWeight(75);
        if (resource->Italic || item->IsItalic())
            made->setStyle(QFont::StyleItalic);
        if (item->GetWeight() != 400)
            made->setWeight(OfdConvert::ToQtFontWeight(item->GetWeight()));
    }

    // Fonts are sized in whole pixels, which stay the same on every paint
    // device (point sizes would follow each device's resolution); the
    // painter scales the rest of the way to the exact size. Very large text
    // is drawn with the font of 60 mm, scaled.
    const double pixels = OfdConvert::OfdMMToPixel(sizeMM);
    const double fontPixels = OfdConvert::OfdMMToPixel(qMin(sizeMM, MaxFontSizeMM));
    const int wholePixels = qMax(1, qRound(fontPixels));
    made->setPixelSize(wholePixels);
    fontScale = pixels / wholePixels;
    font = made;
}

QString OfdGraphicsText::EmbedFileFamily(const QSharedPointer<OfdTypeFont>& resource) const
{
    const QSharedPointer<OfdFileManageBase> document = GetDocument();
    QString family = document.isNull() ? QString() : document->GetFontFromEmbedFile(resource->FontFile);
    if (!family.isEmpty())
        return family;
    // The file is not registered under a family of its own (a subset named
    // like an installed or substituted face, or a file Qt rejects): what the
    // file cannot draw is drawn in the face the resource names, when there
    // is one, else in the fallback face.
    for (const QString& name : {resource->FontName, resource->FamilyName}) {
        if (IsKnownFamily(name))
            return name;
    }
    return FontMapping::FallbackFamily();
}

float OfdGraphicsText::GetBaseline()
{
    if (!baselineKnown && !font.isNull()) {
        baseline = float(QFontMetricsF(*font).ascent());
        baselineKnown = true;
    }
    return baseline;
}

// ---- pens and brushes

void OfdGraphicsText::TryCreatePen()
{
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr)
        return;
    if (item->IsFill() && fillPen.isNull()) {
        CreateFillPen();
        if (!fillPen.isNull()) {
            // Outlines of glyphs and of characters taken from the embedded
            // file are filled with the brush.
            CreateFillBrush();
            QColor color = fillPen->color();
            AdjustAlpha(color);
            fillPen->setColor(color);
            if (!fillBrush.isNull()) {
                QColor brushColor = fillBrush->color();
                AdjustAlpha(brushColor);
                fillBrush->setColor(brushColor);
            }
        }
    }
    if (item->IsStroke() && strokePen.isNull()) {
        CreateStrokePen();
        if (!strokePen.isNull()) {
            SetStrokeWidth();
            QColor color = strokePen->color();
            AdjustAlpha(color);
            strokePen->setColor(color);
        }
    }
}

QSharedPointer<QPen> OfdGraphicsText::CreateColorPen(const QSharedPointer<OfdTypeFillColor>& color,
                                                    int colorType, bool& own) const
{
    own = !color.isNull();
    if (own) {
        const QSharedPointer<OfdTypeColorSpace> space = GetTextItem()->GetColorSpace(color->ColorSpace);
        return space.isNull() ? QSharedPointer<QPen>() : CreatePen(*color, *space, 255);
    }
    return CreateLayerPen(colorType);
}

void OfdGraphicsText::CreateFillPen()
{
    bool own = false;
    fillPen = CreateColorPen(GetTextItem()->GetFillColor(), ColorType_Fill, own);
    if (!own && fillPen.isNull())
        fillPen = CreateDefaultPenFill();
}

void OfdGraphicsText::CreateFillBrush()
{
    // The brush is the fill pen's colour before the object's Alpha: made
    // from the pen before that is applied, not resolved a second time.
    if (!fillPen.isNull())
        fillBrush.reset(new QBrush(fillPen->color(), Qt::SolidPattern));
}

void OfdGraphicsText::CreateStrokePen()
{
    bool own = false;
    strokePen = CreateColorPen(GetTextItem()->GetStrokeColor(), ColorType_Stroke, own);
}

void OfdGraphicsText::SetStrokeWidth()
{
    // Text outlines are as wide as the object's line width says, like
    // every other outline of the page.
    const OfdPageItemText* item = GetTextItem();
    const double width = OfdPageItem::GetDoubleFromAttr(item->GetXmlNode(), item->GetDrawParam(),
                                                        QStringLiteral("LineWidth"), OfdParam::LineWidth);
    strokePen->setWidthF(qAbs(OfdConvert::OfdMMToPixel(width)));
}

QSharedPointer<QPen> OfdGraphicsText::CreateLayerPen(int colorType) const
{
    const QSharedPointer<OfdTypeFillColor> color = pageItem->GetDrawParamColor(colorType);
    if (color.isNull() || color->Value.size() < 3)
        return QSharedPointer<QPen>();
    return QSharedPointer<QPen>(new QPen(QColor(qBound(0, int(color->Value[0]), 255),
                                                qBound(0, int(color->Value[1]), 255),
                                                qBound(0, int(color->Value[2]), 255),
                                                qBound(0, color->Alpha, 255))));
}

void OfdGraphicsText::AdjustAlpha(QColor& color) const
{
    const QString alpha = GetXmlAttr(QStringLiteral("Alpha"));
    if (!alpha.isEmpty())
        color.setAlpha(qBound(0, alpha.toInt(), 255));
}

// ---- glyph outlines

QSharedPointer<QPainterPath> OfdGraphicsText::ScaledOutline(const QSharedPointer<QPainterPath>& outline) const
{
    if (outline.isNull())
        return outline;
    const OfdPageItemText* item = GetTextItem();
    const double scale = OfdConvert::OfdMMToPixel(std::fabs(double(item->GetSize()))) / OutlinePixelSize;
    QSharedPointer<QPainterPath> scaled(new QPainterPath(QTransform::fromScale(scale, scale).map(*outline)));
    scaled->setFillRule(Qt::WindingFill);
    return scaled;
}

QSharedPointer<QPainterPath> OfdGraphicsText::GetFontPath(int glyph)
{
    return GetOutline(true, uint(glyph));
}

QSharedPointer<QPainterPath> OfdGraphicsText::GetCharPath(uint ucs4)
{
    return GetOutline(false, ucs4);
}

QSharedPointer<QPainterPath> OfdGraphicsText::GetOutline(bool byGlyph, uint code)
{
    QHash<uint, QSharedPointer<QPainterPath> >& cache = byGlyph ? glyphPaths : charPaths;
    const QSharedPointer<QPainterPath> known = cache.value(code);
    if (!known.isNull())
        return known;
    const QSharedPointer<OfdTypeFont> resource = GetTextItem()->GetFont();
    const QSharedPointer<OfdFileManageBase> document = GetDocument();
    const QSharedPointer<EmbeddedFontManage> fonts =
        document.isNull() ? QSharedPointer<EmbeddedFontManage>() : document->GetEmbeddedFontManage();
    QSharedPointer<QPainterPath> path;
    if (!resource.isNull() && !fonts.isNull()) {
        path = ScaledOutline(
            byGlyph ? fonts->GetFontPath(resource->FontFile, resource->fontData, code, OutlinePixelSize)
                    : fonts->GetCharPath(resource->FontFile, resource->fontData, code, OutlinePixelSize));
    }
    cache.insert(code, path);
    return path;
}

// ---- painting

void OfdGraphicsText::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    // A hidden object still records its characters at the first paint: the
    // page's search waits for every text item's first paint, and characters
    // hidden by the layer choice come back when it changes.
    const bool visible = IsVisible();
    if (!visible && !firstPaint)
        return;
    const bool first = firstPaint;
    if (first) {
        prepareGeometryChange();
        TryCreatePen();
    }
    painter->save();
    QTransform delta;
    ApplyPaintFrame(painter, false, first ? &delta : nullptr);
    PaintItem(painter, first ? &delta : nullptr, visible);
    painter->restore();
    if (first) {
        firstPaint = false;
        emit signalFirstPaintOver(this);
    }
}

void OfdGraphicsText::PaintHighlights(QPainter* painter)
{
    if (selected) {
        if (!selectHitsKnown) {
            boxes.GetSelectData(selectPolygon, true, selectHits);
            selectHitsKnown = true;
        }
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(selectHits))
            painter->fillRect(box->rect, *OfdViewStatus::TextSelectBrush);
        painter->restore();
    }
    if (showCustomTag)
        painter->fillRect(boxes.GetBoundingRect(false), *OfdViewStatus::CustomTagBrush);
    if (!searchHits.isEmpty()) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(searchHits))
            painter->fillRect(box->rect, *OfdViewStatus::TextSearchBrush);
        painter->restore();
    }
}

void OfdGraphicsText::PaintItem(QPainter* painter, const QTransform* delta, bool draw)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->setPen(QColor(Qt::black));
    if (!SetFont(painter))
        return;
    if (!drawsMade)
        CreateCharDraws(delta);
    if (draw)
        DrawCharacters(painter);
    if (delta != nullptr) {
        const QRectF united = boxes.GetBoundingRect(true);
        textExtent.reset(new QRectF(united.x() - 2, united.y() - 2, united.width() + 4, united.height() + 4));
    }
}

void OfdGraphicsText::DrawCharacters(QPainter* painter)
{
    PaintHighlights(painter);

    // Characters of an object whose fill flag is off, or whose fill colour
    // cannot be made, are not filled.
    const QPen textPen = fillPen.isNull() ? QPen(QColor(Qt::transparent)) : *fillPen;
    const QTransform base = painter->worldTransform();
    const QTransform fontScaling = QTransform::fromScale(fontScale, fontScale);
    painter->setPen(textPen);
    painter->setBrush(Qt::NoBrush);
    for (const CharDraw& draw : qAsConst(draws)) {
        if (!draw.outline.isNull()) {
            painter->setWorldTransform(draw.frame * base);
            if (!fillBrush.isNull())
                painter->fillPath(*draw.outline, *fillBrush);
            if (!strokePen.isNull())
                painter->strokePath(*draw.outline, *strokePen);
        } else if (!draw.text.isEmpty()) {
            painter->setWorldTransform(fontScaling * draw.frame * base);
            painter->drawText(QPointF(0, 0), draw.text);
            if (!draw.textOutline.isNull()) {
                painter->setWorldTransform(draw.frame * base);
                painter->strokePath(*draw.textOutline, *strokePen);
            }
        }
    }
    painter->setWorldTransform(base);
}

void OfdGraphicsText::CreateCharDraws(const QTransform* delta)
{
    drawsMade = true;
    draws.clear();
    selectHitsKnown = false;
    selectHits.clear();
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr || item->GetTextCodes().isNull())
        return;
    const QSharedPointer<OfdTypeTextCodeManage> codes = item->GetTextCodes();
    const QSharedPointer<OfdTypeCGTransformManage> transforms = item->GetCGTransform();
    const QString text = codes->GetText();
    const int count = codes->GetCharCount();
    QList<QPointF> positions;
    codes->GetCharPositions(transforms.data(), positions);

    const QSharedPointer<OfdTypeFont> resource = item->GetFont();
    const bool embedded = !resource.isNull() && !resource->FontFile.isEmpty();
    const QString symbolFamily = SymbolFamilyOf(resource);
    const QFontMetricsF metrics(*font);
    const double ascent = GetBaseline() * fontScale;
    const double height = (metrics.ascent() + metrics.descent()) * fontScale;
    // A negative Size draws each character upside down with its top-left
    // corner on its point; otherwise the character turns about its
    // baseline point by the character direction.
    const bool upsideDown = item->GetSize() < 0;
    const int direction = item->GetCharDirection();
    // Glyphs narrowed or widened along the baseline.
    bool scaled = false;
    double hScale = GetXmlAttr(QStringLiteral("HScale")).toDouble(&scaled);
    if (!scaled || !(hScale > 0) || !std::isfinite(hScale))
        hScale = 1;

    QRectF box;
    QList<int> glyphs;
    // The run of a ligature (several characters, one position) whose glyphs
    // its first character drew, and how far its characters drawn as text
    // have advanced.
    bool runDrawnByGlyphs = false;
    double runAdvance = 0;
    double lastAdvance = 0;
    for (int i = 0; i < count && i < positions.size(); ++i) {
        CharDraw draw;
        const QChar ch = i < text.size() ? text.at(i) : QChar(0);
        const bool tail = !transforms.isNull() && transforms->IsClusterTail(i);
        const bool runPlaced = tail && i > 0 && positions.at(i) == positions.at(i - 1);
        const QPointF point = OfdConvert::OfdMMToPixel(positions.at(i));
        draw.frame.translate(point.x(), point.y());
        if (upsideDown) {
            draw.frame.rotate(180);
            draw.frame.translate(0, ascent);
        } else if (direction != 0) {
            draw.frame.rotate(direction);
        }
        if (hScale != 1)
            draw.frame.scale(hScale, 1);

        bool drawn = !ch.isNull();
        if (!tail)
            runDrawnByGlyphs = false;
        if (tail && runDrawnByGlyphs) {
            // The rest of a ligature: its run's first character drew it.
            drawn = false;
        } else if (!tail && embedded && !upsideDown && !transforms.isNull()
                   && transforms->GetGlyphs(i, glyphs)) {
            QSharedPointer<QPainterPath> outline;
            for (int glyph : qAsConst(glyphs)) {
                const QSharedPointer<QPainterPath> path = GetFontPath(glyph);
                if (path.isNull())
                    continue;
                if (outline.isNull())
                    outline.reset(new QPainterPath(*path));
                else
                    outline->addPath(*path);
            }
            draw.outline = outline;
            runDrawnByGlyphs = !outline.isNull();
        }
        QString drawnText = ch;
        if (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            // The high half drew the pair.
            drawn = false;
            drawnText.clear();
        } else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            drawnText += text.at(i + 1);
        }
        if (drawn && draw.outline.isNull()) {
            // Not covered by a glyph index, or the glyph cannot be loaded:
            // the file's own character map, else the font.
            if (embedded && !upsideDown)
                draw.outline = GetCharPath(QString(drawnText).toUcs4().value(0));
            if (draw.outline.isNull()) {
                if (!symbolFamily.isEmpty())
                    drawnText = MapSymbolText(symbolFamily, drawnText);
                draw.text = drawnText;
            }
        }
        if (!draw.text.isEmpty() && !strokePen.isNull()) {
            QPainterPath textPath;
            textPath.addText(QPointF(0, 0), *font, draw.text);
            draw.textOutline.reset(
                new QPainterPath(QTransform::fromScale(fontScale, fontScale).map(textPath)));
        }
        if (!transforms.isNull() && drawn) {
            // Characters of a ligature run that are drawn one by one follow
            // each other at their own advances from the run's position.
            const double advance = metrics.horizontalAdvance(drawnText) * fontScale;
            runAdvance = runPlaced ? runAdvance + lastAdvance : 0;
            lastAdvance = advance;
            if (runPlaced)
                draw.frame.translate(runAdvance, 0);
        }
        if (drawn)
            draws.append(draw);

        if (delta == nullptr)
            continue;
        if (drawn) {
            // The character's cell: its advance in the item's font from the
            // baseline point, one line high; an outline may reach beyond.
            const QString measured = drawnText.isEmpty() ? QString(ch) : drawnText;
            QRectF cell(0, -ascent, metrics.horizontalAdvance(measured) * fontScale, height);
            if (!draw.outline.isNull() && !draw.outline->isEmpty())
                cell |= draw.outline->boundingRect();
            box = draw.frame.mapRect(cell);
        }
        QSharedPointer<OfdGraphicsTextInfo> info = QSharedPointer<OfdGraphicsTextInfo>::create();
        info->item = this;
        info->text = QString(ch);
        info->rect = box;
        info->sceneRect = mapRectToScene(delta->mapRect(box));
        boxes.AddRect(info);
    }
}
