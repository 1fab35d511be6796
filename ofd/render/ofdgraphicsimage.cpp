#include "ofd/render/ofdgraphicsimage.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

const qint64 OfdGraphicsImage::MaxImagePixels = qint64(20000) * 20000;

OfdGraphicsImage::OfdGraphicsImage() = default;
OfdGraphicsImage::~OfdGraphicsImage()
{
    HoldPixels(0);
}

void OfdGraphicsImage::HoldPixels(qint64 pixels)
{
    if (pagePixels)
        *pagePixels += pixels - heldPixels;
    heldPixels = pixels;
}

OfdPageItemImage* OfdGraphicsImage::GetImageItem() const
{
    if (pageItem.isNull() || pageItem->GetItemType() != OfdPageItemType_Image)
        return nullptr;
    return static_cast<OfdPageItemImage*>(pageItem.data());
}

QRectF OfdGraphicsImage::boundingRect() const
{
    if (!imageExtent.isNull() && !enabled)
        return paintedBoundary;
    return ExtentOrBoundary(imageExtent.data());
}

QImage OfdGraphicsImage::DecodeImage(const QByteArray& bytes, const QSize& size, qint64 maxPixels)
{
    const ImageDecodeResult decoded =
        QtImageHelper::DecodeWithinLimits(bytes, ImageDecodeLimits(qMin(maxPixels, MaxImagePixels)), size);
    if (decoded.status == ImageDecodeResult::Refused)
        qDebug() << "image too large, not drawn:" << decoded.size;
    return decoded.image;
}

QSize OfdGraphicsImage::DecodeSize(const QSize& full, const QSizeF& drawn)
{
    if (!full.isValid() || full.isEmpty() || !(drawn.width() > 0) || !(drawn.height() > 0)
        || !std::isfinite(drawn.width()) || !std::isfinite(drawn.height()))
        return full;
    QSize size = full;
    // Halving as JPEG decoders do (rounding up) keeps their output exact.
    for (int shift = 1; shift <= 16; ++shift) {
        const int divisor = 1 << shift;
        const QSize half((full.width() + divisor - 1) / divisor, (full.height() + divisor - 1) / divisor);
        if (half.width() < drawn.width() || half.height() < drawn.height())
            break;
        size = half;
    }
    return size;
}

bool OfdGraphicsImage::CreateImage(const QSize& size, qint64 maxPixels)
{
    OfdPageItemImage* item = GetImageItem();
    if (item == nullptr || item->GetMultiMedia().isNull())
        return false;
    QImage decoded = DecodeImage(item->GetMultiMediaData(), size, maxPixels);
    if (decoded.isNull()) {
        image.reset();
        HoldPixels(0);
        return false;
    }
    if (item->GetAlpha() != 255)
        QtImageHelper::SetImageAlpha(decoded, uchar(qBound(0, item->GetAlpha(), 255)));
    // Converted once here rather than by the painter at every paint.
    const QImage::Format native =
        decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (decoded.format() != native)
        decoded = decoded.convertToFormat(native);
    image.reset(new QImage(decoded));
    HoldPixels(qint64(decoded.width()) * decoded.height());
    decodedFull = !size.isValid() || decoded.size() == fullSize;
    return true;
}

bool OfdGraphicsImage::EnsureImage(const QSizeF& drawn)
{
    if (!fullSizeRead) {
        fullSizeRead = true;
        OfdPageItemImage* item = GetImageItem();
        if (item != nullptr && !item->GetMultiMedia().isNull())
            fullSize = QtImageHelper::AnnouncedSize(item->GetMultiMediaData());
    }
    if (!std::isfinite(drawn.width()) || !std::isfinite(drawn.height())) {
        qWarning() << "image drawn at a size that is not finite, not drawn:" << drawn;
        return false;
    }
    QSize wanted = DecodeSize(fullSize, drawn);
    if (!image.isNull()
        && (decodedFull || (image->width() >= wanted.width() && image->height() >= wanted.height())))
        return true;
    if (!pagePixels) {
        const OfdPageScene* page = qobject_cast<OfdPageScene*>(scene());
        pagePixels = page ? page->GetDecodedImagePixels() : QSharedPointer<qint64>::create(0);
    }
    // What the page's other images leave; the image's own pixels are
    // given back as it is decoded again.
    const qint64 share = OfdPageScene::MaxDecodedImagePixels - (*pagePixels - heldPixels);
    const QSize announced = wanted.isValid() ? wanted : fullSize;
    if (announced.isValid() && qint64(announced.width()) * announced.height() > share) {
        // Halved until it fits, as JPEG decodes (and so holds no larger
        // image while decoding); a format that cannot scale is refused by
        // the decoder's size check rather than decoded whole.
        wanted = announced;
        while (!wanted.isEmpty() && qint64(wanted.width()) * wanted.height() > share)
            wanted = QSize(wanted.width() / 2, wanted.height() / 2);
        if (wanted.isEmpty()) {
            qWarning() << "the page's images hold" << *pagePixels << "pixels: image of" << announced << "not drawn";
            return false;
        }
        qWarning() << "the page's images hold" << *pagePixels << "pixels: image of" << announced << "decoded at" << wanted;
    }
    return CreateImage(wanted, share);
}

void OfdGraphicsImage::PaintImage(QPainter* painter)
{
    if (!IsOfdSettingVisible() || !enabled)
        return;
    QTransform delta;
    ApplyPaintFrame(painter, false, firstPaint ? &delta : nullptr);
    const QRectF target(0, 0, OfdConvert::PxOfOneMM, OfdConvert::PxOfOneMM);
    if (firstPaint)
        imageExtent.reset(new QRectF(delta.mapRect(target)));
    // How many device pixels the image's width and height cover.
    const QTransform device = painter->deviceTransform();
    const QSizeF drawn(std::hypot(device.m11(), device.m12()) * target.width(),
                       std::hypot(device.m21(), device.m22()) * target.height());
    if (!EnsureImage(drawn)) {
        enabled = false;
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, *image, QRectF(0, 0, image->width(), image->height()));
}

void OfdGraphicsImage::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             QWidget* widget)
{
    Q_UNUSED(widget)
    if (!IsVisible())
        return;
    if (firstPaint)
        prepareGeometryChange();
    // Restored as the paint returns.
    const PaintStateScope state(painter, option);
    PaintImage(painter);
    firstPaint = false;
}
