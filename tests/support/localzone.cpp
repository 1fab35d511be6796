/*
 * Swaps TZ for the object's lifetime; tzset() makes the C library re-read it after each change.
 */
#include "localzone.h"

#include <time.h>

LocalZone::LocalZone(const QByteArray& tz)
    : hadZone(qEnvironmentVariableIsSet("TZ")), oldZone(qgetenv("TZ"))
{
    qputenv("TZ", tz);
    tzset();
}

LocalZone::~LocalZone()
{
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
}
