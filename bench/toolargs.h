#ifndef BENCH_TOOLARGS_H
#define BENCH_TOOLARGS_H

#include "common/filesizesignal.h"
#include "common/writetarget.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>

// The command line of the tools in build/bin, read before any application
// object exists, so that asking for the usage or mistyping an option needs
// no display and opens no window:
//   --help or -h       the usage on standard output, exit 0
//   a bad argument     the usage on standard error, exit 2
// An option takes its value from the next argument; an argument that does
// not begin with "-" is an operand (a file, a folder). Files that do not
// open and runs with failures are the tool's own to report (exit 1); so is
// a write that fails, also past the file size limit (ulimit -f), which would
// otherwise end the tool by its signal: made first thing in every tool,
// ToolArgs has that signal ignored.
class ToolArgs
{
public:
    // usage: the whole text --help prints, its first line "usage: ...".
    explicit ToolArgs(const char* usage)
        : usage(QString::fromUtf8(usage))
    {
        IgnoreFileSizeSignal();
    }

    void Flag(const char* name, bool* value)
    {
        options.append({QLatin1String(name), false, [value](const QString&) {
                            *value = true;
                            return true;
                        }});
    }

    void Text(const char* name, QString* value)
    {
        options.append({QLatin1String(name), true, [value](const QString& text) {
                            *value = text;
                            return !text.isEmpty();
                        }});
    }

    // An option that may be given again: each value in the order given.
    void Texts(const char* name, QStringList* values)
    {
        options.append({QLatin1String(name), true, [values](const QString& text) {
                            values->append(text);
                            return !text.isEmpty();
                        }});
    }

    void Number(const char* name, double min, double max, double* value)
    {
        options.append({QLatin1String(name), true, [=](const QString& text) {
                            bool ok = false;
                            const double number = text.toDouble(&ok);
                            if (!ok || number < min || number > max)
                                return false;
                            *value = number;
                            return true;
                        }});
    }

    void Count(const char* name, int min, int max, int* value)
    {
        options.append({QLatin1String(name), true, [=](const QString& text) {
                            bool ok = false;
                            const int number = text.toInt(&ok);
                            if (!ok || number < min || number > max)
                                return false;
                            *value = number;
                            return true;
                        }});
    }

    // -1: the tool goes on with Operands(); otherwise the code to exit
    // with, the usage already printed. maxOperands < 0: no limit.
    int Parse(int argc, char** argv, int minOperands, int maxOperands)
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        for (const QString& arg : args) {
            if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                QTextStream(stdout) << usage;
                return 0;
            }
        }
        for (int i = 0; i < args.size(); ++i) {
            const QString& arg = args[i];
            if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
                operands << arg;
                continue;
            }
            const Option* option = Find(arg);
            if (option == nullptr)
                return UsageError(QStringLiteral("unknown option ") + arg);
            QString value;
            if (option->takesValue) {
                if (++i >= args.size())
                    return UsageError(arg + QStringLiteral(" needs a value"));
                value = args[i];
            }
            if (!option->take(value))
                return UsageError(QStringLiteral("bad value for ") + arg + QStringLiteral(": ") + value);
        }
        if (operands.size() < minOperands)
            return UsageError(minOperands == 1 ? QStringLiteral("no file given") : QStringLiteral("too few arguments"));
        if (maxOperands >= 0 && operands.size() > maxOperands)
            return UsageError(QStringLiteral("too many arguments"));
        return -1;
    }

    QStringList Operands() const { return operands; }

    // The usage on standard error after the reason; returns 2.
    int UsageError(const QString& reason) const
    {
        QTextStream err(stderr);
        err << reason << '\n' << usage;
        return 2;
    }

private:
    struct Option
    {
        QString name;
        bool takesValue;
        std::function<bool(const QString&)> take;
    };

    const Option* Find(const QString& name) const
    {
        for (const Option& option : options) {
            if (option.name == name)
                return &option;
        }
        return nullptr;
    }

    QString usage;
    QList<Option> options;
    QStringList operands;
};

// Makes the output folder when it is missing; false, with the reason on
// standard error, when it cannot be made.
inline bool MakeOutputFolder(const QString& dir)
{
    if (dir.isEmpty() || QDir().mkpath(dir))
        return true;
    QTextStream(stderr) << "cannot create the folder " << dir << '\n';
    return false;
}

// The folder of an output file, made when it is missing.
inline bool MakeFolderOf(const QString& file)
{
    return MakeOutputFolder(QFileInfo(file).absolutePath());
}

// Why nothing may be written at the path (something is there that is no
// ordinary file); empty when a file may be.
inline QString OutputTargetProblem(const QString& file)
{
    switch (WriteTargetAt(file)) {
    case WriteTarget::FileOrNothing:
        return QString();
    case WriteTarget::Folder:
        return QStringLiteral("a folder, not an ordinary file");
    case WriteTarget::Device:
        return QStringLiteral("a device, not an ordinary file");
    case WriteTarget::Pipe:
        return QStringLiteral("a pipe, not an ordinary file");
    case WriteTarget::Socket:
        return QStringLiteral("a socket, not an ordinary file");
    case WriteTarget::Other:
        break;
    }
    return QStringLiteral("not an ordinary file");
}

// Refuses an output path where no ordinary file can be, with "cannot write
// FILE: REASON" on standard error; true when a file may be written there.
inline bool OutputMayBeWritten(const QString& file)
{
    const QString problem = OutputTargetProblem(file);
    if (problem.isEmpty())
        return true;
    QTextStream(stderr) << "cannot write " << file << ": " << problem << '\n';
    return false;
}

// Writes the bytes to the file whole or not at all (an existing file stays
// as it was); false, with "cannot write FILE: REASON" on standard error, when
// it could not: no room, the file size limit, no permission, something there
// that is no ordinary file (a device, a pipe: left alone).
inline bool WriteOutputFile(const QString& file, const QByteArray& bytes)
{
    if (!OutputMayBeWritten(file))
        return false;
    QSaveFile out(file);
    // Unbuffered: a short write shows at once, not as a cut file in commit().
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A write that stops at the limit is short but no error; the next one
    // fails and says why.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 count = out.write(bytes.constData() + done, bytes.size() - done);
        ok = count > 0;
        done += count;
    }
    if (ok && out.commit())
        return true;
    QTextStream(stderr) << "cannot write " << file << ": " << out.errorString() << '\n';
    return false;
}

// A picture file in the format its suffix names (PNG when it names none we
// write), through WriteOutputFile.
inline bool SaveOutputImage(const QImage& image, const QString& file)
{
    QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    if (format != "jpg" && format != "jpeg" && format != "bmp")
        format = "png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.constData())) {
        QTextStream(stderr) << "cannot write " << file << ": the picture does not encode\n";
        return false;
    }
    return WriteOutputFile(file, bytes);
}

// A name for the output of every input file: its path below the inputs'
// common folder, without suffix, "/" written "_"; a name met twice gets
// "~2", "~3", ...
inline QHash<QString, QString> OutputNames(const QStringList& files)
{
    QStringList common;
    for (int i = 0; i < files.size(); ++i) {
        const QStringList folders = QFileInfo(files[i]).absoluteDir().absolutePath().split(QLatin1Char('/'));
        if (i == 0) {
            common = folders;
            continue;
        }
        int same = 0;
        while (same < common.size() && same < folders.size() && common[same] == folders[same])
            ++same;
        common = common.mid(0, same);
    }
    const QDir base(common.join(QLatin1Char('/')) + QLatin1Char('/'));
    QHash<QString, QString> names;
    QSet<QString> used;
    for (const QString& file : files) {
        if (names.contains(file))
            continue;
        const QFileInfo info(file);
        QString name = base.relativeFilePath(info.absoluteDir().filePath(info.completeBaseName()));
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        QString unique = name;
        for (int n = 2; used.contains(unique); ++n)
            unique = QStringLiteral("%1~%2").arg(name).arg(n);
        used.insert(unique);
        names.insert(file, unique);
    }
    return names;
}

#endif // BENCH_TOOLARGS_H
