/*
 * Keeps a scrollable column of page thumbnails, one row per scene of the reading view, whose full
 * height is held by a spacer while real thumbnail and number widgets exist only for rows near the
 * visible span. CreateView resets the rows and LayoutRows stacks them; SyncRows then gives widgets
 * to the rows within one panel height around the view, reusing the hidden widgets in sparePages
 * and spareNumbers before making new ones. Scrolling, resizing and the deferred PageViewVary
 * message all pass through OnPageViewVary, which syncs the rows and asks the visible thumbnails to
 * render, the most visible last. The selection is a row index, so a reused widget gets its frame
 * back when it is given to the selected row.
 */
#include "view/formofdthumbnail.h"
#include "ui_formofdthumbnail.h"

#include "common/qthelper.h"
#include "ofd/render/ofdpagescene.h"
#include "view/formheader.h"
#include "view/ofdthumbnailpage.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Thumbnails stand this far in from the column's left edge.
const int ThumbnailLeft = 40;

} // namespace

// True when a goes before b: the higher page index first, so with indices 3 and 1, left 3 > right
// 1 puts 3 in front and page 1 ends up behind it.
bool sortPageIndex(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b)
{
    // Both sides must hold a thumbnail widget; GetSortShowPage only builds infos for rows that
    // have one.
    const int left = a->page->GetPageIndex();
    const int right = b->page->GetPageIndex();
    if (left != right)
        return left > right;
    // The same page twice (or pages of several documents): the later in
    // the column first.
    return a->position > b->position;
}

// Shares 0.2 and 0.8 keep 0.2 in front, so the thumbnail covering most of the view is rendered
// last; only equal shares fall through to the page order.
bool sortPageViewRate(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b)
{
    if (a->share != b->share)
        return a->share < b->share;
    return sortPageIndex(a, b);
}

FormOfdThumbnail::FormOfdThumbnail(QWidget* parent) : QWidget(parent), ui(new Ui::FormOfdThumbnail)
{
    // The header, style sheets and the vertical-only scrolling come first; the spacer and filters
    // below need the widgets setupUi makes.
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("缩略图"));
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Thumbnails and numbers are placed with move and setGeometry, not through the layout, so this
    // spacer is what gives the column its full stacked height; LayoutRows sizes it.
    columnSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->verticalLayoutScroll->addItem(columnSpacer);
    // A resized viewport reaches more or fewer rows; a resized content widget also needs its
    // numbers widened (see eventFilter).
    ui->scrollArea->viewport()->installEventFilter(this);
    ui->scrollAreaWidgetContents->installEventFilter(this);
    connect(ui->formHeader, &FormHeader::SignalClickClose, this, &FormOfdThumbnail::OnClickClose);
    // Every scroll runs OnPageViewVary, which syncs the row widgets and renders the thumbnails now
    // in view.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormOfdThumbnail::VerticalScrollBarValueChanged);
}

FormOfdThumbnail::~FormOfdThumbnail()
{
    delete ui;
}

QScrollArea* FormOfdThumbnail::GetScrollArea() const
{
    return ui->scrollArea;
}

void FormOfdThumbnail::OnClickClose(FormHeader* header)
{
    Q_UNUSED(header)
    emit SignalClickClose(this);
}

// ---- the column

void FormOfdThumbnail::CreateView(QList<QSharedPointer<OfdPageScene> >& scenes)
{
    // Cleared before the old rows go, so no selection or pending scroll refers to a row of the
    // previous column.
    selectedIndex = -1;
    selectedOutOfView = false;
    DeletePages();
    pageScenes = scenes;
    CreateViewInner(scenes);
}

void FormOfdThumbnail::DeletePages()
{
    // Each row's widgets go to the spare lists first, so the loops below delete every widget of
    // the old column, shown or spare.
    for (Rows::Row& row : rows.rows)
        DropRowWidgets(row);
    rows.rows.clear();
    // The old column's widgets go with it.
    for (OfdThumbnailPage* page : qAsConst(sparePages)) {
        // The thumbnail may be inside its own press handler.
        page->disconnect(this);
        // deleteLater waits for the event loop, so a press handler running inside that thumbnail
        // returns before it is freed; disconnecting first stops it from reaching this panel
        // meanwhile.
        page->deleteLater();
    }
    sparePages.clear();
    // The number labels run no handlers and are deleted at once.
    qDeleteAll(spareNumbers);
    spareNumbers.clear();
}

void FormOfdThumbnail::CreateViewInner(QList<QSharedPointer<OfdPageScene> >& scenes)
{
    // One row per scene, stacked at the starting width; the first render waits for a PageViewVary
    // message queued with a delay of 50, handled by the timer once due.
    rows.Reset(scenes);
    LayoutRows(thumbnailWidth);
    SyncRows();
    PostMessage(WndMsgType_PageViewVary, 50, QString());
}

void FormOfdThumbnail::LayoutRows(int width)
{
    // The thumbnail 40 pixels in, its number centred below it.
    rowWidth = width;
    // The Stack call places each row 40 pixels in, separated by the layout's spacing (a negative
    // spacing counts as 0), sizes each from its scene, and returns the total height; widest
    // collects the widest thumbnail for the spacer.
    QWidget* column = ui->scrollAreaWidgetContents;
    int widest = 0;
    const int height = rows.Stack(column, ThumbnailLeft, qMax(0, ui->verticalLayoutScroll->spacing()),
                                  [width, &widest](const QSharedPointer<OfdPageScene>& scene) {
                                      const QSize size = OfdThumbnailPage::ViewSize(scene, width);
                                      widest = qMax(widest, size.width());
                                      return size;
                                  });
    // Rows that own widgets now are resized and moved to their new place; rows without widgets are
    // sized when MakeRowWidgets gives them one, from rowWidth.
    for (Rows::Row& row : rows.rows) {
        if (row.page != nullptr) {
            row.page->InitViewSize(width);
            row.page->move(row.pageRect.topLeft());
        }
        if (row.number != nullptr)
            row.number->setGeometry(0, row.numberTop, column->width(), rows.numberHeight);
    }
    // The spacer is 40 plus the widest thumbnail wide, 0 for an empty column; with a widest of 200
    // it is 240 wide.
    columnSpacer->changeSize(rows.rows.isEmpty() ? 0 : ThumbnailLeft + widest, height, QSizePolicy::Minimum,
                             QSizePolicy::Fixed);
    // Without invalidating, the scroll area would keep the content height of the old spacer size.
    ui->verticalLayoutScroll->invalidate();
}

void FormOfdThumbnail::SyncRows()
{
    double top = 0;
    double bottom = 0;
    GetPageViewPort(top, bottom);
    // The margin is one visible height: a span from 600 to 1099 gives 499, so rows up to 499
    // pixels beyond either edge keep their widgets; qMax keeps it at least 1 for a panel of no
    // height.
    const int margin = qMax(1, int(bottom - top)) * KeepDistanceViewports;
    rows.Sync(int(top), int(bottom), margin, [this](int index) { MakeRowWidgets(index); },
              [this](Rows::Row& row) { DropRowWidgets(row); });
}

void FormOfdThumbnail::MakeRowWidgets(int index)
{
    // The page signal is connected only when a widget is first made; a reused widget keeps that
    // connection.
    Rows::Row& row = rows.rows[index];
    QWidget* column = ui->scrollAreaWidgetContents;
    // Widgets of rows that scrolled away serve again.
    OfdThumbnailPage* page = nullptr;
    if (sparePages.isEmpty()) {
        page = new OfdThumbnailPage(column);
        connect(page, &OfdThumbnailPage::SignalShowSelectFlag, this, &FormOfdThumbnail::OnPageShowSelectFlag);
    } else {
        page = sparePages.takeLast();
    }
    // The widget takes this row's scene and size before it is moved and shown, so a reused widget
    // never shows the previous row's page in the new place.
    page->SetPageScene(row.scene);
    page->InitViewSize(rowWidth);
    page->move(row.pageRect.topLeft());
    // The frame follows selectedIndex, so a selected row that scrolled away and back is framed
    // again.
    page->ShowSelectFlag(index == selectedIndex);
    page->show();
    row.page = page;

    QLabel* number = spareNumbers.isEmpty() ? new QLabel(column) : spareNumbers.takeLast();
    // Rows are numbered from 1: row 0 shows "1".
    number->setText(QString::number(index + 1));
    number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    number->setGeometry(0, row.numberTop, column->width(), rows.numberHeight);
    number->show();
    row.number = number;
}

void FormOfdThumbnail::DropRowWidgets(Rows::Row& row)
{
    // Clearing the scene lets the widget sit in sparePages without holding on to the row's page.
    if (row.page != nullptr) {
        // Kept for another row, without this row's scene: the reading view
        // may give the page's items back.
        row.page->ReleaseView();
        row.page->hide();
        QSharedPointer<OfdPageScene> none;
        row.page->SetPageScene(none);
        sparePages.append(row.page);
        // A row with null widgets counts as bare geometry: GetThumbnail returns null for it and
        // Sync may give it widgets again.
        row.page = nullptr;
    }
    if (row.number != nullptr) {
        row.number->hide();
        spareNumbers.append(row.number);
        row.number = nullptr;
    }
}

OfdThumbnailPage* FormOfdThumbnail::GetThumbnail(int index) const
{
    return rows.PageAt(index);
}

QRect FormOfdThumbnail::GetThumbnailRect(int index) const
{
    return rows.RectAt(index);
}

// SyncRows after scrolling gives the row its widget; without it the row just scrolled to could
// still have none and null would be returned.
OfdThumbnailPage* FormOfdThumbnail::ShowThumbnail(int index)
{
    if (!rows.Has(index))
        return nullptr;
    rows.ScrollTo(ui->scrollArea, ui->verticalLayoutScroll, index);
    SyncRows();
    return rows.PageAt(index);
}

QList<OfdThumbnailPage*> FormOfdThumbnail::GetThumbnails() const
{
    return rows.Pages();
}

OfdThumbnailPage* FormOfdThumbnail::GetSelectedPage() const
{
    return GetThumbnail(selectedIndex);
}

bool FormOfdThumbnail::eventFilter(QObject* watched, QEvent* event)
{
    // Both watched objects get here; the viewport's resize only needs the sync, the content's
    // resize also widens the numbers.
    if (event->type() == QEvent::Resize) {
        if (watched == ui->scrollAreaWidgetContents) {
            // Numbers stay centred across the column.
            const int width = ui->scrollAreaWidgetContents->width();
            for (Rows::Row& row : rows.rows) {
                if (row.number != nullptr)
                    row.number->resize(width, row.number->height());
            }
        }
        // A taller view reaches more rows.
        SyncRows();
    }
    // The event is passed on; nothing is consumed here.
    return QWidget::eventFilter(watched, event);
}

void FormOfdThumbnail::SetPageWidth(int width)
{
    LayoutRows(width);
    SyncRows();
    // The column lays out at the new sizes meanwhile; the panel may go.
    QPointer<FormOfdThumbnail> self(this);
    // The event loop runs during the wait, so the panel can be deleted; the QPointer turns null
    // then and nothing more is touched.
    QtHelper::DelayAsyn(200);
    if (self.isNull())
        return;
    OnPageViewVary();
}

// ---- which thumbnails to render

void FormOfdThumbnail::GetPageViewPort(double& top, double& bottom) const
{
    // The span is inclusive and measured on the whole scroll area: scroll value 300 and height 500
    // give 300 to 799.
    top = ui->scrollArea->verticalScrollBar()->value();
    bottom = top + ui->scrollArea->height() - 1;
}

double FormOfdThumbnail::GetPageToViewRate(OfdThumbnailPage* page, double top, double bottom) const
{
    const double y = page->y();
    const double height = page->height();
    // A span of no height would divide by zero, so it counts as nothing visible; a thumbnail
    // ending exactly at top gets an overlap of 0 below.
    if (top == bottom || top > y + height || bottom < y)
        return 0;
    // Overlap over span: with the span 0 to 500 and a thumbnail at y 400, 200 high, (500 - 400) /
    // 500 gives 0.2.
    return (qMin(bottom, y + height) - qMax(y, top)) / (bottom - top);
}

QList<QSharedPointer<OfdThumbnailPageInfo> > FormOfdThumbnail::GetSortShowPage() const
{
    QList<QSharedPointer<OfdThumbnailPageInfo> > shown;
    double top = 0;
    double bottom = 0;
    GetPageViewPort(top, bottom);
    for (int i = 0; i < rows.rows.size(); ++i) {
        OfdThumbnailPage* page = rows.rows.at(i).page;
        // Rows without a widget, or with a hidden one, are skipped: only widgets near the view can
        // be in it.
        if (page == nullptr || !page->isVisible())
            continue;
        const double share = GetPageToViewRate(page, top, bottom);
        // Written with negation so a share of exactly 0 is skipped.
        if (!(share > 0))
            continue;
        QSharedPointer<OfdThumbnailPageInfo> info = QSharedPointer<OfdThumbnailPageInfo>::create();
        info->page = page;
        info->share = float(share);
        info->position = i;
        shown.append(info);
    }
    std::sort(shown.begin(), shown.end(), sortPageViewRate);
    return shown;
}

bool FormOfdThumbnail::IsAnyPageVisible() const
{
    // An empty column counts as visible so a queued PageViewVary is handled once instead of being
    // posted again forever.
    return rows.rows.isEmpty() || ui->scrollAreaWidgetContents->isVisible();
}

void FormOfdThumbnail::OnPageViewVary()
{
    // The scroll ShowCurrentPage asked for while the column was hidden is done only now that it
    // can be seen.
    if (selectedOutOfView && IsAnyPageVisible()) {
        // Cleared first: the scroll comes back here.
        selectedOutOfView = false;
        if (rows.Has(selectedIndex))
            rows.ScrollTo(ui->scrollArea, ui->verticalLayoutScroll, selectedIndex);
    }
    SyncRows();
    // Sorted ascending by share, so the most visible thumbnail is asked last.
    for (const QSharedPointer<OfdThumbnailPageInfo>& info : GetSortShowPage())
        info->page->ShowViewReal();
}

void FormOfdThumbnail::VerticalScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    OnPageViewVary();
}

// ---- selection

void FormOfdThumbnail::OnPageShowSelectFlag(OfdThumbnailPage* page)
{
    const int index = rows.IndexOf(page);
    // A widget that belongs to no row, such as a spare one, is ignored.
    if (index < 0)
        return;
    if (OfdThumbnailPage* previous = GetThumbnail(selectedIndex)) {
        if (previous != page)
            previous->ShowSelectFlag(false);
    }
    selectedIndex = index;
    // A pressed thumbnail is in view already, so no scroll is left pending.
    selectedOutOfView = false;
    emit SignalSelectPage(this, page->GetPageScene());
}

void FormOfdThumbnail::ShowCurrentPage(int index)
{
    // The same row again returns at once, so a column the user scrolled stays where it is.
    if (!rows.Has(index) || index == selectedIndex)
        return;
    if (OfdThumbnailPage* previous = GetThumbnail(selectedIndex))
        previous->ShowSelectFlag(false);
    selectedIndex = index;
    // A row far from view has no widget; it is framed when MakeRowWidgets gives it one.
    if (OfdThumbnailPage* current = GetThumbnail(index))
        current->ShowSelectFlag(true);
    // Only when the frame moves: a column the user scrolled stays where it
    // is while the same page is read.
    selectedOutOfView = true;
    // A hidden panel keeps the scroll pending until a later OnPageViewVary finds the column
    // visible.
    if (isVisible())
        OnPageViewVary();
}

// ---- deferred messages

void FormOfdThumbnail::PostMessage(EN_WndMsgType type, int delay, const QString& text)
{
    // Messages are kept in posting order; timerEvent takes them from the front.
    messages.append(QSharedPointer<MsgInfo>::create(type, delay, text));
    // The timer runs only while something waits: an idle panel wakes nobody.
    if (timerId == 0)
        timerId = startTimer(20, Qt::CoarseTimer);
}

void FormOfdThumbnail::DealPostMessage(MsgInfo& msg)
{
    // Other message types are taken from the queue and dropped.
    if (msg.type != WndMsgType_PageViewVary)
        return;
    // Hidden behind another panel: try again until it is shown.
    if (IsAnyPageVisible())
        OnPageViewVary();
    else
        PostMessage(WndMsgType_PageViewVary, 50, QString());
}

void FormOfdThumbnail::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // The loop stops at the first message not yet due, so a due message behind it waits too; a
    // message posted again from DealPostMessage goes to the end.
    while (!messages.isEmpty() && messages.first()->IsDue()) {
        const QSharedPointer<MsgInfo> msg = messages.takeFirst();
        DealPostMessage(*msg);
    }
    // The timer is stopped only once nothing waits; a message posted during the loop keeps it
    // running.
    if (messages.isEmpty() && timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}
