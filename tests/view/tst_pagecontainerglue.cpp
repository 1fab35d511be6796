// What the annotation panel and the seal dialogs ask of the reading view:
// annotation rows and requests, placing seals (free, riding, keyword) and
// signing them into a new file through the signer.

#include "ofd/render/ofdannotdata.h"
#include "common/appparam.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "sign/oessealinfo.h"
#include "sign/ofdsignbase.h"
#include "sign/signofdfilemanage.h"
#include "support/paneldocument.h"
#include "support/readingview.h"
#include "support/recordinghost.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdpageid.h"
#include "view/viewmessage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where signed files go.
QString TempFolder()
{
    // Both signing tests compare this folder's files with what the host opened, and init() deletes
    // the folder first, so only files from the current test are counted.
    return QtHelper::GetStanderPath() + QStringLiteral("temp");
}

// Each call builds fresh seal and position objects with a fixed 20 by 20 size, so a seal added in
// one round shares no position state with a later one; the keyword matters only for keyword
// placement.
QSharedPointer<OES_SealConfig> Seal(int type, int page, const QString& keyword = QString())
{
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = QSharedPointer<OES_SealInfoEx>::create();
    config->seal->sealId = QStringLiteral("id001");
    config->seal->width = 20;
    config->seal->height = 20;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = type;
    config->position->page = page;
    config->position->searchText = keyword;
    return config;
}

// Placed seals per page: "1 0 0 0 0".
QString SealCounts(const ReadingView& view)
{
    QStringList counts;
    // A page that never received a seal has a null group and counts as 0, so the string always has
    // one number per page the container holds.
    for (int i = 0; i < view.container->GetPageCount(); ++i) {
        const QSharedPointer<OES_SealConfigGroup> group = view.Page(i)->GetSealConfigGroup();
        counts << QString::number(group.isNull() ? 0 : group->configs.size());
    }
    return counts.join(QLatin1Char(' '));
}

// A signer whose every answer the test chooses.
class FakeSigner : public OfdSignBase
{
public:
    // Init reports failure exactly when the test set an init error, and hands that text back so
    // the view can show it, as the "signer cannot start" row expects.
    bool Init(QString& error) override
    {
        error = initError;
        return initError.isEmpty();
    }
    QSharedPointer<OES_SealInfoGroup> GetAllSeal() override { return QSharedPointer<OES_SealInfoGroup>::create(); }
    int GetSignMethod(QString& method) override
    {
        method = QStringLiteral("sm3");
        return 0;
    }
    int GetSignDateTime(QString& dateTime) override
    {
        dateTime = QStringLiteral("2026-01-01 00:00:00");
        return 0;
    }
    // A failing sign returns 1 and leaves the value empty; the engine installed in initTestCase
    // treats any non-zero result as "nothing signed".
    int Sign(QSharedPointer<SignInfoInput>, QByteArray& value) override
    {
        if (!signError.isEmpty())
            return 1;
        value = QByteArrayLiteral("value");
        return 0;
    }
    int Verify(QSharedPointer<VerifyInfoInput>) override { return 0; }
    // The "nothing signed" row expects this text in the warning, so the view must ask for it after
    // a failed signing.
    QString GetErrorText() const override { return signError; }

    QString initError;
    QString signError;
};

// The main window: opens (or fails to open) what it is given, notes the
// order of the requests.
class SigningHost : public RecordingHost
{
public:
    // Records the request in order and reports whatever the test chose; a false return is how a
    // row simulates a signed file that fails to open.
    bool OpenOfdFile(const QString& path, const QByteArray&, EN_OfdFileType, FormOfdView*) override
    {
        events << QStringLiteral("open");
        opened << path;
        return opens;
    }
    // Only the URL-mode row that opens expects this, and the test then checks that the closed
    // widget is the container itself.
    void PostCloseView(QWidget* view) override
    {
        events << QStringLiteral("close");
        closed << view;
    }
    // URL mode is what makes the view close its own tab after the signed copy opens.
    bool IsUrlMode() const override { return urlMode; }

    bool opens = true;
    bool urlMode = false;
    QStringList events;
    QStringList opened;
    QList<QWidget*> closed;
};

} // namespace

class TestPageContainerGlue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void annotationRowsFollowTheFilter_data();
    void annotationRowsFollowTheFilter();
    void locatingAnAnnotationScrollsOnlyToAnotherPage();
    void sealsGoWhereTheirPlacementSays_data();
    void sealsGoWhereTheirPlacementSays();
    void keywordSealsWaitForEveryPagesText();
    void signing_data();
    void signing();
    void twoSigningsKeepBothFiles();
    void signedFileNamesAreUnique();

private:
    // Holds the per-user data folder for the whole run, so the signed files never land in the real
    // user folders.
    QTemporaryDir home;
    // Each entry is "title:text" from the message hook, compared whole against the expected
    // messages.
    QStringList messages;
    // Recreated before every test so error settings from one row never reach the next.
    QSharedPointer<FakeSigner> signer;
    // Never reset, so every signing in the run produces different bytes.
    int engineCalls = 0;
};

void TestPageContainerGlue::initTestCase()
{
    // Fonts and app parameters are set up once, before any view is built.
    FontMapping::Install();
    AppParam::Init();
    QVERIFY(home.isValid());
    // The signed files go below the per-user data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // The hook records the message and returns false; its boolean argument is ignored.
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    // The factory reads the signer member when it is called, not when it is installed, so settings
    // made inside a test after init() still apply.
    OfdSignManage::SetSignerFactory([this]() { return signer.staticCast<OfdSignBase>(); });
    // Stands for the signing engine: asks the signer as the engine does and
    // gives nothing when the signer fails.
    SignOfdFileManage::SetEngine([this](const QSharedPointer<OfdSignBase>& s, const QSharedPointer<OfdFileReader>& reader,
                                        const QList<QSharedPointer<OES_SealConfig> >& configs) {
        QByteArray value;
        // An empty result is the engine's failure signal: null reader, no seal configs, or a
        // failed sign.
        if (reader.isNull() || configs.isEmpty() || s->Sign(QSharedPointer<SignInfoInput>::create(), value) != 0)
            return QByteArray();
        // The running counter makes each signing's bytes unique, e.g. "signed 1 value" and then
        // "signed 2 value", which twoSigningsKeepBothFiles relies on.
        return QByteArrayLiteral("signed ") + QByteArray::number(++engineCalls) + ' ' + value;
    });
}

void TestPageContainerGlue::init()
{
    messages.clear();
    signer = QSharedPointer<FakeSigner>::create();
    // Starting from an empty temp folder lets the signing test expect exactly zero or one file.
    QDir(TempFolder()).removeRecursively();
}

void TestPageContainerGlue::cleanup()
{
    // Drops the signer so the factory holds nothing between tests.
    signer.clear();
}

void TestPageContainerGlue::annotationRowsFollowTheFilter_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("sameDocument");
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QList<int> >("indices");
    // Page ids are 1-based and the rows hold 0-based indices: pageId 3 yields index 2, and pageId
    // 0 with the same document means the whole document.
    QTest::newRow("no filter: every page") << false << true << 0 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("the document") << true << true << 0 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("one page") << true << true << 3 << QList<int>{2};
    // An id past the five shown pages gives no rows rather than an error.
    QTest::newRow("a page not shown") << true << true << 77 << QList<int>();
    // A second Open gives a different document, and the empty result shows the filter matches the
    // view's own document, not just a page number.
    QTest::newRow("another document") << true << false << 0 << QList<int>();
}

// The panel's rows carry each page's display position.
void TestPageContainerGlue::annotationRowsFollowTheFilter()
{
    QFETCH(bool, filtered);
    QFETCH(bool, sameDocument);
    QFETCH(int, pageId);
    QFETCH(QList<int>, indices);
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    QSharedPointer<OfdPageId> filter;
    if (filtered)
        filter = QSharedPointer<OfdPageId>::create(sameDocument ? document : PanelDocument::Open(), pageId);
    const QSharedPointer<OfdAnnotData> data = view.container->CreateOfdAnnotData(filter);
    QVERIFY(!data.isNull());
    QList<int> got;
    for (const QSharedPointer<OfdAnnotDataPage>& page : data->GetPages()) {
        got << page->pageIndex;
        // Each row's id must be its index plus one, e.g. index 2 reports page 3.
        QCOMPARE(page->GetPageId(), page->pageIndex + 1);
    }
    QCOMPARE(got, indices);
}

void TestPageContainerGlue::locatingAnAnnotationScrollsOnlyToAnotherPage()
{
    const QSharedPointer<OfdFileManageBase> document = PanelDocument::Open();
    ReadingView view({ReadingView::AllPages(document)}, QSize(600, 300));
    // Builds the same locate request the panel sends, with a 1-based page id in the given
    // document.
    auto locate = [&](int pageId) {
        auto change = QSharedPointer<AnnotItemChangeInfo>::create();
        change->page = QSharedPointer<OfdAnnotDataPage>::create();
        change->page->fileManage = document;
        change->page->SetPageId(pageId);
        change->action = AnnotItemChangeInfo::Action_Locate;
        view.container->DealAnnotItemChanged(change);
    };
    // A little down page 1, which stays the current page.
    view.Bar()->setValue(20);
    // Scrolling settles asynchronously, so this polls until the view has worked out its current
    // page.
    QTRY_VERIFY(view.Settled());
    QCOMPARE(view.container->GetCurShowPageIndex(), 0);
    // Page 1 is index 0, which is already current, so the bar must not jump back to the page top.
    locate(1);
    QCOMPARE(view.Bar()->value(), 20);
    locate(4);
    // Locating page 4 scrolls to the top of index 3.
    QCOMPARE(view.Bar()->value(), view.Page(3)->y());
    // A page the view does not show changes nothing.
    locate(9);
    QCOMPARE(view.Bar()->value(), view.Page(3)->y());
}

void TestPageContainerGlue::sealsGoWhereTheirPlacementSays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("counts");
    // Free seals use a 1-based page: 2 lands on the second page and 5 on the last.
    QTest::newRow("free seal on page 2") << int(SealPositionType_Free) << 2 << "0 1 0 0 0";
    QTest::newRow("free seal on the last page") << int(SealPositionType_Free) << 5 << "0 0 0 0 1";
    // Page 0 and page 6 fall outside 1..5, so these seals are dropped, not clamped.
    QTest::newRow("free seal for page 0") << int(SealPositionType_Free) << 0 << "0 0 0 0 0";
    QTest::newRow("free seal past the last page") << int(SealPositionType_Free) << 6 << "0 0 0 0 0";
    // The riding seal ignores its page number and is held on the first page.
    QTest::newRow("riding seal: on the first page") << int(SealPositionType_Right) << 4 << "1 0 0 0 0";
    // A placement type the container does not know places nothing.
    QTest::newRow("unknown placement") << 9 << 1 << "0 0 0 0 0";
}

void TestPageContainerGlue::sealsGoWhereTheirPlacementSays()
{
    QFETCH(int, type);
    QFETCH(int, page);
    QFETCH(QString, counts);
    ReadingView view({ReadingView::AllPages(PanelDocument::Open())}, QSize(600, 300));
    view.container->AddSeal(Seal(type, page));
    QCOMPARE(SealCounts(view), counts);
}

// A keyword seal waits until every page has painted its text (the view
// steps through them), then lands on every occurrence on every page.
void TestPageContainerGlue::keywordSealsWaitForEveryPagesText()
{
    ReadingView view({ReadingView::AllPages(PanelDocument::Open())}, QSize(600, 300));
    // The page number 0 is ignored for keyword seals; the text alone decides where copies go.
    view.container->AddSeal(Seal(SealPositionType_Keyword, 0, QStringLiteral("Body")));
    // Pages paint their text asynchronously, so this polls until no keyword seal is waiting.
    QTRY_VERIFY(!view.container->HasPendingKeywordSeals());
    QCOMPARE(SealCounts(view), QStringLiteral("1 1 1 1 1"));
    for (int i = 0; i < 5; ++i) {
        const QSharedPointer<OES_SealPosition> position = view.Page(i)->GetSealConfigGroup()->configs.first()->position;
        // Each copy carries its own 1-based page and is marked placed, so the copies share no
        // position object.
        QCOMPARE(position->page, i + 1);
        QVERIFY(position->placed);
    }
}

void TestPageContainerGlue::signing_data()
{
    QTest::addColumn<QString>("initError");
    QTest::addColumn<QString>("signError");
    QTest::addColumn<bool>("urlMode");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("expectedMessages");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("written");
    const QStringList none;
    QTest::newRow("signed: opened in a new tab") << "" << "" << false << true << none << QStringList{"open"} << true;
    // In URL mode the tab closes only after the signed copy has opened, so "close" follows "open".
    QTest::newRow("URL mode: opened, then this tab closes later")
        << "" << "" << true << true << none << QStringList{"open", "close"} << true;
    // When the open fails, no close is posted, yet the signed file is still on disk.
    QTest::newRow("URL mode: the tab stays when the file does not open")
        << "" << "" << true << false << none << QStringList{"open"} << true;
    // A failed Init stops before any file is written or opened; only the warning appears.
    QTest::newRow("signer cannot start") << "印章服务未安装" << "" << false << true
                                         << QStringList{"警告:印章服务未安装"} << none << false;
    // A failed sign writes nothing, even in URL mode, and the warning shows the signer's own text.
    QTest::newRow("nothing signed: the signer's reason, no file")
        << "" << "印章已过期" << true << true << QStringList{"警告:印章已过期"} << none << false;
}

void TestPageContainerGlue::signing()
{
    QFETCH(QString, initError);
    QFETCH(QString, signError);
    QFETCH(bool, urlMode);
    QFETCH(bool, opens);
    QFETCH(QStringList, expectedMessages);
    QFETCH(QStringList, events);
    QFETCH(bool, written);
    SigningHost host;
    host.urlMode = urlMode;
    host.opens = opens;
    signer->initError = initError;
    signer->signError = signError;
    ReadingView view({ReadingView::AllPages(PanelDocument::Open())}, QSize(600, 300));

    // Nothing placed: nothing happens.
    view.container->SignSeal(nullptr);
    // With no seal placed, signing neither asks the host for anything nor shows a message.
    QVERIFY(host.events.isEmpty() && messages.isEmpty());

    view.container->AddSeal(Seal(SealPositionType_Free, 1));
    // A free seal for page 1 sits on index 0, so this page holds the one seal being signed.
    view.container->SignSeal(view.Page(0));
    QCOMPARE(messages, expectedMessages);
    QCOMPARE(host.events, events);
    // The seals signed into a copy that opened leave the page; any other
    // outcome keeps them for another try.
    QCOMPARE(SealCounts(view), written && opens ? QStringLiteral("0 0 0 0 0") : QStringLiteral("1 0 0 0 0"));
    const QStringList files = QDir(TempFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), written ? 1 : 0);
    if (!written)
        return;
    // Shows the file name on failure so a wrong naming pattern is easy to see.
    QVERIFY2(files.first().startsWith(QStringLiteral("signedOfd_")) && files.first().endsWith(QStringLiteral(".ofd")),
             qPrintable(files.first()));
    const QString path = TempFolder() + QLatin1Char('/') + files.first();
    // The host must be asked to open exactly the file that was written.
    QCOMPARE(host.opened, QStringList{path});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks that the engine's bytes, not the original document, were written.
    QVERIFY(file.readAll().startsWith("signed "));
    if (events.contains(QStringLiteral("close")))
        QCOMPARE(host.closed, QList<QWidget*>{view.container.get()});
}

// Signing twice in a row (within one second or not) keeps both files.
void TestPageContainerGlue::twoSigningsKeepBothFiles()
{
    SigningHost host;
    ReadingView view({ReadingView::AllPages(PanelDocument::Open())}, QSize(600, 300));
    for (int round = 0; round < 2; ++round) {
        // A seal is added each round because a signed copy that opens removes the seals from the
        // page.
        view.container->AddSeal(Seal(SealPositionType_Free, 1));
        // Passing no page still signs, because a placed seal exists.
        view.container->SignSeal(nullptr);
    }
    QCOMPARE(host.opened.size(), 2);
    QVERIFY(host.opened.at(0) != host.opened.at(1));
    QStringList contents;
    for (const QString& path : host.opened) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents << QString::fromUtf8(file.readAll());
    }
    // Different contents show that the second file did not overwrite the first, even if both share
    // a timestamp.
    QVERIFY(contents.at(0) != contents.at(1));
}

void TestPageContainerGlue::signedFileNamesAreUnique()
{
    QTemporaryDir folder;
    // A fixed time makes the generated names predictable.
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString first = SignedFilePath(folder.path(), time);
    QCOMPARE(first, folder.filePath(QStringLiteral("signedOfd_20260304-050607.ofd")));
    // Creating the file makes the next call with the same time add "_2", and after that "_3",
    // instead of reusing a taken name.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = SignedFilePath(folder.path(), time);
    QCOMPARE(second, folder.filePath(QStringLiteral("signedOfd_20260304-050607_2.ofd")));
    QFile(second).open(QIODevice::WriteOnly);
    QCOMPARE(SignedFilePath(folder.path(), time), folder.filePath(QStringLiteral("signedOfd_20260304-050607_3.ofd")));
}

QTEST_MAIN(TestPageContainerGlue)
#include "tst_pagecontainerglue.moc"
