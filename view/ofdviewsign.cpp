/*
 * Sets up the Security toolbar page: one add-seal button, whose command the button-row base stores
 * under "BtnActionType".
 */
#include "view/ofdviewsign.h"
#include "ui_ofdviewsign.h"

OfdViewSign::OfdViewSign(QWidget* parent)
    : OfdViewButtonRow(QByteArrayLiteral("BtnActionType"), parent), ui(new Ui::OfdViewSign)
{
    ui->setupUi(this);
}

OfdViewSign::~OfdViewSign()
{
    delete ui;
}

void OfdViewSign::InitView()
{
    InitButtons({ui->btnAddSeal}, {ActionType_AddSeal}, {QStringLiteral("seal.png")});
}
