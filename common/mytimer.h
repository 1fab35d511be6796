#ifndef MYTIMER_H
#define MYTIMER_H

#include <QTime>

// A millisecond stopwatch on the time of day.
class MyTimer
{
public:
    MyTimer();
    explicit MyTimer(bool start);

    void Start();
    // Milliseconds since Start(); 0 when never started.
    int GetSpanMS() const;

private:
    QTime startTime;
};

#endif // MYTIMER_H
