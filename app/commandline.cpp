/*
 * Turns the argument list into a CommandLine. A QCommandLineParser is taught help, version and
 * Qt's own options. Parse then settles on the first that holds of Wrong, Help and Version, or
 * otherwise Open. For Open it collects Qt's options with their values and leaves every other
 * argument as a file. Spelled recovers how an unknown option was typed, for the error text.
 * NamesADisplay checks the environment and then falls back to the -platform or -display flag that
 * Parse recorded.
 */
#include "app/commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {
// Qt's own options, as every Qt program takes them (the application object
// and the X11 platform read them); the program passes them on.
const char* const qtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet", "display",
    "name", "visual", "qmljsdebugger",
};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability", "qdebug", "qdevel"};

// The option as it was written ("-x", "--no-such=1"), found by its name.
QString Spelled(const QStringList& arguments, const QString& name)
{
    // Index 0 is the program, and scanning stops at "--" because everything after it is a file,
    // not an option.
    for (int i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        // Strips one or two dashes and any "=value", so "--no-such=1" matches the unknown name
        // "no-such" and is returned exactly as written.
        const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return argument;
    }
    // When the name is not found as written, a single-dash spelling is given, the way Qt's options
    // are written.
    return QLatin1Char('-') + name;
}
} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // -platform is one option, not -p -l -a ...: Qt's options are spelled
    // with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    QList<QCommandLineOption> qtValued;
    for (const char* name : qtOptionsWithValue) {
        // Each option object is kept in a list so it can be asked later with isSet and values. The
        // value name makes the parser demand a following argument, which is how "-style" on its
        // own ends up as Wrong.
        qtValued << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        parser.addOption(qtValued.last());
    }
    QList<QCommandLineOption> qtFlagged;
    for (const char* name : qtFlags) {
        qtFlagged << QCommandLineOption(QString::fromLatin1(name));
        parser.addOption(qtFlagged.last());
    }

    CommandLine result;
    // A failed parse wins over help: "tavro -h -x" reports the unknown option instead of printing
    // usage.
    if (!parser.parse(arguments)) {
        result.action = Wrong;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            result.problem = QStringLiteral("unknown option ") + Spelled(arguments, unknown.first());
        } else {
            // "Missing value after '-style'."
            result.problem = parser.errorText();
            // Lowercases the first letter so the text reads on after "tavro: ", e.g. "missing
            // value after '-style'.".
            if (!result.problem.isEmpty())
                result.problem[0] = result.problem.at(0).toLower();
        }
        return result;
    }
    if (parser.isSet(help)) {
        result.action = Help;
        return result;
    }
    // Help is checked first, so "-v -h" prints usage rather than the version.
    if (parser.isSet(version)) {
        result.action = Version;
        return result;
    }
    for (const QCommandLineOption& option : qAsConst(qtValued)) {
        const QString name = option.names().first();
        // Each occurrence is forwarded as a name and value pair: "-style Fusion" gives {"-style",
        // "Fusion"}, and an option given twice is forwarded twice.
        for (const QString& value : parser.values(option))
            result.qtOptions << QLatin1Char('-') + name << value;
        if (parser.isSet(option) && (name == QLatin1String("platform") || name == QLatin1String("display")))
            result.displayOption = true;
    }
    for (const QCommandLineOption& option : qAsConst(qtFlagged)) {
        if (parser.isSet(option))
            result.qtOptions << QLatin1Char('-') + option.names().first();
    }
    // Positional arguments keep their order, including those after "--".
    result.files = parser.positionalArguments();
    return result;
}

bool CommandLine::NamesADisplay() const
{
    // Any non-empty variable counts, and whether it answers is not checked; an empty DISPLAY
    // counts as unset.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return displayOption;
}
