#ifndef QUEUESETTINGS_H
#define QUEUESETTINGS_H

#include <QPrinter>
#include <QString>

#include <cups/cups.h>

// What the user set for a queue of the print system, or for an instance of
// it ("queue/instance"): the options lpoptions holds for it, in the
// machine's file and in the user's own ~/.cups/lpoptions over it, with the
// values the print system's clients give them (cupsGetNamedDest). A job
// carries these as `lp` sends them; the queue's own defaults are left to
// the print system, whose filters apply them as they do to any job.
class QueueSettings
{
public:
    explicit QueueSettings(const QString& printer);
    ~QueueSettings();
    QueueSettings(const QueueSettings&) = delete;
    QueueSettings& operator=(const QueueSettings&) = delete;

    // The colour a job is drawn in: grey only when the user chose grey (a
    // print-color-mode naming grey, else a colour option such as ColorModel
    // whose value names grey); colour otherwise, so that the queue's filters
    // make grey what the print system makes grey.
    QPrinter::ColorMode Colour() const;
    // Adds the settings to the job's options; the caller's own, added after,
    // win.
    int AddTo(int count, cups_option_t** options) const;

    // A value of print-color-mode or of a driver's colour option that names
    // grey: "monochrome", "process-monochrome", "bi-level", "Gray",
    // "grayscale", "KGray", "Mono", "Black", "blackwhite"...
    static bool NamesGrey(const QString& value);

private:
    int count = 0;
    cups_option_t* settings = nullptr;
};

#endif // QUEUESETTINGS_H
