/*
 * Builds the Page toolbar page. InitView tags each of the nine tool buttons with a page organiser
 * command in the ViewPageActionName property, gives it an icon and routes its clicks to
 * DealBtnClick. DealBtnClick turns that property back into a PageMergeAction and emits it with the
 * page as sender. UpdateButtonStatus switches all nine buttons together, and SetExtractEnabled
 * switches only the extract button.
 */
#include "view/ofdviewpage.h"
#include "ui_ofdviewpage.h"

#include "common/appresources.h"

#include <QToolButton>

const QByteArray OfdViewPage::ViewPageActionName("ViewPageActionName");

OfdViewPage::OfdViewPage(QWidget* parent) : OfdViewBase(parent), ui(new Ui::OfdViewPage)
{
    AppResources::Init();
    ui->setupUi(this);
}

OfdViewPage::~OfdViewPage()
{
    delete ui;
}

QList<QToolButton*> OfdViewPage::ToolButtons() const
{
    return {ui->btnPageAddFile,   ui->btnPageExtract,  ui->btnPageRotationLeft,
            ui->btnPageRotationRight, ui->btnPageMoveFirst, ui->btnPageMovePre,
            ui->btnPageMoveNext,  ui->btnPageMoveLast, ui->btnPageSave};
}

void OfdViewPage::InitView()
{
    // The three lists run in parallel. Entry i of actions and icons belongs to button i of
    // ToolButtons, so a button added there needs entries at the same index in both arrays.
    static const EN_PageMergeAction actions[] = {
        PageMergeAction_InsertFile, PageMergeAction_Extract,  PageMergeAction_RotateLeft,
        PageMergeAction_RotateRight, PageMergeAction_MoveFirst, PageMergeAction_MoveUp,
        PageMergeAction_MoveDown,   PageMergeAction_MoveLast, PageMergeAction_Save};
    static const char* const icons[] = {"pageAddFile.png",   "pageExtract.png",  "anticlockwise.png",
                                        "clockwise.png",     "pageMoveFirst.png", "pageMovePre.png",
                                        "pageMoveNext.png",  "pageMoveLast.png", "fileSave.png"};
    const QList<QToolButton*> buttons = ToolButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons.at(i);
        // The command is stored as an int in the property, and DealBtnClick casts it back to
        // EN_PageMergeAction.
        button->setProperty(ViewPageActionName.constData(), int(actions[i]));
        InitToolButton(button, QLatin1String(icons[i]));
        // One handler serves every button, which it tells apart by the captured pointer.
        connect(button, &QToolButton::clicked, this, [this, button]() { DealBtnClick(button); });
    }
}

void OfdViewPage::DealBtnClick(QToolButton* button)
{
    // The check also covers callers that invoke this directly rather than through a click.
    if (!button || !button->isEnabled())
        return;
    auto action = QSharedPointer<PageMergeAction>::create();
    action->action = EN_PageMergeAction(button->property(ViewPageActionName.constData()).toInt());
    // The page passes itself, so a receiver connected to several pages can tell which one sent the
    // command.
    emit signalAction(this, action);
}

void OfdViewPage::UpdateButtonStatus(bool enabled)
{
    SetButtonsEnabled(ToolButtons(), enabled);
}

void OfdViewPage::SetExtractEnabled(bool enabled)
{
    ui->btnPageExtract->setEnabled(enabled);
}
