#ifndef EMBEDDEDFONTMANAGE_H
#define EMBEDDEDFONTMANAGE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

class EmbeddedFont;
class QPainterPath;

// The outlines of one glyph, one entry per pixel size asked for. A null
// outline is kept as well: it records that FreeType could not give one.
class QPainterPathInfoGroup
{
public:
    class QPainterPathInfo
    {
    public:
        QSharedPointer<QPainterPath> path;
        float pixelSize = 0;
    };

    // The first entry of exactly that size (no tolerance); null when there
    // is none. found (optional) tells an entry holding null from no entry.
    QSharedPointer<QPainterPath> GetPath(float pixelSize, bool* found = nullptr) const;
    void AddPathInfo(const QSharedPointer<QPainterPath>& path, float pixelSize);

private:
    QList<QSharedPointer<QPainterPathInfo> > infos;
};

// One font file of a document: its FreeType face and the outlines made from
// it by glyph index and pixel size, kept for the document's lifetime.
class EmbeddedFontPool
{
public:
    EmbeddedFontPool();
    ~EmbeddedFontPool();

    void OpenFontData(const QByteArray& bytes);
    bool IsFontOK() const;
    // Null until OpenFontData.
    QSharedPointer<EmbeddedFont> GetFont() const { return font; }

    // Cached outline or null; found (optional) is true also when the cache
    // holds a failure for that glyph and size.
    QSharedPointer<QPainterPath> GetPathFromPool(unsigned glyph, float pixelSize,
                                                 bool* found = nullptr) const;
    // Stores an outline; a null one records a failure.
    void AddPathToPool(const QSharedPointer<QPainterPath>& path, unsigned glyph, float pixelSize);
    // Cached or newly made outline; null when the font is not usable or the
    // glyph cannot be loaded at that size (asked of FreeType once).
    QSharedPointer<QPainterPath> GetFreeTypeFontInfo(unsigned glyph, float pixelSize);
    // The glyph index the file's character map gives a character (cached);
    // -1 when the font is not usable or has no glyph for it.
    int GetGlyphIndex(uint ucs4);
    // The glyph's advance as a share of the em (cached); 0 when unknown.
    double GetGlyphAdvance(unsigned glyph);

private:
    QSharedPointer<EmbeddedFont> font;
    QHash<int, QSharedPointer<QPainterPathInfoGroup> > glyphs;
    QHash<uint, int> charGlyphs;
    QHash<unsigned, double> advances;
};

// The glyph-outline cache of one document, one pool per embedded font file,
// keyed by the file's full package path. Each document opens its own files,
// so font files of different documents never stand in for each other, even
// when they carry the same family name. GUI thread only.
class EmbeddedFontManage
{
public:
    // The outline of a glyph index of the font file at a pixel size: pixels,
    // origin on the baseline, y downwards. Null when the file is not a usable
    // font or the glyph cannot be loaded. The file is opened at the first
    // request for its path; a file that does not open is not tried again.
    QSharedPointer<QPainterPath> GetFontPath(const QString& fontFile, const QByteArray& fontBytes,
                                             unsigned glyph, float pixelSize);
    // The glyph index the font file's character map gives a character; -1
    // when the file is not usable or has no glyph for it.
    int GetGlyphIndex(const QString& fontFile, const QByteArray& fontBytes, uint ucs4);
    // The advance of a glyph index of the font file as a share of the em;
    // 0 when the file is not usable or does not say.
    double GetGlyphAdvance(const QString& fontFile, const QByteArray& fontBytes, unsigned glyph);
    // The outline of a character of the font file, through its character
    // map; null where GetGlyphIndex is -1 or GetFontPath is null.
    QSharedPointer<QPainterPath> GetCharPath(const QString& fontFile, const QByteArray& fontBytes,
                                             uint ucs4, float pixelSize);

    // The pool of a font file already asked for; null otherwise.
    QSharedPointer<EmbeddedFontPool> GetPool(const QString& fontFile) const;

private:
    QSharedPointer<EmbeddedFontPool> TryOpenPool(const QString& fontFile,
                                                 const QByteArray& fontBytes);

    QHash<QString, QSharedPointer<EmbeddedFontPool> > pools;
};

#endif // EMBEDDEDFONTMANAGE_H
