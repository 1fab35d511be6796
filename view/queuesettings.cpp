#include "view/queuesettings.h"

#include "common/logcategories.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The lpoptions files the print system reads, in its order: the machine's,
// then the user's own, whose lines win.
QStringList OptionFiles()
{
    QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT");
    if (serverRoot.isEmpty())
        serverRoot = QStringLiteral("/etc/cups");
    return {serverRoot + QStringLiteral("/lpoptions"), QDir::homePath() + QStringLiteral("/.cups/lpoptions")};
}

// The options the lpoptions lines give the queue or its instance ("Dest
// NAME[/INSTANCE] options" and "Default NAME[/INSTANCE] options"), later
// lines over earlier ones; the caller frees them.
int LineOptions(const QString& queue, const QString& instance, cups_option_t** options)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int count = 0;
    for (const QString& path : OptionFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
            const QString keyword = line.section(blanks, 0, 0);
            if (keyword.compare(QLatin1String("Dest"), Qt::CaseInsensitive) != 0
                && keyword.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
                continue;
            const QString name = line.section(blanks, 1, 1);
            const QString rest = line.section(blanks, 2);
            // The queue's own line holds for its instances too.
            const QString lineInstance = name.section(QLatin1Char('/'), 1);
            if (name.section(QLatin1Char('/'), 0, 0).compare(queue, Qt::CaseInsensitive) != 0
                || (!lineInstance.isEmpty() && lineInstance.compare(instance, Qt::CaseInsensitive) != 0))
                continue;
            count = cupsParseOptions(rest.toLocal8Bit().constData(), count, options);
        }
    }
    return count;
}

bool NamesColourSetting(const char* name)
{
    const QString lower = QString::fromLatin1(name).toLower();
    return lower.contains(QLatin1String("color")) || lower.contains(QLatin1String("colour"));
}

} // namespace

QueueSettings::QueueSettings(const QString& printer)
{
    const QString queue = printer.section(QLatin1Char('/'), 0, 0);
    const QString instance = printer.section(QLatin1Char('/'), 1);
    cups_option_t* lines = nullptr;
    const int lineCount = LineOptions(queue, instance, &lines);
    if (lineCount == 0)
        return;
    // The values as the print system's clients have them: lp sends these.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toLocal8Bit().constData(),
                                         instance.isEmpty() ? nullptr : instance.toLocal8Bit().constData());
    for (int i = 0; i < lineCount; ++i) {
        const char* value = dest == nullptr ? nullptr : cupsGetOption(lines[i].name, dest->num_options, dest->options);
        count = cupsAddOption(lines[i].name, value != nullptr ? value : lines[i].value, count, &settings);
    }
    if (dest != nullptr)
        cupsFreeDests(1, dest);
    cupsFreeOptions(lineCount, lines);
    qCDebug(lcView) << "print: the user's settings for" << printer << "are" << count << "options";
}

QueueSettings::~QueueSettings()
{
    cupsFreeOptions(count, settings);
}

bool QueueSettings::NamesGrey(const QString& value)
{
    const QString name = value.trimmed().toLower();
    return name.contains(QLatin1String("monochrome")) || name.contains(QLatin1String("bi-level"))
           || name == QLatin1String("bilevel") || name.contains(QLatin1String("gray"))
           || name.contains(QLatin1String("grey")) || name.startsWith(QLatin1String("mono"))
           || name.contains(QLatin1String("black")) || name == QLatin1String("bw");
}

QPrinter::ColorMode QueueSettings::Colour() const
{
    // print-color-mode is the print system's own word; "auto" leaves it to
    // the device, as no choice does.
    const char* mode = cupsGetOption("print-color-mode", count, settings);
    if (mode != nullptr && qstrcmp(mode, "auto") != 0)
        return NamesGrey(QString::fromLatin1(mode)) ? QPrinter::GrayScale : QPrinter::Color;
    for (int i = 0; i < count; ++i) {
        if (NamesColourSetting(settings[i].name) && NamesGrey(QString::fromLatin1(settings[i].value))) {
            qCDebug(lcView) << "print: the user chose grey:" << settings[i].name << settings[i].value;
            return QPrinter::GrayScale;
        }
    }
    return QPrinter::Color;
}

int QueueSettings::AddTo(int total, cups_option_t** options) const
{
    for (int i = 0; i < count; ++i)
        total = cupsAddOption(settings[i].name, settings[i].value, total, options);
    return total;
}
