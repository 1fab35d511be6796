#include "app/appmain.h"
#include "app/appfiledialogs.h"
#include "app/appfilerecord.h"
#include "app/appinfo.h"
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
#include <cstring>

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
               "\n"
               "Exit codes:\n"
               "  0  the window was closed; the FILEs were handed to the running window, which\n"
               "     took them; a tavro:// document was uploaded\n"
               "  1  no FILE opened (also a tavro:// local path), its download was cancelled,\n"
               "     or the running window did not take the FILEs\n"
               "  2  an unknown option\n"
               "  3  the tavro:// download failed (no answer, an error status, an empty body)\n"
               "  4  the tavro:// download was no OFD document\n"
               "  5  the window was closed after the last upload failed, was refused by the\n"
               "     server, timed out or was cancelled\n")
        .arg(AppInfo::ProductName());
}

namespace {
// Options are answered before anything else starts: no window, no display,
// no handover to a running instance. -1 when the arguments are for the
// program itself.
int AnswerOptions(int argc, char** argv)
{
    if (argc != 2)
        return -1;
    const char* option = argv[1];
    if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0) {
        std::fputs(AppUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (std::strcmp(option, "-v") == 0 || std::strcmp(option, "--version") == 0) {
        std::printf("%s %s\n", AppInfo::ProductName().toLocal8Bit().constData(),
                    AppInfo::Version().toLocal8Bit().constData());
        return 0;
    }
    if (std::strncmp(option, "--", 2) == 0) {
        std::fprintf(stderr, "%s: unknown option %s\n%s", AppInfo::ProductName().toLocal8Bit().constData(),
                     option, AppUsage().toLocal8Bit().constData());
        return 2;
    }
    return -1;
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
    const int answered = AnswerOptions(argc, argv);
    if (answered >= 0)
        return answered;

    AppPrepareProcess();
    SingleApplication app(argc, argv);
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
        result = AppRunWindow(window, app.arguments());
        app.SetMainWindow(nullptr);
    }
    AppFileRecord::inst()->WaitForPendingSave();
    return result;
}
