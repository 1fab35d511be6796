// tavro-bench-pdf [--dpi D] [--make-pages N] FILE.pdf...
// Opens each PDF as the PDF tab does (the tab built, the file loaded, the
// outline and the text check done, the first pages painted), renders every
// page through the PDF interface at D dpi (default 150), runs
// `pdftoppm -r D` over the same pages, and converts the file to an
// image-only OFD at D dpi. One line per file:
//   <file> TAB <pages> TAB <open ms> TAB <render ms per page (median)> TAB
//   <pdftoppm ms per page> TAB <ratio> TAB <convert ms> TAB <peak RSS KB>
// then
//   files F, median ratio R, median open ms O
// pdftoppm renders all pages in one run; its figure is that run's time over
// the page count (so it carries the process start once). The ratio is ours
// over pdftoppm's. --make-pages N first writes an N-page text PDF (12 lines
// a page) and measures it with the others. Exit 0 when every file ran; 1
// when a file did not open or pdftoppm failed; 2 for a usage error.

#include "bench/benchapp.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appresources.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/pdf2ofd.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "platform/pdfium/qpdfium.h"
#include "support/pdffixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Options
{
    double dpi = 150;
    int makePages = 0;
    QStringList files;
};

const char usage[] = "usage: tavro-bench-pdf [--dpi D] [--make-pages N] FILE.pdf...\n";

// 1: run; 0: --help; -1: usage error.
int ParseArgs(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        double value = 0;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            return 0;
        } else if (arg == QLatin1String("--dpi")) {
            if (!NextNumber(args, i, 1, value) || value > 1200)
                return -1;
            options.dpi = value;
        } else if (arg == QLatin1String("--make-pages")) {
            if (!NextNumber(args, i, 1, value) || value > 100000)
                return -1;
            options.makePages = int(value);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return -1;
        } else {
            options.files.append(arg);
        }
    }
    return options.files.isEmpty() && options.makePages == 0 ? -1 : 1;
}

// The tab opened and its first screen painted; -1 when the file did not load.
double OpenAsTab(const QString& path, int& pages)
{
    QElapsedTimer clock;
    clock.start();
    PdfReadWidget tab;
    tab.resize(1400, 900);
    tab.show();
    if (!tab.openPdfFile(path))
        return -1;
    tab.pageList()->viewport()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    pages = tab.GetTotalPageCount();
    return ms;
}

double RenderMedian(const QString& path, double dpi)
{
    QPdfium pdf;
    if (pdf.loadFile(path, QString()) != QPdfium::Success)
        return -1;
    QList<double> times;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = pdf.page(i).image(dpi / 72.0);
        times.append(clock.nsecsElapsed() / 1e6);
        if (image.isNull())
            return -1;
    }
    return Median(times);
}

double PdftoppmPerPage(const QString& path, double dpi, int pages, QString& reason)
{
    QTemporaryDir out;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), path,
                                                out.filePath(QStringLiteral("page"))});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        reason = QStringLiteral("pdftoppm failed: ") + process.errorString() + QLatin1Char(' ')
                 + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return -1;
    }
    return clock.nsecsElapsed() / 1e6 / qMax(1, pages);
}

double ConvertMs(const QString& path, double dpi)
{
    QPdfium pdf;
    if (pdf.loadFile(path, QString()) != QPdfium::Success)
        return -1;
    QElapsedTimer clock;
    clock.start();
    const QByteArray package = Pdf2ofd::ConvertDocument(pdf, int(dpi));
    const double ms = clock.nsecsElapsed() / 1e6;
    return package.isEmpty() ? -1 : ms;
}

} // namespace

int main(int argc, char* argv[])
{
    IgnoreFileSizeSignal();
    BenchApplication app(argc, argv);
    AppResources::Init();
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options options;
    const int parsed = ParseArgs(app.arguments(), options);
    if (parsed == 0) {
        out << usage;
        return 0;
    }
    if (parsed < 0) {
        err << usage;
        return 2;
    }
    QTemporaryDir made;
    if (options.makePages > 0) {
        QList<QStringList> pages;
        QStringList lines;
        for (int line = 0; line < 12; ++line)
            lines << QStringLiteral("Line %1 of a benchmark page with some words on it.").arg(line + 1);
        for (int i = 0; i < options.makePages; ++i)
            pages << lines;
        const QString path = made.filePath(QStringLiteral("made-%1.pdf").arg(options.makePages));
        if (!WriteOutputFile(path, PdfFixture::TextPdf(pages)))
            return 1;
        options.files.prepend(path);
    }

    int failed = 0;
    QList<double> ratios;
    QList<double> opens;
    for (const QString& file : qAsConst(options.files)) {
        int pages = 0;
        const double open = OpenAsTab(file, pages);
        if (open < 0) {
            err << file << ": does not open as a PDF\n";
            err.flush();
            ++failed;
            continue;
        }
        const double render = RenderMedian(file, options.dpi);
        QString reason;
        const double poppler = PdftoppmPerPage(file, options.dpi, pages, reason);
        if (poppler < 0) {
            err << file << ": " << reason << '\n';
            err.flush();
            ++failed;
            continue;
        }
        const double ratio = poppler > 0 ? render / poppler : 0;
        const double convert = ConvertMs(file, options.dpi);
        out << file << '\t' << pages << '\t' << Ms(open) << '\t' << Ms(render) << '\t' << Ms(poppler) << '\t'
            << QString::number(ratio, 'f', 2) << '\t' << Ms(convert) << '\t' << PeakRssKb() << '\n';
        out.flush();
        ratios.append(ratio);
        opens.append(open);
    }
    out << "files " << ratios.size() << ", median ratio " << QString::number(Median(ratios), 'f', 2)
        << ", median open ms " << Ms(Median(opens)) << '\n';
    return failed > 0 ? 1 : 0;
}
