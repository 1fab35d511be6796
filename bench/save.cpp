// tavro-bench-save [--out DIR] [--check] [--make-pages N] FILE.ofd...
// Opens each package as a document tab does (its first document parsed and
// shown in a reading view, offscreen unless a platform is set) and saves it
// through the reading view's save: all its pages in order merged with the
// view's live page scenes and written through QSaveFile to DIR/<file name>
// (a temporary folder without --out). The question before saving a signed
// document is answered yes. One line per file:
//   <file> TAB <pages> TAB <save ms> TAB <bytes in> TAB <bytes out>
// then
//   files F, failed X, median save ms M
// save ms is the whole save (merge and write). A file that does not open,
// has no pages, cannot be saved (or, with --check, whose saved package fails
// the integrity check: IDs and references, MaxUnitID, element order, the
// PageArea, namespaces, each page's boxes as the source had them, tag files
// and the files carried as they are)
// counts as failed; its reason goes to stderr.
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) as DIR/long-<N>.ofd and saves it
// too. DIR is made when it is missing. Exit 0 when every file was saved (and
// passed the check); 1 when one failed; 2 for a usage error.

#include "bench/benchfigures.h"
#include "bench/median.h"
#include "bench/toolargs.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "support/largedocument.h"
#include "support/packageintegrity.h"
#include "support/readingview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QSize ViewSize(1280, 800);

struct Options
{
    QString outDir;
    bool check = false;
    int makePages = 0;
    QStringList files;
};

// Saves one file; false with the reason when it failed.
bool SaveOne(const QString& path, const QString& outDir, bool check, QTextStream& out, QString& reason,
             double& ms)
{
    QSharedPointer<OfdFileReader> reader(new OfdFileReader);
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(path))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() == 0) {
        reason = QStringLiteral("does not open, does not parse or has no pages");
        return false;
    }
    ReadingView tab({ReadingView::AllPages(document)}, ViewSize);

    // What the view would have told the user is the reason of a failure.
    QStringList told;
    ViewMessage::SetHook([&told](const QString&, const QString& text, bool question) {
        if (!question)
            told << text;
        return true;
    });
    const QString target = QDir(outDir).filePath(QFileInfo(path).fileName());
    QElapsedTimer timer;
    timer.start();
    const bool saved = tab.container->SaveFile(target);
    ms = timer.nsecsElapsed() / 1e6;
    ViewMessage::SetHook(ViewMessage::Hook());

    const QByteArray written = saved ? QtHelper::FileReadAllByte(target) : QByteArray();
    out << path << '\t' << document->GetPageCount() << '\t' << QString::number(ms, 'f', 1) << '\t'
        << document->GetCurFileData().size() << '\t' << written.size() << '\n';
    out.flush();
    if (!saved) {
        reason = told.join(QStringLiteral("; "));
        return false;
    }
    QStringList problems;
    if (check && !PackageIntegrity::CheckSavedCopy(document->GetCurFileData(), written, problems)) {
        reason = problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    ToolArgs args("usage: tavro-bench-save [--out DIR] [--check] [--make-pages N] FILE.ofd...\n"
                  "Saves each file through the reading view's save and prints timings.\n"
                  "  --out DIR         write the saved files there (default: a temporary folder)\n"
                  "  --check           check each saved package's IDs and references\n"
                  "  --make-pages N    first write an N-page document and save it too\n");
    args.Text("--out", &options.outDir);
    args.Flag("--check", &options.check);
    args.Count("--make-pages", 1, 100000, &options.makePages);
    const int parsed = args.Parse(argc, argv, 0, -1);
    if (parsed >= 0)
        return parsed;
    options.files = args.Operands();
    if (options.files.isEmpty() && options.makePages == 0)
        return args.UsageError(QStringLiteral("no file given"));

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir temporary;
    if (options.outDir.isEmpty())
        options.outDir = temporary.path();
    if (!MakeOutputFolder(options.outDir))
        return 1;

    if (options.makePages > 0) {
        const QString made = QDir(options.outDir).filePath(QStringLiteral("long-%1.ofd").arg(options.makePages));
        if (!WriteOutputFile(made, LargeDocument::Make(options.makePages)))
            return 1;
        // Saved into a folder of its own so the save does not overwrite its source.
        options.files.prepend(made);
        options.outDir = QDir(options.outDir).filePath(QStringLiteral("saved"));
        if (!MakeOutputFolder(options.outDir))
            return 1;
    }

    int failed = 0;
    QList<double> times;
    for (const QString& file : qAsConst(options.files)) {
        QString reason;
        double ms = 0;
        if (SaveOne(file, options.outDir, options.check, out, reason, ms)) {
            times.append(ms);
        } else {
            ++failed;
            err << file << ": " << reason << '\n';
            err.flush();
        }
    }
    out << "files " << options.files.size() << ", failed " << failed << ", median save ms "
        << QString::number(Median(times), 'f', 1) << '\n';
    return failed == 0 ? 0 : 1;
}
