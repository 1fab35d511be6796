// Path items: the painter path built from abbreviated data (arcs included),
// its fill rule, and the pen and brush made from the object's attributes
// and the draw parameters it inherits.

#include "ofd/render/ofdpagerender.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/render/ofdgraphicspath.h"
#include "support/hostilefixture.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"
#include "support/stroketally.h"
#include "ofd/render/ofddashbound.h"

#include <QtTest>

#include <cmath>

namespace {

// The first object of a page holding these objects; the document is kept
// alive through `document`.
QSharedPointer<OfdPageItem> firstObject(QSharedPointer<OfdFileManage>& document, const QString& objects,
                                        const QString& res = QString())
{
    document = OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + objects
         + QStringLiteral("</ofd:Layer></ofd:Content>")},
        res));
    const QSharedPointer<OfdXmlPage> page = document->GetXmlPage(1);
    page->ParseFullPage();
    return page->GetPageItemManage()->items.value(0);
}

QString pathObject(const QString& data, const QString& attrs = QString(), const QString& children = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"3\" Boundary=\"0 0 100 100\" %1>%2"
                          "<ofd:AbbreviatedData>%3</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(attrs, children, data);
}

QRectF toMM(const QRectF& px)
{
    return QRectF(OfdConvert::OfdPixelToMM(px.x()), OfdConvert::OfdPixelToMM(px.y()),
                  OfdConvert::OfdPixelToMM(px.width()), OfdConvert::OfdPixelToMM(px.height()));
}

bool near(const QRectF& a, const QRectF& b, double tolerance = 0.05)
{
    return qAbs(a.left() - b.left()) < tolerance && qAbs(a.top() - b.top()) < tolerance
           && qAbs(a.right() - b.right()) < tolerance && qAbs(a.bottom() - b.bottom()) < tolerance;
}

QString text(const QRectF& r)
{
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

} // namespace

class TestOfdGraphicsPath : public QObject
{
    Q_OBJECT

private slots:
    void pathGeometry_data();
    void pathGeometry();
    void fillRule_data();
    void fillRule();
    void penFromAttributes_data();
    void penFromAttributes();
    void coloursKeepTheirOwnAlpha();
    void pathsBuiltAheadDrawAsAtPaint_data();
    void pathsBuiltAheadDrawAsAtPaint();
    void miterLimitIsARatio_data();
    void miterLimitIsARatio();
    void layerDrawParamFollowsItsParent();
    void emptyColoursAreNotGiven_data();
    void emptyColoursAreNotGiven();
    void longDashesAmongTinyOnesStay_data();
    void longDashesAmongTinyOnesStay();
    void dashesHandedToQtAreThoseTheLineHolds_data();
    void dashesHandedToQtAreThoseTheLineHolds();
    void dashesFollowTheLine_data();
    void dashesFollowTheLine();
};

void TestOfdGraphicsPath::pathGeometry_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QRectF>("boundsMM");
    QTest::addColumn<QPointF>("endMM");

    QTest::newRow("triangle") << "M 0 0 L 10 0 L 10 10 C" << QRectF(0, 0, 10, 10) << QPointF(0, 0);
    // Clockwise on the page (y down) from the left end runs over the top.
    QTest::newRow("half circle, sweep 1") << "M 0 0 A 10 10 0 0 1 20 0" << QRectF(0, -10, 20, 10)
                                          << QPointF(20, 0);
    QTest::newRow("half circle, sweep 0") << "M 0 0 A 10 10 0 0 0 20 0" << QRectF(0, 0, 20, 10)
                                          << QPointF(20, 0);
    QTest::newRow("radii too small grow to span the chord")
        << "M 0 0 A 2 2 0 0 1 20 0" << QRectF(0, -10, 20, 10) << QPointF(20, 0);
    QTest::newRow("large arc of a circle") << "M 0 0 A 10 10 0 1 1 10 10" << QRectF(0, -10, 20, 20)
                                           << QPointF(10, 10);
    QTest::newRow("small arc of a circle") << "M 0 0 A 10 10 0 0 1 10 10" << QRectF(0, 0, 10, 10)
                                           << QPointF(10, 10);
    QTest::newRow("ellipse turned by 90 degrees")
        << "M 0 0 A 20 10 90 0 1 0 40" << QRectF(0, 0, 10, 40) << QPointF(0, 40);
    QTest::newRow("zero radius is a line") << "M 0 0 A 0 5 0 0 1 20 10" << QRectF(0, 0, 20, 10)
                                           << QPointF(20, 10);
    QTest::newRow("circle of two arcs") << "M 25 15 A 10 10 360 1 1 5 15 A 10 10 360 1 1 25 15"
                                        << QRectF(5, 5, 20, 20) << QPointF(25, 15);
    QTest::newRow("arc with six numbers is skipped")
        << "M 0 0 A 10 10 0 0 1 20 L 5 5" << QRectF(0, 0, 5, 5) << QPointF(5, 5);
    QTest::newRow("Q with two numbers is skipped")
        << "M 0 0 Q 5 5 L 10 0" << QRectF(0, 0, 10, 0) << QPointF(10, 0);
}

void TestOfdGraphicsPath::pathGeometry()
{
    QFETCH(QString, data);
    QFETCH(QRectF, boundsMM);
    QFETCH(QPointF, endMM);
    QSharedPointer<OfdFileManage> document;
    OfdGraphicsPath item;
    item.SetPageItem(firstObject(document, pathObject(data)));
    item.CreatePainterPath();
    const QSharedPointer<QPainterPath> path = item.GetPainterPath();
    QVERIFY(path);
    const QRectF bounds = toMM(path->boundingRect());
    QVERIFY2(near(bounds, boundsMM), qPrintable(text(bounds)));
    const QPointF end = OfdConvert::OfdPixelToMM(path->currentPosition());
    QVERIFY2(qAbs(end.x() - endMM.x()) < 1e-6 && qAbs(end.y() - endMM.y()) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(end.x()).arg(end.y())));
}

void TestOfdGraphicsPath::fillRule_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<int>("rule");

    QTest::newRow("absent") << QString() << int(Qt::WindingFill);
    QTest::newRow("NonZero, as the standard writes it") << "Rule=\"NonZero\"" << int(Qt::WindingFill);
    QTest::newRow("NoneZero") << "Rule=\"NoneZero\"" << int(Qt::WindingFill);
    QTest::newRow("Even-Odd") << "Rule=\"Even-Odd\"" << int(Qt::OddEvenFill);
}

void TestOfdGraphicsPath::fillRule()
{
    QFETCH(QString, attrs);
    QFETCH(int, rule);
    QSharedPointer<OfdFileManage> document;
    OfdGraphicsPath item;
    item.SetPageItem(firstObject(document, pathObject(QStringLiteral("M 0 0 L 10 0 L 10 10 C"), attrs)));
    item.CreatePainterPath();
    QCOMPARE(int(item.GetPainterPath()->fillRule()), rule);
}

void TestOfdGraphicsPath::penFromAttributes_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<double>("widthMM");
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QVector<qreal> >("dashes");

    QTest::newRow("defaults") << QString() << 0.353 << int(Qt::MiterJoin) << int(Qt::FlatCap)
                              << QVector<qreal>();
    QTest::newRow("round join and cap") << "Join=\"Round\" Cap=\"Round\"" << 0.353 << int(Qt::RoundJoin)
                                        << int(Qt::RoundCap) << QVector<qreal>();
    QTest::newRow("bevel join and square cap") << "Join=\"Bevel\" Cap=\"Square\"" << 0.353
                                               << int(Qt::BevelJoin) << int(Qt::SquareCap)
                                               << QVector<qreal>();
    // Qt measures dashes in pen widths.
    QTest::newRow("dashes of 2 and 1 mm at 0.5 mm") << "LineWidth=\"0.5\" DashPattern=\"2 1\"" << 0.5
                                                    << int(Qt::MiterJoin) << int(Qt::FlatCap)
                                                    << QVector<qreal>{4, 2};
    QTest::newRow("a single dash length repeats") << "LineWidth=\"1\" DashPattern=\"3\"" << 1.0
                                                  << int(Qt::MiterJoin) << int(Qt::FlatCap)
                                                  << QVector<qreal>{3, 3};
    QTest::newRow("negative width reads as its size") << "LineWidth=\"-0.5\"" << 0.5 << int(Qt::MiterJoin)
                                                      << int(Qt::FlatCap) << QVector<qreal>();
}

void TestOfdGraphicsPath::penFromAttributes()
{
    QFETCH(QString, attrs);
    QFETCH(double, widthMM);
    QFETCH(int, join);
    QFETCH(int, cap);
    QFETCH(QVector<qreal>, dashes);
    QSharedPointer<OfdFileManage> document;
    OfdGraphicsPath item;
    item.SetPageItem(firstObject(document, pathObject(QStringLiteral("M 0 0 L 10 0"), attrs)));
    QVERIFY(item.CreateQtPen());
    const QPen pen = *item.GetPen();
    QVERIFY(qAbs(pen.widthF() - OfdConvert::OfdMMToPixel(widthMM)) < 1e-3);
    QCOMPARE(int(pen.joinStyle()), join);
    QCOMPARE(int(pen.capStyle()), cap);
    if (dashes.isEmpty()) {
        QCOMPARE(pen.style(), Qt::SolidLine);
    } else {
        const QVector<qreal> actual = pen.dashPattern();
        QCOMPARE(actual.size(), dashes.size());
        for (int i = 0; i < dashes.size(); ++i)
            QVERIFY(qAbs(actual[i] - dashes[i]) < 1e-3);
    }
}

// The pen and brush carry their colours' own alpha only: the object's
// Alpha dims the whole object as it is painted, fill and outline alike.
void TestOfdGraphicsPath::coloursKeepTheirOwnAlpha()
{
    QSharedPointer<OfdFileManage> document;
    OfdGraphicsPath item;
    item.SetPageItem(firstObject(
        document,
        pathObject(QStringLiteral("M 0 0 L 10 0 L 10 10 C"), QStringLiteral("Fill=\"true\" Alpha=\"128\""),
                   QStringLiteral("<ofd:FillColor Value=\"0 0 255\"/>"
                                  "<ofd:StrokeColor Value=\"255 0 0\" Alpha=\"100\"/>"))));
    QVERIFY(item.CreateQtPen());
    QVERIFY(item.CreateQtBrush());
    QCOMPARE(item.GetPen()->color(), QColor(255, 0, 0, 100));
    QCOMPARE(item.GetBrush()->color(), QColor(0, 0, 255, 255));
    QCOMPARE(item.GetOpacity(), 128 / 255.0);
}

void TestOfdGraphicsPath::pathsBuiltAheadDrawAsAtPaint_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("attrs");

    QTest::newRow("stroked lines") << "M 2 2 L 40 5 L 20 30 C" << QString();
    QTest::newRow("filled even-odd, arcs and curves")
        << "M 5 5 L 45 5 L 45 45 C M 10 25 A 10 10 0 1 1 30 25 B 30 40 20 45 10 25 Q 15 15 25 20"
        << "Fill=\"true\" Rule=\"Even-Odd\"";
    QTest::newRow("no data") << QString() << "Fill=\"true\"";
}

// A path built on the worker draws, and bounds its item, as the one the
// first paint builds; an item that already has its path keeps it.
void TestOfdGraphicsPath::pathsBuiltAheadDrawAsAtPaint()
{
    QFETCH(QString, data);
    QFETCH(QString, attrs);
    QSharedPointer<OfdFileManage> document;
    const QSharedPointer<OfdPageItem> object = firstObject(
        document, pathObject(data, attrs, QStringLiteral("<ofd:FillColor Value=\"0 128 255\"/>")));
    OfdGraphicsPath atPaint;
    OfdGraphicsPath ahead;
    OfdGraphicsPath holding;
    for (OfdGraphicsPath* item : {&atPaint, &ahead, &holding})
        item->SetPageItem(object);
    holding.CreatePainterPath();
    const QSharedPointer<QPainterPath> held = holding.GetPainterPath();
    const QSharedPointer<OfdPathsAhead> paths = QSharedPointer<OfdPathsAhead>::create(
        QList<OfdGraphicsPath*>{&ahead, &holding});
    WorkAhead::Start(paths);
    paths->HandOver();
    QVERIFY(ahead.GetPainterPath());
    QCOMPARE(holding.GetPainterPath(), held);

    auto draw = [](OfdGraphicsPath& item) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(1.5, 1.5);
        item.paint(&painter, nullptr, nullptr);
        return image;
    };
    const QImage expected = draw(atPaint);
    QCOMPARE(draw(ahead), expected);
    QCOMPARE(draw(holding), expected);
    QCOMPARE(ahead.boundingRect(), atPaint.boundingRect());
    QCOMPARE(holding.boundingRect(), atPaint.boundingRect());
    QCOMPARE(*ahead.GetPainterPath(), *atPaint.GetPainterPath());
}

void TestOfdGraphicsPath::miterLimitIsARatio_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<double>("qtLimit");

    // Qt's limit for the corner angle where OFD switches to a bevel.
    QTest::newRow("default 3.528") << QString() << std::sqrt(3.528 * 3.528 - 1) / 2;
    QTest::newRow("10") << "MiterLimit=\"10\"" << std::sqrt(99.0) / 2;
    QTest::newRow("1 always cuts") << "MiterLimit=\"1\"" << 0.0;
}

void TestOfdGraphicsPath::miterLimitIsARatio()
{
    QFETCH(QString, attrs);
    QFETCH(double, qtLimit);
    QSharedPointer<OfdFileManage> document;
    OfdGraphicsPath item;
    item.SetPageItem(firstObject(document, pathObject(QStringLiteral("M 0 0 L 10 0"), attrs)));
    QVERIFY(item.CreateQtPen());
    QVERIFY2(qAbs(item.GetPen()->miterLimit() - qtLimit) < 1e-3,
             qPrintable(QString::number(item.GetPen()->miterLimit())));
}

void TestOfdGraphicsPath::layerDrawParamFollowsItsParent()
{
    // As e-invoices write their forms: the layer's draw parameter sets only
    // the fill and names a parent with the stroke colour and line width.
    const QString res = QStringLiteral(
        "<ofd:DrawParams><ofd:DrawParam ID=\"3\" LineWidth=\"2\"><ofd:StrokeColor Value=\"255 0 0\"/></ofd:DrawParam>"
        "<ofd:DrawParam ID=\"4\" Relative=\"3\"><ofd:FillColor Value=\"0 0 255\"/></ofd:DrawParam></ofd:DrawParams>");
    const QString page = QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"2\" DrawParam=\"4\"><ofd:PathObject ID=\"5\" Boundary=\"0 0 100 100\">"
        "<ofd:AbbreviatedData>M 10 50 L 90 50</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>");
    const QImage image = OfdPageRender::RenderImage(OfdFixture::Open(OfdFixture::Package({page}, res)), 1, PagePixels::Param());
    // A red line 2 mm wide about y = 50.
    QCOMPARE(PagePixels::NameAt(image, 50, 50), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 50, 49.3), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 50, 50.7), QStringLiteral("red"));
    QCOMPARE(PagePixels::NameAt(image, 50, 51.6), QStringLiteral("white"));
}

void TestOfdGraphicsPath::emptyColoursAreNotGiven_data()
{
    QTest::addColumn<QString>("layerDrawParam");
    QTest::addColumn<QString>("objects");
    // Where to look, in millimetres, and the colour expected there.
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("colour");

    const QString line = QStringLiteral("<ofd:AbbreviatedData>M 10 50 L 90 50</ofd:AbbreviatedData>");
    const QString square = QStringLiteral("<ofd:AbbreviatedData>M 10 10 L 40 10 L 40 40 L 10 40 C</ofd:AbbreviatedData>");
    auto path = [](const QString& attrs, const QString& children) {
        return QStringLiteral("<ofd:PathObject ID=\"9\" Boundary=\"0 0 100 100\" LineWidth=\"2\" %1>%2</ofd:PathObject>")
            .arg(attrs, children);
    };
    // As one invoice writes its template: frames with an empty stroke colour
    // under a dark red draw parameter.
    QTest::newRow("empty stroke colour, layer's draw parameter")
        << "3" << path("", "<ofd:StrokeColor/>" + line) << QPointF(50, 50) << "red";
    QTest::newRow("empty fill colour, object's draw parameter")
        << "" << path("DrawParam=\"4\" Fill=\"true\" Stroke=\"false\"", "<ofd:FillColor></ofd:FillColor>" + square)
        << QPointF(25, 25) << "blue";
    QTest::newRow("empty value") << "3" << path("", "<ofd:StrokeColor Value=\"\" Alpha=\"255\"/>" + line)
                                 << QPointF(50, 50) << "red";
    QTest::newRow("empty colour in a draw parameter, parent's applies")
        << "5" << path("", "<ofd:StrokeColor/>" + line) << QPointF(50, 50) << "red";
    QTest::newRow("empty colour, no draw parameter: default")
        << "" << path("", "<ofd:StrokeColor/>" + line) << QPointF(50, 50) << "black";
    QTest::newRow("a given colour still wins")
        << "3" << path("", "<ofd:StrokeColor Value=\"0 0 255\"/>" + line) << QPointF(50, 50) << "blue";
    QTest::newRow("text with an empty fill colour")
        << "4"
        << QStringLiteral("<ofd:TextObject ID=\"9\" Boundary=\"0 0 100 100\" Size=\"30\"><ofd:FillColor/>"
                          "<ofd:TextCode X=\"10\" Y=\"60\">\u2588</ofd:TextCode></ofd:TextObject>")
        << QPointF(20, 50) << "blue";
}

void TestOfdGraphicsPath::emptyColoursAreNotGiven()
{
    QFETCH(QString, layerDrawParam);
    QFETCH(QString, objects);
    QFETCH(QPointF, at);
    QFETCH(QString, colour);
    const QString res = QStringLiteral(
        "<ofd:DrawParams><ofd:DrawParam ID=\"3\"><ofd:StrokeColor Value=\"220 0 0\"/></ofd:DrawParam>"
        "<ofd:DrawParam ID=\"4\"><ofd:FillColor Value=\"0 0 230\"/></ofd:DrawParam>"
        "<ofd:DrawParam ID=\"5\" Relative=\"3\"><ofd:StrokeColor/></ofd:DrawParam></ofd:DrawParams>");
    const QString drawParam = layerDrawParam.isEmpty() ? QString() : QStringLiteral(" DrawParam=\"%1\"").arg(layerDrawParam);
    // The objects stand in a template, as the invoice has them.
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        {QStringLiteral("<ofd:Template TemplateID=\"7\"/>")}, res,
        QStringLiteral("<ofd:TemplatePage ID=\"7\" BaseLoc=\"Tpl_7.xml\"/>"));
    entries[QStringLiteral("Doc_0/Tpl_7.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"%1>%2</ofd:Layer></ofd:Content>").arg(drawParam, objects));
    const QImage image = OfdPageRender::RenderImage(OfdFixture::Open(entries), 1, PagePixels::Param());
    QCOMPARE(PagePixels::NameAt(image, at.x(), at.y()), colour);
}


void TestOfdGraphicsPath::longDashesAmongTinyOnesStay_data()
{
    QTest::addColumn<QString>("cap");
    QTest::newRow("flat caps") << QStringLiteral("Butt");
    QTest::newRow("round caps") << QStringLiteral("Round");
    QTest::newRow("square caps") << QStringLiteral("Square");
}

// A pattern of a 20 mm dash, a 20 mm gap, then 20,000 entries of 0.0005 mm
// along a line 10 mm wide: the long dash and gap show as they are at any
// resolution, while the tiny entries, which would make forty thousand
// dashes along the line, are drawn as the 10 mm they fill, and Qt is handed
// a few dashes only.
void TestOfdGraphicsPath::longDashesAmongTinyOnesStay()
{
    QFETCH(QString, cap);
    QStringList pattern{QStringLiteral("20"), QStringLiteral("20")};
    for (int i = 0; i < 20000; ++i)
        pattern << QStringLiteral("0.0005");
    const QString line = pathObject(QStringLiteral("M 5 50 L 205 50"),
                                    QStringLiteral("Stroke=\"true\" Fill=\"false\" LineWidth=\"10\" Cap=\"%1\" "
                                                   "DashPattern=\"%2\"")
                                        .arg(cap, pattern.join(QLatin1Char(' '))),
                                    QStringLiteral("<ofd:StrokeColor Value=\"0 0 255\"/>"))
                             .replace(QLatin1String("Boundary=\"0 0 100 100\""),
                                      QLatin1String("Boundary=\"0 0 210 100\""));
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(
        OfdFixture::Package({QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">") + line
                             + QStringLiteral("</ofd:Layer></ofd:Content>")}));
    for (double dpi : {96.0, 1200.0}) {
        const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateScene(document, 1);
        QVERIFY(scene);
        const double dashes = StrokeTally::OfPage(*scene, dpi)->Dashes();
        QVERIFY2(dashes <= 200, qPrintable(QStringLiteral("%1 dashes at %2 dpi").arg(dashes).arg(dpi)));
    }
    const QImage image = OfdPageRender::RenderImage(document, 1, PagePixels::Param());
    // Each 50 mm: a dash from 5 to 25 mm, a gap to 45, the tiny entries to
    // 55; round and square caps reach 5 mm into the gaps, and close the
    // tiny entries' gaps, which flat caps leave half bare.
    for (double x : {15.0, 65.0, 115.0, 165.0})
        QCOMPARE(PagePixels::NameAt(image, x, 50), QStringLiteral("blue"));
    for (double x : {35.0, 85.0, 135.0, 185.0})
        QCOMPARE(PagePixels::NameAt(image, x, 50), QStringLiteral("white"));
    for (double x : {50.0, 100.0, 150.0}) {
        const QColor tiny = PagePixels::At(image, x, 50);
        if (cap == QLatin1String("Butt"))
            QVERIFY2(tiny.blue() > 200 && tiny.red() > 80 && tiny.red() < 180, qPrintable(tiny.name()));
        else
            QCOMPARE(PagePixels::ColorName(tiny), QStringLiteral("blue"));
    }
}

namespace {

// A page of one black path on a 210 x 100 mm page.
QSharedPointer<OfdFileManage> strokedPage(const QString& data, const QString& attrs)
{
    const QString line = pathObject(data, QStringLiteral("Stroke=\"true\" Fill=\"false\" ") + attrs,
                                    QStringLiteral("<ofd:StrokeColor Value=\"0 0 0\"/>"))
                             .replace(QLatin1String("Boundary=\"0 0 100 100\""),
                                      QLatin1String("Boundary=\"0 0 210 100\""));
    return OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 100</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"2\">")
         + line + QStringLiteral("</ofd:Layer></ofd:Content>")}));
}

// Lines from x = 5 to 195 mm, one subpath each, at y = 10, 20, ... 80 and
// again.
QString rules(int count)
{
    QList<double> heights;
    for (int i = 0; i < count; ++i)
        heights << 10 + 10 * (i % 8);
    return HostileFixture::Rules(heights);
}

} // namespace

void TestOfdGraphicsPath::dashesHandedToQtAreThoseTheLineHolds_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<double>("dpi");
    // The dashes Qt is handed, at least and at most (0: as many as the
    // bound of work lets through, or the subpaths themselves, drawn in the
    // tone of the whole pattern). A pattern written out is reckoned as
    // spread evenly along the line.
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    // Whether an engine that writes patterns out is handed one.
    QTest::addColumn<bool>("patterned");

    const auto dashed = [](const QString& pattern) {
        return QStringLiteral("LineWidth=\"5\" DashPattern=\"%1\"").arg(pattern);
    };
    // One level rule: written out as its pattern where the engine can.
    QTest::newRow("2/1 mm on a rule, 96 dpi") << rules(1) << dashed(QStringLiteral("2 1")) << 96.0 << 63.0 << 64.0
                                              << true;
    // Each subpath holds 316 2/3 dashes: all of them are drawn, though the
    // whole pattern on each subpath would be 10,000.
    QTest::newRow("5,000 entries of 0.3 mm on 4 subpaths, 600 dpi")
        << rules(4) << dashed(HostileFixture::Repeated(5000, QStringLiteral("0.3"))) << 600.0 << 4 * 316.0
        << 4 * 318.0 << true;
    // A 3 mm dash, then 1,000 dashes of 0.02 mm every 0.08 mm: twice the
    // 85 mm pattern on each subpath and 188 of its dashes more.
    const QString fine = dashed(HostileFixture::Repeated(1000, QStringLiteral("0.02 0.06"), QStringLiteral("3 2")));
    QTest::newRow("3/2 mm and 1,000 pairs of 0.02/0.06 mm on 8 subpaths, 600 dpi")
        << rules(8) << fine << 600.0 << 8 * 2190.0 << 8 * 2238.0 << true;
    // At 96 dpi the fine ones are a tone each pattern: the long dash and
    // the tone, twice, and the long dash once more.
    QTest::newRow("the same at 96 dpi") << rules(8) << fine << 96.0 << 8 * 5.0 << 8 * 6.0 << true;
    // Dashes of a few pixels along 900 lines on one another: more than the
    // bound of work, so they join into their tone, at last that of the
    // whole pattern along each subpath.
    QTest::newRow("dashes of 0.6 mm on 900 subpaths, 96 dpi")
        << rules(900) << QStringLiteral("LineWidth=\"5\" DashPattern=\"0.6\"") << 96.0 << 1.0 << 0.0 << false;
    QTest::newRow("round dots of 0.6 mm on 900 subpaths, 1200 dpi")
        << rules(900) << QStringLiteral("LineWidth=\"5\" Cap=\"Round\" DashPattern=\"0 0.6\"") << 1200.0 << 1.0
        << 0.0 << false;
}

// What a dashed line hands Qt at a resolution, laid out before it reaches
// Qt or written out as a pattern: the dashes its subpaths hold, each subpath
// from the pattern's start, as long as they stay within the bound of work.
void TestOfdGraphicsPath::dashesHandedToQtAreThoseTheLineHolds()
{
    QFETCH(QString, data);
    QFETCH(QString, attrs);
    QFETCH(double, dpi);
    QFETCH(double, least);
    QFETCH(double, most);
    QFETCH(bool, patterned);
    const QSharedPointer<OfdFileManage> document = strokedPage(data, attrs);
    for (QPaintEngine::Type type : {QPaintEngine::User, QPaintEngine::Pdf}) {
        const QSharedPointer<OfdPageScene> scene = OfdPageRender::CreateScene(document, 1);
        QVERIFY(scene);
        const std::unique_ptr<StrokeTally> tally = StrokeTally::OfPage(*scene, dpi, type);
        QCOMPARE(tally->PatternedStrokes() > 0, patterned && type == QPaintEngine::Pdf);
        const double dashes = tally->Dashes();
        const QString found =
            QStringLiteral("%1 dashes %2").arg(dashes).arg(type == QPaintEngine::Pdf ? "written out" : "laid out");
        QVERIFY2(dashes >= least, qPrintable(found));
        if (most > 0) {
            QVERIFY2(dashes <= most, qPrintable(found));
        } else {
            const double weight = OfdDashBound::Weight(5 * dpi / 25.4, attrs.contains(QLatin1String("Round"))
                                                                           ? Qt::RoundCap : Qt::FlatCap);
            QVERIFY2(dashes * weight <= OfdDashBound::MaxWork || dashes == 900, qPrintable(found));
        }
    }
}

void TestOfdGraphicsPath::dashesFollowTheLine_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<double>("dpi");
    // Places (mm) where the line shows, and where it does not.
    QTest::addColumn<QList<QPointF> >("inked");
    QTest::addColumn<QList<QPointF> >("bare");

    // A circle of radius 20 mm about (50, 50) in 8 dashes and 8 gaps, from
    // its rightmost point clockwise.
    const double quarter = M_PI * 20 / 8;
    QList<QPointF> dashes;
    QList<QPointF> gaps;
    for (int k = 0; k < 8; ++k) {
        const double dash = (k + 0.25) * M_PI / 4;
        const double gap = (k + 0.75) * M_PI / 4;
        dashes << QPointF(50 + 20 * std::cos(dash), 50 + 20 * std::sin(dash));
        gaps << QPointF(50 + 20 * std::cos(gap), 50 + 20 * std::sin(gap));
    }
    for (double dpi : {96.0, 600.0}) {
        QTest::addRow("a circle in 8 dashes, %g dpi", dpi)
            << QStringLiteral("M 70 50 A 20 20 0 1 1 30 50 A 20 20 0 1 1 70 50")
            << QStringLiteral("LineWidth=\"1\" DashPattern=\"%1\"").arg(quarter, 0, 'g', 12) << dpi << dashes << gaps;
    }
    // A dash round a corner is one, joined as the pen joins: its outer
    // corner is drawn.
    QTest::newRow("a dash round a mitred corner")
        << QStringLiteral("M 10 20 L 40 20 L 40 60")
        << QStringLiteral("LineWidth=\"4\" Join=\"Miter\" DashPattern=\"40 10\"") << 96.0
        << QList<QPointF>{{25, 20}, {41.6, 18.4}, {40, 25}, {40, 45}} << QList<QPointF>{{40, 35}};
    // An offset below zero counts back from the pattern's end: 2/1 mm from
    // -0.5 mm starts half a millimetre into its gap's end.
    QTest::newRow("2/1 mm from -0.5 mm")
        << QStringLiteral("M 10 20 L 100 20")
        << QStringLiteral("LineWidth=\"1\" DashPattern=\"2 1\" DashOffset=\"-0.5\"") << 150.0
        << QList<QPointF>{{11.5, 20}, {14.5, 20}} << QList<QPointF>{{10.2, 20}, {13, 20}, {16, 20}};
    // A line of no width is a device pixel wide, its dashes as long as the
    // file sets them at any resolution.
    for (double dpi : {96.0, 300.0}) {
        QTest::addRow("2/1 mm on a line of no width, %g dpi", dpi)
            << QStringLiteral("M 10 20 L 100 20") << QStringLiteral("LineWidth=\"0\" DashPattern=\"2 1\"") << dpi
            << QList<QPointF>{{11, 20}, {14, 20}, {41, 20}} << QList<QPointF>{{12.5, 20}, {15.5, 20}, {42.5, 20}};
    }
}

// Dashes laid out along curves, round corners and from any offset, as the
// file sets them.
void TestOfdGraphicsPath::dashesFollowTheLine()
{
    QFETCH(QString, data);
    QFETCH(QString, attrs);
    QFETCH(double, dpi);
    QFETCH(QList<QPointF>, inked);
    QFETCH(QList<QPointF>, bare);
    const double pxPerMM = dpi / 25.4;
    const QImage image = OfdPageRender::RenderImage(strokedPage(data, attrs), 1, OfdRenderParam::AtDpi(dpi));
    // A pixel about the place.
    const auto around = [pxPerMM](const QPointF& mm) {
        return QRectF(mm - QPointF(0.5, 0.5) / pxPerMM, QSizeF(1, 1) / pxPerMM);
    };
    for (const QPointF& at : inked) {
        QVERIFY2(PagePixels::DarkCount(image, around(at), pxPerMM) > 0,
                 qPrintable(QStringLiteral("no ink at (%1, %2) mm").arg(at.x()).arg(at.y())));
    }
    for (const QPointF& at : bare) {
        QVERIFY2(PagePixels::InkCount(image, around(at), pxPerMM) == 0,
                 qPrintable(QStringLiteral("ink at (%1, %2) mm").arg(at.x()).arg(at.y())));
    }
}

QTEST_MAIN(TestOfdGraphicsPath)
#include "tst_ofdgraphicspath.moc"
