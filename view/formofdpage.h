#ifndef FORMOFDPAGE_H
#define FORMOFDPAGE_H

#include "ofd/render/ofdpagescenecallback.h"
#include "view/ofdviewstatus.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QSharedPointer>
#include <QString>
#include <QTransform>
#include <QWidget>

namespace Ui {
class FormOfdPage;
}

class AnnotItemChangeInfo;
class OES_SealConfig;
class OES_SealConfigGroup;
class OfdAnnotDataPage;
class OfdAnnotOpers;
class OfdCustomTagPageRef;
class OfdFileManageBase;
class OfdGraphicsAnnot;
class OfdPageId;
class OfdPageScene;
class PageContainerCallback;
class PageLayerSelectInfo;
class QGraphicsView;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// The widget of one page, sized to the page at a zoom rate and rotation. The
// reading view has one per page; the same class renders page images and
// reads page text off-screen. It is the only place where page scenes are
// made.
//
// The widget itself is light: a blank sheet of the page's size. The graphics
// view that shows the page's scene is made as a child filling the widget
// only when the page is shown (ShowViewReal) and goes again with the
// scene's items (ReleaseScene), so a long document costs one light widget
// per page and a view only for the pages near the viewport.
//
// Setup order: construct, then SetPageType, SetFileMange, SetPageId and
// SetPageIndex (for reading pages also SetPageMange, SetViewStatus and SetMergeIndex;
// SetPageScene to reuse a scene), InitViewSize last. InitViewSize takes the
// page's size from the document; the scene itself is made when something
// first needs it (a long document's pages mostly never do), and holds no
// items until ShowViewReal. Besides the page it may paint a selection frame and
// its page number, or a cover in the padding colour.
class FormOfdPage : public QWidget, public OfdPageSceneCallback
{
    Q_OBJECT
public:
    explicit FormOfdPage(QWidget* parent = nullptr);
    ~FormOfdPage() override;

    void SetPageType(EN_PageViewType type) { pageType = type; }
    // EN_PageViewType; 0 until SetPageType.
    int GetPageType() const override { return pageType; }
    void SetFileMange(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileMange() const { return fileManage; }
    void SetPageId(int id) { pageId = id; }
    int GetPageId() const { return pageId; }
    // Place of the page in the tab's page sequence; the page container
    // orders its pages by it.
    void SetMergeIndex(int index) { mergeIndex = index; }
    int GetMergeIndex() const { return mergeIndex; }
    // The index in its document of the page this one shows, set after
    // SetPageId. Pages are found by ID, and two pages of one ID would both
    // name the first; without it the index goes by the ID.
    void SetPageIndex(int index) { pageIndex = index; }
    // Reading pages: the page container (not owned) and the tab's
    // annotation selection set (not owned, handed to the scene).
    void SetPageMange(PageContainerCallback* container, OfdAnnotOpers* opers);
    // The mouse on this page goes to another page being drawn on
    // (PageContainerCallback::TakeDrawingMouse).
    bool TakenByDrawing(QMouseEvent* event);
    void SetViewStatus(const QSharedPointer<OfdViewStatus>& status) { viewStatus = status; }

    void SetPageScene(const QSharedPointer<OfdPageScene>& pageScene) { scene = pageScene; }
    // The page's scene, made now when InitViewSize left it for later; null
    // before InitViewSize or InitPageScene.
    QSharedPointer<OfdPageScene> GetPageScene();
    // The scene only when it has been made.
    QSharedPointer<OfdPageScene> GetMadePageScene() const { return scene; }
    // Makes the scene when there is none and wires it to this widget.
    void InitPageScene();
    // The widget takes the page's pixel size at rate 1, unrotated: from the
    // scene when it has one, else from the document, the scene left to be
    // made when first needed.
    void InitViewSize();
    void TryCreateScene(bool setScene);
    // Builds the scene's items (once) and shows the scene in the page's
    // graphics view at the stored rate and rotation, making the view when
    // there is none.
    void ShowViewReal();
    // Builds the scene's items without making a view: enough for the page's
    // image, text and SVG.
    void BuildScene();
    bool IsShown() const { return shown; }
    // A reading page far from view gives back what its scene built: the
    // items go (OfdPageScene::ReleaseItems), the graphics view goes, and the
    // next ShowViewReal builds both again. Nothing happens while the page
    // holds anything the user made or chose on it, an annotation of it is
    // selected, or another view shows its scene. True when the items went.
    bool ReleaseScene();
    // The graphics view showing the scene; null until the page is shown.
    QGraphicsView* GetGraphicsView() const;
    // Before a widget that holds the focus (itself or a child) is hidden or
    // goes: the focus goes to the scroll area around it. Passed on down the
    // focus chain instead, it would land on another page, which the scroll
    // area would then scroll into view, or past the pages on the bottom
    // bar's page field.
    static void HandOnFocus(QWidget* leaving);
    // The surface the page paints on and takes the mouse on: the graphics
    // view's viewport, the view made first when there is none.
    QWidget* viewport();
    // What the graphics view applies to the scene: the rotation, then the
    // zoom rate.
    QTransform transform() const;

    // False, changing nothing, when both equal the stored ones or the rate
    // is not a positive number; otherwise sizes the widget to the turned
    // page at that rate (whole pixels, cut, within
    // PageArrangement::MaxWidgetExtent) and applies them to the view.
    bool ShowPageView(double newRate, double newDegree);
    // Zooms so that the page is that wide (unturned), keeping the stored
    // rotation; nothing for a page without width.
    void ShowPageViewByWidth(double width);
    // How much taller the page shows at newRate than now (its width when
    // turned by 90 or 270 degrees); 0 at the stored rate.
    float GetVertIncrease(double newRate) const;
    double GetViewRate() const { return rate; }
    double GetViewDegree() const { return degree; }
    // Pixels at rate 1.
    double GetPageRealWidth() const;
    double GetPageRealHeight() const;

    // The page at that zoom, unrotated, drawn from its scene into an image
    // the size this widget would have (built first when it is not); the
    // widget itself is left as it is, and nothing it paints over the page
    // (cover, frame, number) is in the image. Every text item has painted
    // once when it returns, so the page's text can be read. Null for a zoom
    // that is not a positive number.
    QPixmap GetPageImage(float scale);
    // True without a scene.
    bool IsTextLaidOut() const;
    // The page's text in reading order, and the selected text; empty
    // without a scene.
    QString GetPageText();
    QString GetCopyText() const;

    // Selects the text under a rectangle of screen coordinates (a selection
    // dragged across pages); false, selecting nothing, when the rectangle
    // lies wholly above or below the page or there is no scene.
    bool SelectText(QRectF& screenRect);
    void ClearSelectText();
    // The current drag gesture in screen coordinates.
    QRectF GetSelectRectOfScreen() const;
    // The first item of that page-object ID, in this widget's coordinates
    // (whole pixels); empty when none.
    QRectF GetItemRect(int objectId) const;
    // What the annotation of that panel id draws, in this widget's
    // coordinates; builds the page. Empty when it draws nothing.
    QRectF GetAnnotRect(int annotId);
    // A scene rectangle in this widget's coordinates (whole pixels), as the
    // page shows it at its rate and turn.
    QRectF MapFromScene(const QRectF& rect) const;
    // A point of the page in pixels at rate 1 from its top left corner (a
    // destination's Left and Top), in this widget's coordinates at the
    // page's rate and turn.
    QPointF MapFromPage(const QPointF& point) const;
    // An empty text clears the hits.
    void SearchText(const QString& text);
    // The occurrences of the text on the page in reading order, in this
    // widget's coordinates, without changing the hits shown; a page not yet
    // built is built for this and given back (OfdPageScene::FindTextRects).
    QList<QRectF> FindText(const QString& text);
    void ClearSearch();
    // Highlights the objects whose IDs the references list (every run of
    // digits in their object-ID texts is one ID).
    void ShowCustomTag(QList<QSharedPointer<OfdCustomTagPageRef> >& refs);
    void ClearCustomTag();

    // Decorations: a frame round the page and its number; a cover paints the
    // whole widget in the padding colour instead. Each repaints only when it
    // changes.
    void ShowSelectFlag(bool show);
    void ShowPageNum(bool show);
    void SetShowCover(bool cover);
    bool IsShowSelectFlag() const { return selectFlag; }
    bool IsShowPageNum() const { return pageNumFlag; }
    bool IsShowCover() const { return coverFlag; }
    // "第N页" from the middle of the top edge, N = page index + 1.
    void DrawPageNum(QPainter& painter);
    // The cover, or the frame and the number, over a surface of that size.
    void PaintDecorations(QPainter& painter, const QSize& size);

    // Repaints the whole scene.
    void UpdateView();
    // Builds the page and paints it at once; without a view, lays its text
    // out as a paint would.
    void ShowPageAllItem();
    void EnableUpdate(bool enable) { setUpdatesEnabled(enable); }

    // Annotations, through the scene.
    void EndAnnotDraw();
    void DropEmptyTextBoxes();
    QSharedPointer<OfdAnnotDataPage> CreateOfdAnnotData();
    // False for a deletion that deleted nothing (OfdPageScene).
    bool DealAnnotItemChanged(QSharedPointer<AnnotItemChangeInfo> change);
    // The layer panel's choice; a page without annotations counts its
    // annotations as shown.
    void SetPageLayerSelectInfo(QSharedPointer<PageLayerSelectInfo> info);
    QSharedPointer<PageLayerSelectInfo> GetPageLayerSelectInfo() const { return layerSelectInfo; }
    bool SaveToSvg(QByteArray& bytes);

    // Seal previews: placed on, and events handed down to, this page's scene.
    // The number of previews placed (OfdPageSealPreviews::AddSeal).
    int AddSeal(QSharedPointer<OES_SealConfig> config);
    void DeleteSeal(QSharedPointer<NewSealEventInfo> event);
    void DealNewSealEvent(QSharedPointer<NewSealEventInfo> event);
    // The page's unsigned seals in placement order; null without a scene.
    QSharedPointer<OES_SealConfigGroup> GetSealConfigGroup() const;
    // The previews of these configurations leave the page: they were signed.
    void RemoveSeals(const QList<QSharedPointer<OES_SealConfig> >& configs);

    // Identity, through the document.
    int GetFileId() const;
    // 0-based index of the page in its document (SetPageIndex's, else the
    // first page of its ID); -1 without a document.
    int GetPageIndex() const;
    // Package path of the page's content part; empty when the document has
    // no such page.
    QString GetPageFullPath() const;
    QByteArray GetPageFileData() const;
    // The whole package the document was read from.
    QByteArray GetOfdFileData() const;
    QSharedPointer<OfdPageId> ToPageId() const;

    // What the scene asks of a reading page; the tab-wide requests go on to
    // the page container (and are dropped without one).
    void DealActionEvent(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override;
    void ShowActionCursor(QSharedPointer<OfdActionEventInfo> event, QGraphicsItem* item) override;
    void OnCopySelect(OfdPageScene* pageScene) override;
    void SignSeal(OfdPageScene* pageScene, OfdGraphicsNewSeal* preview) override;
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) override;
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) override;
    AnnotLinkParamCallback* GetLinkParamCallback() override;

signals:
    void SignalSelectPageText(FormOfdPage* sender);
    // Every press, before the page handles it.
    void SignalPageMousePress(FormOfdPage* sender, QMouseEvent* event);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(FormOfdPage* sender, OfdGraphicsAnnot* annot);
    void SignalAnnotChanged(FormOfdPage* sender);
    void SignalCopyDoc(FormOfdPage* sender);

protected:
    // Without a view: the blank sheet (or the cover) and the decorations.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;


private slots:
    void OnSceneSelectText(OfdPageScene* sender);
    void OnSceneDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void OnSceneDrawAnnotEnd(OfdPageScene* sender, OfdGraphicsAnnot* annot);
    void OnSceneAnnotChanged(OfdPageScene* sender);

private:
    class PageGraphicsView;
    friend class PageGraphicsView;
    // Runs a search the page's scene keeps waiting for characters that
    // were never painted.
    void FinishWaitingSearch();
    Ui::FormOfdPage* ui;
    void SetFixedPixelSize(double width, double height);
    // Makes the graphics view when there is none; it shows the scene once
    // the scene is built.
    QGraphicsView* EnsureView();
    // Hidden and detached from the scene at once, deleted once control is
    // back in the event loop (it may be inside one of its own events).
    void DropView();
    void UpdateSurface();
    // Scene or page coordinates, whose page lies at `page`, to this widget's.
    QTransform PageToWidget(const QRectF& page) const;
    // The scene, made first when InitViewSize left it for later.
    OfdPageScene* SceneMade();

    int pageType = 0;
    bool coverFlag = false;
    bool shown = false;
    bool selectFlag = false;
    bool pageNumFlag = false;
    double rate = 1.0;
    double degree = 0.0;
    int pageId = -1;
    int mergeIndex = -1;
    int pageIndex = -1;
    PageContainerCallback* pageManage = nullptr;
    OfdAnnotOpers* annotOpers = nullptr;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdPageScene> scene;
    // InitViewSize ran without a scene: the first use makes it.
    bool sceneLater = false;
    // Pixels at rate 1 while there is no scene.
    QSizeF pageSize;
    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<PageLayerSelectInfo> layerSelectInfo;
    QPointer<QGraphicsView> view;
};

#endif // FORMOFDPAGE_H
