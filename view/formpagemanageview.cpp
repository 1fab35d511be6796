// The page container's visible pages, deferred messages, scrolling and
// text selection across pages.

#include "view/formpagemanage.h"
#include "common/logcategories.h"
#include "ui_formpagemanage.h"

#include "annot/ofdgraphicsannottext.h"
#include "common/appparam.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "view/formofdpage.h"
#include "view/selectpagemanage.h"
#include "view/viewmessage.h"

#include <QDebug>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

// Share of the page lying between top and bottom, in content coordinates; a null page counts as
// not visible at all. Both bounds are cut to whole pixels before they are compared.
double GetPageToViewRate(FormOfdPage* page, double top, double bottom)
{
    if (page == nullptr)
        return 0;
    return PageArrangement::VisibleShare(page->y(), page->height(), int(top), int(bottom));
}

// Ordering used by GetSortShowPage; whichever page PageArrangement puts last is the one
// GetCurShowPageIndex takes as current.
bool sortPageViewRate(const QSharedPointer<FormOfdPageInfo>& a, const QSharedPointer<FormOfdPageInfo>& b)
{
    return PageArrangement::ShowsBefore(PageShare{a->position, a->rate}, PageShare{b->position, b->rate});
}

// ---- visible pages

QRect FormPageManage::GetViewPort() const
{
    // The scroll bar values are the content coordinates of the view's top-left corner. The size is
    // the scroll area widget's own size.
    return QRect(HorizontalBar()->value(), VerticalBar()->value(), ui->scrollArea->width(),
                 ui->scrollArea->height());
}

// Collects each visible page that shows at least part of itself in the view, with its index and
// visible share.
QList<QSharedPointer<FormOfdPageInfo> > FormPageManage::GetSortShowPage() const
{
    QList<QSharedPointer<FormOfdPageInfo> > shown;
    const QRect view = GetViewPort();
    for (int i = 0; i < pages.size(); ++i) {
        FormOfdPage* page = pages.at(i);
        if (!page->isVisible())
            continue;
        const double rate = GetPageToViewRate(page, view.top(), view.bottom());
        if (rate <= 0)
            continue;
        QSharedPointer<FormOfdPageInfo> info = QSharedPointer<FormOfdPageInfo>::create();
        info->page = page;
        info->position = i;
        info->rate = float(rate);
        shown.append(info);
    }
    // Stable sort: pages that compare equal keep their index order, so the current page does not
    // flip between them from call to call.
    std::stable_sort(shown.begin(), shown.end(), sortPageViewRate);
    return shown;
}

// Builds every page now in view, frees pages scrolled far away, then tells listeners the current
// page may have changed.
void FormPageManage::OnPageViewVary()
{
    for (const QSharedPointer<FormOfdPageInfo>& info : GetSortShowPage())
        info->page->ShowViewReal();
    ReleaseFarScenes();
    emit SignalPageIndexChanged(this);
}

// Keeps a band of ReleaseDistanceViewports view heights above and below the view. For example,
// with an 800-pixel view the band reaches 800 times that factor beyond each edge.
void FormPageManage::ReleaseFarScenes()
{
    // A page scrolled past keeps its widget and an empty scene (page size,
    // layer choice, search text); items, decoded images and character boxes
    // would otherwise add up over a long document.
    if (IsBusy())
        return;
    const QRect view = GetViewPort();
    // qMax keeps the band at least one pixel per factor when the view has no height yet.
    const int margin = qMax(1, view.height()) * ReleaseDistanceViewports;
    const int top = view.top() - margin;
    const int bottom = view.bottom() + margin;
    for (FormOfdPage* page : qAsConst(pages)) {
        // Only pages wholly outside the band and already built are released; a page crossing the
        // band's edge keeps its scene.
        if (page->IsShown() && (page->y() + page->height() < top || page->y() > bottom))
            page->ReleaseScene();
    }
}

// The const method writes lastCurPageIndex, so the page last seen as current survives the view
// being hidden.
int FormPageManage::GetCurShowPageIndex() const
{
    const QList<QSharedPointer<FormOfdPageInfo> > shown = GetSortShowPage();
    if (!shown.isEmpty()) {
        lastCurPageIndex = shown.last()->position;
        // The page a jump went to is the reader's while the view stays: the
        // right page of a row, not the left one beside it, and the last
        // page, not the one above it that fills more of a view scrolled
        // as far as it goes.
        if (placedIndex >= 0 && placedIndex < pages.size() && VerticalBar()->value() == placedValue) {
            for (const QSharedPointer<FormOfdPageInfo>& info : shown) {
                if (info->position == placedIndex)
                    lastCurPageIndex = placedIndex;
            }
        }
        return lastCurPageIndex;
    }
    // Hidden, no page is visible; the bottom bar still names the page the
    // reader left.
    if (!isVisible() && !pages.isEmpty())
        return AdjustPageIndex(lastCurPageIndex);
    // -1 when the container is shown but no page is in view, or when there are no pages.
    return -1;
}

FormOfdPage* FormPageManage::GetCurShowPage() const
{
    return GetOfdPageByIndex(GetCurShowPageIndex());
}

double FormPageManage::GetCurPageRealWidth() const
{
    FormOfdPage* page = GetCurShowPage();
    return page == nullptr ? 0 : page->GetPageRealWidth();
}

double FormPageManage::GetCurPageRealHeight() const
{
    FormOfdPage* page = GetCurShowPage();
    return page == nullptr ? 0 : page->GetPageRealHeight();
}

bool FormPageManage::IsAnyPageVisible() const
{
    // An empty container counts as visible, so a queued WndMsgType_PageViewVary is handled at once
    // instead of being reposted on every tick.
    if (pages.isEmpty())
        return true;
    for (FormOfdPage* page : pages) {
        if (page->isVisible())
            return true;
    }
    return false;
}

// ---- deferred messages

void FormPageManage::PostMessage(EN_WndMsgType type, int delayMs, const QString& text)
{
    messages.append(QSharedPointer<MsgInfo>::create(type, delayMs, text));
    WakeTimer();
}

// timerId 0 means no timer is running, so only one 10 ms timer exists however many messages are
// posted.
void FormPageManage::WakeTimer()
{
    if (timerId == 0)
        timerId = startTimer(10);
}

bool FormPageManage::HasPendingWork() const
{
    return !messages.isEmpty() || !pendingKeywordSeals.isEmpty();
}

// The type is ignored; the value grows with the page count. For example, 300 pages give int(300 /
// 1.5) + 320 = 520.
int FormPageManage::GetMessageExpire(EN_WndMsgType type) const
{
    Q_UNUSED(type)
    return int(pages.size() / 1.5) + 320;
}

bool FormPageManage::IsMessagePending(EN_WndMsgType type) const
{
    for (const QSharedPointer<MsgInfo>& msg : messages) {
        if (msg->type == type)
            return true;
    }
    return false;
}

void FormPageManage::timerEvent(QTimerEvent* event)
{
    // Timers this container did not start through WakeTimer go to the base class.
    if (event->timerId() != timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Runs on every tick. While some page has not laid out its text, it moves to that page and
    // leaves the keyword seals pending, which keeps the timer alive.
    CheckTextSearchSeal();
    // First in, first out: a message not yet due holds back those behind it.
    while (!messages.isEmpty() && messages.first()->IsDue()) {
        const QSharedPointer<MsgInfo> msg = messages.takeFirst();
        DealPostMessage(*msg);
    }
    // Handling may have queued more; only an empty tick stops the timer.
    if (!HasPendingWork() && timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

void FormPageManage::DealPostMessage(MsgInfo& msg)
{
    switch (msg.type) {
    // While no page is visible, the update is posted again 10 ms later, until the container is
    // shown.
    case WndMsgType_PageViewVary:
        if (IsAnyPageVisible())
            OnPageViewVary();
        else
            PostMessage(WndMsgType_PageViewVary, 10);
        break;
    case WndMsgType_SetVerticalScroll: {
        // The target value travels as text; text that is not a number gives 0, the top of the
        // strip.
        const int value = msg.text.toInt();
        qCDebug(lcView) << "set verticalScrollBar:" << value;
        VerticalBar()->setValue(value);
        break;
    }
    case WndMsgType_EnableUpdates:
        EnableUpdate(true);
        break;
    default:
        break;
    }
}

// ---- scrolling

void FormPageManage::VerticalScrollBarValueChanged(int value)
{
    // Builds the pages in view first, then, in row-at-a-time mode, may move on to another row.
    OnPageViewVary();
    DealPageViewOfVerticalScroll(value, false);
}

void FormPageManage::DealPageViewOfVerticalScroll(int value, bool force)
{
    // Applies only when pages are shown row by row; the smooth strip just scrolls.
    if (viewStatus.isNull() || viewStatus->IsPageViewSmooth())
        return;
    if (value == viewStatus->GetLastVerticalScrollValue() && !force)
        return;
    // The row chosen is kept within the page range; the comparison with the current start tells
    // the direction of the move.
    const int next = AdjustPageIndex(GetNextPageIndexOfDiscretePage());
    const int start = viewStatus->GetDiscreteStartPage();
    if (next != start)
        ShowDiscretePage(next, start < next);
}

int FormPageManage::GetNextPageIndexOfDiscretePage() const
{
    // The tallest page of the current row decides when the row has been scrolled past; with no
    // such page the row stays.
    const int start = viewStatus->GetDiscreteStartPage();
    int tallest = -1;
    FormOfdPage* page = discreteManage.GetMaxHeightPage(start, tallest);
    if (page == nullptr)
        return start;
    const QRect view = GetViewPort();
    // The column count is at least 1, so the row step can never be zero.
    return PageArrangement::NextRow(start, qMax(1, GetPageColumnCount()), page->y(), page->height(), view.top(),
                                    view.height(), viewStatus->GetLastVerticalScrollValue(),
                                    AppParam::DiscretePagePadding);
}

FormPageManage::ReadingPlace FormPageManage::GetReadingPlace() const
{
    // Records the point of the current page at the middle of the view, as fractions of the page's
    // height and width. For example, a page at y 1000 that is 1200 high, with the view spanning
    // 1500 to 2100, has its middle at 1800 and a share of 800 / 1200 ≈ 0.67.
    ReadingPlace place;
    place.index = GetCurShowPageIndex();
    const FormOfdPage* page = GetOfdPageByIndex(place.index);
    if (page != nullptr && page->height() > 0 && page->width() > 0) {
        const QRect view = GetViewPort();
        const int middle = (view.top() + view.bottom()) / 2;
        place.share = qBound(0.0, double(middle - page->y()) / page->height(), 1.0);
        // Separates a middle inside the page from one in the gap beside it; the clamped share
        // cannot tell the two apart.
        place.atMiddle = middle >= page->y() && middle < page->y() + page->height();
        const double centre = HorizontalBar()->value() + ui->scrollArea->viewport()->width() / 2.0;
        place.across = qBound(0.0, (centre - page->x()) / page->width(), 1.0);
    }
    return place;
}

void FormPageManage::ShowReadingPlace(const ReadingPlace& place)
{
    // Moves to the page first, so the page's coordinates below hold for the mode being shown.
    MoveToPage(place.index, true);
    const FormOfdPage* page = GetOfdPageByIndex(place.index);
    if (page == nullptr)
        return;
    HorizontalBar()->setValue(
        qRound(page->x() + place.across * page->width() - ui->scrollArea->viewport()->width() / 2.0));
    const QRect view = GetViewPort();
    // The view top that puts the recorded point at the middle of the view: the point's y minus
    // half the view's height.
    int top = page->y() + qRound(place.share * page->height()) - ((view.top() + view.bottom()) / 2 - view.top());
    // A row that fits stays centred.
    if (IsOneRowAtATime() && !KeepWithinRow(place.index, top)) {
        NotePlacedPage(place.index);
        return;
    }
    ScrollToPage(place.index, 0, top - page->y());
    NotePlacedPage(place.index);
}

// Lets GetCurShowPageIndex report this page for as long as the vertical bar stays at its present
// value.
void FormPageManage::NotePlacedPage(int index)
{
    placedIndex = AdjustPageIndex(index);
    placedValue = VerticalBar()->value();
    // Named also when the view did not scroll to it (the right page of the
    // row in view): the page box, the thumbnails.
    emit SignalPageIndexChanged(this);
}

void FormPageManage::TakeFocus()
{
    // A text annotation being typed in keeps the keyboard, through its view, when that view
    // belongs to this container and is visible in it.
    if (const QGraphicsTextEdit* box = QGraphicsTextEdit::Typed(); box != nullptr && box->scene() != nullptr) {
        for (QGraphicsView* view : box->scene()->views()) {
            if (isAncestorOf(view) && view->isVisibleTo(this)) {
                view->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    ui->scrollArea->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key was handled here; any other key is left to the caller.
bool FormPageManage::ScrollByKey(int key)
{
    QScrollBar* vertical = VerticalBar();
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // One row at a time shows the first or last row; the continuous
        // strip goes to its very top or bottom.
        const bool home = key == Qt::Key_Home;
        MoveToPage(home ? 0 : pages.size() - 1, true);
        // In the smooth strip, MoveToPage may stop at the page's top, so the bar is then pushed to
        // its very end.
        if (viewStatus.isNull() || viewStatus->IsPageViewSmooth())
            vertical->setValue(home ? vertical->minimum() : vertical->maximum());
        NotePlacedPage(home ? 0 : pages.size() - 1);
        return true;
    }
    struct Step
    {
        int key;
        bool vertical;
        QAbstractSlider::SliderAction action;
    };
    // Arrow and page keys go to the scroll bars' own step actions, so the bars' step sizes and
    // limits apply. Left and right keys move the horizontal bar.
    static const Step steps[] = {
        {Qt::Key_PageUp, true, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, true, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Up, true, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, true, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_Left, false, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, false, QAbstractSlider::SliderSingleStepAdd},
    };
    for (const Step& step : steps) {
        if (step.key == key) {
            (step.vertical ? vertical : HorizontalBar())->triggerAction(step.action);
            return true;
        }
    }
    return false;
}

// Dragging by hand: the content follows the pointer, so each bar moves against the pointer's
// movement. For example, a pointer moving 30 pixels down lowers the vertical value by 30.
void FormPageManage::MoveWnd(QPointF last, QPointF current)
{
    QScrollBar* vertical = VerticalBar();
    QScrollBar* horizontal = HorizontalBar();
    vertical->setValue(int(vertical->value() - (current.y() - last.y())));
    horizontal->setValue(int(horizontal->value() - (current.x() - last.x())));
}

// ---- text selection and search

void FormPageManage::OnSelectPageText(FormOfdPage* page)
{
    // The selection manager is made on first use; until then, copying, clearing and reading the
    // selection do nothing or give an empty string.
    if (selectManage.isNull()) {
        selectManage = QSharedPointer<SelectPageManage>::create();
        selectManage->SetFormPageManage(this);
    }
    selectManage->OnSelectPageText(page);
}

void FormPageManage::OnCopySelect(FormOfdPage* page)
{
    if (!selectManage.isNull())
        selectManage->OnCopySelect(page);
}

void FormPageManage::ClearAllSelectText()
{
    if (!selectManage.isNull())
        selectManage->ClearAllSelectText();
}

QString FormPageManage::GetSelectText() const
{
    return selectManage.isNull() ? QString() : selectManage->GetSelectText(nullptr);
}

// Clears each page's own selection directly, without going through the selection manager.
void FormPageManage::ClearSelect()
{
    for (FormOfdPage* page : pages)
        page->ClearSelectText();
}

void FormPageManage::ClearSearch()
{
    // Forgetting the hit makes the next search start again from the current page.
    ForgetSearchHit();
    for (FormOfdPage* page : pages)
        page->ClearSearch();
}

void FormPageManage::ClearSearchAndSelect()
{
    ClearSearch();
    ClearSelect();
}

void FormPageManage::DealTextSearch(const QString& text)
{
    ForgetSearchHit();
    for (FormOfdPage* page : pages)
        page->SearchText(text);
}

void FormPageManage::DealTextSearch(QSharedPointer<MainToolbarAction> action)
{
    if (action.isNull())
        return;
    const QString text = action->text;
    // Repeating the same non-empty query while a hit is shown steps on to the next hit. Any other
    // text marks the pages again; empty text only clears the marks.
    const bool again = !text.isEmpty() && text == searchQuery && searchHitPage >= 0;
    if (!again) {
        DealTextSearch(text);
        searchQuery = text;
    }
    if (text.isEmpty() || pages.isEmpty())
        return;
    bool stopped = false;
    // A search the user cancelled reports nothing.
    if (!GoToSearchHit(again, stopped) && !stopped)
        ViewMessage::Information(QStringLiteral("提示"), QStringLiteral("未找到“%1”！").arg(text));
}

void FormPageManage::ForgetSearchHit()
{
    searchQuery.clear();
    searchHitPage = -1;
    searchHitIndex = -1;
}

bool FormPageManage::GoToSearchHit(bool again, bool& stopped)
{
    stopped = false;
    if (searchQuery.isEmpty() || pages.isEmpty())
        return false;
    // A stored hit whose page no longer exists restarts the search from the current page.
    again = again && searchHitPage >= 0 && searchHitPage < pages.size();
    const int start = again ? searchHitPage : qMax(0, GetCurShowPageIndex());
    const int firstHit = again ? searchHitIndex + 1 : 0;
    // Page by page from the start, round the end back to the start page,
    // whose hits before the last one come last.
    const int steps = pages.size() + (firstHit > 0 ? 1 : 0);
    // Pages never shown are built to be read: a long document takes a while,
    // which the user may cut short.
    const QPointer<FormPageManage> alive(this);
    const BusyScope busy(this);
    const int count = pages.size();
    WorkProgressDialog progress(this, QStringLiteral("查找"), QStringLiteral("正在查找“%1”……").arg(searchQuery));
    for (int step = 0; step < steps; ++step) {
        // The progress dialog runs the event loop, so the user may cancel, pages may be added or
        // removed, and the container may be destroyed. In each case the search stops; members are
        // reset only while the container still exists.
        if (!progress.Step(step, steps) || pages.size() != count) {
            stopped = true;
            if (!alive.isNull()) {
                searchHitPage = -1;
                searchHitIndex = -1;
            }
            return false;
        }
        // FindText builds a page that was never shown, to read its text.
        const int index = (start + step) % pages.size();
        const QList<QRectF> hits = pages.at(index)->FindText(searchQuery);
        const int hit = step == 0 ? firstHit : 0;
        if (hit < hits.size()) {
            searchHitPage = index;
            searchHitIndex = hit;
            ShowPageRect(index, hits.at(hit));
            return true;
        }
    }
    searchHitPage = -1;
    searchHitIndex = -1;
    return false;
}

void FormPageManage::ShowPageRect(int index, const QRectF& rect)
{
    FormOfdPage* page = GetOfdPageByIndex(index);
    if (page == nullptr)
        return;
    // In row-at-a-time mode, a hit outside the row in view first brings up its row.
    if (IsOneRowAtATime() && discreteManage.GetStartPageIndex(index) != viewStatus->GetDiscreteStartPage())
        MoveToPage(index, true);
    const QRect onPage = rect.toAlignedRect();
    const QRect target = onPage.translated(page->pos());
    const QSize room = ui->scrollArea->viewport()->size();
    QScrollBar* vertical = VerticalBar();
    // Already wholly in view: the view stays. Otherwise a third of the way
    // down the view, the lines before it showing, as far as it then still
    // fits; one taller than the view from its top.
    if (target.top() < vertical->value() || target.bottom() >= vertical->value() + room.height()) {
        // For example, a 900-pixel view and a 60-pixel hit give above = min(300, 840) = 300. A
        // 1000-pixel hit gives min(300, 0) = 0, so it shows from its top.
        const int above = qMin(room.height() / 3, qMax(0, room.height() - target.height()));
        ShowPageAt(index, QPoint(onPage.left(), onPage.top() - above));
    }
    ShowRectAcross(target);
    // The hit's page is the reader's, also beside another as visible.
    NotePlacedPage(index);
}

void FormPageManage::ShowRectAcross(const QRect& target)
{
    const int room = ui->scrollArea->viewport()->width();
    QScrollBar* horizontal = HorizontalBar();
    if (target.left() >= horizontal->value() && target.right() < horizontal->value() + room)
        return;
    // A rect that fits is centred across the view; a wider one shows from its left edge.
    // QScrollBar clamps values beyond its range.
    horizontal->setValue(target.width() <= room ? target.center().x() - room / 2 : target.left());
}

void FormPageManage::DealOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType)
{
    Q_UNUSED(oldType)
    if (viewStatus.isNull())
        return;
    // Every page gets the cursor for the new tool, as well as the container.
    viewStatus->SetWidgetCursor(this);
    for (FormOfdPage* page : pages)
        viewStatus->SetWidgetCursor(page);
    // Any tool other than text selection drops the selection across all pages.
    if (newType != OfdViewType_Text)
        ClearAllSelectText();
}
