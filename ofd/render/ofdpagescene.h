#ifndef OFDPAGESCENE_H
#define OFDPAGESCENE_H

#include "ofd/render/ofdopacitylayer.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/textselecttextmanage.h"

#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

class AnnotItemChangeInfo;
class GraphicsItemLayerManage;
class OfdAnnotDataItem;
class OfdAnnotDataPage;
class OfdFileManageBase;
class OfdGraphicsAnnot;
class OfdGraphicsCover;
class OfdGraphicsItem;
class OfdGraphicsText;
class OfdTemplateInfo;
class OfdXmlAnnotation;
class OfdXmlAnnotationManage;
class OfdXmlPage;
class PageAnnot;
class PageLayerSelectInfo;
class QIODevice;
class XmlNode;
struct MouseMoveRecord;

// Mouse, selection, search and seal previews of the reading view.
class AnnotLinkParamCallback;
class NewSealEventInfo;
class OfdSceneAnnotOpers;
class OfdGraphicsNewSeal;
class OfdPageSceneCallback;
class OfdTextSearchManage;
class OfdTextSearchResult;
class QGraphicsObject;
class QGraphicsSceneMouseEvent;
class QKeyEvent;

// The items drawn for one page object (custom-tag highlight).
class OfdVisualItemGroup
{
public:
    QList<OfdGraphicsItem*> items;
};

// Which text items of a scene are laid out: characters exist only then, so
// a search asked for before waits for all of them.
class OfdTextSearchRecord
{
public:
    void AddGraphicsItem(int graphicId) { registered.insert(graphicId, 0); }
    void SetGraphicsItemPaintOver(int graphicId)
    {
        if (registered.contains(graphicId))
            painted.insert(graphicId, 0);
    }
    bool IsAllPaintOver() const { return painted.size() == registered.size(); }

private:
    QHash<int, int> registered;
    QHash<int, int> painted;
};

// The graphics scene of one page, in screen pixels at zoom 1 (the view
// applies zoom and rotation). Made empty by the page widget; the first
// TryCreateScene reads the page size, the first TryCreateScene(true) builds
// one item per page object in stacking order, once. The page's paper is the
// white background, not an item.
class OfdPageScene : public QGraphicsScene
{
    Q_OBJECT
public:
    // A page side longer than this many pixels (at zoom 1) is cut there: a
    // box of kilometres, or 1e308 mm, would otherwise reach every int
    // conversion of sizes downstream. A box of no finite size gives an
    // empty page.
    static constexpr int MaxPageSidePixels = 1000000;
    // Page images (export, thumbnails, print, benchmarks) hold at most this
    // many pixels (256 MB; an A4 page at 600 dpi holds 35 million); larger
    // ones are drawn at a lower zoom (BoundedImageZoom).
    static constexpr qint64 MaxPageImagePixels = 64000000;
    // The images of one page hold at most this many pixels decoded, all
    // together (160 MB; a scan of A4 at 600 dpi holds 35 million): each is
    // decoded at about the size it is drawn at, and smaller when the page's
    // share runs out.
    static constexpr qint64 MaxDecodedImagePixels = qint64(40) * 1000 * 1000;
    // The count of the page's decoded image pixels, shared with its image
    // items (which may outlive the scene's own bookkeeping as it is torn
    // down).
    QSharedPointer<qint64> GetDecodedImagePixels() const { return decodedImagePixels; }

    OfdPageScene();
    ~OfdPageScene() override;

    void SetFileMange(const QSharedPointer<OfdFileManageBase>& document);
    // The page by its ID: the first page of that ID where several share it.
    void SetPageId(int id)
    {
        pageId = id;
        byPlace = false;
    }
    // The page by its 0-based place among the document's pages, which tells
    // apart pages of one ID: the scene draws what that Page element names.
    void SetPageIndex(int index)
    {
        pageIndex = index;
        byPlace = true;
    }
    // A null status leaves the previous one.
    void SetViewStatus(const QSharedPointer<OfdPageSceneViewState>& status);

    void TryCreateScene(bool build);
    // A scene of its own for a copy of this page: the same page of the same
    // document, with the annotations this scene shows now (the file's less
    // those deleted, and those drawn, which the copy holds as the file's).
    // What is done on either scene afterwards stays on it.
    QSharedPointer<OfdPageScene> CreateCopy() const;
    // The page's pixel size at zoom 1 as TryCreateScene takes it from a
    // physical box in millimetres: each side finite and at most
    // MaxPageSidePixels, 0 when it is no positive number.
    static QSizeF PixelSizeOf(const QRectF& pageArea);
    // Starts reading the XML of the page and of its templates into trees on
    // workers (and loading the picture readers when the document has
    // pictures): building the page's scene takes the trees from there.
    // Returns the parts being read: the page, then each of its template
    // pages once, in template order. Only for a page about to be built: a
    // tree read ahead is held until its page is built.
    static QList<QSharedPointer<OfdXmlPage> > ReadAhead(const QSharedPointer<OfdFileManageBase>& document,
                                                        int pageIndex);
    bool IsBuilt() const { return built; }
    // The zoom the page will first be drawn at, when it is known before the
    // page is built (a page image): its large pictures then start decoding
    // while the rest is built. Without it, a page seen through a view
    // takes the view's zoom.
    void SetDrawZoom(double zoom) { drawZoom = zoom; }
    // A built page whose items may be dropped: seen through at most one
    // view and holding nothing the user made or chose on it (annotations
    // drawn, changed or being drawn, seal previews, a text selection,
    // highlighted objects, the cover).
    bool IsReleasable() const;
    // Drops the items of a releasable page, with their decoded images and
    // character boxes; the next TryCreateScene(true) builds them again, and
    // a search asked for runs again once they are laid out. The page size,
    // layer choice and search text stay. False, changing nothing, for a
    // page that is not releasable.
    bool ReleaseItems();
    // Every text item is laid out (true once the page is built).
    bool IsTextLaidOut() const;
    // A text item of the scene has been laid out.
    void OnTextItemPaintOver(OfdGraphicsItem* item);
    void UpdateAllItem();
    void ShowPageCover(bool show);

    QSharedPointer<OfdFileManageBase> GetFileMange() const { return fileManage; }
    int GetFileId() const;
    // The page's place among its document's pages; -1 without a document or
    // for an unknown page.
    int GetPageIndex() const;
    QSharedPointer<OfdXmlPage> GetCurXmlPage() const;
    int GetPageID() const;
    QSharedPointer<OfdPageSceneViewState> GetViewStatus() const { return viewStatus; }
    // The brush of a mark over the text: the view's, else the default.
    QBrush GetHighlightBrush(int kind) const;
    float GetViewRate() const;
    // Millimetres.
    double GetPageWidth() const { return pageArea.width(); }
    double GetPageHeight() const { return pageArea.height(); }
    // Pixels at zoom 1, finite and at most MaxPageSidePixels; 0 before the
    // first TryCreateScene.
    double GetPageWidthPixel() const { return pageRect.width(); }
    double GetPageHeightPixel() const { return pageRect.height(); }
    // The page in scene pixels, from (0, 0); empty before the first
    // TryCreateScene.
    QRectF GetPageRect() const { return pageRect; }
    // The zoom, at most the one asked for, at which an image of the page
    // holds at most MaxPageImagePixels; warns when it is lower. The zoom
    // asked for when the page has no size yet; 0 for a zoom that is not a
    // positive number.
    double BoundedImageZoom(double zoom) const;
    QSharedPointer<MouseMoveRecord> GetMouseMoveRecord() const { return mouseRecord; }
    QString GetFontFromEmbedFile(const QString& path) const;
    QByteArray GetFontFromEmbedFileData(const QString& path) const;
    // The annotation panel's check for the annotation with that id.
    bool IsAnnotShowInPage(int id) const;
    bool IsOfdViewType_Select() const;
    // Takes the item out of the scene without deleting it.
    void RemoveVisualItem(OfdGraphicsItem* item);
    // The first annotation item of the scene with that id; null when none.
    OfdGraphicsAnnot* GetGraphicsAnnot(int id) const;
    // An annotation item leaves the page (OfdGraphicsAnnot::RemoveFromScene).
    // It no longer counts as a change: one that goes while it is being drawn
    // (a cancelled link box, a cloud of one click) leaves the document as it
    // was before the press, when nothing else changed it.
    void RemoveNewAddAnnot(OfdGraphicsAnnot* annot);
    // A drawn annotation of this page may have come to write something, or
    // nothing any more (a text box typed in or erased, a shape drawn on):
    // the document counts it as a change exactly while it would be written.
    void FollowWritten(OfdGraphicsAnnot* annot);
    // Grows whenever the user changes what the page shows of the document:
    // an annotation drawn, typed into, moved, removed, shown or hidden, a
    // layer choice. A picture of the page made at one revision shows the
    // page as it is while the revision stays (building or dropping the
    // items changes nothing).
    quint64 GetContentRevision() const { return contentRevision; }
    // The page's items by stacking slot, with its annotation bookkeeping.
    QSharedPointer<GraphicsItemLayerManage> GetLayerManage() const { return layerManage; }

    // The layers panel's choice for this page; null shows everything. Items
    // ask it whenever they paint.
    void SetPageLayerSelectInfo(const QSharedPointer<PageLayerSelectInfo>& info)
    {
        layerSelectInfo = info;
        NoteContentChanged();
    }
    QSharedPointer<PageLayerSelectInfo> GetPageLayerSelectInfo() const { return layerSelectInfo; }
    // The page's annotation files as kept when the scene was built.
    QSharedPointer<OfdXmlAnnotationManage> GetPageAnnotGroup() const { return annotParts; }
    // The id the annotation panel knows a file annotation of this page by:
    // one for the life of the scene, through every release and rebuild of
    // its items, so that rows listed before still name it. -1 without a
    // document.
    int FileAnnotId(const PageAnnot* annot);

    // ---- annotation panel and saving
    // The page's panel record: the file annotations that draw something,
    // then the drawn ones by id. Builds the scene first when the page has
    // annotation files.
    QSharedPointer<OfdAnnotDataPage> CreateOfdAnnotData();
    // Appends the rows of the annotations drawn on the page, by id.
    void CreateEditAnnotData(QList<QSharedPointer<OfdAnnotDataItem> >& rows);
    // A show, hide or delete request of the panel; the page repaints, and
    // after a deletion SignalAnnotChanged tells the panel. False for a
    // deletion that found nothing of the page to delete.
    bool DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo>& request);
    bool IsAnnotExist() const;
    // The page shows other annotations than its files give: drawn ones that
    // write something, ones of the files deleted, hidden or changed, or
    // those a copy was given. A save writes them (GetOldAnnot, GetNewAnnot).
    bool ShowsOwnAnnots() const;
    // What the page's annotation file holds when saved: the file annotations
    // not deleted (those that draw nothing included), then the drawn ones.
    QList<QSharedPointer<XmlNode> > GetOldAnnot() const;
    QList<QSharedPointer<XmlNode> > GetNewAnnot() const;
    // Every "Annot" element of the page's files, without building the scene.
    QList<QSharedPointer<XmlNode> > GetAnnotFromFile() const;
    // The page as an SVG document: its view box the page in pixels at zoom
    // 1, its size the page's own in millimetres, drawn as a page image is
    // (OfdPageRender::Render), clips and all (ClippedSvgGenerator). Builds
    // the page. False when the output cannot be opened, painted on or
    // written.
    bool SaveToSvg(QByteArray& bytes);
    // outOfMemory: whether memory ran out (and the output stopped).
    bool SaveToSvg(QIODevice* device, bool* outOfMemory = nullptr);

    // ---- drawing the document for output
    // Page images, exports, printing and the print preview show the
    // document, not the view's passing marks (selected text, search hits,
    // tagged objects, the handles of selected annotations, seal previews
    // not yet signed): while an OutputDrawing lives they are left out.
    // With multipliedLeftOut, items
    // that multiply their colours into the page (IsMultiplied: seals,
    // highlights) are left out too: the drawer puts them onto a device that
    // cannot multiply (PDF, printers, SVG) from raster patches. Scopes nest;
    // each is one drawing of the page, with a budget of its own for the
    // pictures transparency layers become on a recording device.
    class OutputDrawing
    {
    public:
        explicit OutputDrawing(OfdPageScene& scene, bool multipliedLeftOut = false);
        ~OutputDrawing();
        OutputDrawing(const OutputDrawing&) = delete;
        OutputDrawing& operator=(const OutputDrawing&) = delete;

    private:
        OfdPageScene& scene;
        const bool outputBefore;
        const bool leftOutBefore;
        OfdOpacityLayer::Budget budget;
        OfdOpacityLayer::Budget* const budgetBefore;
    };
    bool IsDrawingOutput() const { return drawingOutput; }
    // The budget of the drawing for output under way; null outside one.
    OfdOpacityLayer::Budget* GetLayerBudget() const { return layerBudget; }
    bool IsLeavingMultipliedOut() const { return multipliedLeftOut; }

    // Every text item of the scene, topmost first. Their character boxes
    // exist once IsTextLaidOut() holds.
    void GetAllGraphicsText(QList<OfdGraphicsText*>& list) const;

    // ---- reading view: mouse, selection, copy
    // Keeps the page widget only when it is a reading-view page (the mouse
    // is handled there only); always keeps the tab's annotation selection set.
    void SetFormOfdPage(OfdPageSceneCallback* view, OfdSceneAnnotOpers* opers);
    OfdPageSceneCallback* GetFormOfdPage() const { return pageView; }
    // The page widget is going while others may keep the scene: it is no
    // longer called (until a widget takes the scene over).
    void ReleaseFormOfdPage(OfdPageSceneCallback* view)
    {
        if (pageView == view)
            pageView = nullptr;
    }
    // Null without a page widget.
    AnnotLinkParamCallback* GetLinkParamCallback() const;

    bool IsDealMouseEvent(QGraphicsSceneMouseEvent* event) const;
    bool IsHitNewSeal(QGraphicsSceneMouseEvent* event) const;
    void DrawAnnotStart(QGraphicsSceneMouseEvent* event);
    // The scene point a drawing takes from the mouse: held inside the page
    // as far as the item's stroke reaches (OfdGraphicsAnnot::HeldArea).
    QPointF HeldPoint(const OfdGraphicsAnnot* annot, const QPointF& point) const;
    void DrawAnnotMove(QGraphicsSceneMouseEvent* event);
    void AnnotMouseRelease(QGraphicsSceneMouseEvent* event);
    void AnnotDoubleClickEvent(QGraphicsSceneMouseEvent* event);
    // Also called by the page widget when the mouse mode changes and before
    // every save; it also drops the text boxes left empty.
    void EndAnnotDraw();
    // Escape: the drawing in progress leaves the page without a shape (a
    // rubber band, a stroke, a drag held). False when nothing is drawn.
    bool CancelAnnotDraw();
    // Text boxes the user left without typing leave the page; being empty,
    // they never counted as a change (no "*", a signed document saved
    // unchanged).
    void DropEmptyTextBoxes() { DropEmptyTextBoxesBut(nullptr); }
    OfdGraphicsAnnot* GetAnnotBeingDrawn() const { return annotBeingDrawn; }
    void SelectLPress(QGraphicsSceneMouseEvent* event);
    void SelectMouseMove(QGraphicsSceneMouseEvent* event);
    void SelectLRelease(QGraphicsSceneMouseEvent* event);
    int SelectText(QGraphicsSceneMouseEvent* event);
    // Selects the text under a scene rectangle (also for a selection that
    // crosses pages); the number of items under it. Hidden text is skipped.
    int SelectTextByRect(QRectF& rect);
    // Appends the scene boxes of the shown characters inside the rectangle.
    void GetTextRect(QRectF& rect, QList<QRectF>& boxes);
    void ClearSelectText();
    bool IsSelectTextEmpty() const { return textSelect.IsEmptyText(); }
    QString GetCopyText() const;
    // All shown text of the page in reading order; builds the page first.
    // Nothing is painted.
    QString GetPageText();
    void MovePage(QGraphicsSceneMouseEvent* event);
    void ShowContextMenu(QGraphicsSceneMouseEvent* event);

    // Builds the page (which lays its text out) and lays out any text item
    // that is not yet; nothing is painted. True when every text item is
    // laid out.
    bool LayOutText();

    // ---- search
    // Runs at once when the page is built, otherwise as soon as its text is
    // laid out.
    void SearchText(const QString& text);
    void SearchTextInner(const QString& text);
    void InitTextSearch();
    // The query of the last search (empty: none); it waits while
    // IsTextLaidOut() is false.
    QString GetSearchText() const { return searchText; }
    // The last search's hits; null for an empty query or before any search.
    QSharedPointer<OfdTextSearchResult> GetSearchResult() const { return searchResult; }
    // The scene rectangles of the occurrences of the text, in the search's
    // order, without changing the highlighted hits. A page that is not
    // built is built for this and given back once read (when nothing the
    // user made holds it), as the exports do; its search text stays, so its
    // hits show once it is built again. Nothing is painted.
    QList<QRectF> FindTextRects(const QString& text);

    // ---- items the user places on the page (seal previews)
    // The signing layer makes them and knows what they are
    // (OfdPageSealPreviews); the scene keeps them above the page's items,
    // lets them take the mouse and never drops the items of a page that
    // holds one.
    void AddPlacedItem(QGraphicsObject* item);
    // Takes the item off the page; the scene deletes it when it goes.
    void RemovePlacedItem(QGraphicsObject* item);
    const QList<QGraphicsObject*>& GetPlacedItems() const { return placedItems; }
    // Centres, in scene pixels, of seals on every occurrence of the text.
    QList<QPointF> GetSearchTextSeal(const QString& text);
    // A preview's linked move, its group or all-deletion and its sign
    // command go on to the page widget.
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event);
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event);
    void SignSeal(OfdGraphicsNewSeal* preview);

    // Custom-tag highlight by page-object ID.
    QRectF GetItemRect(int objectId) const;
    // Where the annotation of that panel id draws on the page (scene
    // pixels), file annotation or drawn one; builds the page. Empty when it
    // draws nothing or is gone.
    QRectF GetAnnotRect(int annotId);
    void ShowCustomTag(const QList<int>& objectIds);
    void ClearCustomTag();
    QSharedPointer<OfdVisualItemGroup> GetVisualGroup(int objectId) const;

public slots:
    void ActionCopySelectClick();
    void ActionCopyPageClick();

signals:
    void SignalSelectPageText(OfdPageScene* sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(OfdPageScene* sender, OfdGraphicsAnnot* annot);
    void SignalAnnotChanged(OfdPageScene* sender);
    void SignalCopyDoc(OfdPageScene* sender);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    // In hand mode, over an object that leads somewhere, the tooltip says
    // where; otherwise the items' own tooltips.
    void helpEvent(QGraphicsSceneHelpEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A new annotation item of that kind for a drawing gesture, made by the
    // view's annotation tools; null for a kind without one or without tools.
    virtual OfdGraphicsAnnot* CreateAnnotItem(int kind);

private:
    void NoteContentChanged() { ++contentRevision; }
    void CreateSceneItem();
    // The page's parsed content is held from the build until the items go.
    void LetGoPageContent();
    void CreateAnnotation();
    void VisualItemToHashGroup() const;
    void OnAllTextPaintOver();
    // The page's annotation files; none for a later page of an ID another
    // page has first: the annotation list names pages by ID.
    QSharedPointer<OfdXmlAnnotationManage> AnnotPartsOfPage() const;
    // Makes the scene's selection area that rectangle and gives the shown
    // text items it selects; the number of items selected, of any kind.
    int SelectShownTexts(const QRectF& rect, QList<OfdGraphicsText*>& texts);

    // The page is set by its place or by its ID (GetPageIndex finds the place).
    bool byPlace = false;
    int pageId = -1;
    int pageIndex = -1;
    bool built = false;
    // The annotation panel changed the page's annotations.
    bool annotEdited = false;
    quint64 contentRevision = 0;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdPageSceneViewState> viewStatus;
    QRectF pageArea;
    QRectF pageRect;
    QSharedPointer<qint64> decodedImagePixels = QSharedPointer<qint64>::create(0);
    double drawZoom = 0;
    QSharedPointer<GraphicsItemLayerManage> layerManage;
    // The page whose objects the items were made from.
    QWeakPointer<OfdXmlPage> heldPage;
    bool coverAdded = false;
    OfdGraphicsCover* cover = nullptr;
    QSharedPointer<MouseMoveRecord> mouseRecord;
    mutable QHash<int, QSharedPointer<OfdVisualItemGroup> > objectGroups;
    mutable bool objectGroupsMade = false;
    QHash<int, int> taggedObjects;
    QSharedPointer<OfdXmlAnnotationManage> annotParts;
    // The document keeps its annotation records: they outlive the items.
    QHash<const PageAnnot*, int> fileAnnotIds;
    // Annotations the page has beyond the document's files (those drawn on
    // the page a copy was made of), shown with them.
    QList<QSharedPointer<OfdXmlAnnotation> > ownAnnotParts;
    OfdGraphicsAnnot* annotBeingDrawn = nullptr;
    // Text boxes finished on this page, which go when the user moves on
    // from them empty.
    QList<QPointer<OfdGraphicsAnnot> > typingBoxes;
    // As DropEmptyTextBoxes, keeping a box under the point (a press that
    // puts the caret in it) when one is given.
    void DropEmptyTextBoxesBut(const QPointF* point);
    QSharedPointer<PageLayerSelectInfo> layerSelectInfo;
    QSharedPointer<OfdTextSearchRecord> paintRecord;
    bool drawingOutput = false;
    bool multipliedLeftOut = false;
    OfdOpacityLayer::Budget* layerBudget = nullptr;

    // Reading view: mouse, selection, search and seal previews.
    OfdPageSceneCallback* pageView = nullptr;
    OfdSceneAnnotOpers* annotOpers = nullptr;
    bool annotMoving = false;
    QPointF annotMoveOrigin;
    TextSelectTextManage textSelect;
    QString searchText;
    QSharedPointer<OfdTextSearchManage> searchManage;
    QSharedPointer<OfdTextSearchResult> searchResult;
    QList<OfdGraphicsText*> searchHitItems;
    QList<QGraphicsObject*> placedItems;
    QList<QGraphicsObject*> removedPlacedItems;
};

#endif // OFDPAGESCENE_H
