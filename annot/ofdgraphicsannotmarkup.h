#ifndef OFDGRAPHICSANNOTMARKUP_H
#define OFDGRAPHICSANNOTMARKUP_H

#include "ofd/render/ofdgraphicsannot.h"

#include <QColor>

// Groups character rectangles into text rows: a rectangle joins the row
// whose last rectangle's vertical centre is nearest, measured in heights,
// when that is below half a height; otherwise it starts a row. Rectangles
// are taken in the order they were added (the page's text order).
class RectRowClassify
{
public:
    void Clear() { rects.clear(); }
    void AddRect(const QRectF& rect) { rects.append(rect); }
    // Appends one rectangle per row, the union of its rectangles, in the
    // order the rows were started.
    void GetRectByRow(QList<QRectF>& rows) const;

private:
    QList<QRectF> rects;
};

void AddToRowRect(const QRectF& rect, QList<QList<QRectF>*>& rows);

// Yellow over the characters dragged across.
class QGraphicsTextHighlight : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    int GetAnnotType() override { return AnnotType_Highlight; }
    QString GetTypeText() const override { return QStringLiteral("Highlight"); }
    QString GetSubtypeText() const override { return QStringLiteral("Highlight"); }
    // Null over no character.
    QSharedPointer<XmlNode> GetXmlNode() const override;
    // From the point to the nearest character box marked, 0 on one.
    double GetDistance(const QPointF& point) const override;
    void SetTextRect(QList<QRectF>& rects) override;
    // Over no character.
    bool WritesNothing() const override { return textRects.isEmpty(); }
    // Over no character, the annotation leaves the page.
    void EndAnnotDraw() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The text stays readable under the yellow.
    bool IsMultiplied() const override { return true; }

    const QList<QRectF>& GetTextRects() const { return textRects; }

private:
    QColor color = QColor(255, 255, 0, 255);
    QList<QRectF> textRects;
    QRectF bounds;
};

// A red line under (11 squiggly, 12 underline) or through (13 strike-out)
// every row of the characters dragged across.
class QGraphicsAnnotTextLine : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    static constexpr double UnderlineOffset = 2.0;
    static constexpr double SquiggleOffset = 3.5;

    explicit QGraphicsAnnotTextLine(int kind = 0) : kind(kind) {}

    int GetAnnotType() override { return kind; }
    QString GetTypeText() const override { return QStringLiteral("Highlight"); }
    QString GetSubtypeText() const override;
    // Null over no character.
    QSharedPointer<XmlNode> GetXmlNode() const override;
    // From the point to the nearest character box marked or line drawn.
    double GetDistance(const QPointF& point) const override;
    void SetTextRect(QList<QRectF>& rects) override;
    // Over no character.
    bool WritesNothing() const override { return rowRects.isEmpty(); }
    void EndAnnotDraw() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    bool IsMultiplied() const override { return true; }

    // Start and end of the line of every row.
    void GetLinePoint(QList<QPointF>& points) const;
    static QList<QPointF> CreateSquigglyPoint(const QPointF& from, const QPointF& to);
    static void DrawSquiggly(QPainter* painter, const QPointF& from, const QPointF& to);
    const QList<QRectF>& GetRowRects() const { return rowRects; }

private:
    int kind;
    QRectF bounds;
    RectRowClassify classify;
    QList<QRectF> rowRects;
    QList<QRectF> textRects;
};

#endif // OFDGRAPHICSANNOTMARKUP_H
