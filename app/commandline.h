#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QString>
#include <QStringList>

// The program's command line, read before anything else starts. Options
// count wherever they stand, before, between or after the files; "--" ends
// them, so that a file whose name begins with "-" is named after it. Qt's
// own options (-platform NAME, -style NAME, -reverse, ...) are taken with
// their values and go to the application object; the rest are files.
class CommandLine
{
public:
    enum Action {
        Open,    // open the files (none: the empty window)
        Help,    // -h, --help
        Version, // -v, --version
        Wrong,   // an unknown option, or one without its value
    };

    // arguments: {program, argument...}.
    static CommandLine Parse(const QStringList& arguments);

    // Whether a display to show the window on is named: the environment's
    // DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, or Qt's options
    // -platform and -display.
    bool NamesADisplay() const;

    Action action = Open;
    // Open: the files (paths or addresses), in their order.
    QStringList files;
    // Qt's options, each followed by its value, as the application object
    // reads them.
    QStringList qtOptions;
    // Wrong: what is wrong, e.g. "unknown option -x".
    QString problem;

private:
    // -platform or -display was given.
    bool displayOption = false;
};

#endif // COMMANDLINE_H
