// The seal selection dialog: the configurations each way of placing a seal
// makes, its seal list and picture, and group ids that never repeat.

#include "sign/ofdsignbase.h"
#include "sign/ofdsignmock.h"
#include "sign/oessealinfo.h"
#include "view/formsealselect.h"
#include "view/viewmessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QtTest>

namespace {

// "type page group-letter link", the group ids named A, B, ... in order of
// appearance ("-" for none).
QStringList Describe(const QList<QSharedPointer<OES_SealConfig> >& configs)
{
    // Group ids are collected in the order they are first seen, so a group's letter is its index
    // in this list: ids x, x, y come out as A, A, B.
    QStringList groups;
    QStringList lines;
    for (const QSharedPointer<OES_SealConfig>& config : configs) {
        const OES_SealPosition& position = *config->position;
        QString group = QStringLiteral("-");
        // A position with an empty group id keeps "-".
        if (!position.groupId.isEmpty()) {
            if (!groups.contains(position.groupId))
                groups << position.groupId;
            // For example, an id that sits second in groups gives 'A' + 1, which is 'B'.
            group = QString(QChar('A' + groups.indexOf(position.groupId)));
        }
        // The search text is added only when it is non-empty, with a leading space, so "0 2 -
        // unlinked" has no trailing space while a keyword row ends in " 合同".
        lines << QStringLiteral("%1 %2 %3 %4%5")
                     .arg(position.type)
                     .arg(position.page)
                     .arg(group)
                     .arg(position.link ? QStringLiteral("linked") : QStringLiteral("unlinked"))
                     .arg(position.searchText.isEmpty() ? QString() : QLatin1Char(' ') + position.searchText);
    }
    return lines;
}

} // namespace

// The hooks installed in initTestCase fill messages and read initError, so these two fields are
// shared between the hooks and the tests.
class TestFormSealSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void configurations_data();
    void configurations();
    void sealListAndPicture();
    void groupIdsNeverRepeat();
    void signerThatCannotStart();

private:
    // Every message shown through ViewMessage while the hook is installed, as "title:text".
    QStringList messages;
    // While this is non-empty, the signer factory builds a FailingSigner with this text as its
    // reason. Otherwise it builds a plain OfdSignMock.
    QString initError;
};

namespace {

// A signer whose Init always fails, handing back the reason given at construction.
class FailingSigner : public OfdSignMock
{
public:
    explicit FailingSigner(const QString& error) : reason(error) {}
    bool Init(QString& error) override
    {
        error = reason;
        return false;
    }
    QString reason;
};

} // namespace

void TestFormSealSelect::initTestCase()
{
    // The hook records each message as "title:text" instead of showing it, ignores the flag and
    // returns false.
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    // The factory reads initError when it is called, not when it is installed, so a test must set
    // the field before it builds a dialog.
    OfdSignManage::SetSignerFactory([this]() -> QSharedPointer<OfdSignBase> {
        if (!initError.isEmpty())
            return QSharedPointer<FailingSigner>::create(initError);
        return QSharedPointer<OfdSignMock>::create();
    });
}

void TestFormSealSelect::cleanupTestCase()
{
    // Default-constructed factory and hook replace the lambdas, which capture this.
    OfdSignManage::SetSignerFactory(OfdSignManage::Factory());
    ViewMessage::SetHook(ViewMessage::Hook());
}

void TestFormSealSelect::configurations_data()
{
    // In the string columns, "(off)" means the matching checkbox stays unticked. The riding column
    // holds the objectName of the radio to check, and singlePage is 1-based.
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("singlePage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("riding");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("configs");
    const QString none = QStringLiteral("(off)");
    // The single page gives one unlinked configuration on page 2 with no group. The range 2-3
    // gives two linked configurations that share group A.
    QTest::newRow("single page 2 and the range 2-3 of 5")
        << true << 2 << "2-3" << none << none << QStringList{"0 2 - unlinked", "0 2 A linked", "0 3 A linked"};
    QTest::newRow("a range of one page: unlinked, no group")
        << false << 1 << "4" << none << none << QStringList{"0 4 - unlinked"};
    // The page count is 5, so the range 4-9 stops at page 5.
    QTest::newRow("a range past the last page is clamped") << false << 1 << "4-9" << none << none
                                                           << QStringList{"0 4 A linked", "0 5 A linked"};
    QTest::newRow("an invalid range: nothing") << false << 1 << "abc" << none << none << QStringList();
    // With the empty name, the box is ticked but no radio matches, so none is checked. Type 3 is
    // still produced.
    QTest::newRow("a riding seal without a radio: right") << false << 1 << none << "" << none
                                                           << QStringList{"3 0 A unlinked"};
    QTest::newRow("a riding seal on the top edge") << false << 1 << none << "radioTop" << none
                                                   << QStringList{"2 0 A unlinked"};
    // The spaces around the keyword are dropped. A keyword of only spaces yields nothing.
    QTest::newRow("a keyword") << false << 1 << none << none << " 合同 " << QStringList{"5 0 A unlinked 合同"};
    QTest::newRow("an empty keyword: nothing") << false << 1 << none << none << "  " << QStringList();
    QTest::newRow("nothing ticked") << false << 1 << none << none << none << QStringList();
}

void TestFormSealSelect::configurations()
{
    QFETCH(bool, single);
    QFETCH(int, singlePage);
    QFETCH(QString, range);
    QFETCH(QString, riding);
    QFETCH(QString, keyword);
    QFETCH(QStringList, configs);
    FormSealSelect dialog;
    // The range rows depend on this count of 5. The combo index is the page minus one.
    dialog.SetPageCount(5);
    dialog.findChild<QCheckBox*>("checkSingleSign")->setChecked(single);
    dialog.findChild<QComboBox*>("comboBoxSignPage")->setCurrentIndex(singlePage - 1);
    const QString off = QStringLiteral("(off)");
    // The edit gets its text even when the box is unticked, so "(off)" can sit in an unticked
    // field.
    dialog.findChild<QCheckBox*>("checkManyPageSign")->setChecked(range != off);
    dialog.findChild<QLineEdit*>("editManyPage")->setText(range);
    dialog.findChild<QCheckBox*>("checkRideSign")->setChecked(riding != off);
    if (riding != off) {
        for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
            // An auto-exclusive radio that is checked refuses setChecked(false). Turning
            // exclusivity off lets every radio be unchecked for the empty-name row.
            radio->setAutoExclusive(false);
            radio->setChecked(radio->objectName() == riding);
        }
    }
    dialog.findChild<QCheckBox*>("checkTextSearch")->setChecked(keyword != off);
    dialog.findChild<QLineEdit*>("editTextSearch")->setText(keyword);

    // The result is non-null even when the list is empty, as for an invalid range.
    const QSharedPointer<QList<QSharedPointer<OES_SealConfig> > > result = dialog.GetSelectedSeal();
    QVERIFY(!result.isNull());
    QCOMPARE(Describe(*result), configs);
    for (const QSharedPointer<OES_SealConfig>& config : *result)
        QCOMPARE(config->seal, dialog.GetSelectedSealInfo());
    // Each configuration has a position of its own.
    if (result->size() > 1)
        QVERIFY(result->at(0)->position != result->at(1)->position);
}

void TestFormSealSelect::sealListAndPicture()
{
    FormSealSelect dialog;
    // These checks cover the defaults: size, title, single-page signing ticked and the right-edge
    // radio.
    QCOMPARE(dialog.size(), QSize(701, 540));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("印章选择"));
    QVERIFY(dialog.findChild<QCheckBox*>("checkSingleSign")->isChecked());
    QVERIFY(dialog.findChild<QRadioButton*>("radioRight")->isChecked());
    QListView* list = dialog.findChild<QListView*>("listViewSeal");
    QStringList rows;
    // Each row's text is read from column 0 of the model.
    for (int i = 0; i < list->model()->rowCount(); ++i)
        rows << list->model()->index(i, 0).data().toString();
    QCOMPARE(rows, QStringList({"1: 样章单位", "2: 法人印章", "3: 个人签字"}));
    // The first seal is chosen and shown at most 200 pixels wide.
    QCOMPARE(dialog.GetSelectedSealInfo()->sealId, QStringLiteral("id001"));
    const QPixmap picture = dialog.findChild<QLabel*>("labelSealImage")->pixmap(Qt::ReturnByValue);
    QVERIFY(!picture.isNull());
    // The width is capped at 200, and the height follows: 200 for the first seal.
    QCOMPARE(picture.size(), QSize(200, 200));
    // A click chooses another.
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // The click lands at the centre of the third row's rectangle, in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    QCOMPARE(dialog.GetSelectedSealInfo()->sealId, QStringLiteral("id003"));
    // The third picture is wider than it is tall. Its width is capped at 200 and its height comes
    // to 66.
    QCOMPARE(dialog.findChild<QLabel*>("labelSealImage")->pixmap(Qt::ReturnByValue).size(), QSize(200, 66));
}

void TestFormSealSelect::groupIdsNeverRepeat()
{
    FormSealSelect dialog;
    QStringList ids;
    for (int i = 0; i < 25; ++i)
        ids << dialog.CreateSealGroupId();
    // The set is as large as the list only if no id repeats among the 25.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    QVERIFY(ids.first().endsWith(QLatin1Char('1')));
}

void TestFormSealSelect::signerThatCannotStart()
{
    messages.clear();
    // The reason is set before the dialog is built, because its signer is made at construction. It
    // is cleared right after, so later dialogs get the mock.
    initError = QStringLiteral("加载OES DLL失败！路径:/nowhere/KingGrid/liboes.so");
    FormSealSelect dialog;
    initError.clear();
    // The failure shows one warning, which carries Init's reason unchanged.
    QCOMPARE(messages, QStringList{"警告:加载OES DLL失败！路径:/nowhere/KingGrid/liboes.so"});
    // With no signer, no seals are listed.
    QCOMPARE(dialog.findChild<QListView*>("listViewSeal")->model()->rowCount(), 0);
    // OK then places nothing.
    QVERIFY(dialog.GetSelectedSeal().isNull());
}

// QTEST_MAIN runs initTestCase, then each test slot, then cleanupTestCase.
QTEST_MAIN(TestFormSealSelect)
#include "tst_formsealselect.moc"
