#include "common/workprogress.h"

#include "common/logcategories.h"
#include "common/qthelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>
#include <QWidget>

namespace {
int showDelayMs = WorkProgressDialog::DefaultShowDelayMs;
} // namespace

struct WorkProgressDialog::Cursor
{
    QtHelper::WaitCursor waiting;
};

int WorkProgressDialog::ShowDelayMs()
{
    return showDelayMs;
}

void WorkProgressDialog::SetShowDelayMs(int ms)
{
    showDelayMs = qMax(0, ms);
}

WorkProgressDialog::WorkProgressDialog(QWidget* owner, const QString& title, const QString& label)
    : owner(owner), title(title), label(label), cursor(new Cursor)
{
    clock.start();
}

WorkProgressDialog::~WorkProgressDialog()
{
    Finish();
}

void WorkProgressDialog::Finish()
{
    if (!dialog.isNull()) {
        dialog->hide();
        dialog->deleteLater();
        dialog.clear();
    }
    cursor.reset();
}

bool WorkProgressDialog::Step(int done, int count)
{
    if (stopped)
        return false;
    if (owner.isNull() || (shown && dialog.isNull())) {
        stopped = true;
        return false;
    }
    const qint64 now = clock.elapsed();
    if (!shown) {
        // The first step starts the work; the dialog waits for a second one.
        if (done <= 0 || now < showDelayMs)
            return true;
        Show(done, count);
    } else if (now - refreshed < RefreshMs) {
        return true;
    } else {
        dialog->setMaximum(qMax(1, count));
        dialog->setValue(qBound(0, done, qMax(1, count)));
    }
    refreshed = now;
    QCoreApplication::processEvents();
    if (owner.isNull() || dialog.isNull() || dialog->wasCanceled()) {
        qCDebug(lcCommon) << "long work:" << title << "stopped at" << done << "of" << count;
        stopped = true;
    }
    return !stopped;
}

void WorkProgressDialog::Show(int done, int count)
{
    shown = true;
    // The dialog's button is to be pressed: no busy cursor over it.
    cursor.reset();
    QProgressDialog* progress = new QProgressDialog(owner->window());
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(title);
    progress->setLabelText(label);
    progress->setCancelButtonText(QStringLiteral("取消"));
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setRange(0, qMax(1, count));
    progress->setValue(qBound(0, done, qMax(1, count)));
    progress->show();
    dialog = progress;
}
