// The main window's deferred messages, bottom bar and window controls.

#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "pdf/pdfreadwidget.h"
#include "view/formofdview.h"
#include "widgets/framelesshelper.h"

#include <QTimerEvent>

#include <climits>
#include <cmath>

namespace {
// The main window takes a message once it is this old, whatever its delay.
const int messageAgeMs = 50;
} // namespace

int ParsePageNum(const QString& text)
{
    QString number = text.trimmed();
    const int slash = number.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        number = number.left(slash).trimmed();
    if (number.isEmpty())
        return 0;
    for (const QChar c : qAsConst(number)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int page = number.toInt(&ok, 10);
    return ok ? page : INT_MAX;
}

// ---------------------------------------------------------------- timer

void MainWindow::PostMessage(QSharedPointer<MsgInfo> msg)
{
    if (msg) {
        messages.append(msg);
        WakeTimer();
    }
}

void MainWindow::PostCloseView(QWidget* view)
{
    if (view != nullptr) {
        deferredCloses.append(view);
        WakeTimer();
    }
}

void MainWindow::WakeTimer()
{
    // The 100 ms timer runs only while a message or a close waits: an idle
    // window wakes nobody.
    if (timerId == 0)
        timerId = startTimer(100);
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    RunDeferredCloses();
    RunMessages();
    RunHandovers();
    // A busy tab's close posts itself again, so only an empty tick stops.
    if (messages.isEmpty() && deferredCloses.isEmpty() && handovers.isEmpty() && timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

void MainWindow::RunDeferredCloses()
{
    if (deferredCloses.isEmpty())
        return;
    // A close that finds its tab busy posts itself again: the list is taken
    // first so that such a close waits for the next tick.
    const QList<QPointer<QWidget>> closes = deferredCloses;
    deferredCloses.clear();
    for (const QPointer<QWidget>& widget : closes) {
        if (widget.isNull())
            continue;
        // The widget is the tab page or lies inside one.
        QWidget* page = widget.data();
        while (page != nullptr && GetTabWidgetIndex(page) < 0)
            page = page->parentWidget();
        if (page != nullptr)
            on_tabWidget_tabCloseRequested(GetTabWidgetIndex(page));
    }
}

void MainWindow::RunMessages()
{
    while (!messages.isEmpty()) {
        const QSharedPointer<MsgInfo> head = messages.first();
        if (head->WaitedMs() < messageAgeMs)
            return;
        messages.removeFirst();
        OnPostMessage(head);
    }
}

void MainWindow::OnPostMessage(QSharedPointer<MsgInfo> msg)
{
    if (msg && msg->type == WndMsgType_UpdateMainWnd)
        UpdateFormView();
}

// ---------------------------------------------------------------- bottom bar

QList<QWidget*> MainWindow::GetOfdViewWidget() const
{
    return {ui->btnPageFirst,         ui->btnPageUp,         ui->btnPageDown,
            ui->btnPageBottom,        ui->btnPageRealSizeMin, ui->btnPageHeightMin,
            ui->btnPageWidthMin,      ui->btnPageFullMin,     ui->btnViewSinglePage,
            ui->btnViewSinglePageSmooth, ui->btnViewDoublePage, ui->btnViewDoublePageSmooth,
            ui->lineEditPageNum,      ui->lineEditScale,      ui->horizontalScrollBarScale};
}

QList<QPushButton*> MainWindow::GetOfdViewBtn() const
{
    QList<QPushButton*> buttons;
    for (QWidget* widget : GetOfdViewWidget()) {
        if (QPushButton* button = qobject_cast<QPushButton*>(widget))
            buttons << button;
    }
    return buttons;
}

QLineEdit* MainWindow::PageNumEdit() const
{
    return ui->lineEditPageNum;
}

QLineEdit* MainWindow::ScaleEdit() const
{
    return ui->lineEditScale;
}

QScrollBar* MainWindow::ZoomScrollBar() const
{
    return ui->horizontalScrollBarScale;
}

void MainWindow::SetBtnProperty()
{
    const struct {
        QPushButton* button;
        EN_ActionType type;
        const char* tip;
    } table[] = {
        {ui->btnPageFirst, ActionType_FirstPage, "首页"},
        {ui->btnPageUp, ActionType_PreviousRow, "上一页"},
        {ui->btnPageDown, ActionType_NextRow, "下一页"},
        {ui->btnPageBottom, ActionType_LastPage, "尾页"},
        {ui->btnPageRealSizeMin, ActionType_ActualSize, "实际大小"},
        {ui->btnPageWidthMin, ActionType_FitWidth, "适合宽度"},
        {ui->btnPageHeightMin, ActionType_FitHeight, "适合高度"},
        {ui->btnPageFullMin, ActionType_FullScreen, "全屏"},
        {ui->btnViewSinglePage, ActionType_OnePageDiscrete, "单页"},
        {ui->btnViewSinglePageSmooth, ActionType_OnePageContinuous, "单页连续"},
        {ui->btnViewDoublePage, ActionType_TwoPagesDiscrete, "双页"},
        {ui->btnViewDoublePageSmooth, ActionType_TwoPagesContinuous, "双页连续"},
    };
    for (const auto& row : table) {
        row.button->setProperty(MainToolbarAction::Name_ActionType.constData(), int(row.type));
        row.button->setToolTip(QString::fromUtf8(row.tip));
    }
    for (QPushButton* button : {ui->btnViewSinglePage, ui->btnViewSinglePageSmooth, ui->btnViewDoublePage,
                                ui->btnViewDoublePageSmooth})
        buttonGroup.AddButton(button, WndButtonGroup::GroupName_PageShow);
    for (QPushButton* button : {ui->btnPageRealSizeMin, ui->btnPageHeightMin, ui->btnPageWidthMin})
        buttonGroup.AddButton(button, WndButtonGroup::GroupName_Size);
    for (QPushButton* button : GetOfdViewBtn())
        connect(button, &QPushButton::clicked, button, [this, button] { DealBtnClick(button); });
}

void MainWindow::UpdateFormView()
{
    if (FormOfdView* view = GetCurOfdView())
        ShowFromView(view);
    else
        EnableOfdView(false);
}

void MainWindow::EnableOfdView(bool)
{
    // The current tab decides, whatever the caller asked.
    EnableTitleStrip();
    if (PdfReadWidget* pdf = GetCurPdfView()) {
        EnablePdfView(pdf);
        return;
    }
    FormOfdView* view = GetCurOfdView();
    for (QWidget* widget : GetOfdViewWidget())
        widget->setVisible(view != nullptr);
    ui->bottomArea_CenterWidget2->setVisible(view != nullptr);
    ui->bottomArea_CenterWidget3->setVisible(view != nullptr);
    if (view == nullptr) {
        SetPageField(QString());
        ui->lineEditScale->clear();
        return;
    }
    SetPageField(PageCode(view->GetCurShowPageIndex(), view->GetTotalPageCount()));
    ui->lineEditScale->setText(view->GetOfdViewStatus()->GetPageViewRateText());
}

void MainWindow::EnableTitleStrip()
{
    // A button that cannot act in the current tab is greyed there: a
    // document tab prints and saves, a text tab saves, the start page and
    // a PDF tab (read-only) do neither.
    FormOfdView* view = GetCurOfdView();
    ui->btnFilePrint->setEnabled(view != nullptr);
    ui->btnFileSave->setEnabled(view != nullptr || GetCurTextView() != nullptr);
}

void MainWindow::SetPageField(const QString& text)
{
    pageFieldShown = text;
    // What the user is typing or has selected there stays: the bar is made
    // anew on every late message of any tab, and the number would be gone
    // before Enter.
    QLineEdit* field = ui->lineEditPageNum;
    if (field->text() == text || (field->hasFocus() && field->isModified()))
        return;
    field->setText(text);
}

QString MainWindow::PageCode(int index, int count)
{
    return count > 0 ? QStringLiteral("%1 / %2").arg(index + 1).arg(count) : QStringLiteral("0 / 0");
}

void MainWindow::ShowFromView(FormOfdView* view)
{
    // EnableOfdView also fills the page and zoom fields.
    EnableOfdView(true);
    SetZoomBtn(view);
    SetPageShow(view);
}

void MainWindow::SetZoomBtn(FormOfdView* view)
{
    const QSharedPointer<OfdViewStatus> status = view->GetOfdViewStatus();
    switch (status->GetBtnZoomStatus()) {
    case BtnZoomStatus_ActualSize:
        buttonGroup.SetCheck(ui->btnPageRealSizeMin);
        break;
    case BtnZoomStatus_FitWidth:
        buttonGroup.SetCheck(ui->btnPageWidthMin);
        break;
    case BtnZoomStatus_FitHeight:
        buttonGroup.SetCheck(ui->btnPageHeightMin);
        break;
    case BtnZoomStatus_Free:
        buttonGroup.SetAllCheck(WndButtonGroup::GroupName_Size, false);
        break;
    }
    // Moved by the window, not by the user: no zoom command of its own.
    zoomSliderIsUser = false;
    ui->horizontalScrollBarScale->setValue(zoomMapping.GetSliderPosition(status->GetPageViewRate()));
    zoomSliderIsUser = true;
}

void MainWindow::SetPageShow(FormOfdView* view)
{
    const QSharedPointer<OfdViewStatus> status = view->GetOfdViewStatus();
    const bool continuous = status->IsPageViewSmooth();
    QPushButton* button = nullptr;
    if (status->GetPageColumnCount() == 1)
        button = continuous ? ui->btnViewSinglePageSmooth : ui->btnViewSinglePage;
    else
        button = continuous ? ui->btnViewDoublePageSmooth : ui->btnViewDoublePage;
    buttonGroup.SetCheck(button);
}

void MainWindow::DealBtnClick(QPushButton* button)
{
    buttonGroup.SetCheck(button);
    const int type = button->property(MainToolbarAction::Name_ActionType.constData()).toInt();
    if (PdfReadWidget* pdf = GetCurPdfView()) {
        DealPdfBtnClick(pdf, type);
        return;
    }
    FormOfdView* view = GetCurOfdView();
    if (view == nullptr)
        return;
    view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(EN_ActionType(type)));
}

void MainWindow::ScrollToPageNum()
{
    if (PdfReadWidget* pdf = GetCurPdfView()) {
        ScrollPdfToPageNum(pdf);
        return;
    }
    FormOfdView* view = GetCurOfdView();
    if (view == nullptr)
        return;
    const int page = ParsePageNum(ui->lineEditPageNum->text());
    // No page number: the page read stays, and the field names it again.
    if (page <= 0) {
        ShowFromView(view);
        return;
    }
    auto action = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
    action->param = page;
    view->DealViewMainAction(action);
}

void MainWindow::PageZoomScroll(int value)
{
    FormOfdView* view = GetCurOfdView();
    if (!zoomSliderIsUser || view == nullptr)
        return;
    const double rate = zoomMapping.GetZoomRate(value);
    const int current = zoomMapping.GetSliderPosition(view->GetOfdViewStatus()->GetPageViewRate());
    if (value != current)
        view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, rate));
}

// ---------------------------------------------------------------- window controls

void MainWindow::SetSizeAdjust()
{
    frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(40);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(true);
    frameless->setRubberBandOnMove(false);
    frameless->setRubberBandOnResize(true);
}

void MainWindow::DealWndSizeChange()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        showNormal();
    else
        showMaximized();
}

void MainWindow::onBtnMax()
{
    DealWndSizeChange();
}
