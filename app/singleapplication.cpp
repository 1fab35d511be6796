#include "app/singleapplication.h"
#include "common/logcategories.h"
#include "app/appinfo.h"
#include "common/qthelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
const int connectWaitMs = 500;
const int readWaitMs = 1000;
// Paths or URLs; anything longer is not a launch of ours.
const int handoverLimit = 64 * 1024;
const QByteArray framedStart("\0tavro-open\0", 12);
const QByteArray takenAnswer("taken\n");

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

    fprintf(stderr, "%s already running.", executableName.toLocal8Bit().constData());
    running = true;
    // Handed over once the running instance says it has the whole message;
    // it answers whenever its event loop runs, also while it is busy with a
    // dialog, and holds the files until it can open them.
    socket.write(framedMessage(handoverArguments(QCoreApplication::arguments())));
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.contains(takenAnswer) && socket.state() == QLocalSocket::ConnectedState
           && clock.elapsed() < TakeWaitMs) {
        const int left = int(qMax<qint64>(1, TakeWaitMs - clock.elapsed()));
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(left);
        else
            socket.waitForReadyRead(left);
        answer += socket.readAll();
    }
    answer += socket.readAll();
    handedOver = answer.contains(takenAnswer);
    if (!handedOver)
        qCDebug(lcApp) << "the running instance did not take the handover:" << socket.errorString();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectWaitMs);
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
    QTimer* deadline = new QTimer(socket);
    deadline->setObjectName(QStringLiteral("handoverDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [this, socket] { pollHandover(socket, true); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { pollHandover(socket, false); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { pollHandover(socket, false); });
    deadline->start(readWaitMs);
    pollHandover(socket, false);
}

void SingleApplication::pollHandover(QLocalSocket* socket, bool waitOver)
{
    if (socket->property("handled").toBool() || socket->property("polling").toBool())
        return;
    // What the window system holds for the socket is taken in first: the
    // event loop may not have run for a while (the window was busy opening
    // a document), and a wait that ran out meanwhile must not lose it.
    socket->setProperty("polling", true);
    while (socket->state() == QLocalSocket::ConnectedState && socket->bytesAvailable() <= handoverLimit
           && socket->waitForReadyRead(0)) {
    }
    socket->setProperty("polling", false);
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
    QByteArray bytes;
    if (socket->isOpen() && socket->bytesAvailable() <= handoverLimit)
        bytes = socket->readAll();
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    Handover handover = parseHandover(bytes, true);
    if (handover.framed && !handover.complete)
        handover.arguments.clear();
    // The sender ends once it hears that the whole message is here.
    if (handover.framed && handover.complete && !gone) {
        socket->write(takenAnswer);
        socket->flush();
    }
    socket->disconnect(this);
    socket->disconnectFromServer();
    socket->deleteLater();

    handover.arguments.removeAll(QString());
    _activateWindow();
    if (!handover.arguments.isEmpty() && mainWindow)
        emit signalOpenArguments(QStringList{QCoreApplication::applicationFilePath()} + handover.arguments);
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
