// Freehand, polyline, polygon and cloud annotations: their vertices from
// clicks, the cloud's scallops, picking, and what they write.

#include "annot/ofdannotopers.h"
#include "annot/ofdgraphicsannotpoints.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/readingview.h"
#include "support/schemacheck.h"
#include "support/scenemouse.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Points = QList<QPointF>;

// Clicks at every point but the last, a double-click at the last, as the
// page scene passes them on.
std::unique_ptr<OfdGraphicsAnnot> Clicks(int kind, const Points& points)
{
    std::unique_ptr<OfdGraphicsAnnot> item(OfdAnnotOpers::CreateAnnotItem(EN_AnnotType(kind)));
    item->SetId(3);
    for (int i = 0; i < points.size(); ++i) {
        item->OnMouseMove(false, points[i]);
        item->OnMouseDown(points[i]);
        item->OnMouseRlease(points[i]);
    }
    item->OnMouseDoubleClick(points.last());
    if (item->IsDrawEnd())
        item->EndAnnotDraw();
    return item;
}

QSharedPointer<XmlNode> Child(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? node : node->GetChildByName(name);
}

QString Boundary(const QSharedPointer<XmlNode>& annot)
{
    return Child(annot, QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary"));
}

QString Path(const QSharedPointer<XmlNode>& annot)
{
    return Child(Child(Child(annot, QStringLiteral("Appearance")), QStringLiteral("PathObject")),
                 QStringLiteral("AbbreviatedData"))
        ->GetText();
}

bool Near(const Points& a, const Points& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (qAbs(a[i].x() - b[i].x()) > 1e-3 || qAbs(a[i].y() - b[i].y()) > 1e-3)
            return false;
    }
    return true;
}

QString Show(const Points& points)
{
    QStringList out;
    for (const QPointF& p : points)
        out << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestAnnotPointKinds : public QObject
{
    Q_OBJECT

private slots:
    void cloudScallops_data();
    void cloudScallops();
    void cloudBulgesOutwardWhicheverWayItIsClicked();
    void picking_data();
    void picking();
    void written_data();
    void written();
    void freehandStrokes();
    void drawnOnThePageAndSaved();
};

void TestAnnotPointKinds::cloudScallops_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<Points>("expected");
    QTest::newRow("65, centre below: short scallop first")
        << QPointF(0, 0) << QPointF(65, 0) << true
        << Points{{0, 0},   {1.667, -1.5}, {3.333, -1.5}, {5, 0},   {15, -9},
                  {25, -9}, {35, 0},       {45, -9},      {55, -9}, {65, 0}};
    QTest::newRow("65, centre above: short scallop last")
        << QPointF(0, 0) << QPointF(65, 0) << false
        << Points{{0, 0}, {10, 9}, {20, 9}, {30, 0}, {40, 9}, {50, 9}, {60, 0}, {61.667, 1.5}, {63.333, 1.5}, {65, 0}};
    QTest::newRow("60: two scallops") << QPointF(0, 0) << QPointF(60, 0) << false
                                      << Points{{0, 0}, {10, 9}, {20, 9}, {30, 0}, {40, 9}, {50, 9}, {60, 0}};
    QTest::newRow("zero length: one empty scallop") << QPointF(5, 5) << QPointF(5, 5) << false
                                                    << Points{{5, 5}, {5, 5}, {5, 5}, {5, 5}};
}

void TestAnnotPointKinds::cloudScallops()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, reverse);
    QFETCH(Points, expected);
    OfdGraphicsAnnotCloud cloud;
    Points out;
    cloud.CreatePathPoint(out, reverse, from, to, OfdGraphicsAnnotCloud::ScallopLength);
    QVERIFY2(Near(out, expected), qPrintable(Show(out)));

    // The outline drawn on screen has as many scallops.
    QPainterPath path;
    cloud.DrawBezierCurve(reverse, &path, from, to);
    if (from != to)
        QCOMPARE(path.elementCount(), expected.size());
}

void TestAnnotPointKinds::cloudBulgesOutwardWhicheverWayItIsClicked()
{
    const Points square{{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    Points reversed = square;
    std::reverse(reversed.begin(), reversed.end());
    OfdGraphicsAnnotCloud cloud;
    Points a, b;
    cloud.CreatePathPoint(a, square, 30);
    cloud.CreatePathPoint(b, reversed, 30);
    // Every scallop's controls lie outside the square.
    for (int i = 1; i + 2 < a.size(); i += 3) {
        const QRectF inside(100, 100, 100, 100);
        QVERIFY2(!inside.contains(a[i]) && !inside.contains(a[i + 1]), qPrintable(Show({a[i], a[i + 1]})));
    }
    // The same outline: the same set of points.
    auto key = [](const Points& points) {
        QStringList keys;
        for (const QPointF& p : points)
            keys << QStringLiteral("%1 %2").arg(qRound(p.x() * 1000)).arg(qRound(p.y() * 1000));
        keys.sort();
        keys.removeDuplicates();
        return keys;
    };
    QCOMPARE(key(a), key(b));
}

void TestAnnotPointKinds::picking_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("distance");
    const Points triangle{{0, 0}, {100, 0}, {100, 100}};
    QTest::newRow("polygon, near the closing edge") << 8 << triangle << QPointF(70, 30) << 28.2843;
    QTest::newRow("polygon, near the first edge") << 8 << triangle << QPointF(50, 1) << 1.0;
    QTest::newRow("polyline, the closing edge does not count") << 7 << triangle << QPointF(70, 30) << 30.0;
    QTest::newRow("cloud, at a vertex") << 9 << triangle << QPointF(100, 0) << 0.0;
    QTest::newRow("polyline, one vertex") << 7 << Points{{10, 10}} << QPointF(10, 10) << 1e10;
}

void TestAnnotPointKinds::picking()
{
    QFETCH(int, kind);
    QFETCH(Points, vertices);
    QFETCH(QPointF, point);
    QFETCH(double, distance);
    std::unique_ptr<OfdGraphicsAnnot> item = Clicks(kind, vertices);
    QVERIFY2(qAbs(item->GetDistance(point) - distance) < 1e-3, qPrintable(QString::number(item->GetDistance(point))));
}

void TestAnnotPointKinds::written_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("path");
    const Points three{{100, 100}, {200, 100}, {200, 150}};
    const QString box = QStringLiteral("26.0615 26.0615 27.2521 14.0229");
    QTest::newRow("polyline") << 7 << three << box << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626";
    QTest::newRow("polygon") << 8 << three << box << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626 C";
    // The cloud's Boundary holds its scallops, not the vertices alone:
    // around the vertices only, the page would be drawn with the scallops
    // cut off.
    QTest::newRow("cloud") << 9 << three << "25.0615 22.6802 31.6333 19.0921" << QString();
    // A vertex clicked twice on one spot counts once.
    QTest::newRow("polyline, a vertex clicked twice")
        << 7 << Points{{100, 100}, {200, 100}, {200, 100}, {200, 150}} << box
        << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626";
    // Too few vertices to draw anything: nothing is written.
    QTest::newRow("polyline of one vertex") << 7 << Points{{100, 100}} << QString() << QString();
    QTest::newRow("polygon of two") << 8 << Points{{100, 100}, {200, 100}} << QString() << QString();
    QTest::newRow("cloud of two") << 9 << Points{{100, 100}, {200, 100}} << QString() << QString();
}

void TestAnnotPointKinds::written()
{
    QFETCH(int, kind);
    QFETCH(Points, vertices);
    QFETCH(QString, boundary);
    QFETCH(QString, path);
    std::unique_ptr<OfdGraphicsAnnot> item = Clicks(kind, vertices);
    const QSharedPointer<XmlNode> annot = item->GetXmlNode();
    if (boundary.isNull()) {
        QVERIFY(!annot);
        return;
    }
    QVERIFY(annot);
    QCOMPARE(Boundary(annot), boundary);
    if (!path.isNull())
        QCOMPARE(Path(annot), path);
    if (kind == AnnotType_Cloud) {
        // Scallops of 7.9375 mm: a start, three groups per scallop, closed.
        const QStringList parts = Path(annot).split(QLatin1Char(' '));
        QCOMPARE(parts.first(), QStringLiteral("M"));
        QCOMPARE(parts.last(), QStringLiteral("C"));
        QCOMPARE(parts.count(QStringLiteral("B")), 4 + 2 + 4);
        // Every point of the path, scallops included, lies in the Boundary.
        const QStringList size = boundary.split(QLatin1Char(' '));
        QList<double> numbers;
        for (const QString& part : parts) {
            bool number = false;
            const double value = part.toDouble(&number);
            if (number)
                numbers << value;
        }
        for (int i = 0; i < numbers.size(); ++i)
            QVERIFY2(numbers[i] >= 0 && numbers[i] <= size[2 + i % 2].toDouble(), qPrintable(QString::number(numbers[i])));
    }
}

void TestAnnotPointKinds::freehandStrokes()
{
    std::unique_ptr<OfdGraphicsAnnot> item(OfdAnnotOpers::CreateAnnotItem(AnnotType_Pen));
    auto* pen = static_cast<OfdGraphicsAnnotPen*>(item.get());
    // A drag through 7 points; moves without the button add nothing.
    pen->OnMouseDown(QPointF(0, 0));
    for (int i = 1; i < 6; ++i)
        pen->OnMouseMove(true, QPointF(10 * i, i % 2 * 10));
    pen->OnMouseMove(false, QPointF(500, 500));
    pen->OnMouseRlease(QPointF(60, 0));
    QCOMPARE(pen->GetStrokes().first()->PointCount(), 7);
    pen->CreatePainterPath();
    QVERIFY(!pen->IsDrawEnd());
    // The ending double-click: its first click makes a stroke of one point.
    pen->OnMouseDown(QPointF(300, 300));
    pen->OnMouseRlease(QPointF(300, 300));
    pen->OnMouseDoubleClick(QPointF(300, 300));
    QVERIFY(pen->IsDrawEnd());
    const QString path = Path(pen->GetXmlNode());
    QCOMPARE(path.count(QStringLiteral("M")), 1);
    QCOMPARE(path.count(QStringLiteral("L")), 6);

    // Clicks only: nothing to write.
    std::unique_ptr<OfdGraphicsAnnot> click(OfdAnnotOpers::CreateAnnotItem(AnnotType_Pen));
    click->OnMouseDown(QPointF(5, 5));
    click->OnMouseRlease(QPointF(5, 5));
    QVERIFY(!click->GetXmlNode());
}

void TestAnnotPointKinds::drawnOnThePageAndSaved()
{
    OfdAnnotOpers opers;
    const QSharedPointer<OfdFileManage> document =
        OfdFixture::OpenPackage(ZipBuilder::ZipMap(OfdFixture::Package({QString()})));
    ReadingView view({ReadingView::AllPages(document)}, QSize(900, 700), &opers);
    OfdPageScene* scene = view.Page(0)->GetPageScene().data();
    auto click = [scene](const QPointF& p) {
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, p, Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
    };
    auto doubleClick = [scene](const QPointF& p) {
        SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, p, Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseDoubleClick, p, Qt::LeftButton);
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton);
    };
    for (EN_OfdViewType mode : {OfdViewType_AnnotPolyline, OfdViewType_AnnotPolygon, OfdViewType_AnnotCloud}) {
        view.status->SetOfdViewType(mode);
        click(QPointF(100, 100));
        click(QPointF(200, 100));
        doubleClick(QPointF(200, 150));
    }
    // A freehand click shows nothing and leaves the page at once.
    view.status->SetOfdViewType(OfdViewType_AnnotPen);
    doubleClick(QPointF(400, 400));
    // A freehand stroke ended by a double-click stays.
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(300, 300), Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
        SceneMouse::Send(scene, QEvent::GraphicsSceneMouseMove, QPointF(300 + 10 * i, 300 + i), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(350, 305), Qt::LeftButton);
    doubleClick(QPointF(350, 305));

    const QList<OfdGraphicsAnnot*> drawn = scene->GetLayerManage()->GetNewAnnots();
    QStringList kinds;
    for (OfdGraphicsAnnot* annot : drawn)
        kinds << annot->GetSubtypeText();
    QCOMPARE(kinds, (QStringList{"Polyline", "Polygon", "Cloud", "Tablet"}));
    auto* polyline = static_cast<OfdGraphicsAnnotPolyline*>(drawn.first());
    QCOMPARE(polyline->GetStrokes().first()->GetPointsWithTempPoint(), (Points{{100, 100}, {200, 100}, {200, 150}}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("points.ofd"));
    QVERIFY(view.container->SaveFile(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QStringList problems;
    QVERIFY2(PackageIntegrity::Check(bytes, problems), qPrintable(problems.join('\n')));
    const QStringList invalid = SchemaCheck::PageAnnotErrors(bytes);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    const QList<QSharedPointer<XmlNode> > annots =
        ReadingView::Scenes(OfdFixture::OpenPackage(bytes)).first()->GetAnnotFromFile();
    QCOMPARE(annots.size(), 4);
    QCOMPARE(Path(annots.first()), QStringLiteral("M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626"));
}

QTEST_MAIN(TestAnnotPointKinds)
#include "tst_annotpointkinds.moc"
