#ifndef WINDOWLOOP_H
#define WINDOWLOOP_H

#include <QStringList>

#include <functional>

class QWidget;

// Runs `run`, which runs the application's event loop as the program does
// (and may run it again), and ends each loop once `over` answers true, as
// a user closing the window would; `over` is asked every 20 ms and may act
// on the window meanwhile. A loop that `over` never ends is ended after 20
// seconds, so that a fault fails the test instead of hanging it. Returns
// what `run` returned.
int RunWindowLoop(const std::function<int()>& run, const std::function<bool()>& over);

// Files dragged from a file manager and dropped on the widget at (400,
// 300); false when the widget did not take the drag.
bool DropFiles(QWidget* widget, const QStringList& paths);

#endif // WINDOWLOOP_H
