/*
 * Asks for the seal PIN through a frameless modal dialog. AskPin is the static entry point: it
 * prefers an installed hook; otherwise it creates the dialog, runs it, takes the PIN with TakePin
 * (which empties the field) and schedules the dialog for deletion.
 */
#include "sign/dialogsealpin.h"
#include "ui_dialogsealpin.h"

#include "widgets/framelesshelper.h"

#include <QApplication>
#include <QPointer>

// Shared by every AskPin call; empty until SetHook installs one.
DialogSealPin::Hook DialogSealPin::hook;

DialogSealPin::DialogSealPin(QWidget* parent)
    : QDialog(parent), ui(new Ui::DialogSealPin)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    auto* frameless = new FramelessHelper(this);
    frameless->activateOn(this);
    frameless->setTitleHeight(40);
    frameless->setWidgetMovable(true);
    frameless->setWidgetResizable(false);
    // No input method may see or complete it.
    ui->editPin->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->editPin->setFocus();
}

DialogSealPin::~DialogSealPin()
{
    // Empties the field before the widgets go, so the PIN does not stay in the line edit.
    ui->editPin->clear();
    delete ui;
}

void DialogSealPin::SetHook(const Hook& newHook)
{
    hook = newHook;
}

QString DialogSealPin::TakePin()
{
    const QString pin = ui->editPin->text();
    ui->editPin->clear();
    return pin;
}

bool DialogSealPin::AskPin(QString& pin)
{
    if (hook)
        return hook(pin) && !pin.isEmpty();
    // Widgets need a QApplication; under a bare QCoreApplication, or with no application, no
    // dialog can be shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    QPointer<DialogSealPin> dialog(new DialogSealPin);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The QPointer turns null if the dialog was deleted while exec ran its event loop; in that
    // case there is nothing to read.
    if (dialog.isNull())
        return false;
    const QString typed = dialog->TakePin();
    dialog->deleteLater();
    if (!accepted || typed.isEmpty())
        return false;
    pin = typed;
    return true;
}
