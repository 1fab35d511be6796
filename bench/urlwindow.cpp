// tavro-bench-urlwindow [--rounds R] [--shot PNG] FILE
// Times a "tavro://" document through the main window, R times (default 5),
// against a loopback HTTP server in the same thread that serves FILE:
//   open   the argument handled: download, package read, tab made
//   upload the window's save: the temporary file written and uploaded
// One line each: <name> TAB median TAB min TAB max (milliseconds), then the
// peak RSS. With --shot the shown window after the first open is written
// to PNG (its folder made when missing). Exit 0 when every round succeeded;
// 1 when FILE cannot be read or a round failed; 2 for a usage error.

#include "app/mainwindow.h"
#include "app/urltransferui.h"
#include "bench/silenturlui.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "support/loopbackhttpserver.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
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
    int rounds = 5;
    QString shot;
    ToolArgs args("usage: tavro-bench-urlwindow [--rounds R] [--shot PNG] FILE\n"
                  "Times a tavro:// document's open and upload through the main window, served\n"
                  "from FILE by a loopback server.\n"
                  "  --rounds R  rounds (default 5)\n"
                  "  --shot PNG  grab the window after the first open\n");
    args.Count("--rounds", 1, 1000000, &rounds);
    args.Text("--shot", &shot);
    const int parsed = args.Parse(argc, argv, 1, 1);
    if (parsed >= 0)
        return parsed;
    const QString file = args.Operands().first();

    FontMapping::Install();
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    // Settings and the upload's temporary file go to a private test folder,
    // never into the user's own.
    QtHelper::SetApplicationNames();
    QStandardPaths::setTestModeEnabled(true);
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    const QByteArray document = QtHelper::FileReadAllByte(file);
    if (document.isEmpty()) {
        QTextStream(stderr) << file << ": cannot be read or is empty\n";
        return 1;
    }
    if (!shot.isEmpty() && !MakeFolderOf(shot))
        return 1;
    // Nobody is there to close a box: what the window would tell is noted
    // as the round's failure.
    QString told;
    ViewMessage::SetHook([&told](const QString& title, const QString& text, bool) {
        told = title + QLatin1Char(' ') + text;
        return false;
    });

    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    LoopbackHttpServer server;
    if (!server.Start()) {
        QTextStream(stderr) << "the loopback server does not start\n";
        return 1;
    }
    server.Route("/a.ofd", LoopbackHttpServer::Reply(200, document));
    server.Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    const QString argument = QStringLiteral("tavro://") + server.Url(QStringLiteral("/a.ofd"))
                             + QStringLiteral("&saveurl=") + server.Url(QStringLiteral("/up"));

    QList<double> opens;
    QList<double> uploads;
    bool allOk = true;
    for (int r = 0; r < rounds; ++r) {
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
            allOk = SaveOutputImage(window->grab().toImage(), shot) && allOk;
        }
        timer.restart();
        window->SaveFile();
        uploads << timer.nsecsElapsed() / 1e6;
        if (!opened || window->ExitCode(-1) != 0) {
            QTextStream(stderr) << "round " << r << " failed: " << ui->lastMessage << told << '\n';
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
