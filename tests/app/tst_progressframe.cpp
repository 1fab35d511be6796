#include "app/urltransferdialogs.h"
#include "common/workprogress.h"
#include "support/windowmanagerdisplay.h"

#include <QApplication>
#include <QProgressDialog>
#include <QtTest>

#include <memory>

// The progress dialogs under a real window manager: openbox in an X server
// of the test's own. Minimising a dialog of work the window waits for would
// hide the window with it while the work runs on unseen: the dialog has no
// button to minimise or maximise it, and is not kept minimised.
// Notes that the window it watches was minimised at some time.
struct WentDown : QObject
{
    bool minimised = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            minimised = true;
        return false;
    }
};

class TestProgressFrame : public QObject
{
    Q_OBJECT

public:
    explicit TestProgressFrame(WindowManagerDisplay* display) : display(display) {}

private slots:
    void initTestCase();
    void progressDialogsCannotBeMinimised_data();
    void progressDialogsCannotBeMinimised();

private:
    QProgressDialog* shownProgress() const;

    WindowManagerDisplay* display;
};

void TestProgressFrame::initTestCase()
{
    if (!display->Problem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display->Problem()));
}

QProgressDialog* TestProgressFrame::shownProgress() const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QProgressDialog* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestProgressFrame::progressDialogsCannotBeMinimised_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("long work over pages") << "pages";
    QTest::newRow("a download") << "download";
    QTest::newRow("an upload") << "upload";
}

void TestProgressFrame::progressDialogsCannotBeMinimised()
{
    QFETCH(QString, work);
    // The main window is frameless too.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    std::unique_ptr<WorkProgressDialog> pages;
    std::unique_ptr<UrlTransferDialogs> transfer;
    if (work == QLatin1String("pages")) {
        const int delay = WorkProgressDialog::ShowDelayMs();
        WorkProgressDialog::SetShowDelayMs(0);
        pages.reset(new WorkProgressDialog(&window, QStringLiteral("导出PDF"), QStringLiteral("正在导出PDF……")));
        pages->Step(0, 10);
        pages->Step(1, 10);
        WorkProgressDialog::SetShowDelayMs(delay);
    } else {
        transfer.reset(new UrlTransferDialogs(&window));
        transfer->ShowProgress(work == QLatin1String("upload") ? UrlTransferUi::Transfer::Upload
                                                               : UrlTransferUi::Transfer::Download,
                               QStringLiteral("下载文件"), QStringLiteral("正在下载......"));
    }
    QProgressDialog* dialog = shownProgress();
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const quint32 id = quint32(dialog->winId());
    const quint32 windowId = quint32(window.winId());
    const auto state = [this](quint32 window) { return display->Property(window, "WM_STATE").value(0); };
    const quint32 shown = 1;
    QTRY_COMPARE_WITH_TIMEOUT(state(id), shown, 10000);
    // The window manager put no frame round it: no title bar, no buttons.
    QCOMPARE(display->Property(id, "_NET_FRAME_EXTENTS"), QVector<quint32>({0, 0, 0, 0}));

    // Minimised all the same (the window manager's menu, a task bar): the
    // window manager takes the window down with the dialog, and both come
    // back.
    WentDown wentDown;
    window.installEventFilter(&wentDown);
    display->AskToMinimise(id);
    QTRY_VERIFY_WITH_TIMEOUT(wentDown.minimised, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state(windowId), shown, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(state(id), shown, 10000);
    QVERIFY(!window.isMinimized());
}

int main(int argc, char** argv)
{
    return RunUnderWindowManager<TestProgressFrame>(argc, argv);
}

#include "tst_progressframe.moc"
