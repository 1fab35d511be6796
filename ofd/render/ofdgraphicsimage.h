#ifndef OFDGRAPHICSIMAGE_H
#define OFDGRAPHICSIMAGE_H

#include "ofd/render/ofdgraphicsitem.h"

#include <QImage>
#include <QSharedPointer>

class OfdPageItemImage;

// Draws one "ImageObject": its multimedia resource, decoded at the first
// paint and kept, stretched over the unit square of the object's CTM.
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

    // Decodes the resource; false (and no image) when it is missing, not a
    // format Qt reads (JBIG2 among them) or too large.
    bool CreateImage();
    void PaintImage(QPainter* painter);

    bool IsEnabled() const { return enabled; }
    QSharedPointer<QImage> GetImage() const { return image; }

    // Decodes image bytes with the size check above; a null image on failure.
    static QImage DecodeImage(const QByteArray& bytes);

private:
    OfdPageItemImage* GetImageItem() const;

    bool enabled = true;
    bool firstPaint = true;
    QSharedPointer<QImage> image;
    QSharedPointer<QRectF> imageExtent;
};

#endif // OFDGRAPHICSIMAGE_H
