#include "app/singleapplication.h"
#include "common/logcategories.h"
#include "app/appinfo.h"
#include "common/qthelper.h"
#include "common/workprogress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <limits>

namespace {
const int connectWaitMs = 500;
const int readWaitMs = 1000;
// Paths or URLs; anything longer is not a launch of ours.
const int handoverLimit = SingleApplication::HandoverLimit;
const QByteArray framedStart("\0tavro-open\0", 12);
const QByteArray takenAnswer("taken\n");
const QByteArray withdrawnNote("withdrawn\n");
int takeWaitMs = SingleApplication::DefaultTakeWaitMs;

const char* productName()
{
    static const QByteArray name = AppInfo::ProductName().toLocal8Bit();
    return name.constData();
}

// The arguments as the running instance must see them: a relative local
// path is made absolute here, since the running instance has another
// working folder. URLs go as they are.
QStringList handoverArguments(const QStringList& arguments)
{
    QStringList handed;
    for (int i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (!argument.isEmpty() && !argument.contains(QLatin1String("://")) && QFileInfo(argument).isRelative())
            argument = QFileInfo(argument).absoluteFilePath();
        handed << argument;
    }
    return handed;
}

// Takes in what the window system holds for the socket, up to the limit:
// the event loop may not have run for a while (the window was busy opening
// a document), and a wait that ran out meanwhile must not lose it. False,
// with nothing done, while a take-in runs further up (the readyRead it
// emits comes back here).
bool takeInPending(QLocalSocket* socket, qint64 limit)
{
    if (socket->property("polling").toBool())
        return false;
    socket->setProperty("polling", true);
    while (socket->state() == QLocalSocket::ConnectedState && socket->bytesAvailable() <= limit
           && socket->waitForReadyRead(0)) {
    }
    socket->setProperty("polling", false);
    return true;
}

QByteArray framedMessage(const QStringList& arguments)
{
    QByteArray message = framedStart + QByteArray::number(arguments.size()) + '\0';
    for (const QString& argument : arguments)
        message += argument.toUtf8() + '\0';
    return message;
}

// What a handover holds so far.
struct Handover
{
    bool framed = false;
    // Nothing more is to come: framed, the whole message arrived (or it is
    // malformed); otherwise the sender hung up.
    bool complete = false;
    // Framed and complete, with bytes after its last argument: the
    // sender's withdrawal.
    bool trailing = false;
    QStringList arguments;
};

Handover parseHandover(const QByteArray& bytes, bool senderGone)
{
    Handover handover;
    if (!bytes.startsWith(framedStart)) {
        // The beginning of a framed message is not yet told from an older
        // sender's bytes before the rest is there.
        if (framedStart.startsWith(bytes) && !senderGone)
            return handover;
        handover.complete = senderGone;
        const int nul = bytes.indexOf('\0');
        handover.arguments << QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes);
        return handover;
    }
    handover.framed = true;
    int at = framedStart.size();
    int end = bytes.indexOf('\0', at);
    if (end < 0)
        return handover;
    bool ok = false;
    const int count = bytes.mid(at, end - at).toInt(&ok);
    handover.complete = true;
    if (!ok || count < 0)
        return handover;
    for (int i = 0; i < count; ++i) {
        at = end + 1;
        end = bytes.indexOf('\0', at);
        if (end < 0) {
            handover.complete = false;
            handover.arguments.clear();
            return handover;
        }
        handover.arguments << QString::fromUtf8(bytes.mid(at, end - at));
    }
    handover.trailing = end + 1 < bytes.size();
    return handover;
}
} // namespace

SingleApplication::SingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    QtHelper::SetApplicationNames();
    setApplicationVersion(AppInfo::Version());
    executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    serverName = ChannelName(executableName);
    _initLocalConnection();
}

SingleApplication::~SingleApplication() = default;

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
    return localServer && localServer->isListening();
}

void SingleApplication::_initLocalConnection()
{
    running = false;
    if (serverName.isEmpty()) {
        qCDebug(lcApp) << "no runtime folder: running without the single-instance channel";
        return;
    }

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
        return;
    }

    fprintf(stderr, "%s already running.\n", executableName.toLocal8Bit().constData());
    running = true;
    const QByteArray message = framedMessage(handoverArguments(QCoreApplication::arguments()));
    if (message.size() > handoverLimit) {
        // The running instance would drop it unread: nothing is sent.
        fprintf(stderr, "%s: the arguments are too long to hand over to the running window (%d bytes, at most %d)\n",
                productName(), int(message.size()), handoverLimit);
        socket.abort();
        return;
    }
    // Handed over once the running instance says it has the whole message;
    // it answers whenever its event loop runs, also while it is busy with a
    // dialog, and holds the files until it can open them.
    socket.write(message);
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    const int waitMs = TakeWaitMs();
    while (!answer.contains(takenAnswer) && socket.state() == QLocalSocket::ConnectedState
           && clock.elapsed() < waitMs) {
        const int left = int(qMax<qint64>(1, waitMs - clock.elapsed()));
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(left);
        else
            socket.waitForReadyRead(left);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    handedOver = answer.contains(takenAnswer);
    if (!handedOver) {
        qCDebug(lcApp) << "the running instance did not take the handover:" << socket.errorString();
        // An answer on its way now finds the launch gone: the running
        // instance opens nothing of it.
        if (socket.state() == QLocalSocket::ConnectedState) {
            socket.write(withdrawnNote);
            socket.waitForBytesWritten(connectWaitMs);
        }
        fprintf(stderr, "%s: the running window did not take the arguments\n", productName());
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectWaitMs);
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
    localServer = new QLocalServer(this);
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(localServer, &QLocalServer::newConnection, this,
            &SingleApplication::_newLocalConnection);
    // With access options Qt binds beside the name and renames the socket
    // over it, so this is called only once nobody answers there.
    if (!localServer->listen(serverName)) {
        qCDebug(lcApp) << "single-instance channel not listening:" << localServer->errorString();
        return false;
    }
    return true;
}

void SingleApplication::_newLocalConnection()
{
    while (QLocalSocket* socket = localServer->nextPendingConnection())
        readHandover(socket);
}

void SingleApplication::readHandover(QLocalSocket* socket)
{
    // The message is complete when its last argument is there (or, from an
    // older sender, when it hangs up); a sender that stops sending is given
    // up on after a wait in which nothing came.
    watchHandover(socket, [this, socket](bool waitOver) { pollHandover(socket, waitOver); });
}

void SingleApplication::watchHandover(QLocalSocket* socket, const std::function<void(bool)>& poll)
{
    QTimer* deadline = new QTimer(socket);
    deadline->setObjectName(QStringLiteral("handoverDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [poll] { poll(true); });
    connect(socket, &QLocalSocket::disconnected, this, [poll] { poll(false); });
    connect(socket, &QLocalSocket::readyRead, this, [poll] { poll(false); });
    deadline->start(readWaitMs);
    poll(false);
}

void SingleApplication::pollHandover(QLocalSocket* socket, bool waitOver)
{
    if (socket->property("handled").toBool() || !takeInPending(socket, handoverLimit))
        return;
    const qint64 available = socket->bytesAvailable();
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    if (available > handoverLimit || gone) {
        finishHandover(socket);
        return;
    }
    if (parseHandover(socket->peek(available), false).complete) {
        finishHandover(socket);
        return;
    }
    if (!waitOver)
        return;
    // Still coming: another wait.
    if (available > socket->property("heard").toLongLong()) {
        socket->setProperty("heard", available);
        if (QTimer* deadline = socket->findChild<QTimer*>(QStringLiteral("handoverDeadline")))
            deadline->start(readWaitMs);
        return;
    }
    finishHandover(socket);
}

void SingleApplication::finishHandover(QLocalSocket* socket)
{
    if (socket->property("handled").toBool())
        return;
    socket->setProperty("handled", true);
    if (QTimer* deadline = socket->findChild<QTimer*>(QStringLiteral("handoverDeadline")))
        deadline->stop();
    socket->disconnect(this);
    QByteArray bytes;
    if (socket->isOpen() && socket->bytesAvailable() <= handoverLimit)
        bytes = socket->readAll();
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    Handover handover = parseHandover(bytes, true);
    handover.arguments.removeAll(QString());
    if (!handover.framed) {
        socket->disconnectFromServer();
        socket->deleteLater();
        openHandover(handover.arguments);
        return;
    }
    if (!handover.complete || gone || handover.trailing) {
        // Cut short, or its launch gave up waiting and ends with a failure:
        // nothing of it opens.
        if (handover.complete)
            qCInfo(lcApp) << "a launch gave up before its handover was answered:" << handover.arguments.size()
                          << "arguments not opened";
        socket->disconnectFromServer();
        socket->deleteLater();
        openHandover(QStringList());
        return;
    }
    // The sender ends once it hears that the whole message is here; what
    // it does then tells whether it heard in time.
    socket->write(takenAnswer);
    socket->flush();
    ++answered;
    const QStringList arguments = handover.arguments;
    watchHandover(socket,
                  [this, socket, arguments](bool waitOver) { confirmHandover(socket, arguments, waitOver); });
}

void SingleApplication::confirmHandover(QLocalSocket* socket, const QStringList& arguments, bool waitOver)
{
    if (socket->property("confirmed").toBool()
        || !takeInPending(socket, std::numeric_limits<qint64>::max()))
        return;
    const bool withdrawn = socket->bytesAvailable() > 0;
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    if (!withdrawn && !gone && !waitOver)
        return;
    socket->setProperty("confirmed", true);
    socket->disconnect(this);
    for (QTimer* timer : socket->findChildren<QTimer*>())
        timer->stop();
    socket->disconnectFromServer();
    socket->deleteLater();
    // Counted as settled only once the window has the arguments.
    if (withdrawn) {
        qCInfo(lcApp) << "a launch withdrew its handover after waiting too long:" << arguments.size()
                      << "arguments not opened";
        openHandover(QStringList());
    } else {
        openHandover(arguments);
    }
    --answered;
    emit handoverSettled();
}

bool SingleApplication::SettleHandovers()
{
    if (answered == 0)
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
        if (answered == 0)
            loop.quit();
    });
    bound.start(2 * readWaitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answered == 0;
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
    // A minimised window would stay minimised through show() and raise().
    if (mainWindow->isMinimized())
        mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}
