#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdtypeabbreviateddata.h"

#include <QtTest>

#include <cstring>

// Abbreviated path data: tokens, commands with their numbers, pixels.
class TestOfdAbbreviatedData : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void pixelsAndTransform();
    void numbers_data();
    void numbers();
};

void TestOfdAbbreviatedData::commands_data()
{
    // text is the input to ParseAbbreviatedData, count is the number of items it should give, and
    // written is what PathText should return afterwards.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("written");
    QTest::newRow("square") << "M 0 0 L 10 0 L 10 10 C" << 4 << "M 0 0 L 10 0 L 10 10 C";
    // Seven commands (S, M, L, Q, B, A and C), each keeping all of the numbers that follow it.
    QTest::newRow("every command") << "S 0 0 M 1 1 L 2 2 Q 1 2 3 4 B 1 2 3 4 5 6 A 1 1 0 0 1 5 5 C" << 7
                                   << "S 0 0 M 1 1 L 2 2 Q 1 2 3 4 B 1 2 3 4 5 6 A 1 1 0 0 1 5 5 C";
    // Numbers that come before the first command belong to no item, so the test expects them to be
    // discarded.
    QTest::newRow("leading numbers dropped") << "5 5 M 1 2" << 1 << "M 1 2";
    QTest::newRow("letters glued to numbers") << "M1 2L3 4" << 2 << "M 1 2 L 3 4";
    QTest::newRow("lower case is no command") << "m 1 2" << 0 << "";
    // The unreadable token keeps its place as the value 0, so "M 1 x 2" holds three numbers: 1, 0
    // and 2.
    QTest::newRow("not a number reads 0") << "M 1 x 2" << 1 << "M 1 0 2";
    // "CM" is not a command letter, so it is read as a number, gives 0 and joins the values of the
    // M before it.
    QTest::newRow("two letters are one token") << "M 1 2 CM 3" << 1 << "M 1 2 0 3";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("spaces only") << "   " << 0 << "";
    // PathText writes six significant digits, so 1.23456789 comes out as 1.23457.
    QTest::newRow("six digits") << "M 1.23456789 0" << 1 << "M 1.23457 0";
    // Producers wrap long path data over lines and indent it.
    QTest::newRow("wrapped") << "M 0 0\nL 10\n10\r\n\tC" << 3 << "M 0 0 L 10 10 C";
    // A line break between two numbers separates them just as a space does.
    QTest::newRow("numbers split by a line break") << "M 1\n2" << 1 << "M 1 2";
}

void TestOfdAbbreviatedData::commands()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, written);
    OfdTypeAbbreviatedData data;
    data.ParseAbbreviatedData(text);
    QCOMPARE(data.GetItems().size(), count);
    QCOMPARE(data.PathText(), written);
    // Reading gives every command its pixel numbers too.
    for (const QSharedPointer<OfdAbbreviatedDataItem>& item : data.GetItems()) {
        QList<double> pixels;
        for (double v : item->values)
            pixels << OfdConvert::OfdMMToPixel(v);
        // Each valuesQt entry must equal OfdMMToPixel of the matching millimetre value, in the
        // same order.
        QCOMPARE(item->valuesQt, pixels);
    }
}

void TestOfdAbbreviatedData::numbers_data()
{
    QTest::addColumn<QString>("number");
    const char* const numbers[] = {
        "0", "-0", "12", "-12.5", "0.1", "0.35277777777777775", "3.14159265358979323846264338327950288",
        "123456789012345678901234567890", "1e3", "1E-3", "+2", ".5", "-.5", "5.", "1.2.3", "-", "--1",
        "1-2", "0x10", "nan", "inf", "-inf", "1,5", "00012.500", "2.2250738585072011e-308",
        "0.000000000000000000000000000000000000000000001", "9007199254740993",
    };
    for (const char* number : numbers)
        QTest::newRow(number) << QString::fromLatin1(number);
}

// A path's numbers are read bit for bit as QString::toDouble reads them, in
// whatever form they are written.
void TestOfdAbbreviatedData::numbers()
{
    QFETCH(QString, number);
    OfdTypeAbbreviatedData data;
    // Wrapping the number as "M <number> 7" makes it the first value of a single M item. The
    // trailing 7 then shows that the following token is still read after it.
    data.ParseAbbreviatedData(QStringLiteral("M ") + number + QStringLiteral(" 7"));
    QCOMPARE(data.GetItems().size(), 1);
    const QList<double> values = data.GetItems().first()->values;
    QCOMPARE(values.size(), 2);
    const double expected = number.toDouble();
    // memcmp compares the bit patterns, so -0 and 0 count as different here even though QCOMPARE
    // would treat them as equal. The failure message prints 17 significant digits, which is enough
    // to tell any two doubles apart.
    QVERIFY2(std::memcmp(&values.first(), &expected, sizeof(double)) == 0,
             qPrintable(QStringLiteral("%1 read as %2, not %3")
                            .arg(number)
                            .arg(values.first(), 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
    QCOMPARE(values.last(), 7.0);
}

void TestOfdAbbreviatedData::pixelsAndTransform()
{
    OfdTypeAbbreviatedData data;
    // "M 25.4 0 L 1 2 C" gives three items: M, L and C.
    data.ParseAbbreviatedData(QStringLiteral("M 25.4 0 L 1 2 C"));
    // Together with the three items from the first call this makes four; the last one is "L"
    // holding the single value 3.
    data.ParseAbbreviatedData(QStringLiteral("L 3")); // appended, not replacing
    QCOMPARE(data.GetItems().size(), 4);
    // PxOfOneMM is pixels per millimetre, so 25.4 mm is expected to become 25.4 * px, and 0 stays
    // 0.
    const double px = OfdConvert::PxOfOneMM;
    QCOMPARE(data.GetItems().at(0)->valuesQt, QList<double>({25.4 * px, 0}));
    data.GetItems().at(0)->valuesQt.clear();
    // Clearing valuesQt and then calling ToValuesQt shows that the pixel copies are rebuilt from
    // values.
    data.ToValuesQt();
    QCOMPARE(data.GetItems().at(0)->valuesQt, QList<double>({25.4 * px, 0}));

    // Pairs map as points; an odd last number stays.
    const QSharedPointer<OfdAbbreviatedDataItem> item = data.GetItems().at(3);
    item->valuesQt = {1, 2, 3};
    // Translating by (5, 7) maps the pair (1, 2) to (6, 9). The unpaired 3 has no partner to form
    // a point, so it is left as it is.
    item->TranformValuesQt(QTransform::fromTranslate(5, 7));
    QCOMPARE(item->valuesQt, QList<double>({6, 9, 3}));
    // The millimetre numbers are untouched.
    QCOMPARE(item->values, QList<double>({3}));
}

QTEST_APPLESS_MAIN(TestOfdAbbreviatedData)
#include "tst_ofdabbreviateddata.moc"
