/*
 * Answers a test's modal windows by polling. The constructor starts a 20 ms QTimer whose timeouts
 * call Poll, which hands the active modal widget to onModal, then answers it by its type and
 * records what it showed. The clock restarts whenever a file dialog, message box or progress
 * dialog is seen, so the ten-second close only reaches other modal windows that stay up that long
 * after the last such one.
 */
#include "support/modalanswers.h"
#include "support/showntext.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

ModalAnswers::ModalAnswers(const QString& initialPick) : pick(initialPick)
{
    clock.start();
    QObject::connect(&timer, &QTimer::timeout, [this]() { Poll(); });
    timer.start(20);
}

ModalAnswers::~ModalAnswers() = default;

void ModalAnswers::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && onModal)
        onModal(modal);
    if (QFileDialog* dialog = qobject_cast<QFileDialog*>(modal)) {
        ++dialogCount;
        caption = dialog->windowTitle();
        proposed = dialog->selectedFiles().value(0);
        filter = dialog->nameFilters().join(QLatin1String(";;"));
        // An empty pick cancels the dialog, so the code under test sees the user back out.
        if (pick.isEmpty()) {
            dialog->reject();
        } else {
            if (QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(pick);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        }
        clock.restart();
    } else if (QMessageBox* box = qobject_cast<QMessageBox*>(modal)) {
        messages << box->windowTitle() + QLatin1Char(':') + ShownText::Of(box->textFormat(), box->text());
        formats << box->textFormat();
        box->accept();
        clock.restart();
    } else if (qobject_cast<QProgressDialog*>(modal) != nullptr) {
        // Long work showing how far it is: nothing to answer.
        clock.restart();
    } else if (modal != nullptr && clock.elapsed() > 10000) {
        modal->close();
    }
}
