/*
 * Opens font files from memory with FreeType and turns glyph outlines into Qt paths.
 * InitFontLibrary makes the one shared library, and CreateFontFace needs it first. To get an
 * outline, LoadGlyph sets the pixel size and loads the glyph into the face's slot. FillFontPath
 * then passes the slot's outline through scaleOutline, which rewrites its points in place, and
 * walks it with FT_Outline_Decompose. The four callbacks below build the path, sharing a PathSink
 * through FreeType's user pointer. GetCharIndex and GetAdvance read the face's character maps and
 * unscaled metrics.
 */
#include "ofd/render/embeddedfont.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

namespace {

// One library for every face of the process; never released.
FT_Library _library = nullptr;

// What the decompose callbacks share: the path they append to, the offset added to each point, and
// whether a subpath has been started and still needs closing.
struct PathSink
{
    QPainterPath* path;
    QPointF origin;
    bool open;
};

// For example, (640, 128) in 26.6 units becomes (10, -2) pixels, before origin is added.
QPointF toPixels(const FT_Vector* v, const PathSink* sink)
{
    // 26.6 fixed point to pixels, y turned downwards.
    return QPointF(v->x / 64.0, -v->y / 64.0) + sink->origin;
}

// FreeType starts each contour with move_to, so the contour before it is closed here; the last one
// is closed by FillFontPath.
int moveTo(const FT_Vector* to, void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    if (sink->open)
        sink->path->closeSubpath();
    sink->path->moveTo(toPixels(to, sink));
    sink->open = true;
    // Each callback returns 0 so that FreeType goes on with the decomposition.
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    sink->path->lineTo(toPixels(to, sink));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    // FreeType's conic segment is a quadratic Bézier curve, so it maps directly onto quadTo.
    sink->path->quadTo(toPixels(control, sink), toPixels(to, sink));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
            void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    sink->path->cubicTo(toPixels(control1, sink), toPixels(control2, sink), toPixels(to, sink));
    return 0;
}

} // namespace

EmbeddedFont::EmbeddedFont() = default;

EmbeddedFont::~EmbeddedFont()
{
    // fontBytes is destroyed after this body runs, so the bytes outlive the face that reads them.
    if (face)
        FT_Done_Face(face);
}

bool EmbeddedFont::InitFontLibrary()
{
    // Later calls do nothing once the library exists; a failed start leaves it null, so the next
    // call tries again.
    if (_library)
        return true;
    if (FT_Init_FreeType(&_library) != 0) {
        _library = nullptr;
        return false;
    }
    return true;
}

FT_LibraryRec_* EmbeddedFont::FontLibrary()
{
    return _library;
}

int EmbeddedFont::RoundPixelSize(float pixelSize)
{
    // A size of no number, or past any int, loads nothing.
    if (!(std::fabs(pixelSize) < float(1 << 24)))
        return -1;
    return int(std::floor(double(pixelSize) + 0.5));
}

bool EmbeddedFont::CreateFontFace(const QByteArray& bytes)
{
    // The old face is closed first, so a failed open leaves no face and IsFontOK is false.
    if (face) {
        FT_Done_Face(face);
        face = nullptr;
    }
    if (!_library || bytes.isEmpty())
        return false;
    // A shallow copy keeps the buffer alive and unchanged for the face.
    fontBytes = bytes;
    if (FT_New_Memory_Face(_library, reinterpret_cast<const FT_Byte*>(fontBytes.constData()),
                           FT_Long(fontBytes.size()), 0, &face)
        != 0) {
        face = nullptr;
        fontBytes.clear();
        return false;
    }
    return true;
}

bool EmbeddedFont::OpenFontData(const QByteArray& bytes)
{
    return InitFontLibrary() && CreateFontFace(bytes);
}

int EmbeddedFont::InitFontInfo(unsigned glyph, float pixelSize)
{
    // Counts every attempt, failed ones too. The face must be open, and GetFreeTypeFontInfo checks
    // that first.
    ++loadCount;
    return LoadGlyph(face, glyph, pixelSize);
}

int EmbeddedFont::LoadGlyph(FT_FaceRec_* face, unsigned glyph, float pixelSize, QRectF* box)
{
    const int size = RoundPixelSize(pixelSize);
    // A negative size would wrap around to a huge unsigned one.
    if (size < 0 || FT_Set_Pixel_Sizes(face, FT_UInt(size), 0) != 0)
        return Load_SizeFailed;
    // FT_LOAD_NO_BITMAP skips embedded bitmaps, so a scalable face gives its outline in the slot.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP) != 0)
        return Load_GlyphFailed;
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return Load_GetGlyphFailed;
    if (box != nullptr) {
        FT_BBox cbox;
        // Truncated control box in whole pixels. The y axis is flipped with yMax as the top, so
        // xMin 1, yMin -2, xMax 8, yMax 10 becomes QRectF(1, -10, 7, 12).
        FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_TRUNCATE, &cbox);
        *box = QRectF(cbox.xMin, -cbox.yMax, cbox.xMax - cbox.xMin, cbox.yMax - cbox.yMin);
    }
    FT_Done_Glyph(copy);
    // The box has already been filled when these two checks fail.
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return Load_NotOutline;
    if (!FT_IS_SCALABLE(face))
        return Load_NotScalable;
    return Load_Ok;
}

QSharedPointer<QPainterPath> EmbeddedFont::GetFreeTypeFontInfo(unsigned glyph, float pixelSize)
{
    if (!face || InitFontInfo(glyph, pixelSize) != Load_Ok)
        return QSharedPointer<QPainterPath>();
    QSharedPointer<QPainterPath> path = QSharedPointer<QPainterPath>::create();
    // With this scale, scaleOutline leaves the points unchanged. For units_per_EM 2048 the scale
    // is 131072, the factor becomes 65536, and FT_MulFix by 65536 is the identity.
    const long unitScale = long(face->units_per_EM) * 64;
    FillFontPath(face->glyph, QPoint(0, 0), unitScale, unitScale, path.data());
    return path;
}

void EmbeddedFont::FillFontPath(FT_GlyphSlotRec_* slot, const QPoint& origin, long xScale,
                                long yScale, QPainterPath* path)
{
    // Contours of composite glyphs overlap: filled by winding, as fonts are.
    path->setFillRule(Qt::WindingFill);
    QVector<QPoint> points;
    // This rewrites the slot's outline points, so the decomposition below sees the scaled points.
    scaleOutline(slot->face, slot, xScale, yScale, points);

    FT_Outline_Funcs funcs;
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    // No shift and no delta: FreeType hands the callbacks the points as they are.
    funcs.shift = 0;
    funcs.delta = 0;
    PathSink sink{path, QPointF(origin), false};
    FT_Outline_Decompose(&slot->outline, &funcs, &sink);
    if (sink.open)
        path->closeSubpath();
}

int EmbeddedFont::GetCharIndex(uint ucs4)
{
    if (!face)
        return -1;
    FT_UInt index = 0;
    // Each successful FT_Select_Charmap makes that map the face's active one. Maps are tried in
    // the order Unicode, symbol, then Mac Roman for ASCII only.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        index = FT_Get_Char_Index(face, ucs4);
    } else if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
        // Symbol fonts keep their characters at U+F000 plus the code.
        index = FT_Get_Char_Index(face, ucs4);
        // For example, 'A' (0x41) is looked up as 0x41 and then as 0xF041.
        if (index == 0 && ucs4 < 0x100)
            index = FT_Get_Char_Index(face, 0xF000 + ucs4);
    } else if (ucs4 < 0x80 && FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN) == 0) {
        // ASCII is the same in Mac Roman.
        index = FT_Get_Char_Index(face, ucs4);
    }
    // Glyph 0 is the missing-glyph entry, so it counts as not found.
    return index == 0 ? -1 : int(index);
}

double EmbeddedFont::GetAdvance(unsigned glyph)
{
    if (!face || face->units_per_EM == 0)
        return 0;
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives font units, so an advance of 1024 in a face of 2048 units per em
    // returns 0.5.
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0 || advance <= 0)
        return 0;
    return double(advance) / face->units_per_EM;
}

void scaleOutline(FT_FaceRec_* face, FT_GlyphSlotRec_* slot, long xScale, long yScale,
                  QVector<QPoint>& points)
{
    // xs is a 16.16 factor, and FT_MulFix(p, xs) is p * xs / 65536. The whole step therefore
    // scales by xScale / (64 * units_per_EM).
    const FT_Long xs = FT_MulDiv(xScale, 1024, face->units_per_EM);
    const FT_Long ys = FT_MulDiv(yScale, 1024, face->units_per_EM);
    FT_Outline& outline = slot->outline;
    // Loading the glyph again brings the original points back.
    points.reserve(points.size() + outline.n_points);
    for (int i = 0; i < outline.n_points; ++i) {
        FT_Vector& p = outline.points[i];
        p.x = FT_MulFix(p.x, xs);
        p.y = FT_MulFix(p.y, ys);
        points.append(QPoint(int(p.x), int(p.y)));
    }
}
