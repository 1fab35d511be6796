#ifndef OFDPAGERENDER_H
#define OFDPAGERENDER_H

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>

class OfdFileManageBase;
class OfdPageScene;
class PageLayerSelectInfo;
class QPainter;

// How a page is drawn: at what resolution, turned how far, with which
// layers. Scenes are in pixels at OfdConvert's resolution (zoom 1); the
// output's resolution is the zoom from those pixels, or its DPI.
class OfdRenderParam
{
public:
    // Output pixels per scene pixel.
    double zoom = 1.0;
    // Clockwise, in degrees: 0, 90, 180 or 270.
    int rotation = 0;
    // The layer choice to draw with; null keeps the scene's own (a bare
    // scene draws everything).
    QSharedPointer<PageLayerSelectInfo> layers;

    static OfdRenderParam AtZoom(double zoom, int rotation = 0);
    static OfdRenderParam AtDpi(double dpi, int rotation = 0);
    double GetDpi() const;
};

// The one road from a page to its pixels, without any window: page images
// (export, thumbnails, seal pictures, OCR, the organiser, benchmarks) and
// drawing onto a printer, PDF writer or SVG generator all come here. A view
// shows the same scenes; this never reads the screen.
class OfdPageRender
{
public:
    // A scene of the page with that ID (the first page of it), its size
    // known. Built (items made, text laid out) when build is set. Null
    // without a document or for a page ID the document does not have.
    static QSharedPointer<OfdPageScene> CreateScene(const QSharedPointer<OfdFileManageBase>& document, int pageId,
                                                    bool build = true);
    // The same for the page at that 0-based index, also where another page
    // has its ID; null out of range.
    static QSharedPointer<OfdPageScene> CreateSceneAt(const QSharedPointer<OfdFileManageBase>& document, int index,
                                                      bool build = true);

    // The zoom the image is drawn at: the one asked for, lower when the
    // image would pass OfdPageScene::MaxPageImagePixels (with a warning);
    // 0 for a zoom that is not a positive number.
    static double ImageZoom(const OfdPageScene& scene, const OfdRenderParam& param);
    // The image's size at that zoom, turned: the scene's pixels times the
    // zoom, cut to whole pixels. Empty for a page without size.
    static QSize ImageSize(const OfdPageScene& scene, double zoom, int rotation = 0);

    // The page drawn over white into an image of ImageSize at ImageZoom
    // (building the scene first); null for an empty page or a zoom that is
    // no positive number.
    static QImage RenderImage(OfdPageScene& scene, const OfdRenderParam& param);
    static QImage RenderImage(const QSharedPointer<OfdFileManageBase>& document, int pageId,
                              const OfdRenderParam& param);
    // The page at that 0-based index.
    static QImage RenderImageAt(const QSharedPointer<OfdFileManageBase>& document, int index,
                                const OfdRenderParam& param);
    // The page at exactly that zoom into an image of that size (pixels from
    // the page's top-left corner, unturned): what a page view would show.
    static QImage RenderImage(OfdPageScene& scene, double zoom, const QSize& size);

    // Draws the page (built first) onto the painter, filling the target
    // rectangle (the painter's whole device when null) with the aspect
    // ratio kept, turned by param.rotation; param.zoom plays no part, the
    // painter's device sets the resolution. On a device that cannot
    // multiply colours (PDF, printers, SVG), what lies under the items
    // that multiply (seals, highlights) is drawn from a raster patch of
    // the page at MinPatchDpi to MaxPatchDpi, so that it looks as on
    // screen.
    static void Render(OfdPageScene& scene, QPainter* painter, const QRectF& target, const OfdRenderParam& param);

    static constexpr int MinPatchDpi = 300;
    static constexpr int MaxPatchDpi = 600;
    // The painter's device multiplies colours (CompositionMode_Multiply).
    static bool CanMultiply(QPainter* painter);
    // The scene rectangles, within the page, of the items shown that
    // multiply their colours into the page; overlapping ones joined.
    static QList<QRectF> MultipliedAreas(OfdPageScene& scene);

    // A rotation in degrees as whole quarter turns clockwise, 0 to 3.
    static int QuarterTurns(int rotation);

    // Patches near each other share one drawing of the page: a box (scene
    // pixels) of at most this many pixels at the patches' zoom.
    static constexpr qint64 MaxPatchGroupPixels = 16000000;
    struct PatchGroup
    {
        QRectF box;
        QList<QRectF> areas;
    };
    // The areas (scene pixels) in groups whose boxes keep to
    // MaxPatchGroupPixels at that zoom; an area larger than that is a
    // group of its own.
    static QList<PatchGroup> GroupPatches(QList<QRectF> areas, double zoom);

private:
    // The page into the area of the painter's coordinates, at its top-left
    // corner, with patches where the device cannot multiply.
    static void DrawScene(OfdPageScene& scene, QPainter* painter, const QRectF& area);
    // The group's box drawn at that zoom into one image, and each of its
    // areas drawn from it; the painter maps scene pixels.
    static void DrawPatches(OfdPageScene& scene, QPainter* painter, const PatchGroup& group, double zoom);
};

#endif // OFDPAGERENDER_H
