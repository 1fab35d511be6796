#ifndef OFDGRAPHICSCOVER_H
#define OFDGRAPHICSCOVER_H

#include <QGraphicsObject>

// A page-sized rectangle of the page padding colour that a page scene can
// lay over its page (z-value 1000) to hide the content.
class OfdGraphicsCover : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit OfdGraphicsCover(QGraphicsItem* parent = nullptr);
    ~OfdGraphicsCover() override;

    void SetWidth(double value) { prepareGeometryChange(); width = value; }
    void SetHeight(double value) { prepareGeometryChange(); height = value; }
    // The page widened by 2 pixels to the right and bottom.
    QRectF GetDrawRect() const { return QRectF(0, 0, width + 2, height + 2); }

    QRectF boundingRect() const override { return GetDrawRect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

private:
    double width = 1000.0;
    double height = 2000.0;
};

#endif // OFDGRAPHICSCOVER_H
