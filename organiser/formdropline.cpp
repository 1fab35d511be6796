#include "organiser/formdropline.h"
#include "ui_formdropline.h"

FormDropLine::FormDropLine(QWidget* parent) : QWidget(parent), ui(new Ui::FormDropLine)
{
    ui->setupUi(this);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

FormDropLine::~FormDropLine()
{
    delete ui;
}
