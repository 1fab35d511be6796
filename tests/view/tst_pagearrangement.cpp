// Where the reading view puts its pages and what the reader sees of them:
// rows, centring, visible shares and their order, the scroll correction that
// keeps the reading position through a zoom or turn, fit rates, sizes a
// widget can take, and the one-row-at-a-time arithmetic.

#include "view/pagearrangement.h"

#include <QtTest>

#include <limits>

using Rects = QList<QRect>;
using Sizes = QList<QSize>;

// Lets QTest data columns hold these lists.
Q_DECLARE_METATYPE(Sizes)
Q_DECLARE_METATYPE(Rects)

class TestPageArrangement : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndPlaces_data();
    void rowsAndPlaces();
    void visibleShare_data();
    void visibleShare();
    void displayOrder_data();
    void displayOrder();
    void scrollIncrease_data();
    void scrollIncrease();
    void fitRates_data();
    void fitRates();
    void widgetExtent_data();
    void widgetExtent();
    void oneRowAtATime_data();
    void oneRowAtATime();
};

void TestPageArrangement::rowsAndPlaces_data()
{
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("strip");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<Rects>("places");

    // Page spacing is visible in the places: a 10 margin, 5 between columns (110 to 215) and 10
    // between rows (10 to 170).
    const QSize page(100, 150);
    // The last row keeps room for its missing page (as wide as page 5 plus
    // the column space), so page 5 stays under page 1.
    QTest::newRow("five pages in two columns")
        << Sizes{page, page, page, page, page} << 2 << QSize(425, 300) << 3 << QSize(225, 490)
        << Rects{QRect(110, 10, 100, 150), QRect(215, 10, 100, 150), QRect(110, 170, 100, 150),
                 QRect(215, 170, 100, 150), QRect(110, 330, 100, 150)};
    // Measured on the nested box layouts the arrangement stands in for: rows
    // centred across the strip, a short page centred on its row's height.
    QTest::newRow("mixed sizes, wide strip")
        << Sizes{QSize(300, 400), QSize(200, 100), QSize(300, 200)} << 2 << QSize(805, 611) << 2 << QSize(625, 630)
        << Rects{QRect(150, 10, 300, 400), QRect(455, 160, 200, 100), QRect(100, 420, 300, 200)};
    QTest::newRow("mixed sizes, narrow strip grows to the least")
        << Sizes{QSize(300, 400), QSize(200, 100), QSize(300, 200)} << 2 << QSize(384, 284) << 2 << QSize(625, 630)
        << Rects{QRect(60, 10, 300, 400), QRect(365, 160, 200, 100), QRect(10, 420, 300, 200)};
    QTest::newRow("no columns count as one")
        << Sizes{QSize(300, 200), QSize(200, 100)} << 0 << QSize(320, 100) << 2 << QSize(320, 330)
        << Rects{QRect(10, 10, 300, 200), QRect(60, 220, 200, 100)};
    QTest::newRow("a strip taller than its rows centres them")
        << Sizes{QSize(300, 200)} << 1 << QSize(805, 611) << 1 << QSize(320, 220)
        << Rects{QRect(252, 205, 300, 200)};
    QTest::newRow("no pages") << Sizes{} << 2 << QSize(100, 100) << 0 << QSize(20, 10) << Rects{};
}

void TestPageArrangement::rowsAndPlaces()
{
    QFETCH(Sizes, sizes);
    QFETCH(int, columns);
    QFETCH(QSize, strip);
    QFETCH(int, rows);
    QFETCH(QSize, least);
    QFETCH(Rects, places);
    const PageArrangement arrangement(sizes, columns);
    QCOMPARE(arrangement.RowCount(), rows);
    QCOMPARE(arrangement.MinimumSize(), least);
    QCOMPARE(arrangement.Place(strip), places);
}

void TestPageArrangement::visibleShare_data()
{
    QTest::addColumn<int>("pageTop");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<double>("share");
    // The share is the part of the span the page covers, divided by the span's height: 300 to 500
    // of 100 to 500 gives 200 / 400 = 0.5.
    QTest::newRow("page covers the span") << 0 << 1000 << 100 << 500 << 1.0;
    QTest::newRow("page covers the lower half") << 300 << 1000 << 100 << 500 << 0.5;
    QTest::newRow("page inside the span") << 200 << 100 << 100 << 500 << 0.25;
    QTest::newRow("page below the span") << 600 << 100 << 100 << 500 << 0.0;
    QTest::newRow("page above the span") << 0 << 50 << 100 << 500 << 0.0;
    // A span of zero height gives 0 rather than a division by zero.
    QTest::newRow("empty span") << 0 << 1000 << 100 << 100 << 0.0;
}

void TestPageArrangement::visibleShare()
{
    QFETCH(int, pageTop);
    QFETCH(int, pageHeight);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(double, share);
    QCOMPARE(PageArrangement::VisibleShare(pageTop, pageHeight, top, bottom), share);
}

void TestPageArrangement::displayOrder_data()
{
    QTest::addColumn<QList<double> >("shares");
    QTest::addColumn<QList<int> >("order");
    // Shares are given for positions 0, 1, 2, ...; the order lists positions.
    QTest::newRow("least visible first") << QList<double>{0.2, 0.7, 0.1} << QList<int>{2, 0, 1};
    // On equal shares the later position sorts first, leaving the earlier of the tied pages last.
    QTest::newRow("equal shares: the first shown is current") << QList<double>{0.4, 0.4, 0.2}
                                                               << QList<int>{2, 1, 0};
    QTest::newRow("all equal") << QList<double>{0.3, 0.3, 0.3, 0.3} << QList<int>{3, 2, 1, 0};
    QTest::newRow("one page") << QList<double>{1.0} << QList<int>{0};
}

void TestPageArrangement::displayOrder()
{
    QFETCH(QList<double>, shares);
    QFETCH(QList<int>, order);
    QList<PageShare> pages;
    for (int i = 0; i < shares.size(); ++i)
        pages.append(PageShare{i, shares.at(i)});
    PageArrangement::SortForDisplay(pages);
    QList<int> positions;
    for (const PageShare& page : pages)
        positions.append(page.position);
    QCOMPARE(positions, order);
}

void TestPageArrangement::scrollIncrease_data()
{
    QTest::addColumn<Rects>("rects");
    QTest::addColumn<QList<double> >("growth");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("increase");

    const Rects column{QRect(10, 10, 800, 1000), QRect(10, 1020, 800, 1000), QRect(10, 2030, 800, 1000)};
    // Pages lie at 10, 1020 and 2030. The middle at 410 is (410 − 10) / 1000 = 40 % down page 0,
    // so 0.4 × 500 = 200.
    QTest::newRow("middle at 40 % of page 1") << column << QList<double>{500, 500, 500} << 1 << 410 << 200;
    QTest::newRow("rows above the middle add all their growth")
        << column << QList<double>{500, 500, 500} << 1 << 2530 << 1000 + 250;
    QTest::newRow("middle in the space between rows") << column << QList<double>{500, 500, 500} << 1 << 1015 << 500;
    // Page 0 adds −250, and (1520 − 1020) / 1000 = 0.5 of page 1 adds −125.
    QTest::newRow("shrinking pulls back") << column << QList<double>{-250, -250, -250} << 1 << 1520 << -375;
    // Two columns: a row grows as its taller page does.
    const Rects pairs{QRect(10, 10, 300, 400), QRect(315, 160, 300, 100), QRect(10, 420, 300, 400),
                      QRect(315, 420, 300, 400)};
    // Row 1 lies wholly above and grows by its larger growth, 200. Row 2 runs 420 to 820, so the
    // middle at 620 is halfway, adding 0.5 × 200 = 100.
    QTest::newRow("two columns, the taller page decides")
        << pairs << QList<double>{200, 50, 200, 200} << 2 << 620 << 200 + 100;
    QTest::newRow("above every page") << column << QList<double>{500, 500, 500} << 1 << 5 << 0;
}

void TestPageArrangement::scrollIncrease()
{
    QFETCH(Rects, rects);
    QFETCH(QList<double>, growth);
    QFETCH(int, columns);
    QFETCH(int, middle);
    QFETCH(int, increase);
    QCOMPARE(PageArrangement::ScrollIncrease(rects, growth, columns, middle), increase);
}

void TestPageArrangement::fitRates_data()
{
    QTest::addColumn<int>("type"); // 7 width, 8 height
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("page");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<double>("rate");
    // 800 / 400 = 2. With two columns each page gets half the width, giving 1.0, unless there is
    // only one page.
    QTest::newRow("width, one column") << 7 << 800.0 << 400.0 << 1 << 5 << 2.0;
    QTest::newRow("width, two columns share it") << 7 << 800.0 << 400.0 << 2 << 5 << 1.0;
    QTest::newRow("width, two columns but one page") << 7 << 800.0 << 400.0 << 2 << 1 << 2.0;
    // A page of zero size gives 1.0 instead of dividing by zero, for width and height alike.
    QTest::newRow("width of no page") << 7 << 800.0 << 0.0 << 1 << 0 << 1.0;
    // Columns play no part in the height rate: 600 / 1200 = 0.5.
    QTest::newRow("height") << 8 << 600.0 << 1200.0 << 2 << 5 << 0.5;
    QTest::newRow("height of no page") << 8 << 600.0 << 0.0 << 1 << 0 << 1.0;
}

void TestPageArrangement::fitRates()
{
    QFETCH(int, type);
    QFETCH(double, available);
    QFETCH(double, page);
    QFETCH(int, columns);
    QFETCH(int, pageCount);
    QFETCH(double, rate);
    if (type == 7)
        QCOMPARE(PageArrangement::FitWidthRate(available, page, columns, pageCount), rate);
    else
        QCOMPARE(PageArrangement::FitHeightRate(available, page), rate);
}

void TestPageArrangement::widgetExtent_data()
{
    QTest::addColumn<double>("pixels");
    QTest::addColumn<int>("extent");
    QTest::newRow("cut, not rounded") << 1683.75 << 1683;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("below zero") << -5.0 << 0;
    // Huge and infinite sizes are clamped to MaxWidgetExtent, while NaN and negative sizes become
    // 0.
    QTest::newRow("1e308") << 1e308 << PageArrangement::MaxWidgetExtent;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << PageArrangement::MaxWidgetExtent;
}

void TestPageArrangement::widgetExtent()
{
    QFETCH(double, pixels);
    QFETCH(int, extent);
    QCOMPARE(PageArrangement::ToWidgetExtent(pixels), extent);
    // Turned sizes swap at a quarter turn only.
    QCOMPARE(PageArrangement::TurnedSize(QSizeF(100, 200), 1.5, 90), QSizeF(300, 150));
    QCOMPARE(PageArrangement::TurnedSize(QSizeF(100, 200), 1.5, 180), QSizeF(150, 300));
}

void TestPageArrangement::oneRowAtATime_data()
{
    QTest::addColumn<int>("viewTop");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("lastScroll");
    QTest::addColumn<int>("next");
    // The shown row starts at page 4 (two columns); its tallest page's top
    // is at 2000 and it is 800 pixels high.
    QTest::newRow("fits, scrolled down") << 1910 << 1000 << 1900 << 6;
    QTest::newRow("fits, scrolled up") << 1890 << 1000 << 1900 << 2;
    // A 600 view is shorter than the row. From 2100 it ends at 2700, still inside 2800, so the row
    // stays at 4.
    QTest::newRow("taller, within the row") << 2100 << 600 << 1940 << 4;
    // From 2300 the view ends at 2900, past the row's bottom at 2800, so it moves on to 6.
    QTest::newRow("taller, past its bottom") << 2300 << 600 << 1940 << 6;
    // 1930 is above the row's top at 2000, so it goes back to 2.
    QTest::newRow("taller, above its top") << 1930 << 600 << 1940 << 2;
}

void TestPageArrangement::oneRowAtATime()
{
    QFETCH(int, viewTop);
    QFETCH(int, viewHeight);
    QFETCH(int, lastScroll);
    QFETCH(int, next);
    QCOMPARE(PageArrangement::NextRow(4, 2, 2000, 800, viewTop, viewHeight, lastScroll, 60), next);

    // The tallest of the row decides, the first on ties; one column: the page.
    const QList<double> heights{100, 300, 300, 200, 50};
    // The row is found from the page index and the column count. With three columns, page 2 is in
    // the row of pages 0 to 2, whose tallest, first on the tie, is page 1.
    QCOMPARE(PageArrangement::TallestInRow(heights, 2, 2), 2);
    QCOMPARE(PageArrangement::TallestInRow(heights, 2, 3), 1);
    QCOMPARE(PageArrangement::TallestInRow(heights, 3, 3), 3);
    QCOMPARE(PageArrangement::TallestInRow(heights, 4, 2), 4);
    QCOMPARE(PageArrangement::TallestInRow(heights, 3, 1), 3);
    // A page index past the last page gives −1.
    QCOMPARE(PageArrangement::TallestInRow(heights, 5, 2), -1);
    // A row that fits is centred; a taller one starts 60 below the top going
    // forward and ends 60 above the bottom going back.
    QCOMPARE(PageArrangement::RowOffset(800, 1001, true, 60), -100);
    QCOMPARE(PageArrangement::RowOffset(800, 600, true, 60), -60);
    // 800 − 600 + 60 = 260.
    QCOMPARE(PageArrangement::RowOffset(800, 600, false, 60), 260);
}

QTEST_APPLESS_MAIN(TestPageArrangement)
#include "tst_pagearrangement.moc"
