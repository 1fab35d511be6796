/*
 * Runs the page organiser. A model holds the pages' order, selection and turns, and a grid
 * geometry places them. Widget cells exist only for the rows near the view and go back to a spare
 * list as the view scrolls. Each edit changes the model and then calls Changed, which renumbers
 * the pages, marks the document modified once initialised, lays the grid out and syncs the cells.
 * A coarse 10 ms timer handles delayed messages and draws the pictures in view one time slice at a
 * time. Saving merges each page's source package and scene into one new package.
 */
#include "organiser/formpagesmerge.h"
#include "ui_formpagesmerge.h"

#include "common/appparam.h"
#include "common/filerangeinfo.h"
#include "common/plaintext.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/ofdxmlpermissions.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/ofdtoimage.h"
#include "organiser/dialogfilemerge.h"
#include "organiser/dragdatainfo.h"
#include "organiser/formdropline.h"
#include "organiser/formmergeitem.h"
#include "organiser/mergepageview.h"
#include "organiser/pageitemoperatmanage.h"

#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

// Set through SetInsertDialogRunner, for example by tests. When it is empty, AddFileToPage runs
// the dialog modally.
FormPagesMerge::InsertDialogRunner insertDialogRunner;

const QString TitleWarning = QStringLiteral("警告");
// How far, in viewport heights, a row may lie outside the view and keep
// its cells (and their pictures).
const int KeepCellsWithin = 1;

// The time one tick may spend on pictures of pages scrolled into view.
const int RenderSliceMs = 12;

// Each distinct file ID is asked only once, and pages without a file manager are skipped. The
// result is true as soon as one file reports more than zero signatures.
bool AnySigned(const QList<FormPagesMerge::Page>& pages)
{
    QSet<int> seen;
    for (const FormPagesMerge::Page& page : pages) {
        if (page->fileManage.isNull() || seen.contains(page->fileId))
            continue;
        seen.insert(page->fileId);
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        if (page->fileManage->GetSignature(0, signatures) > 0)
            return true;
    }
    return false;
}

// A new organiser page: unnumbered, unselected, unturned.
FormPagesMerge::Page CreatePage(int fileId, const QString& fileName, const QByteArray& fileData,
                                const QSharedPointer<OfdFileManageBase>& fileManage,
                                const QSharedPointer<OfdPageScene>& scene, int pageIndex)
{
    auto page = FormPagesMerge::Page::create();
    page->fileId = fileId;
    page->fileName = fileName;
    page->fileData = fileData;
    page->fileManage = fileManage;
    page->scene = scene;
    page->pageIndex = pageIndex;
    return page;
}

} // namespace

// Each organiser gets a fresh UUID. Drags carry it as their sender, so a drop can tell its own
// drags from those of other windows.
FormPagesMerge::FormPagesMerge(QWidget* parent)
    : PagesMergeViewBase(parent), ui(new Ui::FormPagesMerge), clipboard(new PageItemOperatManage),
      instanceId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    ui->setupUi(this);
    // The frame and the grey ground as the form gives them, without style
    // sheets that every cell below would inherit.
    ui->scrollArea->setStyleSheet(QStringLiteral("QScrollArea#scrollArea { border:1px solid rgb(226, 226, 226); }"));
    ui->scrollAreaWidgetContents->setStyleSheet(QString());
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSpacing(0);
    QtHelper::SetBackgroundcolor(ui->scrollArea, QColor(226, 226, 226));
    QtHelper::SetBackgroundcolor(ui->scrollAreaWidgetContents, QColor(226, 226, 226));
    QtHelper::LayoutClearChild(ui->verticalLayout);
    // The grid sizes its content itself and places the cells of the rows
    // near the view.
    ui->scrollArea->setWidgetResizable(false);
    // The viewport's resizes come to eventFilter, which lays the grid out again.
    ui->scrollArea->viewport()->installEventFilter(this);
    ui->scrollArea->verticalScrollBar()->setSingleStep(20);
    ui->scrollArea->horizontalScrollBar()->setSingleStep(20);
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    // Scrolling syncs the cells and asks for pictures, through VerticalScrollBarValueChanged.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormPagesMerge::VerticalScrollBarValueChanged);
    // There is one drop line for the whole grid. It is a child of the content, so it scrolls with
    // the cells.
    dropLine = new FormDropLine(ui->scrollAreaWidgetContents);
    setAcceptDrops(true);
    // Its ID tells this timer apart from the base class's timers in timerEvent.
    timerId = startTimer(10, Qt::CoarseTimer);
}

FormPagesMerge::~FormPagesMerge()
{
    delete ui;
}

void FormPagesMerge::Install()
{
    // Hands the base class a creator that builds a FormPagesMerge.
    PagesMergeViewBase::SetCreator([]() -> PagesMergeViewBase* { return new FormPagesMerge(); });
}

void FormPagesMerge::SetInsertDialogRunner(const InsertDialogRunner& runner)
{
    insertDialogRunner = runner;
}

QWidget* FormPagesMerge::GetContentWidget() const
{
    return ui->scrollAreaWidgetContents;
}

// ---- pages

QList<FormPagesMerge::Page> FormPagesMerge::CreatPageView(const QSharedPointer<OfdPageMergeInitView>& init)
{
    // Makes one page for each scene of the opening document, indexed 0..n-1 in file order. The
    // pages share the file's data and manager. A null init gives no pages, and a missing manager
    // gives file ID 0.
    QList<Page> pages;
    if (init.isNull())
        return pages;
    const int fileId = init->fileManage.isNull() ? 0 : init->fileManage->GetFileId();
    pages.reserve(init->pageScenes.size());
    for (int i = 0; i < init->pageScenes.size(); ++i)
        pages.append(CreatePage(fileId, init->fileName, init->fileData, init->fileManage, init->pageScenes.at(i), i));
    return pages;
}

QList<FormPagesMerge::Page> FormPagesMerge::CreatPageView(const QSharedPointer<FileRangeInfo>& range)
{
    QList<Page> pages;
    if (range.isNull())
        return pages;
    // A fresh renderer parses the range's package. Each selected index that yields a scene becomes
    // a page, and indices without a scene are dropped without notice. Data that is no package
    // gives an empty list and a warning.
    OfdToImage renderer;
    if (!renderer.ParseOfdData(range->fileData, 0)) {
        qCWarning(lcOrganiser) << "insert: not an OFD package" << range->filePath;
        return pages;
    }
    for (int index : range->GetSelectedPageIndex()) {
        const QSharedPointer<OfdPageScene> scene = renderer.GetPageScene(index);
        if (scene.isNull())
            continue;
        pages.append(CreatePage(renderer.GetFileId(), range->filePath, range->fileData, renderer.GetFileManage(),
                                scene, index));
    }
    return pages;
}

void FormPagesMerge::SetInitView(QSharedPointer<OfdPageMergeInitView> init)
{
    initView = init;
    // pendingPages marks these pages as newly added, for the wait in the ShowVisible message.
    pendingPages = CreatPageView(init);
    model.Append(pendingPages);
    Changed();
    if (model.Count() > 0)
        SelectedMergeItem(0, false);
    // initialised is set last, so the Changed call above does not mark the document modified.
    initialised = true;
}

void FormPagesMerge::SetMergeIndex()
{
    // Every edit passes here through Changed. Each page gets its position again, and from the
    // first edit after opening on the view's file is marked modified.
    model.Renumber();
    if (initialised && !viewStatus.isNull())
        viewStatus->SetFileModify(true);
}

void FormPagesMerge::Changed()
{
    SetMergeIndex();
    ShowPageItem();
}

// ---- the grid and its cells

QScrollArea* FormPagesMerge::GetScrollArea() const
{
    return ui->scrollArea;
}

void FormPagesMerge::ShowPageItem()
{
    qCDebug(lcOrganiser) << "ShowPageItem begin";
    AdjustPageSize();
    // The picture pass waits 50 ms plus one ms per newly added page, so 250 ms after 200 pages are
    // inserted.
    DelayMessage(PageMessageType_ShowVisible, pendingPages.size() + 50);
    // The count signal fires only when the count differs from the last one reported.
    if (model.Count() != toldCount) {
        toldCount = model.Count();
        emit SignalPageCountChanged(this);
    }
    qCDebug(lcOrganiser) << "ShowPageItem end";
}

void FormPagesMerge::AdjustPageSize()
{
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    const int scrollValue = bar->value();
    // The scroll value is held across the layout, and scrollRender is off, so any valueChanged
    // that the layout causes syncs no cells. The cells are synced once afterwards.
    scrollRender = false;
    LayOutGrid();
    bar->setValue(scrollValue);
    scrollRender = true;
    SyncCells();
}

void FormPagesMerge::LayOutGrid()
{
    // A drop line belongs to the gap it was shown in.
    HideDragLine();
    // A cell is taken only to read the style's fonts and then goes back to the spare list. The
    // first layout therefore makes one hidden cell.
    FormMergeItem* sample = TakeCell();
    const FormMergeItem::Metrics metrics = sample->GetMetrics();
    spareCells.append(sample);
    QVector<QSize> sizes;
    sizes.reserve(model.Count());
    for (int position = 0; position < model.Count(); ++position) {
        const Page page = model.At(position);
        if (!page->scene.isNull())
            page->scene->TryCreateScene(false);
        // Each cell's size comes from its page's view size at the current zoom and with that
        // page's own turn, plus its two labels.
        const QSize view = MergePageView::ViewSize(page->scene, zoom, model.Rotation(position));
        sizes.append(FormMergeItem::CellSize(view, FormMergeItem::NameText(*page), FormMergeItem::FileNameText(*page),
                                             metrics));
    }
    PageGridGeometry::Spacing spacing;
    spacing.line = dropLine->sizeHint().width();
    spacing.lineMinHeight = dropLine->minimumHeight();
    spacing.column = AppParam::PageColumnSpace;
    spacing.firstRow = AppParam::PageFirstRowSpace;
    spacing.row = AppParam::PageRowSpace;
    // Room for the vertical scroll bar is kept whether it shows or not, so
    // that its coming and going never changes the columns.
    QScrollArea* area = ui->scrollArea;
    // Example: a 1000-pixel area with a 1-pixel frame and a 10-pixel bar gives 1000 - 2 - 10 = 988
    // pixels for the columns.
    const int fitWidth = area->width() - 2 * area->frameWidth() - area->verticalScrollBar()->sizeHint().width();
    layingOut = true;
    // The content's size may show or hide a scroll bar, and so change the
    // view it is centred in: once more then.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize viewport = area->viewport()->size();
        geometry.Layout(sizes, columnCount, fitWidth, viewport.width(), spacing);
        const QSize content = geometry.ContentSize();
        // The content is never smaller than the viewport, so the grey ground fills the view.
        ui->scrollAreaWidgetContents->resize(qMax(content.width(), viewport.width()),
                                             qMax(content.height(), viewport.height()));
        // The loop ends once the viewport has kept its size, after at most two passes.
        if (area->viewport()->size() == viewport)
            break;
    }
    layingOut = false;
}

FormMergeItem* FormPagesMerge::TakeCell()
{
    // The last spare cell is reused. A new cell starts hidden and is connected to this organiser's
    // press and menu handlers once, when it is made.
    if (!spareCells.isEmpty())
        return spareCells.takeLast();
    auto* cell = new FormMergeItem(ui->scrollAreaWidgetContents);
    cell->hide();
    cell->SetPagesMerge(this);
    cell->SetPageZoomRate(zoom);
    connect(cell, &FormMergeItem::SignalMosueDown, this, &FormPagesMerge::OnPageItemMouseDown);
    connect(cell, &FormMergeItem::SignalMenuAction, this, &FormPagesMerge::OnPageItemMenuAction);
    return cell;
}

void FormPagesMerge::ReleaseCell(FormMergeItem* cell)
{
    // Kept for another row, without this row's page: its picture and the
    // page's scene go.
    cell->hide();
    cell->SetPageParam(Page());
    cell->SetSelected(false);
    spareCells.append(cell);
}

int FormPagesMerge::PositionOf(const FormMergeItem* cell) const
{
    // The page is found in the model by pointer. The result is -1 for a null cell or for a page no
    // longer in the model.
    return cell == nullptr ? -1 : model.IndexOf(cell->GetPageParam().data());
}

void FormPagesMerge::SyncCells()
{
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    const int height = qMax(1, ui->scrollArea->viewport()->height());
    // The band kept is the view plus one viewport height above and below it. With a 600 px view
    // scrolled to 1000, the rows that meet 400..2199 keep their cells.
    const int top = bar->value() - KeepCellsWithin * height;
    const int bottom = bar->value() + height - 1 + KeepCellsWithin * height;
    int firstRow = 0, lastRow = -1;
    int first = 0, end = 0;
    // When no row meets the band, first and end both stay 0, and every cell is released.
    if (geometry.RowsIn(top, bottom, firstRow, lastRow)) {
        first = geometry.FirstOfRow(firstRow);
        end = geometry.EndOfRow(lastRow);
    }
    for (auto it = cells.begin(); it != cells.end();) {
        const int position = model.IndexOf(it.key());
        // Cells are released for pages outside the band and for pages gone from the model, where
        // IndexOf gives -1.
        if (position < first || position >= end) {
            ReleaseCell(it.value());
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int position = first; position < end; ++position)
        PlaceCell(position);
}

FormMergeItem* FormPagesMerge::PlaceCell(int position)
{
    const Page page = model.At(position);
    // Cells are keyed by page pointer, so a page keeps its cell and picture while it stays in the
    // band, even when its position changes. A cell already in place only has its turn, labels,
    // selection and place refreshed.
    FormMergeItem* cell = cells.value(page.data());
    if (cell == nullptr) {
        cell = TakeCell();
        cell->SetRotationDegree(model.Rotation(position));
        cell->SetPageParam(page);
        cells.insert(page.data(), cell);
    } else {
        cell->SetRotationDegree(model.Rotation(position));
        cell->ShowPageTip();
    }
    cell->SetSelected(model.IsSelected(position));
    cell->setGeometry(geometry.CellRect(position));
    cell->show();
    return cell;
}

FormMergeItem* FormPagesMerge::GetCell(int position) const
{
    const Page page = model.At(position);
    // Null when the page's row has no cell at present.
    return page.isNull() ? nullptr : cells.value(page.data());
}

FormMergeItem* FormPagesMerge::ShowCell(int position)
{
    if (!model.Has(position))
        return nullptr;
    const QRect rect = geometry.CellRect(position);
    // The scroll brings the cell's centre into view with half the cell's size around it, which
    // shows the whole cell where it fits.
    ui->scrollArea->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2, rect.height() / 2);
    SyncCells();
    // A view not shown yet scrolls nowhere; the cell is made all the same.
    return PlaceCell(position);
}

QList<FormMergeItem*> FormPagesMerge::GetCells() const
{
    // The cells are put in the order of their pages' positions.
    QList<QPair<int, FormMergeItem*> > ordered;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        ordered.append(qMakePair(model.IndexOf(it.key()), it.value()));
    std::sort(ordered.begin(), ordered.end(),
              [](const QPair<int, FormMergeItem*>& a, const QPair<int, FormMergeItem*>& b) { return a.first < b.first; });
    QList<FormMergeItem*> list;
    for (const auto& entry : qAsConst(ordered))
        list.append(entry.second);
    return list;
}

bool FormPagesMerge::eventFilter(QObject* watched, QEvent* event)
{
    // A wider or narrower view may hold other columns, a taller one more
    // rows.
    if (watched == ui->scrollArea->viewport() && event->type() == QEvent::Resize && !layingOut) {
        AdjustPageSize();
        RequestRender();
    }
    return PagesMergeViewBase::eventFilter(watched, event);
}

// ---- lazy pictures

QList<FormMergeItem*> FormPagesMerge::GetVisiblePage() const
{
    QList<FormMergeItem*> visible;
    const int a = ui->scrollArea->verticalScrollBar()->value();
    // The band is the scroll area's height measured from the scroll value. An area one pixel high
    // counts as showing nothing.
    const int b = a + ui->scrollArea->height() - 1;
    int firstRow = 0, lastRow = -1;
    if (a == b || !geometry.RowsIn(a, b, firstRow, lastRow))
        return visible;
    for (int position = geometry.FirstOfRow(firstRow); position < geometry.EndOfRow(lastRow); ++position) {
        FormMergeItem* cell = GetCell(position);
        // Only positions that have a shown cell are listed.
        if (cell == nullptr || cell->isHidden())
            continue;
        const QRect rect = geometry.CellRect(position);
        const int top = rect.y();
        const int bottom = top + rect.height();
        if (a > bottom || b < top)
            continue;
        // A cell counts when its rows overlap the band by more than zero.
        if (qMin(b, bottom) - qMax(top, a) > 0)
            visible.append(cell);
    }
    return visible;
}

void FormPagesMerge::ShowVisiblePage()
{
    for (FormMergeItem* cell : GetVisiblePage())
        cell->OnPageVisible();
}

int FormPagesMerge::GetPageImageCount() const
{
    int count = 0;
    for (FormMergeItem* cell : cells) {
        if (cell->GetPageView()->HasPageImage())
            ++count;
    }
    return count;
}

void FormPagesMerge::VerticalScrollBarValueChanged(int)
{
    if (!scrollRender)
        return;
    qCDebug(lcOrganiser) << "VerticalScrollBarValueChanged";
    // Scrolling stays smooth: pages come into view blank and get their
    // pictures on the next ticks, a slice of time each.
    SyncCells();
    RequestRender();
}

void FormPagesMerge::RequestRender()
{
    // This only raises a flag. The timer draws on its next tick.
    renderWanted = true;
}

void FormPagesMerge::RenderVisibleSlice()
{
    QElapsedTimer clock;
    clock.start();
    for (FormMergeItem* cell : GetVisiblePage()) {
        // Pages already drawn are skipped and do not use up the slice.
        if (cell->GetPageView()->HasPageImage())
            continue;
        // The time is checked before each picture, so one slow page can run past 12 ms. When the
        // time runs out, the loop returns with the flag still set, and the next tick goes on.
        if (clock.elapsed() >= RenderSliceMs)
            return;
        cell->OnPageVisible();
    }
    // The flag clears only after a pass that reaches the end of the pages in view.
    renderWanted = false;
}

void FormPagesMerge::DelayMessage(int type, int delay)
{
    // The request is stamped with the current time and is handled on the first tick at least delay
    // ms later.
    auto message = QSharedPointer<PageMessageInfo>::create();
    message->type = type;
    message->time = QDateTime::currentDateTime();
    message->delay = delay;
    messages.append(message);
}

void FormPagesMerge::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId) {
        ProcessMessages();
        if (renderWanted)
            RenderVisibleSlice();
    }
    else
        PagesMergeViewBase::timerEvent(event);
}

void FormPagesMerge::ProcessMessages()
{
    for (int i = 0; i < messages.size();) {
        // A request may lay the grid out again and queue more.
        const QSharedPointer<PageMessageInfo> message = messages.at(i);
        // i moves on only past messages that stay. A handled message is removed by value, not at
        // i.
        if (ProcessMessage(message))
            messages.removeOne(message);
        else
            ++i;
    }
}

bool FormPagesMerge::ProcessMessage(const QSharedPointer<PageMessageInfo>& message)
{
    // Returns true when the message is done and may be dropped. qAbs makes a clock change in
    // either direction count as time waited.
    const qint64 waited = qAbs(message->time.msecsTo(QDateTime::currentDateTime()));
    if (waited < message->delay)
        return false;
    if (message->type == PageMessageType_AdjustSize) {
        AdjustPageSize();
        return true;
    }
    // Message types other than these two are dropped unhandled.
    if (message->type != PageMessageType_ShowVisible)
        return true;
    const QList<FormMergeItem*> visible = GetVisiblePage();
    // While newly added pages exist, the pass waits until at least one of them is in view.
    if (!pendingPages.isEmpty()) {
        bool anyPendingVisible = false;
        for (FormMergeItem* cell : visible)
            anyPendingVisible = anyPendingVisible || pendingPages.contains(cell->GetPageParam());
        if (!anyPendingVisible)
            return false;
    }
    // With more than 50 cells in view, the pass waits until twice its delay has passed: 500 ms for
    // a 250 ms message.
    if (visible.size() > 50 && waited < 2 * message->delay)
        return false;
    ShowVisiblePage();
    return true;
}

// ---- selection

void FormPagesMerge::OnPageItemMouseDown(FormMergeItem* item, QMouseEvent* event)
{
    // Only left presses select, and Ctrl passes keepOthers to the model.
    if (item == nullptr || event == nullptr || event->button() != Qt::LeftButton)
        return;
    const int position = PositionOf(item);
    if (position >= 0)
        SelectedMergeItem(position, event->modifiers() & Qt::ControlModifier);
}

void FormPagesMerge::SelectedMergeItem(int position, bool keepOthers)
{
    model.Select(position, keepOthers);
    // After the model chooses, each placed cell is told its own state. Pages without a cell get
    // their state when they are placed.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        it.value()->SetSelected(model.IsSelected(model.IndexOf(it.key())));
}

void FormPagesMerge::SetSelected(int position, bool selected)
{
    model.SetSelected(position, selected);
    if (FormMergeItem* cell = GetCell(position))
        cell->SetSelected(selected);
}

int FormPagesMerge::GetSelectedPageIndex() const
{
    const QList<int> positions = model.SelectedPositions();
    // The first selected position, or -1 when nothing is selected.
    return positions.isEmpty() ? -1 : positions.first();
}

// ---- moves, rotation, insertion

void FormPagesMerge::MoveSelectedPage(int action)
{
    // Changed runs only when the model reports that it moved something.
    if (model.MoveSelection(action))
        Changed();
}

void FormPagesMerge::RotationPage(int action)
{
    // There is one turn for all pages. Left subtracts 90 and right adds 90, and the sum is
    // normalised by AdjustDegree before every page gets it.
    rotation += action == PageMergeAction_RotateLeft ? -90 : 90;
    rotation = QtHelper::AdjustDegree(rotation);
    model.SetAllRotations(rotation);
    AdjustPageSize();
    const int n = model.Count();
    // Two more layouts and a picture pass follow, delayed by the page count. With 100 pages they
    // come at 250, 650 and 660 ms.
    DelayMessage(PageMessageType_AdjustSize, 2 * n + 50);
    DelayMessage(PageMessageType_AdjustSize, 3 * n + 350);
    DelayMessage(PageMessageType_ShowVisible, 3 * n + 360);
}

void FormPagesMerge::InsertPageToCurrent(const FileInsertInfo& info, const QList<Page>& pages)
{
    // pendingPages becomes exactly the pages inserted now, for the ShowVisible wait.
    pendingPages = pages;
    model.Insert(info, pages);
    Changed();
}

void FormPagesMerge::AddFileToPage()
{
    const QStringList files = ChooseOfdFiles();
    if (files.isEmpty())
        return;
    // The dialog is held by QPointer and is not deleted on close, so its answers can still be read
    // after its loop ends.
    QPointer<DialogFileMerge> dialog = new DialogFileMerge(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->AddFiles(files);
    dialog->SetCurrentPageIndex(GetSelectedPageIndex());
    // The dialog's loop may destroy this organiser or the dialog. Both are checked before either
    // is used again.
    const QPointer<FormPagesMerge> alive(this);
    const bool accepted = insertDialogRunner ? insertDialogRunner(*dialog) : dialog->exec() == QDialog::Accepted;
    if (!alive || dialog.isNull()) {
        if (dialog)
            dialog->deleteLater();
        return;
    }
    const QSharedPointer<FileInsertInfo> info = dialog->GetFileInsertInfo();
    const QList<QSharedPointer<FileRangeInfo> > ranges = dialog->GetFileRangeInfo();
    dialog->deleteLater();
    // Only an accepted dialog inserts pages. The answers are read in either case.
    if (accepted)
        AddPagesFromFile(*info, ranges);
}

void FormPagesMerge::AddPagesFromFile(const FileInsertInfo& info, const QList<QSharedPointer<FileRangeInfo> >& ranges)
{
    // Each range is handled on its own. A file that is no package is listed as failed, a file
    // whose export is forbidden is listed as refused, and the pages of all the others go in
    // together, in one insert at the dialog's place.
    QList<Page> pages;
    QStringList failed;
    QStringList forbidden;
    for (const QSharedPointer<FileRangeInfo>& range : ranges) {
        if (range.isNull())
            continue;
        const QList<Page> made = CreatPageView(range);
        // An empty choice of pages of a good file adds nothing quietly.
        OfdToImage probe;
        // The data is parsed a second time only when no page came from it.
        if (made.isEmpty() && !probe.ParseOfdData(range->fileData, 0))
            failed.append(range->filePath);
        if (IsForeignAndForbidden(made))
            forbidden.append(range->filePath);
        else
            pages.append(made);
    }
    // Each kind of failure is reported in one message, with one file per line, before any
    // insertion.
    if (!failed.isEmpty()) {
        PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning,
                       QStringLiteral("打开文件失败！") + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
    }
    if (!forbidden.isEmpty()) {
        PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning,
                       OfdXmlPermissions::ExportRefusedText() + QLatin1Char('\n') + forbidden.join(QLatin1Char('\n')));
    }
    if (pages.isEmpty())
        return;
    InsertPageToCurrent(info, pages);
}

// ---- context menu and clipboard

bool FormPagesMerge::IsPageInClipboard() const
{
    return !clipboard->IsEmpty();
}

void FormPagesMerge::OnPageItemMenuAction(FormMergeItem* item, QSharedPointer<PageMenuInfo> menuInfo)
{
    if (menuInfo.isNull())
        return;
    const int position = PositionOf(item);
    if (position >= 0)
        PageMenuAction(menuInfo->action, position);
}

void FormPagesMerge::PageMenuAction(int action, int position)
{
    if (!model.Has(position))
        return;
    switch (action) {
    case MenuActionType_Copy:
        CopySelectPage();
        break;
    case MenuActionType_Cut:
        CutSelectPage();
        break;
    case MenuActionType_PasteAfter:
        PasteToCurPage(position, 1);
        break;
    case MenuActionType_PasteBefore:
        PasteToCurPage(position, 0);
        break;
    case MenuActionType_PasteReplace:
        PasteReplaceCurPage(position);
        break;
    case MenuActionType_Delete:
        DeleteSelectPage();
        break;
    default:
        break;
    }
}

void FormPagesMerge::TakeOutOfGrid(const QList<Page>& pages)
{
    // The pages also leave pendingPages, so the ShowVisible wait never waits for a page that is
    // gone.
    model.Remove(pages);
    for (const Page& page : pages)
        pendingPages.removeOne(page);
}

void FormPagesMerge::CopySelectPage()
{
    const QList<Page> selected = model.SelectedPages();
    if (!selected.isEmpty())
        clipboard->SetPageItem(selected, MenuActionType_Copy);
}

void FormPagesMerge::CutSelectPage()
{
    const QList<Page> selected = model.SelectedPages();
    if (selected.isEmpty())
        return;
    // The pages are stored before they leave the grid, so they stay pastable.
    clipboard->SetPageItem(selected, MenuActionType_Cut);
    TakeOutOfGrid(selected);
    Changed();
}

void FormPagesMerge::GiveOwnScenes(const QList<Page>& pages) const
{
    // A page that is in the grid already (a copy's source, or a cut page
    // pasted before) keeps its scene; the page pasted now gets its own, so
    // that annotations changed on one of them stay on it. A cut page pasted
    // the first time is the page moved and keeps its scene.
    QSet<const OfdPageScene*> shown;
    for (const Page& page : model.Pages())
        shown.insert(page->scene.data());
    for (const Page& page : pages) {
        // The check covers the pages already shown and the pages of this paste that come before,
        // so two pasted pages with one scene each get their own.
        if (!page->scene.isNull() && shown.contains(page->scene.data()))
            page->scene = page->scene->CreateCopy();
        shown.insert(page->scene.data());
    }
}

void FormPagesMerge::PasteToCurPage(int position, int side)
{
    const QList<Page> copies = clipboard->GetCopyMergeItem();
    if (copies.isEmpty())
        return;
    GiveOwnScenes(copies);
    FileInsertInfo info;
    info.side = side;
    info.anchor = position;
    InsertPageToCurrent(info, copies);
}

void FormPagesMerge::PasteReplaceCurPage(int position)
{
    const QList<Page> copies = clipboard->GetCopyMergeItem();
    if (copies.isEmpty())
        return;
    // The page replaced leaves first. The anchor is its old position, or the end when it was the
    // last page, and side 0 puts the pasted pages there.
    TakeOutOfGrid({model.At(position)});
    GiveOwnScenes(copies);
    FileInsertInfo info;
    info.side = 0;
    info.anchor = position < model.Count() ? position : model.Count();
    InsertPageToCurrent(info, copies);
}

void FormPagesMerge::DeleteSelectPage()
{
    // The clipboard keeps a copied page pastable.
    const QList<Page> selected = model.SelectedPages();
    if (selected.isEmpty())
        return;
    TakeOutOfGrid(selected);
    Changed();
}

// ---- leaving and saving

QSharedPointer<OfdFileManageInfoGroup> FormPagesMerge::GetFileManageGroup()
{
    // Groups pages by file manager, in position order, and leaves out pages without one. The first
    // page of a file makes its info, with an index list sized to the file's page count. Each page
    // then adds its page in the file and its position.
    auto group = QSharedPointer<OfdFileManageInfoGroup>::create();
    for (int position = 0; position < model.Count(); ++position) {
        const Page page = model.At(position);
        if (page->fileManage.isNull())
            continue;
        QSharedPointer<OfdFileManageInfo> info = group->GetFileManageInfo(page->fileManage);
        if (info.isNull()) {
            info = QSharedPointer<OfdFileManageInfo>::create();
            info->SetFileManage(page->fileManage);
            auto indexes = QSharedPointer<OfdPageIndexManage>::create();
            indexes->SetPageCount(page->fileManage->GetPageCount());
            info->SetPageIndex(indexes);
            group->AddFileManageInfo(info);
        }
        // Each page takes back the scene of its own place: pages of one page
        // ID keep theirs apart, and so does a copy and its source.
        info->GetPageIndex()->AddPageIndex(page->pageIndex, position);
        info->AddPageScene(page->scene, position);
    }
    return group;
}

bool FormPagesMerge::PageSave(const QString& path)
{
    // A package without pages is no document: the user hears why, and
    // nothing is asked or written.
    if (model.Pages().isEmpty()) {
        qCWarning(lcOrganiser) << "save: no pages, nothing written to" << path;
        QMessageBox::information(nullptr, QStringLiteral("错误"), QStringLiteral("没有可保存的页面，未保存。"),
                                 QMessageBox::Ok);
        return false;
    }
    // A signed document needs Yes. No is the default, and any answer but Yes writes nothing.
    if (AnySigned(model.Pages())
        && QMessageBox::question(nullptr, TitleWarning, QStringLiteral("保存后文档中的签章将失效，是否继续保存？"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        qCInfo(lcOrganiser) << "save: declined for a signed document, nothing written to" << path;
        return false;
    }
    if (!PageSaveInner(path))
        return false;
    // The modified mark clears only after the file has been written.
    if (!viewStatus.isNull())
        viewStatus->SetFileModify(false);
    return true;
}

QSharedPointer<OfdMergeInput> FormPagesMerge::MergeInputOf(const QList<Page>& pages)
{
    // Each page becomes one merge input, in order, with its source package bytes, file ID and page
    // index. The merge gets the scenes by position through its creator callback.
    auto input = QSharedPointer<OfdMergeInput>::create();
    for (const Page& page : pages) {
        auto inputPage = QSharedPointer<OfdMergeInputPage>::create();
        inputPage->sourcePackage = page->fileData;
        inputPage->fileId = page->fileId;
        inputPage->pageIndex = page->pageIndex;
        input->pages.append(inputPage);
    }
    return input;
}

bool FormPagesMerge::PageSaveInner(const QString& path)
{
    // The merge reads each package afresh: what the documents kept for
    // their next page is not needed while it runs.
    for (const Page& page : model.Pages()) {
        if (!page->fileManage.isNull())
            page->fileManage->LetGoKeptPageRes();
    }
    OfdMergeManage merge;
    // This organiser is the callback, so the merge reads each position's scene through
    // GetListedPageScene.
    merge.SetCreatorCallback(this);
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(MergeInputOf(model.Pages()));
    // An empty package counts as a failure. The merge's error text is shown when it gives one,
    // otherwise a general message.
    if (output.isNull() || output->package.isEmpty()) {
        qCWarning(lcOrganiser) << "save: merge failed" << (output ? output->errorDetail : QString());
        PlainText::Ask(nullptr, QMessageBox::Information, QStringLiteral("错误"),
                       output.isNull() || output->errorText.isEmpty() ? QStringLiteral("保存到文件失败!")
                                                                       : output->errorText);
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, output->package, &reason)) {
        qCWarning(lcOrganiser) << "save: write failed" << path << reason;
        PlainText::Ask(nullptr, QMessageBox::Information, QStringLiteral("错误"),
                       QStringLiteral("保存到文件失败!\n") + reason);
        return false;
    }
    // The path is kept only after a successful write.
    _lastExportPagePath = path;
    return true;
}

void FormPagesMerge::DealViewPageAction(QSharedPointer<PageMergeAction> action)
{
    if (action.isNull())
        return;
    switch (action->action) {
    case PageMergeAction_Extract:
        AddExtractPage();
        break;
    case PageMergeAction_InsertFile:
        AddFileToPage();
        break;
    case PageMergeAction_RotateLeft:
    case PageMergeAction_RotateRight:
        RotationPage(action->action);
        break;
    case PageMergeAction_MoveFirst:
    case PageMergeAction_MoveUp:
    case PageMergeAction_MoveDown:
    case PageMergeAction_MoveLast:
        MoveSelectedPage(action->action);
        break;
    default:
        break;
    }
}

QSharedPointer<OfdPageScene> FormPagesMerge::GetListedPageScene(int position)
{
    const Page page = model.At(position);
    // Null wherever the model gives no page.
    return page.isNull() ? QSharedPointer<OfdPageScene>() : page->scene;
}

// ---- drag and drop

int FormPagesMerge::GetMergeItemAtPoint(const QPoint& point) const
{
    // The point is in content coordinates.
    return geometry.CellAt(point, 50);
}

void FormPagesMerge::HideDragLine()
{
    // lineRow -1 means no line. GetDropMergeItem and both line checks read it.
    lineRow = -1;
    dropLine->hide();
}

void FormPagesMerge::ShowLine(int position, bool before)
{
    lineRow = geometry.RowOf(position);
    // The line is kept as a row and a slot, where slot k is the gap before the row's k-th cell.
    // Position 9 in a row that starts at 8, with the line after it, gives slot 2.
    lineSlot = position - geometry.FirstOfRow(lineRow) + (before ? 0 : 1);
    dropLine->setGeometry(geometry.LineRect(lineRow, lineSlot));
    dropLine->show();
    // Raised above the cells that share its parent.
    dropLine->raise();
}

int FormPagesMerge::ShowDragLine(const QPoint& viewPoint)
{
    HideDragLine();
    // The view point plus the scroll values gives the content point.
    const QPoint point(viewPoint.x() + ui->scrollArea->horizontalScrollBar()->value(),
                       viewPoint.y() + ui->scrollArea->verticalScrollBar()->value());
    const int position = GetMergeItemAtPoint(point);
    if (position < 0)
        return -1;
    const QRect rect = geometry.CellRect(position);
    const int left = rect.x();
    // The line goes before the cell when the point is nearer the cell's left edge. For a cell at x
    // 100 and 80 wide, x 130 is 30 from the left edge and 50 from the right, so the line goes
    // before it.
    ShowLine(position, point.x() - left < left + rect.width() - point.x());
    return position;
}

bool FormPagesMerge::IsLeftLineVisible(int position) const
{
    // True when the line is in the gap just before this position in its row.
    return lineRow >= 0 && model.Has(position) && geometry.RowOf(position) == lineRow
        && position - geometry.FirstOfRow(lineRow) == lineSlot;
}

bool FormPagesMerge::IsRightLineVisible(int position) const
{
    // True when the line is in the gap just after this position in its row.
    return lineRow >= 0 && model.Has(position) && geometry.RowOf(position) == lineRow
        && position - geometry.FirstOfRow(lineRow) + 1 == lineSlot;
}

int FormPagesMerge::GetDropMergeItem() const
{
    if (lineRow < 0)
        return -1;
    const int first = geometry.FirstOfRow(lineRow);
    // Slot 0 gives the row's first cell, and slot k gives cell k-1, with the line after it. The
    // target is thus a cell beside the line, and IsLeftLineVisible tells the side.
    return lineSlot == 0 ? first : first + lineSlot - 1;
}

bool FormPagesMerge::IsFromAnotherApp(const DragDataInfo& info) const
{
    // Another organiser's UUID always counts as foreign.
    if (!info.GetSender().isEmpty() && info.GetSender() != instanceId)
        return true;
    // With no sender, or this organiser's own, the drag is a move within only while the page at
    // its position still has the file name, position and page in file that the drag carries.
    const Page page = model.At(info.GetPageIndex());
    return page.isNull() || page->fileName != info.GetFileName() || page->mergeIndex != info.GetPageIndex()
        || page->PageInFile() != info.GetPageIndexOrigin();
}

namespace {

// The merge's view of a page written alone: its scene, at the one place.
class LonePageScene : public IOfdCreatorCallback
{
public:
    explicit LonePageScene(const QSharedPointer<OfdPageScene>& scene) : scene(scene) {}
    QSharedPointer<OfdPageScene> GetListedPageScene(int position) override
    {
        return position == 0 ? scene : QSharedPointer<OfdPageScene>();
    }

private:
    QSharedPointer<OfdPageScene> scene;
};

} // namespace

void FormPagesMerge::CarryPage(const PageItemParam& page, DragDataInfo& info)
{
    // A page with no scene, or whose scene shows no annotations of its own, goes as its source
    // package with its index in it.
    if (page.scene.isNull() || !page.scene->ShowsOwnAnnots()) {
        info.SetPackage(page.fileData);
        info.SetPackagePage(page.pageIndex);
        return;
    }
    // What the page shows beyond its files lives in its scene, which no
    // other window can reach: the page goes as a save would write it, and
    // alone. The merge only reads the scene.
    auto alone = QSharedPointer<PageItemParam>::create(page);
    LonePageScene scene(page.scene);
    OfdMergeManage merge;
    merge.SetCreatorCallback(&scene);
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(MergeInputOf({alone}));
    if (output.isNull() || output->package.isEmpty()) {
        qCWarning(lcOrganiser) << "drag: the page cannot be written with its annotations,"
                               << (output ? output->errorDetail : QString()) << page.fileName << page.pageIndex;
        // An empty package marked unwritable, which InsertDragPage refuses with its own message.
        info.SetPackage(QByteArray());
        info.SetUnwritable(true);
        return;
    }
    info.SetPackage(output->package);
    // The package written holds only this page, so the page is at index 0.
    info.SetPackagePage(0);
}

bool FormPagesMerge::IsCanDrop(int target, int from) const
{
    // A move is pointless onto the page itself or beside it. With the line after 3, a page from 4
    // stays where it is. With the line before 3, a page from 2 does.
    if (from == target)
        return false;
    if (IsRightLineVisible(target))
        return from != target + 1;
    if (IsLeftLineVisible(target))
        return from != target - 1;
    return true;
}

void FormPagesMerge::MovePage(int from, int to, bool before)
{
    if (model.MovePage(from, to, before))
        Changed();
}

void FormPagesMerge::InsertDragPage(const DragDataInfo& info, int target)
{
    if (info.IsUnwritable()) {
        qCWarning(lcOrganiser) << "drop: the page's annotations could not be written," << info.GetFileName();
        PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning, DraggedMarksUnwritableText());
        return;
    }
    // The range first names the page by its index in the file. A carried package replaces that
    // with the page's index in the package.
    auto range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = info.GetFileName();
    range->specified = true;
    range->pageCount = info.GetPageIndexOrigin() + 1;
    range->rangeText = QString::number(info.GetPageIndexOrigin() + 1);
    if (info.IsPackageCarried()) {
        // The page comes from the package the dragging window holds and
        // from nowhere else: a file of that name on disk may be another
        // document, or be missing altogether.
        range->fileData = info.GetPackage();
        const int packagePage = info.GetPackagePage();
        range->pageCount = packagePage + 1;
        range->rangeText = QString::number(packagePage + 1);
        // No pages are made when an index is unknown or when the package arrived cut short or not
        // at all.
        const QList<Page> pages =
            info.GetPageIndexOrigin() < 0 || packagePage < 0 || !info.HasPackage() ? QList<Page>() : CreatPageView(range);
        // A page that came alone keeps the name of its page in the file.
        for (const Page& page : pages) {
            if (info.GetPageIndexOrigin() != page->pageIndex)
                page->filePage = info.GetPageIndexOrigin();
        }
        if (pages.isEmpty()) {
            qCWarning(lcOrganiser) << "drop: the dragged package gives no page" << info.GetPageIndexOrigin() << "of"
                                   << range->fileData.size() << "bytes of" << info.GetPackageSize() << ","
                                   << info.GetFileName();
            // Empty data with a size past the bound means the package was never offered across
            // programs, so the user hears that the document is too large.
            const bool tooLarge =
                range->fileData.isEmpty() && info.GetPackageSize() > DragDataInfo::MaxPassedPackage();
            PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning,
                           tooLarge ? DraggedDocumentTooLargeText() : DraggedPageUnreadableText());
            return;
        }
        InsertDroppedPages(info, pages, target);
        return;
    }
    // A drag that names the file only (from a program that carries no
    // package): the page is read from that file.
    range->fileData = info.GetFileName().isEmpty() ? QByteArray() : QtHelper::FileReadAllByte(info.GetFileName());
    // A file that cannot be read, or an unknown page index, is reported with the file's name.
    if (range->fileData.isEmpty() || info.GetPageIndexOrigin() < 0) {
        qCWarning(lcOrganiser) << "drop: cannot read" << info.GetFileName();
        PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning,
                       QStringLiteral("打开文件失败！") + QLatin1Char('\n') + info.GetFileName());
        return;
    }
    const QList<Page> pages = CreatPageView(range);
    if (pages.isEmpty()) {
        qCWarning(lcOrganiser) << "drop: no page" << info.GetPageIndexOrigin() << "in" << info.GetFileName();
        // A readable file without that page is only logged.
        return;
    }
    InsertDroppedPages(info, pages, target);
}

void FormPagesMerge::InsertDroppedPages(const DragDataInfo& info, const QList<Page>& pages, int target)
{
    if (IsForeignAndForbidden(pages)) {
        qCDebug(lcOrganiser) << "drop: refused, the document forbids export:" << info.GetFileName();
        PlainText::Ask(nullptr, QMessageBox::Information, TitleWarning, OfdXmlPermissions::ExportRefusedText() + QLatin1Char('\n') + info.GetFileName());
        return;
    }
    FileInsertInfo insert;
    // With the line before the target, the pages go before it, otherwise after it.
    insert.side = IsLeftLineVisible(target) ? 0 : 1;
    insert.anchor = target;
    InsertPageToCurrent(insert, pages);
}

QString FormPagesMerge::DraggedPageUnreadableText()
{
    return QStringLiteral("无法取得拖入的页面，未插入。");
}

QString FormPagesMerge::DraggedDocumentTooLargeText()
{
    return QStringLiteral("页面所在的文档过大，无法从另一个程序窗口拖入，未插入。");
}

QString FormPagesMerge::DraggedMarksUnwritableText()
{
    return QStringLiteral("无法写出拖入页面上未保存的批注，未插入。");
}

bool FormPagesMerge::IsForeignAndForbidden(const QList<Page>& pages) const
{
    // This document's own pages, from another organiser of it, are its own.
    if (pages.isEmpty() || (!initView.isNull() && pages.first()->fileData == initView->fileData))
        return false;
    return IsExportForbidden(pages);
}

void FormPagesMerge::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry the page payload format are taken.
    if (event->mimeData() != nullptr && event->mimeData()->hasFormat(DragDataInfo::DataFormate))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormPagesMerge::dragMoveEvent(QDragMoveEvent* event)
{
    DealDragEvent(event, false);
}

void FormPagesMerge::dragLeaveEvent(QDragLeaveEvent* event)
{
    // A drag that goes elsewhere, or is given up, drops nothing here.
    HideDragLine();
    event->accept();
}

void FormPagesMerge::dropEvent(QDropEvent* event)
{
    DealDragEvent(event, true);
}

bool FormPagesMerge::DealDragEvent(QDropEvent* event, bool drop)
{
    const QMimeData* mime = event->mimeData();
    if (mime == nullptr || !mime->hasFormat(DragDataInfo::DataFormate)) {
        event->ignore();
        HideDragLine();
        return false;
    }
    // These are the fields only. The package is taken later, and only for a foreign drop.
    DragDataInfo info = DragDataInfo::Of(*mime);
    // The point is mapped into the viewport, and ShowDragLine then adds the scroll values.
    const QPoint viewPoint = ui->scrollArea->viewport()->mapFrom(this, event->pos());
    if (!drop) {
        const int target = ShowDragLine(viewPoint);
        if (target < 0) {
            event->ignore();
            return false;
        }
        // Foreign pages may land anywhere, but own pages only where a move changes the order.
        if (IsFromAnotherApp(info) || IsCanDrop(target, info.GetPageIndex())) {
            event->acceptProposedAction();
            return true;
        }
        event->ignore();
        HideDragLine();
        return false;
    }
    // The drop uses the line last shown, not the point of the drop.
    const int target = GetDropMergeItem();
    if (target < 0) {
        event->ignore();
        return false;
    }
    event->acceptProposedAction();
    if (IsFromAnotherApp(info)) {
        // The package is asked for only here, so the carry runs only when a foreign page is really
        // dropped.
        info.TakePackage(*mime);
        InsertDragPage(info, target);
    } else if (IsCanDrop(target, info.GetPageIndex()))
        MovePage(info.GetPageIndex(), target, IsLeftLineVisible(target));
    // The line is hidden after every handled drop.
    HideDragLine();
    return true;
}
