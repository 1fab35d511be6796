#ifndef WRITETARGET_H
#define WRITETARGET_H

#include <QFile>
#include <QString>

#include <sys/stat.h>

// What is at a path a file is to be written to. Only an ordinary file (or
// nothing yet) may be written: a file written beside a device or a pipe and
// renamed over it would replace it, and opening a pipe waits for a reader.
// A link counts as what it leads to; one that leads nowhere as nothing.
// Nothing is opened to find out.
enum class WriteTarget { FileOrNothing, Folder, Device, Pipe, Socket, Other };

inline WriteTarget WriteTargetAt(const QString& path)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return WriteTarget::FileOrNothing;
    if (S_ISDIR(status.st_mode))
        return WriteTarget::Folder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return WriteTarget::Device;
    if (S_ISFIFO(status.st_mode))
        return WriteTarget::Pipe;
    if (S_ISSOCK(status.st_mode))
        return WriteTarget::Socket;
    return WriteTarget::Other;
}

#endif // WRITETARGET_H
