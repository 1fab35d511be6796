// tavro-bench-export [--runs N] [--pages N] [--dpi D] [--pdf OUT.pdf] [--svg] [FILE.ofd...]
// Times "转为PDF" of the reading view (every page drawn as an image at the
// export resolution, its text laid invisibly over it) on each FILE, or on a
// text document of N A4 pages (default 10) when no file is given. The
// resolution is the setting's (300 unless --dpi sets it). One line per
// document:
//   <file> TAB <pages> TAB <median ms> TAB <min ms> TAB <max ms> TAB <median CPU ms> TAB <PDF KB> TAB <dpi> TAB <text found> TAB <peak RSS KB>
// where the CPU time is the exporting thread's (a fairer figure on a busy
// machine) and <text found> is the share of the document's characters (spaces
// left out) that the PDF's own text gives back, in percent, and the peak RSS
// is that of the exports and of taking the document's text, both page by
// page. --pdf keeps the last PDF there. With --svg "转为SVG" is timed instead
// (one SVG file per page): the KB are those of all the files, and the dpi
// and text found are "-". Exit 0 when every document opened and exported; 1 when
// one did not (named on stderr); 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/appconfig.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/longtextdocument.h"
#include "support/readingview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <poppler-qt5.h>

#include <algorithm>
#include <memory>

namespace {

QSharedPointer<OfdFileManageBase> Open(const QByteArray& package, const QString& name)
{
    QSharedPointer<OfdFileReader> reader(new OfdFileReader);
    if (!reader->Open(package))
        return QSharedPointer<OfdFileManageBase>();
    reader->SetFileName(name);
    bool parsed = false;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    return parsed ? document : QSharedPointer<OfdFileManageBase>();
}

// How often each character other than white space occurs.
QHash<QChar, int> Characters(const QString& text)
{
    QHash<QChar, int> counts;
    for (const QChar c : text) {
        if (!c.isSpace())
            ++counts[c];
    }
    return counts;
}

// The share of the document's characters that the PDF's text holds, in
// percent; 100 for a document without text.
double TextFound(const QStringList& pages, const QString& pdf)
{
    QHash<QChar, int> wanted;
    for (const QString& page : pages) {
        const QHash<QChar, int> counts = Characters(page);
        for (auto it = counts.begin(); it != counts.end(); ++it)
            wanted[it.key()] += it.value();
    }
    QHash<QChar, int> found;
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(pdf));
    if (document) {
        for (int i = 0; i < document->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page(document->page(i));
            const QHash<QChar, int> counts = Characters(page ? page->text(QRectF()) : QString());
            for (auto it = counts.begin(); it != counts.end(); ++it)
                found[it.key()] += it.value();
        }
    }
    int total = 0;
    int matched = 0;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        total += it.value();
        matched += qMin(it.value(), found.value(it.key()));
    }
    return total == 0 ? 100.0 : 100.0 * matched / total;
}

// False when the document did not open or an export failed.
bool RunDocument(QTextStream& out, const QByteArray& package, const QString& name, int runs, const QString& keep,
                 bool svg)
{
    const QSharedPointer<OfdFileManageBase> document = Open(package, name);
    if (document.isNull() || document->GetPageCount() <= 0) {
        QTextStream(stderr) << name << ": does not open or has no pages\n";
        return false;
    }
    QTemporaryDir dir;
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("out.pdf")) : keep;
    QString said;
    ViewMessage::SetHook([&said](const QString&, const QString& text, bool) {
        said = text;
        return false;
    });
    QList<double> ms;
    QList<double> cpuMs;
    bool written = true;
    for (int run = 0; run < runs && written; ++run) {
        // A fresh view each run: pages are drawn from scratch, as after opening.
        ReadingView view({ReadingView::AllPages(document)}, QSize(1280, 800));
        // A folder of its own each run: nobody is asked to overwrite.
        const QString svgFolder = dir.filePath(QStringLiteral("svg%1").arg(run));
        QString svgPath = svgFolder + QStringLiteral("/out.svg");
        if (svg)
            QDir().mkpath(svgFolder);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ThreadCpuMs();
        written = svg ? view.container->SaveToSvg(svgPath) == document->GetPageCount() : view.container->SaveToPdf(pdf);
        cpuMs << ThreadCpuMs() - cpuStart;
        ms << timer.nsecsElapsed() / 1e6;
    }
    QStringList texts;
    if (written && !svg) {
        ReadingView view({ReadingView::AllPages(document)}, QSize(1280, 800));
        texts = view.container->GetAllPageText();
    }
    ViewMessage::SetHook(ViewMessage::Hook());
    if (!written) {
        QTextStream(stderr) << name << ": " << said << '\n';
        return false;
    }
    const long peakKb = PeakRssKb();
    std::sort(ms.begin(), ms.end());
    const qint64 kb = (svg ? FolderBytes(dir.filePath(QStringLiteral("svg0"))) : QFileInfo(pdf).size()) / 1024;
    const QString dpi = svg ? QStringLiteral("-") : QString::number(AppConfig::inst()->GetPdfExportDpi());
    const QString found = svg ? QStringLiteral("-") : QString::number(TextFound(texts, pdf), 'f', 1);
    out << name << '\t' << document->GetPageCount() << '\t' << Ms(Median(ms)) << '\t' << Ms(ms.first()) << '\t'
        << Ms(ms.last()) << '\t' << Ms(Median(cpuMs)) << '\t' << kb << '\t' << dpi << '\t' << found << '\t' << peakKb
        << '\n';
    out.flush();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    int pageCount = 10;
    int dpi = 0;
    QString keep;
    ToolArgs args("usage: tavro-bench-export [--runs N] [--pages N] [--dpi D] [--pdf OUT.pdf] [--svg] [FILE.ofd...]\n"
                  "Times the conversion to PDF in the reading view: time, size, resolution, text kept.\n"
                  "  --runs N       exports of each document (default 3)\n"
                  "  --pages N      pages of the text document without FILE (default 10)\n"
                  "  --dpi D        page image resolution, 72 to 600 (default the setting's, 300)\n"
                  "  --pdf OUT.pdf  keep the last PDF there\n"
                  "  --svg          time the conversion to SVG instead\n");
    args.Count("--runs", 1, 1000, &runs);
    args.Count("--pages", 1, 100000, &pageCount);
    args.Count("--dpi", AppConfig::MinPdfExportDpi, AppConfig::MaxPdfExportDpi, &dpi);
    args.Text("--pdf", &keep);
    bool svg = false;
    args.Flag("--svg", &svg);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    const QStringList files = args.Operands();

    qInstallMessageHandler(QuietDebug);
    FontMapping::Install();
    QApplication app(argc, argv);
    if (!keep.isEmpty() && !MakeFolderOf(keep))
        return 1;
    if (dpi > 0)
        AppConfig::inst()->PdfExportDpi = dpi;

    QTextStream out(stdout);
    bool ok = true;
    if (files.isEmpty()) {
        const QByteArray package = LongTextDocument::Package(pageCount);
        ok = RunDocument(out, package, QStringLiteral("text-%1.ofd").arg(pageCount), runs, keep, svg);
    }
    for (const QString& file : files) {
        QFile in(file);
        const QByteArray package = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        ok = RunDocument(out, package, file, runs, keep, svg) && ok;
    }
    return ok ? 0 : 1;
}
