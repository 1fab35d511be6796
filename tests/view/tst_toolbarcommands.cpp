// The toolbar pages of an opened document tab, driven as the user drives
// them: every button of the File, Home, Convert and Page tabs reaches its
// command in the tab, the reading view, the page organiser or the main
// window; and each export of the Convert tab writes files that open.

#include "common/appparam.h"
#include "common/fontmapping.h"
#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "organiser/pagesmergeviewbase.h"
#include "support/longtextdocument.h"
#include "support/modalanswers.h"
#include "support/progresswatch.h"
#include "support/recordinghost.h"
#include "support/testpaths.h"
#include "support/textpagefixture.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdpageinfo.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/ofdviewbase.h"
#include "view/viewmessage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImageReader>
#include <QProgressDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Stands in for the page organiser: notes the commands it is given.
class RecordingOrganiser : public PagesMergeViewBase
{
public:
    // Static so the organisers the creator installed in initTestCase makes, one per view, all
    // write into the same list the test reads; init() clears it before every test row.
    static QList<int> actions;

    void SetViewStatus(QSharedPointer<OfdPageSceneViewState>) override {}
    void SetInitView(QSharedPointer<OfdPageMergeInitView>) override {}
    QSharedPointer<OfdFileManageInfoGroup> GetFileManageGroup() override
    {
        return QSharedPointer<OfdFileManageInfoGroup>();
    }
    bool PageSave(const QString&) override { return false; }
    // Keeps each command's code in arrival order, so one click shows up in State as a single
    // number and several as a comma-joined list.
    void DealViewPageAction(QSharedPointer<PageMergeAction> action) override { actions << action->action; }
    // Reports no pages and refuses saves, so no row can depend on organiser content, only on the
    // codes it receives.
    int GetPageCount() const override { return 0; }
};

QList<int> RecordingOrganiser::actions;

// A text page per entry: "Hello World" and "Second line" on 100 x 60 mm.
QString WriteTextPackage(const QString& path, int pages)
{
    // Every page gets the same two-line body, so the three-page letter holds "Hello World" three
    // times, which is the count the text export check expects.
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << TextPageFixture::TwoLines();
    // The package is zipped straight to the given path; returning the path lets a caller name the
    // file and open it in one expression.
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(inners)));
    return path;
}

// Seven tall pages (100 x 200 mm); the first three say "Loudi" twice, near
// their top and near their bottom, the others something else.
QString WriteSearchPackage(const QString& path)
{
    QStringList inners;
    // Indices 0 to 2 carry "Loudi" and 3 to 6 carry "Other", so each searched page holds two hits,
    // which is why hitInView insists on exactly two items per page.
    for (int i = 0; i < 7; ++i) {
        const QString word = i < 3 ? QStringLiteral("Loudi") : QStringLiteral("Other");
        inners << QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 200</ofd:PhysicalBox></ofd:Area>"
                                 "<ofd:Content><ofd:Layer ID=\"2\">")
                      + TextPageFixture::Line(3, 20, word + QStringLiteral(" east"))
                      + TextPageFixture::Line(4, 170, word + QStringLiteral(" west"))
                      + QStringLiteral("</ofd:Layer></ofd:Content>");
    }
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(inners)));
    return path;
}

// A tab as the main window makes it, opened on the file and shown, with a
// main window that notes what it is asked.
class Tab
{
public:
    // The view is owned by the scoped pointer and dies with the Tab; the fixed 1200 x 800 size
    // gives the fit-width, scroll and viewport checks the same geometry on every run.
    explicit Tab(const QString& path) : view(new FormOfdView)
    {
        view->Init();
        // opened and built stay false on failure, and the tests check them before relying on pages
        // or search results.
        opened = view->OpenOfdFile(path);
        view->resize(1200, 800);
        view->show();
        QTest::qWait(50);
        // The first page is built when it is first painted, which a loaded
        // machine may not have done yet; a search before then waits for it.
        if (opened) {
            FormPageManage* container = view->GetPageManage();
            // Polls page 0's scene for up to 10 seconds; built is false if it never appears or
            // never finishes, and tests that search or read state check it first.
            built = QTest::qWaitFor([container] {
                const QSharedPointer<OfdPageScene> scene = container->GetPageScene(0);
                return !scene.isNull() && scene->IsBuilt();
            }, 10000);
        }
        // Connected after opening, so only close requests from later clicks are counted; the
        // lambda captures this, which the Tab's lifetime covers because it owns the view.
        QObject::connect(view.data(), &FormOfdView::signalCloseFile, [this](FormOfdView*) { ++closes; });
    }

    // Looked up by object name on every call, so it always reflects the view's current widget
    // tree.
    QTabWidget* tabs() const { return view->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    // On the toolbar page shown: the Home and Annotation pages both have a "文本".
    QToolButton* button(const QString& name) const
    {
        // Searching only the current page keeps identical object names on other pages from
        // matching; a button not on the shown page gives null, which callers report with its name.
        return tabs()->currentWidget()->findChild<QToolButton*>(name);
    }
    // Labels are compared after trimming, so padding around a tab's text does not matter; if
    // nothing matches, the current page stays as it was.
    void chooseTab(const QString& word)
    {
        QTabWidget* tabs = this->tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).trimmed() == word)
                tabs->setCurrentIndex(i);
        }
    }

    // What a command may change, as text.
    QMap<QString, QString> State(const ModalAnswers& answers) const
    {
        // Every entry is a string so Changes can compare two snapshots without knowing their
        // types; for example rate 1.1 becomes "1.100" through the three-decimal format, which is
        // the exact text the rows expect.
        const QSharedPointer<OfdViewStatus> status = view->GetOfdViewStatus();
        FormPageManage* container = view->GetPageManage();
        QMap<QString, QString> state;
        state["mode"] = QString::number(status->GetOfdViewType());
        state["rate"] = QString::number(status->GetPageViewRate(), 'f', 3);
        state["size"] = QString::number(status->GetBtnZoomStatus());
        // Column count plus "c" when smooth or "d" otherwise, so two continuous columns read "2c"
        // and a single page shown one at a time reads "1d".
        state["layout"] = QString::number(status->GetPageColumnCount())
                          + (status->IsPageViewSmooth() ? QStringLiteral("c") : QStringLiteral("d"));
        state["rotation"] = QString::number(status->GetPageViewDegree());
        // "1" when the page container has no parent widget, which is how full screen appears here;
        // the click test puts the container back afterwards.
        state["fullscreen"] = QString::number(container->parentWidget() == nullptr);
        // Only page 0's scene is counted, and a null result counts as zero hits, so the search
        // row's "hits=1" refers to the first page alone.
        const QSharedPointer<OfdTextSearchResult> found = container->GetPageScene(0)->GetSearchResult();
        state["hits"] = QString::number(found.isNull() ? 0 : found->items.size());
        state["opens"] = QString::number(host.openDialogs);
        state["recent"] = QString::number(host.firstViews);
        state["saves"] = QString::number(host.saves);
        state["texts"] = QString::number(host.textTabs);
        state["closes"] = QString::number(closes);
        // Empty until a dialog has been answered, then caption and filter joined by "|", for
        // example "保存OFD文件|ofd(*.ofd)", which identifies the dialog and so the command.
        state["dialog"] = answers.dialogCount == 0 ? QString() : answers.caption + QLatin1Char('|') + answers.filter;
        // value() with index -1 yields an empty string when no message came, so only the latest
        // message counts and an empty list compares equal to a fresh snapshot.
        state["message"] = answers.messages.value(answers.messages.size() - 1);
        QStringList organiser;
        for (int action : qAsConst(RecordingOrganiser::actions))
            organiser << QString::number(action);
        state["organiser"] = organiser.join(QLatin1Char(','));
        return state;
    }

    // Counters that State reads for opening, recent files, saving and text tabs; they start at
    // zero for every Tab.
    RecordingHost host;
    QScopedPointer<FormOfdView> view;
    bool opened = false;
    bool built = false;
    int closes = 0;
};

// "key=value" of every entry that differs.
QStringList Changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    // Walks after's keys in QMap's sorted key order, so the result is alphabetical by key; that is
    // why the rows list "rate" before "size". A key missing from before compares as an empty
    // string.
    QStringList changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changes << it.key() + QLatin1Char('=') + it.value();
    }
    return changes;
}

// Expected entries may end in "*": the value starts so.
bool Matches(const QStringList& changes, const QStringList& expected)
{
    // Both count and order must agree, so an extra change fails the row; for example
    // ["rate=0.873", "size=1"] matches ["rate=*", "size=1"] because the star is chopped to "rate="
    // and only a prefix check is made.
    if (changes.size() != expected.size())
        return false;
    for (int i = 0; i < expected.size(); ++i) {
        const QString& want = expected.at(i);
        if (want.endsWith(QLatin1Char('*')) ? !changes.at(i).startsWith(want.chopped(1)) : changes.at(i) != want)
            return false;
    }
    return true;
}

// Runs a poppler tool; empty when it is not installed or fails.
QByteArray RunTool(const QString& tool, const QStringList& args)
{
    // Empty output stands for a missing tool, a run over 60 seconds, or a non-zero exit; only
    // standard output is returned, and pdftoppm's output is not used because its image file is
    // checked instead.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return QByteArray();
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The share of dark pixels in a rectangle given in fractions of the image.
double DarkShare(const QImage& image, const QRectF& part)
{
    // Fractions are scaled to pixels and truncated, with width and height at least 1 so the
    // division never meets zero; for a 500 x 300 image HelloLine becomes x 40, y 50, 300 x 50,
    // that is 15000 pixels.
    const QRect area(int(part.x() * image.width()), int(part.y() * image.height()),
                     qMax(1, int(part.width() * image.width())), qMax(1, int(part.height() * image.height())));
    int dark = 0;
    // top to bottom and left to right inclusive cover exactly width x height pixels, because
    // QRect's bottom and right are one less than top plus height and left plus width.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A pixel counts as dark when its grey value is below 128 of 255, so anti-aliased
            // edges lighter than mid-grey are treated as paper.
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return double(dark) / (area.width() * area.height());
}

// Where "Hello World" stands on the fixture's 100 x 60 mm page.
const QRectF HelloLine(0.08, 10.0 / 60, 0.6, 10.0 / 60);
// Below the square: nothing is drawn there.
const QRectF EmptyCorner(0.75, 0.8, 0.2, 0.15);

// The page is the current one, or as visible as it beside it in its row.
bool ShownMost(FormPageManage* container, int index)
{
    // Looks for the page among GetSortShowPage's entries and compares its rate field with that of
    // the last entry; a page missing from the list gives false.
    const QList<QSharedPointer<FormOfdPageInfo> > shown = container->GetSortShowPage();
    for (const QSharedPointer<FormOfdPageInfo>& info : shown) {
        if (info->position == index)
            return info->rate == shown.last()->rate;
    }
    return false;
}

// The share of the page's height at the middle line of the view.
double ShareAtMiddle(FormPageManage* container, int index)
{
    // The viewport's middle line, halved with integer division, minus the page's top, over its
    // height: viewport 1000 to 1799 gives 1399, and a page at 1200 that is 1000 high gives 0.199.
    const FormOfdPage* page = container->GetOfdPageByIndex(index);
    const QRect view = container->GetViewPort();
    return double((view.top() + view.bottom()) / 2 - page->y()) / page->height();
}

// Answers every question of the view yes and notes every message.
class YesToAll
{
public:
    YesToAll()
    {
        // Answers true to every question and keeps "title:text" for each, so a test can both get
        // past prompts and check afterwards what was asked.
        ViewMessage::SetHook([this](const QString& title, const QString& text, bool) {
            messages << title + QLatin1Char(':') + text;
            return true;
        });
    }
    // Clearing the hook on destruction keeps later tests from inheriting these answers.
    ~YesToAll() { ViewMessage::SetHook(nullptr); }
    QStringList messages;
};

} // namespace

// QtTest runs the private slots in declaration order, calling init before every data row, and each
// row builds its own Tab so no view state leaks between rows.
class TestToolbarCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void buttonsReachTheirCommands_data();
    void buttonsReachTheirCommands();
    void convertWritesFilesThatOpen_data();
    void convertWritesFilesThatOpen();
    void convertToPdfOfASample_data();
    void convertToPdfOfASample();
    void searchFieldGoesFromHitToHit_data();
    void searchFieldGoesFromHitToHit();
    void searchFieldFindsEveryLineOfAnObject_data();
    void searchFieldFindsEveryLineOfAnObject();
    void readerKeepsThePlace_data();
    void readerKeepsThePlace();
    void keysGoBackToThePageAfterAZoom_data();
    void keysGoBackToThePageAfterAZoom();
    void longSearchShowsProgressAndCancels();
    void cancelledTextExtractionOpensNoTab();
    void cancelledExportLeavesTheFolderAsItWas_data();
    void cancelledExportLeavesTheFolderAsItWas();

private:
    // One temporary folder for the whole run: letter.ofd and long.ofd are written once, while
    // seven.ofd and lines.ofd are rewritten by the rows that need them.
    QTemporaryDir dir;
    QString textDocument;
    QString longDocument;
};

void TestToolbarCommands::initTestCase()
{
    // Fonts and application parameters are set up before any view is made, and the creator makes
    // every page organiser a RecordingOrganiser.
    FontMapping::Install();
    AppParam::Init();
    PagesMergeViewBase::SetCreator([]() -> PagesMergeViewBase* { return new RecordingOrganiser; });
    QVERIFY(dir.isValid());
    textDocument = WriteTextPackage(dir.filePath(QStringLiteral("letter.ofd")), 3);
    longDocument = dir.filePath(QStringLiteral("long.ofd"));
    // An empty package stops the run with the font hint, because without it every test on the
    // 300-page document would fail for an unrelated reason.
    const QByteArray pages = LongTextDocument::Package(300);
    QVERIFY2(!pages.isEmpty(), "DejaVu Sans is needed (fonts-dejavu-core)");
    QFile file(longDocument);
    // The write counts as done only when every byte was written.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pages) == pages.size());
}

void TestToolbarCommands::init()
{
    // Without this, codes from an earlier row would stay in the list and every later organiser row
    // would see more than its one code.
    RecordingOrganiser::actions.clear();
}

void TestToolbarCommands::buttonsReachTheirCommands_data()
{
    // setup names a preparation that gives the click something to change; the changes column is
    // compared against the sorted result of Changes.
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("changes");
    const QString file = QStringLiteral("文件");
    const QString home = QStringLiteral("主页");
    const QString convert = QStringLiteral("转换");
    const QString page = QStringLiteral("页面");
    using L = QStringList;

    // Not built yet: the button says so.
    QTest::newRow("创建 says it is not there yet") << file << "" << "btnCreate"
                                               << L{QStringLiteral("message=提示:暂不支持此功能")};
    // An empty changes list asserts that the click changes nothing in the snapshot at all.
    QTest::newRow("打开") << file << "" << "btnOpen" << L{"opens=1"};
    // Collapsed to nothing: no click lands on it.
    QTest::newRow("保存 is out of reach") << file << "" << "btnSave" << L();
    QTest::newRow("另存为") << file << "" << "btnSaveAs" << L{QStringLiteral("dialog=保存OFD文件|ofd(*.ofd)")};
    QTest::newRow("关闭") << file << "" << "btnClose" << L{"closes=1"};
    QTest::newRow("文档属性 says it is not there yet") << file << "" << "btnDocProperty"
                                                << L{QStringLiteral("message=提示:暂不支持此功能")};
    QTest::newRow("最近打开") << file << "" << "btnRecentOpen" << L{"recent=1"};

    // A tab opens in text selection.
    QTest::newRow("手型") << home << "" << "btnHand" << L{"mode=0"};
    // The setup switches to hand mode first; otherwise a click on 文本 in a fresh tab would leave
    // mode at 1 and show no change.
    QTest::newRow("文本") << home << "hand mode" << "btnText" << L{"mode=1"};
    // From the starting rate 1.000, one step in gives 1.100 and one out gives 0.900; size becomes
    // 3 for both, the value these rows pin for a rate set by these two buttons.
    QTest::newRow("放大") << home << "" << "btnZoomIn" << L{"rate=1.100", "size=3"};
    QTest::newRow("缩小") << home << "" << "btnZoomOut" << L{"rate=0.900", "size=3"};
    // Zoomed to 2.0 first so that returning to 1.000 is a visible change; size 0, 1 and 2 are what
    // these three rows pin for actual size, fit width and fit height.
    QTest::newRow("实际大小") << home << "zoomed" << "btnSizeReal" << L{"rate=1.000", "size=0"};
    // The fitted rate depends on the page and the 1200 x 800 window, so only its key is checked
    // through the trailing star.
    QTest::newRow("适合宽度") << home << "" << "btnSizeFitWidth" << L{"rate=*", "size=1"};
    QTest::newRow("适合高度") << home << "" << "btnSizeFitHeight" << L{"rate=*", "size=2"};
    QTest::newRow("全屏") << home << "" << "btnSizeFull" << L{"fullscreen=1"};
    QTest::newRow("顺时针") << home << "" << "btnClockwise" << L{"rotation=90"};
    QTest::newRow("逆时针") << home << "" << "btnAnticlockwise" << L{"rotation=270"};
    QTest::newRow("单页") << home << "" << "btnPageSingle" << L{"layout=1d"};
    // Two continuous columns are set first, so the click has a different layout to change from.
    QTest::newRow("单页连续") << home << "two pages" << "btnPageSingle_Smooth" << L{"layout=1c"};
    QTest::newRow("双页") << home << "" << "btnPageDouble" << L{"layout=2d"};
    QTest::newRow("双页连续") << home << "" << "btnPageDouble_Smooth" << L{"layout=2c"};
    // The padded, lower-case " hello " must still give one hit on the first page, where the text
    // is "Hello World".
    QTest::newRow("查找") << home << "search word" << "btnTextSearch" << L{"hits=1"};
    QTest::newRow("验章") << home << "" << "btnCheckSign" << L{QStringLiteral("message=验证结果:*")};
    // A factory that returns a null manager makes the OCR command fail, and only the warning's
    // start is compared.
    QTest::newRow("OCR") << home << "no ocr" << "btnOfdOcr" << L{QStringLiteral("message=警告:OCR识别失败!*")};
    QTest::newRow("提取文本") << home << "" << "btnExtractText" << L{"texts=1"};

    // A cancelled dialog writes nothing; which dialog opened tells the command.
    QTest::newRow("转为PDF") << convert << "" << "toolButtonToPdf" << L{QStringLiteral("dialog=将OFD转换为PDF|PDF(*.pdf)")};
    QTest::newRow("转为文本") << convert << "" << "toolButtonToText"
                           << L{QStringLiteral("dialog=将OFD保存为文本|文本(*.txt)")};
    // The button name is "toolButtonTo" followed by the capitalised format, so "bmp" gives
    // "toolButtonToBmp" and "tiff" gives "toolButtonToTiff"; each row expects the image dialog
    // with that format's filter.
    for (const char* format : {"bmp", "png", "jpg", "gif", "tiff", "svg"}) {
        const QString f = QString::fromLatin1(format);
        const QString name = f == QLatin1String("svg") ? QStringLiteral("toolButtonToSvg")
                                                        : QStringLiteral("toolButtonTo") + f.left(1).toUpper() + f.mid(1);
        QTest::newRow(qPrintable(QStringLiteral("转为") + f.toUpper()))
            << convert << "" << name << L{QStringLiteral("dialog=将OFD保存为图片|图片(*.%1)").arg(f)};
    }

    // Each page button must pass exactly one code to the organiser; these rows pin which code each
    // button sends.
    QTest::newRow("添加文件") << page << "" << "btnPageAddFile" << L{"organiser=1"};
    QTest::newRow("提取") << page << "" << "btnPageExtract" << L{"organiser=0"};
    QTest::newRow("左旋") << page << "" << "btnPageRotationLeft" << L{"organiser=2"};
    QTest::newRow("右旋") << page << "" << "btnPageRotationRight" << L{"organiser=3"};
    QTest::newRow("首页") << page << "" << "btnPageMoveFirst" << L{"organiser=4"};
    QTest::newRow("前一页") << page << "" << "btnPageMovePre" << L{"organiser=5"};
    QTest::newRow("下一页") << page << "" << "btnPageMoveNext" << L{"organiser=6"};
    QTest::newRow("尾页") << page << "" << "btnPageMoveLast" << L{"organiser=7"};
    // Through the main window, which also uploads a document that came by URL.
    QTest::newRow("保存 of the page tab") << page << "" << "btnPageSave" << L{"saves=1"};
}

// One click, and exactly what it should change changes.
void TestToolbarCommands::buttonsReachTheirCommands()
{
    // The setup runs before the first snapshot, so its own changes are never counted against the
    // click.
    QFETCH(QString, toolbar);
    QFETCH(QString, setup);
    QFETCH(QString, button);
    QFETCH(QStringList, changes);
    Tab tab(textDocument);
    QVERIFY(tab.opened);
    QVERIFY(tab.built);
    tab.chooseTab(toolbar);
    const QSharedPointer<OfdViewStatus> status = tab.view->GetOfdViewStatus();
    if (setup == QLatin1String("hand mode"))
        status->SetOfdViewType(OfdViewType_Hand);
    else if (setup == QLatin1String("zoomed"))
        tab.view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, 2.0));
    else if (setup == QLatin1String("two pages"))
        tab.view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_TwoPagesContinuous));
    else if (setup == QLatin1String("search word"))
        tab.view->findChild<QLineEdit*>(QStringLiteral("searchText"))->setText(QStringLiteral(" hello "));
    else if (setup == QLatin1String("no ocr"))
        tab.view->GetPageManage()->SetOcrManageFactory([]() { return QSharedPointer<OfdOcrManageBase>(); });

    QToolButton* target = tab.button(button);
    QVERIFY2(target != nullptr, qPrintable(button));
    // ModalAnswers is made with no path, and State reads from it both the dialog caption and
    // filter and the latest message.
    ModalAnswers answers;
    const QMap<QString, QString> before = tab.State(answers);
    QTest::mouseClick(target, Qt::LeftButton);
    const QStringList changed = Changes(before, tab.State(answers));
    // On failure the message lists what did change, joined by "; ".
    QVERIFY2(Matches(changed, changes), qPrintable(changed.join(QStringLiteral("; "))));
    // The container is reattached after a full-screen click so the view is torn down with its
    // normal widget tree.
    if (tab.view->GetPageManage()->parentWidget() == nullptr)
        tab.view->ShowOfdFullScreen(false);
}

void TestToolbarCommands::convertWritesFilesThatOpen_data()
{
    // pick is the name given to the save dialog, with or without suffix; files is the folder's
    // expected content in entryList's name order.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("files");
    using L = QStringList;
    // "out" without a suffix must come back as "out.pdf".
    QTest::newRow("pdf, its suffix added") << "toolButtonToPdf" << "out" << L{"out.pdf"};
    QTest::newRow("text") << "toolButtonToText" << "out.txt" << L{"out.txt"};
    // Images are written one per page with the page number before the suffix, so "out" or
    // "out.png" both give out1.png to out3.png for the three pages.
    QTest::newRow("png, one a page") << "toolButtonToPng" << "out" << L{"out1.png", "out2.png", "out3.png"};
    QTest::newRow("jpg") << "toolButtonToJpg" << "out.jpg" << L{"out1.jpg", "out2.jpg", "out3.jpg"};
    QTest::newRow("bmp") << "toolButtonToBmp" << "out.bmp" << L{"out1.bmp", "out2.bmp", "out3.bmp"};
    QTest::newRow("tiff") << "toolButtonToTiff" << "out.tiff" << L{"out1.tiff", "out2.tiff", "out3.tiff"};
    QTest::newRow("svg") << "toolButtonToSvg" << "out.svg" << L{"out1.svg", "out2.svg", "out3.svg"};
    QTest::newRow("gif") << "toolButtonToGif" << "out.gif" << L{"out1.gif", "out2.gif", "out3.gif"};
}

// The Convert tab's button, the save dialog answered, the files read back.
void TestToolbarCommands::convertWritesFilesThatOpen()
{
    QFETCH(QString, button);
    QFETCH(QString, pick);
    QFETCH(QStringList, files);
    Tab tab(textDocument);
    tab.chooseTab(QStringLiteral("转换"));
    QTemporaryDir out;
    // The answers object returns this path to the save dialog; exactly one dialog must have been
    // shown.
    ModalAnswers answers(out.filePath(pick));
    QTest::mouseClick(tab.button(button), Qt::LeftButton);
    QCOMPARE(answers.dialogCount, 1);
    // The text of pages not yet painted is written once they have painted.
    QTRY_COMPARE(QDir(out.path()).entryList(QDir::Files), files);
    // Any message means the export reported a problem, and the messages are printed on failure.
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    const QString first = out.filePath(files.first());

    if (first.endsWith(QLatin1String(".pdf"))) {
        // The PDF checks depend on poppler tools; with no pdfinfo the row is skipped rather than
        // failed.
        const QByteArray info = RunTool(QStringLiteral("pdfinfo"), {first});
        if (info.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed: scripts/install-deps.sh installs it");
        // pdfinfo prints a "Pages:" line, and it must say 3 for the three-page letter.
        QVERIFY2(QRegularExpression(QStringLiteral("\\nPages:\\s+3\\n")).match(QString::fromUtf8(info)).hasMatch(),
                 info.constData());
        // The first page as pdftoppm draws it: the text line is there, the
        // corner below the square is paper.
        const QString raster = out.filePath(QStringLiteral("page"));
        // At 100 dpi the 100 x 60 mm page comes out at about 394 x 236 pixels, so HelloLine covers
        // about 236 x 39 pixels of it.
        RunTool(QStringLiteral("pdftoppm"), {"-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile", first, raster});
        const QImage image(raster + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        QVERIFY2(DarkShare(image, HelloLine) > 0.02, qPrintable(QString::number(DarkShare(image, HelloLine))));
        // The PDF corner must be entirely paper, while the image formats below are held only to
        // less than 1 % dark pixels.
        QCOMPARE(DarkShare(image, EmptyCorner), 0.0);
        const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", first, "-"}));
        QVERIFY2(text.contains(QStringLiteral("Hello World")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Second line")));
    } else if (first.endsWith(QLatin1String(".txt"))) {
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Three pages mean three copies of the first line, and the page-3 separator shows every
        // page was written.
        QCOMPARE(text.count(QStringLiteral("Hello World")), 3);
        QVERIFY(text.contains(QStringLiteral("------------第 3 页---------------")));
    } else {
        for (const QString& name : qAsConst(files)) {
            QImage image;
            if (name.endsWith(QLatin1String(".svg"))) {
                QSvgRenderer svg(out.filePath(name));
                QVERIFY2(svg.isValid(), qPrintable(name));
                // A 500 x 300 canvas has the page's 5:3 proportions, so the fractional rectangles
                // land on the same parts as on the raster images.
                image = QImage(QSize(500, 300), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                svg.render(&painter);
            } else {
                QImageReader reader(out.filePath(name));
                image = reader.read();
                // The reader's error text is printed beside the file name when an image fails to
                // load.
                QVERIFY2(!image.isNull(), qPrintable(name + QLatin1Char(' ') + reader.errorString()));
            }
            // Each page's image must show the text line and leave the corner nearly empty.
            QVERIFY2(DarkShare(image, HelloLine) > 0.02, qPrintable(name));
            QVERIFY2(DarkShare(image, EmptyCorner) < 0.01, qPrintable(name));
        }
    }
}

void TestToolbarCommands::convertToPdfOfASample_data()
{
    QTest::addColumn<QString>("sample");
    // Paths are relative and resolved by TestPaths::SampleFile.
    QTest::newRow("helloworld") << "ofd/helloworld.ofd";
    QTest::newRow("invoice, Chinese text and a seal") << "fapiao-print/sample.ofd";
}

// A real document: as many PDF pages as the tab shows, the first one drawn
// and holding the text of the document's first page.
void TestToolbarCommands::convertToPdfOfASample()
{
    QFETCH(QString, sample);
    TAVRO_REQUIRE_SAMPLES();
    // Skips early because the page count below can only be read from pdfinfo.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed: scripts/install-deps.sh installs it");
    Tab tab(TestPaths::SampleFile(sample));
    QVERIFY(tab.opened);
    // The PDF must have exactly as many pages as the tab reports.
    const int pages = tab.view->GetTotalPageCount();
    QVERIFY(pages > 0);
    // The first page's text must not be empty, or the character check at the end would pass with
    // nothing tested.
    const QString pageText = tab.view->GetPageManage()->GetAllPageText().value(0);
    QVERIFY(!pageText.trimmed().isEmpty());
    tab.chooseTab(QStringLiteral("转换"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("sample.pdf"));
    // The save dialog is answered with sample.pdf, and the export must report nothing.
    ModalAnswers answers(pdf);
    QTest::mouseClick(tab.button(QStringLiteral("toolButtonToPdf")), Qt::LeftButton);
    QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));

    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("\\nPages:\\s+%1\\n").arg(pages))), qPrintable(info));
    const QString raster = out.filePath(QStringLiteral("page"));
    // A 50 dpi raster is enough for the blank-page test, which asks only that more than 0.1 % of
    // the whole page be dark.
    RunTool(QStringLiteral("pdftoppm"), {"-f", "1", "-l", "1", "-r", "50", "-png", "-singlefile", pdf, raster});
    const QImage image(raster + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    QVERIFY2(DarkShare(image, QRectF(0, 0, 1, 1)) > 0.001, "the first page is blank");
    // Every character of the page's text: pdftotext orders the lines of a
    // form its own way and drops text drawn twice over itself.
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", pdf, "-"}));
    // Collects each character of the page text that pdftotext's output lacks, once and skipping
    // spaces; if "发票" were expected and "票" absent, missing would read "票".
    QString missing;
    for (QChar c : pageText) {
        if (!c.isSpace() && !text.contains(c) && !missing.contains(c))
            missing += c;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" / ") + text));
}


// The search field as the user works it, from page 5 of 7 while the word is
// on pages 1 to 3 only: Return brings the first hit into view (round the
// end), each Return or "查找" the next one, back to the first after the
// last; a word that is nowhere is said to be so and the view stays.
void TestToolbarCommands::searchFieldGoesFromHitToHit_data()
{
    // layout is passed as an int and cast back to EN_ActionType in the test.
    QTest::addColumn<int>("layout");
    QTest::addColumn<double>("zoom");
    QTest::newRow("continuous, 100 %") << int(ActionType_OnePageContinuous) << 1.0;
    QTest::newRow("continuous, 200 %") << int(ActionType_OnePageContinuous) << 2.0;
    QTest::newRow("a page at a time, 200 %") << int(ActionType_OnePageDiscrete) << 2.0;
}

void TestToolbarCommands::searchFieldGoesFromHitToHit()
{
    QFETCH(int, layout);
    QFETCH(double, zoom);
    // seven.ofd is rewritten for each row, so every row starts from the same seven pages.
    Tab tab(WriteSearchPackage(dir.filePath(QStringLiteral("seven.ofd"))));
    QVERIFY(tab.opened);
    QVERIFY(tab.built);
    tab.view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(EN_ActionType(layout)));
    tab.view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom));
    FormPageManage* container = tab.view->GetPageManage();
    // Starting on page 5, after the pages that hold the word, makes the first Return wrap round
    // the end to page 1.
    container->MoveToPage(4, true);
    QTRY_COMPARE(container->GetCurShowPageIndex(), 4);
    QScrollArea* area = container->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QVERIFY(area != nullptr);

    // The hit the page marks, wholly inside the visible part of the view.
    const auto hitInView = [container, area](int position, int hit) {
        // Waits up to 5 seconds for the page's result, requires exactly two items, unites the
        // chosen hit's character rectangles, maps them into the scroll content through the page's
        // position and returns an empty string only if they lie wholly inside the visible part;
        // otherwise it returns a text naming the fault.
        FormOfdPage* page = container->GetOfdPageByIndex(position);
        const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
        if (!QTest::qWaitFor([scene] { return !scene->GetSearchResult().isNull(); }, 5000))
            return QStringLiteral("page %1 marks no hits").arg(position + 1);
        const QList<QSharedPointer<OfdTextSearchResultItem> > items = scene->GetSearchResult()->items;
        if (items.size() != 2)
            return QStringLiteral("page %1 marks %2 hits").arg(position + 1).arg(items.size());
        QRectF box;
        for (const QSharedPointer<OfdGraphicsTextInfo>& character : items.at(hit)->hitBoxes)
            box |= character->sceneRect;
        // The visible part in content coordinates: the scroll bar values give its top-left corner,
        // and the viewport gives its size.
        const QRect shown(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value(),
                          area->viewport()->width(), area->viewport()->height());
        const QRect at = page->MapFromScene(box).toAlignedRect().translated(page->pos());
        if (!shown.contains(at))
            return QStringLiteral("hit %1 of page %2 at (%3, %4) is outside the view (%5, %6, %7 x %8)")
                .arg(hit + 1).arg(position + 1).arg(at.x()).arg(at.y())
                .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        return QString();
    };

    tab.chooseTab(QStringLiteral("主页"));
    QLineEdit* field = tab.view->findChild<QLineEdit*>(QStringLiteral("searchText"));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Loudi"));
    // Each pair is a page index and a hit index on that page; after (2, 1), the seventh Return
    // goes back to (0, 0).
    const QList<QPair<int, int> > hits = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}};
    for (const QPair<int, int>& hit : hits) {
        QTest::keyClick(field, Qt::Key_Return);
        const QString fault = hitInView(hit.first, hit.second);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(container->GetSearchHitPage(), hit.first);
        QCOMPARE(container->GetSearchHitIndex(), hit.second);
    }
    // 查找 continues from the current hit, so after the cycle ends at (0, 0) it moves to (0, 1).
    QTest::mouseClick(tab.button(QStringLiteral("btnTextSearch")), Qt::LeftButton);
    const QString fault = hitInView(0, 1);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(container->GetSearchHitPage(), 0);
    QCOMPARE(container->GetSearchHitIndex(), 1);
    // Leaving the field searches nothing anew.
    container->TakeFocus();
    // Focus leaves the field here; the hit index staying at 1 shows that losing focus started no
    // new search.
    QCOMPARE(container->GetSearchHitIndex(), 1);

    // A word that is nowhere: said so, and the view stays where it is.
    const int scroll = area->verticalScrollBar()->value();
    // selectAll followed by typing replaces "Loudi", and the scroll value saved just before shows
    // whether the failed search moved the view.
    ModalAnswers answers;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Changsha"));
    QTest::keyClick(field, Qt::Key_Return);
    // The exact message includes the full-width quotes; the page index -1 means no hit is current.
    QTRY_COMPARE(answers.messages, QStringList{QString::fromUtf8("提示:未找到“Changsha”！")});
    QCOMPARE(area->verticalScrollBar()->value(), scroll);
    QCOMPARE(container->GetSearchHitPage(), -1);
}

void TestToolbarCommands::searchFieldFindsEveryLineOfAnObject_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestToolbarCommands::searchFieldFindsEveryLineOfAnObject()
{
    // One text object of three lines set tighter than their characters are
    // high, as an invoice's cipher area is.
    QFETCH(double, zoom);
    // The third line is Han text and is entered with insert, because keyClicks cannot type it.
    const QStringList lines = {QStringLiteral("ALPHA11"), QStringLiteral("BRAVO22"), QStringLiteral("第三行文字")};
    const QString path = dir.filePath(QStringLiteral("lines.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(
                                    {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                                    "<ofd:Content><ofd:Layer ID=\"2\">%1</ofd:Layer></ofd:Content>")
                                         .arg(TextPageFixture::LinesOfOneObject(lines, 5, 4))})));
    Tab tab(path);
    QVERIFY(tab.opened);
    QVERIFY(tab.built);
    // Each row repeats the three searches at one zoom, so the hit boxes are tested at both rates.
    tab.view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom));
    FormPageManage* container = tab.view->GetPageManage();
    tab.chooseTab(QStringLiteral("主页"));
    QLineEdit* field = tab.view->findChild<QLineEdit*>(QStringLiteral("searchText"));
    ModalAnswers answers;
    for (const QString& word : lines) {
        field->setFocus();
        field->selectAll();
        // As an input method gives it: Han characters have no key.
        field->insert(word);
        // Each word is a fresh search after replacing the field's text; it must give one item
        // whose characters joined back are exactly that word, not part of a neighbouring line.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(container->GetSearchHitPage(), 0);
        const QSharedPointer<OfdTextSearchResult> found = container->GetPageScene(0)->GetSearchResult();
        QVERIFY(!found.isNull());
        QCOMPARE(found->items.size(), 1);
        QString hit;
        for (const QSharedPointer<OfdGraphicsTextInfo>& character : found->items.first()->hitBoxes)
            hit += character->text;
        QCOMPARE(hit, word);
    }
    // No not-found message may have appeared for any of the three lines.
    QCOMPARE(answers.messages, QStringList());
}

// 300 A4 pages: the reader at the last page (End) or with the middle of the
// view 30 % down a page, then buttons of the Home tab and rates typed into
// its zoom box. Each keeps the page, and the place on it wherever the
// scroll bar leaves room.
void TestToolbarCommands::readerKeepsThePlace_data()
{
    // page 0 means "press End"; any other value is a 1-based page placed 30 % down at the view's
    // middle.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("steps");
    using L = QStringList;
    const int end = 0;
    QTest::newRow("End, 缩小 three times") << end << L{"btnZoomOut", "btnZoomOut", "btnZoomOut"};
    QTest::newRow("End, 适合宽度, 实际大小") << end << L{"btnSizeFitWidth", "btnSizeReal"};
    QTest::newRow("End, 50 % typed") << end << L{"zoom 50"};
    QTest::newRow("End, 双页连续, 单页连续") << end << L{"btnPageDouble_Smooth", "btnPageSingle_Smooth"};
    QTest::newRow("page 298, 顺时针") << 298 << L{"btnClockwise"};
    QTest::newRow("page 299 at 200 %, 双页连续") << 299 << L{"zoom 200", "btnPageDouble_Smooth"};
    QTest::newRow("page 298 at 200 %, 双页连续, the right one") << 298 << L{"zoom 200", "btnPageDouble_Smooth"};
    QTest::newRow("page 299, 单页, 缩小") << 299 << L{"btnPageSingle", "btnZoomOut"};
    QTest::newRow("page 2, 缩小, 适合宽度") << 2 << L{"btnZoomOut", "btnSizeFitWidth"};
}

void TestToolbarCommands::readerKeepsThePlace()
{
    QFETCH(int, page);
    QFETCH(QStringList, steps);
    Tab tab(longDocument);
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("主页"));
    FormPageManage* container = tab.view->GetPageManage();
    QScrollArea* area = container->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QScrollBar* bar = area->verticalScrollBar();
    // End must move the scroll bar to its maximum, and the last page, 300, becomes the page to
    // keep.
    if (page == 0) {
        QTest::keyClick(area, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        page = 300;
    } else {
        const FormOfdPage* shown = container->GetOfdPageByIndex(page - 1);
        const QRect view = container->GetViewPort();
        // Scrolls so the viewport's middle line falls 30 % down page-1: with the page at 50000 and
        // 1100 high and a middle offset of 349, the value is 50000 + 330 - 349 = 49981.
        bar->setValue(shown->y() + int(0.3 * shown->height()) - ((view.top() + view.bottom()) / 2 - view.top()));
    }
    const int index = page - 1;
    QCOMPARE(container->GetCurShowPageIndex(), index);
    // The share recorded before any step is what each step must keep.
    const double share = ShareAtMiddle(container, index);

    for (const QString& step : qAsConst(steps)) {
        // "zoom N" types N into the zoom box and presses Return; every other step names a Home
        // button.
        if (step.startsWith(QLatin1String("zoom "))) {
            QComboBox* zoom = tab.view->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
            QTest::keyClicks(zoom, step.mid(5));
            QTest::keyClick(zoom, Qt::Key_Return);
        } else {
            QToolButton* button = tab.button(step);
            QVERIFY2(button != nullptr, qPrintable(step));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // After each step the chosen page must still be the most shown, and the failure names the
        // page that took its place.
        QVERIFY2(ShownMost(container, index),
                 qPrintable(QStringLiteral("%1: page %2 shows").arg(step).arg(container->GetCurShowPageIndex() + 1)));
        // Across too: at least half of what fits of the page is in view.
        const FormOfdPage* shown = container->GetOfdPageByIndex(index);
        const int left = area->horizontalScrollBar()->value();
        const int room = area->viewport()->width();
        // Horizontal intersection of the viewport and the page; for a page 1600 wide in a
        // 1180-wide viewport at least 590 pixels must overlap.
        const int overlap = qMin(left + room, shown->x() + shown->width()) - qMax(left, shown->x());
        QVERIFY2(overlap >= qMin(shown->width(), room) / 2,
                 qPrintable(QStringLiteral("%1: %2 pixels of the page across in view").arg(step).arg(overlap)));
        const double after = ShareAtMiddle(container, index);
        // The place is compared only when the scroll bar is strictly between its ends, since at an
        // end the view cannot be moved far enough; the allowed drift is 2 pixels of the page's
        // current height.
        if (bar->value() > bar->minimum() && bar->value() < bar->maximum()) {
            QVERIFY2(qAbs(after - share) * container->GetOfdPageByIndex(index)->height() <= 2,
                     qPrintable(QStringLiteral("%1: %2 of the page at the middle, was %3").arg(step).arg(after).arg(share)));
        }
    }
}

// After a rate is chosen in the zoom box, End goes to the last page, not to
// the box's last rate.
void TestToolbarCommands::keysGoBackToThePageAfterAZoom_data()
{
    // fromList chooses between picking 50 % from the open popup and typing 50 into the box.
    QTest::addColumn<bool>("fromList");
    QTest::newRow("50 typed, Enter") << false;
    QTest::newRow("50 % chosen in the list") << true;
}

void TestToolbarCommands::keysGoBackToThePageAfterAZoom()
{
    QFETCH(bool, fromList);
    Tab tab(longDocument);
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("主页"));
    // The window must be active for key clicks to reach the focused widget that End is sent to.
    QApplication::setActiveWindow(tab.view.data());
    QVERIFY(QTest::qWaitForWindowActive(tab.view.data()));
    QComboBox* zoom = tab.view->findChild<QComboBox*>(QStringLiteral("comboBoxPageZoom"));
    if (fromList) {
        // The click opens the popup list; typing "50" in it moves to the matching entry, and
        // Return chooses it.
        QTest::mouseClick(zoom, Qt::LeftButton);
        QAbstractItemView* list = zoom->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClicks(list, QStringLiteral("50"));
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // Focus is given with a tab reason and awaited before typing, so the keys reach the box.
        zoom->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), zoom);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    const QSharedPointer<OfdViewStatus> status = tab.view->GetOfdViewStatus();
    QCOMPARE(status->GetPageViewRate(), 0.5);

    // End goes to whatever holds focus after the zoom, and must move to index 299 while leaving
    // the rate at 0.5.
    QWidget* keys = QApplication::focusWidget();
    QVERIFY(keys != nullptr);
    QTest::keyClick(keys, Qt::Key_End);
    QCOMPARE(status->GetPageViewRate(), 0.5);
    QCOMPARE(tab.view->GetPageManage()->GetCurShowPageIndex(), 299);
}

// A word that is nowhere in 300 pages: the search shows how far it is and
// stops at "取消" without a word; the field searches again afterwards.
void TestToolbarCommands::longSearchShowsProgressAndCancels()
{
    // The 300-page document is searched for a word it lacks, so the whole search runs long enough
    // for progress to show.
    Tab tab(longDocument);
    QVERIFY(tab.opened);
    QVERIFY(tab.built);
    tab.chooseTab(QStringLiteral("主页"));
    FormPageManage* container = tab.view->GetPageManage();
    QLineEdit* field = tab.view->findChild<QLineEdit*>(QStringLiteral("searchText"));
    // Any question the search asks is answered yes and noted; the check below requires that none
    // were asked.
    YesToAll prompts;
    {
        // The watch lives in this block only, so the second search below gets a fresh watch of its
        // own.
        ProgressWatch watch;
        QTest::keyClicks(field, QStringLiteral("Changsha"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(watch.shown, QStringList{QStringLiteral("查找:正在查找“Changsha”……")});
        // The progress value at the time of the watch's reaction must be below the maximum,
        // showing the search stopped before it reached the end.
        QVERIFY2(watch.valueAtReaction < watch.maximumAtReaction,
                 qPrintable(QStringLiteral("%1 of %2").arg(watch.valueAtReaction).arg(watch.maximumAtReaction)));
    }
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(QLatin1Char('\n'))));
    QCOMPARE(container->GetSearchHitPage(), -1);
    QVERIFY(!container->IsBusy());
    // The progress dialog must be gone; QTRY waits for its deferred deletion.
    QTRY_VERIFY(tab.view->findChildren<QProgressDialog*>().isEmpty());

    // A line of the first page is found at once, with no dialog.
    ProgressWatch watch;
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Page 1, line 2"));
    // A line on the first page is found with the hit on page index 0 and no dialog shown.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(container->GetSearchHitPage(), 0);
    QVERIFY(watch.shown.isEmpty());
    QVERIFY(prompts.messages.isEmpty());
}

// 提取文本 of 300 pages shows its progress too; cancelled, no text tab opens.
void TestToolbarCommands::cancelledTextExtractionOpensNoTab()
{
    // The extraction runs on the 300-page document, so its progress dialog is shown.
    Tab tab(longDocument);
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("主页"));
    ProgressWatch watch;
    QTest::mouseClick(tab.button(QStringLiteral("btnExtractText")), Qt::LeftButton);
    QCOMPARE(watch.shown, QStringList{QStringLiteral("提取文本:正在提取文本……")});
    // No text tab may open after the cancel, and the view must no longer be busy.
    QCOMPARE(tab.host.textTabs, 0);
    QVERIFY(!tab.view->IsBusy());
}

// An export cancelled at its progress dialog writes nothing: the files of
// those names keep what they held, none is added, no half-written or
// temporary file stays, and nothing is reported.
void TestToolbarCommands::cancelledExportLeavesTheFolderAsItWas_data()
{
    // existing lists files placed in the folder before the export; title is the start of the
    // progress dialog's text.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("title");
    using L = QStringList;
    QTest::newRow("pdf") << "toolButtonToPdf" << "out.pdf" << L{"out.pdf"} << QStringLiteral("转为PDF");
    QTest::newRow("new pdf") << "toolButtonToPdf" << "out.pdf" << L{} << QStringLiteral("转为PDF");
    QTest::newRow("text") << "toolButtonToText" << "out.txt" << L{"out.txt"} << QStringLiteral("转为文本");
    QTest::newRow("png over old pages") << "toolButtonToPng" << "out.png" << L{"out1.png", "out3.png"}
                                        << QStringLiteral("转为PNG");
    QTest::newRow("svg") << "toolButtonToSvg" << "out.svg" << L{"out2.svg"} << QStringLiteral("转为SVG");
}

void TestToolbarCommands::cancelledExportLeavesTheFolderAsItWas()
{
    QFETCH(QString, button);
    QFETCH(QString, pick);
    QFETCH(QStringList, existing);
    QFETCH(QString, title);
    Tab tab(textDocument);
    QVERIFY(tab.opened);
    tab.chooseTab(QStringLiteral("转换"));
    QTemporaryDir out;
    // Each placed file holds "kept: " and its name, so a later overwrite is detected by content as
    // well as by name.
    for (const QString& name : qAsConst(existing)) {
        QFile file(out.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept: " + name.toUtf8());
    }
    const QDir folder(out.path());
    // Hidden and system entries are listed too, so a leftover temporary file changes the
    // comparison.
    const QDir::Filters everything = QDir::Files | QDir::Hidden | QDir::System;
    const QStringList before = folder.entryList(everything);

    YesToAll prompts;
    ProgressWatch watch;
    {
        // The answers object lives only in this block; exactly one save dialog and no messages are
        // allowed.
        ModalAnswers answers(out.filePath(pick));
        QTest::mouseClick(tab.button(button), Qt::LeftButton);
        QCOMPARE(answers.dialogCount, 1);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }
    // Exactly one progress dialog, whose text starts with this export's title and a colon.
    QCOMPARE(watch.shown.size(), 1);
    QVERIFY2(watch.shown.first().startsWith(title + QLatin1Char(':')), qPrintable(watch.shown.first()));
    // Only the question whether to write over the old pages.
    for (const QString& message : qAsConst(prompts.messages))
        QVERIFY2(message.contains(QStringLiteral("已存在")), qPrintable(message));
    // The file list must be exactly as before: nothing added, nothing removed.
    QCOMPARE(folder.entryList(everything), before);
    for (const QString& name : qAsConst(existing)) {
        QFile file(out.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "kept: " + name.toUtf8());
    }
    // The view must no longer be busy after the cancelled export.
    QVERIFY(!tab.view->IsBusy());
}

QTEST_MAIN(TestToolbarCommands)
#include "tst_toolbarcommands.moc"
