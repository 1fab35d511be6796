// Reading the inference service's replies: what each key gives, and what
// a reply of the wrong shape gives.

#include "ocr/rirareocrresult.h"

#include <QtTest>

// Data-driven test in which each row gives a raw reply body and the values the test expects
// ToOcrResult to read from it.
class TestRirareOcrResult : public QObject
{
    Q_OBJECT

private slots:
    void repliesAsRead_data();
    void repliesAsRead();
};

void TestRirareOcrResult::repliesAsRead_data()
{
    QTest::addColumn<QString>("body");
    // readable is what ToOcrResult returns. count is the reply's "count" value and results is the
    // number of elements in its "result" array.
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("results");
    // imageSize is the size of the first result's image, with (-1, -1) meaning none was found.
    // characters and locationSizes give, for each character in reading order, its text and how
    // many location numbers it has.
    QTest::addColumn<QSizeF>("imageSize");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QList<int> >("locationSizes");

    // Wraps the given documents in a reply with count 1 and a single result, which is why every
    // row built with it expects 1 and 1.
    auto reply = [](const QString& documents) {
        return QStringLiteral("{\"count\": 1, \"status\": \"000\", \"result\": [{\"imageId\": \"a.png\", "
                              "\"documents\": [%1]}]}")
            .arg(documents);
    };
    // Builds one document of size 10x20 that has one text with one character, given as raw JSON
    // for the character's content and its location.
    auto oneChar = [](const QString& content, const QString& location) {
        return QStringLiteral("{\"image_size\": [10, 20], \"text\": [{\"charInfos\": [{\"charContent\": %1, "
                              "\"charLocation\": %2}]}]}")
            .arg(content, location);
    };
    // Eight plain numbers, so a location read from them should hold 8 values.
    const QString eight = QStringLiteral("[1, 2, 3, 2, 3, 4, 1, 4]");
    const QSizeF none(-1, -1);

    QTest::newRow("image_size as texts") << reply("{\"image_size\": [\"2480\", \"3508\"]}") << true << 1 << 1
                                         << QSizeF(2480, 3508) << QStringList() << QList<int>();
    QTest::newRow("image_size as numbers") << reply("{\"image_size\": [2480, 3508]}") << true << 1 << 1
                                           << QSizeF(2480, 3508) << QStringList() << QList<int>();
    // Three entries give no size, so image_size has to have exactly two entries to count.
    QTest::newRow("image_size of three: no size") << reply("{\"image_size\": [1, 2, 3]}") << true << 1 << 1 << none
                                                  << QStringList() << QList<int>();
    // A text that is not a number reads as 0, so "wide" gives width 0 while 30 still gives height
    // 30.
    QTest::newRow("image_size that is no number: 0")
        << reply("{\"image_size\": [\"wide\", 30]}") << true << 1 << 1 << QSizeF(0, 30) << QStringList() << QList<int>();
    // The first document's image_size has only one entry and is passed over; the second document
    // supplies 7x8.
    QTest::newRow("the first document with a size")
        << reply("{\"image_size\": [5]}, {\"image_size\": [7, 8]}") << true << 1 << 1 << QSizeF(7, 8) << QStringList()
        << QList<int>();
    QTest::newRow("charContent [7]") << reply(oneChar("[7]", eight)) << true << 1 << 1 << QSizeF(10, 20)
                                     << QStringList{"7"} << QList<int>{8};
    // The text and the number each become a character's content, "0.5" as text; the object adds
    // nothing, so three entries give two characters.
    QTest::newRow("charContent of a text, a number and an object")
        << reply(oneChar("[\"甲\", 0.5, {}]", eight)) << true << 1 << 1 << QSizeF(10, 20) << QStringList{"甲", "0.5"}
        << QList<int>{8};
    // The quoted "2" is not a number, so only seven of the eight location values are kept.
    QTest::newRow("a non-number among eight locations is dropped")
        << reply(oneChar("[\"乙\"]", "[1, 2, 3, \"2\", 3, 4, 1, 4]")) << true << 1 << 1 << QSizeF(10, 20)
        << QStringList{"乙"} << QList<int>{7};
    // The 3 and the object both count as results, giving 2, while the missing "count" key reads as
    // 0. The first result is the 3 read as an empty object, so it has no size.
    QTest::newRow("an element that is no object reads as an empty one")
        << QStringLiteral("{\"result\": [3, {\"documents\": []}]}") << true << 0 << 2 << none << QStringList()
        << QList<int>();
    // A count given as text reads as 0, and a "result" value that is not an array gives no
    // results.
    QTest::newRow("count that is no number: 0")
        << QStringLiteral("{\"count\": \"1\", \"result\": \"none\"}") << true << 0 << 0 << none << QStringList()
        << QList<int>();
    // Only an object at the root is readable; an array there makes ToOcrResult return false.
    QTest::newRow("an array at the root") << QStringLiteral("[{\"result\": []}]") << false << 0 << 0 << none
                                          << QStringList() << QList<int>();
    QTest::newRow("not JSON") << QStringLiteral("{\"result\": [") << false << 0 << 0 << none << QStringList()
                              << QList<int>();
    QTest::newRow("empty") << QString() << false << 0 << 0 << none << QStringList() << QList<int>();
}

void TestRirareOcrResult::repliesAsRead()
{
    QFETCH(QString, body);
    QFETCH(bool, readable);
    QFETCH(int, count);
    QFETCH(int, results);
    QFETCH(QSizeF, imageSize);
    QFETCH(QStringList, characters);
    QFETCH(QList<int>, locationSizes);

    QSharedPointer<TZ_OcrResult> read;
    // Even when the read fails, ToOcrResult is expected to leave a non-null result whose count is
    // 0 and whose result list is empty.
    QCOMPARE(ToOcrResult(body, read), readable);
    QVERIFY(read);
    QCOMPARE(read->count, count);
    QCOMPARE(read->result.size(), results);
    // Rows without results stop here, so their imageSize, characters and locationSizes columns are
    // never checked.
    if (results == 0)
        return;
    // Only the first result is checked; no row expects characters from any later result.
    const QSharedPointer<TZ_OcrImageResult> image = read->result.first();
    QCOMPARE(image->GetImageSize(), imageSize);
    QList<QSharedPointer<TZ_OcrImageResult_doc_text_char> > all;
    image->GetAllCharInfo(all);
    QStringList texts;
    QList<int> sizes;
    for (const QSharedPointer<TZ_OcrImageResult_doc_text_char>& character : qAsConst(all)) {
        texts << character->charContent;
        // The number of location values kept for this character, for example 8, or 7 when one
        // value was not a number.
        sizes << character->charLocation.size();
    }
    QCOMPARE(texts, characters);
    QCOMPARE(sizes, locationSizes);
}

QTEST_MAIN(TestRirareOcrResult)
#include "tst_rirareocrresult.moc"
