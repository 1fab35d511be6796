#ifndef APPINFO_H
#define APPINFO_H

#include <QString>

// The program's own name and version, as the build gives them.
class AppInfo
{
public:
    // "tavro"
    static QString ProductName();
    // The project version, e.g. "0.1".
    static QString Version();
};

#endif // APPINFO_H
