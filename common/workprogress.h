#ifndef WORKPROGRESS_H
#define WORKPROGRESS_H

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <Qt>

#include <memory>

class QProgressDialog;
class QWidget;

// How far a long piece of work over pages is, told before each page; the
// one who watches (a progress dialog) may stop it.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // done of count pages are through. False: stop now.
    virtual bool Step(int done, int count) = 0;
    // The work is over: what shows its progress goes before the work tells
    // the user how it ended.
    virtual void Finish() {}
};

// Work on the GUI thread that gives the event loop turns while it runs (the
// steps of a progress dialog, a conversion, a wait for a service): what
// comes in meanwhile unasked by it, such as a file another launch hands
// over, waits until no such work runs. Counted while an object lives.
class LongWork
{
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    static bool Running();
};

// Long work on the GUI thread as a user sees it: for the first moment the
// busy cursor; past ShowDelayMs() a window-modal progress dialog over the
// owner's window with "取消", and from then on the event loop runs at every
// step (at most every RefreshMs), so the window keeps painting while the
// dialog holds off the user's input to it. Quick work shows nothing.
//
// The event loop may delete anything meanwhile: Step answers false once the
// user cancelled or the owner is gone, and the caller then touches nothing
// the loop could have taken.
class WorkProgressDialog : public WorkProgress
{
public:
    WorkProgressDialog(QWidget* owner, const QString& title, const QString& label);
    ~WorkProgressDialog() override;
    WorkProgressDialog(const WorkProgressDialog&) = delete;
    WorkProgressDialog& operator=(const WorkProgressDialog&) = delete;

    bool Step(int done, int count) override;
    void Finish() override;
    // Cancelled by the user, or the owner went.
    bool Stopped() const { return stopped; }
    // Once the work is through, before Finish: takes in what the window
    // system holds for the dialog, shown, and tells whether the user
    // cancelled meanwhile (too late for the work to stop). Without a
    // dialog shown nothing is taken in and the answer is no.
    bool CancelledAtTheEnd();

    // Takes in the user's input the window system holds for the windows
    // there are now (given while the GUI thread was busy) and drops it: it
    // would land on whatever came under the pointer since. A window that
    // opens later takes its own.
    static void DropStaleInput();

    // How long work runs before the dialog shows (milliseconds); 0 shows it
    // at the first step after the first.
    static int ShowDelayMs();
    static void SetShowDelayMs(int ms);
    static constexpr int DefaultShowDelayMs = 500;
    static constexpr int RefreshMs = 50;
    // Gives a progress dialog its frame (with extra flags such as staying
    // on top): a thin border of its own and none of the window manager's,
    // so no button minimises or maximises it, and a minimising asked all
    // the same (a window manager's menu or key) is undone at once.
    // Minimised, the dialog takes the window it holds off down with it,
    // and the work runs on unseen.
    static void SetFrame(QProgressDialog* dialog, Qt::WindowFlags extra = Qt::WindowFlags());

private:
    void Show(int done, int count);

    QPointer<QWidget> owner;
    QPointer<QProgressDialog> dialog;
    QString title;
    QString label;
    QElapsedTimer clock;
    qint64 refreshed = 0;
    bool shown = false;
    bool stopped = false;
    struct Cursor;
    std::unique_ptr<Cursor> cursor;
    LongWork running;
};

#endif // WORKPROGRESS_H
