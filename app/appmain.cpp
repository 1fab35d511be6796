#include "app/appmain.h"
#include "app/appfiledialogs.h"
#include "app/appfilerecord.h"
#include "app/appinfo.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/singleapplication.h"
#include "common/addresslimit.h"
#include "common/applog.h"
#include "common/appparam.h"
#include "common/filesizesignal.h"
#include "common/fontmapping.h"
#include "common/logcategories.h"
#include "ofd/model/ofdconvert.h"
#include "organiser/formpagesmerge.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTextCodec>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <vector>

QString AppUsage()
{
    return QStringLiteral(
               "Usage: %1 [FILE...]\n"
               "Opens each FILE, an OFD or PDF document given as a path or a file: URL, in a\n"
               "tab of its own in the running %1 window, or starts %1 with them; those that\n"
               "do not open are named in one message. FILE may also be a tavro:// address:\n"
               "  tavro://https://host/doc.ofd&saveurl=https://host/upload\n"
               "                 downloads the document (http or https) and opens it alone;\n"
               "                 saving uploads it to the save address, and a successful\n"
               "                 upload ends the program\n"
               "  tavro:///path/doc.ofd\n"
               "                 opens that local file (a percent-encoded path)\n"
               "\n"
               "  -h, --help     show this text and exit\n"
               "  -v, --version  show the version and exit\n"
               "  --             ends the options: a FILE after it may begin with \"-\"\n"
               "\n"
               "Options count wherever they stand, before, between or after the FILEs. Qt's\n"
               "own options (-platform NAME, -style NAME, -reverse, ...) are taken as every\n"
               "Qt program takes them.\n"
               "\n"
               "Exit codes:\n"
               "  0  the window was closed; the FILEs were handed to the running window, which\n"
               "     took them; a tavro:// document was uploaded\n"
               "  1  no FILE opened (also a tavro:// local path), its download was cancelled,\n"
               "     or the running window did not take the FILEs\n"
               "  2  an unknown option, or one without its value\n"
               "  3  the tavro:// download failed (no answer, an error status, an empty body)\n"
               "  4  the tavro:// download was no OFD document\n"
               "  5  the window was closed after the last upload failed, was refused by the\n"
               "     server, timed out or was cancelled\n"
               "  6  no display to show the window on (no DISPLAY or WAYLAND_DISPLAY, or it\n"
               "     did not answer)\n")
        .arg(AppInfo::ProductName());
}

namespace {
const int noDisplayCode = 6;

QByteArray ProgramName()
{
    return AppInfo::ProductName().toLocal8Bit();
}

// What the program tells on its own before the window would start: usage,
// version, a wrong command line, a missing display. -1 when the window
// starts. Nothing is handed to a running window before that.
int Answer(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::Help:
        std::fputs(AppUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Version:
        std::printf("%s %s\n", ProgramName().constData(), AppInfo::Version().toLocal8Bit().constData());
        return 0;
    case CommandLine::Wrong:
        std::fprintf(stderr, "%s: %s\n%s", ProgramName().constData(), line.problem.toLocal8Bit().constData(),
                     AppUsage().toLocal8Bit().constData());
        return 2;
    case CommandLine::Open:
        break;
    }
    if (!line.NamesADisplay()) {
        std::fprintf(stderr,
                     "%s: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                     "Start it in a desktop session; tools without one run with QT_QPA_PLATFORM=offscreen.\n",
                     ProgramName().constData());
        return noDisplayCode;
    }
    return -1;
}

// While the application object is made: a display that is named but does
// not answer (or a platform that does not start) ends the program with the
// code of a missing display, not with Qt's abort. What Qt said before goes
// on as it would.
QtMessageHandler outerHandler = nullptr;
void StartingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (outerHandler != nullptr)
            outerHandler(type, context, text);
        return;
    }
    std::fprintf(stderr,
                 "%s: no display to show the window on: the window system did not start (DISPLAY=\"%s\", "
                 "WAYLAND_DISPLAY=\"%s\", QT_QPA_PLATFORM=\"%s\").\n"
                 "Start it in a desktop session; tools without one run with QT_QPA_PLATFORM=offscreen.\n",
                 ProgramName().constData(), qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData(),
                 qgetenv("QT_QPA_PLATFORM").constData());
    std::fflush(stdout);
    std::_Exit(noDisplayCode);
}
} // namespace

bool AppOpenArguments(MainWindow& window, const QStringList& arguments)
{
    if (arguments.size() < 2)
        return true;
    // Several documents open beside each other in the window shown, which
    // a message about those that did not open then stands over; one opens
    // before the window first shows.
    if (arguments.size() > 2)
        window.show();
    return window.PretreatOpenOfd(arguments);
}

int AppRunWindow(MainWindow& window, const QStringList& arguments)
{
    if (!AppOpenArguments(window, arguments)) {
        const QByteArray program = AppInfo::ProductName().toLocal8Bit();
        if (arguments.size() > 2)
            std::fprintf(stderr, "%s: none of the files opened\n", program.constData());
        else
            std::fprintf(stderr, "%s: %s did not open\n", program.constData(),
                         AddressLimit::Quoted(arguments.value(1)).toLocal8Bit().constData());
        // Files another launch handed over while this one's open asked or
        // told something were answered as taken: the window stays for them.
        if (!window.HandoversToCome())
            return window.ExitCode(1);
        qCInfo(lcApp) << "the window stays for files handed over while the command line's did not open";
    }
    int code = 0;
    do {
        window.show();
        code = QApplication::exec();
        // A launch handed files over between an accepted close and the end
        // of the loop: they open in the window shown again.
    } while (window.KeepForHandovers());
    return window.ExitCode(code);
}

void AppPrepareProcess()
{
    // A save past the file size limit fails and says why, instead of ending
    // the process and every other tab's unsaved work with it.
    IgnoreFileSizeSignal();
    // The font table must be in place before the first text is measured.
    FontMapping::Install();
    // Nothing here draws with OpenGL; loading the GL driver for the first
    // window would cost a third of the start-up and 50 MB.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

bool AppInstallQtTranslations()
{
    QTranslator* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void AppInitServices()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf-8"));
    // The program speaks Chinese whatever the system's language is.
    if (!AppInstallQtTranslations())
        qCWarning(lcApp) << "Qt's Chinese translations are not installed (qttranslations5-l10n)";
    AppParam::Init();
    OfdConvert::Init();
}

int AppMain(int argc, char** argv)
{
    // The arguments read as the program reads file names from then on.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    const CommandLine line = CommandLine::Parse(arguments);
    const int answered = Answer(line);
    if (answered >= 0)
        return answered;

    // The application object reads only Qt's options: a file named after
    // "--" is never taken for one of them.
    QList<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString& option : line.qtOptions)
        qtArguments << option.toUtf8();
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments)
        qtArgv.push_back(argument.data());
    int qtArgc = int(qtArgv.size());
    qtArgv.push_back(nullptr);

    AppPrepareProcess();
    outerHandler = qInstallMessageHandler(StartingHandler);
    SingleApplication app(qtArgc, qtArgv.data(), line.files);
    qInstallMessageHandler(outerHandler);
    // A second launch has handed its arguments over (or said on standard
    // error why not); it ends before it logs anything, so the running
    // instance's log stays whole.
    if (app.isRunning())
        return app.HandedOver() ? 0 : 1;

    AppInitServices();
    AppLog::Log(QStringLiteral("\r\n\r\n ***************** App Start *****************"));
    FormPagesMerge::Install();
    // Exports from the organiser ask and tell as the reading view's do.
    FormPagesMerge::SetExportAsk(&ViewMessage::ExportAsk());
    PagesMergeViewBase::SetOfdFileChooser(
        []() { return AppFileDialogs::GetOfdFileNameFromDlg(AppFileRecord::inst()->GetOfdFileDir()); });

    int result = 0;
    {
        MainWindow window;
        window.ListenForLaunches(app);
        result = AppRunWindow(window, QStringList{arguments.first()} + line.files);
        app.SetMainWindow(nullptr);
    }
    AppFileRecord::inst()->WaitForPendingSave();
    return result;
}
