// tavro-bench-sign [--make-pages N] FILE.ofd...
// Signs each package with the seal library stand-in (liboes, with keys,
// seals and a PIN made for the run in a temporary folder): a free seal on
// its first page and a riding seal on the right edge of every page, two
// seals and so two signatures made one after the other, then verifies the
// signed package as the verify command does. One line per file:
//   <file> TAB <pages> TAB <groups> TAB <sign ms per group> TAB <verify ms> TAB <bytes out>
// then
//   files F, failed X, median sign ms per group M
// sign ms per group is the whole signing run (inventory, signature parts,
// SM3 of every file, the library's signature, the archive) divided by the
// groups; verify ms opens the signed package and checks every signature. A
// file that does not open, has no pages, cannot be signed or whose
// signatures do not all verify counts as failed; its reason goes to stderr.
// --make-pages N first signs an N-page document (40 lines of text, a ruled
// table, a picture and a template per page). The library is
// lib/KingGrid/liboes.so beside this program's bin/ folder. Exit 0 when
// every file was signed and verified; 1 when one failed; 2 for a usage
// error.

#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "platform/oes/oesstandinmaker.h"
#include "sign/dialogsealpin.h"
#include "sign/ofdsignkg.h"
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
    QStringList files;
};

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

bool SignOne(const QString& path, const QList<QSharedPointer<OES_SealInfoEx> >& seals, QTextStream& out,
             QString& reason, double& msPerGroup)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    bool parsed = false;
    QSharedPointer<OfdFileManage> document;
    if (reader->Open(path))
        document = OfdFileManage::OpenDocument(reader, 0, &parsed);
    if (!parsed || document->GetPageCount() == 0) {
        reason = QStringLiteral("does not open, does not parse or has no pages");
        return false;
    }
    const int pages = document->GetPageCount();
    const QList<QSharedPointer<OES_SealConfig> > configs{Config(seals.at(0), SealPositionType_Free),
                                                        Config(seals.at(1), SealPositionType_Right)};
    const int groups = SignOfdFileManage::ClassifySeal(configs).size();

    // A signer per run, as the sign command makes one.
    auto signer = QSharedPointer<OfdSignKg>::create();
    QString error;
    if (!signer->Init(error)) {
        reason = error;
        return false;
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
    EN_SignCheckResult verdict = SignCheckResult_NoSignature;
    if (status == 0) {
        timer.restart();
        auto signedReader = QSharedPointer<OfdFileReader>::create();
        signedReader->Open(signedPackage);
        const QSharedPointer<OfdFileManage> signedDocument = OfdFileManage::OpenDocument(signedReader, 0);
        verdict = signedDocument->IsCheckSign();
        verifyMs = timer.nsecsElapsed() / 1e6;
    }
    out << path << '\t' << pages << '\t' << groups << '\t' << QString::number(msPerGroup, 'f', 1) << '\t'
        << QString::number(verifyMs, 'f', 1) << '\t' << signedPackage.size() << '\n';
    out.flush();
    if (status != 0) {
        reason = QStringLiteral("not signed (status 0x%1): %2").arg(uint(status), 0, 16).arg(run.GetErrorText());
        return false;
    }
    if (verdict != SignCheckResult_Passed) {
        reason = verdict == SignCheckResult_Failed ? QStringLiteral("the signed copy does not verify")
                                                   : QStringLiteral("the signed copy has no signature");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    ToolArgs args("usage: tavro-bench-sign [--make-pages N] FILE.ofd...\n"
                  "Signs each file with the seal library stand-in and verifies it.\n"
                  "  --make-pages N  first sign an N-page document\n");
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
    QList<double> times;
    for (const QString& file : qAsConst(options.files)) {
        QString reason;
        double ms = 0;
        if (SignOne(file, seals, out, reason, ms)) {
            times.append(ms);
        } else {
            ++failed;
            err << file << ": " << reason << '\n';
            err.flush();
        }
    }
    out << "files " << options.files.size() << ", failed " << failed << ", median sign ms per group "
        << QString::number(Median(times), 'f', 1) << '\n';
    return failed == 0 ? 0 : 1;
}
