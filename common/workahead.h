#ifndef WORKAHEAD_H
#define WORKAHEAD_H

#include <QAtomicInt>
#include <QMutex>
#include <QSharedPointer>
#include <QWaitCondition>

#include <functional>

// Work started on a worker thread ahead of the moment its result is needed,
// done exactly once: by the worker, or by the first who waits for it before
// the worker has begun (so that a busy pool never leaves anyone waiting on
// work nobody does). What Work writes is seen by whoever Wait returns to.
class WorkAhead
{
public:
    WorkAhead() = default;
    virtual ~WorkAhead();
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Hands it to the application's thread pool.
    static void Start(const QSharedPointer<WorkAhead>& work);

    // Does it here unless it has begun elsewhere.
    void Run();
    // Returns once it is done, doing it here when it has not begun.
    void Wait();
    bool IsDone();

protected:
    virtual void Work() = 0;

private:
    QAtomicInt started;
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
};

// Does work(from, to) for every piece of [0, count), pieceSize items each
// (the last may be shorter), on this thread and on up to threads - 1 of the
// application's pool at once; each thread takes the next piece until none
// is left, so pieces that differ in cost keep every thread busy. Returns
// when all are done; with a busy pool this thread does them all. What the
// pieces write is seen here once it returns.
void RunInPieces(int count, int pieceSize, int threads, const std::function<void(int from, int to)>& work);

#endif // WORKAHEAD_H
