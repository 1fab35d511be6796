#ifndef APPLOG_H
#define APPLOG_H

#include <QString>

// The application log "diVareraLog.txt" in the per-user data folder, begun
// afresh on each run.
class AppLog
{
public:
    AppLog();
    // Appends message + " yyyy-MM-dd hh:mm:ss" and CR LF; a line that cannot
    // be written is dropped.
    static void Log(const QString& message);
    // The file the log writes to.
    static QString LogFilePath();
};

#endif // APPLOG_H
