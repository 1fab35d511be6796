#ifndef HANDOVERLISTENER_H
#define HANDOVERLISTENER_H

#include <QAtomicInt>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// What a launch and the running instance say over the channel (the whole
// exchange is told at SingleApplication).
namespace HandoverProtocol {
// Launches' arguments, paths or URLs: anything longer is not a launch of ours.
constexpr int Limit = 64 * 1024;
QByteArray FramedMessage(const QStringList& arguments);
QByteArray TakenAnswer();
QByteArray WithdrawnNote();
} // namespace HandoverProtocol

// The running instance's end of the channel. It runs on a thread of its own,
// so a launch is answered as soon as its message is whole, whatever the
// window is busy with (opening a long document, closing many tabs); the
// arguments are handed to the window's thread by handedOver, queued.
class HandoverListener : public QObject
{
    Q_OBJECT

public:
    // answered counts the launches this answered as taken; whoever takes
    // handedOver with answeredLaunch set counts them off.
    explicit HandoverListener(QAtomicInt* answered);
    ~HandoverListener() override;

    bool IsListening() const { return listening.loadAcquire() != 0; }

public slots:
    // On the listener's thread. False when the name cannot be listened on.
    bool Listen(const QString& name);
    // No launch is answered from now on: the channel's name is gone, so a
    // later launch finds no instance and becomes one, and a launch not yet
    // answered is hung up on (it then finds none either). Launches already
    // answered still hand their arguments on.
    void Stop();

signals:
    // A launch's arguments, or none when it only raises the window (it sent
    // none, or what it sent was cut short or withdrawn). answeredLaunch: it
    // was answered as taken.
    void handedOver(const QStringList& arguments, bool answeredLaunch);

private:
    void NewConnections();
    // Calls poll now, whenever something reaches the socket or it hangs
    // up, and with waitOver true when a wait in which poll did not start
    // it again ran out.
    void WatchHandover(QLocalSocket* socket, const std::function<void(bool)>& poll);
    // Takes in what reached the socket; the handover is finished when it is
    // complete or, at the end of a wait in which nothing came, with what
    // arrived.
    void PollHandover(QLocalSocket* socket, bool waitOver);
    void FinishHandover(QLocalSocket* socket);
    // A framed message was answered: handed on once the sender hung up
    // without withdrawing it, or stayed on silently past the wait.
    void ConfirmHandover(QLocalSocket* socket, const QStringList& arguments, bool waitOver);

    QAtomicInt* answered;
    QAtomicInt listening;
    QLocalServer* server = nullptr;
};

#endif // HANDOVERLISTENER_H
