// The marks of a page in the whole window under a real window manager
// (openbox in an X server of the test's own), with the pointer of the X
// server clicking the buttons and the page: a link the desktop cannot open
// says why, and the page organiser's thumbnail shows a mark drawn in the
// reading view after the organiser was first opened.

#include "annot/dialogannotlink.h"
#include "app/mainwindow.h"
#include "ofd/render/ofdpagescene.h"
#include "organiser/formmergeitem.h"
#include "organiser/formpagesmerge.h"
#include "organiser/mergepageview.h"
#include "support/documentwindow.h"
#include "support/mainwindowsetup.h"
#include "support/modalanswers.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/viewmouse.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"
#include "view/ofdviewstatus.h"

#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A 100 × 60 mm page: "Hello World" and, at 10..30 × 45..55 mm, a blue
// square whose click opens the address.
QString LinkPage(const QString& uri)
{
    return QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                          "<ofd:Content><ofd:Layer ID=\"2\">")
           + TextPageFixture::Line(4, 10, QStringLiteral("Hello World"))
           + QStringLiteral("<ofd:PathObject ID=\"6\" Boundary=\"10 45 20 10\" Fill=\"true\" Stroke=\"false\">"
                            "<ofd:FillColor Value=\"0 0 255\"/><ofd:Actions><ofd:Action Event=\"CLICK\">"
                            "<ofd:URI URI=\"%1\"/></ofd:Action></ofd:Actions>"
                            "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C</ofd:AbbreviatedData>"
                            "</ofd:PathObject></ofd:Layer></ofd:Content>")
                 .arg(uri.toHtmlEscaped());
}

// The pixels of the image that differ from the other's; empty for images
// of different sizes.
QRect Unlike(const QImage& one, const QImage& other)
{
    QRect unlike;
    if (one.size() != other.size())
        return unlike;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y))
                unlike |= QRect(x, y, 1, 1);
        }
    }
    return unlike;
}

} // namespace

class TestMainWindowMarks : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowMarks(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void linkThatCannotOpenSaysWhy_data();
    void linkThatCannotOpenSaysWhy();
    void thumbnailShowsAMarkDrawnSince_data();
    void thumbnailShowsAMarkDrawnSince();

private:
    // A shown window with the document of those pages open; null when it
    // did not come.
    std::unique_ptr<MainWindow> OpenWindow(const QString& name, const QStringList& pages);
    // The X server's pointer clicks the middle of the widget, or a point
    // of it.
    void Click(QWidget* widget, const QPoint& at);
    void Click(QWidget* widget) { Click(widget, widget->rect().center()); }
    // Clicks the document's toolbar tab of that name.
    void ChooseRibbonTab(FormOfdView* view, const QString& name);
    // The button of that name the toolbar shows (several tabs have one).
    static QToolButton* Shown(FormOfdView* view, const QString& name);

    WindowManagerDisplay* display;
    QTemporaryDir folder;
};

void TestMainWindowMarks::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
    PrepareMainWindowTests();
    QVERIFY(folder.isValid());
}

std::unique_ptr<MainWindow> TestMainWindowMarks::OpenWindow(const QString& name, const QStringList& pages)
{
    const QString path = folder.filePath(name);
    if (!ZipBuilder::WriteFile(path, ZipBuilder::ZipMap(TextPageFixture::Package(pages))))
        return nullptr;
    std::unique_ptr<MainWindow> window = DocumentWindow::Open(path, QSize(1200, 850));
    // A first click where the last test clicked last is no double click.
    QTest::qWait(QApplication::doubleClickInterval());
    return window;
}

void TestMainWindowMarks::Click(QWidget* widget, const QPoint& at)
{
    display->Click(widget->mapToGlobal(at));
    // The server's events reach the window with the next turns of the loop.
    QTest::qWait(100);
}

void TestMainWindowMarks::ChooseRibbonTab(FormOfdView* view, const QString& name)
{
    QTabWidget* ribbon = view->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; i < ribbon->count(); ++i) {
        if (ribbon->tabText(i).trimmed() == name)
            Click(ribbon->tabBar(), ribbon->tabBar()->tabRect(i).center());
    }
}

QToolButton* TestMainWindowMarks::Shown(FormOfdView* view, const QString& name)
{
    for (QToolButton* button : view->findChildren<QToolButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

void TestMainWindowMarks::linkThatCannotOpenSaysWhy_data()
{
    QTest::addColumn<QString>("link"); // "drawn" with the 链接 tool, or the "document"'s own
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("why");
    // Whether the desktop's launcher is there, and then finds no program.
    QTest::addColumn<bool>("launcher");
    const QString web = QStringLiteral("本机没有可以打开网页的浏览器。");
    const QString file = QStringLiteral("本机没有可以打开此文件的程序。");
    QTest::newRow("a link drawn to a web page") << "drawn" << "https://example.com/tavro?a=1&b=2" << web << false;
    QTest::newRow("the document's link to a web page") << "document" << "https://example.com/invoice" << web << false;
    QTest::newRow("the document's link to a mail address")
        << "document" << "mailto:someone@example.com" << QStringLiteral("本机没有可以发送邮件的程序。") << false;
    QTest::newRow("the document's link to a file, after the question")
        << "document" << "file://<dir>/报告.txt" << file << false;
    QTest::newRow("a link drawn to a web page, the launcher finding no browser")
        << "drawn" << "https://example.com/tavro?a=1&b=2" << web << true;
    QTest::newRow("the document's link to a file, after the question, the launcher finding no program")
        << "document" << "file://<dir>/报告.txt" << file << true;
}

// A click with the hand tool on a link whose address the desktop cannot
// open (no browser, no mail program, no program for the file) tells the
// user so, with the address, as a failed attachment does.
void TestMainWindowMarks::linkThatCannotOpenSaysWhy()
{
    QFETCH(QString, link);
    QFETCH(QString, uri);
    QFETCH(QString, why);
    QFETCH(bool, launcher);
    const QString dir = QDir(folder.path()).canonicalPath();
    QFile file(dir + QStringLiteral("/报告.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("report\n") > 0);
    file.close();
    uri.replace(QStringLiteral("<dir>"), dir);
    const QStringList pages = {link == QLatin1String("drawn") ? TextPageFixture::TwoLines() : LinkPage(uri)};
    std::unique_ptr<MainWindow> window = OpenWindow(QStringLiteral("link %1.ofd").arg(QTest::currentDataTag()), pages);
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();
    QGraphicsView* page = DocumentWindow::FirstPage(*window);

    // A desktop without a browser or any program that opens things: none
    // on the way programs are looked up, none named; or only the desktop's
    // launcher, which starts, finds nothing to open with and says so.
    QTemporaryDir nothing;
    if (launcher) {
        QFile fake(nothing.filePath(QStringLiteral("xdg-open")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", nothing.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    const std::unique_ptr<void, std::function<void(void*)> > restore(
        &nothing, [path](void*) { qputenv("PATH", path); });

    ModalAnswers answers;
    QStringList questions;
    answers.onModal = [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<DialogAnnotLink*>(modal)) {
            if (!dialog->isVisible())
                return;
            // 访问URI链接, the address typed, 确定.
            QComboBox* action = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxLinkAction"));
            action->setFocus();
            QTest::keyClick(action, Qt::Key_Down);
            QLineEdit* address = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            address->setFocus();
            QTest::keyClicks(address, uri);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->isVisible() && box->button(QMessageBox::Yes) != nullptr) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        }
    };
    const QPointF square = SceneMouse::Mm(20, 50);
    if (link == QLatin1String("drawn")) {
        ChooseRibbonTab(view, QStringLiteral("注释"));
        Click(Shown(view, QStringLiteral("btnAnnotLink")));
        QTRY_COMPARE(view->GetOfdViewStatus()->GetOfdViewType(), OfdViewType_AnnotLink);
        ViewMouse::Drag(page, SceneMouse::Mm(12, 46), SceneMouse::Mm(28, 54));
        auto* scene = static_cast<OfdPageScene*>(page->scene());
        QCOMPARE(scene->GetNewAnnot().size(), 1);
    } else {
        ChooseRibbonTab(view, QStringLiteral("主页"));
    }
    Click(Shown(view, QStringLiteral("btnHand")));
    QTRY_COMPARE(view->GetOfdViewStatus()->GetOfdViewType(), OfdViewType_Hand);
    Click(page->viewport(), ViewMouse::At(page, square));
    const int asked = uri.startsWith(QLatin1String("file:")) ? 1 : 0;
    QTRY_COMPARE(answers.messages.size(), asked + 1);
    QCOMPARE(questions.size(), asked);
    QCOMPARE(answers.messages.last(), QStringLiteral("提示:打开链接失败：%1\n%2").arg(uri, why));
}

void TestMainWindowMarks::thumbnailShowsAMarkDrawnSince_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("drawn at 100 %") << 1.0;
    QTest::newRow("drawn at 200 %") << 2.0;
}

// Opened, left for the reading view, where a rectangle is drawn on page 1
// (the tab shows "*"), and opened again: the organiser's thumbnail of page
// 1 shows the rectangle, where the rectangle lies; the other thumbnails are
// as they were.
void TestMainWindowMarks::thumbnailShowsAMarkDrawnSince()
{
    QFETCH(double, zoom);
    const QString page = TextPageFixture::TwoLines();
    std::unique_ptr<MainWindow> window =
        OpenWindow(QStringLiteral("thumbnail %1.ofd").arg(QTest::currentDataTag()), {page, page, page});
    QVERIFY(window != nullptr);
    FormOfdView* view = window->GetCurOfdView();

    ChooseRibbonTab(view, QStringLiteral("页面"));
    FormPagesMerge* organiser = nullptr;
    QTRY_VERIFY((organiser = qobject_cast<FormPagesMerge*>(view->GetPagesMerge())) != nullptr);
    const auto pictured = [organiser] {
        for (int i = 0; i < 3; ++i) {
            FormMergeItem* cell = organiser->GetCell(i);
            if (cell == nullptr || !cell->isVisible() || !cell->GetPageView()->HasPageImage())
                return false;
        }
        return true;
    };
    QTRY_VERIFY(organiser->isVisible() && pictured());
    QTest::qWait(50);
    const QImage before = organiser->GetCell(0)->GetPageView()->grab().toImage();
    const QImage second = organiser->GetCell(1)->GetPageView()->grab().toImage();

    ChooseRibbonTab(view, QStringLiteral("注释"));
    // The reading view is made anew from the organiser's pages.
    QGraphicsView* first = nullptr;
    QTRY_VERIFY((first = DocumentWindow::FirstPage(*window)) != nullptr && first->isVisible()
                && !organiser->isVisible());
    auto rate = QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom);
    view->DealViewMainAction(rate);
    QTRY_COMPARE(view->GetOfdViewStatus()->GetPageViewRate(), zoom);
    auto top = QSharedPointer<MainToolbarAction>::create(ActionType_GotoPage);
    top->param = 1;
    view->DealViewMainAction(top);
    QTRY_VERIFY(!view->GetPageManage()->IsTimerRunning());
    Click(Shown(view, QStringLiteral("btnAnnotRect")));
    QTRY_COMPARE(view->GetOfdViewStatus()->GetOfdViewType(), OfdViewType_AnnotRect);
    ViewMouse::Drag(first, SceneMouse::Mm(60, 35), SceneMouse::Mm(90, 55));
    auto* scene = static_cast<OfdPageScene*>(first->scene());
    QCOMPARE(scene->GetNewAnnot().size(), 1);
    QTRY_VERIFY(view->GetTabShowFileName().contains(QLatin1Char('*')));

    ChooseRibbonTab(view, QStringLiteral("页面"));
    QTRY_VERIFY(organiser->isVisible() && pictured());
    QTest::qWait(50);
    MergePageView* thumbnail = organiser->GetCell(0)->GetPageView();
    const QImage after = thumbnail->grab().toImage();
    const QRect drawn = Unlike(before, after);
    QVERIFY2(!drawn.isEmpty(), "the thumbnail of page 1 shows the page as it was");
    // The rectangle, 60..90 × 35..55 mm of the 100 × 60 mm page, and its
    // stroke's edges.
    const double perMm = thumbnail->width() / 100.0;
    const QRect where = QRectF(QPointF(60 * perMm, 35 * perMm), QPointF(90 * perMm, 55 * perMm))
                            .toAlignedRect()
                            .adjusted(-2, -2, 2, 2);
    QVERIFY2(where.contains(drawn), qPrintable(QStringLiteral("changed at %1,%2 %3x%4")
                                                   .arg(drawn.x())
                                                   .arg(drawn.y())
                                                   .arg(drawn.width())
                                                   .arg(drawn.height())));
    QVERIFY(drawn.width() > where.width() / 2 && drawn.height() > where.height() / 2);
    QCOMPARE(organiser->GetCell(1)->GetPageView()->grab().toImage(), second);
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestMainWindowMarks>(argc, argv);
}

#include "tst_mainwindowmarks.moc"
