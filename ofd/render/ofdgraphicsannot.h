#ifndef OFDGRAPHICSANNOT_H
#define OFDGRAPHICSANNOT_H

#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/ofdsceneannotopers.h"

#include <QDateTime>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

#include <cmath>
#include <functional>

class QPainter;
class OfdAnnotDataItem;
class OfdPageScene;
class XmlNode;

// Kinds of annotation the user can draw.
enum EN_AnnotType {
    AnnotType_None = 0,
    AnnotType_Line = 1,
    AnnotType_Arrow = 2,
    AnnotType_Rect = 3,
    AnnotType_Ellipse = 4,
    AnnotType_Pen = 5,
    AnnotType_Text = 6,
    AnnotType_Polyline = 7,
    AnnotType_Polygon = 8,
    AnnotType_Cloud = 9,
    AnnotType_Highlight = 10,
    AnnotType_Squiggly = 11,
    AnnotType_Underline = 12,
    AnnotType_StrikeOut = 13,
    AnnotType_Link = 14,
};

// The base of the annotations drawn on a page in the view. The page scene
// has the view's annotation tools (OfdSceneAnnotOpers) make one per drawing
// gesture, feeds it the mouse until IsDrawEnd(), keeps
// it among the page's new annotations and asks it for its "Annot" element
// when the page is saved. Coordinates are scene pixels at zoom 1.
class OfdGraphicsAnnot : public OfdGraphicsItem
{
    Q_OBJECT
public:
    OfdGraphicsAnnot();
    ~OfdGraphicsAnnot() override;

    // The kind a drawing mode (4 to 17) makes; 0 for any other mode.
    static EN_AnnotType ToAnnotType(EN_OfdViewType mode);
    // Text-markup kinds (10 to 13) take the character boxes under the drag.
    static bool IsTextMarkup(int kind) { return kind >= AnnotType_Highlight && kind <= AnnotType_StrikeOut; }

    // Keeps the view's selection set and takes the item's serial from it.
    void SetOper(OfdSceneAnnotOpers* opers);
    int GetSerial() const { return serial; }

    // The annotation's object ID, -1 until the page scene numbers it.
    void SetId(int value) { id = value; }
    int GetId() const { return id; }
    // The annotation panel's check; a hidden item paints nothing.
    void SetAnnotVisible(bool value) { visible = value; }
    bool IsAnnotVisible() const { return visible; }
    // The page scene that made the item.
    void SetOwnerScene(OfdPageScene* pageScene) { ownerScene = pageScene; }
    OfdPageScene* GetOwnerScene() const { return ownerScene; }
    QString GetCreator() const { return creator; }
    QDateTime GetCreated() const { return created; }
    void SetMoveStart(const QPointF& point) { moveStart = point; }
    QPointF GetMoveStart() const { return moveStart; }

    virtual int GetAnnotType() { return AnnotType_None; }
    virtual QString GetTypeText() const { return QString(); }
    virtual QString GetSubtypeText() const { return QString(); }
    // A new "Annot" element describing the item; null when nothing is saved.
    virtual QSharedPointer<XmlNode> GetXmlNode() const { return QSharedPointer<XmlNode>(); }
    // The document would get nothing of the item as it stands (a text box
    // empty, a shape of one click, a link without a target): it counts as
    // no change, and a text box so left leaves the page when the user moves
    // on.
    virtual bool WritesNothing() const { return GetXmlNode().isNull(); }
    // How far what the item draws reaches beyond the points the mouse gives
    // it, in scene pixels. The page holds those points that far inside its
    // edges, so all the item draws stays on the page.
    virtual double EdgeReach() const { return 0; }
    // Where the points of the drawing may go, in the item's coordinates:
    // the page less the reach. Null off a page.
    QRectF HeldArea() const;
    // Scene pixels from the point to the item; 1e10 for kinds never picked.
    virtual double GetDistance(const QPointF& point) const;
    // The item's box in its own coordinates.
    virtual QRectF GetBox() const;
    virtual void SetTextRect(QList<QRectF>& rects) { Q_UNUSED(rects) }
    virtual void EndAnnotDraw() {}
    virtual void OnMouseDown(QPointF point);
    virtual void OnMouseMove(bool leftButton, QPointF point);
    virtual void OnMouseRlease(QPointF point);
    virtual void OnMouseDoubleClick(QPointF point);
    virtual QPointF GetStartPoint() { return startPoint; }
    virtual QPointF GetEndPoint() { return endPoint; }
    virtual bool IsDrawEnd() { return drawEnd; }

    // A press and release closer than this (scene pixels) in both
    // directions are a click, not a drag.
    static constexpr double ClickDistance = 4;
    // The start and end points are a click apart.
    bool IsClick() const
    {
        return std::abs(endPoint.x() - startPoint.x()) < ClickDistance
               && std::abs(endPoint.y() - startPoint.y()) < ClickDistance;
    }

    // The point in scene coordinates (the item's displacement added).
    QPointF sceneOffset(const QPointF& point) const { return point + pos(); }

    // ---- shared by the kinds
    // Red, 1.5 pixels wide.
    static QSharedPointer<QPen> CreatePen();
    static double Distance(const QPointF& a, const QPointF& b);
    // From p to the segment a-b.
    static double Distance(const QPointF& p, const QPointF& a, const QPointF& b);
    static const double DrawPoint_r;
    static const double DrawEndPoint_r;
    static const double DrawBorder_r;
    static void DrawPoint(QPainter* painter, const QPointF& p);
    static void DrawPoint(QPainter* painter, const QPointF& p, const QPointF& q);
    static void DrawPoint(QPainter* painter, const QList<QPointF>& points);
    static void DrawEndPoint(QPainter* painter, const QPointF& p);
    static void DrawEndPoint(QPainter* painter, const QPointF& p, const QPointF& q);
    static void DrawEndPoint(QPainter* painter, const QList<QPointF>& points);
    static void DrawLine(QPainter* painter, const QList<QPointF>& points);
    static void DrawBorder(QPainter* painter, const QRectF& rect);
    static void DrawRect(QPainter* painter, const QRectF& rect);
    static void DrawPolygon(QPainter* painter, const QList<QPointF>& points, bool closed);
    static void DrawStartFlag(QPainter* painter);

    // Numbers of the saved XML: six significant digits, shortest form.
    static QString Num(double value) { return QString::number(value, 'g', 6); }
    // A point as "x y" in those numbers.
    static QString NumPoint(const QPointF& p) { return Num(p.x()) + QLatin1Char(' ') + Num(p.y()); }
    // The "Annot" element with Type, Subtype, ID, Creator and LastModDate
    // and its "Appearance"
    // with the Boundary (millimetres); the appearance is returned through
    // appearance.
    QSharedPointer<XmlNode> CreateAnnotNode(const QRectF& boundaryMM, QSharedPointer<XmlNode>& appearance) const;
    // The box over points (millimetres) widened by margin on every side,
    // its left and top clamped at 0.
    static QRectF MarginBox(const QList<QPointF>& pointsMM, double margin);
    // The whole "Annot" of a stroked shape: one PathObject whose path is
    // made by path from the points relative to the Boundary's corner.
    // Null when there is no point.
    QSharedPointer<XmlNode> CreatePathAnnot(const QList<QPointF>& pointsMM, const QPen& pen, double marginMM,
                                            const std::function<QString(const QPointF& origin)>& path) const;
    // The ID of the index-th object the item writes: every object takes its
    // own number from the document's counter (kept for later saves), so no
    // other object of the document can have it.
    int ObjectId(int index) const;

    // Leaves the page: the scene takes it out of the new annotations and out
    // of the scene (it is kept, hidden, until the scene goes).
    void RemoveFromScene();
    // The annotation panel's row for the item.
    QSharedPointer<OfdAnnotDataItem> CreateAnnotData();

protected:
    // The item's pen, made on first use (painting, saving, hit tests).
    const QPen& Pen() const
    {
        if (pen.isNull())
            pen = CreatePen();
        return *pen;
    }
    // Whether paint draws anything: the panel's check and the page's layers.
    bool IsPainted() { return visible && IsVisible(); }
    // Selected in the view: its handles are drawn there, not in a page
    // image, an export or on paper.
    bool IsSelected();

    mutable QSharedPointer<QPen> pen;
    OfdSceneAnnotOpers* oper = nullptr;
    int serial = 0;
    int id = -1;
    bool visible = true;
    OfdPageScene* ownerScene = nullptr;
    QString creator;
    QDateTime created;
    QPointF moveStart;
    QPointF startPoint;
    QPointF endPoint;
    bool drawEnd = false;
    bool doubleClicked = false;

private:
    mutable QList<int> objectIds;
};

#endif // OFDGRAPHICSANNOT_H
