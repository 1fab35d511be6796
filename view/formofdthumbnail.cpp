#include "view/formofdthumbnail.h"
#include "ui_formofdthumbnail.h"

#include "common/qthelper.h"
#include "ofd/render/ofdpagescene.h"
#include "view/formheader.h"
#include "view/ofdthumbnailpage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimerEvent>

#include <algorithm>

bool sortPageIndex(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b)
{
    const int left = a->page->GetPageIndex();
    const int right = b->page->GetPageIndex();
    if (left != right)
        return left > right;
    // The same page twice (or pages of several documents): the later in
    // the column first.
    return a->position > b->position;
}

bool sortPageViewRate(const QSharedPointer<OfdThumbnailPageInfo>& a, const QSharedPointer<OfdThumbnailPageInfo>& b)
{
    if (a->share != b->share)
        return a->share < b->share;
    return sortPageIndex(a, b);
}

FormOfdThumbnail::FormOfdThumbnail(QWidget* parent) : QWidget(parent), ui(new Ui::FormOfdThumbnail)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(QtHelper::fromString("缩略图"));
    ui->scrollArea->verticalScrollBar()->setStyleSheet(QtHelper::GetScrollBarVerticalQss());
    ui->scrollArea->horizontalScrollBar()->setStyleSheet(QtHelper::GetScrollBarhorizontalQss());
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ui->formHeader, &FormHeader::SignalClickClose, this, &FormOfdThumbnail::OnClickClose);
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
    selectedPage = nullptr;
    // Rows added to a column on screen would each be shown, and the column
    // laid out again, one by one: the column is hidden while it is rebuilt
    // and shown, laid out once, when it is complete.
    QWidget* column = ui->scrollAreaWidgetContents;
    const bool wasHidden = column->isHidden();
    column->hide();
    DeletePages();
    pageScenes = scenes;
    CreateViewInner(scenes);
    if (!wasHidden)
        column->show();
}

void FormOfdThumbnail::ClearLayout(QLayout* layout, bool deleteThumbnails)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            OfdThumbnailPage* page = qobject_cast<OfdThumbnailPage*>(widget);
            if (page == nullptr) {
                delete widget;
            } else if (deleteThumbnails) {
                // The thumbnail may be inside its own press handler.
                page->disconnect(this);
                page->hide();
                page->deleteLater();
            }
        } else if (QLayout* child = item->layout()) {
            ClearLayout(child, deleteThumbnails);
        }
        delete item;
    }
}

void FormOfdThumbnail::DeletePages()
{
    ClearLayout(ui->verticalLayoutScroll, true);
    thumbnails.clear();
}

void FormOfdThumbnail::CreateViewInner(QList<QSharedPointer<OfdPageScene> >& scenes)
{
    int number = 0;
    for (QSharedPointer<OfdPageScene>& scene : scenes) {
        OfdThumbnailPage* page = new OfdThumbnailPage(ui->scrollAreaWidgetContents);
        thumbnails.append(page);
        page->SetPageScene(scene);
        page->InitViewSize(thumbnailWidth);
        connect(page, &OfdThumbnailPage::SignalShowSelectFlag, this, &FormOfdThumbnail::OnPageShowSelectFlag);

        QHBoxLayout* pageRow = new QHBoxLayout;
        pageRow->addItem(new QSpacerItem(40, 2, QSizePolicy::Fixed, QSizePolicy::Minimum));
        pageRow->addWidget(page);
        pageRow->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
        ui->verticalLayoutScroll->addLayout(pageRow);

        QHBoxLayout* numberRow = new QHBoxLayout;
        numberRow->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
        numberRow->addWidget(new QLabel(QString::number(++number), ui->scrollAreaWidgetContents));
        numberRow->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
        ui->verticalLayoutScroll->addLayout(numberRow);
    }
    ui->verticalLayoutScroll->addStretch(0);
    PostMessage(WndMsgType_PageViewVary, 50, QString());
}

void FormOfdThumbnail::SetPageWidth(int width)
{
    for (OfdThumbnailPage* page : qAsConst(thumbnails))
        page->InitViewSize(width);
    // The column lays out at the new sizes meanwhile; the panel may go.
    QPointer<FormOfdThumbnail> self(this);
    QtHelper::DelayAsyn(200);
    if (self.isNull())
        return;
    OnPageViewVary();
}

// ---- which thumbnails to render

void FormOfdThumbnail::GetPageViewPort(double& top, double& bottom) const
{
    top = ui->scrollArea->verticalScrollBar()->value();
    bottom = top + ui->scrollArea->height() - 1;
}

double FormOfdThumbnail::GetPageToViewRate(OfdThumbnailPage* page, double top, double bottom) const
{
    const double y = page->y();
    const double height = page->height();
    if (top == bottom || top > y + height || bottom < y)
        return 0;
    return (qMin(bottom, y + height) - qMax(y, top)) / (bottom - top);
}

QList<QSharedPointer<OfdThumbnailPageInfo> > FormOfdThumbnail::GetSortShowPage() const
{
    QList<QSharedPointer<OfdThumbnailPageInfo> > shown;
    double top = 0;
    double bottom = 0;
    GetPageViewPort(top, bottom);
    for (int i = 0; i < thumbnails.size(); ++i) {
        OfdThumbnailPage* page = thumbnails.at(i);
        if (!page->isVisible())
            continue;
        const double share = GetPageToViewRate(page, top, bottom);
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
    if (thumbnails.isEmpty())
        return true;
    for (OfdThumbnailPage* page : thumbnails) {
        if (page->isVisible())
            return true;
    }
    return false;
}

void FormOfdThumbnail::OnPageViewVary()
{
    for (const QSharedPointer<OfdThumbnailPageInfo>& info : GetSortShowPage())
        info->page->ShowViewReal();
    // Thumbnails far from view let their scenes go, so that the reading
    // view can give back the items of pages far from both.
    double top = 0;
    double bottom = 0;
    GetPageViewPort(top, bottom);
    const double margin = qMax(1.0, bottom - top) * ReleaseDistanceViewports;
    for (OfdThumbnailPage* page : qAsConst(thumbnails)) {
        if (page->IsShown() && (page->y() + page->height() < top - margin || page->y() > bottom + margin))
            page->ReleaseView();
    }
}

void FormOfdThumbnail::VerticalScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    OnPageViewVary();
}

// ---- selection

void FormOfdThumbnail::OnPageShowSelectFlag(OfdThumbnailPage* page)
{
    if (selectedPage != nullptr && selectedPage != page)
        selectedPage->ShowSelectFlag(false);
    selectedPage = page;
    emit SignalSelectPage(this, page->GetPageScene());
}

// ---- deferred messages

void FormOfdThumbnail::PostMessage(EN_WndMsgType type, int delay, const QString& text)
{
    messages.append(QSharedPointer<MsgInfo>::create(type, delay, text));
    // The timer runs only while something waits: an idle panel wakes nobody.
    if (timerId == 0)
        timerId = startTimer(20, Qt::CoarseTimer);
}

void FormOfdThumbnail::DealPostMessage(MsgInfo& msg)
{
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
    while (!messages.isEmpty() && messages.first()->IsDue()) {
        const QSharedPointer<MsgInfo> msg = messages.takeFirst();
        DealPostMessage(*msg);
    }
    if (messages.isEmpty() && timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}
