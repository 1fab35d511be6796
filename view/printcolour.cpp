#include "view/printcolour.h"

#include "common/logcategories.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <unistd.h>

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

// The device prints colour, as the print system has it from its driver;
// -1 when the print system does not know the queue.
int PrintsColour(const QByteArray& queue, const QByteArray& instance)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr)
        return -1;
    const char* type = cupsGetOption("printer-type", dest->num_options, dest->options);
    int colour = -1;
    if (type != nullptr) {
        bool number = false;
        const uint flags = QByteArray(type).toUInt(&number);
        if (number)
            colour = (flags & CUPS_PRINTER_COLOR) != 0 ? 1 : 0;
    }
    cupsFreeDests(1, dest);
    return colour;
}

// The driver's default colour model (its PPD's DefaultColorModel, with the
// administrator's choice lpadmin wrote into it); empty for a queue without
// a driver file or without colour models. The PPD interface is the one the
// print system offers for a driver's own options.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QString DriverColourModel(const QByteArray& queue)
{
    time_t modified = 0;
    char path[1024] = "";
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, queue.constData(), &modified, path, sizeof(path)) != HTTP_STATUS_OK)
        return QString();
    QString model;
    if (ppd_file_t* ppd = ppdOpenFile(path)) {
        ppdMarkDefaults(ppd);
        if (const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, "ColorModel"))
            model = QString::fromLatin1(choice->choice);
        ppdClose(ppd);
    }
    // A copy (or a link to the print system's own) made for us.
    ::unlink(path);
    return model;
}
#pragma GCC diagnostic pop

} // namespace

bool PrintColour::NamesGrey(const QString& value)
{
    const QString name = value.trimmed().toLower();
    return name.contains(QLatin1String("monochrome")) || name.contains(QLatin1String("bi-level"))
           || name == QLatin1String("bilevel") || name.contains(QLatin1String("gray"))
           || name.contains(QLatin1String("grey")) || name.startsWith(QLatin1String("mono"))
           || name.contains(QLatin1String("black")) || name == QLatin1String("bw");
}

int PrintColour::UserChoice(const QString& printer)
{
    cups_option_t* options = nullptr;
    const int count = LineOptions(printer.section(QLatin1Char('/'), 0, 0), printer.section(QLatin1Char('/'), 1),
                                  &options);
    int choice = -1;
    const QString mode = QString::fromLatin1(cupsGetOption("print-color-mode", count, options)).trimmed();
    const QString model = QString::fromLatin1(cupsGetOption("ColorModel", count, options)).trimmed();
    if (NamesGrey(mode))
        choice = QPrinter::GrayScale;
    else if (mode.compare(QLatin1String("color"), Qt::CaseInsensitive) == 0)
        choice = QPrinter::Color;
    else if (mode.isEmpty() && !model.isEmpty())
        choice = NamesGrey(model) ? QPrinter::GrayScale : QPrinter::Color;
    cupsFreeOptions(count, options);
    return choice;
}

QPrinter::ColorMode PrintColour::ForQueue(const QString& printer)
{
    // "queue/instance" names an instance of the queue with defaults of its own.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = printer.section(QLatin1Char('/'), 1).toLocal8Bit();
    int colour = PrintsColour(queue, instance);
    if (colour < 0) {
        // Not a queue of the print system: what Qt's driver reading says.
        colour = QPrinterInfo::printerInfo(printer).supportedColorModes().contains(QPrinter::Color) ? 1 : 0;
    }
    if (colour == 0) {
        qCDebug(lcView) << "print colour: the device prints grey only:" << printer;
        return QPrinter::GrayScale;
    }
    const int chosen = UserChoice(printer);
    if (chosen >= 0) {
        qCDebug(lcView) << "print colour: the user's lpoptions choose" << (chosen == QPrinter::Color ? "colour" : "grey");
        return QPrinter::ColorMode(chosen);
    }
    const QString model = DriverColourModel(queue);
    if (NamesGrey(model)) {
        qCDebug(lcView) << "print colour: the driver's default colour model is grey:" << model;
        return QPrinter::GrayScale;
    }
    return QPrinter::Color;
}

const char* PrintColour::JobOption(QPrinter::ColorMode mode)
{
    return mode == QPrinter::GrayScale ? "monochrome" : "color";
}
