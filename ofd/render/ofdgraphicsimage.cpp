#include "ofd/render/ofdgraphicsimage.h"
#include "common/logcategories.h"
#include "common/workahead.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/qtimagehelper.h"

#include <QDebug>
#include <QImageReader>
#include <QList>
#include <QMutex>
#include <QPainter>
#include <QWeakPointer>

#include <cmath>

const qint64 OfdGraphicsImage::MaxImagePixels = qint64(20000) * 20000;
const qint64 OfdGraphicsImage::MinDecodeAheadPixels = qint64(512) * 512;

// A picture decoded ahead of its first paint, on a worker thread: read from
// the package, its size read from its header, then decoded at the size a
// paint over `drawn` device pixels asks for. It is done once: by the worker,
// or by a painter that wants it before the worker has begun.
class OfdPictureAhead : public WorkAhead
{
public:
    OfdPictureAhead(const QSharedPointer<OfdTypeMultiMedia>& media, const OfdLaterEntry& source,
                    const QSizeF& drawn, int alpha)
        : media(media), drawn(drawn), alpha(alpha), source(source)
    {
    }

    // After Wait: the size the header announces; invalid when it announces
    // none.
    QSize FullSize() const { return fullSize; }

    const QWeakPointer<OfdTypeMultiMedia> media;
    const QSizeF drawn;
    const int alpha;

protected:
    void Work() override;

private:
    OfdLaterEntry source;
    QSize fullSize;
};

namespace {

// Pictures as decoded for painting, by resource, size and Alpha: the pages
// of a document that draw one picture (the background of a template, a
// logo) decode it once, and a page built again (a page image made twice, a
// page scrolled back into view) finds it decoded. The most recently used
// are kept, within a bound on their bytes; a picture an item still draws
// costs nothing more here, as the images share their pixels. A picture
// being decoded ahead is waited for by those who want it meanwhile.
class DecodedPictures
{
public:
    static QImage Find(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha)
    {
        QSharedPointer<OfdPictureAhead> ahead;
        {
            QMutexLocker lock(&Lists().mutex);
            const QImage kept = FindLocked(media, size, alpha);
            if (!kept.isNull())
                return kept;
            for (const QSharedPointer<OfdPictureAhead>& pending : qAsConst(Lists().ahead)) {
                if (pending->alpha == alpha && pending->media.toStrongRef() == media) {
                    ahead = pending;
                    break;
                }
            }
        }
        if (ahead.isNull())
            return QImage();
        ahead->Wait();
        QMutexLocker lock(&Lists().mutex);
        return FindLocked(media, size, alpha);
    }

    static void Keep(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha,
                     const QImage& image, const QSize& fullSize)
    {
        QMutexLocker lock(&Lists().mutex);
        KeepLocked(media, size, alpha, image, fullSize);
    }

    // The size the header of a kept picture of that resource announces;
    // invalid when none is kept.
    static QSize KnownFullSize(const QSharedPointer<OfdTypeMultiMedia>& media)
    {
        QMutexLocker lock(&Lists().mutex);
        for (const Entry& entry : qAsConst(Lists().entries)) {
            if (entry.media.toStrongRef() == media)
                return entry.fullSize;
        }
        return QSize();
    }

    static bool IsKept(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha)
    {
        QMutexLocker lock(&Lists().mutex);
        return !FindLocked(media, size, alpha).isNull();
    }

    // Starts it on a worker thread, unless the same is on its way: then
    // that one is given.
    static QSharedPointer<OfdPictureAhead> Start(const QSharedPointer<OfdPictureAhead>& ahead)
    {
        const QSharedPointer<OfdTypeMultiMedia> media = ahead->media.toStrongRef();
        {
            QMutexLocker lock(&Lists().mutex);
            for (const QSharedPointer<OfdPictureAhead>& pending : qAsConst(Lists().ahead)) {
                if (pending->drawn == ahead->drawn && pending->alpha == ahead->alpha
                    && pending->media.toStrongRef() == media)
                    return pending;
            }
            Lists().ahead.append(ahead);
        }
        WorkAhead::Start(ahead);
        return ahead;
    }

    // What a worker made of it: kept when it is a picture, and no longer
    // on its way.
    static void Finish(OfdPictureAhead* ahead, const QSize& fullSize, const QSize& size, const QImage& image)
    {
        QMutexLocker lock(&Lists().mutex);
        QList<QSharedPointer<OfdPictureAhead> >& pending = Lists().ahead;
        for (int i = 0; i < pending.size(); ++i) {
            if (pending.at(i).data() == ahead) {
                pending.removeAt(i);
                break;
            }
        }
        const QSharedPointer<OfdTypeMultiMedia> media = ahead->media.toStrongRef();
        if (!media.isNull() && !image.isNull() && image.size() == size)
            KeepLocked(media, size, ahead->alpha, image, fullSize);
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
        QSize fullSize;
    };

    struct Storage
    {
        QMutex mutex;
        QList<Entry> entries;
        QList<QSharedPointer<OfdPictureAhead> > ahead;
    };

    // Never destroyed: a worker may still finish a picture while the
    // program exits.
    static Storage& Lists()
    {
        static Storage* storage = new Storage;
        return *storage;
    }

    static QImage FindLocked(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha)
    {
        QList<Entry>& entries = Lists().entries;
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

    static void KeepLocked(const QSharedPointer<OfdTypeMultiMedia>& media, const QSize& size, int alpha,
                           const QImage& image, const QSize& fullSize)
    {
        const qint64 bytes = image.sizeInBytes();
        if (bytes > MaxBytes)
            return;
        QList<Entry>& entries = Lists().entries;
        // Entries of resources whose document is gone go first.
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).media.isNull())
                entries.removeAt(i);
        }
        entries.prepend(Entry{media, size, alpha, image, fullSize});
        qint64 total = 0;
        for (int i = 0; i < entries.size(); ++i) {
            total += entries.at(i).image.sizeInBytes();
            if (total > MaxBytes || i >= MaxEntries) {
                entries.erase(entries.begin() + i, entries.end());
                break;
            }
        }
    }
};

} // namespace

void OfdPictureAhead::Work()
{
    const QByteArray bytes = source.Read();
    source = OfdLaterEntry();
    const QSize full = QtImageHelper::AnnouncedSize(bytes);
    const QSize wanted = OfdGraphicsImage::DecodeSize(full, drawn);
    const qint64 pixels = wanted.isValid() ? qint64(wanted.width()) * wanted.height() : 0;
    // A picture the page's share of pixels may not hold is left to the paint.
    QImage image;
    if (pixels > 0 && pixels <= OfdPageScene::MaxDecodedImagePixels)
        image = OfdGraphicsImage::DecodeForPainting(bytes, wanted, alpha, OfdPageScene::MaxDecodedImagePixels);
    fullSize = full;
    DecodedPictures::Finish(this, full, wanted, image);
}

namespace {

class ReadersAhead : public WorkAhead
{
protected:
    void Work() override
    {
        // Every reader's plugin is loaded to answer this.
        QImageReader::supportedImageFormats();
    }
};

} // namespace

void OfdGraphicsImage::PrepareReaders()
{
    static QAtomicInt started;
    if (started.testAndSetRelaxed(0, 1))
        WorkAhead::Start(QSharedPointer<ReadersAhead>::create());
}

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
    else if (decoded.status == ImageDecodeResult::NotDecoded)
        qCWarning(lcRender) << "image could not be decoded, not drawn:" << decoded.error;
    else if (decoded.status == ImageDecodeResult::NotReadable && !bytes.isEmpty())
        qCWarning(lcRender) << "image in a format not read here, not drawn:" << decoded.error;
    return decoded.image;
}

QSize OfdGraphicsImage::DecodeSize(const QSize& full, const QSizeF& drawn)
{
    if (!full.isValid() || full.isEmpty() || !(drawn.width() > 0) || !(drawn.height() > 0)
        || !std::isfinite(drawn.width()) || !std::isfinite(drawn.height()))
        return full;
    QSize size = full;
    // Halving as JPEG decoders do (rounding up) keeps their output exact;
    // reckoned wide, as a header may announce any side an int holds.
    for (int shift = 1; shift <= 16; ++shift) {
        const qint64 divisor = qint64(1) << shift;
        const QSize half(int((full.width() + divisor - 1) / divisor), int((full.height() + divisor - 1) / divisor));
        if (half.width() < drawn.width() || half.height() < drawn.height())
            break;
        size = half;
    }
    return size;
}

QImage OfdGraphicsImage::DecodeForPainting(const QByteArray& bytes, const QSize& size, int alpha, qint64 maxPixels)
{
    QImage decoded = DecodeImage(bytes, size, maxPixels);
    if (decoded.isNull())
        return decoded;
    if (alpha != 255)
        QtImageHelper::SetImageAlpha(decoded, uchar(qBound(0, alpha, 255)));
    // Converted once here rather than by the painter at every paint.
    const QImage::Format native = decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (decoded.format() != native)
        decoded = decoded.convertToFormat(native);
    return decoded;
}

void OfdGraphicsImage::DecodeAhead(double zoom)
{
    if (!image.isNull() || !ahead.isNull() || !GetItemParents().isEmpty())
        return;
    OfdPageItemImage* item = GetImageItem();
    const QSharedPointer<QTransform> ctm = GetCtmTransform();
    if (item == nullptr || ctm.isNull() || sceneTransform().type() > QTransform::TxTranslate)
        return;
    ahead = StartDecode(*item, *ctm, zoom);
}

void OfdGraphicsImage::DecodeAhead(const OfdPageItemImage& item, double zoom)
{
    if (!item.GetCTM().IsValidate())
        return;
    QTransform ctm;
    OfdConvert::ToQTransform(item.GetCTM(), ctm);
    // The item the picture's object makes later finds it on its way.
    StartDecode(item, ctm, zoom);
}

QSharedPointer<OfdPictureAhead> OfdGraphicsImage::StartDecode(const OfdPageItemImage& item, const QTransform& ctm,
                                                              double zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return QSharedPointer<OfdPictureAhead>();
    const QSharedPointer<OfdTypeMultiMedia> media = item.GetMultiMedia();
    if (media.isNull())
        return QSharedPointer<OfdPictureAhead>();
    // What the first paint will work out from its painter: the object's
    // unit square through its CTM, at the zoom.
    const double unit = zoom * OfdConvert::PxOfOneMM;
    const QSizeF drawn(unit * std::hypot(ctm.m11(), ctm.m12()), unit * std::hypot(ctm.m21(), ctm.m22()));
    if (!std::isfinite(drawn.width()) || !std::isfinite(drawn.height())
        || drawn.width() * drawn.height() < double(MinDecodeAheadPixels))
        return QSharedPointer<OfdPictureAhead>();
    // A picture decoded before, at that size, is there already.
    const QSize known = DecodedPictures::KnownFullSize(media);
    if (known.isValid() && DecodedPictures::IsKept(media, DecodeSize(known, drawn), item.GetAlpha()))
        return QSharedPointer<OfdPictureAhead>();
    return DecodedPictures::Start(
        QSharedPointer<OfdPictureAhead>::create(media, item.GetMultiMediaDataLater(), drawn, item.GetAlpha()));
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
        decoded = DecodeForPainting(item->GetMultiMediaData(), size, item->GetAlpha(), maxPixels);
        if (decoded.isNull()) {
            image.reset();
            HoldPixels(0);
            return false;
        }
        // Only a picture decoded at the size asked for stands for that size.
        if (decoded.size() == (size.isValid() ? size : fullSize))
            DecodedPictures::Keep(media, size, item->GetAlpha(), decoded, fullSize);
    }
    image.reset(new QImage(decoded));
    HoldPixels(qint64(decoded.width()) * decoded.height());
    decodedFull = !size.isValid() || decoded.size() == fullSize;
    return true;
}

bool OfdGraphicsImage::EnsureImage(const QSizeF& drawn)
{
    if (!fullSizeRead && !ahead.isNull()) {
        // The picture decoded ahead read the header.
        ahead->Wait();
        if (ahead->FullSize().isValid()) {
            fullSize = ahead->FullSize();
            fullSizeRead = true;
        }
    }
    ahead.reset();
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
    // The object's own Alpha is in the decoded pixels, with the picture's.
    ApplyOpacity(painter, false);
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
    if (IsLeftToGroupLayer() || !IsVisible())
        return;
    if (firstPaint)
        prepareGeometryChange();
    // Restored as the paint returns.
    const PaintStateScope state(painter, option);
    PaintImage(painter);
    firstPaint = false;
}
