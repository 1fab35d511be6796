/*
 * Fills the Convert page with eight export buttons. The constructor chooses
 * MainToolbarAction::Name_ActionType as the property name, and InitView passes three parallel
 * lists of eight to InitButtons. The button, command and icon at the same position belong
 * together.
 */
#include "view/ofdviewconvert.h"
#include "ui_ofdviewconvert.h"

OfdViewConvert::OfdViewConvert(QWidget* parent)
    : OfdViewButtonRow(MainToolbarAction::Name_ActionType, parent), ui(new Ui::OfdViewConvert)
{
    // setupUi creates the buttons that InitView later hands to InitButtons.
    ui->setupUi(this);
}

OfdViewConvert::~OfdViewConvert()
{
    delete ui;
}

void OfdViewConvert::InitView()
{
    // Example: position 2 links toolButtonToBmp, ActionType_ExportBmp (35) and "convertToBmp.png".
    InitButtons({ui->toolButtonToPdf, ui->toolButtonToText, ui->toolButtonToBmp, ui->toolButtonToPng,
                 ui->toolButtonToJpg, ui->toolButtonToGif, ui->toolButtonToTiff, ui->toolButtonToSvg},
                {ActionType_ExportPdf, ActionType_ExportText, ActionType_ExportBmp, ActionType_ExportPng,
                 ActionType_ExportJpg, ActionType_ExportGif, ActionType_ExportTiff, ActionType_ExportSvg},
                {QStringLiteral("convertToPdf.png"), QStringLiteral("convertToText.png"),
                 QStringLiteral("convertToBmp.png"), QStringLiteral("convertToPng.png"),
                 QStringLiteral("convertToJpg.png"), QStringLiteral("convertToGif.png"),
                 QStringLiteral("convertToTiff.png"), QStringLiteral("convertToSvg.png")});
}
