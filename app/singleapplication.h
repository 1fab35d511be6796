#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The application object of the one running instance per user and
// executable. At construction it asks the running instance, over a local
// socket in the user's runtime folder, whether it is there: if so it hands
// over its last argument and isRunning() is true (main then ends with 0,
// before anything is logged); otherwise it listens for later launches.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    // True when another instance answered: this process must end.
    bool isRunning() const { return running; }
    // True when this instance took the channel and hears later launches.
    bool IsListening() const;
    // The window raised when another launch hands over; may stay null.
    void SetMainWindow(QWidget* window) { mainWindow = window; }
    QWidget* MainWindow() const { return mainWindow; }
    // The socket path, in the per-user runtime folder; empty when that
    // folder is not usable (the instance then runs without a channel).
    QString ServerName() const { return serverName; }
    static QString ChannelName(const QString& executableName);

signals:
    // A later launch's argument, as {program path, argument}; emitted after
    // the window was raised, only with a main window and a non-empty argument.
    void signalOpenArguments(const QStringList& arguments);

private slots:
    void _newLocalConnection();

private:
    void _initLocalConnection();
    bool _newLocalServer();
    void _activateWindow();
    void readHandover(QLocalSocket* socket);
    void finishHandover(QLocalSocket* socket);

    QPointer<QWidget> mainWindow;
    bool running = false;
    QLocalServer* localServer = nullptr;
    QString executableName;
    QString serverName;
};

#endif // SINGLEAPPLICATION_H
