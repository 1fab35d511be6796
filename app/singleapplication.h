#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The application object of the one running instance per user and
// executable. At construction it asks the running instance, over a local
// socket in the user's runtime folder, whether it is there: if so it hands
// over its arguments, waits until the running instance says it has them
// all, and isRunning() is true (main then ends, before anything is
// logged); otherwise it listens for later launches.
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
// it): a launch that ends with a failure has opened nothing.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // True when another instance answered: this process must end.
    bool isRunning() const { return running; }
    // True when the running instance said it took this launch's arguments
    // (it opens them, or tells the user why it could not). When not, the
    // launch has said why on standard error.
    bool HandedOver() const { return handedOver; }
    // How long a launch waits for the running instance to take its
    // arguments, which it does whenever its event loop runs.
    static constexpr int DefaultTakeWaitMs = 20000;
    static int TakeWaitMs();
    // For tests: a launch made after this waits so long.
    static void SetTakeWaitMs(int ms);
    // The most a handover may hold, its framing included; a launch with
    // longer arguments hands nothing over.
    static constexpr int HandoverLimit = 64 * 1024;
    // True when this instance took the channel and hears later launches.
    bool IsListening() const;
    // The window raised when another launch hands over; may stay null.
    void SetMainWindow(QWidget* window) { mainWindow = window; }
    QWidget* MainWindow() const { return mainWindow; }
    // The socket path, in the per-user runtime folder; empty when that
    // folder is not usable (the instance then runs without a channel).
    QString ServerName() const { return serverName; }
    static QString ChannelName(const QString& executableName);
    // Launches answered as taken whose arguments are not yet handed on:
    // each is once its sender hangs up, or stays on past a short wait.
    int AnsweredHandovers() const { return answered; }
    // Runs the event loop (without user input) until every answered launch
    // was handed on or dropped, but no longer than an answered launch takes
    // at most; it counts as long work (LongWork) meanwhile. True when none
    // is left.
    bool SettleHandovers();

signals:
    // A later launch's arguments, as {program path, argument...}; emitted
    // after the window was raised, only with a main window and at least one
    // non-empty argument.
    void signalOpenArguments(const QStringList& arguments);
    // An answered launch was handed on or dropped.
    void handoverSettled();

private slots:
    void _newLocalConnection();

private:
    void _initLocalConnection();
    bool _newLocalServer();
    void _activateWindow();
    void readHandover(QLocalSocket* socket);
    // Calls poll now, whenever something reaches the socket or it hangs
    // up, and with waitOver true when a wait in which poll did not start
    // it again ran out.
    void watchHandover(QLocalSocket* socket, const std::function<void(bool)>& poll);
    // Takes in what reached the socket, also while the event loop did not
    // run; the handover is finished when it is complete or, at the end of
    // a wait in which nothing came, with what arrived.
    void pollHandover(QLocalSocket* socket, bool waitOver);
    void finishHandover(QLocalSocket* socket);
    // A framed message was answered: opened once the sender hung up
    // without withdrawing it, or stayed on silently past the wait.
    void confirmHandover(QLocalSocket* socket, const QStringList& arguments, bool waitOver);
    // Raises the window and hands the arguments on (none: raises only).
    void openHandover(const QStringList& arguments);

    QPointer<QWidget> mainWindow;
    bool running = false;
    bool handedOver = false;
    int answered = 0;
    QLocalServer* localServer = nullptr;
    QString executableName;
    QString serverName;
};

#endif // SINGLEAPPLICATION_H
