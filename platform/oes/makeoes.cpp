// tavro-make-oes [--fault fail|zero_length|over_length] DIR
// Makes the keys, certificates, seals and configuration of the seal library
// stand-in in DIR (see oesstandinmaker.h). The PIN is the first line of the
// standard input, so that it shows in no process list. Prints the
// configuration's path, for TAVRO_OES_CONFIG; the library itself is
// lib/KingGrid/liboes.so beside bin/, for OESV2_HOME=<that lib folder>.
#include "oesstandinmaker.h"

#include "common/filesizesignal.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char* const Usage =
    "usage: tavro-make-oes [--fault fail|zero_length|over_length] DIR < PIN\n"
    "Makes the seal library stand-in's keys, certificates, seals and oes.conf in DIR\n"
    "with the PIN read from the first line of standard input, and prints the path\n"
    "of oes.conf (for TAVRO_OES_CONFIG).\n"
    "  --fault F  make a library that goes wrong on purpose, for tests: fail refuses every\n"
    "             signature, zero_length reports an empty signed value, over_length a\n"
    "             length beyond the caller's buffer\n";

} // namespace

int main(int argc, char* argv[])
{
    IgnoreFileSizeSignal();
    QString folder;
    QString fault;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--help")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argument == QLatin1String("--fault") && i + 1 < argc
            && OesStandInMaker::SignFaults().contains(QString::fromLocal8Bit(argv[i + 1]))) {
            fault = QString::fromLocal8Bit(argv[++i]);
        } else if (!argument.startsWith(QLatin1Char('-')) && folder.isEmpty()) {
            folder = argument;
        } else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    if (folder.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // The seal pictures carry text, which needs fonts: a GUI application,
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream in(stdin);
    QString pin = in.readLine();
    if (pin.isEmpty()) {
        std::fputs("tavro-make-oes: no PIN on standard input\n", stderr);
        return 1;
    }
    QString error;
    const QString config = OesStandInMaker::Make(folder, pin, fault, &error);
    pin.fill(QChar(0));
    if (config.isEmpty()) {
        std::fprintf(stderr, "tavro-make-oes: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(config));
    return 0;
}
