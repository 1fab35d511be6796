/*
 * Builds the frameless save prompt and records the answer in three flags. Each button marks the
 * prompt answered and sets cancel, save or neither. The reject override sets cancel only when no
 * button has answered, so closing the window any other way counts as cancel.
 */
#include "app/dialogclosetip.h"
#include "ui_dialogclosetip.h"
#include "widgets/framelesshelper.h"

#include <QKeyEvent>

DialogCloseTip::DialogCloseTip(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DialogCloseTip)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);

    frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(50);
    frameless->setWidgetMovable(true);

    ui->pushButtonSave->setFocus();
    connect(ui->pushButtonNotSave, &QPushButton::clicked, this, [this] {
        answered = true;
        accept();
    });
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, [this] {
        // The cancel button calls QDialog::reject directly, bypassing the override, so it sets its
        // own flags here.
        answered = true;
        cancel = true;
        QDialog::reject();
    });
    connect(ui->pushButtonSave, &QPushButton::clicked, this, [this] {
        answered = true;
        save = true;
        accept();
    });
}

DialogCloseTip::~DialogCloseTip()
{
    delete ui;
}

void DialogCloseTip::SetFileName(const QString& name)
{
    ui->labelFileName->setText(name);
}

void DialogCloseTip::SetTip(const QString& tip)
{
    ui->labelTip->setText(tip);
}

void DialogCloseTip::reject()
{
    // Guard so that a reject after a button has answered does not overwrite its choice.
    if (!answered) {
        answered = true;
        cancel = true;
    }
    QDialog::reject();
}

void DialogCloseTip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Without this, Escape would reach reject and Return would press the default button; both are
    // swallowed.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
