#ifndef LOCALZONE_H
#define LOCALZONE_H

#include <QByteArray>

// Sets the process's local time zone (the TZ variable, e.g. "CST-8" for
// UTC+8 or "UTC0") for the lifetime of the object, then restores it.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray& tz);
    ~LocalZone();

private:
    bool hadZone;
    QByteArray oldZone;

    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;
};

#endif // LOCALZONE_H
