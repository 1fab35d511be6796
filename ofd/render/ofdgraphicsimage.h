#ifndef OFDGRAPHICSIMAGE_H
#define OFDGRAPHICSIMAGE_H

#include "ofd/render/ofdgraphicsitem.h"

#include <QImage>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>

class OfdPageItemImage;
class OfdPictureAhead;

// Draws one "ImageObject": its multimedia resource stretched over the unit
// square of the object's CTM. The image is decoded at the first paint at
// about the size it is drawn (the full size halved as often as it stays at
// least that large; JPEG halves while decoding), in a format the painter
// draws without converting, and kept; a later paint that draws it larger
// decodes it again, up to the full size. A scanned page of 8 megapixels
// shown at 96 dpi then costs a quarter of its pixels, once.
class OfdGraphicsImage : public OfdGraphicsItem
{
    Q_OBJECT
public:
    // Images of more pixels than this are refused before decoding: a few
    // header bytes could otherwise ask for gigabytes.
    static const qint64 MaxImagePixels;

    OfdGraphicsImage();
    ~OfdGraphicsImage() override;

    void Init() override {}
    void DrawPattern(QPainter* painter) override { paint(painter, nullptr, nullptr); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

    // Decodes the resource at that size (the full size for an invalid one),
    // with the object's Alpha; false (and no image) when it is missing, too
    // large, or in no format read here or broken (these two warned of).
    bool CreateImage(const QSize& size = QSize(), qint64 maxPixels = MaxImagePixels);
    void PaintImage(QPainter* painter);

    bool IsEnabled() const { return enabled; }
    // The image as last decoded for painting; null before.
    QSharedPointer<QImage> GetImage() const { return image; }

    // Decodes image bytes with the size check above (and at most maxPixels
    // decoded), at that size when it is valid; a null image on failure.
    static QImage DecodeImage(const QByteArray& bytes, const QSize& size = QSize(),
                              qint64 maxPixels = MaxImagePixels);
    // DecodeImage at that size, with the object's Alpha applied, in the
    // format the painter draws without converting.
    static QImage DecodeForPainting(const QByteArray& bytes, const QSize& size, int alpha, qint64 maxPixels);
    // Starts reading and decoding the picture on a worker thread at the
    // size a paint at that zoom (page pixels to device pixels) will ask
    // for, so that the first paint finds it decoded, or waits less. Only an
    // object drawn straight on the page, with a CTM, tells that size before
    // it is painted; one drawn over fewer device pixels than
    // MinDecodeAheadPixels is not worth a thread, and any other is decoded
    // at its paint.
    void DecodeAhead(double zoom);
    // The same for a picture object as soon as it is read, before the page
    // has items: the item it makes takes the picture on its way.
    static void DecodeAhead(const OfdPageItemImage& item, double zoom);
    // Loads the picture readers on a worker, once: a page of a document
    // with pictures starts this as it is built, so that its first picture
    // does not wait for them.
    static void PrepareReaders();
    static const qint64 MinDecodeAheadPixels;

    // The size to decode an image of that full size at, for a paint that
    // covers `drawn` device pixels; the full size when drawn is not a
    // usable size.
    static QSize DecodeSize(const QSize& full, const QSizeF& drawn);

protected:
    void BoundaryPainted(const QRectF& painted) override { paintedBoundary = painted; }

private:
    static QSharedPointer<OfdPictureAhead> StartDecode(const OfdPageItemImage& item, const QTransform& ctm,
                                                       double zoom);
    OfdPageItemImage* GetImageItem() const;
    // Has an image at least as large as DecodeSize asks for that paint
    // (or the full one), within the page's share of decoded pixels (then
    // smaller); false when none can be made, or the size drawn is no
    // finite one (with a warning).
    bool EnsureImage(const QSizeF& drawn);

    // The page's count of decoded image pixels (the item's own when it is
    // drawn outside a page) and what this item adds to it.
    void HoldPixels(qint64 pixels);
    QSharedPointer<qint64> pagePixels;
    qint64 heldPixels = 0;

    bool enabled = true;
    bool firstPaint = true;
    QSharedPointer<QImage> image;
    // The size the file's header announces; invalid until read or when it
    // announces none.
    QSize fullSize;
    bool fullSizeRead = false;
    // The picture being decoded ahead, until the first paint.
    QSharedPointer<OfdPictureAhead> ahead;
    bool decodedFull = false;
    QSharedPointer<QRectF> imageExtent;
    // The Boundary as the last paint's painter saw it, before the offset.
    QRectF paintedBoundary;
};

#endif // OFDGRAPHICSIMAGE_H
