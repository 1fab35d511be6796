// tavro-bench-ocr [--backend inference|http|local] [--pages N] [--chars C]
//                 [--out DIR] [FILE.ofd...]
// Runs an OCR back end over image-only OFD files, as the OCR command runs it,
// against a stand-in for its service that answers every page at once with C
// characters (default 1000):
//   inference (default)  the inference back end, a loopback HTTP server in
//                        this thread answering each request as it comes;
//   http                 the Hanwang HTTP back end, the same way;
//   local                the local Hanwang back end on its worker thread,
//                        over the engine stand-in libhwocrdetect.so, whose
//                        template this tool writes (HWOCR_STUB_TEMPLATE).
// --pages N also runs a scan made here: N A4 pages of 1240 x 1754 pixels
// (150 dpi) with lines of dark blocks. --out DIR writes each result as
// DIR/<name>.ocr.ofd, and the made scan as DIR/scan-<N>.ofd. Relative paths
// are taken from the folder the command started in.
// One line per file:
//   <file> TAB <pages> TAB <post ms> TAB <build ms> TAB <bytes in> TAB
//   <bytes out> TAB <peak RSS KB>
// post ms runs from the start of the back end to its last answer (reading
// the file, the requests, the service's or engine's side); build ms is the
// searchable package's. Then
//   files F, failed X, median build ms B
// Exit 0 when every file ran (and its result was written), 1 when one
// failed, 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appconfig.h"
#include "common/qthelper.h"
#include "ocr/ofdocrmanagehwhttp.h"
#include "ocr/ofdocrmanagehwlocal.h"
#include "ocr/ofdocrmanagetzhttp.h"
#include "ocr/rirareocr.h"
#include "ofd/model/ofdhelper.h"
#include "support/loopbackhttpserver.h"
#include "support/ocrservice.h"
#include "support/scanfixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

namespace {

const char* const usage =
    "usage: tavro-bench-ocr [--backend inference|http|local] [--pages N] [--chars C] [--out DIR] [FILE.ofd...]\n"
    "Runs an OCR back end over image-only OFD files against a stand-in for its service and times it.\n"
    "  --backend B  inference (default): the inference service back end over loopback HTTP;\n"
    "               http: the Hanwang HTTP back end; local: the local Hanwang back end over\n"
    "               the engine stand-in libhwocrdetect.so\n"
    "  --pages N    also run a scan made here of N A4 pages at 150 dpi\n"
    "  --chars C    characters the stand-in answers a page (default 1000)\n"
    "  --out DIR    keep each result as DIR/<name>.ocr.ofd, and the made scan as DIR/scan-<N>.ofd\n"
    "One line per file: file, pages, post ms, build ms, bytes in, bytes out, peak RSS KB;\n"
    "then the files, the failed ones and the median build time. Exit 1 when a file failed.\n";

struct Options
{
    QString backend = QStringLiteral("inference");
    int pages = 0;
    int chars = 1000;
    QString outDir;
    QStringList files;
};

// -1: go on with the options; otherwise the code to exit with, the usage
// already printed.
int parseArgs(int argc, char** argv, Options& options)
{
    ToolArgs args(usage);
    args.Text("--backend", &options.backend);
    args.Count("--pages", 1, 1000000, &options.pages);
    args.Count("--chars", 0, 100000000, &options.chars);
    args.Text("--out", &options.outDir);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    if (options.backend != QLatin1String("inference") && options.backend != QLatin1String("http")
        && options.backend != QLatin1String("local"))
        return args.UsageError(QStringLiteral("bad value for --backend: ") + options.backend);
    options.files = args.Operands();
    if (options.files.isEmpty() && options.pages == 0)
        return args.UsageError(QStringLiteral("no file given, nor --pages"));
    return -1;
}

// C characters of running text.
QString servedText(int chars)
{
    const QString source = QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳");
    QString text;
    text.reserve(chars);
    for (int i = 0; i < chars; ++i)
        text.append(source.at(i % source.size()));
    return text;
}

// The engine's answer: C characters in rows of 20-pixel cells from (60, 60).
QByteArray engineTemplate(const QString& text)
{
    QString chars;
    for (int i = 0; i < text.size(); ++i) {
        const int x = 60 + (i % 50) * 20;
        const int y = 60 + (i / 50) * 30;
        chars += QStringLiteral("%1{\"left\": %2, \"top\": %3, \"right\": %4, \"bottom\": %5, \"character\": \"%6\"}")
                     .arg(i == 0 ? "" : ",")
                     .arg(x)
                     .arg(y)
                     .arg(x + 18)
                     .arg(y + 24)
                     .arg(text.at(i));
    }
    const QString json = QStringLiteral("{\"nWidth\": {{width}}, \"nHeight\": {{height}}, "
                                        "\"Block\": [{\"line\": [{\"char\": [%1]}]}]}")
                             .arg(chars);
    return QTextCodec::codecForName("GB18030")->fromUnicode(json);
}

OfdOcrManageBase* createBackEnd(const QString& backend)
{
    if (backend == QLatin1String("local"))
        return new OfdOcrManageHwLocal;
    if (backend == QLatin1String("http"))
        return new OfdOcrManageHwHttp;
    return new OfdOcrManageTzHttp;
}

QString resultName(const QString& file)
{
    return QFileInfo(file).completeBaseName() + QStringLiteral(".ocr.ofd");
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const int parsed = parseArgs(argc, argv, options);
    if (parsed >= 0)
        return parsed;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The tool works in a folder of its own below: every path given is
    // taken from where the command started, before it moves.
    for (QString& file : options.files)
        file = QFileInfo(file).absoluteFilePath();
    if (!options.outDir.isEmpty())
        options.outDir = QFileInfo(options.outDir).absoluteFilePath();

    QTemporaryDir work;
    if (!work.isValid()) {
        err << "no temporary folder\n";
        return 1;
    }
    if (!options.outDir.isEmpty() && !QDir().mkpath(options.outDir)) {
        err << "cannot create " << options.outDir << '\n';
        return 1;
    }
    if (options.pages > 0) {
        QList<ScanFixture::Page> pages;
        for (int i = 0; i < options.pages; ++i) {
            ScanFixture::Page page;
            page.image = ScanFixture::ScanPng(1240, 1754, i);
            pages.append(page);
        }
        const QString folder = options.outDir.isEmpty() ? work.path() : options.outDir;
        const QString scan = QStringLiteral("%1/scan-%2.ofd").arg(folder).arg(options.pages);
        if (!WriteOutputFile(scan, ScanFixture::Zip(pages)))
            return 1;
        options.files.prepend(scan);
    }

    const QString text = servedText(options.chars);
    LoopbackHttpServer server;
    if (!server.Start()) {
        err << "no loopback server\n";
        return 1;
    }
    server.Route("/inference", [&text](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Reply(200, OcrService::InferenceReply(request.body, [&text](const QByteArray&) {
                                             return text;
                                         }));
    });
    server.Route("/imageocr", [&text](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Reply(200, OcrService::HanwangReply(request.body, [&text](const QByteArray&) {
                                             return text;
                                         }));
    });
    // The address file of a working directory would win over the setting.
    QDir::setCurrent(work.path());
    ResetRirareUrl();
    AppConfig* config = AppConfig::inst();
    config->OcrServerUrl_Tz = server.Url(QStringLiteral("/inference"));
    config->OcrServerUrl_Hw = server.Url(QStringLiteral("/imageocr"));
    config->TempDir = work.path();
    const QString templatePath = work.filePath(QStringLiteral("engine.json"));
    if (!WriteOutputFile(templatePath, engineTemplate(text)))
        return 1;
    qputenv("HWOCR_STUB_TEMPLATE", QFile::encodeName(templatePath));

    int failed = 0;
    QList<double> buildTimes;
    for (const QString& file : qAsConst(options.files)) {
        QScopedPointer<OfdOcrManageBase> ocr(createBackEnd(options.backend));
        QString error;
        QElapsedTimer clock;
        clock.start();
        bool ok = ocr->OcrFile(file, error);
        // As the command waits: ten minutes at most.
        while (ok && !ocr->IsOver() && clock.elapsed() < 600000)
            QtHelper::DelayAsyn(1);
        ok = ok && ocr->IsOK(error);
        const double postMs = clock.nsecsElapsed() / 1e6;
        QByteArray package;
        double buildMs = 0;
        if (ok) {
            clock.restart();
            package = ocr->GetNewOfdFile();
            buildMs = clock.nsecsElapsed() / 1e6;
            ok = !package.isEmpty();
        }
        ocr.reset();
        if (!ok) {
            ++failed;
            err << file << ": " << (error.isEmpty() ? QStringLiteral("no package") : error) << '\n';
            continue;
        }
        if (!options.outDir.isEmpty() && !WriteOutputFile(options.outDir + '/' + resultName(file), package)) {
            ++failed;
            continue;
        }
        buildTimes << buildMs;
        out << file << '\t' << OfdHelper::GetOfdFileCount(package, 0) << '\t' << Ms(postMs) << '\t' << Ms(buildMs) << '\t'
            << QFileInfo(file).size() << '\t' << package.size() << '\t' << PeakRssKb() << '\n';
        out.flush();
    }
    out << "files " << options.files.size() << ", failed " << failed << ", median build ms "
        << Ms(Median(buildTimes)) << '\n';
    return failed == 0 ? 0 : 1;
}
