#include "ofd/render/ofdopacitylayer.h"

#include "common/logcategories.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"

#include <QPaintDevice>
#include <QList>
#include <QPaintEngine>

#include <cmath>

namespace {

// Scales every channel of a premultiplied picture: the picture put down at
// that opacity, for devices that would not dim a picture themselves.
void Dim(QImage& image, double opacity)
{
    const uint factor = uint(qRound(opacity * 256));
    const int bytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < bytes; ++x)
            line[x] = uchar((line[x] * factor) >> 8);
    }
}

} // namespace

OfdOpacityLayer::OfdOpacityLayer(QPainter* painter, double opacityWanted, const QRectF& area)
    : target(painter), opacity(qBound(0.0, opacityWanted, 1.0))
{
    if (target == nullptr || !target->isActive() || !(opacity > 0))
        return;
    if (opacity >= 1.0) {
        into = target;
        return;
    }
    const QPaintDevice* device = target->device();
    const QPaintEngine* engine = target->paintEngine();
    raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    // The painter's coordinates as the device takes them once the
    // transform is reset (before any redirection and device pixel ratio).
    const QTransform toBase = target->combinedTransform();
    QList<QRectF> bounds;
    if (!area.isNull())
        bounds.append(toBase.mapRect(area));
    if (device != nullptr && device->width() > 0 && device->height() > 0)
        bounds.append(QRectF(0, 0, device->width(), device->height()));
    if (target->hasClipping())
        bounds.append(toBase.mapRect(target->clipBoundingRect()));
    if (bounds.isEmpty()) {
        // Nowhere to hold it: the parts are dimmed one by one.
        DimTarget();
        return;
    }
    QRectF reach = bounds.takeFirst();
    for (const QRectF& bound : qAsConst(bounds))
        reach &= bound;
    if (!(reach.width() > 0) || !(reach.height() > 0))
        return;

    // Layer pixels per unit of the device: its own pixels on a raster
    // device; on one that records, a printer's usual resolution to a fine
    // one's.
    double scale = 1.0;
    if (raster) {
        scale = device != nullptr ? qMax(1.0, device->devicePixelRatioF()) : 1.0;
    } else {
        const double dpi = device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX()
                                                                           : OfdConvert::Px_PerInch;
        scale = qBound(double(MinDpi), dpi, double(MaxDpi)) / dpi;
    }
    QRect pixels = QRectF(reach.topLeft() * scale, reach.size() * scale).toAlignedRect();
    // No more than a page image holds.
    const double count = double(pixels.width()) * pixels.height();
    if (count > OfdPageScene::MaxPageImagePixels) {
        scale *= std::sqrt(OfdPageScene::MaxPageImagePixels / count);
        pixels = QRectF(reach.topLeft() * scale, reach.size() * scale).toAlignedRect();
    }
    layer = QtImageHelper::NewImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        qCWarning(lcRender) << "no memory for a transparency layer of" << pixels.size()
                            << ": its parts are dimmed one by one";
        DimTarget();
        return;
    }
    layer.fill(Qt::transparent);
    placed = QRectF(pixels.left() / scale, pixels.top() / scale, pixels.width() / scale, pixels.height() / scale);
    layerPainter.reset(new QPainter(&layer));
    layerPainter->setRenderHints(target->renderHints());
    layerPainter->setTransform(toBase * QTransform::fromScale(scale, scale)
                               * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    // The clip's bounds, which keep patterns from tiling beyond them; the
    // clip itself holds as the layer is put down.
    if (target->hasClipping())
        layerPainter->setClipRect(target->clipBoundingRect());
    into = layerPainter.get();
}

void OfdOpacityLayer::DimTarget()
{
    target->save();
    target->setOpacity(target->opacity() * opacity);
    dimmedTarget = true;
    into = target;
}

OfdOpacityLayer::~OfdOpacityLayer()
{
    if (dimmedTarget) {
        target->restore();
        return;
    }
    if (!layerPainter)
        return;
    layerPainter->end();
    layerPainter.reset();
    target->save();
    target->resetTransform();
    if (raster) {
        target->setOpacity(target->opacity() * opacity);
    } else {
        // An SVG generator would leave a picture as it is.
        Dim(layer, opacity);
        target->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    target->drawImage(placed, layer);
    target->restore();
}
