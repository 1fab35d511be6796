#include "app/singleapplication.h"
#include "common/logcategories.h"
#include "app/appinfo.h"
#include "common/qthelper.h"

#include <QDir>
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
const int writeWaitMs = 100;
const int readWaitMs = 1000;
// A path or URL; anything longer is not an argument of ours.
const int handoverLimit = 64 * 1024;

// The argument as the running instance must see it: a relative local path
// is made absolute here, since the running instance has another working
// folder. URLs go as they are.
QByteArray handoverBytes(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return QByteArray();
    QString argument = arguments.last();
    if (!argument.contains(QLatin1String("://")) && QFileInfo(argument).isRelative())
        argument = QFileInfo(argument).absoluteFilePath();
    return argument.toUtf8();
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
    const QByteArray message = handoverBytes(QCoreApplication::arguments());
    if (!message.isEmpty()) {
        socket.write(message);
        socket.flush();
        socket.waitForBytesWritten(writeWaitMs);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(writeWaitMs);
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
    // The sender writes its argument and hangs up; the message is complete
    // when it does, or after the wait, with what arrived by then.
    QTimer* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [this, socket] { finishHandover(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finishHandover(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > handoverLimit)
            finishHandover(socket);
    });
    deadline->start(readWaitMs);
    if (socket->state() != QLocalSocket::ConnectedState)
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
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    socket->disconnect(this);
    socket->deleteLater();

    _activateWindow();
    if (!text.isEmpty() && mainWindow)
        emit signalOpenArguments({QCoreApplication::applicationFilePath(), text});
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
