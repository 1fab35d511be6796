/*
 * Brings up the main window in the state a test running under a window manager needs. Open waits
 * for each step in turn: the window becomes active, the file opens, and the first page shows. If
 * any step fails, the unique_ptr destroys the window and null is returned.
 */
#include "support/documentwindow.h"

#include "app/mainwindow.h"
#include "view/formofdpage.h"
#include "view/formofdview.h"
#include "view/formpagemanage.h"

#include <QGraphicsView>
#include <QtTest>

std::unique_ptr<MainWindow> DocumentWindow::Open(const QString& path, const QSize& size)
{
    std::unique_ptr<MainWindow> window(new MainWindow);
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    if (!window->OpenOfdFile(path, QByteArray(), OfdFileType_Ofd, nullptr))
        return nullptr;
    // The first page appears some time after OpenOfdFile returns, so its graphics view is polled
    // until it is visible.
    if (!QTest::qWaitFor([&] { return FirstPage(*window) != nullptr && FirstPage(*window)->isVisible(); }))
        return nullptr;
    return window;
}

QGraphicsView* DocumentWindow::FirstPage(MainWindow& window)
{
    FormOfdView* view = window.GetCurOfdView();
    if (view == nullptr || view->GetPageManage() == nullptr)
        return nullptr;
    // Each missing link gives null: no current view, no page manager, or no page 0.
    FormOfdPage* page = view->GetPageManage()->GetOfdPageByIndex(0);
    return page == nullptr ? nullptr : page->GetGraphicsView();
}
