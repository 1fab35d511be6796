// The File, Convert, Page, Annotation and Security pages of a document tab's
// toolbar: which command each button issues, and disabling.

#include "view/ofdviewannot.h"
#include "view/ofdviewconvert.h"
#include "view/ofdviewfile.h"
#include "view/ofdviewpage.h"
#include "view/ofdviewsign.h"

#include <QToolButton>
#include <QtTest>

namespace {

// Tests the File, Convert, Page, Annotation and Security toolbar pages by building each page,
// calling InitView, then clicking its buttons and recording what the page emits. Buttons are found
// by object name through findChild. Emitted signals are captured by temporary lambda connections
// that append command types or modes to local lists, and the lists are compared with the expected
// order. The page's view status is shared with the annotation page and changed from outside to
// check that a refresh reflects it. Disabled pages are driven through DealBtnClick directly to
// show that their handlers issue nothing.
template <class Page>
QToolButton* button(Page& page, const QString& name)
{
    // The template keyword is required because Page is a dependent type and findChild is a member
    // template.
    return page.template findChild<QToolButton*>(name);
}

// The command types a button-row page emits while `work` runs.
QList<int> emitted(OfdViewButtonRow& page, const std::function<void()>& work)
{
    // Collects the command types in the order the signal fires, so a single click that emitted
    // twice would show up as two entries.
    QList<int> types;
    QMetaObject::Connection c = QObject::connect(&page, &OfdViewButtonRow::signalAction,
                                                 [&](QSharedPointer<MainToolbarAction> a) { types << a->type; });
    work();
    // Disconnecting before returning keeps later emissions out of the list and stops the lambda
    // from referring to the local list once it is gone.
    QObject::disconnect(c);
    return types;
}

} // namespace

class TestToolbarPages : public QObject
{
    Q_OBJECT

private slots:
    void buttonRowsIssueTheirCommand_data();
    void buttonRowsIssueTheirCommand();
    void convertButtonsShowTheirOwnFormat();
    void fileTabHidesSave();
    void pageTabIssuesOrganiserCommands();
    void annotationModesAndRemove();
    void disabledPagesIssueNothing();
};

void TestToolbarPages::buttonRowsIssueTheirCommand_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("command");
    QTest::newRow("create does nothing but is issued") << "file" << "btnCreate" << int(ActionType_NewDocument);
    QTest::newRow("save as") << "file" << "btnSaveAs" << int(ActionType_SaveAs);
    QTest::newRow("properties") << "file" << "btnDocProperty" << int(ActionType_DocumentProperties);
    QTest::newRow("recent") << "file" << "btnRecentOpen" << int(ActionType_RecentDocuments);
    QTest::newRow("pdf") << "convert" << "toolButtonToPdf" << int(ActionType_ExportPdf);
    QTest::newRow("svg") << "convert" << "toolButtonToSvg" << int(ActionType_ExportSvg);
    QTest::newRow("add seal") << "sign" << "btnAddSeal" << int(ActionType_AddSeal);
}

void TestToolbarPages::buttonRowsIssueTheirCommand()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(int, command);
    OfdViewFile file;
    OfdViewConvert convert;
    OfdViewSign sign;
    // Any page name other than file or convert falls through to the sign page.
    OfdViewButtonRow* row = page == QLatin1String("file") ? static_cast<OfdViewButtonRow*>(&file)
                            : page == QLatin1String("convert") ? static_cast<OfdViewButtonRow*>(&convert)
                                                               : static_cast<OfdViewButtonRow*>(&sign);
    // Buttons are looked up only after InitView has run on the chosen row.
    row->InitView();
    QToolButton* target = row->findChild<QToolButton*>(button);
    // Exactly one entry is expected, so a click must issue its command once and nothing else.
    QCOMPARE(emitted(*row, [&]() { QTest::mouseClick(target, Qt::LeftButton); }), QList<int>{command});
    QVERIFY(!target->icon().isNull());
    QCOMPARE(target->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// Each format has a picture of its own: a button showing another format's
// label would name the wrong output.
void TestToolbarPages::convertButtonsShowTheirOwnFormat()
{
    OfdViewConvert convert;
    convert.InitView();
    QHash<QString, QString> pictures;
    for (QToolButton* b : convert.GetToolButtons()) {
        // Renders each icon at the button's own icon size so that buttons can be compared by their
        // pixels.
        const QImage picture = b->icon().pixmap(b->iconSize()).toImage();
        QVERIFY2(!picture.isNull(), qPrintable(b->objectName()));
        // The raw pixel bytes, base64-encoded, serve as the key, so two buttons with identical
        // pictures produce the same key and fail the check below.
        const QString key = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes())).toBase64());
        QVERIFY2(!pictures.contains(key),
                 qPrintable(b->objectName() + QStringLiteral(" shows the picture of ") + pictures.value(key)));
        pictures.insert(key, b->objectName());
    }
    // Eight distinct pictures means the page returned eight buttons and none of them shares an
    // image.
    QCOMPARE(pictures.size(), 8);
}

void TestToolbarPages::fileTabHidesSave()
{
    OfdViewFile file;
    file.InitView();
    // The page is resized and shown so that the layout runs, and a button counts as shown only if
    // the layout gave it a width greater than zero.
    file.resize(900, 80);
    file.show();
    QStringList shown;
    for (QToolButton* b : file.GetToolButtons()) {
        if (b->width() > 0)
            shown << b->text();
    }
    QCOMPARE(shown, QStringList({QStringLiteral("创建"), QStringLiteral("打开"), QStringLiteral("另存为"),
                                 QStringLiteral("关闭"), QStringLiteral("文档属性"), QStringLiteral("最近打开")}));
}

void TestToolbarPages::pageTabIssuesOrganiserCommands()
{
    OfdViewPage page;
    page.InitView();
    QList<int> actions;
    // The page passes itself as the sender, and each click adds its organiser action in click
    // order.
    QObject::connect(&page, &OfdViewPage::signalAction, [&](OfdViewPage* sender, QSharedPointer<PageMergeAction> a) {
        QCOMPARE(sender, &page);
        actions << a->action;
    });
    for (const char* name : {"btnPageAddFile", "btnPageExtract", "btnPageRotationLeft", "btnPageMoveLast",
                             "btnPageSave"})
        QTest::mouseClick(button(page, QLatin1String(name)), Qt::LeftButton);
    QCOMPARE(actions, QList<int>({PageMergeAction_InsertFile, PageMergeAction_Extract, PageMergeAction_RotateLeft,
                                  PageMergeAction_MoveLast, PageMergeAction_Save}));
}

void TestToolbarPages::annotationModesAndRemove()
{
    // The shared status is set before InitView, and later changes to it reach the page through
    // UpdateShow.
    auto status = QSharedPointer<OfdViewStatus>::create();
    OfdViewAnnot annot;
    annot.SetViewStatus(status);
    annot.InitView();
    QList<int> modes;
    int removes = 0;
    QObject::connect(&annot, &OfdViewAnnot::signalAction, [&](OfdViewAnnot*, QSharedPointer<MainToolbarAction> a) {
        // Every annotation signalAction must carry the AnnotMode type, and the mode itself travels
        // in param.
        QCOMPARE(a->type, ActionType_AnnotMode);
        modes << a->param;
    });
    QObject::connect(&annot, &OfdViewAnnot::signalRemove, [&](OfdViewAnnot*) { ++removes; });

    // "删除线" is the strike-out tool, not a deletion.
    QTest::mouseClick(button(annot, QStringLiteral("btnAnnotDelete")), Qt::LeftButton);
    QTest::mouseClick(button(annot, QStringLiteral("btnAnnotSelect")), Qt::LeftButton);
    QCOMPARE(modes, QList<int>({OfdViewType_AnnotStrikeOut, OfdViewType_SelectAnnot}));
    // Mode buttons are exclusive: checking select clears strike-out.
    QVERIFY(button(annot, QStringLiteral("btnAnnotSelect"))->isChecked());
    QVERIFY(!button(annot, QStringLiteral("btnAnnotDelete"))->isChecked());

    // "删除" removes the selection and leaves the mode checked.
    QTest::mouseClick(button(annot, QStringLiteral("btnAnnotRemove")), Qt::LeftButton);
    // Removal goes through signalRemove alone, so the mode list stays at two entries.
    QCOMPARE(removes, 1);
    QCOMPARE(modes.size(), 2);
    QVERIFY(button(annot, QStringLiteral("btnAnnotSelect"))->isChecked());

    // A mode set elsewhere shows on the next refresh.
    status->SetOfdViewType(OfdViewType_Text);
    // A null action still triggers a refresh that reads the mode from the shared status.
    annot.UpdateShow(QSharedPointer<MainToolbarAction>());
    QVERIFY(button(annot, QStringLiteral("btnText"))->isChecked());
    QVERIFY(!button(annot, QStringLiteral("btnAnnotSelect"))->isChecked());
}

void TestToolbarPages::disabledPagesIssueNothing()
{
    OfdViewConvert convert;
    convert.InitView();
    // After buttons are disabled, mouse clicks reach no handler, so DealBtnClick is called
    // directly to show that the handler itself issues nothing.
    convert.UpdateButtonStatus(false);
    QCOMPARE(emitted(convert, [&]() {
                 for (QToolButton* b : convert.GetToolButtons()) {
                     QVERIFY(!b->isEnabled());
                     convert.DealBtnClick(b);
                 }
             }),
             QList<int>());

    OfdViewAnnot annot;
    annot.InitView();
    annot.UpdateButtonStatus(false);
    int issued = 0;
    // Both annotation signals feed one counter, so any emission of either kind fails the check.
    QObject::connect(&annot, &OfdViewAnnot::signalAction, [&](OfdViewAnnot*, QSharedPointer<MainToolbarAction>) { ++issued; });
    QObject::connect(&annot, &OfdViewAnnot::signalRemove, [&](OfdViewAnnot*) { ++issued; });
    // The annotation page exposes its buttons through GetViewToolButton rather than
    // GetToolButtons.
    for (QToolButton* b : annot.GetViewToolButton()) {
        QVERIFY(!b->isEnabled());
        annot.DealBtnClick(b);
    }
    QCOMPARE(issued, 0);
}

// QTEST_MAIN builds the test's main function, which runs every private slot as a test in
// declaration order.
QTEST_MAIN(TestToolbarPages)
#include "tst_toolbarpages.moc"
