// Typing into a text box of the whole window under a real window manager
// (openbox in an X server of the test's own), which gives the keyboard to
// the windows as they come and go, with the mouse and the keys coming in as
// the window system delivers them (to the window under the pointer, to the
// window that has the keyboard). Whatever the window went through before
// (full screen and back, a dialog, a panel, another tab), a press outside
// the box ends its typing, keys reach it only while it is typed into, Tab
// puts a tab into it and the editing keys move its caret, not the page.
// The keys go where the user put them: back to the pages after full screen
// and a save, never on through the pages with Tab; the page field takes
// only page numbers, and Enter in a dialog's field takes its main action.

#include "annot/ofdgraphicsannottext.h"
#include "app/mainwindow.h"
#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/dialogfilemerge.h"
#include "organiser/formfilepagerange.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/pagesmergeviewbase.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "sign/oessealinfo.h"
#include "sign/ofdsignbase.h"
#include "sign/ofdsignmock.h"
#include "support/documentwindow.h"
#include "support/modalanswers.h"
#include "support/paneldocument.h"
#include "support/pdffixture.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"

#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// A press and release at a point of a widget, sent to its window as the
// window system sends it: the window finds the widget under the point.
void Click(QWidget* widget, const QPoint& at)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, at));
}

void Click(QWidget* widget)
{
    Click(widget, widget->rect().center());
}

// Keys go to the window that has the keyboard, the release to the one
// that has it then (Escape ends full screen with its press).
void Press(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (const QTest::KeyAction action : {QTest::Press, QTest::Release}) {
        if (QWindow* keyboard = QGuiApplication::focusWindow())
            QTest::sendKeyEvent(action, keyboard, key, text, modifiers);
    }
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    Press(key, QString(), modifiers);
}

void Type(const QString& text)
{
    for (const QChar c : text)
        Press(c == QLatin1Char('\t') ? Qt::Key_Tab : Qt::Key_unknown, QString(c));
}

} // namespace

class TestMainWindowTyping : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowTyping(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void keysAfterLeavingABoxChangeNothing_data();
    void keysAfterLeavingABoxChangeNothing();
    void tabGoesIntoTheBox_data();
    void tabGoesIntoTheBox();
    void caretKeysMoveTheCaret_data();
    void caretKeysMoveTheCaret();
    void keyboardGoesBackToThePages_data();
    void keyboardGoesBackToThePages();
    void tabKeepsThePageRead_data();
    void tabKeepsThePageRead();
    void pageFieldTakesPageNumbers_data();
    void pageFieldTakesPageNumbers();
    void pageFieldFollowsTheTab_data();
    void pageFieldFollowsTheTab();
    void enterInADialogFieldTakesTheMainAction_data();
    void enterInADialogFieldTakesTheMainAction();
    void sealsGoOnlyWhereTheUserAsked_data();
    void sealsGoOnlyWhereTheUserAsked();
    void pagesToInsertThatNameNoPageAreSaid_data();
    void pagesToInsertThatNameNoPageAreSaid();
    void attachmentGoesIntoTheFolderTyped_data();
    void attachmentGoesIntoTheFolderTyped();

private:
    // A shown window with a document of text pages open, written under
    // that name with so many pages the first time the name is used.
    std::unique_ptr<MainWindow> OpenWindow(const QString& name, int pageCount = 2);
    // Puts the window through a state and back to the document, its 注释
    // tab chosen: what went otherwise, empty when nothing did.
    QString GoThrough(MainWindow& window, const QString& state);
    // 文本框, then a click on the first page: the box made there, typed
    // into; null when none was made.
    OfdGraphicsAnnotText* MakeBox(MainWindow& window);
    static QGraphicsView* FirstPage(MainWindow& window);
    // Where the reading view is scrolled to, across and down.
    static QPoint ReadingScroll(MainWindow& window);
    // Once a dialog or message has gone: the window has the keyboard again.
    static bool KeyboardBack(QWidget& window);
    // Clicks the document's tab.
    static bool ShowTab(MainWindow& window, FormOfdView* view);
    static void ChooseRibbonTab(MainWindow& window, const QString& word);

    WindowManagerDisplay* display;
    QTemporaryDir folder;
};

void TestMainWindowTyping::initTestCase()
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

std::unique_ptr<MainWindow> TestMainWindowTyping::OpenWindow(const QString& name, int pageCount)
{
    const QString path = folder.filePath(name);
    if (!QFile::exists(path)) {
        QStringList pages;
        for (int i = 0; i < pageCount; ++i)
            pages << TextPageFixture::TwoLines();
        ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(pages)));
    }
    return DocumentWindow::Open(path, QSize(1200, 800));
}

QGraphicsView* TestMainWindowTyping::FirstPage(MainWindow& window)
{
    return DocumentWindow::FirstPage(window);
}

void TestMainWindowTyping::ChooseRibbonTab(MainWindow& window, const QString& word)
{
    QTabWidget* ribbon = window.GetCurOfdView()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == word)
            Click(ribbon->tabBar(), ribbon->tabBar()->tabRect(i).center());
    }
}

QString TestMainWindowTyping::GoThrough(MainWindow& window, const QString& state)
{
    FormOfdView* view = window.GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    if (state.startsWith(QLatin1String("full screen"))) {
        if (state.contains(QStringLiteral("主页"))) {
            ChooseRibbonTab(window, QStringLiteral("主页"));
            Click(view->findChild<QToolButton*>(QStringLiteral("btnSizeFull")));
        } else {
            Click(window.findChild<QPushButton*>(QStringLiteral("btnPageFullMin")));
        }
        if (!QTest::qWaitFor([pages] { return pages->isWindow() && pages->isFullScreen(); }))
            return QStringLiteral("full screen not shown");
        if (!QTest::qWaitFor([pages] { return QGuiApplication::focusWindow() == pages->windowHandle(); }))
            return QStringLiteral("the full-screen window has not the keyboard");
        Press(Qt::Key_Escape);
        if (!QTest::qWaitFor([pages] { return !pages->isWindow() && pages->isVisible(); }))
            return QStringLiteral("full screen not left");
    } else if (state == QLatin1String("a dialog")) {
        // 验章's answer, closed as the user closes it.
        ModalAnswers answers;
        ChooseRibbonTab(window, QStringLiteral("主页"));
        Click(view->findChild<QToolButton*>(QStringLiteral("btnCheckSign")));
        if (!QTest::qWaitFor([&answers] { return !answers.messages.isEmpty(); }))
            return QStringLiteral("no answer from 验章");
        if (!KeyboardBack(window))
            return QStringLiteral("the window has not the keyboard back");
    } else if (state == QLatin1String("a panel")) {
        QPushButton* outline = view->findChild<QPushButton*>(QStringLiteral("btnOutline"));
        Click(outline);
        Click(outline);
    } else if (state == QLatin1String("a PDF tab's full screen")) {
        const QString path = folder.filePath(QStringLiteral("other.pdf"));
        ZipBuilder::WriteFile(path, PdfFixture::TextPdf({{QStringLiteral("PDF page")}}));
        if (!window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr) || window.GetCurPdfView() == nullptr)
            return QStringLiteral("the PDF did not open");
        QWidget* list = window.GetCurPdfView()->pageList();
        Click(window.GetCurPdfView()->findChild<QToolButton*>(QStringLiteral("btnSizeFull")));
        if (!QTest::qWaitFor([list] { return list->isFullScreen() && QGuiApplication::focusWindow() == list->windowHandle(); }))
            return QStringLiteral("the PDF pages not full screen");
        Press(Qt::Key_Escape);
        if (!QTest::qWaitFor([list] { return !list->isWindow() && list->isVisible(); }))
            return QStringLiteral("the PDF's full screen not left");
        if (!ShowTab(window, view))
            return QStringLiteral("the document's tab not shown");
    } else if (state == QLatin1String("another tab")) {
        const QString path = folder.filePath(QStringLiteral("other.ofd"));
        ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package({TextPageFixture::TwoLines()})));
        if (!window.OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr))
            return QStringLiteral("the other document did not open");
        if (!ShowTab(window, view))
            return QStringLiteral("the document's tab not shown");
    }
    ChooseRibbonTab(window, QStringLiteral("注释"));
    return QString();
}

bool TestMainWindowTyping::KeyboardBack(QWidget& window)
{
    // The window manager gives the keyboard back to the window; where it
    // gives it to none (it does at times once earlier windows have gone),
    // the user clicks the window.
    const auto back = [&window] { return QGuiApplication::focusWindow() == window.windowHandle(); };
    if (!QTest::qWaitFor(back, 1000))
        window.activateWindow();
    return QTest::qWaitFor(back);
}

bool TestMainWindowTyping::ShowTab(MainWindow& window, FormOfdView* view)
{
    QTabWidget* documents = nullptr;
    for (QTabWidget* candidate : window.findChildren<QTabWidget*>()) {
        if (candidate->indexOf(view) >= 0)
            documents = candidate;
    }
    if (documents == nullptr)
        return false;
    Click(documents->tabBar(), documents->tabBar()->tabRect(documents->indexOf(view)).center());
    return QTest::qWaitFor([&] { return window.GetCurOfdView() == view && FirstPage(window)->isVisible(); });
}

OfdGraphicsAnnotText* TestMainWindowTyping::MakeBox(MainWindow& window)
{
    FormOfdView* view = window.GetCurOfdView();
    ChooseRibbonTab(window, QStringLiteral("注释"));
    Click(view->findChild<QToolButton*>(QStringLiteral("btnAnnotText")));
    QGraphicsView* page = FirstPage(window);
    Click(page->viewport(), page->mapFromScene(SceneMouse::Mm(50, 45)));
    auto* scene = static_cast<OfdPageScene*>(page->scene());
    const QList<OfdGraphicsAnnot*>& drawn = scene->GetLayerManage()->GetNewAnnots();
    return drawn.isEmpty() ? nullptr : qobject_cast<OfdGraphicsAnnotText*>(drawn.last());
}

void TestMainWindowTyping::keysAfterLeavingABoxChangeNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("leave");
    const QStringList states = {QStringLiteral("fresh"), QStringLiteral("full screen from the bottom bar"),
                                QStringLiteral("full screen from 主页"), QStringLiteral("a dialog"),
                                QStringLiteral("a panel"), QStringLiteral("another tab"),
                                QStringLiteral("a PDF tab's full screen")};
    for (const QString& state : states) {
        for (const char* leave : {"page", "toolbar", "bottom bar", "bottom bar's 全屏"})
            QTest::newRow(qPrintable(state + QStringLiteral(", then a press on the ") + QString::fromUtf8(leave)))
                << state << QString::fromUtf8(leave);
    }
}

void TestMainWindowTyping::keysAfterLeavingABoxChangeNothing()
{
    QFETCH(QString, state);
    QFETCH(QString, leave);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("typing.ofd"));
    QVERIFY(window != nullptr);
    const QString problem = GoThrough(*window, state);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    OfdGraphicsAnnotText* box = MakeBox(*window);
    QVERIFY(box != nullptr);
    const QString typed = QStringLiteral("Variant A_page line 0123456789ABCDEF 中文");
    Type(typed);
    QCOMPARE(box->GetText(), typed);

    QGraphicsView* page = FirstPage(*window);
    if (leave == QLatin1String("page")) {
        Click(page->viewport(), page->mapFromScene(SceneMouse::Mm(90, 20)));
    } else if (leave == QLatin1String("toolbar")) {
        Click(window->GetCurOfdView()->findChild<QToolButton*>(QStringLiteral("btnAnnotRect")));
    } else if (leave == QLatin1String("bottom bar")) {
        Click(window->findChild<QPushButton*>(QStringLiteral("btnViewSinglePageSmooth")));
    } else {
        // Keys in full screen too, then back.
        FormPageManage* pages = window->GetCurOfdView()->GetPageManage();
        Click(window->findChild<QPushButton*>(QStringLiteral("btnPageFullMin")));
        QTRY_VERIFY(pages->isFullScreen() && QGuiApplication::focusWindow() == pages->windowHandle());
        Type(QStringLiteral("中P"));
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!pages->isWindow() && pages->isVisible());
    }
    Type(QStringLiteral("Q"));
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return})
        Press(key);
    Type(QStringLiteral("zz"));
    QCOMPARE(box->GetText(), typed);
    QVERIFY(!box->GetTextItem()->IsEditing());
}

void TestMainWindowTyping::tabGoesIntoTheBox_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("fresh") << "fresh";
    QTest::newRow("full screen from the bottom bar") << "full screen from the bottom bar";
    QTest::newRow("full screen from 主页") << "full screen from 主页";
    QTest::newRow("a dialog") << "a dialog";
    QTest::newRow("a PDF tab's full screen") << "a PDF tab's full screen";
}

void TestMainWindowTyping::tabGoesIntoTheBox()
{
    QFETCH(QString, state);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("tab.ofd"));
    QVERIFY(window != nullptr);
    const QString problem = GoThrough(*window, state);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString field = window->PageNumEdit()->text();
    OfdGraphicsAnnotText* box = MakeBox(*window);
    QVERIFY(box != nullptr);
    Type(QStringLiteral("Before tab\tafter tab"));
    QCOMPARE(box->GetText(), QStringLiteral("Before tab\tafter tab"));
    QCOMPARE(window->PageNumEdit()->text(), field);
}

void TestMainWindowTyping::caretKeysMoveTheCaret_data()
{
    QTest::addColumn<QString>("state");
    for (const char* state :
         {"fresh", "full screen from the bottom bar", "full screen from 主页", "a dialog", "a panel", "another tab",
          "a PDF tab's full screen", "typed in full screen", "typed in full screen, then Escape", "200 %", "双页连续"})
        QTest::newRow(state) << QString::fromUtf8(state);
}

// The editing keys move the caret of the box being typed, the page stays
// where it is: every key is followed by a letter, which lands where the
// caret went.
void TestMainWindowTyping::caretKeysMoveTheCaret()
{
    QFETCH(QString, state);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("caret.ofd"), 12);
    QVERIFY(window != nullptr);
    const bool fullScreen = state.startsWith(QLatin1String("typed in full screen"));
    const QString problem = GoThrough(*window, fullScreen ? QStringLiteral("fresh") : state);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    FormPageManage* pages = window->GetCurOfdView()->GetPageManage();
    if (state == QLatin1String("200 %")) {
        window->GetCurOfdView()->DealViewMainAction(
            QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, 2.0));
    } else if (state == QStringLiteral("双页连续")) {
        Click(window->findChild<QPushButton*>(QStringLiteral("btnViewDoublePageSmooth")));
    }
    OfdGraphicsAnnotText* box = MakeBox(*window);
    QVERIFY(box != nullptr);
    Type(QStringLiteral("ab"));
    Press(Qt::Key_Return, QStringLiteral("\r"));
    Type(QStringLiteral("cd"));
    QCOMPARE(box->GetText(), QStringLiteral("ab\ncd"));
    if (fullScreen) {
        // The press on 全屏 ends the typing; one in the box begins it again.
        Click(window->findChild<QPushButton*>(QStringLiteral("btnPageFullMin")));
        QTRY_VERIFY(pages->isFullScreen() && QGuiApplication::focusWindow() == pages->windowHandle());
        QGraphicsView* page = FirstPage(*window);
        QTRY_VERIFY(page->isVisible());
        Click(page->viewport(), page->mapFromScene(box->GetTextItem()->sceneBoundingRect().bottomRight()
                                                   - QPointF(2, 2)));
        QVERIFY(box->GetTextItem()->IsEditing());
        if (state.endsWith(QLatin1String("Escape"))) {
            Press(Qt::Key_Escape);
            QTRY_VERIFY(!pages->isWindow() && pages->isVisible());
            QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        }
    }
    // Somewhere past the top and the left, so that no key finds the view
    // already where it would send it.
    QScrollArea* reading = pages->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QTRY_VERIFY(reading->verticalScrollBar()->maximum() > 100);
    reading->verticalScrollBar()->setValue(40);
    reading->horizontalScrollBar()->setValue(qMin(20, reading->horizontalScrollBar()->maximum()));
    const QPoint scrolled = ReadingScroll(*window);
    // The page field named the page now read.
    QTRY_VERIFY(!pages->IsTimerRunning() && !window->IsTimerRunning());
    const QString field = window->PageNumEdit()->text();

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* text;
    };
    const Step steps[] = {
        {Qt::Key_Up, Qt::NoModifier, "U", "abU\ncd"},
        {Qt::Key_Home, Qt::NoModifier, "H", "HabU\ncd"},
        {Qt::Key_End, Qt::NoModifier, "E", "HabUE\ncd"},
        {Qt::Key_Down, Qt::NoModifier, "D", "HabUE\ncdD"},
        {Qt::Key_Left, Qt::NoModifier, "L", "HabUE\ncdLD"},
        {Qt::Key_Right, Qt::NoModifier, "R", "HabUE\ncdLDR"},
        {Qt::Key_PageUp, Qt::NoModifier, "P", "HabUEP\ncdLDR"},
        {Qt::Key_PageDown, Qt::NoModifier, "N", "HabUEP\ncdLDRN"},
        {Qt::Key_Backspace, Qt::NoModifier, "", "HabUEP\ncdLDR"},
        {Qt::Key_Left, Qt::NoModifier, "", "HabUEP\ncdLDR"},
        {Qt::Key_Left, Qt::NoModifier, "", "HabUEP\ncdLDR"},
        {Qt::Key_Delete, Qt::NoModifier, "X", "HabUEP\ncdLXR"},
        {Qt::Key_End, Qt::NoModifier, "", "HabUEP\ncdLXR"},
        {Qt::Key_Delete, Qt::NoModifier, "Z", "HabUEP\ncdLXRZ"},
        {Qt::Key_Down, Qt::NoModifier, "", "HabUEP\ncdLXRZ"},
        {Qt::Key_PageDown, Qt::NoModifier, "", "HabUEP\ncdLXRZ"},
        {Qt::Key_Home, Qt::ControlModifier, "S", "SHabUEP\ncdLXRZ"},
        {Qt::Key_Home, Qt::NoModifier, "", "SHabUEP\ncdLXRZ"},
        {Qt::Key_Left, Qt::NoModifier, "", "SHabUEP\ncdLXRZ"},
        {Qt::Key_Backspace, Qt::NoModifier, "", "SHabUEP\ncdLXRZ"},
        {Qt::Key_Up, Qt::NoModifier, "", "SHabUEP\ncdLXRZ"},
        {Qt::Key_PageUp, Qt::NoModifier, "V", "VSHabUEP\ncdLXRZ"},
        {Qt::Key_End, Qt::ControlModifier, "T", "VSHabUEP\ncdLXRZT"},
        {Qt::Key_Right, Qt::NoModifier, "", "VSHabUEP\ncdLXRZT"},
    };
    for (const Step& step : steps) {
        const QString what = QStringLiteral("after %1 %2").arg(QKeySequence(step.key | step.modifiers).toString(),
                                                           QString::fromUtf8(step.typed));
        Press(step.key, step.modifiers);
        Type(QString::fromUtf8(step.typed));
        QVERIFY2(box->GetText() == QString::fromUtf8(step.text),
                 qPrintable(what + QStringLiteral(": ") + box->GetText()));
        QVERIFY2(ReadingScroll(*window) == scrolled, qPrintable(what));
    }
    QTRY_VERIFY(!pages->IsTimerRunning() && !window->IsTimerRunning());
    QCOMPARE(window->PageNumEdit()->text(), field);
    QVERIFY(box->GetTextItem()->IsEditing());
}

void TestMainWindowTyping::keyboardGoesBackToThePages_data()
{
    QTest::addColumn<QString>("road");
    for (const char* road : {"full screen from the bottom bar", "full screen from 主页", "a PDF tab's full screen",
                             "a save", "a save after typing"})
        QTest::newRow(road) << QString::fromUtf8(road);
}

// Back from full screen and after a save the pages have the keyboard: End
// goes to the last page, digits change nothing.
void TestMainWindowTyping::keyboardGoesBackToThePages()
{
    QFETCH(QString, road);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("back.ofd"), 12);
    QVERIFY(window != nullptr);
    QLineEdit* field = window->PageNumEdit();
    if (road == QLatin1String("a PDF tab's full screen")) {
        const QString path = folder.filePath(QStringLiteral("back.pdf"));
        ZipBuilder::WriteFile(path, PdfFixture::TextPdf({{QStringLiteral("1")}, {QStringLiteral("2")},
                                                         {QStringLiteral("3")}}));
        QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
        PdfReadWidget* pdf = window->GetCurPdfView();
        QVERIFY(pdf != nullptr);
        QWidget* list = pdf->pageList();
        Click(pdf->findChild<QToolButton*>(QStringLiteral("btnSizeFull")));
        QTRY_VERIFY(list->isFullScreen() && QGuiApplication::focusWindow() == list->windowHandle());
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!list->isWindow() && list->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), list);
        const QString shown = field->text();
        Type(QStringLiteral("12"));
        QCOMPARE(field->text(), shown);
        return;
    }
    FormOfdView* view = window->GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    if (road.startsWith(QLatin1String("a save"))) {
        if (road.endsWith(QLatin1String("typing"))) {
            QVERIFY(MakeBox(*window) != nullptr);
            Type(QStringLiteral("g1"));
            QGraphicsView* page = FirstPage(*window);
            Click(page->viewport(), page->mapFromScene(SceneMouse::Mm(90, 20)));
        }
        ModalAnswers answers(folder.filePath(QStringLiteral("saved %1.ofd").arg(QTest::currentDataTag())));
        Click(window->findChild<QPushButton*>(QStringLiteral("btnFileSave")));
        QVERIFY(!view->IsFileModify());
        QCOMPARE(answers.messages, QStringList());
        QVERIFY(KeyboardBack(*window));
    } else {
        const QString problem = GoThrough(*window, road);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QTRY_VERIFY(QApplication::focusWidget() != nullptr && pages->isAncestorOf(QApplication::focusWidget()));
    QTRY_VERIFY(!pages->IsTimerRunning() && !window->IsTimerRunning());
    QCOMPARE(field->text(), QStringLiteral("1 / 12"));
    Type(QStringLiteral("12"));
    QCOMPARE(field->text(), QStringLiteral("1 / 12"));
    Press(Qt::Key_End);
    QTRY_COMPARE(view->GetCurShowPageIndex(), 11);
    QTRY_COMPARE(field->text(), QStringLiteral("12 / 12"));
}

void TestMainWindowTyping::tabKeepsThePageRead_data()
{
    QTest::addColumn<QString>("where"); // "window" or "full screen"
    QTest::addColumn<QString>("keyboard"); // "page" (pressed on), "view" (given back) or "box"
    QTest::addColumn<int>("key");
    for (const char* where : {"window", "full screen"}) {
        for (const char* keyboard : {"page", "view", "box"}) {
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                QTest::addRow("%s, %s, %s", where, keyboard, key == Qt::Key_Tab ? "Tab" : "Shift+Tab")
                    << where << keyboard << int(key);
            }
        }
    }
}

// Tab and Shift+Tab never turn pages, on a document whose page 2 holds a
// note: the pages keep the keyboard. In a box Tab is typed, Shift+Tab
// does nothing and the keys after it still go into the box.
void TestMainWindowTyping::tabKeepsThePageRead()
{
    QFETCH(QString, where);
    QFETCH(QString, keyboard);
    QFETCH(int, key);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("tab pages.ofd"), 12);
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    // A note on page 2 the focus could walk to.
    ChooseRibbonTab(*window, QStringLiteral("注释"));
    Click(view->findChild<QToolButton*>(QStringLiteral("btnAnnotText")));
    auto action = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
    action->param = 2;
    view->DealViewMainAction(action);
    QGraphicsView* second = pages->GetOfdPageByIndex(1)->GetGraphicsView();
    QTRY_VERIFY(second != nullptr && second->isVisible());
    Click(second->viewport(), second->mapFromScene(SceneMouse::Mm(50, 45)));
    Type(QStringLiteral("note"));

    action->param = 4;
    view->DealViewMainAction(action);
    QGraphicsView* fourth = nullptr;
    QTRY_VERIFY((fourth = pages->GetOfdPageByIndex(3)->GetGraphicsView()) != nullptr && fourth->isVisible());
    OfdGraphicsAnnotText* box = nullptr;
    if (keyboard == QLatin1String("box")) {
        Click(view->findChild<QToolButton*>(QStringLiteral("btnAnnotText")));
        Click(fourth->viewport(), fourth->mapFromScene(SceneMouse::Mm(50, 30)));
        auto* scene = static_cast<OfdPageScene*>(fourth->scene());
        box = qobject_cast<OfdGraphicsAnnotText*>(scene->GetLayerManage()->GetNewAnnots().value(0));
        QVERIFY(box != nullptr);
        Type(QStringLiteral("a"));
    } else {
        // Text selection: a press on the page makes nothing.
        ChooseRibbonTab(*window, QStringLiteral("主页"));
        Click(view->findChild<QToolButton*>(QStringLiteral("btnText")));
        Click(fourth->viewport(), fourth->mapFromScene(SceneMouse::Mm(90, 55)));
    }
    if (where == QLatin1String("full screen")) {
        Click(window->findChild<QPushButton*>(QStringLiteral("btnPageFullMin")));
        QTRY_VERIFY(pages->isFullScreen() && QGuiApplication::focusWindow() == pages->windowHandle());
        if (box != nullptr) {
            QTRY_VERIFY(fourth->isVisible());
            Click(fourth->viewport(), fourth->mapFromScene(box->GetTextItem()->sceneBoundingRect().center()));
            QVERIFY(box->GetTextItem()->IsEditing());
        } else if (keyboard == QLatin1String("page")) {
            Click(fourth->viewport(), fourth->mapFromScene(SceneMouse::Mm(90, 55)));
        }
    } else if (keyboard == QLatin1String("view")) {
        // As Enter in the page field leaves it.
        pages->TakeFocus();
    }
    QTRY_VERIFY(!pages->IsTimerRunning() && !window->IsTimerRunning());
    const int read = view->GetCurShowPageIndex();
    const QPoint scrolled = ReadingScroll(*window);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr && pages->isAncestorOf(focus));

    const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key(key), key == Qt::Key_Tab ? QStringLiteral("\t") : QString(), shift);
    QCOMPARE(ReadingScroll(*window), scrolled);
    QCOMPARE(QApplication::focusWidget(), focus);
    QTRY_VERIFY(!pages->IsTimerRunning() && !window->IsTimerRunning());
    QCOMPARE(view->GetCurShowPageIndex(), read);
    if (box != nullptr) {
        Type(QStringLiteral("b"));
        QCOMPARE(box->GetText(), key == Qt::Key_Tab ? QStringLiteral("a\t\t\tb") : QStringLiteral("ab"));
    }
}

void TestMainWindowTyping::pageFieldTakesPageNumbers_data()
{
    QTest::addColumn<QString>("tab"); // "OFD" or "PDF"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page"); // read after Enter, from page 3 of 4
    for (const char* tab : {"OFD", "PDF"}) {
        for (const char* typed : {"abc", "3x", "", "0", "-3"})
            QTest::addRow("%s, \"%s\"", tab, typed) << tab << typed << 3;
        QTest::addRow("%s, past the end", tab) << tab << "99" << 4;
        QTest::addRow("%s, past the end by far", tab) << tab << "9999999999999" << 4;
        QTest::addRow("%s, a page", tab) << tab << "2" << 2;
        QTest::addRow("%s, as the field shows it", tab) << tab << " 1 / 4" << 1;
    }
}

// Typed into the page field and Enter: a page number (past the end: the
// last page) is gone to, anything else is refused and the page stays; the
// field names the page read and the keys go back to the pages. What is
// typed stays while the window refreshes the bottom bar.
void TestMainWindowTyping::pageFieldTakesPageNumbers()
{
    QFETCH(QString, tab);
    QFETCH(QString, typed);
    QFETCH(int, page);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("field.ofd"), 4);
    QVERIFY(window != nullptr);
    std::function<int()> read;
    QWidget* pages = nullptr;
    QScrollBar* scroll = nullptr;
    if (tab == QLatin1String("PDF")) {
        const QString path = folder.filePath(QStringLiteral("field.pdf"));
        ZipBuilder::WriteFile(path, PdfFixture::TextPdf({{QStringLiteral("1")}, {QStringLiteral("2")},
                                                         {QStringLiteral("3")}, {QStringLiteral("4")}}));
        QVERIFY(window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr));
        PdfReadWidget* pdf = window->GetCurPdfView();
        QVERIFY(pdf != nullptr);
        pdf->scrollToPage(2);
        read = [pdf] { return pdf->GetCurShowPageIndex() + 1; };
        pages = pdf->pageList();
        scroll = static_cast<QAbstractScrollArea*>(pages)->verticalScrollBar();
    } else {
        FormOfdView* view = window->GetCurOfdView();
        auto action = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
        action->param = 3;
        view->DealViewMainAction(action);
        read = [view] { return view->GetCurShowPageIndex() + 1; };
        pages = view->GetPageManage();
        scroll = pages->findChild<QScrollArea*>(QStringLiteral("scrollArea"))->verticalScrollBar();
    }
    QLineEdit* field = window->PageNumEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("3 / 4"));
    QCOMPARE(read(), 3);
    // The view moved there, down from the first page.
    QTRY_VERIFY(scroll->value() > 0);
    const int scrolled = scroll->value();

    Click(field);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    Type(typed);
    // The bottom bar made anew meanwhile, as a late message of any tab
    // makes it: what is typed stays.
    window->UpdateFormView();
    QCOMPARE(field->text(), typed);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    // The PDF tab names its page once the pages are painted.
    QTRY_COMPARE(field->text(), QStringLiteral("%1 / 4").arg(page));
    QTRY_COMPARE(read(), page);
    auto* ofdPages = qobject_cast<FormPageManage*>(pages);
    QTRY_VERIFY(!window->IsTimerRunning() && (ofdPages == nullptr || !ofdPages->IsTimerRunning()));
    if (page == 3)
        QCOMPARE(scroll->value(), scrolled);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus == pages || pages->isAncestorOf(focus));
}

void TestMainWindowTyping::pageFieldFollowsTheTab_data()
{
    QTest::addColumn<QString>("from"); // the tab typed in: "OFD" or "PDF"
    QTest::addColumn<QString>("to"); // the tab then clicked
    QTest::newRow("OFD to OFD") << "OFD" << "OFD";
    QTest::newRow("OFD to PDF") << "OFD" << "PDF";
    QTest::newRow("PDF to OFD") << "PDF" << "OFD";
}

// A page number typed into one tab's page field without Enter belongs to
// that tab: a click on another tab shows that tab's page in the field,
// which keeps the keyboard, and Enter then moves neither document.
void TestMainWindowTyping::pageFieldFollowsTheTab()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("tab field.ofd"), 4);
    QVERIFY(window != nullptr);
    QTabWidget* documents = window->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QWidget* first = window->GetCurOfdView();
    // A second tab, a PDF where either is one: 4 pages too.
    QString second = folder.filePath(QStringLiteral("tab field 2.ofd"));
    if (from == QLatin1String("PDF") || to == QLatin1String("PDF")) {
        second = folder.filePath(QStringLiteral("tab field.pdf"));
        ZipBuilder::WriteFile(second, PdfFixture::TextPdf({{QStringLiteral("1")}, {QStringLiteral("2")},
                                                           {QStringLiteral("3")}, {QStringLiteral("4")}}));
    } else {
        const QString page = TextPageFixture::TwoLines();
        ZipBuilder::WriteFile(second, ZipBuilder::ZipMap(TextPageFixture::Package({page, page, page, page})));
    }
    QVERIFY(window->OpenOfdFile(second, QByteArray(), OfdFileType_Ofd, nullptr));
    QWidget* other = documents->currentWidget();
    QVERIFY(other != first);
    QWidget* fromTab = from == QLatin1String("PDF") ? other : first;
    QWidget* toTab = fromTab == first ? other : first;
    // The page a tab reads, and a page shown there.
    const auto read = [](QWidget* tab) {
        if (auto* pdf = qobject_cast<PdfReadWidget*>(tab))
            return pdf->GetCurShowPageIndex() + 1;
        return static_cast<FormOfdView*>(tab)->GetCurShowPageIndex() + 1;
    };
    const auto goTo = [](QWidget* tab, int page) {
        if (auto* pdf = qobject_cast<PdfReadWidget*>(tab)) {
            pdf->scrollToPage(page - 1);
            return;
        }
        auto action = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
        action->param = page;
        static_cast<FormOfdView*>(tab)->DealViewMainAction(action);
    };
    documents->setCurrentWidget(toTab);
    goTo(toTab, 2);
    QTRY_COMPARE(read(toTab), 2);
    documents->setCurrentWidget(fromTab);
    goTo(fromTab, 1);
    QTRY_COMPARE(read(fromTab), 1);
    const std::function<int()> readFrom = [&] { return read(fromTab); };
    const std::function<int()> readTo = [&] { return read(toTab); };
    QLineEdit* field = window->PageNumEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 4"));
    QTRY_COMPARE(readFrom(), 1);

    Click(field);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    Type(QStringLiteral("3"));
    Click(documents->tabBar(), documents->tabBar()->tabRect(documents->indexOf(toTab)).center());
    QTRY_COMPARE(documents->currentWidget(), toTab);
    // The click on a tab leaves the keyboard where it was: Enter goes to the
    // field.
    QCOMPARE(QApplication::focusWidget(), field);
    QTRY_COMPARE(field->text(), QStringLiteral("2 / 4"));
    QCOMPARE(readTo(), 2);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    auto* ofdPages = qobject_cast<FormOfdView*>(toTab) != nullptr ? static_cast<FormOfdView*>(toTab)->GetPageManage()
                                                                   : nullptr;
    QTRY_VERIFY(!window->IsTimerRunning() && (ofdPages == nullptr || !ofdPages->IsTimerRunning()));
    QCOMPARE(readTo(), 2);
    QCOMPARE(field->text(), QStringLiteral("2 / 4"));

    // Back to the tab typed in: its page is still the one read before.
    Click(documents->tabBar(), documents->tabBar()->tabRect(documents->indexOf(fromTab)).center());
    QTRY_COMPARE(documents->currentWidget(), fromTab);
    QTRY_COMPARE(field->text(), QStringLiteral("1 / 4"));
    QCOMPARE(readFrom(), 1);
}

void TestMainWindowTyping::enterInADialogFieldTakesTheMainAction_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // What came of it: the seal previews on pages 1 to 4, the organiser's
    // pages, the pages exported.
    QTest::addColumn<QString>("result");
    // The field's option clicked first, or only the field typed into (its
    // option set to another one before, where there is another).
    QTest::addColumn<bool>("choose");
    for (const bool choose : {true, false}) {
        const char* how = choose ? "" : ", typed only";
        QTest::addRow("添加印章, 多页签%s", how) << "添加印章" << "editManyPage" << "2-3" << "0 1 1 0" << choose;
        QTest::addRow("添加印章, 文字定位%s", how)
            << "添加印章" << "editTextSearch" << "Hello" << "searched, still open" << choose;
        QTest::addRow("插入页面, 指定页%s", how) << "插入页面" << "lineEditPageNum" << "1"
                                           << "pages 1, a 1, b 1, b 2, pages 2, pages 3" << choose;
        QTest::addRow("插入页面, a file's 指定页%s", how) << "插入页面" << "lineEditRange" << "2"
                                                    << "pages 1, a 1, b 2, pages 2, pages 3" << choose;
        QTest::addRow("提取, 指定%s", how) << "提取" << "lineEditPageInput" << "2-3" << "out_1.png, out_2.png"
                                          << choose;
    }
}

// Enter in a text field of a frameless dialog takes the dialog's main
// action (确定; 搜索 in the keyword field), never ✕ or a button next to
// the field, and leaves the list of files as it was. Typing into a range
// or page field chooses the option it belongs to: Enter then gives that
// range without a click on its button.
void TestMainWindowTyping::enterInADialogFieldTakesTheMainAction()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(bool, choose);
    const QString first = folder.filePath(QStringLiteral("a.ofd"));
    const QString second = folder.filePath(QStringLiteral("b.ofd"));
    ZipBuilder::WriteFile(first, ZipBuilder::ZipMap(TextPageFixture::Package({TextPageFixture::TwoLines()})));
    ZipBuilder::WriteFile(second, ZipBuilder::ZipMap(TextPageFixture::Package(
                                      {TextPageFixture::TwoLines(), TextPageFixture::TwoLines()})));
    OfdSignManage::SetSignerFactory([] { return QSharedPointer<OfdSignBase>(new OfdSignMock); });
    PagesMergeViewBase::SetOfdFileChooser([first, second] { return QStringList{first, second}; });
    QTemporaryDir out;
    const bool seal = dialog == QStringLiteral("添加印章");
    std::unique_ptr<MainWindow> window =
        OpenWindow(seal ? QStringLiteral("seal.ofd") : QStringLiteral("pages.ofd"), seal ? 4 : 3);
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    FormPagesMerge* organiser = nullptr;
    if (!seal) {
        ChooseRibbonTab(*window, QStringLiteral("页面"));
        organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
        QVERIFY(organiser != nullptr);
        QTRY_VERIFY(organiser->isVisible() && organiser->GetCell(0) != nullptr && organiser->GetCell(0)->isVisible());
        Click(organiser->GetCell(0));
    } else {
        ChooseRibbonTab(*window, QStringLiteral("安全"));
    }

    // Played as the user would, once the dialog has the keyboard.
    bool played = false;
    QStringList filesBefore;
    QStringList filesAfter;
    QString after;
    ModalAnswers answers(out.filePath(QStringLiteral("out.png")));
    answers.onModal = [&](QWidget* modal) {
        QLineEdit* edit = modal->findChild<QLineEdit*>(field);
        if (played || edit == nullptr || QGuiApplication::focusWindow() != modal->windowHandle())
            return;
        played = true;
        auto* merge = qobject_cast<DialogFileMerge*>(modal);
        const auto files = [merge] {
            QStringList names;
            for (int row = 0; merge != nullptr && row < merge->GetFileCount(); ++row)
                names << merge->GetCellText(row, 1);
            return names;
        };
        filesBefore = files();
        if (merge != nullptr) {
            // The second file chosen, as for a move.
            auto* table = merge->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
            Click(table->viewport(), table->visualItemRect(table->item(1, 1)).center());
        }
        const auto tick = [](QAbstractButton* button) {
            if (button != nullptr)
                Click(button, QPoint(5, button->height() / 2));
        };
        if (field == QLatin1String("editManyPage")) {
            if (choose)
                tick(modal->findChild<QCheckBox*>(QStringLiteral("checkManyPageSign")));
        } else if (field == QLatin1String("editTextSearch")) {
            if (choose)
                tick(modal->findChild<QCheckBox*>(QStringLiteral("checkTextSearch")));
        } else if (field == QLatin1String("lineEditPageNum")) {
            if (!choose)
                tick(modal->findChild<QRadioButton*>(QStringLiteral("radioButtonLast")));
        } else if (field == QLatin1String("lineEditRange")) {
            // The second file's own pages.
            FormFilePageRange* range = merge->GetRangeEditor(1);
            edit = range->findChild<QLineEdit*>(field);
            if (choose)
                tick(range->findChild<QRadioButton*>(QStringLiteral("radioButtonSetting")));
        } else if (field == QLatin1String("lineEditPageInput")) {
            tick(modal->findChild<QRadioButton*>(QStringLiteral("radioTypePng")));
            tick(modal->findChild<QRadioButton*>(choose ? QStringLiteral("radioPageInput")
                                                        : QStringLiteral("radioPageAll")));
        }
        Click(edit);
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_Delete);
        Type(typed);
        Press(Qt::Key_Return, QStringLiteral("\r"));
        filesAfter = files();
        if (field == QLatin1String("editTextSearch")) {
            auto* scene = static_cast<OfdPageScene*>(FirstPage(*window)->scene());
            const bool searched = scene->GetSearchText() == typed;
            const bool ticked = modal->findChild<QCheckBox*>(QStringLiteral("checkTextSearch"))->isChecked();
            after = QStringLiteral("%1, %2%3")
                        .arg(searched ? QStringLiteral("searched") : QStringLiteral("not searched"),
                             modal->isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"),
                             ticked ? QString() : QStringLiteral(", 文字定位 not ticked"));
        }
        // Ended at once where Enter did not.
        if (modal->isVisible() && modal->windowHandle() == QGuiApplication::focusWindow()) {
            if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("pushButtonCancel")))
                Click(cancel);
        }
    };
    if (organiser == nullptr)
        Click(view->findChild<QToolButton*>(QStringLiteral("btnAddSeal")));
    else if (dialog == QStringLiteral("插入页面"))
        Click(view->findChild<QToolButton*>(QStringLiteral("btnPageAddFile")));
    else
        Click(view->findChild<QToolButton*>(QStringLiteral("btnPageExtract")));
    OfdSignManage::SetSignerFactory(OfdSignManage::Factory());
    PagesMergeViewBase::SetOfdFileChooser(PagesMergeViewBase::FileChooser());
    QVERIFY(played);
    QCOMPARE(filesAfter, filesBefore);

    if (field == QLatin1String("editTextSearch")) {
        QCOMPARE(after, result);
    } else if (field == QLatin1String("editManyPage")) {
        QStringList placed;
        for (int i = 0; i < 4; ++i) {
            const QSharedPointer<OES_SealConfigGroup> seals = pages->GetOfdPageByIndex(i)->GetSealConfigGroup();
            placed << QString::number(seals.isNull() ? 0 : seals->configs.size());
        }
        QCOMPARE(placed.join(QLatin1Char(' ')), result);
    } else if (dialog == QStringLiteral("插入页面")) {
        QStringList order;
        for (FormMergeItem* cell : organiser->GetCells())
            order << cell->GetFileNameText()
                         .remove(QStringLiteral(" (文件:"))
                         .remove(QStringLiteral("第 "))
                         .remove(QStringLiteral(" 页)"));
        QCOMPARE(order.join(QStringLiteral(", ")), result);
    } else {
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).join(QStringLiteral(", ")), result);
    }
}

void TestMainWindowTyping::sealsGoOnlyWhereTheUserAsked_data()
{
    QTest::addColumn<bool>("tickSingle"); // 单页签 cleared and ticked again by the user first
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The seal previews of pages 1 to 5, by their kinds (0 on a page, 5 at
    // a keyword), and whether the dialog is still open after 确定.
    QTest::addColumn<QString>("placed");
    QTest::addColumn<QStringList>("told");
    const QStringList none;
    const QStringList noPage{QStringLiteral("错误:没有可签章的页面。")};
    QTest::newRow("多页签 typed") << false << "editManyPage" << "2-3" << "- 0 0 - -, closed" << none;
    QTest::newRow("文字定位 typed") << false << "editTextSearch" << "Hello" << "5 5 5 5 5, closed" << none;
    QTest::newRow("单页签 ticked by the user, then 多页签 typed")
        << true << "editManyPage" << "4" << "0 - - 0 -, closed" << none;
    QTest::newRow("多页签 past the last page") << false << "editManyPage" << "99" << "- - - - -, open" << noPage;
    QTest::newRow("多页签 of page 0") << false << "editManyPage" << "0" << "- - - - -, open" << noPage;
    QTest::newRow("多页签 without a number") << false << "editManyPage" << "abc" << "- - - - -, open" << noPage;
    QTest::newRow("多页签 past the last page, 单页签 ticked by the user")
        << true << "editManyPage" << "7-9" << "- - - - -, open" << noPage;
}

// A fresh 添加印章 on a document of five pages: what is typed into a way
// of placing is what 确定 places. 单页签 on page 1, ticked as the dialog
// opens, adds nothing then, unless the user ticked it; pages typed that
// name no page are said, nothing is placed and the dialog stays.
void TestMainWindowTyping::sealsGoOnlyWhereTheUserAsked()
{
    QFETCH(bool, tickSingle);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, placed);
    QFETCH(QStringList, told);
    OfdSignManage::SetSignerFactory([] { return QSharedPointer<OfdSignBase>(new OfdSignMock); });
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("five.ofd"), 5);
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    FormPageManage* pages = view->GetPageManage();
    ChooseRibbonTab(*window, QStringLiteral("安全"));

    bool played = false;
    QString open;
    ModalAnswers answers;
    answers.onModal = [&](QWidget* modal) {
        QLineEdit* edit = modal->findChild<QLineEdit*>(field);
        if (played || edit == nullptr || QGuiApplication::focusWindow() != modal->windowHandle())
            return;
        played = true;
        QCheckBox* single = modal->findChild<QCheckBox*>(QStringLiteral("checkSingleSign"));
        if (tickSingle) {
            Click(single, QPoint(5, single->height() / 2));
            Click(single, QPoint(5, single->height() / 2));
        }
        Click(edit);
        Type(typed);
        // Clicked once this answer is over: a message it brings is answered
        // meanwhile.
        QTimer::singleShot(0, modal, [&, modal, edit] {
            Click(modal->findChild<QPushButton*>(QStringLiteral("pushButtonOK")));
            open = modal->isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
            if (modal->isVisible()) {
                // The pages typed are there to be typed again.
                QCOMPARE(edit->text(), typed);
                QVERIFY(KeyboardBack(*modal));
                Click(modal->findChild<QPushButton*>(QStringLiteral("pushButtonCancel")));
            }
        });
    };
    Click(view->findChild<QToolButton*>(QStringLiteral("btnAddSeal")));
    OfdSignManage::SetSignerFactory(OfdSignManage::Factory());
    QVERIFY(played);
    QCOMPARE(answers.messages, told);

    const auto kinds = [pages] {
        QStringList shown;
        for (int i = 0; i < 5; ++i) {
            const QSharedPointer<OES_SealConfigGroup> seals = pages->GetOfdPageByIndex(i)->GetSealConfigGroup();
            QStringList types;
            for (int k = 0; !seals.isNull() && k < seals->configs.size(); ++k)
                types << QString::number(seals->configs.at(k)->position->type);
            types.sort();
            shown << (types.isEmpty() ? QStringLiteral("-") : types.join(QLatin1Char('+')));
        }
        return shown.join(QLatin1Char(' '));
    };
    const auto state = [&] { return kinds() + QStringLiteral(", ") + open; };
    // Keyword seals are placed once the pages' text is laid out.
    QTRY_COMPARE(state(), placed);
}

void TestMainWindowTyping::pagesToInsertThatNameNoPageAreSaid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // Enter in the field, or a click on 确定
    for (const char* typed : {"0", "99"}) {
        QTest::addRow("%s, Enter", typed) << QString::fromLatin1(typed) << true;
        QTest::addRow("%s, 确定", typed) << QString::fromLatin1(typed) << false;
    }
}

// 页面 → 添加文件 with a file of five pages, whose 指定页 is typed as a
// page it does not have: said, naming the file, nothing inserted, and the
// dialog stays with the pages typed chosen, to be typed again.
void TestMainWindowTyping::pagesToInsertThatNameNoPageAreSaid()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    const QString five = folder.filePath(QStringLiteral("五页.ofd"));
    QStringList fivePages;
    for (int i = 0; i < 5; ++i)
        fivePages << TextPageFixture::TwoLines();
    ZipBuilder::WriteFile(five, ZipBuilder::ZipMap(TextPageFixture::Package(fivePages)));
    PagesMergeViewBase::SetOfdFileChooser([five] { return QStringList{five}; });
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("pages.ofd"), 3);
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    ChooseRibbonTab(*window, QStringLiteral("页面"));
    auto* organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge());
    QVERIFY(organiser != nullptr);
    QTRY_VERIFY(organiser->isVisible() && organiser->GetCell(0) != nullptr && organiser->GetCell(0)->isVisible());

    bool played = false;
    QString after;
    ModalAnswers answers;
    answers.onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<DialogFileMerge*>(modal);
        if (played || dialog == nullptr || QGuiApplication::focusWindow() != modal->windowHandle())
            return;
        played = true;
        QLineEdit* edit = dialog->GetRangeEditor(0)->findChild<QLineEdit*>(QStringLiteral("lineEditRange"));
        Click(edit);
        Type(typed);
        // Ended once this answer is over: the message it brings is answered
        // meanwhile.
        QTimer::singleShot(0, dialog, [&, dialog, edit] {
            if (enter)
                Press(Qt::Key_Return, QStringLiteral("\r"));
            else
                Click(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOK")));
            if (!dialog->isVisible()) {
                after = QStringLiteral("closed");
                return;
            }
            QVERIFY(KeyboardBack(*dialog));
            const bool chosen =
                dialog->GetRangeEditor(0)->findChild<QRadioButton*>(QStringLiteral("radioButtonSetting"))->isChecked();
            after = QStringLiteral("open, %1%2").arg(edit->text(), chosen ? QString() : QStringLiteral(", 所有页"));
            // Typed again, it inserts the page.
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("4"));
            Press(Qt::Key_Return, QStringLiteral("\r"));
        });
    };
    Click(view->findChild<QToolButton*>(QStringLiteral("btnPageAddFile")));
    PagesMergeViewBase::SetOfdFileChooser(PagesMergeViewBase::FileChooser());
    QVERIFY(played);
    QCOMPARE(answers.messages, QStringList{QStringLiteral("错误:没有可插入的页面。\n五页.ofd")});
    QCOMPARE(after, QStringLiteral("open, ") + typed);
    QStringList order;
    for (FormMergeItem* cell : organiser->GetCells())
        order << cell->GetFileNameText().remove(QStringLiteral(" (文件:")).remove(QStringLiteral("第 ")).remove(
            QStringLiteral(" 页)"));
    QCOMPARE(order.join(QStringLiteral(", ")), QStringLiteral("pages 1, 五页 4, pages 2, pages 3"));
}

void TestMainWindowTyping::attachmentGoesIntoTheFolderTyped_data()
{
    // The folder typed, below a folder of the test's own, with the
    // folders made there; the dialog starts in the home folder or in
    // that folder's parent (the last folder saved into).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("twice");
    QTest::newRow("a folder of two beginning alike") << "into/here" << QStringList{"into/here", "into/herewith"}
                                                     << false;
    QTest::newRow("its folder again, then the one beside it")
        << "into/herewith" << QStringList{"into/here", "into/herewith"} << true;
    QTest::newRow("a folder with folders of its own, typed with its slash")
        << "deep/" << QStringList{"deep/one", "deep/two"} << false;
}

// 另存为 on an attachment, its folder typed in full with the server's own
// keys and Enter pressed while the completion list shows: the file is
// written into that folder, and the message names where.
void TestMainWindowTyping::attachmentGoesIntoTheFolderTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, folders);
    QFETCH(bool, twice);
    // Typed with unshifted keys only.
    const QString base = QStringLiteral("/tmp/tavrosave%1").arg(QCoreApplication::applicationPid());
    QDir(base).removeRecursively();
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(base + QLatin1Char('/') + folder));
    const std::unique_ptr<void, std::function<void(void*)> > clean(&typed,
                                                                    [base](void*) { QDir(base).removeRecursively(); });
    const QString path = folder.filePath(QStringLiteral("attached.ofd"));
    ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(PanelDocument::Entries()));
    std::unique_ptr<MainWindow> window = DocumentWindow::Open(path, QSize(1200, 800));
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    Click(view->findChild<QPushButton*>(QStringLiteral("btnAttachment")));
    QListWidget* list = nullptr;
    QTRY_VERIFY((list = view->findChild<QListWidget*>(QStringLiteral("listOfdFileItem"))) != nullptr
                && list->isVisible() && list->count() > 0);

    // The user: 另存为 in the row's menu, the folder typed key by key once
    // the dialog has the keyboard, Enter once the completion list shows;
    // each message read and closed.
    const auto saveInto = [&](const QString& into, QStringList* told) {
        QString problem;
        int keysLeft = -1;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QMenu* menu = SceneMouse::OpenMenu()) {
                for (QAction* action : menu->actions()) {
                    if (action->text() == QStringLiteral("另存为..."))
                        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                }
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                *told << box->windowTitle() + QLatin1Char(':') + box->text();
                box->accept();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return;
            QLineEdit* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (keysLeft < 0) {
                // Typed once the dialog has the keyboard.
                if (QGuiApplication::focusWindow() != dialog->windowHandle())
                    return;
                keysLeft = 0;
                for (const QChar c : into) {
                    if (!display->PressKey(c.unicode()))
                        problem = QStringLiteral("no key for ") + c;
                }
            } else if (keysLeft == 0 && field->text() == into && field->completer()->popup()->isVisible()) {
                // The completion list has the keys now.
                keysLeft = 1;
                display->PressKey(0xff0d); // Return
            }
        });
        user.start(20);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menu);
        return problem;
    };
    if (twice) {
        // The last folder saved into is where the dialog starts.
        QStringList told;
        QCOMPARE(saveInto(base + QLatin1Char('/') + folders.first(), &told), QString());
        QCOMPARE(told.size(), 1);
        QVERIFY(KeyboardBack(*window));
    }
    const QString into = base + QLatin1Char('/') + typed;
    QStringList told;
    QCOMPARE(saveInto(into, &told), QString());
    const QString saved = QDir::cleanPath(into + QStringLiteral("/Note.TXT"));
    QVERIFY2(QFileInfo::exists(saved), qPrintable(saved));
    QCOMPARE(told, QStringList{QStringLiteral("提示:附件已保存到：") + saved});
}

QPoint TestMainWindowTyping::ReadingScroll(MainWindow& window)
{
    auto* reading = window.GetCurOfdView()->GetPageManage()->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    return QPoint(reading->horizontalScrollBar()->value(), reading->verticalScrollBar()->value());
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestMainWindowTyping>(argc, argv);
}

#include "tst_mainwindowtyping.moc"
