/*
 * Serves HTTP/1.1 on the loopback interface so tests can drive the program's HTTP clients. Bytes
 * from each accepted socket collect in that socket's Pending entry until the head and the
 * Content-Length body are complete; the request is then recorded and either answered or held.
 * answer looks for a handler first, then a fixed route, and otherwise sends 404. It closes the
 * connection after writing, except for silent, dropped and endless answers. HoldAnswers sets
 * holdCount and holdOrder; once that many requests are held, releaseHeld answers them in the
 * chosen order and holding ends. FormParts is a separate parser for the bodies of recorded
 * multipart requests.
 */
#include "support/loopbackhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Codes not listed get a generic phrase, so Reply(418, ...) sends the status line "HTTP/1.1 418
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , server(new QTcpServer(this))
{
    // One newConnection signal may stand for several waiting sockets, which is why onNewConnection
    // drains nextPendingConnection in a loop.
    connect(server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::Start(quint16 port)
{
    // Listening on LocalHost keeps the server off other interfaces. With port 0 the system picks a
    // free port, and Url reads it back with serverPort.
    return server->listen(QHostAddress::LocalHost, port);
}

QString LoopbackHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server->serverPort()).arg(path);
}

void LoopbackHttpServer::Route(const QByteArray& path, const Response& response)
{
    // A path holds either a fixed response or a handler, never both. The handler has to go because
    // answer checks handlers first and would otherwise hide the new response.
    handlers.remove(path);
    routes.insert(path, response);
}

void LoopbackHttpServer::Route(const QByteArray& path, const Handler& handler)
{
    // The fixed response is removed for the same reason: only one kind of answer may stay
    // registered for the path.
    routes.remove(path);
    handlers.insert(path, handler);
}

void LoopbackHttpServer::HoldAnswers(int count, const QList<int>& order)
{
    // A non-empty order is returned unchanged, whatever was held. An empty one reverses the
    // arrival order, so three held requests are answered as 2, 1, 0.
    HoldAnswers(count, AnswerOrder([order](const QList<Request>& held) {
        if (!order.isEmpty())
            return order;
        QList<int> reversed;
        for (int i = held.size() - 1; i >= 0; --i)
            reversed.append(i);
        return reversed;
    }));
}

void LoopbackHttpServer::HoldAnswers(int count, const AnswerOrder& order)
{
    // Requests that are already held but not yet answered are discarded here and get no answer
    // from this server. A count of 0 or less turns holding off, because onReadyRead only holds
    // while holdCount > 0.
    holdCount = count;
    holdOrder = order;
    heldAnswers.clear();
}

LoopbackHttpServer::Response LoopbackHttpServer::Reply(int status, const QByteArray& body,
                                                       const QList<QPair<QByteArray, QByteArray>>& headers)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Redirect(const QByteArray& location)
{
    return Reply(302, QByteArray(), {{"Location", location}});
}

LoopbackHttpServer::Response LoopbackHttpServer::Silent()
{
    Response response;
    response.silent = true;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Drop()
{
    Response response;
    response.drop = true;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Endless(const QByteArray& chunk)
{
    // An empty chunk is replaced by 64 KiB of 'x', the same as the default, so every write in
    // sendEndless sends something.
    Response response = Reply(200, chunk.isEmpty() ? QByteArray(64 * 1024, 'x') : chunk);
    // answer also leaves out Content-Length whenever endless is set, so this flag only matters if
    // a caller clears endless.
    response.contentLength = false;
    response.endless = true;
    return response;
}

void LoopbackHttpServer::onNewConnection()
{
    // Each socket gets its own lambdas. On disconnect its parse state is removed and the socket is
    // deleted later. Held entries use a QPointer, which becomes null once the socket is deleted.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    // operator[] creates an empty Pending, with headEnd -1, the first time a socket sends data.
    Pending& state = pending[socket];
    const qint64 available = socket->bytesAvailable();
    const int held = state.buffer.size();
    state.buffer.resize(held + int(available));
    // The buffer grows to fit every available byte, the bytes are read straight into it, and it is
    // then cut back to the count actually read. A failed read returns -1 and counts as 0.
    state.buffer.resize(held + int(qMax<qint64>(socket->read(state.buffer.data() + held, available), 0)));

    Request& request = state.request;
    // The head is parsed only once. On later readyRead calls headEnd is already set, and only the
    // body length is checked.
    if (state.headEnd < 0) {
        state.headEnd = state.buffer.indexOf("\r\n\r\n");
        if (state.headEnd < 0)
            return;
        // Lines are split on '\n' and trimmed, which removes the trailing '\r'. The request line
        // "GET /a?x=1 HTTP/1.1" gives method "GET", target "/a?x=1" and path "/a".
        const QList<QByteArray> lines = state.buffer.left(state.headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.path = request.target.split('?').value(0);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            // colon > 0 skips lines with no colon and lines with an empty header name.
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length gives 0, so only this header decides how many
        // body bytes are awaited.
        state.length = request.headers.value("content-length", "0").toInt();
        state.buffer.reserve(state.headEnd + 4 + state.length);
    }
    // A complete request is the head, 4 bytes of blank line and the body. For example, headEnd 100
    // and length 10 need 114 buffered bytes.
    if (state.buffer.size() < state.headEnd + 4 + state.length)
        return;
    request.body = state.buffer.mid(state.headEnd + 4, state.length);
    requests.append(request);
    // Resetting the state also drops any bytes received after this request's body.
    state = Pending();
    // While holding, the request is queued with its socket. The arrival that brings the count up
    // to holdCount triggers the release.
    if (holdCount > 0) {
        heldAnswers.append({socket, requests.last()});
        if (heldAnswers.size() >= holdCount)
            releaseHeld();
        return;
    }
    answer(socket, requests.last());
}

void LoopbackHttpServer::releaseHeld()
{
    // The held list is copied, and holdCount and heldAnswers are reset before any answer goes out.
    // A request that arrives while these answers are being written is therefore answered at once.
    const QList<Held> waiting = heldAnswers;
    QList<Request> held;
    for (const Held& one : waiting)
        held.append(one.request);
    const QList<int> order = holdOrder(held);
    holdCount = 0;
    heldAnswers.clear();
    for (int index : qAsConst(order)) {
        // value() returns an empty Held for an index out of range. Its null socket makes the step
        // below skip it.
        const Held& one = waiting.value(index);
        // A socket that disconnected while its request was held has been deleted, so its QPointer
        // is null and no answer is written.
        if (!one.socket.isNull())
            answer(one.socket, one.request);
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const auto handler = handlers.constFind(request.path);
    // A handler is preferred over a fixed route. A path with neither gets 404 with the body "not
    // found".
    const Response response = handler != handlers.constEnd() ? (*handler)(request)
                                                             : routes.value(request.path, Reply(404, "not found"));
    // A silent answer writes nothing and leaves the socket open until the client gives up.
    if (response.silent)
        return;
    if (response.drop) {
        socket->disconnectFromHost();
        return;
    }
    // Every written answer says "Connection: close", which matches the server taking only one
    // request per connection.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                      + reasonPhrase(response.status) + "\r\nConnection: close\r\n";
    // The length comes from the body itself: Reply(200, "abc") sends "Content-Length: 3".
    if (response.contentLength && !response.endless)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    // The extra CRLF is the blank line that ends the head.
    socket->write(head + "\r\n");
    if (response.endless) {
        sendEndless(socket, response.body);
        return;
    }
    socket->write(response.body);
    // disconnectFromHost waits until the queued body has been written and then closes.
    socket->disconnectFromHost();
}

void LoopbackHttpServer::sendEndless(QTcpSocket* socket, const QByteArray& chunk)
{
    // Kept a little ahead of the client: the next chunks go out as the
    // written ones leave, for as long as the connection stays open.
    const qint64 ahead = 4 * chunk.size();
    // The socket is topped up while fewer than four chunks are queued, so a 64 KiB chunk keeps up
    // to 256 KiB waiting. The loop stops once the client closes and the socket leaves
    // ConnectedState.
    auto more = [this, socket, chunk, ahead] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < ahead) {
            socket->write(chunk);
            endlessBytesSent += chunk.size();
        }
    };
    // Each bytesWritten signal refills the queue, and this connection lasts as long as the socket
    // does.
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    // The first fill happens at once, because bytesWritten only fires after something has been
    // written.
    more();
}

// Any malformed part (no following delimiter, or no blank line after its headers) makes the whole
// result empty rather than partial.
QList<LoopbackHttpServer::FormPart> LoopbackHttpServer::FormParts(const Request& request)
{
    const QByteArray type = request.headers.value("content-type");
    const int at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    // 9 is the length of "boundary=". Surrounding double quotes are stripped next, so
    // boundary="b1" yields b1.
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;

    QList<FormPart> parts;
    const QByteArray& body = request.body;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // "--" right after a delimiter marks the closing one: "--b1--" ends the list.
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        // A part ends at the CRLF before the next delimiter, so that CRLF is not part of the
        // part's body.
        const int next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return {};
        const QByteArray part = body.mid(pos, next - pos);
        const int headEnd = part.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return {};
        FormPart formPart;
        for (const QByteArray& line : part.left(headEnd).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                formPart.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        formPart.body = part.mid(headEnd + 4);
        parts.append(formPart);
        // The position moves past the CRLF to the start of the next delimiter. Adding
        // delimiter.size() at the top of the loop then lands just after it.
        pos = next + 2;
    }
    return parts;
}
