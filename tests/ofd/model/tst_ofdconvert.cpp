/*
 * Checks OfdConvert's conversions between millimetres and pixels at the default 96 dpi, along with
 * the rectangle and size overloads and point and pixel font sizes. It also covers the mapping from
 * OFD font weights to Qt weights and the conversion of a CTM into a QTransform. Each slot calls
 * the static functions directly, with no setup between them.
 */
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdtypedefine.h"

#include <QFont>
#include <QtTest>

// Unit conversion. Init is never called here: every conversion must already
// work at 96 dpi, as it does for code that runs before start-up reads the screen.
class TestOfdConvert : public QObject
{
    Q_OBJECT

private slots:
    void lengthsAt96Dpi_data();
    void lengthsAt96Dpi();
    void rectanglesAndFonts();
    void fontWeight_data();
    void fontWeight();
    void matrixToTransform();
};

void TestOfdConvert::lengthsAt96Dpi_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("px");
    // At 96 dpi one millimetre is 96 / 25.4 = 3.7795276 px, so A4's 210 mm gives 793.70079.
    QTest::newRow("one mm") << 1.0 << 3.7795276;
    QTest::newRow("A4 width") << 210.0 << 793.70079;
    QTest::newRow("A4 height") << 297.0 << 1122.51969;
    QTest::newRow("one inch") << 25.4 << 96.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative") << -10.0 << -37.795276;
}

void TestOfdConvert::lengthsAt96Dpi()
{
    QFETCH(double, mm);
    QFETCH(double, px);
    QCOMPARE(OfdConvert::Px_PerInch, 96.0);
    QVERIFY(qAbs(OfdConvert::OfdMMToPixel(mm) - px) < 1e-5);
    QVERIFY(qAbs(OfdConvert::OfdPixelToMM(px) - mm) < 1e-5);
    // A round trip must return the input almost exactly, which is far tighter than the single
    // conversions allow against the rounded table values.
    QVERIFY(qAbs(OfdConvert::OfdPixelToMM(OfdConvert::OfdMMToPixel(mm)) - mm) < 1e-9);
    // Both coordinates are scaled: y is 2 * mm, so it must come out as 2 * px.
    const QPointF point = OfdConvert::OfdMMToPixel(QPointF(mm, 2 * mm));
    QVERIFY(qAbs(point.y() - 2 * px) < 1e-5);
}

void TestOfdConvert::rectanglesAndFonts()
{
    QRectF rect(25.4, 0, 50.8, 12.7);
    // Converts in place: 25.4 mm becomes 96 px, 50.8 becomes 192 and 12.7 becomes 48.
    OfdConvert::OfdMMToPixel(rect);
    QCOMPARE(rect, QRectF(96, 0, 192, 48));
    const QRectF copy = OfdConvert::OfdPixelToMM2(rect);
    QCOMPARE(rect, QRectF(96, 0, 192, 48)); // the argument is left alone
    QCOMPARE(copy, QRectF(25.4, 0, 50.8, 12.7));
    QCOMPARE(OfdConvert::OfdPixelToMM(QSizeF(96, 48)), QSizeF(25.4, 12.7));

    // A point is 1/72 inch, so 12 pt = 12 * 96 / 72 = 16 px.
    QCOMPARE(OfdConvert::PointSizeToPixelSize(12), 16.0);
    QCOMPARE(OfdConvert::PixelSizeToPointSize(16), 12.0);
    QFont font;
    font.setPointSize(12);
    // 12 pt is 12 * 25.4 / 72 = 4.2333 mm. Once a pixel size is set, that size is used instead,
    // and 96 px is 25.4 mm.
    QVERIFY(qAbs(OfdConvert::GetFontSizeMM(font) - 4.2333333) < 1e-6);
    font.setPixelSize(96);
    QCOMPARE(OfdConvert::GetFontSizeMM(font), 25.4);
}

void TestOfdConvert::fontWeight_data()
{
    QTest::addColumn<int>("ofd");
    QTest::addColumn<int>("qt");
    // OFD weights 100 to 900 map to Qt weights, and both 450 and the unset 0 map to 50.
    const QList<QPair<int, int> > table = {{100, 0},  {200, 12}, {300, 25}, {400, 50}, {450, 50},
                                           {500, 57}, {600, 63}, {700, 75}, {800, 81}, {900, 87},
                                           {0, 50}};
    for (const auto& row : table)
        QTest::newRow(QByteArray::number(row.first)) << row.first << row.second;
}

void TestOfdConvert::fontWeight()
{
    QFETCH(int, ofd);
    QFETCH(int, qt);
    QCOMPARE(OfdConvert::ToQtFontWeight(ofd), qt);
}

void TestOfdConvert::matrixToTransform()
{
    OfdTypeCTM ctm;
    ctm.SetValue(1, 0, 0, 1, 25.4, 50.8);
    QTransform transform;
    OfdConvert::ToQTransform(ctm, transform);
    // The translation is given in millimetres and converts to pixels, so 25.4 and 50.8 become 96
    // and 192.
    QCOMPARE(transform, QTransform::fromTranslate(96, 192));

    ctm.SetValue(0, 1, -1, 0, 0, 0); // a quarter turn: (1, 0) goes to (0, 1)
    OfdConvert::ToQTransform(ctm, transform);
    QCOMPARE(transform.map(QPointF(1, 0)), QPointF(0, 1));

    // An unset matrix changes nothing.
    QTransform scaled = QTransform::fromScale(2, 2);
    OfdConvert::ToQTransform(OfdTypeCTM(), scaled);
    QCOMPARE(scaled, QTransform::fromScale(2, 2));
}

QTEST_MAIN(TestOfdConvert)
#include "tst_ofdconvert.moc"
