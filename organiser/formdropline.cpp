#include "organiser/formdropline.h"
#include "ui_formdropline.h"

#include <QPainter>

FormDropLine::FormDropLine(QWidget* parent) : QWidget(parent), ui(new Ui::FormDropLine)
{
    ui->setupUi(this);
    // The red bar is painted here: a style sheet on each of the grid's many
    // lines costs more than the grid itself, and a palette colour is lost
    // under the style sheet of the organiser's scroll area.
    ui->line->setStyleSheet(QString());
    ui->line->setFrameShape(QFrame::NoFrame);
    ui->line->setAutoFillBackground(false);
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
