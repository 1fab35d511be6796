#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/organiserinit.h"
#include "support/organisertab.h"
#include "support/pagepixels.h"
#include "support/pdffixture.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/formtextview.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <functional>

// The main window under a real window manager (openbox in an X server of
// the test's own), where a drag runs a loop of its own with the pointer
// held, as it does for the user.

namespace {
QByteArray package(int pages)
{
    QStringList inners;
    for (int i = 0; i < pages; ++i)
        inners << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"20 20 100 40\" "
                                 "Fill=\"true\"><ofd:FillColor Value=\"200 80 20\"/><ofd:AbbreviatedData>M 0 0 L 100 0 "
                                 "L 100 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                      .arg(1000 + 2 * i)
                      .arg(1001 + 2 * i);
    return ZipBuilder::ZipMap(OfdFixture::Package(inners));
}
// Pages of one colour each, from the colours given.
QByteArray colouredPages(const QStringList& colours, const QByteArray& filler = QByteArray())
{
    QStringList inners;
    for (int i = 0; i < colours.size(); ++i)
        inners << QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\"><ofd:PathObject ID=\"%2\" Boundary=\"20 20 150 200\" "
                                 "Fill=\"true\"><ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 150 0 "
                                 "L 150 200 L 0 200 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                      .arg(1000 + 2 * i)
                      .arg(1001 + 2 * i)
                      .arg(colours.at(i));
    QMap<QString, QByteArray> entries = OfdFixture::Package(inners);
    if (!filler.isEmpty())
        entries.insert(QStringLiteral("Doc_0/Res/filler.bin"), filler);
    return ZipBuilder::ZipMap(entries);
}

// A page organiser as a document tab makes one, on a document held as
// bytes under a file name.
struct Organiser
{
    Organiser(const QString& name, const QByteArray& bytes)
    {
        document = OfdFixture::OpenPackage(bytes);
        view.reset(new FormPagesMerge());
        view->SetViewStatus(QSharedPointer<OfdPageSceneViewState>::create());
        view->SetInitView(OrganiserInit::Of(name, bytes, document));
    }
    // Shown as a window of its own at that place of the screen, its first
    // page in view.
    bool Show(const QRect& place)
    {
        view->setGeometry(place);
        view->show();
        return QTest::qWaitForWindowExposed(view.get())
            && QTest::qWaitFor([this] { return view->GetCell(0) != nullptr && view->GetCell(0)->isVisible(); });
    }
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<FormPagesMerge> view;
};

// The other program of a drag between programs, run as this test program
// with --receive-page DOCUMENT SAVED: an organiser of the document on the
// right of the screen, which prints "ready X Y" (the point of the screen
// where a page is let go: the right half of its first page), waits for a
// drop, saves its pages to SAVED when it took one, and prints "said: TEXT"
// for each message it showed and "pages N" ("nothing came" first when no
// drop or message came).
int receivePage(int argc, char** argv)
{
    QApplication app(argc, argv);
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString saved = QString::fromLocal8Bit(argv[3]);
    Organiser receiving(path, QtHelper::FileReadAllByte(path));
    QTextStream out(stdout);
    if (!receiving.Show(QRect(900, 60, 600, 800)))
        return 1;
    // Until the window manager has put the window where it stays.
    QTest::qWait(500);
    FormMergeItem* first = receiving.view->GetCell(0);
    const QPoint at = first->mapToGlobal(QPoint(first->width() * 3 / 4, first->height() / 2));
    out << "ready " << at.x() << ' ' << at.y() << '\n';
    out.flush();
    ModalAnswers answers;
    // What comes, or that nothing did: the other side looks at what was
    // said.
    if (!QTest::qWaitFor([&] { return receiving.view->GetPageCount() > 1 || !answers.messages.isEmpty(); }, 30000))
        out << "nothing came\n";
    if (receiving.view->GetPageCount() > 1)
        receiving.view->PageSave(saved);
    for (const QString& message : qAsConst(answers.messages))
        out << "said: " << message.section(QLatin1Char(':'), 1, -1) << '\n';
    out << "pages " << receiving.view->GetPageCount() << '\n';
    return 0;
}

// A press on a thumbnail's page and a move far enough: the drag runs in
// here until it ends, then the button is let go.
void dragPage(MergePageView* page)
{
    const QPoint pressAt(20, 20);
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, pressAt);
    const QPoint moved = pressAt + QPoint(3 * QApplication::startDragDistance(), 0);
    QMouseEvent move(QEvent::MouseMove, moved, page->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, moved);
}

// The drag of a thumbnail's page, run in here: every 60 ms the pointer
// goes where `at` puts it for that step (1, 2, ...), and lets go there
// when `at` says so. The steps the drag took.
int DragPageAlong(MergePageView* page, const std::function<QPoint(int step, bool& release)>& at)
{
    QWindow* handle = page->window()->windowHandle();
    int step = 0;
    QTimer moves;
    moves.setInterval(60);
    QObject::connect(&moves, &QTimer::timeout, page, [&] {
        bool release = false;
        const QPoint global = at(++step, release);
        const QPoint local = handle->mapFromGlobal(global);
        QMouseEvent event(release ? QEvent::MouseButtonRelease : QEvent::MouseMove, local, global, Qt::LeftButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
        if (release)
            moves.stop();
    });
    moves.start();
    dragPage(page);
    moves.stop();
    return step;
}

// The other program of a drag, started on the receiving document: the
// point of the screen where it takes a page; null when it did not come up.
QPoint StartReceiver(QProcess& other, const QString& receiving, const QString& saved)
{
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--receive-page"), receiving, saved});
    if (!QTest::qWaitFor([&other] { return other.canReadLine(); }, 30000))
        return QPoint();
    const QStringList ready = QString::fromLocal8Bit(other.readLine()).split(QLatin1Char(' '));
    if (ready.value(0) != QLatin1String("ready"))
        return QPoint();
    return QPoint(ready.value(1).toInt(), ready.value(2).trimmed().toInt());
}

// What the other program told once it ended: its messages, then its page
// count; "not ended" when it did not.
QStringList ReceiverTold(QProcess& other)
{
    if (!QTest::qWaitFor([&other] { return other.state() == QProcess::NotRunning; }, 60000) || other.exitCode() != 0)
        return {QStringLiteral("not ended")};
    QStringList told;
    while (other.canReadLine())
        told << QString::fromUtf8(other.readLine()).trimmed();
    return told;
}

// Files dragged from a file manager (the URLs, and the paths as text
// besides) to the point `at` of the target and let go there, through the
// window system's drag loop, the mouse as the user moves it over the
// target's window; the action the drop took. steps: the drag's mouse
// events, five when it ran to the end.
Qt::DropAction DragFile(QObject* source, QWidget* target, const QPoint& at, const QList<QUrl>& urls, int* steps)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    QStringList paths;
    for (const QUrl& url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    data->setText(paths.join(QLatin1Char('\n')));
    QDrag* drag = new QDrag(source);
    drag->setMimeData(data);
    const QPoint global = target->mapToGlobal(at);
    QWindow* handle = target->window()->windowHandle();
    const QPoint local = handle->mapFromGlobal(global);
    *steps = 0;
    QTimer moves;
    moves.setInterval(50);
    QObject::connect(&moves, &QTimer::timeout, handle, [&] {
        ++*steps;
        const QPoint here = *steps < 3 ? local - QPoint(30 - 10 * *steps, 0) : local;
        const bool release = *steps >= 5;
        QMouseEvent event(release ? QEvent::MouseButtonRelease : QEvent::MouseMove, here, handle->mapToGlobal(here),
                          Qt::LeftButton, release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
        if (release)
            moves.stop();
    });
    moves.start();
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    moves.stop();
    return done;
}

// The window at a place of its own on the screen, not maximised, shown.
bool showPlaced(MainWindow& window)
{
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(50, 50, 1400, 900);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}
} // namespace

class TestMainWindowDrag : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowDrag(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void handoverWaitsForThePageDragToEnd_data();
    void handoverWaitsForThePageDragToEnd();
    void fileDroppedAnywhereOnTheWindowOpens_data();
    void fileDroppedAnywhereOnTheWindowOpens();
    void pageDraggedToAnotherProgram_data();
    void pageDraggedToAnotherProgram();
    void pageArrivesWithTheMarksItShows_data();
    void pageArrivesWithTheMarksItShows();
    void fileDroppedOnTheFullScreenPagesOpens_data();
    void fileDroppedOnTheFullScreenPagesOpens();
    void clickWhileFilesOpenIsNotAppliedLater_data();
    void clickWhileFilesOpenIsNotAppliedLater();

private:
    // A document of three pages to show and one of a page to drop, named
    // after the test row.
    bool writeShownAndDropped(const QString& prefix, QString* shown, QString* dropped);

    WindowManagerDisplay* display;
    QTemporaryDir folder;
};

bool TestMainWindowDrag::writeShownAndDropped(const QString& prefix, QString* shown, QString* dropped)
{
    *shown = folder.filePath(prefix + QStringLiteral("shown.ofd"));
    *dropped = folder.filePath(prefix + QStringLiteral("dropped %1.ofd").arg(QTest::currentDataTag()));
    return ZipBuilder::WriteFile(*shown, package(3)) && ZipBuilder::WriteFile(*dropped, package(1));
}

void TestMainWindowDrag::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
    QStandardPaths::setTestModeEnabled(true);
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QVERIFY(folder.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
}

// A file another launch hands over while a page of the organiser is being
// dragged opens once the drag is over, dropped or given up: not in the
// middle of it, where its tab (or the question a PDF asks) would come up
// while the pointer is held by the drag.
void TestMainWindowDrag::handoverWaitsForThePageDragToEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("given up with Escape") << "escape";
    QTest::newRow("let go") << "release";
}

void TestMainWindowDrag::handoverWaitsForThePageDragToEnd()
{
    QFETCH(QString, end);
    const QString source = folder.filePath(QStringLiteral("dragged.ofd"));
    const QString handed = folder.filePath(QStringLiteral("handed.ofd"));
    QVERIFY(ZipBuilder::WriteFile(source, package(2)));
    QVERIFY(ZipBuilder::WriteFile(handed, package(1)));

    MainWindow window;
    QVERIFY(showPlaced(window));
    QVERIFY(window.OpenOfdFile(source, QByteArray(), OfdFileType_Ofd, nullptr));
    FormOfdView* view = window.GetCurOfdView();
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == QStringLiteral("页面"))
            ribbon->setCurrentIndex(i);
    }
    auto* organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
    QVERIFY(organiser != nullptr);
    QTRY_VERIFY(organiser->isVisible() && organiser->GetCell(0) != nullptr && organiser->GetCell(0)->isVisible());
    FormMergeItem* cell = organiser->GetCell(0);
    MergePageView* page = cell->GetPageView();

    // What the window did while the drag ran its loop: the file is handed
    // over at the loop's first turn and looked for two turns later, when
    // an open not held off would long have happened; then the drag ends.
    int turns = 0;
    bool longWork = false;
    int tabsDuring = -1;
    int waitingDuring = -1;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &window, [&] {
        if (cell->findChildren<QDrag*>().isEmpty())
            return;
        ++turns;
        if (turns == 1) {
            longWork = LongWork::Running();
            window.TakeHandover({QStringLiteral("tavro"), handed});
        } else if (turns == 3) {
            tabsDuring = window.TabCount();
            waitingDuring = window.WaitingHandovers();
            QWindow* target = window.windowHandle();
            if (end == QLatin1String("escape")) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(target, &escape);
            } else {
                const QPoint at(700, 450);
                QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(target, &release);
            }
        }
    });
    watch.start();
    dragPage(page);
    watch.stop();

    QVERIFY2(turns >= 3, "no drag ran");
    QVERIFY(longWork);
    QCOMPARE(tabsDuring, 3);
    QCOMPARE(waitingDuring, 1);
    QTRY_COMPARE(window.WaitingHandovers(), 0);
    QTRY_COMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), handed);
}

// A document dragged in from a file manager (its path as text besides) and
// let go anywhere on the window opens in a tab of its own: over the page of
// an OFD tab, in one page or two and zoomed, the grey beside it, a text
// field, the page of a PDF tab, the text of a text tab, the tab bar. The
// drag runs as the user's does, through the window system's drag loop.
void TestMainWindowDrag::fileDroppedAnywhereOnTheWindowOpens_data()
{
    QTest::addColumn<QString>("tab");   // what is in front: "ofd", "pdf", "text"
    QTest::addColumn<QString>("where"); // what the file is let go over
    QTest::addColumn<int>("layout");    // for an OFD tab: the bottom bar's layout command, 0 none
    QTest::newRow("OFD page") << "ofd" << "page" << 0;
    QTest::newRow("OFD page, two pages, zoomed in") << "ofd" << "page" << 15;
    QTest::newRow("beside the OFD page") << "ofd" << "margin" << 0;
    QTest::newRow("OFD tab's search field") << "ofd" << "field" << 0;
    QTest::newRow("PDF page") << "pdf" << "page" << 0;
    QTest::newRow("text tab's text") << "text" << "text" << 0;
    QTest::newRow("tab bar") << "ofd" << "tabs" << 0;
}

void TestMainWindowDrag::fileDroppedAnywhereOnTheWindowOpens()
{
    QFETCH(QString, tab);
    QFETCH(QString, where);
    QFETCH(int, layout);
    QString shown;
    QString dropped;
    QVERIFY(writeShownAndDropped(QString(), &shown, &dropped));

    MainWindow window;
    QVERIFY(showPlaced(window));
    QWidget* target = nullptr;
    QPoint at;
    if (tab == QLatin1String("ofd")) {
        QVERIFY(window.OpenOfdFile(shown, QByteArray(), OfdFileType_Ofd, nullptr));
        FormOfdView* view = window.GetCurOfdView();
        if (layout != 0) {
            for (QPushButton* button : window.GetOfdViewBtn()) {
                if (button->property("ActionType").toInt() == layout)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            // Zoomed in, as by the bottom bar's slider.
            window.ZoomScrollBar()->setValue(window.ZoomScrollBar()->value() + 15);
        }
        FormPageManage* pages = view->GetPageManage();
        QGraphicsView* page = nullptr;
        QTRY_VERIFY((page = [&]() -> QGraphicsView* {
            for (QGraphicsView* candidate : pages->findChildren<QGraphicsView*>()) {
                if (candidate->isVisible() && candidate->visibleRegion().boundingRect().width() > 100)
                    return candidate;
            }
            return nullptr;
        }()) != nullptr);
        if (where == QLatin1String("page")) {
            target = page;
            at = page->visibleRegion().boundingRect().center();
        } else if (where == QLatin1String("margin")) {
            target = pages;
            const QPoint pageLeft = page->mapTo(pages, QPoint(0, page->height() / 2));
            QVERIFY(pageLeft.x() > 40);
            at = QPoint(pageLeft.x() / 2, pageLeft.y());
        } else if (where == QLatin1String("field")) {
            target = view->findChild<QLineEdit*>(QStringLiteral("searchText"));
            QVERIFY(target != nullptr && target->isVisible());
            at = target->rect().center();
        } else {
            target = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
            at = static_cast<QTabBar*>(target)->tabRect(0).center();
        }
    } else if (tab == QLatin1String("pdf")) {
        const QString pdf = folder.filePath(QStringLiteral("shown.pdf"));
        QVERIFY(PdfFixture::WriteQtTextPdf(pdf, {QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
        QVERIFY(window.OpenOfdFile(pdf, QByteArray(), OfdFileType_Ofd, nullptr));
        PdfReadWidget* reader = window.GetCurPdfView();
        QVERIFY(reader != nullptr);
        target = reader;
        at = reader->rect().center();
    } else {
        window.ShowOfdText(QStringLiteral("notes"), {QStringLiteral("第一页的文字"), QStringLiteral("page two")}, nullptr);
        target = window.findChild<FormTextView*>()->findChild<QPlainTextEdit*>();
        QVERIFY(target != nullptr && target->isVisible());
        at = target->rect().center();
    }
    const int tabsBefore = window.TabCount();

    int steps = 0;
    const Qt::DropAction done = DragFile(&window, target, at, {QUrl::fromLocalFile(dropped)}, &steps);
    QVERIFY2(steps >= 5, "the drag did not run");
    QCOMPARE(done, Qt::CopyAction);
    QTRY_COMPARE(window.TabCount(), tabsBefore + 1);
    QVERIFY(window.GetCurOfdView() != nullptr);
    QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), dropped);
    // The text under it took nothing of the drag.
    if (QLineEdit* field = qobject_cast<QLineEdit*>(target))
        QCOMPARE(field->text(), QString());
    if (QPlainTextEdit* text = qobject_cast<QPlainTextEdit*>(target))
        QVERIFY(!text->toPlainText().contains(dropped));
}

// A page dragged from an organiser into one of another program: the other
// program cannot find a document that is in no file (nor one whose file was
// replaced since it was read) by its name, so the page goes with the
// document as this window holds it. A document small enough for the window
// system to pass arrives as dragged, whatever file of its name lies on
// disk; a larger one is refused there with its reason, and this program
// lives on (the window system cuts off a program that sends it more than
// it takes at once).
void TestMainWindowDrag::pageDraggedToAnotherProgram_data()
{
    QTest::addColumn<int>("fillerMiB");
    QTest::addColumn<bool>("arrives");
    QTest::newRow("a document small enough to pass (3 MiB)") << 3 << true;
    QTest::newRow("a document past what an X server takes at once (17 MiB)") << 17 << false;
}

void TestMainWindowDrag::pageDraggedToAnotherProgram()
{
    QFETCH(int, fillerMiB);
    QFETCH(bool, arrives);
    QByteArray filler(fillerMiB * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(fillerMiB).fillRange(reinterpret_cast<quint32*>(filler.data()), filler.size() / 4);
    const QByteArray dragged = colouredPages({QStringLiteral("200 80 20"), QStringLiteral("20 160 60")}, filler);
    // The name the dragged document goes by is another document's file.
    const QString named = folder.filePath(QStringLiteral("dragged.ofd"));
    QVERIFY(ZipBuilder::WriteFile(named, colouredPages({QStringLiteral("0 0 255"), QStringLiteral("255 0 255")})));
    const QString receiving = folder.filePath(QStringLiteral("receiving.ofd"));
    QVERIFY(ZipBuilder::WriteFile(receiving, colouredPages({QStringLiteral("90 90 90")})));
    const QString saved = folder.filePath(QStringLiteral("received %1.ofd").arg(fillerMiB));

    Organiser sending(named, dragged);
    QVERIFY(sending.Show(QRect(50, 60, 700, 800)));
    QProcess other;
    const QPoint target = StartReceiver(other, receiving, saved);
    QVERIFY(!target.isNull());

    // The second page pressed and moved: the drag runs in here, while the
    // pointer goes over the other program's first page and lets go there.
    QTest::qWait(300);
    const int steps = DragPageAlong(sending.view->GetCell(1)->GetPageView(), [&](int step, bool& release) {
        release = step >= 7;
        return step < 4 ? target - QPoint(90 - 30 * step, 0) : target;
    });
    QVERIFY2(steps >= 7, "the drag did not run");

    // The other program asks for what it needs meanwhile.
    const QStringList told = ReceiverTold(other);
    if (arrives) {
        QCOMPARE(told, QStringList{QStringLiteral("pages 2")});
        const QSharedPointer<OfdFileManage> got = OfdFixture::OpenFile(saved);
        QVERIFY(got);
        QCOMPARE(OfdPageRender::RenderImageAt(got, 1, PagePixels::Param(1)),
                 OfdPageRender::RenderImageAt(sending.document, 1, PagePixels::Param(1)));
    } else {
        QCOMPARE(told, QStringList({QStringLiteral("said: ") + FormPagesMerge::DraggedDocumentTooLargeText(),
                                    QStringLiteral("pages 1")}));
        QVERIFY(!QFileInfo::exists(saved));
    }
    // The page stays where it was.
    QCOMPARE(sending.view->GetPageCount(), 2);
}

namespace {

// What the user drew on the second page of the tab with the 注释 tools: a
// rectangle, a text box typed into and a highlight over "Hello".
void DrawMarks(FormOfdView* view, const QSharedPointer<OfdPageScene>& scene)
{
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == QStringLiteral("注释"))
            ribbon->setCurrentIndex(i);
    }
    auto tool = [view](const char* name) {
        QTest::mouseClick(view->findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    auto press = [&scene](const QPointF& from, const QPointF& to) {
        SceneMouse::Send(scene.data(), QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        SceneMouse::Send(scene.data(), QEvent::GraphicsSceneMouseMove, (from + to) / 2, Qt::LeftButton);
        SceneMouse::Send(scene.data(), QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
        SceneMouse::Send(scene.data(), QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton);
    };
    tool("btnAnnotRect");
    press(SceneMouse::Mm(60, 35), SceneMouse::Mm(90, 55));
    tool("btnAnnotHighlight");
    press(SceneMouse::Mm(10, 12), SceneMouse::Mm(35, 18));
    tool("btnAnnotText");
    press(SceneMouse::Mm(40, 42), SceneMouse::Mm(40, 42));
    for (QGraphicsItem* item : scene->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (text != nullptr && (text->textInteractionFlags() & Qt::TextEditable))
            QTextCursor(text->document()).insertText(QStringLiteral("备注 note"));
    }
    tool("btnAnnotSelect");
}

} // namespace

// A page dragged out of a document's organiser arrives as its thumbnail
// shows it: with the rectangle, the typed box and the highlight the user
// drew and has not saved, in another tab of the window (the page held
// over that tab's header until it comes to the front) and in another
// program, through the window system's drag; as its page and thumbnail
// show it, to the smoothing of an edge, and so after the save and
// reopening. The document it left keeps them unsaved, its "*" with them.
// A page without marks arrives as it always did, with its document's
// package.
void TestMainWindowDrag::pageArrivesWithTheMarksItShows_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("otherProgram");
    QTest::newRow("marked, to another tab") << true << false;
    QTest::newRow("marked, to another program") << true << true;
    QTest::newRow("without marks, to another tab") << false << false;
}

void TestMainWindowDrag::pageArrivesWithTheMarksItShows()
{
    QFETCH(bool, marked);
    QFETCH(bool, otherProgram);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
    const QString source = folder.filePath(tag + QStringLiteral(" marked.ofd"));
    QVERIFY(ZipBuilder::WriteFile(source, ZipBuilder::ZipMap(TextPageFixture::Package(
                                              {TextPageFixture::TwoLines(), TextPageFixture::TwoLines()}))));
    const QString receiving = folder.filePath(tag + QStringLiteral(" receiving.ofd"));
    QVERIFY(ZipBuilder::WriteFile(receiving, colouredPages({QStringLiteral("90 90 90")})));
    const QString saved = folder.filePath(QStringLiteral("received %1.ofd").arg(QTest::currentDataTag()));

    MainWindow window;
    window.setWindowState(Qt::WindowNoState);
    // Room on the right of the screen for the other program's window.
    window.setGeometry(50, 50, otherProgram ? 820 : 1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<FormOfdView> into;
    if (!otherProgram) {
        QVERIFY(window.OpenOfdFile(receiving, QByteArray(), OfdFileType_Ofd, nullptr));
        into = window.GetCurOfdView();
        QVERIFY(OrganiserTab::Show(window, into) != nullptr);
    }
    QVERIFY(window.OpenOfdFile(source, QByteArray(), OfdFileType_Ofd, nullptr));
    QPointer<FormOfdView> from = window.GetCurOfdView();
    QVERIFY(from && from != into);
    const QSharedPointer<OfdPageScene> scene = from->GetPageManage()->GetPageScene(1);
    QVERIFY(scene);
    if (marked) {
        // The highlight takes the characters the page has laid out.
        QTRY_VERIFY(scene->IsBuilt() && scene->IsTextLaidOut());
        DrawMarks(from, scene);
        QCOMPARE(scene->GetNewAnnot().size(), 3);
        QVERIFY(from->GetTabShowFileName().contains(QLatin1Char('*')));
    }
    FormPagesMerge* fromPages = OrganiserTab::Show(window, from);
    QVERIFY(fromPages != nullptr);
    QTRY_VERIFY(fromPages->GetCell(1) != nullptr && fromPages->GetCell(1)->GetPageView()->HasPageImage());
    // The page as the window shows it, and as its thumbnail does. The marks
    // drawn are items of the page, typed text is laid out by Qt; once
    // written they are drawn from the file, text from the font's outlines:
    // the same, but for how the edges of strokes and glyphs fall on pixels.
    const OfdRenderParam fine = PagePixels::Param(8);
    const QImage shown = OfdPageRender::RenderImage(*scene, fine);
    const QImage thumbnail = fromPages->GetCell(1)->GetPageView()->GetPageImage(1).toImage();
    auto alike = [](const QImage& expected, const QImage& actual) {
        return expected.size() == actual.size() && PagePixels::UnlikeBlocks(expected, actual, expected.rect()) == 0;
    };
    QCOMPARE(!alike(shown, OfdPageRender::RenderImageAt(OfdFixture::OpenFile(source), 1, fine)), marked);

    QProcess other;
    QPoint target;
    if (otherProgram) {
        target = StartReceiver(other, receiving, saved);
        QVERIFY(!target.isNull());
        QTest::qWait(300);
    }

    // The second page pressed and moved: the drag runs in here. The
    // pointer goes to the other program's first page; or over the other
    // tab's header, rests there until the tab comes to the front, and goes
    // on to the right half of its first page. There it lets go.
    QTabBar* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
    const QPoint header = into ? tabs->mapToGlobal(tabs->tabRect(window.GetTabWidgetIndex(into)).center()) : QPoint();
    int overTarget = 0;
    ModalAnswers answers;
    DragPageAlong(fromPages->GetCell(1)->GetPageView(), [&](int step, bool& release) {
        QPoint global = target;
        if (otherProgram) {
            global = step < 4 ? target - QPoint(90 - 30 * step, 0) : target;
        } else if (target.isNull()) {
            global = header + QPoint(step % 2, 0);
            auto* intoPages = qobject_cast<FormPagesMerge*>(into->GetPagesMerge());
            if (window.GetCurOfdView() == into && intoPages->isVisible() && intoPages->GetCell(0) != nullptr) {
                FormMergeItem* first = intoPages->GetCell(0);
                target = first->mapToGlobal(QPoint(first->width() * 3 / 4, first->height() / 2));
            }
        }
        overTarget += global == target ? 1 : 0;
        release = overTarget > 3 || step > 200;
        return global;
    });
    QVERIFY2(overTarget > 3, "the drag did not reach its target");
    QCOMPARE(answers.messages, QStringList());

    if (otherProgram) {
        QCOMPARE(ReceiverTold(other), QStringList{QStringLiteral("pages 2")});
    } else {
        auto* intoPages = qobject_cast<FormPagesMerge*>(into->GetPagesMerge());
        QCOMPARE(window.GetCurOfdView(), into.data());
        QTRY_COMPARE(intoPages->GetPageCount(), 2);
        const FormPagesMerge::Page arrived = intoPages->GetPage(1);
        QVERIFY(alike(shown, OfdPageRender::RenderImage(*arrived->scene, fine)));
        QTRY_VERIFY(intoPages->GetCell(1) != nullptr && intoPages->GetCell(1)->GetPageView()->HasPageImage());
        QVERIFY(alike(thumbnail, intoPages->GetCell(1)->GetPageView()->GetPageImage(1).toImage()));
        QCOMPARE(intoPages->GetCell(1)->GetFileNameText(), QStringLiteral(" (文件:%1 marked 第 2 页)").arg(tag));
        // Without marks, the document's package as the window holds it.
        QCOMPARE(arrived->fileData == fromPages->GetPage(1)->fileData, !marked);
        QVERIFY(intoPages->PageSave(saved));
    }
    const QSharedPointer<OfdFileManage> got = OfdFixture::OpenFile(saved);
    QVERIFY(got);
    QCOMPARE(got->GetPageCount(), 2);
    QVERIFY(alike(shown, OfdPageRender::RenderImageAt(got, 1, fine)));

    // The document the page left: its pages, its marks unsaved, its "*".
    QCOMPARE(fromPages->GetPageCount(), 2);
    QCOMPARE(fromPages->GetPage(1)->scene, scene);
    QCOMPARE(scene->GetNewAnnot().size(), marked ? 3 : 0);
    QCOMPARE(from->GetTabShowFileName().contains(QLatin1Char('*')), marked);
    QCOMPARE(OfdPageRender::RenderImage(*scene, fine), shown);
}

// In 全屏 the pages are a window of their own, over the main window: a
// document dropped there (on a page or beside it, with a web address
// among the files) opens as anywhere else, in a tab of its own; full screen
// ends so the tab shows, and the address is named as not opened.
void TestMainWindowDrag::fileDroppedOnTheFullScreenPagesOpens_data()
{
    QTest::addColumn<QString>("tab");   // "ofd" or "pdf"
    QTest::addColumn<QString>("where"); // "page" or "margin"
    QTest::newRow("OFD page") << "ofd" << "page";
    QTest::newRow("beside the OFD page") << "ofd" << "margin";
    QTest::newRow("PDF page") << "pdf" << "page";
}

void TestMainWindowDrag::fileDroppedOnTheFullScreenPagesOpens()
{
    QFETCH(QString, tab);
    QFETCH(QString, where);
    QString shown;
    QString dropped;
    QVERIFY(writeShownAndDropped(QStringLiteral("full screen "), &shown, &dropped));
    QStringList told;
    ViewMessage::SetHook([&told](const QString& title, const QString& text, bool) {
        told << title + QLatin1Char(':') + text;
        return false;
    });

    MainWindow window;
    QVERIFY(showPlaced(window));
    QWidget* pages = nullptr;
    QWidget* target = nullptr;
    QPoint at;
    if (tab == QLatin1String("ofd")) {
        QVERIFY(window.OpenOfdFile(shown, QByteArray(), OfdFileType_Ofd, nullptr));
        FormOfdView* view = window.GetCurOfdView();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnPageFullMin")), Qt::LeftButton);
        pages = view->GetPageManage();
        QTRY_VERIFY(pages->isWindow() && pages->isFullScreen() && pages->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(pages));
        // The page at the middle of the screen, and the grey left of it.
        const QPoint middle = pages->rect().center();
        QGraphicsView* page = nullptr;
        QTRY_VERIFY((page = [&]() -> QGraphicsView* {
            for (QWidget* under = pages->childAt(middle); under != nullptr; under = under->parentWidget()) {
                if (auto* view = qobject_cast<QGraphicsView*>(under))
                    return view->scene() != nullptr ? view : nullptr;
            }
            return nullptr;
        }()) != nullptr);
        if (where == QLatin1String("page")) {
            target = pages;
            at = middle;
        } else {
            target = pages;
            const int pageLeft = page->mapTo(pages, QPoint(0, 0)).x();
            QVERIFY(pageLeft > 40);
            at = QPoint(pageLeft / 2, middle.y());
            QVERIFY(qobject_cast<QGraphicsView*>(pages->childAt(at)) == nullptr);
        }
    } else {
        const QString pdf = folder.filePath(QStringLiteral("full screen.pdf"));
        QVERIFY(PdfFixture::WriteQtTextPdf(pdf, {QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
        QVERIFY(window.OpenOfdFile(pdf, QByteArray(), OfdFileType_Ofd, nullptr));
        PdfReadWidget* reader = window.GetCurPdfView();
        QVERIFY(reader != nullptr);
        QTest::mouseClick(reader->findChild<QToolButton*>(QStringLiteral("btnSizeFull")), Qt::LeftButton);
        pages = reader->pageList();
        QTRY_VERIFY(reader->isFullScreenShown() && pages->isWindow() && pages->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(pages));
        target = pages;
        at = pages->rect().center();
    }
    QTest::qWait(200);
    const int tabsBefore = window.TabCount();

    int steps = 0;
    const Qt::DropAction done =
        DragFile(&window, target, at, {QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("https://host/web.ofd?key=1"))},
                 &steps);
    QVERIFY2(steps >= 5, "the drag did not run");
    QCOMPARE(done, Qt::CopyAction);
    QTRY_COMPARE(window.TabCount(), tabsBefore + 1);
    QVERIFY(window.GetCurOfdView() != nullptr);
    QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), dropped);
    // Full screen has ended: the pages are back in their tab.
    QVERIFY(!pages->isWindow());
    QTRY_COMPARE(told, QStringList{QStringLiteral("警告:无法打开文件“https://host/web.ofd”：网络地址不能拖入打开，请先下载到本机。")});
    ViewMessage::SetHook(nullptr);
}

// Files handed over open one after another, the tabs appearing as they
// open; a click the user gives meanwhile, on the close button of the tab
// then under the pointer, is not applied once the tabs have moved on under
// it: no other tab closes. Before the progress shows, the window takes in
// the clicks given while it was busy and drops them; over the progress it
// takes none.
void TestMainWindowDrag::clickWhileFilesOpenIsNotAppliedLater_data()
{
    QTest::addColumn<int>("showDelayMs");
    QTest::newRow("before the progress shows") << 600000;
    QTest::newRow("while the progress shows") << 0;
}

void TestMainWindowDrag::clickWhileFilesOpenIsNotAppliedLater()
{
    QFETCH(int, showDelayMs);
    const int delayBefore = WorkProgressDialog::ShowDelayMs();
    WorkProgressDialog::SetShowDelayMs(showDelayMs);
    const QString first = folder.filePath(QStringLiteral("first.ofd"));
    QVERIFY(ZipBuilder::WriteFile(first, package(1)));
    QStringList handed{QStringLiteral("tavro")};
    for (int i = 1; i <= 12; ++i) {
        handed << folder.filePath(QStringLiteral("handed %1.ofd").arg(i));
        QVERIFY(ZipBuilder::WriteFile(handed.last(), package(1)));
    }

    MainWindow window;
    window.setWindowState(Qt::WindowNoState);
    // Narrow: the tab bar scrolls to each new tab.
    window.setGeometry(50, 50, 700, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.OpenOfdFile(first, QByteArray(), OfdFileType_Ofd, nullptr));
    QTabBar* bar = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
    QTest::qWait(100);

    // As the first handed file's tab comes up: a click on that tab's close
    // button, through the server.
    bool clicked = false;
    QObject watching;
    connect(bar, &QTabBar::currentChanged, &watching, [&](int index) {
        if (clicked || index != 2)
            return;
        clicked = true;
        QWidget* close = bar->tabButton(index, QTabBar::RightSide);
        QVERIFY(close != nullptr);
        display->Click(close->mapToGlobal(close->rect().center()));
    });
    window.TakeHandover(handed);
    QTRY_COMPARE(window.WaitingHandovers(), 0);
    QVERIFY(clicked);
    QTRY_COMPARE(window.TabCount(), 3 + 12);
    // Time for a click held back to land.
    QTest::qWait(500);
    WorkProgressDialog::SetShowDelayMs(delayBefore);
    QCOMPARE(window.TabCount(), 3 + 12);
    QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), handed.last());
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--receive-page") == 0)
        return receivePage(argc, argv);
    return RunUnderWindowManager<TestMainWindowDrag>(argc, argv);
}

#include "tst_mainwindowdrag.moc"
