#ifndef APPMAIN_H
#define APPMAIN_H

#include <QString>
#include <QStringList>

// The program: one running instance per user, its main window and the
// event loop. Returns the process's exit code: 0 for a normal end and for a
// launch that handed its argument to the running instance, 1 when the
// document named on the command line did not open, 2 for a usage error;
// a "tavro://" document: 3 when its download failed, 4 when the download
// was no document, 0 once its upload succeeded, 5 when the window closed
// after its last upload failed; 6 when there is no display to show the
// window on.
int AppMain(int argc, char** argv);

class MainWindow;

// The text of "tavro --help".
QString AppUsage();

// The command line's documents (arguments {program, argument...}) into the
// window just built: each opens in its tab, and those that did not are
// named, each with why, in one message. False when documents were named and
// none opened.
bool AppOpenArguments(MainWindow& window, const QStringList& arguments);

// The first instance's window from the command line on: its documents
// open, then the event loop runs until the window closes; the exit code.
// When none of the documents opened it ends at once with 1, unless another
// launch handed files over meanwhile (or was told its files were taken and
// hands them on a moment later): the window then stays for them, as it does
// when files come between an accepted close and the loop's end.
int AppRunWindow(MainWindow& window, const QStringList& arguments);

// The start-up steps around the application object, shared with the tools
// that start the window as the program does: AppPrepareProcess before the
// application object is made, AppInitServices after it, before any window.
void AppPrepareProcess();
void AppInitServices();

// Qt's own texts (file dialogs, standard buttons) in Chinese, as the rest of
// the program; false when the translations are not installed.
bool AppInstallQtTranslations();

#endif // APPMAIN_H
