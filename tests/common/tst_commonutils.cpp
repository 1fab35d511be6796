/*
 * Tests helpers from CommonUtils, IconHelper and AppResources: picking a free file name in a
 * folder, filling a skin style-sheet template from one colour, a file's MD5, the text and UUID
 * helpers, cutting an image to a mask's shape, and loading the icon font from resources. Each test
 * builds its own input in temporary folders, local widgets or painted images.
 */
#include "common/appresources.h"
#include "common/commonutils.h"
#include "common/iconhelper.h"
#include "common/qthelper.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class TestCommonUtils : public QObject
{
    Q_OBJECT

private slots:
    void freeFileName_data();
    void freeFileName();
    void skinStyleSheetFillsColours_data();
    void skinStyleSheetFillsColours();
    void skinStyleSheetAppendsOrReplaces();
    void fileDigestAndText();
    void roundImageKeepsSourceWhereMaskIsOpaque();
    void iconFontComesFromResources();
};

void TestCommonUtils::freeFileName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The free name is the folder path plus "/" plus the name, with "(n)" put before the last
    // extension, where n counts up from 1.
    QTest::newRow("free") << QStringList() << "a.pdf" << "a.pdf";
    QTest::newRow("taken once") << QStringList({"a.pdf"}) << "a.pdf" << "a(1).pdf";
    QTest::newRow("taken twice") << QStringList({"a.pdf", "a(1).pdf"}) << "a.pdf" << "a(2).pdf";
    QTest::newRow("no extension") << QStringList({"name", "name(1)"}) << "name" << "name(2)";
    QTest::newRow("last extension only") << QStringList({"x.tar.gz"}) << "x.tar.gz" << "x.tar(1).gz";
    QTest::newRow("case-sensitive") << QStringList({"A.pdf"}) << "a.pdf" << "a.pdf";
    // A name with a leading dot still splits at its last dot, so ".cfg.txt" becomes ".cfg(1).txt".
    QTest::newRow("hidden file is taken") << QStringList({".cfg.txt"}) << ".cfg.txt" << ".cfg(1).txt";
    QStringList all({"b.ofd"});
    // With b.ofd and b(1) to b(198) taken, b(199) is still offered; once b(199) is taken too, the
    // search gives up and returns an empty name.
    for (int i = 1; i <= 198; ++i)
        all << QStringLiteral("b(%1).ofd").arg(i);
    QTest::newRow("last try is free") << all << "b.ofd" << "b(199).ofd";
    all << QStringLiteral("b(199).ofd");
    QTest::newRow("all taken gives no name") << all << "b.ofd" << QString();
}

void TestCommonUtils::freeFileName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& file : existing)
        QVERIFY(QtHelper::FileWriteAllByte(dir.filePath(file), "x"));
    const QString result = CommonUtils::replaceNoExistFileName(dir.path(), name);
    if (expected.isEmpty()) {
        QVERIFY(result.isEmpty());
    } else {
        QCOMPARE(result, dir.path() + QStringLiteral("/") + expected);
        // The path handed back must not exist yet.
        QVERIFY(!QFile::exists(result));
    }
}

void TestCommonUtils::skinStyleSheetFillsColours_data()
{
    QTest::addColumn<QColor>("skin");
    QTest::addColumn<QColor>("light1");
    QTest::addColumn<QColor>("light2");
    QTest::addColumn<QColor>("light3");

    // The three button colours keep the skin's hue. light1 is saturation −20 and value +30, light2
    // is saturation −40 and value +30, and light3 is saturation −40 and value +60. Value is capped
    // at 255 and saturation floored at 0, so value 240 gives 255 for all three and saturation 10
    // gives 0.
    QTest::newRow("value 240 tops out at 255")
        << QColor::fromHsv(200, 100, 240) << QColor::fromHsv(200, 80, 255)
        << QColor::fromHsv(200, 60, 255) << QColor::fromHsv(200, 60, 255);
    QTest::newRow("mid colour")
        << QColor::fromHsv(120, 200, 100) << QColor::fromHsv(120, 180, 130)
        << QColor::fromHsv(120, 160, 130) << QColor::fromHsv(120, 160, 160);
    QTest::newRow("low saturation goes grey")
        << QColor::fromHsv(30, 10, 100) << QColor::fromHsv(30, 0, 130)
        << QColor::fromHsv(30, 0, 130) << QColor::fromHsv(30, 0, 160);
}

void TestCommonUtils::skinStyleSheetFillsColours()
{
    QFETCH(QColor, skin);
    QFETCH(QColor, light1);
    QFETCH(QColor, light2);
    QFETCH(QColor, light3);

    QWidget widget;
    CommonUtils::loadStyleSheet(&widget, QStringLiteral("CommonWindow"), skin, false);
    const QString sheet = widget.styleSheet();
    // No '%' left means every placeholder in the template was filled.
    QVERIFY(!sheet.contains(QLatin1Char('%')));
    QVERIFY(sheet.contains(QStringLiteral("background: rgb(%1, %2, %3);")
                               .arg(skin.red()).arg(skin.green()).arg(skin.blue())));
    QVERIFY(sheet.contains(QStringLiteral("QPushButton:hover {\n    background: ") + light1.name()));
    QVERIFY(sheet.contains(QStringLiteral("QPushButton:pressed {\n    background: ") + light2.name()));
    QVERIFY(sheet.contains(QStringLiteral("QPushButton:checked {\n    background: ") + light3.name()));
    // The border uses the skin in #rrggbb form, while the background above uses rgb().
    QVERIFY(sheet.contains(QStringLiteral("border: 1px solid ") + skin.name()));
}

void TestCommonUtils::skinStyleSheetAppendsOrReplaces()
{
    const QString own = QStringLiteral("QLabel { color: red; }");
    QWidget widget;
    widget.setStyleSheet(own);
    // A template that does not exist leaves the widget's own sheet untouched.
    CommonUtils::loadStyleSheet(&widget, QStringLiteral("no-such-template"), Qt::red, false);
    QCOMPARE(widget.styleSheet(), own);

    // A last argument of true appends the template after the existing sheet; false, below,
    // replaces the sheet.
    CommonUtils::loadStyleSheet(&widget, QStringLiteral("TabButton"), Qt::red, true);
    QVERIFY(widget.styleSheet().startsWith(own));
    QVERIFY(widget.styleSheet().size() > own.size());

    CommonUtils::loadStyleSheet(&widget, QStringLiteral("TabButton"), Qt::red, false);
    QVERIFY(!widget.styleSheet().contains(own));
}

void TestCommonUtils::fileDigestAndText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("abc.txt"));
    QVERIFY(QtHelper::FileWriteAllByte(path, "abc"));
    // The digest is upper-case hex, and a missing file gives an empty string.
    QCOMPARE(CommonUtils::getFileMD5(path), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    QCOMPARE(CommonUtils::getFileMD5(dir.filePath(QStringLiteral("missing"))), QString());

    QString withNul = QStringLiteral("中文");
    withNul.append(QChar(0)).append(QStringLiteral("tail"));
    // The text is cut at the first NUL character.
    QCOMPARE(CommonUtils::strToUtf8Unicode(withNul), QStringLiteral("中文"));

    const QString uuid = CommonUtils::getUuid();
    // 36 characters in lower case, with no braces around them.
    QCOMPARE(uuid.size(), 36);
    QCOMPARE(uuid, uuid.toLower());
    QVERIFY(!uuid.contains(QLatin1Char('{')));
}

void TestCommonUtils::roundImageKeepsSourceWhereMaskIsOpaque()
{
    QPixmap source(20, 20);
    source.fill(Qt::red);
    QImage maskImage(10, 10, QImage::Format_ARGB32);
    maskImage.fill(Qt::transparent);
    QPainter painter(&maskImage);
    // The mask is opaque on its left half and transparent on its right half, and it is smaller
    // than the 20×20 red source.
    painter.fillRect(0, 0, 5, 10, Qt::black);
    painter.end();
    const QPixmap mask = QPixmap::fromImage(maskImage);

    // A size of 0×0 gives the mask's own size: red shows where the mask is opaque (x=2) and
    // nothing shows where it is clear (x=8).
    const QImage natural = CommonUtils::getRoundImage(source, mask, QSize(0, 0)).toImage();
    QCOMPARE(natural.size(), QSize(10, 10));
    QCOMPARE(natural.pixelColor(2, 5), QColor(Qt::red));
    QCOMPARE(natural.pixelColor(8, 5).alpha(), 0);

    // At 40×40 the mask's left half still decides, so x=5 is red and x=35 is clear.
    const QImage scaled = CommonUtils::getRoundImage(source, mask, QSize(40, 40)).toImage();
    QCOMPARE(scaled.size(), QSize(40, 40));
    QCOMPARE(scaled.pixelColor(5, 30), QColor(Qt::red));
    QCOMPARE(scaled.pixelColor(35, 30).alpha(), 0);
}

void TestCommonUtils::iconFontComesFromResources()
{
    // Init registers the resources, so the font's ":/" path can be read.
    AppResources::Init();
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral(":/res/pdf/Font/fontawesome-webfont.ttf"));
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList({"FontAwesome"}));

    IconHelper* helper = IconHelper::Instance();
    QVERIFY(helper);
    QCOMPARE(helper->iconFont.family(), QStringLiteral("FontAwesome"));

    QLabel label;
    // setIcon puts the glyph in as the label's text and sets the font's pixel size.
    helper->setIcon(&label, QChar(0xf00d), 18);
    QCOMPARE(label.text(), QString(QChar(0xf00d)));
    QCOMPARE(label.font().pixelSize(), 18);

    // The "times" glyph fills the middle of its pixmap and leaves the
    // corners clear.
    const QImage image = helper->getPixmap(Qt::black, QChar(0xf00d), 20, 24, 24, Qt::AlignCenter)
                             .toImage();
    QCOMPARE(image.size(), QSize(24, 24));
    QVERIFY(image.pixelColor(12, 12).alpha() > 128);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

QTEST_MAIN(TestCommonUtils)
#include "tst_commonutils.moc"
