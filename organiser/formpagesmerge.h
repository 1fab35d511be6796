#ifndef FORMPAGESMERGE_H
#define FORMPAGESMERGE_H

#include "ofd/writer/ofdmergemanage.h"
#include "organiser/dialogexportpage.h"
#include "organiser/pagegridgeometry.h"
#include "organiser/pagegridmodel.h"
#include "organiser/pagemergeparam.h"
#include "organiser/pagesmergeviewbase.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace Ui {
class FormPagesMerge;
}

class DialogFileMerge;
class DragDataInfo;
class FormDropLine;
class FileRangeInfo;
class FormMergeItem;
class OfdExportAsk;
class OfdFileManageBase;
class OfdPageScene;
class PageItemOperatManage;
class QMouseEvent;
class QScrollArea;

// The page-edit view of a document tab: every page as a thumbnail, up to
// four to a row (fewer when the view is narrower), in the order that
// becomes the document's. Pages are selected, moved, copied, cut, pasted,
// deleted, inserted from other files and dragged; a save writes these
// pages, with the annotations of their live scenes, into a new package.
// The pages, their selection and the clipboard live in a model; the grid
// has its full height from the start, but cells (thumbnail widgets) exist
// only for the rows near the view and serve other rows as the grid
// scrolls. Pictures are made only for cells in view.
class FormPagesMerge : public PagesMergeViewBase, public IOfdCreatorCallback
{
    Q_OBJECT
public:
    using Page = QSharedPointer<PageItemParam>;

    explicit FormPagesMerge(QWidget* parent = nullptr);
    ~FormPagesMerge() override;

    // Makes document tabs create this class as their page-edit view; called
    // once at start-up.
    static void Install();
    // Runs the insert-pages dialog; true when the user accepted. Tests
    // answer it here; null restores the modal run.
    using InsertDialogRunner = std::function<bool(DialogFileMerge&)>;
    static void SetInsertDialogRunner(const InsertDialogRunner& runner);
    // The same for the export dialog.
    using ExportDialogRunner = std::function<bool(DialogExportPage&)>;
    static void SetExportDialogRunner(const ExportDialogRunner& runner);
    // Who answers the questions and hears the failures of exports (not
    // owned; it lives for the process). Null: nobody, questions are
    // answered no.
    static void SetExportAsk(OfdExportAsk* ask);

    void SetViewStatus(QSharedPointer<OfdPageSceneViewState> status) override { viewStatus = status; }
    QSharedPointer<OfdPageSceneViewState> GetViewStatus() const { return viewStatus; }
    void SetInitView(QSharedPointer<OfdPageMergeInitView> initView) override;
    QSharedPointer<OfdFileManageInfoGroup> GetFileManageGroup() override;
    // False, after telling the user, when the user declines, the merge or
    // the write fails; the file is then untouched and the modified flag
    // stays.
    bool PageSave(const QString& path) override;
    void DealViewPageAction(QSharedPointer<PageMergeAction> action) override;
    // The scene of the page at that place of the grid, for the merge engine
    // while it saves the pages in grid order; null when it has none.
    QSharedPointer<OfdPageScene> GetListedPageScene(int position) override;

    int GetPageCount() const override { return model.Count(); }
    // The pages in grid order.
    QList<Page> GetPages() const { return model.Pages(); }
    // Null out of range.
    Page GetPage(int position) const { return model.At(position); }
    // The cell showing that position; null while its row is far from view.
    FormMergeItem* GetCell(int position) const;
    // Scrolls the grid until that position is in view; its cell, null out
    // of range.
    FormMergeItem* ShowCell(int position);
    // The cells that show pages now, in grid order.
    QList<FormMergeItem*> GetCells() const;
    // Where the position's cell lies in the grid's content.
    QRect GetCellRect(int position) const { return geometry.CellRect(position); }
    int GetColumnCount() const { return geometry.Columns(); }
    QWidget* GetContentWidget() const;
    QScrollArea* GetScrollArea() const;
    int GetRotation() const { return rotation; }
    // The turn of the position's thumbnail.
    int GetPageRotation(int position) const { return model.Rotation(position); }
    QString GetInstanceId() const { return instanceId; }

    // Selection as a left press does it: alone, or added with Ctrl.
    void OnPageItemMouseDown(FormMergeItem* item, QMouseEvent* event);
    void SelectedMergeItem(int position, bool keepOthers);
    void SetSelected(int position, bool selected);
    bool IsSelected(int position) const { return model.IsSelected(position); }
    // A cell's context menu chose that entry.
    void OnPageItemMenuAction(FormMergeItem* item, QSharedPointer<PageMenuInfo> menuInfo);
    // The context menu's entry (EN_MenuActionType) for the page at position.
    void PageMenuAction(int action, int position);
    bool IsPageInClipboard() const;

    void MoveSelectedPage(int action);
    void RotationPage(int action);
    // Puts the pages in by the insertion rule, keeping their order, as the
    // pending pages; renumbers and lays out.
    void InsertPageToCurrent(const FileInsertInfo& info, const QList<Page>& pages);
    // Asks for files and a place, and inserts their pages.
    void AddFileToPage();
    // Inserts the pages of these ranges, in order; files that do not open
    // are named to the user and add nothing.
    void AddPagesFromFile(const FileInsertInfo& info, const QList<QSharedPointer<FileRangeInfo> >& ranges);
    QList<Page> CreatPageView(const QSharedPointer<FileRangeInfo>& range);
    // A page's document forbids export (its Export permission): its pages
    // and text are not written out, nor taken into another document.
    static bool IsExportForbidden(const QList<Page>& pages);

    // Export. The chosen pages are written as shown (turned with the
    // grid), with their current content, in the order given; the document
    // itself never changes. Every file goes through QSaveFile, and the user
    // is told where the files went.
    // Asks for the type and pages, then exports them; the choices are
    // remembered for the next export of any tab.
    void AddExtractPage();
    // The pages at those grid positions (others skipped, order and
    // repetitions kept) as type: 0 PDF, 1 text, 2 to 4 images. Nothing to
    // export is told to the user without asking for a file.
    void DealPageExport(EN_ExportType type, const QList<int>& positions);
    QList<Page> GetPageItems(const QList<int>& positions) const { return model.PagesAt(positions); }
    void ExportPageToPdf(const QList<Page>& pages);
    bool ExportPageToPdfInner(const QString& path, const QList<Page>& pages);
    void ExportPageToTxt(const QList<Page>& pages);
    bool ExportPageToTxtInner(const QList<Page>& pages, const QString& path);
    void ExportPageToImage(EN_ExportType type, const QList<Page>& pages);
    // name_1.ext, name_2.ext, ... beside the chosen name, which loses its
    // extension (path is left holding what remains); asks once before
    // overwriting. The number of files written.
    int ExportPageToImageInner(QString& path, const QString& ext, const QList<Page>& pages);
    // The image target with its extension; empty when cancelled.
    QString GetImageSaveFile(const QString& proposed, EN_ExportType type);
    // The proposed target without extension (GetExportDlgInitPath).
    QString GetExportProposal() const;
    // The export target the user names in a save dialog (with the
    // extension), remembered as the last export path; empty when cancelled.
    QString AskExportPath(const QString& caption, const QString& filter, const QString& extension);
    // Selected pages in grid order, their positions, and the first of
    // them (-1 when nothing is selected).
    QList<Page> GetSelectedPage() const { return model.SelectedPages(); }
    QList<int> GetSelectedPageIndexGroup() const { return model.SelectedPositions(); }
    int GetSelectedPageIndex() const;

    // Drag and drop, by grid position.
    // The position a drop at that point of the content aims at; -1 none.
    int GetMergeItemAtPoint(const QPoint& point) const;
    // Shows the drop line for a drag at that point of the viewport; the
    // position it belongs to, -1 when there is none to show.
    int ShowDragLine(const QPoint& viewPoint);
    void HideDragLine();
    // The first position whose left or right drop line shows; -1 none.
    int GetDropMergeItem() const;
    // The lines beside a cell; a line between two cells of a row is the
    // right line of one and the left line of the other.
    bool IsLeftLineVisible(int position) const;
    bool IsRightLineVisible(int position) const;
    bool IsLineVisible(int position) const { return IsLeftLineVisible(position) || IsRightLineVisible(position); }
    bool IsFromAnotherApp(const DragDataInfo& info) const;
    bool IsCanDrop(int target, int from) const;
    void MovePage(int from, int to, bool before);
    // A page of another organiser: from the package the drag carries, or,
    // when it carries none, from the file it names. A package that gives
    // no page is refused with DraggedPageUnreadableText, one too large to
    // come from another program with DraggedDocumentTooLargeText.
    void InsertDragPage(const DragDataInfo& info, int target);
    static QString DraggedPageUnreadableText();
    static QString DraggedDocumentTooLargeText();
    // A page showing annotations that could not be written with it.
    static QString DraggedMarksUnwritableText();
    // Gives a drag of the page the package it goes with, as this window
    // holds the page: its document's package, or, when the page shows
    // annotations not yet saved, a package of that page alone, written as
    // a save writes it (when the drop asks for it: it takes a save's time).
    // Nothing the page's documents hold changes.
    static void CarryPage(const PageItemParam& page, DragDataInfo& info);

    // The cells seen in the scroll area now.
    QList<FormMergeItem*> GetVisiblePage() const;
    void ShowVisiblePage();
    // Cells holding a picture now.
    int GetPageImageCount() const;
    // A page in view has no picture yet: the next ticks make it.
    void RequestRender();
    // Handles the due requests of the queue (what the 10 ms timer does).
    void ProcessMessages();
    bool HasPendingMessages() const { return !messages.isEmpty(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<Page> CreatPageView(const QSharedPointer<OfdPageMergeInitView>& init);
    void SetMergeIndex();
    // Lays the grid out again, keeping the scroll position, and queues the
    // pictures of the pages in view.
    void ShowPageItem();
    // Works out where every cell goes for the view's width and sizes the
    // content.
    void LayOutGrid();
    // Gives cells to the rows near the view and takes them from the others.
    void SyncCells();
    // The cell of that position, made when it has none, where the grid has
    // it and showing the page as the model has it.
    FormMergeItem* PlaceCell(int position);
    FormMergeItem* TakeCell();
    void ReleaseCell(FormMergeItem* cell);
    // The position of the page a cell shows; -1 for none.
    int PositionOf(const FormMergeItem* cell) const;
    // Lays the grid out again for the pages' sizes, keeping the scroll
    // position.
    void AdjustPageSize();
    void DelayMessage(int type, int delay);
    bool ProcessMessage(const QSharedPointer<PageMessageInfo>& message);
    void VerticalScrollBarValueChanged(int value);
    void RenderVisibleSlice();
    void TakeOutOfGrid(const QList<Page>& pages);
    void Changed();
    void CopySelectPage();
    void CutSelectPage();
    // Pasted pages whose scene a page of the grid shows get scenes of their own.
    void GiveOwnScenes(const QList<Page>& pages) const;
    void PasteToCurPage(int position, int side);
    void PasteReplaceCurPage(int position);
    void DeleteSelectPage();
    bool PageSaveInner(const QString& path);
    // The merge's input for these pages, in order.
    static QSharedPointer<OfdMergeInput> MergeInputOf(const QList<Page>& pages);
    bool DealDragEvent(QDropEvent* event, bool drop);
    void InsertDroppedPages(const DragDataInfo& info, const QList<Page>& pages, int target);
    // Pages of another document that forbids export, which this organiser
    // does not take in.
    bool IsForeignAndForbidden(const QList<Page>& pages) const;
    void ShowLine(int position, bool before);

    Ui::FormPagesMerge* ui;
    bool initialised = false;
    QSharedPointer<OfdPageSceneViewState> viewStatus;
    QSharedPointer<OfdPageMergeInitView> initView;
    int columnCount = 4;
    double zoom = 0.5;
    PageGridModel model;
    PageGridGeometry geometry;
    // The pages added by the last operation that added any.
    QList<Page> pendingPages;
    QList<QSharedPointer<PageMessageInfo> > messages;
    bool scrollRender = true;
    bool renderWanted = false;
    QSharedPointer<PageItemOperatManage> clipboard;
    int rotation = 0;
    int timerId = 0;
    QString instanceId;
    // The cells of the rows near the view, by the page they show, and
    // those waiting, hidden, for rows coming into view.
    QHash<const PageItemParam*, FormMergeItem*> cells;
    QList<FormMergeItem*> spareCells;
    // The one drop line, in the gap (row, slot) where a drop would land;
    // row -1 while none shows.
    FormDropLine* dropLine = nullptr;
    int lineRow = -1;
    int lineSlot = 0;
    bool layingOut = false;
    // The page count last told to the document tab.
    int toldCount = -1;
};

#endif // FORMPAGESMERGE_H
