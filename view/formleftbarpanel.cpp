/*
 * Builds an empty side panel whose header shows the title given to the constructor, and re-emits
 * the header's close click as the panel's own SignalClickClose.
 */
#include "view/formleftbarpanel.h"
#include "ui_formleftbarpanel.h"

FormLeftBarPanel::FormLeftBarPanel(const QString& panelTitle, QWidget* parent)
    : QWidget(parent), ui(new Ui::FormLeftBarPanel), title(panelTitle)
{
    ui->setupUi(this);
    ui->formHeader->SetHeader(panelTitle);
    connect(ui->formHeader, &FormHeader::SignalClickClose, this,
            [this](FormHeader*) { emit SignalClickClose(this); }, Qt::DirectConnection);
}

FormLeftBarPanel::~FormLeftBarPanel()
{
    delete ui;
}
