#ifndef BENCH_BENCHFIGURES_H
#define BENCH_BENCHFIGURES_H

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

#include <sys/resource.h>
#include <time.h>

// The figures the benchmarks print, and the reading of their numeric options.

// The process's peak resident set so far, in KB; 0 when it cannot be read.
inline long PeakRssKb()
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return usage.ru_maxrss;
}

// CPU time the calling thread has used, in milliseconds.
inline double ThreadCpuMs()
{
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The size of the files in the folder (not in its subfolders), in bytes.
inline qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

// Milliseconds with two decimals.
inline QString Ms(double ms)
{
    return QString::number(ms, 'f', 2);
}

// A message handler for the benchmarks: scenes report every page they build,
// the offscreen platform every size hint, and a benchmark does not want the
// noise. Only critical and fatal messages reach stderr.
inline void QuietDebug(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(context)
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    QTextStream(stderr) << message << '\n';
}

#endif // BENCH_BENCHFIGURES_H
