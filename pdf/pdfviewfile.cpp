/*
 * Builds the File page of a PDF tab's ribbon and turns clicks on its seven tool buttons into
 * numeric action codes. SetBtnProperty must run before any click can arrive, because it stores
 * each button's position as its "BtnActionType" property. InitView then styles, enables and
 * connects each button, and DealBtnClick reads that property back and emits it through
 * signalAction.
 */
#include "pdf/pdfviewfile.h"
#include "ui_pdfviewfile.h"

#include "common/viewconfig.h"

const QByteArray PdfViewFile::BtnActionType = QByteArrayLiteral("BtnActionType");

PdfViewFile::PdfViewFile(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PdfViewFile)
{
    ui->setupUi(this);
    InitView();
}

PdfViewFile::~PdfViewFile()
{
    delete ui;
}

void PdfViewFile::SetBtnProperty()
{
    const QList<QToolButton*> buttons = {ui->btnCreate, ui->btnOpen,        ui->btnSave,      ui->btnSaveAs,
                                         ui->btnClose,  ui->btnDocProperty, ui->btnRecentOpen};
    // The code is the button's place in this list, so the list's order must match the Action enum:
    // btnCreate gets 0 and btnRecentOpen gets 6.
    for (int code = 0; code < buttons.size(); ++code)
        buttons.at(code)->setProperty(BtnActionType.constData(), code);
}

void PdfViewFile::InitView()
{
    SetBtnProperty();
    const struct {
        QToolButton* button;
        const char* icon;
        bool enabled;
    } table[] = {
        {ui->btnCreate, "fileCreate.png", false},     {ui->btnOpen, "fileOpen.png", true},
        {ui->btnSave, "fileSave.png", false},         {ui->btnSaveAs, "fileSaveAs.png", false},
        {ui->btnClose, "fileClose.png", true},        {ui->btnDocProperty, "docProperty.png", false},
        {ui->btnRecentOpen, "fileRecentOpen.png", true},
    };
    for (const auto& row : table) {
        QToolButton* button = row.button;
        ViewConfig::SetToolbarFont(button);
        button->setIcon(QIcon(QStringLiteral(":/res/ofdview/") + QLatin1String(row.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setEnabled(row.enabled);
        // The lambda captures the button itself, so DealBtnClick knows which button was pressed
        // without calling sender().
        connect(button, &QToolButton::clicked, this, [this, button] { DealBtnClick(button); });
    }
}

void PdfViewFile::DealBtnClick(QToolButton* button)
{
    // A button that was never given the property would emit 0, the code for Action_Create.
    emit signalAction(button->property(BtnActionType.constData()).toInt());
}
