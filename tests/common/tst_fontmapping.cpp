/*
 * Checks the font mapping once FontMapping::Install has run. Windows and PostScript font names
 * must resolve to the expected installed faces, Han text must fall back to a Simplified Chinese
 * face, styled names must split into family, bold and italic, and symbol-font codes must map to
 * Unicode signs that some installed font can draw. Every check that builds a QFont goes through
 * Qt's matching, so the expected results depend on the Noto CJK SC, AR PL UKai CN and Liberation
 * faces being installed. initTestCase runs before every row, so each QFont in the slots sees the
 * mapping.
 */
#include "common/fontmapping.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtTest>

namespace {

// The regional variants of the CJK faces that are not Simplified Chinese.
const QRegularExpression OtherRegion(QStringLiteral("\\b(JP|KR|TC|HK)\\b"));

// Both conditions must hold: the font database must list Simplified Chinese for the family, and
// the raw font Qt actually picks for it at 20 pixels must have glyphs for the two characters. A
// family that claims the writing system but draws neither character fails.
bool coversChinese(const QString& family)
{
    QFont font(family);
    font.setPixelSize(20);
    const QRawFont raw = QRawFont::fromFont(font);
    return QFontDatabase().writingSystems(family).contains(QFontDatabase::SimplifiedChinese)
           && raw.supportsCharacter(QChar(0x4E2D)) && raw.supportsCharacter(QChar(0x6587));
}

} // namespace

class TestFontMapping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsNamesResolve_data();
    void windowsNamesResolve();
    void hanFallbackIsSimplifiedChinese_data();
    void hanFallbackIsSimplifiedChinese();
    void styledNamesReadAsFamilyAndStyle_data();
    void styledNamesReadAsFamilyAndStyle();
    void symbolFontSigns_data();
    void symbolFontSigns();
};

void TestFontMapping::initTestCase()
{
    FontMapping::Install();
}

void TestFontMapping::windowsNamesResolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("cjk");

    const QString song = QStringLiteral("Noto Serif CJK SC");
    const QString hei = QStringLiteral("Noto Sans CJK SC");
    const QString kai = QStringLiteral("AR PL UKai CN");
    // Each row is named by the font name itself; all the Song and FangSong names go to the serif
    // CJK face.
    for (const char* name : {"宋体", "SimSun", "Simsun", "新宋体", "仿宋", "FangSong", "仿宋_GB2312"})
        QTest::newRow(name) << QString::fromUtf8(name) << song << true;
    for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        QTest::newRow(name) << QString::fromUtf8(name) << hei << true;
    for (const char* name : {"楷体", "KaiTi", "楷体_GB2312"})
        QTest::newRow(name) << QString::fromUtf8(name) << kai << true;
    // The text fallback family must itself be a mapped name and resolve to the serif CJK face.
    QTest::newRow("text fallback") << FontMapping::FallbackFamily() << song << true;
    QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif" << false;
    QTest::newRow("Arial") << "Arial" << "Liberation Sans" << false;
    QTest::newRow("Helvetica") << "Helvetica" << "Liberation Sans" << false;
    QTest::newRow("Calibri") << "Calibri" << "Liberation Sans" << false;
    QTest::newRow("Courier New") << "Courier New" << "Liberation Mono" << false;
    QTest::newRow("Courier") << "Courier" << "Liberation Mono" << false;
}

void TestFontMapping::windowsNamesResolve()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(bool, cjk);
    // The name must appear in the mapping table, not merely happen to resolve to the right face.
    QVERIFY(FontMapping::IsMappedName(name));

    // QFontInfo reports the family that was actually matched, which is what the mapping changes;
    // QFont::family() would just return the name asked for.
    const QString resolved = QFontInfo(QFont(name)).family();
    QCOMPARE(resolved, face);
    // A mapped CJK face must cover Chinese and a Liberation face must not. Every face must also
    // cover Latin, so Latin letters in mixed text can be drawn from the same face.
    QCOMPARE(coversChinese(resolved), cjk);
    QVERIFY(QFontDatabase().writingSystems(resolved).contains(QFontDatabase::Latin));
}

void TestFontMapping::hanFallbackIsSimplifiedChinese_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("Latin face of the table") << "Arial";
    QTest::newRow("installed Latin face") << "DejaVu Serif";
    // A Chinese family name that is not in the table checks the fallback for unknown names.
    QTest::newRow("CJK name outside the table") << QString::fromUtf8("方正姚体");
}

void TestFontMapping::hanFallbackIsSimplifiedChinese()
{
    QFETCH(QString, family);
    QFont font(family);
    font.setPixelSize(24);
    // Laying out one line splits the text into glyph runs, one for each raw font used, so the run
    // that draws Han text shows which face the fallback picked.
    QTextLayout layout(QString::fromUtf8("中文 text"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    bool han = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // Runs without the Han glyph, such as the Latin part of the text, are skipped.
        if (!raw.supportsCharacter(QChar(0x4E2D)))
            continue;
        han = true;
        const QString used = raw.familyName();
        QVERIFY2(!OtherRegion.match(used).hasMatch(), qPrintable(used));
        QVERIFY2(coversChinese(used), qPrintable(used));
    }
    // At least one run must draw the Chinese characters; otherwise the loop above would pass
    // without checking anything.
    QVERIFY(han);
}

void TestFontMapping::styledNamesReadAsFamilyAndStyle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The installed face the family and style are drawn in; empty for a
    // name left as it is.
    QTest::addColumn<QString>("face");

    const QString serif = QStringLiteral("Liberation Serif");
    const QString sans = QStringLiteral("Liberation Sans");
    const QString hei = QStringLiteral("Noto Sans CJK SC");
    // As the rows show, "PSMT" and "MT" endings and the parts after a hyphen, comma or space are
    // read as style. "Roman", "Regular" and "Light" set neither bold nor italic, and "Oblique"
    // counts as italic.
    QTest::newRow("PostScript name") << "TimesNewRomanPSMT" << "Times New Roman" << false << false << serif;
    QTest::newRow("PostScript bold italic") << "TimesNewRomanPS-BoldItalicMT" << "Times New Roman" << true << true
                                            << serif;
    QTest::newRow("PostScript italic") << "TimesNewRomanPS-ItalicMT" << "Times New Roman" << false << true << serif;
    QTest::newRow("style after a space") << "Times New Roman Italic" << "Times New Roman" << false << true << serif;
    QTest::newRow("two style words") << "Times New Roman Bold Italic" << "Times New Roman" << true << true << serif;
    QTest::newRow("Arial Bold") << "Arial Bold" << "Arial" << true << false << sans;
    QTest::newRow("Arial-BoldMT") << "Arial-BoldMT" << "Arial" << true << false << sans;
    QTest::newRow("ArialMT") << "ArialMT" << "Arial" << false << false << sans;
    QTest::newRow("style after a comma, any case") << "Arial,italic" << "Arial" << false << true << sans;
    QTest::newRow("-BoldItalic") << "Arial-BoldItalic" << "Arial" << true << true << sans;
    QTest::newRow("-Regular") << "Arial-Regular" << "Arial" << false << false << sans;
    QTest::newRow("-Light") << "Calibri-Light" << "Calibri" << false << false << sans;
    // Only "Bold" is a style word here. "Narrow" stays in the family, which resolves to the narrow
    // Liberation face.
    QTest::newRow("family of two words") << "Arial Narrow Bold" << "Arial Narrow" << true << false
                                         << "Liberation Sans Narrow";
    QTest::newRow("Courier New") << "CourierNewPSMT" << "Courier New" << false << false << "Liberation Mono";
    QTest::newRow("standard PostScript name") << "Times-Roman" << "Times" << false << false << serif;
    QTest::newRow("oblique") << "Helvetica-Oblique" << "Helvetica" << false << true << sans;
    QTest::newRow("微软雅黑,Bold") << QString::fromUtf8("微软雅黑,Bold") << QString::fromUtf8("微软雅黑") << true
                                 << false << hei;
    QTest::newRow("SimSun Bold") << "SimSun Bold" << "SimSun" << true << false << "Noto Serif CJK SC";
    QTest::newRow("YaHei without spaces") << "MicrosoftYaHei-Bold" << "Microsoft YaHei" << true << false << hei;
    // A subset prefix is dropped only in the form these rows use, six capital letters and a plus.
    // The lowercase "abcdee+" and the five-letter "ABCDE+" names further down stay whole.
    QTest::newRow("subset prefix") << "ABCDEE+KaiTi" << "KaiTi" << false << false << "AR PL UKai CN";
    QTest::newRow("subset prefix and style") << "QWERTY+SimHei,Bold" << "SimHei" << true << false << hei;
    // The style is taken off even when the family is an installed face rather than one from the
    // table.
    QTest::newRow("installed family") << "LiberationSerif-Italic" << serif << false << true << serif;
    // Thousands of style words cost no look-up each.
    const QString manyBolds = QStringLiteral(" Bold").repeated(2000);
    // Two thousand repeats of "Bold" still give plain "Arial" with bold set once, within the same
    // look-up bound as every other row.
    QTest::newRow("2000 style words") << "Arial" + manyBolds << "Arial" << true << false << sans;
    // When no known family is left after the endings come off, the whole name comes back unchanged
    // and unstyled. The empty face means no font is built for the row.
    QTest::newRow("2000 style words, no known family") << "F0" + manyBolds << "F0" + manyBolds << false << false
                                                        << "";

    // Known as they stand, or with no known family in them: as they are.
    for (const char* name : {"Times New Roman", "SimSun-ExtB", "Noto Serif CJK SC", "Arial Black",
                             "MinionPro-Regular", "FZHTJW--GB1-0", "abcdee+KaiTi", "ABCDE+KaiTi", "Bold",
                             "-Italic", "MT", ""})
        QTest::newRow(name) << name << name << false << false << "";
}

void TestFontMapping::styledNamesReadAsFamilyAndStyle()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, face);

    // The counter is read just before the call, so the bound counts this call alone, whatever
    // earlier rows did.
    const int lookUps = FontMapping::GetLookUpCount();
    const FontMapping::NamedFace read = FontMapping::ReadFaceName(name);
    // The whole name and the one left without endings at most.
    QVERIFY(FontMapping::GetLookUpCount() - lookUps <= 2);
    QCOMPARE(read.family, family);
    QCOMPARE(read.bold, bold);
    QCOMPARE(read.italic, italic);
    if (face.isEmpty())
        return;

    // The family read from the name, with its flags, must match the expected installed face, and
    // the matched font must report the same bold and italic.
    QFont font(read.family);
    font.setPixelSize(20);
    font.setBold(read.bold);
    font.setItalic(read.italic);
    const QFontInfo info(font);
    QCOMPARE(info.family(), face);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

void TestFontMapping::symbolFontSigns_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("sign");

    // The codes lie in the 0xF0xx private-use range and map to ordinary Unicode signs; a row whose
    // sign equals its code expects no change.
    QTest::newRow("Wingdings round bullet") << "Wingdings" << 0xF06Cu << 0x25CFu;
    QTest::newRow("Wingdings square bullet") << "Wingdings" << 0xF0A7u << 0x25AAu;
    QTest::newRow("Wingdings arrowhead") << "Wingdings" << 0xF0D8u << 0x27A2u;
    QTest::newRow("Wingdings check mark") << "Wingdings" << 0xF0FCu << 0x2713u;
    QTest::newRow("Wingdings checked box") << "Wingdings" << 0xF0FEu << 0x2611u;
    QTest::newRow("family in another case") << "WINGDINGS" << 0xF06Eu << 0x25A0u;
    QTest::newRow("Symbol bullet") << "Symbol" << 0xF0B7u << 0x2022u;
    QTest::newRow("Symbol alpha") << "Symbol" << 0xF061u << 0x03B1u;
    // These codes come back unchanged: a code the table has no sign for, a code outside 0xF0xx, a
    // code in any other family, and a code in Wingdings 2, whose layout is different.
    QTest::newRow("a Wingdings picture without an equivalent") << "Wingdings" << 0xF0B7u << 0xF0B7u;
    QTest::newRow("outside the private-use block") << "Wingdings" << 0x6Cu << 0x6Cu;
    QTest::newRow("another font") << "Arial" << 0xF06Cu << 0xF06Cu;
    QTest::newRow("Wingdings 2 is another layout") << "Wingdings 2" << 0xF06Cu << 0xF06Cu;
}

void TestFontMapping::symbolFontSigns()
{
    QFETCH(QString, family);
    QFETCH(uint, code);
    QFETCH(uint, sign);
    QCOMPARE(FontMapping::SymbolCharacter(family, code), sign);
    // An unchanged code needs no further check, and its family need not be a symbol family.
    if (sign == code)
        return;
    // A changed code implies that the family is known as a symbol family.
    QVERIFY(FontMapping::IsSymbolFamily(family));
    // What the sign is drawn in here has a glyph for it: no box.
    QFont font(family);
    font.setPixelSize(24);
    // QChar(ushort(sign)) holds only 16 bits; every sign in these rows fits.
    QTextLayout layout(QString(QChar(ushort(sign))), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    // Every run, not just one, must have the glyph, so a row fails if any part falls back to a
    // font that would draw a box.
    for (const QGlyphRun& run : runs)
        QVERIFY2(run.rawFont().supportsCharacter(sign), qPrintable(run.rawFont().familyName()));
}

QTEST_MAIN(TestFontMapping)
#include "tst_fontmapping.moc"
