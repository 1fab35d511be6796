/*
 * Runs work on pool threads, with the caller able to take it over. WorkAhead does its Work once,
 * whoever calls Run first. RunInPieces lets the caller and pool helpers pull pieces from a shared
 * counter until none remain.
 */
#include "common/workahead.h"

#include <QRunnable>
#include <QThreadPool>

WorkAhead::~WorkAhead() = default;

void WorkAhead::Start(const QSharedPointer<WorkAhead>& work)
{
    QThreadPool::globalInstance()->start(QRunnable::create([work]() { work->Run(); }));
}

void WorkAhead::Run()
{
    // Only the first caller flips started from 0 to 1; later ones return at once, and Wait then
    // blocks until done.
    if (!started.testAndSetOrdered(0, 1))
        return;
    Work();
    QMutexLocker lock(&mutex);
    done = true;
    finished.wakeAll();
}

void WorkAhead::Wait()
{
    Run();
    QMutexLocker lock(&mutex);
    while (!done)
        finished.wait(&mutex);
}

bool WorkAhead::IsDone()
{
    QMutexLocker lock(&mutex);
    return done;
}

namespace {

class PieceRun
{
public:
    PieceRun(int count, int pieceSize, const std::function<void(int, int)>& work)
        : count(count), pieceSize(pieceSize), pieces((count + pieceSize - 1) / pieceSize), work(work)
    {
    }

    void Run()
    {
        for (int piece = next.fetchAndAddOrdered(1); piece < pieces; piece = next.fetchAndAddOrdered(1)) {
            // Count 10 with piece size 4 gives 3 pieces, and piece 2 covers [8, 10).
            work(piece * pieceSize, qMin(count, (piece + 1) * pieceSize));
            QMutexLocker lock(&mutex);
            if (++done == pieces)
                finished.wakeAll();
        }
    }

    void Wait()
    {
        QMutexLocker lock(&mutex);
        while (done < pieces)
            finished.wait(&mutex);
    }

    int Pieces() const { return pieces; }

private:
    const int count;
    const int pieceSize;
    const int pieces;
    const std::function<void(int, int)> work;
    QAtomicInt next;
    QMutex mutex;
    QWaitCondition finished;
    int done = 0;
};

} // namespace

void RunInPieces(int count, int pieceSize, int threads, const std::function<void(int from, int to)>& work)
{
    if (count <= 0)
        return;
    pieceSize = qMax(1, pieceSize);
    // Shared, so a helper that the pool starts late still finds the run alive and simply takes no
    // piece.
    const QSharedPointer<PieceRun> run = QSharedPointer<PieceRun>::create(count, pieceSize, work);
    // The caller counts as one thread: threads 4 over 3 pieces starts 2 helpers, and threads 1 or
    // less starts none.
    const int helpers = qMin(threads, run->Pieces()) - 1;
    for (int t = 0; t < helpers; ++t)
        QThreadPool::globalInstance()->start(QRunnable::create([run]() { run->Run(); }));
    run->Run();
    run->Wait();
}
