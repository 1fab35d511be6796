#ifndef OFDGRAPHICSNEWSEAL_H
#define OFDGRAPHICSNEWSEAL_H

#include <QGraphicsObject>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class OES_SealConfig;
struct RidingSealStamp;
class OfdGraphicsNewSeal;
class OfdPageScene;

// What a seal preview tells the other previews of the document: it moved
// (1), or previews are to be deleted: itself (2), its group (3), all (4).
class NewSealEventInfo
{
public:
    enum { Event_Moved = 1, Event_DeleteSeal = 2, Event_DeleteGroup = 3, Event_DeleteAll = 4 };

    int type = 0;
    OfdGraphicsNewSeal* sender = nullptr;
    QSharedPointer<OES_SealConfig> config;
    // The move's step in pixels; travels with the event, read by no one.
    float dx = 0;
    float dy = 0;
};

// A seal chosen for signing, shown on its page before the document is
// signed: the seal picture at its real size, multiplied into the page. The
// user drags it into place; it writes every move into its configuration's
// position, which the signing later reads. The item itself stays at (0, 0);
// only its seal rectangle moves. A free or keyword seal keeps at least 20
// pixels of itself on the page; a riding seal stays flush with its edge and
// wholly on the page along it.
class OfdGraphicsNewSeal : public QGraphicsObject
{
public:
    OfdGraphicsNewSeal();
    ~OfdGraphicsNewSeal() override;

    // Kept shared, not copied: the preview edits its position in place.
    void SetSealInfo(const QSharedPointer<OES_SealConfig>& config);
    QSharedPointer<OES_SealConfig> GetSealConfig() const { return sealConfig; }
    bool IsInGroup(const QString& groupId) const;
    // A linked preview of the same group moved: take its place.
    void DealNewSealEvent(const QSharedPointer<NewSealEventInfo>& event);
    OfdPageScene* GetPageScene() const;
    // Whether the picture has been decoded: until then (or when it cannot
    // be) the preview draws nothing and is never under the mouse (shape).
    bool HasPicture() const { return !picture.isNull(); }
    // Scene pixels: the position's corner, the seal's size cut to whole pixels.
    QRectF GetSealRect() const;
    // Scene pixels: what the preview shows, where the signing will stamp
    // it: the seal, or for a riding seal the strip of it that this page
    // will carry (RidingSealStampOnPage), flush with the edge.
    QRectF GetShownRect() const;
    // Moves by (dx, dy) pixels, keeps the seal on its page and tells the
    // group when linked.
    void MoveSeal(float dx, float dy);
    // Gives a preview that was never painted (its page not yet shown) the
    // first place it would show at, so that signing puts the seal where the
    // user will see it rather than in the page's corner.
    void PlaceIfUnplaced();

    QRectF boundingRect() const override;
    // Empty without a picture: the placeholder extent is larger than the
    // page, and a preview that shows nothing must leave the page to the mouse.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Menu entries.
    void ActionLink();
    void ActionSign();
    void ActionDeleteSeal();
    void ActionDeleteGroupSeal();
    void ActionDeleteAllSeal();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool CreateImage();
    // The first place, from the placement type, once the page is known.
    void InitSealLocation();
    void AdjustSealPostion();
    void ShowSealTip(QPainter* painter);
    void ShowContextMenu(const QPoint& screenPos);
    void SendDeleteEvent(int type);
    bool IsRidingSeal() const;
    // A riding seal's stamp on this page, in millimetres; a preview outside
    // a document's page counts as the only page.
    RidingSealStamp RidingStamp() const;

    QSharedPointer<OES_SealConfig> sealConfig;
    QSharedPointer<QImage> picture;
    bool pictureTried = false;
    bool hovered = false;
    // The viewport the pointer hovers the preview in: the tip shows there.
    QPointer<QWidget> hoverWidget;
    QRectF sealRect;
    QRectF tipRect;
    bool dragging = false;
    double lastX = 0;
    double lastY = 0;
};

#endif // OFDGRAPHICSNEWSEAL_H
