#ifndef OFDGRAPHICSANNOTSHAPE_H
#define OFDGRAPHICSANNOTSHAPE_H

#include "ofd/render/ofdgraphicsannot.h"

// The two-point kinds, each drawn with one drag from the press to the
// release: a line, an arrow, a rectangle and an ellipse (the last two in the
// box the drag spans). A click without a drag draws nothing: the item leaves
// the page, and the document is as it was.
class OfdGraphicsAnnotTwoPoint : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    void EndAnnotDraw() override;
    bool WritesNothing() const override { return IsClick(); }
    double EdgeReach() const override { return PenReach(Pen()); }
};

class OfdGraphicsAnnotLine : public OfdGraphicsAnnotTwoPoint
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Line; }
    QString GetTypeText() const override { return QStringLiteral("Path"); }
    QString GetSubtypeText() const override { return QStringLiteral("Line"); }
    QSharedPointer<XmlNode> GetXmlNode() const override;
    double GetDistance(const QPointF& point) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class OfdGraphicsAnnotArrow : public OfdGraphicsAnnotTwoPoint
{
    Q_OBJECT
public:
    // How far the wings sit behind the tip, and off the shaft.
    static const int ArrowLen_X = 28;
    static const int ArrowLen_Y = 14;

    int GetAnnotType() override { return AnnotType_Arrow; }
    QString GetTypeText() const override { return QStringLiteral("Path"); }
    QString GetSubtypeText() const override { return QStringLiteral("Arrow"); }
    QSharedPointer<XmlNode> GetXmlNode() const override;
    double GetDistance(const QPointF& point) const override;
    void OnMouseDown(QPointF point) override;
    // The tip follows the mouse; where the head would reach off the page,
    // the arrow is nudged inside (Hold).
    void OnMouseMove(bool leftButton, QPointF point) override;
    void OnMouseRlease(QPointF point) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void CalArrowPoint();
    QRectF CalBoundingRect(float margin) const;
    QPointF GetWing1() const { return wing1; }
    QPointF GetWing2() const { return wing2; }

private:
    // The arrow from the press to the point, held in the area its points
    // may take: an arrow whose head would reach over an edge (one drawn
    // along it) moves inside as far as that takes, its length and
    // direction kept; one too large for the area is first shortened
    // towards its start.
    void HoldTip(const QPointF& point);
    // The wings for the tip where it is.
    void SetWings();
    // The rectangle of the shaft and the head.
    QRectF Extent() const;

    // Where the drag began, before the arrow was moved inside.
    QPointF pressPoint;
    QPointF wing1;
    QPointF wing2;
};

class OfdGraphicsAnnotRect : public OfdGraphicsAnnotTwoPoint
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Rect; }
    QString GetTypeText() const override { return QStringLiteral("Path"); }
    QString GetSubtypeText() const override { return QStringLiteral("Rectangle"); }
    QSharedPointer<XmlNode> GetXmlNode() const override;
    double GetDistance(const QPointF& point) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class OfdGraphicsAnnotEllipse : public OfdGraphicsAnnotTwoPoint
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Ellipse; }
    QString GetTypeText() const override { return QStringLiteral("Path"); }
    QString GetSubtypeText() const override { return QStringLiteral("Ellipse"); }
    QSharedPointer<XmlNode> GetXmlNode() const override;
    // Measured along the ray from the centre through the point.
    double GetDistance(const QPointF& point) const override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

#endif // OFDGRAPHICSANNOTSHAPE_H
