#ifndef DESKTOPLAUNCHER_H
#define DESKTOPLAUNCHER_H

#include <QUrl>

#include <functional>

class QObject;
class QProcess;

// Hands an address to the desktop's launcher, the one Qt's desktop services
// start (xdg-open), without waiting for it, and hears whether it failed:
// xdg-open starts and then finds no program ("no method available"), which
// the desktop services count as opened.
class DesktopLauncher
{
public:
    // Starts the launcher on url and returns at once. False when nothing
    // could be started, failed not called. When the launcher ends without
    // success (or cannot start) within QtHelper::SysAppHandOverMs, failed
    // is called on the GUI thread, only while context lives (a null context
    // hears nothing). A launcher running the application itself for longer
    // counts as opened. In a sandbox, where the desktop's portal opens
    // addresses, and where there is no xdg-open, the desktop services
    // decide alone. The launcher started, for tests; null otherwise.
    static bool OpenUrl(const QUrl& url, QObject* context, const std::function<void()>& failed,
                        QProcess** started = nullptr);
};

#endif // DESKTOPLAUNCHER_H
