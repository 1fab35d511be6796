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
#include "support/pagepixels.h"
#include "support/readingview.h"
#include "support/schemacheck.h"
#include "support/scenemouse.h"
#include "support/viewmouse.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdviewstatus.h"

#include <QApplication>
#include <QGraphicsView>
#include <QScrollBar>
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

// The package the view saves; what is wrong with it (it is not whole, its
// annotations do not validate) goes to problems.
QByteArray Saved(FormPageManage& container, QStringList& problems)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.ofd"));
    QFile file(path);
    if (!container.SaveFile(path) || !file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("not saved");
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    PackageIntegrity::Check(bytes, problems);
    problems << SchemaCheck::PageAnnotErrors(bytes);
    return bytes;
}

// A blank page in a reading view at 100 %, drawn on with the mouse on the
// page's view.
struct BlankView
{
    OfdAnnotOpers opers;
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<ReadingView> view;

    explicit BlankView(const QByteArray& package = ZipBuilder::ZipMap(OfdFixture::Package({QString()})),
                       double rate = 1.0)
    {
        document = OfdFixture::OpenPackage(package);
        view.reset(new ReadingView({ReadingView::AllPages(document)}, QSize(900, 700), &opers));
        view->Act(ActionType_ZoomRate, rate);
        QApplication::setActiveWindow(view->container.get());
    }
    OfdPageScene* Scene() const { return view->Page(0)->GetPageScene().data(); }
    QGraphicsView* PageView() const { return view->Page(0)->GetGraphicsView(); }
    bool Ready() const { return view->Settled() && view->Page(0)->IsShown() && PageView() != nullptr; }
    const QList<OfdGraphicsAnnot*>& Drawn() const { return Scene()->GetLayerManage()->GetNewAnnots(); }
    // The page's ink as shown: where it is red, and how much of it.
    QImage Shown() const { return PageView()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    PagePixels::RedInk Red() const { return PagePixels::FindRed(Shown()); }
    // The scene points that show no red within two pixels.
    Points Unmarked(const Points& scenePoints) const
    {
        const QImage shown = Shown();
        Points missed;
        for (const QPointF& p : scenePoints) {
            const QPoint at = ViewMouse::At(PageView(), p);
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                for (int dx = -2; dx <= 2 && !found; ++dx) {
                    const QPoint q = at + QPoint(dx, dy);
                    found = shown.rect().contains(q) && PagePixels::IsRed(shown.pixel(q));
                }
            }
            if (!found)
                missed << p;
        }
        return missed;
    }
};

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
    void freehandShowsWhatItWrites_data();
    void freehandShowsWhatItWrites();
    void drawnOnThePageAndSaved();
    void endedAsShownIsSavedAsShown_data();
    void endedAsShownIsSavedAsShown();
    void offPageVertexLandsOnTheEdge_data();
    void offPageVertexLandsOnTheEdge();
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
    QTest::addColumn<int>("scallops"); // of a cloud
    const Points three{{100, 100}, {200, 100}, {200, 150}};
    const QString box = QStringLiteral("26.0615 26.0615 27.2521 14.0229");
    QTest::newRow("polyline") << 7 << three << box << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626" << 0;
    QTest::newRow("polygon") << 8 << three << box << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626 C"
                             << 0;
    // The cloud's Boundary holds its scallops, not the vertices alone:
    // around the vertices only, the page would be drawn with the scallops
    // cut off.
    QTest::newRow("cloud") << 9 << three << "25.0615 22.6802 31.6333 19.0921" << QString() << 4 + 2 + 4;
    // A vertex clicked twice on one spot counts once.
    QTest::newRow("polyline, a vertex clicked twice")
        << 7 << Points{{100, 100}, {200, 100}, {200, 100}, {200, 150}} << box
        << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626" << 0;
    // Too few vertices to draw anything: nothing is written.
    QTest::newRow("polyline of one vertex") << 7 << Points{{100, 100}} << QString() << QString() << 0;
    QTest::newRow("polygon of one") << 8 << Points{{100, 100}} << QString() << QString() << 0;
    QTest::newRow("cloud of one") << 9 << Points{{100, 100}} << QString() << QString() << 0;
    // Two vertices of a polygon or cloud end as the rectangle they span,
    // a cloud's scallops outwards on its four sides; on one level, two
    // sides of no height.
    QTest::newRow("polygon of two") << 8 << Points{{100, 100}, {200, 150}} << box
                                    << "M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626 L 0.396875 13.626 C"
                                    << 0;
    QTest::newRow("polygon of two on one level")
        << 8 << Points{{100, 100}, {200, 100}} << "26.0615 26.0615 27.2521 0.79375"
        << "M 0.396875 0.396875 L 26.8552 0.396875 L 0.396875 0.396875 C" << 0;
    QTest::newRow("cloud of two") << 9 << Points{{100, 100}, {200, 150}} << "22.6802 22.6802 34.0146 20.7854"
                                  << QString() << 4 + 2 + 4 + 2;
    QTest::newRow("cloud of two on one level")
        << 9 << Points{{100, 100}, {200, 100}} << "25.0615 22.6802 29.2521 7.55625" << QString() << 4 + 4 + 1;
}

void TestAnnotPointKinds::written()
{
    QFETCH(int, kind);
    QFETCH(Points, vertices);
    QFETCH(QString, boundary);
    QFETCH(QString, path);
    QFETCH(int, scallops);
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
        QCOMPARE(parts.count(QStringLiteral("B")), scallops);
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

// A freehand stroke is drawn through every point the mouse gave, straight
// from one to the next, as the file holds it: while it is drawn (a quick
// flick of two or three points too), once it is ended, and opened again.
void TestAnnotPointKinds::freehandShowsWhatItWrites_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<Points>("stroke");
    Points zigzag;
    for (int i = 0; i <= 8; ++i)
        zigzag << QPointF(100 + 25 * i, i % 2 == 0 ? 200 : 240);
    const Points flick{{150, 400}, {190, 430}};
    const Points flickOfThree{{150, 400}, {170, 420}, {200, 425}};
    for (double rate : {1.0, 2.0}) {
        const QByteArray zoom = QByteArray::number(rate * 100) + "%";
        QTest::newRow("zigzag, " + zoom) << rate << zigzag;
        QTest::newRow("flick of two points, " + zoom) << rate << flick;
        QTest::newRow("flick of three points, " + zoom) << rate << flickOfThree;
    }
}

void TestAnnotPointKinds::freehandShowsWhatItWrites()
{
    QFETCH(double, rate);
    QFETCH(Points, stroke);
    BlankView page(ZipBuilder::ZipMap(OfdFixture::Package({QString()})), rate);
    QTRY_VERIFY(page.Ready());
    page.view->status->SetOfdViewType(OfdViewType_AnnotPen);
    ViewMouse::Press(page.PageView(), stroke.first());
    for (int i = 1; i < stroke.size(); ++i)
        ViewMouse::MoveHeld(page.PageView(), stroke.at(i));
    // Still held.
    QTRY_COMPARE(page.Unmarked(stroke), Points());
    ViewMouse::Release(page.PageView(), stroke.last());
    QTRY_COMPARE(page.Unmarked(stroke), Points());
    auto select = QSharedPointer<MainToolbarAction>::create(ActionType_AnnotMode);
    select->param = OfdViewType_SelectAnnot;
    page.view->container->DealAction(select);
    QCOMPARE(page.Scene()->GetAnnotBeingDrawn(), nullptr);
    QCOMPARE(page.Drawn().size(), 1);
    QTRY_COMPARE(page.Unmarked(stroke), Points());
    const PagePixels::RedInk shown = page.Red();

    QStringList problems;
    const QByteArray bytes = Saved(*page.view->container, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // One straight segment to each further point.
    const QList<QSharedPointer<XmlNode> > annots = ReadingView::Scenes(OfdFixture::OpenPackage(bytes)).first()->GetAnnotFromFile();
    QCOMPARE(annots.size(), 1);
    QCOMPARE(Path(annots.first()).count(QLatin1Char('L')), stroke.size() - 1);
    BlankView reopened(bytes, rate);
    QTRY_VERIFY(reopened.Ready());
    QTRY_COMPARE(reopened.Unmarked(stroke), Points());
    const QString differs = PagePixels::RedDiffers(shown, reopened.Red());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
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
    // A freehand click shows nothing and leaves the page at once; a
    // polyline, polygon or cloud of one vertex shows a dot only, and leaves
    // it too.
    view.status->SetOfdViewType(OfdViewType_AnnotPen);
    doubleClick(QPointF(400, 400));
    for (EN_OfdViewType mode : {OfdViewType_AnnotPolyline, OfdViewType_AnnotPolygon, OfdViewType_AnnotCloud}) {
        view.status->SetOfdViewType(mode);
        doubleClick(QPointF(450, 450));
        QCOMPARE(scene->GetAnnotBeingDrawn(), nullptr);
    }
    view.status->SetOfdViewType(OfdViewType_AnnotPen);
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

    QStringList problems;
    const QByteArray bytes = Saved(*view.container, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    const QList<QSharedPointer<XmlNode> > annots =
        ReadingView::Scenes(OfdFixture::OpenPackage(bytes)).first()->GetAnnotFromFile();
    QCOMPARE(annots.size(), 4);
    QCOMPARE(Path(annots.first()), QStringLiteral("M 0.396875 0.396875 L 26.8552 0.396875 L 26.8552 13.626"));
}

// A polyline, polygon or cloud drawn by one press-drag-release, or by a
// click, goes on with a rubber band to the mouse. Once the drawing ends,
// however it is ended, the page shows what the file then holds: a polygon
// or cloud the rectangle its drag spans, a polyline its line, and a drawing
// of one vertex nothing. What is saved validates and opens again looking
// the same.
void TestAnnotPointKinds::endedAsShownIsSavedAsShown_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to"); // where let go; at from, a click
    QTest::addColumn<bool>("byDoubleClick"); // else another tool is chosen
    const int cloud = OfdViewType_AnnotCloud;
    const int polygon = OfdViewType_AnnotPolygon;
    const int polyline = OfdViewType_AnnotPolyline;
    const QPointF a(100, 120), b(300, 220);
    QTest::newRow("cloud, ended by a double-click where let go") << cloud << a << b << true;
    QTest::newRow("cloud, ended by choosing the select tool") << cloud << a << b << false;
    QTest::newRow("cloud, dragged up to the left") << cloud << b << a << false;
    QTest::newRow("cloud, dragged level") << cloud << QPointF(100, 150) << QPointF(300, 150) << false;
    QTest::newRow("polygon, ended by a double-click where let go") << polygon << a << b << true;
    QTest::newRow("polygon, dragged up to the left") << polygon << b << a << false;
    // Its corners fold back on themselves: drawn with the page's bevelled
    // corners and square ends, reopened with the same, not with the file's
    // default mitres, which would run past both ends.
    QTest::newRow("polygon, dragged level") << polygon << QPointF(100, 150) << QPointF(300, 150) << false;
    QTest::newRow("polyline, dragged: its line") << polyline << a << b << true;
    QTest::newRow("polyline, a click ended by a double-click") << polyline << a << a << true;
    QTest::newRow("polyline, a click ended by choosing the select tool") << polyline << a << a << false;
    QTest::newRow("polygon, a click") << polygon << a << a << false;
    QTest::newRow("cloud, a click") << cloud << a << a << true;
}

void TestAnnotPointKinds::endedAsShownIsSavedAsShown()
{
    QFETCH(int, mode);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, byDoubleClick);
    BlankView page;
    QTRY_VERIFY(page.Ready());
    page.view->status->SetOfdViewType(EN_OfdViewType(mode));
    if (from == to)
        ViewMouse::Click(page.PageView(), from);
    else
        ViewMouse::Drag(page.PageView(), from, to);
    QCOMPARE(page.Drawn().size(), 1);
    OfdGraphicsAnnot* drawn = page.Drawn().first();
    // Until the drawing ends, a rubber band follows the mouse: the page
    // repaints where it goes, not only where the drawing was last painted.
    QTRY_VERIFY(page.Red().count > 0);
    const QPointF away = (from + to) / 2 + QPointF(0, 200);
    ViewMouse::Move(page.PageView(), away);
    QVERIFY(drawn->sceneBoundingRect().contains(away));
    if (byDoubleClick) {
        ViewMouse::DoubleClick(page.PageView(), to);
    } else {
        auto select = QSharedPointer<MainToolbarAction>::create(ActionType_AnnotMode);
        select->param = OfdViewType_SelectAnnot;
        page.view->container->DealAction(select);
    }
    QCOMPARE(page.Scene()->GetAnnotBeingDrawn(), nullptr);

    QStringList problems;
    if (from == to) {
        // A dot is no drawing: it leaves the page, and nothing is saved.
        QCOMPARE(page.Drawn(), QList<OfdGraphicsAnnot*>());
        QTRY_COMPARE(page.Red().count, 0);
        const QByteArray bytes = Saved(*page.view->container, problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(ReadingView::Scenes(OfdFixture::OpenPackage(bytes)).first()->GetAnnotFromFile().size(), 0);
        return;
    }
    QCOMPARE(page.Drawn(), QList<OfdGraphicsAnnot*>{drawn});
    auto* points = qobject_cast<OfdGraphicsAnnotPolyline*>(drawn);
    QVERIFY(points);
    // A polyline keeps its two ends. A polygon or cloud has the corners in
    // turn, from where the drag began; a level drag's rectangle has no
    // height, so its corners meet.
    const QPointF at = page.PageView()->mapToScene(ViewMouse::At(page.PageView(), from));
    const QPointF end = page.PageView()->mapToScene(ViewMouse::At(page.PageView(), to));
    Points corners{at, {end.x(), at.y()}, end, {at.x(), end.y()}};
    if (mode == OfdViewType_AnnotPolyline)
        corners = Points{at, end};
    else if (at.y() == end.y())
        corners = Points{at, end, at};
    QCOMPARE(points->GetStrokes().last()->GetPointsWithTempPoint(), corners);
    QTRY_VERIFY(page.Red().count > 0);
    const PagePixels::RedInk shown = page.Red();

    const QByteArray bytes = Saved(*page.view->container, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    BlankView reopened(bytes);
    QTRY_VERIFY(reopened.Ready());
    const QList<QSharedPointer<XmlNode> > annots = reopened.Scene()->GetAnnotFromFile();
    QCOMPARE(annots.size(), 1);
    QCOMPARE(annots.first()->GetAttr(QStringLiteral("Subtype")), drawn->GetSubtypeText());
    QTRY_VERIFY(reopened.Red().count > 0);
    // Where the ink lies, to a pixel, and as much red (the file's line is
    // smoothed a little differently).
    const QString differs = PagePixels::RedDiffers(shown, reopened.Red());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

QTEST_MAIN(TestAnnotPointKinds)
#include "tst_annotpointkinds.moc"

// A vertex clicked off the page being drawn on, beside it or on the next
// page, lands on that page's edge, as a dragged end does, and the rubber
// band follows the mouse there to the edge: the polyline keeps its bend,
// the polygon and the cloud their three vertices, on the page they were
// begun on, shown and saved; the other page gets nothing. At 100 % and
// 200 %, one page a row and two, turned.
void TestAnnotPointKinds::offPageVertexLandsOnTheEdge_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("quarters"); // turned right so often
    QTest::addColumn<QPointF>("off");  // millimetres on the first 100 x 60 mm page
    const int polyline = OfdViewType_AnnotPolyline, polygon = OfdViewType_AnnotPolygon, cloud = OfdViewType_AnnotCloud;
    QTest::newRow("polyline, beside the page, 100%") << polyline << 1.0 << 1 << 0 << QPointF(-8, 30);
    QTest::newRow("polygon, beside the page, 200%") << polygon << 2.0 << 1 << 0 << QPointF(-8, 30);
    QTest::newRow("cloud, beside the page, 100%") << cloud << 1.0 << 1 << 0 << QPointF(-8, 30);
    QTest::newRow("polyline, on the next page, 100%") << polyline << 1.0 << 1 << 0 << QPointF(50, 75);
    QTest::newRow("polygon, on the next page of two, 100%") << polygon << 1.0 << 2 << 0 << QPointF(115, 30);
    QTest::newRow("cloud, beside the page turned right, 200%") << cloud << 2.0 << 1 << 1 << QPointF(50, -8);
}

void TestAnnotPointKinds::offPageVertexLandsOnTheEdge()
{
    QFETCH(int, mode);
    QFETCH(double, rate);
    QFETCH(int, columns);
    QFETCH(int, quarters);
    QFETCH(QPointF, off);
    const QString page = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>");
    BlankView blank(ZipBuilder::ZipMap(OfdFixture::Package({page, page})), rate);
    if (columns == 2)
        blank.view->Act(ActionType_TwoPagesContinuous);
    for (int i = 0; i < quarters; ++i)
        blank.view->Act(ActionType_RotateRight);
    blank.view->Bar()->setValue(0);
    QTRY_VERIFY(blank.Ready());
    QTRY_VERIFY(blank.view->Page(1)->IsShown());
    blank.view->status->SetOfdViewType(EN_OfdViewType(mode));
    QGraphicsView* view = blank.PageView();
    // Where the mouse lands: the view's pixel nearest the scene point.
    const auto landed = [view](const QPointF& p) { return view->mapToScene(ViewMouse::At(view, p)); };
    const QPointF first = SceneMouse::Mm(20, 20);
    const QPointF last = SceneMouse::Mm(60, 45);
    const QPointF beyond = SceneMouse::Mm(off.x(), off.y());
    ViewMouse::Click(view, first);
    QCOMPARE(blank.Drawn().size(), 1);
    auto* drawn = static_cast<OfdGraphicsAnnotPolyline*>(blank.Drawn().first());
    const QRectF held = drawn->HeldArea();
    const QPointF beyondLanded = landed(beyond);
    const QPointF edge(qBound(held.left(), beyondLanded.x(), held.right()),
                       qBound(held.top(), beyondLanded.y(), held.bottom()));
    QVERIFY2(!held.contains(beyondLanded), qPrintable(Show({beyondLanded})));
    // The rubber band to the mouse off the page ends at the edge.
    QWidget* under = ViewMouse::MoveThere(view, beyond);
    QVERIFY(under != view->viewport());
    const auto near = [rate](const QPointF& a, const QPointF& b) {
        return qAbs(a.x() - b.x()) < 1.5 / rate && qAbs(a.y() - b.y()) < 1.5 / rate;
    };
    const Points band = drawn->GetStrokes().last()->GetPointsWithTempPoint();
    QVERIFY2(band.size() == 2 && near(band.last(), edge), qPrintable(Show(band) + " to " + Show({edge})));
    ViewMouse::ClickThere(view, beyond);
    ViewMouse::Move(view, last);
    ViewMouse::DoubleClick(view, last);
    QCOMPARE(blank.Scene()->GetAnnotBeingDrawn(), nullptr);
    QCOMPARE(blank.Drawn().size(), 1);
    QCOMPARE(blank.view->Page(1)->GetPageScene()->GetLayerManage()->GetNewAnnots().size(), 0);
    const Points vertices = drawn->GetStrokes().last()->GetPoints();
    QVERIFY2(vertices.size() == 3 && near(vertices[0], landed(first)) && near(vertices[1], edge)
                 && near(vertices[2], landed(last)),
             qPrintable(Show(vertices)));

    QStringList problems;
    const QByteArray bytes = Saved(*blank.view->container, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    const QList<QSharedPointer<OfdPageScene> > reopened = ReadingView::Scenes(OfdFixture::OpenPackage(bytes));
    QCOMPARE(reopened.at(1)->GetAnnotFromFile().size(), 0);
    const QList<QSharedPointer<XmlNode> > annots = reopened.at(0)->GetAnnotFromFile();
    QCOMPARE(annots.size(), 1);
    // Written on the page, out to the edge the vertex landed on.
    const QStringList boundary = Boundary(annots.first()).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    const QRectF written(boundary[0].toDouble(), boundary[1].toDouble(), boundary[2].toDouble(),
                         boundary[3].toDouble());
    const double margin = mode == OfdViewType_AnnotCloud ? 2 : 0.4;
    QVERIFY2(written.right() <= 100 + margin && written.bottom() <= 60 + margin
                 && (off.x() < 0 ? written.left() < 1 : true) && (off.y() < 0 ? written.top() < 1 : true)
                 && (off.x() > 100 ? written.right() > 99 : true) && (off.y() > 60 ? written.bottom() > 59 : true),
             qPrintable(boundary.join(' ')));
}
