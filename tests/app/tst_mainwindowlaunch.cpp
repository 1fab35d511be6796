// Launches reaching the window: the first one in this process, later ones
// real second processes of this program, under a real window manager
// (openbox in an X server of the test's own).
//
// Pages shown full screen (全屏 of an OFD tab or of a PDF tab: a window of
// their own over the main window) while a launch hands the running window
// something: another file, the same file, a missing file, a tavro://
// address the window refuses, or nothing. The window comes forward and its
// tab shows the pages again, painted as before on the screen, with the
// keyboard on them (or on the new tab's pages), as the server delivers the
// user's keys.
//
// "file:" URLs on the command line, of a first launch and of a later one,
// read as RFC 8089 reads them: "localhost" is this machine, one slash
// begins a local path, a relative path is the launcher's, another machine's
// file is refused and named with why.

#include "app/appmain.h"
#include "app/mainwindow.h"
#include "app/singleapplication.h"
#include "pdf/pdfimagelistview.h"
#include "pdf/pdfreadwidget.h"
#include "support/colouredpages.h"
#include "support/mainwindowsetup.h"
#include "support/modalanswers.h"
#include "support/windowmanagerdisplay.h"
#include "support/zipbuilder.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {
const char* const launchMode = "--launch";
// XK_End.
const quint32 endKey = 0xff57;

// What the screen shows there, as the X server has it.
QImage ScreenAt(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Counts the key presses that reach a widget or one inside it.
class KeyWatch : public QObject
{
public:
    explicit KeyWatch(QWidget* watched) : watched(watched) { qApp->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()
            && (receiver == watched || watched->isAncestorOf(static_cast<QWidget*>(receiver))))
            ++presses;
        return false;
    }

private:
    QWidget* watched;
};
} // namespace

class TestMainWindowLaunch : public QObject
{
    Q_OBJECT

public:
    TestMainWindowLaunch(WindowManagerDisplay* display, SingleApplication* app) : display(display), app(app) {}

private slots:
    void initTestCase();
    void launchDuringFullScreenShowsThePagesInTheirTab_data();
    void launchDuringFullScreenShowsThePagesInTheirTab();
    void fileUrlsReadAsThisMachineReadsThem_data();
    void fileUrlsReadAsThisMachineReadsThem();

private:
    // The keyboard is on those pages as the server sees it: the End key
    // typed reaches them (an OFD tab's then shows its last page).
    QString KeysReach(MainWindow& window, QWidget* pages);

    WindowManagerDisplay* display;
    SingleApplication* app;
    QTemporaryDir folder;
    QList<QColor> colours;
};

void TestMainWindowLaunch::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
    QVERIFY(app->IsListening());
    PrepareMainWindowTests();
    QVERIFY(folder.isValid());
    colours = ColouredPages::Colours(6);
    QVERIFY(ZipBuilder::WriteFile(folder.filePath("shown.ofd"), ColouredPages::Ofd(colours.mid(0, 3))));
    QVERIFY(ColouredPages::WritePdf(folder.filePath("shown.pdf"), colours.mid(0, 3)));
    QVERIFY(ZipBuilder::WriteFile(folder.filePath("other.ofd"), ColouredPages::Ofd(colours.mid(3, 2))));
}

QString TestMainWindowLaunch::KeysReach(MainWindow& window, QWidget* pages)
{
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
        return QStringLiteral("the window has not the keyboard");
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (focus != pages && !pages->isAncestorOf(focus)))
        return QStringLiteral("the keyboard is on %1, not on the pages")
            .arg(focus == nullptr ? QStringLiteral("nothing") : QString::fromLatin1(focus->metaObject()->className()));
    KeyWatch watch(pages);
    if (!display->PressKey(endKey))
        return QStringLiteral("no End key on the keyboard");
    if (!QTest::qWaitFor([&] { return watch.presses > 0; }))
        return QStringLiteral("the End key did not reach the pages");
    if (auto* ofdPages = qobject_cast<FormPageManage*>(pages)) {
        const QString last = QStringLiteral("%1 / %1").arg(ofdPages->GetPageCount());
        if (!QTest::qWaitFor([&] { return window.PageNumEdit()->text() == last; }))
            return QStringLiteral("End left the page field at %1").arg(window.PageNumEdit()->text());
    }
    return QString();
}

void TestMainWindowLaunch::launchDuringFullScreenShowsThePagesInTheirTab_data()
{
    QTest::addColumn<QString>("kind");     // of the tab shown full screen
    QTest::addColumn<QString>("launched"); // what the launch hands over
    for (const char* kind : {"OFD", "PDF"}) {
        for (const char* launched : {"another file", "the same file", "a missing file", "a refused tavro:// address",
                                     "nothing", "no launch: the window switcher"})
            QTest::addRow("%s, %s", kind, launched) << QString::fromLatin1(kind) << QString::fromLatin1(launched);
    }
}

void TestMainWindowLaunch::launchDuringFullScreenShowsThePagesInTheirTab()
{
    QFETCH(QString, kind);
    QFETCH(QString, launched);
    const QString shown = folder.filePath(kind == QLatin1String("OFD") ? "shown.ofd" : "shown.pdf");
    const QString other = folder.filePath("other.ofd");
    const QString missing = folder.filePath("missing.ofd");

    MainWindow window;
    window.ListenForLaunches(*app);
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(50, 50, 1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.OpenOfdFile(shown, QByteArray(), OfdFileType_Ofd, nullptr));
    QWidget* tab = nullptr;
    QWidget* pages = nullptr;
    QAbstractButton* fullScreen = nullptr;
    if (kind == QLatin1String("OFD")) {
        tab = window.GetCurOfdView();
        QVERIFY(tab != nullptr);
        pages = window.GetCurOfdView()->GetPageManage();
        fullScreen = window.findChild<QPushButton*>(QStringLiteral("btnPageFullMin"));
    } else {
        tab = window.GetCurPdfView();
        QVERIFY(tab != nullptr);
        pages = window.GetCurPdfView()->pageList();
        fullScreen = tab->findChild<QToolButton*>(QStringLiteral("btnSizeFull"));
    }
    // The first page painted on the screen, the tab settled.
    QTRY_VERIFY(ColouredPages::CountShown(ScreenAt(GlobalRect(pages)), colours.at(0)) > pages->height() * 100);
    QTest::qWait(300);
    const QRect area = GlobalRect(pages);
    const QImage before = ScreenAt(area);
    QVERIFY(ColouredPages::CountShown(before, colours.at(0)) > area.width() * area.height() / 4);

    QTest::mouseClick(fullScreen, Qt::LeftButton);
    QTRY_VERIFY(pages->isWindow() && pages->isFullScreen()
                && QGuiApplication::focusWindow() == pages->windowHandle());
    QTRY_VERIFY(ColouredPages::CountShown(ScreenAt(GlobalRect(pages)), colours.at(0)) > 0);

    QStringList arguments{QString::fromLatin1(launchMode)};
    QStringList told;
    if (launched == QLatin1String("another file")) {
        arguments << other;
    } else if (launched == QLatin1String("the same file")) {
        arguments << shown;
    } else if (launched == QLatin1String("a missing file")) {
        arguments << missing;
        told << QStringLiteral("警告:无法打开文件“%1”：文件不存在。").arg(missing);
    } else if (launched == QLatin1String("a refused tavro:// address")) {
        // A download, refused while the window holds documents.
        arguments << QStringLiteral("tavro://http://127.0.0.1:9/doc.ofd");
        told << QStringLiteral("警告:已有文件打开，请保存当前文件后再打开另一个文件！");
    }
    // A message is answered once it has the keyboard, as the user reads it.
    ModalAnswers answers;
    QStringList withoutKeyboard;
    answers.onModal = [&withoutKeyboard](QWidget* modal) {
        if (!QTest::qWaitFor([modal] { return QGuiApplication::focusWindow() == modal->windowHandle(); }))
            withoutKeyboard << modal->windowTitle();
    };
    if (launched.startsWith(QLatin1String("no launch"))) {
        // The user brings the window forward.
        display->AskToActivate(quint32(window.winId()));
    } else {
        QProcess launch;
        launch.setWorkingDirectory(folder.path());
        launch.start(QCoreApplication::applicationFilePath(), arguments);
        QTRY_VERIFY_WITH_TIMEOUT(launch.state() == QProcess::NotRunning, 30000);
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 0);
        QTRY_COMPARE(window.WaitingHandovers(), 0);
    }
    QTRY_COMPARE(answers.messages, told);
    QVERIFY2(withoutKeyboard.isEmpty(),
             qPrintable(QStringLiteral("answered without the keyboard: ") + withoutKeyboard.join(QLatin1String(", "))));

    if (launched == QLatin1String("another file")) {
        // The new tab shows, with the keyboard; then the user goes back.
        QTRY_VERIFY(window.GetCurOfdView() != nullptr && window.GetCurOfdView()->GetDocumentFilePath() == other);
        FormPageManage* otherPages = window.GetCurOfdView()->GetPageManage();
        QTRY_VERIFY(ColouredPages::CountShown(ScreenAt(GlobalRect(otherPages)), colours.at(3)) > 0);
        const QString keys = KeysReach(window, otherPages);
        QVERIFY2(keys.isEmpty(), qPrintable(keys));
        QTabBar* bar = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        QTRY_COMPARE(window.TabWidgetAt(1), tab);
        QTRY_VERIFY(window.GetCurOfdView() == tab || window.GetCurPdfView() == tab);
    }
    // The pages are back in their tab, painted on the screen as they were.
    QTRY_VERIFY(!pages->isWindow() && pages->isVisible());
    QCOMPARE(GlobalRect(pages), area);
    QTRY_VERIFY(ScreenAt(area) == before);
    if (launched != QLatin1String("another file")) {
        const QString keys = KeysReach(window, pages);
        QVERIFY2(keys.isEmpty(), qPrintable(keys));
    }
}

void TestMainWindowLaunch::fileUrlsReadAsThisMachineReadsThem_data()
{
    QTest::addColumn<QString>("launch"); // "first" or "later"
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("opened"); // the file a tab opened; empty for none
    QTest::addColumn<QString>("told");   // the message; empty for none
    // The launcher's folder holds the documents; the window's folder is
    // another one, which for a later launch holds decoys of the same names.
    const QString launcher = folder.filePath("launcher");
    const QString document = launcher + QStringLiteral("/文 档.ofd");
    const QString encoded = QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded).mid(int(strlen("file://")));
    for (const char* launch : {"first", "later"}) {
        const auto row = [launch](const char* form) { return QStringLiteral("%1 launch, %2").arg(launch, form); };
        QTest::newRow(qPrintable(row("file:///"))) << launch << QStringLiteral("file://") + encoded << document << "";
        QTest::newRow(qPrintable(row("file://localhost/")))
            << launch << QStringLiteral("file://localhost") + encoded << document << "";
        QTest::newRow(qPrintable(row("FILE://LOCALHOST/")))
            << launch << QStringLiteral("FILE://LOCALHOST") + encoded << document << "";
        QTest::newRow(qPrintable(row("file:/, one slash"))) << launch << QStringLiteral("file:") + encoded << document
                                                            << "";
        QTest::newRow(qPrintable(row("file: and a relative path")))
            << launch << QStringLiteral("file:%E6%96%87%20%E6%A1%A3.ofd") << document << "";
        QTest::newRow(qPrintable(row("another machine")))
            << launch << QStringLiteral("file://server") + encoded << ""
            << QStringLiteral("警告:无法打开文件“file://server%1”：文件在其他计算机（server）上，本机无法打开。")
                   .arg(encoded);
    }
}

void TestMainWindowLaunch::fileUrlsReadAsThisMachineReadsThem()
{
    QFETCH(QString, launch);
    QFETCH(QString, argument);
    QFETCH(QString, opened);
    QFETCH(QString, told);
    const QString launcher = folder.filePath("launcher");
    QVERIFY(QDir().mkpath(launcher));
    QVERIFY(ZipBuilder::WriteFile(launcher + QStringLiteral("/文 档.ofd"), ColouredPages::Ofd(colours.mid(0, 1))));
    // Where "localhost" or "server" would be taken for a folder.
    const QString windowFolder = folder.filePath("window");
    for (const QString& decoy : {QStringLiteral("/localhost/"), QStringLiteral("/server/"), QStringLiteral("/")}) {
        QVERIFY(QDir().mkpath(windowFolder + decoy + launcher));
        QVERIFY(ZipBuilder::WriteFile(windowFolder + decoy + launcher + QStringLiteral("/文 档.ofd"),
                                      ColouredPages::Ofd(colours.mid(1, 1))));
    }
    QVERIFY(ZipBuilder::WriteFile(windowFolder + QStringLiteral("/文 档.ofd"), ColouredPages::Ofd(colours.mid(1, 1))));
    QStringList messages;
    ViewMessage::SetHook([&messages](const QString& title, const QString& text, bool) {
        messages << title + QLatin1Char(':') + text;
        return false;
    });
    const QString ownFolder = QDir::currentPath();

    MainWindow window;
    window.ListenForLaunches(*app);
    if (launch == QLatin1String("first")) {
        QVERIFY(QDir::setCurrent(launcher));
        AppOpenArguments(window, {QStringLiteral("tavro"), argument});
        QVERIFY(QDir::setCurrent(ownFolder));
    } else {
        QVERIFY(QDir::setCurrent(windowFolder));
        window.show();
        QProcess second;
        second.setWorkingDirectory(launcher);
        second.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(launchMode), argument});
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(window.TabCount() > 2 || !messages.isEmpty());
        QTRY_COMPARE(window.WaitingHandovers(), 0);
        QVERIFY(QDir::setCurrent(ownFolder));
    }
    ViewMessage::SetHook(nullptr);
    QCOMPARE(messages, told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(window.TabCount(), opened.isEmpty() ? 2 : 3);
    if (!opened.isEmpty())
        QCOMPARE(window.GetCurOfdView()->GetDocumentFilePath(), opened);
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], launchMode) == 0) {
        // A later launch of the program, as tavro's main makes it: its
        // arguments handed over to the running window, then it ends.
        std::vector<char*> arguments{argv[0]};
        for (int i = 2; i < argc; ++i)
            arguments.push_back(argv[i]);
        int count = int(arguments.size());
        arguments.push_back(nullptr);
        SingleApplication launch(count, arguments.data());
        if (!launch.isRunning())
            return 4;
        return launch.HandedOver() ? 0 : 1;
    }
    // The window under test listens in a runtime folder of its own.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    WindowManagerDisplay display;
    display.Start(1600, 1000);
    display.UseForQt();
    SingleApplication app(argc, argv);
    TestMainWindowLaunch test(&display, &app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowlaunch.moc"
