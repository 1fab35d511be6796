#include "ofd/render/ofdgraphicsimage.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/render/qtimagehelper.h"

#include <QDebug>
#include <QPainter>

const qint64 OfdGraphicsImage::MaxImagePixels = qint64(20000) * 20000;

OfdGraphicsImage::OfdGraphicsImage() = default;
OfdGraphicsImage::~OfdGraphicsImage() = default;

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
    return ExtentOrBoundary(imageExtent);
}

QImage OfdGraphicsImage::DecodeImage(const QByteArray& bytes)
{
    const ImageDecodeResult decoded = QtImageHelper::DecodeWithinLimits(bytes, ImageDecodeLimits(MaxImagePixels));
    if (decoded.status == ImageDecodeResult::Refused)
        qDebug() << "image too large, not drawn:" << decoded.size;
    return decoded.image;
}

bool OfdGraphicsImage::CreateImage()
{
    OfdPageItemImage* item = GetImageItem();
    if (item == nullptr || item->GetMultiMedia().isNull())
        return false;
    const QImage decoded = DecodeImage(item->GetMultiMediaData());
    if (decoded.isNull()) {
        image.reset();
        return false;
    }
    image.reset(new QImage(decoded));
    if (item->GetAlpha() != 255)
        QtImageHelper::SetImageAlpha(*image, uchar(qBound(0, item->GetAlpha(), 255)));
    return true;
}

void OfdGraphicsImage::PaintImage(QPainter* painter)
{
    if (!IsOfdSettingVisible() || !enabled)
        return;
    if (image.isNull() && !CreateImage())
        enabled = false;
    QTransform delta;
    ApplyPaintFrame(painter, false, firstPaint ? &delta : nullptr);
    const QRectF target(0, 0, OfdConvert::PxOfOneMM, OfdConvert::PxOfOneMM);
    if (firstPaint)
        imageExtent.reset(new QRectF(delta.mapRect(target)));
    if (!image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(target, *image, QRectF(0, 0, image->width(), image->height()));
    }
}

void OfdGraphicsImage::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                             QWidget* widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsVisible())
        return;
    if (firstPaint)
        prepareGeometryChange();
    painter->save();
    PaintImage(painter);
    painter->restore();
    firstPaint = false;
}
