/*
 * Checks how text objects place their characters and map them to glyphs. OfdTypeTextCodeManage
 * gathers TextCode elements and places each character from its element's X and Y plus the DeltaX
 * and DeltaY offsets. OfdTypeCGTransformManage gathers CGTransform elements, each of which maps a
 * run of character positions to glyph indices. GetCharPositions can take those runs into account,
 * so that a ligature's characters share one step. OfdTypeCGTransform and OfdGlyphRunLayout split a
 * single run's glyphs among its characters. Each test builds its elements from strings through
 * element.
 */
#include "ofd/model/ofdtypetextcode.h"
#include "ofd/model/xmlnode.h"

#include <QtTest>

namespace {

QSharedPointer<XmlNode> element(const QString& xml)
{
    // The fragment is wrapped in a root that declares the ofd prefix it uses, and the root's first
    // child is returned.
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
    // GetChar writes x and y; the walk stops at the first index it refuses.
    for (int i = 0; i < codes.GetCharCount(); ++i) {
        QChar ch;
        if (!codes.GetChar(i, ch, x, y))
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
    void characterBeyondTheBasicPlane_data();
    void characterBeyondTheBasicPlane();
    void glyphIndex_data();
    void glyphIndex();
    void everyCGTransformMapsItsOwnRun();
    void preparedLookupsAnswerAsTheWalk();
    void ligaturePositions_data();
    void ligaturePositions();
    void runCharactersFindTheirGlyphs_data();
    void runCharactersFindTheirGlyphs();
    void lineLayoutIsNotText_data();
    void lineLayoutIsNotText();
};

void TestOfdTextCode::positions_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QStringList>("expected");
    // Each DeltaX value is the step from one character to the next, so with 1 2 and X 10, a is at
    // 10, b at 11 and c at 13. When the offsets run out the last one repeats, and with none every
    // character stands at X.
    QTest::newRow("offsets") << "DeltaX=\"1 2\"" << QStringList({"a@10,20", "b@11,20", "c@13,20"});
    QTest::newRow("last offset repeats") << "DeltaX=\"1\"" << QStringList({"a@10,20", "b@11,20", "c@12,20"});
    QTest::newRow("no offsets") << "" << QStringList({"a@10,20", "b@10,20", "c@10,20"});
    QTest::newRow("run") << "DeltaX=\"g 2 3\"" << QStringList({"a@10,20", "b@13,20", "c@16,20"});
    QTest::newRow("vertical") << "DeltaY=\"5 1\"" << QStringList({"a@10,20", "b@10,25", "c@10,26"});
    // &#10; and &#9; are character references, so the attribute keeps a real newline and tab
    // instead of the spaces that XML attribute normalisation would make. The offsets must still
    // split on them.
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
    // GetText joins the TextCodes' characters with nothing between them.
    QCOMPARE(codes.GetText(), QStringLiteral("abcd"));
    // Each TextCode restarts at its own X.
    QCOMPARE(walk(codes), QStringList({"a@10,0", "b@15,0", "c@50,0", "d@55,0"}));

    QChar ch = QLatin1Char('z');
    double x = 1;
    double y = 2;
    // An index past the last character returns false and leaves ch, x and y as they were.
    QVERIFY(!codes.GetChar(4, ch, x, y));
    QCOMPARE(ch, QLatin1Char('z'));
    QCOMPARE(x, 1.0);

    // One run of offsets from the first start: 50 - (10 + 5) between the two.
    QCOMPARE(codes.GetTextDeltaX(), QStringLiteral("5 35 5"));
    QCOMPARE(codes.GetTextDeltaY(), QStringLiteral("0"));
    // GetStartX is the first TextCode's X, taken as a float.
    QCOMPARE(codes.GetStartX(), 10.0f);
}

// "a𠀀b": U+20000 is two UTF-16 units. Offsets one per character step once
// over it, its second unit standing on its first; offsets one per unit, as
// some writers give them, step over both. The walk and the positions agree.
void TestOfdTextCode::characterBeyondTheBasicPlane_data()
{
    QTest::addColumn<QString>("attributes");
    // Of each unit: a, the pair's halves, b.
    QTest::addColumn<QStringList>("expected");
    // With 1 2, both halves of the pair are at 11 and b at 13. With 1 2 3, the pair's second half
    // moves to 13 and b to 16.
    QTest::newRow("one offset a character") << "DeltaX=\"1 2\"" << QStringList({"10,20", "11,20", "11,20", "13,20"});
    QTest::newRow("one offset a unit") << "DeltaX=\"1 2 3\"" << QStringList({"10,20", "11,20", "13,20", "16,20"});
    QTest::newRow("last offset repeats") << "DeltaX=\"2\"" << QStringList({"10,20", "12,20", "12,20", "14,20"});
    QTest::newRow("run") << "DeltaX=\"g 2 3\"" << QStringList({"10,20", "13,20", "13,20", "16,20"});
    QTest::newRow("no offsets") << "" << QStringList({"10,20", "10,20", "10,20", "10,20"});
    QTest::newRow("vertical") << "DeltaY=\"5 1\"" << QStringList({"10,20", "10,25", "10,25", "10,26"});
}

void TestOfdTextCode::characterBeyondTheBasicPlane()
{
    QFETCH(QString, attributes);
    QFETCH(QStringList, expected);
    OfdTypeTextCodeManage codes;
    codes.ParseXml(element(QStringLiteral("<ofd:TextCode X=\"10\" Y=\"20\" %1>a𠀀b</ofd:TextCode>")
                               .arg(attributes)));
    QCOMPARE(codes.GetText(), QStringLiteral("a𠀀b"));
    QStringList walked;
    double x = 0;
    double y = 0;
    // GetCharCount counts UTF-16 units, four here, so the walk visits each half of the pair.
    for (int i = 0; i < codes.GetCharCount(); ++i) {
        QChar ch;
        QVERIFY(codes.GetChar(i, ch, x, y));
        walked << QStringLiteral("%1,%2").arg(x).arg(y);
    }
    QCOMPARE(walked, expected);
    QVector<QPointF> positions;
    // Without CGTransforms, GetCharPositions must give the same four positions as the walk.
    codes.GetCharPositions(nullptr, positions);
    QStringList placed;
    for (const QPointF& point : positions)
        placed << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    QCOMPARE(placed, expected);
}

void TestOfdTextCode::glyphIndex_data()
{
    QTest::addColumn<QString>("transform");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("glyph");
    // The run starts at CodePosition 0 with three characters and three glyphs. Character k maps to
    // glyph k, and any index outside 0 to 2 gives -1.
    const QString threeForThree =
        QStringLiteral("CodePosition=\"0\" CodeCount=\"3\" GlyphCount=\"3\"><ofd:Glyphs>10 20 30</ofd:Glyphs>");
    QTest::newRow("entry") << threeForThree << 1 << 20;
    QTest::newRow("first") << threeForThree << 0 << 10;
    QTest::newRow("past the run") << threeForThree << 3 << -1;
    QTest::newRow("negative") << threeForThree << -1 << -1;
    // Without GlyphCount no character maps to a glyph, even though Glyphs holds numbers.
    QTest::newRow("no glyph count")
        << "CodePosition=\"0\" CodeCount=\"3\"><ofd:Glyphs>10 20 30</ofd:Glyphs>" << 1 << -1;
    // A Glyphs token that is no number maps to glyph 0 rather than to -1.
    QTest::newRow("not a number reads 0")
        << "CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>10 x</ofd:Glyphs>" << 1 << 0;
    // A doubled space or a line break is no extra glyph: producers wrap long lists.
    QTest::newRow("doubled space")
        << "CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>10  20</ofd:Glyphs>" << 1 << 20;
    QTest::newRow("wrapped")
        << "CodePosition=\"0\" CodeCount=\"3\" GlyphCount=\"3\"><ofd:Glyphs>10\n  20\n  30</ofd:Glyphs>" << 2 << 30;
    // The run starts at CodePosition, counted over the whole text object.
    QTest::newRow("before the run")
        << "CodePosition=\"2\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>7 8</ofd:Glyphs>" << 1 << -1;
    QTest::newRow("inside the run")
        << "CodePosition=\"2\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>7 8</ofd:Glyphs>" << 3 << 8;
    // Two characters, one glyph (a ligature): the first draws it.
    QTest::newRow("ligature first")
        << "CodePosition=\"4\" CodeCount=\"2\" GlyphCount=\"1\"><ofd:Glyphs>191</ofd:Glyphs>" << 4 << 191;
    QTest::newRow("ligature rest")
        << "CodePosition=\"4\" CodeCount=\"2\" GlyphCount=\"1\"><ofd:Glyphs>191</ofd:Glyphs>" << 5 << -1;
    // Without CodeCount the element covers one character per glyph.
    QTest::newRow("no code count") << "GlyphCount=\"2\"><ofd:Glyphs>5 6</ofd:Glyphs>" << 1 << 6;
}

void TestOfdTextCode::glyphIndex()
{
    QFETCH(QString, transform);
    QFETCH(int, character);
    QFETCH(int, glyph);
    OfdTypeCGTransformManage transforms;
    // The row text supplies the closing > of the start tag and the Glyphs child.
    transforms.ParseXml(element(QStringLiteral("<ofd:CGTransform %1</ofd:CGTransform>").arg(transform)));
    QCOMPARE(transforms.GetGlyphIndex(character), glyph);
}

void TestOfdTextCode::everyCGTransformMapsItsOwnRun()
{
    // One element per cluster, as real files write them: each keeps its own
    // position and glyphs.
    OfdTypeCGTransformManage transforms;
    transforms.ParseXml(element("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\">"
                                "<ofd:Glyphs>7 8</ofd:Glyphs></ofd:CGTransform>"));
    transforms.ParseXml(element("<ofd:CGTransform CodePosition=\"3\" CodeCount=\"1\" GlyphCount=\"2\">"
                                "<ofd:Glyphs>20 21</ofd:Glyphs></ofd:CGTransform>"));
    transforms.ParseXml(element("<ofd:CGTransform CodePosition=\"5\" CodeCount=\"2\" GlyphCount=\"1\">"
                                "<ofd:Glyphs>30</ofd:Glyphs></ofd:CGTransform>"));
    QStringList seen;
    // Each character is written as its glyphs joined with +, or - when no element covers it, with
    // ~ appended when it is a cluster tail.
    for (int i = 0; i < 8; ++i) {
        QList<int> glyphs;
        const bool covered = transforms.GetGlyphs(i, glyphs);
        QStringList numbers;
        for (int glyph : glyphs)
            numbers << QString::number(glyph);
        seen << (covered ? numbers.join(QLatin1Char('+')) : QStringLiteral("-"))
                    + (transforms.IsClusterTail(i) ? QStringLiteral("~") : QString());
    }
    // Character 2 and 7 are covered by none; 3 is drawn by two glyphs; 6 is
    // the rest of the ligature at 5.
    QCOMPARE(seen, QStringList({"7", "8", "-", "20+21", "-", "30", "~", "-"}));
    // Glyph count and glyph text run over all elements in order: 2 + 2 + 1 = 5 glyphs.
    QCOMPARE(transforms.GetGlyphCount(), 5);
    QCOMPARE(transforms.GetGlyphText(), QStringLiteral("7 8 20 21 30"));
}

// Objects with an element per character are looked up through an index;
// overlapping, empty and far-reaching elements answer as the first element
// in document order that covers the character, as without it.
void TestOfdTextCode::preparedLookupsAnswerAsTheWalk()
{
    // The set mixes overlaps: characters 2 and 3 fall in the first two elements, and 21 falls in
    // both of the last two. It also has a GlyphCount of 0, a CodeCount close to the largest int, a
    // start near 2e9 whose end would not fit in an int, and an element with no CodePosition.
    const QStringList elements = {
        "CodePosition=\"0\" CodeCount=\"3\" GlyphCount=\"3\"><ofd:Glyphs>1 2 3</ofd:Glyphs>",
        "CodePosition=\"2\" CodeCount=\"4\" GlyphCount=\"1\"><ofd:Glyphs>9</ofd:Glyphs>",
        "CodePosition=\"7\" CodeCount=\"1\" GlyphCount=\"0\"><ofd:Glyphs>5</ofd:Glyphs>",
        "CodePosition=\"7\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>11 12</ofd:Glyphs>",
        "CodePosition=\"10\" CodeCount=\"2147483000\" GlyphCount=\"1\"><ofd:Glyphs>40</ofd:Glyphs>",
        "CodePosition=\"12\" CodeCount=\"1\" GlyphCount=\"1\"><ofd:Glyphs>41</ofd:Glyphs>",
        "CodePosition=\"2000000000\" CodeCount=\"2000000000\" GlyphCount=\"1\"><ofd:Glyphs>42</ofd:Glyphs>",
        "GlyphCount=\"2\"><ofd:Glyphs>50 51</ofd:Glyphs>",
        "CodePosition=\"20\" CodeCount=\"3\" GlyphCount=\"3\"><ofd:Glyphs>60 61 62</ofd:Glyphs>",
        "CodePosition=\"21\" CodeCount=\"1\" GlyphCount=\"1\"><ofd:Glyphs>70</ofd:Glyphs>",
    };
    OfdTypeCGTransformManage walked;
    OfdTypeCGTransformManage indexed;
    for (const QString& attrs : elements) {
        const QString xml = QStringLiteral("<ofd:CGTransform %1</ofd:CGTransform>").arg(attrs);
        walked.ParseXml(element(xml));
        indexed.ParseXml(element(xml));
    }
    // The loop runs to 40, past the 30 given here, so the two copies are also compared beyond that
    // number.
    indexed.PrepareLookup(30);
    for (int i = 0; i < 40; ++i) {
        QList<int> a, b;
        // The coverage result, the glyph list, the cluster tail flag and the glyph index must all
        // match the copy without an index.
        QCOMPARE(indexed.GetGlyphs(i, b), walked.GetGlyphs(i, a));
        QCOMPARE(b, a);
        QCOMPARE(indexed.IsClusterTail(i), walked.IsClusterTail(i));
        QCOMPARE(indexed.GetGlyphIndex(i), walked.GetGlyphIndex(i));
    }
}

void TestOfdTextCode::ligaturePositions_data()
{
    QTest::addColumn<QString>("deltaX");
    QTest::addColumn<QList<double> >("expected");
    // "Heaffix": "fi" at 4 and 5 is one glyph.
    // One offset per glyph (what converters write): the run takes one step.
    QTest::newRow("offsets per run") << "1 2 3 4 5" << QList<double>({0, 1, 3, 6, 10, 10, 15});
    // One offset per character: every character keeps its own.
    QTest::newRow("offsets per character") << "1 2 3 4 5 6" << QList<double>({0, 1, 3, 6, 10, 15, 21});
    // A single offset repeats, and the ligature's second character again takes no step: 0 2 4 6 8
    // 8 10. The rows show that five offsets step per glyph and six step per character.
    QTest::newRow("one repeated offset") << "2" << QList<double>({0, 2, 4, 6, 8, 8, 10});
}

void TestOfdTextCode::ligaturePositions()
{
    QFETCH(QString, deltaX);
    QFETCH(QList<double>, expected);
    OfdTypeCGTransformManage transforms;
    // Characters 4 and 5 of Heaffix, the fi, are drawn by the single glyph 191.
    transforms.ParseXml(element("<ofd:CGTransform CodePosition=\"4\" CodeCount=\"2\" GlyphCount=\"1\">"
                                "<ofd:Glyphs>191</ofd:Glyphs></ofd:CGTransform>"));
    OfdTypeTextCodeManage codes;
    codes.ParseXml(element(QStringLiteral("<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"%1\">Heaffix</ofd:TextCode>")
                               .arg(deltaX)));
    QVector<QPointF> positions;
    codes.GetCharPositions(&transforms, positions);
    QList<double> xs;
    for (const QPointF& point : positions) {
        xs << point.x();
        QCOMPARE(point.y(), 5.0);
    }
    QCOMPARE(xs, expected);

    // Without CGTransforms every character steps.
    codes.GetCharPositions(nullptr, positions);
    QCOMPARE(positions.size(), 7);
    // Without the transforms, i at 5 steps past f at 4.
    QVERIFY(positions[5].x() > positions[4].x());
}

void TestOfdTextCode::runCharactersFindTheirGlyphs_data()
{
    // Glyphs named by the characters they stand for; "fi" is one glyph.
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("glyphs");
    QTest::addColumn<bool>("mapped");
    // Each character's first glyph.
    QTest::addColumn<QList<int> >("firsts");
    QTest::newRow("ligature") << "Efficient" << "E f fi c i e n t" << true
                              << QList<int>({0, 1, 2, 2, 3, 4, 5, 6, 7});
    QTest::newRow("ligature first") << "fix" << "fi x" << true << QList<int>({0, 0, 1});
    QTest::newRow("character of two glyphs") << "a#b" << "a N o b" << true << QList<int>({0, 1, 3});
    QTest::newRow("glyph of its own for one character") << "abc" << "a B c d" << true << QList<int>({0, 1, 2});
    QTest::newRow("glyphs past the characters") << "ab" << "a b x y" << true << QList<int>({0, 1});
    QTest::newRow("characters past the glyphs") << "abcd" << "a b" << true << QList<int>({0, 1, 1, 1});
    // Without a character map the characters share the glyphs evenly.
    QTest::newRow("no character map") << "Efficient" << "E f fi c i e n t" << false
                                      << QList<int>({0, 0, 1, 2, 3, 4, 5, 6, 7});
    QTest::newRow("no character map, two glyphs") << "a#b" << "a N o b" << false << QList<int>({0, 1, 2});
}

void TestOfdTextCode::runCharactersFindTheirGlyphs()
{
    QFETCH(QString, characters);
    QFETCH(QString, glyphs);
    QFETCH(bool, mapped);
    QFETCH(QList<int>, firsts);
    // A glyph index per glyph name; the map gives a character the glyph of
    // its own name.
    QStringList names = glyphs.split(QLatin1Char(' '));
    QStringList indices;
    for (int g = 0; g < names.size(); ++g)
        indices << QString::number(100 + names.indexOf(names.at(g)));
    OfdTypeCGTransform run;
    run.ParseXml(element(QStringLiteral("<ofd:CGTransform CodeCount=\"%1\" GlyphCount=\"%2\">"
                                        "<ofd:Glyphs>%3</ofd:Glyphs></ofd:CGTransform>")
                             .arg(characters.size())
                             .arg(names.size())
                             .arg(indices.join(QLatin1Char(' ')))));
    // A character gets the glyph whose name is that single character, or -1 if there is none. A
    // name of two letters such as fi is never found this way, which is what leaves it to act as a
    // ligature.
    const std::function<int(uint)> glyphOf = [&names](uint ucs4) {
        const int at = names.indexOf(QString(QChar(ucs4)));
        return at < 0 ? -1 : 100 + at;
    };
    // An empty std::function means no character map. The characters then share the glyphs evenly:
    // nine characters over eight glyphs give 0 0 1 2 3 4 5 6 7.
    const QVector<int> found = run.FirstGlyphs(characters, mapped ? glyphOf : std::function<int(uint)>());
    QCOMPARE(found.toList(), firsts);

    // Every glyph is drawn for some character, each character by one at
    // least, and a ligature's characters take their parts of it.
    OfdGlyphRunLayout layout;
    layout.firstGlyphs = found;
    int drawn = 0;
    for (int k = 0; k < characters.size(); ++k) {
        int first = 0, end = 0, share = 0, sharers = 0;
        // Character k gets its glyph range from first up to end. share is its place among the
        // characters with the same first glyph, and sharers is how many such characters there are.
        // first is held to the last glyph, so characters past the glyphs still draw one.
        layout.GlyphsOf(k, names.size(), first, end, share, sharers);
        QVERIFY(end > first);
        QCOMPARE(first, qMin(firsts.at(k), names.size() - 1));
        QCOMPARE(share, int(std::count(firsts.begin(), firsts.begin() + k, firsts.at(k))));
        QCOMPARE(sharers, int(std::count(firsts.begin(), firsts.end(), firsts.at(k))));
        // Only the first sharer counts its range, so each glyph is counted once and the total must
        // equal the number of glyphs.
        if (share == 0)
            drawn += end - first;
    }
    QCOMPARE(drawn, names.size());
}

void TestOfdTextCode::lineLayoutIsNotText_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("text");
    // Text with a line break is read as layout. The break and the white space around it are
    // dropped at either end and become one space inside. Text without a break keeps its spaces
    // exactly.
    QTest::newRow("line break before") << "\r\n\t\tHello" << "Hello";
    QTest::newRow("line break after") << "Hello\n    " << "Hello";
    QTest::newRow("line break inside") << "OFD\n        Reader" << "OFD Reader";
    QTest::newRow("spaces are text") << " a  b " << " a  b ";
    QTest::newRow("only a space") << " " << " ";
}

void TestOfdTextCode::lineLayoutIsNotText()
{
    QFETCH(QString, written);
    QFETCH(QString, text);
    // The node is built directly rather than parsed, so its text reaches ParseXml exactly as
    // written.
    QSharedPointer<XmlNode> node = XmlNode::Create(QStringLiteral("TextCode"));
    node->SetText(written);
    OfdTypeTextCode code;
    code.ParseXml(node);
    QCOMPARE(code.GetText(), text);
}

// The slots run without any application object.
QTEST_APPLESS_MAIN(TestOfdTextCode)
#include "tst_ofdtextcode.moc"
