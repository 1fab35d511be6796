#ifndef BENCH_BENCHAPP_H
#define BENCH_BENCHAPP_H

#include "bench/benchfigures.h"
#include "common/appparam.h"
#include "common/fontmapping.h"

#include <QApplication>

// The application object of the benchmarks that show the reading view:
// offscreen unless a platform is set, the program's font mapping and
// parameters, and only critical messages on stderr.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int& argc, char** argv)
        : QApplication(Prepare(argc), argv)
    {
        AppParam::Init();
        qInstallMessageHandler(QuietDebug);
    }

private:
    // What must happen before the application object exists.
    static int& Prepare(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FontMapping::Install();
        return argc;
    }
};

#endif // BENCH_BENCHAPP_H
