#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/workprogress.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "support/ofdfixture.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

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

private:
    WindowManagerDisplay* display;
    QTemporaryDir folder;
};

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
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(50, 50, 1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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
    const QPoint pressAt(20, 20);
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, pressAt);
    const QPoint moved = pressAt + QPoint(3 * QApplication::startDragDistance(), 0);
    QMouseEvent move(QEvent::MouseMove, moved, page->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // The drag runs in here until it ends.
    QApplication::sendEvent(page, &move);
    watch.stop();
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, moved);

    QVERIFY2(turns >= 3, "no drag ran");
    QVERIFY(longWork);
    QCOMPARE(tabsDuring, 3);
    QCOMPARE(waitingDuring, 1);
    QTRY_COMPARE(window.WaitingHandovers(), 0);
    QTRY_COMPARE(window.TabCount(), 4);
    QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), handed);
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestMainWindowDrag>(argc, argv);
}

#include "tst_mainwindowdrag.moc"
