#ifndef OFDGRAPHICSSEALTIP_H
#define OFDGRAPHICSSEALTIP_H

#include "ofd/render/ofdgraphicsitem.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

// One row of the seal tip.
class TextPairInfo
{
public:
    QString label;
    QColor labelColor = Qt::black;
    QString value;
    QColor valueColor = Qt::black;
};

// The measured layout of the tip's table.
class SealTipRectManage
{
public:
    void Clear();
    // The widest label and value; 0 when there are none.
    qreal GetWidthColum1() const;
    qreal GetWidthColum2() const;
    // From the start point to the furthest right and bottom edge of the
    // labels and values (the header is not counted).
    QRectF GetBoundary() const;
    qreal GetWidth() const { return GetBoundary().width(); }
    qreal GetHeight() const { return GetBoundary().height(); }

    QRectF headerRect;
    QPointF startPoint;
    QList<QRectF> column1;
    QList<QRectF> column2;
};

// The family of the tip's texts.
extern const char* const sealTipFontName;

// The table of a seal's verification details shown while the seal is
// hovered: a header over rows of labels and values. It keeps its size on
// screen whatever the zoom and stays inside the part of the page in view.
class OfdGraphicsSealTip : public OfdGraphicsItem
{
    Q_OBJECT
public:
    OfdGraphicsSealTip();
    ~OfdGraphicsSealTip() override;

    // Sets the table's top-left corner and the centre of scaling.
    void SetStartPoint(const QPointF& point);
    QPointF GetStartPoint() const { return startPoint; }
    void SetHeader(const QString& text) { header = text; }
    QString GetHeader() const { return header; }
    // Longer values are cut to this many characters; -1: no limit.
    void SetTextMaxLen(int length) { textMaxLen = length; }
    void AddText(const QString& label, const QString& value, const QColor& labelColor = Qt::black,
                 const QColor& valueColor = Qt::black);
    const QList<QSharedPointer<TextPairInfo> >& GetRows() const { return rows; }
    QRectF GetTableRect() const { return tableRect; }

    // Scales the tip by 1 / the page's zoom around its origin.
    void InitShow();
    // The viewport of the view the seal was hovered in: the tip belongs to
    // that view and paints nowhere else (the page's thumbnail shows the same
    // scene, page images paint it too). Null: only where the scene is
    // painted without a view.
    void SetShownOn(QWidget* viewport) { shownOn = viewport; }
    // Where the table may lie, in scene coordinates, and where the pointer
    // is: below the start point as far as there is room, else above the
    // pointer, as tooltips open. An empty area: the page, the pointer at the
    // start point. Places the table anew at the next paint.
    void SetShowArea(const QRectF& area, const QPointF& pointer);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Lays the table out (invisibly) and fixes its rectangle.
    void CalTipRect(QPainter* painter);
    // The measuring pass (measure) or the drawing pass.
    void DrawText(QPainter* painter, bool measure);
    // How far the start point must move for the table to lie inside the
    // show area (the page without one).
    void CalPosDelta(float& dx, float& dy) const;
    // Moves the start point by that; false when it stays.
    bool AdjustPos();

private:
    QRectF tableRect;
    QPointF originPoint;
    QPointF startPoint;
    // Scene coordinates; empty: the page.
    QRectF showArea;
    QPointF pointerPoint;
    QString header;
    QList<QSharedPointer<TextPairInfo> > rows;
    QSharedPointer<SealTipRectManage> rectManage;
    int textMaxLen = -1;
    QPointer<QWidget> shownOn;
};

#endif // OFDGRAPHICSSEALTIP_H
