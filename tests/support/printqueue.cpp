#include "support/printqueue.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <cups/ipp.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Daemon = QStringLiteral("/usr/sbin/cupsd");
const QString Backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString Ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
// cups-pdf reads the settings of queue cups-pdf:/NAME only from here.
const QString CupsPdfConfigDir = QStringLiteral("/etc/cups");

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

PrintQueue::PrintQueue()
{
    socket = dir.filePath(QStringLiteral("cups.sock"));
}

PrintQueue::~PrintQueue()
{
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(10000)) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }
    for (const QString& queue : queues)
        QFile::remove(QueueConfigPath(queue));
}

bool PrintQueue::Start()
{
    // Before anything else: the clients read it once, on their first call.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // The default printer is the scheduler's, not the user's or the machine's.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qputenv("CUPS_SERVERROOT", dir.path().toLocal8Bit());
    // The user's own lpoptions: the test's, not the account's.
    QDir().mkpath(dir.filePath(QStringLiteral("home/.cups")));
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());

    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    for (const QString& path : {Daemon, Backend, Ppd}) {
        if (!QFileInfo::exists(path)) {
            error = path + QStringLiteral(" is missing (packages cups and printer-driver-cups-pdf)");
            return false;
        }
    }
    if (geteuid() != 0) {
        error = QStringLiteral("the cups-pdf backend prints only for a scheduler running as root");
        return false;
    }

    // Filters run as the scheduler's unprivileged user: they must reach the
    // folders.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir root(dir.path());
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "ppd"})
        root.mkpath(QLatin1String(sub));
    ::chmod(dir.filePath(QStringLiteral("tmp")).toLocal8Bit().constData(), 01777);

    const QString daemonConf = dir.filePath(QStringLiteral("cupsd.conf"));
    const QString filesConf = dir.filePath(QStringLiteral("cups-files.conf"));
    const bool written =
        WriteText(daemonConf, QStringLiteral("Listen %1\n"
                                             "LogLevel info\n"
                                             "Browsing Off\n"
                                             "DefaultAuthType None\n"
                                             "WebInterface No\n"
                                             "PreserveJobFiles Yes\n"
                                             // Each job's record is written as it changes.
                                             "DirtyCleanInterval 0\n"
                                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             "<Policy default>\n"
                                             "  JobPrivateAccess all\n  JobPrivateValues none\n"
                                             "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                             "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                             "</Policy>\n")
                                  .arg(socket))
        && WriteText(filesConf, QStringLiteral("ServerRoot %1\n"
                                               "RequestRoot %1/spool\n"
                                               "CacheDir %1/cache\n"
                                               "StateDir %1/state\n"
                                               "TempDir %1/tmp\n"
                                               "ErrorLog %1/log/error_log\n"
                                               "AccessLog %1/log/access_log\n"
                                               "PageLog %1/log/page_log\n"
                                               "SystemGroup root\n"
                                               "FileDevice Yes\n")
                                    .arg(dir.path()));
    if (!written) {
        error = QStringLiteral("cannot write the scheduler's settings");
        return false;
    }

    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.setStandardOutputFile(dir.filePath(QStringLiteral("log/daemon_out")));
    // Under timeout, which passes our stop on: a test that crashes leaves
    // no scheduler behind for longer than a test may run.
    daemon.start(QStringLiteral("timeout"), {QStringLiteral("--kill-after=10"), QStringLiteral("900"), Daemon,
                                             QStringLiteral("-f"), QStringLiteral("-c"), daemonConf,
                                             QStringLiteral("-s"), filesConf});
    if (!daemon.waitForStarted(10000)) {
        error = QStringLiteral("cupsd did not start: ") + daemon.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        if (daemon.state() == QProcess::NotRunning) {
            error = QStringLiteral("cupsd ended at once:\n") + Log();
            return false;
        }
        QString output;
        if (QFileInfo::exists(socket) && Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &output)
            && output.contains(QStringLiteral("is running")))
            return true;
        QThread::msleep(100);
    }
    error = QStringLiteral("cupsd did not answer within 15 s:\n") + Log();
    return false;
}

QString PrintQueue::OutDir(const QString& queue) const
{
    return dir.filePath(QStringLiteral("out-") + queue);
}

QString PrintQueue::QueueConfigPath(const QString& queue) const
{
    return CupsPdfConfigDir + QStringLiteral("/cups-pdf-") + queue + QStringLiteral(".conf");
}

bool PrintQueue::AddQueue(const QString& name, Driver driver)
{
    // The filters make the copies; a grey printer says it is one.
    QString ppd;
    if (driver != Driver::Raw) {
        QString text = ReadText(Ppd);
        text.replace(QStringLiteral("*ColorDevice:"), QStringLiteral("*cupsManualCopies: True\n*ColorDevice:"));
        if (driver == Driver::ColourModels || driver == Driver::ColourModelsGreyDefault) {
            const QString fallback = driver == Driver::ColourModels ? QStringLiteral("color") : QStringLiteral("grayscale");
            text.replace(QStringLiteral("*OpenUI *PageSize"),
                         QStringLiteral("*OpenUI *ColorModel/Color: PickOne\n"
                                        "*OrderDependency: 10 AnySetup *ColorModel\n"
                                        "*DefaultColorModel: %1\n"
                                        "*ColorModel color/Color: \"\"\n"
                                        "*ColorModel grayscale/Black and White: \"\"\n"
                                        "*CloseUI: *ColorModel\n"
                                        "*OpenUI *PageSize")
                             .arg(fallback));
        }
        if (driver == Driver::Grey) {
            text.replace(QRegularExpression(QStringLiteral("\\*ColorDevice:\\s*True")), QStringLiteral("*ColorDevice: False"));
            text.replace(QRegularExpression(QStringLiteral("\\*DefaultColorSpace:\\s*RGB")),
                         QStringLiteral("*DefaultColorSpace: Gray"));
        }
        ppd = dir.filePath(QStringLiteral("ppd/") + name + QStringLiteral(".ppd"));
        const bool models = (driver != Driver::ColourModels && driver != Driver::ColourModelsGreyDefault)
                            || text.contains(QLatin1String("*DefaultColorModel"));
        if (!text.contains(QLatin1String("cupsManualCopies")) || !models || !WriteText(ppd, text)) {
            error = QStringLiteral("cannot write the driver of ") + name;
            return false;
        }
    }
    QDir().mkpath(OutDir(name));
    QDir().mkpath(dir.filePath(QStringLiteral("cups-pdf-spool")));
    // Label 2: every file is named after its job, so no job overwrites another.
    if (!WriteText(QueueConfigPath(name), QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\n"
                                                         "LogType 3\nLabel 2\nGrp root\n")
                                              .arg(OutDir(name), dir.filePath(QStringLiteral("cups-pdf-spool")),
                                                   dir.filePath(QStringLiteral("log"))))) {
        error = QStringLiteral("cannot write ") + QueueConfigPath(name);
        return false;
    }
    queues << name;
    QStringList args{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + name};
    if (ppd.isEmpty())
        args << QStringLiteral("-m") << QStringLiteral("raw");
    else
        args << QStringLiteral("-P") << ppd;
    return Admit(name, args);
}

bool PrintQueue::AddDriverQueue(const QString& name, const QString& ppd)
{
    if (!QFileInfo::exists(ppd)) {
        error = ppd + QStringLiteral(" is missing (package cups-filters)");
        return false;
    }
    return Admit(name, {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                        QUrl::fromLocalFile(OutDir(name)).toString(), QStringLiteral("-P"), ppd});
}

bool PrintQueue::Admit(const QString& name, const QStringList& args)
{
    QString output;
    if (!Run(QStringLiteral("lpadmin"), args, &output)) {
        error = QStringLiteral("lpadmin refused the queue %1: %2").arg(name, output);
        return false;
    }
    return true;
}

QByteArray PrintQueue::Output(const QString& name) const
{
    QFile file(OutDir(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PrintQueue::RemoveQueue(const QString& name)
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool PrintQueue::SetDefault(const QString& name)
{
    // A queue just added may not take the part yet: asked again until the
    // scheduler says it has it (bounded).
    for (int i = 0; i < 50; ++i) {
        QString output;
        if (!Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}))
            return false;
        if (Run(QStringLiteral("lpstat"), {QStringLiteral("-d")}, &output) && output.trimmed().endsWith(QLatin1Char(' ') + name))
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool PrintQueue::Reject(const QString& name)
{
    return Run(QStringLiteral("cupsreject"), {name});
}

bool PrintQueue::SetQueueDefault(const QString& name, const QString& option)
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-o"), option});
}

bool PrintQueue::AddOptionLine(const QString& path, const QString& name, const QString& option)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append)
           && file.write(QStringLiteral("Dest %1 %2\n").arg(name, option).toUtf8()) > 0;
}

bool PrintQueue::SetUserOption(const QString& name, const QString& option)
{
    return AddOptionLine(dir.filePath(QStringLiteral("home/.cups/lpoptions")), name, option);
}

bool PrintQueue::SetMachineOption(const QString& name, const QString& option)
{
    return AddOptionLine(dir.filePath(QStringLiteral("lpoptions")), name, option);
}

bool PrintQueue::ChooseWithLpoptions(const QString& name, const QStringList& options)
{
    QStringList args{QStringLiteral("-p"), name};
    for (const QString& option : options)
        args << QStringLiteral("-o") << option;
    if (!Run(QStringLiteral("lpoptions"), args))
        return false;
    // The user's own file, the test's home's.
    const QString path = dir.filePath(QStringLiteral("home/.cups/lpoptions"));
    QString text = ReadText(path);
    text.replace(QRegularExpression(QStringLiteral("^Default(?=\\s)"), QRegularExpression::MultilineOption),
                 QStringLiteral("Dest"));
    return text.contains(QStringLiteral("Dest %1 ").arg(name)) && WriteText(path, text);
}

bool PrintQueue::PrintWithLp(const QString& name, const QString& file)
{
    return Run(QStringLiteral("lp"), {QStringLiteral("-d"), name, file});
}

QMap<QString, QString> PrintQueue::JobAttributes(const QString& document) const
{
    // d<job>-<document> beside c<job>, the scheduler's record of the job.
    QMap<QString, QString> attributes;
    const QString name = QFileInfo(document).fileName();
    QFile control(QFileInfo(document).dir().filePath(QLatin1Char('c') + name.mid(1, name.indexOf(QLatin1Char('-')) - 1)));
    if (!control.open(QIODevice::ReadOnly))
        return attributes;
    ipp_t* record = ippNew();
    if (ippReadFile(control.handle(), record) == IPP_STATE_DATA) {
        for (ipp_attribute_t* attribute = ippFirstAttribute(record); attribute != nullptr;
             attribute = ippNextAttribute(record)) {
            if (ippGetGroupTag(attribute) != IPP_TAG_JOB || ippGetName(attribute) == nullptr)
                continue;
            QByteArray text(ippAttributeString(attribute, nullptr, 0) + 1, '\0');
            ippAttributeString(attribute, text.data(), size_t(text.size()));
            attributes.insert(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(text.constData()));
        }
    }
    ippDelete(record);
    return attributes;
}

QString PrintQueue::ClientOption(const QString& name, const QString& option)
{
    QString output;
    if (!Run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), name}, &output))
        return QString();
    // name=value pairs, a value with blanks quoted.
    const QRegularExpression pair(QStringLiteral("(?:^|\\s)") + QRegularExpression::escape(option)
                                  + QStringLiteral("=('[^']*'|\"[^\"]*\"|\\S*)"));
    const QRegularExpressionMatch match = pair.match(output);
    return match.hasMatch() ? match.captured(1).remove(QLatin1Char('\'')).remove(QLatin1Char('"')) : QString();
}

QStringList PrintQueue::Pdfs(const QString& queue) const
{
    QFileInfoList files = QDir(OutDir(queue)).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& file : files)
        paths << file.filePath();
    return paths;
}

QStringList PrintQueue::SentDocuments() const
{
    // d<job number>-<document number>, the number in five digits or more.
    QStringList names = QDir(dir.filePath(QStringLiteral("spool"))).entryList({QStringLiteral("d*-001")}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(1, a.indexOf(QLatin1Char('-')) - 1).toInt() < b.mid(1, b.indexOf(QLatin1Char('-')) - 1).toInt();
    });
    QStringList paths;
    for (const QString& name : names)
        paths << dir.filePath(QStringLiteral("spool/") + name);
    return paths;
}

bool PrintQueue::WaitIdle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QString output;
        if (Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &output) && output.trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

QStringList PrintQueue::WaitForPdfs(const QString& queue, int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && Pdfs(queue).size() < count)
        QThread::msleep(100);
    WaitIdle(qMax(0, int(timeoutMs - clock.elapsed())));
    return Pdfs(queue);
}

QString PrintQueue::Log() const
{
    return ReadText(dir.filePath(QStringLiteral("log/error_log"))).right(3000)
           + ReadText(dir.filePath(QStringLiteral("log/daemon_out"))).right(1000);
}

bool PrintQueue::Run(const QString& program, const QStringList& args, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    if (output != nullptr)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
