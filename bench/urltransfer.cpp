// tavro-bench-url [--mb N] [--rounds R] [--endless | --gzip]
// Downloads an N MB body (default 64) from a loopback HTTP server through the
// URL document download, R times (default 5), then uploads an N MB file the
// same way; the server runs in the same thread, so the figures include its
// side. Prints
//   download MB N, median ms M, MB/s S
//   upload MB N, median ms M, MB/s S
//   peak RSS KB K
// With --endless the server's body never ends and the download's size cap
// is N MB instead: each download must stop at the cap. Prints
//   endless download, cap MB N, median ms M, MB sent S
//   message T
//   peak RSS KB K
// With --gzip the server answers a gzip body of zeros that inflates to 32
// times the cap of N MB (sent with "Content-Encoding: gzip" whatever the
// download asked for): each download must stop at the cap. Prints
//   gzip download, cap MB N, compressed KB C, median ms M
//   message T
//   peak RSS KB K
// Exit 0 when every transfer succeeded (with --endless or --gzip: every
// download stopped as failed); 1 when one did not; 2 for a usage error.

#include "app/urldocumenttransfer.h"
#include "app/urltransferui.h"
#include "bench/silenturlui.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appconfig.h"
#include "support/compressedbody.h"
#include "support/loopbackhttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#include <zlib.h>

namespace {

// Downloads against that cap of a body past it: each must stop there.
// gzip: a compressed body that inflates far past the cap; otherwise one
// without end.
int RunPastTheCap(LoopbackHttpServer& server, qint64 cap, int rounds, bool gzip)
{
    QByteArray compressed;
    if (gzip) {
        compressed = CompressedBody(QByteArray(1 << 20, '\0'), 32 * cap, MAX_WBITS + 16);
        server.Route("/endless.ofd", LoopbackHttpServer::Reply(200, compressed, {{"Content-Encoding", "gzip"}}));
    } else {
        server.Route("/endless.ofd", LoopbackHttpServer::Endless());
    }
    AppConfig::inst()->MaxDownloadBytes = cap;
    SilentUi ui;
    UrlDocumentTransfer transfer(&ui);
    transfer.SetOpenDocument([](const QString&, const QByteArray&) { return true; });
    transfer.SetEndProcess([](int) {});
    QList<double> times;
    bool allStopped = true;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const bool stopped = transfer.Download(server.Url(QStringLiteral("/endless.ofd")))
                             == UrlDocumentTransfer::DownloadResult::Failed;
        times.append(timer.nsecsElapsed() / 1e6);
        allStopped = allStopped && stopped;
    }
    QTextStream out(stdout);
    if (gzip)
        out << "gzip download, cap MB " << cap / (1024.0 * 1024) << ", compressed KB " << compressed.size() / 1024
            << ", median ms " << Ms(Median(times)) << '\n';
    else
        out << "endless download, cap MB " << cap / (1024.0 * 1024) << ", median ms " << Ms(Median(times))
            << ", MB sent " << QString::number(server.EndlessBytesSent() / (1024.0 * 1024) / rounds, 'f', 1) << '\n';
    out << "message " << QString(ui.lastMessage).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    out << "peak RSS KB " << PeakRssKb() << '\n';
    if (!allStopped)
        QTextStream(stderr) << "a download past the cap was not stopped as failed\n";
    return allStopped ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    double mb = 64;
    int rounds = 5;
    bool endless = false;
    bool gzip = false;
    ToolArgs args("usage: tavro-bench-url [--mb N] [--rounds R] [--endless | --gzip]\n"
                  "Times URL document downloads and uploads over a loopback server.\n"
                  "  --mb N      size of the document in MB (default 64)\n"
                  "  --rounds R  transfers of each kind (default 5)\n"
                  "  --endless   downloads a body without end against a cap of N MB instead\n"
                  "  --gzip      downloads a gzip body inflating to 32 times a cap of N MB instead\n");
    args.Number("--mb", 1, 4096, &mb);
    args.Count("--rounds", 1, 1000000, &rounds);
    args.Flag("--endless", &endless);
    args.Flag("--gzip", &gzip);
    const int parsed = args.Parse(argc, argv, 0, 0);
    if (parsed >= 0)
        return parsed;
    if (endless && gzip) {
        std::fputs("tavro-bench-url: --endless and --gzip do not go together\n", stderr);
        return 2;
    }

    QCoreApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);

    LoopbackHttpServer server;
    if (!server.Start()) {
        QTextStream(stderr) << "the loopback server does not start\n";
        return 1;
    }
    if (endless || gzip)
        return RunPastTheCap(server, qint64(mb * 1024 * 1024), rounds, gzip);
    const QByteArray body(qint64(mb * 1024 * 1024), 'x');
    server.Route("/doc.ofd", LoopbackHttpServer::Reply(200, body));
    server.Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("savetmp.ofd"));
    if (!WriteOutputFile(file, body))
        return 1;

    SilentUi ui;
    UrlDocumentTransfer transfer(&ui);
    qint64 received = 0;
    transfer.SetOpenDocument([&received](const QString&, const QByteArray& data) {
        received = data.size();
        return true;
    });
    transfer.SetEndProcess([](int) {});

    QTextStream out(stdout);
    bool allOk = true;
    auto run = [&](const char* what, const std::function<bool()>& once) {
        QList<double> times;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            const bool ok = once();
            times.append(timer.nsecsElapsed() / 1e6);
            if (!ok) {
                QTextStream(stderr) << what << " failed: " << ui.lastMessage << '\n';
                allOk = false;
            }
            server.ClearRequests();
        }
        const double median = Median(times);
        out << what << " MB " << mb << ", median ms " << Ms(median) << ", MB/s "
            << QString::number(mb / (median / 1000), 'f', 1) << '\n';
    };
    run("download", [&] {
        return transfer.Download(server.Url(QStringLiteral("/doc.ofd")))
                   == UrlDocumentTransfer::DownloadResult::Opened
               && received == body.size();
    });
    run("upload", [&] { return transfer.Upload(file, server.Url(QStringLiteral("/up"))); });
    out << "peak RSS KB " << PeakRssKb() << '\n';
    return allOk ? 0 : 1;
}
