/*
 * Computes how long a deferred message has waited, correcting for midnight wrap-around.
 */
#include "view/msginfo.h"

int MsgInfo::WaitedMs() const
{
    int ms = postTime.msecsTo(QTime::currentTime());
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    return ms;
}
