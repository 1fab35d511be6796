#ifndef OFDGRAPHICSSEAL_H
#define OFDGRAPHICSSEAL_H

#include "ofd/render/ofdgraphicsitem.h"

#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>

class QTransform;

class OfdGraphicsSealTip;
class OfdSignatureCheckInfo;
class OfdSignatureStampAnnot;
class OfdXmlSignature;

// One stamp of a signature drawn on its page (stacking slot 0, the top): the
// seal's picture fitted to the stamp's Boundary, cut to its Clip and
// multiplied into the page. A riding seal has one stamp per page, each with
// the Clip of its share of the picture. Hovering shows the verification tip.
//
// A seal whose picture cannot be shown (undecodable, or not yet renderable)
// draws an empty frame with its verification result instead.
class OfdGraphicsSeal : public OfdGraphicsItem
{
    Q_OBJECT
public:
    OfdGraphicsSeal();
    ~OfdGraphicsSeal() override;

    void SetSeal(QSharedPointer<OfdXmlSignature> signature, QSharedPointer<OfdSignatureStampAnnot> stamp);
    QSharedPointer<OfdXmlSignature> GetSignature() const { return signature; }
    QSharedPointer<OfdSignatureStampAnnot> GetStampAnnot() const { return stamp; }

    // Shown unless the layers panel's choice for the page leaves this
    // signature's seal unchecked.
    bool IsPageLayerVisible() override;
    // The picture's white leaves the page as it was.
    bool IsMultiplied() const override { return true; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Scene pixels: the Boundary, cut to the Clip (relative to the Boundary);
    // empty for a stamp not drawn: one whose Boundary or Clip is not finite
    // or passes the largest page.
    QRectF GetTargetBoundary() const;
    // Picture pixels: all of it, or the share of it that the part of the
    // Boundary inside the Clip is.
    QRectF GetSourceBoundary(const QSize& picture) const;
    // Device pixels the whole picture covers (the Boundary) under that
    // transformation from scene coordinates.
    QSizeF GetShownPictureSize(const QTransform& toDevice) const;

    // Makes the tip on first use (into this item's scene) and shows it
    // within area (scene coordinates: the part of the page in view), away
    // from the pointer; an empty area: anywhere on the page. Hovered
    // through a view, the tip shows in that view's viewport only.
    void ShowSealTip(const QRectF& area = QRectF(), const QPointF& pointer = QPointF(),
                     QWidget* viewport = nullptr);
    // The part of the scene that the view whose viewport is given shows on
    // screen, after every enclosing widget's clip (a page of a scrolled
    // document is partly out of sight); empty without a graphics view.
    static QRectF VisibleSceneArea(QWidget* viewport);
    OfdGraphicsSealTip* GetSealTip() const { return tip; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    OfdGraphicsSealTip* CreateVisualSealTip();
    // The signature's verification record, made once.
    QSharedPointer<OfdSignatureCheckInfo> GetCheckInfo();
    void PaintEmptyFrame(QPainter* painter, const QRectF& target);
    // Decodes at once the raster pictures, not held, of this seal and the
    // seals of its page drawn after it by the painter (within its clip).
    void DecodeScenePictures(QPainter* painter);

    QSharedPointer<OfdXmlSignature> signature;
    QSharedPointer<OfdSignatureStampAnnot> stamp;
    mutable QSharedPointer<QRectF> targetRect;
    // Scene pixels of the Boundary, as the picture covers it.
    mutable QSizeF boundarySize;
    // The source as a share of the picture (1 x 1 for all of it), set with
    // targetRect.
    mutable QRectF sourceShare;
    QSharedPointer<OfdSignatureCheckInfo> checkInfo;
    OfdGraphicsSealTip* tip = nullptr;
};

#endif // OFDGRAPHICSSEAL_H
