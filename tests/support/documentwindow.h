#ifndef DOCUMENTWINDOW_H
#define DOCUMENTWINDOW_H

#include <QSize>
#include <QString>

#include <memory>

class MainWindow;
class QGraphicsView;

// The main window as a test under a window manager uses it: shown, not
// maximised, with a document open. Compiled into the tests that use it,
// which link the application.
class DocumentWindow
{
public:
    // A window of that size where the window manager puts it, active, with
    // the file open and its first page in view; null when any of it did
    // not come.
    static std::unique_ptr<MainWindow> Open(const QString& path, const QSize& size);
    // The graphics view of the current tab's first page; null without one.
    static QGraphicsView* FirstPage(MainWindow& window);
};

#endif // DOCUMENTWINDOW_H
