// A signed copy in the main window, signed with the seal library stand-in
// through a preview's menu: it lives only in the data folder until the
// user saves it, so every road that closes it asks first. Saved, it is the
// signed copy byte for byte; a "tavro://" document's copy is uploaded, and
// the exit code says what became of it.

#include "app/appfilerecord.h"
#include "app/mainwindow.h"
#include "app/urldocumenttransfer.h"
#include "bench/silenturlui.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "organiser/formpagesmerge.h"
#include "sign/dialogsealpin.h"
#include "sign/oessealinfo.h"
#include "support/closeprompts.h"
#include "support/loopbackhttpserver.h"
#include "support/modalanswers.h"
#include "support/oesstandin.h"
#include "support/ofdfixture.h"
#include "support/signingbyhand.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QByteArray twoPages()
{
    return ZipBuilder::ZipMap(OfdFixture::Package({QString(), QString()}));
}

bool verifies(const QByteArray& package)
{
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package);
    return document && document->IsCheckSign() == SignCheckResult_Passed;
}

const QString Save = ClosePrompts::Save();
const QString NotSave = ClosePrompts::NotSave();
const QString Cancel = ClosePrompts::Cancel();

} // namespace

class TestMainWindowSign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signedCopyAsksBeforeItCloses_data();
    void signedCopyAsksBeforeItCloses();
    void signedUrlCopyIsUploadedOrSaysSo_data();
    void signedUrlCopyIsUploadedOrSaysSo();

private:
    // Signs the current tab's document with a seal at x, y millimetres on
    // page 1 through the preview's menu; the tab of the signed copy, null
    // when none opened.
    FormOfdView* signCurrentTab(double x = 20, double y = 30);
    // The title strip's close button, or the copy's own: its tab's close
    // button, or 关闭 on its File page.
    void closeBy(const QString& road, FormOfdView* copy);

    QScopedPointer<OesStandIn> standIn;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
};

void TestMainWindowSign::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("tst_mainwindowsign"));
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    // A closed test window must not end the loops the tests wait in.
    QApplication::setQuitOnLastWindowClosed(false);
    DialogSealPin::SetHook([this](QString& pin) {
        pin = standIn->Pin();
        return true;
    });
}

void TestMainWindowSign::init()
{
    AppFileRecord::inst()->WaitForPendingSave();
    standIn.reset(new OesStandIn);
    QVERIFY2(standIn->IsValid(), qPrintable(standIn->Error()));
    standIn->SelectSealLibrary();
    messages.clear();
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    window.reset(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    window->show();
}

void TestMainWindowSign::cleanup()
{
    window.reset();
    ViewMessage::SetHook(nullptr);
    standIn.reset();
}

FormOfdView* TestMainWindowSign::signCurrentTab(double x, double y)
{
    FormOfdView* source = window->GetCurOfdView();
    const QList<QSharedPointer<OES_SealInfoEx> > seals = SigningByHand::Seals();
    if (source == nullptr || seals.isEmpty())
        return nullptr;
    FormPageManage* pages = source->GetPageManage();
    FormOfdPage* first = pages->GetOfdPageByIndex(0);
    if (!QTest::qWaitFor([first] { return first->IsShown() && first->GetGraphicsView() != nullptr; }))
        return nullptr;
    pages->AddSeal(SigningByHand::Placed(seals.at(0), SealPositionType_Free, 1, x, y));
    if (!SigningByHand::SignFromMenu(first, 0))
        return nullptr;
    FormOfdView* copy = window->GetCurOfdView();
    return copy != source ? copy : nullptr;
}

void TestMainWindowSign::closeBy(const QString& road, FormOfdView* copy)
{
    if (road == QLatin1String("window")) {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    } else if (road == QLatin1String("tab")) {
        QTabBar* bar = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
        QTest::mouseClick(bar->tabButton(window->GetTabWidgetIndex(copy), QTabBar::RightSide), Qt::LeftButton);
    } else {
        QTabWidget* ribbon = copy->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        for (int i = 0; i < ribbon->count(); ++i) {
            if (ribbon->tabText(i).trimmed() == QStringLiteral("文件"))
                ribbon->setCurrentIndex(i);
        }
        QTest::mouseClick(copy->findChild<QToolButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    }
}

// Whichever road closes it, the signed copy asks first: "保存" writes it
// where the user chooses, byte for byte and still verifying, then closes;
// "不保存" closes it; "取消", or a save dialog cancelled, keeps it as it
// was, still unsaved. The document that was signed asks nothing.
void TestMainWindowSign::signedCopyAsksBeforeItCloses_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tab close, save") << "tab" << Save << true << true;
    QTest::newRow("tab close, save, dialog cancelled") << "tab" << Save << false << false;
    QTest::newRow("tab close, do not save") << "tab" << NotSave << false << true;
    QTest::newRow("tab close, cancel") << "tab" << Cancel << false << false;
    QTest::newRow("window close, save") << "window" << Save << true << true;
    QTest::newRow("window close, cancel") << "window" << Cancel << false << false;
    QTest::newRow("File page close, do not save") << "file page" << NotSave << false << true;
}

void TestMainWindowSign::signedCopyAsksBeforeItCloses()
{
    QFETCH(QString, road);
    QFETCH(QString, button);
    QFETCH(bool, pick);
    QFETCH(bool, closes);
    QTemporaryDir mine;
    const QString source = mine.filePath(QStringLiteral("合同.ofd"));
    const QByteArray sourceBytes = twoPages();
    QVERIFY(ZipBuilder::WriteFile(source, sourceBytes));
    QVERIFY(window->OpenOfdFile(source, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> original = window->GetCurOfdView();
    QPointer<FormOfdView> copy = signCurrentTab();
    QVERIFY2(copy, qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(window->TabCount(), 4);
    const QString signedPath = copy->GetOfdFileName();
    QVERIFY(QtHelper::IsInDataFolder(signedPath));
    const QByteArray signedBytes = QtHelper::FileReadAllByte(signedPath);
    QVERIFY(verifies(signedBytes));
    // Shown as unsaved.
    QVERIFY(copy->IsFileModify());
    QVERIFY(window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(2).contains(QLatin1Char('*')));

    const QString kept = mine.filePath(QStringLiteral("合同 signed.ofd"));
    ClosePrompts prompts({button}, pick ? kept : QString());
    closeBy(road, copy);
    QTRY_COMPARE(prompts.names, QStringList{QFileInfo(signedPath).completeBaseName()});
    QCOMPARE(prompts.answers.dialogCount, button == Save ? 1 : 0);
    QVERIFY(messages.isEmpty());
    if (closes) {
        QTRY_VERIFY(copy.isNull());
        QCOMPARE(window->isVisible(), road != QLatin1String("window"));
    } else {
        QTest::qWait(200);
        QVERIFY(!copy.isNull());
        QVERIFY(window->isVisible());
        QCOMPARE(window->TabCount(), 4);
        QVERIFY(copy->IsFileModify());
        QVERIFY(!original.isNull());
    }
    QCOMPARE(QFileInfo::exists(kept), pick);
    if (pick) {
        QVERIFY(QtHelper::FileReadAllByte(kept) == signedBytes);
        QVERIFY(verifies(QtHelper::FileReadAllByte(kept)));
    }
    // The user's own file was never changed.
    QVERIFY(QtHelper::FileReadAllByte(source) == sourceBytes);
}

// A "tavro://" document signed, then the window closed: the signed copy
// asks. "保存" uploads it unchanged (its signatures verify) and the
// program ends with 0. An upload the server refuses keeps the window and
// the copy as it was: closed then without a save the program ends with 5;
// saved again, the copy is sent unchanged once more. "不保存" sends nothing
// and ends with 0, the window closed. A copy signed again gives its place
// to the new copy without a question: all it held is in the new one.
void TestMainWindowSign::signedUrlCopyIsUploadedOrSaysSo_data()
{
    QTest::addColumn<int>("signings");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("uploads");
    QTest::addColumn<int>("exitCode");
    const QByteArray taken = R"({"code":"+OK"})";
    const QByteArray refused = R"({"code":"-ERR"})";
    QTest::newRow("save, the server takes it") << 1 << taken << QString() << 1 << UrlDocumentTransfer::ExitUploaded;
    QTest::newRow("save refused, then closed without a save")
        << 1 << refused << NotSave << 1 << UrlDocumentTransfer::ExitUploadFailed;
    QTest::newRow("save refused, then saved again")
        << 1 << refused << Save << 2 << UrlDocumentTransfer::ExitUploaded;
    QTest::newRow("do not save") << 1 << QByteArray() << QString() << 0 << 0;
    QTest::newRow("signed twice, save") << 2 << taken << QString() << 1 << UrlDocumentTransfer::ExitUploaded;
}

void TestMainWindowSign::signedUrlCopyIsUploadedOrSaysSo()
{
    QFETCH(int, signings);
    QFETCH(QByteArray, reply);
    QFETCH(QString, then);
    QFETCH(int, uploads);
    QFETCH(int, exitCode);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    LoopbackHttpServer server;
    QVERIFY(server.Start());
    QSharedPointer<SilentUi> ui(new SilentUi);
    window->SetUrlTransferUi(ui);
    server.Route("/a.ofd", LoopbackHttpServer::Reply(200, twoPages()));
    server.Route("/up", LoopbackHttpServer::Reply(200, reply));
    const QString launch = QStringLiteral("tavro://") + server.Url(QStringLiteral("/a.ofd")) + QStringLiteral("&saveurl=")
                           + server.Url(QStringLiteral("/up"));
    QVERIFY(window->PretreatOpenOfd({QStringLiteral("tavro"), launch}));
    QPointer<FormOfdView> copy;
    for (int round = 0; round < signings; ++round) {
        ClosePrompts none({Cancel});
        copy = signCurrentTab(20 + 80 * round, 30);
        QVERIFY2(copy, qPrintable(messages.join(QLatin1Char('\n'))));
        // The copy takes the place of the document it was signed from.
        QTRY_COMPARE(window->TabCount(), 3);
        QCOMPARE(none.Prompts(), 0);
    }
    QVERIFY(window->IsUrlTab(copy));
    const QByteArray signedBytes = QtHelper::FileReadAllByte(copy->GetOfdFileName());
    QList<QSharedPointer<OfdXmlSignature> > signatures;
    QCOMPARE(OfdFixture::OpenPackage(signedBytes)->GetSignature(0, signatures), signings);
    server.ClearRequests();

    {
        ClosePrompts prompts({reply.isEmpty() ? NotSave : Save});
        closeBy(QStringLiteral("window"), copy);
        QCOMPARE(prompts.names.size(), 1);
        // No file dialog: the copy goes to the upload address.
        QCOMPARE(prompts.answers.dialogCount, 0);
    }
    if (!then.isEmpty()) {
        // Refused: nothing closed, the copy still unsaved and still the
        // URL document's.
        QTest::qWait(0);
        QVERIFY(window->isVisible());
        QVERIFY(!copy.isNull() && copy->IsFileModify() && window->IsUrlTab(copy));
        server.Route("/up", LoopbackHttpServer::Reply(200, R"({"code":"+OK"})"));
        ClosePrompts prompts({then});
        closeBy(QStringLiteral("window"), copy);
        QCOMPARE(prompts.names.size(), 1);
    }
    QCOMPARE(server.Requests().size(), uploads);
    for (const LoopbackHttpServer::Request& request : server.Requests()) {
        const QList<LoopbackHttpServer::FormPart> parts = LoopbackHttpServer::FormParts(request);
        QCOMPARE(parts.size(), 1);
        QVERIFY(parts.first().body == signedBytes);
        QVERIFY(verifies(parts.first().body));
    }
    // Nothing but what the transfers said: no question about signatures.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QTest::qWait(0);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->ExitCode(0), exitCode);
}

QTEST_MAIN(TestMainWindowSign)
#include "tst_mainwindowsign.moc"
