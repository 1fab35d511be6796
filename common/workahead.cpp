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
