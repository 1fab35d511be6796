#include "organiser/formdropline.h"
#include "ui_formdropline.h"

#include <QPainter>

FormDropLine::FormDropLine(QWidget* parent) : QWidget(parent), ui(new Ui::FormDropLine)
{
    ui->setupUi(this);
    // The red bar is painted here, where the form's frame lies: a style
    // sheet on each of the grid's many lines costs more than the grid
    // itself, and the frame would draw whatever background the style sheets
    // of the windows around it give frames. It keeps its room hidden.
    ui->line->setStyleSheet(QString());
    QSizePolicy framePolicy = ui->line->sizePolicy();
    framePolicy.setRetainSizeWhenHidden(true);
    ui->line->setSizePolicy(framePolicy);
    ui->line->hide();
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

FormDropLine::~FormDropLine()
{
    delete ui;
}

void FormDropLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(ui->line->geometry(), Colour());
}
