#include "app/singleapplication.h"
#include "app/appmain.h"
#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "support/windowloop.h"
#include "view/viewmessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The test program is also the other launches: "--second-instance ARGS..."
// and "--first-instance" run it as a plain launch of the program would,
// with the runtime folder the test gives them; "--program ARGS..." runs the
// program's own main on them.

namespace {
const char* const secondMode = "--second-instance";
const char* const firstMode = "--first-instance";
const char* const programMode = "--program";

// A socket file nobody listens on, as a crashed instance leaves it.
bool makeStaleSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// A listening socket whose queue is full: it never answers a connect.
// Returns the descriptors to close, the listener first; empty on failure.
QList<int> makeBusySocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    QList<int> fds{::socket(AF_UNIX, SOCK_STREAM, 0)};
    if (fds[0] < 0 || ::bind(fds[0], reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(fds[0], 0) != 0)
        return {};
    for (int i = 0; i < 16; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            const bool full = errno == EAGAIN;
            ::close(fd);
            return full ? fds : QList<int>();
        }
        fds << fd;
    }
    return {};
}

// Whether every thread of the process has stopped: a stop signal is taken
// by one of its threads, which then stops the others, so until that thread
// runs (on a busy machine, a while after kill() returned) the others go on.
bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false;
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "tid (name) state ...": the name may hold anything, the state
        // follows its last parenthesis.
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size() || (line.at(close + 2) != 'T' && line.at(close + 2) != 't'))
            return false;
    }
    return true;
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

bool ownerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (QFile::permissions(path) & others) == 0;
}

// The main window with the opener stubbed: a file that is there opens (it
// is recorded), one that is not fails as the program's own opener tells it.
class RecordingWindow : public MainWindow
{
public:
    bool OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                     FormOfdView* after) override
    {
        if (!QFileInfo::exists(path))
            return MainWindow::OpenOfdFile(path, bytes, fileType, after);
        opened << path;
        return true;
    }
    QStringList opened;
};

// A window whose close, before it goes on as the window's own, runs
// whileClosing: a close that keeps the window busy (letting go of many tabs).
class SlowClosingWindow : public RecordingWindow
{
public:
    std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (whileClosing) {
            const std::function<void()> run = whileClosing;
            whileClosing = nullptr;
            run();
        }
        RecordingWindow::closeEvent(event);
    }
};

QString channelIn(const QString& runtimeFolder)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    const QString name = SingleApplication::ChannelName(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    qputenv("XDG_RUNTIME_DIR", saved);
    return name;
}

// This program started as a first instance in the runtime folder; false
// unless it says it listens on that folder's channel.
bool startFirstInstance(QProcess& first, const QString& runtimeFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    first.setProcessEnvironment(environment);
    first.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(firstMode)});
    return first.waitForStarted(20000) && QTest::qWaitFor([&first] { return first.canReadLine(); }, 20000)
           && QString::fromLocal8Bit(first.readLine()).trimmed()
                  == QStringLiteral("listening ") + channelIn(runtimeFolder);
}

int runFirstInstance(int argc, char** argv)
{
    SingleApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.isRunning()) {
        out << "running" << Qt::endl;
        return 2;
    }
    if (!app.IsListening()) {
        out << "alone" << Qt::endl;
        return 0;
    }
    QWidget window;
    app.SetMainWindow(&window);
    QObject::connect(&app, &SingleApplication::signalOpenArguments, &app,
                     [&](const QStringList& arguments) {
                         out << "opened " << arguments.value(1) << Qt::endl;
                         app.quit();
                     });
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    out << "listening " << app.ServerName() << Qt::endl;
    return app.exec();
}
} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

public:
    TestSingleApplication(SingleApplication* app, const QString& runtimeFolder)
        : app(app)
        , runtimeFolder(runtimeFolder)
    {
    }

private slots:
    void initTestCase();
    void init();
    void channelIsPrivateToTheUser();
    void secondLaunchHandsOverAndExits_data();
    void secondLaunchHandsOverAndExits();
    void receivedBytes_data();
    void receivedBytes();
    void framedLaunchOpensOnlyOnceItHeardTheAnswer_data();
    void framedLaunchOpensOnlyOnceItHeardTheAnswer();
    void launchGoneBeforeTheAnswerOpensNothing();
    void silentClientIsReadAfterTheWait();
    void burstOfLaunchesAgainstABusyInstanceLosesNone();
    void launchNotTakenEndsWithFailure_data();
    void launchNotTakenEndsWithFailure();
    void commandLineIsReadWholeBeforeAnythingIsHandedOver_data();
    void commandLineIsReadWholeBeforeAnythingIsHandedOver();
    void staleSocketIsReplaced();
    void busyInstanceKeepsItsChannel();
    void launchAnsweredAsTheWindowEndsOpensInIt_data();
    void launchAnsweredAsTheWindowEndsOpensInIt();
    void launchDuringALongCloseOpensInTheWindow();
    void launchNoWindowTakesOpensAWindowOfItsOwn_data();
    void launchNoWindowTakesOpensAWindowOfItsOwn();

private:
    bool sendRaw(QLocalSocket& socket, const QByteArray& bytes);
    // Reads the instance's answer while its event loop runs.
    bool waitForTaken(QLocalSocket& socket);

    SingleApplication* app;
    QString runtimeFolder;
    QWidget window;
    QStringList opened;
};

void TestSingleApplication::initTestCase()
{
    QVERIFY(!app->isRunning());
    AppResources::Init();
    AppParam::Init();
    app->SetMainWindow(&window);
    connect(app, &SingleApplication::signalOpenArguments, this,
            [this](const QStringList& arguments) {
                QVERIFY(arguments.size() >= 2);
                opened << arguments.mid(1);
            });
}

void TestSingleApplication::init()
{
    opened.clear();
    window.hide();
    // A window a case ended stopped listening.
    app->ResumeListening();
    QVERIFY(app->IsListening());
}

void TestSingleApplication::channelIsPrivateToTheUser()
{
    const QString name = app->ServerName();
    QCOMPARE(QFileInfo(name).absolutePath(), runtimeFolder);
    QVERIFY(QFileInfo::exists(name));
    QVERIFY2(ownerOnly(name), qPrintable(name));
}

void TestSingleApplication::secondLaunchHandsOverAndExits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no argument only raises the window") << QStringList() << QStringList();
    QTest::newRow("relative path made absolute")
        << QStringList{"doc.ofd"} << QStringList{QStringLiteral("%1/doc.ofd")};
    QTest::newRow("every one of several, in order")
        << QStringList{"one.ofd", "sub/two.ofd", "/tmp/three.pdf"}
        << QStringList{QStringLiteral("%1/one.ofd"), QStringLiteral("%1/sub/two.ofd"), QStringLiteral("/tmp/three.pdf")};
    QTest::newRow("absolute path, not ASCII")
        << QStringList{QStringLiteral("/srv/公文/通知 一.ofd")}
        << QStringList{QStringLiteral("/srv/公文/通知 一.ofd")};
    QTest::newRow("URL as given")
        << QStringList{"tavro://http://host/a.ofd&saveurl=http://host/up"}
        << QStringList{QStringLiteral("tavro://http://host/a.ofd&saveurl=http://host/up")};
    QTest::newRow("file URLs with a path from the root as given")
        << QStringList{"file:/srv/a.ofd", "file://localhost/srv/a.ofd", "file://server/srv/a.ofd"}
        << QStringList{"file:/srv/a.ofd", "file://localhost/srv/a.ofd", "file://server/srv/a.ofd"};
    QTest::newRow("file URL with a relative path made absolute")
        << QStringList{"file:sub/a%20b.ofd"} << QStringList{QStringLiteral("file://%1/sub/a%20b.ofd")};
}

void TestSingleApplication::secondLaunchHandsOverAndExits()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QTemporaryDir work;
    QTemporaryDir data;
    QProcess launch;
    launch.setWorkingDirectory(work.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data.path());
    launch.setProcessEnvironment(environment);
    launch.start(QCoreApplication::applicationFilePath(),
                 QStringList{QString::fromLatin1(secondMode)} + arguments);
    // The launch ends once this instance, whose event loop runs meanwhile,
    // took its arguments.
    QTRY_VERIFY_WITH_TIMEOUT(launch.state() == QProcess::NotRunning, 30000);
    QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launch.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(launch.readAllStandardError()),
             QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                 + QStringLiteral(" already running.\n"));

    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    for (QString& path : expected)
        path.replace(QStringLiteral("%1"), work.path());
    QCOMPARE(opened, expected);
    // Nothing of the second launch reached the data folder (log, settings).
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // The running instance keeps its channel.
    QVERIFY(QFileInfo::exists(app->ServerName()));
}

void TestSingleApplication::receivedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // Framed and whole: answered, and the sender hangs up once it heard
    // the answer, as a launch does.
    QTest::addColumn<bool>("answered");

    QTest::newRow("text up to a NUL")
        << QByteArray("/tmp/a.ofd\0rest", 15) << QStringList{"/tmp/a.ofd"} << false;
    QTest::newRow("UTF-8") << QStringLiteral("/tmp/文档.ofd").toUtf8()
                           << QStringList{QStringLiteral("/tmp/文档.ofd")} << false;
    QTest::newRow("empty raises only") << QByteArray() << QStringList() << false;
    QTest::newRow("NUL first raises only") << QByteArray("\0a.ofd", 6) << QStringList() << false;
    QTest::newRow("oversized is dropped") << QByteArray(200 * 1024, 'a') << QStringList() << false;
    const QByteArray framed("\0tavro-open\0", 12);
    QTest::newRow("a launch's arguments") << framed + QByteArray("2\0/tmp/a.ofd\0/tmp/b.pdf\0", 24)
                                          << QStringList{"/tmp/a.ofd", "/tmp/b.pdf"} << true;
    QTest::newRow("a launch's arguments cut short are dropped")
        << framed + QByteArray("2\0/tmp/a.ofd\0/tmp/b", 19) << QStringList() << false;
    QTest::newRow("a launch without arguments raises only")
        << framed + QByteArray("0\0", 2) << QStringList() << true;
}

bool TestSingleApplication::waitForTaken(QLocalSocket& socket)
{
    QByteArray answer;
    return QTest::qWaitFor([&] {
        answer += socket.readAll();
        return answer.contains("taken\n");
    }, 10000);
}

bool TestSingleApplication::sendRaw(QLocalSocket& socket, const QByteArray& bytes)
{
    socket.connectToServer(app->ServerName());
    if (!socket.waitForConnected(5000))
        return false;
    // Written in pieces while the instance, in this same thread, reads; an
    // instance that hangs up on an oversized message ends the writing.
    qint64 written = 0;
    while (written < bytes.size() && socket.state() == QLocalSocket::ConnectedState) {
        const qint64 n = socket.write(bytes.constData() + written,
                                      qMin<qint64>(4096, bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
        socket.flush();
        QCoreApplication::processEvents();
    }
    socket.flush();
    return true;
}

void TestSingleApplication::receivedBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(bool, answered);

    QLocalSocket socket;
    QVERIFY2(sendRaw(socket, bytes), qPrintable(socket.errorString()));
    if (answered)
        QVERIFY(waitForTaken(socket));
    socket.disconnectFromServer();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(opened, expected);
}

// A launch's framed message opens only when the launch can have heard the
// answer: one that wrote that it gave up once it came too late has ended
// with a failure and opens nothing. The window comes up all the same.
void TestSingleApplication::framedLaunchOpensOnlyOnceItHeardTheAnswer_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("heard the answer and hung up") << "hears" << QStringList{"/tmp/a.ofd", "/tmp/b.pdf"};
    QTest::newRow("heard the answer and stays on") << "stays" << QStringList{"/tmp/a.ofd", "/tmp/b.pdf"};
    QTest::newRow("withdrew as the answer came") << "withdraws" << QStringList();
}

void TestSingleApplication::framedLaunchOpensOnlyOnceItHeardTheAnswer()
{
    QFETCH(QString, sender);
    QFETCH(QStringList, expected);
    const QByteArray message = QByteArray("\0tavro-open\0", 12) + QByteArray("2\0/tmp/a.ofd\0/tmp/b.pdf\0", 24);

    QLocalSocket socket;
    socket.connectToServer(app->ServerName());
    QVERIFY2(socket.waitForConnected(5000), qPrintable(socket.errorString()));
    QCOMPARE(socket.write(message), qint64(message.size()));
    QVERIFY(socket.waitForBytesWritten(5000));
    QVERIFY(waitForTaken(socket));
    if (sender == QLatin1String("withdraws")) {
        socket.write("withdrawn\n");
        QVERIFY(socket.waitForBytesWritten(5000));
    }
    if (sender != QLatin1String("stays"))
        socket.disconnectFromServer();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(opened, expected);
}

// A launch that hung up before it could hear the answer (it ended as soon
// as it had written) has ended with a failure: the instance, stopped until
// then, opens nothing of it, and the next launch's file is the first it opens.
void TestSingleApplication::launchGoneBeforeTheAnswerOpensNothing()
{
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    const QString channel = channelIn(otherRuntime.path());
    QProcess first;
    QVERIFY(startFirstInstance(first, otherRuntime.path()));

    QVERIFY(::kill(pid_t(first.processId()), SIGSTOP) == 0);
    QVERIFY(QTest::qWaitFor([&first] { return allThreadsStopped(first.processId()); }, 20000));
    QLocalSocket gone;
    gone.connectToServer(channel);
    const bool connected = gone.waitForConnected(5000);
    const QByteArray message = QByteArray("\0tavro-open\0", 12) + QByteArray("1\0/tmp/gone.ofd\0", 16);
    if (connected) {
        gone.write(message);
        gone.waitForBytesWritten(5000);
        gone.abort();
    }
    QVERIFY(::kill(pid_t(first.processId()), SIGCONT) == 0);
    QVERIFY2(connected, qPrintable(gone.errorString()));

    QLocalSocket later;
    later.connectToServer(channel);
    QVERIFY2(later.waitForConnected(5000), qPrintable(later.errorString()));
    later.write("/tmp/later.ofd");
    QVERIFY(later.waitForBytesWritten(5000));
    later.disconnectFromServer();
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(QString::fromLocal8Bit(first.readAll()).trimmed(), QStringLiteral("opened /tmp/later.ofd"));
}

void TestSingleApplication::silentClientIsReadAfterTheWait()
{
    // The client stays connected: the instance stops waiting for more and
    // takes what arrived.
    QLocalSocket socket;
    QVERIFY2(sendRaw(socket, "/tmp/late.ofd"), qPrintable(socket.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(opened, QStringList{"/tmp/late.ofd"});
}

// Launches that come while the window is busy for longer than each waits
// (opening a long document, one file after another): each is answered at
// once and ends with 0, and every file arrives once the window is back.
void TestSingleApplication::burstOfLaunchesAgainstABusyInstanceLosesNone()
{
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", data.path());
    std::vector<std::unique_ptr<QProcess>> launches;
    QStringList expected;
    for (int i = 0; i < 8; ++i) {
        launches.emplace_back(new QProcess);
        launches.back()->setProcessEnvironment(environment);
        const QString file = QStringLiteral("/tmp/burst-%1.ofd").arg(i);
        expected << file;
        launches.back()->start(QCoreApplication::applicationFilePath(),
                               {QString::fromLatin1(secondMode), QStringLiteral("--take-wait"),
                                QStringLiteral("5000"), file});
    }
    // This thread, the window's, runs no loop until every launch ended.
    for (const auto& launch : launches) {
        QVERIFY(launch->waitForFinished(30000));
        QCOMPARE(launch->exitCode(), 0);
    }
    QCOMPARE(opened, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), expected.size(), 10000);
    opened.sort();
    QCOMPARE(opened, expected);
}

// A launch whose arguments the running instance does not take ends with a
// failure, says why on standard error and opens nothing: the instance
// keeps dropping it without an answer, or the arguments are past what a
// handover holds.
void TestSingleApplication::launchNotTakenEndsWithFailure_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    const QString notTaken = QStringLiteral("the running window did not take the arguments");
    QTest::newRow("dropped unanswered") << "dropping" << QStringList{"/tmp/dropped.ofd"} << notTaken;
    QTest::newRow("too long to hand over")
        << "this" << QStringList{"/tmp/first.ofd", QStringLiteral("/tmp/") + QString(SingleApplication::HandoverLimit, 'x')}
        << QStringLiteral("the arguments are too long to hand over to the running window");
}

void TestSingleApplication::launchNotTakenEndsWithFailure()
{
    QFETCH(QString, instance);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    QLocalServer dropping;
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (instance == QLatin1String("dropping")) {
        QVERIFY(dropping.listen(channelIn(otherRuntime.path())));
        connect(&dropping, &QLocalServer::newConnection, &dropping, [&dropping] {
            while (QLocalSocket* socket = dropping.nextPendingConnection()) {
                socket->waitForReadyRead(1000);
                socket->abort();
                socket->deleteLater();
            }
        });
        environment.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    }
    launch.setProcessEnvironment(environment);
    launch.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(secondMode)} + arguments);
    QTRY_VERIFY_WITH_TIMEOUT(launch.state() == QProcess::NotRunning, 30000);
    QCOMPARE(launch.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(launch.readAllStandardError());
    QVERIFY2(error.contains(said), qPrintable(error));
    // Whole lines saying why it failed; not that the window took it, as
    // a handover that worked says.
    QVERIFY2(!error.contains(QStringLiteral("already running")) && error.endsWith(QLatin1Char('\n'))
                 && !error.contains(QStringLiteral("\n\n")),
             qPrintable(error));
    if (instance == QLatin1String("dropping"))
        return;
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(opened, QStringList());
}

// The program's main, launched while this instance runs: options count
// wherever they stand, before, between or after the files, and "--" ends
// them. A command line with an unknown option, a question answered at once
// and a start without a display hand nothing over; each ends with the code
// the README gives it.
void TestSingleApplication::commandLineIsReadWholeBeforeAnythingIsHandedOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Variables set ("NAME=value") or unset ("NAME") for the launch.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    // A line of what it wrote, on standard output or error.
    QTest::addColumn<QString>("said");
    // The files handed over, "%1" the launch's folder.
    QTest::addColumn<QStringList>("handed");
    const QString usage = QStringLiteral("Usage: tavro [FILE...]\n");
    const QString version = QStringLiteral("tavro %1\n").arg(QCoreApplication::applicationVersion());
    const QString taken = QStringLiteral("already running.\n");
    const QStringList none;
    QTest::newRow("an unknown option before the files")
        << QStringList{"-x", "a.ofd"} << none << 2 << QStringLiteral("tavro: unknown option -x\n") + usage << none;
    QTest::newRow("an unknown option between the files")
        << QStringList{"a.ofd", "--no-such", "b.ofd"} << none << 2
        << QStringLiteral("tavro: unknown option --no-such\n") + usage << none;
    QTest::newRow("an unknown option after the files")
        << QStringList{"a.ofd", "b.ofd", "-x=1"} << none << 2 << QStringLiteral("tavro: unknown option -x=1\n") + usage
        << none;
    QTest::newRow("an option without its value after a file")
        << QStringList{"a.ofd", "-style"} << none << 2 << QStringLiteral("tavro: missing value after") << none;
    QTest::newRow("--help after a file") << QStringList{"a.ofd", "--help"} << none << 0 << usage << none;
    QTest::newRow("-h before a file") << QStringList{"-h", "a.ofd"} << none << 0 << usage << none;
    QTest::newRow("--help before a word") << QStringList{"--help", "extra"} << none << 0 << usage << none;
    QTest::newRow("--version between the files")
        << QStringList{"a.ofd", "--version", "b.ofd"} << none << 0 << version << none;
    QTest::newRow("-v after the files") << QStringList{"a.ofd", "b.ofd", "-v"} << none << 0 << version << none;
    QTest::newRow("a file named like an option after --")
        << QStringList{"--", "-x"} << none << 0 << taken << QStringList{"%1/-x"};
    QTest::newRow("options after -- are files")
        << QStringList{"a.ofd", "--", "--version", "-h", "--"} << none << 0 << taken
        << QStringList{"%1/a.ofd", "%1/--version", "%1/-h", "%1/--"};
    QTest::newRow("a lone dash is a file") << QStringList{"-"} << none << 0 << taken << QStringList{"%1/-"};
    QTest::newRow("Qt's own option between the files")
        << QStringList{"a.ofd", "-style", "fusion", "--reverse", "b.ofd"} << none << 0 << taken
        << QStringList{"%1/a.ofd", "%1/b.ofd"};
    const QString noDisplay = QStringLiteral("tavro: no display to show the window on");
    QTest::newRow("no display named") << QStringList{"a.ofd"}
                                      << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"} << 6
                                      << noDisplay << none;
    QTest::newRow("a display that does not answer")
        << QStringList{"a.ofd"} << QStringList{"DISPLAY=:65000", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"} << 6
        << noDisplay << none;
    QTest::newRow("--help without a display") << QStringList{"a.ofd", "--help"}
                                              << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"} << 0
                                              << usage << none;
}

void TestSingleApplication::commandLineIsReadWholeBeforeAnythingIsHandedOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QStringList, handed);
    QTemporaryDir work;
    QTemporaryDir data;
    QProcessEnvironment launchEnvironment = QProcessEnvironment::systemEnvironment();
    launchEnvironment.insert("XDG_DATA_HOME", data.path());
    for (const QString& variable : qAsConst(environment)) {
        if (variable.contains(QLatin1Char('=')))
            launchEnvironment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        else
            launchEnvironment.remove(variable);
    }
    QProcess launch;
    launch.setWorkingDirectory(work.path());
    launch.setProcessEnvironment(launchEnvironment);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(programMode)} + arguments);
    QTRY_VERIFY_WITH_TIMEOUT(launch.state() == QProcess::NotRunning, 30000);
    const QString output = QString::fromLocal8Bit(launch.readAll());
    QVERIFY2(launch.exitStatus() == QProcess::NormalExit, qPrintable(output));
    QVERIFY2(launch.exitCode() == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(launch.exitCode()).arg(output)));
    QVERIFY2(output.contains(said), qPrintable(output));

    // A plain launch after it: what came before its file is what the
    // launch under test handed over.
    QProcess after;
    after.setWorkingDirectory(work.path());
    after.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(secondMode), QStringLiteral("after.ofd")});
    QTRY_VERIFY_WITH_TIMEOUT(after.state() == QProcess::NotRunning, 30000);
    QCOMPARE(after.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() && opened.last() == work.filePath(QStringLiteral("after.ofd")), 10000);
    for (QString& path : handed)
        path.replace(QStringLiteral("%1"), work.path());
    QCOMPARE(opened, handed << work.filePath(QStringLiteral("after.ofd")));
    // Nothing of it reached the data folder (log, settings).
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestSingleApplication::staleSocketIsReplaced()
{
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    const QString channel = channelIn(otherRuntime.path());
    QVERIFY(channel.startsWith(otherRuntime.path() + "/"));
    QVERIFY(makeStaleSocket(channel));

    QProcess first;
    QVERIFY(startFirstInstance(first, otherRuntime.path()));
    QVERIFY2(ownerOnly(channel), qPrintable(channel));

    QLocalSocket socket;
    socket.connectToServer(channel);
    QVERIFY2(socket.waitForConnected(5000), qPrintable(socket.errorString()));
    socket.write("/tmp/after-crash.ofd");
    socket.flush();
    socket.disconnectFromServer();

    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(first.readAll()).trimmed(),
             QStringLiteral("opened /tmp/after-crash.ofd"));
}

void TestSingleApplication::busyInstanceKeepsItsChannel()
{
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    const QString channel = channelIn(otherRuntime.path());
    const QList<int> busy = makeBusySocket(channel);
    QVERIFY(!busy.isEmpty());
    const ino_t before = inodeOf(channel);

    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    launch.setProcessEnvironment(environment);
    launch.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(firstMode)});
    const bool finished = launch.waitForFinished(20000);
    for (int fd : busy)
        ::close(fd);
    QVERIFY(finished);
    QCOMPARE(QString::fromLocal8Bit(launch.readAllStandardOutput()).trimmed(),
             QStringLiteral("alone"));
    QCOMPARE(launch.exitCode(), 0);
    QCOMPARE(inodeOf(channel), before);
}

// A launch answered as taken has ended as if its files opened: a window
// about to end (its own command line's file did not open and the message
// saying so was closed, or the user closed it) waits for the launch to hand
// them on and shows them, from a launch that hangs up a moment after the
// answer as from one that stays on past the instance's wait. One whose
// launch withdrew them after all does not end the wait for the others.
void TestSingleApplication::launchAnsweredAsTheWindowEndsOpensInIt_data()
{
    QTest::addColumn<QString>("ending");
    // Per launch: it hangs up a moment after the answer ('h'), stays on
    // ('s') or withdraws a moment later ('w').
    QTest::addColumn<QString>("launches");
    QTest::newRow("command line's file missing, the launch hangs up later") << "missing" << "h";
    QTest::newRow("command line's file missing, the launch stays on") << "missing" << "s";
    QTest::newRow("command line's file missing, one launch hangs up, one withdraws") << "missing" << "hw";
    QTest::newRow("window closed, the launch hangs up later") << "closed" << "h";
    QTest::newRow("window closed, the launch stays on") << "closed" << "s";
    QTest::newRow("window closed, one launch hangs up, one withdraws") << "closed" << "hw";
}

void TestSingleApplication::launchAnsweredAsTheWindowEndsOpensInIt()
{
    QFETCH(QString, ending);
    QFETCH(QString, launches);
    QTemporaryDir folder;
    const QString own = folder.filePath(QStringLiteral("own.ofd"));
    QStringList expected;
    if (ending == QLatin1String("closed")) {
        QFile(own).open(QIODevice::WriteOnly);
        expected << own;
    }
    QStringList handed;
    for (int i = 0; i < launches.size(); ++i) {
        handed << folder.filePath(QStringLiteral("handed %1.ofd").arg(i));
        QFile(handed.last()).open(QIODevice::WriteOnly);
        if (launches.at(i) != QLatin1Char('w'))
            expected << handed.last();
    }

    std::unique_ptr<RecordingWindow> mainWindow(new RecordingWindow);
    mainWindow->ListenForLaunches(*app);
    // Each launch hears the answer; what it does next waits until this
    // instance's loop runs again.
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    bool answered = false;
    const auto handOver = [&] {
        answered = true;
        for (int i = 0; i < launches.size(); ++i) {
            senders.emplace_back(new QLocalSocket);
            QLocalSocket* launch = senders.back().get();
            const QByteArray message =
                QByteArray("\0tavro-open\0", 12) + "1" + '\0' + handed.at(i).toUtf8() + '\0';
            launch->connectToServer(app->ServerName());
            if (!launch->waitForConnected(5000) || launch->write(message) != message.size()
                || !waitForTaken(*launch))
                return false;
            if (launches.at(i) == QLatin1Char('h'))
                QTimer::singleShot(100, launch, [launch] { launch->disconnectFromServer(); });
            else if (launches.at(i) == QLatin1Char('w'))
                QTimer::singleShot(300, launch, [launch] {
                    launch->write("withdrawn\n");
                    launch->flush();
                });
        }
        return true;
    };
    bool handedOver = false;
    QStringList messages;
    ViewMessage::SetHook([&](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        if (!answered)
            handedOver = handOver();
        return false;
    });
    bool shown = false;
    const int code = RunWindowLoop([&] { return AppRunWindow(*mainWindow, {QStringLiteral("tavro"), own}); },
                                   [&] {
                                       if (!answered) {
                                           handedOver = handOver();
                                           mainWindow->close();
                                           return true;
                                       }
                                       // Once every launch settled, as a user
                                       // would close the window then.
                                       if (app->AnsweredHandovers() > 0 || mainWindow->opened.size() < expected.size())
                                           return false;
                                       shown = mainWindow->isVisible();
                                       return true;
                                   });
    ViewMessage::SetHook(nullptr);
    const QStringList windowOpened = mainWindow->opened;
    // Nothing of this case reaches the next one.
    QTRY_COMPARE_WITH_TIMEOUT(app->AnsweredHandovers(), 0, 10000);
    mainWindow.reset();
    app->SetMainWindow(&window);

    QVERIFY(handedOver);
    QCOMPARE(messages.size(), ending == QLatin1String("missing") ? 1 : 0);
    QCOMPARE(code, 0);
    QCOMPARE(windowOpened, expected);
    QVERIFY(shown);
}

// A launch while the window closes, the close keeping the window busy for
// longer than the launch waits: the launch is taken at once and ends with
// 0, and the window stays to show its file and hear later launches.
void TestSingleApplication::launchDuringALongCloseOpensInTheWindow()
{
    QTemporaryDir folder;
    const QString own = folder.filePath(QStringLiteral("own.ofd"));
    const QString handed = folder.filePath(QStringLiteral("handed.ofd"));
    QVERIFY(QFile(own).open(QIODevice::WriteOnly));
    QVERIFY(QFile(handed).open(QIODevice::WriteOnly));

    std::unique_ptr<SlowClosingWindow> mainWindow(new SlowClosingWindow);
    mainWindow->ListenForLaunches(*app);
    QProcess launch;
    int launchCode = -1;
    mainWindow->whileClosing = [&] {
        launch.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(secondMode), QStringLiteral("--take-wait"), QStringLiteral("5000"), handed});
        if (launch.waitForFinished(30000))
            launchCode = launch.exitCode();
    };
    bool closed = false;
    bool shown = false;
    bool listening = false;
    const int code = RunWindowLoop([&] { return AppRunWindow(*mainWindow, {QStringLiteral("tavro"), own}); },
                                   [&] {
                                       if (!closed) {
                                           // The loop then ends as the closed
                                           // window ends it, unless it stays.
                                           closed = true;
                                           mainWindow->close();
                                           return false;
                                       }
                                       if (!mainWindow->opened.contains(handed))
                                           return false;
                                       shown = mainWindow->isVisible();
                                       listening = app->IsListening();
                                       return true;
                                   });
    const QStringList windowOpened = mainWindow->opened;
    QTRY_COMPARE_WITH_TIMEOUT(app->AnsweredHandovers(), 0, 10000);
    mainWindow.reset();
    app->SetMainWindow(&window);

    QCOMPARE(launchCode, 0);
    QCOMPARE(code, 0);
    QCOMPARE(windowOpened, (QStringList{own, handed}));
    QVERIFY(shown);
    // Later launches come to the window it stayed as.
    QVERIFY(listening);
}

// A launch that no window takes, as the one running is ending, opens a
// window of its own: the window had ended listening (nothing was left for
// it to show), or it hung up on the launch as it ended.
void TestSingleApplication::launchNoWindowTakesOpensAWindowOfItsOwn_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("the window ended") << "ended";
    QTest::newRow("hung up on as the window ended") << "hung up";
}

void TestSingleApplication::launchNoWindowTakesOpensAWindowOfItsOwn()
{
    QFETCH(QString, ending);
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<RecordingWindow> mainWindow;
    QLocalServer endingServer;
    if (ending == QLatin1String("ended")) {
        mainWindow.reset(new RecordingWindow);
        mainWindow->ListenForLaunches(*app);
        QVERIFY(!mainWindow->HandoversToCome());
    } else {
        QVERIFY(endingServer.listen(channelIn(otherRuntime.path())));
        connect(&endingServer, &QLocalServer::newConnection, &endingServer, [&endingServer] {
            QLocalSocket* socket = endingServer.nextPendingConnection();
            socket->waitForReadyRead(1000);
            endingServer.close();
            socket->abort();
            socket->deleteLater();
        });
        environment.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    }
    QProcess launch;
    launch.setProcessEnvironment(environment);
    launch.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(secondMode), QStringLiteral("/tmp/own.ofd")});
    QTRY_VERIFY_WITH_TIMEOUT(launch.state() == QProcess::NotRunning, 30000);
    const QString error = QString::fromLocal8Bit(launch.readAllStandardError());
    QCOMPARE(launch.exitCode(), 4);
    if (ending == QLatin1String("hung up"))
        QVERIFY2(error.contains(QStringLiteral("opening them here")), qPrintable(error));
    QCOMPARE(opened, QStringList());
    if (mainWindow) {
        QCOMPARE(mainWindow->opened, QStringList());
        mainWindow.reset();
        app->SetMainWindow(&window);
    }
}

// The program and the arguments from first on, as a launch would have them
// (null-terminated).
std::vector<char*> launchArguments(int argc, char** argv, int first)
{
    std::vector<char*> launch{argv[0]};
    for (int i = first; i < argc; ++i)
        launch.push_back(argv[i]);
    launch.push_back(nullptr);
    return launch;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], firstMode) == 0)
        return runFirstInstance(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], programMode) == 0) {
        std::vector<char*> launch = launchArguments(argc, argv, 2);
        return AppMain(int(launch.size()) - 1, launch.data());
    }
    if (argc >= 2 && std::strcmp(argv[1], secondMode) == 0) {
        // Only the arguments after the mode.
        int first = 2;
        if (argc >= 4 && std::strcmp(argv[2], "--take-wait") == 0) {
            SingleApplication::SetTakeWaitMs(std::atoi(argv[3]));
            first = 4;
        }
        std::vector<char*> launch = launchArguments(argc, argv, first);
        int count = int(launch.size()) - 1;
        SingleApplication app(count, launch.data());
        // 4: nobody took the arguments, and this launch became the running
        // instance to open them itself.
        if (!app.isRunning())
            return app.IsListening() ? 4 : 1;
        return app.HandedOver() ? 0 : 1;
    }

    // The instance under test listens in a runtime folder of its own.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleApplication app(argc, argv);
    TestSingleApplication test(&app, runtime.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
