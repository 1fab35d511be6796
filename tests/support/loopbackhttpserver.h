#ifndef LOOPBACKHTTPSERVER_H
#define LOOPBACKHTTPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 at a free port, for tests of the
// program's HTTP clients. Each request is recorded and answered from the
// response routed to its path (404 for other paths); every answer closes
// the connection. A route may instead compute its answer from the request,
// and answers may be held until several requests have arrived and then sent
// in an order of the test's choosing.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // false: no Content-Length, the body ends when the connection closes.
        bool contentLength = true;
        // Never answers and keeps the connection open.
        bool silent = false;
        // Closes the connection without an answer.
        bool drop = false;
        // The body is sent again and again, without a length, until the
        // client closes the connection.
        bool endless = false;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        // The path with its query, as requested.
        QByteArray target;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    struct FormPart
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 at that port; 0 picks a free one.
    bool Start(quint16 port = 0);
    QString Url(const QString& path) const;
    void Route(const QByteArray& path, const Response& response);
    // The answer to each request of that path is what the handler returns.
    void Route(const QByteArray& path, const Handler& handler);
    // The order in which held requests are answered: indices into the held
    // requests, which are in order of arrival.
    using AnswerOrder = std::function<QList<int>(const QList<Request>& held)>;
    // Answers nothing until `count` requests have arrived, then answers those
    // in `order` (empty: the last arrived first). Later requests are answered
    // at once. Qt's client keeps at most six requests to one host in flight,
    // so hold no more than six.
    void HoldAnswers(int count, const QList<int>& order = {});
    void HoldAnswers(int count, const AnswerOrder& order);
    QList<Request> Requests() const { return requests; }
    void ClearRequests() { requests.clear(); }

    static Response Reply(int status, const QByteArray& body,
                          const QList<QPair<QByteArray, QByteArray>>& headers = {});
    static Response Redirect(const QByteArray& location);
    static Response Silent();
    static Response Drop();
    // A 200 answer whose body never ends: chunk after chunk of that text.
    static Response Endless(const QByteArray& chunk = QByteArray(64 * 1024, 'x'));
    // Body bytes sent so far by endless answers.
    qint64 EndlessBytesSent() const { return endlessBytesSent; }

    // The parts of a multipart/form-data request; empty when it is none.
    static QList<FormPart> FormParts(const Request& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    void releaseHeld();
    void sendEndless(QTcpSocket* socket, const QByteArray& chunk);

    QTcpServer* server;
    QHash<QByteArray, Response> routes;
    QHash<QByteArray, Handler> handlers;
    struct Held
    {
        QPointer<QTcpSocket> socket;
        Request request;
    };
    int holdCount = 0;
    AnswerOrder holdOrder;
    QList<Held> heldAnswers;
    struct Pending
    {
        QByteArray buffer;
        int headEnd = -1;
        int length = 0;
        Request request;
    };
    QHash<QTcpSocket*, Pending> pending;
    QList<Request> requests;
    qint64 endlessBytesSent = 0;
};

#endif // LOOPBACKHTTPSERVER_H
