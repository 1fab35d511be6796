// The annotation kinds a user draws: what the factory makes, how near a
// point is to each, the "Annot" each writes, and drawing, selecting,
// deleting and saving them on a real page of a reading view.

#include "annot/ofdannotopers.h"
#include "annot/ofdgraphicsannotshape.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "support/filesizelimit.h"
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
#include "view/viewmessage.h"

#include <QGraphicsView>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// An item of the kind drawn by one press at from, a move and a release at to.
std::unique_ptr<OfdGraphicsAnnot> Drag(int kind, const QPointF& from, const QPointF& to)
{
    std::unique_ptr<OfdGraphicsAnnot> item(OfdAnnotOpers::CreateAnnotItem(EN_AnnotType(kind)));
    item->SetId(7);
    item->OnMouseDown(from);
    item->OnMouseMove(true, to);
    item->OnMouseRlease(to);
    return item;
}

QSharedPointer<XmlNode> Child(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? node : node->GetChildByName(name);
}

QString Path(const QSharedPointer<XmlNode>& annot)
{
    const QSharedPointer<XmlNode> data =
        Child(Child(Child(annot, QStringLiteral("Appearance")), QStringLiteral("PathObject")),
              QStringLiteral("AbbreviatedData"));
    return data.isNull() ? QString() : data->GetText();
}

QString Integrity(const QByteArray& package)
{
    QStringList problems;
    PackageIntegrity::Check(package, problems);
    return problems.join(QLatin1Char('\n'));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The drawn "Annot" elements of the saved package's first page.
QList<QSharedPointer<XmlNode> > SavedAnnots(const QByteArray& package)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    if (document.isNull())
        return {};
    return ReadingView::Scenes(document).first()->GetAnnotFromFile();
}

const QString EllipsePath = QStringLiteral(
    "M 0.396875 7.011458 B 0.396875 3.358325 6.319775 0.396875 13.626042 0.396875 B 20.932309 0.396875 "
    "26.855208 3.358325 26.855208 7.011458 B 26.855208 10.664592 20.932309 13.626042 13.626042 13.626042 "
    "B 6.319775 13.626042 0.396875 10.664592 0.396875 7.011458 C");

// A reading view of a blank A4 page whose pages draw through opers.
struct DrawingView
{
    OfdAnnotOpers opers;
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<ReadingView> view;

    explicit DrawingView(int pages = 1) : DrawingView(BlankPages(pages)) {}
    explicit DrawingView(const QByteArray& package)
    {
        document = OfdFixture::OpenPackage(package);
        view.reset(new ReadingView({ReadingView::AllPages(document)}, QSize(900, 700), &opers));
    }
    static QByteArray BlankPages(int pages)
    {
        QStringList blank;
        for (int i = 0; i < pages; ++i)
            blank << QString();
        return ZipBuilder::ZipMap(OfdFixture::Package(blank));
    }
    OfdPageScene* Scene() const { return view->Page(0)->GetPageScene().data(); }
    void Mode(EN_OfdViewType mode) { view->status->SetOfdViewType(mode); }
    void Drag(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, keys);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton, keys);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton, keys);
    }
    const QList<OfdGraphicsAnnot*>& Drawn() const { return Scene()->GetLayerManage()->GetNewAnnots(); }
};

// What of the red a page's drawing holds lies off the page, drawn at that
// zoom with room around the page: empty when none, else where; and, with
// atEdge, whether the red reaches within a few pixels of the page's right
// and bottom edges, where the drawings of the test end.
QString StrokeOffThePage(OfdPageScene& scene, double rate, bool atEdge = true)
{
    const QRectF page = scene.GetPageRect();
    const double room = 20;
    const QRectF source = page.adjusted(-room, -room, room, room);
    QImage image((source.size() * rate).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(), image.size()), source);
    }
    // The page's pixels in the image: whole pixels, its edges on theirs.
    const QRect onPage(QPoint(qRound(room * rate), qRound(room * rate)), (page.size() * rate).toSize());
    int off = 0;
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!PagePixels::IsRed(image.pixel(x, y)))
                continue;
            red |= QRect(x, y, 1, 1);
            if (!onPage.contains(x, y))
                ++off;
        }
    }
    const QString where = QStringLiteral("red %1,%2 to %3,%4 of the page %5,%6 to %7,%8")
                              .arg(red.left()).arg(red.top()).arg(red.right()).arg(red.bottom())
                              .arg(onPage.left()).arg(onPage.top()).arg(onPage.right()).arg(onPage.bottom());
    if (off > 0)
        return QStringLiteral("%1 pixels off the page: %2").arg(off).arg(where);
    if (red.isNull())
        return QStringLiteral("nothing drawn");
    // Held inside by its stroke (the cloud by its scallops too), no more.
    const int near = qCeil(12 * rate);
    if (atEdge && (onPage.right() - red.right() > near || onPage.bottom() - red.bottom() > near))
        return QStringLiteral("not at the edge: %1").arg(where);
    return QString();
}

} // namespace

class TestAnnotKinds : public QObject
{
    Q_OBJECT

private slots:
    void factory_data();
    void factory();
    void hitDistance_data();
    void hitDistance();
    void arrowWings();
    void pathOfEachKind_data();
    void pathOfEachKind();
    void annotElement();
    void everyObjectHasItsOwnId();
    void drawnShapesSurviveSaveAndReopen_data();
    void drawnShapesSurviveSaveAndReopen();
    void dragIntoTheNextPageEndsAtTheEdge_data();
    void dragIntoTheNextPageEndsAtTheEdge();
    void arrowAlongAnEdgeIsDrawnInside_data();
    void arrowAlongAnEdgeIsDrawnInside();
    void selectMoveAndDeleteOnThePage();
    void failedSaveKeepsTheDrawing();
};

void TestAnnotKinds::factory_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    QTest::newRow("line") << 1 << "Path" << "Line";
    QTest::newRow("arrow") << 2 << "Path" << "Arrow";
    QTest::newRow("rectangle") << 3 << "Path" << "Rectangle";
    QTest::newRow("ellipse") << 4 << "Path" << "Ellipse";
    QTest::newRow("freehand") << 5 << "Stamp" << "Tablet";
    QTest::newRow("free text") << 6 << "Stamp" << "FreeText";
    QTest::newRow("polyline") << 7 << "Path" << "Polyline";
    QTest::newRow("polygon") << 8 << "Path" << "Polygon";
    QTest::newRow("cloud") << 9 << "Path" << "Cloud";
    QTest::newRow("highlight") << 10 << "Highlight" << "Highlight";
    QTest::newRow("squiggly") << 11 << "Highlight" << "Squiggly";
    QTest::newRow("underline") << 12 << "Highlight" << "Underline";
    QTest::newRow("strike-out") << 13 << "Highlight" << "Strikeout";
    QTest::newRow("link") << 14 << "Link" << "Link";
    QTest::newRow("none") << 0 << QString() << QString();
    QTest::newRow("past the last") << 15 << QString() << QString();
}

void TestAnnotKinds::factory()
{
    QFETCH(int, kind);
    QFETCH(QString, type);
    QFETCH(QString, subtype);
    std::unique_ptr<OfdGraphicsAnnot> item(OfdAnnotOpers::CreateAnnotItem(EN_AnnotType(kind)));
    if (type.isNull()) {
        QVERIFY(!item);
        return;
    }
    QVERIFY(item);
    QCOMPARE(item->GetAnnotType(), kind);
    QCOMPARE(item->GetTypeText(), type);
    QCOMPARE(item->GetSubtypeText(), subtype);
}

void TestAnnotKinds::hitDistance_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("moved");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("distance");
    const QPointF still(0, 0);
    QTest::newRow("line, beside") << 1 << QPointF(10, 10) << QPointF(110, 10) << still << QPointF(60, 15) << 5.0;
    QTest::newRow("line, past its end") << 1 << QPointF(10, 10) << QPointF(110, 10) << still << QPointF(115, 10)
                                        << 5.0;
    QTest::newRow("line, on it") << 1 << QPointF(10, 10) << QPointF(110, 10) << still << QPointF(60, 10) << 0.0;
    QTest::newRow("line, moved") << 1 << QPointF(10, 10) << QPointF(110, 10) << QPointF(0, 20) << QPointF(60, 30)
                                 << 0.0;
    QTest::newRow("arrow, on a wing") << 2 << QPointF(100, 100) << QPointF(200, 100) << still << QPointF(172, 86)
                                      << 0.0;
    QTest::newRow("arrow, other wing") << 2 << QPointF(100, 100) << QPointF(200, 100) << still << QPointF(172, 114)
                                       << 0.0;
    QTest::newRow("rectangle, inside counts its edges") << 3 << QPointF(0, 0) << QPointF(100, 50) << still
                                                        << QPointF(50, 25) << 25.0;
    QTest::newRow("rectangle, right of it") << 3 << QPointF(0, 0) << QPointF(100, 50) << still << QPointF(103, 25)
                                            << 3.0;
    QTest::newRow("rectangle, dragged backwards") << 3 << QPointF(100, 50) << QPointF(0, 0) << still
                                                  << QPointF(103, 25) << 3.0;
    QTest::newRow("ellipse, centre") << 4 << QPointF(0, 0) << QPointF(100, 50) << still << QPointF(50, 25) << 25.0;
    QTest::newRow("ellipse, top") << 4 << QPointF(0, 0) << QPointF(100, 50) << still << QPointF(50, 0) << 0.0;
    QTest::newRow("ellipse, above the centre") << 4 << QPointF(0, 0) << QPointF(100, 50) << still
                                               << QPointF(50, 10) << 10.0;
    QTest::newRow("ellipse, right end") << 4 << QPointF(0, 0) << QPointF(100, 50) << still << QPointF(103, 25)
                                        << 3.0;
}

void TestAnnotKinds::hitDistance()
{
    QFETCH(int, kind);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QPointF, moved);
    QFETCH(QPointF, point);
    QFETCH(double, distance);
    std::unique_ptr<OfdGraphicsAnnot> item = Drag(kind, from, to);
    item->setPos(moved);
    QVERIFY2(qAbs(item->GetDistance(point) - distance) < 1e-6, qPrintable(QString::number(item->GetDistance(point))));
}

void TestAnnotKinds::arrowWings()
{
    std::unique_ptr<OfdGraphicsAnnot> item = Drag(AnnotType_Arrow, QPointF(100, 100), QPointF(200, 100));
    auto* arrow = static_cast<OfdGraphicsAnnotArrow*>(item.get());
    QCOMPARE(arrow->GetWing1(), QPointF(172, 86));
    QCOMPARE(arrow->GetWing2(), QPointF(172, 114));
    QCOMPARE(arrow->boundingRect(), QRectF(QPointF(96, 82), QPointF(204, 118)));
    // The box the selection set clamps with leaves the wings out.
    QCOMPARE(arrow->GetBox(), QRectF(100, 100, 100, 0));

    arrow->OnMouseMove(true, QPointF(100, 200));
    QVERIFY((arrow->GetWing1() - QPointF(114, 172)).manhattanLength() < 1e-9);
    QVERIFY((arrow->GetWing2() - QPointF(86, 172)).manhattanLength() < 1e-9);
    // Dragged back onto its start, the head folds onto it.
    arrow->OnMouseMove(true, QPointF(100, 100));
    QCOMPARE(arrow->GetWing1(), QPointF(100, 100));
    QCOMPARE(arrow->GetWing2(), QPointF(100, 100));
}

void TestAnnotKinds::pathOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("path");
    const QPointF a(100, 100), b(200, 150);
    const QString box = QStringLiteral("26.0615 26.0615 27.2521 14.0229");
    QTest::newRow("line") << 1 << a << b << box << "M 0.396875 0.396875 L 26.8552 13.626";
    QTest::newRow("line, drawn backwards") << 1 << b << a << box << "M 26.8552 13.626 L 0.396875 0.396875";
    QTest::newRow("rectangle") << 3 << a << b << box
                               << "M 0.396875 0.396875 L 0.396875 13.626 L 26.8552 13.626 L 26.8552 0.396875 C";
    QTest::newRow("rectangle, drawn backwards")
        << 3 << b << a << box << "M 0.396875 0.396875 L 0.396875 13.626 L 26.8552 13.626 L 26.8552 0.396875 C";
    QTest::newRow("ellipse") << 4 << a << b << box << EllipsePath;
    QTest::newRow("arrow") << 2 << QPointF(100, 100) << QPointF(200, 100)
                           << "26.0615 22.3573 27.2521 8.20208"
                           << "M 0.396875 4.10104 L 26.8552 4.10104 M 19.4469 0.396875 L 26.8552 4.10104 L 19.4469 "
                              "7.80521";
    // A click without a drag: the point widened by the line width.
    QTest::newRow("line, a click") << 1 << a << a << "26.0615 26.0615 0.79375 0.79375"
                                   << "M 0.396875 0.396875 L 0.396875 0.396875";
    QTest::newRow("ellipse, a click") << 4 << a << a << "26.0615 26.0615 0.79375 0.79375"
                                      << "M 0.396875 0.396875 B 0.396875 0.396875 0.396875 0.396875 0.396875 "
                                         "0.396875 B 0.396875 0.396875 0.396875 0.396875 0.396875 0.396875 B "
                                         "0.396875 0.396875 0.396875 0.396875 0.396875 0.396875 B 0.396875 "
                                         "0.396875 0.396875 0.396875 0.396875 0.396875 C";
    // At the page's corner the Boundary stops at 0 and the path keeps its
    // distance from the edge.
    QTest::newRow("line at the corner") << 1 << QPointF(0, 0) << QPointF(10, 10) << "0 0 3.04271 3.04271"
                                        << "M 0 0 L 2.64583 2.64583";
}

void TestAnnotKinds::pathOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QString, boundary);
    QFETCH(QString, path);
    std::unique_ptr<OfdGraphicsAnnot> item = Drag(kind, from, to);
    const QSharedPointer<XmlNode> annot = item->GetXmlNode();
    QVERIFY(annot);
    QCOMPARE(Child(annot, QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")), boundary);
    QCOMPARE(Path(annot), path);
}

void TestAnnotKinds::annotElement()
{
    std::unique_ptr<OfdGraphicsAnnot> item = Drag(AnnotType_Line, QPointF(100, 100), QPointF(200, 150));
    const QSharedPointer<XmlNode> annot = item->GetXmlNode();
    QCOMPARE(annot->GetName(), QStringLiteral("Annot"));
    QStringList names;
    for (const auto& attr : annot->Attributes())
        names << attr.name;
    QCOMPARE(names, (QStringList{"Type", "Subtype", "ID", "Creator", "LastModDate"}));
    // The file names the user who drew it; the item itself keeps its own creator.
    QCOMPARE(annot->GetAttr(QStringLiteral("Creator")), QtHelper::GetLoginName());
    QCOMPARE(item->GetCreator(), QStringLiteral("Administrator"));
    QCOMPARE(annot->GetAttr(QStringLiteral("LastModDate")), item->GetCreated().date().toString(Qt::ISODate));
    QCOMPARE(annot->GetAttr(QStringLiteral("ID")), QStringLiteral("7"));
    const QSharedPointer<XmlNode> object = Child(Child(annot, QStringLiteral("Appearance")), QStringLiteral("PathObject"));
    QVERIFY(object);
    QCOMPARE(object->GetAttr(QStringLiteral("Boundary")), QStringLiteral("0 0 27.2521 14.0229"));
    QCOMPARE(object->GetAttr(QStringLiteral("LineWidth")), QStringLiteral("0.396875"));
    QCOMPARE(Child(object, QStringLiteral("StrokeColor"))->GetAttr(QStringLiteral("Value")), QStringLiteral("255 0 0"));

    // Moved by the selection set, it saves where it now stands.
    item->setPos(100, 50);
    QCOMPARE(Child(item->GetXmlNode(), QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")),
             QStringLiteral("52.5198 39.2906 27.2521 14.0229"));
}

void TestAnnotKinds::everyObjectHasItsOwnId()
{
    // Two annotations drawn one after the other on a page of a document:
    // the objects they write take numbers nothing else has, and keep them
    // from one save to the next.
    DrawingView page;
    page.Mode(OfdViewType_AnnotRect);
    page.Drag(QPointF(100, 100), QPointF(200, 150));
    page.Drag(QPointF(300, 100), QPointF(400, 150));
    QCOMPARE(page.Drawn().size(), 2);
    QSet<QString> ids;
    for (OfdGraphicsAnnot* annot : page.Drawn()) {
        const QSharedPointer<XmlNode> node = annot->GetXmlNode();
        ids << node->GetAttr(QStringLiteral("ID"));
        const QString objectId =
            Child(Child(node, QStringLiteral("Appearance")), QStringLiteral("PathObject"))->GetAttr(QStringLiteral("ID"));
        ids << objectId;
        QCOMPARE(Child(Child(annot->GetXmlNode(), QStringLiteral("Appearance")), QStringLiteral("PathObject"))
                     ->GetAttr(QStringLiteral("ID")),
                 objectId);
    }
    QCOMPARE(ids.size(), 4);
}

void TestAnnotKinds::drawnShapesSurviveSaveAndReopen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QString>("path");
    QTest::newRow("line") << int(OfdViewType_AnnotLine) << "Line" << "M 0.396875 0.396875 L 26.8552 13.626";
    QTest::newRow("rectangle") << int(OfdViewType_AnnotRect) << "Rectangle"
                               << "M 0.396875 0.396875 L 0.396875 13.626 L 26.8552 13.626 L 26.8552 0.396875 C";
    QTest::newRow("ellipse") << int(OfdViewType_AnnotEllipse) << "Ellipse" << EllipsePath;
    QTest::newRow("arrow") << int(OfdViewType_AnnotArrow) << "Arrow" << QString();
}

void TestAnnotKinds::drawnShapesSurviveSaveAndReopen()
{
    QFETCH(int, mode);
    QFETCH(QString, subtype);
    QFETCH(QString, path);
    DrawingView page;
    page.Mode(EN_OfdViewType(mode));
    page.Drag(QPointF(100, 100), QPointF(200, 150));
    // A second one, so two annotations share the page's annotation file.
    page.Drag(QPointF(300, 300), QPointF(350, 320));
    QCOMPARE(page.Drawn().size(), 2);
    QVERIFY(page.view->status->IsFileModify());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawn.ofd"));
    QVERIFY(page.view->container->SaveFile(file));
    const QByteArray saved = ReadFile(file);
    QVERIFY2(Integrity(saved).isEmpty(), qPrintable(Integrity(saved)));
    const QStringList invalid = SchemaCheck::PageAnnotErrors(saved);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    const QList<QSharedPointer<XmlNode> > annots = SavedAnnots(saved);
    QCOMPARE(annots.size(), 2);
    const QSharedPointer<XmlNode> first = annots.first();
    QCOMPARE(first->GetAttr(QStringLiteral("Type")), QStringLiteral("Path"));
    QCOMPARE(first->GetAttr(QStringLiteral("Subtype")), subtype);
    if (!path.isNull()) {
        QCOMPARE(Child(first, QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")),
                 QStringLiteral("26.0615 26.0615 27.2521 14.0229"));
        QCOMPARE(Path(first), path);
    }
}

// A drawing that goes on from the first page into the second, at 100 %
// and 200 %, draws up to the first page's edge and no further: its whole
// stroke stays on the page, there, once saved, and opened again (a
// rectangle keeps its sides, a cloud its scallops, an arrow its wings),
// and it is saved on that page.
void TestAnnotKinds::dragIntoTheNextPageEndsAtTheEdge_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rate");
    const QList<QPair<const char*, EN_OfdViewType> > kinds = {
        {"line", OfdViewType_AnnotLine},         {"arrow", OfdViewType_AnnotArrow},
        {"rectangle", OfdViewType_AnnotRect},    {"ellipse", OfdViewType_AnnotEllipse},
        {"freehand", OfdViewType_AnnotPen},      {"polyline", OfdViewType_AnnotPolyline},
        {"polygon", OfdViewType_AnnotPolygon},   {"cloud", OfdViewType_AnnotCloud},
    };
    for (double rate : {1.0, 2.0}) {
        for (const auto& kind : kinds)
            QTest::addRow("%s, %d%%", kind.first, int(rate * 100)) << int(kind.second) << rate;
    }
}

void TestAnnotKinds::dragIntoTheNextPageEndsAtTheEdge()
{
    QFETCH(int, mode);
    QFETCH(double, rate);
    DrawingView pages(2);
    if (rate != 1.0)
        pages.view->Act(ActionType_ZoomRate, rate);
    FormOfdPage* first = pages.view->Page(0);
    QTRY_VERIFY(pages.view->Settled() && first->IsShown() && first->GetGraphicsView() != nullptr);
    pages.Mode(EN_OfdViewType(mode));
    QGraphicsView* view = first->GetGraphicsView();
    // From near the first page's bottom right corner to below and right of
    // it, where the second page lies.
    const QRectF sheet = pages.Scene()->sceneRect();
    const QPointF from = sheet.bottomRight() - QPointF(150, 100);
    const QPointF beyond = sheet.bottomRight() + QPointF(60, 90);
    if (mode == OfdViewType_AnnotPolyline || mode == OfdViewType_AnnotPolygon || mode == OfdViewType_AnnotCloud) {
        ViewMouse::Click(view, from);
        ViewMouse::Click(view, QPointF(beyond.x(), from.y()));
        ViewMouse::DoubleClick(view, beyond);
    } else {
        ViewMouse::Drag(view, from, beyond);
    }
    QCOMPARE(pages.Drawn().size(), 1);
    const QString shown = StrokeOffThePage(*pages.Scene(), rate);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edge.ofd"));
    QVERIFY(pages.view->container->SaveFile(file));
    const QByteArray saved = ReadFile(file);
    const QList<QSharedPointer<XmlNode> > annots = SavedAnnots(saved);
    QCOMPARE(annots.size(), 1);
    const QStringList boundary =
        Child(annots.first(), QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    // The A4 page is 210 x 297 mm: the shape's points end inside its edge,
    // its Boundary a line width (0.396875 mm) beyond them, as it begins a
    // line width before them; the cloud's a millimetre more beyond the
    // control points of its scallops. The numbers have six digits.
    const double margin = mode == OfdViewType_AnnotCloud ? 2 : 0.3979;
    QVERIFY2(boundary[0].toDouble() + boundary[2].toDouble() <= 210 + margin
                 && boundary[1].toDouble() + boundary[3].toDouble() <= 297 + margin,
             qPrintable(boundary.join(QLatin1Char(' '))));
    DrawingView reopened(saved);
    if (rate != 1.0)
        reopened.view->Act(ActionType_ZoomRate, rate);
    QTRY_VERIFY(reopened.view->Settled() && reopened.view->Page(0)->IsShown());
    const QString read = StrokeOffThePage(*reopened.Scene(), rate);
    QVERIFY2(read.isEmpty(), qPrintable(read));
}

void TestAnnotKinds::selectMoveAndDeleteOnThePage()
{
    DrawingView page;
    page.Mode(OfdViewType_AnnotLine);
    page.Drag(QPointF(100, 100), QPointF(200, 100));
    page.Drag(QPointF(100, 300), QPointF(200, 300));
    OfdGraphicsAnnot* first = page.Drawn().at(0);
    OfdGraphicsAnnot* second = page.Drawn().at(1);

    // A press 5 pixels off the first line picks it; the drag moves it.
    page.Mode(OfdViewType_SelectAnnot);
    page.Drag(QPointF(150, 105), QPointF(170, 125));
    QVERIFY(page.opers.isSelect(first));
    QVERIFY(!page.opers.isSelect(second));
    QCOMPARE(first->pos(), QPointF(20, 20));
    // Too far from any: nothing is picked and the selection clears.
    page.Drag(QPointF(150, 200), QPointF(150, 200));
    QVERIFY(page.opers.GetSelection().isEmpty());

    page.Drag(QPointF(150, 300), QPointF(150, 300));
    QVERIFY(page.opers.isSelect(second));
    page.opers.RemoveSelectedAnnot();
    QCOMPARE(page.Drawn().size(), 1);
    QVERIFY(page.opers.GetSelection().isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deleted.ofd"));
    QVERIFY(page.view->container->SaveFile(file));
    const QList<QSharedPointer<XmlNode> > annots = SavedAnnots(ReadFile(file));
    QCOMPARE(annots.size(), 1);
    // The moved line: 20 pixels right and down of where it was drawn.
    QCOMPARE(Child(annots.first(), QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")),
             QStringLiteral("31.3531 31.3531 27.2521 0.79375"));
}

void TestAnnotKinds::failedSaveKeepsTheDrawing()
{
    // A save over the previous file that runs out of room half way.
    DrawingView page;
    page.Mode(OfdViewType_AnnotRect);
    page.Drag(QPointF(100, 100), QPointF(200, 150));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawn.ofd"));
    const QByteArray before = page.document->GetCurFileData();
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(before) == before.size());
    }
    bool told = false;
    ViewMessage::SetHook([&told](const QString&, const QString&, bool) {
        told = true;
        return true;
    });
    bool saved = true;
    {
        FileSizeLimit limit(before.size() / 2);
        saved = page.view->container->SaveFile(file);
    }
    ViewMessage::SetHook(ViewMessage::Hook());
    QVERIFY(!saved);
    QVERIFY(told);
    QCOMPARE(ReadFile(file), before);
    QCOMPARE(page.Drawn().size(), 1);
    QCOMPARE(page.Drawn().first()->scene(), page.Scene());
    QVERIFY(page.view->status->IsFileModify());

    // The drawing is still there to be saved once the disk has room.
    QVERIFY(page.view->container->SaveFile(file));
    QCOMPARE(SavedAnnots(ReadFile(file)).size(), 1);
}

QTEST_MAIN(TestAnnotKinds)
#include "tst_annotkinds.moc"

// An arrow dragged along an edge of the page, so close that its head would
// reach over it, is drawn: moved inside as far as its head needs, its
// length and direction kept, shown and saved on the page. At 100 % and
// 200 %, on a turned view.
void TestAnnotKinds::arrowAlongAnEdgeIsDrawnInside_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("quarters"); // turned right so often
    QTest::addColumn<QPointF>("from"); // scene pixels on the 100 x 60 mm page (378 x 227)
    QTest::addColumn<QPointF>("to");
    const double right = SceneMouse::Mm(100, 0).x(), bottom = SceneMouse::Mm(0, 60).y();
    const double mm = SceneMouse::Mm(1, 0).x();
    QTest::newRow("down, 2 mm inside the right edge, 100%") << 1.0 << 0 << QPointF(right - 2 * mm, 40) << QPointF(right - 2 * mm, 180);
    QTest::newRow("down, 1 mm inside the right edge, 200%") << 2.0 << 0 << QPointF(right - mm, 40) << QPointF(right - mm, 180);
    QTest::newRow("up, 3 mm inside the right edge, 100%") << 1.0 << 0 << QPointF(right - 3 * mm, 180) << QPointF(right - 3 * mm, 40);
    QTest::newRow("down, 7 px inside the left edge, 100%") << 1.0 << 0 << QPointF(7, 40) << QPointF(7, 180);
    QTest::newRow("right, 7 px below the top edge, 100%") << 1.0 << 0 << QPointF(40, 7) << QPointF(300, 7);
    QTest::newRow("left, along the bottom edge, 200%") << 2.0 << 0 << QPointF(300, bottom - 2) << QPointF(40, bottom - 2);
    QTest::newRow("down, 7 px inside the left edge, turned, 100%") << 1.0 << 1 << QPointF(7, 40) << QPointF(7, 180);
}

void TestAnnotKinds::arrowAlongAnEdgeIsDrawnInside()
{
    QFETCH(double, rate);
    QFETCH(int, quarters);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    const QString page = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>");
    DrawingView pages(ZipBuilder::ZipMap(OfdFixture::Package({page})));
    if (rate != 1.0)
        pages.view->Act(ActionType_ZoomRate, rate);
    for (int i = 0; i < quarters; ++i)
        pages.view->Act(ActionType_RotateRight);
    FormOfdPage* first = pages.view->Page(0);
    QTRY_VERIFY(pages.view->Settled() && first->IsShown() && first->GetGraphicsView() != nullptr);
    pages.Mode(OfdViewType_AnnotArrow);
    QGraphicsView* view = first->GetGraphicsView();
    ViewMouse::Drag(view, from, to);
    QCOMPARE(pages.Drawn().size(), 1);
    QVERIFY(pages.view->status->IsFileModify());
    auto* arrow = static_cast<OfdGraphicsAnnotArrow*>(pages.Drawn().first());
    // Its whole head on the page, its shaft as long as dragged and the
    // same way.
    const QRectF held = arrow->HeldArea().adjusted(-0.01, -0.01, 0.01, 0.01);
    for (const QPointF& p : {arrow->GetStartPoint(), arrow->GetEndPoint(), arrow->GetWing1(), arrow->GetWing2()})
        QVERIFY2(held.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    const QPointF dragged = view->mapToScene(ViewMouse::At(view, to)) - view->mapToScene(ViewMouse::At(view, from));
    const QPointF shaft = arrow->GetEndPoint() - arrow->GetStartPoint();
    QVERIFY2(qAbs(shaft.x() - dragged.x()) < 1 && qAbs(shaft.y() - dragged.y()) < 1,
             qPrintable(QStringLiteral("%1,%2 of %3,%4").arg(shaft.x()).arg(shaft.y()).arg(dragged.x()).arg(dragged.y())));
    const QString shown = StrokeOffThePage(*pages.Scene(), rate, false);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("arrow.ofd"));
    QVERIFY(pages.view->container->SaveFile(file));
    const QList<QSharedPointer<XmlNode> > annots = SavedAnnots(ReadFile(file));
    QCOMPARE(annots.size(), 1);
    QCOMPARE(annots.first()->GetAttr(QStringLiteral("Subtype")), QStringLiteral("Arrow"));
    const QStringList boundary =
        Child(annots.first(), QStringLiteral("Appearance"))->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    QVERIFY2(boundary[0].toDouble() + boundary[2].toDouble() <= 100.4 && boundary[1].toDouble() + boundary[3].toDouble() <= 60.4,
             qPrintable(boundary.join(QLatin1Char(' '))));
}
