#ifndef OFDOPACITYLAYER_H
#define OFDOPACITYLAYER_H

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <memory>

// A transparency layer: what is drawn with Painter() while it lives goes into
// a transparent picture of its own, which is put onto the painter once, at
// the opacity, as it goes. Parts drawn over each other inside it (the
// objects of one composite unit, a path's outline over its fill) then show
// as one graphic unit does: where they overlap, the page shows through as
// much as elsewhere, not less.
//
// The picture covers only what is drawn (the area the caller gives), within
// the painter's clip and the device. On a raster device it has the device's
// own pixels, at any device pixel ratio, and what is put down is what
// drawing straight onto it would give but for the overlaps. Devices that
// record what is drawn (PDF, printers, SVG) get it as a picture at MinDpi to
// MaxDpi, the opacity already in its pixels, while the page's Budget allows
// one. Past it, on such a device without a budget, and without memory for
// the picture, there is no layer: the caller draws the parts dimmed one by
// one, vector as they are (where they overlap, the page then shows through
// a little less).
class OfdOpacityLayer
{
public:
    static constexpr int MinDpi = 300;
    static constexpr int MaxDpi = 600;

    // What one drawing of a page for a recording device may still turn into
    // pictures: so many of them, of so many pixels together, none of more
    // than MaxPicturePixels. A page of thousands of translucent objects stays
    // vector and about as large as without layers.
    struct Budget
    {
        static constexpr int MaxPictures = 16;
        // A picture as large as an A4 sheet at 300 dpi, two of them on a
        // page.
        static constexpr qint64 MaxPicturePixels = 9000000;
        static constexpr qint64 MaxPixels = 2 * MaxPicturePixels;
        int pictures = MaxPictures;
        qint64 pixels = MaxPixels;
    };

    // What layers this thread has made: how many, how many of them became
    // pictures on a recording device, and where the last one went, in the
    // device's own units (pixels on a raster device).
    struct Tally
    {
        int layers = 0;
        int pictures = 0;
        QRectF lastPlaced;
    };
    static const Tally& Made();

    // area: where what is drawn can reach (ink, outlines' widths), in the
    // coordinates areaFrame maps into the painter's; the layer holds no more
    // of it than the painter's clip and device leave. opacity: 0 to 1.
    // budget: the page's, on a recording device (null: no pictures there).
    OfdOpacityLayer(QPainter* painter, double opacity, const QRectF& area, Budget* budget = nullptr,
                    const QTransform& areaFrame = QTransform());
    // Puts the layer onto the painter, under the painter's clip.
    ~OfdOpacityLayer();
    OfdOpacityLayer(const OfdOpacityLayer&) = delete;
    OfdOpacityLayer& operator=(const OfdOpacityLayer&) = delete;

    // The painter to draw with, in the painter's coordinates, with its
    // render hints and at full opacity: the layer's, or the painter itself
    // at an opacity of 1. Null when nothing drawn could show (an opacity of
    // 0, an area outside the clip or the device), and without a layer.
    QPainter* Painter() { return into; }
    // No layer could be had (LeftToParts): the caller draws each part onto
    // the painter dimmed by the opacity.
    bool LeftToParts() const { return leftToParts; }

private:
    // What the layer is drawn into: a corner of size of a picture the thread
    // keeps, or one of its own.
    QImage& Picture() { return kept != nullptr ? *kept : layer; }

    QPainter* target;
    double opacity;
    QPainter* into = nullptr;
    std::unique_ptr<QPainter> layerPainter;
    QImage layer;
    QImage* kept = nullptr;
    QSize size;
    // Where the layer goes, in the device's own units (what the painter's
    // device transform maps to: pixels on a raster device).
    QRectF placed;
    bool leftToParts = false;
    bool raster = false;
};

#endif // OFDOPACITYLAYER_H
