#ifndef FORMPAGESMERGE_H
#define FORMPAGESMERGE_H

#include "ofd/writer/ofdmergemanage.h"
#include "organiser/dialogexportpage.h"
#include "organiser/pagemergeparam.h"
#include "organiser/pagesmergeviewbase.h"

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

// The page-edit view of a document tab: every page as a thumbnail, four to
// a row, in the order that becomes the document's. Pages are selected,
// moved, copied, cut, pasted, deleted, inserted from other files and
// dragged; a save writes these pages, with the annotations of their live
// scenes, into a new package. Pictures are made only for thumbnails in
// view and given up far out of it.
class FormPagesMerge : public PagesMergeViewBase, public IOfdCreatorCallback
{
    Q_OBJECT
public:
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
    // The scene of the first thumbnail with that document (file id) and
    // page ID; null when there is none.
    QSharedPointer<OfdPageScene> GetPageScene(int fileId, int pageId) override;

    int GetPageCount() const { return mergeItems.size(); }
    const QList<FormMergeItem*>& GetMergeItems() const { return mergeItems; }
    QList<FormMergeItem*> GetSelectedItems() const;
    QWidget* GetContentWidget() const;
    int GetRotation() const { return rotation; }
    QString GetInstanceId() const { return instanceId; }

    // Selection as a left press does it: alone, or added with Ctrl.
    void OnPageItemMouseDown(FormMergeItem* item, QMouseEvent* event);
    void SelectedMergeItem(FormMergeItem* item, bool keepOthers);
    void OnPageItemMenuAction(FormMergeItem* item, QSharedPointer<PageMenuInfo> menuInfo);
    bool IsPageInClipboard() const;

    void MoveSelectedPage(int action);
    void RotationPage(int action);
    // Puts the items in by the insertion rule, keeping their order.
    void InsertPageToCurrent(const FileInsertInfo& info, const QList<FormMergeItem*>& items);
    // Asks for files and a place, and inserts their pages.
    void AddFileToPage();
    // Inserts the pages of these ranges, in order; files that do not open
    // are named to the user and add nothing.
    void AddPagesFromFile(const FileInsertInfo& info, const QList<QSharedPointer<FileRangeInfo> >& ranges);
    QList<FormMergeItem*> CreatPageView(const QSharedPointer<FileRangeInfo>& range);

    // Export. The chosen thumbnails are written as shown (turned with the
    // grid), with their current content, in the order given; the document
    // itself never changes. Every file goes through QSaveFile.
    // Asks for the type and pages, then exports them; the choices are
    // remembered for the next export of any tab.
    void AddExtractPage();
    // The thumbnails at those grid positions (others skipped, order and
    // repetitions kept) as type: 0 PDF, 1 text, 2 to 4 images. Nothing to
    // export is told to the user without asking for a file.
    void DealPageExport(EN_ExportType type, const QList<int>& positions);
    QList<FormMergeItem*> GetPageItems(const QList<int>& positions) const;
    void ExportPageToPdf(const QList<FormMergeItem*>& items);
    bool ExportPageToPdfInner(const QString& path, const QList<FormMergeItem*>& items);
    void ExportPageToTxt(const QList<FormMergeItem*>& items);
    bool ExportPageToTxtInner(const QList<FormMergeItem*>& items, const QString& path);
    void ExportPageToImage(EN_ExportType type, const QList<FormMergeItem*>& items);
    // name_1.ext, name_2.ext, ... beside the chosen name, which loses its
    // extension (path is left holding what remains); asks once before
    // overwriting. The number of files written.
    int ExportPageToImageInner(QString& path, const QString& ext, const QList<FormMergeItem*>& items);
    // The image target with its extension; empty when cancelled.
    QString GetImageSaveFile(const QString& proposed, EN_ExportType type);
    // The proposed target without extension (GetExportDlgInitPath).
    QString GetExportProposal() const;
    // The export target the user names in a save dialog (with the
    // extension), remembered as the last export path; empty when cancelled.
    QString AskExportPath(const QString& caption, const QString& filter, const QString& extension);
    // Selected thumbnails in grid order, their positions, and the first of
    // them (-1 when nothing is selected).
    QList<FormMergeItem*> GetSelectedPage() const { return GetSelectedItems(); }
    QList<int> GetSelectedPageIndexGroup() const;
    int GetSelectedPageIndex() const;

    // Drag and drop.
    FormMergeItem* GetMergeItemAtPoint(const QPoint& point) const;
    FormMergeItem* ShowDragLine(const QPoint& viewPoint);
    void HideDragLine();
    FormMergeItem* GetDropMergeItem() const;
    bool IsFromAnotherApp(const DragDataInfo& info) const;
    bool IsCanDrop(FormMergeItem* target, int from) const;
    void MovePage(int from, int to, bool before);
    void InsertDragPage(const DragDataInfo& info, FormMergeItem* target);

    // The thumbnails seen in the scroll area now.
    QList<FormMergeItem*> GetVisiblePage() const;
    void ShowVisiblePage();
    // Thumbnails holding a picture now.
    int GetPageImageCount() const;
    // A page in view has no picture yet: the next ticks make it.
    void RequestRender();
    // Handles the due requests of the queue (what the 10 ms timer does).
    void ProcessMessages();
    bool HasPendingMessages() const { return !messages.isEmpty(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    FormMergeItem* CreateMergeItem(const QSharedPointer<PageItemParam>& param);
    void SetMergeItemSignal(FormMergeItem* item);
    QList<FormMergeItem*> CreatPageView(const QSharedPointer<OfdPageMergeInitView>& init);
    void SetMergeIndex();
    void ShowPageItem(int columns);
    void ClearLayout(QLayout* layout);
    void AdjustPageSize();
    void DelayMessage(int type, int delay);
    bool ProcessMessage(const QSharedPointer<PageMessageInfo>& message);
    void VerticalScrollBarValueChanged(int value);
    void ReleaseFarPages();
    void RenderVisibleSlice();
    // Takes the item out of the grid and the pending list, leaving it
    // hidden and parentless.
    void TakeOutOfGrid(FormMergeItem* item);
    void Changed();
    void CopySelectPage();
    void CutSelectPage();
    void PasteToCurPage(FormMergeItem* item, int side);
    void PasteReplaceCurPage(FormMergeItem* item);
    void DeleteSelectPage();
    bool PageSaveInner(const QString& path);
    bool DealDragEvent(QDropEvent* event, bool drop);

    Ui::FormPagesMerge* ui;
    bool initialised = false;
    QSharedPointer<OfdPageSceneViewState> viewStatus;
    QSharedPointer<OfdPageMergeInitView> initView;
    int columnCount = 4;
    double zoom = 0.5;
    QList<FormMergeItem*> mergeItems;
    QList<FormMergeItem*> pendingItems;
    QList<QSharedPointer<PageMessageInfo> > messages;
    bool scrollRender = true;
    bool renderWanted = false;
    QSharedPointer<PageItemOperatManage> clipboard;
    int rotation = 0;
    int timerId = 0;
    QString instanceId;
    // The drop lines of the grid in layout order, kept across layouts.
    QList<FormDropLine*> linePool;
};

#endif // FORMPAGESMERGE_H
