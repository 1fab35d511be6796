/*
 * Builds the Annotation toolbar page from one table of modes, tooltips and icons that runs
 * parallel to GetViewToolButton. InitView styles every button and puts each mode button into one
 * exclusive group; the remove button stays out of the group. A click goes through DealBtnClick,
 * which checks the button and emits command 25 with the button's stored mode. UpdateShow works the
 * other way: it reads the tab's current mode and checks the matching button, so the group follows
 * modes the tab sets by other routes.
 */
#include "view/ofdviewannot.h"
#include "ui_ofdviewannot.h"

#include "common/appresources.h"

#include <QToolButton>

namespace {

// The dynamic property in which each button stores its EN_OfdViewType as an int; it is read back
// on click and when the shown mode is matched.
const QByteArray BtnActionType("BtnActionType");

// Per button of GetViewToolButton(), in its order.
struct AnnotButtonInfo
{
    EN_OfdViewType mode;
    const char* toolTip;
    const char* icon;
};

// Matched to buttons by position only: entry i belongs to button i of GetViewToolButton. Both
// lists have 18 entries, and reordering one without the other gives buttons the wrong mode,
// tooltip and icon.
const AnnotButtonInfo annotButtons[] = {
    {OfdViewType_Hand, "手型", "hand.png"},
    {OfdViewType_Text, "文本", "text.png"},
    {OfdViewType_AnnotLine, "线段", "annotLine.png"},
    {OfdViewType_AnnotArrow, "箭头", "annotArrow.png"},
    {OfdViewType_AnnotRect, "矩形", "annotRect.png"},
    {OfdViewType_AnnotEllipse, "椭圆", "annotEllipse.png"},
    {OfdViewType_AnnotCloud, "云朵", "annotCloud.png"},
    {OfdViewType_AnnotPen, "笔迹", "annotPen.png"},
    {OfdViewType_AnnotPolyline, "折线", "annotPolyline.png"},
    {OfdViewType_AnnotPolygon, "多边形", "annotPolygon.png"},
    {OfdViewType_AnnotSquiggly, "波浪线", "annotSquiggly.png"},
    {OfdViewType_AnnotTextBox, "文本框", "annotText.png"},
    {OfdViewType_AnnotHighlight, "高亮", "annotHighlight.png"},
    {OfdViewType_AnnotUnderline, "下划线", "annotUnderline.png"},
    {OfdViewType_AnnotStrikeOut, "删除线", "annotDelete.png"},
    {OfdViewType_AnnotLink, "链接", "annotLink.png"},
    {OfdViewType_SelectAnnot, "选择注释", "annotSelect.png"},
    {OfdViewType_DeleteAnnot, "删除注释", "annotRemove.png"},
};

} // namespace

OfdViewAnnot::OfdViewAnnot(QWidget* parent) : OfdViewBase(parent), ui(new Ui::OfdViewAnnot)
{
    AppResources::Init();
    ui->setupUi(this);
}

OfdViewAnnot::~OfdViewAnnot()
{
    delete ui;
}

QList<QToolButton*> OfdViewAnnot::GetViewToolButton() const
{
    return {ui->btnHand,          ui->btnText,           ui->btnAnnotLine,     ui->btnAnnotArrow,
            ui->btnAnnotRect,     ui->btnAnnotEllipse,   ui->btnAnnotCloud,    ui->btnAnnotPen,
            ui->btnAnnotPolyline, ui->btnAnnotPolygon,   ui->btnAnnotSquiggly, ui->btnAnnotText,
            ui->btnAnnotHighlight, ui->btnAnnotUnderline, ui->btnAnnotDelete,  ui->btnAnnotLink,
            ui->btnAnnotSelect,   ui->btnAnnotRemove};
}

void OfdViewAnnot::InitView()
{
    const QList<QToolButton*> buttons = GetViewToolButton();
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons.at(i);
        InitToolButton(button, QLatin1String(annotButtons[i].icon));
        // Remove gets no mode click and no group membership, so pressing it never unchecks the
        // current mode; its own connection follows below.
        if (button == ui->btnAnnotRemove)
            continue;
        connect(button, &QToolButton::clicked, this, [this, button]() { DealBtnClick(button); });
        buttonGroup.AddButton(button, WndButtonGroup::GroupName_Annot);
    }
    // The properties are only read when a button is clicked or the mode is matched, so setting
    // them after the connections are made is enough.
    SetBtnProperty();
    // "删除" removes what is selected; it is no mode and leaves the checked
    // mode as it is.
    connect(ui->btnAnnotRemove, &QToolButton::clicked, this, [this]() {
        // A disabled button emits no clicked signal; the check keeps the same rule DealBtnClick
        // applies.
        if (ui->btnAnnotRemove->isEnabled())
            emit signalRemove(this);
    });
}

void OfdViewAnnot::SetBtnProperty()
{
    const QList<QToolButton*> buttons = GetViewToolButton();
    for (int i = 0; i < buttons.size(); ++i) {
        // The remove button also receives a mode here (OfdViewType_DeleteAnnot), but
        // UpdateMouseShape skips it.
        buttons.at(i)->setProperty(BtnActionType.constData(), int(annotButtons[i].mode));
        buttons.at(i)->setToolTip(QString::fromUtf8(annotButtons[i].toolTip));
    }
}

void OfdViewAnnot::DealBtnClick(QToolButton* button)
{
    if (!button || !button->isEnabled())
        return;
    // The button is checked at once, before the tab applies the mode; the later UpdateShow
    // re-checks it from the view state.
    buttonGroup.SetCheck(button);
    auto action = QSharedPointer<MainToolbarAction>::create(ActionType_AnnotMode);
    action->param = button->property(BtnActionType.constData()).toInt();
    emit signalAction(this, action);
}

void OfdViewAnnot::UpdateShow(QSharedPointer<MainToolbarAction>)
{
    // Without a view state there is no mode to read, and the buttons stay as they are.
    if (viewStatus)
        UpdateMouseShape();
}

void OfdViewAnnot::UpdateMouseShape()
{
    const int mode = viewStatus->GetOfdViewType();
    for (QToolButton* button : GetViewToolButton()) {
        // The remove button is excluded even when the mode is DeleteAnnot, because it is not in
        // the group and must not look checked.
        if (button != ui->btnAnnotRemove && button->property(BtnActionType.constData()).toInt() == mode) {
            buttonGroup.SetCheck(button);
            return;
        }
    }
}

void OfdViewAnnot::UpdateButtonStatus(bool enabled)
{
    // Covers all 18 buttons, including remove.
    SetButtonsEnabled(GetViewToolButton(), enabled);
}
