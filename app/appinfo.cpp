/*
 * Supplies the program's name and the version string the build defines.
 */
#include "app/appinfo.h"

QString AppInfo::ProductName()
{
    return QStringLiteral("tavro");
}

QString AppInfo::Version()
{
    return QStringLiteral(TAVRO_VERSION);
}
