#ifndef OFDOPACITYLAYER_H
#define OFDOPACITYLAYER_H

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <memory>

// A transparency layer: what is drawn with Painter() while it lives goes into
// a transparent picture of its own, which is put onto the painter once, at
// the opacity, as it goes. Parts drawn over each other inside it (the
// objects of one composite unit, a path's outline over its fill) then show
// as one graphic unit does: where they overlap, the page shows through as
// much as elsewhere, not less.
//
// On a raster device the picture has the device's own pixels, and what is
// put down is what drawing straight onto it would give but for the
// overlaps. Devices that record what is drawn (PDF, printers, SVG, the print
// preview) get it as a picture at MinDpi to MaxDpi, the opacity already in
// its pixels; what the picture holds is no longer vector there.
class OfdOpacityLayer
{
public:
    static constexpr int MinDpi = 300;
    static constexpr int MaxDpi = 600;

    // area: where what is drawn can reach, in the painter's coordinates (a
    // null rectangle: anywhere on the device); the layer holds no more of
    // it than the painter's clip and device leave. opacity: 0 to 1.
    OfdOpacityLayer(QPainter* painter, double opacity, const QRectF& area);
    // Puts the layer onto the painter, under the painter's clip.
    ~OfdOpacityLayer();
    OfdOpacityLayer(const OfdOpacityLayer&) = delete;
    OfdOpacityLayer& operator=(const OfdOpacityLayer&) = delete;

    // The painter to draw with, in the painter's coordinates, with its
    // render hints and at full opacity: the layer's. Without memory for the
    // layer, the painter itself, dimmed by the opacity (overlaps then show
    // darker). Null when nothing drawn could show: an opacity of 0, an area
    // outside the clip or the device.
    QPainter* Painter() { return into; }
    // A layer of its own is drawn into (false: nothing, or the painter
    // itself).
    bool HasLayer() const { return layerPainter != nullptr; }

private:
    // Without a layer: the target itself, dimmed until the end.
    void DimTarget();

    QPainter* target;
    double opacity;
    QPainter* into = nullptr;
    std::unique_ptr<QPainter> layerPainter;
    QImage layer;
    // Where the layer goes, in the target's coordinates once its transform
    // is reset (device pixels on a raster device at ratio 1).
    QRectF placed;
    bool dimmedTarget = false;
    bool raster = false;
};

#endif // OFDOPACITYLAYER_H
