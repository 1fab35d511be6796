#include "ofd/render/ofdgraphicstext.h"
#include "common/logcategories.h"

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdpaintreach.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/render/embeddedfontmanage.h"
#include "ofd/render/ofdopacitylayer.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"

#include <QDebug>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

const float OfdGraphicsText::OutlinePixelSize = 256;

namespace {

// Text larger than this is drawn with the font made for it and scaled.
const double MaxFontSizeMM = 60;

// The symbol family ("Wingdings", "Symbol") a font resource names; empty
// for any other font. Without the font's file "SymbolMT" is Symbol too.
QString SymbolFamilyOf(const QSharedPointer<OfdTypeFont>& resource)
{
    if (resource.isNull())
        return QString();
    for (const QString& name : {resource->FontName, resource->FamilyName}) {
        const QString family = resource->FontFile.isEmpty() ? FontMapping::ReadFaceName(name).family : name;
        if (FontMapping::IsSymbolFamily(family))
            return family;
    }
    return QString();
}

// A box as copying takes it: its first character, scene rectangle and place.
void AppendPositions(const QList<QSharedPointer<OfdGraphicsTextInfo> >& boxes,
                     QList<QSharedPointer<TextPositionInfo> >& list)
{
    for (const QSharedPointer<OfdGraphicsTextInfo>& box : boxes) {
        QSharedPointer<TextPositionInfo> info = QSharedPointer<TextPositionInfo>::create();
        info->character = box->text.isEmpty() ? QChar(0) : box->text.at(0);
        info->rect = box->sceneRect;
        info->item = box->item;
        info->index = box->index;
        info->placement = box->placement;
        list.append(info);
    }
}

// The shaped glyphs of one character, and the same again as plain data for
// the batches (a glyph run hands out copies of its font and arrays).
struct CharGlyphs
{
    struct Part
    {
        QRawFont font;
        QVector<quint32> indexes;
        QVector<QPointF> positions;
    };
    QList<QGlyphRun> runs;
    QVector<Part> parts;
    // No run carries flags (underline, right to left…) a batch would lose.
    bool plain = true;
};
using GlyphRuns = QHash<uint, CharGlyphs>;

// What IsInstalledFamily answered, by name.
QHash<QString, bool>& InstalledAnswers()
{
    static QHash<QString, bool> installed;
    return installed;
}

// Whether the machine has a face of that very name, rather than drawing a
// stand-in for it (QFontDatabase::hasFamily answers for the stand-in too).
// Asked once per name.
bool IsInstalledFamily(const QString& family)
{
    QHash<QString, bool>& installed = InstalledAnswers();
    auto it = installed.constFind(family);
    if (it != installed.constEnd())
        return it.value();
    const bool result = QFontDatabase().families().contains(family, Qt::CaseInsensitive);
    installed.insert(family, result);
    return result;
}

// The room the file gives the character at index i (the next one drawn at
// index next), in millimetres: the step to the next character on the same
// baseline; for the last one of its line, the room up to lineEnd (the
// object's Boundary), when known.
double FileAdvance(const QVector<QPointF>& positions, int i, int next, const double* lineEnd)
{
    const QPointF& at = positions.at(i);
    if (next < positions.size() && positions.at(next).y() == at.y())
        return positions.at(next).x() - at.x();
    return lineEnd != nullptr ? *lineEnd - at.x() : 0;
}

// The right edge of the object's Boundary in its own space (before its
// CTM), in millimetres; false when the Boundary or the CTM says nothing.
bool BoundaryRight(const OfdPageItem& item, double& right)
{
    const QRectF boundary = item.GetBoundary();
    if (!(boundary.width() > 0) || !(boundary.height() > 0))
        return false;
    QTransform ctm;
    const OfdTypeCTM& matrix = item.GetCTM();
    if (matrix.IsValidate())
        ctm.setMatrix(matrix.a(), matrix.b(), 0, matrix.c(), matrix.d(), 0, matrix.e(), matrix.f(), 1);
    bool invertible = false;
    const QTransform toObject = ctm.inverted(&invertible);
    if (!invertible)
        return false;
    right = toObject.mapRect(QRectF(QPointF(0, 0), boundary.size())).right();
    return std::isfinite(right);
}

// Below this the file's advances say nothing about the glyphs' widths.
const double MinNarrowing = 0.25;
// A glyph's advance or ink within this factor of the file's advance fits.
const double AdvanceSlip = 1.02;
// Narrowing scales are multiples of 1 / NarrowingSteps.
const int NarrowingSteps = 32;

// A glyph's advance and the left and right edges of its ink from its
// origin, in the font's pixels.
struct GlyphWidths
{
    double advance = 0;
    double inkLeft = 0;
    double inkRight = 0;
};

// Glyph widths are measured at this pixel size: at a text's own few pixels
// they come rounded to whole pixels.
const int MeasurePixels = 512;

// A face at MeasurePixels and the widths of its glyphs there (in its
// pixels), shared by every size of the face: a font of that size looks its
// face up, and shapes its first characters, at a cost far above the
// measure of a glyph.
struct FaceMeasure
{
    QFont font;
    // The face's ascent and descent there.
    double ascent = 0;
    double descent = 0;
    QHash<uint, GlyphWidths> widths;
};

// The faces measured, by the key of their font at MeasurePixels. Never
// destroyed, like the fonts.
QHash<QString, FaceMeasure*>& FaceMeasures()
{
    static auto* const byFace = new QHash<QString, FaceMeasure*>;
    return *byFace;
}

// The measure of the face of that font; null when too many faces are kept
// already.
FaceMeasure* MeasureOfFace(const QFont& font)
{
    QHash<QString, FaceMeasure*>* const byFace = &FaceMeasures();
    QFont large(font);
    large.setPixelSize(MeasurePixels);
    const QString key = large.key();
    FaceMeasure* known = byFace->value(key);
    if (known != nullptr || byFace->size() >= 1024)
        return known;
    known = new FaceMeasure;
    known->font = large;
    const QFontMetricsF metrics(large);
    known->ascent = metrics.ascent();
    known->descent = metrics.descent();
    byFace->insert(key, known);
    return known;
}

} // namespace

// What every item of one font shares, by single character (or surrogate
// pair): shaping one character costs more than the rest of its drawing,
// and the same few hundred characters fill most pages.
struct OfdGraphicsText::FontTables
{
    // Shaped glyphs placed with the baseline at 0.
    GlyphRuns runs;
    // The widths of the face's glyphs, measured large; found at the first
    // measure.
    FaceMeasure* measure = nullptr;
};

OfdGraphicsText::Fit OfdGraphicsText::GlyphFit(double fileAdvance, double glyphAdvance, double inkLeft,
                                                double inkRight)
{
    // Both must pass the advance: a stand-in whose advances match the
    // face's (the metric-compatible Latin faces, full-width ideographs)
    // keeps a letter whose ink overhangs, and tight CJK spacing whose ink
    // still fits is left alone. Within a slip of the advance (rounded
    // advances, a stroke's tip) they still fit.
    Fit fit;
    const double room = fileAdvance * AdvanceSlip;
    if (!(fileAdvance > 0) || glyphAdvance <= room || inkRight <= room)
        return fit;
    const double overhang = qMax(0.0, -inkLeft);
    const double exact = fileAdvance / (qMax(glyphAdvance, inkRight) + overhang);
    if (exact < MinNarrowing)
        return fit;
    // Rounded down to a few steps: Qt keeps rasterised glyphs per transform,
    // and a scale of its own for every letter would rasterise every letter
    // anew, at every zoom.
    const double scale = std::floor(exact * NarrowingSteps) / NarrowingSteps;
    fit.scale = float(scale);
    fit.shift = float(overhang * scale);
    return fit;
}

namespace {

// One UTF-16 unit, or a surrogate pair, as a string.
QString TextOfUnits(const QChar* units)
{
    return units[1].isNull() ? QString(units[0]) : QString(units, 2);
}

// The measure of the font's face, kept with the font's tables when it has
// them; null when too many faces are kept already.
FaceMeasure* MeasureOfFont(OfdGraphicsText::FontTables* tables, const QFont& font)
{
    FaceMeasure* measure = tables != nullptr ? tables->measure : nullptr;
    if (measure == nullptr) {
        measure = MeasureOfFace(font);
        if (tables != nullptr)
            tables->measure = measure;
    }
    return measure;
}

// The widths of a character's glyph in the font, measured at MeasurePixels
// and scaled to the font's size. Cached by face (with the font's tables,
// found there once). units: one UTF-16 unit, or a surrogate pair; made into
// a string only when the widths are not known yet.
GlyphWidths MeasureWidths(OfdGraphicsText::FontTables* tables, const QFont& font, uint key, const QChar* units)
{
    FaceMeasure* const measure = MeasureOfFont(tables, font);
    const double toFont = double(font.pixelSize()) / MeasurePixels;
    const GlyphWidths* known = nullptr;
    if (measure != nullptr) {
        const auto it = measure->widths.constFind(key);
        if (it != measure->widths.constEnd())
            known = &it.value();
    }
    GlyphWidths large;
    if (known != nullptr) {
        large = *known;
    } else {
        QFont own;
        if (measure == nullptr) {
            own = font;
            own.setPixelSize(MeasurePixels);
        }
        const QFont& face = measure != nullptr ? measure->font : own;
        const QFontMetricsF metrics(face);
        const QString text = TextOfUnits(units);
        // A slanted face's ink is taken from its outline: the metrics of a
        // face slanted for want of an italic one leave the slant out.
        QRectF ink;
        if (face.style() == QFont::StyleNormal) {
            ink = metrics.boundingRect(text);
        } else {
            QPainterPath outline;
            outline.addText(QPointF(0, 0), face, text);
            ink = outline.boundingRect();
        }
        large.advance = metrics.horizontalAdvance(text);
        large.inkLeft = ink.isEmpty() ? 0 : ink.left();
        large.inkRight = ink.isEmpty() ? 0 : ink.right();
        if (measure != nullptr)
            measure->widths.insert(key, large);
    }
    GlyphWidths widths;
    widths.advance = large.advance * toFont;
    widths.inkLeft = large.inkLeft * toFont;
    widths.inkRight = large.inkRight * toFont;
    return widths;
}

// The ascent and descent of the font's face in the font's pixels, measured
// at MeasurePixels and scaled to the font's size, as the widths are: the
// font's own metrics at its few whole pixels are rounded, by another share
// of the size at each size, so that the boxes of one text would stand
// otherwise on another screen.
QPair<double, double> MeasureHeights(OfdGraphicsText::FontTables* tables, const QFont& font)
{
    const double toFont = double(font.pixelSize()) / MeasurePixels;
    if (const FaceMeasure* measure = MeasureOfFont(tables, font))
        return qMakePair(measure->ascent * toFont, measure->descent * toFont);
    QFont large(font);
    large.setPixelSize(MeasurePixels);
    const QFontMetricsF metrics(large);
    return qMakePair(metrics.ascent() * toFont, metrics.descent() * toFont);
}

} // namespace

OfdGraphicsText::Fit OfdGraphicsText::CharacterFit(const QFont& font, const QString& character, double room)
{
    if (character.isEmpty() || character.size() > 2 || IsInstalledFamily(font.family()))
        return Fit();
    const QChar units[2] = {character.at(0), character.size() > 1 ? character.at(1) : QChar()};
    const uint key = units[1].isNull() ? units[0].unicode() : QChar::surrogateToUcs4(units[0], units[1]);
    const GlyphWidths widths = MeasureWidths(nullptr, font, key, units);
    return GlyphFit(room, widths.advance, widths.inkLeft, widths.inkRight);
}

namespace {

// The fonts' tables, by their keys.
QHash<QString, OfdGraphicsText::FontTables>& FontTablesByKey()
{
    // Never destroyed: the glyphs hold font engines, which at exit would
    // outlive the font database.
    static auto* const byFont = new QHash<QString, OfdGraphicsText::FontTables>;
    return *byFont;
}

// The tables of a font by its key, null when there are too many fonts to keep.
OfdGraphicsText::FontTables* TablesOfFont(const QString& key)
{
    QHash<QString, OfdGraphicsText::FontTables>* const byFont = &FontTablesByKey();
    auto fontIt = byFont->find(key);
    if (fontIt == byFont->end()) {
        if (byFont->size() >= 1024)
            return nullptr;
        fontIt = byFont->insert(key, OfdGraphicsText::FontTables());
    }
    return &fontIt.value();
}

// The shaped glyphs of one character (units: one UTF-16 unit, or a
// surrogate pair; made into a string only when not shaped yet).
const CharGlyphs& CharGlyphRuns(GlyphRuns& cache, const QFont& font, uint key, const QChar* units)
{
    auto it = cache.find(key);
    if (it != cache.end())
        return it.value();
    const QString text = TextOfUnits(units);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    CharGlyphs made;
    if (line.isValid()) {
        made.runs = layout.glyphRuns();
        const QPointF shift(0, -line.ascent());
        for (QGlyphRun& run : made.runs) {
            QVector<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += shift;
            run.setPositions(positions);
            CharGlyphs::Part part;
            part.font = run.rawFont();
            part.indexes = run.glyphIndexes();
            part.positions = positions;
            const int count = qMin(part.indexes.size(), part.positions.size());
            part.indexes.resize(count);
            part.positions.resize(count);
            made.parts.append(part);
            if (run.flags() != 0)
                made.plain = false;
        }
    }
    return cache.insert(key, made).value();
}

// How much a transform can lengthen a distance, at most.
double Stretch(const QTransform& transform)
{
    return std::sqrt(transform.m11() * transform.m11() + transform.m12() * transform.m12()
                     + transform.m21() * transform.m21() + transform.m22() * transform.m22());
}

// The size up to which Qt caches glyphs, across (the square root of their
// area).
int CachedGlyphSize()
{
    static const int size = [] {
        bool set = false;
        const int size = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE", &set);
        return set ? size : 64;
    }();
    return size;
}

// Glyphs of several characters drawn in one painter call per face, under
// one transform (the font's scaling, then the painter's): each glyph placed
// where the character's own frame, a move by its origin, would have put it.
class GlyphBatch
{
public:
    // fontScale: the font's scaling in that transform.
    GlyphBatch(const QTransform& transform, double fontScale) : transform(transform), fontScale(fontScale)
    {
        // Only whether it inverts: a glyph's place is found without it.
        const QTransform inverse = transform.inverted(&invertible);
        Q_UNUSED(inverse)
    }

    // Whether the painter draws the font's glyphs under that transform (to
    // the device's pixels) from its glyph cache, placed at whole device
    // positions: only then does a glyph come out the same in a batch as
    // alone. Larger glyphs are filled as outlines, whose edges would move by
    // rounding.
    static bool DrawsCachedGlyphs(const QFont& font, const QTransform& transform)
    {
        // Qt's own limit, with a margin below it.
        const double pixels = font.pixelSize() * std::sqrt(std::fabs(transform.determinant()));
        return transform.type() <= QTransform::TxScale && pixels > 0 && pixels < qMin(CachedGlyphSize(), 60)
               && !OverflowsGlyphCache(font, transform);
    }

    // Whether the painter would draw the font's glyphs under that transform
    // from its glyph cache though they do not fit there. Qt takes a glyph
    // into the cache by its area alone: a glyph sheared or stretched far
    // along one direction has little area but an image thousands of pixels
    // long, past what the cache's buffers take (a shear of 1000 on a 5 mm
    // glyph ends the process). Such glyphs are filled as outlines.
    static bool OverflowsGlyphCache(const QFont& font, const QTransform& transform)
    {
        // Far beyond any glyph Qt caches under an even transform, far below
        // the lengths that overflow.
        static const double longest = 1024;
        // Qt's limit on the area, with a margin above it.
        const double pixels = font.pixelSize() * std::sqrt(std::fabs(transform.determinant()));
        return pixels < 2 * CachedGlyphSize() && font.pixelSize() * Stretch(transform) > longest;
    }

    // Adds the glyphs of one character whose frame moves it to origin (text
    // space); false when they cannot join the batch (the caller draws them
    // itself).
    bool Add(const CharGlyphs& glyphs, const QPointF& origin, QPainter* painter)
    {
        if (!invertible || !glyphs.plain)
            return false;
        // In the font's pixels, where the batch places its glyphs.
        const QPointF offset = origin / fontScale;
        for (const CharGlyphs::Part& part : glyphs.parts) {
            if (!(part.font == font)) {
                Flush(painter);
                font = part.font;
            }
            const int count = part.indexes.size();
            const quint32* const partIndexes = part.indexes.constData();
            const QPointF* const partPositions = part.positions.constData();
            for (int k = 0; k < count; ++k) {
                indexes.append(partIndexes[k]);
                positions.append(partPositions[k] + offset);
            }
        }
        return true;
    }

    void Flush(QPainter* painter)
    {
        if (indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(font);
        run.setRawData(indexes.constData(), positions.constData(), indexes.size());
        painter->setWorldTransform(transform);
        painter->drawGlyphRun(QPointF(0, 0), run);
        indexes.clear();
        positions.clear();
    }

private:
    QTransform transform;
    double fontScale;
    bool invertible = false;
    QRawFont font;
    QVector<quint32> indexes;
    QVector<QPointF> positions;
};

} // namespace

QSharedPointer<QPen> CreateDefaultPenFill()
{
    return QSharedPointer<QPen>(new QPen(QColor(Qt::black)));
}

OfdGraphicsText::OfdGraphicsText()
    : firstPaint(true), painted(false), drawsMade(false), boxesPending(false), limitsReported(false)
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
    return ExtentOrBoundary(textExtent.isNull() ? nullptr : &textExtent);
}

// ---- selection and search

void OfdGraphicsText::SetTextSelect(bool select, QRectF& sceneRect)
{
    if (!select && GetMarksIfAny() == nullptr)
        return;
    Marks& m = GetMarks();
    m.selected = select;
    m.selectHitsKnown = false;
    m.selectHits.clear();
    if (select) {
        m.selectRect = sceneRect;
        m.selectPolygon = mapFromScene(sceneRect);
    }
}

int OfdGraphicsText::GetSelectText(QPolygonF& polygon, QList<QSharedPointer<TextPositionInfo> >& list)
{
    QList<QSharedPointer<OfdGraphicsTextInfo> > hits;
    Boxes().GetSelectData(polygon, true, hits);
    if (hits.isEmpty())
        return 0;
    AppendPositions(hits, list);
    return list.size();
}

int OfdGraphicsText::GetSelectText(QList<QSharedPointer<TextPositionInfo> >& list)
{
    return IsTextSelect() ? GetSelectText(GetMarksIfAny()->selectPolygon, list) : 0;
}

int OfdGraphicsText::GetAllTextInfo(QList<QSharedPointer<TextPositionInfo> >& list)
{
    AppendPositions(Boxes().GetAllData(), list);
    return list.size();
}

int OfdGraphicsText::GetAllTextInfo(QList<QSharedPointer<OfdGraphicsTextInfo> >& list)
{
    return Boxes().GetAllData(list);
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
    GetMarks().searchHits.append(box);
}

bool OfdGraphicsText::ClearSearch()
{
    Marks* const marks = GetMarksIfAny();
    if (marks == nullptr)
        return false;
    const bool had = !marks->searchHits.isEmpty();
    marks->searchHits.clear();
    return had;
}

// ---- font

bool OfdGraphicsText::SetFont(QPainter* painter)
{
    if (fontUse == nullptr)
        CreateQtFont();
    if (fontUse == nullptr)
        return false;
    painter->setFont(*fontUse->font);
    return true;
}

namespace {

// The font the last text item made, and what it was made from: objects that
// follow each other mostly share their font resource and size, and making
// the font's key costs more than the rest of the item's set-up. Never
// destroyed, like the fonts it keeps.
struct LastFont
{
    // The resource itself, not one at the same address after it was freed.
    QWeakPointer<OfdTypeFont> resource;
    bool withResource = false;
    double sizeMM = 0;
    double ctmScale = 1;
    bool italic = false;
    int weight = 0;
    // One of the shared uses; null when none could be shared.
    const OfdGraphicsText::FontUse* use = nullptr;

    bool Matches(const QSharedPointer<OfdTypeFont>& other, double size, double otherCtmScale, bool otherItalic,
                 int otherWeight) const
    {
        return use != nullptr && withResource == !other.isNull() && resource.toStrongRef() == other
               && sizeMM == size && ctmScale == otherCtmScale && italic == otherItalic && weight == otherWeight;
    }
};

// How much the object's CTM enlarges the height of its text, across the
// baseline (a text only narrowed or slanted keeps its height): 1 without a
// CTM, or with one that flattens the text.
double CtmScale(const OfdPageItem& item)
{
    const OfdTypeCTM& ctm = item.GetCTM();
    if (!ctm.IsValidate())
        return 1;
    const double baseline = std::hypot(ctm.a(), ctm.b());
    const double scale = std::fabs(ctm.a() * ctm.d() - ctm.b() * ctm.c()) / baseline;
    return scale > 0 && std::isfinite(scale) ? scale : 1;
}

LastFont& TheLastFont()
{
    static LastFont* const last = new LastFont;
    return *last;
}

// The shared uses of fonts, by key and scale. Never destroyed, like the
// fonts.
QHash<QPair<QString, double>, OfdGraphicsText::FontUse*>& FontUses()
{
    static auto* const uses = new QHash<QPair<QString, double>, OfdGraphicsText::FontUse*>;
    return *uses;
}

// The fonts items of one face and size share, by key.
QHash<QString, QSharedPointer<QFont> >& SharedFonts()
{
    // Never destroyed: at exit they would outlive the font database.
    static auto* const shared = new QHash<QString, QSharedPointer<QFont> >;
    return *shared;
}

// The shared uses whose face went with its registration: each is made
// afresh from the face registered next under that name.
QSet<const OfdGraphicsText::FontUse*>& StaleFontUses()
{
    static auto* const stale = new QSet<const OfdGraphicsText::FontUse*>;
    return *stale;
}

// The shared use of a font at a scale; null when too many are kept already.
const OfdGraphicsText::FontUse* SharedFontUse(const QString& key, const OfdGraphicsText::FontUse& use)
{
    QHash<QPair<QString, double>, OfdGraphicsText::FontUse*>* const uses = &FontUses();
    const QPair<QString, double> useKey(key, use.scale);
    OfdGraphicsText::FontUse* const known = uses->value(useKey);
    if (known != nullptr && StaleFontUses().remove(known))
        *known = use;
    if (known != nullptr || uses->size() >= 4096)
        return known;
    OfdGraphicsText::FontUse* const made = new OfdGraphicsText::FontUse(use);
    uses->insert(useKey, made);
    return made;
}

} // namespace

void OfdGraphicsText::SetInstalledFace(QFont& font, const OfdTypeFont& resource, bool italic, int weight)
{
    // A name such as "Arial-BoldMT" or "Times New Roman Italic" is its
    // family drawn in its style, added to the resource's own.
    const FontMapping::NamedFace named =
        FontMapping::ReadFaceName(resource.FontName.isEmpty() ? resource.FamilyName : resource.FontName);
    font.setFamily(named.family.isEmpty() ? FontMapping::FallbackFamily() : named.family);
    if (resource.Serif)
        font.setStyleHint(QFont::Serif, QFont::PreferDefault);
    if (resource.Bold || named.bold)
        font.setWeight(75);
    if (resource.Italic || italic || named.italic)
        font.setStyle(QFont::StyleItalic);
    if (weight != 400)
        font.setWeight(OfdConvert::ToQtFontWeight(weight));
}

void OfdGraphicsText::ForgetFaces()
{
    // Every font's glyphs and measures go, not only those of the file's
    // family: a stand-in draws what it lacks in whatever face has it, that
    // file's too, and a shaped glyph holds on to its face. The uses and
    // tables stay, since items point at them: the tables are emptied, and
    // the uses made afresh when a text next asks for their font.
    for (FontUse* use : qAsConst(FontUses())) {
        StaleFontUses().insert(use);
        // A font that was asked for its face holds on to it: the use keeps
        // a copy that has asked for none.
        if (!use->font.isNull()) {
            QFont fresh;
            fresh.fromString(use->font->toString());
            use->font = QSharedPointer<QFont>::create(fresh);
        }
    }
    SharedFonts().clear();
    for (FontTables& tables : FontTablesByKey()) {
        tables.runs.clear();
        tables.measure = nullptr;
    }
    qDeleteAll(FaceMeasures());
    FaceMeasures().clear();
    InstalledAnswers().clear();
    TheLastFont().use = nullptr;
}

void OfdGraphicsText::PrepareFaces(const QList<QSharedPointer<OfdTypeFont> >& fonts,
                                   const std::function<bool()>& timeLeft)
{
    // Faces asked for before; only the thread that lays text out asks.
    static auto* const prepared = new QSet<QString>;
    int loaded = 0;
    QList<QFont> standIns;
    for (const QSharedPointer<OfdTypeFont>& resource : fonts) {
        if (loaded >= MaxPreparedFaces || !timeLeft())
            break;
        // Embedded files are registered when a text first uses them.
        if (resource.isNull() || !resource->FontFile.isEmpty())
            continue;
        QFont font;
        SetInstalledFace(font, *resource, false, 400);
        font.setPixelSize(16);
        const QString key = font.key();
        if (prepared->contains(key) || prepared->size() >= 4096)
            continue;
        prepared->insert(key);
        // What makes a text's font: the face found, its file opened, its
        // stand-ins for missing characters listed.
        QFontMetricsF(font).ascent();
        if (!IsInstalledFamily(font.family()))
            standIns.append(font);
        ++loaded;
    }
    // The glyphs of a stand-in face are measured large before they are
    // drawn: that face too is found, and the shaping of the scripts most
    // text uses is set up, a step at a time while there is time.
    static const QChar samples[][2] = {{QChar(0x56fd), QChar()}, {QChar('A'), QChar()}, {QChar('0'), QChar()}};
    for (const QFont& font : qAsConst(standIns)) {
        for (const QChar* units : samples) {
            if (!timeLeft())
                return;
            MeasureWidths(nullptr, font, units[0].unicode(), units);
        }
    }
}

void OfdGraphicsText::PrepareFont()
{
    if (fontUse == nullptr)
        CreateQtFont();
    if (fontUse == nullptr || !fontUse->standIn)
        return;
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr || item->GetTextCodes().isNull())
        return;
    // Only where the layout measures every character it draws: text along
    // a line, in an installed face (an embedded file's outlines are never
    // measured, a symbol font's signs are other characters).
    const QSharedPointer<OfdTypeFont> resource = item->GetFont();
    if ((!resource.isNull() && !resource->FontFile.isEmpty()) || !SymbolFamilyOf(resource).isEmpty()
        || item->GetSize() < 0 || item->GetCharDirection() != 0)
        return;
    const QString text = item->GetTextCodes()->GetText();
    const int count = qMin(text.size(), int(MaxCharacters));
    for (int i = 0; i < count; ++i) {
        CharDraw draw;
        draw.units[0] = text.at(i);
        if (draw.units[0].isNull() || (draw.units[0].isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            continue;
        if (draw.units[0].isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            draw.units[1] = text.at(i + 1);
        MeasureWidths(fontUse->tables, *fontUse->font, draw.Key(), draw.units);
    }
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
    const double ctmScale = CtmScale(*item);
    LastFont& last = TheLastFont();
    if (last.Matches(resource, sizeMM, ctmScale, item->IsItalic(), item->GetWeight())) {
        fontUse = last.use;
        return;
    }

    QSharedPointer<QFont> made(new QFont);
    bool embeddedFace = false;
    if (resource.isNull()) {
        // A font the resources do not declare: the text is still drawn.
        made->setFamily(FontMapping::FallbackFamily());
    } else if (!resource->FontFile.isEmpty()) {
        // Bold, italic, weight and serif describe installed faces; an
        // embedded file is the face itself.
        made->setFamily(EmbedFileFamily(resource, &embeddedFace));
    } else {
        SetInstalledFace(*made, *resource, item->IsItalic(), item->GetWeight());
    }

    // Fonts are sized in whole pixels, which stay the same on every paint
    // device (point sizes would follow each device's resolution); the
    // painter scales the rest of the way to the exact size. The font is
    // made at the size the CTM draws the text at: glyphs hinted for a few
    // pixels and then enlarged come out bold and blocky. Very large text
    // is drawn with the font of 60 mm, scaled.
    const double pixels = OfdConvert::OfdMMToPixel(sizeMM);
    const double fontPixels = OfdConvert::OfdMMToPixel(qMin(sizeMM * ctmScale, MaxFontSizeMM));
    const int wholePixels = qMax(1, qRound(fontPixels));
    made->setPixelSize(wholePixels);
    FontUse use;
    use.scale = pixels / wholePixels;
    // Items of one face and size share one font's data.
    QHash<QString, QSharedPointer<QFont> >* const shared = &SharedFonts();
    const QString key = made->key();
    auto it = shared->constFind(key);
    if (it != shared->constEnd())
        made = it.value();
    else if (shared->size() < 4096)
        shared->insert(key, made);
    use.font = made;
    use.tables = TablesOfFont(key);
    const QPair<double, double> heights = MeasureHeights(use.tables, *made);
    use.ascent = heights.first;
    use.descent = heights.second;
    // An embedded file registered as a face of its own is the document's
    // own face whatever its name.
    use.standIn = (resource.isNull() || resource->FontFile.isEmpty()) ? !IsInstalledFamily(made->family())
                                                                      : !embeddedFace;
    fontUse = SharedFontUse(key, use);
    const bool useShared = fontUse != nullptr;
    if (!useShared) {
        TextExtras& own = GetTextExtras();
        own.ownFont = use;
        fontUse = &own.ownFont;
    }
    last.resource = resource;
    last.withResource = !resource.isNull();
    last.sizeMM = sizeMM;
    last.ctmScale = ctmScale;
    last.italic = item->IsItalic();
    last.weight = item->GetWeight();
    last.use = useShared ? fontUse : nullptr;
}

QString OfdGraphicsText::EmbedFileFamily(const QSharedPointer<OfdTypeFont>& resource, bool* registered) const
{
    const QSharedPointer<OfdFileManageBase> document = GetDocument();
    QString family = document.isNull() ? QString() : document->GetFontFromEmbedFile(resource->FontFile);
    *registered = !family.isEmpty();
    if (!family.isEmpty())
        return family;
    // The file is not registered under a family of its own (a subset named
    // like an installed or substituted face, or a file Qt rejects): what the
    // file cannot draw is drawn in the face the resource names, when there
    // is one, else in the fallback face.
    for (const QString& name : {resource->FontName, resource->FamilyName}) {
        if (FontMapping::IsKnownFamily(name))
            return name;
    }
    return FontMapping::FallbackFamily();
}

// ---- pens and brushes

namespace {

// The shared inks of those pens and brush (compared by address: they are
// shared already when they are equal); null when too many are kept
// already. Never destroyed, like the pens.
template <typename Inks>
const Inks* SharedInks(const Inks& inks)
{
    struct Key
    {
        const void* fillBrush;
        const void* fillPen;
        const void* strokePen;
        bool operator==(const Key& other) const
        {
            return fillBrush == other.fillBrush && fillPen == other.fillPen && strokePen == other.strokePen;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            const std::hash<const void*> hash;
            return hash(key.fillBrush) ^ (hash(key.fillPen) * 31) ^ (hash(key.strokePen) * 961);
        }
    };
    static auto* const known = new std::unordered_map<Key, const Inks*, KeyHash>;
    const Key key{inks.fillBrush.data(), inks.fillPen.data(), inks.strokePen.data()};
    const auto it = known->find(key);
    if (it != known->end())
        return it->second;
    if (known->size() >= 4096)
        return nullptr;
    const Inks* const made = new Inks(inks);
    known->emplace(key, made);
    return made;
}

} // namespace

const OfdGraphicsText::Inks& OfdGraphicsText::GetInks() const
{
    static const Inks none;
    return inks != nullptr ? *inks : none;
}

void OfdGraphicsText::TryCreatePen()
{
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr || inks != nullptr)
        return;
    Inks made;
    if (item->IsFill()) {
        CreateFillPen(made);
        if (!made.fillPen.isNull()) {
            // Outlines of glyphs and of characters taken from the embedded
            // file are filled with the brush.
            CreateFillBrush(made);
        }
    }
    if (item->IsStroke()) {
        CreateStrokePen(made);
        if (!made.strokePen.isNull()) {
            SetStrokeWidth(*made.strokePen);
        }
    }
    if (made.fillPen.isNull() && made.strokePen.isNull() && made.fillBrush.isNull())
        return;
    // Finished: from here on they are only read.
    SharePen(made.fillPen);
    SharePen(made.strokePen);
    ShareBrush(made.fillBrush);
    inks = SharedInks(made);
    if (inks == nullptr) {
        TextExtras& own = GetTextExtras();
        own.ownInks = made;
        inks = &own.ownInks;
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

void OfdGraphicsText::CreateFillPen(Inks& made) const
{
    bool own = false;
    made.fillPen = CreateColorPen(GetTextItem()->GetFillColor(), ColorType_Fill, own);
    if (!own && made.fillPen.isNull())
        made.fillPen = CreateDefaultPenFill();
}

void OfdGraphicsText::CreateFillBrush(Inks& made) const
{
    // The fill pen's colour, not resolved a second time.
    if (!made.fillPen.isNull())
        made.fillBrush.reset(new QBrush(made.fillPen->color(), Qt::SolidPattern));
}

void OfdGraphicsText::CreateStrokePen(Inks& made) const
{
    bool own = false;
    made.strokePen = CreateColorPen(GetTextItem()->GetStrokeColor(), ColorType_Stroke, own);
}

void OfdGraphicsText::SetStrokeWidth(QPen& pen) const
{
    // Text outlines are as wide as the object's line width says, like
    // every other outline of the page.
    const OfdPageItemText* item = GetTextItem();
    const double width = OfdPageItem::GetDoubleFromAttr(item->GetXmlNode(), item->GetDrawParam(),
                                                        QStringLiteral("LineWidth"), OfdParam::LineWidth);
    pen.setWidthF(qAbs(OfdConvert::OfdMMToPixel(width)));
}

QSharedPointer<QPen> OfdGraphicsText::CreateLayerPen(int colorType) const
{
    const QSharedPointer<OfdTypeFillColor> color = pageItem->GetDrawParamColor(colorType);
    if (color.isNull() || color->Value.size() < 3)
        return QSharedPointer<QPen>();
    // A component of no number is 0; one past the range its end.
    const auto component = [](float value) { return int(OfdHelper::BoundColorComponent(value)); };
    return QSharedPointer<QPen>(new QPen(QColor(component(color->Value[0]), component(color->Value[1]),
                                                component(color->Value[2]),
                                                qBound(0, color->Alpha, 255))));
}

// ---- glyph outlines

const QPainterPath* OfdGraphicsText::GetOutline(bool byGlyph, uint code)
{
    const TextExtras* const more = GetTextExtrasIfAny();
    if (more == nullptr || more->outlineFonts.isNull())
        return nullptr;
    EmbeddedFontManage* const outlineFonts = more->outlineFonts.data();
    const QSharedPointer<OfdTypeFont> resource = GetTextItem()->GetFont();
    if (resource.isNull())
        return nullptr;
    // The font cache keeps every outline it made for the document's life,
    // and this item keeps the cache: the pointer stays valid while it draws.
    return (byGlyph ? outlineFonts->GetFontPath(resource->FontFile, resource->fontData, code, OutlinePixelSize)
                    : outlineFonts->GetCharPath(resource->FontFile, resource->fontData, code, OutlinePixelSize))
        .data();
}

// ---- painting

void OfdGraphicsText::LayOut()
{
    if (!firstPaint)
        return;
    firstPaint = false;
    prepareGeometryChange();
    TryCreatePen();
    if (fontUse == nullptr)
        CreateQtFont();
    if (fontUse != nullptr) {
        // Only the extent is kept now; the boxes are made again from the
        // characters when selection, copy or search first asks (most pages
        // never do).
        const QTransform delta = PaintFrameDelta();
        QRectF united;
        CreateCharDraws(&delta, &united, nullptr);
        boxesPending = true;
        textExtent = QRectF(united.x() - 2, united.y() - 2, united.width() + 4, united.height() + 4);
    }
    // The scene counts the items laid out itself (a connection per item
    // would cost more than many an item).
    if (OfdPageScene* pageScene = GetPageScene())
        pageScene->OnTextItemPaintOver(this);
    emit signalFirstPaintOver(this);
}

void OfdGraphicsText::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(widget)
    // The scene lays its text out when it is built; an item drawn on its
    // own (pattern cells) does so at its first paint. A hidden object is
    // laid out too: characters hidden by the layer choice come back when it
    // changes.
    LayOut();
    if (IsLeftToGroupLayer() || !IsVisible())
        return;
    painted = true;
    const PaintStateScope state(painter, option);
    ApplyPaintFrame(painter, false, nullptr);
    PaintItem(painter);
}

void OfdGraphicsText::PaintHighlights(QPainter* painter)
{
    Marks* const marks = GetMarksIfAny();
    if (!showCustomTag && (marks == nullptr || (marks->searchHits.isEmpty() && !marks->selected)))
        return;
    // The view's marks, not the document's.
    if (IsDrawingOutput())
        return;
    if (IsTextSelect()) {
        if (!marks->selectHitsKnown) {
            BoundingRectManage& boxes = Boxes();
            boxes.GetSelectData(marks->selectPolygon, true, marks->selectHits);
            marks->selectHitsKnown = true;
        }
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        const QBrush brush = HighlightBrush(SceneHighlight_TextSelect);
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(marks->selectHits))
            painter->fillRect(box->rect, brush);
        painter->restore();
    }
    if (showCustomTag)
        painter->fillRect(Boxes().GetBoundingRect(false), HighlightBrush(SceneHighlight_CustomTag));
    if (marks != nullptr && !marks->searchHits.isEmpty()) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        const QBrush brush = HighlightBrush(SceneHighlight_TextSearch);
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(marks->searchHits))
            painter->fillRect(box->rect, brush);
        painter->restore();
    }
}

QBrush OfdGraphicsText::HighlightBrush(int kind) const
{
    // Pattern cells draw text items that belong to no scene.
    const OfdPageScene* const pageScene = GetPageScene();
    return pageScene != nullptr ? pageScene->GetHighlightBrush(kind)
                                : OfdPageSceneViewState::DefaultHighlightBrush(EN_SceneHighlight(kind));
}

void OfdGraphicsText::PaintItem(QPainter* painter)
{
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->setPen(QColor(Qt::black));
    if (!SetFont(painter))
        return;
    if (!drawsMade)
        CreateCharDraws(nullptr, nullptr, nullptr);
    DrawCharacters(painter);
}

void OfdGraphicsText::DrawCharacters(QPainter* painter)
{
    // The view's marks show in full, also over text the file hides with
    // Alpha 0 (searchable text over a scan); over a unit drawn through a
    // layer, the layer draws them (PaintViewMarks).
    if (GetGroupLayer() == nullptr)
        PaintHighlights(painter);
    const Inks& ink = GetInks();
    const double opacity = GetOpacity();
    if (opacity < 1.0 && !ink.fillPen.isNull() && !ink.strokePen.isNull()) {
        // The Alpha is the whole object's: outlines over filled characters
        // show as one, not dimmed twice, where a layer can be had.
        const QTransform delta = PaintFrameDelta();
        bool invertible = false;
        const QTransform toPainter = delta.inverted(&invertible);
        if (!invertible)
            return;
        OfdOpacityLayer layer(painter, opacity, InkExtent(delta), GetLayerBudget(), toPainter);
        if (QPainter* into = layer.Painter()) {
            into->setFont(painter->font());
            DrawGlyphs(into);
            return;
        }
        if (!layer.LeftToParts())
            return;
    }
    if (opacity < 1.0)
        painter->setOpacity(painter->opacity() * opacity);
    if (painter->opacity() <= 0)
        return;
    DrawGlyphs(painter);
}

QRectF OfdGraphicsText::InkExtent(const QTransform& delta) const
{
    const OfdPageItemText* item = GetTextItem();
    if (textExtent.isNull() || item == nullptr)
        return QRectF();
    // The cells are an advance wide and a line high; a glyph may reach past
    // its cell (an italic's overhang, a wide stand-in), outlines past it by
    // half their width, more at their corners, in the characters' frame.
    double reach = OfdConvert::OfdMMToPixel(std::fabs(double(item->GetSize()))) / 2;
    const Inks& ink = GetInks();
    if (!ink.strokePen.isNull())
        reach += PenReach(*ink.strokePen) * qMax(1.0, Stretch(CharFrame()));
    reach *= Stretch(delta);
    return textExtent.adjusted(-reach, -reach, reach, reach);
}

QRectF OfdGraphicsText::DrawnExtent()
{
    LayOut();
    QRectF clip;
    const QTransform delta = PaintFrameDelta(false, &clip);
    const QRectF extent = InkExtent(delta);
    return extent.isNull() ? extent : extent & clip;
}

void OfdGraphicsText::PaintViewMarks(QPainter* painter)
{
    if (!IsVisible())
        return;
    ApplyPaintFrame(painter, false, nullptr);
    PaintHighlights(painter);
}

void OfdGraphicsText::DrawGlyphs(QPainter* painter)
{
    // Characters of an object whose fill flag is off, or whose fill colour
    // cannot be made, are not filled.
    const Inks& ink = GetInks();
    const QPen textPen = ink.fillPen.isNull() ? QPen(QColor(Qt::transparent)) : *ink.fillPen;
    const QTransform base = painter->worldTransform();
    const double fontScale = FontScale();
    const QTransform fontScaling = QTransform::fromScale(fontScale, fontScale);
    painter->setPen(textPen);
    painter->setBrush(Qt::NoBrush);
    // Font outlines are at OutlinePixelSize and shared by every item of
    // the font: scaled while drawn, the stroke keeping its width.
    const double outlineScale = OutlineScale();
    const QTransform outlineScaling = QTransform::fromScale(outlineScale, outlineScale);
    const QPen* const strokePen = ink.strokePen.data();
    const QBrush* const fillBrush = ink.fillBrush.data();
    QPen outlinePen;
    if (strokePen != nullptr) {
        outlinePen = *strokePen;
        if (outlineScale > 0)
            outlinePen.setWidthF(strokePen->widthF() / outlineScale);
    }
    const QFont& font = *fontUse->font;
    GlyphRuns* const glyphRuns = fontUse->tables == nullptr ? nullptr : &fontUse->tables->runs;
    // Characters drawn as text in a frame that only moves them (neither
    // turned, scaled nor narrowed) and not stroked go to the painter
    // together: the glyphs of a stretch of them as one run per face under
    // one transform, each placed where its own frame would put it. A
    // painter call per character, each with a transform of its own, costs
    // the painter more than the glyphs' pixels.
    GlyphBatch batch(fontScaling * base, fontScale);
    // Into an SVG every character goes as its outline: Qt's SVG engine
    // writes a glyph run as one path of its glyphs' outlines, with an empty
    // text beside it, while an outline filled character by character is
    // written once for each glyph and used again (ClippedSvgGenerator).
    const QPaintEngine* engine = painter->paintEngine();
    const bool outlinesForSvg = glyphRuns != nullptr && engine != nullptr && engine->type() == QPaintEngine::SVG;
    const bool batchable = glyphRuns != nullptr && strokePen == nullptr && CharFrame().isIdentity() && !outlinesForSvg
                           && GlyphBatch::DrawsCachedGlyphs(font, fontScaling * painter->deviceTransform());
    // Glyphs too long for the glyph cache are filled as outlines, and only
    // those whose cell meets the device: such a transform throws most
    // characters far off it.
    const bool asOutlines =
        GlyphBatch::OverflowsGlyphCache(font, fontScaling * CharFrame() * painter->deviceTransform());
    const QTransform toDevice = painter->combinedTransform();
    const QRectF device = asOutlines ? OfdPaintReach::DeviceRect(painter) : QRectF();
    const TextExtras* const more = GetTextExtrasIfAny();
    for (int i = 0; i < drawCount; ++i) {
        const CharDraw& draw = draws[i];
        const QPainterPath* const outline = OutlineOf(draw);
        if (outline == nullptr && !draw.units[0].isNull() && batchable
            && (more == nullptr || i >= more->fits.size() || more->fits.at(i).scale == 1)
            && batch.Add(CharGlyphRuns(*glyphRuns, font, draw.Key(), draw.units), draw.origin, painter)) {
            continue;
        }
        batch.Flush(painter);
        const QTransform frame = DrawFrame(i, draw);
        if (asOutlines && (outline != nullptr || !draw.units[0].isNull())) {
            const QRectF cell = outline != nullptr ? outlineScaling.mapRect(outline->controlPointRect())
                                                   : TextOutline(draw)->controlPointRect();
            if (!device.isEmpty() && !(frame * toDevice).mapRect(cell).intersects(device))
                continue;
        }
        if (outline != nullptr) {
            painter->setWorldTransform(outlineScaling * frame * base);
            if (fillBrush != nullptr)
                painter->fillPath(*outline, *fillBrush);
            if (strokePen != nullptr)
                painter->strokePath(*outline, outlinePen);
        } else if (!draw.units[0].isNull()) {
            if (asOutlines || outlinesForSvg) {
                painter->setWorldTransform(frame * base);
                painter->fillPath(*TextOutline(draw), textPen.brush());
            } else {
                painter->setWorldTransform(fontScaling * frame * base);
                if (glyphRuns != nullptr) {
                    for (const QGlyphRun& run : CharGlyphRuns(*glyphRuns, font, draw.Key(), draw.units).runs)
                        painter->drawGlyphRun(QPointF(0, 0), run);
                } else {
                    painter->drawText(QPointF(0, 0), draw.Text());
                }
            }
            if (strokePen != nullptr) {
                painter->setWorldTransform(frame * base);
                painter->strokePath(*TextOutline(draw), *strokePen);
            }
        }
    }
    batch.Flush(painter);
    painter->setWorldTransform(base);
}

uint OfdGraphicsText::CharDraw::Key() const
{
    return units[1].isNull() ? units[0].unicode() : QChar::surrogateToUcs4(units[0], units[1]);
}

QTransform OfdGraphicsText::CharDraw::Frame(const QTransform& turn) const
{
    return turn * QTransform::fromTranslate(origin.x(), origin.y());
}

double OfdGraphicsText::Advance(const CharDraw& draw) const
{
    return MeasureWidths(fontUse->tables, *fontUse->font, draw.Key(), draw.units).advance * FontScale();
}

const QPainterPath* OfdGraphicsText::TextOutline(const CharDraw& draw)
{
    QSharedPointer<QPainterPath>& outline = GetTextExtras().textOutlines[draw.Key()];
    if (outline.isNull()) {
        QPainterPath textPath;
        // Glyph outlines fill by winding, as fonts draw them (overlapping
        // contours of a glyph stay filled); addText leaves the path's
        // odd-even rule.
        textPath.setFillRule(Qt::WindingFill);
        textPath.addText(QPointF(0, 0), *fontUse->font, draw.Text());
        const double fontScale = FontScale();
        outline.reset(new QPainterPath(QTransform::fromScale(fontScale, fontScale).map(textPath)));
    }
    return outline.data();
}

QString OfdGraphicsText::UnitText(QChar unit)
{
    // Shared by every box of every item: a box's text is one unit, and
    // a string of its own for each would cost more than the box.
    static QHash<ushort, QString> texts;
    QString& text = texts[unit.unicode()];
    if (text.isEmpty())
        text = QString(unit);
    return text;
}

const QPainterPath* OfdGraphicsText::GlyphOutline(int glyph, int& glyphsLeft, bool& reported)
{
    if (glyphsLeft <= 0) {
        if (!reported)
            qCDebug(lcRender) << "text object" << GetItemIdRef() << "draws more than" << MaxGlyphs
                     << "glyphs: the rest drawn from the character map";
        reported = true;
        return nullptr;
    }
    --glyphsLeft;
    return GetOutline(true, uint(glyph));
}

double OfdGraphicsText::GlyphAdvance(int glyph) const
{
    const TextExtras* const more = GetTextExtrasIfAny();
    const QSharedPointer<OfdTypeFont> resource = GetTextItem()->GetFont();
    if (more == nullptr || more->outlineFonts.isNull() || resource.isNull())
        return 0;
    const double em = more->outlineFonts->GetGlyphAdvance(resource->FontFile, resource->fontData, uint(glyph));
    return em * OfdConvert::OfdMMToPixel(std::fabs(double(GetTextItem()->GetSize())));
}

void OfdGraphicsText::CreateCharDraws(const QTransform* delta, QRectF* united, BoundingRectManage* out)
{
    drawsMade = true;
    draws.reset();
    drawCount = 0;
    if (TextExtras* const more = GetTextExtrasIfAny()) {
        more->outlines.clear();
        more->fits.clear();
        if (Marks* const marks = more->marks.get()) {
            marks->selectHitsKnown = false;
            marks->selectHits.clear();
        }
    }
    const OfdPageItemText* item = GetTextItem();
    if (item == nullptr || item->GetTextCodes().isNull())
        return;
    const QSharedPointer<OfdTypeTextCodeManage> codes = item->GetTextCodes();
    const QSharedPointer<OfdTypeCGTransformManage> transforms = item->GetCGTransform();
    const QString text = codes->GetText();
    int count = codes->GetCharCount();
    const bool warn = !limitsReported;
    limitsReported = true;
    if (count > MaxCharacters && warn) {
        qCDebug(lcRender) << "text object" << GetItemIdRef() << "has" << count << "characters: only the first"
                 << MaxCharacters << "drawn";
    }
    count = qMin(count, MaxCharacters);
    if (!transforms.isNull())
        transforms->PrepareLookup(count);
    const QSharedPointer<OfdTypeFont> resource = item->GetFont();
    const bool embedded = !resource.isNull() && !resource->FontFile.isEmpty();
    if (embedded && (GetTextExtrasIfAny() == nullptr || GetTextExtrasIfAny()->outlineFonts.isNull())) {
        const QSharedPointer<OfdFileManageBase> document = GetDocument();
        if (!document.isNull())
            GetTextExtras().outlineFonts = document->GetEmbeddedFontManage();
    }
    QVector<QPointF> positions;
    // The runs of characters drawn by another number of glyphs: their
    // characters find their glyphs through the file's character map.
    QHash<int, OfdGlyphRunLayout> runs;
    std::function<int(uint)> glyphOf;
    if (embedded && GetTextExtrasIfAny() != nullptr && !GetTextExtrasIfAny()->outlineFonts.isNull()) {
        EmbeddedFontManage* const fonts = GetTextExtrasIfAny()->outlineFonts.data();
        glyphOf = [fonts, resource](uint ucs4) { return fonts->GetGlyphIndex(resource->FontFile, resource->fontData, ucs4); };
    }
    codes->GetCharPositions(transforms.data(), positions, count, &runs, glyphOf);
    // Made at the number of characters: most are drawn, one draw each.
    int capacity = positions.size();
    std::unique_ptr<CharDraw[]> made(capacity == 0 ? nullptr : new CharDraw[size_t(capacity)]);
    int madeCount = 0;
    // Index + 1 of each outline in the item's outlines.
    QHash<const QPainterPath*, quint32> outlineIndex;

    const double outlineScale = OutlineScale();
    const QTransform outlineScaling = QTransform::fromScale(outlineScale, outlineScale);
    const QString symbolFamily = SymbolFamilyOf(resource);
    const double fontScale = FontScale();
    const double ascent = fontUse->ascent * fontScale;
    const double height = (fontUse->ascent + fontUse->descent) * fontScale;
    // A negative Size draws each character upside down with its top-left
    // corner on its point; otherwise the character turns about its
    // baseline point by the character direction.
    const bool upsideDown = item->GetSize() < 0;
    const int direction = item->GetCharDirection();
    QTransform turn;
    if (upsideDown)
        turn.rotate(180);
    else if (direction != 0)
        turn.rotate(direction);
    const QPointF upsideDownShift = upsideDown ? turn.map(QPointF(0, ascent)) : QPointF();
    // Glyphs narrowed or widened along the baseline.
    bool scaled = false;
    double hScale = GetXmlAttr(QStringLiteral("HScale")).toDouble(&scaled);
    if (!scaled || !(hScale > 0) || !std::isfinite(hScale))
        hScale = 1;
    if (hScale != 1)
        turn.scale(hScale, 1);
    if (!turn.isIdentity())
        GetTextExtras().charFrame.reset(new QTransform(turn));
    else if (TextExtras* const more = GetTextExtrasIfAny())
        more->charFrame.reset();
    const QTransform& frameTurn = CharFrame();
    const bool turned = !frameTurn.isIdentity();
    const QTransform toScene = delta != nullptr ? sceneTransform() : QTransform();
    bool anyBox = false;
    // How the page draws the text: the unit direction in which it runs,
    // how much longer it comes out along it, and its size across it.
    const QTransform toPage = delta != nullptr ? *delta * toScene : QTransform();
    const QPointF pageOrigin = toPage.map(QPointF(0, 0));
    const QPointF pageAlong = toPage.map(QPointF(1, 0)) - pageOrigin;
    const QPointF pageUp = toPage.map(QPointF(0, -1)) - pageOrigin;
    const double alongScale = std::hypot(pageAlong.x(), pageAlong.y());
    const QPointF runsAlong = alongScale > 0 ? pageAlong / alongScale : QPointF(1, 0);
    const double pageSize = OfdConvert::OfdMMToPixel(std::fabs(double(item->GetSize())))
                            * std::fabs(runsAlong.x() * pageUp.y() - runsAlong.y() * pageUp.x());
    const bool placeable = alongScale > 0 && std::isfinite(alongScale) && pageSize > 0 && std::isfinite(pageSize);
    // Characters along a line (not turned) in a stand-in face are narrowed
    // where its glyphs are wider than the file's advances.
    const bool narrowable = fontUse->standIn && !upsideDown && direction == 0;
    double lineEndMM = 0;
    const bool lineEndKnown = narrowable && BoundaryRight(*item, lineEndMM);
    QVector<Fit> fits;

    QRectF box;
    QList<int> glyphs;
    int glyphsLeft = MaxGlyphs;
    bool glyphsReported = !warn;
    // Keeps a draw, with its outline and fit.
    auto keep = [&](CharDraw kept, const QPainterPath* keptOutline, const Fit& fit) {
        if (keptOutline != nullptr) {
            quint32& index = outlineIndex[keptOutline];
            if (index == 0) {
                QVector<const QPainterPath*>& outlines = GetTextExtras().outlines;
                outlines.append(keptOutline);
                index = quint32(outlines.size());
            }
            kept.outline = index;
        }
        // One fit per draw, from the first one narrowed on.
        const bool narrowed = fit.scale != 1;
        if (narrowed && fits.isEmpty())
            fits.fill(Fit(), madeCount);
        if (narrowed || !fits.isEmpty())
            fits.append(fit);
        if (madeCount == capacity) {
            capacity = capacity * 2 + 8;
            std::unique_ptr<CharDraw[]> larger(new CharDraw[size_t(capacity)]);
            std::copy(made.get(), made.get() + madeCount, larger.get());
            made = std::move(larger);
        }
        made[madeCount++] = kept;
    };
    // The run of characters whose glyphs its first character drew (a
    // CGTransform of another number of glyphs than characters) and the
    // boxes of those glyphs, from which its characters take theirs.
    const OfdTypeCGTransform* glyphRun = nullptr;
    OfdGlyphRunLayout runLayout;
    QVector<QRectF> runCells;
    // How far characters of a run drawn as text have advanced.
    double runAdvance = 0;
    double lastAdvance = 0;
    for (int i = 0; i < positions.size(); ++i) {
        CharDraw draw;
        const QPainterPath* outline = nullptr;
        const QChar ch = i < text.size() ? text.at(i) : QChar(0);
        const OfdTypeCGTransform* run = transforms.isNull() ? nullptr : transforms->GetRun(i);
        const bool tail = run != nullptr && i > run->GetCodePosition();
        const bool runPlaced = tail && i > 0 && positions.at(i) == positions.at(i - 1);
        draw.origin = OfdConvert::OfdMMToPixel(positions.at(i)) + upsideDownShift;

        bool drawn = !ch.isNull();
        if (run != glyphRun)
            glyphRun = nullptr;
        if (run != nullptr && !tail && embedded && !upsideDown) {
            // Each glyph of the run at its own place: where the file places
            // it, else after the glyph before by that one's advance.
            const QList<int>& runGlyphs = run->GetGlyphs();
            const int most = int(qMin<qint64>(runGlyphs.size(), qint64(run->GetCodeCount()) * MaxGlyphsPerCharacter));
            if (most < runGlyphs.size() && !glyphsReported) {
                glyphsReported = true;
                const QString characters = run->GetCodeCount() == 1
                                               ? QStringLiteral("one character")
                                               : QStringLiteral("%1 characters").arg(run->GetCodeCount());
                qCDebug(lcRender).noquote() << QStringLiteral("text object %1 draws %2 glyphs at %3: only the first %4 drawn")
                                                   .arg(GetItemIdRef())
                                                   .arg(runGlyphs.size())
                                                   .arg(characters)
                                                   .arg(most);
            }
            runLayout = runs.value(i);
            const QVector<QPointF>& places = runLayout.places;
            runCells.clear();
            QPointF origin = draw.origin;
            double advance = 0;
            for (int g = 0; g < most; ++g) {
                if (g > 0) {
                    origin = g < places.size() ? OfdConvert::OfdMMToPixel(places.at(g))
                                               : origin + frameTurn.map(QPointF(advance, 0));
                }
                const QPainterPath* glyphOutline = GlyphOutline(runGlyphs.at(g), glyphsLeft, glyphsReported);
                const QRectF ink = glyphOutline != nullptr && !glyphOutline->isEmpty()
                                       ? outlineScaling.mapRect(glyphOutline->boundingRect())
                                       : QRectF();
                advance = GlyphAdvance(runGlyphs.at(g));
                if (!(advance > 0))
                    advance = qMax(0.0, ink.right());
                CharDraw glyphDraw;
                glyphDraw.origin = origin;
                // The glyph's cell, for the boxes of the run's characters.
                if (delta != nullptr) {
                    QRectF cell(0, -ascent, advance, height);
                    if (!ink.isNull())
                        cell |= ink;
                    runCells.append(turned ? glyphDraw.Frame(frameTurn).mapRect(cell) : cell.translated(origin));
                }
                if (glyphOutline == nullptr)
                    continue;
                if (g == 0)
                    glyphDraw.units[0] = ch;
                keep(glyphDraw, glyphOutline, Fit());
                glyphRun = run;
            }
        }
        // The characters of a run drawn by its glyphs have no draw of their own.
        const bool byRun = glyphRun != nullptr;
        if (byRun)
            drawn = false;
        else if (run == nullptr && embedded && !upsideDown && !transforms.isNull() && transforms->GetGlyphs(i, glyphs))
            outline = GlyphOutline(glyphs.first(), glyphsLeft, glyphsReported);
        draw.units[0] = ch;
        if (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            // The high half drew the pair.
            drawn = false;
            draw.units[0] = QChar();
        } else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            draw.units[1] = text.at(i + 1);
        }
        if (drawn && outline == nullptr && embedded && !upsideDown) {
            // Not covered by a glyph index, or the glyph cannot be loaded:
            // the file's own character map, else the font.
            const bool lone = draw.units[0].isSurrogate() && draw.units[1].isNull();
            outline = GetOutline(false, lone ? uint(QChar::ReplacementCharacter) : draw.Key());
        }
        if (drawn && outline == nullptr && !symbolFamily.isEmpty() && draw.units[1].isNull()) {
            // Drawn without the font's own file: a symbol font's sign at its
            // Unicode place.
            draw.units[0] = QChar(ushort(FontMapping::SymbolCharacter(symbolFamily, draw.units[0].unicode())));
        }
        if (!transforms.isNull() && drawn) {
            // Characters of a ligature run that are drawn one by one follow
            // each other at their own advances from the run's position.
            const double advance = Advance(draw);
            runAdvance = runPlaced ? runAdvance + lastAdvance : 0;
            lastAdvance = advance;
            if (runPlaced)
                draw.origin += frameTurn.map(QPointF(runAdvance, 0));
        }
        Fit fit;
        if (drawn && narrowable && outline == nullptr) {
            const double advance = OfdConvert::OfdMMToPixel(FileAdvance(
                positions, i, draw.units[1].isNull() ? i + 1 : i + 2, lineEndKnown ? &lineEndMM : nullptr));
            if (advance > 0) {
                const GlyphWidths widths = MeasureWidths(fontUse->tables, *fontUse->font, draw.Key(), draw.units);
                const double toText = fontScale * hScale;
                fit = GlyphFit(advance, widths.advance * toText, widths.inkLeft * toText, widths.inkRight * toText);
            }
        }
        if (drawn)
            keep(draw, outline, fit);

        if (delta == nullptr)
            continue;
        // The glyph's advance, for a character drawn as itself.
        double glyphAdvance = 0;
        if (byRun) {
            // The box of the glyphs that draw it; the characters of a
            // ligature along the line each take their part of its box.
            int from = 0;
            int end = 0;
            int share = 0;
            int sharers = 1;
            runLayout.GlyphsOf(i - glyphRun->GetCodePosition(), runCells.size(), from, end, share, sharers);
            box = runCells.at(from);
            for (int g = from + 1; g < end; ++g)
                box |= runCells.at(g);
            if (sharers > 1 && !turned)
                box = QRectF(box.left() + box.width() * share / sharers, box.top(), box.width() / sharers, box.height());
        } else if (drawn) {
            // The character's cell: its advance in the item's font from the
            // baseline point, one line high; an outline may reach beyond.
            glyphAdvance = Advance(draw);
            QRectF cell(fit.shift / hScale, -ascent, glyphAdvance * fit.scale, height);
            if (outline != nullptr && !outline->isEmpty())
                cell |= outlineScaling.mapRect(outline->boundingRect());
            // Most characters are only moved by their frame.
            box = turned ? draw.Frame(frameTurn).mapRect(cell) : cell.translated(draw.origin);
        }
        const QRectF sceneBox = toScene.mapRect(delta->mapRect(box));
        if (united != nullptr) {
            *united = anyBox ? *united | sceneBox : sceneBox;
            anyBox = true;
        }
        if (out != nullptr) {
            QSharedPointer<OfdGraphicsTextInfo> info = QSharedPointer<OfdGraphicsTextInfo>::create();
            info->item = this;
            info->text = UnitText(i < text.size() ? text.at(i) : QChar(0));
            info->rect = box;
            info->sceneRect = sceneBox;
            info->index = i;
            if (placeable) {
                // From the character's point on its baseline, as the file
                // places it, to the end of its cell.
                const QPointF point = draw.origin - upsideDownShift;
                CharPlacement& placement = info->placement;
                placement.origin = toPage.map(point);
                placement.direction = runsAlong;
                placement.advance = qMax(0.0, box.right() - point.x()) * alongScale;
                if (drawn && !byRun && !upsideDown && direction == 0) {
                    // The glyph's own advance rather than the cell's: the
                    // cell is narrowed to the room the next character or
                    // the Boundary leaves, which the reading weighs itself,
                    // and widened by the outline's ink.
                    placement.advance = glyphAdvance * hScale * alongScale;
                }
                placement.size = pageSize;
                if (!std::isfinite(placement.origin.x()) || !std::isfinite(placement.origin.y())
                    || !std::isfinite(placement.advance))
                    placement = CharPlacement();
            }
            out->AddRect(info);
        }
    }
    // Kept at their exact number: a page may hold many items of a few
    // characters each.
    if (madeCount == capacity) {
        draws = std::move(made);
    } else if (madeCount > 0) {
        draws.reset(new CharDraw[size_t(madeCount)]);
        std::copy(made.get(), made.get() + madeCount, draws.get());
    }
    drawCount = madeCount;
    if (!fits.isEmpty())
        GetTextExtras().fits = fits;
}

QTransform OfdGraphicsText::DrawFrame(int i, const CharDraw& draw) const
{
    const TextExtras* const more = GetTextExtrasIfAny();
    if (more == nullptr || i >= more->fits.size() || more->fits.at(i).scale == 1)
        return draw.Frame(CharFrame());
    const Fit& fit = more->fits.at(i);
    // The shift is along the line, after the horizontal scale.
    return QTransform(fit.scale, 0, 0, 1, fit.shift / CharFrame().m11(), 0) * draw.Frame(CharFrame());
}

const QTransform& OfdGraphicsText::CharFrame() const
{
    static const QTransform identity;
    const TextExtras* const more = GetTextExtrasIfAny();
    return more != nullptr && more->charFrame ? *more->charFrame : identity;
}

OfdGraphicsItem::Extras* OfdGraphicsText::NewExtras() const
{
    return new TextExtras;
}

OfdGraphicsText::Marks& OfdGraphicsText::GetMarks()
{
    TextExtras& more = GetTextExtras();
    if (!more.marks)
        more.marks.reset(new Marks);
    return *more.marks;
}

bool OfdGraphicsText::IsTextSelect() const
{
    const Marks* const marks = GetMarksIfAny();
    return marks != nullptr && marks->selected;
}

QSharedPointer<QFont> OfdGraphicsText::GetFont() const
{
    return fontUse != nullptr ? fontUse->font : QSharedPointer<QFont>();
}

double OfdGraphicsText::OutlineScale() const
{
    const OfdPageItemText* item = GetTextItem();
    return item == nullptr ? 1.0 : OfdConvert::OfdMMToPixel(std::fabs(double(item->GetSize()))) / OutlinePixelSize;
}

BoundingRectManage& OfdGraphicsText::Boxes()
{
    Marks& m = GetMarks();
    if (boxesPending) {
        boxesPending = false;
        const QTransform delta = PaintFrameDelta();
        m.boxes.Clear();
        CreateCharDraws(&delta, nullptr, &m.boxes);
    }
    return m.boxes;
}
