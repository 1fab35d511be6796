/*
 * Checks values shared by the whole process. AppParam's page padding colour and cursors are
 * checked before and after AppParam::Init, ViewConfig must size a toolbar button to its font and
 * text, and AppLog must start its file afresh and append one timestamped line per call.
 * initTestCase turns on test mode and sets the application names before any path is taken, so the
 * log goes to a test location. Qt runs the slots in the order they are declared, so the first
 * check runs before anything in this process has called Init.
 */
#include "common/applog.h"
#include "common/appparam.h"
#include "common/qthelper.h"
#include "common/viewconfig.h"

#include <QToolButton>
#include <QtTest>

class TestProcessValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cursorsAndColourBeforeAndAfterInit();
    void toolbarButtonIsSizedToItsText();
    void logStartsAfreshAndAppendsLines();
};

void TestProcessValues::initTestCase()
{
    // Test mode moves the standard locations to test folders, so the log written below does not
    // touch the user's real files.
    QStandardPaths::setTestModeEnabled(true);
    QtHelper::SetApplicationNames();
}

void TestProcessValues::cursorsAndColourBeforeAndAfterInit()
{
    // The colour stays invalid until Init runs, so this line relies on nothing earlier having
    // called it.
    QVERIFY(!AppParam::PagePaddingColor.isValid());
    AppParam::Init();
    QCOMPARE(AppParam::PagePaddingColor, QColor(226, 226, 226));
    QCOMPARE(AppParam::CursorHand.shape(), Qt::ClosedHandCursor);
    QCOMPARE(AppParam::CursorText.shape(), Qt::ArrowCursor);
    QCOMPARE(AppParam::CursorAnnot.shape(), Qt::CrossCursor);
    QCOMPARE(AppParam::CursorLinkAction.shape(), Qt::PointingHandCursor);
    QCOMPARE(AppParam::DiscretePagePadding, 60);
}

void TestProcessValues::toolbarButtonIsSizedToItsText()
{
    QToolButton empty;
    ViewConfig::SetToolbarFont(&empty);
    // An empty button is 12 wide with an 8-point font. Given text, it grows wider, and its height
    // is the font's line height plus 44.
    QCOMPARE(empty.width(), 12);
    QCOMPARE(empty.font().pointSize(), 8);
    QToolButton named;
    named.setText(QStringLiteral("打开"));
    ViewConfig::SetToolbarFont(&named);
    QVERIFY(named.width() > 12);
    QCOMPARE(named.height(), QFontMetrics(named.font()).height() + 44);
}

void TestProcessValues::logStartsAfreshAndAppendsLines()
{
    const QString path = AppLog::LogFilePath();
    // The file is filled with an old line first, to show that the first Log of the process
    // replaces the file rather than appending to it.
    QVERIFY(QtHelper::FileWriteAllByte(path, "left over from the last run\r\n"));
    AppLog::Log(QStringLiteral("start"));
    AppLog::Log(QStringLiteral("第二行"));
    const QString text = QtHelper::GetFileAllText(path);
    // Lines end in CRLF, and SkipEmptyParts drops the empty piece after the last break. So two
    // lines mean the old line is gone and each call added exactly one.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("start ")));
    // Each line is the message, a space, and a timestamp in yyyy-MM-dd HH:mm:ss form.
    QVERIFY(QRegularExpression(QStringLiteral("^第二行 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(lines[1]).hasMatch());
}

QTEST_MAIN(TestProcessValues)
#include "tst_processvalues.moc"
