/*
 * Keeps outlines by font name in two hashes. Faces are opened from the given bytes at the first
 * use of a name. Outlines are stored under a key built from glyph, name and size, and the cache is
 * emptied once it passes MaxOutlines. DrawCharByGlyphIndex checks the shared library, opens or
 * reuses the face, loads and converts the glyph through EmbeddedFont, and stores the result.
 * GetFreeTypeFontInfo reads it back. FreeFreetype closes the faces.
 */
#include "ofd/render/freetypefont.h"

#include "ofd/render/embeddedfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Above this many outlines the cache starts again from empty.
const int MaxOutlines = 50000;

} // namespace

FreeTypeFont::FreeTypeFont()
{
    outlines.reserve(10000);
    InitFreetype();
}

FreeTypeFont::~FreeTypeFont()
{
    DoneFreetype();
}

int FreeTypeFont::InitFreetype()
{
    // initStatus starts at -1, so the first call starts the library. A 0 stays for good; a failure
    // (1) is tried again at the next call.
    if (initStatus != 0)
        initStatus = EmbeddedFont::InitFontLibrary() ? 0 : 1;
    return initStatus;
}

FT_FaceRec_* FreeTypeFont::GetFreeFaceInfo(const QString& name)
{
    const QSharedPointer<FreeTyFaceInfo> info = faces.value(name);
    return info.isNull() ? nullptr : info->face;
}

QString FreeTypeFont::OutlineKey(const QString& name, unsigned glyph, float size)
{
    // Separated, so that glyph 1 of "1Font" and glyph 11 of "Font" differ.
    return QStringLiteral("%1\n%2\n%3").arg(glyph).arg(name).arg(double(size));
}

int FreeTypeFont::DrawCharByGlyphIndex(QPainter*, const QString& name, const QByteArray& bytes,
                                       float size, unsigned glyph, QPainterPath* path, QRectF* box)
{
    if (InitFreetype() != 0)
        return -1;
    FT_Face face = GetFreeFaceInfo(name);
    if (!face) {
        QSharedPointer<FreeTyFaceInfo> info = QSharedPointer<FreeTyFaceInfo>::create();
        info->fontName = name;
        info->bytes = bytes;
        // The entry is stored only once the face opens, so a failed open is tried again with the
        // next call for that name.
        if (info->bytes.isEmpty()
            || FT_New_Memory_Face(EmbeddedFont::FontLibrary(),
                                  reinterpret_cast<const FT_Byte*>(info->bytes.constData()),
                                  FT_Long(info->bytes.size()), 0, &info->face)
                   != 0)
            return -2;
        faces.insert(name, info);
        face = info->face;
    }

    // The load statuses 1 .. 5 are this function's -3 .. -7.
    const int status = EmbeddedFont::LoadGlyph(face, glyph, size, box);
    if (status != EmbeddedFont::Load_Ok)
        return -(status + 2);

    *path = QPainterPath();
    const long unitScale = long(face->units_per_EM) * 64;
    EmbeddedFont::FillFontPath(face->glyph, QPoint(0, 0), unitScale, unitScale, path);

    // When the cache is too full it is emptied and this outline is not stored; the next outline
    // is.
    if (outlines.size() > MaxOutlines) {
        outlines.clear();
    } else {
        QSharedPointer<FreeTypeFontInfo> info = QSharedPointer<FreeTypeFontInfo>::create();
        info->key = OutlineKey(name, glyph, size);
        info->path = *path;
        info->box = *box;
        outlines.insert(info->key, info);
    }
    return 0;
}

bool FreeTypeFont::GetFreeTypeFontInfo(const QString& name, unsigned glyph, float size,
                                       QPainterPath* path, QRectF* box)
{
    const QSharedPointer<FreeTypeFontInfo> info = outlines.value(OutlineKey(name, glyph, size));
    if (info.isNull())
        return false;
    *path = info->path;
    *box = info->box;
    return true;
}

void FreeTypeFont::FreeFreetype()
{
    // Faces are closed before the hash is cleared, while their byte arrays still exist.
    for (const QSharedPointer<FreeTyFaceInfo>& info : qAsConst(faces)) {
        if (info->face)
            FT_Done_Face(info->face);
    }
    faces.clear();
    outlines.clear();
}

void FreeTypeFont::DoneFreetype()
{
    FreeFreetype();
}
