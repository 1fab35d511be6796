#ifndef FORMPAGEMANAGE_H
#define FORMPAGEMANAGE_H

#include "annot/dialogannotlink.h"
#include "ofd/model/ofdactioncallback.h"
#include "ofd/writer/ofdmergemanage.h"
#include "organiser/pagemergeparam.h"
#include "view/discretepagemanage.h"
#include "view/formofdpageinfo.h"
#include "view/msginfo.h"
#include "view/ofdviewstatus.h"
#include "view/pagearrangement.h"
#include "view/pagecontainercallback.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Ui {
class FormPageManage;
}

class AnnotItemChangeInfo;
class FormOfdPage;
class FormOfdView;
class OES_SealConfig;
class OfdAnnotData;
class OfdAnnotDataItem;
class OfdAnnotOpers;
class OfdCustomTagPageRef;
class OfdFileManageBase;
class OfdFileManageInfo;
class OfdFileManageInfoGroup;
class OfdGraphicsAnnot;
class OfdMergeOutput;
class OfdOcrManageBase;
class OfdPageExport;
class OfdPageId;
class OfdPageScene;
class OfdXmlCustomTagPageRefGroup;
class PageLayerInfo;
class QDateTime;
class PageLayerSelectInfoManage;
class QScrollBar;
class SelectPageManage;
class WorkProgress;

// The reading view of one document tab: a scroll area holding one page
// widget per shown page, in rows of one or two pages, as one continuous
// strip or one row at a time, at the tab's zoom rate and rotation. A page's
// scene is built only when the page first comes into view; work that must
// wait for Qt to settle goes through the container's own queue of deferred
// messages, handled by a 10 ms timer that runs only while a message, a
// text export or a keyword seal waits.
//
// Setup order (the document tab): construct, SetOfdView, SetViewStatus,
// SetFileMange, SetFileMangeGroup, ShowPages. Positions are display
// positions: 0-based places in the page list.
class FormPageManage : public QWidget,
                       public OfdActionCallback,
                       public PageContainerCallback,
                       public PageScaleRateSource,
                       public IOfdCreatorCallback,
                       public AnnotLinkParamCallback
{
    Q_OBJECT
public:
    explicit FormPageManage(QWidget* parent = nullptr);
    ~FormPageManage() override;

    // ---- setup
    // The tab and its annotation selection set; neither is owned.
    void SetOfdView(FormOfdView* view, OfdAnnotOpers* opers);
    // Also makes this container the status's source of fit rates.
    void SetViewStatus(QSharedPointer<OfdViewStatus> status);
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }
    void SetFileMange(QSharedPointer<OfdFileManageBase> document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileMange() const { return fileManage; }
    void SetFileMangeGroup(QSharedPointer<OfdFileManageInfoGroup> group) { fileManageGroup = group; }
    QSharedPointer<OfdFileManageInfoGroup> GetFileMangeGroup() const { return fileManageGroup; }
    // Makes one page widget per page of the page group, in merge order, laid
    // out in one column; recreate drops the pages there were first. Events
    // already posted are delivered while the pages are made (every
    // PostedEventsFlushPages pages).
    void ShowPages(bool recreate);
    static constexpr int PostedEventsFlushPages = 64;
    // The tab's document read afresh (from the file it was saved to): the
    // pages are made anew from the group, and the view stays where the
    // reader was, on the same page and place of it, at the tab's zoom,
    // rotation and layout. Seal previews placed for signing stay on their
    // pages; selected text and highlighted tags go.
    void ShowDocument(QSharedPointer<OfdFileManageBase> document, QSharedPointer<OfdFileManageInfoGroup> group);

    // ---- pages and lookups
    int GetPageCount() const { return pages.size(); }
    // The position brought into [0, count - 1] (0 without pages).
    int AdjustPageIndex(int index) const;
    // Null outside the list.
    FormOfdPage* GetOfdPageByIndex(int index) const;
    // -1 when not in the list.
    int GetPageIndex(FormOfdPage* page) const;
    int GetPageIndex(QSharedPointer<OfdPageScene> scene) const;
    // The first page of that document object with that page ID.
    int GetPageIndex(QSharedPointer<OfdPageId> pageId) const;
    FormOfdPage* GetOfdPageByPageID(QSharedPointer<OfdPageId> pageId) const;
    // The index must lie inside the list.
    QSharedPointer<OfdPageScene> GetPageScene(int index) const;
    QPixmap GetPageImage(int index, float scale) const;
    QList<QSharedPointer<OfdPageScene> > GetPageSceneGroup() const;
    QList<FormOfdPage*> GetPages() const { return pages; }
    int GetPageColumnCount() const;
    // The room the pages may take when they are fitted (pixels).
    double GetWndWidth() const;
    double GetWndHeight() const;
    // Fit width (7) and fit height (8) of the current page, at the current
    // rotation; 1.0 without a current page or for other actions.
    double CalScaleRate(EN_ActionType type) override;
    DiscretePageManage& GetDiscretePageManage() { return discreteManage; }

    // ---- layout, display modes, zoom and rotation
    // Rows of that many pages (below 1: one); nothing when they already are.
    void ShowPageLayout(int columns);
    // Actions 12 to 15.
    void DealPageView(QSharedPointer<MainToolbarAction> action);
    void SetPagesCover(bool cover);
    // Actions 3 to 8.
    void DealZoom(QSharedPointer<MainToolbarAction> action);
    void ShowPageViewRate(double rate);
    // Actions 10 and 11.
    void DealRotation(QSharedPointer<MainToolbarAction> action);
    void ShowPageViewRotation(double degree);
    // Applies rate and angle to every page; in continuous mode the point at
    // the viewport's middle stays in place, at once. True when some page
    // changed.
    bool ShowPageView(double rate, double degree);
    // How far the content above the viewport's middle grows at that rate
    // (pixels, at the current angle).
    int GetVertScrollIncrease(double rate) const;
    // The same for a new rate and angle together.
    int GetVertScrollIncrease(double rate, double degree) const;
    void EnableUpdate(bool enable) { setUpdatesEnabled(enable); }

    // ---- moving the view
    // The page's top plus yOffset comes to the viewport's top (as far as the
    // scroll bar goes); x is not used. Nothing without pages.
    void ScrollToPage(int index, int x, int yOffset);
    // The page's place in the strip; false past the end.
    bool GetPagePos(int index, QPoint& pos) const;
    // Continuous: to the page's top; one row at a time: shows its row.
    void MoveToPage(int index, bool forward);
    void ShowDiscretePage(int index, bool forward);
    // A jump to a place on a page (a link, an outline entry, a search hit, a
    // tag): the point `at` of the page (in its widget's coordinates) comes
    // to the viewport's top, as far as the scroll bar goes, and into view
    // across (ShowPageAcross). One row at a time, the page's row is shown
    // first: a row that fits stays centred, a taller one keeps the view
    // within it.
    void ShowPageAt(int index, const QPoint& at);
    // A destination's point on the page at that position (pixels at rate 1
    // from the page's top left corner) comes to the viewport's top, as the
    // page shows at its rate and turn (ShowPageAt), and into view across:
    // where it would lie beside the view, to its left edge.
    void ShowDestination(int index, double left, double top);
    void DeletePages();
    // Pages are placed by the arrangement, not by layouts: nothing to clear.
    void ClearPageView() {}

    // ---- visible pages and deferred messages
    // The viewport in contents coordinates: the scroll values and the size
    // of the scroll area widget itself (frame and scroll bars included).
    QRect GetViewPort() const;
    QRect GetPageViewPort() const { return GetViewPort(); }
    // The visible pages, least visible first; the last is the current page.
    QList<QSharedPointer<FormOfdPageInfo> > GetSortShowPage() const;
    // Brings the visible pages to display, gives back the scenes of pages
    // far from view (ReleaseFarScenes), then announces the current page.
    void OnPageViewVary();
    // Pages lying more than this many viewport heights above or below the
    // viewport give back their scenes' items; they are built again when
    // they come back into view.
    static constexpr int ReleaseDistanceViewports = 2;
    // Not while a long command waits for the pages' text.
    void ReleaseFarScenes();
    // The current page's position: the most visible page, the first of
    // equals; until the view moves, the page a jump or command brought it
    // to, also where another page is as visible or more. -1 when no
    // page is visible. While the container itself is hidden (the page
    // organiser in front of it), the page that was current when it was
    // last seen.
    int GetCurShowPageIndex() const;
    FormOfdPage* GetCurShowPage() const;
    // Pixels at rate 1; 0 without a current page.
    double GetCurPageRealWidth() const;
    double GetCurPageRealHeight() const;
    // True also without pages.
    bool IsAnyPageVisible() const;
    void PostMessage(EN_WndMsgType type, int delayMs, const QString& text = QString());
    // How long the late message of a layout waits.
    int GetMessageExpire(EN_WndMsgType type) const;
    void DealPostMessage(MsgInfo& msg);
    // A message of that kind is waiting in the queue.
    bool IsMessagePending(EN_WndMsgType type) const;
    // The 10 ms timer is running: some message, text export or keyword seal
    // waits. An idle container wakes nobody.
    bool IsTimerRunning() const { return timerId != 0; }

    // The reading view's keys, wherever the focus is inside it: Home and
    // End to the first and last page, PageUp and PageDown by a viewport,
    // the arrows by a line. False for any other key.
    bool ScrollByKey(int key);
    // The reading view takes the keyboard focus: the page of a box still
    // being typed there, else the view as a whole.
    void TakeFocus();

    // ---- scrolling one row at a time
    void DealPageViewOfVerticalScroll(int value, bool force);
    int GetNextPageIndexOfDiscretePage() const;

    // ---- text selection and search
    void OnSelectPageText(FormOfdPage* page);
    void OnCopySelect(FormOfdPage* page) override;
    void ClearAllSelectText();
    // The text selected across pages, joined with "\r\n"; empty before any
    // selection.
    QString GetSelectText() const;
    void ClearSelect();
    void ClearSearch();
    void ClearSearchAndSelect();
    // Marks the text's hits on every page, where they are (an empty text
    // clears them); the view stays.
    void DealTextSearch(const QString& text);
    // The search field's command: marks the hits as above and brings the
    // first hit at or after the current page into view; the same text again
    // goes on to the next hit, after the last one back to the first. With
    // no hit anywhere the user is told "未找到".
    void DealTextSearch(QSharedPointer<MainToolbarAction> action);
    // Brings the next hit of the searched text into view (the first at or
    // after the current page when again is false); false when there is none.
    // A long search shows its progress and may be cancelled: false, stopped
    // set, and the container may be gone.
    bool GoToSearchHit(bool again, bool& stopped);
    // The page position and the place among its hits of the hit the search
    // field went to last; -1, -1 before any.
    int GetSearchHitPage() const { return searchHitPage; }
    int GetSearchHitIndex() const { return searchHitIndex; }
    void DealOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType);

    // ---- commands and callbacks
    // The document tab's commands 1 to 25. A command may keep the event loop
    // running (OCR, text extraction): the container can be gone when it
    // returns, so the caller holds it by QPointer.
    void DealAction(QSharedPointer<MainToolbarAction> action);
    // True for commands after which the current page is brought back; sets
    // the mouse mode of commands 1, 2 and 25.
    bool IsAdjustPageIndex(QSharedPointer<MainToolbarAction> action);
    // A zoom or turn in continuous mode: the view stays where it was read,
    // not at the current page's top (unless the viewport's middle lay on
    // another page than the one read).
    bool KeepsReadingPosition(int type) const;
    // Where the reader is: the current page and the share of its height at
    // the viewport's middle line (0 to 1).
    struct ReadingPlace {
        int index = -1;
        double share = 0;
        // The share of its width at the viewport's middle, across.
        double across = 0.5;
        // The middle line lies on the page; otherwise it lies on another
        // one (many pages in view at a small rate, the last page read below
        // the middle) or between two.
        bool atMiddle = false;
    };
    ReadingPlace GetReadingPlace() const;
    // Brings the page back with that share of it at the viewport's middle
    // line, and across as it was, as far as the scroll bars go; one row at
    // a time, its row is shown and a row taller than the view keeps the
    // place within it.
    void ShowReadingPlace(const ReadingPlace& place);
    // Actions 20 to 24.
    void DealPageIndexAction(QSharedPointer<MainToolbarAction> action);
    // The verification box: the overall message, then one line per
    // signature. Nothing without a document.
    void DealCheckSign();
    // OCR of the document as this container shows it (what a save would
    // write, never a file re-read); the result opens in a new tab in front.
    // This tab closes only when its file holds what it shows: one with
    // changes, or with no file at all, stays. Refused while another long
    // command of this container waits.
    void DealOfdOcr();
    // A text tab with the text of every page, after this tab.
    void DealExtractText();
    // Every page's text in display order. A page is built for its text and
    // given back once read, unless it was built already (as the exports do).
    // A progress may stop the reading: the list is then short, and the
    // container may be gone when it returns.
    QList<QString> GetAllPageText(WorkProgress* progress = nullptr);
    // Puts the non-empty page texts on the clipboard, "\r\n\r\n" between them.
    void OnCopyDoc();
    // A destination of an action: the shown page of the document with that
    // ID, the point (left, top) of it (pixels at zoom 1) at the viewport's
    // top as the page shows (ShowDestination). Zoom is not used.
    void ScrollToPage(int pageId, double left, double top, double zoom) override;
    // Through OfdDesktopOpen: never a program, and only once the user agreed.
    void OpenAttachFile(int attachId, bool newWindow) override;
    // Asks the user before a link to a local file opens; tells why a link
    // was refused.
    bool ConfirmOpenUri(const QString& question) override;
    void RefuseOpenUri(const QString& text) override;
    // The folder of the tab's document file; empty for a document that is
    // no file here (downloaded, converted, not saved yet).
    QString LinkFolder() const override;
    QObject* LinkContext() override { return this; }
    // The package paths of the document's attachments, in order.
    QList<QString> GetAttachmentFilePath() const;
    OfdActionCallback* GetActionCallback() override { return this; }
    AnnotLinkParamCallback* GetLinkParamCallback() override;
    // Asks for a link box's target with the link dialog (modal).
    QSharedPointer<AnnotLinkParam> GetAnnotLinkParam() override;
    // Link targets come from source instead of the dialog (null: the dialog).
    void SetLinkParamCallback(AnnotLinkParamCallback* source) { linkParamSource = source; }

    // ---- long commands
    // A command is keeping the event loop running (an OCR run):
    // the tab must not close or rebuild this container until it is false.
    bool IsBusy() const { return busyDepth > 0; }
    // How the long commands wait: rounds of stepMs, at most ocrPolls of them
    // for an OCR run.
    struct CommandWaits {
        int stepMs = 100;
        int ocrPolls = 6000;
    };
    void SetCommandWaits(const CommandWaits& waits) { commandWaits = waits; }
    using OcrManageFactory = std::function<QSharedPointer<OfdOcrManageBase>()>;
    // Who makes the OCR back end; null: GetOcrManage.
    void SetOcrManageFactory(const OcrManageFactory& factory) { ocrFactory = factory; }

    // The scene of the page at that place, for the merge engine while it
    // saves the pages in display order; null out of range.
    QSharedPointer<OfdPageScene> GetListedPageScene(int position) override;

    // ---- save and export
    // Every file goes through QSaveFile: a failed or refused write leaves the
    // target as it was. Failures and questions go through ViewMessage.
    // The shown pages in display order, merged into a new package written
    // over the path; asks first when a saved document is signed. True only
    // when the package was written; then the modified flag clears.
    // declined (when given): false unless the user turned the save down.
    bool SaveFile(const QString& path, bool* declined = nullptr);
    // The package a save would write: the shown pages in display order,
    // changes included. Nothing is written or asked.
    QSharedPointer<OfdMergeOutput> MergeShownPages();
    // Writes the package bytes over the path as they are (a document saved
    // unchanged keeps its bytes, and so its signatures); true when written,
    // then the modified flag clears.
    bool SavePackage(const QString& path, const QByteArray& package);
    // A PDF of page images, each PDF page of its page's size; true when written.
    bool SaveToPdf(const QString& path);
    bool SaveToPdfInner(const QString& path);
    // One file per page, base + (i + numberOffset + 1) + "." + format; the
    // path is left holding the base. Asks once before overwriting. The number
    // of files written; 0 for a format without writer or when refused.
    int SaveToImage(QString& path, const QString& format, int numberOffset);
    // As images, as SVG.
    int SaveToSvg(QString& path);
    // The pages' text, page by page (OfdPageExport::ExportText). The page
    // count; 0 when the file could not be written.
    int SaveToText(QString& path);
    int SaveToTextInner(const QString& path);

    // ---- annotations, seals, layers, thumbnails and custom tags
    void DealAnnotAction(QSharedPointer<MainToolbarAction> action);
    // An annotation tool asked for in a document that forbids annotations
    // (Annot): refused on any road, the toolbar's greyed buttons aside.
    bool IsAnnotToolRefused(QSharedPointer<MainToolbarAction> action) const;
    void EndAnnotDraw();
    // A vertex clicked beside the page being drawn on, or on another page,
    // and the rubber band's mouse there, go to the page being drawn on.
    bool TakeDrawingMouse(FormOfdPage* page, QMouseEvent* event) override;
    // Text boxes left empty on any page leave it (before a close asks
    // whether to save).
    void DropEmptyTextBoxes();
    // Nothing in a document that forbids annotations.
    void RemoveSelectedAnnot();
    // The annotation rows of every shown page, or only of the filter's
    // document (and page, when its ID is above 0); page indices are display
    // positions.
    QSharedPointer<OfdAnnotData> CreateOfdAnnotData(QSharedPointer<OfdPageId> filter);
    // Locate shows the annotation (LocateAnnot); the other requests go to
    // the page. Nothing for a page not shown, nor a delete in a document
    // that forbids annotations; a delete that finds nothing to delete says
    // so.
    void DealAnnotItemChanged(QSharedPointer<AnnotItemChangeInfo> change);
    // Brings what the annotation draws into view on both axes (ShowPageRect);
    // for a page's row, or an annotation that draws nothing, its page, as a
    // thumbnail does, unless it is the current page and in view.
    void LocateAnnot(FormOfdPage* page, QSharedPointer<OfdAnnotDataItem> item);
    // A free seal goes on its page (none past the last), a riding seal on
    // the first page; a keyword seal waits until every page's text is known.
    void AddSeal(QSharedPointer<OES_SealConfig> config);
    void OnNewSealEvent(QSharedPointer<NewSealEventInfo> event) override;
    void OnDeleteSeal(QSharedPointer<NewSealEventInfo> event) override;
    // The timer's keyword-seal step: scrolls to the first page whose text has
    // not painted, or places every waiting keyword seal on every page.
    void CheckTextSearchSeal();
    bool HasPendingKeywordSeals() const { return !pendingKeywordSeals.isEmpty(); }
    // Signs every placed seal into a new file in the per-user "temp" folder
    // and opens it in a new tab; in URL mode this tab closes afterwards.
    // Nothing signed (an empty package) is a failure told to the user.
    // Signs the document with the seals placed on its pages. A document
    // changed since it was read is signed only when the user agrees
    // (UnsavedBeforeSigningText): the signed copy holds the document as last
    // saved.
    void SignSeal(FormOfdPage* page) override;
    static const QString UnsavedBeforeSigningText;
    // The page of the thumbnail's scene comes into view.
    void OnThumbnailSelectPage(QSharedPointer<OfdPageScene> scene);
    // The first shown page of the layer row's document and page ID comes
    // into view; nothing when it is not shown.
    void DealPageLayerSelectChanged(QSharedPointer<PageLayerInfo> layerInfo);
    // Every shown page with a record takes it and repaints (the thumbnails
    // share its scene); the view then moves to the choice's current page.
    void DealPageLayerStatChanged(QSharedPointer<PageLayerSelectInfoManage> manager);
    // Highlights the objects the references name, on every page they name
    // (building those pages), after bringing the first of them into view.
    // Runs the event loop once: the caller holds the container by QPointer.
    void ShowCustomtagNode(QSharedPointer<OfdFileManageBase> document,
                           QList<QSharedPointer<OfdCustomTagPageRef> >& refs);
    // To the lowest shown page holding a reference of the highlighted tag,
    // 40 pixels above that page's first referenced object.
    void ScrollToCustomTag();
    void ScrollToPageVisualItem(int index, int objectId);

public slots:
    void VerticalScrollBarValueChanged(int value);
    // Hand-mode drag step, screen points.
    void MoveWnd(QPointF last, QPointF current);
    void ClearCustomTag();

signals:
    void SignalPageIndexChanged(FormPageManage* sender);
    void SignalAnnotChanged(FormPageManage* sender, QSharedPointer<OfdPageId> pageId);
    void SignalPageViewChanged(FormPageManage* sender);
    // Escape on the container shown full screen: the tab takes it back.
    void SignalLeaveFullScreen(FormPageManage* sender);

protected:
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitPages();
    void CreatePages(const QSharedPointer<OfdFileManageInfo>& info);
    void ConnectPage(FormOfdPage* page);
    // Starts the 10 ms timer unless it runs; it stops itself once nothing waits.
    void WakeTimer();
    bool HasPendingWork() const;
    // Sizes the strip to the pages and moves every page to its place.
    void ArrangePages();
    void PlacePages();
    PageArrangement CurrentArrangement() const;
    QScrollBar* VerticalBar() const;
    QScrollBar* HorizontalBar() const;
    // Scrolls as little as brings the rectangle (in the page's widget
    // coordinates) wholly into view; a row at a time, its row first.
    void ShowPageRect(int index, const QRectF& rect);
    // Across, a rectangle of the strip not wholly in view comes into it:
    // centred where it fits, else its left edge at the view's.
    void ShowRectAcross(const QRect& target);
    // One row at a time, when the row of index is taller than the view:
    // true, with the scroll value top kept where the view stays within the
    // row (further, the row would turn).
    bool KeepWithinRow(int index, int& top) const;
    // Scrolls across as little as shows the whole page; a page wider than
    // the view, when the view lies mostly beside it, fills the view with
    // its point x (its widget's coordinates) in the middle where it can.
    void ShowPageAcross(int index, int x);
    bool IsOneRowAtATime() const { return !viewStatus.isNull() && !viewStatus->IsPageViewSmooth(); }
    void ForgetSearchHit();
    // Runs one export of every shown page under a progress dialog with that
    // title and label: the exporter asks before overwriting and reports to
    // the dialog, and work writes the pages' scenes; what work returns.
    int RunExport(const QString& title, const QString& label,
                  const std::function<int(OfdPageExport&, const QList<QSharedPointer<OfdPageScene> >&)>& work);
    // The page the view was just brought to: the current page while the
    // scroll value stays (SignalPageIndexChanged tells so).
    void NotePlacedPage(int index);
    // Marks the container busy for its life; safe when the container goes first.
    class BusyScope
    {
    public:
        explicit BusyScope(FormPageManage* owner) : container(owner) { ++owner->busyDepth; }
        ~BusyScope()
        {
            if (!container.isNull())
                --container->busyDepth;
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        QPointer<FormPageManage> container;
    };

    Ui::FormPageManage* ui;
    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdFileManageInfoGroup> fileManageGroup;
    FormOfdView* ofdView = nullptr;
    OfdAnnotOpers* annotOpers = nullptr;
    AnnotLinkParamCallback* linkParamSource = nullptr;
    QPointer<DialogAnnotLink> linkDialog;
    // A mouse event is being handed to the page being drawn on.
    bool takingDrawingMouse = false;
    bool built = false;
    int layoutColumns = 0;
    QList<FormOfdPage*> pages;
    QList<QSharedPointer<MsgInfo> > messages;
    DiscretePageManage discreteManage;
    QSharedPointer<SelectPageManage> selectManage;
    // The highlighted custom tag by page reference text.
    QHash<QString, QSharedPointer<OfdXmlCustomTagPageRefGroup> > customTagGroups;
    // Keyword seals waiting for every page's text.
    QList<QSharedPointer<OES_SealConfig> > pendingKeywordSeals;
    // The search field's text and the hit it went to last.
    QString searchQuery;
    int searchHitPage = -1;
    int searchHitIndex = -1;
    int timerId = 0;
    int busyDepth = 0;
    mutable int lastCurPageIndex = 0;
    // The page ShowReadingPlace brought back and the scroll value it left.
    int placedIndex = -1;
    int placedValue = -1;
    CommandWaits commandWaits;
    OcrManageFactory ocrFactory;
};

// A free name for a signed file in folder: "signedOfd_" and the time as
// "yyyyMMdd-hhmmss", then "_2", "_3", ... while that file exists.
QString SignedFilePath(const QString& folder, const QDateTime& time);

// A new inference OCR back end.
QSharedPointer<OfdOcrManageBase> GetOcrManage();
// "OCR识别失败!" followed by the back end's text, titled "警告".
void ShowOcrMessage(const QString& error);

#endif // FORMPAGEMANAGE_H
