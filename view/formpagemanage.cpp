#include "view/formpagemanage.h"
#include "ui_formpagemanage.h"

#include "annot/ofdannotopers.h"
#include "common/appparam.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/render/ofdpagescene.h"
#include "sign/oessealinfo.h"
#include "view/formofdpage.h"
#include "view/ofdpageid.h"
#include "view/selectpagemanage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

FormPageManage::FormPageManage(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::FormPageManage)
{
    ui->setupUi(this);
    // The thin light frame round the pages comes from the frame and the
    // palette, not a style sheet: a sheet on an ancestor would style every
    // page widget and double the time a thousand pages take to make.
    ui->scrollArea->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui->scrollArea->setLineWidth(1);
    QPalette palette = ui->scrollArea->palette();
    palette.setColor(QPalette::WindowText, QColor(226, 226, 226));
    ui->scrollArea->setPalette(palette);
    QtHelper::SetBackgroundcolor(ui->scrollArea, AppParam::PagePaddingColor);
    QtHelper::SetBackgroundcolor(ui->scrollAreaWidgetContents, AppParam::PagePaddingColor);
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    VerticalBar()->setSingleStep(20);
    HorizontalBar()->setSingleStep(20);
    VerticalBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    HorizontalBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    connect(VerticalBar(), &QScrollBar::valueChanged, this, &FormPageManage::VerticalScrollBarValueChanged);
    // Pages are placed by arithmetic, not by a layout: the strip's size
    // decides where rows are centred.
    ui->scrollAreaWidgetContents->installEventFilter(this);
    // Between pages the rubber band of a drawing still follows the mouse.
    ui->scrollAreaWidgetContents->setMouseTracking(true);
    // Keys a page or the strip leave unhandled reach the scroll area, which
    // knows no Home or End: the container takes them all there.
    ui->scrollArea->installEventFilter(this);
    discreteManage.SetPageManage(this);
}

FormPageManage::~FormPageManage()
{
    // The view state lives on with the tab: it must not ask a container that
    // is gone for fit rates.
    if (!viewStatus.isNull() && viewStatus->GetPageManage() == this)
        viewStatus->SetPageManage(nullptr);
    if (!linkDialog.isNull())
        linkDialog->deleteLater();
    delete ui;
}

QScrollBar* FormPageManage::VerticalBar() const
{
    return ui->scrollArea->verticalScrollBar();
}

QScrollBar* FormPageManage::HorizontalBar() const
{
    return ui->scrollArea->horizontalScrollBar();
}

// ---- setup

void FormPageManage::SetOfdView(FormOfdView* view, OfdAnnotOpers* opers)
{
    ofdView = view;
    annotOpers = opers;
}

void FormPageManage::SetViewStatus(QSharedPointer<OfdViewStatus> status)
{
    viewStatus = status;
    if (!viewStatus.isNull())
        viewStatus->SetPageManage(this);
}

void FormPageManage::ShowPages(bool recreate)
{
    if (recreate) {
        built = false;
        layoutColumns = 0;
        DeletePages();
    }
    InitPages();
}

void FormPageManage::ShowDocument(QSharedPointer<OfdFileManageBase> document,
                                  QSharedPointer<OfdFileManageInfoGroup> group)
{
    const int index = AdjustPageIndex(GetCurShowPageIndex());
    FormOfdPage* current = GetOfdPageByIndex(index);
    const int down = current != nullptr ? VerticalBar()->value() - current->y() : 0;
    const int across = HorizontalBar()->value();
    QList<QList<QSharedPointer<OES_SealConfig> > > seals;
    for (FormOfdPage* page : qAsConst(pages)) {
        const QSharedPointer<OES_SealConfigGroup> placed = page->GetSealConfigGroup();
        seals.append(placed.isNull() ? QList<QSharedPointer<OES_SealConfig> >() : placed->configs);
    }

    ClearCustomTag();
    fileManage = document;
    fileManageGroup = group;
    ShowPages(true);
    ShowPageLayout(GetPageColumnCount());
    if (!viewStatus.isNull())
        ShowPageView(viewStatus->GetPageViewRate(), viewStatus->GetPageViewDegree());
    for (int i = 0; i < seals.size() && i < pages.size(); ++i) {
        for (const QSharedPointer<OES_SealConfig>& config : seals.at(i))
            pages.at(i)->AddSeal(config);
    }

    if (pages.isEmpty())
        return;
    const int shown = AdjustPageIndex(index);
    lastCurPageIndex = shown;
    if (!viewStatus.isNull() && !viewStatus->IsPageViewSmooth())
        ShowDiscretePage(shown, true);
    ScrollToPage(shown, 0, down);
    HorizontalBar()->setValue(across);
    OnPageViewVary();
}

void FormPageManage::InitPages()
{
    if (built)
        return;
    built = true;
    // Pages made inside a hidden strip are shown together with it, once:
    // shown one by one in a visible strip each would be polished, placed
    // and repainted on its own, which costs more than making it.
    QWidget* strip = ui->scrollAreaWidgetContents;
    const bool stripShown = !strip->isHidden();
    strip->hide();
    if (!fileManageGroup.isNull()) {
        for (const QSharedPointer<OfdFileManageInfo>& info : fileManageGroup->GetFileManageInfoGroup())
            CreatePages(info);
    }
    if (stripShown)
        strip->show();
    // Pages of several documents interleave by their place in the tab;
    // equal places keep the order they were made in.
    std::stable_sort(pages.begin(), pages.end(), [](FormOfdPage* a, FormOfdPage* b) {
        return a->GetMergeIndex() < b->GetMergeIndex();
    });
    ShowPageLayout(1);
    emit SignalPageViewChanged(this);
}

void FormPageManage::CreatePages(const QSharedPointer<OfdFileManageInfo>& info)
{
    const QSharedPointer<OfdFileManageBase> document = info->GetFileManage();
    if (document.isNull() || info->GetPageIndex().isNull())
        return;
    int made = 0;
    for (const QSharedPointer<OfdPageIndex>& index : info->GetPageIndex()->GetPageIndex()) {
        // Every new widget posts events (polish, layout, update) that wait
        // in one queue until the event loop runs, and Qt walks that whole
        // queue whenever a widget is deleted or an event posted: a thousand
        // pages would cost the square of their number. Handing the waiting
        // events over now and then keeps the queue short.
        if (++made % PostedEventsFlushPages == 0)
            QCoreApplication::sendPostedEvents();
        const int pageId = document->GetPageId(index->pageIndex);
        FormOfdPage* page = new FormOfdPage(ui->scrollAreaWidgetContents);
        page->SetPageType(PageViewType_Reading);
        page->SetPageMange(this, annotOpers);
        page->SetFileMange(document);
        page->SetViewStatus(viewStatus);
        page->SetPageId(pageId);
        page->SetPageIndex(index->pageIndex);
        // The scene of this place in the tab, not of this page ID: pages of
        // one ID each keep their own.
        const QSharedPointer<OfdPageScene> scene = info->GetPageSceneAt(index->position);
        if (!scene.isNull()) {
            page->SetPageScene(scene);
            scene->SetFormOfdPage(page, annotOpers);
        }
        page->SetMergeIndex(index->position);
        page->InitViewSize();
        page->show();
        pages.append(page);
        ConnectPage(page);
    }
}

void FormPageManage::ConnectPage(FormOfdPage* page)
{
    // Queued: the copy goes through every page (building those it needs),
    // which is left until the page's own menu is done.
    connect(page, &FormOfdPage::SignalCopyDoc, this, [this](FormOfdPage*) { OnCopyDoc(); }, Qt::QueuedConnection);
    connect(page, &FormOfdPage::SignalSelectPageText, this, &FormPageManage::OnSelectPageText);
    connect(page, &FormOfdPage::SignalPageMousePress, this, [this](FormOfdPage* pressed, QMouseEvent*) {
        ClearCustomTag();
        // A press on another page moves on from the text boxes left empty
        // here; the pressed page's scene sees to its own.
        for (FormOfdPage* other : qAsConst(pages)) {
            if (other != pressed)
                other->DropEmptyTextBoxes();
        }
    });
    connect(page, &FormOfdPage::SignalAnnotChanged, this,
            [this](FormOfdPage* sender) { emit SignalAnnotChanged(this, sender->ToPageId()); });
    connect(page, &FormOfdPage::SignalMouseDragMove, this, &FormPageManage::MoveWnd);
    connect(page, &FormOfdPage::SignalDrawAnnotEnd, this, [this](FormOfdPage*, OfdGraphicsAnnot* annot) {
        // A text box is typed into once drawn: back to text mode.
        if (annot != nullptr && annot->GetAnnotType() == AnnotType_Text && !viewStatus.isNull())
            viewStatus->SetOfdViewType(OfdViewType_Text);
    });
}

// ---- pages and lookups

int FormPageManage::AdjustPageIndex(int index) const
{
    if (index < 0)
        return 0;
    if (index >= pages.size())
        return qMax(0, pages.size() - 1);
    return index;
}

FormOfdPage* FormPageManage::GetOfdPageByIndex(int index) const
{
    return index >= 0 && index < pages.size() ? pages.at(index) : nullptr;
}

int FormPageManage::GetPageIndex(FormOfdPage* page) const
{
    return pages.indexOf(page);
}

int FormPageManage::GetPageIndex(QSharedPointer<OfdPageScene> scene) const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i)->GetMadePageScene() == scene)
            return i;
    }
    return -1;
}

int FormPageManage::GetPageIndex(QSharedPointer<OfdPageId> pageId) const
{
    if (pageId.isNull())
        return -1;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i)->GetFileMange() == pageId->fileManage && pages.at(i)->GetPageId() == pageId->pageId)
            return i;
    }
    return -1;
}

FormOfdPage* FormPageManage::GetOfdPageByPageID(QSharedPointer<OfdPageId> pageId) const
{
    return GetOfdPageByIndex(GetPageIndex(pageId));
}

QSharedPointer<OfdPageScene> FormPageManage::GetPageScene(int index) const
{
    return pages.at(index)->GetPageScene();
}

QPixmap FormPageManage::GetPageImage(int index, float scale) const
{
    return pages.at(index)->GetPageImage(scale);
}

QList<QSharedPointer<OfdPageScene> > FormPageManage::GetPageSceneGroup() const
{
    QList<QSharedPointer<OfdPageScene> > scenes;
    for (FormOfdPage* page : pages)
        scenes.append(page->GetPageScene());
    return scenes;
}

int FormPageManage::GetPageColumnCount() const
{
    return viewStatus.isNull() ? 1 : viewStatus->GetPageColumnCount();
}

double FormPageManage::GetWndWidth() const
{
    return contentsRect().width() - 36.0;
}

double FormPageManage::GetWndHeight() const
{
    return height() - 22.0;
}

double FormPageManage::CalScaleRate(EN_ActionType type)
{
    // Measured as the page is turned: a page on its side fits by its height.
    const double degree = viewStatus.isNull() ? 0 : viewStatus->GetPageViewDegree();
    const QSizeF page =
        PageArrangement::TurnedSize(QSizeF(GetCurPageRealWidth(), GetCurPageRealHeight()), 1.0, degree);
    if (type == ActionType_FitWidth)
        return PageArrangement::FitWidthRate(GetWndWidth(), page.width(), GetPageColumnCount(), pages.size());
    if (type == ActionType_FitHeight)
        return PageArrangement::FitHeightRate(GetWndHeight(), page.height());
    return 1.0;
}

// ---- layout

PageArrangement FormPageManage::CurrentArrangement() const
{
    QList<QSize> sizes;
    sizes.reserve(pages.size());
    for (FormOfdPage* page : pages)
        sizes.append(page->size());
    PageSpacing spacing;
    spacing.firstRow = AppParam::PageFirstRowSpace;
    spacing.column = AppParam::PageColumnSpace;
    spacing.row = AppParam::PageRowSpace;
    return PageArrangement(sizes, layoutColumns, spacing);
}

void FormPageManage::ArrangePages()
{
    QWidget* strip = ui->scrollAreaWidgetContents;
    const QSize least = CurrentArrangement().MinimumSize();
    strip->setMinimumSize(least);
    // The scroll area would resize the strip once it handles the layout
    // request; doing it now lets the scroll bars take their range at once.
    const QSize size = ui->scrollArea->viewport()->size().expandedTo(least);
    if (strip->size() != size)
        strip->resize(size);
    PlacePages();
}

void FormPageManage::PlacePages()
{
    const QList<QRect> rects = CurrentArrangement().Place(ui->scrollAreaWidgetContents->size());
    for (int i = 0; i < rects.size(); ++i) {
        if (pages.at(i)->pos() != rects.at(i).topLeft())
            pages.at(i)->move(rects.at(i).topLeft());
    }
}

bool FormPageManage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->scrollArea && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && ScrollByKey(key->key())) {
            key->accept();
            return true;
        }
        // The view keeps the keyboard: walked on to a page's view, it
        // would scroll that page into sight.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            key->accept();
            return true;
        }
    }
    if (watched == ui->scrollAreaWidgetContents
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        // Only the mouse beside the pages: a page's own that it left to its
        // parents reaches the strip too.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (ui->scrollAreaWidgetContents->childAt(mouse->pos()) == nullptr && TakeDrawingMouse(nullptr, mouse))
            return true;
    }
    if (watched == ui->scrollAreaWidgetContents && event->type() == QEvent::Resize) {
        PlacePages();
        // A taller or wider viewport may show pages nothing has built yet.
        PostMessage(WndMsgType_PageViewVary, 10);
    }
    return QWidget::eventFilter(watched, event);
}

void FormPageManage::ShowPageLayout(int columns)
{
    columns = qMax(1, columns);
    if (columns == layoutColumns)
        return;
    layoutColumns = columns;
    ArrangePages();
    PostMessage(WndMsgType_PageViewVary, 10);
    PostMessage(WndMsgType_PageViewVary, GetMessageExpire(WndMsgType_PageViewVary));
}

void FormPageManage::DealPageView(QSharedPointer<MainToolbarAction> action)
{
    if (viewStatus.isNull())
        return;
    viewStatus->SetPageView(action);
    ShowPageLayout(viewStatus->GetPageColumnCount());
    if (viewStatus->IsPageViewSmooth())
        SetPagesCover(false);
}

void FormPageManage::SetPagesCover(bool cover)
{
    for (FormOfdPage* page : pages)
        page->SetShowCover(cover);
}

void FormPageManage::DealZoom(QSharedPointer<MainToolbarAction> action)
{
    if (viewStatus.isNull() || action.isNull())
        return;
    // Nothing paints half way: the pages resize, the strip is placed and
    // the scroll value kept in one go, then the visible pages paint once.
    EnableUpdate(false);
    const double rate = viewStatus->GetNextRate(action);
    viewStatus->SetPageViewRate(rate);
    viewStatus->SetBtnZoomStatus(action->type);
    ShowPageViewRate(rate);
    EnableUpdate(true);
}

void FormPageManage::ShowPageViewRate(double rate)
{
    ShowPageView(rate, viewStatus.isNull() ? 0 : viewStatus->GetPageViewDegree());
}

void FormPageManage::DealRotation(QSharedPointer<MainToolbarAction> action)
{
    if (viewStatus.isNull())
        return;
    const int degree = viewStatus->GetNextRotationDegree(action);
    viewStatus->SetPageViewDegree(degree);
    ShowPageViewRotation(degree);
}

void FormPageManage::ShowPageViewRotation(double degree)
{
    ShowPageView(viewStatus.isNull() ? 1.0 : viewStatus->GetPageViewRate(), degree);
}

bool FormPageManage::ShowPageView(double rate, double degree)
{
    const bool continuous = viewStatus.isNull() || viewStatus->IsPageViewSmooth();
    // Measured while the pages still have their old size, and from the
    // scroll value as it was: a shorter strip clamps the bar to its new
    // range before the value could be read, which near the end of a long
    // document would throw the reader pages back.
    const int increase = continuous ? GetVertScrollIncrease(rate, degree) : 0;
    const int value = VerticalBar()->value();
    // Across, the point at the middle keeps its share of the strip's width.
    QWidget* strip = ui->scrollAreaWidgetContents;
    const double across =
        (HorizontalBar()->value() + ui->scrollArea->viewport()->width() / 2.0) / qMax(1, strip->width());
    bool changed = false;
    for (FormOfdPage* page : pages)
        changed = page->ShowPageView(rate, degree) || changed;
    if (changed)
        ArrangePages();
    // The strip is placed by arithmetic and the scroll bars took its new
    // range at once: the point at the middle is put back now, not after a
    // wait during which the view would show the wrong place.
    if (continuous)
        VerticalBar()->setValue(value + increase);
    if (changed)
        HorizontalBar()->setValue(qRound(across * strip->width() - ui->scrollArea->viewport()->width() / 2.0));
    return changed;
}

int FormPageManage::GetVertScrollIncrease(double rate) const
{
    return GetVertScrollIncrease(rate, viewStatus.isNull() ? 0 : viewStatus->GetPageViewDegree());
}

int FormPageManage::GetVertScrollIncrease(double rate, double degree) const
{
    // A turn changes the pages' heights as a zoom does: the point at the
    // middle keeps its place through both.
    QList<QRect> rects;
    QList<double> growth;
    rects.reserve(pages.size());
    growth.reserve(pages.size());
    for (FormOfdPage* page : pages) {
        rects.append(page->geometry());
        const QSizeF turned = PageArrangement::TurnedSize(
            QSizeF(page->GetPageRealWidth(), page->GetPageRealHeight()), rate, degree);
        growth.append(PageArrangement::ToWidgetExtent(turned.height()) - page->height());
    }
    const QRect view = GetViewPort();
    const int middle = (view.top() + view.bottom()) / 2;
    return PageArrangement::ScrollIncrease(rects, growth, layoutColumns, middle);
}

// ---- moving the view

void FormPageManage::ScrollToPage(int index, int x, int yOffset)
{
    Q_UNUSED(x)
    if (pages.isEmpty())
        return;
    FormOfdPage* page = pages.at(AdjustPageIndex(index));
    QScrollBar* bar = VerticalBar();
    const int target = qBound(bar->minimum(), page->y() + yOffset, bar->maximum());
    if (!viewStatus.isNull())
        viewStatus->SetVerticalScrollValue(target);
    bar->setValue(target);
}

bool FormPageManage::GetPagePos(int index, QPoint& pos) const
{
    if (index < 0 || index >= pages.size())
        return false;
    pos = pages.at(index)->pos();
    return true;
}

void FormPageManage::MoveToPage(int index, bool forward)
{
    index = AdjustPageIndex(index);
    if (viewStatus.isNull() || viewStatus->IsPageViewSmooth())
        ScrollToPage(index, 0, 0);
    else
        ShowDiscretePage(index, forward);
    // Its top left corner as turned: where the page begins.
    if (const FormOfdPage* page = GetOfdPageByIndex(index))
        ShowPageAcross(index, qRound(page->MapFromPage(QPointF(0, 0)).x()));
    NotePlacedPage(index);
}

void FormPageManage::ShowPageAcross(int index, int x)
{
    const FormOfdPage* page = GetOfdPageByIndex(index);
    if (page == nullptr)
        return;
    const int room = ui->scrollArea->viewport()->width();
    QScrollBar* horizontal = HorizontalBar();
    const int value = horizontal->value();
    const int seen = qMin(value + room, page->x() + page->width()) - qMax(value, page->x());
    if (page->width() <= room) {
        // As little as brings the whole page into view: a row of two may
        // show the other page.
        if (seen < page->width())
            horizontal->setValue(qBound(page->x() + page->width() - room, value, page->x()));
    } else if (seen < room / 2) {
        // Mostly beside the page: the view filled with it, x at its middle
        // where the page reaches.
        horizontal->setValue(qBound(page->x(), page->x() + x - room / 2, page->x() + page->width() - room));
    }
}

void FormPageManage::ShowDiscretePage(int index, bool forward)
{
    discreteManage.ShowDiscretePage(index, forward);
}

void FormPageManage::ShowPageAt(int index, const QPoint& at)
{
    if (pages.isEmpty())
        return;
    index = AdjustPageIndex(index);
    const FormOfdPage* page = pages.at(index);
    int top = page->y() + at.y();
    // Scrolling alone would leave the row shown before uncovered and the
    // page's own covered: an empty view. A row that fits stays centred.
    if (IsOneRowAtATime())
        ShowDiscretePage(index, true);
    if (!IsOneRowAtATime() || KeepWithinRow(index, top))
        ScrollToPage(index, 0, top - page->y());
    ShowPageAcross(index, at.x());
    NotePlacedPage(index);
}

void FormPageManage::ShowDestination(int index, double left, double top)
{
    const FormOfdPage* page = GetOfdPageByIndex(index);
    if (page == nullptr)
        return;
    // Measured on the page at zoom 1; turned, the page's top edge lies
    // elsewhere.
    const QPoint at = page->MapFromPage(QPointF(left, top)).toPoint();
    ShowPageAt(index, at);
    // A page wider than the view, and the point still beside it: the point
    // comes to the view's left edge, as the destination's left means.
    QScrollBar* horizontal = HorizontalBar();
    const int x = page->x() + at.x();
    if (x < horizontal->value() || x >= horizontal->value() + ui->scrollArea->viewport()->width())
        horizontal->setValue(x);
}

bool FormPageManage::KeepWithinRow(int index, int& top) const
{
    if (!IsOneRowAtATime())
        return false;
    int tallest = -1;
    const FormOfdPage* row = discreteManage.GetMaxHeightPage(index, tallest);
    const int room = ui->scrollArea->viewport()->height();
    if (row == nullptr || row->height() <= room)
        return false;
    top = qBound(row->y() - AppParam::DiscretePagePadding, top,
                 row->y() + row->height() + AppParam::DiscretePagePadding - room);
    return true;
}

void FormPageManage::DeletePages()
{
    if (!selectManage.isNull())
        selectManage->ClearAllSelectText();
    ForgetSearchHit();
    // A page may be inside one of its own signals or a deferred call: it
    // goes once control is back in the event loop.
    for (FormOfdPage* page : qAsConst(pages)) {
        page->disconnect(this);
        FormOfdPage::HandOnFocus(page);
        page->hide();
        page->deleteLater();
    }
    pages.clear();
}
