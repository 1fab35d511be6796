// tavro-bench-shell --records [ROUNDS]
//   Times the recent-file list as the shell uses it, in a private folder with
//   100 existing files: loading a full list, recording an opened file and
//   writing the list (one round each), ROUNDS rounds (default 200). Prints
//   the median microseconds of each step.
// tavro-bench-shell --serve [SECONDS]
//   Becomes the running instance of this executable and counts the launches
//   that hand over to it, for SECONDS (default 60); prints the count.
// tavro-bench-shell [ARG]
//   A second launch: hands ARG over to the running instance and exits 0;
//   exits 1 when no instance answered. Time it with a --serve instance up.
// Exit 1 when a run failed (its reason on stderr); 2 for a usage error.

#include "app/appfilerecord.h"
#include "app/singleapplication.h"
#include "bench/median.h"
#include "bench/toolargs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>


namespace {

int benchRecords(int rounds)
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        QTextStream(stderr) << "cannot make a temporary folder\n";
        return 1;
    }
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        files << QDir(folder.path()).filePath(QStringLiteral("document-%1.ofd").arg(i));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly)) {
            QTextStream(stderr) << "cannot write " << files.last() << '\n';
            return 1;
        }
    }
    const QString listPath = QDir(folder.path()).filePath(QStringLiteral("list.txt"));
    bool written = true;
    {
        AppFileRecord full(listPath);
        for (const QString& file : files)
            full.AddFileRecord(file);
        written = full.SaveToFileInner();
    }

    QList<double> load, add, save;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        AppFileRecord store(listPath);
        timer.start();
        store.LoadFromFile();
        load << timer.nsecsElapsed() / 1000.0;
        timer.start();
        store.AddFileRecord(files.at(round % files.size()));
        add << timer.nsecsElapsed() / 1000.0;
        timer.start();
        written = store.SaveToFileInner() && written;
        save << timer.nsecsElapsed() / 1000.0;
    }
    if (!written) {
        QTextStream(stderr) << "cannot write " << listPath << '\n';
        return 1;
    }
    out << "rounds " << rounds << ", median us: load " << Median(load) << ", add "
        << Median(add) << ", save " << Median(save) << Qt::endl;
    return 0;
}

int serve(int argc, char** argv, int seconds)
{
    SingleApplication app(argc, argv);
    if (app.isRunning() || !app.IsListening()) {
        QTextStream(stderr) << "another instance is running, or the channel does not listen\n";
        return 1;
    }
    QWidget window;
    app.SetMainWindow(&window);
    int handovers = 0;
    QObject::connect(&app, &SingleApplication::signalOpenArguments, &app,
                     [&](const QStringList&) { ++handovers; });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    const int result = app.exec();
    QTextStream(stdout) << "handovers " << handovers << Qt::endl;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    bool records = false;
    bool serveMode = false;
    ToolArgs args("usage: tavro-bench-shell --records [ROUNDS]\n"
                  "       tavro-bench-shell --serve [SECONDS]\n"
                  "       tavro-bench-shell [ARG]\n"
                  "  --records [ROUNDS]  time loading, adding to and writing the recent-file list\n"
                  "                      (default 200 rounds)\n"
                  "  --serve [SECONDS]   be the running instance and count the launches that hand\n"
                  "                      over to it (default 60 seconds)\n"
                  "  ARG                 hand ARG over to the running instance as a second launch\n");
    args.Flag("--records", &records);
    args.Flag("--serve", &serveMode);
    const int parsed = args.Parse(argc, argv, 0, 1);
    if (parsed >= 0)
        return parsed;
    if (records && serveMode)
        return args.UsageError(QStringLiteral("--records and --serve exclude each other"));
    const QString operand = args.Operands().value(0);
    if (records || serveMode) {
        bool ok = true;
        const int number = operand.isEmpty() ? (records ? 200 : 60) : operand.toInt(&ok);
        if (!ok || number <= 0)
            return args.UsageError(QStringLiteral("not a positive number: ") + operand);
        if (records) {
            QCoreApplication app(argc, argv);
            return benchRecords(number);
        }
        int count = 1;
        return serve(count, argv, number);
    }
    SingleApplication app(argc, argv);
    if (!app.isRunning()) {
        QTextStream(stderr) << "no running instance answered\n";
        return 1;
    }
    if (!app.HandedOver()) {
        QTextStream(stderr) << "the running instance did not take the argument\n";
        return 1;
    }
    return 0;
}
