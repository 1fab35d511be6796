/*
 * Table-driven checks of OfdHelper's attribute parsers and of the OFD types built on them. The
 * parsers cover numbers, rectangles, booleans, matrices, colour value lists and delta lists with
 * the g run syntax, plus the step from a fill colour in a colour space to a QColor. Each _data
 * slot declares columns and rows, and its partner slot fetches one row and compares the helper's
 * result with it. Numbers are compared bit for bit against QString's own conversions. Any faster
 * reader inside OfdHelper must therefore agree exactly, including on rounding, out-of-range values
 * and text that is no number.
 */
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"

#include <QtTest>

#include <cstring>

// The attribute syntaxes every part reads through OfdHelper, and the step
// from an OFD colour to a QColor.
class TestOfdSyntax : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void box_data();
    void box();
    void boundaryText_data();
    void boundaryText();
    void boolean_data();
    void boolean();
    void matrix_data();
    void matrix();
    void colourValues_data();
    void colourValues();
    void colour_data();
    void colour();
    void deltaRuns_data();
    void deltaRuns();
    void deltaRunsAreBounded();
    void drawParamKeepsAttributesAndLastColours();
};

void TestOfdSyntax::numbers_data()
{
    QTest::addColumn<QString>("number");
    // The groups probe where a direct decimal reading must hand over to a full conversion. Past 15
    // significant digits a double can round differently. Past float's largest value, or below its
    // smallest normal, ReadFloat must still give whatever toFloat gives.
    const char* const numbers[] = {
        // plain decimals, read directly
        "0", "-0", "7", "-12.5", "0.1", "0.3", "1.7", "25.4", "0.009", "00012.500", "199.010",
        "0.35277777777777775",
        // the edge of the direct reading: 15 digits, then more
        "123456789012345", "1234567890123456", "0.123456789012345", "0.1234567890123456",
        "999999999999999.9", "9007199254740993", "123456789012345678901234567890",
        // single precision: rounding, its largest and smallest, beyond them
        "16777217", "0.1000000015", "340282350000000000000000000000000000000",
        "340282366920938463463374607431768211456", "0.0000000000000000000000000000000000000117549435",
        "0.000000000000000000000000000000000000000000001", "3.4028235e38", "1e39", "-1e39", "1e-46",
        // forms left to the long way, and no numbers at all
        "1e3", "1E-3", "+2", ".5", "-.5", "5.", "1.2.3", "-", "--1", "1-2", "0x10", "nan", "inf",
        "-inf", "1,5", " 4", "",
    };
    for (const char* number : numbers)
        QTest::newRow(number) << QString::fromLatin1(number);
}

// Every list reads its numbers bit for bit as QString reads them, however
// they are written.
void TestOfdSyntax::numbers()
{
    QFETCH(QString, number);
    const double asDouble = number.toDouble();
    const double readDouble = OfdHelper::ReadDouble(number);
    // memcmp rather than == makes -0 differ from 0 and lets NaN match NaN: only identical bit
    // patterns pass.
    QVERIFY2(std::memcmp(&readDouble, &asDouble, sizeof(double)) == 0,
             qPrintable(QStringLiteral("%1 read as %2").arg(number).arg(readDouble, 0, 'g', 17)));
    const float asFloat = number.toFloat();
    const float readFloat = OfdHelper::ReadFloat(number);
    QVERIFY2(std::memcmp(&readFloat, &asFloat, sizeof(float)) == 0,
             qPrintable(QStringLiteral("%1 read as %2").arg(number).arg(double(readFloat), 0, 'g', 9)));
}

void TestOfdSyntax::box_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("expected");
    // The rows expect a zero rectangle whenever the text holds other than four numbers.
    const QRectF none(0, 0, 0, 0);
    QTest::newRow("four numbers") << "10 20 30 40" << QRectF(10, 20, 30, 40);
    QTest::newRow("doubled and trailing space") << "10  20 30 40 " << QRectF(10, 20, 30, 40);
    QTest::newRow("three") << "10 20 30" << none;
    QTest::newRow("five") << "10 20 30 40 50" << none;
    QTest::newRow("empty") << "" << none;
    // Producers wrap and indent long values; any XML white space separates.
    QTest::newRow("tab") << "10\t20 30 40" << QRectF(10, 20, 30, 40);
    QTest::newRow("wrapped") << "10 20\r\n  30 40\n" << QRectF(10, 20, 30, 40);
    // A token that is no number reads 0 but still counts as one of the four.
    QTest::newRow("not a number reads 0") << "x 20 30 40" << QRectF(0, 20, 30, 40);
    // Each component is read at single precision, so the expected x is 10.9876543 rounded to float
    // and then widened.
    QTest::newRow("single precision") << "10.9876543 0 1 1" << QRectF(double(10.9876543f), 0, 1, 1);
}

void TestOfdSyntax::box()
{
    QFETCH(QString, text);
    QFETCH(QRectF, expected);
    const QRectF rect = OfdHelper::PasrseRect(text);
    QCOMPARE(rect.x(), expected.x());
    QCOMPARE(rect.y(), expected.y());
    QCOMPARE(rect.width(), expected.width());
    QCOMPARE(rect.height(), expected.height());
    // The pointer-returning PasrseRect2 must give the same rectangle as PasrseRect for every row.
    QCOMPARE(*OfdHelper::PasrseRect2(text), rect);
}

void TestOfdSyntax::boundaryText_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QRectF(0, 0, 210, 10.5) << "0 0 210 10.5";
    // Each number is written in general format with six significant digits: a million becomes
    // 1e+06 and 1.23456789 becomes 1.23457.
    QTest::newRow("exponents") << QRectF(0.1, 297, 1000000, 0.0000001) << "0.1 297 1e+06 1e-07";
    QTest::newRow("six digits") << QRectF(1.23456789, 0, 0, 0) << "1.23457 0 0 0";
}

void TestOfdSyntax::boundaryText()
{
    QFETCH(QRectF, rect);
    QFETCH(QString, text);
    QCOMPARE(OfdHelper::GetBoundary(rect), text);
}

void TestOfdSyntax::boolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    // Empty text gives the caller's default. Any other text is true only if it spells true in some
    // letter case, so 1 and yes read false even when the default is true.
    QTest::newRow("empty gives default true") << "" << true << true;
    QTest::newRow("empty gives default false") << "" << false << false;
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("TRUE") << "TRUE" << false << true;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("1 is not true") << "1" << true << false;
    QTest::newRow("yes is not true") << "yes" << true << false;
}

void TestOfdSyntax::boolean()
{
    QFETCH(QString, text);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QCOMPARE(OfdHelper::ParseBoolAttr(text, def), expected);
}

void TestOfdSyntax::matrix_data()
{
    QTest::addColumn<QString>("text");
    // hadTokens is GetCTMFromText's return, true whenever the text held any token. set is whether
    // the matrix took the numbers, which the rows show needs exactly six.
    QTest::addColumn<bool>("hadTokens");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("identity");
    QTest::addColumn<QString>("written");
    QTest::newRow("identity") << "1 0 0 1 0 0" << true << true << true << "1 0 0 1 0 0";
    QTest::newRow("translation") << "1 0 0 1 25.4 0.9876543" << true << true << false
                                 << "1 0 0 1 25.4 0.987654";
    // An offset of 1e-7 already makes IsIdentity false.
    QTest::newRow("almost identity") << "1 0 0 1 0 0.0000001" << true << true << false
                                     << "1 0 0 1 0 1e-07";
    QTest::newRow("wrapped over lines") << "2 0\n0 2\n\t5 6" << true << true << false
                                        << "2 0 0 2 5 6";
    QTest::newRow("five numbers leave it unset") << "1 0 0 1 0" << true << false << false << "";
    QTest::newRow("seven numbers leave it unset") << "1 0 0 1 0 0 0" << true << false << false << "";
    QTest::newRow("empty") << "" << false << false << false << "";
}

void TestOfdSyntax::matrix()
{
    QFETCH(QString, text);
    QFETCH(bool, hadTokens);
    QFETCH(bool, set);
    QFETCH(bool, identity);
    QFETCH(QString, written);
    OfdTypeCTM ctm;
    QCOMPARE(OfdHelper::GetCTMFromText(text, ctm), hadTokens);
    QCOMPARE(ctm.IsValidate(), set);
    QCOMPARE(ctm.IsIdentity(), identity);
    QCOMPARE(ctm.GetCTMText(), written);
    // GetMessage gives the matrix text when the matrix is set, and the word empty otherwise.
    QCOMPARE(ctm.GetMessage(), set ? written : QStringLiteral("empty"));

    // A matrix keeps its numbers when a later text has the wrong arity.
    OfdTypeCTM kept;
    // A valid matrix is seeded first. A text of the wrong arity leaves its six numbers in place; a
    // text of six numbers replaces them.
    kept.SetValue(3, 0, 0, 3, 1, 2);
    OfdHelper::GetCTMFromText(text, kept);
    QCOMPARE(kept.GetCTMText(), set ? written : QStringLiteral("3 0 0 3 1 2"));
}

void TestOfdSyntax::colourValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<float> >("values");
    // A token starting with # reads as hex, so #FF is 255 and #80 is 128.
    QTest::newRow("hex tokens") << "#FF 0 #80" << QList<float>{255, 0, 128};
    QTest::newRow("lower-case hex") << "#0a" << QList<float>{10};
    QTest::newRow("bad hex reads 0") << "#zz 1" << QList<float>{0, 1};
    QTest::newRow("not a number reads 0") << "128 x 0" << QList<float>{128, 0, 0};
    QTest::newRow("wrapped") << "1\n2\t3" << QList<float>{1, 2, 3};
    QTest::newRow("empty") << "" << QList<float>{};
}

void TestOfdSyntax::colourValues()
{
    QFETCH(QString, text);
    QFETCH(QList<float>, values);
    QList<float> parsed{-1}; // appended to, not cleared
    // The return counts only the values appended, not the final size of the list.
    QCOMPARE(OfdHelper::ParseColorValue(text, parsed), values.size());
    QCOMPARE(parsed, QList<float>{-1} + values);
}

void TestOfdSyntax::colour_data()
{
    QTest::addColumn<QString>("space"); // the ColorSpace element's attributes
    QTest::addColumn<QString>("colour"); // the FillColor element's attributes
    QTest::addColumn<QColor>("expected");
    const QString rgb = QStringLiteral("Type=\"RGB\"");
    const QColor black(Qt::black);
    // RGB needs exactly three values, and two give opaque black. Alpha is read on the 0 to 255
    // scale.
    QTest::newRow("red at alpha 128") << rgb << "Value=\"255 0 0\" Alpha=\"128\"" << QColor(255, 0, 0, 128);
    QTest::newRow("two RGB values are black") << rgb << "Value=\"255 0\" Alpha=\"128\"" << black;
    QTest::newRow("hex components") << rgb << "Value=\"#FF #80 #00\"" << QColor(255, 128, 0);
    // Components become int by truncation toward zero, so 127.9 gives 127.
    QTest::newRow("truncated, not rounded") << rgb << "Value=\"127.9 0 0\"" << QColor(127, 0, 0);
    QTest::newRow("gray") << "Type=\"GRAY\"" << "Value=\"128\"" << QColor(128, 128, 128);
    QTest::newRow("two gray values are black") << "Type=\"GRAY\"" << "Value=\"128 128\"" << black;
    QTest::newRow("cmyk white") << "Type=\"CMYK\"" << "Value=\"0 0 0 0\"" << QColor(255, 255, 255);
    QTest::newRow("unknown type is black") << "Type=\"Lab\"" << "Value=\"1 2 3\"" << black;
    // Depths other than 8 are scaled by the largest value of their depth. At 2 bits the largest is
    // 3, so 1 gives 255/3 = 85. At 16 bits, 32768 × 255 / 65535 is about 127.5, which truncates to
    // 127.
    QTest::newRow("1 bit") << "Type=\"RGB\" BitsPerComponent=\"1\"" << "Value=\"1 0 1\""
                           << QColor(255, 0, 255);
    QTest::newRow("2 bits") << "Type=\"RGB\" BitsPerComponent=\"2\"" << "Value=\"3 1 0\""
                            << QColor(255, 85, 0);
    QTest::newRow("4 bits") << "Type=\"RGB\" BitsPerComponent=\"4\"" << "Value=\"15 0 0\""
                            << QColor(255, 0, 0);
    QTest::newRow("16 bits") << "Type=\"RGB\" BitsPerComponent=\"16\"" << "Value=\"65535 32768 0\""
                             << QColor(255, 127, 0);
    QTest::newRow("8 bits unchanged") << "Type=\"RGB\" BitsPerComponent=\"8\"" << "Value=\"10 20 30\""
                                      << QColor(10, 20, 30);
    QTest::newRow("0 bits read as 8") << "Type=\"RGB\" BitsPerComponent=\"0\"" << "Value=\"10 20 30\""
                                      << QColor(10, 20, 30);
    // Components past the range, as far as past the range of int or of
    // float, or no number at all, are held to it before they are converted.
    QTest::newRow("rgb past the range") << rgb << "Value=\"256 -1 300\"" << QColor(255, 0, 255);
    QTest::newRow("rgb past the range of int") << rgb << "Value=\"3e9 -3e9 1e39\"" << QColor(255, 0, 255);
    QTest::newRow("rgb of no number") << rgb << "Value=\"nan 10 -1e39\"" << QColor(0, 10, 0);
    QTest::newRow("gray past the range of float") << "Type=\"GRAY\"" << "Value=\"1e39\"" << QColor(255, 255, 255);
    // A cyan held to 255 gives red 0, and a negative yellow held to 0 leaves blue 255. In the next
    // row, a black held to its top gives black.
    QTest::newRow("cmyk past the range of int") << "Type=\"CMYK\"" << "Value=\"3e9 0 -3e9 0\"" << QColor(0, 255, 255);
    QTest::newRow("cmyk black past the range") << "Type=\"CMYK\"" << "Value=\"0 0 0 3e9\"" << QColor(0, 0, 0);
    // The clamp comes before the 1-bit scaling, so 3e9 becomes 1 and then 255.
    QTest::newRow("1 bit past the range of int") << "Type=\"RGB\" BitsPerComponent=\"1\"" << "Value=\"3e9 0 1\""
                                                 << QColor(255, 0, 255);
}

void TestOfdSyntax::colour()
{
    QFETCH(QString, space);
    QFETCH(QString, colour);
    QFETCH(QColor, expected);
    OfdTypeColorSpace colorSpace;
    // The colour space has ID 4 and the fill names ColorSpace 4. Both IDs are checked, so a parse
    // failure shows there rather than as a wrong colour.
    colorSpace.ParseXml(XmlNode::FromData(
        QStringLiteral("<ofd:ColorSpace xmlns:ofd=\"http://www.ofdspec.org/2016\" ID=\"4\" %1/>")
            .arg(space)
            .toUtf8()));
    QCOMPARE(colorSpace.ID, 4);
    OfdTypeFillColor fill;
    fill.ParseXml(XmlNode::FromData(
        QStringLiteral("<ofd:FillColor xmlns:ofd=\"http://www.ofdspec.org/2016\" ColorSpace=\"4\" %1/>")
            .arg(colour)
            .toUtf8()));
    QCOMPARE(fill.ColorSpace, 4);
    const QColor result = OfdHelper::CreateQColor(fill, colorSpace);
    // rgba() compares alpha too; rows without Alpha expect the opaque 255 of QColor's default.
    QCOMPARE(result.rgba(), expected.rgba());
}

void TestOfdSyntax::deltaRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double> >("values");
    QTest::addColumn<int>("tokens");
    // g N V expands to N copies of V. The return counts tokens read, including g and its two
    // operands, not the values produced.
    QTest::newRow("plain and run") << "1 g 3 2.5 4" << QList<double>{1, 2.5, 2.5, 2.5, 4} << 5;
    QTest::newRow("run only") << "g 3 0.5" << QList<double>{0.5, 0.5, 0.5} << 3;
    // The count is truncated, so 2.9 gives 2. A zero or negative count produces nothing but still
    // consumes its value, and the rest of the list continues.
    QTest::newRow("count truncated") << "g 2.9 1" << QList<double>{1, 1} << 3;
    QTest::newRow("zero count") << "g 0 7 1" << QList<double>{1} << 4;
    QTest::newRow("negative count") << "g -2 7" << QList<double>{} << 3;
    QTest::newRow("cut short") << "1 g 2" << QList<double>{1} << 3;
    // A g where a count is due starts the run again, so the first g is dropped.
    QTest::newRow("g restarts a run") << "g g 2 3" << QList<double>{3, 3} << 4;
    // Only a lower-case g marks a run; G is no number and reads 0.
    QTest::newRow("upper-case G is no run") << "G 2 3" << QList<double>{0, 2, 3} << 3;
    QTest::newRow("wrapped over lines") << "1\n2\r\n\tg 2 3" << QList<double>{1, 2, 3, 3} << 5;
    QTest::newRow("empty") << "" << QList<double>{} << 0;
    // A run whose expansion would pass MaxDeltaValues is skipped whole, as is an infinite count,
    // but its tokens are still counted.
    QTest::newRow("huge count skipped") << "1 g 1000000000000 5 2" << QList<double>{1, 2} << 5;
    QTest::newRow("infinite count skipped") << "g inf 5 2" << QList<double>{2} << 4;
}

void TestOfdSyntax::deltaRuns()
{
    QFETCH(QString, text);
    QFETCH(QList<double>, values);
    QFETCH(int, tokens);
    QList<double> parsed{-1}; // appended to, not cleared
    QCOMPARE(OfdHelper::ParseDeltaDoubleValue(text, parsed), tokens);
    QCOMPARE(parsed, QList<double>{-1} + values);
}

void TestOfdSyntax::deltaRunsAreBounded()
{
    // Runs of one list expand to at most MaxDeltaValues values together; a
    // run that would pass the bound is skipped, the others are kept.
    const int max = OfdHelper::MaxDeltaValues;
    QList<double> values;
    // max - 1 ones come first. The run of max twos would pass the bound and is dropped, the single
    // 3 fills the last place and the 4 no longer fits.
    OfdHelper::ParseDeltaDoubleValue(QStringLiteral("g %1 1 g %2 2 g 1 3 g 1 4").arg(max - 1).arg(max),
                                     values);
    QCOMPARE(values.size(), max);
    QCOMPARE(values.at(max - 2), 1.0);
    QCOMPARE(values.last(), 3.0);

    // Many runs each within the bound cannot add up past it either.
    QString many;
    for (int i = 0; i < 50; ++i)
        many += QStringLiteral("g %1 7 ").arg(max / 10);
    values.clear();
    OfdHelper::ParseDeltaDoubleValue(many, values);
    QCOMPARE(values.size(), max);
}

void TestOfdSyntax::drawParamKeepsAttributesAndLastColours()
{
    OfdTypeDrawParam param;
    // Later FillColor children overwrite earlier ones, so 7 8 9 wins over 1 2 3. The unknown Other
    // child is passed over, and attrs keeps the attributes in document order.
    param.ParseXml(XmlNode::FromData(
        "<ofd:DrawParam xmlns:ofd=\"http://www.ofdspec.org/2016\" ID=\"7\" LineWidth=\"0.5\" Join=\"Round\">"
        "<ofd:FillColor Value=\"1 2 3\"/><ofd:StrokeColor Value=\"4 5 6\"/>"
        "<ofd:FillColor Value=\"7 8 9\"/><ofd:Other/></ofd:DrawParam>"));
    QCOMPARE(param.ID, 7);
    QStringList names;
    for (const QSharedPointer<NameValuePair>& pair : param.attrs)
        names << pair->name + QLatin1Char('=') + pair->value;
    QCOMPARE(names, QStringList({"ID=7", "LineWidth=0.5", "Join=Round"}));
    QVERIFY(param.fillColor && param.strokeColor);
    QCOMPARE(param.fillColor->Value, QList<float>({7, 8, 9}));
    QCOMPARE(param.strokeColor->Value, QList<float>({4, 5, 6}));

    bool found = false;
    // The lookup is case-sensitive. It sets found, and it returns the given default when the name
    // is absent.
    QCOMPARE(param.GetAttrValue(QStringLiteral("LineWidth"), found, QStringLiteral("x")),
             QStringLiteral("0.5"));
    QVERIFY(found);
    QCOMPARE(param.GetAttrValue(QStringLiteral("linewidth"), found, QStringLiteral("x")),
             QStringLiteral("x"));
    QVERIFY(!found);
}

// QTEST_APPLESS_MAIN runs the slots without any application object.
QTEST_APPLESS_MAIN(TestOfdSyntax)
#include "tst_ofdsyntax.moc"
