#ifndef PRINTCOLOUR_H
#define PRINTCOLOUR_H

#include <QPrinter>
#include <QString>

// The colour a print job for a queue of the print system is drawn and sent
// in. A device that prints colour prints in colour unless the user chose
// grey for it (print-color-mode or ColorModel in lpoptions: the machine's
// file, then the user's own ~/.cups/lpoptions over it, a "queue/instance"
// taking the queue's first); it prints grey when it cannot print colour or
// its driver's default colour model is a grey one. The queue's reported
// print-color-mode default is not taken: the print system derives a grey
// one for colour drivers whose colour models it does not recognise.
class PrintColour
{
public:
    static QPrinter::ColorMode ForQueue(const QString& printer);

    // What the user chose for the queue (or "queue/instance") in lpoptions:
    // Color, GrayScale, or -1 when nothing (or "auto").
    static int UserChoice(const QString& printer);
    // A value of print-color-mode or of a driver's ColorModel that names
    // grey: "monochrome", "process-monochrome", "auto-monochrome",
    // "bi-level", "Gray", "grayscale", "KGray", "Mono", "Black"...
    static bool NamesGrey(const QString& value);
    // The value the job's print-color-mode option takes for that mode.
    static const char* JobOption(QPrinter::ColorMode mode);
};

#endif // PRINTCOLOUR_H
