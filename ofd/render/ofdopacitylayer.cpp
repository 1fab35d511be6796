#include "ofd/render/ofdopacitylayer.h"

#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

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

// Where the painter can draw, in the device's own units (those its device
// transform maps to): what the paint engine is limited to, when it is (a
// widget painted into its window's picture: its part of the window, in the
// window's pixels), else the device whole (pictures count in their pixels, a
// widget in units its pixel ratio scales).
QRectF DeviceArea(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QRect limited = engine != nullptr ? engine->systemClip().boundingRect() : QRect();
    if (!limited.isEmpty())
        return limited;
    const QPaintDevice* device = painter.device();
    if (device == nullptr || device->width() <= 0 || device->height() <= 0)
        return QtHelper::MaxRectF;
    const double ratio = device->devType() == QInternal::Widget ? device->devicePixelRatioF() : 1.0;
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio);
}

// Layers on raster devices are many and mostly small (one per translucent
// object that fills and strokes): each thread keeps a picture per depth of
// layers inside layers and draws into a corner of it, instead of making a
// picture and a paint engine for every layer. A kept picture holds a
// megabyte at most: a larger layer costs more to draw than to make.
class Pictures
{
public:
    static constexpr qint64 MaxKeptPixels = 1 << 18;

    // A picture of at least that size for the next layer down, or null
    // (too large to keep: the layer makes its own).
    QImage* Take(const QSize& size)
    {
        if (qint64(size.width()) * size.height() > MaxKeptPixels)
            return nullptr;
        // Layers further up hold theirs while this one lives.
        while (int(kept.size()) <= depth)
            kept.push_back(std::make_unique<QImage>());
        QImage& picture = *kept[size_t(depth)];
        if (picture.width() < size.width() || picture.height() < size.height()) {
            const QSize grown = picture.size().expandedTo(size);
            if (qint64(grown.width()) * grown.height() > MaxKeptPixels)
                return nullptr;
            picture = QtImageHelper::NewImage(grown, QImage::Format_ARGB32_Premultiplied);
            if (picture.isNull())
                return nullptr;
        }
        ++depth;
        return &picture;
    }
    void Give() { --depth; }

private:
    std::vector<std::unique_ptr<QImage> > kept;
    int depth = 0;
};

Pictures& KeptPictures()
{
    static thread_local Pictures pictures;
    return pictures;
}

// Clears that corner of a premultiplied picture to transparent.
void Clear(QImage& image, const QSize& corner)
{
    const size_t bytes = size_t(corner.width()) * 4;
    for (int y = 0; y < corner.height(); ++y)
        memset(image.scanLine(y), 0, bytes);
}

OfdOpacityLayer::Tally& Tallied()
{
    static thread_local OfdOpacityLayer::Tally tally;
    return tally;
}

} // namespace

const OfdOpacityLayer::Tally& OfdOpacityLayer::Made()
{
    return Tallied();
}

OfdOpacityLayer::OfdOpacityLayer(QPainter* painter, double opacityWanted, const QRectF& area, Budget* budget,
                                 const QTransform& areaFrame)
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

    // Layer pixels per unit of the device: its own pixels on a raster
    // device; on one that records, a printer's usual resolution to a fine
    // one's.
    double scale = 1.0;
    double dpi = OfdConvert::Px_PerInch;
    if (!raster) {
        if (budget == nullptr || budget->pictures <= 0) {
            leftToParts = true;
            return;
        }
        if (device != nullptr && device->logicalDpiX() > 0)
            dpi = device->logicalDpiX();
        scale = qBound(double(MinDpi), dpi, double(MaxDpi)) / dpi;
    }
    // The painter's coordinates in the device's units, pixel ratio and all.
    const QTransform toDevice = target->deviceTransform();
    // With the layer pixel that edge smoothing and hairlines reach past it.
    const double margin = 1 / scale;
    QRectF reach = (areaFrame * toDevice).mapRect(area).adjusted(-margin, -margin, margin, margin);
    reach &= DeviceArea(*target);
    if (target->hasClipping())
        reach &= toDevice.mapRect(target->clipBoundingRect());
    if (!(reach.width() > 0) || !(reach.height() > 0))
        return;

    const auto pixelsAt = [&reach](double at) {
        return QRectF(reach.topLeft() * at, reach.size() * at).toAlignedRect();
    };
    QRect pixels = pixelsAt(scale);
    double count = double(pixels.width()) * pixels.height();
    if (!raster) {
        // A large picture at the printer's usual resolution rather than a
        // fine one's; one too large, or past the page's budget, stays vector.
        if (count > Budget::MaxPicturePixels && scale > MinDpi / dpi) {
            scale = MinDpi / dpi;
            pixels = pixelsAt(scale);
            count = double(pixels.width()) * pixels.height();
        }
        if (count > Budget::MaxPicturePixels || count > budget->pixels) {
            leftToParts = true;
            return;
        }
    } else if (count > OfdPageScene::MaxPageImagePixels) {
        // No more than a page image holds.
        scale *= std::sqrt(OfdPageScene::MaxPageImagePixels / count);
        pixels = pixelsAt(scale);
    }
    size = pixels.size();
    if (raster)
        kept = KeptPictures().Take(size);
    if (kept == nullptr) {
        layer = QtImageHelper::NewImage(size, QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) {
            qCWarning(lcRender) << "no memory for a transparency layer of" << size
                                << ": its parts are dimmed one by one";
            leftToParts = true;
            return;
        }
    }
    if (!raster) {
        --budget->pictures;
        budget->pixels -= qint64(size.width()) * size.height();
    }
    QImage& picture = Picture();
    Clear(picture, size);
    placed = QRectF(pixels.left() / scale, pixels.top() / scale, size.width() / scale, size.height() / scale);
    layerPainter.reset(new QPainter(&picture));
    layerPainter->setRenderHints(target->renderHints());
    layerPainter->setTransform(toDevice * QTransform::fromScale(scale, scale)
                               * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    // The clip's bounds, which keep patterns from tiling beyond them; the
    // clip itself holds as the layer is put down.
    if (target->hasClipping())
        layerPainter->setClipRect(target->clipBoundingRect());
    into = layerPainter.get();
    Tally& tally = Tallied();
    ++tally.layers;
    if (!raster)
        ++tally.pictures;
    tally.lastPlaced = placed;
}

OfdOpacityLayer::~OfdOpacityLayer()
{
    if (!layerPainter)
        return;
    layerPainter->end();
    layerPainter.reset();
    QImage& picture = Picture();
    target->save();
    // Drawn in the device's own units: the transform left once the world's
    // is reset (the window's, the pixel ratio) is undone.
    target->resetTransform();
    bool invertible = false;
    const QTransform fromDevice = target->deviceTransform().inverted(&invertible);
    if (invertible) {
        target->setWorldTransform(fromDevice);
        if (raster) {
            target->setOpacity(target->opacity() * opacity);
        } else {
            // An SVG generator would leave a picture as it is.
            Dim(picture, opacity);
            target->setRenderHint(QPainter::SmoothPixmapTransform, true);
        }
        target->drawImage(placed, picture, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    target->restore();
    if (kept != nullptr)
        KeptPictures().Give();
}
