#ifndef FREETYPEFONT_H
#define FREETYPEFONT_H

#include <QByteArray>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

class QPainter;
struct FT_FaceRec_;

// A face opened for a font name.
class FreeTyFaceInfo
{
public:
    QString fontName;
    FT_FaceRec_* face = nullptr;
    // FreeType reads the file in place while the face lives.
    QByteArray bytes;
};

// A cached outline with its control box in whole pixels.
class FreeTypeFontInfo
{
public:
    QString key;
    QPainterPath path;
    QRectF box;
};

// The older outline cache, keyed by font name rather than by font file (so
// two files of one name share the first face). The main window keeps one and
// empties it whenever it opens a document; page drawing goes through each
// document's EmbeddedFontManage instead. Uses the process-wide FreeType
// library. GUI thread only.
class FreeTypeFont
{
public:
    FreeTypeFont();
    ~FreeTypeFont();

    // 0 when the library is ready, non-zero when FreeType cannot start.
    int InitFreetype();
    // The face opened for that name; null when none.
    FT_FaceRec_* GetFreeFaceInfo(const QString& name);
    // Fills path and box with the glyph's outline at the pixel size (draws
    // nothing with the painter) and caches them. 0 on success; -1 library,
    // -2 face (opened from bytes at the first use of the name), -3 size,
    // -4 glyph load, -5 glyph copy, -6 not an outline, -7 not scalable.
    int DrawCharByGlyphIndex(QPainter* painter, const QString& name, const QByteArray& bytes,
                             float size, unsigned glyph, QPainterPath* path, QRectF* box);
    // The cached outline and box; false when none is cached.
    bool GetFreeTypeFontInfo(const QString& name, unsigned glyph, float size, QPainterPath* path,
                             QRectF* box);
    // Closes every face and empties both caches.
    void FreeFreetype();
    // FreeFreetype; the shared library stays for the process.
    void DoneFreetype();

private:
    static QString OutlineKey(const QString& name, unsigned glyph, float size);

    int initStatus = -1;
    QHash<QString, QSharedPointer<FreeTyFaceInfo> > faces;
    QHash<QString, QSharedPointer<FreeTypeFontInfo> > outlines;

    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;
};

#endif // FREETYPEFONT_H
