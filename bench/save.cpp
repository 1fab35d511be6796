// tavro-bench-save [--out DIR] [--check] [--make-pages N] FILE.ofd...
// Opens each package as a document tab does (the file read, its first
// document parsed) and saves it through the save road of the reading view:
// one merge of all its pages in order (OfdMergeManage::MergeFile, no live
// scenes), the bytes written through QSaveFile to DIR/<file name> (a
// temporary folder without --out). One line per file:
//   <file> TAB <pages> TAB <save ms> TAB <bytes in> TAB <bytes out>
// then
//   files F, failed X, median save ms M
// save ms is the merge and the write. A file that does not open, has no
// pages, cannot be merged or written (or, with --check, whose saved package
// fails the ID-integrity check) counts as failed; its reason goes to stderr.
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) as DIR/long-<N>.ofd and saves it
// too. Exit 0 when it ran; 2 for a usage error.

#include "bench/median.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/writer/ofdmergemanage.h"
#include "support/largedocument.h"
#include "support/packageintegrity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Options
{
    QString outDir;
    bool check = false;
    int makePages = 0;
    QStringList files;
};

bool ParseArgs(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        if (arg == QLatin1String("--out")) {
            if (++i >= args.size())
                return false;
            options.outDir = args[i];
        } else if (arg == QLatin1String("--check")) {
            options.check = true;
        } else if (arg == QLatin1String("--make-pages")) {
            bool ok = false;
            options.makePages = ++i < args.size() ? args[i].toInt(&ok) : 0;
            if (!ok || options.makePages < 1)
                return false;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            options.files.append(arg);
        }
    }
    return !options.files.isEmpty() || options.makePages > 0;
}

// Saves one file; false with the reason when it failed.
bool SaveOne(const QString& path, const QString& outDir, bool check, QTextStream& out, QString& reason,
             double& ms)
{
    QSharedPointer<OfdFileReader> reader(new OfdFileReader);
    if (!reader->Open(path)) {
        reason = QStringLiteral("does not open");
        return false;
    }
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetCurrentPtr(document);
    document->SetCurrentFileIndex(0);
    document->SetFileReader(reader);
    if (!document->ParseFile() || document->GetPageCount() == 0) {
        reason = QStringLiteral("does not parse or has no pages");
        return false;
    }

    QElapsedTimer timer;
    timer.start();
    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    const QByteArray source = document->GetCurFileData();
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QSharedPointer<OfdMergeInputPage> page(new OfdMergeInputPage);
        page->sourcePackage = source;
        page->fileId = document->GetFileId();
        page->pageIndex = i;
        input->pages.append(page);
    }
    OfdMergeManage merge;
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(input);
    const QString target = QDir(outDir).filePath(QFileInfo(path).fileName());
    const bool written = output->success && QtHelper::FileWriteAllByte(target, output->package);
    ms = timer.nsecsElapsed() / 1e6;

    out << path << '\t' << document->GetPageCount() << '\t' << QString::number(ms, 'f', 1) << '\t'
        << source.size() << '\t' << output->package.size() << '\n';
    out.flush();
    if (!output->success) {
        reason = output->errorDetail;
        return false;
    }
    if (!written) {
        reason = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    QStringList problems;
    if (check && !PackageIntegrity::Check(output->package, problems)) {
        reason = problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Annotation appearances and fonts need a GUI application, not a screen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options options;
    if (!ParseArgs(app.arguments(), options)) {
        err << "usage: tavro-bench-save [--out DIR] [--check] [--make-pages N] FILE.ofd...\n";
        return 2;
    }
    QTemporaryDir temporary;
    if (options.outDir.isEmpty())
        options.outDir = temporary.path();
    QDir().mkpath(options.outDir);

    if (options.makePages > 0) {
        const QString made = QDir(options.outDir).filePath(QStringLiteral("long-%1.ofd").arg(options.makePages));
        if (!QtHelper::FileWriteAllByte(made, LargeDocument::Make(options.makePages))) {
            err << "cannot write " << made << '\n';
            return 2;
        }
        // Saved into a folder of its own so the save does not overwrite its source.
        options.files.prepend(made);
        options.outDir = QDir(options.outDir).filePath(QStringLiteral("saved"));
        QDir().mkpath(options.outDir);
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
    return 0;
}
