#include "organiser/formdropline.h"
#include "ui_formdropline.h"

FormDropLine::FormDropLine(QWidget* parent) : QWidget(parent), ui(new Ui::FormDropLine)
{
    ui->setupUi(this);
    // The red bar drawn from the palette: a style sheet on each of the
    // grid's many lines costs more than the grid itself.
    ui->line->setStyleSheet(QString());
    ui->line->setFrameShape(QFrame::NoFrame);
    ui->line->setAutoFillBackground(true);
    QPalette palette = ui->line->palette();
    palette.setColor(QPalette::Window, QColor(252, 85, 49));
    ui->line->setPalette(palette);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

FormDropLine::~FormDropLine()
{
    delete ui;
}
