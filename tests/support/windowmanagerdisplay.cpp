/*
 * Runs a private X server (Xvfb) with openbox as its window manager, for tests of real framed
 * windows. Start must come first: it spawns Xvfb, reads back its display number, connects over xcb
 * and waits until openbox has taken the screen; the destructor disconnects and ends both
 * processes. The other methods use that connection to read window properties, send window-manager
 * requests, fake clicks and keys through XTest, and catch the moment openbox frames a window,
 * stopping openbox there until ResumeWindowManager. UseForQt points Qt at the display, or at
 * offscreen when Start failed.
 */
#include "support/windowmanagerdisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's environment, copied into the child's before each fork.
extern char** environ;

namespace {
void EndProcess(pid_t pid)
{
    // A pid not above 0 stands for no process, as when fork failed or openbox was already reaped.
    if (pid <= 0)
        return;
    // A stopped window manager would not see the TERM.
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    int status = 0;
    // Gives the process about 2 s, 200 polls of 10 ms, to exit after TERM before it is killed;
    // waitpid answering -1, as for a pid that is not a child, also ends the wait.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) != 0)
            return;
        QThread::msleep(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    // The connection goes first, then openbox, then the server it runs on.
    if (connection != nullptr)
        xcb_disconnect(connection);
    EndProcess(openbox);
    EndProcess(xvfb);
}

pid_t WindowManagerDisplay::Spawn(const QByteArray& program, const QList<QByteArray>& arguments,
                                  const QByteArray& display, int keepOpen)
{
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe there.
    QList<QByteArray> argumentStore = {program};
    // The QByteArrays in the two stores own the strings argv and envp point into, so they must
    // outlive execve.
    argumentStore += arguments;
    QVector<char*> argv;
    for (QByteArray& argument : argumentStore)
        argv.append(argument.data());
    argv.append(nullptr);
    QList<QByteArray> environmentStore;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Every DISPLAY entry is dropped, so the child sees one only when display is given: Xvfb
        // gets none, openbox the new server's.
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            environmentStore.append(QByteArray(*entry));
    }
    if (!display.isEmpty())
        environmentStore.append("DISPLAY=" + display);
    QVector<char*> envp;
    for (QByteArray& entry : environmentStore)
        envp.append(entry.data());
    envp.append(nullptr);

    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 if fork failed.
    if (pid != 0)
        return pid;
    // The child ends with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The child's output is silenced; if /dev/null cannot be opened it keeps the test's.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    if (keepOpen >= 0)
        fcntl(keepOpen, F_SETFD, 0);
    // program must be a full path, since execve does not search PATH; Start passes what
    // findExecutable found.
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve failed; _exit skips the atexit handlers and Qt's destructors in the
    // copied process.
    _exit(127);
}

bool WindowManagerDisplay::Start(int width, int height)
{
    const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openboxPath = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfbPath.isEmpty() || openboxPath.isEmpty()) {
        problem = QStringLiteral("needs Xvfb and openbox (scripts/install-deps.sh installs them)");
        return false;
    }

    // The server picks a free display number and writes it to the pipe
    // once it takes connections.
    int pipeFds[2];
    // O_CLOEXEC keeps both ends from leaking into openbox; Spawn reopens only the write end, and
    // only for Xvfb.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        problem = QStringLiteral("no pipe for Xvfb: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    xvfb = Spawn(QFile::encodeName(xvfbPath),
                 {"-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                  QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24", "-nolisten", "tcp"},
                 QByteArray(), pipeFds[1]);
    // The parent drops its write end, so the read below sees end of file if Xvfb exits without
    // writing.
    close(pipeFds[1]);
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // Reads until the newline that ends the number, polling 200 ms at a time for up to 20 s; end
    // of file or a read error stops at once.
    while (!number.endsWith('\n') && timer.elapsed() < 20000) {
        pollfd fd = {pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 200) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, int(got));
    }
    close(pipeFds[0]);
    if (!number.endsWith('\n')) {
        problem = QStringLiteral("Xvfb did not start");
        return false;
    }
    // A reply of 99 and a newline becomes the display name :99.
    name = ':' + number.trimmed();

    connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect hands back a connection object even on failure, and it stays set here for the
    // destructor to release.
    if (xcb_connection_has_error(connection) != 0) {
        problem = QStringLiteral("cannot connect to Xvfb on %1").arg(QString::fromLatin1(name));
        return false;
    }
    // The first screen's root, the only screen Xvfb was given.
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    openbox = Spawn(QFile::encodeName(openboxPath), {"--sm-disable"}, name);
    if (!WaitForWindowManager(20000)) {
        problem = QStringLiteral("openbox did not start on %1").arg(QString::fromLatin1(name));
        return false;
    }
    return true;
}

namespace {
xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name)
{
    // Interns the name, creating the atom if the server lacks it; XCB_ATOM_NONE stands for a
    // failed request.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t found = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    return found;
}
} // namespace

bool WindowManagerDisplay::WaitForWindowManager(int timeoutMs)
{
    // A window manager names its check window on the root window once it
    // has taken the screen.
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        int status = 0;
        // An openbox that already exited is reaped here and marked -1, so the destructor leaves it
        // alone.
        if (waitpid(openbox, &status, WNOHANG) == openbox) {
            openbox = -1;
            return false;
        }
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // The property is asked for as one WINDOW value; four bytes back means openbox has set it.
        const bool managed = reply != nullptr && xcb_get_property_value_length(reply) == 4;
        free(reply);
        if (managed)
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString WindowManagerDisplay::Problem() const
{
    return problem;
}

void WindowManagerDisplay::UseForQt() const
{
    // Qt reads these when its application starts, so this must run before the QApplication is
    // made; a failed or never-run Start gives the offscreen platform.
    if (!problem.isEmpty() || name.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", name);
}

QByteArray WindowManagerDisplay::Name() const
{
    return name;
}

pid_t WindowManagerDisplay::WindowManagerPid() const
{
    return openbox;
}

QVector<quint32> WindowManagerDisplay::Property(quint32 window, const QByteArray& name) const
{
    QVector<quint32> items;
    if (connection == nullptr)
        return items;
    // Reads at most 64 32-bit units from the property's start; its type is not checked.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, Atom(connection, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    if (reply == nullptr)
        return items;
    // Only 32-bit properties are unpacked; 8- and 16-bit ones come back empty.
    if (reply->format == 32) {
        const quint32* values = static_cast<const quint32*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            items << values[i];
    }
    free(reply);
    return items;
}

void WindowManagerDisplay::AskWindowManager(quint32 window, const QByteArray& request,
                                            std::initializer_list<quint32> data) const
{
    if (connection == nullptr)
        return;
    // Value-initialised, so data items not given stay zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection, request);
    int i = 0;
    for (quint32 item : data)
        message.data.data32[i++] = item;
    // Sent to the root with both substructure masks, where a window manager listens for such
    // requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void WindowManagerDisplay::AskToMinimise(quint32 window) const
{
    AskWindowManager(window, "WM_CHANGE_STATE", {3}); // IconicState
}

void WindowManagerDisplay::AskToActivate(quint32 window) const
{
    // From a pager, the user's own choice, at the current time.
    AskWindowManager(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME});
}

void WindowManagerDisplay::Click(const QPoint& global) const
{
    if (connection == nullptr)
        return;
    // Moves the pointer to the global point on the root, then presses and releases button 1
    // wherever it lands.
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, qint16(global.x()),
                        qint16(global.y()), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Once the server answers, it has taken the input in.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // openbox grabs a press on a window to focus and raise it, and the
    // server holds the pointer's events until openbox lets them go on to the
    // window: on a busy machine that comes later. The button shows up again
    // once the release has gone through, and with it the press.
    QElapsedTimer waited;
    waited.start();
    // Waits up to 5 s, polling every 5 ms, until button 1 no longer shows as down.
    while (waited.elapsed() < 5000) {
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        const bool held = pointer != nullptr && (pointer->mask & XCB_BUTTON_MASK_1) != 0;
        free(pointer);
        if (!held)
            break;
        QThread::msleep(5);
    }
}

bool WindowManagerDisplay::PressKey(quint32 keysym) const
{
    if (connection == nullptr)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Fetches the whole keyboard map, keysyms_per_keycode symbols per code, and picks the first
    // code whose column 0 matches.
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), quint8(count)), nullptr);
    if (mapping == nullptr)
        return false;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    // 0 serves as not found, since X keycodes start at 8.
    int code = 0;
    for (int i = 0; i < count && code == 0; ++i) {
        // The key's own symbol, without Shift.
        if (perCode > 0 && symbols[i * perCode] == keysym)
            code = first + i;
    }
    free(mapping);
    if (code == 0)
        return false;
    xcb_test_fake_input(connection, XCB_KEY_PRESS, quint8(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, quint8(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip, so the server has taken the key in before this returns.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

xcb_connection_t* WindowManagerDisplay::Connection() const
{
    return connection;
}

QRect WindowManagerDisplay::PlaceOnScreen(quint32 window) const
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // The window's own top-left translated to root coordinates, so it includes any frame offset;
    // if either request fails the result is an empty QRect.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    QRect place;
    if (geometry != nullptr && origin != nullptr)
        place = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    free(geometry);
    free(origin);
    return place;
}

void WindowManagerDisplay::WatchFraming()
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Selects SubstructureNotify on the root so that the ReparentNotify sent when openbox frames a
    // window reaches this connection; call this before the window is shown, then CatchFraming.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // The round trip makes the selection take effect, and the events already queued are thrown
    // away so CatchFraming sees only later ones.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        free(event);
}

bool WindowManagerDisplay::CatchFraming(quint32 window, const QPoint& asked, QPoint* meanwhile, int timeoutMs)
{
    // The manager holds the server while it reparents, so the notice comes
    // while it still does; a grab asked for now is granted as it lets go,
    // before it can move the frame.
    bool framed = false;
    QElapsedTimer timer;
    timer.start();
    // Waits for the ReparentNotify of this window, polling the connection's socket for 50 ms when
    // nothing is queued; every other event is dropped.
    while (!framed && timer.elapsed() < timeoutMs) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        // The top bit marks events sent by a client and is masked off.
        if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY)
            framed = reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window == window;
        free(event);
    }
    if (!framed)
        return false;
    xcb_grab_server(connection);
    const QPoint place = PlaceOnScreen(window).topLeft();
    // Already at the asked place: nothing to catch, so the server is let go and openbox keeps
    // running.
    if (place == asked) {
        xcb_ungrab_server(connection);
        xcb_flush(connection);
        return false;
    }
    // Stopped for sure before the server is let go.
    kill(openbox, SIGSTOP);
    int status = 0;
    // WUNTRACED returns once the stop has taken effect.
    waitpid(openbox, &status, WUNTRACED);
    // Marks the stop so ResumeWindowManager sends CONT; EndProcess also sends one at teardown.
    windowManagerStopped = true;
    xcb_ungrab_server(connection);
    // After the ungrab, a round trip makes sure the server has let go before the caller looks at
    // the window.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    *meanwhile = place;
    return true;
}

void WindowManagerDisplay::ResumeWindowManager()
{
    // Does nothing unless CatchFraming stopped openbox, so it may be called whether or not a catch
    // happened.
    if (!windowManagerStopped)
        return;
    windowManagerStopped = false;
    kill(openbox, SIGCONT);
}
