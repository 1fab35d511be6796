// Dashed lines through every road out: the page image, the reading view,
// 转为SVG, 转为PDF and print, each read back (librsvg, poppler) and checked
// dash by dash against what the file's pattern puts where; and the work
// each asks of Qt's engines, counted rather than timed.

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/addressspacelimit.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/printroads.h"
#include "support/readingview.h"
#include "support/stroketally.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"

#include <QFileInfo>
#include <QGraphicsView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <poppler-qt5.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// What should show along a dashed line, `at` millimetres from its start and
// again every period: with no span, a dash's middle (share 1: inked, the
// middle of the inked run within a pixel of there) or a gap's middle
// (share 0: white); with a span, a stretch that long of that share of the
// line's colour, of an even tone where `even` says so.
struct DashProbe
{
    double at;
    double share;
    double span;
    bool even;
};

} // namespace

Q_DECLARE_METATYPE(QVector<DashProbe>)

namespace {

// A black stroked path over the whole page.
QString DashedPath(int id, const QString& data, double width, const QString& cap, const QString& pattern,
                   const QString& more = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 254 76.2\" Stroke=\"true\" Fill=\"false\" "
                          "LineWidth=\"%2\" Cap=\"%3\" DashPattern=\"%4\"%5><ofd:StrokeColor Value=\"0 0 0\"/>"
                          "<ofd:AbbreviatedData>%6</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(width)
        .arg(cap, pattern, more.isEmpty() ? QString() : QLatin1Char(' ') + more, data);
}

// A page 10 x 3 inches (a whole number of pixels at every resolution, so
// that 转为PDF's picture of it is read back pixel for pixel) with a red mark
// 2 mm across in its top left and bottom right corners, which place the page
// on any road, and the objects.
const QSizeF DashedPageSize(254, 76.2);

QSharedPointer<OfdFileManage> DashedPage(const QString& objects)
{
    const auto mark = [](int id, double x, double y) {
        return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 2 2\" Fill=\"true\" Stroke=\"false\">"
                              "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 2 0 L 2 2 L 0 2 C"
                              "</ofd:AbbreviatedData></ofd:PathObject>")
            .arg(id)
            .arg(x)
            .arg(y);
    };
    const QString page = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                                        "<ofd:Content><ofd:Layer ID=\"4\">")
                             .arg(DashedPageSize.width())
                             .arg(DashedPageSize.height())
                         + mark(1, 1, 1) + mark(2, DashedPageSize.width() - 3, DashedPageSize.height() - 3) + objects
                         + QStringLiteral("</ofd:Layer></ofd:Content>");
    return OfdFixture::Open(OfdFixture::Package({page}));
}

// Where page millimetres land on a drawing of the dashed page: from the
// middles of its red marks, each pixel weighed by how red it is; false
// without them.
bool PlaceDashedPage(const QImage& drawn, QTransform& mmToPixels)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    double weight[2] = {0, 0};
    QPointF sum[2];
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int redness = qRed(line[x]) - qMax(qGreen(line[x]), qBlue(line[x]));
            if (redness <= 0)
                continue;
            // The marks lie in the top left and bottom right corners.
            const int mark = x * image.height() + y * image.width() > image.width() * image.height() ? 1 : 0;
            weight[mark] += redness;
            sum[mark] += redness * QPointF(x + 0.5, y + 0.5);
        }
    }
    if (!(weight[0] > 0) || !(weight[1] > 0))
        return false;
    const QPointF first = sum[0] / weight[0];
    const QPointF last = sum[1] / weight[1];
    const double sx = (last.x() - first.x()) / (DashedPageSize.width() - 4);
    const double sy = (last.y() - first.y()) / (DashedPageSize.height() - 4);
    mmToPixels = QTransform(sx, 0, 0, sy, first.x() - 2 * sx, first.y() - 2 * sy);
    return sx > 0 && sy > 0;
}

// How much of a black line `width` mm wide at y (mm) shows in each column
// of pixels from x0 to x1 (mm), as a share of the line's width: its
// pixels' darkness summed across it (the faint noise of 转为PDF's lossy
// picture left out). column0 is the image column of the first.
QVector<double> LineShares(const QImage& image, const QTransform& mmToPixels, double y, double x0, double x1,
                           double width, int& column0)
{
    const QPointF from = mmToPixels.map(QPointF(x0, y));
    const QPointF to = mmToPixels.map(QPointF(x1, y));
    const double full = width * mmToPixels.m22();
    const double half = full / 2 + 2;
    column0 = qMax(0, int(std::ceil(from.x())));
    const int end = qMin(image.width(), int(std::floor(to.x())));
    const int top = qMax(0, int(std::floor(from.y() - half)));
    const int bottom = qMin(image.height() - 1, int(std::ceil(from.y() + half)));
    QVector<double> shares;
    for (int x = column0; x < end; ++x) {
        double sum = 0;
        for (int row = top; row <= bottom; ++row)
            sum += qMax(0, 248 - qGray(image.pixel(x, row))) / 248.0;
        shares.append(sum / full);
    }
    return shares;
}

// Prints the view's first page to a PDF file, as the print dialog does;
// false when the user is told anything.
bool Print(ReadingView& view, const QString& path)
{
    ViewPrompts prompts;
    PrintDialog d(view.container->GetPageSceneGroup());
    d.dialog->SetOutputFileName(path);
    d.Choose(1, 1, QStringLiteral("1"), false, false);
    d.Print();
    return prompts.messages.isEmpty() && QFileInfo::exists(path);
}

// The page of dashed lines as each road draws it at that resolution: the
// page image, the reading view at that zoom, 转为SVG drawn by librsvg, 转为PDF
// at that resolution, read back at it, and print, read back at 600 dpi.
QMap<QString, QImage> DashedRoads(ReadingView& view, const QSharedPointer<OfdPageScene>& scene, double dpi)
{
    QMap<QString, QImage> roads;
    roads.insert(QStringLiteral("page image"), OfdPageRender::RenderImage(*scene, OfdRenderParam::AtDpi(dpi)));
    view.Act(ActionType_ZoomRate, dpi / OfdConvert::Px_PerInch);
    const bool shown = QTest::qWaitFor([&view]() {
        return view.Settled() && view.Page(0) != nullptr && view.Page(0)->IsShown()
               && view.Page(0)->GetGraphicsView() != nullptr;
    });
    if (shown)
        roads.insert(QStringLiteral("reading view"), view.Page(0)->GetGraphicsView()->viewport()->grab().toImage());
    QTemporaryDir files;
    // A PDF's first page drawn by poppler at that resolution; with `whole`
    // false, only the dashed page on its sheet (found at a low one).
    const auto readBack = [](const QString& path, double at, bool whole) {
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
        if (!pdf)
            return QImage();
        pdf->setRenderHint(Poppler::Document::Antialiasing);
        const std::unique_ptr<Poppler::Page> page(pdf->page(0));
        QTransform placed;
        if (whole || !PlaceDashedPage(page->renderToImage(72, 72), placed))
            return page->renderToImage(at, at);
        const QRectF sheet = placed.mapRect(QRectF(QPointF(), DashedPageSize));
        const QRect area = QTransform::fromScale(at / 72, at / 72).mapRect(sheet).toAlignedRect();
        return page->renderToImage(at, at, area.x() - 8, area.y() - 8, area.width() + 16, area.height() + 16);
    };
    OfdPageExport exporter(OfdExportAsk::Quiet());
    const QString svgPath = files.filePath(QStringLiteral("page.svg"));
    QFile svg(svgPath);
    if (exporter.ExportSvg({scene}, {svgPath}) == 1 && svg.open(QIODevice::ReadOnly)) {
        QString error;
        roads.insert(QStringLiteral("转为SVG"),
                     PagePixels::SvgReadBack(svg.readAll(), (DashedPageSize * dpi / 25.4).toSize(), error));
    }
    exporter.SetPdfDpi(int(dpi));
    const QString pdfPath = files.filePath(QStringLiteral("page.pdf"));
    if (exporter.ExportPdf({scene}, pdfPath))
        roads.insert(QStringLiteral("转为PDF"), readBack(pdfPath, dpi, true));
    // Printed lines are drawn by the reader, which widens a line a pixel or
    // two wide to whole pixels: read back finely enough for that to matter
    // little.
    const QString printed = files.filePath(QStringLiteral("printed.pdf"));
    if (Print(view, printed))
        roads.insert(QStringLiteral("print"), readBack(printed, 600, false));
    return roads;
}

// The patterns a PDF's pages set for their strokes ("[dash gap ...] offset
// d"), each with its offset last, from its content streams (inflated where
// they are).
QList<QVector<double> > DashOperators(const QByteArray& pdf)
{
    QList<QVector<double> > found;
    static const QRegularExpression dash(QStringLiteral("\\[([^\\]]*)\\]\\s*([-+0-9.eE]+)\\s+d\\b"));
    for (int at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at)) {
        int begins = at + 6;
        if (pdf.mid(begins, 2) == "\r\n")
            begins += 2;
        else if (pdf.mid(begins, 1) == "\n")
            begins += 1;
        const int ends = pdf.indexOf("endstream", begins);
        if (ends < 0)
            break;
        at = ends + 9;
        const QByteArray body = pdf.mid(begins, ends - begins);
        // qUncompress takes a zlib stream after four bytes of its length,
        // a first guess it grows from.
        const QByteArray inflated = qUncompress(QByteArray("\x00\x01\x00\x00", 4) + body);
        const QString text = QString::fromLatin1(inflated.isEmpty() ? body : inflated);
        for (auto match = dash.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch one = match.next();
            QVector<double> pattern;
            for (const QString& entry : one.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                pattern.append(entry.toDouble());
            pattern.append(one.captured(2).toDouble());
            found.append(pattern);
        }
    }
    return found;
}

// The dashes' middles of a pattern (dash, gap, ...) along a line from
// `offset` into it, within one period from the line's start.
QVector<double> DashMiddles(const QVector<double>& pattern, double offset)
{
    double period = 0;
    for (double entry : pattern)
        period += entry;
    QVector<double> middles;
    double start = 0;
    for (int i = 0; i + 1 < pattern.size(); i += 2) {
        middles.append(std::fmod(std::fmod(start + pattern[i] / 2 - offset, period) + period, period));
        start += pattern[i] + pattern[i + 1];
    }
    std::sort(middles.begin(), middles.end());
    return middles;
}

} // namespace

class TestDashedLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tinyDashesDrawWithinABoundOnEveryRoad_data();
    void tinyDashesDrawWithinABoundOnEveryRoad();
    void dashedLinesDrawAsTheFileSetsThem_data();
    void dashedLinesDrawAsTheFileSetsThem();
    void printedPatternsKeepTheFilesPeriod_data();
    void printedPatternsKeepTheFilesPeriod();
    void fineDashesAlongManySegmentsWorkAsStraightOnes_data();
    void fineDashesAlongManySegmentsWorkAsStraightOnes();
};

void TestDashedLines::initTestCase()
{
    FontMapping::Install();
}

void TestDashedLines::tinyDashesDrawWithinABoundOnEveryRoad_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("cap");
    QTest::addColumn<bool>("curve");
    for (int entries : {1000, 10000}) {
        for (const char* cap : {"Round", "Square", "Butt"}) {
            for (bool curve : {false, true}) {
                QTest::addRow("%d entries, %s caps, %s", entries, cap, curve ? "curve" : "line")
                    << entries << QString::fromLatin1(cap) << curve;
            }
        }
    }
}

// A line 100 mm wide, 200 mm long (or a curve of it), dashed by thousands
// of entries of 0.001 mm: Qt once drew its hundreds of thousands of dashes
// one by one, for minutes with round caps. Each road now hands Qt a bounded
// number of dashes, whatever its resolution, and shows what the dashes
// show: a solid line where caps close the gaps, an evenly lighter one where
// they do not.
void TestDashedLines::tinyDashesDrawWithinABoundOnEveryRoad()
{
    QFETCH(int, entries);
    QFETCH(QString, cap);
    QFETCH(bool, curve);
    const AddressSpaceLimit memory(rlim_t(1536) << 20);
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::Open(HostileFixture::SquareAndText(HostileFixture::TinyDashes(entries, 0.001, cap, curve)));
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 400));
    const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
    QVERIFY(scene);

    // The page image and SVG at 96 dpi, the PDF's images at 300, prints at
    // 600 and 1200, the view at 800 %: the dashes each would draw, laid out
    // before they reach Qt or by an engine that writes the pattern out.
    for (double dpi : {96.0, 300.0, 600.0, 1200.0, 8 * 96.0}) {
        for (QPaintEngine::Type type : {QPaintEngine::User, QPaintEngine::Pdf}) {
            const std::unique_ptr<StrokeTally> tally = StrokeTally::OfPage(*scene, dpi, type);
            QVERIFY2(tally->Strokes() > 0, "the line is stroked");
            const char* road = type == QPaintEngine::Pdf ? "written out" : "laid out";
            QVERIFY2(tally->Dashes() <= 2000,
                     qPrintable(QStringLiteral("%1 dashes at %2 dpi, %3").arg(tally->Dashes()).arg(dpi).arg(road)));
        }
    }

    QMap<QString, QImage> roads;
    QVERIFY(QTest::qWaitFor([&view]() {
        return view.Settled() && view.Page(0)->IsShown() && view.Page(0)->GetGraphicsView() != nullptr;
    }));
    roads.insert(QStringLiteral("reading view"), view.Page(0)->GetGraphicsView()->viewport()->grab().toImage());
    AddOutputRoads(view, scene, roads);
    if (QTest::currentTestFailed())
        return;

    // Square and round caps close the gaps: the line is blue. Flat caps
    // leave half of it bare: a blue of half strength.
    const bool solid = cap != QLatin1String("Butt");
    const auto lineColour = [solid](QRgb pixel) {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        if (solid)
            return r < 60 && g < 60 && b > 200;
        return b > 200 && r > 80 && r < 180 && qAbs(r - g) < 30;
    };
    // Pixels of the line's colour for each red one: independent of the
    // size each road gives the page.
    const auto share = [&lineColour](const QImage& image) {
        int red = 0;
        int line = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red += PagePixels::IsRed(pixel) ? 1 : 0;
                line += lineColour(pixel) ? 1 : 0;
            }
        }
        return red == 0 ? -1.0 : double(line) / red;
    };
    const double expected = share(roads[QStringLiteral("page image")]);
    // The line is about 200 by 100 mm, the red square 20 mm across.
    QVERIFY2(expected > 20, qPrintable(QStringLiteral("page image: %1 pixels of the line for each red one").arg(expected)));
    for (auto it = roads.constBegin(); it != roads.constEnd(); ++it) {
        QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
        const double found = share(it.value());
        QVERIFY2(qAbs(found - expected) <= 0.1 * expected,
                 qPrintable(QStringLiteral("%1: %2 pixels of the line for each red one, expected %3")
                                .arg(it.key()).arg(found).arg(expected)));
    }
}

void TestDashedLines::dashedLinesDrawAsTheFileSetsThem_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<double>("dpi");
    // The line measured: from x = 5 to 195 mm at y, `width` wide; its
    // pattern starts at x = 5 and repeats every period (0: once).
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("period");
    QTest::addColumn<QVector<DashProbe> >("probes");

    // Lines at those heights, a subpath each.
    const auto lines = [](const QList<double>& heights, double width, const char* cap, const QString& pattern,
                          const QString& more = QString()) {
        return DashedPath(10, HostileFixture::Rules(heights), width, QLatin1String(cap), pattern, more);
    };
    const auto repeated = [](int count, const char* entry, const char* lead = "") {
        return HostileFixture::Repeated(count, QLatin1String(entry), QLatin1String(lead));
    };

    // Long patterns on lines of several subpaths, each of which holds only
    // part of the pattern: dashes of a pixel and more stay dashes, and a
    // run of entries below a pixel shows as the even tone it covers.
    QTest::newRow("5,000 dashes of 0.3 mm on a 5 mm line of 4 subpaths, 600 dpi")
        << lines({10, 20, 30, 40}, 5, "Butt", repeated(5000, "0.3")) << 600.0 << 10.0 << 5.0 << 0.6
        << QVector<DashProbe>{{0.15, 1, 0, false}, {0.45, 0, 0, false}};
    QTest::newRow("round dots 0.1 mm long, 1 mm apart, 2,500 times, on a 0.5 mm line of 3 subpaths, 600 dpi")
        << lines({10, 20, 30}, 0.5, "Round", repeated(2500, "0.1 1")) << 600.0 << 10.0 << 0.5 << 1.1
        << QVector<DashProbe>{{0.05, 1, 0, false}, {0.6, 0, 0, false}};
    QTest::newRow("3 mm, 2 mm and 1,000 pairs of 0.02/0.06 mm on a 5 mm line of 8 subpaths, 600 dpi")
        << lines({6, 12, 18, 24, 30, 36, 42, 48}, 5, "Butt", repeated(1000, "0.02 0.06", "3 2")) << 600.0 << 6.0
        << 5.0 << 85.0 << QVector<DashProbe>{{1.5, 1, 0, false}, {4, 0, 0, false}, {5.1, 0.25, 79.8, false}};
    QTest::newRow("3 mm, 2 mm and 2,000 entries of 0.02 mm on a 5 mm line, 600 dpi")
        << lines({10}, 5, "Butt", repeated(2000, "0.02", "3 2")) << 600.0 << 10.0 << 5.0 << 45.0
        << QVector<DashProbe>{{1.5, 1, 0, false}, {4, 0, 0, false}, {5.1, 0.5, 39.8, true}};

    // Dashes of a fifth of a screen pixel, but of a few at 600 dpi: printed
    // as dashes, the printer set up at screen resolution or not.
    QTest::newRow("0.15/0.15 mm on a 1 mm line, 600 dpi")
        << lines({10}, 1, "Butt", QStringLiteral("0.15 0.15")) << 600.0 << 10.0 << 1.0 << 0.3
        << QVector<DashProbe>{{0.075, 1, 0, false}, {0.225, 0, 0, false}};

    // Dashes of no length show their caps: the dotted lines of PDF-born
    // documents.
    const QVector<DashProbe> dotsEvery2{{1, 0, 0, false}, {2, 1, 0, false}};
    QTest::newRow("dots of round caps every 2 mm on a 1 mm line, 96 dpi")
        << lines({10}, 1, "Round", QStringLiteral("0 2")) << 96.0 << 10.0 << 1.0 << 2.0 << dotsEvery2;
    QTest::newRow("squares of square caps every 2 mm on a 1 mm line, 150 dpi")
        << lines({10}, 1, "Square", QStringLiteral("0 2")) << 150.0 << 10.0 << 1.0 << 2.0 << dotsEvery2;
    QTest::newRow("nothing of flat caps, 150 dpi")
        << lines({10}, 1, "Butt", QStringLiteral("0 2")) << 150.0 << 10.0 << 1.0 << 2.0
        << QVector<DashProbe>{{0.2, 0, 1.8, true}};
    QTest::newRow("dots every 1 mm on a 0.35 mm line, 300 dpi")
        << lines({10}, 0.35, "Round", QStringLiteral("0 1")) << 300.0 << 10.0 << 0.35 << 1.0
        << QVector<DashProbe>{{0.5, 0, 0, false}, {1, 1, 0, false}};
    QTest::newRow("dots every 2 mm on a 0.1 mm line, 600 dpi")
        << lines({10}, 0.1, "Round", QStringLiteral("0 2")) << 600.0 << 10.0 << 0.1 << 2.0 << dotsEvery2;

    // A pattern of odd length is repeated to give dash and gap pairs, and
    // the offset is taken along all of it: "3" from 4 mm starts a
    // millimetre into the gap; "2 1 1" (2 1 1 2 1 1) from 5 mm, a
    // millimetre into its gap of 2.
    QTest::newRow("3 from 4 mm, 96 dpi")
        << lines({10}, 0.5, "Butt", QStringLiteral("3"), QStringLiteral("DashOffset=\"4\"")) << 96.0 << 10.0 << 0.5
        << 6.0 << QVector<DashProbe>{{1, 0, 0, false}, {3.5, 1, 0, false}};
    QTest::newRow("2 1 1 from 5 mm, 150 dpi")
        << lines({10}, 0.5, "Butt", QStringLiteral("2 1 1"), QStringLiteral("DashOffset=\"5\"")) << 150.0 << 10.0
        << 0.5 << 8.0
        << QVector<DashProbe>{{0.5, 0, 0, false}, {1.5, 1, 0, false}, {2.5, 0, 0, false}, {4, 1, 0, false},
                              {5.5, 0, 0, false}, {6.5, 1, 0, false}, {8, 0, 0, false}};

    // Subpaths whose last dot falls on their very end, the dash pattern's
    // sums rounding past it: dotted lines 7.5 mm long every 9 mm (11 mm
    // every 13.2), dots every 1.5 (2.2) mm all along. In a tiling pattern's
    // cell, a line of 8 mm from 1 to 9 mm, dots every 1.6 mm.
    const auto dotted = [](double length, double dot, int count) {
        QString data;
        for (int i = 0; i < count; ++i) {
            const double from = 5 + i * (length + dot);
            data += QStringLiteral("M %1 10 L %2 10 ").arg(from).arg(from + length);
        }
        return DashedPath(10, data, 0.8, QStringLiteral("Round"), QStringLiteral("0 %1").arg(dot));
    };
    QTest::newRow("dots of 0 1.5 mm to the end of 7.5 mm subpaths, 300 dpi")
        << dotted(7.5, 1.5, 22) << 300.0 << 10.0 << 0.8 << 1.5
        << QVector<DashProbe>{{0, 1, 0, false}, {0.75, 0, 0, false}};
    QTest::newRow("dots of 0 2.2 mm to the end of 11 mm subpaths, 96 dpi")
        << dotted(11, 2.2, 15) << 96.0 << 10.0 << 0.8 << 2.2
        << QVector<DashProbe>{{0, 1, 0, false}, {1.1, 0, 0, false}};
    const QString dotCell = QStringLiteral("<ofd:Pattern Width=\"10\" Height=\"10\"><ofd:CellContent>")
                            + DashedPath(20, QStringLiteral("M 1 5 L 9 5"), 0.8, QStringLiteral("Round"),
                                         QStringLiteral("0 1.6"))
                                  .replace(QLatin1String("Boundary=\"0 0 254 76.2\""),
                                           QLatin1String("Boundary=\"0 0 10 10\""))
                            + QStringLiteral("</ofd:CellContent></ofd:Pattern>");
    QTest::newRow("dots of 0 1.6 mm to the end of a line in a pattern cell, tiled, 150 dpi")
        << QStringLiteral("<ofd:PathObject ID=\"10\" Boundary=\"5 20 190 20\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor>%1</ofd:FillColor>"
                          "<ofd:AbbreviatedData>M 0 0 L 190 0 L 190 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>")
               .arg(dotCell)
        << 150.0 << 25.0 << 0.8 << 10.0
        << QVector<DashProbe>{{0.2, 0, 0, false}, {1, 1, 0, false}, {5.8, 1, 0, false}, {9, 1, 0, false}};

    // Subpaths of no length, a point drawn to itself or closed on itself,
    // every 2 mm: round caps draw a dot, solid or dashed (the pattern there
    // in a dash); square ones nothing, as PDF's readers draw them.
    QString points;
    for (int i = 0; i < 96; ++i)
        points += QString::fromLatin1(i % 2 == 0 ? "M %1 10 L %1 10 " : "M %1 10 C ").arg(5 + 2 * i);
    const QVector<DashProbe> pointsEvery2{{0, 1, 0, false}, {1, 0, 0, false}};
    QTest::newRow("points of round caps every 2 mm, 300 dpi")
        << DashedPath(10, points, 1, QStringLiteral("Round"), QString()).remove(QLatin1String(" DashPattern=\"\""))
        << 300.0 << 10.0 << 1.0 << 2.0 << pointsEvery2;
    QTest::newRow("nothing of square caps at points, 150 dpi")
        << DashedPath(10, points, 1, QStringLiteral("Square"), QString()).remove(QLatin1String(" DashPattern=\"\""))
        << 150.0 << 10.0 << 1.0 << 0.0 << QVector<DashProbe>{{0.2, 0, 189.6, true}};
    QTest::newRow("points of round caps every 2 mm, dashed 2/1 mm, 96 dpi")
        << DashedPath(10, points, 1, QStringLiteral("Round"), QStringLiteral("2 1")) << 96.0 << 10.0 << 1.0 << 2.0
        << pointsEvery2;

    // Round dashes whose caps overlap, in translucent ink: the ink of two
    // that overlap shows once, an even half tone all along.
    QTest::newRow("round dashes of 0.5/0.1 mm overlapping, at half strength, 300 dpi")
        << lines({10}, 1, "Round", QStringLiteral("0.5 0.1"), QStringLiteral("Alpha=\"128\"")) << 300.0 << 10.0 << 1.0
        << 0.0 << QVector<DashProbe>{{0.1, 0.5, 189.6, true}};

    // Thin rules, a pixel wide or less at screen resolution.
    QTest::newRow("2/1 mm on a 0.2 mm line, 96 dpi")
        << lines({10}, 0.2, "Butt", QStringLiteral("2 1")) << 96.0 << 10.0 << 0.2 << 3.0
        << QVector<DashProbe>{{1, 1, 0, false}, {2.5, 0, 0, false}};
    QTest::newRow("1/1 mm on a 0.15 mm line, 96 dpi")
        << lines({10}, 0.15, "Butt", QStringLiteral("1 1")) << 96.0 << 10.0 << 0.15 << 2.0
        << QVector<DashProbe>{{0.5, 1, 0, false}, {1.5, 0, 0, false}};
    QTest::newRow("3/1 mm from 1.5 mm on a 0.1 mm line, 96 dpi")
        << lines({10}, 0.1, "Butt", QStringLiteral("3 1"), QStringLiteral("DashOffset=\"1.5\"")) << 96.0 << 10.0
        << 0.1 << 4.0 << QVector<DashProbe>{{4, 1, 0, false}, {6, 0, 0, false}};
    QTest::newRow("0.5/0.5 mm on a 0.1 mm line, 96 dpi")
        << lines({10}, 0.1, "Butt", QStringLiteral("0.5 0.5")) << 96.0 << 10.0 << 0.1 << 1.0
        << QVector<DashProbe>{{0.25, 1, 0, false}, {0.75, 0, 0, false}};
    QTest::newRow("2/1 mm on a 0.1 mm line, 150 dpi")
        << lines({10}, 0.1, "Butt", QStringLiteral("2 1")) << 150.0 << 10.0 << 0.1 << 3.0
        << QVector<DashProbe>{{1, 1, 0, false}, {2.5, 0, 0, false}};

    // Entries far below a pixel draw half of a flat-capped line, evenly,
    // whether few of them are drawn (100 of them on one line) or more
    // than the bound of work lets through (10,000 on 8 lines).
    const QVector<DashProbe> half{{0.1, 0.5, 189.6, true}};
    for (double dpi : {96.0, 300.0}) {
        QTest::addRow("100 entries of 0.05 mm on a 0.35 mm line, %g dpi", dpi)
            << lines({10}, 0.35, "Butt", repeated(100, "0.05")) << dpi << 10.0 << 0.35 << 0.0 << half;
        QTest::addRow("10,000 entries of 0.05 mm on a 5 mm line of 8 subpaths, %g dpi", dpi)
            << lines({6, 12, 18, 24, 30, 36, 42, 48}, 5, "Butt", repeated(10000, "0.05")) << dpi << 6.0 << 5.0 << 0.0
            << half;
    }

    // A dash of 1e30 mm among 10,000 of 0.001 mm, round caps: Qt's dasher
    // once walked an offset far past the pattern entry by entry, and held
    // hundreds of megabytes for the tiny ones. The offset lands in the long
    // dash (1e15), or at the start, where the tiny dashes' caps close their
    // gaps; 1e300 is a number whose neighbours lie 1e284 apart, anywhere in
    // the pattern: all or nothing of the line is drawn.
    const QString far = repeated(5000, "0.001") + QStringLiteral(" 1e30 ") + repeated(5000, "0.001");
    const QVector<DashProbe> inked{{0.1, 1, 189.6, true}};
    for (const char* offset : {"0", "1e15", "1e300"}) {
        QTest::addRow("a dash of 1e30 mm among tiny ones from %s mm", offset)
            << lines({10}, 0.5, "Round", far, QStringLiteral("DashOffset=\"%1\"").arg(QLatin1String(offset))) << 96.0
            << 10.0 << 0.5 << 0.0
            << (QByteArray(offset) == "1e300" ? QVector<DashProbe>{{0.1, -1, 189.6, true}} : inked);
    }
    QTest::newRow("a clipped rectangle of those dashes from 1e15 mm")
        << DashedPath(10, QStringLiteral("M 5 10 L 195 10 L 195 40 L 5 40 C"), 0.5, QStringLiteral("Round"), far,
                      QStringLiteral("DashOffset=\"1e15\""))
               .replace(QLatin1String("<ofd:AbbreviatedData>"),
                        QLatin1String("<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 254 76.2\">"
                                      "<ofd:AbbreviatedData>M 4 9 L 196 9 L 196 41 L 4 41 C</ofd:AbbreviatedData>"
                                      "</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips><ofd:AbbreviatedData>"))
        << 96.0 << 10.0 << 0.5 << 0.0 << inked;

    // A pattern of 100,000 entries in a tiling pattern's cell, 10 mm
    // square with a line across its middle: worked out once for all tiles.
    const QString cell = QStringLiteral("<ofd:Pattern Width=\"10\" Height=\"10\"><ofd:CellContent>")
                         + DashedPath(20, QStringLiteral("M 0 5 L 10 5"), 0.35, QStringLiteral("Butt"),
                                      repeated(100000, "0.001"))
                               .replace(QLatin1String("Boundary=\"0 0 254 76.2\""),
                                        QLatin1String("Boundary=\"0 0 10 10\""))
                         + QStringLiteral("</ofd:CellContent></ofd:Pattern>");
    QTest::newRow("100,000 entries in a pattern cell, tiled")
        << QStringLiteral("<ofd:PathObject ID=\"10\" Boundary=\"5 20 190 20\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor>%1</ofd:FillColor>"
                          "<ofd:AbbreviatedData>M 0 0 L 190 0 L 190 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>")
               .arg(cell)
        << 96.0 << 25.0 << 0.35 << 0.0 << half;
}

// A page of dashed lines through the page image, the reading view, 转为PDF
// and print at one resolution: along the line measured, dashes are inked
// in their middles, each within a pixel of where the pattern puts it, gaps
// are white in theirs, and runs of entries below a pixel show the share
// of the line they cover, evenly. Within a bound of memory.
void TestDashedLines::dashedLinesDrawAsTheFileSetsThem()
{
    QFETCH(QString, objects);
    QFETCH(double, dpi);
    QFETCH(double, y);
    QFETCH(double, width);
    QFETCH(double, period);
    QFETCH(QVector<DashProbe>, probes);
    // As the other roads' tests: a pattern of tiny dashes once took
    // gigabytes for one stroke.
    const AddressSpaceLimit memory(rlim_t(1536) << 20);
    const double x0 = 5;
    const double x1 = 195;
    const QSharedPointer<OfdFileManage> document = DashedPage(objects);
    ReadingView view({ReadingView::AllPages(document)}, QSize(5000, 1600));
    const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
    QVERIFY(scene);
    const QMap<QString, QImage> roads = DashedRoads(view, scene, dpi);
    QCOMPARE(roads.size(), 5);
    for (auto road = roads.constBegin(); road != roads.constEnd(); ++road) {
        const QImage& image = road.value();
        const QString& name = road.key();
        QTransform mmToPixels;
        QVERIFY2(PlaceDashedPage(image, mmToPixels), qPrintable(name + QStringLiteral(": no red marks")));
        int column0 = 0;
        const QVector<double> line = LineShares(image, mmToPixels, y, x0, x1, width, column0);
        const auto share = [&](int column) {
            const int i = column - column0;
            return i >= 0 && i < line.size() ? line[i] : -1.0;
        };
        const auto columnAt = [&](double mm) { return int(std::floor(mmToPixels.map(QPointF(mm, y)).x())); };
        const auto where = [&](double mm) {
            return QStringLiteral("%1 at %2 mm (column %3)").arg(name).arg(mm - x0).arg(columnAt(mm));
        };
        int checked = 0;
        for (int k = 0; k == 0 || (period > 0 && k < 1000); ++k) {
            const double start = x0 + k * period;
            bool inside = true;
            for (const DashProbe& probe : probes)
                inside = inside && start + probe.at + probe.span < x1 - 0.2;
            if (!inside)
                break;
            ++checked;
            for (const DashProbe& probe : probes) {
                const double at = start + probe.at;
                const int column = columnAt(at);
                if (probe.span == 0 && probe.share == 0) {
                    QVERIFY2(share(column) <= 0.2,
                             qPrintable(where(at) + QStringLiteral(": a gap's middle shows %1").arg(share(column))));
                } else if (probe.span == 0) {
                    // A dot of a pixel or two may fall on either side of a
                    // column's edge.
                    const double inked = qMax(share(column), qMax(share(column - 1), share(column + 1)));
                    QVERIFY2(inked >= 0.5,
                             qPrintable(where(at) + QStringLiteral(": a dash's middle shows %1").arg(inked)));
                    if (share(column) < 0.5)
                        continue;
                    // The inked run about it: its middle is the dash's.
                    int first = column;
                    int last = column;
                    while (share(first - 1) >= 0.75)
                        --first;
                    while (share(last + 1) >= 0.75)
                        ++last;
                    const double middle = (first + last + 1) / 2.0;
                    const double expected = mmToPixels.map(QPointF(at, y)).x();
                    // A dash cut by the line's start or end has no middle.
                    QVERIFY2(first == column0 || last == column0 + line.size() - 1 || qAbs(middle - expected) <= 1,
                             qPrintable(where(at) + QStringLiteral(": a dash from column %1 to %2, its middle %3 "
                                                                   "pixels off")
                                                        .arg(first)
                                                        .arg(last)
                                                        .arg(middle - expected)));
                } else {
                    // A pixel in from each end.
                    const int from = columnAt(at) + 1;
                    const int to = columnAt(at + probe.span) - 1;
                    double mean = 0;
                    double squares = 0;
                    for (int c = from; c <= to; ++c) {
                        mean += share(c);
                        squares += share(c) * share(c);
                    }
                    const int n = qMax(1, to - from + 1);
                    mean /= n;
                    const double spread = std::sqrt(qMax(0.0, squares / n - mean * mean));
                    // A share below 0 is either none or all of it. A reader
                    // may draw a thin line a whole pixel wide: all of it is
                    // as much as it draws.
                    const double expected = probe.share >= 0 ? probe.share : mean < 0.5 ? 0 : 1;
                    const bool right = expected == 1 ? mean >= 0.9 : qAbs(mean - expected) <= 0.1;
                    QVERIFY2(right && (!probe.even || spread <= 0.1 * qMax(1.0, mean)),
                             qPrintable(where(at) + QStringLiteral(": a stretch of %1 mm shows %2 on average, "
                                                                   "varying by %3; expected %4")
                                                        .arg(probe.span)
                                                        .arg(mean)
                                                        .arg(spread)
                                                        .arg(probe.share)));
                }
            }
        }
        QVERIFY2(checked > 0, qPrintable(name));
    }
}

void TestDashedLines::printedPatternsKeepTheFilesPeriod_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("cap");
    QTest::newRow("dots every 1.5 mm") << QStringLiteral("0 1.5") << 0.0 << QStringLiteral("Round");
    QTest::newRow("dots every 1.5 mm from 0.5 mm") << QStringLiteral("0 1.5") << 0.5 << QStringLiteral("Round");
    QTest::newRow("a dot, a gap of 2, a dash of 3, a gap of 1 mm from 4 mm")
        << QStringLiteral("0 2 3 1") << 4.0 << QStringLiteral("Square");
    QTest::newRow("2/1 mm from 1 mm") << QStringLiteral("2 1") << 1.0 << QStringLiteral("Round");
    // Patterns of odd length, twice as long as written.
    QTest::newRow("3 from 4 mm") << QStringLiteral("3") << 4.0 << QStringLiteral("Butt");
    QTest::newRow("1 0.5 2 from 5 mm") << QStringLiteral("1 0.5 2") << 5.0 << QStringLiteral("Butt");
}

// The pattern print hands the printer for a line: its period and its
// dashes' middles are the file's. Qt's PDF engine writes a dash of no
// length as one of 0.0001, which lengthened every period; an offset was
// taken along an odd pattern as written, not along the pattern repeated.
void TestDashedLines::printedPatternsKeepTheFilesPeriod()
{
    QFETCH(QString, pattern);
    QFETCH(double, offset);
    QFETCH(QString, cap);
    const QSharedPointer<OfdFileManage> document =
        DashedPage(DashedPath(10, QStringLiteral("M 5 10 L 195 10"), 0.5, cap, pattern,
                              QStringLiteral("DashOffset=\"%1\"").arg(offset)));
    ReadingView view({ReadingView::AllPages(document)}, QSize(800, 400));
    QTemporaryDir files;
    const QString printed = files.filePath(QStringLiteral("printed.pdf"));
    QVERIFY(Print(view, printed));
    QFile file(printed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every pattern set for the line (the marks are filled, a pen without
    // a pattern set for them).
    QList<QVector<double> > written;
    for (const QVector<double>& found : DashOperators(file.readAll())) {
        if (found.size() > 1)
            written.append(found);
    }
    QVERIFY(!written.isEmpty());

    // The file's pattern in the page's pixels, repeated to an even count.
    QVector<double> expected;
    for (const QString& entry : pattern.split(QLatin1Char(' ')))
        expected.append(OfdConvert::OfdMMToPixel(entry.toDouble()));
    if (expected.size() % 2 == 1)
        expected += expected;
    double period = 0;
    for (double entry : expected)
        period += entry;
    const QVector<double> fileMiddles = DashMiddles(expected, OfdConvert::OfdMMToPixel(offset));
    for (QVector<double> entries : written) {
        const double writtenOffset = entries.takeLast();
        double writtenPeriod = 0;
        for (double entry : entries)
            writtenPeriod += entry;
        QVERIFY2(qAbs(writtenPeriod - period) <= 1e-6 * period,
                 qPrintable(QStringLiteral("a period of %1, the file's %2")
                                .arg(writtenPeriod, 0, 'g', 12)
                                .arg(period, 0, 'g', 12)));
        const QVector<double> middles = DashMiddles(entries, writtenOffset);
        QCOMPARE(middles.size(), fileMiddles.size());
        for (int i = 0; i < middles.size(); ++i) {
            QVERIFY2(qAbs(middles[i] - fileMiddles[i]) <= 1e-6 * period,
                     qPrintable(QStringLiteral("a dash's middle %1 into the period, the file's %2")
                                    .arg(middles[i], 0, 'g', 12)
                                    .arg(fileMiddles[i], 0, 'g', 12)));
        }
    }
}

namespace {

// A page 210 x 290 mm of one path, stroked 0.2 mm wide in dashes of 0.05
// mm every 0.1 mm.
QSharedPointer<OfdFileManage> FineDashes(const QString& data)
{
    return OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 290</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"0 0 210 290\" "
                        "Stroke=\"true\" Fill=\"false\" LineWidth=\"0.2\" DashPattern=\"0.05 0.05\">"
                        "<ofd:StrokeColor Value=\"0 0 0\"/><ofd:AbbreviatedData>%1</ofd:AbbreviatedData>"
                        "</ofd:PathObject></ofd:Layer></ofd:Content>")
             .arg(data)}));
}

} // namespace

void TestDashedLines::fineDashesAlongManySegmentsWorkAsStraightOnes_data()
{
    QTest::addColumn<QString>("data");
    // Ten rows of 200 zigzags 6 mm high, each of three segments; ten rows
    // of 200 waves, a curve each: 24 m of line, as the straight rows.
    QString zigzags;
    QString waves;
    for (int row = 0; row < 10; ++row) {
        const double y = 10 + row * 28;
        zigzags += QStringLiteral("M 5 %1 ").arg(y);
        waves += QStringLiteral("M 5 %1 ").arg(y);
        for (int i = 0; i < 200; ++i) {
            const double x = 5 + i;
            zigzags += QStringLiteral("L %1 %2 L %3 %4 L %5 %6 ")
                           .arg(x + 0.3)
                           .arg(y - 3)
                           .arg(x + 0.6)
                           .arg(y + 3)
                           .arg(x + 1)
                           .arg(y);
            waves += QStringLiteral("B %1 %2 %3 %4 %5 %6 ")
                         .arg(x + 0.3)
                         .arg(y - 10)
                         .arg(x + 0.6)
                         .arg(y + 10)
                         .arg(x + 1)
                         .arg(y);
        }
    }
    QTest::newRow("6,000 segments of zigzags") << zigzags;
    QTest::newRow("2,000 curves") << waves;
}

// Dashes of 0.05 mm at 600 dpi (a pixel and a bit) along a path of many
// segments, which many dashes bend round: Qt's raster engine once stroked
// them all as one outline, 37 times the work of dashes along straight rows
// of the same length (drawn line by line). Now they cost about the same,
// and stay dashes. The work is counted, not timed.
void TestDashedLines::fineDashesAlongManySegmentsWorkAsStraightOnes()
{
    QFETCH(QString, data);
    QString rows;
    for (int row = 0; row < 120; ++row)
        rows += QStringLiteral("M 5 %1 L 205 %1 ").arg(5 + row * 2.3);
    const auto tally = [](const QString& path) {
        ReadingView view({ReadingView::AllPages(FineDashes(path))}, QSize(600, 400));
        const QSharedPointer<OfdPageScene> scene = view.Page(0)->GetPageScene();
        return scene ? StrokeTally::OfPage(*scene, 600, QPaintEngine::Raster) : std::unique_ptr<StrokeTally>();
    };
    const std::unique_ptr<StrokeTally> lines = tally(rows);
    const std::unique_ptr<StrokeTally> bends = tally(data);
    QVERIFY(lines && bends);
    // 24 m of 0.1 mm periods.
    QVERIFY2(lines->Dashes() > 200000, qPrintable(QStringLiteral("%1 dashes along the rows").arg(lines->Dashes())));
    QVERIFY2(bends->Dashes() > 0.5 * lines->Dashes(),
             qPrintable(QStringLiteral("%1 dashes, %2 along the rows").arg(bends->Dashes()).arg(lines->Dashes())));
    const double each = bends->Work() / bends->Dashes();
    const double straightEach = lines->Work() / lines->Dashes();
    QVERIFY2(each <= 3 * straightEach, qPrintable(QStringLiteral("%1 pixels of work for each dash, %2 along the rows")
                                                      .arg(each)
                                                      .arg(straightEach)));
}

QTEST_MAIN(TestDashedLines)
#include "tst_dashedlines.moc"
