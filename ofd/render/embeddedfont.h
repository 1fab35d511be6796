#ifndef EMBEDDEDFONT_H
#define EMBEDDEDFONT_H

#include <QByteArray>
#include <QPoint>
#include <QSharedPointer>
#include <QVector>

class QPainterPath;
class QRectF;
struct FT_FaceRec_;
struct FT_GlyphSlotRec_;
struct FT_LibraryRec_;

// One font file opened by FreeType from memory, giving glyph outlines at a
// pixel size. All faces share one process-wide FreeType library, made at the
// first need and kept until the process ends. GUI thread only.
class EmbeddedFont
{
public:
    // Results of InitFontInfo.
    enum LoadStatus {
        Load_Ok = 0,
        Load_SizeFailed = 1,
        Load_GlyphFailed = 2,
        Load_GetGlyphFailed = 3,
        Load_NotOutline = 4,
        Load_NotScalable = 5,
    };

    EmbeddedFont();
    ~EmbeddedFont();

    // Makes the process-wide library once; false when FreeType cannot start.
    static bool InitFontLibrary();
    // The process-wide library; null until InitFontLibrary succeeded.
    static FT_LibraryRec_* FontLibrary();
    // Pixel size as FreeType gets it: rounded half up (37.5 -> 38, 37.49 -> 37);
    // -1 for no number or a size past 2^24.
    static int RoundPixelSize(float pixelSize);

    // Opens face 0 of the file. The face keeps a reference to the bytes, so
    // the caller's array may go or change afterwards. False when FreeType
    // rejects the file.
    bool CreateFontFace(const QByteArray& bytes);
    // InitFontLibrary, then CreateFontFace.
    bool OpenFontData(const QByteArray& bytes);
    bool IsFontOK() const { return face != nullptr; }

    // Loads a glyph (FreeType's index into the face) at the pixel size into
    // the face's slot; a LoadStatus.
    int InitFontInfo(unsigned glyph, float pixelSize);
    // The same for any face; box, when given, receives the glyph's control
    // box in whole pixels (y downwards) as soon as the glyph is loaded.
    static int LoadGlyph(FT_FaceRec_* face, unsigned glyph, float pixelSize, QRectF* box = nullptr);
    // How many glyph loads were asked of FreeType.
    int GetLoadCount() const { return loadCount; }
    // The glyph's outline in pixels, origin on the baseline, y downwards,
    // filled by winding; null when the face is not open or InitFontInfo
    // fails.
    QSharedPointer<QPainterPath> GetFreeTypeFontInfo(unsigned glyph, float pixelSize);
    // Appends the slot's outline to path, moved by origin (pixels); the path
    // fills by winding.
    static void FillFontPath(FT_GlyphSlotRec_* slot, const QPoint& origin, long xScale, long yScale,
                      QPainterPath* path);

    // The glyph the face's character map gives a character (Unicode, or the
    // symbol map's private-use codes for symbol fonts); -1 when the face is
    // not open, has no usable map or no glyph for it.
    int GetCharIndex(uint ucs4);
    // The glyph's horizontal advance as a share of the em; 0 when the face
    // is not open or does not say.
    double GetAdvance(unsigned glyph);

private:
    FT_FaceRec_* face = nullptr;
    // FreeType reads the file in place while the face lives.
    QByteArray fontBytes;
    int loadCount = 0;

    EmbeddedFont(const EmbeddedFont&) = delete;
    EmbeddedFont& operator=(const EmbeddedFont&) = delete;
};

// Scales the slot's outline points in place by xScale and yScale (in units of
// 1/64 of units_per_EM) and appends each scaled point to points.
void scaleOutline(FT_FaceRec_* face, FT_GlyphSlotRec_* slot, long xScale, long yScale,
                  QVector<QPoint>& points);

#endif // EMBEDDEDFONT_H
