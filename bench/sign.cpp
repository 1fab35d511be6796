// tavro-bench-sign [--make-pages N] [--out DIR] FILE.ofd...
// Signs each package with the seal library stand-in (liboes, with keys,
// seals and a PIN made for the run in a temporary folder): a free seal on
// its first page and a riding seal on the right edge of every page, two
// seals and so two signatures made one after the other, then verifies the
// signed package as the verify command does. One line per file:
//   <file> TAB <pages> TAB <groups> TAB <sign ms per group> TAB <verify ms> TAB <bytes out>
// then
//   files F, failed X, list signed L, median sign ms per group M
// sign ms per group is the whole signing run (inventory, signature parts,
// SM3 of every file, the library's signature, the archive) divided by the
// groups; verify ms opens the signed package and checks every signature:
// the new ones must pass, the earlier ones keep the result they had. A file
// whose earlier signatures sign the signature list, which a new signature
// rewrites, is not signed, as the user who declines the sign command's
// question: its line reads "earlier signatures cover the signature list"
// and it counts as list signed, not as failed. A file that does not open,
// has no pages, cannot be signed or whose signatures do not verify so
// counts as failed; its reason goes to stderr.
// --make-pages N first signs an N-page document (40 lines of text, a ruled
// table, a picture and a template per page). --out DIR keeps each signed
// copy in DIR as <name>-signed.ofd (<name>-signed-2.ofd ... when names
// repeat). The library is lib/KingGrid/liboes.so beside this program's bin/
// folder. Exit 0 when every file was signed and verified or is list
// signed; 1 when one failed; 2 for a usage error.

#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "platform/oes/oesstandinmaker.h"
#include "sign/dialogsealpin.h"
#include "sign/ofdsignkg.h"
#include "sign/ofdxmlsignature.h"
#include "sign/oessealinfo.h"
#include "sign/signofdfilemanage.h"
#include "support/largedocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Options
{
    int makePages = 0;
    QString out;
    QStringList files;
};

enum Outcome {
    Signed,
    ListSigned,
    Failed,
};

// "成功", "失败" or "无法验证" for every signature of the package, in list
// order.
QStringList SignatureResults(const QSharedPointer<OfdFileManage>& document)
{
    QStringList results;
    document->IsCheckSign();
    if (const QSharedPointer<OfdXmlSignatureManage> list = OfdXmlSignatureManage::Of(document)) {
        for (const QSharedPointer<OfdSignatureCheckInfo>& result : list->GetCheckResults())
            results << result->resultText;
    }
    return results;
}

// A name in dir not yet taken: base-signed.ofd, base-signed-2.ofd, ...
QString FreeName(const QString& dir, const QString& base)
{
    QString path = QDir(dir).filePath(base + QStringLiteral("-signed.ofd"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1-signed-%2.ofd").arg(base).arg(n));
    return path;
}

QSharedPointer<OES_SealConfig> Config(const QSharedPointer<OES_SealInfoEx>& seal, int type)
{
    auto config = QSharedPointer<OES_SealConfig>::create();
    config->seal = seal;
    config->position = QSharedPointer<OES_SealPosition>::create();
    config->position->type = type;
    config->position->page = 1;
    config->position->x = 30;
    config->position->y = 100;
    config->position->placed = true;
    return config;
}

Outcome SignOne(const QString& path, const QList<QSharedPointer<OES_SealInfoEx> >& seals, const QString& outDir,
                QTextStream& out, QString& reason, double& msPerGroup)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(path))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() == 0) {
        reason = QStringLiteral("does not open, does not parse or has no pages");
        return Failed;
    }
    const int pages = document->GetPageCount();
    const QSharedPointer<OfdXmlSignatureManage> earlier = OfdXmlSignatureManage::Of(document);
    if (earlier && !earlier->GetSignaturesCoveringList().isEmpty()) {
        out << path << '\t' << pages << "\tearlier signatures cover the signature list\n";
        out.flush();
        return ListSigned;
    }
    const QStringList before = SignatureResults(document);
    const QList<QSharedPointer<OES_SealConfig> > configs{Config(seals.at(0), SealPositionType_Free),
                                                        Config(seals.at(1), SealPositionType_Right)};
    const int groups = SignOfdFileManage::ClassifySeal(configs).size();

    // A signer per run, as the sign command makes one.
    auto signer = QSharedPointer<OfdSignKg>::create();
    QString error;
    if (!signer->Init(error)) {
        reason = error;
        return Failed;
    }
    SignOfdFileManage run;
    run.SetSigner(signer);
    run.SetFileReader(reader);
    QElapsedTimer timer;
    timer.start();
    const int status = run.SetSignInfo(configs);
    msPerGroup = timer.nsecsElapsed() / 1e6 / groups;
    const QByteArray signedPackage = run.GetSignedOfdFile();

    double verifyMs = 0;
    QStringList after;
    if (status == 0) {
        timer.restart();
        auto signedReader = QSharedPointer<OfdFileReader>::create();
        signedReader->Open(signedPackage);
        after = SignatureResults(OfdFileManage::OpenDocument(signedReader, 0));
        verifyMs = timer.nsecsElapsed() / 1e6;
    }
    out << path << '\t' << pages << '\t' << groups << '\t' << QString::number(msPerGroup, 'f', 1) << '\t'
        << QString::number(verifyMs, 'f', 1) << '\t' << signedPackage.size() << '\n';
    out.flush();
    if (status != 0) {
        reason = QStringLiteral("not signed (status 0x%1): %2").arg(uint(status), 0, 16).arg(run.GetErrorText());
        return Failed;
    }
    QStringList expected = before;
    for (int i = 0; i < groups; ++i)
        expected << QStringLiteral("成功");
    if (after != expected) {
        reason = QStringLiteral("the signed copy's signatures read %1, not %2")
                     .arg(after.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
        return Failed;
    }
    if (!outDir.isEmpty()) {
        const QString kept = FreeName(outDir, QFileInfo(path).completeBaseName());
        if (!WriteOutputFile(kept, signedPackage)) {
            reason = QStringLiteral("the signed copy was not kept");
            return Failed;
        }
    }
    return Signed;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    ToolArgs args("usage: tavro-bench-sign [--make-pages N] [--out DIR] FILE.ofd...\n"
                  "Signs each file with the seal library stand-in and verifies it.\n"
                  "  --make-pages N  first sign an N-page document\n"
                  "  --out DIR       keep each signed copy in DIR\n");
    args.Count("--make-pages", 1, 100000, &options.makePages);
    args.Text("--out", &options.out);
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
    if (!MakeOutputFolder(options.out))
        return 1;

    // The stand-in's keys, seals and PIN, made for this run only.
    QTemporaryDir temporary;
    QString pin = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    QString error;
    const QString config = OesStandInMaker::Make(temporary.filePath(QStringLiteral("oes")), pin, QString(), &error);
    if (config.isEmpty()) {
        err << "cannot make the seal library stand-in: " << error << '\n';
        return 1;
    }
    qputenv("TAVRO_OES_CONFIG", QFile::encodeName(config));
    qputenv("OESV2_HOME", QFile::encodeName(QDir(app.applicationDirPath()).filePath(QStringLiteral("../lib"))));
    DialogSealPin::SetHook([&pin](QString& answer) {
        answer = pin;
        return true;
    });
    OfdSignKg lister;
    if (!lister.Init(error)) {
        err << error << '\n';
        return 1;
    }
    const QList<QSharedPointer<OES_SealInfoEx> > seals = lister.GetAllSeal()->seals;
    if (seals.size() < 2) {
        err << "the seal library stand-in lists no seals\n";
        return 1;
    }

    if (options.makePages > 0) {
        const QString made = temporary.filePath(QStringLiteral("long-%1.ofd").arg(options.makePages));
        if (!WriteOutputFile(made, LargeDocument::Make(options.makePages)))
            return 1;
        options.files.prepend(made);
    }

    int failed = 0;
    int listSigned = 0;
    QList<double> times;
    for (const QString& file : qAsConst(options.files)) {
        QString reason;
        double ms = 0;
        switch (SignOne(file, seals, options.out, out, reason, ms)) {
        case Signed:
            times.append(ms);
            break;
        case ListSigned:
            ++listSigned;
            break;
        case Failed:
            ++failed;
            err << file << ": " << reason << '\n';
            err.flush();
            break;
        }
    }
    out << "files " << options.files.size() << ", failed " << failed << ", list signed " << listSigned
        << ", median sign ms per group " << QString::number(Median(times), 'f', 1) << '\n';
    return failed == 0 ? 0 : 1;
}
