/*
 * Builds the side panels' title strip from its form after AppResources::Init, and re-emits a click
 * on its close button as SignalClickClose with itself as sender.
 */
#include "view/formheader.h"
#include "ui_formheader.h"

#include "common/appresources.h"

FormHeader::FormHeader(QWidget* parent) : QWidget(parent), ui(new Ui::FormHeader)
{
    AppResources::Init();
    ui->setupUi(this);
    connect(ui->toolButtonClose, &QToolButton::clicked, this,
            [this]() { emit SignalClickClose(this); }, Qt::DirectConnection);
}

FormHeader::~FormHeader()
{
    delete ui;
}

void FormHeader::SetHeader(const QString& title)
{
    ui->labelHeader->setText(title);
}
