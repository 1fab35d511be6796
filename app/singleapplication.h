#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include "app/handoverlistener.h"

#include <QApplication>
#include <QAtomicInt>
#include <QPointer>
#include <QString>
#include <QStringList>

class QThread;
class QWidget;

// The application object of the one running instance per user and
// executable. At construction it asks the running instance, over a local
// socket in the user's runtime folder, whether it is there: if so it hands
// over its arguments, waits until the running instance says it has them
// all, and isRunning() is true (main then ends, before anything is
// logged); otherwise it listens for later launches, on a thread of its own,
// so a launch is answered at once however busy the window is.
//
// A handover: "\0tavro-open\0", the number of arguments in decimal digits
// and "\0", then each argument in UTF-8 followed by "\0"; the running
// instance answers "taken\n" once it has the whole message. Bytes without
// that beginning are one argument, up to the first NUL, complete when the
// sender hangs up (what older launches and other tools send).
//
// A launch that heard "taken" hangs up; one that gave up waiting writes
// "withdrawn\n" before it hangs up and ends with a failure. The running
// instance opens a framed message only once the sender hung up after the
// answer without withdrawing it (or stays on silently, its answer before
// it): a launch that ends with a failure has opened nothing. A running
// instance that hangs up without an answer is ending: the launch asks
// again, and becomes the running instance itself once none answers.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    // Hands over the arguments of its own command line.
    SingleApplication(int& argc, char** argv);
    // Hands over files, the program's reading of its command line (argv
    // then holds only what is for the application object).
    SingleApplication(int& argc, char** argv, const QStringList& files);
    ~SingleApplication() override;

    // True when another instance answered: this process must end.
    bool isRunning() const { return running; }
    // True when the running instance said it took this launch's arguments
    // (it opens them, or tells the user why it could not). When not, the
    // launch has said why on standard error.
    bool HandedOver() const { return handedOver; }
    // How long a launch waits for the running instance to take its
    // arguments, which it does as soon as they are all there.
    static constexpr int DefaultTakeWaitMs = 20000;
    static int TakeWaitMs();
    // For tests: a launch made after this waits so long.
    static void SetTakeWaitMs(int ms);
    // The most a handover may hold, its framing included; a launch with
    // longer arguments hands nothing over.
    static constexpr int HandoverLimit = HandoverProtocol::Limit;
    // True when this instance took the channel and hears later launches.
    bool IsListening() const;
    // As the window is about to end: no later launch is answered (it finds
    // no instance and becomes one); those answered already still hand on.
    void StopListening();
    // The window stays after all: later launches come to it again, unless
    // another instance took the channel meanwhile.
    void ResumeListening();
    // The window raised when another launch hands over; may stay null.
    void SetMainWindow(QWidget* window) { mainWindow = window; }
    QWidget* MainWindow() const { return mainWindow; }
    // The socket path, in the per-user runtime folder; empty when that
    // folder is not usable (the instance then runs without a channel).
    QString ServerName() const { return serverName; }
    static QString ChannelName(const QString& executableName);
    // Launches answered as taken whose arguments are not yet handed on:
    // each is once its sender hangs up, or stays on past a short wait.
    int AnsweredHandovers() const { return answered.loadAcquire(); }
    // Runs the event loop (without user input) until every answered launch
    // was handed on or dropped, but no longer than an answered launch takes
    // at most; it counts as long work (LongWork) meanwhile. True when none
    // is left.
    bool SettleHandovers();

signals:
    // A later launch is about to raise the window, with or without
    // arguments; what stands in front of it must make way.
    void signalRaisingWindow();
    // A later launch's arguments, as {program path, argument...}; emitted
    // after the window was raised, only with a main window and at least one
    // non-empty argument.
    void signalOpenArguments(const QStringList& arguments);
    // An answered launch was handed on or dropped.
    void handoverSettled();

private:
    void Start(const QStringList& files);
    void _initLocalConnection(const QStringList& files);
    bool _newLocalServer();
    void _activateWindow();
    // On the window's thread: a launch's arguments from the listener.
    void takeHandover(const QStringList& arguments, bool answeredLaunch);
    // Raises the window and hands the arguments on (none: raises only).
    void openHandover(const QStringList& arguments);

    QPointer<QWidget> mainWindow;
    bool running = false;
    bool handedOver = false;
    QAtomicInt answered;
    HandoverListener* listener = nullptr;
    QThread* listenerThread = nullptr;
    QString executableName;
    QString serverName;
};

#endif // SINGLEAPPLICATION_H
