#ifndef OCRTHREADDEAL_H
#define OCRTHREADDEAL_H

#include <QThread>

#include <atomic>

// A job done in steps on a worker thread.
class ThreadCallback
{
public:
    virtual ~ThreadCallback() = default;
    // One step of work; done is set when nothing is left.
    virtual void Deal(bool& done) = 0;
};

// A thread that repeats its job's step until the job is done or a stop is
// asked for; a stop takes effect between two steps, so a step is never cut.
class OcrThreadDeal : public QThread
{
public:
    explicit OcrThreadDeal(QObject* parent = nullptr);
    // Stops between steps and waits: a running thread is never destroyed.
    ~OcrThreadDeal() override;

    // Not owned; must outlive the run.
    void SetCallback(ThreadCallback* job) { callback = job; }
    // No further step starts; wait() then returns once the current one ends.
    void RequestStop() { stopRequested = true; }
    bool IsRunning() const { return running; }

protected:
    void run() override;

private:
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    ThreadCallback* callback = nullptr;
};

#endif // OCRTHREADDEAL_H
