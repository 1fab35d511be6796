// Colours that are not one value, painted through page scenes: tiling
// patterns (tile placement, mirroring, page alignment, degenerate and huge
// tilings) and gradients.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdcolorpattern.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/textpagefixture.h"

#include <QPaintEngine>
#include <QtTest>

#include <cmath>

namespace {

using Samples = QList<QPair<QPointF, QString> >;

// Pages are rendered at 4 px per mm, and sample points are given in millimetres: 12.5 mm is pixel
// 50.
const double PxPerMM = 4;

QSharedPointer<OfdFileManage> openObjects(const QString& objects)
{
    // Every object string is wrapped in a Content and Layer element with ID 2 on a single-page
    // package.
    return OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + objects
         + QStringLiteral("</ofd:Layer></ofd:Content>")}));
}

QString rect(double width, double height)
{
    // Coordinates are relative to the object's Boundary; C closes the rectangle back to the
    // origin.
    return QStringLiteral("M 0 0 L %1 0 L %1 %2 L 0 %2 C").arg(width).arg(height);
}

// An unstroked rectangle filled with the colour children given (and the
// colour's own attributes).
QString filledRect(const QString& boundary, double width, double height, const QString& fill,
                   const QString& attrs = QString(), const QString& colourAttrs = QString())
{
    // The multi-argument arg() fills %1 to %5 in order, so attrs land on the PathObject (such as a
    // CTM) and colourAttrs on FillColor (such as a Value given beside a pattern).
    return QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"%1\" Fill=\"true\" Stroke=\"false\" %2>"
                          "<ofd:FillColor %5>%3</ofd:FillColor>"
                          "<ofd:AbbreviatedData>%4</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(boundary, attrs, fill, rect(width, height), colourAttrs);
}

// A pattern whose cell paints its top left width/2 x height/2 red.
QString quarterPattern(const QString& attrs, double width = 10, double height = 10)
{
    // Each chained arg() replaces the lowest marker left: %1 width, %2 height, %3 attrs, %4 and %5
    // the half sizes, %6 the red path. The default 10 x 10 cell therefore paints its 5 x 5 top
    // left red.
    return QStringLiteral("<ofd:Pattern Width=\"%1\" Height=\"%2\" %3><ofd:CellContent>"
                          "<ofd:PathObject ID=\"10\" Boundary=\"0 0 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"255 0 0\"/>"
                          "<ofd:AbbreviatedData>%6</ofd:AbbreviatedData></ofd:PathObject>"
                          "</ofd:CellContent></ofd:Pattern>")
        .arg(width)
        .arg(height)
        .arg(attrs)
        .arg(width / 2)
        .arg(height / 2)
        .arg(rect(width / 2, height / 2));
}

// Without Position attributes the two segments run from the start colour to the end colour.
QString segments(const QString& start = QStringLiteral("255 0 0"), const QString& end = QStringLiteral("0 0 255"))
{
    return QStringLiteral("<ofd:Segment><ofd:Color Value=\"%1\"/></ofd:Segment>"
                          "<ofd:Segment><ofd:Color Value=\"%2\"/></ofd:Segment>")
        .arg(start, end);
}

QString check(const QImage& image, const Samples& samples)
{
    // Collects one message per sample whose colour name differs; an empty result means every
    // sample matched.
    QStringList wrong;
    for (const QPair<QPointF, QString>& sample : samples) {
        const QString found = PagePixels::NameAt(image, sample.first.x(), sample.first.y(), PxPerMM);
        // "mixed": a colour between the named ones.
        const bool mixed = sample.second == QLatin1String("mixed") && found.startsWith(QLatin1String("other"));
        if (found != sample.second && !mixed)
            wrong << QStringLiteral("(%1, %2): %3, not %4")
                         .arg(sample.first.x())
                         .arg(sample.first.y())
                         .arg(found, sample.second);
    }
    return wrong.join(QStringLiteral("; "));
}

// Share of pixels of the rectangle (millimetres) that are not white.
double inkShare(const QImage& image, const QRectF& mm)
{
    // Millimetres are truncated to whole pixels: QRectF(10, 10, 100, 100) becomes QRect(40, 40,
    // 400, 400), and the loops below cover it inclusively from left to right() and top to
    // bottom().
    const QRect px(int(mm.x() * PxPerMM), int(mm.y() * PxPerMM), int(mm.width() * PxPerMM),
                   int(mm.height() * PxPerMM));
    int ink = 0;
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            if (PagePixels::ColorName(image.pixelColor(x, y)) != QLatin1String("white"))
                ++ink;
        }
    }
    return double(ink) / (px.width() * px.height());
}

// A paint device that draws nothing and keeps, in device pixels, how far
// from the origin the clips and gradient brushes it is given reach: the
// print and SVG engines turn clips into regions, and Qt's raster gradients
// overflow on far geometry.
class ReachDevice : public QPaintDevice
{
public:
    // Largest absolute device coordinate seen so far; it becomes HUGE_VAL once any non-finite
    // value is seen and stays there, since qMax keeps it.
    double reach = 0;

    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    // Reports an 800 x 800 device at 96 dpi and 32 bits, the same size as the rectangle the test
    // renders into; any other metric answers 1.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 800;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // All features are claimed so QPainter hands clips and gradient brushes to updateState
        // instead of emulating them.
        explicit Engine(ReachDevice& device) : QPaintEngine(AllFeatures), device(device) {}
        // Drawing calls do nothing; only the state changes are measured.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & (DirtyClipPath | DirtyClipRegion)) {
                // A region clip is measured as an empty path, whose control rectangle sits at the
                // origin and cannot raise the reach; a path clip is measured by its control points
                // mapped through the painter transform.
                const QPainterPath path = state.state() & DirtyClipPath ? state.clipPath() : QPainterPath();
                Take(state.transform().mapRect(path.controlPointRect()));
            }
            if (state.state() & DirtyBrush) {
                const QGradient* gradient = state.brush().gradient();
                // Brush coordinates pass through the brush transform first, then the painter's,
                // giving device pixels.
                const QTransform toDevice = state.brush().transform() * state.transform();
                // Only radial gradients are measured; axial and other brushes leave the reach
                // unchanged.
                if (gradient != nullptr && gradient->type() == QGradient::RadialGradient) {
                    const auto* radial = static_cast<const QRadialGradient*>(gradient);
                    for (const QPointF& centre : {radial->center(), radial->focalPoint()}) {
                        // A box of the larger radius is taken around both the centre and the focal
                        // point, so whichever circle is larger sets the reach.
                        const double r = qMax(radial->radius(), radial->focalRadius());
                        Take(toDevice.mapRect(QRectF(centre - QPointF(r, r), centre + QPointF(r, r))));
                    }
                }
            }
        }

    private:
        void Take(const QRectF& box)
        {
            for (double v : {box.left(), box.right(), box.top(), box.bottom()})
                device.reach = std::isfinite(v) ? qMax(device.reach, qAbs(v)) : HUGE_VAL;
        }
        ReachDevice& device;
    };
    // The engine keeps a reference back to this device; it is mutable so the const paintEngine()
    // can return it.
    mutable Engine engine{*this};
};

} // namespace

class TestOfdColorFill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void patternTiles_data();
    void patternTiles();
    void cellItemsFollowTheCellObjects();
    void stepsBelowOnePixelDrawNothing_data();
    void stepsBelowOnePixelDrawNothing();
    void tilesPerPaintAreCapped();
    void watermarkPatternBesideAValue();
    void gradients_data();
    void gradients();
    void radialGeometryStaysNearThePage_data();
    void radialGeometryStaysNearThePage();
};

void TestOfdColorFill::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestOfdColorFill::patternTiles_data()
{
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Samples>("samples");

    // The object at (10, 10): tile (c, r) covers (10 + 10c, 10 + 10r) and
    // its red quarter is the top left one unless mirrored.
    const QString at10 = QStringLiteral("10 10 40 40");
    // Returns the centre of one quarter of tile (c, r): quarter(2, 1, false, true) is (10 + 20 +
    // 2.5, 10 + 10 + 7.5) = (32.5, 27.5).
    auto quarter = [](int c, int r, bool right, bool bottom) {
        return QPointF(10 + 10 * c + (right ? 7.5 : 2.5), 10 + 10 * r + (bottom ? 7.5 : 2.5));
    };
    const QString red = QStringLiteral("red");
    const QString white = QStringLiteral("white");

    // The 40 mm square holds 4 x 4 tiles, each red in its top left quarter.
    QTest::newRow("Normal: the cell at every tile")
        << at10 << quarterPattern(QString())
        << Samples{{quarter(0, 0, false, false), red},  {quarter(0, 0, true, false), white},
                   {quarter(1, 0, false, false), red},  {quarter(1, 0, true, false), white},
                   {quarter(2, 1, false, false), red},  {quarter(2, 1, false, true), white},
                   {quarter(3, 3, false, false), red}};
    // A step of 20 puts tiles only in even columns and rows of the 10 mm grid, so odd ones stay
    // white.
    QTest::newRow("a step larger than the cell leaves gaps")
        << at10 << quarterPattern(QStringLiteral("XStep=\"20\" YStep=\"20\""))
        << Samples{{quarter(0, 0, false, false), red}, {quarter(1, 0, false, false), white},
                   {quarter(2, 0, false, false), red}, {quarter(0, 1, false, false), white},
                   {quarter(2, 2, false, false), red}};
    // An XStep of 5 is below the Width of 10, so tiles still sit 10 mm apart and do not overlap;
    // the right quarter stays white.
    QTest::newRow("a step smaller than the cell takes the cell size")
        << at10 << quarterPattern(QStringLiteral("XStep=\"5\""))
        << Samples{{quarter(0, 0, false, false), red}, {quarter(0, 0, true, false), white},
                   {quarter(1, 0, false, false), red}};
    // Odd columns are flipped, so tile (1, 0) is red in its top right and white in its top left,
    // while row 1 of column 0 is unchanged.
    QTest::newRow("Column mirrors odd columns left to right")
        << at10 << quarterPattern(QStringLiteral("ReflectMethod=\"Column\""))
        << Samples{{quarter(0, 0, false, false), red},  {quarter(1, 0, true, false), red},
                   {quarter(1, 0, false, false), white}, {quarter(2, 0, false, false), red},
                   {quarter(1, 1, true, false), red},   {quarter(0, 1, false, false), red}};
    QTest::newRow("Row mirrors odd rows top to bottom")
        << at10 << quarterPattern(QStringLiteral("ReflectMethod=\"Row\""))
        << Samples{{quarter(0, 0, false, false), red},  {quarter(0, 1, false, true), red},
                   {quarter(0, 1, false, false), white}, {quarter(1, 0, false, false), red},
                   {quarter(1, 1, false, true), red},   {quarter(0, 2, false, false), red}};
    // Tile (1, 1) is flipped both ways, so its red lands bottom right.
    QTest::newRow("RowAndColumn mirrors both ways")
        << at10 << quarterPattern(QStringLiteral("ReflectMethod=\"RowAndColumn\""))
        << Samples{{quarter(0, 0, false, false), red}, {quarter(1, 0, true, false), red},
                   {quarter(0, 1, false, true), red},  {quarter(1, 1, true, true), red},
                   {quarter(1, 1, false, false), white}, {quarter(2, 2, false, false), red}};
    // A lower-case "column" is not a known method, so the tiling is Normal and tile 1 is red on
    // its left.
    QTest::newRow("the method name is case-sensitive")
        << at10 << quarterPattern(QStringLiteral("ReflectMethod=\"column\""))
        << Samples{{quarter(1, 0, false, false), red}, {quarter(1, 0, true, false), white}};
    // At x = 15 mm the object starts half a step into the page's grid
    // (56 px rem 37 px, about 5 mm): its first tile is cut to its white half.
    QTest::newRow("RelativeTo Page aligns the tiles to the page")
        << QStringLiteral("15 10 40 40") << quarterPattern(QStringLiteral("RelativeTo=\"Page\""))
        << Samples{{QPointF(17.5, 12.5), white}, {QPointF(22.5, 12.5), red}, {QPointF(27.5, 12.5), white}};
    // Tiles start at the object's x = 15: red from 15 to 20, white from 20 to 25, red again from
    // 25 to 30.
    QTest::newRow("tiles follow the object otherwise")
        << QStringLiteral("15 10 40 40") << quarterPattern(QStringLiteral("RelativeTo=\"Object\""))
        << Samples{{QPointF(17.5, 12.5), red}, {QPointF(22.5, 12.5), white}, {QPointF(27.5, 12.5), red}};
    // Shifted 5 mm right, the tile starting at x = 5 is white from 10 to 15, and the next is red
    // from 15 to 20.
    QTest::newRow("the pattern's CTM moves the tiles")
        << at10 << quarterPattern(QStringLiteral("CTM=\"1 0 0 1 5 0\""))
        << Samples{{quarter(0, 0, false, false), white}, {quarter(0, 0, true, false), red},
                   {quarter(1, 0, true, false), red}};
    // Both points lie past the square's edge at 50 mm, where the tiling would go on but the shape
    // clips it.
    QTest::newRow("the shape clips the tiles")
        << at10 << quarterPattern(QString())
        << Samples{{QPointF(52.5, 12.5), white}, {QPointF(12.5, 52.5), white}};
}

void TestOfdColorFill::patternTiles()
{
    QFETCH(QString, boundary);
    QFETCH(QString, pattern);
    QFETCH(Samples, samples);
    const QSharedPointer<OfdFileManage> document = openObjects(filledRect(boundary, 40, 40, pattern));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(PxPerMM));
    const QString wrong = check(image, samples);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestOfdColorFill::cellItemsFollowTheCellObjects()
{
    // One item per cell object, in the cell's order, text included.
    const QString cell = QStringLiteral(
        "<ofd:Pattern Width=\"10\" Height=\"10\"><ofd:CellContent>"
        "<ofd:PathObject ID=\"10\" Boundary=\"0 0 5 5\"><ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>"
        "<ofd:TextObject ID=\"11\" Boundary=\"0 0 5 5\" Font=\"1\" Size=\"3\"><ofd:TextCode X=\"0\" Y=\"3\">A</ofd:TextCode></ofd:TextObject>"
        "<ofd:PathObject ID=\"12\" Boundary=\"5 5 5 5\"><ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>"
        "</ofd:CellContent></ofd:Pattern>");
    const QSharedPointer<OfdFileManage> document =
        openObjects(filledRect(QStringLiteral("0 0 40 40"), 40, 40, cell));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    // The page is parsed fully before its items are read.
    page->ParseFullPage();
    const QSharedPointer<OfdPageItemPath> path =
        page->GetPageItemManage()->items.value(0).dynamicCast<OfdPageItemPath>();
    QVERIFY(path);
    const QSharedPointer<OfdSpecialColor_Pattern> pattern =
        path->GetFillColor()->GetPattern().dynamicCast<OfdSpecialColor_Pattern>();
    QVERIFY(pattern);
    QCOMPARE(pattern->GetCellObjects()->items.size(), 3);
    QList<int> ids;
    // The IDs read back must be 10, 11 and 12: one item per cell object, in document order, with
    // the text object included.
    for (const QSharedPointer<OfdGraphicsItem>& item : pattern->GetCellItems())
        ids << item->GetItemIdRef();
    QCOMPARE(ids, (QList<int>{10, 11, 12}));
}

void TestOfdColorFill::stepsBelowOnePixelDrawNothing_data()
{
    QTest::addColumn<QString>("sizes");

    // Each row gives a cell or step that is absent, zero or below a pixel at 4 px/mm (0.1 mm is
    // 0.4 px); one fine direction alone is enough to draw nothing.
    QTest::newRow("no sizes at all") << QString();
    QTest::newRow("zero cell and step") << QStringLiteral("Width=\"0\" Height=\"0\" XStep=\"0\" YStep=\"0\"");
    QTest::newRow("a tenth of a millimetre") << QStringLiteral("Width=\"0.1\" Height=\"0.1\"");
    QTest::newRow("one direction too fine") << QStringLiteral("Width=\"10\" Height=\"0.1\"");
}

void TestOfdColorFill::stepsBelowOnePixelDrawNothing()
{
    QFETCH(QString, sizes);
    const QString pattern = QStringLiteral(
        "<ofd:Pattern %1><ofd:CellContent>"
        "<ofd:PathObject ID=\"10\" Boundary=\"0 0 10 10\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:CellContent></ofd:Pattern>").arg(sizes);
    const QSharedPointer<OfdFileManage> document =
        openObjects(filledRect(QStringLiteral("10 10 100 100"), 100, 100, pattern));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(PxPerMM));
    // No ink anywhere in the object: the colour has no Value, so nothing else fills it either.
    QCOMPARE(inkShare(image, QRectF(10, 10, 100, 100)), 0.0);
}

void TestOfdColorFill::tilesPerPaintAreCapped()
{
    // 0.3 mm cells over 190 x 270 mm: over half a million tiles, far more
    // than one paint draws. The painted area's own tiles come first.
    const QString pattern = QStringLiteral(
        "<ofd:Pattern Width=\"0.3\" Height=\"0.3\"><ofd:CellContent>"
        "<ofd:PathObject ID=\"10\" Boundary=\"0 0 0.3 0.3\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 0.3 0 L 0.3 0.3 L 0 0.3 C</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:CellContent></ofd:Pattern>");
    // 190 / 0.3 by 270 / 0.3 is about 633 x 900, roughly 570,000 tiles.
    const QSharedPointer<OfdFileManage> document =
        openObjects(filledRect(QStringLiteral("10 10 190 270"), 190, 270, pattern));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(PxPerMM));
    // Tiles of about a pixel leave antialiased seams: reddish, not red.
    QVERIFY(PagePixels::NameAt(image, 10.5, 10.5, PxPerMM) != QLatin1String("white"));
    // The centre of the object lies beyond the tiles that one paint draws, so it stays white.
    QCOMPARE(PagePixels::NameAt(image, 105, 145, PxPerMM), QStringLiteral("white"));
    // cap is the share of the object's area that MaxTilesPerPaint tiles of 0.09 mm² would cover;
    // the ink is allowed up to three times that.
    const double cap = OfdSpecialColor_Pattern::MaxTilesPerPaint * 0.3 * 0.3 / (190.0 * 270.0);
    const double ink = inkShare(image, QRectF(10, 10, 190, 270));
    // Antialiased tile edges add a little ink around the tiles drawn.
    QVERIFY2(ink > 0 && ink < 3 * cap, qPrintable(QString::number(ink)));
}

void TestOfdColorFill::watermarkPatternBesideAValue()
{
    // A page of text under a watermark annotation as converters write it: a
    // page-sized path whose fill has a black Value (for readers without
    // patterns) and a Pattern of a half-transparent red word, turned 30°.
    QString text = QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">");
    for (int line = 0; line < 4; ++line)
        text += TextPageFixture::Line(10 + line, 10 + 20 * line, QStringLiteral("Hello World"));
    text += QStringLiteral("</ofd:Layer></ofd:Content>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {text},
        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\">"
                       "<ofd:FontFile>dejavu.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"),
        QString(), QStringLiteral("<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    // The font bytes go at the path the FontFile names, relative to the document's Res folder.
    entries[QStringLiteral("Doc_0/Res/dejavu.ttf")] = TextPageFixture::DejaVu();
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        QStringLiteral("<ofd:Annotations %1><ofd:Page PageID=\"1\"><ofd:FileLoc>Annot_0.xml</ofd:FileLoc>"
                       "</ofd:Page></ofd:Annotations>")
            .arg(ns)
            .toUtf8();
    // The cell's CTM turns it by 30 degrees (cos 0.866, sin 0.5); Alpha 128 makes the red word
    // about half transparent.
    entries[QStringLiteral("Doc_0/Annots/Annot_0.xml")] =
        QStringLiteral(
            "<ofd:PageAnnot %1><ofd:Annot ID=\"50\" Type=\"Watermark\"><ofd:Appearance Boundary=\"0 0 210 297\">"
            "<ofd:PathObject ID=\"51\" Boundary=\"0 0 210 297\" Fill=\"true\" Stroke=\"false\">"
            "<ofd:FillColor Value=\"0 0 0\"><ofd:Pattern Width=\"40\" Height=\"30\" CTM=\"0.866 -0.5 0.5 0.866 0 0\">"
            "<ofd:CellContent><ofd:TextObject ID=\"52\" Boundary=\"0 0 40 30\" Font=\"5\" Size=\"8\" Alpha=\"128\">"
            "<ofd:FillColor Value=\"255 0 0\"/><ofd:TextCode X=\"2\" Y=\"15\" DeltaX=\"g 3 6\">WWWW</ofd:TextCode>"
            "</ofd:TextObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>"
            "<ofd:AbbreviatedData>M 0 0 L 210 0 L 210 297 L 0 297 C</ofd:AbbreviatedData></ofd:PathObject>"
            "</ofd:Appearance></ofd:Annot></ofd:PageAnnot>")
            .arg(ns)
            .toUtf8();
    const QImage image = OfdPageRender::RenderImage(OfdFixture::Open(entries), 1, PagePixels::Param(PxPerMM));

    // Not painted over: most of the page is neither black nor the text.
    const double ink = inkShare(image, QRectF(0, 0, 210, 297));
    // Had the black Value been painted, nearly the whole page would count as ink; under half shows
    // the pattern was used in its place.
    QVERIFY2(ink < 0.5, qPrintable(QString::number(ink)));
    // The text shows, and so does the watermark, half-transparent red,
    // tiled beyond the text.
    QVERIFY(PagePixels::HasColorIn(image, QRectF(10, 10, 80, 10), QStringLiteral("black"), PxPerMM));
    int pink = 0;
    // Rows from 100 mm down lie below the four text lines, so any pink found there comes from the
    // tiled watermark.
    for (int y = int(100 * PxPerMM); y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Half-transparent red over white comes out near (255, 127, 127): strong red with
            // green and blue about equal.
            if (c.red() > 200 && c.green() > 90 && c.green() < 170 && qAbs(c.green() - c.blue()) < 20)
                ++pink;
        }
    }
    QVERIFY2(pink > 1000, qPrintable(QString::number(pink)));
}

void TestOfdColorFill::gradients_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<Samples>("samples");

    // Rectangles at (10, 10), 100 x 40 mm; axes from x = 30 to x = 90 on
    // the page.
    const QString at = QStringLiteral("10 10 100 40");
    // The axis runs from (20, 20) to (80, 20) in the object's space, that is from x = 30 to x = 90
    // on the page, across a rectangle spanning x 10 to 110.
    auto axial = [&](const QString& attrs, const QString& segs = segments()) {
        return filledRect(at, 100, 40,
                          QStringLiteral("<ofd:AxialShd StartPoint=\"20 20\" EndPoint=\"80 20\" %1>%2</ofd:AxialShd>")
                              .arg(attrs, segs));
    };
    const QString red = QStringLiteral("red");
    const QString blue = QStringLiteral("blue");
    const QString white = QStringLiteral("white");

    // Without Extend, the object stays white before x = 30 and after x = 90.
    QTest::newRow("axial, start colour at the start, end colour at the end")
        << axial(QString())
        << Samples{{QPointF(31, 30), red}, {QPointF(89, 30), blue}, {QPointF(31, 12), red},
                   {QPointF(20, 30), white}, {QPointF(100, 30), white}};
    // Extend 3 goes on beyond both ends, 1 beyond the start only, and 2 beyond the end only.
    QTest::newRow("axial going on beyond both ends")
        << axial(QStringLiteral("Extend=\"3\""))
        << Samples{{QPointF(15, 30), red}, {QPointF(105, 30), blue}};
    QTest::newRow("axial going on beyond the start only")
        << axial(QStringLiteral("Extend=\"1\""))
        << Samples{{QPointF(15, 30), red}, {QPointF(105, 30), white}};
    QTest::newRow("axial going on beyond the end only")
        << axial(QStringLiteral("Extend=\"2\""))
        << Samples{{QPointF(15, 30), white}, {QPointF(105, 30), blue}};
    // Red at both 0 and 0.5 keeps the first half of the axis red, up to x = 60 on the page, so x =
    // 55 is red.
    QTest::newRow("segment positions")
        << axial(QString(), QStringLiteral("<ofd:Segment Position=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
                                           "<ofd:Segment Position=\"0.5\"><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
                                           "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 0 255\"/></ofd:Segment>"))
        << Samples{{QPointF(55, 30), red}, {QPointF(89, 30), blue}};
    // Components far outside 0 to 255, even beyond int and float, must still come out as red and
    // blue.
    QTest::newRow("segment colours past the range of int")
        << axial(QString(), QStringLiteral("<ofd:Segment Position=\"0\"><ofd:Color Value=\"3e9 -3e9 0\"/></ofd:Segment>"
                                           "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 -1e39 1e39\"/></ofd:Segment>"))
        << Samples{{QPointF(31, 30), red}, {QPointF(89, 30), blue}};
    // The CTM swaps x and y, so the axis from (0, 0) to (0, 80) runs along the page's x from 10 to
    // 90.
    QTest::newRow("axial under the object's matrix")
        << filledRect(QStringLiteral("10 10 100 100"), 100, 100,
                      QStringLiteral("<ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"0 80\">%1</ofd:AxialShd>")
                          .arg(segments()),
                      QStringLiteral("CTM=\"0 1 1 0 0 0\""))
        << Samples{{QPointF(11, 30), red}, {QPointF(89, 30), blue}};

    // A disc at (60, 30) on the page, 15 mm across.
    auto radial = [&](const QString& attrs) {
        // Both circles centre on (50, 20), which is (60, 30) on the page.
        return filledRect(at, 100, 40,
                          QStringLiteral("<ofd:RadialShd StartPoint=\"50 20\" EndPoint=\"50 20\" %1>%2</ofd:RadialShd>")
                              .arg(attrs, segments()));
    };
    // A radius of 15 mm makes 14 mm out nearly blue, and 20 mm out lies beyond the end circle, so
    // it stays white.
    QTest::newRow("radial from the centre out")
        << radial(QStringLiteral("StartRadius=\"0\" EndRadius=\"15\""))
        << Samples{{QPointF(60, 30), red}, {QPointF(74, 30), blue}, {QPointF(60, 16), blue},
                   {QPointF(80, 30), white}};
    // With the radii reversed, the centre takes the end colour and the rim the start colour.
    QTest::newRow("radial from the rim in")
        << radial(QStringLiteral("StartRadius=\"15\" EndRadius=\"0\""))
        << Samples{{QPointF(60, 30), blue}, {QPointF(74, 30), red}, {QPointF(80, 30), white}};
    // Extend 2 carries the end colour out to the object's corner at (105, 45).
    QTest::newRow("radial going on beyond the end")
        << radial(QStringLiteral("StartRadius=\"0\" EndRadius=\"15\" Extend=\"2\""))
        << Samples{{QPointF(80, 30), blue}, {QPointF(105, 45), blue}};
    // Circles from a small one at x = 30 to a large one at x = 80 on the
    // page: without the end going on, the large circle's back half shows
    // the colours of the circles that pass through it before the end.
    QTest::newRow("radial cone")
        << filledRect(at, 100, 40,
                      QStringLiteral("<ofd:RadialShd StartPoint=\"20 20\" StartRadius=\"2\" EndPoint=\"70 20\" "
                                     "EndRadius=\"12\">%1</ofd:RadialShd>")
                          .arg(segments()))
        << Samples{{QPointF(30, 30), red}, {QPointF(91, 30), blue}, {QPointF(80, 19), blue},
                   {QPointF(69, 30), QStringLiteral("mixed")}, {QPointF(30, 20), white},
                   {QPointF(100, 30), white}};
    // Writers put a Value beside a gradient for readers without gradients.
    QTest::newRow("a Value beside a gradient is not drawn")
        << filledRect(at, 100, 40,
                      QStringLiteral("<ofd:AxialShd StartPoint=\"20 20\" EndPoint=\"80 20\">%1</ofd:AxialShd>")
                          .arg(segments()),
                      QString(), QStringLiteral("Value=\"0 0 0\""))
        << Samples{{QPointF(31, 30), red}, {QPointF(89, 30), blue}};
    // The mesh is not drawn, so the Value's blue fills the shape instead.
    QTest::newRow("a Value beside a mesh, which is not drawn, is")
        << filledRect(at, 100, 40,
                      QStringLiteral("<ofd:GouraudShd><ofd:Point X=\"0\" Y=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Point>"
                                     "</ofd:GouraudShd>"),
                      QString(), QStringLiteral("Value=\"0 0 255\""))
        << Samples{{QPointF(20, 20), blue}, {QPointF(60, 30), blue}};
    // With no Value beside it, the mesh leaves the shape white.
    QTest::newRow("Gouraud meshes draw nothing")
        << filledRect(at, 100, 40,
                      QStringLiteral("<ofd:GouraudShd><ofd:Point X=\"0\" Y=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Point>"
                                     "<ofd:Point X=\"100\" Y=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Point>"
                                     "<ofd:Point X=\"0\" Y=\"40\"><ofd:Color Value=\"255 0 0\"/></ofd:Point>"
                                     "</ofd:GouraudShd>"))
        << Samples{{QPointF(20, 20), white}, {QPointF(60, 30), white}};
    // The stroke is 4 mm wide along y = 30 on the page, so y = 34 lies outside it; Extend 3
    // colours its length up to x = 90.
    QTest::newRow("a gradient outline")
        << QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"10 10 100 40\" LineWidth=\"4\">"
                          "<ofd:StrokeColor><ofd:AxialShd StartPoint=\"20 20\" EndPoint=\"80 20\" Extend=\"3\">%1"
                          "</ofd:AxialShd></ofd:StrokeColor>"
                          "<ofd:AbbreviatedData>M 20 20 L 80 20</ofd:AbbreviatedData></ofd:PathObject>")
               .arg(segments())
        << Samples{{QPointF(31, 30), red}, {QPointF(89, 30), blue}, {QPointF(60, 34), white}};
}

void TestOfdColorFill::gradients()
{
    QFETCH(QString, object);
    QFETCH(Samples, samples);
    const QSharedPointer<OfdFileManage> document = openObjects(object);
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(PxPerMM));
    const QString wrong = check(image, samples);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Radial shadings of circles far larger than the page, or that grow
// nearly as fast as they move: what reaches Qt stays within a bound of the
// page (no clip of a billion pixels, no gradient past single precision),
// and the page image shows what such circles show on the page.
void TestOfdColorFill::radialGeometryStaysNearThePage_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<Samples>("samples");
    const QString red = QStringLiteral("red");
    const QString white = QStringLiteral("white");
    auto radial = [](const QString& attrs) {
        return filledRect(QStringLiteral("10 10 100 40"), 100, 40,
                          QStringLiteral("<ofd:RadialShd %1>%2</ofd:RadialShd>").arg(attrs, segments()));
    };
    // Circles that pass the page only ever so far from the end: nothing.
    for (const char* r : {"1e50", "1e100", "1e300"}) {
        QTest::newRow(qPrintable(QStringLiteral("two circles of radius %1 mm").arg(QLatin1String(r))))
            << radial(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"50 0\" StartRadius=\"%1\" EndRadius=\"%1\"")
                          .arg(QLatin1String(r)))
            << Samples{{QPointF(30, 30), white}, {QPointF(90, 45), white}};
    }
    // The page lies inside the start circle, going on before the start.
    QTest::newRow("concentric circles of 1e300 and 2e300 mm, going on")
        << radial(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"0 0\" StartRadius=\"1e300\" EndRadius=\"2e300\" "
                                 "Extend=\"3\""))
        << Samples{{QPointF(30, 30), red}, {QPointF(90, 45), red}};
    // These two rows give no samples, so only the bound on what reaches Qt is checked.
    QTest::newRow("a cone growing nearly as fast as it moves, going on before the start")
        << radial(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"100 0\" StartRadius=\"10\" "
                                 "EndRadius=\"109.9999999999999\" Extend=\"1\""))
        << Samples{};
    QTest::newRow("the same cone, not going on")
        << radial(QStringLiteral("StartPoint=\"0 0\" EndPoint=\"100 0\" StartRadius=\"10\" "
                                 "EndRadius=\"109.9999999999999\""))
        << Samples{};
}

void TestOfdColorFill::radialGeometryStaysNearThePage()
{
    QFETCH(QString, object);
    QFETCH(Samples, samples);
    const QSharedPointer<OfdFileManage> document = openObjects(object);
    ReachDevice device;
    {
        const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateSceneAt(document, 0, false);
        QPainter painter(&device);
        OfdPageRender::Render(*scene, &painter, QRectF(0, 0, 800, 800), PagePixels::Param(PxPerMM));
    }
    // Above 100 shows the clips and gradients did reach the engine; below 1e6 shows none came near
    // a billion pixels, and a non-finite value (HUGE_VAL) fails the check.
    QVERIFY2(device.reach > 100 && device.reach < 1e6, qPrintable(QString::number(device.reach)));
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param(PxPerMM));
    const QString wrong = check(image, samples);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TestOfdColorFill)
#include "tst_ofdcolorfill.moc"
