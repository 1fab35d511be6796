/*
 * Caches FreeType answers for each font file of a document. EmbeddedFontManage maps a package path
 * to an EmbeddedFontPool, which it makes and opens at the first request for that path. Each pool
 * holds one EmbeddedFont and three caches: outlines by glyph and then by exact pixel size, glyph
 * index by character, and advance by glyph. Every pool lookup checks its cache before the font and
 * stores the answer even when it is a failure (a null path, -1 or 0). FreeType is therefore asked
 * once for each key, and the font bytes are read only when the pool is made.
 */
#include "ofd/render/embeddedfontmanage.h"

#include "ofd/render/embeddedfont.h"

#include <QPainterPath>

// A linear scan with exact float equality, so sizes 12 and 12.000001 are separate entries. found
// is set for an entry holding a null path too.
QSharedPointer<QPainterPath> QPainterPathInfoGroup::GetPath(float pixelSize, bool* found) const
{
    for (const QSharedPointer<QPainterPathInfo>& info : infos) {
        if (info->pixelSize == pixelSize) {
            if (found)
                *found = true;
            return info->path;
        }
    }
    if (found)
        *found = false;
    return QSharedPointer<QPainterPath>();
}

// Appends without looking for an entry of the same size; GetFreeTypeFontInfo checks with GetPath
// first.
void QPainterPathInfoGroup::AddPathInfo(const QSharedPointer<QPainterPath>& path, float pixelSize)
{
    QSharedPointer<QPainterPathInfo> info = QSharedPointer<QPainterPathInfo>::create();
    info->path = path;
    info->pixelSize = pixelSize;
    infos.append(info);
}

EmbeddedFontPool::EmbeddedFontPool() = default;
EmbeddedFontPool::~EmbeddedFontPool() = default;

void EmbeddedFontPool::OpenFontData(const QByteArray& bytes)
{
    // Replaces any earlier font but leaves the caches untouched. TryOpenPool calls this once, on a
    // new pool with empty caches.
    font = QSharedPointer<EmbeddedFont>::create();
    font->OpenFontData(bytes);
}

bool EmbeddedFontPool::IsFontOK() const
{
    // False before OpenFontData, when font is still null.
    return !font.isNull() && font->IsFontOK();
}

QSharedPointer<QPainterPath> EmbeddedFontPool::GetPathFromPool(unsigned glyph, float pixelSize,
                                                               bool* found) const
{
    // value() gives a null group for a glyph never stored, without inserting one.
    const QSharedPointer<QPainterPathInfoGroup> group = glyphs.value(int(glyph));
    if (group.isNull()) {
        if (found)
            *found = false;
        return QSharedPointer<QPainterPath>();
    }
    return group->GetPath(pixelSize, found);
}

void EmbeddedFontPool::AddPathToPool(const QSharedPointer<QPainterPath>& path, unsigned glyph,
                                     float pixelSize)
{
    // operator[] inserts a null group for a new glyph, which is filled in on the next line.
    QSharedPointer<QPainterPathInfoGroup>& group = glyphs[int(glyph)];
    if (group.isNull())
        group = QSharedPointer<QPainterPathInfoGroup>::create();
    group->AddPathInfo(path, pixelSize);
}

QSharedPointer<QPainterPath> EmbeddedFontPool::GetFreeTypeFontInfo(unsigned glyph, float pixelSize)
{
    if (!IsFontOK())
        return QSharedPointer<QPainterPath>();
    // A glyph FreeType could not load stays a failure: painting asks again
    // at every repaint, and the answer would not change.
    bool found = false;
    QSharedPointer<QPainterPath> path = GetPathFromPool(glyph, pixelSize, &found);
    if (found)
        return path;
    // A null result is stored as well, so the same glyph and size never reach FreeType again.
    path = font->GetFreeTypeFontInfo(glyph, pixelSize);
    AddPathToPool(path, glyph, pixelSize);
    return path;
}

int EmbeddedFontPool::GetGlyphIndex(uint ucs4)
{
    if (!IsFontOK())
        return -1;
    const auto it = charGlyphs.constFind(ucs4);
    if (it != charGlyphs.constEnd())
        return it.value();
    // A -1 result is cached too, so a character missing from the font costs one lookup.
    const int index = font->GetCharIndex(ucs4);
    charGlyphs.insert(ucs4, index);
    return index;
}

double EmbeddedFontPool::GetGlyphAdvance(unsigned glyph)
{
    if (!IsFontOK())
        return 0;
    const auto it = advances.constFind(glyph);
    if (it != advances.constEnd())
        return it.value();
    // 0 is cached for a glyph with no usable advance.
    const double advance = font->GetAdvance(glyph);
    advances.insert(glyph, advance);
    return advance;
}

QSharedPointer<EmbeddedFontPool> EmbeddedFontManage::TryOpenPool(const QString& fontFile,
                                                                 const QByteArray& fontBytes)
{
    // operator[] adds the path on first use. Later calls return the stored pool and never read
    // fontBytes again.
    QSharedPointer<EmbeddedFontPool>& pool = pools[fontFile];
    if (pool.isNull()) {
        // Kept whether or not the face opens, so a broken file is tried once.
        pool = QSharedPointer<EmbeddedFontPool>::create();
        pool->OpenFontData(fontBytes);
    }
    return pool;
}

QSharedPointer<QPainterPath> EmbeddedFontManage::GetFontPath(const QString& fontFile,
                                                             const QByteArray& fontBytes,
                                                             unsigned glyph, float pixelSize)
{
    return TryOpenPool(fontFile, fontBytes)->GetFreeTypeFontInfo(glyph, pixelSize);
}

int EmbeddedFontManage::GetGlyphIndex(const QString& fontFile, const QByteArray& fontBytes,
                                      uint ucs4)
{
    return TryOpenPool(fontFile, fontBytes)->GetGlyphIndex(ucs4);
}

double EmbeddedFontManage::GetGlyphAdvance(const QString& fontFile, const QByteArray& fontBytes, unsigned glyph)
{
    return TryOpenPool(fontFile, fontBytes)->GetGlyphAdvance(glyph);
}

QSharedPointer<QPainterPath> EmbeddedFontManage::GetCharPath(const QString& fontFile,
                                                             const QByteArray& fontBytes,
                                                             uint ucs4, float pixelSize)
{
    // Goes through both caches: character to glyph, then glyph and size to outline.
    const QSharedPointer<EmbeddedFontPool> pool = TryOpenPool(fontFile, fontBytes);
    const int glyph = pool->GetGlyphIndex(ucs4);
    if (glyph < 0)
        return QSharedPointer<QPainterPath>();
    return pool->GetFreeTypeFontInfo(unsigned(glyph), pixelSize);
}

QSharedPointer<EmbeddedFontPool> EmbeddedFontManage::GetPool(const QString& fontFile) const
{
    // value() does not insert, unlike TryOpenPool, so asking about an unknown path changes
    // nothing.
    return pools.value(fontFile);
}
