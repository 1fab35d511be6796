#ifndef LOOPBACKHTTPSERVER_H
#define LOOPBACKHTTPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 at a free port, for tests of the
// program's HTTP clients. Each request is recorded and answered from the
// response routed to its path (404 for other paths); every answer closes
// the connection.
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

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool Start();
    QString Url(const QString& path) const;
    void Route(const QByteArray& path, const Response& response);
    QList<Request> Requests() const { return requests; }
    void ClearRequests() { requests.clear(); }

    static Response Reply(int status, const QByteArray& body,
                          const QList<QPair<QByteArray, QByteArray>>& headers = {});
    static Response Redirect(const QByteArray& location);
    static Response Silent();
    static Response Drop();

    // The parts of a multipart/form-data request; empty when it is none.
    static QList<FormPart> FormParts(const Request& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* server;
    QHash<QByteArray, Response> routes;
    struct Pending
    {
        QByteArray buffer;
        int headEnd = -1;
        int length = 0;
        Request request;
    };
    QHash<QTcpSocket*, Pending> pending;
    QList<Request> requests;
};

#endif // LOOPBACKHTTPSERVER_H
