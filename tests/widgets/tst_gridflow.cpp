/*
 * Tests for the nine-piece image split and the flow layout. splitRect is checked against the
 * column and row bounds of its nine output rectangles, and against leaving its output untouched
 * when it refuses a split. drawKeepsCornersUnscaled saves an image, draws it larger and smaller
 * than its source, and reads back pixels: the corners must keep their size, and the whole draw
 * must be skipped when the target is too small for the corners. flowRows places 40 x 20 spacers at
 * several widths and margins, then compares heightForWidth, each item's geometry and the minimum
 * size.
 */
#include "widgets/flowlayout.h"
#include "widgets/spliter9gridimage.h"

#include <QPainter>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QtTest>

using PointList = QList<QPoint>;

class TestGridFlow : public QObject
{
    Q_OBJECT

private slots:
    void splitRect_data();
    void splitRect();
    void drawKeepsCornersUnscaled();
    void flowRows_data();
    void flowRows();
};

void TestGridFlow::splitRect_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<int>("count");
    // "left-right" bounds of the three columns, then of the three rows;
    // empty when the split is refused.
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("rows");

    // Bounds run from left to left + width, not to right(). For 20 wide with corner 8 the pieces
    // are [0, 8], [9, 20 - 8 = 12] and [20 - 8 + 1 = 13, 20].
    QTest::newRow("20x20 corner 8") << QRect(0, 0, 20, 20) << QPoint(8, 8) << 9
                                    << "0-8 9-12 13-20" << "0-8 9-12 13-20";
    // The same rule, offset. Columns are 5..5+4, 10..35-4 = 31 and 32..35. Rows are 7..7+3,
    // 11..27-3 = 24 and 25..27.
    QTest::newRow("offset rectangle") << QRect(5, 7, 30, 20) << QPoint(4, 3) << 9
                                      << "5-9 10-31 32-35" << "7-10 11-24 25-27";
    QTest::newRow("corner at half refused") << QRect(0, 0, 20, 20) << QPoint(10, 10) << 9 << "" << "";
    // A corner must stay below the halved size: 9 / 2 is 4, so corner 4 is refused while corner 3
    // is accepted.
    QTest::newRow("half of odd width refused") << QRect(0, 0, 9, 20) << QPoint(4, 4) << 9 << "" << "";
    QTest::newRow("below half of odd width") << QRect(0, 0, 9, 20) << QPoint(3, 4) << 9
                                             << "0-3 4-6 7-9" << "0-4 5-16 17-20";
    QTest::newRow("zero corner refused") << QRect(0, 0, 20, 20) << QPoint(0, 5) << 9 << "" << "";
    QTest::newRow("wrong count refused") << QRect(0, 0, 20, 20) << QPoint(5, 5) << 8 << "" << "";
}

void TestGridFlow::splitRect()
{
    QFETCH(QRect, rect);
    QFETCH(QPoint, corner);
    QFETCH(int, count);
    QFETCH(QString, columns);
    QFETCH(QString, rows);

    // The output is filled with a recognisable rectangle so that a refusal can be checked as
    // writing nothing.
    const QRect sentinel(1, 2, 3, 4);
    QRect out[9];
    for (QRect& r : out)
        r = sentinel;
    const bool ok = Spliter9GridImage::splitRect(rect, corner, out, count);
    QCOMPARE(ok, !columns.isEmpty());
    if (!ok) {
        for (const QRect& r : out)
            QCOMPARE(r, sentinel);
        return;
    }
    const QStringList columnBounds = columns.split(QLatin1Char(' '));
    const QStringList rowBounds = rows.split(QLatin1Char(' '));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect& piece = out[3 * row + column];
            QCOMPARE(QStringLiteral("%1-%2").arg(piece.left()).arg(piece.right()),
                     columnBounds[column]);
            QCOMPARE(QStringLiteral("%1-%2").arg(piece.top()).arg(piece.bottom()),
                     rowBounds[row]);
        }
    }
}

void TestGridFlow::drawKeepsCornersUnscaled()
{
    QImage source(20, 20, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    source.setPixelColor(2, 2, Qt::green);
    source.setPixelColor(17, 17, Qt::yellow);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.png"));
    QVERIFY(source.save(path));

    Spliter9GridImage grid;
    grid.draw(nullptr, QRect(0, 0, 10, 10), 255); // nothing loaded: nothing drawn
    grid.setImage(path, QPoint(8, 8));
    // The top-left source piece spans (0, 0) to (8, 8), which matches the split's first column and
    // row.
    QCOMPARE(grid.sourceRects[0], QRect(QPoint(0, 0), QPoint(8, 8)));
    // A file that fails to load leaves the earlier image and its pieces in place.
    grid.setImage(dir.filePath(QStringLiteral("missing.png")), QPoint(3, 3));
    QCOMPARE(grid.image.size(), QSize(20, 20));
    QCOMPARE(grid.sourceRects[0], QRect(QPoint(0, 0), QPoint(8, 8)));

    QImage target(100, 60, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    grid.draw(&painter, QRect(0, 0, 100, 60), 255);
    painter.end();
    QCOMPARE(target.pixelColor(2, 2), QColor(Qt::green));
    // The bottom-right corner keeps its size: source (17, 17) lands 4 pixels
    // into the piece that starts at (93, 53).
    QCOMPARE(target.pixelColor(97, 57), QColor(Qt::yellow));
    QCOMPARE(target.pixelColor(50, 30), QColor(Qt::blue));
    QCOMPARE(target.pixelColor(2, 57), QColor(Qt::blue));

    // At 16 wide, corner 8 reaches half the width, so the split is refused and nothing is painted.
    QImage small(16, 40, QImage::Format_ARGB32);
    small.fill(Qt::transparent);
    painter.begin(&small);
    grid.draw(&painter, QRect(0, 0, 16, 40), 255);
    painter.end();
    QCOMPARE(small.pixelColor(8, 20).alpha(), 0);
}

void TestGridFlow::flowRows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("items");
    QTest::addColumn<PointList>("positions");
    QTest::addColumn<int>("height");

    // Items 40 x 20, gaps 10 both ways.
    QTest::newRow("two then one") << 100 << 0 << 3
                                  << PointList({{0, 0}, {50, 0}, {0, 30}}) << 50;
    // At width 90 the second item would span x 50 to 89, ending on the area's last column, and it
    // is expected on a new row; width 91 leaves it room. The height is 3 rows of 20 plus 2 gaps of
    // 10, which is 80.
    QTest::newRow("ending on the last pixel wraps") << 90 << 0 << 3
                                                    << PointList({{0, 0}, {0, 30}, {0, 60}}) << 80;
    QTest::newRow("one pixel to spare") << 91 << 0 << 3
                                        << PointList({{0, 0}, {50, 0}, {0, 30}}) << 50;
    QTest::newRow("too wide stays on an empty row") << 30 << 0 << 2
                                                    << PointList({{0, 0}, {0, 30}}) << 50;
    // The 90-wide area starts at x 5. The second item at x 55 would end on the area's last column,
    // 94, so it wraps as in the width-90 case. The height is 5 + 20 + 10 + 20 + 5 = 60.
    QTest::newRow("margins shrink the area") << 100 << 5 << 2
                                             << PointList({{5, 5}, {5, 35}}) << 60;
    // With no items only the two margins remain: 2 x 5 = 10.
    QTest::newRow("empty") << 100 << 5 << 0 << PointList() << 10;
}

void TestGridFlow::flowRows()
{
    QFETCH(int, width);
    QFETCH(int, margin);
    QFETCH(int, items);
    QFETCH(PointList, positions);
    QFETCH(int, height);

    FlowLayout layout(margin, 10, 10);
    for (int i = 0; i < items; ++i)
        layout.addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    QCOMPARE(layout.count(), items);
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.heightForWidth(width), height);
    // Measuring placed nothing.
    for (int i = 0; i < items; ++i)
        QCOMPARE(layout.itemAt(i)->geometry(), QRect());

    layout.setGeometry(QRect(0, 0, width, 500));
    for (int i = 0; i < items; ++i)
        QCOMPARE(layout.itemAt(i)->geometry(), QRect(positions[i], QSize(40, 20)));
    if (items > 0)
        QCOMPARE(layout.minimumSize(), QSize(40 + 2 * margin, 20 + 2 * margin));

    QVERIFY(!layout.itemAt(items));
    QVERIFY(!layout.takeAt(-1));
    if (items > 0) {
        // takeAt hands the item to the caller, which deletes it; the layout then counts one fewer.
        delete layout.takeAt(0);
        QCOMPARE(layout.count(), items - 1);
    }
}

QTEST_MAIN(TestGridFlow)
#include "tst_gridflow.moc"
