/*
 * Starts xdg-open on an address without waiting, and turns an early unsuccessful end into a call
 * of the caller's failure callback. Both connections use the launcher as their context, so they
 * end with it, and every path through the handlers deletes it later. A QPointer tracks the
 * requester, and a clock started before the launch tells early failures, which are reported, from
 * late ones, which are only logged.
 */
#include "common/desktoplauncher.h"
#include "common/logcategories.h"
#include "common/qthelper.h"

#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Where the desktop services hand addresses to a portal, not a launcher.
bool InSandbox()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

} // namespace

bool DesktopLauncher::OpenUrl(const QUrl& url, QObject* context, const std::function<void()>& failed,
                              QProcess** started)
{
    // Cleared first, so the sandbox and no-xdg-open paths report no process.
    if (started != nullptr)
        *started = nullptr;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty() || InSandbox())
        return QDesktopServices::openUrl(url);

    // Without a parent: the launcher may outlive whoever asked, which is
    // then no longer told.
    auto* launcher = new QProcess;
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    launcher->setStandardInputFile(QProcess::nullDevice());
    const QPointer<QObject> alive(context);
    QElapsedTimer clock;
    clock.start();
    const auto ended = [launcher, alive, failed, clock](const QString& why) {
        launcher->deleteLater();
        // Past the hand-over time the launcher is taken to have run the application, so a late
        // failure is only logged and failed is not called.
        if (clock.elapsed() > QtHelper::SysAppHandOverMs) {
            qCDebug(lcCommon).noquote() << "xdg-open ended late:" << why;
            return;
        }
        qCWarning(lcCommon).noquote() << "xdg-open failed:" << why;
        if (!alive.isNull() && failed)
            failed();
    };
    QObject::connect(launcher, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), launcher,
                     [launcher, ended](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && code == 0)
                             launcher->deleteLater();
                         else
                             ended(status == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(code)
                                                                  : QStringLiteral("crashed"));
                     });
    QObject::connect(launcher, &QProcess::errorOccurred, launcher, [launcher, ended](QProcess::ProcessError error) {
        // Only FailedToStart is reported here: a crash also reaches finished, and reporting it in
        // both places would call failed twice.
        if (error == QProcess::FailedToStart)
            ended(launcher->errorString());
    });
    // toEncoded gives percent-escaped ASCII, so reading it as Latin-1 passes the address unchanged
    // as a single argument.
    launcher->start(program, QStringList{QString::fromLatin1(url.toEncoded())});
    if (started != nullptr)
        *started = launcher;
    return true;
}
