#ifndef OFDGRAPHICSITEMPARENT_H
#define OFDGRAPHICSITEMPARENT_H

#include <QRectF>
#include <QSharedPointer>
#include <QTransform>

class OfdGraphicsItem;
class PageAnnot;
class QPainter;
class XmlNode;

// A group shared by the items drawn for one container: a CompositeObject of
// page content, or the appearance of one file annotation. It gives its items
// the container's offset and clip, painter settings and visibility. Groups
// nest: every operation applies the outer group first, then its own.
class OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParent();
    virtual ~OfdGraphicsItemParent();

    // The stacking slot (EN_GraphicsLayerIndex) of the group's items.
    virtual int GetVisualLayer() = 0;
    // Combines the container's frame (CombineFrame) into the item transform
    // of an item that draws in its own coordinates.
    void Transfer(OfdGraphicsItem* item);
    // Combines the container's frame, the offset to its Boundary origin and
    // its CTM (outer groups first), into a transform of the item's
    // coordinates: what SetPainterTransferAndClip does to the painter.
    virtual void CombineFrame(QTransform& frame) = 0;
    virtual void SetPainterProperty(QPainter* painter) = 0;
    // Translates the painter by the container's Boundary origin and clips to
    // its size (outer groups first).
    virtual void SetPainterTransferAndClip(QPainter* painter) = 0;
    virtual bool IsVisible() { return true; }
    // How much of what the group itself holds shows (0 to 1): a composite
    // object's Alpha; the groups around it have their own.
    virtual double GetOwnOpacity() const { return 1.0; }
    // The group's items are multiplied into what lies below them (here or
    // in an outer group).
    virtual bool IsMultiplied() const { return !outerGroup.isNull() && outerGroup->IsMultiplied(); }
    // The box (page pixels) of the group that multiplies, which its items
    // are clipped to; false when that group has none.
    virtual bool GetMultipliedBox(QRectF& box) const
    {
        return !outerGroup.isNull() && outerGroup->GetMultipliedBox(box);
    }

    void SetOuterGroup(const QSharedPointer<OfdGraphicsItemParent>& group) { outerGroup = group; }
    QSharedPointer<OfdGraphicsItemParent> GetOuterGroup() const { return outerGroup; }
    // The same without a reference of its own, for walks done at every
    // paint.
    const OfdGraphicsItemParent* OuterGroup() const { return outerGroup.data(); }
    // Groups around this one (its outer group, that one's, ...).
    int GetOuterGroupCount() const;

    // The annotation group's id from the document's counter; -1 otherwise.
    int id = -1;
    // The annotation panel's check; composite groups stay visible.
    bool visible = true;

protected:
    // Applies a Boundary in pixels: translation to its origin, clip to its size.
    static void TranslateAndClip(QPainter* painter, const QRectF& boundary);
    // Combines a translation to the Boundary's origin into a frame.
    static void TranslateFrame(QTransform& frame, const QRectF& boundary);

    QSharedPointer<OfdGraphicsItemParent> outerGroup;
};

// The group of one CompositeObject: its Boundary places and clips the content
// of the composite graphic unit, and its CTM maps the unit's space into the
// Boundary (generators commonly scale units drawn in points this way).
class OfdGraphicsItemParentCompositeObject : public OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParentCompositeObject();
    ~OfdGraphicsItemParentCompositeObject() override;

    void SetXmlNode(QSharedPointer<XmlNode>& element)
    {
        node = element;
        frameRead = false;
    }
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }

    int GetVisualLayer() override;
    void CombineFrame(QTransform& frame) override;
    void SetPainterProperty(QPainter* painter) override;
    void SetPainterTransferAndClip(QPainter* painter) override;
    // The composite object's Alpha.
    double GetOwnOpacity() const override;

    // The element's Boundary in pixels; false when missing or without area.
    bool GetAppearanceBoundary(QRectF& rect) const;
    // The element's CTM (translation in pixels); false when it has none.
    bool GetCTMTransform(QTransform& transform) const;

private:
    // Every paint of every item inside the composite asks for its frame:
    // the attributes are read once, at the first request.
    void ReadFrame() const;

    QSharedPointer<XmlNode> node;
    mutable bool frameRead = false;
    mutable bool hasBoundary = false;
    mutable QRectF boundaryPixels;
    mutable bool hasCtm = false;
    mutable QTransform ctmTransform;
    mutable double opacity = 1.0;
};

// The group of one file annotation: its appearance's Boundary places and
// clips the appearance's objects, highlights are multiplied into the page
// and stacked with the page's Foreground, and the annotation's own Visible
// setting hides them. The id and visible flag are the annotation panel's.
class OfdGraphicsItemParentAnnot : public OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParentAnnot();
    ~OfdGraphicsItemParentAnnot() override;

    void SetAnnot(const QSharedPointer<PageAnnot>& pageAnnot)
    {
        annot = pageAnnot;
        frameRead = false;
    }
    QSharedPointer<PageAnnot> GetAnnot() const { return annot; }

    // 1 (with the page's Foreground) for highlights, else 3.
    int GetVisualLayer() override;
    void CombineFrame(QTransform& frame) override;
    // Highlights are multiplied into what lies below them.
    void SetPainterProperty(QPainter* painter) override;
    void SetPainterTransferAndClip(QPainter* painter) override;
    // The annotation's Visible setting in the file.
    bool IsVisible() override;
    // Highlights.
    bool IsMultiplied() const override;
    // A highlight's appearance Boundary.
    bool GetMultipliedBox(QRectF& box) const override;

    // The appearance's Boundary in pixels; false without an appearance or
    // when the Boundary is missing or has no area.
    bool GetAppearanceBoundary(QRectF& rect) const;

private:
    // Every paint of every item of the appearance asks for the Boundary, the
    // highlight and the Visible setting: they are read once, at the first
    // request.
    void ReadFrame() const;

    QSharedPointer<PageAnnot> annot;
    mutable bool frameRead = false;
    mutable bool hasBoundary = false;
    mutable QRectF boundaryPixels;
    mutable bool highlight = false;
    mutable bool annotVisible = true;
};

#endif // OFDGRAPHICSITEMPARENT_H
