// The start page's conversion and OCR commands of the main window, with an
// OCR client that stands in for the service.

#include "app/appfilerecord.h"
#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ocr/ocroutputparam.h"
#include "ocr/rirareocr.h"
#include "organiser/formpagesmerge.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/zipbuilder.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers as the service would: done after `repliesAfter` polls (never when
// negative), with a network error when `networkError` is set.
class FakeOcr : public RirareOcr
{
public:
    void Init() override
    {
        ++inits;
        // Resetting here means a count left over from before the run does not end the wait early.
        // ocrRun sets 99 beforehand and expects exactly one Init, with polls counted from zero.
        polls = 0;
    }
    // Records each path posted. When postFails is set, it refuses with a message of its own, which
    // ocrRun's "post refused" row expects the window not to show.
    bool PostOfdFile(const QString& path, QString& err) override
    {
        posted << path;
        if (!postFails)
            return true;
        err = QStringLiteral("ofd文件中未包含图片！");
        return false;
    }
    // Counts the poll and runs onPoll before answering. With repliesAfter 3, polls 1 to 3 answer
    // false and poll 4 answers true, so that row expects 4 polls; a negative value never answers
    // true.
    bool IsPostDone() override
    {
        ++polls;
        if (onPoll)
            onPoll();
        return repliesAfter >= 0 && polls > repliesAfter;
    }
    // Uses the same test as IsPostDone, so asking before the reply is done yields TimeoutText.
    // Once done, a set networkError is the failure.
    bool IsPostResultOK(QString& err) override
    {
        if (repliesAfter < 0 || polls <= repliesAfter) {
            err = TimeoutText();
            return false;
        }
        if (!networkError.isEmpty()) {
            err = networkError;
            return false;
        }
        return true;
    }
    // Always two results, with bodies {"page":0} and {"page":1}, which is why a successful run in
    // ocrRun expects 2 replies.
    QList<QSharedPointer<TZ_PostNetResult>> GetOcrResult() override
    {
        QList<QSharedPointer<TZ_PostNetResult>> results;
        for (int i = 0; i < 2; ++i) {
            results << QSharedPointer<TZ_PostNetResult>::create();
            results.last()->body = QStringLiteral("{\"page\":%1}").arg(i);
        }
        return results;
    }

    int inits = 0;
    int polls = 0;
    int repliesAfter = 0;
    bool postFails = false;
    QString networkError;
    QStringList posted;
    // Runs inside each poll, so a test can act while the window waits;
    // ocrWaitSurvivesTheWindowGoing deletes the window from here.
    std::function<void()> onPoll;
};

QByteArray onePagePackage()
{
    // A zipped OFD package of one page with empty content.
    return ZipBuilder::ZipMap(OfdFixture::Package({QString()}));
}

// Builds the reply handed to OnPostResult, with the package carried as Base64 text in result. An
// empty package gives an empty result, as the "success without a package" row needs.
QSharedPointer<OcrOutputParam> output(bool success, const QString& message, const QByteArray& package)
{
    QSharedPointer<OcrOutputParam> result = QSharedPointer<OcrOutputParam>::create();
    result->success = success;
    result->message = message;
    result->result = QString::fromLatin1(package.toBase64());
    return result;
}

enum class Command { Images, Pdf, Ocr };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestMainWindowConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogsAnswerWhetherAFileWasChosen_data();
    void dialogsAnswerWhetherAFileWasChosen();
    void ocrRun_data();
    void ocrRun();
    void ocrWaitSurvivesTheWindowGoing();
    void ocrImportWithoutPackageOpensNothing();
    void serviceResultIsWrittenUnderTheDataFolder_data();
    void serviceResultIsWrittenUnderTheDataFolder();
    void serviceFailuresAreShown_data();
    void serviceFailuresAreShown();

private:
    // The standard path with "temp" appended. cleanup removes it both as a file and as a folder,
    // because the blocked row leaves a plain file by that name.
    QString tempFolder() const { return QtHelper::GetStanderPath() + QStringLiteral("temp"); }

    std::unique_ptr<MainWindow> window;
    QSharedPointer<FakeOcr> ocr;
    QStringList messages;
    QTemporaryDir folder;
};

void TestMainWindowConvert::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A data folder of its own: settings, the upload file and the temp
    // folder are written there while other tests run beside this one.
    QCoreApplication::setOrganizationName(QStringLiteral("tst_mainwindowconvert"));
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(folder.isValid());
}

void TestMainWindowConvert::init()
{
    AppFileRecord::inst()->WaitForPendingSave();
    messages.clear();
    // Collects each message as "title:text" instead of showing it; the expected strings in the
    // rows below are built in that form.
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    window.reset(new MainWindow);
    ocr.reset(new FakeOcr);
    window->SetOcrClient(ocr);
    // The second value caps the polls: the "never done" row stops at 5.
    window->SetOcrPoll(1, 5);
}

void TestMainWindowConvert::cleanup()
{
    window.reset();
    ViewMessage::SetHook(nullptr);
    // QDir::removeRecursively does not remove a plain file, hence the separate QFile::remove
    // first.
    QFile::remove(tempFolder());
    QDir(tempFolder()).removeRecursively();
}

void TestMainWindowConvert::dialogsAnswerWhetherAFileWasChosen_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("result");
    const QString picked = folder.filePath(QStringLiteral("scan.png"));
    QTest::newRow("images cancelled") << Command::Images << QString() << false;
    QTest::newRow("images chosen") << Command::Images << picked << true;
    QTest::newRow("PDF cancelled") << Command::Pdf << QString() << false;
    QTest::newRow("OCR cancelled") << Command::Ocr << QString() << false;
}

void TestMainWindowConvert::dialogsAnswerWhetherAFileWasChosen()
{
    QFETCH(Command, command);
    QFETCH(QString, pick);
    QFETCH(bool, result);
    // Writes the file first, since a chosen path is expected to name an existing file.
    if (!pick.isEmpty())
        QVERIFY(QtHelper::FileWriteAllByte(pick, "x"));

    // Answers every modal dialog with pick, an empty pick standing for cancel, and counts them in
    // dialogCount.
    ModalAnswers answers(pick);
    bool answer = false;
    switch (command) {
    case Command::Images: answer = window->OpenImageToOfdFromDlg(); break;
    case Command::Pdf: answer = window->OpenPdfToOfdFromDlg(); break;
    case Command::Ocr: answer = window->OpenOfdToOcrFromDlg(); break;
    }
    QCOMPARE(answer, result);
    QCOMPARE(answers.dialogCount, 1);
    // Nothing is converted or opened.
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(ocr->posted.isEmpty());
    QVERIFY(messages.isEmpty());
}

void TestMainWindowConvert::ocrRun_data()
{
    QTest::addColumn<bool>("postFails");
    QTest::addColumn<int>("repliesAfter");
    QTest::addColumn<QString>("networkError");
    QTest::addColumn<int>("replies");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("polls");
    const QString failed = QStringLiteral("警告:OCR识别失败!");
    // Rows as traced through FakeOcr: post refused means no poll at all; a network error is seen
    // at the first poll; a reply that never comes polls until the cap of 5 and shows the timeout
    // text.
    QTest::newRow("replies after a few polls") << false << 3 << QString() << 2 << QStringList() << 4;
    QTest::newRow("post refused, silently") << true << 0 << QString() << 0 << QStringList() << 0;
    QTest::newRow("network error") << false << 0 << QStringLiteral("ConnectionRefusedError") << 0
                                   << QStringList{failed + QStringLiteral("ConnectionRefusedError")} << 1;
    QTest::newRow("never done: stops at the poll limit")
        << false << -1 << QString() << 0 << QStringList{failed + RirareOcr::TimeoutText()} << 5;
}

void TestMainWindowConvert::ocrRun()
{
    QFETCH(bool, postFails);
    QFETCH(int, repliesAfter);
    QFETCH(QString, networkError);
    QFETCH(int, replies);
    QFETCH(QStringList, shown);
    QFETCH(int, polls);
    ocr->postFails = postFails;
    ocr->repliesAfter = repliesAfter;
    ocr->networkError = networkError;
    // Proves that GetOcrResult calls Init before polling: without the reset, poll 100 would pass
    // every check at once.
    ocr->polls = 99;

    QCOMPARE(window->GetOcrResult(QStringLiteral("/docs/scan.ofd")).size(), replies);
    QCOMPARE(ocr->inits, 1);
    QCOMPARE(ocr->posted, QStringList{QStringLiteral("/docs/scan.ofd")});
    QCOMPARE(ocr->polls, polls);
    QCOMPARE(messages, shown);
}

void TestMainWindowConvert::ocrWaitSurvivesTheWindowGoing()
{
    ocr->repliesAfter = -1;
    window->SetOcrPoll(5, 1000);
    // Released from the unique_ptr so that the timer's delete is the only one; the QPointer then
    // reports whether the window is gone.
    MainWindow* raw = window.release();
    QPointer<MainWindow> guard(raw);
    // On the second poll, deletion is queued through the event loop. The wait must keep processing
    // events and stop once its window is gone, long before the 1000-poll cap, with nothing shown.
    ocr->onPoll = [this, raw] {
        if (ocr->polls == 2)
            QTimer::singleShot(0, [raw] { delete raw; });
    };

    QVERIFY(raw->GetOcrResult(QStringLiteral("/docs/scan.ofd")).isEmpty());
    QVERIFY(guard.isNull());
    QVERIFY(ocr->polls < 1000);
    QVERIFY(messages.isEmpty());
}

void TestMainWindowConvert::ocrImportWithoutPackageOpensNothing()
{
    const QString scan = folder.filePath(QStringLiteral("scan.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(scan, onePagePackage()));
    ModalAnswers answers(scan);

    // The fake replies done and OK, but its two results carry no package, so the window reports
    // OCR failure, opens no tab and never makes the temp folder.
    QVERIFY(!window->OpenOfdToOcrFromDlg());
    QCOMPARE(ocr->posted, QStringList{scan});
    QCOMPARE(messages, QStringList{QStringLiteral("警告:OCR识别失败!")});
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(!QFileInfo::exists(tempFolder()));
}

void TestMainWindowConvert::serviceResultIsWrittenUnderTheDataFolder_data()
{
    QTest::addColumn<bool>("folderBlocked");
    QTest::newRow("folder made when missing") << false;
    QTest::newRow("write fails: said, document still opens") << true;
}

void TestMainWindowConvert::serviceResultIsWrittenUnderTheDataFolder()
{
    QFETCH(bool, folderBlocked);
    QDir(tempFolder()).removeRecursively();
    // A plain file where the folder should go, so the folder cannot be made and the write fails.
    if (folderBlocked)
        QVERIFY(QtHelper::FileWriteAllByte(tempFolder(), "not a folder"));
    const QByteArray package = onePagePackage();

    // A successful reply with a package opens it as a third tab and writes it as an ocr*.ofd file
    // under the temp folder; the blocked row still expects the tab.
    window->OnPostResult(QNetworkReply::NoError, output(true, QString(), package));

    QCOMPARE(window->TabCount(), 3);
    const QStringList written = QDir(tempFolder()).entryList({QStringLiteral("ocr*.ofd")}, QDir::Files);
    if (folderBlocked) {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("错误:保存到文件失败!")), qPrintable(messages.first()));
        QVERIFY(written.isEmpty());
    } else {
        QVERIFY(messages.isEmpty());
        QCOMPARE(written.size(), 1);
        QCOMPARE(QtHelper::FileReadAllByte(tempFolder() + QLatin1Char('/') + written.first()), package);
        // Nothing lands in the working directory any more.
        QVERIFY(QDir::current().entryList({QStringLiteral("*ocr*.ofd")}).isEmpty());
    }
}

void TestMainWindowConvert::serviceFailuresAreShown_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("shown");
    // A non-zero error is named in the message whatever the reply says. Otherwise a reply that is
    // not a success, or a success with an empty package, shows the service's own message.
    QTest::newRow("network error by name")
        << int(QNetworkReply::TimeoutError) << true << onePagePackage()
        << QStringLiteral("警告:网络调用出错！连接服务器超时");
    QTest::newRow("service says no") << 0 << false << QByteArray() << QStringLiteral("处理出错:图片不清晰");
    QTest::newRow("success without a package") << 0 << true << QByteArray() << QStringLiteral("处理出错:图片不清晰");
}

void TestMainWindowConvert::serviceFailuresAreShown()
{
    QFETCH(int, error);
    QFETCH(bool, success);
    QFETCH(QByteArray, package);
    QFETCH(QString, shown);

    // The error travels through the data as an int because the column is declared int; it is cast
    // back here.
    window->OnPostResult(QNetworkReply::NetworkError(error), output(success, QStringLiteral("图片不清晰"), package));

    QCOMPARE(messages, QStringList{shown});
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(!QFileInfo::exists(tempFolder()));
}

QTEST_MAIN(TestMainWindowConvert)
#include "tst_mainwindowconvert.moc"
