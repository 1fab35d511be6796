#ifndef CSHADOW_H
#define CSHADOW_H

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>

// A soft drop shadow: the widget's shape, blurred and tinted, drawn under it.
class CShadow : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit CShadow(QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

    // A Gaussian-like blur (three box passes per direction) of every channel
    // of the premultiplied image; what spreads past the border is lost.
    static QImage blurImage(const QImage& source, qreal radius);

    double distance = 4.0;
    double blurRadius = 8.0;
    QColor color = QColor(0, 0, 0, 10);

protected:
    void draw(QPainter* painter) override;
};

#endif // CSHADOW_H
