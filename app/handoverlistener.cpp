#include "app/handoverlistener.h"
#include "common/logcategories.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <limits>

namespace {
// How long a sender that stopped sending is waited for.
const int readWaitMs = 1000;
const QByteArray framedStart("\0tavro-open\0", 12);

// Takes in what the window system holds for the socket, up to the limit:
// the socket may not have been read for a while, and a wait that ran out
// meanwhile must not lose it. False, with nothing done, while a take-in
// runs further up (the readyRead it emits comes back here).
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

QByteArray HandoverProtocol::FramedMessage(const QStringList& arguments)
{
    QByteArray message = framedStart + QByteArray::number(arguments.size()) + '\0';
    for (const QString& argument : arguments)
        message += argument.toUtf8() + '\0';
    return message;
}

QByteArray HandoverProtocol::TakenAnswer()
{
    return QByteArrayLiteral("taken\n");
}

QByteArray HandoverProtocol::WithdrawnNote()
{
    return QByteArrayLiteral("withdrawn\n");
}

HandoverListener::HandoverListener(QAtomicInt* answered) : answered(answered) {}

HandoverListener::~HandoverListener() = default;

bool HandoverListener::Listen(const QString& name)
{
    if (server == nullptr) {
        server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, &HandoverListener::NewConnections);
    }
    // With access options Qt binds beside the name and renames the socket
    // over it, so this is called only once nobody answers there.
    if (!server->listen(name)) {
        qCDebug(lcApp) << "single-instance channel not listening:" << server->errorString();
        return false;
    }
    listening.storeRelease(1);
    return true;
}

void HandoverListener::Stop()
{
    listening.storeRelease(0);
    if (server != nullptr) {
        // Connections not yet taken from it go with it.
        server->close();
    }
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (socket->property("handled").toBool())
            continue;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void HandoverListener::NewConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        // Kept past the server: a launch answered before Stop still hands on.
        socket->setParent(this);
        // The message is complete when its last argument is there (or, from
        // an older sender, when it hangs up); a sender that stops sending is
        // given up on after a wait in which nothing came.
        WatchHandover(socket, [this, socket](bool waitOver) { PollHandover(socket, waitOver); });
    }
}

void HandoverListener::WatchHandover(QLocalSocket* socket, const std::function<void(bool)>& poll)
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

void HandoverListener::PollHandover(QLocalSocket* socket, bool waitOver)
{
    if (socket->property("handled").toBool() || !takeInPending(socket, HandoverProtocol::Limit))
        return;
    const qint64 available = socket->bytesAvailable();
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    if (available > HandoverProtocol::Limit || gone) {
        FinishHandover(socket);
        return;
    }
    if (parseHandover(socket->peek(available), false).complete) {
        FinishHandover(socket);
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
    FinishHandover(socket);
}

void HandoverListener::FinishHandover(QLocalSocket* socket)
{
    if (socket->property("handled").toBool())
        return;
    socket->setProperty("handled", true);
    if (QTimer* deadline = socket->findChild<QTimer*>(QStringLiteral("handoverDeadline")))
        deadline->stop();
    socket->disconnect(this);
    QByteArray bytes;
    if (socket->isOpen() && socket->bytesAvailable() <= HandoverProtocol::Limit)
        bytes = socket->readAll();
    const bool gone = socket->state() != QLocalSocket::ConnectedState;
    Handover handover = parseHandover(bytes, true);
    handover.arguments.removeAll(QString());
    if (!handover.framed) {
        socket->disconnectFromServer();
        socket->deleteLater();
        emit handedOver(handover.arguments, false);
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
        emit handedOver(QStringList(), false);
        return;
    }
    // The sender ends once it hears that the whole message is here; what
    // it does then tells whether it heard in time.
    socket->write(HandoverProtocol::TakenAnswer());
    socket->flush();
    answered->ref();
    const QStringList arguments = handover.arguments;
    WatchHandover(socket,
                  [this, socket, arguments](bool waitOver) { ConfirmHandover(socket, arguments, waitOver); });
}

void HandoverListener::ConfirmHandover(QLocalSocket* socket, const QStringList& arguments, bool waitOver)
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
    if (withdrawn) {
        qCInfo(lcApp) << "a launch withdrew its handover after waiting too long:" << arguments.size()
                      << "arguments not opened";
        emit handedOver(QStringList(), true);
    } else {
        emit handedOver(arguments, true);
    }
}
