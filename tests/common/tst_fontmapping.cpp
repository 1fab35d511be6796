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
    for (const char* name : {"宋体", "SimSun", "Simsun", "新宋体", "仿宋", "FangSong", "仿宋_GB2312"})
        QTest::newRow(name) << QString::fromUtf8(name) << song << true;
    for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        QTest::newRow(name) << QString::fromUtf8(name) << hei << true;
    for (const char* name : {"楷体", "KaiTi", "楷体_GB2312"})
        QTest::newRow(name) << QString::fromUtf8(name) << kai << true;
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
    QVERIFY(FontMapping::IsMappedName(name));

    const QString resolved = QFontInfo(QFont(name)).family();
    QCOMPARE(resolved, face);
    QCOMPARE(coversChinese(resolved), cjk);
    QVERIFY(QFontDatabase().writingSystems(resolved).contains(QFontDatabase::Latin));
}

void TestFontMapping::hanFallbackIsSimplifiedChinese_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("Latin face of the table") << "Arial";
    QTest::newRow("installed Latin face") << "DejaVu Serif";
    QTest::newRow("CJK name outside the table") << QString::fromUtf8("方正姚体");
}

void TestFontMapping::hanFallbackIsSimplifiedChinese()
{
    QFETCH(QString, family);
    QFont font(family);
    font.setPixelSize(24);
    QTextLayout layout(QString::fromUtf8("中文 text"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    bool han = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.supportsCharacter(QChar(0x4E2D)))
            continue;
        han = true;
        const QString used = raw.familyName();
        QVERIFY2(!OtherRegion.match(used).hasMatch(), qPrintable(used));
        QVERIFY2(coversChinese(used), qPrintable(used));
    }
    QVERIFY(han);
}

void TestFontMapping::symbolFontSigns_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("sign");

    QTest::newRow("Wingdings round bullet") << "Wingdings" << 0xF06Cu << 0x25CFu;
    QTest::newRow("Wingdings square bullet") << "Wingdings" << 0xF0A7u << 0x25AAu;
    QTest::newRow("Wingdings arrowhead") << "Wingdings" << 0xF0D8u << 0x27A2u;
    QTest::newRow("Wingdings check mark") << "Wingdings" << 0xF0FCu << 0x2713u;
    QTest::newRow("Wingdings checked box") << "Wingdings" << 0xF0FEu << 0x2611u;
    QTest::newRow("family in another case") << "WINGDINGS" << 0xF06Eu << 0x25A0u;
    QTest::newRow("Symbol bullet") << "Symbol" << 0xF0B7u << 0x2022u;
    QTest::newRow("Symbol alpha") << "Symbol" << 0xF061u << 0x03B1u;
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
    if (sign == code)
        return;
    QVERIFY(FontMapping::IsSymbolFamily(family));
    // What the sign is drawn in here has a glyph for it: no box.
    QFont font(family);
    font.setPixelSize(24);
    QTextLayout layout(QString(QChar(ushort(sign))), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs)
        QVERIFY2(run.rawFont().supportsCharacter(sign), qPrintable(run.rawFont().familyName()));
}

QTEST_MAIN(TestFontMapping)
#include "tst_fontmapping.moc"
