#include "ofd/render/ofdgraphicsimage.h"
#include "common/logcategories.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"

#include <QDebug>
#include <QList>
#include <QMutex>
#include <QWeakPointer>
#include <QPainter>

#include <cmath>

const qint64 OfdGraphicsImage::MaxImagePixels = qint64(20000) * 20000;

namespace {

// Pictures as decoded for painting, by resource, size and Alpha: the pages
// of a document that draw one picture (the background of a template, a
// logo) decode it once, and a page built again (a page image made twice, a
// page scrolled back into view) finds it decoded. The most recently used
// are kept, within a bound on their bytes; a picture an item still draws
// costs nothing more here, as the images share their pixels.
class DecodedPictures
{
public:
    static QImage Find(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha)
    {
        QMutexLocker lock(&Mutex());
        QList<Entry>& entries = Entries();
        for (int i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries.at(i);
            if (entry.size == size && entry.alpha == alpha && entry.media.toStrongRef() == media) {
                const Entry found = entries.takeAt(i);
                entries.prepend(found);
                return found.image;
            }
        }
        return QImage();
    }

    static void Keep(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha,
                     const QImage& image)
    {
        const qint64 bytes = image.sizeInBytes();
        if (bytes > MaxBytes)
            return;
        QMutexLocker lock(&Mutex());
        QList<Entry>& entries = Entries();
        // Entries of resources whose document is gone go first.
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).media.isNull())
                entries.removeAt(i);
        }
        entries.prepend(Entry{media, size, alpha, image});
        qint64 total = 0;
        for (int i = 0; i < entries.size(); ++i) {
            total += entries.at(i).image.sizeInBytes();
            if (total > MaxBytes || i >= MaxEntries) {
                entries.erase(entries.begin() + i, entries.end());
                break;
            }
        }
    }

private:
    static const qint64 MaxBytes = qint64(48) * 1024 * 1024;
    static const int MaxEntries = 32;

    struct Entry
    {
        QWeakPointer<OfdTypeMultiMedia> media;
        QSize size;
        int alpha;
        QImage image;
    };

    static QMutex& Mutex()
    {
        static QMutex mutex;
        return mutex;
    }
    static QList<Entry>& Entries()
    {
        static QList<Entry> entries;
        return entries;
    }
};

} // namespace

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
        qCDebug(lcRender) << "image too large, not drawn:" << decoded.size;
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
    const QSharedPointer<OfdTypeMultiMedia> media =
        item == nullptr ? QSharedPointer<OfdTypeMultiMedia>() : item->GetMultiMedia();
    if (media.isNull())
        return false;
    QImage decoded = DecodedPictures::Find(media, size, item->GetAlpha());
    // A picture kept at a size beyond this page's share of pixels is not used.
    if (!decoded.isNull() && maxPixels > 0 && qint64(decoded.width()) * decoded.height() > maxPixels)
        decoded = QImage();
    if (decoded.isNull()) {
        decoded = DecodeImage(item->GetMultiMediaData(), size, maxPixels);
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
        // Only a picture decoded at the size asked for stands for that size.
        if (decoded.size() == (size.isValid() ? size : fullSize))
            DecodedPictures::Keep(media, size, item->GetAlpha(), decoded);
    }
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
        qCWarning(lcRender) << "image drawn at a size that is not finite, not drawn:" << drawn;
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
            qCWarning(lcRender) << "the page's images hold" << *pagePixels << "pixels: image of" << announced << "not drawn";
            return false;
        }
        qCWarning(lcRender) << "the page's images hold" << *pagePixels << "pixels: image of" << announced << "decoded at" << wanted;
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
