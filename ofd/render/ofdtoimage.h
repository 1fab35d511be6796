#ifndef OFDTOIMAGE_H
#define OFDTOIMAGE_H

#include <QByteArray>
#include <QPixmap>
#include <QSharedPointer>

class OfdFileManage;
class OfdPageScene;
class OfdRenderParam;

// Renders the pages of an OFD package held as bytes, outside any document
// tab, through the page-render entry (OfdPageRender): as pictures (seal
// pictures stored as OFD, page images) or as prepared page scenes (the
// organiser's pages of other files). It owns its own reader and document.
class OfdToImage
{
public:
    OfdToImage();
    ~OfdToImage();

    // Opens the bytes as a package and parses its document of that index
    // (callers pass 0): the parse result. When the bytes do not open, false
    // and the previous document stays; no message either way.
    bool ParseOfdData(const QByteArray& bytes, int documentIndex);
    // 0 without a document.
    int GetPageCount() const;
    // The page rendered at that zoom (1.0 = the page at the scene's
    // resolution, OfdConvert's), unrotated, its text laid out. A page whose
    // image would pass OfdPageScene::MaxPageImagePixels is drawn at the
    // lower zoom that fits, with a warning. Empty for an index out of range,
    // a page without size or a zoom that is no positive number. Call only
    // where CanRender() holds.
    QPixmap GetPageImage(int index, float zoom);
    // The same as an image of its own (no pixmap shares it), which needs no
    // widget application.
    QImage GetPageImageAtZoom(int index, float zoom);
    // The same as an image, at a resolution in dots per inch; rotation in
    // clockwise degrees (0, 90, 180, 270). Needs no widget application.
    QImage GetPageImageAtDpi(int index, double dpi, int rotation = 0);
    // The page's scene with the page size known and no items yet. Null for
    // an index out of range.
    QSharedPointer<OfdPageScene> GetPageScene(int index);
    QSharedPointer<OfdFileManage> GetFileManage() const { return document; }
    // The document's process-wide file id; valid after a successful parse.
    int GetFileId() const;

    // Pixmaps need the GUI application and its thread; documents are also
    // opened where there is neither.
    static bool CanRender();

private:
    QImage RenderPage(int index, const OfdRenderParam& param);

    QSharedPointer<OfdFileManage> document;
};

#endif // OFDTOIMAGE_H
