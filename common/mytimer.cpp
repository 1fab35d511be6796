/*
 * The start time stays null until Start runs, which is how GetSpanMS recognises a timer never
 * started.
 */
#include "common/mytimer.h"

MyTimer::MyTimer() {}

MyTimer::MyTimer(bool start)
{
    if (start)
        Start();
}

void MyTimer::Start()
{
    startTime = QTime::currentTime();
}

int MyTimer::GetSpanMS() const
{
    if (startTime.isNull())
        return 0;
    return startTime.msecsTo(QTime::currentTime());
}
