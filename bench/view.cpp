// tavro-bench-view [--pages N] [--zoom R] [--shots DIR] FILE.ofd...
// tavro-bench-view --write-long-document N FILE.ofd
// Opens each package as a document tab does (offscreen unless a platform is
// set, the reading view 1280 x 800 pixels, one page a row), times the open
// up to the first visible page painted, then scrolls through the whole
// document one viewport at a time, painting what comes into view, and
// times every step. Before the scroll it zooms in one step and back out
// (放大, 缩小), once the open has nothing left waiting, and times each step
// until the visible pages are painted at the new rate with nothing left
// waiting. One line per file:
//   <file> TAB <pages> TAB <first page ms> TAB <scroll ms per viewport (median)> TAB <peak RSS KB>
//   TAB <zoom step ms (median of in and out)>
// then
//   files F, median first page ms M, median scroll ms S, peak RSS KB R, median zoom step ms Z
// Peak RSS is the process's so far. A package that does not open shows
// pages -1. --pages N stops scrolling once page N is reached; --zoom R
// opens at rate R (default 1). --shots DIR saves the view, back at the top
// after the scroll, as DIR/<file base>-1col.png and, two pages a row,
// -2col.png. --write-long-document N FILE writes a text document of N pages
// (Chinese and Latin lines, one embedded and one mapped font) and ends.
// With TAVRO_BENCH_PHASES set, the open's phases go to stderr.
// Missing folders are made. Exit 0 when every file opened and every file
// was written; 1 when one was not (named on stderr, a write with its
// reason); 2 for a usage error.

#include "bench/benchapp.h"
#include "bench/paintwatch.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/longtextdocument.h"
#include "support/readingview.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>


namespace {

const QSize ViewSize(1280, 800);

struct Options
{
    int maxPages = -1;
    double zoom = 1.0;
    QString shotDir;
    int longPages = 0;
    QStringList files;
};

struct Totals
{
    int files = 0;
    QList<double> firstMs;
    QList<double> scrollMs;
    QList<double> zoomMs;
};

// With TAVRO_BENCH_PHASES set: the time since the open started, on stderr.
void Phase(QTextStream& err, const char* name, const QElapsedTimer& timer)
{
    static const bool on = qEnvironmentVariableIsSet("TAVRO_BENCH_PHASES");
    if (on) {
        err << name << ": " << Ms(timer.nsecsElapsed() / 1e6) << " ms, thread CPU " << Ms(ThreadCpuMs()) << " ms\n";
        err.flush();
    }
}

// Runs the event loop until the condition holds (at most ten seconds).
template <typename Condition>
void WaitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One zoom command, timed until nothing waits, updates are on again and
// every visible page has painted at the new rate.
double ZoomStep(ReadingView& tab, EN_ActionType type)
{
    QElapsedTimer timer;
    timer.start();
    tab.Act(type);
    WaitFor([&tab]() { return tab.Settled() && tab.container->updatesEnabled(); });
    // Painted synchronously, the visible pages at the new rate.
    tab.container->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// False when a picture was not written (the reason on stderr).
bool SaveShots(ReadingView& tab, const QString& dir, const QString& base)
{
    bool written = true;
    tab.container->MoveToPage(0, true);
    for (int columns = 1; columns <= 2; ++columns) {
        tab.Act(columns == 1 ? ActionType_OnePageContinuous : ActionType_TwoPagesContinuous);
        WaitFor([&tab]() { return tab.Settled(); });
        tab.container->repaint();
        const QString path = QDir(dir).filePath(QStringLiteral("%1-%2col.png").arg(base).arg(columns));
        written = SaveOutputImage(tab.container->grab().toImage(), path) && written;
    }
    return written;
}

// False when the file does not open or a picture was not written.
bool RunFile(QTextStream& out, QTextStream& err, const QString& file, const Options& options, Totals& totals)
{
    ++totals.files;
    QElapsedTimer timer;
    timer.start();
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(file))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() <= 0) {
        err << file << ": does not open or has no pages\n";
        out << file << "\t-1\t-\t-\t" << PeakRssKb() << '\n';
        out.flush();
        return false;
    }

    Phase(err, "parsed", timer);
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize);
    Phase(err, "pages made", timer);
    if (options.zoom != 1.0) {
        tab.Act(ActionType_ZoomRate, options.zoom);
        Phase(err, "zoomed", timer);
    }
    WaitFor([&tab]() {
        FormOfdPage* page = tab.container->GetCurShowPage();
        return page != nullptr && page->IsShown();
    });
    // Painted once the window is on screen: the first paint event of the
    // page's surface after its scene was built.
    PaintWatch watch;
    FormOfdPage* first = tab.container->GetCurShowPage();
    if (first != nullptr) {
        first->viewport()->installEventFilter(&watch);
        first->viewport()->update();
        WaitFor([&watch]() { return watch.painted; });
        first->viewport()->removeEventFilter(&watch);
    }
    const double firstMs = timer.nsecsElapsed() / 1e6;
    Phase(err, "first page painted", timer);
    totals.firstMs.append(firstMs);

    // The zoom steps start from a view with nothing left waiting: the
    // open's late layout message (about a second on a long document) is
    // the open's, not the zoom's.
    WaitFor([&tab]() { return tab.Settled(); });
    QList<double> zooms;
    zooms.append(ZoomStep(tab, ActionType_ZoomIn));
    zooms.append(ZoomStep(tab, ActionType_ZoomOut));
    totals.zoomMs.append(zooms);
    tab.container->MoveToPage(0, true);
    WaitFor([&tab]() { return tab.Settled(); });

    QList<double> steps;
    QScrollBar* bar = tab.Bar();
    while (bar->value() < bar->maximum()) {
        if (options.maxPages >= 0 && tab.container->GetCurShowPageIndex() + 1 >= options.maxPages)
            break;
        timer.restart();
        bar->setValue(bar->value() + bar->pageStep());
        tab.container->repaint();
        QCoreApplication::processEvents();
        // What the program's event loop does on its own: the graphics
        // views of pages scrolled far away are deleted later, and
        // processEvents outside an event loop leaves those deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        steps.append(timer.nsecsElapsed() / 1e6);
    }
    totals.scrollMs.append(steps);

    out << file << '\t' << document->GetPageCount() << '\t' << Ms(firstMs) << '\t' << Ms(Median(steps)) << '\t'
        << PeakRssKb() << '\t' << Ms(Median(zooms)) << '\n';
    out.flush();
    return options.shotDir.isEmpty() || SaveShots(tab, options.shotDir, QFileInfo(file).completeBaseName());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    ToolArgs args("usage: tavro-bench-view [--pages N] [--zoom R] [--shots DIR] FILE.ofd...\n"
                  "       tavro-bench-view --write-long-document N FILE.ofd\n"
                  "Opens each file in the reading view, scrolls through it and prints timings.\n"
                  "  --pages N    stop scrolling once page N is reached\n"
                  "  --zoom R     open at zoom rate R, 0.01 to 64 (default 1)\n"
                  "  --shots DIR  save the view in one and two columns\n"
                  "  --write-long-document N  write a text document of N pages to FILE and end\n");
    args.Count("--pages", 0, 1000000000, &options.maxPages);
    args.Number("--zoom", 0.01, 64, &options.zoom);
    args.Text("--shots", &options.shotDir);
    args.Count("--write-long-document", 1, 100000, &options.longPages);
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;
    options.files = args.Operands();
    if (options.longPages > 0 && options.files.size() != 1)
        return args.UsageError(QStringLiteral("--write-long-document writes one file"));

    BenchApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (options.longPages > 0) {
        const QByteArray package = LongTextDocument::Package(options.longPages);
        if (package.isEmpty()) {
            err << "cannot make the document\n";
            return 1;
        }
        return MakeFolderOf(options.files.first()) && WriteOutputFile(options.files.first(), package) ? 0 : 1;
    }
    if (!MakeOutputFolder(options.shotDir))
        return 1;

    Totals totals;
    bool allOpened = true;
    for (const QString& file : qAsConst(options.files))
        allOpened = RunFile(out, err, file, options, totals) && allOpened;

    out << "files " << totals.files << ", median first page ms " << Ms(Median(totals.firstMs))
        << ", median scroll ms " << Ms(Median(totals.scrollMs)) << ", peak RSS KB " << PeakRssKb()
        << ", median zoom step ms " << Ms(Median(totals.zoomMs)) << '\n';
    return allOpened ? 0 : 1;
}
