#ifndef PRINTQUEUE_H
#define PRINTQUEUE_H

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: it listens on a socket in a temporary
// folder, and each queue added is a cups-pdf printer that writes every job
// as a PDF file into a folder of its own, or a printer of a real driver
// whose device is a file. The print system's filters make a
// job's copies (as for a printer that makes none itself), so the PDF holds
// every copy in its order; the scheduler keeps each document as it was sent. The process's CUPS clients (Qt's
// printer list and print engine) talk to it once Start() has pointed
// CUPS_SERVER at it, which must happen before the process's first printer
// call. cups-pdf prints only for a scheduler that runs as root.
class PrintQueue
{
public:
    PrintQueue();
    // Stops the scheduler it started and removes the queue settings it wrote.
    ~PrintQueue();

    // Points this process's CUPS clients at the socket and its home (where
    // the user's lpoptions are) at a folder of its own, then starts the
    // scheduler and waits (bounded) until it answers. False with Error()
    // when it cannot run here; the clients then see no printer at all.
    bool Start();
    QString Error() const { return error; }

    // How a queue's printer describes itself.
    enum class Driver
    {
        Colour, // a colour device
        Grey,   // a device that prints grey only
        Raw,    // no driver at all: the print system calls it grey
        // A colour device whose driver offers the colour models "color"
        // (its default) and "grayscale", as the Generic PDF driver does:
        // the print system does not know these names and reports the
        // queue's print-color-mode default as monochrome.
        ColourModels,
        // The same driver with "grayscale" as its default colour model.
        ColourModelsGreyDefault
    };
    // A cups-pdf queue; false with Error() when the scheduler refused it.
    // A raw queue is made as an administrator makes one (lpadmin -m raw).
    bool AddQueue(const QString& name, Driver driver = Driver::Colour);
    // A queue with that driver file whose device is a file: each job's
    // output as the device would get it (Output) replaces the last one's.
    bool AddDriverQueue(const QString& name, const QString& ppd);
    // What the device of such a queue got for its last job.
    QByteArray Output(const QString& name) const;
    bool RemoveQueue(const QString& name);
    bool SetDefault(const QString& name);
    // The queue refuses every job from now on (cupsreject).
    bool Reject(const QString& name);
    // A default of the queue's for its jobs, as its administrator sets it
    // ("print-color-mode-default=monochrome").
    bool SetQueueDefault(const QString& name, const QString& option);
    // A default the user gave the queue for their own jobs ("Dest NAME
    // option" in their own ~/.cups/lpoptions; the home is a folder of the
    // scheduler's from Start on). The lpoptions command is not used: it
    // writes the default printer of the moment along.
    bool SetUserOption(const QString& name, const QString& option);
    // The same in the machine's lpoptions (of this scheduler's settings).
    bool SetMachineOption(const QString& name, const QString& option);
    // Settings the user gives the queue with the lpoptions command
    // ("colormode=blackwhite", ...). The default printer of the moment,
    // which the command writes along, is taken out again: the scheduler's
    // default holds as before.
    bool ChooseWithLpoptions(const QString& name, const QStringList& options);
    // Sends the file to the queue with the lp command, as a user would.
    bool PrintWithLp(const QString& name, const QString& file);
    // The job attributes the scheduler keeps for the job of that sent
    // document (SentDocuments), by name, each value as text; empty when
    // it has none.
    QMap<QString, QString> JobAttributes(const QString& document) const;
    // The value of that option among the queue's defaults as the print
    // system's clients see them (lpoptions -p); empty when it has none.
    QString ClientOption(const QString& name, const QString& option);

    // The PDF files the queue has written so far, oldest first.
    QStringList Pdfs(const QString& queue) const;
    // The documents of every job as they were sent to the scheduler, of
    // every queue, oldest job first.
    QStringList SentDocuments() const;
    // Waits (at most timeoutMs) until the queue has written that many files
    // and the scheduler has no job left; the files, oldest first.
    QStringList WaitForPdfs(const QString& queue, int count, int timeoutMs);
    // True when the scheduler has no unfinished job (waits for it, at most
    // timeoutMs).
    bool WaitIdle(int timeoutMs);
    // The scheduler's log, for failure messages.
    QString Log() const;

private:
    bool Run(const QString& program, const QStringList& args, QString* output = nullptr);
    // Adds the queue with these lpadmin arguments.
    bool Admit(const QString& name, const QStringList& args);
    static bool AddOptionLine(const QString& path, const QString& name, const QString& option);
    QString OutDir(const QString& queue) const;
    QString QueueConfigPath(const QString& queue) const;

    QTemporaryDir dir;
    QProcess daemon;
    QString socket;
    QStringList queues;
    QString error;
};

#endif // PRINTQUEUE_H
