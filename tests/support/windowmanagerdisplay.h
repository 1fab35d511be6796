#ifndef WINDOWMANAGERDISPLAY_H
#define WINDOWMANAGERDISPLAY_H

#include <QApplication>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>
#include <QtTest>

#include <initializer_list>

#include <sys/types.h>

struct xcb_connection_t;

// An X server of the test's own (Xvfb, on a display number the server picks
// free, so tests running at once never meet) with openbox managing it, and
// a connection of the test's own to ask the server where windows really are.
// Both programs end with the test. Start it before the QApplication, whose
// platform must then be xcb on that display (UseForQt does both).
class WindowManagerDisplay
{
public:
    WindowManagerDisplay() = default;
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // Starts both and waits until openbox manages the screen. False, with
    // the reason in Problem(), when a program is missing or does not start.
    bool Start(int width, int height);
    QString Problem() const;
    // Points Qt at this display (DISPLAY, QT_QPA_PLATFORM=xcb); without a
    // display, at the offscreen platform, for a test that only skips.
    void UseForQt() const;

    QByteArray Name() const;
    pid_t WindowManagerPid() const;
    xcb_connection_t* Connection() const;

    // The window's rectangle on the screen as the X server has it; an empty
    // rectangle when there is no such window.
    QRect PlaceOnScreen(quint32 window) const;
    // A property of the window in 32-bit items as the X server has it, such
    // as the frame the window manager put round it ("_NET_FRAME_EXTENTS":
    // left, right, top, bottom) or "WM_STATE" (1 shown, 3 minimised);
    // empty when the window has none.
    QVector<quint32> Property(quint32 window, const QByteArray& name) const;
    // Asks the window manager to minimise the window, as a task bar or the
    // window manager's own menu does.
    void AskToMinimise(quint32 window) const;
    // Asks the window manager to bring the window forward with the
    // keyboard, as a task bar or the window switcher does.
    void AskToActivate(quint32 window) const;
    // A left click at that point of the screen by the server's own pointer,
    // as the user's mouse gives it: the server has sent its events on to
    // the window under the point (past the window manager's grab) when this
    // returns, whatever that window's program is busy with.
    void Click(const QPoint& global) const;
    // A press and release of the key that gives this X keysym (XK_End is
    // 0xff57) by the server's own keyboard, as the user types it: it goes
    // to the window that has the keyboard as the server sees it. False when
    // no key of the keyboard gives the keysym.
    bool PressKey(quint32 keysym) const;

    // Catching the window manager while it frames a new window. A
    // reparenting manager such as openbox makes its frame at the screen's
    // corner, puts the window into it and moves the frame to the window's
    // place only after a few more round trips; a client that asks where its
    // window is in between is told the corner. WatchFraming is called
    // before the window is shown. CatchFraming then waits (up to the
    // timeout) until the manager takes the window into its frame and, when
    // the window is not yet at the place it asked for, stops the manager
    // there and answers true, with the window's place meanwhile. What the
    // manager had sent by then still reaches the server, so the window may
    // yet move once; after that it stays until ResumeWindowManager. False
    // when the manager was too far on (a later try may catch it) or never
    // framed the window.
    void WatchFraming();
    bool CatchFraming(quint32 window, const QPoint& asked, QPoint* meanwhile, int timeoutMs);
    void ResumeWindowManager();

private:
    // A client message of that type about the window, with its data, to the
    // window manager, as a task bar sends it.
    void AskWindowManager(quint32 window, const QByteArray& request, std::initializer_list<quint32> data) const;
    pid_t Spawn(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& display,
                int keepOpen = -1);
    bool WaitForWindowManager(int timeoutMs);

    pid_t xvfb = -1;
    pid_t openbox = -1;
    QByteArray name;
    QString problem;
    xcb_connection_t* connection = nullptr;
    quint32 root = 0;
    bool windowManagerStopped = false;
};

// The main of a test program that runs under its own display: the X server
// and its window manager come first, as Qt connects to them when the
// application starts. The test class takes the display.
template <class Test>
int RunUnderWindowManager(int argc, char** argv)
{
    WindowManagerDisplay display;
    display.Start(1600, 1000);
    display.UseForQt();
    QApplication app(argc, argv);
    Test test(&display);
    return QTest::qExec(&test, argc, argv);
}

#endif // WINDOWMANAGERDISPLAY_H
