// tavro-bench-render [--dpi N] [--out DIR] [--repeat N] [--pages N] FILE.ofd...
// Opens each package as the page images do (the whole file read, then its
// document parsed) and renders every page as a page image at N dpi (default
// 96): an off-screen page widget builds the page's scene and paints it.
// One line per page:
//   <file> TAB <page index> TAB <open ms> TAB <render ms> TAB <ink %>
// (ink = share of non-white pixels), then
//   files F, pages P, failed X, blank B, median render ms M, median open ms O,
//   peak RSS KB R
// A blank page has objects but no ink; a failed page could not be rendered
// or its image not written (a package that does not open counts as one
// failed page, index -1).
// --repeat N renders every page N times and keeps the fastest; --pages N
// only the first N pages of each file; --out DIR writes DIR/<name>-<page>.png,
// <name> being the file's path below the folder all inputs share, without its
// suffix and with "_" for "/" (made unique when two still meet); DIR is made
// when it is missing. Exit 0 when every page rendered; 1 when a page failed
// or a file did not open (each named on stderr, a write with its reason); 2
// for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/ofdtoimage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextStream>


namespace {

struct Options
{
    double dpi = 96;
    QString outDir;
    int repeat = 1;
    int maxPages = -1;
    QStringList files;
};

struct Totals
{
    int files = 0;
    int pages = 0;
    int failed = 0;
    int blank = 0;
    QList<double> renderMs;
    QList<double> openMs;
};

// Objects of the page's own layers and of its templates.
int CountObjects(const QSharedPointer<OfdFileManageBase>& document, int pageId)
{
    int count = 0;
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(pageId);
    // The page lets go of its objects once its image is drawn.
    if (!page.isNull())
        page->ParseFullPage();
    if (!page.isNull() && !page->GetPageItemManage().isNull())
        count += page->GetPageItemManage()->GetCount();
    const QSharedPointer<OfdTemplateInfoGroup> templates = document->GetTemplateInfos(pageId);
    if (!templates.isNull()) {
        for (const QSharedPointer<OfdTemplateInfo>& info : templates->GetListTemplateInfo()) {
            const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(info->templateId);
            if (!templatePage.isNull() && !templatePage->GetPageItemManage().isNull())
                count += templatePage->GetPageItemManage()->GetCount();
        }
    }
    return count;
}

double InkPercent(const QImage& image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xffffff) != 0xffffff)
                ++ink;
        }
    }
    const qint64 all = qint64(image.width()) * image.height();
    return all == 0 ? 0 : 100.0 * ink / all;
}

// Renders one page; false when it cannot be.
bool RenderPage(OfdToImage& pages, int index, double dpi, QImage& image, double& ms)
{
    const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
    const int pageId = document->GetPageId(index);
    QRectF area = document->GetPageArea(pageId, OFD_AreaType_PhysicalBox);
    OfdConvert::OfdMMToPixel(area);
    if (!(area.width() > 0) || !(area.height() > 0) || document->GetXmlPage(pageId).isNull())
        return false;
    // Pages too large for the zoom are drawn smaller by the page images.
    const double zoom = dpi / OfdConvert::Px_PerInch;
    QElapsedTimer timer;
    timer.start();
    QPixmap pixmap = pages.GetPageImage(index, float(zoom));
    ms = timer.nsecsElapsed() / 1e6;
    if (pixmap.isNull())
        return false;
    // The pixmap goes before the image changes format, so that a large page
    // is never held twice.
    image = pixmap.toImage();
    pixmap = QPixmap();
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    else
        image = image.convertToFormat(QImage::Format_RGB32);
    return !image.isNull();
}

void RunFile(QTextStream& out, QTextStream& err, const QString& file, const QString& imageName,
             const Options& options, Totals& totals)
{
    ++totals.files;
    QElapsedTimer timer;
    timer.start();
    QFile input(file);
    OfdToImage pages;
    const bool opened = input.open(QIODevice::ReadOnly) && pages.ParseOfdData(input.readAll(), 0);
    const double openMs = timer.nsecsElapsed() / 1e6;
    totals.openMs.append(openMs);

    const int pageCount = opened ? pages.GetPageCount() : 0;
    if (pageCount <= 0) {
        err << file << ": " << (input.exists() ? "does not open or has no pages" : "no such file") << '\n';
        out << file << "\t-1\t" << Ms(openMs) << "\t-\t-\n";
        out.flush();
        ++totals.failed;
        ++totals.pages;
        return;
    }
    const QSharedPointer<OfdFileManageBase> document = pages.GetFileManage();
    const int count = options.maxPages >= 0 ? qMin(pageCount, options.maxPages) : pageCount;
    for (int index = 0; index < count; ++index) {
        ++totals.pages;
        const int pageId = document->GetPageId(index);
        QImage image;
        double best = -1;
        bool ok = true;
        for (int run = 0; run < options.repeat && ok; ++run) {
            double ms = 0;
            ok = RenderPage(pages, index, options.dpi, image, ms);
            if (ok && (best < 0 || ms < best))
                best = ms;
        }
        if (!ok) {
            ++totals.failed;
            err << file << ": page " << index << " did not render\n";
            out << file << '\t' << index << '\t' << Ms(openMs) << "\t-\t-\n";
            out.flush();
            continue;
        }
        totals.renderMs.append(best);
        const double ink = InkPercent(image);
        if (ink == 0 && CountObjects(document, pageId) > 0)
            ++totals.blank;
        if (!options.outDir.isEmpty()
            && !SaveOutputImage(image, QDir(options.outDir).filePath(QStringLiteral("%1-%2.png").arg(imageName).arg(index))))
            ++totals.failed;
        out << file << '\t' << index << '\t' << Ms(openMs) << '\t' << Ms(best) << '\t'
            << QString::number(ink, 'f', 2) << '\n';
        out.flush();
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    ToolArgs args("usage: tavro-bench-render [--dpi N] [--out DIR] [--repeat N] [--pages N] FILE.ofd...\n"
                  "Renders the pages of each file as page images and prints timings.\n"
                  "  --dpi N     resolution, 1 to 2400 (default 96)\n"
                  "  --out DIR   write every page as DIR/<name>-<page>.png\n"
                  "  --repeat N  render each page N times, keep the fastest\n"
                  "  --pages N   only the first N pages of each file\n");
    args.Number("--dpi", 1, 2400, &options.dpi);
    args.Text("--out", &options.outDir);
    args.Count("--repeat", 1, 1000000, &options.repeat);
    args.Count("--pages", 0, 1000000000, &options.maxPages);
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;
    options.files = args.Operands();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FontMapping::Install();
    // Graphics scenes need the widgets application object.
    QApplication app(argc, argv);
    // The scene reports each page it builds; a benchmark over many files
    // does not want that noise.
    qInstallMessageHandler(QuietDebug);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!MakeOutputFolder(options.outDir))
        return 1;

    Totals totals;
    const QHash<QString, QString> imageNames = OutputNames(options.files);
    for (const QString& file : qAsConst(options.files))
        RunFile(out, err, file, imageNames.value(file), options, totals);

    out << "files " << totals.files << ", pages " << totals.pages << ", failed " << totals.failed
        << ", blank " << totals.blank << ", median render ms " << Ms(Median(totals.renderMs))
        << ", median open ms " << Ms(Median(totals.openMs)) << ", peak RSS KB " << PeakRssKb()
        << '\n';
    return totals.failed == 0 ? 0 : 1;
}
