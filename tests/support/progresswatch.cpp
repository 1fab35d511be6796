/*
 * Stands in for the user at each progress dialog shown while it lives. The constructor sets the
 * show delay to zero, keeping the old delay for the destructor, and watches every event of the
 * application. When a progress dialog shows, it is noted, and onShown runs on a later turn of the
 * event loop.
 */
#include "support/progresswatch.h"

#include "common/workprogress.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

ProgressWatch::ProgressWatch() : delayBefore(WorkProgressDialog::ShowDelayMs())
{
    WorkProgressDialog::SetShowDelayMs(0);
    onShown = &ProgressWatch::ClickCancel;
    qApp->installEventFilter(this);
}

ProgressWatch::~ProgressWatch()
{
    qApp->removeEventFilter(this);
    WorkProgressDialog::SetShowDelayMs(delayBefore);
}

void ProgressWatch::ClickCancel(QProgressDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("取消"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

bool ProgressWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
            shown << dialog->windowTitle() + QLatin1Char(':') + dialog->labelText();
            const QPointer<QProgressDialog> guard(dialog);
            // The guard skips the reaction if the dialog is gone by then. An empty onShown only
            // records.
            QTimer::singleShot(0, this, [this, guard] {
                if (guard.isNull() || !onShown)
                    return;
                valueAtReaction = guard->value();
                maximumAtReaction = guard->maximum();
                onShown(guard.data());
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
