#ifndef MAINWINDOWSETUP_H
#define MAINWINDOWSETUP_H

#include "common/appparam.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "organiser/formpagesmerge.h"

#include <QApplication>
#include <QStandardPaths>

// What a test of the whole main window sets up once, as the program does at
// its start: settings and the recent list in the test's own folder, the
// font table, resources, parameters and the page organiser. A test window
// closed ends none of the loops the test waits in. Only tests that link the
// main window include it.
inline void PrepareMainWindowTests()
{
    QStandardPaths::setTestModeEnabled(true);
    FontMapping::Install();
    AppResources::Init();
    AppParam::Init();
    FormPagesMerge::Install();
    QApplication::setQuitOnLastWindowClosed(false);
}

#endif // MAINWINDOWSETUP_H
