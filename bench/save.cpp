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
// the ID-integrity check) counts as failed; its reason goes to stderr.
// --make-pages N first writes an N-page document (40 lines of text, a ruled
// table, a picture and a template per page) as DIR/long-<N>.ofd and saves it
// too. Exit 0 when it ran; 2 for a usage error.

#include "bench/median.h"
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
    if (check && !PackageIntegrity::Check(written, problems)) {
        reason = problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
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
