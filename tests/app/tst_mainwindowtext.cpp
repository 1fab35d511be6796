// The text of a page read in the whole window, under a real window manager
// (openbox in an X server of the test's own) with the window system's
// fonts, mouse and keys: copying the page, a drag over part of it at 200 %
// and the search field read it as the offscreen tools do.

#include "app/mainwindow.h"
#include "ofd/render/ofdpagescene.h"
#include "support/mainwindowsetup.h"
#include "support/modalanswers.h"
#include "support/readingcases.h"
#include "support/scenemouse.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"

#include <QClipboard>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// A button's press, moves and release at viewport points of a view, sent to
// its window as the window system sends them.
void Drag(QGraphicsView* view, const QPoint& from, const QPoint& to)
{
    QWindow* window = view->window()->windowHandle();
    const QPoint start = view->viewport()->mapTo(view->window(), from);
    const QPoint end = view->viewport()->mapTo(view->window(), to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + (end - start) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace

class TestMainWindowText : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowText(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void pageTextReadsAsOffscreen_data();
    void pageTextReadsAsOffscreen();
    void searchFieldHighlightsWhatThePagePrints_data();
    void searchFieldHighlightsWhatThePagePrints();
    void straightDragsSelectWhatTheyCross_data();
    void straightDragsSelectWhatTheyCross();

private:
    // A shown window with the form open, its first page shown.
    std::unique_ptr<MainWindow> OpenWindow();
    static FormOfdPage* FirstPage(MainWindow& window);
    // The window's first page once zoomed to that rate, made anew and laid
    // out; null when it does not come.
    static FormOfdPage* FirstPageAt(MainWindow& window, double zoom);
    // The pages' scroll area, scrolled to the top left of the first.
    static QScrollArea* AtTopLeft(MainWindow& window);

    WindowManagerDisplay* display;
    QTemporaryDir folder;
};

void TestMainWindowText::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
    PrepareMainWindowTests();
    QVERIFY(folder.isValid());
    ZipBuilder::WriteFile(folder.filePath(QStringLiteral("form.ofd")),
                          ZipBuilder::ZipMap(ReadingCases::Package(ReadingCases::Form)));
}

FormOfdPage* TestMainWindowText::FirstPage(MainWindow& window)
{
    FormOfdView* view = window.GetCurOfdView();
    if (view == nullptr || view->GetPageManage() == nullptr)
        return nullptr;
    return view->GetPageManage()->GetOfdPageByIndex(0);
}

FormOfdPage* TestMainWindowText::FirstPageAt(MainWindow& window, double zoom)
{
    FormOfdView* view = window.GetCurOfdView();
    view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom));
    FormPageManage* pages = view->GetPageManage();
    FormOfdPage* page = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        page = FirstPage(window);
        return !pages->IsMessagePending(WndMsgType_SetVerticalScroll)
               && !pages->IsMessagePending(WndMsgType_PageViewVary) && page != nullptr && page->IsShown()
               && page->IsTextLaidOut();
    });
    return shown ? page : nullptr;
}

QScrollArea* TestMainWindowText::AtTopLeft(MainWindow& window)
{
    QScrollArea* area = window.GetCurOfdView()->GetPageManage()->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    if (area != nullptr) {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
    }
    return area;
}

std::unique_ptr<MainWindow> TestMainWindowText::OpenWindow()
{
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    if (!window->OpenOfdFile(folder.filePath(QStringLiteral("form.ofd")), QByteArray(), OfdFileType_Ofd, nullptr))
        return nullptr;
    MainWindow* shown = window.get();
    if (!QTest::qWaitFor([shown] {
            FormOfdPage* page = FirstPage(*shown);
            return page != nullptr && page->IsShown() && page->IsTextLaidOut();
        }))
        return nullptr;
    return window;
}

void TestMainWindowText::pageTextReadsAsOffscreen_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QStringList>("lines");
    const QStringList all = ReadingCases::Lines(ReadingCases::Form);
    QTest::newRow("复制本页 at 100 %") << QStringLiteral("复制本页") << 1.0 << all;
    QTest::newRow("复制本页 at 200 %") << QStringLiteral("复制本页") << 2.0 << all;
    // Over the buyer's block and the cipher's, with their labels.
    QTest::newRow("a drag at 200 %, 复制选中") << QStringLiteral("复制选中") << 2.0 << QStringList(all.mid(0, 8));
    QTest::newRow("a drag at 100 %, 复制选中") << QStringLiteral("复制选中") << 1.0 << QStringList(all.mid(0, 8));
}

void TestMainWindowText::pageTextReadsAsOffscreen()
{
    QFETCH(QString, road);
    QFETCH(double, zoom);
    QFETCH(QStringList, lines);
    std::unique_ptr<MainWindow> window = OpenWindow();
    QVERIFY(window != nullptr);
    FormOfdPage* page = FirstPageAt(*window, zoom);
    QVERIFY(page != nullptr);
    QGraphicsView* pageView = page->GetGraphicsView();
    FormOfdView* view = window->GetCurOfdView();
    if (road == QStringLiteral("复制本页")) {
        QGuiApplication::clipboard()->clear();
        page->GetMadePageScene()->ActionCopyPageClick();
    } else {
        // The page's top left corner in view.
        QScrollArea* area = AtTopLeft(*window);
        QVERIFY(area != nullptr);
        const QPoint from = pageView->mapFromScene(SceneMouse::Mm(2, 5));
        const QPoint to = pageView->mapFromScene(SceneMouse::Mm(100, 30));
        QTRY_VERIFY(area->viewport()->rect().contains(pageView->viewport()->mapTo(area->viewport(), to)));
        QGuiApplication::clipboard()->clear();
        Drag(pageView, from, to);
        view->GetPageManage()->OnCopySelect(page);
    }
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n")), lines);
}

void TestMainWindowText::searchFieldHighlightsWhatThePagePrints_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a label of an object per letter") << QStringLiteral("付款人") << QStringList{QStringLiteral("付款人")};
    QTest::newRow("a date written over blanks") << QStringLiteral("2022年11月01日")
                                                << QStringList{QStringLiteral("2022年11月01日")};
    QTest::newRow("words apart") << QStringLiteral("walled in")
                                 << QStringList{QStringLiteral("walledin"), QStringLiteral("walledin")};
    QTest::newRow("an object drawn over another") << QStringLiteral("纸质打印件不能作为报销入账归档依据")
                                                  << QStringList{QStringLiteral("纸质打印件不能作为报销入账归档依据")};
}

// The search field, typed into and Return pressed as the user does, marks
// the characters the page prints.
void TestMainWindowText::searchFieldHighlightsWhatThePagePrints()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, found);
    std::unique_ptr<MainWindow> window = OpenWindow();
    QVERIFY(window != nullptr);
    // A word not found is told in a box, closed here.
    ModalAnswers answers;
    QLineEdit* field = window->GetCurOfdView()->findChild<QLineEdit*>(QStringLiteral("searchText"));
    QVERIFY(field != nullptr);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    for (const QChar c : keyword)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Return);
    const QSharedPointer<OfdPageScene> scene = FirstPage(*window)->GetPageScene();
    QTRY_VERIFY(!scene->GetSearchResult().isNull());
    QCOMPARE(ReadingCases::Hits(scene->GetSearchResult()), found);
    QCOMPARE(answers.messages, QStringList());
}

void TestMainWindowText::straightDragsSelectWhatTheyCross_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("copied");
    // Millimetres on the form: a row of size 4 on the baseline at 19 mm
    // from 12 mm on; the rows above and below it 6.5 mm away.
    for (const double zoom : {1.0, 2.0}) {
        const QString at = QStringLiteral(" at %1 %").arg(zoom * 100);
        QTest::newRow(qPrintable(QStringLiteral("level along a row") + at))
            << zoom << QPointF(11, 17.5) << QPointF(55, 17.5) << QStringLiteral("纳税人识别号：123");
        // The letters it crosses, one under the other, read as the rows
        // they stand in: each on its own line.
        QTest::newRow(qPrintable(QStringLiteral("upright across two rows") + at))
            << zoom << QPointF(14, 10) << QPointF(14, 18) << QStringLiteral("名\r\n纳");
        QTest::newRow(qPrintable(QStringLiteral("upright across the first letters of three rows") + at))
            << zoom << QPointF(14, 10) << QPointF(14, 25) << QStringLiteral("名\r\n纳\r\n地");
    }
}

// A drag exactly level or upright with the text tool selects what it
// crosses; 复制选中 then copies it, and with nothing selected leaves what
// the clipboard held.
void TestMainWindowText::straightDragsSelectWhatTheyCross()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QString, copied);
    std::unique_ptr<MainWindow> window = OpenWindow();
    QVERIFY(window != nullptr);
    FormOfdPage* page = FirstPageAt(*window, zoom);
    QVERIFY(page != nullptr);
    FormPageManage* pages = window->GetCurOfdView()->GetPageManage();
    QScrollArea* area = AtTopLeft(*window);
    QVERIFY(area != nullptr);
    QGraphicsView* pageView = page->GetGraphicsView();
    const QPoint start = pageView->mapFromScene(SceneMouse::Mm(from.x(), from.y()));
    QPoint end = pageView->mapFromScene(SceneMouse::Mm(to.x(), to.y()));
    // Exactly level or upright on the screen.
    if (from.y() == to.y())
        end.setY(start.y());
    else
        end.setX(start.x());
    QTRY_VERIFY(area->viewport()->rect().contains(pageView->viewport()->mapTo(area->viewport(), end)));
    const QString held = QStringLiteral("held before");
    QGuiApplication::clipboard()->setText(held);
    Drag(pageView, start, end);
    QTRY_VERIFY(!page->GetMadePageScene()->IsSelectTextEmpty());
    pages->OnCopySelect(page);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);

    // With nothing selected, copying keeps what the clipboard holds.
    QGuiApplication::clipboard()->setText(held);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), held);
    pages->ClearAllSelectText();
    pages->OnCopySelect(page);
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::clipboard()->text(), held);
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestMainWindowText>(argc, argv);
}

#include "tst_mainwindowtext.moc"
