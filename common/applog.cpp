/*
 * Appends timestamped lines to one log file held in a file-scope QFile. The file is opened and
 * truncated on the first call, and each later call writes to the already-open file, so every run
 * starts an empty log.
 */
#include "common/applog.h"
#include "common/qthelper.h"

#include <QDateTime>
#include <QFile>

namespace {
QFile logFile;
const char* const logFileName = "diVareraLog.txt";
}

AppLog::AppLog() {}

QString AppLog::LogFilePath()
{
    return QtHelper::GetStanderPath() + QString::fromLatin1(logFileName);
}

void AppLog::Log(const QString& message)
{
    const QString line = message
                         + QDateTime::currentDateTime().toString(
                             QStringLiteral(" yyyy-MM-dd hh:mm:ss\r\n"));
    if (!logFile.isOpen()) {
        logFile.setFileName(LogFilePath());
        // When the open fails, the line is dropped, and the next call tries to open the file
        // again.
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // What the program did is the user's own business, as is the rest
        // of the data folder.
        logFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                               | QFileDevice::WriteUser);
        logFile.seek(logFile.size());
    }
    // Each line is flushed at once, so it is on disk even if the program stops straight after.
    logFile.write(line.toUtf8());
    logFile.flush();
}
