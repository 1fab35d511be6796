// tavro-bench-urlwindow [--rounds R] [--shot PNG] FILE
// Times a "tavro://" document through the main window, R times (default 5),
// against a loopback HTTP server in the same thread that serves FILE:
//   open   the argument handled: download, package read, tab made
//   upload the window's save: the temporary file written and uploaded
// One line each: <name> TAB median TAB min TAB max (milliseconds), then the
// peak RSS. With --shot the shown window after the first open is written
// to PNG. Exit 0 when every round succeeded; 1 when one failed; 2 for a
// usage error.

#include "app/mainwindow.h"
#include "app/urltransferui.h"
#include "bench/silenturlui.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "support/loopbackhttpserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

void PrintLine(QTextStream& out, const char* name, const QList<double>& times)
{
    out << name << '\t' << Ms(Median(times)) << '\t' << Ms(*std::min_element(times.begin(), times.end())) << '\t'
        << Ms(*std::max_element(times.begin(), times.end())) << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    FontMapping::Install();
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);

    double rounds = 5;
    QString shot;
    QString file;
    const QStringList args = app.arguments();
    bool usage = false;
    for (int i = 1; i < args.size() && !usage; ++i) {
        if (args[i] == QLatin1String("--rounds"))
            usage = !NextNumber(args, i, 1, rounds);
        else if (args[i] == QLatin1String("--shot") && i + 1 < args.size())
            shot = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            usage = true;
    }
    const QByteArray document = QtHelper::FileReadAllByte(file);
    if (usage || document.isEmpty()) {
        QTextStream(stderr) << "usage: tavro-bench-urlwindow [--rounds R] [--shot PNG] FILE\n";
        return 2;
    }

    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    LoopbackHttpServer server;
    if (!server.Start())
        return 1;
    server.Route("/a.ofd", LoopbackHttpServer::Reply(200, document));
    server.Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    const QString argument = QStringLiteral("tavro://") + server.Url(QStringLiteral("/a.ofd"))
                             + QStringLiteral("&saveurl=") + server.Url(QStringLiteral("/up"));

    QList<double> opens;
    QList<double> uploads;
    bool allOk = true;
    for (int r = 0; r < int(rounds); ++r) {
        std::unique_ptr<MainWindow> window(new MainWindow);
        QSharedPointer<SilentUi> ui(new SilentUi);
        window->SetUrlTransferUi(ui);
        QElapsedTimer timer;
        timer.start();
        const bool opened = window->PretreatOpenOfd({QStringLiteral("tavro"), argument});
        opens << timer.nsecsElapsed() / 1e6;
        if (r == 0 && opened && !shot.isEmpty()) {
            window->setWindowState(Qt::WindowNoState);
            window->resize(1400, 900);
            window->show();
            QtHelper::DelayAsyn(300);
            window->grab().save(shot);
        }
        timer.restart();
        window->SaveFile();
        uploads << timer.nsecsElapsed() / 1e6;
        if (!opened || window->ExitCode(-1) != 0) {
            QTextStream(stderr) << "round " << r << " failed: " << ui->lastMessage << '\n';
            allOk = false;
        }
        server.ClearRequests();
    }

    QTextStream out(stdout);
    PrintLine(out, "open", opens);
    PrintLine(out, "upload", uploads);
    out << "peak RSS KB " << PeakRssKb() << '\n';
    return allOk ? 0 : 1;
}
