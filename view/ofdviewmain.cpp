/*
 * Runs the main toolbar page: 18 command buttons, a search field and a zoom box. Three exclusive
 * groups (mouse mode, fit size, page layout) show the view state. A button click emits its command
 * and then refreshes the page's own buttons and the main window. UpdateShow reads the view state
 * to check buttons and write the current zoom text into the box. An event filter on the zoom box
 * records whether the user is typing, which decides whether keyboard focus goes back to the page
 * after a zoom is chosen.
 */
#include "view/ofdviewmain.h"
#include "ui_ofdviewmain.h"

#include "common/appresources.h"
#include "common/qthelper.h"
#include "common/viewconfig.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>
#include <cmath>

// Preset zoom entries; the text of a chosen entry is turned into a rate by GetZoomValueFromText.
QList<QString> GetInitZoomValue()
{
    return {QStringLiteral("1%"),    QStringLiteral("6.25%"), QStringLiteral("12.5%"),
            QStringLiteral("25%"),   QStringLiteral("50%"),   QStringLiteral("75%"),
            QStringLiteral("100%"),  QStringLiteral("125%"),  QStringLiteral("150%"),
            QStringLiteral("200%"),  QStringLiteral("400%"),  QStringLiteral("600%"),
            QStringLiteral("800%"),  QStringLiteral("1000%"), QStringLiteral("1200%"),
            QStringLiteral("1600%"), QStringLiteral("2400%"), QStringLiteral("3200%"),
            QStringLiteral("6400%")};
}

// Parses the number before any '%' as a percentage. For example, "150%" gives 1.5 and "80" gives
// 0.8. Unparsable or non-finite text gives 0.
double GetZoomValueFromText(const QString& text)
{
    QString number = text.trimmed();
    const int percent = number.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        number = number.left(percent);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return value / 100;
}

OfdViewMain::OfdViewMain(QWidget* parent) : OfdViewBase(parent), ui(new Ui::OfdViewMain)
{
    AppResources::Init();
    ui->setupUi(this);
}

OfdViewMain::~OfdViewMain()
{
    delete ui;
}

// The order matches the icons[] table in InitView and the actions[] table in SetBtnProperty.
QList<QToolButton*> OfdViewMain::ToolButtons() const
{
    return {ui->btnHand,         ui->btnText,          ui->btnZoomIn,
            ui->btnZoomOut,      ui->btnSizeReal,      ui->btnSizeFitWidth,
            ui->btnSizeFitHeight, ui->btnSizeFull,     ui->btnClockwise,
            ui->btnAnticlockwise, ui->btnPageSingle,   ui->btnPageSingle_Smooth,
            ui->btnPageDouble,   ui->btnPageDouble_Smooth, ui->btnTextSearch,
            ui->btnCheckSign,    ui->btnOfdOcr,        ui->btnExtractText};
}

void OfdViewMain::InitView()
{
    // Return gives returnPressed, then editingFinished: the search runs once.
    connect(ui->searchText, &QLineEdit::returnPressed, this, &OfdViewMain::DealSearchText);
    // editingFinished also fires on focus loss. Comparing against the last searched text stops a
    // repeat search after Return and a search when leaving an unchanged field.
    connect(ui->searchText, &QLineEdit::editingFinished, this, [this] {
        if (ui->searchText->text().trimmed() != searchedText)
            DealSearchText();
    });
    // The search button emits through DealSearchText only, so its command always carries the
    // field's text.
    connect(ui->btnTextSearch, &QToolButton::clicked, this, &OfdViewMain::DealSearchText);

    // Sets the properties and the initial layout check before the buttons are styled and
    // connected.
    SetBtnProperty();

    // In the order of ToolButtons().
    static const char* const icons[] = {
        "hand.png",          "text.png",           "zoomin.png",
        "zoomout.png",       "realSize.png",       "fitWidth.png",
        "fitHeight.png",     "fullScreen.png",     "clockwise.png",
        "anticlockwise.png", "singlePage.png",     "singlePageSmooth.png",
        "doublePage.png",    "doublePageSmooth.png.png", "textSearch.png",
        "checkSign3.png",    "ocrText2.png",       "extractText2.png"};
    const QList<QToolButton*> buttons = ToolButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons.at(i);
        ViewConfig::SetToolbarFont(button);
        // Styled like InitToolButton but not enabled here, so each button keeps the enabled state
        // the form gave it.
        button->setIcon(ToolbarIcon(QLatin1String(icons[i])));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (button != ui->btnTextSearch)
            connect(button, &QToolButton::clicked, this, [this, button]() { DealBtnClick(button); });
    }

    ui->comboBoxPageZoom->addItems(GetInitZoomValue());
    // As wide as its longest entry, however narrow the toolbar: squeezed,
    // the list would show "1000%" and "6400%" as "1…%" and "6…%".
    ui->comboBoxPageZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The minimum width is taken once, while the box holds only the presets; the rate item
    // inserted later does not change it.
    ui->comboBoxPageZoom->setMinimumWidth(ui->comboBoxPageZoom->sizeHint().width());
    // The drop-down list too: its rows are drawn in the box's font (the
    // list's own is the application's, often smaller), and the box's
    // padding is its own alone (the QComboBox selector keeps it off the
    // list, which would lose that much room for its rows).
    const QFontMetrics rowFont(ui->comboBoxPageZoom->font());
    int widest = 0;
    for (const QString& entry : GetInitZoomValue())
        widest = qMax(widest, rowFont.horizontalAdvance(entry));
    // Each row is measured in the box's font, and ZoomListRowSlack is added to the widest entry.
    ui->comboBoxPageZoom->view()->setMinimumWidth(widest + ZoomListRowSlack);
    // activated fires only on user choice, so the setCurrentIndex in ShowComboZoomText never sends
    // a zoom command.
    connect(ui->comboBoxPageZoom, QOverload<int>::of(&QComboBox::activated), this,
            &OfdViewMain::OnPageZoomActivated);
    // The filter tracks typing in the box and turns Return into handing focus to the page.
    ui->comboBoxPageZoom->installEventFilter(this);

    // A double-layer document made by OCR offers no second OCR.
    if (viewStatus && viewStatus->GetOfdFileType() == OfdFileType_OcrDoubleLayer)
        QtHelper::HideWidgetWidth(ui->btnOfdOcr);
}

void OfdViewMain::SetBtnProperty()
{
    // Three exclusive groups; the zoom, rotate, full-screen, OCR, sign-check and extract buttons
    // belong to none of them.
    buttonGroup.AddButton(ui->btnHand, WndButtonGroup::GroupName_Mouse);
    buttonGroup.AddButton(ui->btnText, WndButtonGroup::GroupName_Mouse);
    buttonGroup.AddButton(ui->btnSizeReal, WndButtonGroup::GroupName_Size);
    buttonGroup.AddButton(ui->btnSizeFitWidth, WndButtonGroup::GroupName_Size);
    buttonGroup.AddButton(ui->btnSizeFitHeight, WndButtonGroup::GroupName_Size);
    buttonGroup.AddButton(ui->btnPageSingle, WndButtonGroup::GroupName_PageShow);
    buttonGroup.AddButton(ui->btnPageSingle_Smooth, WndButtonGroup::GroupName_PageShow);
    buttonGroup.AddButton(ui->btnPageDouble, WndButtonGroup::GroupName_PageShow);
    buttonGroup.AddButton(ui->btnPageDouble_Smooth, WndButtonGroup::GroupName_PageShow);

    // Every document starts in single-page continuous layout.
    buttonGroup.SetCheck(ui->btnPageSingle_Smooth);
    // Makes the view state agree with the checked button; without a view state only the button
    // changes.
    if (viewStatus)
        viewStatus->SetPageView(ActionType_OnePageContinuous);

    const QList<QToolButton*> buttons = ToolButtons();
    static const EN_ActionType actions[] = {
        ActionType_Hand,           ActionType_TextSelect,        ActionType_ZoomIn,
        ActionType_ZoomOut,        ActionType_ActualSize,        ActionType_FitWidth,
        ActionType_FitHeight,      ActionType_FullScreen,        ActionType_RotateRight,
        ActionType_RotateLeft,     ActionType_OnePageDiscrete,   ActionType_OnePageContinuous,
        ActionType_TwoPagesDiscrete, ActionType_TwoPagesContinuous, ActionType_SearchText,
        ActionType_VerifySign,     ActionType_Ocr,               ActionType_ExtractText};
    // actions[i] belongs to the i-th button of ToolButtons().
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setProperty(MainToolbarAction::Name_ActionType.constData(), int(actions[i]));
}

void OfdViewMain::UpdateExportButtonStatus(bool allowed)
{
    // Remembered so that the OCR button returns to the current permission after an OCR run, not
    // simply to enabled.
    exportAllowed = allowed;
    ui->btnExtractText->setEnabled(allowed);
    ui->btnOfdOcr->setEnabled(allowed);
}

void OfdViewMain::DealBtnClick(QToolButton* button)
{
    if (!button || !button->isEnabled())
        return;
    // An immediate check for feedback; UpdateShow below corrects it from the view state once the
    // command has run.
    buttonGroup.SetCheck(button);
    const QVariant type = button->property(MainToolbarAction::Name_ActionType.constData());
    auto action = QSharedPointer<MainToolbarAction>::create(EN_ActionType(type.toInt()));

    const bool ocr = action->type == ActionType_Ocr;
    // Disabled for the whole run, so a second press cannot start another OCR while the first is
    // still inside the emit.
    if (ocr)
        ui->btnOfdOcr->setEnabled(false);
    // The command runs inside the emit; an OCR run turns the event loop
    // meanwhile, and the tab (with this page) may be closed before it returns.
    QPointer<OfdViewMain> self(this);
    emit signalAction(action);
    // The page was destroyed during the command; touching ui or members now would use freed
    // memory.
    if (!self)
        return;
    UpdateShow(action);
    UpdateMainWnd(action);
    // Restores the button according to exportAllowed, which may have changed during the run.
    if (ocr)
        ui->btnOfdOcr->setEnabled(exportAllowed);
}

void OfdViewMain::DealSearchText()
{
    auto action = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
    // Empty text is still emitted as a search; the trimmed text is sent.
    action->text = ui->searchText->text().trimmed();
    // Recorded before the emit, so the editingFinished that follows Return finds the same text and
    // does not search again.
    searchedText = action->text;
    emit signalAction(action);
}

void OfdViewMain::OnPageZoomActivated(int)
{
    if (!viewStatus)
        return;
    // Read before the emit. Focus goes to the page only when the entry was picked, not while the
    // user is typing to search the list.
    const bool chosen = !typingZoom;
    const double rate = GetZoomValueFromText(ui->comboBoxPageZoom->currentText());
    // No command when the parsed rate equals the current one. Example: picking "200%" at rate 1.0
    // emits ZoomRate with value 2.0.
    if (rate != viewStatus->GetPageViewRate()) {
        auto action = QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, rate);
        QPointer<OfdViewMain> self(this);
        emit signalAction(action);
        if (!self)
            return;
        // The bottom bar shows the zoom too.
        UpdateMainWnd(action);
    }
    if (chosen)
        GiveKeysToPage();
}

bool OfdViewMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->comboBoxPageZoom) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Return or Enter ends typing and hands focus to the page; the event is consumed, so
            // the box itself never sees it.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                typingZoom = false;
                GiveKeysToPage();
                return true;
            }
            // Space opens the list; a character searches it.
            const QString typed = key->text().trimmed();
            // Space trims to empty and so does not count as typing; a printable character does,
            // and a later activation then keeps focus in the box.
            typingZoom = !typed.isEmpty() && typed.at(0).isPrint();
            break;
        }
        case QEvent::MouseButtonPress:
        // A mouse press or a change of focus ends any typing in progress.
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            typingZoom = false;
            break;
        default:
            break;
        }
    }
    // Every event, including the watched key presses that are not consumed above, goes on to the
    // base filter.
    return OfdViewBase::eventFilter(watched, event);
}

void OfdViewMain::GiveKeysToPage()
{
    // Does nothing while the page has no tab or the tab has no page manager.
    if (formOfdView != nullptr && formOfdView->GetPageManage() != nullptr)
        formOfdView->GetPageManage()->TakeFocus();
}

void OfdViewMain::UpdateShow(QSharedPointer<MainToolbarAction>)
{
    if (!viewStatus)
        return;
    // Each step reads the view state; the null check above covers all four.
    UpdateMouseShape();
    ShowComboZoomText();
    SetBtnZoomStatus();
    SetBtnPageShow();
}

void OfdViewMain::UpdateMouseShape()
{
    // Text mode is tested before hand mode; in any other mode, such as an annotation mode, the
    // mouse group is left unchecked.
    if (viewStatus->IsOfdViewType_Text())
        buttonGroup.SetCheck(ui->btnText);
    else if (viewStatus->IsOfdViewType_Hand())
        buttonGroup.SetCheck(ui->btnHand);
    else
        buttonGroup.SetAllCheck(WndButtonGroup::GroupName_Mouse, false);
}

void OfdViewMain::ShowComboZoomText()
{
    // Item 0 holds the current rate text and is replaced on each refresh, so after the first call
    // the presets sit at indexes 1 to 19.
    if (comboHasRateItem)
        ui->comboBoxPageZoom->removeItem(0);
    ui->comboBoxPageZoom->insertItem(0, viewStatus->GetPageViewRateText());
    ui->comboBoxPageZoom->setCurrentIndex(0);
    comboHasRateItem = true;
}

void OfdViewMain::SetBtnZoomStatus()
{
    // The default case, for example after zooming in, leaves no size button checked.
    switch (viewStatus->GetBtnZoomStatus()) {
    case BtnZoomStatus_ActualSize:
        buttonGroup.SetCheck(ui->btnSizeReal);
        break;
    case BtnZoomStatus_FitWidth:
        buttonGroup.SetCheck(ui->btnSizeFitWidth);
        break;
    case BtnZoomStatus_FitHeight:
        buttonGroup.SetCheck(ui->btnSizeFitHeight);
        break;
    default:
        buttonGroup.SetAllCheck(WndButtonGroup::GroupName_Size, false);
        break;
    }
}

void OfdViewMain::SetBtnPageShow()
{
    const bool continuous = viewStatus->IsPageViewSmooth();
    // A column count of 1 selects the single-page buttons; any other count selects the two-page
    // ones.
    if (viewStatus->GetPageColumnCount() == 1)
        buttonGroup.SetCheck(continuous ? ui->btnPageSingle_Smooth : ui->btnPageSingle);
    else
        buttonGroup.SetCheck(continuous ? ui->btnPageDouble_Smooth : ui->btnPageDouble);
}
