#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/xmlnode.h"

#include <QtTest>

namespace {

QSharedPointer<XmlNode> element(const QString& xml)
{
    return XmlNode::FromData(
        QStringLiteral("<ofd:Root xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Root>")
            .arg(xml)
            .toUtf8())
        ->GetChildren()
        .first();
}

// Every character of the object with its position, as "c@x,y".
QStringList walk(const OfdTypeTextCodeManage& codes)
{
    QStringList out;
    double x = 0;
    double y = 0;
    for (int i = 0; i < codes.GetCharCount(); ++i) {
        QChar ch;
        if (!codes.GetChar(i, ch, x, y, 0))
            break;
        out << QStringLiteral("%1@%2,%3").arg(ch).arg(x).arg(y);
    }
    return out;
}

} // namespace

// Character positions of text objects and their glyph mapping.
class TestOfdTextCode : public QObject
{
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void severalTextCodes();
    void glyphIndex_data();
    void glyphIndex();
    void laterCGTransformReplaces();
};

void TestOfdTextCode::positions_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("offsets") << "DeltaX=\"1 2\"" << QStringList({"a@10,20", "b@11,20", "c@13,20"});
    QTest::newRow("last offset repeats") << "DeltaX=\"1\"" << QStringList({"a@10,20", "b@11,20", "c@12,20"});
    QTest::newRow("no offsets") << "" << QStringList({"a@10,20", "b@10,20", "c@10,20"});
    QTest::newRow("run") << "DeltaX=\"g 2 3\"" << QStringList({"a@10,20", "b@13,20", "c@16,20"});
    QTest::newRow("vertical") << "DeltaY=\"5 1\"" << QStringList({"a@10,20", "b@10,25", "c@10,26"});
    QTest::newRow("offsets over lines") << "DeltaX=\"1&#10;2\"" << QStringList({"a@10,20", "b@11,20", "c@13,20"});
    QTest::newRow("offsets after tab") << "DeltaX=\"g&#9;2&#9;3\""
                                       << QStringList({"a@10,20", "b@13,20", "c@16,20"});
}

void TestOfdTextCode::positions()
{
    QFETCH(QString, attributes);
    QFETCH(QStringList, expected);
    OfdTypeTextCodeManage codes;
    codes.ParseXml(element(QStringLiteral("<ofd:TextCode X=\"10\" Y=\"20\" %1>abc</ofd:TextCode>")
                               .arg(attributes)));
    QCOMPARE(codes.GetCharCount(), 3);
    QCOMPARE(walk(codes), expected);
}

void TestOfdTextCode::severalTextCodes()
{
    OfdTypeTextCodeManage codes;
    codes.ParseXml(element("<ofd:TextCode X=\"10\" Y=\"0\" DeltaX=\"5\">ab</ofd:TextCode>"));
    codes.ParseXml(element("<ofd:TextCode X=\"50\" Y=\"0\" DeltaX=\"5\">cd</ofd:TextCode>"));
    QCOMPARE(codes.GetCharCount(), 4);
    QCOMPARE(codes.GetText(), QStringLiteral("abcd"));
    // Each TextCode restarts at its own X.
    QCOMPARE(walk(codes), QStringList({"a@10,0", "b@15,0", "c@50,0", "d@55,0"}));

    QChar ch = QLatin1Char('z');
    double x = 1;
    double y = 2;
    QVERIFY(!codes.GetChar(4, ch, x, y, 0));
    QCOMPARE(ch, QLatin1Char('z'));
    QCOMPARE(x, 1.0);

    // One run of offsets from the first start: 50 - (10 + 5) between the two.
    QCOMPARE(codes.GetTextDeltaX(), QStringLiteral("5 35 5"));
    QCOMPARE(codes.GetTextDeltaY(), QStringLiteral("0"));
    QCOMPARE(codes.GetStartX(), 10.0f);
}

void TestOfdTextCode::glyphIndex_data()
{
    QTest::addColumn<int>("glyphCount");
    QTest::addColumn<QString>("glyphs");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("glyph");
    QTest::newRow("entry") << 3 << "10 20 30" << 1 << 20;
    QTest::newRow("first") << 3 << "10 20 30" << 0 << 10;
    QTest::newRow("past the list") << 3 << "10 20 30" << 4 << -1;
    QTest::newRow("negative") << 3 << "10 20 30" << -1 << -1;
    QTest::newRow("no glyph count") << 0 << "10 20 30" << 1 << -1;
    QTest::newRow("beyond glyph count") << 1 << "10 20 30" << 2 << -1;
    QTest::newRow("not a number reads 0") << 2 << "10 x" << 1 << 0;
    // A doubled space or a line break is no extra glyph: producers wrap long lists.
    QTest::newRow("doubled space") << 3 << "10  20" << 1 << 20;
    QTest::newRow("wrapped") << 3 << "10\n  20\n  30" << 2 << 30;
}

void TestOfdTextCode::glyphIndex()
{
    QFETCH(int, glyphCount);
    QFETCH(QString, glyphs);
    QFETCH(int, character);
    QFETCH(int, glyph);
    OfdTypeCGTransform transform;
    QSharedPointer<XmlNode> node = XmlNode::Create(QStringLiteral("CGTransform"));
    node->AddAttr(QStringLiteral("CodePosition"), QStringLiteral("0"));
    node->AddAttr(QStringLiteral("CodeCount"), 3);
    node->AddAttr(QStringLiteral("GlyphCount"), glyphCount);
    node->AddChild(QStringLiteral("Glyphs"), glyphs, false);
    transform.ParseXml(node);
    QCOMPARE(transform.GetGlyphIndex(character), glyph);
}

void TestOfdTextCode::laterCGTransformReplaces()
{
    OfdTypeCGTransform transform;
    transform.ParseXml(element("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\">"
                               "<ofd:Glyphs>7 8</ofd:Glyphs></ofd:CGTransform>"));
    transform.ParseXml(element("<ofd:CGTransform CodePosition=\"2\" CodeCount=\"1\" GlyphCount=\"0\">"
                               "<ofd:Glyphs>9</ofd:Glyphs></ofd:CGTransform>"));
    QCOMPARE(transform.CodePosition, QStringLiteral("2"));
    QCOMPARE(transform.glyphText, QStringLiteral("9"));
    // A GlyphCount of 0 keeps the earlier list; the new count bounds the lookup.
    QCOMPARE(transform.glyphList, QStringList({"7", "8"}));
    QCOMPARE(transform.GetGlyphIndex(1), -1);
    transform.ParseXml(element("<ofd:CGTransform GlyphCount=\"1\"><ofd:Glyphs>5</ofd:Glyphs></ofd:CGTransform>"));
    QCOMPARE(transform.GetGlyphIndex(0), 5);
}

QTEST_APPLESS_MAIN(TestOfdTextCode)
#include "tst_ofdtextcode.moc"
