// The page-range syntax of the page dialogs and the multi-page seal choice.

#include "common/filerangeinfo.h"

#include <QtTest>

class TestFileRangeInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseRangeText_data();
    void parseRangeText();
    void selectedPageIndexes_data();
    void selectedPageIndexes();
};

// The rows fix the syntax: numbers separated by commas, blanks, tildes or Chinese punctuation; a
// hyphen joins two numbers into an inclusive range, with the ends in either order; pages outside
// 1..max are dropped; and the result is sorted with no duplicates.
void TestFileRangeInfo::parseRangeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int> >("pages");
    QTest::newRow("empty") << "" << 6 << QList<int>();
    QTest::newRow("letters") << "abc" << 6 << QList<int>();
    QTest::newRow("one page") << "3" << 6 << QList<int>{3};
    QTest::newRow("past the last page") << "7" << 6 << QList<int>();
    QTest::newRow("0") << "0" << 6 << QList<int>();
    QTest::newRow("a page and a range") << "1,3-5" << 6 << QList<int>{1, 3, 4, 5};
    QTest::newRow("blanks around the hyphen") << "1 - 3" << 6 << QList<int>{1, 2, 3};
    QTest::newRow("a tilde separates") << "1~3" << 6 << QList<int>{1, 3};
    QTest::newRow("ends in either order") << "5-3" << 6 << QList<int>{3, 4, 5};
    QTest::newRow("from 0") << "0-2" << 6 << QList<int>{1, 2};
    QTest::newRow("clamped to the last page") << "4-9" << 6 << QList<int>{4, 5, 6};
    QTest::newRow("wholly past the last page") << "8-9" << 6 << QList<int>();
    QTest::newRow("sorted, no duplicates") << "2,2,1" << 6 << QList<int>{1, 2};
    QTest::newRow("overlapping ranges") << "1-3,2-4" << 6 << QList<int>{1, 2, 3, 4};
    // Once "1-2" has used its hyphen, the next hyphen has no left end, so 3 stands alone. In the
    // same way, a leading or trailing hyphen leaves only its one number.
    QTest::newRow("after a range the next number stands alone") << "1-2-3" << 6 << QList<int>{1, 2, 3};
    QTest::newRow("a hyphen never makes a number negative") << "-3" << 6 << QList<int>{3};
    QTest::newRow("a trailing hyphen") << "5-" << 6 << QList<int>{5};
    QTest::newRow("Chinese punctuation separates") << "1，3、5" << 6 << QList<int>{1, 3, 5};
    QTest::newRow("a number too large reads as 0") << "99999999999" << 6 << QList<int>();
    QTest::newRow("a full-width digit reads as 0") << "３" << 6 << QList<int>();
    // The full-width digit reads as 0, so the range is 0..1. The 0 lies below the first page and
    // is dropped, which leaves {1}.
    QTest::newRow("a range to a full-width digit: 0..1") << "1-３" << 6 << QList<int>{1};
    QTest::newRow("no pages") << "1-3" << 0 << QList<int>();
    // The range runs to 20000 but is clamped to max 10000, so only pages 9998, 9999 and 10000 come
    // back.
    QTest::newRow("a large document") << "9998-20000" << 10000 << QList<int>{9998, 9999, 10000};
}

void TestFileRangeInfo::parseRangeText()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QList<int>, pages);
    QCOMPARE(ParseRangeText(text, max), pages);
}

void TestFileRangeInfo::selectedPageIndexes_data()
{
    QTest::addColumn<bool>("specified");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int> >("indexes");
    // With specified false, every page is chosen whatever the text says. The indexes are
    // zero-based, so "3,1" gives {0, 2}, sorted.
    QTest::newRow("all pages") << false << 3 << "1" << QList<int>{0, 1, 2};
    QTest::newRow("the range") << true << 3 << "3,1" << QList<int>{0, 2};
    QTest::newRow("no pages") << false << 0 << "" << QList<int>();
}

void TestFileRangeInfo::selectedPageIndexes()
{
    QFETCH(bool, specified);
    QFETCH(int, pageCount);
    QFETCH(QString, text);
    QFETCH(QList<int>, indexes);
    // The three fields are set directly on a default-constructed FileRangeInfo; nothing else is
    // needed before GetSelectedPageIndex.
    FileRangeInfo range;
    range.specified = specified;
    range.pageCount = pageCount;
    range.rangeText = text;
    QCOMPARE(range.GetSelectedPageIndex(), indexes);
}

QTEST_MAIN(TestFileRangeInfo)
#include "tst_filerangeinfo.moc"
