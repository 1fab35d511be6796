// Clip regions read from "Clips" elements: the areas of a clip unite, the
// clips narrow the region in turn, area and path matrices and path
// Boundaries place each path, its Rule fills it, TransFlag is read; and a
// clipped object on a page shows only inside its region.

#include "common/fontmapping.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdclips.h"
#include "support/ofdfixture.h"
#include "support/pagepixels.h"

#include <QtTest>

namespace {

QString rect(double x, double y, double w, double h)
{
    return QStringLiteral("M %1 %2 L %3 %2 L %3 %4 L %1 %4 C").arg(x).arg(y).arg(x + w).arg(y + h);
}

QString area(const QString& data, const QString& areaAttrs = QString(), const QString& pathAttrs = QString())
{
    return QStringLiteral("<ofd:Area %1><ofd:Path %2><ofd:AbbreviatedData>%3</ofd:AbbreviatedData>"
                          "</ofd:Path></ofd:Area>")
        .arg(areaAttrs, pathAttrs, data);
}

QString clip(const QString& areas)
{
    return QStringLiteral("<ofd:Clip>") + areas + QStringLiteral("</ofd:Clip>");
}

QSharedPointer<OfdClips> parse(const QString& inner, const QString& attrs = QString())
{
    const QByteArray xml = QStringLiteral("<ofd:Clips xmlns:ofd=\"http://www.ofdspec.org/2016\" %1>%2</ofd:Clips>")
                               .arg(attrs, inner)
                               .toUtf8();
    QSharedPointer<OfdClips> clips(new OfdClips);
    clips->Parse(XmlNode::FromData(xml));
    return clips;
}

QPointF px(double x, double y)
{
    return QPointF(OfdConvert::OfdMMToPixel(x), OfdConvert::OfdMMToPixel(y));
}

} // namespace

class TestOfdClips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void region_data();
    void region();
    void clippedObjectOnPage_data();
    void clippedObjectOnPage();
    void noPathMeansNoClip();
    void unflaggedClipSpace_data();
    void unflaggedClipSpace();
    void transFlag_data();
    void transFlag();
};

void TestOfdClips::region_data()
{
    QTest::addColumn<QString>("clips");
    QTest::addColumn<QList<QPointF> >("inside");
    QTest::addColumn<QList<QPointF> >("outside");

    QTest::newRow("two areas of one clip unite")
        << clip(area(rect(0, 0, 10, 10)) + area(rect(20, 0, 10, 10)))
        << QList<QPointF>{{5, 5}, {25, 5}} << QList<QPointF>{{15, 5}};
    QTest::newRow("two clips intersect")
        << clip(area(rect(0, 0, 10, 10))) + clip(area(rect(5, 0, 10, 10)))
        << QList<QPointF>{{7, 5}} << QList<QPointF>{{2, 5}, {12, 5}};
    QTest::newRow("disjoint clips leave nothing")
        << clip(area(rect(0, 0, 10, 10))) + clip(area(rect(20, 0, 10, 10)))
        << QList<QPointF>{} << QList<QPointF>{{5, 5}, {25, 5}};
    // The stamp ring of invoices converted from PDF: an even-odd ring
    // narrowed by a page rectangle stays a ring.
    QTest::newRow("even-odd ring, then a larger rectangle")
        << clip(area(rect(0, 0, 30, 30) + QLatin1Char(' ') + rect(10, 10, 10, 10), QString(),
                     QStringLiteral("Rule=\"Even-Odd\"")))
               + clip(area(rect(-10, -10, 50, 50)))
        << QList<QPointF>{{5, 5}, {25, 15}} << QList<QPointF>{{15, 15}, {35, 15}};
    QTest::newRow("each area keeps its own rule")
        << clip(area(rect(0, 0, 30, 30) + QLatin1Char(' ') + rect(10, 10, 10, 10), QString(),
                     QStringLiteral("Rule=\"Even-Odd\""))
                + area(rect(40, 0, 30, 30) + QLatin1Char(' ') + rect(50, 10, 10, 10)))
        << QList<QPointF>{{5, 5}, {45, 5}, {55, 15}} << QList<QPointF>{{15, 15}, {35, 15}};
    QTest::newRow("each area keeps its own CTM")
        << clip(area(rect(0, 0, 10, 10), QStringLiteral("CTM=\"2 0 0 2 0 0\""))
                + area(rect(0, 0, 10, 10), QStringLiteral("CTM=\"1 0 0 1 40 0\"")))
        << QList<QPointF>{{15, 15}, {45, 5}} << QList<QPointF>{{25, 5}, {55, 5}};
    QTest::newRow("area CTM scales the path")
        << clip(area(rect(0, 0, 10, 10), QStringLiteral("CTM=\"2 0 0 2 0 0\"")))
        << QList<QPointF>{{19, 19}} << QList<QPointF>{{21, 5}};
    QTest::newRow("path Boundary moves the path")
        << clip(area(rect(0, 0, 10, 10), QString(), QStringLiteral("Boundary=\"5 5 20 20\"")))
        << QList<QPointF>{{14, 14}} << QList<QPointF>{{3, 3}};
    // Offset first, then the quarter turn: (5, 0) + (0..10) turns to x -10..0.
    QTest::newRow("path Boundary comes before the area CTM")
        << clip(area(rect(0, 0, 10, 10), QStringLiteral("CTM=\"0 1 -1 0 0 0\""),
                     QStringLiteral("Boundary=\"5 0 20 20\"")))
        << QList<QPointF>{{-5, 10}} << QList<QPointF>{{-5, 3}, {5, 10}};
    // The area's path is a graphic unit: its own matrix comes first, then
    // its Boundary origin, then the area's matrix.
    QTest::newRow("path CTM, then Boundary, then area CTM")
        << clip(area(rect(0, 0, 10, 10), QStringLiteral("CTM=\"2 0 0 2 0 0\""),
                     QStringLiteral("CTM=\"1 0 0 -1 0 0\" Boundary=\"0 10 20 20\"")))
        << QList<QPointF>{{5, 5}, {15, 15}} << QList<QPointF>{{5, 25}, {25, 5}};
    // The whole arc is transformed, not its numbers taken pairwise as if
    // they were points: a half disc of radius 10 left of the chord (0, 0) to
    // (0, 20), scaled by 2 and moved 10 right.
    QTest::newRow("arc under an area CTM")
        << clip(area(QStringLiteral("M 0 0 A 10 10 0 0 0 0 20 C"), QStringLiteral("CTM=\"2 0 0 2 10 0\"")))
        << QList<QPointF>{{0, 20}, {5, 35}, {-8, 20}} << QList<QPointF>{{12, 20}, {0, 45}, {-12, 20}};
}

void TestOfdClips::region()
{
    QFETCH(QString, clips);
    QFETCH(QList<QPointF>, inside);
    QFETCH(QList<QPointF>, outside);
    const QSharedPointer<QPainterPath> path = parse(clips)->GetPainterPath();
    QVERIFY(path);
    for (const QPointF& p : inside)
        QVERIFY2(path->contains(px(p.x(), p.y())), qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
    for (const QPointF& p : outside)
        QVERIFY2(!path->contains(px(p.x(), p.y())), qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
}

void TestOfdClips::initTestCase()
{
    FontMapping::Install();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

void TestOfdClips::clippedObjectOnPage_data()
{
    QTest::addColumn<QString>("clips");
    QTest::addColumn<QList<QPointF> >("red");
    QTest::addColumn<QList<QPointF> >("white");

    // The object: a red square at 10..90 mm of the page, its Boundary at
    // 10, 10, so clip coordinates start there.
    QTest::newRow("an even-odd ring narrowed by a larger rectangle shows only the ring")
        << clip(area(rect(10, 10, 60, 60) + QLatin1Char(' ') + rect(25, 25, 30, 30), QString(),
                     QStringLiteral("Rule=\"Even-Odd\"")))
               + clip(area(rect(0, 0, 80, 80)))
        << QList<QPointF>{{25, 25}, {75, 50}} << QList<QPointF>{{50, 50}, {15, 15}, {85, 85}};
    QTest::newRow("two disjoint areas of one clip show both")
        << clip(area(rect(0, 0, 20, 20)) + area(rect(50, 50, 20, 20)))
        << QList<QPointF>{{20, 20}, {70, 70}} << QList<QPointF>{{45, 45}, {20, 70}, {70, 20}};
}

void TestOfdClips::clippedObjectOnPage()
{
    QFETCH(QString, clips);
    QFETCH(QList<QPointF>, red);
    QFETCH(QList<QPointF>, white);
    const QString object =
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"10 10 80 80\" "
                       "Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"255 0 0\"/>"
                       "<ofd:Clips>%1</ofd:Clips><ofd:AbbreviatedData>%2</ofd:AbbreviatedData>"
                       "</ofd:PathObject></ofd:Layer></ofd:Content>")
            .arg(clips, rect(0, 0, 80, 80));
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package({object}));
    const QImage page = OfdPageRender::RenderImage(document, 1, PagePixels::Param());
    QStringList wrong;
    for (const QPointF& p : red) {
        if (PagePixels::NameAt(page, p.x(), p.y()) != QLatin1String("red"))
            wrong << QStringLiteral("(%1, %2) not red").arg(p.x()).arg(p.y());
    }
    for (const QPointF& p : white) {
        if (PagePixels::NameAt(page, p.x(), p.y()) != QLatin1String("white"))
            wrong << QStringLiteral("(%1, %2) not white").arg(p.x()).arg(p.y());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestOfdClips::noPathMeansNoClip()
{
    // An area without data, or without a path, does not narrow its clip.
    const QString empty = QStringLiteral("<ofd:Area><ofd:Path/></ofd:Area><ofd:Area/>");
    const QSharedPointer<QPainterPath> narrowed = parse(clip(area(rect(0, 0, 10, 10)) + empty))->GetPainterPath();
    QVERIFY(narrowed);
    QVERIFY(narrowed->contains(px(5, 5)));
    QVERIFY(parse(clip(empty))->GetPainterPath().isNull());
    QVERIFY(parse(QString())->GetPainterPath().isNull());
}

void TestOfdClips::unflaggedClipSpace_data()
{
    QTest::addColumn<QString>("object");
    // Page rectangles (mm) with red in them, and without any ink.
    QTest::addColumn<QList<QRectF> >("red");
    QTest::addColumn<QList<QRectF> >("clear");

    // A red heading as one document writes it: text of size 1 enlarged by
    // its CTM, clipped to its own Boundary box given in the Boundary's
    // space. Read after the CTM the clip would land far below the glyphs.
    const QString heading = QStringLiteral(
        "<ofd:TextObject ID=\"3\" Boundary=\"43.575863 72.232971 137.932663 17.065025\" Font=\"1\" Size=\"1\" "
        "CTM=\"12.337447 0 0 16.9296 -43.575863 207.810822\"><ofd:FillColor Value=\"255 0 0\"/>"
        "<ofd:Clips %1><ofd:Clip><ofd:Area><ofd:Path><ofd:AbbreviatedData>M -12.3972 18.94 L 137.853 18.94 "
        "L 137.853 -0.846491 L -12.3972 -0.846491 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>"
        "</ofd:Clips><ofd:TextCode X=\"3.6\" Y=\"-11.4\" DeltaX=\"1 1 1\">红色标题</ofd:TextCode>"
        "</ofd:TextObject>");
    const QRectF headingBox(43.6, 72.2, 137.9, 17.1);
    QTest::newRow("text clipped in its Boundary's space, no TransFlag")
        << heading.arg(QString()) << QList<QRectF>{headingBox} << QList<QRectF>{};
    QTest::newRow("the same clip, TransFlag false")
        << heading.arg(QStringLiteral("TransFlag=\"false\"")) << QList<QRectF>{headingBox} << QList<QRectF>{};
    // Written so, the clip is read as written, and leaves nothing.
    QTest::newRow("the same clip, TransFlag true")
        << heading.arg(QStringLiteral("TransFlag=\"true\"")) << QList<QRectF>{} << QList<QRectF>{headingBox};

    // A square of 80 mm drawn by a CTM scaling 8 times, clipped in its own
    // space to its left half: before the CTM the clip would keep only a
    // 5 mm strip.
    const QString square = QStringLiteral(
        "<ofd:PathObject ID=\"3\" Boundary=\"10 10 80 80\" CTM=\"8 0 0 8 0 0\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"255 0 0\"/><ofd:Clips>%1</ofd:Clips>"
        "<ofd:AbbreviatedData>%2</ofd:AbbreviatedData></ofd:PathObject>")
                               .arg(clip(area(rect(0, 0, 5, 10))), rect(0, 0, 10, 10));
    QTest::newRow("shape clipped in its own space, no TransFlag")
        << square << QList<QRectF>{{20, 20, 28, 60}} << QList<QRectF>{{52, 10, 40, 80}};
}

void TestOfdClips::unflaggedClipSpace()
{
    QFETCH(QString, object);
    QFETCH(QList<QRectF>, red);
    QFETCH(QList<QRectF>, clear);
    const QString fonts = QStringLiteral("<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"宋体\"/></ofd:Fonts>");
    const QSharedPointer<OfdFileManage> document = OfdFixture::Open(OfdFixture::Package(
        {QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>").arg(object)}, fonts));
    const QImage page = OfdPageRender::RenderImage(document, 1, PagePixels::Param());
    for (const QRectF& box : red)
        QVERIFY2(PagePixels::HasColorIn(page, box, QStringLiteral("red")), "no red where the object is");
    for (const QRectF& box : clear)
        QCOMPARE(PagePixels::InkCount(page, box), 0);
}

void TestOfdClips::transFlag_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<bool>("flag");

    QTest::newRow("absent") << QString() << true;
    QTest::newRow("true") << "TransFlag=\"true\"" << true;
    QTest::newRow("false") << "TransFlag=\"false\"" << false;
    QTest::newRow("FALSE") << "TransFlag=\"FALSE\"" << false;
}

void TestOfdClips::transFlag()
{
    QFETCH(QString, attrs);
    QFETCH(bool, flag);
    QCOMPARE(parse(QString(), attrs)->GetTransFlag(), flag);
}

QTEST_MAIN(TestOfdClips)
#include "tst_ofdclips.moc"
