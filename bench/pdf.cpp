// tavro-bench-pdf [--dpi D[,D...]] [--rounds R] [--make-pages N] FILE.pdf...
// Measures PDF rendering like for like against pdftoppm. For each file it
// opens the PDF tab once (the tab built, the file loaded, the outline and
// the text check done, the first screen painted), then, for each
// resolution D (default 72, 150 and 300 dpi), runs R rounds (default 3),
// each a whole run of `pdftoppm -r D FILE` and a whole run of ours (the
// file loaded and every page rendered through the PDF interface at D dpi),
// alternating which goes first. It then compares our page images with
// pdftoppm's and converts the file to an image-only OFD at D dpi. One line
// per file and resolution:
//   <file> TAB <pages> TAB <dpi> TAB <open ms> TAB <ours ms> TAB
//   <pdftoppm ms> TAB <ratio> TAB <differ> TAB <convert ms> TAB <peak RSS KB>
//   TAB <lines ms>
// the run times being the medians of the rounds, the ratio ours over
// pdftoppm's, differ the largest mean difference of a page's pixels from
// pdftoppm's (0 to 255 per channel; "size" when a page's size differs),
// and lines the time the text tool takes to make the text lines of every
// page (their characters read and grouped), as it does when the pointer
// enters a page. Then
//   files F, median ratio M, worst ratio W, load L1 -> L2
// with the one-minute load average before and after. --make-pages N first
// writes an N-page text PDF (12 lines a page) and measures it with the
// others. Exit 0 when every file ran; 1 when a file did not open or
// pdftoppm failed; 2 for a usage error.

#include "bench/benchapp.h"
#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appresources.h"
#include "pdf/pdf2ofd.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "platform/pdfium/qpdfium.h"
#include "support/pdffixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const char usage[] = "usage: tavro-bench-pdf [--dpi D[,D...]] [--rounds R] [--make-pages N] FILE.pdf...\n"
                     "Whole runs of our PDF rendering against pdftoppm -r D, the page images compared,\n"
                     "and the conversion to OFD timed.\n"
                     "  --dpi D[,D...]  the resolutions (default 72,150,300)\n"
                     "  --rounds R      rounds at each resolution, alternating which goes first (default 3)\n"
                     "  --make-pages N  first write an N-page text PDF and measure it too\n";

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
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

// The file loaded and every page rendered; -1 when a page gave no image.
double OurRun(const QString& path, double dpi)
{
    QElapsedTimer clock;
    clock.start();
    QPdfium pdf;
    if (pdf.loadFile(path, QString()) != QPdfium::Success)
        return -1;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        if (pdf.page(i).image(dpi / 72.0).isNull())
            return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// pdftoppm's whole run, its pages written under prefix; -1 when it failed.
double PdftoppmRun(const QString& path, double dpi, const QString& prefix, QString& reason)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), path, prefix});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        reason = QStringLiteral("pdftoppm failed: ") + process.errorString() + QLatin1Char(' ')
                 + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// The mean difference of two images' colour channels (0 to 255); -1 when
// their sizes differ.
double MeanDifference(const QImage& ours, const QImage& theirs)
{
    if (ours.size() != theirs.size())
        return -1;
    const QImage a = ours.convertToFormat(QImage::Format_RGB888);
    const QImage b = theirs.convertToFormat(QImage::Format_RGB888);
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x)
            sum += qAbs(int(p[x]) - int(q[x]));
    }
    return double(sum) / (qint64(a.width()) * a.height() * 3);
}

// The largest mean difference of a page from pdftoppm's file of it (named
// prefix-N.ppm, N zero-padded to the page count's width); -1 when a size
// differs or a file is missing.
double LargestDifference(const QString& path, double dpi, const QString& prefix)
{
    QPdfium pdf;
    if (pdf.loadFile(path, QString()) != QPdfium::Success)
        return -1;
    const int digits = QString::number(pdf.pageCount()).size();
    double largest = 0;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        const QImage theirs(prefix + QStringLiteral("-%1.ppm").arg(i + 1, digits, 10, QLatin1Char('0')));
        const double difference = MeanDifference(pdf.page(i).image(dpi / 72.0), theirs);
        if (difference < 0)
            return -1;
        largest = qMax(largest, difference);
    }
    return largest;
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

// The text lines of every page made, as the text tool makes them.
double LinesMs(const QString& path)
{
    QPdfium pdf;
    if (pdf.loadFile(path, QString()) != QPdfium::Success)
        return -1;
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        // As the text tool makes them: in the frame the text reads in.
        const QPdfiumPage page = pdf.page(i);
        const QVector<QPdfiumPage::TextChar> chars = page.textChars();
        const QTransform frame = PdfImageListView::TextFrame(page, chars);
        QVector<QRectF> boxes;
        for (const QPdfiumPage::TextChar& c : chars)
            boxes.append(frame.mapRect(c.box));
        lines += PdfImageListView::BuildLines(boxes).size();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    return lines >= 0 ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QString dpiList = QStringLiteral("72,150,300");
    int rounds = 3;
    int makePages = 0;
    ToolArgs args(usage);
    args.Text("--dpi", &dpiList);
    args.Count("--rounds", 1, 100, &rounds);
    args.Count("--make-pages", 1, 100000, &makePages);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    QStringList files = args.Operands();
    if (files.isEmpty() && makePages == 0)
        return args.UsageError(QStringLiteral("no file given"));
    QList<double> resolutions;
    for (const QString& text : dpiList.split(QLatin1Char(','))) {
        bool ok = false;
        const double dpi = text.toDouble(&ok);
        if (!ok || dpi < 1 || dpi > 1200)
            return args.UsageError(QStringLiteral("bad value for --dpi: ") + dpiList);
        resolutions << dpi;
    }

    BenchApplication app(argc, argv);
    AppResources::Init();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString loadBefore = LoadAverage();
    QTemporaryDir made;
    if (makePages > 0) {
        QList<QStringList> pages;
        QStringList lines;
        for (int line = 0; line < 12; ++line)
            lines << QStringLiteral("Line %1 of a benchmark page with some words on it.").arg(line + 1);
        for (int i = 0; i < makePages; ++i)
            pages << lines;
        const QString path = made.filePath(QStringLiteral("made-%1.pdf").arg(makePages));
        if (!WriteOutputFile(path, PdfFixture::TextPdf(pages)))
            return 1;
        files.prepend(path);
    }

    int failed = 0;
    int measured = 0;
    QList<double> ratios;
    for (const QString& file : qAsConst(files)) {
        int pages = 0;
        const double open = OpenAsTab(file, pages);
        if (open < 0) {
            err << file << ": does not open as a PDF\n";
            err.flush();
            ++failed;
            continue;
        }
        const int failedBefore = failed;
        for (double dpi : qAsConst(resolutions)) {
            QList<double> ours;
            QList<double> theirs;
            QString reason;
            QTemporaryDir pageFiles;
            const QString prefix = pageFiles.filePath(QStringLiteral("page"));
            for (int round = 0; round < rounds && reason.isEmpty(); ++round) {
                // Alternated: neither always runs on a cache the other warmed.
                for (int turn = 0; turn < 2; ++turn) {
                    if ((turn + round) % 2 == 0) {
                        const double ms = PdftoppmRun(file, dpi, prefix, reason);
                        if (ms < 0)
                            break;
                        theirs << ms;
                    } else {
                        const double ms = OurRun(file, dpi);
                        if (ms < 0) {
                            reason = QStringLiteral("a page did not render");
                            break;
                        }
                        ours << ms;
                    }
                }
            }
            if (!reason.isEmpty()) {
                err << file << ": " << reason << '\n';
                err.flush();
                ++failed;
                continue;
            }
            const double ratio = Median(ours) / qMax(1e-3, Median(theirs));
            const double difference = LargestDifference(file, dpi, prefix);
            const double convert = ConvertMs(file, dpi);
            out << file << '\t' << pages << '\t' << dpi << '\t' << Ms(open) << '\t' << Ms(Median(ours)) << '\t'
                << Ms(Median(theirs)) << '\t' << QString::number(ratio, 'f', 2) << '\t'
                << (difference < 0 ? QStringLiteral("size") : QString::number(difference, 'f', 2)) << '\t'
                << Ms(convert) << '\t' << PeakRssKb() << '\t' << Ms(LinesMs(file)) << '\n';
            out.flush();
            ratios << ratio;
        }
        if (failed == failedBefore)
            ++measured;
    }
    out << "files " << measured << ", median ratio " << QString::number(Median(ratios), 'f', 2)
        << ", worst ratio "
        << QString::number(ratios.isEmpty() ? 0 : *std::max_element(ratios.begin(), ratios.end()), 'f', 2)
        << ", load " << loadBefore << " -> " << LoadAverage() << '\n';
    return failed > 0 ? 1 : 0;
}
