#include "app/appfilerecord.h"
#include "app/appmain.h"
#include "app/dialogclosetip.h"
#include "app/formfirstpage.h"
#include "app/formrecentopen.h"
#include "app/formrecentopenitem.h"
#include "app/mainwindow.h"
#include "app/openargument.h"
#include "common/applog.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/dialogexportpage.h"
#include "organiser/dialogfilemerge.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "pdf/pdfreadwidget.h"
#include "support/closeprompts.h"
#include "support/modalanswers.h"
#include "support/mousedrag.h"
#include "support/ofdfixture.h"
#include "support/pdffixture.h"
#include "support/progresswatch.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/viewmouse.h"
#include "support/windowloop.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdthumbnail.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/formtextview.h"
#include "view/ofdthumbnailpage.h"
#include "view/viewmessage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

#include <sys/resource.h>

namespace {
// A page with one line of text, so the document has something to show.
QString textPage(int number)
{
    return QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"20 20 100 40\" "
                          "Fill=\"true\"><ofd:FillColor Value=\"200 80 20\"/><ofd:AbbreviatedData>M 0 0 L 100 0 "
                          "L 100 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
        .arg(1000 + 2 * number)
        .arg(1001 + 2 * number);
}

QByteArray package(int pages)
{
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << textPage(i);
    return ZipBuilder::ZipMap(OfdFixture::Package(inners));
}

// The main window with the opener stubbed: records what it was asked to open.
class RecordingWindow : public MainWindow
{
public:
    bool OpenOfdFile(const QString& path, const QByteArray& bytes, EN_OfdFileType fileType,
                     FormOfdView* after) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// The warnings logged while it lives.
struct WarningLog
{
    WarningLog()
    {
        current = this;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && current != nullptr)
                current->lines << text;
            else if (current != nullptr && current->previous != nullptr)
                current->previous(type, context, text);
        });
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList lines;
    QtMessageHandler previous = nullptr;
    static WarningLog* current;
};
WarningLog* WarningLog::current = nullptr;

// Takes the shell's message boxes while it lives.
struct MessageLog
{
    MessageLog()
    {
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
            messages << title + QLatin1Char(':') + text;
            if (onMessage)
                onMessage();
            return false;
        });
    }
    ~MessageLog() { ViewMessage::SetHook(nullptr); }
    QStringList messages;
    std::function<void()> onMessage;
};

const QString Save = ClosePrompts::Save();
const QString NotSave = ClosePrompts::NotSave();
const QString Cancel = ClosePrompts::Cancel();
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void parsePageNum_data();
    void parsePageNum();
    void argumentReachesTheOpener_data();
    void argumentReachesTheOpener();
    void documentOpensInATabBeforePlus();
    void openingAnOpenFileShowsItsTab();
    void tabShowsTheFileNameAsWritten_data();
    void tabShowsTheFileNameAsWritten();
    void bytesOpenWithoutTheRecentList();
    void tabGoesRightOfTheViewItWasOpenedAfter();
    void failedOpenAddsNoTab_data();
    void failedOpenAddsNoTab();
    void plusTabReturnsToTheLastTab();
    void dragEnterTakesOfdAndPdfOnly_data();
    void dragEnterTakesOfdAndPdfOnly();
    void severalFilesOpenOrAreNamedInOneMessage_data();
    void severalFilesOpenOrAreNamedInOneMessage();
    void handoversWaitUntilLongWorkIsOver_data();
    void handoversWaitUntilLongWorkIsOver();
    void manyHandedOverFilesShowTheirProgress_data();
    void manyHandedOverFilesShowTheirProgress();
    void longListOfFailuresNamesTheFirstTen_data();
    void longListOfFailuresNamesTheFirstTen();
    void launchStaysForFilesHandedOverMeanwhile_data();
    void launchStaysForFilesHandedOverMeanwhile();
    void pageFieldJumps_data();
    void pageFieldJumps();
    void pageFieldKeepsThePageReadThroughAZoom_data();
    void pageFieldKeepsThePageReadThroughAZoom();
    void thumbnailsLeadAndFollowTheReadingView_data();
    void thumbnailsLeadAndFollowTheReadingView();
    void pageFieldGivesTheKeysBackToThePages();
    void pageFieldKeepsItsPageBehindTheOrganiser();
    void bottomBarFollowsTheCurrentTab();
    void newTabOpensUnturned_data();
    void newTabOpensUnturned();
    void organiserFitsTheWindowAndCountsItsPages();
    void pageDraggedOverATabDropsIntoItsOrganiser();
    void organiserExportSaysWhereTheFilesWent();
    void emptiedOrganiserSaysSoBeforeAskingForAName_data();
    void emptiedOrganiserSaysSoBeforeAskingForAName();
    void zoomSliderEndsAtTheRateLimits();
    void zoomSliderStepsMoveTheRate_data();
    void zoomSliderStepsMoveTheRate();
    void idleWindowRunsNoTimer();
    void textTabOpensAfterItsDocument();
    void textOfBytesThatAreNoPackageIsRefused();
    void closeWaitsWhileTheTabIsBusy_data();
    void closeWaitsWhileTheTabIsBusy();
    void closedTabMakesItsNeighbourCurrent();
    void closingAModifiedTabAsks_data();
    void closingAModifiedTabAsks();
    void textBoxLeftEmptyIsNoChangeAtClose_data();
    void textBoxLeftEmptyIsNoChangeAtClose();
    void quittingAsksForEachModifiedTab_data();
    void quittingAsksForEachModifiedTab();
    void fileHandedOverDuringTheQuitQuestionsOpens_data();
    void fileHandedOverDuringTheQuitQuestionsOpens();
    void cancelledQuitKeepsEveryTab_data();
    void cancelledQuitKeepsEveryTab();
    void startPageListsNewestFirst();
    void startPageShowsTheListAsItIs();
    void savedAsFileOpensInItsOwnTab_data();
    void savedAsFileOpensInItsOwnTab();
    void savedTabIsNamedAfterItsFile();
    void drawingInProgressIsSavedFromTheWindow_data();
    void drawingInProgressIsSavedFromTheWindow();
    void savingOverAFileAnotherTabHolds_data();
    void savingOverAFileAnotherTabHolds();
    void quittingAsksForUnsavedText_data();
    void quittingAsksForUnsavedText();
    void saveOverTheFileSizeLimitFailsAndSaysWhy();
    // Last: the translations stay installed for the rest of the process.
    void qtOwnDialogsSpeakChinese();

private:
    QString writeDocument(const QString& name, int pages);
    // Opens the files in tabs, marking those named in `modified` changed.
    void openTabs(MainWindow& window, const QStringList& names, const QStringList& modified);
    QStringList tabNames(const MainWindow& window) const;
    std::unique_ptr<MainWindow> shownWindow();
    // A shown window of 1600 x 1000 with the files open, each in its Page
    // tab (chosen with the mouse); their organisers, null when that fails.
    std::unique_ptr<MainWindow> windowWithOrganisers(const QStringList& files, QList<FormPagesMerge*>& organisers);
    // A shown window with a 40-page document moved to page 20 through the
    // page field; null when that fails.
    std::unique_ptr<MainWindow> windowOnPage20Of40();

    QTemporaryDir folder;
};

void TestMainWindow::initTestCase()
{
    // The recent list and settings go to a private test folder.
    QStandardPaths::setTestModeEnabled(true);
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(folder.isValid());
    // A closed test window must not end the loops the tests wait in.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::init()
{
    // Every window loads the list again: start each case from none.
    AppFileRecord* store = AppFileRecord::inst();
    store->WaitForPendingSave();
    for (const QSharedPointer<AppFileRecordItem>& item : store->GetItems())
        store->RemoveFileRecord(item->GetFileFullPath());
    QFile::remove(store->FilePath());
}

QString TestMainWindow::writeDocument(const QString& name, int pages)
{
    const QString path = folder.filePath(name);
    if (!QFile::exists(path))
        ZipBuilder::WriteFile(path, package(pages));
    return path;
}

std::unique_ptr<MainWindow> TestMainWindow::windowOnPage20Of40()
{
    std::unique_ptr<MainWindow> window = shownWindow();
    if (!window->OpenOfdFile(writeDocument(QStringLiteral("forty.ofd"), 40), QByteArray(), OfdFileType_Ofd, nullptr))
        return nullptr;
    QLineEdit* field = window->PageNumEdit();
    if (!QTest::qWaitFor([field] { return field->text() == QLatin1String("1 / 40"); }))
        return nullptr;
    field->setText(QStringLiteral("20"));
    emit field->editingFinished();
    if (!QTest::qWaitFor([field] { return field->text() == QLatin1String("20 / 40"); }))
        return nullptr;
    return window;
}

std::unique_ptr<MainWindow> TestMainWindow::shownWindow()
{
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    window->show();
    return window;
}

void TestMainWindow::parsePageNum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("field as shown") << "12 / 40" << 12;
    QTest::newRow("blanks around") << "  12 / 40  " << 12;
    QTest::newRow("no blanks at the slash") << "7/40" << 7;
    QTest::newRow("slash first") << "/40" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("number then letters") << "12abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("sign") << "+3" << 0;
    QTest::newRow("beyond int") << "99999999999" << INT_MAX;
    QTest::newRow("beyond int as shown") << "99999999999 / 40" << INT_MAX;
}

void TestMainWindow::parsePageNum()
{
    QFETCH(QString, text);
    QFETCH(int, page);
    QCOMPARE(ParsePageNum(text), page);
}

void TestMainWindow::argumentReachesTheOpener_data()
{
    const QString existing = writeDocument(QStringLiteral("100%20percent.ofd"), 1);
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("result");
    const QString program = QStringLiteral("tavro");
    QTest::newRow("path") << QStringList{program, "/tmp/a.ofd"} << QStringList{"/tmp/a.ofd"} << true;
    QTest::newRow("no argument") << QStringList{program} << QStringList() << false;
    QTest::newRow("empty argument") << QStringList{program, ""} << QStringList() << false;
    QTest::newRow("every argument, in order")
        << QStringList{program, "/tmp/a.ofd", "", "file:///tmp/b.pdf"} << QStringList{"/tmp/a.ofd", "/tmp/b.pdf"}
        << true;
    QTest::newRow("backslashes") << QStringList{program, "C:\\docs\\a.ofd"} << QStringList{"C:/docs/a.ofd"} << true;
    QTest::newRow("file URL, UTF-8 encoded")
        << QStringList{program, "file:///tmp/%E4%B8%AD%E6%96%87.ofd"} << QStringList{"/tmp/中文.ofd"} << true;
    QTest::newRow("file URL, upper-case scheme, encoded percent")
        << QStringList{program, "FILE:///tmp/a%2520b.ofd"} << QStringList{"/tmp/a%20b.ofd"} << true;
    QTest::newRow("encoded plain path") << QStringList{program, "/tmp/a%20b.ofd"} << QStringList{"/tmp/a b.ofd"}
                                        << true;
    QTest::newRow("existing name with a percent") << QStringList{program, existing} << QStringList{existing} << true;
    QTest::newRow("tavro URL naming a local path")
        << QStringList{program, "tavro://%2Ftmp%2F%E4%B8%AD.ofd"} << QStringList{"/tmp/中.ofd"} << true;
}

void TestMainWindow::argumentReachesTheOpener()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, opened);
    QFETCH(bool, result);
    RecordingWindow window;
    QCOMPARE(window.PretreatOpenOfd(arguments), result);
    QCOMPARE(window.opened, opened);
}

void TestMainWindow::documentOpensInATabBeforePlus()
{
    const QString path = writeDocument(QStringLiteral("first.ofd"), 2);
    MainWindow window;
    QCOMPARE(window.TabCount(), 2);
    QVERIFY(window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(window.TabCount(), 3);
    FormOfdView* view = qobject_cast<FormOfdView*>(window.TabWidgetAt(1));
    QVERIFY(view != nullptr);
    QCOMPARE(window.GetCurOfdView(), view);
    QCOMPARE(view->GetTotalPageCount(), 2);
    QCOMPARE(view->GetOfdFileName(), QFileInfo(path).absoluteFilePath());
    QVERIFY(window.TabWidgetAt(0) == window.GetFirstPage());
    QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(0).trimmed(), QStringLiteral("开始"));
    QCOMPARE(tabs->tabText(2).trimmed(), QStringLiteral("+"));
    QCOMPARE(tabs->tabText(1), view->GetTabShowFileName());
}

void TestMainWindow::tabShowsTheFileNameAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an entity written out") << "it&amp;.ofd" << "it&amp;";
    QTest::newRow("ampersands, doubled too") << "R&D && co.ofd" << "R&D && co";
    QTest::newRow("a PDF") << "Q&A.pdf" << "Q&A";
}

// A file name shows on its tab as it is written, also once the tab is
// marked changed and on the text tab made from it: an "&" marks no
// shortcut letter.
void TestMainWindow::tabShowsTheFileNameAsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString path = folder.filePath(name);
    const bool pdf = name.endsWith(QLatin1String(".pdf"));
    QVERIFY(pdf ? QtHelper::FileWriteAllByte(path, PdfFixture::TextPdf({{QStringLiteral("text")}}))
                : ZipBuilder::WriteFile(path, package(1)));
    MainWindow window;
    QVERIFY(window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    QTabBar* bar = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
    // What the bar draws of a title: "&&" is one "&", a lone "&" marks the
    // next letter as the tab's shortcut and is not drawn.
    const auto drawn = [bar](int index) {
        const QString title = bar->tabText(index);
        QString text;
        for (int i = 0; i < title.size(); ++i) {
            if (title.at(i) == QLatin1Char('&') && ++i >= title.size())
                break;
            text += title.at(i);
        }
        return QKeySequence::mnemonic(title).isEmpty() ? text.trimmed() : QStringLiteral("shortcut: ") + text;
    };
    const int index = bar->currentIndex();
    QCOMPARE(drawn(index), shown);
    FormOfdView* view = window.GetCurOfdView();
    if (view == nullptr)
        return;
    view->GetOfdViewStatus()->SetFileModify(true);
    QCOMPARE(drawn(index), shown + QLatin1Char('*'));
    window.ShowOfdText(path, {QStringLiteral("text")}, view);
    QCOMPARE(drawn(bar->currentIndex()), QStringLiteral("文本: ") + shown);
}

void TestMainWindow::openingAnOpenFileShowsItsTab()
{
    const QString first = writeDocument(QStringLiteral("first.ofd"), 1);
    const QString second = writeDocument(QStringLiteral("second.ofd"), 1);
    MainWindow window;
    QVERIFY(window.OpenOfdFile(first, QByteArray(), OfdFileType_Ofd, nullptr));
    QVERIFY(window.OpenOfdFile(second, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetTabIndexByFileName(QFileInfo(second).absoluteFilePath()), 2);

    QVERIFY(!window.OpenOfdFile(first, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetCurOfdView(), window.TabWidgetAt(1));
    // The file opened again is the newest record.
    QCOMPARE(AppFileRecord::inst()->GetItems().first()->GetFileFullPath(), QFileInfo(first).absoluteFilePath());
}

void TestMainWindow::bytesOpenWithoutTheRecentList()
{
    const QString path = writeDocument(QStringLiteral("first.ofd"), 1);
    MainWindow window;
    QVERIFY(window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    const int records = AppFileRecord::inst()->GetItems().size();
    // The same name by bytes: a tab of its own, nothing recorded.
    QVERIFY(window.OpenOfdFile(path, package(3), OfdFileType_Ofd, nullptr));
    QCOMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetCurOfdView()->GetTotalPageCount(), 3);
    QCOMPARE(AppFileRecord::inst()->GetItems().size(), records);
}

void TestMainWindow::tabGoesRightOfTheViewItWasOpenedAfter()
{
    MainWindow window;
    QVERIFY(window.OpenOfdFile(QStringLiteral("a.ofd"), package(1), OfdFileType_Ofd, nullptr));
    QVERIFY(window.OpenOfdFile(QStringLiteral("b.ofd"), package(1), OfdFileType_Ofd, nullptr));
    FormOfdView* first = qobject_cast<FormOfdView*>(window.TabWidgetAt(1));
    QVERIFY(window.OpenOfdFile(QStringLiteral("c.ofd"), package(1), OfdFileType_Ofd, first));
    QCOMPARE(window.TabCount(), 5);
    QCOMPARE(window.GetTabWidgetIndex(window.GetCurOfdView()), 2);
    QVERIFY(window.GetCurOfdView()->GetOfdFileName().endsWith(QLatin1String("c.ofd")));
}

void TestMainWindow::failedOpenAddsNoTab_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QString junk = folder.filePath(QStringLiteral("junk.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(junk, "not a zip"));
    const QString cut = folder.filePath(QStringLiteral("cut.ofd"));
    const QByteArray whole = package(2);
    QVERIFY(QtHelper::FileWriteAllByte(cut, whole.left(whole.size() / 2)));
    const QString empty = folder.filePath(QStringLiteral("empty.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(empty, QByteArray()));
    QMap<QString, QByteArray> entries = OfdFixture::Package({textPage(0)});
    entries.remove(QStringLiteral("OFD.xml"));
    const QString noRoot = folder.filePath(QStringLiteral("no root.ofd"));
    QVERIFY(ZipBuilder::WriteFile(noRoot, ZipBuilder::ZipMap(entries)));
    // The document's part is there but its compressed data is not.
    QByteArray damaged = package(1);
    const QByteArray part("Doc_0/Document.xml");
    const int header = damaged.indexOf(part) - 30;
    QVERIFY(header >= 0 && damaged.mid(header, 4) == QByteArray("PK\x03\x04"));
    const int data = header + 30 + part.size() + qFromLittleEndian<quint16>(damaged.constData() + header + 28);
    damaged.replace(data, 8, QByteArray(8, '\xff'));
    const QString damagedPath = folder.filePath(QStringLiteral("damaged.ofd"));
    QVERIFY(ZipBuilder::WriteFile(damagedPath, damaged));
    QMap<QString, QByteArray> noPages = OfdFixture::Package({});
    const QString noPagesPath = folder.filePath(QStringLiteral("no pages.ofd"));
    QVERIFY(ZipBuilder::WriteFile(noPagesPath, ZipBuilder::ZipMap(noPages)));
    const QString subFolder = folder.filePath(QStringLiteral("a folder.ofd"));
    QVERIFY(QDir().mkpath(subFolder));

    QTest::newRow("missing file") << folder.filePath("missing.ofd") << QByteArray() << "文件不存在";
    QTest::newRow("empty file") << empty << QByteArray() << "文件为空";
    QTest::newRow("file that is no package") << junk << QByteArray()
                                             << "不是OFD文件（不是ZIP压缩包），也不是PDF文件";
    QTest::newRow("truncated package") << cut << QByteArray() << "文件已损坏或不完整（无法读取ZIP压缩包）";
    QTest::newRow("a ZIP without OFD.xml") << noRoot << QByteArray() << "压缩包中没有OFD.xml，不是OFD文件";
    QTest::newRow("an entry that cannot be read")
        << damagedPath << QByteArray() << "压缩包中的“Doc_0/Document.xml”无法读取（数据已损坏）";
    QTest::newRow("a document without pages") << noPagesPath << QByteArray() << "文档中没有页面";
    QTest::newRow("a folder") << subFolder << QByteArray() << "这是一个文件夹，不是文件";
    QTest::newRow("bytes that are no package") << "x.ofd" << QByteArray("not a zip")
                                               << "不是OFD文件（不是ZIP压缩包），也不是PDF文件";
    QTest::newRow("missing PDF") << folder.filePath("paper.PDF") << QByteArray() << "文件不存在";
}

// A file that did not open is named with why, and is not remembered:
// neither the recent list, nor its file, nor the start page has it.
void TestMainWindow::failedOpenAddsNoTab()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    // Bytes are named as they came.
    const QString message = QStringLiteral("警告:无法打开文件“%1”：%2。")
                                .arg(bytes.isEmpty() ? QFileInfo(path).absoluteFilePath() : path, why);
    // The document view shows some of these boxes itself: answer the boxes
    // on screen rather than the shell's hook.
    ModalAnswers answers;
    MainWindow window;
    QVERIFY(!window.OpenOfdFile(path, bytes, OfdFileType_Ofd, nullptr));
    QCOMPARE(window.TabCount(), 2);
    QCOMPARE(answers.messages, QStringList{message});

    AppFileRecord* store = AppFileRecord::inst();
    QVERIFY(store->GetItems().isEmpty());
    store->WaitForPendingSave();
    QVERIFY(!QtHelper::FileReadAllByte(store->FilePath()).contains(QFileInfo(path).fileName().toUtf8()));
    window.ShowFirstView();
    QCOMPARE(window.GetFirstPage()->RecentList()->Tree()->topLevelItemCount(), 0);
}

void TestMainWindow::plusTabReturnsToTheLastTab()
{
    MainWindow window;
    QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(tabs->count() - 1);
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(window.OpenOfdFile(QStringLiteral("a.ofd"), package(1), OfdFileType_Ofd, nullptr));
    QVERIFY(window.OpenOfdFile(QStringLiteral("b.ofd"), package(1), OfdFileType_Ofd, nullptr));
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(tabs->count() - 1);
    QCOMPARE(tabs->currentIndex(), 1);
}

void TestMainWindow::dragEnterTakesOfdAndPdfOnly_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ofd") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.ofd")} << true;
    QTest::newRow("upper-case PDF") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.PDF")} << true;
    QTest::newRow("encoded name") << QList<QUrl>{QUrl("file:///tmp/%E6%96%87.ofd")} << true;
    QTest::newRow("text file") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")} << false;
    QTest::newRow("a document among other files")
        << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.ofd")} << true;
    QTest::newRow("no document among them")
        << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt"), QUrl("https://host/b.ofd")} << false;
    QTest::newRow("no URLs") << QList<QUrl>() << false;
}

void TestMainWindow::dragEnterTakesOfdAndPdfOnly()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    MainWindow window;
    QMimeData data;
    if (urls.isEmpty())
        data.setText(QStringLiteral("a.ofd"));
    else
        data.setUrls(urls);
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QApplication::sendEvent(&window, &event);
    QCOMPARE(event.isAccepted(), accepted);
}

// Files named together (on the command line, by another launch, dropped
// together): each opens in its tab, OFD and PDF alike, in their order; those
// that do not are named, each with why, in one message once all were tried.
void TestMainWindow::severalFilesOpenOrAreNamedInOneMessage_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("noneOpens");
    QTest::newRow("command line") << "command line" << false;
    QTest::newRow("command line, none opens") << "command line" << true;
    QTest::newRow("handed over") << "handed over" << false;
    QTest::newRow("handed over, none opens") << "handed over" << true;
    QTest::newRow("dropped together") << "dropped" << false;
    QTest::newRow("chosen together") << "dialog" << false;
}

void TestMainWindow::severalFilesOpenOrAreNamedInOneMessage()
{
    QFETCH(QString, road);
    QFETCH(bool, noneOpens);
    const QString ofd = writeDocument(QStringLiteral("together.ofd"), 2);
    const QString pdf = folder.filePath(QStringLiteral("together.pdf"));
    QVERIFY(QtHelper::FileWriteAllByte(pdf, PdfFixture::TextPdf({{QStringLiteral("Page 1")}})));
    const QString missing = folder.filePath(QStringLiteral("gone.ofd"));
    const QString empty = folder.filePath(QStringLiteral("nothing.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(empty, QByteArray()));
    // The dialog lets only files that are there be chosen.
    const QString junk = folder.filePath(QStringLiteral("junk.txt"));
    QVERIFY(QtHelper::FileWriteAllByte(junk, "no document"));
    const bool chosen = road == QLatin1String("dialog");
    const QString bad = chosen ? junk : missing;
    const QStringList files = noneOpens ? QStringList{bad, empty} : QStringList{ofd, bad, pdf, empty};

    MessageLog log;
    std::unique_ptr<MainWindow> window = shownWindow();
    if (road == QLatin1String("command line")) {
        QCOMPARE(AppOpenArguments(*window, QStringList{QStringLiteral("tavro")} + files), !noneOpens);
    } else if (road == QLatin1String("handed over")) {
        window->TakeHandover(QStringList{QStringLiteral("tavro")} + files);
        QTRY_COMPARE(window->WaitingHandovers(), 0);
    } else if (road == QLatin1String("dropped")) {
        QVERIFY(DropFiles(window.get(), files));
    } else {
        QStringList quoted;
        for (const QString& file : files)
            quoted << QLatin1Char('"') + file + QLatin1Char('"');
        ModalAnswers answers(quoted.join(QLatin1Char(' ')));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnFileOpen")), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
    }
    const QString told = QStringLiteral("警告:以下2个文件无法打开：\n“%1”：%2\n“%3”：文件为空")
                             .arg(bad, chosen ? QStringLiteral("不是OFD文件（不是ZIP压缩包），也不是PDF文件")
                                              : QStringLiteral("文件不存在"),
                                  empty);
    QTRY_COMPARE(log.messages, QStringList{told});
    if (noneOpens) {
        QCOMPARE(window->TabCount(), 2);
        return;
    }
    QCOMPARE(window->TabCount(), 4);
    FormOfdView* first = qobject_cast<FormOfdView*>(window->TabWidgetAt(1));
    QVERIFY(first != nullptr);
    QCOMPARE(first->GetDocumentFilePath(), ofd);
    PdfReadWidget* second = qobject_cast<PdfReadWidget*>(window->TabWidgetAt(2));
    QVERIFY(second != nullptr);
    QCOMPARE(second->getPdfFileName(), pdf);
}

// Files handed over while long work runs (its progress dialog up) are not
// opened inside it: nothing is asked or told over the work's dialog, and
// the tab the work is about stays in front until it is done; then they
// open, in their order, under a progress of their own, and what did not
// open is told once that is gone.
void TestMainWindow::handoversWaitUntilLongWorkIsOver_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("转为PDF") << "export";
    QTest::newRow("查找 through the pages") << "search";
}

void TestMainWindow::handoversWaitUntilLongWorkIsOver()
{
    QFETCH(QString, work);
    const QString busy = writeDocument(QStringLiteral("busy forty.ofd"), 40);
    const QString later = writeDocument(QStringLiteral("handed later.ofd"), 1);
    const QString scan = folder.filePath(QStringLiteral("handed scan.pdf"));
    QVERIFY(PdfFixture::WriteScanPdf(scan, 1));
    const QString missing = folder.filePath(QStringLiteral("handed missing.ofd"));
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(busy, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> view = window->GetCurOfdView();

    // " during" and the title of the progress dialog up, if any.
    const auto progressUp = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(widget) != nullptr && widget->isVisible())
                return QStringLiteral(" during ") + widget->windowTitle();
        }
        return QString();
    };
    // What happened while a dialog was up, and in what order.
    QStringList events;
    MessageLog log;
    log.onMessage = [&] { events << QStringLiteral("told") + progressUp(); };
    QObject watching;
    connect(window->findChild<QTabWidget*>(QStringLiteral("tabWidget")), &QTabWidget::currentChanged, &watching,
            [&](int) { events << QStringLiteral("tab") + progressUp(); });
    ModalAnswers answers(folder.filePath(QStringLiteral("busy forty.pdf")));
    answers.onModal = [&](QWidget* modal) {
        if (QMessageBox* box = qobject_cast<QMessageBox*>(modal)) {
            events << QStringLiteral("asked") + progressUp();
            box->button(QMessageBox::No)->click();
        }
    };
    ProgressWatch watch;
    watch.onShown = [&](QProgressDialog* dialog) {
        // The work's own; the files' comes later.
        if (dialog->windowTitle() == QStringLiteral("打开文件"))
            return;
        events << QStringLiteral("handed over");
        window->TakeHandover({QStringLiteral("tavro"), later, scan, missing});
    };
    if (work == QLatin1String("export")) {
        view->ConvertToPdf();
    } else {
        auto action = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
        action->text = QStringLiteral("nowhere");
        view->DealViewMainAction(action);
    }
    events << QStringLiteral("work over");
    QCOMPARE(watch.shown.size(), 1);
    QTRY_COMPARE(window->WaitingHandovers(), 0);
    QTRY_COMPARE(window->TabCount(), 5);
    // The search's own finding is told over the tab it searched.
    const QStringList before = work == QLatin1String("search") ? QStringList{QStringLiteral("told")} : QStringList();
    const QStringList after{QStringLiteral("work over"), QStringLiteral("tab"),
                            QStringLiteral("asked during 打开文件"), QStringLiteral("tab during 打开文件"),
                            QStringLiteral("told")};
    QCOMPARE(events, QStringList{QStringLiteral("handed over")} + before + after);
    QCOMPARE(watch.shown.size(), 2);
    QCOMPARE(qobject_cast<FormOfdView*>(window->TabWidgetAt(2))->GetDocumentFilePath(), later);
    QCOMPARE(qobject_cast<PdfReadWidget*>(window->TabWidgetAt(3))->getPdfFileName(), scan);
    QVERIFY(log.messages.last().contains(missing));
}

void TestMainWindow::manyHandedOverFilesShowTheirProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("all open") << false;
    QTest::newRow("取消") << true;
}

// 89 files handed over at once, as a launch with them all does: they open
// under a progress dialog with 取消, and while it is up the window keeps
// painting and the tabs come up one by one. 取消 stops the opening there.
void TestMainWindow::manyHandedOverFilesShowTheirProgress()
{
    QFETCH(bool, cancel);
    QStringList handed{QStringLiteral("tavro")};
    for (int i = 1; i <= 89; ++i)
        handed << writeDocument(QStringLiteral("handed %1 of 89.ofd").arg(i), 1);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTabWidget* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));

    // What the window shows while the dialog is up: the tab counts seen at
    // the timer's turns and how often the tab bar painted.
    // Watched until it goes, which it does while the tab bar still paints.
    QPointer<QProgressDialog> progress;
    ProgressWatch watch;
    watch.onShown = [&](QProgressDialog* dialog) {
        progress = dialog;
        if (cancel)
            ProgressWatch::ClickCancel(dialog);
    };
    QSet<int> countsSeen;
    QTimer sampling;
    sampling.setInterval(10);
    connect(&sampling, &QTimer::timeout, window.get(), [&] {
        if (progress != nullptr && progress->isVisible())
            countsSeen << window->TabCount();
    });
    sampling.start();
    struct PaintCount : QObject {
        std::function<bool()> counting;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && counting())
                ++paints;
            return QObject::eventFilter(watched, event);
        }
    } painted;
    painted.counting = [&] { return progress != nullptr && progress->isVisible(); };
    tabs->tabBar()->installEventFilter(&painted);

    window->TakeHandover(handed);
    QTRY_COMPARE_WITH_TIMEOUT(window->WaitingHandovers(), 0, 60000);
    QTRY_VERIFY(!window->findChild<QProgressDialog*>() || !window->findChild<QProgressDialog*>()->isVisible());
    sampling.stop();
    tabs->tabBar()->removeEventFilter(&painted);

    QCOMPARE(watch.shown, QStringList{QStringLiteral("打开文件:正在打开文件……")});
    if (cancel) {
        QVERIFY2(window->TabCount() < 2 + 89, qPrintable(QString::number(window->TabCount())));
        QTest::qWait(200);
        QVERIFY(window->TabCount() < 2 + 89);
        return;
    }
    QCOMPARE(window->TabCount(), 2 + 89);
    QVERIFY2(countsSeen.size() >= 10, qPrintable(QStringLiteral("%1 tab counts seen").arg(countsSeen.size())));
    QVERIFY2(painted.paints >= 10, qPrintable(QStringLiteral("%1 paints").arg(painted.paints)));
    QCOMPARE(window->GetCurOfdView()->GetDocumentFilePath(), handed.last());
}

// Past ten files that did not open, the message names the first ten and
// says how many more there are, so that it stays within the screen with
// its button; the log file in the data folder, and standard error, have
// every one.
void TestMainWindow::longListOfFailuresNamesTheFirstTen_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("ten, all named") << 10;
    QTest::newRow("eleven") << 11;
    QTest::newRow("seven hundred") << 700;
}

void TestMainWindow::longListOfFailuresNamesTheFirstTen()
{
    QFETCH(int, count);
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << folder.filePath(QStringLiteral("gone %1.ofd").arg(i));
    // What the log file holds from here on follows this line.
    const QString logStart = QStringLiteral("before %1 files that do not open").arg(count);
    AppLog::Log(logStart);
    WarningLog warnings;
    MessageLog log;
    std::unique_ptr<MainWindow> window = shownWindow();
    window->TakeHandover(QStringList{QStringLiteral("tavro")} + files);
    QTRY_COMPARE(window->WaitingHandovers(), 0);
    QTRY_COMPARE(log.messages.size(), 1);

    const QStringList lines = log.messages.first().split(QLatin1Char('\n'));
    const int named = qMin(count, 10);
    QCOMPARE(lines.size(), 1 + named + (count > named ? 1 : 0));
    QCOMPARE(lines.first(), QStringLiteral("警告:以下%1个文件无法打开：").arg(count));
    for (int i = 0; i < named; ++i)
        QCOMPARE(lines.at(1 + i), QStringLiteral("“%1”：文件不存在").arg(files.at(i)));
    if (count > named) {
        QCOMPARE(lines.last(), QStringLiteral("……另有%1个文件无法打开。").arg(count - named));
        const QString warned = warnings.lines.join(QLatin1Char('\n'));
        QFile logFile(AppLog::LogFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll()).section(logStart, -1);
        for (const QString& file : qAsConst(files)) {
            QVERIFY2(warned.contains(file + QStringLiteral(": 文件不存在")), qPrintable(file));
            QVERIFY2(logged.contains(file + QStringLiteral(": 文件不存在")), qPrintable(file));
        }
    }
}

// A first launch whose files do not open ends at once with 1, unless
// another launch handed files over while it told why: that launch has
// ended as if they opened, so the window stays and shows them. So it does
// for files that come between an accepted close and the loop's end.
void TestMainWindow::launchStaysForFilesHandedOverMeanwhile_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no OFD file, nothing handed over") << "junk" << false << 1 << QStringList();
    QTest::newRow("no OFD file, a file handed over at its message")
        << "junk" << true << 0 << QStringList{"handed.ofd"};
    QTest::newRow("none of several, a file handed over at the message")
        << "several" << true << 0 << QStringList{"handed.ofd"};
    QTest::newRow("a file handed over as the closed window's loop ends")
        << "close" << true << 0 << QStringList{"handed.ofd"};
}

void TestMainWindow::launchStaysForFilesHandedOverMeanwhile()
{
    QFETCH(QString, launch);
    QFETCH(bool, handOver);
    QFETCH(int, exitCode);
    QFETCH(QStringList, shown);
    const QString handed = writeDocument(QStringLiteral("handed.ofd"), 1);
    const QString junk = folder.filePath(QStringLiteral("launch junk.ofd"));
    QVERIFY(QtHelper::FileWriteAllByte(junk, "no document"));
    QStringList arguments{QStringLiteral("tavro")};
    if (launch == QLatin1String("junk"))
        arguments << junk;
    else if (launch == QLatin1String("several"))
        arguments << junk << folder.filePath(QStringLiteral("launch gone.ofd"));
    else
        arguments << writeDocument(QStringLiteral("launch opens.ofd"), 1);

    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    bool handedOver = false;
    const auto handOverOnce = [&] {
        if (handOver && !handedOver) {
            handedOver = true;
            window->TakeHandover({QStringLiteral("tavro"), handed});
        }
    };
    MessageLog log;
    log.onMessage = handOverOnce;
    // The loop runs until the handed-over file shows; in the last case the
    // window is first closed and a file handed over as its loop ends.
    QStringList seen;
    bool seenShown = false;
    const int code = RunWindowLoop([&] { return AppRunWindow(*window, arguments); },
                                   [&] {
                                       if (launch == QLatin1String("close") && !handedOver) {
                                           if (!window->close())
                                               return false;
                                           handOverOnce();
                                           return true;
                                       }
                                       if (window->TabCount() <= 2)
                                           return false;
                                       seen = tabNames(*window);
                                       seenShown = window->isVisible();
                                       return true;
                                   });
    QCOMPARE(code, exitCode);
    QCOMPARE(handedOver, handOver);
    QCOMPARE(seen, shown);
    QCOMPARE(seenShown, !shown.isEmpty());
    QCOMPARE(window->WaitingHandovers(), 0);
}

void TestMainWindow::pageFieldJumps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::newRow("a number") << "12" << 12;
    QTest::newRow("the field's own form") << " 12 / 40 " << 12;
    QTest::newRow("the last page") << "40" << 40;
    QTest::newRow("past the end") << "99" << 40;
    // No page number: the page read, 20, stays.
    QTest::newRow("zero") << "0" << 20;
    QTest::newRow("letters") << "abc" << 20;
}

void TestMainWindow::pageFieldJumps()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    // From somewhere in the middle, so the first page is a move too.
    std::unique_ptr<MainWindow> window = windowOnPage20Of40();
    QVERIFY(window);
    QLineEdit* field = window->PageNumEdit();

    field->setText(typed);
    emit field->editingFinished();
    QTRY_COMPARE(window->GetCurOfdView()->GetCurShowPageIndex(), page - 1);
    QTRY_COMPARE(field->text(), QStringLiteral("%1 / 40").arg(page));
}

void TestMainWindow::pageFieldKeepsThePageReadThroughAZoom_data()
{
    QTest::addColumn<QString>("zoom"); // typed into the zoom box
    QTest::addColumn<double>("rate");
    QTest::newRow("25%") << "25" << 0.25;
    QTest::newRow("6.25%, every page in view") << "6.2" << 0.0625;
}

// Page 3 read, then zoomed out until pages beside it come into view whole
// too: the page field still names page 3, as a PDF tab's does.
void TestMainWindow::pageFieldKeepsThePageReadThroughAZoom()
{
    QFETCH(QString, zoom);
    QFETCH(double, rate);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(writeDocument(QStringLiteral("six.ofd"), 6), QByteArray(), OfdFileType_Ofd,
                                nullptr));
    QLineEdit* field = window->PageNumEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 6"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(field->text(), QStringLiteral("3 / 6"));
    auto* box = window->GetCurOfdView()->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
    // A rate picked from the box by its first characters, as typed.
    box->setFocus();
    QTest::keyClicks(box, zoom);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(window->GetCurOfdView()->GetOfdViewStatus()->GetPageViewRate(), rate);
    QTest::qWait(200);
    QTRY_COMPARE(field->text(), QStringLiteral("3 / 6"));
}

void TestMainWindow::thumbnailsLeadAndFollowTheReadingView_data()
{
    QTest::addColumn<QString>("layout"); // a button of the bottom bar
    QTest::addColumn<QString>("away");   // how the reader leaves the page
    for (const char* layout :
         {"btnViewSinglePage", "btnViewSinglePageSmooth", "btnViewDoublePage", "btnViewDoublePageSmooth"}) {
        for (const char* away : {"page box", "scrolling"})
            QTest::addRow("%s, %s", layout, away) << QString::fromLatin1(layout) << QString::fromLatin1(away);
    }
}

// In 缩略图, a click on a thumbnail shows its page and the page field names
// it, also the right page of two; the frame follows the reader to another
// page (typed into the page field, or scrolled to with the wheel), and a
// click on the thumbnail of before brings its page back.
void TestMainWindow::thumbnailsLeadAndFollowTheReadingView()
{
    QFETCH(QString, layout);
    QFETCH(QString, away);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(writeDocument(QStringLiteral("sixteen.ofd"), 16), QByteArray(), OfdFileType_Ofd,
                                nullptr));
    FormOfdView* view = window->GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    QLineEdit* field = window->PageNumEdit();
    QTest::mouseClick(window->findChild<QPushButton*>(layout), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("btnThumb")), Qt::LeftButton);
    auto* panel = qobject_cast<FormOfdThumbnail*>(view->GetLeftBarObj(LeftBarType_Thumbnail));
    QVERIFY(panel != nullptr);
    QTRY_VERIFY(panel->isVisible() && panel->GetThumbnail(1) != nullptr);
    const auto clickThumbnail = [panel](int index) {
        OfdThumbnailPage* thumbnail = panel->ShowThumbnail(index);
        if (thumbnail == nullptr || !thumbnail->isVisible())
            return false;
        QTest::mouseClick(thumbnail->viewport(), Qt::LeftButton, Qt::NoModifier, thumbnail->viewport()->rect().center());
        return true;
    };
    // What is wrong with the view, the page field and the frame; empty
    // when they all show that page.
    const auto wrongWith = [&](int index) {
        if (!QTest::qWaitFor([&] { return field->text() == QStringLiteral("%1 / 16").arg(index + 1); }))
            return QStringLiteral("the field reads %1").arg(field->text());
        if (pages->GetCurShowPageIndex() != index || field->text() != QStringLiteral("%1 / 16").arg(index + 1))
            return QStringLiteral("page %1 shown, the field reads %2").arg(pages->GetCurShowPageIndex() + 1).arg(field->text());
        OfdThumbnailPage* framed = panel->GetSelectedPage();
        if (panel->GetSelectedIndex() != index || framed == nullptr || !framed->IsSelected() || !framed->isVisible())
            return QStringLiteral("thumbnail %1 framed").arg(panel->GetSelectedIndex() + 1);
        const int top = framed->mapTo(panel->GetScrollArea()->viewport(), QPoint(0, 0)).y();
        if (top < 0 || top + framed->height() > panel->GetScrollArea()->viewport()->height())
            return QStringLiteral("the frame at %1..%2, out of the column's view").arg(top).arg(top + framed->height());
        return QString();
    };

    QVERIFY(clickThumbnail(1));
    QCOMPARE(wrongWith(1), QString());
    if (away == QLatin1String("page box")) {
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("9"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(wrongWith(8), QString());
    } else {
        QWidget* area = pages->findChild<QScrollArea*>()->viewport();
        ViewMouse::Wheel(area, area->rect().center(), -40);
        QTRY_VERIFY2(pages->GetCurShowPageIndex() > 2, qPrintable(QString::number(pages->GetCurShowPageIndex())));
        QCOMPARE(wrongWith(pages->GetCurShowPageIndex()), QString());
    }
    QVERIFY(clickThumbnail(1));
    QCOMPARE(wrongWith(1), QString());
}

// A page typed and Enter: End then goes to the last page, as it would have
// before the field was used, instead of moving the field's caret.
void TestMainWindow::pageFieldGivesTheKeysBackToThePages()
{
    std::unique_ptr<MainWindow> window = windowOnPage20Of40();
    QVERIFY(window);
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* field = window->PageNumEdit();
    field->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(window->GetCurOfdView()->GetCurShowPageIndex(), 11);
    QVERIFY(QApplication::focusWidget() != field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTRY_COMPARE(window->GetCurOfdView()->GetCurShowPageIndex(), 39);
    QTRY_COMPARE(field->text(), QStringLiteral("40 / 40"));
}

// With the page organiser in front of the reading view the bottom bar
// still names the page the reader left, and names it again on return.
void TestMainWindow::pageFieldKeepsItsPageBehindTheOrganiser()
{
    std::unique_ptr<MainWindow> window = windowOnPage20Of40();
    QVERIFY(window);
    QLineEdit* field = window->PageNumEdit();

    FormOfdView* view = window->GetCurOfdView();
    view->ShowPagesMergeView();
    window->EnableOfdView(true);
    QCOMPARE(field->text(), QStringLiteral("20 / 40"));
    view->ShowOfdPageView();
    window->EnableOfdView(true);
    QTRY_COMPARE(field->text(), QStringLiteral("20 / 40"));
}

void TestMainWindow::bottomBarFollowsTheCurrentTab()
{
    std::unique_ptr<MainWindow> window = shownWindow();
    const QList<QWidget*> controls = window->GetOfdViewWidget();
    QCOMPARE(controls.size(), 15);
    QCOMPARE(window->GetOfdViewBtn().size(), 12);
    for (QWidget* control : controls)
        QVERIFY(control->isHidden());

    QVERIFY(window->OpenOfdFile(QStringLiteral("a.ofd"), package(3), OfdFileType_Ofd, nullptr));
    QTRY_COMPARE(window->PageNumEdit()->text(), QStringLiteral("1 / 3"));
    for (QWidget* control : controls)
        QVERIFY(!control->isHidden());
    QCOMPARE(window->ScaleEdit()->text(), window->GetCurOfdView()->GetOfdViewStatus()->GetPageViewRateText());

    window->ShowFirstView();
    for (QWidget* control : controls)
        QVERIFY(control->isHidden());
    QVERIFY(window->PageNumEdit()->text().isEmpty());
    QVERIFY(window->ScaleEdit()->text().isEmpty());
}

namespace {

// The document tabs of the window that shows the view.
QTabWidget* DocumentTabs(FormOfdView* view)
{
    for (QWidget* up = view->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(up))
            return tabs;
    }
    return nullptr;
}

// Clicks the tab of that title in the bar.
bool ClickTab(QTabWidget* tabs, const QString& title)
{
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).trimmed() == title) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            return tabs->currentIndex() == i;
        }
    }
    return false;
}

QTabWidget* ToolbarTabs(FormOfdView* view)
{
    return view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
}

// Each page of the organiser as file:page, the file named without folder
// and extension.
QString PageOrder(const FormPagesMerge& organiser)
{
    QStringList pages;
    for (const QSharedPointer<PageItemParam>& page : organiser.GetPages())
        pages << QFileInfo(page->fileName).baseName() + QLatin1Char(':') + QString::number(page->pageIndex + 1);
    return pages.join(QLatin1Char(' '));
}

} // namespace

// Each tab keeps its own view state: a document opened while another tab
// is turned (with 顺时针) opens at 0°, whether from a file, from bytes, or
// next to the turned tab as a signed copy or an OCR result opens; the
// turned tab stays turned.
void TestMainWindow::newTabOpensUnturned_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("a file") << "file";
    QTest::newRow("bytes") << "bytes";
    QTest::newRow("next to the turned tab") << "after";
}

void TestMainWindow::newTabOpensUnturned()
{
    QFETCH(QString, road);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(writeDocument(QStringLiteral("turned.ofd"), 2), QByteArray(), OfdFileType_Ofd,
                                nullptr));
    FormOfdView* turned = window->GetCurOfdView();
    QVERIFY(ClickTab(ToolbarTabs(turned), QStringLiteral("主页")));
    QTest::mouseClick(turned->findChild<QToolButton*>(QStringLiteral("btnClockwise")), Qt::LeftButton);
    QCOMPARE(turned->GetOfdViewStatus()->GetPageViewDegree(), 90);

    const QString other = writeDocument(QStringLiteral("fresh.ofd"), 2);
    if (road == QLatin1String("bytes"))
        QVERIFY(window->OpenOfdFile(other, QtHelper::FileReadAllByte(other), OfdFileType_Ofd, nullptr));
    else
        QVERIFY(window->OpenOfdFile(other, QByteArray(), OfdFileType_Ofd,
                                    road == QLatin1String("after") ? turned : nullptr));
    FormOfdView* fresh = window->GetCurOfdView();
    QVERIFY(fresh != nullptr && fresh != turned);
    QCOMPARE(fresh->GetOfdViewStatus()->GetPageViewDegree(), 0);
    // Its pages as they are shown: upright, portrait pages taller than wide.
    FormOfdPage* page = fresh->GetPageManage()->GetOfdPageByIndex(0);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    QVERIFY(!page->GetGraphicsView()->transform().isRotating());
    QVERIFY(page->height() > page->width());
    // The turned tab is as it was.
    QCOMPARE(turned->GetOfdViewStatus()->GetPageViewDegree(), 90);
    FormOfdPage* turnedPage = turned->GetPageManage()->GetOfdPageByIndex(0);
    QVERIFY(turnedPage->width() > turnedPage->height());
}


std::unique_ptr<MainWindow> TestMainWindow::windowWithOrganisers(const QStringList& files,
                                                                 QList<FormPagesMerge*>& organisers)
{
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    for (const QString& file : files) {
        if (!window->OpenOfdFile(file, QByteArray(), OfdFileType_Ofd, nullptr))
            return nullptr;
        FormOfdView* view = window->GetCurOfdView();
        if (!ClickTab(ToolbarTabs(view), QStringLiteral("页面")))
            return nullptr;
        auto* organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
        if (organiser == nullptr || !QTest::qWaitFor([organiser] { return organiser->isVisible(); }))
            return nullptr;
        organisers << organiser;
    }
    return window;
}

// A4 pages in a window of 1600 x 1000: every column of the organiser is
// whole, and the bottom bar counts the pages the organiser has.
void TestMainWindow::organiserFitsTheWindowAndCountsItsPages()
{
    const QString six = writeDocument(QStringLiteral("six.ofd"), 6);
    const QString three = writeDocument(QStringLiteral("three.ofd"), 3);
    QList<FormPagesMerge*> organisers;
    std::unique_ptr<MainWindow> window = windowWithOrganisers({six}, organisers);
    QVERIFY(window);
    FormPagesMerge* organiser = organisers.first();
    QLineEdit* field = window->PageNumEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 6"));

    QScrollArea* area = organiser->GetScrollArea();
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    const QList<FormMergeItem*> cells = organiser->GetVisiblePage();
    QVERIFY(cells.size() >= 2);
    for (FormMergeItem* cell : cells) {
        const QRect inView(cell->mapTo(area->viewport(), QPoint(0, 0)), cell->size());
        QVERIFY2(inView.left() >= 0 && inView.right() < area->viewport()->width(),
                 qPrintable(QStringLiteral("page %1 at %2..%3 of %4")
                                .arg(cell->GetIndexOfMergeFile() + 1)
                                .arg(inView.left())
                                .arg(inView.right())
                                .arg(area->viewport()->width())));
    }

    // Pages inserted with the Page toolbar's button count at once, and
    // still when the reader comes back.
    PagesMergeViewBase::SetOfdFileChooser([three]() { return QStringList{three}; });
    FormPagesMerge::SetInsertDialogRunner([](DialogFileMerge&) { return true; });
    QTest::mouseClick(window->GetCurOfdView()->findChild<QToolButton*>(QStringLiteral("btnPageAddFile")),
                      Qt::LeftButton);
    PagesMergeViewBase::SetOfdFileChooser(nullptr);
    FormPagesMerge::SetInsertDialogRunner(nullptr);
    QCOMPARE(organiser->GetPageCount(), 9);
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 9"));
    QVERIFY(ClickTab(ToolbarTabs(window->GetCurOfdView()), QStringLiteral("主页")));
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 9"));
}

// A page dragged from one document's organiser rests on the header of the
// other document's tab, which comes to the front, and is dropped into that
// organiser: the mouse as a user moves it, through the real drag.
void TestMainWindow::pageDraggedOverATabDropsIntoItsOrganiser()
{
    const QString target = writeDocument(QStringLiteral("target.ofd"), 3);
    const QString source = writeDocument(QStringLiteral("source.ofd"), 2);
    QList<FormPagesMerge*> organisers;
    std::unique_ptr<MainWindow> window = windowWithOrganisers({target, source}, organisers);
    QVERIFY(window);
    FormPagesMerge* into = organisers.at(0);
    FormPagesMerge* from = organisers.at(1);
    QTabWidget* documents = DocumentTabs(window->GetCurOfdView());
    QVERIFY(documents != nullptr);
    int targetTab = -1;
    for (int i = 0; i < documents->count(); ++i) {
        auto* view = qobject_cast<FormOfdView*>(documents->widget(i));
        if (view != nullptr && view->GetPagesMerge() == into)
            targetTab = i;
    }
    QVERIFY(targetTab >= 0 && targetTab != documents->currentIndex());

    MouseDrag drag;
    QVERIFY(drag.Start(from->GetCell(1)->GetPageView(), QPoint(20, 20)));
    // It rests on the target's tab, which comes to the front...
    QTabBar* bar = documents->tabBar();
    QVERIFY(!drag.MoveTo(bar, bar->tabRect(targetTab).center()));
    QVERIFY(QTest::qWaitFor([&] { return documents->currentIndex() == targetTab; }, 5000));
    // ...and is let go over the right half of its first page.
    FormMergeItem* first = into->GetCell(0);
    QVERIFY(first != nullptr && first->isVisible());
    QVERIFY(drag.Drop(first, QPoint(first->width() * 3 / 4, first->height() / 2)));

    QCOMPARE(PageOrder(*into), QStringLiteral("target:1 source:2 target:2 target:3"));
    QCOMPARE(PageOrder(*from), QStringLiteral("source:1 source:2"));
    QTRY_COMPARE(window->PageNumEdit()->text(), QStringLiteral("1 / 4"));
}

// The Page toolbar's 提取, its dialog answered with the mouse: when the
// files are written the user is told where they went.
// Every page deleted in the organiser: a save says there is nothing to save
// before anything asks for a name, says it once and writes nothing.
void TestMainWindow::emptiedOrganiserSaysSoBeforeAskingForAName_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("ribbonTab");
    QTest::newRow("保存 in the title strip") << "btnFileSave" << "";
    QTest::newRow("另存为") << "btnSaveAs" << "文件";
    QTest::newRow("the organiser's own save") << "btnPageSave" << "页面";
}

void TestMainWindow::emptiedOrganiserSaysSoBeforeAskingForAName()
{
    QFETCH(QString, button);
    QFETCH(QString, ribbonTab);
    const QString path = writeDocument(QStringLiteral("emptied.ofd"), 3);
    const QByteArray before = QtHelper::FileReadAllByte(path);
    QList<FormPagesMerge*> organisers;
    std::unique_ptr<MainWindow> window = windowWithOrganisers({path}, organisers);
    QVERIFY(window);
    FormPagesMerge* organiser = organisers.first();
    for (int i = 0; i < organiser->GetPageCount(); ++i)
        organiser->SetSelected(i, true);
    organiser->PageMenuAction(MenuActionType_Delete, 0);
    QCOMPARE(organiser->GetPageCount(), 0);
    FormOfdView* view = window->GetCurOfdView();
    QVERIFY(view->IsFileModify());

    // What the user meets, in order; a name is given when one is asked for.
    const QString target = folder.filePath(QStringLiteral("emptied-named.ofd"));
    QStringList met;
    {
        ModalAnswers answers(target);
        answers.onModal = [&met](QWidget* modal) {
            if (qobject_cast<QFileDialog*>(modal) != nullptr)
                met << QStringLiteral("file dialog");
            else if (auto* box = qobject_cast<QMessageBox*>(modal))
                met << box->windowTitle() + QLatin1Char(':') + box->text();
        };
        if (!ribbonTab.isEmpty())
            QVERIFY(ClickTab(ToolbarTabs(view), ribbonTab));
        auto* clicked = window->findChild<QAbstractButton*>(button);
        QVERIFY(clicked != nullptr);
        QTest::mouseClick(clicked, Qt::LeftButton);
    }
    QCOMPARE(met, QStringList{QStringLiteral("错误:没有可保存的页面，未保存。")});
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QtHelper::FileReadAllByte(path), before);
    QVERIFY(view->IsFileModify());
    QCOMPARE(window->TabCount(), 3);
}

void TestMainWindow::organiserExportSaysWhereTheFilesWent()
{
    FormPagesMerge::SetExportAsk(&ViewMessage::ExportAsk());
    QList<FormPagesMerge*> organisers;
    std::unique_ptr<MainWindow> window =
        windowWithOrganisers({writeDocument(QStringLiteral("export.ofd"), 3)}, organisers);
    QVERIFY(window);
    QTemporaryDir out;
    MessageLog log;
    ModalAnswers answers(out.filePath(QStringLiteral("pages.png")));
    answers.onModal = [](QWidget* modal) {
        auto* dialog = qobject_cast<DialogExportPage*>(modal);
        if (dialog == nullptr || !dialog->isVisible())
            return;
        for (QRadioButton* choice :
             {dialog->GetByExportType(ExportType_Png), dialog->GetByPageRangeType(PageRangType_All)})
            QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(5, choice->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
    };
    QTest::mouseClick(window->GetCurOfdView()->findChild<QToolButton*>(QStringLiteral("btnPageExtract")),
                      Qt::LeftButton);
    FormPagesMerge::SetExportAsk(nullptr);

    QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList{"pages_1.png", "pages_2.png", "pages_3.png"}));
    const QString told = QStringLiteral("提示:导出完成，共3个文件（pages_1.png 至 pages_3.png）已保存到文件夹：");
    QCOMPARE(log.messages, QStringList{told + QDir::toNativeSeparators(out.path())});
}

void TestMainWindow::zoomSliderEndsAtTheRateLimits()
{
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(QStringLiteral("a.ofd"), package(1), OfdFileType_Ofd, nullptr));
    QScrollBar* slider = window->ZoomScrollBar();
    QTRY_VERIFY(!window->ScaleEdit()->text().isEmpty());
    slider->setValue(slider->maximum());
    QTRY_COMPARE(window->ScaleEdit()->text(), QStringLiteral("6400%"));
    QCOMPARE(slider->value(), slider->maximum());
    slider->setValue(slider->minimum());
    QTRY_COMPARE(window->ScaleEdit()->text(), QStringLiteral("1%"));
}

void TestMainWindow::zoomSliderStepsMoveTheRate_data()
{
    QTest::addColumn<double>("start");
    // '+' and '-': the slider's arrow buttons, one after the other.
    QTest::addColumn<QString>("steps");
    QTest::newRow("100 %: down twice, then up") << 1.0 << QStringLiteral("--+");
    QTest::newRow("97 %: up, then down") << 0.97 << QStringLiteral("+-");
    QTest::newRow("163 %: down, then up") << 1.63 << QStringLiteral("-+");
    QTest::newRow("100 %: up, down, down") << 1.0 << QStringLiteral("+--");
}

// Every arrow step moves the zoom its way; it never stalls on a rate whose
// slider position is cut below the one it came from.
void TestMainWindow::zoomSliderStepsMoveTheRate()
{
    QFETCH(double, start);
    QFETCH(QString, steps);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(QStringLiteral("a.ofd"), package(1), OfdFileType_Ofd, nullptr));
    FormOfdView* view = window->GetCurOfdView();
    QScrollBar* slider = window->ZoomScrollBar();
    view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, start));
    QTRY_COMPARE(window->ScaleEdit()->text(), view->GetOfdViewStatus()->GetPageViewRateText());
    for (const QChar step : steps) {
        const double before = view->GetOfdViewStatus()->GetPageViewRate();
        const int position = slider->value();
        slider->triggerAction(step == QLatin1Char('+') ? QAbstractSlider::SliderSingleStepAdd
                                                       : QAbstractSlider::SliderSingleStepSub);
        const double after = view->GetOfdViewStatus()->GetPageViewRate();
        QVERIFY2(step == QLatin1Char('+') ? after > before : after < before,
                 qPrintable(QStringLiteral("%1 from %2 gave %3").arg(step).arg(before).arg(after)));
        // The bar settles on the position stepped to, not one beside it.
        QTRY_COMPARE(window->ScaleEdit()->text(), view->GetOfdViewStatus()->GetPageViewRateText());
        QCOMPARE(slider->value(), position + (step == QLatin1Char('+') ? 1 : -1));
    }
    // 100 % is a point of the slider.
    view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, 1.63));
    QTRY_COMPARE(window->ScaleEdit()->text(), view->GetOfdViewStatus()->GetPageViewRateText());
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->GetOfdViewStatus()->GetPageViewRate(), 1.0);
}

// A window with a document open and nothing to do keeps no timer running:
// neither its own, nor the reading view's, nor the thumbnail panel's.
void TestMainWindow::idleWindowRunsNoTimer()
{
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(QStringLiteral("a.ofd"), package(3), OfdFileType_Ofd, nullptr));
    FormOfdView* view = window->GetCurOfdView();
    QVERIFY(view->GetPageManage() != nullptr);
    // Opening and laying out queue work; it drains and the timers stop.
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetPageManage()->IsTimerRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsTimerRunning(), 10000);
    QCOMPARE(window->PageNumEdit()->text(), QStringLiteral("1 / 3"));
    // The reading view holds the focus: the keys page at once, and no caret
    // blinks in the page field.
    QTRY_VERIFY(view->GetPageManage()->isAncestorOf(window->focusWidget()));

    // A command wakes them again, and they stop again once it is done.
    view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomIn));
    QVERIFY(view->GetPageManage()->IsTimerRunning());
    QTRY_COMPARE(window->ScaleEdit()->text(), view->GetOfdViewStatus()->GetPageViewRateText());
    QTRY_VERIFY_WITH_TIMEOUT(!view->GetPageManage()->IsTimerRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsTimerRunning(), 10000);
    QVERIFY(view->GetPageManage()->updatesEnabled());
}

void TestMainWindow::textTabOpensAfterItsDocument()
{
    MainWindow window;
    QVERIFY(window.OpenOfdFile(QStringLiteral("a.ofd"), package(1), OfdFileType_Ofd, nullptr));
    QVERIFY(window.OpenOfdFile(QStringLiteral("b.ofd"), package(1), OfdFileType_Ofd, nullptr));
    FormOfdView* first = qobject_cast<FormOfdView*>(window.TabWidgetAt(1));
    window.ShowOfdText(QStringLiteral("/tmp/a.ofd"), {QStringLiteral("第一页"), QStringLiteral("page two")}, first);
    FormTextView* text = window.GetCurTextView();
    QVERIFY(text != nullptr);
    QCOMPARE(window.GetTabWidgetIndex(text), 2);
    QVERIFY(text->GetFileText().contains(QStringLiteral("第一页")));
    QVERIFY(text->GetFileText().contains(QStringLiteral("page two")));
}

// The extractor only reports; the shell tells the user and opens no tab.
void TestMainWindow::textOfBytesThatAreNoPackageIsRefused()
{
    MainWindow window;
    MessageLog log;
    const int tabs = window.TabCount();
    window.ShowOfdText(QStringLiteral("/tmp/a.ofd"), QByteArray("plain text, no package"));
    QCOMPARE(log.messages, QStringList{QStringLiteral("警告:打开文件失败！")});
    QCOMPARE(window.TabCount(), tabs);
    window.ShowOfdText(QStringLiteral("/tmp/b.ofd"), package(2));
    QVERIFY(window.GetCurTextView() != nullptr);
    QCOMPARE(log.messages.size(), 1);
}

void TestMainWindow::closeWaitsWhileTheTabIsBusy_data()
{
    QTest::addColumn<bool>("search");
    QTest::newRow("verification box up") << false;
    QTest::newRow("search under way, window closed too") << true;
}

void TestMainWindow::closeWaitsWhileTheTabIsBusy()
{
    QFETCH(bool, search);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(QStringLiteral("a.ofd"), package(search ? 20 : 1), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> view = window->GetCurOfdView();
    MessageLog log;
    bool stayedDuringCommand = false;
    // The verification's result box or the search's progress is up, the
    // command is on the stack: a close asked for now must not pull the tab
    // away, nor end the program.
    const auto closeNow = [&] {
        window->on_tabWidget_tabCloseRequested(window->GetTabWidgetIndex(view));
        if (search)
            window->close();
        QTest::qWait(300);
        stayedDuringCommand = !view.isNull() && window->GetTabWidgetIndex(view) == 1;
    };
    if (search) {
        ProgressWatch watch;
        watch.onShown = [&](QProgressDialog* progress) {
            closeNow();
            ProgressWatch::ClickCancel(progress);
        };
        auto action = QSharedPointer<MainToolbarAction>::create(ActionType_SearchText);
        action->text = QStringLiteral("nowhere");
        view->DealViewMainAction(action);
        QCOMPARE(watch.shown.size(), 1);
        QVERIFY(log.messages.isEmpty());
    } else {
        log.onMessage = closeNow;
        view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_VerifySign));
        QCOMPARE(log.messages.size(), 1);
    }
    QVERIFY(stayedDuringCommand);
    QTRY_VERIFY(view.isNull());
    QCOMPARE(window->TabCount(), 2);
    QVERIFY(window->isVisible());
}

// Closing the current tab makes its left neighbour current (the first
// document tab when it was first); closing a tab behind it leaves the tab
// in front where it is.
void TestMainWindow::closedTabMakesItsNeighbourCurrent()
{
    MainWindow window;
    for (const char* name : {"a.ofd", "b.ofd", "c.ofd", "d.ofd"})
        QVERIFY(window.OpenOfdFile(QString::fromLatin1(name), package(1), OfdFileType_Ofd, nullptr));
    QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QWidget* third = window.TabWidgetAt(3);
    // d, in front, goes: c.
    window.on_tabWidget_tabCloseRequested(4);
    QCOMPARE(window.TabCount(), 5);
    QCOMPARE(window.GetCurOfdView(), third);
    // a, behind, goes: still c.
    window.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetCurOfdView(), third);
    // b, first and in front, goes: c, which took its place.
    tabs->setCurrentIndex(1);
    window.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(window.GetCurOfdView(), third);
    QCOMPARE(window.GetTabWidgetIndex(third), 1);
    window.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(window.TabCount(), 2);
    QVERIFY(window.GetCurOfdView() == nullptr);
    // The start page and "+" have no close.
    window.on_tabWidget_tabCloseRequested(0);
    window.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(window.TabCount(), 2);
}

void TestMainWindow::openTabs(MainWindow& window, const QStringList& names, const QStringList& modified)
{
    for (const QString& name : names) {
        QVERIFY(window.OpenOfdFile(writeDocument(name, 1), QByteArray(), OfdFileType_Ofd, nullptr));
        if (modified.contains(name))
            window.GetCurOfdView()->GetOfdViewStatus()->SetFileModify(true);
    }
}

QStringList TestMainWindow::tabNames(const MainWindow& window) const
{
    QStringList names;
    for (int i = 0; i < window.TabCount(); ++i) {
        if (FormOfdView* view = qobject_cast<FormOfdView*>(window.TabWidgetAt(i)))
            names << QFileInfo(view->GetOfdFileName()).fileName();
    }
    return names;
}

void TestMainWindow::closingAModifiedTabAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("tabStays");
    QTest::addColumn<bool>("written");
    const QString target = folder.filePath(QStringLiteral("saved-copy.ofd"));
    QTest::newRow("cancel") << Cancel << target << true << false;
    QTest::newRow("do not save") << NotSave << target << false << false;
    QTest::newRow("save") << Save << target << false << true;
    QTest::newRow("save, dialog cancelled") << Save << QString() << true << false;
    QTest::newRow("save, write fails") << Save << folder.filePath(QStringLiteral("no-such-folder/copy.ofd")) << true
                                       << false;
}

void TestMainWindow::closingAModifiedTabAsks()
{
    QFETCH(QString, button);
    QFETCH(QString, pick);
    QFETCH(bool, tabStays);
    QFETCH(bool, written);
    QFile::remove(folder.filePath(QStringLiteral("saved-copy.ofd")));
    MainWindow window;
    openTabs(window, {QStringLiteral("季度报告.v2.ofd")}, {QStringLiteral("季度报告.v2.ofd")});
    QPointer<FormOfdView> view = window.GetCurOfdView();

    ClosePrompts answers({button}, pick);
    window.on_tabWidget_tabCloseRequested(1);
    QCOMPARE(answers.names, QStringList{QStringLiteral("季度报告.v2")});
    QCOMPARE(window.TabCount(), tabStays ? 3 : 2);
    QTRY_COMPARE(!view.isNull(), tabStays);
    if (tabStays) {
        // Nothing of the user's work is lost: still marked changed.
        QVERIFY(view->IsFileModify());
        QCOMPARE(window.GetCurOfdView(), view.data());
    }
    QCOMPARE(QFileInfo(pick).isFile() && QFileInfo(pick).size() > 0, written);
}

// A text box clicked on the page and left without typing is no change: the
// tab and the window close without asking; one typed into is asked about.
void TestMainWindow::textBoxLeftEmptyIsNoChangeAtClose_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("road");
    QTest::newRow("empty, tab closed") << QString() << "tab";
    QTest::newRow("empty, window closed") << QString() << "window";
    QTest::newRow("typed, tab closed") << QStringLiteral("备注") << "tab";
    QTest::newRow("typed, window closed") << QStringLiteral("备注") << "window";
}

void TestMainWindow::textBoxLeftEmptyIsNoChangeAtClose()
{
    QFETCH(QString, typed);
    QFETCH(QString, road);
    std::unique_ptr<MainWindow> window = shownWindow();
    openTabs(*window, {QStringLiteral("批注.ofd")}, {});
    QPointer<FormOfdView> view = window->GetCurOfdView();
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == QStringLiteral("注释"))
            ribbon->setCurrentIndex(i);
    }
    QToolButton* tool = view->findChild<QToolButton*>(QStringLiteral("btnAnnotText"));
    QVERIFY(tool != nullptr && tool->isVisible());
    QTest::mouseClick(tool, Qt::LeftButton);
    OfdPageScene* scene = view->GetPageManage()->GetOfdPageByIndex(0)->GetPageScene().data();
    SceneMouse::Send(scene, QEvent::GraphicsSceneMousePress, QPointF(120, 150), Qt::LeftButton);
    SceneMouse::Send(scene, QEvent::GraphicsSceneMouseRelease, QPointF(120, 150), Qt::LeftButton);
    QCOMPARE(scene->GetLayerManage()->GetNewAnnots().size(), 1);
    if (!typed.isEmpty()) {
        for (QGraphicsItem* item : scene->items()) {
            QGraphicsTextItem* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            if (text != nullptr && (text->textInteractionFlags() & Qt::TextEditable))
                QTextCursor(text->document()).insertText(typed);
        }
    }

    ClosePrompts answers({Cancel});
    if (road == QLatin1String("tab"))
        window->on_tabWidget_tabCloseRequested(1);
    else
        window->close();
    QCOMPARE(answers.Prompts(), typed.isEmpty() ? 0 : 1);
    // What was typed is still there after 取消.
    QTRY_COMPARE(view.isNull(), typed.isEmpty());
    if (!typed.isEmpty())
        QCOMPARE(scene->GetNewAnnot().size(), 1);
}

// Every modified tab is asked about, in tab order, before any tab closes:
// a cancel at any prompt leaves every tab, the unchanged ones and those the
// user would not have saved too.
void TestMainWindow::quittingAsksForEachModifiedTab_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("left");
    const QStringList all{"甲.ofd", "乙.ofd", "丙.ofd"};
    QTest::newRow("do not save both") << QStringList{NotSave, NotSave} << QString() << QStringList{"甲", "丙"}
                                      << QStringList();
    QTest::newRow("cancel at the second") << QStringList{NotSave, Cancel} << QString() << QStringList{"甲", "丙"}
                                          << all;
    QTest::newRow("cancel at the first") << QStringList{Cancel} << QString() << QStringList{"甲"} << all;
    QTest::newRow("save cancelled at the first") << QStringList{Save} << QString() << QStringList{"甲"} << all;
    QTest::newRow("save cancelled at the second") << QStringList{NotSave, Save} << QString()
                                                  << QStringList{"甲", "丙"} << all;
}

void TestMainWindow::quittingAsksForEachModifiedTab()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, pick);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, left);
    std::unique_ptr<MainWindow> window = shownWindow();
    const QStringList all{"甲.ofd", "乙.ofd", "丙.ofd"};
    openTabs(*window, all, {"甲.ofd", "丙.ofd"});

    ClosePrompts answers(buttons, pick);
    QList<QStringList> shown;
    answers.onPrompt = [&] { shown << tabNames(*window); };
    const bool closed = window->close();
    QCOMPARE(answers.names, asked);
    // While the user is asked, every tab is still there.
    for (const QStringList& tabs : qAsConst(shown))
        QCOMPARE(tabs, all);
    QCOMPARE(closed, left.isEmpty());
    QCOMPARE(window->isVisible(), !closed);
    QCOMPARE(tabNames(*window), left);
    if (!closed) {
        // What was not saved is still marked changed.
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(qobject_cast<FormOfdView*>(window->TabWidgetAt(i))->IsFileModify(), i != 2);
    }
}

// A launch hands a file over while the quit asks its questions: the launch
// has ended as if the file opened, so the window stays to show it. A quit
// carried through closes the tabs it asked about and opens the file; one
// cancelled keeps them all and opens it beside them.
void TestMainWindow::fileHandedOverDuringTheQuitQuestionsOpens_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("do not save both") << QStringList{NotSave, NotSave} << QStringList{"新.ofd"};
    QTest::newRow("cancel at the second")
        << QStringList{NotSave, Cancel} << QStringList{"甲.ofd", "乙.ofd", "丙.ofd", "新.ofd"};
}

void TestMainWindow::fileHandedOverDuringTheQuitQuestionsOpens()
{
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, left);
    std::unique_ptr<MainWindow> window = shownWindow();
    openTabs(*window, {"甲.ofd", "乙.ofd", "丙.ofd"}, {"甲.ofd", "丙.ofd"});
    const QString handed = writeDocument(QStringLiteral("新.ofd"), 1);

    ClosePrompts answers(buttons, QString());
    answers.onPrompt = [&] {
        if (answers.Prompts() == 1)
            window->TakeHandover({QStringLiteral("tavro"), handed});
    };
    QVERIFY(!window->close());
    QCOMPARE(answers.Prompts(), 2);
    QVERIFY(window->isVisible());
    QTRY_COMPARE(window->WaitingHandovers(), 0);
    QTRY_COMPARE(tabNames(*window), left);
}

// As the user does it: A unchanged, a rectangle drawn with the mouse on B,
// the title strip's close button. B's prompt comes up with A's tab still
// there; "取消", or a save whose dialog is cancelled, leaves the window
// with both tabs as they were, B still drawn on and in front.
void TestMainWindow::cancelledQuitKeepsEveryTab_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << Cancel;
    QTest::newRow("save, dialog cancelled") << Save;
}

void TestMainWindow::cancelledQuitKeepsEveryTab()
{
    QFETCH(QString, button);
    std::unique_ptr<MainWindow> window = shownWindow();
    openTabs(*window, {"A.ofd", "B.ofd"}, {});
    FormOfdView* b = window->GetCurOfdView();
    QTabWidget* ribbon = b->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == QStringLiteral("注释"))
            ribbon->setCurrentIndex(i);
    }
    QTest::mouseClick(b->findChild<QToolButton*>(QStringLiteral("btnAnnotRect")), Qt::LeftButton);
    FormOfdPage* page = b->GetPageManage()->GetOfdPageByIndex(0);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    ViewMouse::Drag(page->GetGraphicsView(), QPointF(100, 300), QPointF(180, 360));
    QVERIFY(b->IsFileModify());

    ClosePrompts answers({button}, QString());
    QStringList shown;
    answers.onPrompt = [&] { shown = tabNames(*window); };
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    QCOMPARE(answers.names, QStringList{"B"});
    QCOMPARE(shown, (QStringList{"A.ofd", "B.ofd"}));
    QVERIFY(window->isVisible());
    QCOMPARE(tabNames(*window), (QStringList{"A.ofd", "B.ofd"}));
    QCOMPARE(window->GetCurOfdView(), b);
    QVERIFY(b->IsFileModify());
    QCOMPARE(page->GetPageScene()->GetLayerManage()->GetNewAnnots().size(), 1);
}

// The start page shows the store's list whenever it comes into view,
// whatever changed it meanwhile.
void TestMainWindow::startPageShowsTheListAsItIs()
{
    const QString opened = writeDocument(QStringLiteral("opened.ofd"), 1);
    const QString other = writeDocument(QStringLiteral("other.ofd"), 1);
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(opened, QByteArray(), OfdFileType_Ofd, nullptr));
    QTreeWidget* rows = window->GetFirstPage()->RecentList()->Tree();
    QCOMPARE(rows->topLevelItemCount(), 1);
    QVERIFY(!window->GetFirstPage()->isVisible());
    AppFileRecord::inst()->AddFileRecord(other);
    window->ShowFirstView();
    QVERIFY(window->GetFirstPage()->isVisible());
    QStringList names;
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
        names << qobject_cast<FormRecentOpenItem*>(rows->itemWidget(rows->topLevelItem(i), 0))
                     ->GetFileRecord()
                     ->GetFileName();
    QCOMPARE(names, (QStringList{"other.ofd", "opened.ofd"}));
}

void TestMainWindow::startPageListsNewestFirst()
{
    const QString older = writeDocument(QStringLiteral("older.ofd"), 1);
    const QString newer = writeDocument(QStringLiteral("newer.ofd"), 1);
    MainWindow window;
    QVERIFY(window.OpenOfdFile(older, QByteArray(), OfdFileType_Ofd, nullptr));
    QVERIFY(window.OpenOfdFile(newer, QByteArray(), OfdFileType_Ofd, nullptr));
    QTreeWidget* rows = window.GetFirstPage()->RecentList()->Tree();
    QCOMPARE(rows->topLevelItemCount(), 2);
    QStringList names;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        auto* row = qobject_cast<FormRecentOpenItem*>(rows->itemWidget(rows->topLevelItem(i), 0));
        names << row->GetFileRecord()->GetFileName();
    }
    QCOMPARE(names, (QStringList{"newer.ofd", "older.ofd"}));
}

// A tab saved under a new name is that file from then on: opening the file
// brings the tab to the front, while the file it was read from opens anew.
void TestMainWindow::savedAsFileOpensInItsOwnTab_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("sameTab");
    QTest::newRow("the new name") << "renamed.ofd" << "renamed.ofd" << true;
    QTest::newRow("the new name typed without .ofd") << "typed" << "typed.ofd" << true;
    QTest::newRow("through a folder and back") << "sub/../back.ofd" << "back.ofd" << true;
    QTest::newRow("through a link to the folder") << "link/linked.ofd" << "linked.ofd" << true;
    QTest::newRow("the old name") << "renamed-too.ofd" << "source.ofd" << false;
}

void TestMainWindow::savedAsFileOpensInItsOwnTab()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(bool, sameTab);
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub")));
    QFile::link(folder.path(), folder.filePath(QStringLiteral("link")));
    QFile::remove(folder.filePath(opened));
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(writeDocument(QStringLiteral("source.ofd"), 2), QByteArray(), OfdFileType_Ofd,
                                nullptr));
    FormOfdView* view = window->GetCurOfdView();

    // 文件, then 另存为, answered with the typed name.
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QTest::mouseClick(ribbon->tabBar(), Qt::LeftButton, Qt::NoModifier, ribbon->tabBar()->tabRect(0).center());
    QCOMPARE(ribbon->currentIndex(), 0);
    {
        ModalAnswers answers(folder.filePath(typed));
        QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("btnSaveAs")), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
        QVERIFY(answers.messages.isEmpty());
    }
    if (sameTab)
        QVERIFY(QFileInfo(folder.filePath(opened)).isFile());

    // Then the file through the open dialog.
    const int tabs = window->TabCount();
    ModalAnswers answers(folder.filePath(opened));
    window->OpenOfdFromDlg();
    QCOMPARE(answers.dialogCount, 1);
    QCOMPARE(window->TabCount(), sameTab ? tabs : tabs + 1);
    QCOMPARE(window->GetCurOfdView() == view, sameTab);
}

// A tab saved under another name names that file wherever it names its
// file: the close prompt, the next 另存为's proposal, the organiser's page
// labels and a text tab made from it.
void TestMainWindow::savedTabIsNamedAfterItsFile()
{
    QList<FormPagesMerge*> organisers;
    std::unique_ptr<MainWindow> window = windowWithOrganisers({writeDocument(QStringLiteral("m1.ofd"), 2)}, organisers);
    QVERIFY(window);
    FormOfdView* view = window->GetCurOfdView();
    view->GetOfdViewStatus()->SetFileModify(true);
    QTemporaryDir elsewhere;
    const QString m2 = elsewhere.filePath(QStringLiteral("m2.ofd"));
    QVERIFY(ClickTab(ToolbarTabs(view), QStringLiteral("文件")));
    QToolButton* saveAs = view->findChild<QToolButton*>(QStringLiteral("btnSaveAs"));
    {
        ModalAnswers answers(m2);
        QTest::mouseClick(saveAs, Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
    }
    QVERIFY(QFileInfo(m2).isFile());
    QCOMPARE(view->GetTabShowFileName(), QStringLiteral(" m2 "));

    // The next 另存为 starts at the new file.
    {
        ModalAnswers answers;
        QTest::mouseClick(saveAs, Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
        QCOMPARE(QFileInfo(answers.proposed).absolutePath(), QFileInfo(m2).absolutePath());
        QVERIFY2(QFileInfo(answers.proposed).fileName().startsWith(QStringLiteral("m2_")), qPrintable(answers.proposed));
    }

    // The organiser's labels.
    QVERIFY(ClickTab(ToolbarTabs(view), QStringLiteral("页面")));
    auto* organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
    QVERIFY(organiser != nullptr);
    QTRY_VERIFY(!organiser->GetVisiblePage().isEmpty());
    for (FormMergeItem* cell : organiser->GetVisiblePage())
        QVERIFY2(cell->GetFileNameText().startsWith(QStringLiteral(" (文件:m2 第 ")), qPrintable(cell->GetFileNameText()));

    // A text tab made from it.
    QVERIFY(ClickTab(ToolbarTabs(view), QStringLiteral("主页")));
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("btnExtractText")), Qt::LeftButton);
    QTRY_VERIFY(window->GetCurTextView() != nullptr);
    QCOMPARE(window->GetCurTextView()->GetTabShowFileName(), QStringLiteral(" 文本: m2 "));

    // The close prompt.
    view->GetOfdViewStatus()->SetFileModify(true);
    ClosePrompts answers({Cancel}, QString());
    window->on_tabWidget_tabCloseRequested(window->GetTabWidgetIndex(view));
    QCOMPARE(answers.names, QStringList{QStringLiteral("m2")});
}

// A cloud of one press-drag-release still being drawn when the user saves
// from the title strip, or answers 保存 at the close or quit prompt, is
// ended first, as choosing another tool does, and written as the page then
// shows it: the rectangle its drag spans, scalloped.
void TestMainWindow::drawingInProgressIsSavedFromTheWindow_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("title strip") << "title strip";
    QTest::newRow("close prompt") << "close prompt";
    QTest::newRow("quit prompt") << "quit prompt";
}

void TestMainWindow::drawingInProgressIsSavedFromTheWindow()
{
    QFETCH(QString, road);
    const QString target = folder.filePath(QStringLiteral("cloud saved.ofd"));
    QFile::remove(target);
    std::unique_ptr<MainWindow> window = shownWindow();
    openTabs(*window, {QStringLiteral("cloud.ofd")}, {});
    FormOfdView* view = window->GetCurOfdView();
    QVERIFY(ClickTab(ToolbarTabs(view), QStringLiteral("注释")));
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("btnAnnotCloud")), Qt::LeftButton);
    FormOfdPage* page = view->GetPageManage()->GetOfdPageByIndex(0);
    QTRY_VERIFY(page->IsShown() && page->GetGraphicsView() != nullptr);
    ViewMouse::Drag(page->GetGraphicsView(), QPointF(60, 60), QPointF(180, 140));
    QVERIFY(page->GetPageScene()->GetAnnotBeingDrawn() != nullptr);
    QVERIFY(view->IsFileModify());

    ClosePrompts answers({Save}, target);
    if (road == QLatin1String("title strip"))
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnFileSave")), Qt::LeftButton);
    else if (road == QLatin1String("close prompt"))
        window->on_tabWidget_tabCloseRequested(window->GetTabWidgetIndex(view));
    else
        QVERIFY(window->close());
    QCOMPARE(answers.names.size(), road == QLatin1String("title strip") ? 0 : 1);
    QVERIFY2(answers.answers.messages.isEmpty(), qPrintable(answers.answers.messages.join(QLatin1Char('\n'))));

    const QSharedPointer<OfdFileManage> saved = OfdFixture::OpenFile(target);
    QVERIFY(saved);
    const QSharedPointer<OfdXmlAnnotationManage> files = saved->GetPageAnnotGroup(saved->GetPageId(0));
    QVERIFY(files);
    QStringList kinds;
    for (int i = 0; i < files->AnnotationCount(); ++i) {
        for (const QSharedPointer<PageAnnot>& annot : files->GetAnnotation(i)->GetPageAnnot())
            kinds << annot->GetSubtype();
    }
    QCOMPARE(kinds, QStringList{QStringLiteral("Cloud")});
}

// 另存为 onto a file another tab holds asks first. Agreed, one tab holds
// the file afterwards: the other closes, or, when it has changes, keeps
// them and no longer holds the file, so its next save asks where to.
// Declined, nothing is written and both tabs stay as they were.
void TestMainWindow::savingOverAFileAnotherTabHolds_data()
{
    QTest::addColumn<bool>("otherChanged");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("question");
    const QString unchanged =
        QStringLiteral("警告:文件“held.ofd”已在另一个标签页中打开。继续保存将覆盖该文件，并关闭该标签页。是否继续保存？");
    const QString changed = QStringLiteral(
        "警告:文件“held.ofd”已在另一个标签页中打开，且该标签页有未保存的修改。继续保存将覆盖该文件，"
        "该标签页的修改会保留，之后需另存为其他文件。是否继续保存？");
    QTest::newRow("the other tab unchanged") << false << true << unchanged;
    QTest::newRow("the other tab changed") << true << true << changed;
    QTest::newRow("declined") << true << false << changed;
}

void TestMainWindow::savingOverAFileAnotherTabHolds()
{
    QFETCH(bool, otherChanged);
    QFETCH(bool, agree);
    QFETCH(QString, question);
    const QString held = folder.filePath(QStringLiteral("held.ofd"));
    QVERIFY(ZipBuilder::WriteFile(held, package(3)));
    std::unique_ptr<MainWindow> window = shownWindow();
    QVERIFY(window->OpenOfdFile(held, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> other = window->GetCurOfdView();
    other->GetOfdViewStatus()->SetFileModify(otherChanged);
    QVERIFY(window->OpenOfdFile(writeDocument(QStringLiteral("saver.ofd"), 1), QByteArray(), OfdFileType_Ofd,
                                nullptr));
    FormOfdView* saver = window->GetCurOfdView();

    QStringList asked;
    ViewMessage::SetHook([&](const QString& title, const QString& text, bool) {
        asked << title + QLatin1Char(':') + text;
        return agree;
    });
    const std::unique_ptr<void, void (*)(void*)> unhook(&asked, [](void*) { ViewMessage::SetHook(nullptr); });
    QVERIFY(ClickTab(ToolbarTabs(saver), QStringLiteral("文件")));
    {
        ModalAnswers answers(held);
        QTest::mouseClick(saver->findChild<QToolButton*>(QStringLiteral("btnSaveAs")), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
    }
    QCOMPARE(asked, QStringList{question});
    QCOMPARE(OfdFixture::OpenFile(held)->GetPageCount(), agree ? 1 : 3);
    if (!agree) {
        QCOMPARE(window->TabCount(), 4);
        QVERIFY(saver->GetSavePath().isEmpty());
        QCOMPARE(other->GetDocumentFilePath(), held);
        QVERIFY(other->IsFileModify());
        return;
    }
    QCOMPARE(saver->GetDocumentFilePath(), held);
    QTRY_COMPARE(other.isNull(), !otherChanged);
    QCOMPARE(window->TabCount(), otherChanged ? 4 : 3);

    // Opening the file brings the saver to the front.
    window->ShowFirstView();
    QVERIFY(!window->OpenOfdFile(held, QByteArray(), OfdFileType_Ofd, nullptr));
    QCOMPARE(window->GetCurOfdView(), saver);
    if (otherChanged) {
        // Its changes are there, for a file of the user's choosing.
        QVERIFY(other->IsFileModify());
        QVERIFY(other->GetDocumentFilePath().isEmpty());
        ModalAnswers answers;
        QVERIFY(!other->SaveFile());
        QCOMPARE(answers.dialogCount, 1);
        QCOMPARE(OfdFixture::OpenFile(held)->GetPageCount(), 1);
    }
}

// Quitting asks about a text tab holding text never saved, extracted from
// an open document or an OCR result, naming the ".txt" file; a tab emptied
// by the user has nothing to keep.
void TestMainWindow::quittingAsksForUnsavedText_data()
{
    QTest::addColumn<bool>("ocr");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("extracted") << false << false << QStringList{"lines"};
    QTest::newRow("extracted, emptied") << false << true << QStringList();
    QTest::newRow("OCR result") << true << false << QStringList{"scan"};
}

void TestMainWindow::quittingAsksForUnsavedText()
{
    QFETCH(bool, ocr);
    QFETCH(bool, emptied);
    QFETCH(QStringList, asked);
    const QString path = folder.filePath(QStringLiteral("lines.ofd"));
    QVERIFY(ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package({TextPageFixture::TwoLines()}))));
    std::unique_ptr<MainWindow> window = shownWindow();
    if (ocr) {
        window->ShowOfdText(folder.filePath(QStringLiteral("scan.ofd")), QtHelper::FileReadAllByte(path));
    } else {
        QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
        // 主页, then 提取文本.
        QTest::mouseClick(window->GetCurOfdView()->findChild<QToolButton*>(QStringLiteral("btnExtractText")),
                          Qt::LeftButton);
    }
    FormTextView* text = window->GetCurTextView();
    QVERIFY(text != nullptr);
    QPlainTextEdit* editor = text->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
    QVERIFY2(editor->toPlainText().contains(QStringLiteral("Hello World")), qPrintable(editor->toPlainText()));
    if (emptied) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
    }

    ClosePrompts answers({NotSave}, QString());
    QVERIFY(window->close());
    QCOMPARE(answers.names, asked);
    QCOMPARE(window->TabCount(), 2);
}

void TestMainWindow::saveOverTheFileSizeLimitFailsAndSaysWhy()
{
    // As the program starts: without it, the first write past the limit
    // ends this test process with SIGXFSZ.
    AppPrepareProcess();
    const QString path = writeDocument(QStringLiteral("limited.ofd"), 3);
    const QByteArray before = QtHelper::FileReadAllByte(path);
    MainWindow window;
    QVERIFY(window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
    AppFileRecord::inst()->WaitForPendingSave();
    FormOfdView* view = window.GetCurOfdView();
    view->GetOfdViewStatus()->SetFileModify(true);

    MessageLog log;
    ModalAnswers answers(path);
    rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limit = old;
    limit.rlim_cur = rlim_t(before.size() / 4);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    window.SaveFile();
    setrlimit(RLIMIT_FSIZE, &old);

    QCOMPARE(answers.dialogCount, 1);
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.messages.first().startsWith(QStringLiteral("错误:写入文件失败，未保存：")), qPrintable(log.messages.first()));
    QVERIFY2(log.messages.first().endsWith(QStringLiteral("文件超过了系统允许的大小。")), qPrintable(log.messages.first()));
    QCOMPARE(QtHelper::FileReadAllByte(path), before);
    QVERIFY(view->IsFileModify());
    QCOMPARE(window.TabCount(), 3);
}

void TestMainWindow::qtOwnDialogsSpeakChinese()
{
    QVERIFY2(AppInstallQtTranslations(), "Qt's Chinese translations are missing: install qttranslations5-l10n");
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")),
             qPrintable(box.button(QMessageBox::Yes)->text()));

    // Qt's own file dialog, as the program shows it where the desktop has
    // none of its own.
    QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QLabel* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    QVERIFY(name != nullptr);
    QVERIFY2(name->text().contains(QStringLiteral("文件名")), qPrintable(name->text()));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("取消"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
