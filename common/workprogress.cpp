#include "common/workprogress.h"

#include "common/logcategories.h"
#include "common/qthelper.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace {
int showDelayMs = WorkProgressDialog::DefaultShowDelayMs;
int longWorkRunning = 0;

// Undoes a minimising of the dialog it watches, and of the window the
// dialog belongs to, which the window manager took down with it.
class KeepShown : public QObject
{
public:
    explicit KeepShown(QWidget* dialog) : QObject(dialog) {}
    // The dialog's property that says it is watched.
    static constexpr const char* Name = "keptShown";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && dialog != nullptr && dialog->isMinimized()) {
            // Once the change is through: a window state set while it is
            // being taken in is lost.
            const QPointer<QWidget> shown(dialog);
            QTimer::singleShot(0, this, [shown] {
                if (shown.isNull())
                    return;
                for (QWidget* window : {shown->parentWidget() ? shown->parentWidget()->window() : nullptr,
                                        shown.data()}) {
                    if (window != nullptr && window->isMinimized()) {
                        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                        window->show();
                    }
                }
                shown->raise();
                shown->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};
// Drops the user's input to the windows there were when it began.
class InputDrop : public QObject
{
public:
    InputDrop()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            windows << window;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || !windows.contains(static_cast<QWidget*>(watched)->window()))
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken by the widget, so no shortcut acts; its key then
            // comes here.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QList<QPointer<QWidget> > windows;
};
} // namespace

LongWork::LongWork()
{
    ++longWorkRunning;
}

LongWork::~LongWork()
{
    --longWorkRunning;
}

bool LongWork::Running()
{
    return longWorkRunning > 0;
}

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

bool WorkProgressDialog::CancelledAtTheEnd()
{
    if (dialog.isNull())
        return false;
    // The window the dialog holds off takes none of it.
    QGuiApplication::sync();
    return !dialog.isNull() && dialog->wasCanceled();
}

void WorkProgressDialog::DropStaleInput()
{
    // Files handed over meanwhile wait.
    const LongWork draining;
    InputDrop drop;
    qApp->installEventFilter(&drop);
    // Everything the window system holds now is taken in.
    QGuiApplication::sync();
    qApp->removeEventFilter(&drop);
}

void WorkProgressDialog::SetFrame(QProgressDialog* dialog, Qt::WindowFlags extra)
{
    // Window managers differ in what they let a framed dialog do (openbox
    // offers minimising and maximising whatever the dialog asks), and
    // minimising a dialog minimises the window it belongs to.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | extra);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(QStringLiteral("QProgressDialog { border: 1px solid rgb(239, 111, 12); }"));
    if (!dialog->property(KeepShown::Name).toBool()) {
        dialog->setProperty(KeepShown::Name, true);
        dialog->installEventFilter(new KeepShown(dialog));
    }
}

void WorkProgressDialog::Show(int done, int count)
{
    shown = true;
    // The dialog's button is to be pressed: no busy cursor over it.
    cursor.reset();
    QProgressDialog* progress = new QProgressDialog(owner->window());
    SetFrame(progress);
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
