#include "view/ofdviewfile.h"
#include "ui_ofdviewfile.h"

#include "common/qthelper.h"

OfdViewFile::OfdViewFile(QWidget* parent)
    : OfdViewButtonRow(QByteArrayLiteral("BtnActionType"), parent), ui(new Ui::OfdViewFile)
{
    ui->setupUi(this);
}

OfdViewFile::~OfdViewFile()
{
    delete ui;
}

void OfdViewFile::InitView()
{
    InitButtons({ui->btnCreate, ui->btnOpen, ui->btnSave, ui->btnSaveAs, ui->btnClose, ui->btnDocProperty,
                 ui->btnRecentOpen},
                {ActionType_NewDocument, ActionType_OpenDocument, ActionType_Save, ActionType_SaveAs,
                 ActionType_Close, ActionType_DocumentProperties, ActionType_RecentDocuments},
                {QStringLiteral("fileCreate.png"), QStringLiteral("fileOpen.png"), QStringLiteral("fileSave.png"),
                 QStringLiteral("fileSaveAs.png"), QStringLiteral("fileClose.png"),
                 QStringLiteral("docProperty.png"), QStringLiteral("fileRecentOpen.png")});
    // Saving under the tab's own name goes through the main window, which
    // also uploads a document that came by URL.
    QtHelper::HideWidgetWidth(ui->btnSave);
}
