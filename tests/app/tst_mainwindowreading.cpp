// The text 复制本页 copies in the window, page by page, is the text
// tavro-bench-commands --text writes for the same file: the window's pages
// are laid out in pixels at the screen's resolution, taken as the program
// takes it at start-up (the offscreen screen's 100 dpi here), the tool's at
// 96 per inch, and the page's text must not depend on it. Over every file
// of the reading folder, each in a window of its own, at 100 % and 200 %,
// each page shown and painted before it is copied.

#include "app/mainwindow.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdpagescene.h"
#include "support/mainwindowsetup.h"
#include "support/testpaths.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"
#include "view/maintoolbaraction.h"
#include "view/viewmessage.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QGraphicsView>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// How the text tab, and so the tool, joins the texts of a file's pages.
const QString PageJoin = QStringLiteral("\r\n\r\n");

// The first page (from 1) whose text the tool's text does not hold in its
// place, with both; empty when the pages joined are the tool's text.
QString FirstPageApart(const QStringList& pages, const QString& tool)
{
    int at = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages.at(i);
        const int end = at + page.size();
        const bool last = i + 1 == pages.size();
        const bool holds = tool.midRef(at, page.size()) == page
                           && (last ? end == tool.size() : tool.midRef(end, PageJoin.size()) == PageJoin);
        if (!holds) {
            const int next = tool.indexOf(PageJoin, at);
            const QString toolPage = tool.mid(at, next < 0 ? -1 : next - at);
            const QString lineEnd = QStringLiteral("\r\n");
            return QStringLiteral("page %1 of %2: the window copies\n%3\nthe tool gives\n%4")
                .arg(i + 1)
                .arg(pages.size())
                .arg(QString(page).replace(lineEnd, QStringLiteral("\n")),
                     QString(toolPage).replace(lineEnd, QStringLiteral("\n")));
        }
        at = end + PageJoin.size();
    }
    return QString();
}

} // namespace

class TestMainWindowReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void copiedPagesReadAsTheTool_data();
    void copiedPagesReadAsTheTool();

private:
    // What tavro-bench-commands --text writes for the file, run as the
    // program it is; a null string when it wrote nothing.
    QString ToolText(const QString& file);

    QTemporaryDir folder;
};

void TestMainWindowReading::initTestCase()
{
    TAVRO_REQUIRE_READING();
    PrepareMainWindowTests();
    // As the program does before its first window.
    OfdConvert::Init();
    // Else both roads would be laid out alike and the test would say
    // nothing.
    QVERIFY2(OfdConvert::Px_PerInch != 96, "the screen has the tool's resolution");
    QVERIFY(folder.isValid());
    ViewMessage::SetHook([](const QString&, const QString& text, bool) {
        qWarning() << "message:" << text;
        return false;
    });
}

void TestMainWindowReading::cleanupTestCase()
{
    ViewMessage::SetHook(nullptr);
}

QString TestMainWindowReading::ToolText(const QString& file)
{
    QTemporaryDir out(folder.filePath(QStringLiteral("text-XXXXXX")));
    if (!out.isValid())
        return QString();
    QProcess tool;
    // The tool's text is what is compared here. Its leaks are checked where
    // the tool itself is tested: in the sanitizer build the leak check at
    // its end can fail on its own over a library's thread-local storage.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       (leaks.isEmpty() ? QString() : leaks + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(environment);
    tool.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavro-bench-commands")));
    tool.setArguments({QStringLiteral("--text"), out.path(), file});
    tool.start();
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning().noquote() << "tavro-bench-commands:" << tool.readAllStandardError();
        return QString();
    }
    QDirIterator written(out.path(), {QStringLiteral("*.txt")}, QDir::Files);
    if (!written.hasNext())
        return QString();
    QFile text(written.next());
    if (!text.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(text.readAll());
}

void TestMainWindowReading::copiedPagesReadAsTheTool_data()
{
    QTest::addColumn<QString>("file");
    if (!TestPaths::MissingReading().isEmpty())
        return;
    QStringList files;
    QDirIterator it(TestPaths::ReadingDir(), {QStringLiteral("*.ofd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    const QDir reading(TestPaths::ReadingDir());
    for (const QString& file : qAsConst(files))
        QTest::newRow(qPrintable(reading.relativeFilePath(file))) << file;
}

void TestMainWindowReading::copiedPagesReadAsTheTool()
{
    QFETCH(QString, file);
    const QString tool = ToolText(file);
    QVERIFY2(!tool.isNull(), "the tool wrote no text");

    // A fresh window with only this file open.
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->OpenOfdFile(file, QByteArray(), OfdFileType_Ofd, nullptr));
    FormOfdView* view = window->GetCurOfdView();
    QVERIFY(view != nullptr);
    FormPageManage* pages = view->GetPageManage();
    QTRY_VERIFY(pages->GetPageCount() > 0);

    for (const double zoom : {1.0, 2.0}) {
        view->DealViewMainAction(QSharedPointer<MainToolbarAction>::create(ActionType_ZoomRate, zoom));
        QStringList copied;
        for (int i = 0; i < pages->GetPageCount(); ++i) {
            pages->MoveToPage(i, true);
            FormOfdPage* page = nullptr;
            QVERIFY2(QTest::qWaitFor([&] {
                         page = pages->GetOfdPageByIndex(i);
                         return !pages->IsMessagePending(WndMsgType_SetVerticalScroll)
                                && !pages->IsMessagePending(WndMsgType_PageViewVary) && page != nullptr
                                && page->IsShown() && page->IsTextLaidOut() && page->GetMadePageScene() != nullptr;
                     }),
                     qPrintable(QStringLiteral("page %1 at %2 % was not shown").arg(i + 1).arg(zoom * 100)));
            // Painted as the user sees it before it is copied.
            page->GetGraphicsView()->viewport()->grab();
            QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
            page->GetMadePageScene()->ActionCopyPageClick();
            copied << QGuiApplication::clipboard()->text();
        }
        const QString apart = FirstPageApart(copied, tool);
        QVERIFY2(apart.isEmpty(), qPrintable(QStringLiteral("at %1 %, ").arg(zoom * 100) + apart));
    }
}

QTEST_MAIN(TestMainWindowReading)

#include "tst_mainwindowreading.moc"
