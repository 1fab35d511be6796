#include "app/singleapplication.h"
#include "common/logcategories.h"
#include "app/appinfo.h"
#include "common/fileurl.h"
#include "common/qthelper.h"
#include "common/workprogress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {
const int connectWaitMs = 500;
// How long an answered launch takes at most to hand its arguments on.
const int settleWaitMs = 1000;
// How often a launch asks again a running instance that hung up on it
// without an answer.
const int askAgainLimit = 5;
const int askAgainPauseMs = 100;
const int handoverLimit = SingleApplication::HandoverLimit;
int takeWaitMs = SingleApplication::DefaultTakeWaitMs;

const char* productName()
{
    static const QByteArray name = AppInfo::ProductName().toLocal8Bit();
    return name.constData();
}

// The files as the running instance must see them: a relative local path
// is made absolute here, since the running instance has another working
// folder, also one in a "file:" URL ("file:a.ofd"). Other URLs go as they
// are.
QStringList handoverArguments(const QStringList& files)
{
    QStringList handed;
    for (QString argument : files) {
        if (FileUrl::IsFileUrl(argument)) {
            const QString path = FileUrl::LocalPath(QUrl(argument, QUrl::TolerantMode));
            if (!path.isEmpty() && QFileInfo(path).isRelative())
                argument = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
        } else if (!argument.isEmpty() && !argument.contains(QLatin1String("://"))
                   && QFileInfo(argument).isRelative()) {
            argument = QFileInfo(argument).absoluteFilePath();
        }
        handed << argument;
    }
    return handed;
}

} // namespace

SingleApplication::SingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    Start(QCoreApplication::arguments().mid(1));
}

SingleApplication::SingleApplication(int& argc, char** argv, const QStringList& files)
    : QApplication(argc, argv)
{
    Start(files);
}

void SingleApplication::Start(const QStringList& files)
{
    QtHelper::SetApplicationNames();
    setApplicationVersion(AppInfo::Version());
    executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    serverName = ChannelName(executableName);
    _initLocalConnection(files);
}

SingleApplication::~SingleApplication()
{
    if (listenerThread == nullptr)
        return;
    // The listener goes on its own thread, with the channel's name.
    listenerThread->quit();
    listenerThread->wait();
    delete listenerThread;
}

QString SingleApplication::ChannelName(const QString& executableName)
{
    // XDG_RUNTIME_DIR, or Qt's private fallback folder for this user (0700,
    // owner checked); never the shared temporary folder, where another user
    // could answer in our place.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return QDir(folder).filePath(executableName + QLatin1String(".instance"));
}

bool SingleApplication::IsListening() const
{
    return listener != nullptr && listener->IsListening();
}

void SingleApplication::_initLocalConnection(const QStringList& files)
{
    running = false;
    if (serverName.isEmpty()) {
        qCDebug(lcApp) << "no runtime folder: running without the single-instance channel";
        return;
    }

    const QByteArray message = HandoverProtocol::FramedMessage(handoverArguments(files));
    QElapsedTimer clock;
    clock.start();
    const int waitMs = TakeWaitMs();
    for (int asked = 0;; ++asked) {
        QLocalSocket socket;
        socket.connectToServer(serverName, QIODevice::ReadWrite);
        if (!socket.waitForConnected(connectWaitMs)) {
            // Only a socket nobody answers on is stale. A busy instance that did
            // not answer in time keeps its channel: this process then runs on
            // its own, without one.
            const QLocalSocket::LocalSocketError error = socket.error();
            if (error == QLocalSocket::ConnectionRefusedError)
                QLocalServer::removeServer(serverName);
            if (error == QLocalSocket::ConnectionRefusedError
                || error == QLocalSocket::ServerNotFoundError)
                _newLocalServer();
            else
                qCDebug(lcApp) << "single-instance channel did not answer:" << socket.errorString();
            if (running) {
                fprintf(stderr, "%s: the running window closed before it took the arguments: opening them here\n",
                        productName());
                running = false;
            }
            return;
        }

        running = true;
        if (message.size() > handoverLimit) {
            // The running instance would drop it unread: nothing is sent.
            fprintf(stderr, "%s: the arguments are too long to hand over to the running window (%d bytes, at most %d)\n",
                    productName(), int(message.size()), handoverLimit);
            socket.abort();
            return;
        }
        // Handed over once the running instance says it has the whole
        // message, which it does at once, and holds the files until the
        // window can open them.
        socket.write(message);
        QByteArray answer;
        while (!answer.contains(HandoverProtocol::TakenAnswer()) && socket.state() == QLocalSocket::ConnectedState
               && clock.elapsed() < waitMs) {
            const int left = int(qMax<qint64>(1, waitMs - clock.elapsed()));
            if (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(left);
            else
                socket.waitForReadyRead(left);
            answer += socket.readAll();
        }
        answer += socket.readAll();
        handedOver = answer.contains(HandoverProtocol::TakenAnswer());
        // Said only of a running window that took the arguments: a launch
        // it did not take says why instead.
        if (handedOver)
            fprintf(stderr, "%s already running.\n", executableName.toLocal8Bit().constData());
        if (!handedOver && socket.state() != QLocalSocket::ConnectedState && asked + 1 < askAgainLimit
            && clock.elapsed() + askAgainPauseMs < waitMs) {
            // Hung up on without an answer: the running window is ending.
            qCDebug(lcApp) << "the running instance hung up without an answer: asking again";
            QThread::msleep(askAgainPauseMs);
            continue;
        }
        if (!handedOver) {
            qCDebug(lcApp) << "the running instance did not take the handover:" << socket.errorString();
            // An answer on its way now finds the launch gone: the running
            // instance opens nothing of it.
            if (socket.state() == QLocalSocket::ConnectedState) {
                socket.write(HandoverProtocol::WithdrawnNote());
                socket.waitForBytesWritten(connectWaitMs);
            }
            fprintf(stderr, "%s: the running window did not take the arguments\n", productName());
        }
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(connectWaitMs);
        return;
    }
}

int SingleApplication::TakeWaitMs()
{
    return takeWaitMs;
}

void SingleApplication::SetTakeWaitMs(int ms)
{
    takeWaitMs = qMax(1, ms);
}

bool SingleApplication::_newLocalServer()
{
    if (listener == nullptr) {
        listenerThread = new QThread;
        listenerThread->setObjectName(QStringLiteral("handover listener"));
        listener = new HandoverListener(&answered);
        listener->moveToThread(listenerThread);
        connect(listenerThread, &QThread::finished, listener, &QObject::deleteLater);
        connect(listener, &HandoverListener::handedOver, this, &SingleApplication::takeHandover,
                Qt::QueuedConnection);
        listenerThread->start();
    }
    bool listening = false;
    QMetaObject::invokeMethod(
        listener, [this] { return listener->Listen(serverName); }, Qt::BlockingQueuedConnection, &listening);
    return listening;
}

void SingleApplication::StopListening()
{
    if (listener != nullptr && listener->IsListening())
        QMetaObject::invokeMethod(listener, &HandoverListener::Stop, Qt::BlockingQueuedConnection);
}

void SingleApplication::ResumeListening()
{
    if (listener == nullptr || listener->IsListening())
        return;
    // The name went with the stop: one there now is another instance's,
    // made by a launch that found none meanwhile.
    if (QFileInfo::exists(serverName)) {
        qCInfo(lcApp) << "another instance took the single-instance channel: later launches go to it";
        return;
    }
    _newLocalServer();
}

void SingleApplication::takeHandover(const QStringList& arguments, bool answeredLaunch)
{
    openHandover(arguments);
    // Counted as settled only once the window has the arguments.
    if (answeredLaunch) {
        answered.deref();
        emit handoverSettled();
    }
}

bool SingleApplication::SettleHandovers()
{
    if (AnsweredHandovers() == 0)
        return true;
    // What is handed on meanwhile waits: the window is deciding whether
    // to end.
    const LongWork settling;
    // Each answered launch settles within a wait after its answer; the
    // margin covers a launch answered while this runs.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &SingleApplication::handoverSettled, &loop, [this, &loop] {
        if (AnsweredHandovers() == 0)
            loop.quit();
    });
    bound.start(2 * settleWaitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return AnsweredHandovers() == 0;
}

void SingleApplication::openHandover(const QStringList& arguments)
{
    // The window comes up for every launch, also one whose files are not
    // opened.
    _activateWindow();
    if (!arguments.isEmpty() && mainWindow)
        emit signalOpenArguments(QStringList{QCoreApplication::applicationFilePath()} + arguments);
}

void SingleApplication::_activateWindow()
{
    if (!mainWindow)
        return;
    emit signalRaisingWindow();
    // A minimised window would stay minimised through show() and raise().
    if (mainWindow->isMinimized())
        mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}
