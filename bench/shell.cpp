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
// Exit 2 for a usage error.

#include "app/appfilerecord.h"
#include "app/singleapplication.h"
#include "bench/median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

int benchRecords(int rounds)
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        files << QDir(folder.path()).filePath(QStringLiteral("document-%1.ofd").arg(i));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly))
            return 1;
    }
    const QString listPath = QDir(folder.path()).filePath(QStringLiteral("list.txt"));
    {
        AppFileRecord full(listPath);
        for (const QString& file : files)
            full.AddFileRecord(file);
        full.SaveToFileInner();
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
        store.SaveToFileInner();
        save << timer.nsecsElapsed() / 1000.0;
    }
    out << "rounds " << rounds << ", median us: load " << Median(load) << ", add "
        << Median(add) << ", save " << Median(save) << Qt::endl;
    return 0;
}

int serve(int argc, char** argv, int seconds)
{
    SingleApplication app(argc, argv);
    if (app.isRunning() || !app.IsListening())
        return 1;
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
    if (argc >= 2 && std::strcmp(argv[1], "--records") == 0) {
        QCoreApplication app(argc, argv);
        const int rounds = argc >= 3 ? QByteArray(argv[2]).toInt() : 200;
        return rounds > 0 ? benchRecords(rounds) : 2;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
        const int seconds = argc >= 3 ? QByteArray(argv[2]).toInt() : 60;
        if (seconds <= 0)
            return 2;
        int count = 1;
        return serve(count, argv, seconds);
    }
    SingleApplication app(argc, argv);
    return app.isRunning() ? 0 : 1;
}
