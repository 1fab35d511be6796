#include "organiser/formpagesmerge.h"
#include "ui_formpagesmerge.h"

#include "common/appparam.h"
#include "common/filerangeinfo.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdsignaturelist.h"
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
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QUuid>

namespace {

FormPagesMerge::InsertDialogRunner insertDialogRunner;

const QString TitleWarning = QStringLiteral("警告");

// How far, in viewport heights, a thumbnail may lie outside the view and
// keep its picture.
const int KeepPicturesWithin = 2;

// The time one tick may spend on pictures of pages scrolled into view.
const int RenderSliceMs = 12;

bool AnySigned(const QList<FormMergeItem*>& items)
{
    QSet<int> seen;
    for (FormMergeItem* item : items) {
        const QSharedPointer<PageItemParam> param = item->GetPageParam();
        if (param.isNull() || param->fileManage.isNull() || seen.contains(param->fileId))
            continue;
        seen.insert(param->fileId);
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        if (param->fileManage->GetSignature(0, signatures) > 0)
            return true;
    }
    return false;
}

} // namespace

FormPagesMerge::FormPagesMerge(QWidget* parent)
    : PagesMergeViewBase(parent), ui(new Ui::FormPagesMerge), clipboard(new PageItemOperatManage),
      instanceId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    ui->setupUi(this);
    // The frame and the grey ground as the form gives them, without style
    // sheets that every thumbnail below would inherit: a thousand pages
    // polished through them cost seconds.
    ui->scrollArea->setStyleSheet(QStringLiteral("QScrollArea#scrollArea { border:1px solid rgb(226, 226, 226); }"));
    ui->scrollAreaWidgetContents->setStyleSheet(QString());
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSpacing(0);
    QtHelper::SetBackgroundcolor(ui->scrollArea, QColor(226, 226, 226));
    QtHelper::SetBackgroundcolor(ui->scrollAreaWidgetContents, QColor(226, 226, 226));
    QtHelper::LayoutClearChild(ui->verticalLayout);
    ui->scrollArea->verticalScrollBar()->setSingleStep(20);
    ui->scrollArea->horizontalScrollBar()->setSingleStep(20);
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormPagesMerge::VerticalScrollBarValueChanged);
    setAcceptDrops(true);
    timerId = startTimer(10, Qt::CoarseTimer);
}

FormPagesMerge::~FormPagesMerge()
{
    // Cut and set-aside thumbnails go with the clipboard, the grid's with
    // the widget tree.
    clipboard.reset();
    delete ui;
}

void FormPagesMerge::Install()
{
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

// ---- thumbnails

FormMergeItem* FormPagesMerge::CreateMergeItem(const QSharedPointer<PageItemParam>& param)
{
    auto* item = new FormMergeItem(ui->scrollAreaWidgetContents);
    item->hide();
    item->SetPagesMerge(this);
    item->SetPageZoomRate(zoom);
    item->SetPageParam(param);
    item->adjustSize();
    SetMergeItemSignal(item);
    return item;
}

void FormPagesMerge::SetMergeItemSignal(FormMergeItem* item)
{
    connect(item, &FormMergeItem::SignalMosueDown, this, &FormPagesMerge::OnPageItemMouseDown,
            Qt::UniqueConnection);
    connect(item, &FormMergeItem::SignalMenuAction, this, &FormPagesMerge::OnPageItemMenuAction,
            Qt::UniqueConnection);
}

QList<FormMergeItem*> FormPagesMerge::CreatPageView(const QSharedPointer<OfdPageMergeInitView>& init)
{
    QList<FormMergeItem*> items;
    if (init.isNull())
        return items;
    const int fileId = init->fileManage.isNull() ? 0 : init->fileManage->GetFileId();
    for (int i = 0; i < init->pageScenes.size(); ++i) {
        auto param = QSharedPointer<PageItemParam>::create();
        param->fileId = fileId;
        param->fileName = init->fileName;
        param->fileData = init->fileData;
        param->fileManage = init->fileManage;
        param->scene = init->pageScenes.at(i);
        param->pageIndex = i;
        items.append(CreateMergeItem(param));
    }
    return items;
}

QList<FormMergeItem*> FormPagesMerge::CreatPageView(const QSharedPointer<FileRangeInfo>& range)
{
    QList<FormMergeItem*> items;
    if (range.isNull())
        return items;
    OfdToImage renderer;
    if (!renderer.ParseOfdData(range->fileData, 0)) {
        qCWarning(lcOrganiser) << "insert: not an OFD package" << range->filePath;
        return items;
    }
    for (int index : range->GetSelectedPageIndex()) {
        const QSharedPointer<OfdPageScene> scene = renderer.GetPageScene(index);
        if (scene.isNull())
            continue;
        auto param = QSharedPointer<PageItemParam>::create();
        param->fileId = renderer.GetFileId();
        param->fileName = range->filePath;
        param->fileData = range->fileData;
        param->fileManage = renderer.GetFileManage();
        param->scene = scene;
        param->pageIndex = index;
        items.append(CreateMergeItem(param));
    }
    return items;
}

void FormPagesMerge::SetInitView(QSharedPointer<OfdPageMergeInitView> init)
{
    initView = init;
    pendingItems = CreatPageView(init);
    mergeItems.append(pendingItems);
    SetMergeIndex();
    ShowPageItem(columnCount);
    if (!mergeItems.isEmpty())
        SelectedMergeItem(mergeItems.first(), false);
    initialised = true;
}

void FormPagesMerge::SetMergeIndex()
{
    for (int i = 0; i < mergeItems.size(); ++i)
        mergeItems.at(i)->SetMergeIndex(i);
    if (initialised && !viewStatus.isNull())
        viewStatus->SetFileModify(true);
}

void FormPagesMerge::Changed()
{
    SetMergeIndex();
    ShowPageItem(columnCount);
}

// ---- layout and lazy pictures

void FormPagesMerge::ClearLayout(QLayout* layout)
{
    while (QLayoutItem* child = layout->takeAt(0)) {
        if (QWidget* widget = child->widget()) {
            // Thumbnails stay where they are until the new rows take them;
            // lines wait hidden for the next layout.
            if (auto* line = qobject_cast<FormDropLine*>(widget)) {
                line->hide();
                if (!linePool.contains(line))
                    linePool.append(line);
            }
        } else if (QLayout* inner = child->layout()) {
            ClearLayout(inner);
        }
        delete child;
    }
}

void FormPagesMerge::ShowPageItem(int columns)
{
    qCDebug(lcOrganiser) << "ShowPageItem begin";
    QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    const int scrollValue = bar->value();
    scrollRender = false;
    ui->scrollAreaWidgetContents->setUpdatesEnabled(false);

    ClearLayout(ui->verticalLayout);
    int lineCount = 0;
    auto nextLine = [this, &lineCount]() {
        if (lineCount == linePool.size())
            linePool.append(new FormDropLine(ui->scrollAreaWidgetContents));
        return linePool.at(lineCount++);
    };
    ui->verticalLayout->addSpacing(AppParam::PageFirstRowSpace);
    for (int start = 0; start < mergeItems.size(); start += columns) {
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addSpacing(10);
        row->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        FormDropLine* line = nextLine();
        row->addWidget(line);
        const int end = qMin(start + columns, mergeItems.size());
        for (int i = start; i < end; ++i) {
            FormMergeItem* item = mergeItems.at(i);
            item->SetLeftLine(line);
            row->addWidget(item);
            line = nextLine();
            row->addWidget(line);
            item->SetRightLine(line);
            if (i + 1 < end)
                row->addSpacing(AppParam::PageColumnSpace);
        }
        for (int missing = end - start; missing < columns; ++missing)
            row->addSpacing(mergeItems.at(end - 1)->sizeHint().width() + AppParam::PageColumnSpace);
        row->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addSpacing(10);
        ui->verticalLayout->addLayout(row);
        ui->verticalLayout->addSpacing(AppParam::PageRowSpace);
    }
    ui->verticalLayout->addStretch(1);
    // Lines of rows that are gone.
    while (linePool.size() > lineCount)
        delete linePool.takeLast();
    AdjustPageSize();
    ui->scrollAreaWidgetContents->setUpdatesEnabled(true);
    DelayMessage(PageMessageType_ShowVisible, pendingItems.size() + 50);

    ui->scrollAreaWidgetContents->adjustSize();
    bar->setValue(scrollValue);
    scrollRender = true;
    qCDebug(lcOrganiser) << "ShowPageItem end";
}

void FormPagesMerge::AdjustPageSize()
{
    for (FormMergeItem* item : qAsConst(mergeItems)) {
        // Only a thumbnail whose picture changed size is sized again.
        const QSize hint = item->sizeHint();
        if (hint != item->minimumSize() || hint != item->maximumSize()) {
            item->setMinimumSize(0, 0);
            item->setMaximumSize(QtHelper::WidgetMaxSize);
            item->adjustSize();
            const QSize fresh = item->sizeHint();
            if (fresh.width() > 0 && fresh.height() > 0)
                item->setFixedSize(fresh);
        }
        if (item->isHidden())
            item->show();
    }
}

QList<FormMergeItem*> FormPagesMerge::GetVisiblePage() const
{
    QList<FormMergeItem*> visible;
    const int a = ui->scrollArea->verticalScrollBar()->value();
    const int b = a + ui->scrollArea->height() - 1;
    if (a == b)
        return visible;
    for (FormMergeItem* item : mergeItems) {
        if (item->isHidden())
            continue;
        const int top = item->y();
        const int bottom = top + item->height();
        if (a > bottom || b < top)
            continue;
        if (qMin(b, bottom) - qMax(top, a) > 0)
            visible.append(item);
    }
    return visible;
}

void FormPagesMerge::ShowVisiblePage()
{
    for (FormMergeItem* item : GetVisiblePage())
        item->OnPageVisible();
    ReleaseFarPages();
}

void FormPagesMerge::ReleaseFarPages()
{
    const int a = ui->scrollArea->verticalScrollBar()->value();
    const int height = qMax(1, ui->scrollArea->height());
    const int from = a - KeepPicturesWithin * height;
    const int to = a + height + KeepPicturesWithin * height;
    for (FormMergeItem* item : qAsConst(mergeItems)) {
        if (item->y() + item->height() < from || item->y() > to)
            item->ReleasePageImage();
    }
}

int FormPagesMerge::GetPageImageCount() const
{
    int count = 0;
    for (FormMergeItem* item : mergeItems) {
        if (item->GetPageView() != nullptr && item->GetPageView()->HasPageImage())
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
    ReleaseFarPages();
    RequestRender();
}

void FormPagesMerge::RequestRender()
{
    renderWanted = true;
}

void FormPagesMerge::RenderVisibleSlice()
{
    QElapsedTimer clock;
    clock.start();
    for (FormMergeItem* item : GetVisiblePage()) {
        if (item->GetPageView()->HasPageImage())
            continue;
        if (clock.elapsed() >= RenderSliceMs)
            return;
        item->OnPageVisible();
    }
    renderWanted = false;
}

void FormPagesMerge::DelayMessage(int type, int delay)
{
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
        if (ProcessMessage(message))
            messages.removeOne(message);
        else
            ++i;
    }
}

bool FormPagesMerge::ProcessMessage(const QSharedPointer<PageMessageInfo>& message)
{
    const qint64 waited = qAbs(message->time.msecsTo(QDateTime::currentDateTime()));
    if (waited < message->delay)
        return false;
    if (message->type == PageMessageType_AdjustSize) {
        AdjustPageSize();
        return true;
    }
    if (message->type != PageMessageType_ShowVisible)
        return true;
    const QList<FormMergeItem*> visible = GetVisiblePage();
    if (!pendingItems.isEmpty()) {
        bool anyPendingVisible = false;
        for (FormMergeItem* item : qAsConst(pendingItems))
            anyPendingVisible = anyPendingVisible || visible.contains(item);
        if (!anyPendingVisible)
            return false;
    }
    if (visible.size() > 50 && waited < 2 * message->delay)
        return false;
    ShowVisiblePage();
    return true;
}

// ---- selection

QList<FormMergeItem*> FormPagesMerge::GetSelectedItems() const
{
    QList<FormMergeItem*> selected;
    for (FormMergeItem* item : mergeItems) {
        if (item->IsSelected())
            selected.append(item);
    }
    return selected;
}

void FormPagesMerge::OnPageItemMouseDown(FormMergeItem* item, QMouseEvent* event)
{
    if (item == nullptr || event == nullptr || event->button() != Qt::LeftButton)
        return;
    SelectedMergeItem(item, event->modifiers() & Qt::ControlModifier);
}

void FormPagesMerge::SelectedMergeItem(FormMergeItem* item, bool keepOthers)
{
    item->SetSelected(true);
    if (keepOthers)
        return;
    for (FormMergeItem* other : qAsConst(mergeItems)) {
        if (other != item)
            other->SetSelected(false);
    }
}

// ---- moves, rotation, insertion

void FormPagesMerge::MoveSelectedPage(int action)
{
    QList<int> positions;
    for (int i = 0; i < mergeItems.size(); ++i) {
        if (mergeItems.at(i)->IsSelected())
            positions.append(i);
    }
    if (positions.isEmpty())
        return;
    const int count = mergeItems.size();
    const bool contiguous = positions.last() - positions.first() + 1 == positions.size();
    QList<FormMergeItem*> selected;
    QList<FormMergeItem*> rest;
    for (int i = 0; i < count; ++i)
        (mergeItems.at(i)->IsSelected() ? selected : rest).append(mergeItems.at(i));
    int at = 0;
    switch (action) {
    case PageMergeAction_MoveFirst:
        if (positions.first() == 0 && contiguous)
            return;
        at = 0;
        break;
    case PageMergeAction_MoveUp:
        if (positions.first() - 1 < 0 && contiguous)
            return;
        at = qMax(positions.first() - 1, 0);
        break;
    case PageMergeAction_MoveDown:
        if (positions.last() == count - 1 && contiguous)
            return;
        at = positions.last() + 2 - selected.size();
        break;
    case PageMergeAction_MoveLast:
        if (positions.last() == count - 1 && contiguous)
            return;
        at = rest.size();
        break;
    default:
        return;
    }
    at = qBound(0, at, rest.size());
    for (int i = 0; i < selected.size(); ++i)
        rest.insert(at + i, selected.at(i));
    mergeItems = rest;
    Changed();
}

void FormPagesMerge::RotationPage(int action)
{
    rotation += action == PageMergeAction_RotateLeft ? -90 : 90;
    rotation = QtHelper::AdjustDegree(rotation);
    for (FormMergeItem* item : qAsConst(mergeItems))
        item->SetRotationDegree(rotation);
    const int n = mergeItems.size();
    DelayMessage(PageMessageType_AdjustSize, 2 * n + 50);
    DelayMessage(PageMessageType_AdjustSize, 3 * n + 350);
    DelayMessage(PageMessageType_ShowVisible, 3 * n + 360);
}

void FormPagesMerge::InsertPageToCurrent(const FileInsertInfo& info, const QList<FormMergeItem*>& items)
{
    const int count = mergeItems.size();
    int at = count;
    if (count > 0) {
        if (info.side == 1)
            at = (info.anchor < 0 || info.anchor >= count) ? count : info.anchor + 1;
        else if (info.anchor >= count)
            at = count;
        else
            at = info.anchor < 0 ? count - 1 : info.anchor;
    }
    for (int i = 0; i < items.size(); ++i)
        mergeItems.insert(at + i, items.at(i));
}

void FormPagesMerge::AddFileToPage()
{
    const QStringList files = ChooseOfdFiles();
    if (files.isEmpty())
        return;
    QPointer<DialogFileMerge> dialog = new DialogFileMerge(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->AddFiles(files);
    const QList<FormMergeItem*> selected = GetSelectedItems();
    dialog->SetCurrentPageIndex(selected.isEmpty() ? -1 : selected.first()->GetIndexOfMergeFile());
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
    if (accepted)
        AddPagesFromFile(*info, ranges);
}

void FormPagesMerge::AddPagesFromFile(const FileInsertInfo& info, const QList<QSharedPointer<FileRangeInfo> >& ranges)
{
    QList<FormMergeItem*> items;
    QStringList failed;
    for (const QSharedPointer<FileRangeInfo>& range : ranges) {
        if (range.isNull())
            continue;
        const QList<FormMergeItem*> made = CreatPageView(range);
        // An empty choice of pages of a good file adds nothing quietly.
        OfdToImage probe;
        if (made.isEmpty() && !probe.ParseOfdData(range->fileData, 0))
            failed.append(range->filePath);
        items.append(made);
    }
    if (!failed.isEmpty()) {
        QMessageBox::information(nullptr, TitleWarning,
                                 QStringLiteral("打开文件失败！") + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
    }
    if (items.isEmpty())
        return;
    pendingItems = items;
    InsertPageToCurrent(info, items);
    Changed();
}

// ---- context menu and clipboard

bool FormPagesMerge::IsPageInClipboard() const
{
    return !clipboard->IsEmpty();
}

void FormPagesMerge::OnPageItemMenuAction(FormMergeItem* item, QSharedPointer<PageMenuInfo> menuInfo)
{
    if (item == nullptr || menuInfo.isNull() || !mergeItems.contains(item))
        return;
    switch (menuInfo->action) {
    case MenuActionType_Copy:
        CopySelectPage();
        break;
    case MenuActionType_Cut:
        CutSelectPage();
        break;
    case MenuActionType_PasteAfter:
        PasteToCurPage(item, 1);
        break;
    case MenuActionType_PasteBefore:
        PasteToCurPage(item, 0);
        break;
    case MenuActionType_PasteReplace:
        PasteReplaceCurPage(item);
        break;
    case MenuActionType_Delete:
        DeleteSelectPage();
        break;
    default:
        break;
    }
}

void FormPagesMerge::TakeOutOfGrid(FormMergeItem* item)
{
    mergeItems.removeOne(item);
    pendingItems.removeOne(item);
    item->hide();
    item->SetSelected(false);
    item->SetLeftLine(nullptr);
    item->SetRightLine(nullptr);
    item->setParent(nullptr);
}

void FormPagesMerge::CopySelectPage()
{
    const QList<FormMergeItem*> selected = GetSelectedItems();
    if (!selected.isEmpty())
        clipboard->SetPageItem(selected, MenuActionType_Copy);
}

void FormPagesMerge::CutSelectPage()
{
    const QList<FormMergeItem*> selected = GetSelectedItems();
    if (selected.isEmpty())
        return;
    clipboard->SetPageItem(selected, MenuActionType_Cut);
    for (FormMergeItem* item : selected)
        TakeOutOfGrid(item);
    Changed();
}

void FormPagesMerge::PasteToCurPage(FormMergeItem* item, int side)
{
    const QList<FormMergeItem*> copies = clipboard->GetCopyMergeItem();
    if (copies.isEmpty())
        return;
    for (FormMergeItem* copy : copies)
        SetMergeItemSignal(copy);
    pendingItems = copies;
    FileInsertInfo info;
    info.side = side;
    info.anchor = mergeItems.indexOf(item);
    InsertPageToCurrent(info, copies);
    Changed();
}

void FormPagesMerge::PasteReplaceCurPage(FormMergeItem* item)
{
    const QList<FormMergeItem*> copies = clipboard->GetCopyMergeItem();
    if (copies.isEmpty())
        return;
    for (FormMergeItem* copy : copies)
        SetMergeItemSignal(copy);
    const int position = mergeItems.indexOf(item);
    TakeOutOfGrid(item);
    clipboard->AddDeleteItem(item);
    pendingItems = copies;
    FileInsertInfo info;
    info.side = 0;
    info.anchor = position < mergeItems.size() ? position : mergeItems.size();
    InsertPageToCurrent(info, copies);
    Changed();
}

void FormPagesMerge::DeleteSelectPage()
{
    const QList<FormMergeItem*> selected = GetSelectedItems();
    if (selected.isEmpty())
        return;
    for (FormMergeItem* item : selected) {
        TakeOutOfGrid(item);
        // A copied page stays pastable until the organiser goes.
        if (clipboard->Contains(item))
            clipboard->AddDeleteItem(item);
        else
            item->deleteLater();
    }
    Changed();
}

// ---- leaving and saving

QSharedPointer<OfdFileManageInfoGroup> FormPagesMerge::GetFileManageGroup()
{
    auto group = QSharedPointer<OfdFileManageInfoGroup>::create();
    QSet<OfdPageScene*> scenes;
    for (int position = 0; position < mergeItems.size(); ++position) {
        const QSharedPointer<PageItemParam> param = mergeItems.at(position)->GetPageParam();
        if (param.isNull() || param->fileManage.isNull())
            continue;
        QSharedPointer<OfdFileManageInfo> info = group->GetFileManageInfo(param->fileManage);
        if (info.isNull()) {
            info = QSharedPointer<OfdFileManageInfo>::create();
            info->SetFileManage(param->fileManage);
            auto indexes = QSharedPointer<OfdPageIndexManage>::create();
            indexes->SetPageCount(param->fileManage->GetPageCount());
            info->SetPageIndex(indexes);
            group->AddFileManageInfo(info);
        }
        info->GetPageIndex()->AddPageIndex(param->pageIndex, position);
        if (!param->scene.isNull() && !scenes.contains(param->scene.data())) {
            scenes.insert(param->scene.data());
            info->AddPageScene(param->scene);
        }
    }
    return group;
}

bool FormPagesMerge::PageSave(const QString& path)
{
    if (AnySigned(mergeItems)
        && QMessageBox::question(nullptr, TitleWarning, QStringLiteral("保存后文档中的签章将失效，是否继续保存？"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        qCInfo(lcOrganiser) << "save: declined for a signed document, nothing written to" << path;
        return false;
    }
    if (!PageSaveInner(path))
        return false;
    if (!viewStatus.isNull())
        viewStatus->SetFileModify(false);
    return true;
}

bool FormPagesMerge::PageSaveInner(const QString& path)
{
    auto input = QSharedPointer<OfdMergeInput>::create();
    for (FormMergeItem* item : qAsConst(mergeItems)) {
        const QSharedPointer<PageItemParam> param = item->GetPageParam();
        if (param.isNull())
            continue;
        auto inputPage = QSharedPointer<OfdMergeInputPage>::create();
        inputPage->sourcePackage = param->fileData;
        inputPage->fileId = param->fileId;
        inputPage->pageIndex = param->pageIndex;
        input->pages.append(inputPage);
    }
    if (input->pages.isEmpty()) {
        qCWarning(lcOrganiser) << "save: no pages, nothing written to" << path;
        QMessageBox::information(nullptr, QStringLiteral("错误"), QStringLiteral("保存到文件失败!"),
                                 QMessageBox::Ok);
        return false;
    }
    OfdMergeManage merge;
    merge.SetCreatorCallback(this);
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(input);
    if (output.isNull() || output->package.isEmpty()) {
        qCWarning(lcOrganiser) << "save: merge failed" << (output ? output->errorDetail : QString());
        QMessageBox::information(nullptr, QStringLiteral("错误"),
                                 output.isNull() || output->errorText.isEmpty() ? QStringLiteral("保存到文件失败!")
                                                                                 : output->errorText,
                                 QMessageBox::Ok);
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, output->package, &reason)) {
        qCWarning(lcOrganiser) << "save: write failed" << path << reason;
        QMessageBox::information(nullptr, QStringLiteral("错误"), QStringLiteral("保存到文件失败!\n") + reason,
                                 QMessageBox::Ok);
        return false;
    }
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

QSharedPointer<OfdPageScene> FormPagesMerge::GetPageScene(int fileId, int pageId)
{
    for (FormMergeItem* item : qAsConst(mergeItems)) {
        const QSharedPointer<PageItemParam> param = item->GetPageParam();
        if (!param.isNull() && param->fileId == fileId && !param->scene.isNull()
            && param->scene->GetPageID() == pageId)
            return param->scene;
    }
    return QSharedPointer<OfdPageScene>();
}

// ---- drag and drop

FormMergeItem* FormPagesMerge::GetMergeItemAtPoint(const QPoint& point) const
{
    for (FormMergeItem* item : mergeItems) {
        if (item->isVisible() && item->geometry().contains(point))
            return item;
    }
    for (FormMergeItem* item : mergeItems) {
        if (!item->isVisible())
            continue;
        const QRect r = item->geometry();
        if (!(r.top() < point.y() && point.y() < r.top() + r.height() - 1))
            continue;
        if (qAbs(point.x() - r.left()) < 50 || qAbs(point.x() - (r.left() + r.width() - 1)) < 50)
            return item;
    }
    return nullptr;
}

void FormPagesMerge::HideDragLine()
{
    for (FormMergeItem* item : qAsConst(mergeItems)) {
        item->ShowLeftLine(false);
        item->ShowRightLine(false);
    }
}

FormMergeItem* FormPagesMerge::ShowDragLine(const QPoint& viewPoint)
{
    HideDragLine();
    const QPoint point(viewPoint.x() + ui->scrollArea->horizontalScrollBar()->value(),
                       viewPoint.y() + ui->scrollArea->verticalScrollBar()->value());
    FormMergeItem* item = GetMergeItemAtPoint(point);
    if (item == nullptr)
        return nullptr;
    const int left = item->x();
    if (point.x() - left < left + item->width() - point.x())
        item->ShowLeftLine(true);
    else
        item->ShowRightLine(true);
    return item;
}

FormMergeItem* FormPagesMerge::GetDropMergeItem() const
{
    for (FormMergeItem* item : mergeItems) {
        if (item->IsLineVisbile())
            return item;
    }
    return nullptr;
}

bool FormPagesMerge::IsFromAnotherApp(const DragDataInfo& info) const
{
    if (!info.GetSender().isEmpty() && info.GetSender() != instanceId)
        return true;
    const int position = info.GetPageIndex();
    if (position < 0 || position >= mergeItems.size())
        return true;
    const QSharedPointer<PageItemParam> param = mergeItems.at(position)->GetPageParam();
    return param.isNull() || param->fileName != info.GetFileName() || param->mergeIndex != position
        || param->pageIndex != info.GetPageIndexOrigin();
}

bool FormPagesMerge::IsCanDrop(FormMergeItem* target, int from) const
{
    const int position = mergeItems.indexOf(target);
    if (from == position)
        return false;
    if (target->IsRightLineVisible())
        return from != position + 1;
    if (target->IsLeftLineVisible())
        return from != position - 1;
    return true;
}

void FormPagesMerge::MovePage(int from, int to, bool before)
{
    if (from < 0 || from >= mergeItems.size() || to < 0 || to >= mergeItems.size() || from == to)
        return;
    FormMergeItem* moving = mergeItems.takeAt(from);
    FormMergeItem* target = mergeItems.at(to > from ? to - 1 : to);
    const int at = mergeItems.indexOf(target) + (before ? 0 : 1);
    mergeItems.insert(at, moving);
    Changed();
}

void FormPagesMerge::InsertDragPage(const DragDataInfo& info, FormMergeItem* target)
{
    auto range = QSharedPointer<FileRangeInfo>::create();
    range->filePath = info.GetFileName();
    range->fileData = info.GetFileName().isEmpty() ? QByteArray() : QtHelper::FileReadAllByte(info.GetFileName());
    range->specified = true;
    range->pageCount = info.GetPageIndexOrigin() + 1;
    range->rangeText = QString::number(info.GetPageIndexOrigin() + 1);
    if (range->fileData.isEmpty() || info.GetPageIndexOrigin() < 0) {
        qCWarning(lcOrganiser) << "drop: cannot read" << info.GetFileName();
        QMessageBox::information(nullptr, TitleWarning, QStringLiteral("打开文件失败！") + QLatin1Char('\n') + info.GetFileName());
        return;
    }
    const QList<FormMergeItem*> items = CreatPageView(range);
    if (items.isEmpty()) {
        qCWarning(lcOrganiser) << "drop: no page" << info.GetPageIndexOrigin() << "in" << info.GetFileName();
        return;
    }
    pendingItems = items;
    FileInsertInfo insert;
    insert.side = target->IsLeftLineVisible() ? 0 : 1;
    insert.anchor = mergeItems.indexOf(target);
    InsertPageToCurrent(insert, items);
    Changed();
}

void FormPagesMerge::dragEnterEvent(QDragEnterEvent* event)
{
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
    DragDataInfo info;
    info.SetData(mime->data(DragDataInfo::DataFormate));
    const QPoint viewPoint = ui->scrollArea->viewport()->mapFrom(this, event->pos());
    if (!drop) {
        FormMergeItem* target = ShowDragLine(viewPoint);
        if (target == nullptr) {
            event->ignore();
            return false;
        }
        if (IsFromAnotherApp(info) || IsCanDrop(target, info.GetPageIndex())) {
            event->acceptProposedAction();
            return true;
        }
        event->ignore();
        HideDragLine();
        return false;
    }
    FormMergeItem* target = GetDropMergeItem();
    if (target == nullptr) {
        event->ignore();
        return false;
    }
    event->acceptProposedAction();
    if (IsFromAnotherApp(info))
        InsertDragPage(info, target);
    else if (IsCanDrop(target, info.GetPageIndex()))
        MovePage(info.GetPageIndex(), mergeItems.indexOf(target), target->IsLeftLineVisible());
    HideDragLine();
    return true;
}
