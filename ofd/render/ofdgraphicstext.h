#ifndef OFDGRAPHICSTEXT_H
#define OFDGRAPHICSTEXT_H

#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/ofdgraphicsitem.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <functional>
#include <QSharedPointer>

#include <functional>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>

class EmbeddedFontManage;
class OfdFileManageBase;
class OfdPageItemText;
class OfdTypeFillColor;
class OfdTypeFont;
class QFontMetricsF;

// The pen of text without a fill colour: black.
QSharedPointer<QPen> CreateDefaultPenFill();

// Draws one "TextObject" character by character, each at the position the
// file gives it (TextCode X, Y and offsets), never at Qt's own advances:
// - a character with a glyph index (CGTransform) of an embedded font file is
//   drawn as that glyph's outline;
// - any other character of a font with an embedded file is drawn as the
//   outline its character map gives, else as text;
// - characters of fonts without a file, and those the file cannot draw, are
//   drawn as text in the font the resource names (installed substitutes for
//   Windows names, "Simsun" as the last resort). A stand-in's glyph wider
//   than the room the file gives it (the step to the next character, or
//   to the Boundary's edge) is narrowed to fit, as the missing face's
//   would have.
// When the scene is built (LayOut) the item records its characters and
// extent; the box of every character, in character order, follows when
// first asked for; selection, copy and search read those boxes
// (GetAllTextInfo). A box is the character's cell: from its point, as wide
// as its advance and one line (ascent and descent) high, turned with the
// character direction and widened by a glyph outline that reaches beyond.
// A run of characters that a CGTransform draws with a different number of
// glyphs (a ligature, a character of two glyphs) draws each glyph at its
// own place: where the file places it glyph by glyph, else after the one
// before by its advance; its characters take the boxes of their share of
// the glyphs (the rest of a ligature shares its box). The low half of a
// surrogate pair shares the box before it. Hidden objects record their
// boxes too.
class OfdGraphicsText : public OfdGraphicsItem
{
    Q_OBJECT
public:
    // Glyph outlines are fetched at this pixel size and scaled to the text's
    // size: the outline then keeps the file's exact size (FreeType sizes are
    // whole pixels), carries no hinting distortion into zoomed views, and
    // one outline per glyph serves every size.
    static const float OutlinePixelSize;
    // One text object draws and measures at most this many characters; the
    // rest are skipped with a warning (a small package can hold millions).
    static constexpr int MaxCharacters = 100000;
    // A run of characters that a CGTransform draws with a different number
    // of glyphs draws at most this many glyphs per character, and a text
    // object at most MaxGlyphs; the rest are skipped with a warning.
    static constexpr int MaxGlyphsPerCharacter = 256;
    static constexpr int MaxGlyphs = 100000;

    OfdGraphicsText();
    ~OfdGraphicsText() override;

    // A text item stays at the identity transform; the paint frame places it.
    void Init() override {}
    void DrawPattern(QPainter* painter) override { paint(painter, nullptr, nullptr); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void PaintViewMarks(QPainter* painter) override;
    // The characters' cells and outlines (laid out), with the stroke's reach
    // and a glyph's overhang about them, within the Boundary and clips.
    QRectF DrawnExtent() override;

    // Part of the page's text selection; the caller repaints.
    void SetTextSelect(bool selected, QRectF& sceneRect);
    bool IsTextSelect() const;
    // Characters whose scene box meets the polygon (item coordinates); the
    // list's new size, 0 without a hit.
    int GetSelectText(QPolygonF& polygon, QList<QSharedPointer<TextPositionInfo> >& list);
    // The selected characters; 0 when the item is not selected.
    int GetSelectText(QList<QSharedPointer<TextPositionInfo> >& list);
    int GetAllTextInfo(QList<QSharedPointer<TextPositionInfo> >& list);
    // The character boxes themselves (shared); their number.
    int GetAllTextInfo(QList<QSharedPointer<OfdGraphicsTextInfo> >& list);
    // Scene boxes of the characters inside a scene rectangle.
    void GetTextRect(QRectF& sceneRect, QList<QRectF>& out);

    void AddSearch(QSharedPointer<OfdGraphicsTextInfo> box);
    // True when there were hits.
    bool ClearSearch();
    void UpdateView() { update(); }

    // Makes the characters to draw and the item's extent, once; the
    // character boxes follow when first asked for. Nothing is painted.
    // Loads the faces of installed fonts as a text of each would, one at a
    // time while timeLeft says there is time (the page waits for other
    // work meanwhile), at most MaxPreparedFaces: the first text laid out in
    // one of them then finds its face loaded. Then, time left, the faces
    // that glyphs drawn in a stand-in are measured in, and their shaping of
    // Han, Latin and digits.
    static void PrepareFaces(const QList<QSharedPointer<OfdTypeFont> >& fonts, const std::function<bool()>& timeLeft);
    static constexpr int MaxPreparedFaces = 8;
    // Forgets every face measured and shaped, before an embedded file is
    // unregistered: a later file may be registered under the same name (Qt
    // names a file that has no family of its own after its place among the
    // registered files, and hands that place on), and nothing may hold on
    // to the face the name stood for. Text is measured and shaped afresh.
    static void ForgetFaces();
    // Makes the item's font now, as its layout would, and measures the
    // glyphs of its characters that its layout will measure (those drawn
    // in a stand-in face).
    void PrepareFont();
    void LayOut();
    // True until LayOut (the scene's build, or the item's first paint).
    bool IsFirstPaint() const { return firstPaint; }
    // The item has been painted at least once.
    bool HasPainted() const { return painted; }
    // Null until laid out, and when no font could be made.
    QSharedPointer<QFont> GetFont() const;

    // How a character drawn in a stand-in face is fitted into the advance
    // the file gives it: x' = shift + scale·x in the character's frame.
    struct Fit
    {
        float scale = 1;
        float shift = 0;
    };
    // The fit of one glyph, all lengths in the same units as drawn (ink:
    // the glyph's extent from its origin). None (scale 1) when its advance
    // or its ink fits the file's advance, or when that advance is unknown
    // (0 or less) or far narrower than any letter (characters meant to
    // overprint); else the glyph narrowed so that its advance and its ink
    // lie within the file's advance.
    static Fit GlyphFit(double fileAdvance, double glyphAdvance, double inkLeft, double inkRight);
    // The fit a text item gives one character (a UTF-16 unit or a surrogate
    // pair) of a font sized in whole pixels when the file leaves it room
    // pixels: only a family that is not installed under its own name (a
    // stand-in) is narrowed. For text laid out elsewhere that must look as
    // the same text drawn from a file does.
    static Fit CharacterFit(const QFont& font, const QString& character, double room);

    // What the items of one font share (advances, shaped glyphs).
    struct FontTables;
    // The font an item draws with and how it is scaled: shared by the items
    // of one face, size and scale.
    struct FontUse
    {
        QSharedPointer<QFont> font;
        // Shared by the items of the font; null when too many fonts are
        // kept already.
        FontTables* tables = nullptr;
        // Text space pixels per font pixel.
        double scale = 1.0;
        // The face's ascent and descent in the font's pixels, in
        // proportion to its size (not rounded as at its whole pixels).
        double ascent = 0;
        double descent = 0;
        // Drawn in an installed stand-in for a face the machine lacks: its
        // glyphs are narrowed to the file's advances where wider.
        bool standIn = false;
    };

private:
    // One character as the paints draw it, kept small: a text object may
    // hold a hundred thousand of them.
    class CharDraw
    {
    public:
        // Where the character's frame starts in text space: the frame is the
        // object's charFrame (the turn of the character direction and the
        // horizontal scale) moved there. The frame's origin is the baseline
        // point.
        QPointF origin;
        // 1 + the index in the item's outlines of the outline drawn instead
        // of text; 0 for none.
        quint32 outline = 0;
        // Drawn as text in the item's font when there is no outline: one
        // UTF-16 unit, or a surrogate pair.
        QChar units[2];

        QString Text() const { return units[1].isNull() ? QString(units[0]) : QString(units, 2); }
        uint Key() const;
        QTransform Frame(const QTransform& charFrame) const;
    };

    OfdPageItemText* GetTextItem() const;
    QSharedPointer<OfdFileManageBase> GetDocument() const;

    bool SetFont(QPainter* painter);
    void CreateQtFont();
    // registered: the family is the file's own, registered with Qt.
    QString EmbedFileFamily(const QSharedPointer<OfdTypeFont>& resource, bool* registered) const;

    struct Inks;
    // Makes the inks once (LayOut).
    void TryCreatePen();
    void CreateFillPen(Inks& made) const;
    // A brush of the fill pen's colour; called before the pen takes the
    // object's Alpha.
    void CreateFillBrush(Inks& made) const;
    void CreateStrokePen(Inks& made) const;
    void SetStrokeWidth(QPen& pen) const;
    // A pen of the object's own colour (own: the object has one; null when
    // its colour space is unknown), else of its draw parameter's colour.
    QSharedPointer<QPen> CreateColorPen(const QSharedPointer<OfdTypeFillColor>& color, int colorType,
                                        bool& own) const;
    QSharedPointer<QPen> CreateLayerPen(int colorType) const;

    void PaintItem(QPainter* painter);
    // The view's marks, then the characters at the object's opacity.
    void DrawCharacters(QPainter* painter);
    // The characters as the painter stands.
    void DrawGlyphs(QPainter* painter);
    // Where the characters' ink can reach, in item coordinates (laid out),
    // delta the paint frame (PaintFrameDelta); null without characters.
    QRectF InkExtent(const QTransform& delta) const;
    void PaintHighlights(QPainter* painter);
    QBrush HighlightBrush(int kind) const;
    // The document's outline of a glyph index (byGlyph) or a character of
    // the object's embedded font, at OutlinePixelSize; held by the
    // document's font cache, which every item of that font shares. Null
    // when the file cannot give one.
    const QPainterPath* GetOutline(bool byGlyph, uint code);
    // The outline of a glyph index, within what is left of the object's
    // glyphs; null when it could not be made or none are left (warned once:
    // reported).
    const QPainterPath* GlyphOutline(int glyph, int& glyphsLeft, bool& reported);
    // The advance of a glyph index of the embedded file, in text-space
    // pixels along the baseline; 0 when the file does not say.
    double GlyphAdvance(int glyph) const;
    // Per character drawn as text: its advance in text-space pixels, from
    // the face's widths (in proportion to the size, as the screen's whole
    // pixels do not round them), and, for stroked objects, its outline
    // (cached by CharDraw::Key).
    double Advance(const CharDraw& draw) const;
    // The frame character i is drawn in: its own frame, narrowed when its
    // stand-in glyph is wider than its advance.
    QTransform DrawFrame(int i, const CharDraw& draw) const;
    const QPainterPath* TextOutline(const CharDraw& draw);
    // One shared string per UTF-16 unit, for the boxes.
    static QString UnitText(QChar unit);
    // The family, weight and style of an installed face for that resource.
    static void SetInstalledFace(QFont& font, const OfdTypeFont& resource, bool italic, int weight);

    // Builds the characters to draw. With delta (the item's frame relative
    // to the painter's transform before it), also the scene box of them all
    // (united) and, with out, the character boxes themselves.
    void CreateCharDraws(const QTransform* delta, QRectF* united, BoundingRectManage* out);

    // What selection, copy and search keep of an item: made when first
    // asked, as most text never is.
    struct Marks
    {
        BoundingRectManage boxes;
        bool selected = false;
        bool selectHitsKnown = false;
        QRectF selectRect;
        QPolygonF selectPolygon;
        // The boxes the selection polygon meets, found at the first paint
        // after the selection or the boxes changed.
        QList<QSharedPointer<OfdGraphicsTextInfo> > selectHits;
        QList<QSharedPointer<OfdGraphicsTextInfo> > searchHits;
    };
    Marks& GetMarks();
    // The character boxes; made from the characters the first time they are
    // asked for after LayOut.
    BoundingRectManage& Boxes();
    const QTransform& CharFrame() const;

    // What the items of one fill and stroke share. Never changed once made.
    struct Inks
    {
        QSharedPointer<QBrush> fillBrush;
        QSharedPointer<QPen> fillPen;
        QSharedPointer<QPen> strokePen;
    };
    // What only some text has: glyph outlines of an embedded file, a turned
    // or scaled character frame, stroked characters, selection and search
    // marks, or a font or inks too rare to be shared.
    struct TextExtras : Extras
    {
        std::unique_ptr<Marks> marks;
        // The document's glyph outlines, kept alive while the item draws
        // them.
        QSharedPointer<EmbeddedFontManage> outlineFonts;
        // The turn of the character direction and the horizontal scale;
        // null for neither.
        std::unique_ptr<QTransform> charFrame;
        // Outlines made for stroked text (in frame pixels).
        QHash<uint, QSharedPointer<QPainterPath> > textOutlines;
        // The outlines the characters draw (CharDraw::outline), at
        // OutlinePixelSize; held by the document's font cache.
        QVector<const QPainterPath*> outlines;
        // The fit of each character drawn (GlyphFit); empty when none is
        // narrowed.
        QVector<Fit> fits;
        FontUse ownFont;
        Inks ownInks;
    };
    Extras* NewExtras() const override;
    TextExtras& GetTextExtras() { return static_cast<TextExtras&>(GetExtras()); }
    TextExtras* GetTextExtrasIfAny() const { return static_cast<TextExtras*>(GetExtrasIfAny()); }
    Marks* GetMarksIfAny() const
    {
        const TextExtras* const more = GetTextExtrasIfAny();
        return more != nullptr ? more->marks.get() : nullptr;
    }
    const Inks& GetInks() const;
    // The scale from the outlines' OutlinePixelSize to the text's size.
    double OutlineScale() const;
    double FontScale() const { return fontUse != nullptr ? fontUse->scale : 1.0; }

    // The outline a character draws; null for none.
    const QPainterPath* OutlineOf(const CharDraw& draw) const
    {
        return draw.outline == 0 ? nullptr : GetTextExtrasIfAny()->outlines.at(int(draw.outline - 1));
    }

    // Not laid out yet.
    bool firstPaint : 1;
    bool painted : 1;
    bool drawsMade : 1;
    // The item is laid out and the boxes are not made yet.
    bool boxesPending : 1;
    // Limits warned about once.
    bool limitsReported : 1;
    int drawCount = 0;
    // Null until LayOut could make the font.
    const FontUse* fontUse = nullptr;
    // Null until LayOut, and for text neither filled nor stroked.
    const Inks* inks = nullptr;
    // The box of the characters found by LayOut, widened by 2 pixels on
    // every side (never null then); null before.
    QRectF textExtent;
    // drawCount of them.
    std::unique_ptr<CharDraw[]> draws;
};

#endif // OFDGRAPHICSTEXT_H
