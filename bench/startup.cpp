// tavro-bench-startup [--runs N] [--shots DIR] FILE.ofd
//   Starts the program as "tavro FILE" does, in this process and without the
//   single-instance channel: the application object, the process-wide
//   services, the main window with its start page, the document in a tab,
//   the window shown, up to the first page painted. Prints the first start's
//   phases in milliseconds from entering main, then the median of N more
//   window starts in the same process (default 5), each from a new main
//   window to its first page painted. Settings and the recent list go to a
//   private test folder.
//   --shots DIR saves DIR/startpage.png (the window on its start page after
//   the document was opened), DIR/document.png (the document's tab),
//   DIR/bottombar.png, DIR/page12.png (page 12 typed into the page field, for
//   documents of 12 pages or more), DIR/bottombar-zoommax.png (the zoom slider
//   at its right end) and DIR/about.png (the about box).
// DIR is made when it is missing. A message the window would show goes to
// stderr instead. Exit 0 when the document showed, 1 when it did not open
// or a picture was not written, 2 for a usage error.

#include "app/appaboutbj.h"
#include "app/appfilerecord.h"
#include "app/appmain.h"
#include "app/mainwindow.h"
#include "bench/paintwatch.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/qthelper.h"
#include "organiser/formpagesmerge.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace {

// Runs the event loop until the condition holds (at most twenty seconds).
template <typename Condition>
bool WaitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// Runs the event loop for a while, so that timers get their turn.
void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

FormOfdPage* CurrentPage(MainWindow& window)
{
    FormOfdView* view = window.GetCurOfdView();
    FormPageManage* pages = view != nullptr ? view->GetPageManage() : nullptr;
    return pages != nullptr ? pages->GetCurShowPage() : nullptr;
}

// Opens the file in a new window, shows it and waits for the first page's
// surface to paint. False when the document did not show.
bool StartWindow(std::unique_ptr<MainWindow>& window, const QString& file, QTextStream& out,
                 const QElapsedTimer* phases)
{
    auto phase = [&](const char* name) {
        if (phases != nullptr)
            out << "  " << name << ": " << Ms(phases->nsecsElapsed() / 1e6) << " ms\n";
    };
    window.reset(new MainWindow);
    phase("main window built");
    if (!window->PretreatOpenOfd({QStringLiteral("tavro"), file}))
        return false;
    phase("document opened");
    window->show();
    if (!WaitFor([&] {
            FormOfdPage* page = CurrentPage(*window);
            return page != nullptr && page->IsShown();
        }))
        return false;
    phase("first page built");
    PaintWatch watch;
    FormOfdPage* first = CurrentPage(*window);
    first->viewport()->installEventFilter(&watch);
    first->viewport()->update();
    const bool painted = WaitFor([&watch] { return watch.painted; });
    first->viewport()->removeEventFilter(&watch);
    phase("first page painted");
    return painted;
}

// written stays true only while every picture was written.
void Save(const QPixmap& shot, const QString& dir, const QString& name, bool& written)
{
    written = SaveOutputImage(shot.toImage(), QDir(dir).filePath(name)) && written;
}

// False when a picture was not written (the reason on stderr).
bool SaveShots(MainWindow& window, const QString& dir)
{
    bool written = true;
    // Settle the deferred messages: the bottom bar follows them.
    Settle(300);
    Save(window.grab(), dir, QStringLiteral("document.png"), written);
    if (QWidget* bar = window.findChild<QWidget*>(QStringLiteral("bottomArea")))
        Save(bar->grab(), dir, QStringLiteral("bottombar.png"), written);
    // The bar driven by hand: page 12 typed into the page field (documents
    // of 12 pages or more), then the zoom slider at its right end.
    if (window.GetCurOfdView()->GetTotalPageCount() >= 12) {
        window.PageNumEdit()->setText(QStringLiteral("12"));
        emit window.PageNumEdit()->editingFinished();
        Settle(300);
        Save(window.grab(), dir, QStringLiteral("page12.png"), written);
    }
    window.ZoomScrollBar()->setValue(window.ZoomScrollBar()->maximum());
    Settle(300);
    if (QWidget* bar = window.findChild<QWidget*>(QStringLiteral("bottomArea")))
        Save(bar->grab(), dir, QStringLiteral("bottombar-zoommax.png"), written);
    window.ShowFirstView();
    QCoreApplication::processEvents();
    Settle(300);
    Save(window.grab(), dir, QStringLiteral("startpage.png"), written);
    AppAboutBj about;
    about.show();
    QCoreApplication::processEvents();
    Save(about.grab(), dir, QStringLiteral("about.png"), written);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    int runs = 5;
    QString shotDir;
    ToolArgs args("usage: tavro-bench-startup [--runs N] [--shots DIR] FILE.ofd\n"
                  "Starts the window as \"tavro FILE\" does and times it up to the first page painted.\n"
                  "  --runs N     later window starts to time (default 5)\n"
                  "  --shots DIR  grab the start page, the document tab, the bottom bar and the about box\n");
    args.Count("--runs", 0, 1000000, &runs);
    args.Text("--shots", &shotDir);
    const int parsed = args.Parse(argc, argv, 1, 1);
    if (parsed >= 0)
        return parsed;
    const QString file = args.Operands().first();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AppPrepareProcess();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!MakeOutputFolder(shotDir))
        return 1;
    QtHelper::SetApplicationNames();
    QStandardPaths::setTestModeEnabled(true);
    // A box nobody answers would stop the clock: note it instead.
    ViewMessage::SetHook([&err](const QString& title, const QString& text, bool) {
        err << "message: " << title << ": " << text << '\n';
        return false;
    });

    out << QFileInfo(file).fileName() << '\n';
    out << "  application object: " << Ms(sinceMain.nsecsElapsed() / 1e6) << " ms\n";
    AppInitServices();
    FormPagesMerge::Install();
    out << "  services: " << Ms(sinceMain.nsecsElapsed() / 1e6) << " ms\n";

    std::unique_ptr<MainWindow> window;
    if (!StartWindow(window, file, out, &sinceMain)) {
        err << file << ": did not show\n";
        return 1;
    }
    const int pages = window->GetCurOfdView()->GetTotalPageCount();
    const double firstStartMs = sinceMain.nsecsElapsed() / 1e6;
    if (!shotDir.isEmpty() && !SaveShots(*window, shotDir))
        return 1;
    window.reset();

    QList<double> starts;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!StartWindow(window, file, out, nullptr))
            return 1;
        starts << timer.nsecsElapsed() / 1e6;
        window.reset();
    }
    AppFileRecord::inst()->WaitForPendingSave();
    out << "pages " << pages << ", first start to first page " << Ms(firstStartMs) << " ms";
    if (!starts.isEmpty())
        out << ", median later window start to first page " << Ms(Median(starts)) << " ms over " << starts.size();
    out << ", peak RSS KB " << PeakRssKb() << '\n';
    return 0;
}
