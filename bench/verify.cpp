// tavro-bench-verify FILE.ofd...
// Opens each package through the document model (every document of it) and
// checks every signature as the verify command does, each signature part
// once however many documents or lists name it. One line per signature:
//   <file> TAB <signature index> TAB <v1|v4|other|missing|unread> TAB
//   <data hash> TAB <references> TAB <signed value> TAB <seal> TAB <ms>
// Each check reads ok / FAIL / n/a (references and seal also "unsupported",
// the signed value "missing"), then the summary
//   signatures N, valid V, invalid I, unsupported U, median ms M
// "v1" is GM/T 0031-2014, "v4" GB/T 38540-2020, "other" a signed value of
// neither layout (a CMS or bare SM2 signature); "missing" a signature whose
// signed value is not in the package; "unread" a list entry whose signature
// part cannot be read (missing, empty or named above the package root),
// which the document shows no signature for and which fails here. A
// signature is valid only when its references, its signed value and its
// seal checks all pass; invalid when one fails; unsupported ("无法验证")
// when none fails but one could not be made (an "other" value, another
// signature algorithm or digest method). ms: reading, verifying and
// checking one signature part, from its bytes to its result record.
// Exit 0 when every file was read, also when signatures fail their checks
// (that is the result, not a failure of the run); 1 when a file does not
// open or holds no OFD.xml; 2 for a usage error.

#include "bench/median.h"
#include "bench/toolargs.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdpackagesignatures.h"
#include "sign/ofdsignedvalue.h"
#include "sign/ofdxmlsignature.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopedPointer>
#include <QTextStream>

namespace {

struct Totals
{
    int valid = 0;
    int invalid = 0;
    int unsupported = 0;
    QList<double> ms;
};

QString verdict(bool applies, bool ok)
{
    if (!applies)
        return QStringLiteral("n/a");
    return ok ? QStringLiteral("ok") : QStringLiteral("FAIL");
}

// The signed value's own columns: "n/a" for a value of neither layout.
QString checkColumn(bool supported, EN_SignCheckState state)
{
    return supported ? SignCheckStateText(state) : QStringLiteral("n/a");
}

// info: the signature's record, made inside the timing.
void report(QTextStream& out, const QString& file, const QSharedPointer<OfdXmlSignature>& signature,
            const QSharedPointer<OfdSignatureCheckInfo>& info, double ms, Totals& totals)
{
    // The record names a standard only for a signed value of one of the two
    // seal layouts.
    const bool supported = info->standard != 0;
    const bool missing = info->signedValue == SignCheck_Missing;
    QString kind = missing ? QStringLiteral("missing") : QStringLiteral("other");
    if (supported)
        kind = info->standard == 2 ? QStringLiteral("v4") : QStringLiteral("v1");
    if (info->outcome == SignCheck_Unsupported)
        ++totals.unsupported;
    else if (info->result)
        ++totals.valid;
    else
        ++totals.invalid;
    totals.ms << ms;

    out << file << '\t' << info->signatureIndex << '\t' << kind << '\t'
        << verdict(supported, supported && signature->GetSignedValue()->IsDataHashOK()) << '\t'
        << SignCheckStateText(info->references) << '\t'
        << checkColumn(supported || missing, info->signedValue) << '\t'
        << checkColumn(supported || missing, info->seal.state) << '\t' << QString::number(ms, 'f', 3)
        << '\n';
}

// A list entry whose signature part cannot be read.
void reportUnread(QTextStream& out, const QString& file, int index, double ms, Totals& totals)
{
    ++totals.invalid;
    totals.ms << ms;
    out << file << '\t' << index << "\tunread\tn/a\tFAIL\tFAIL\tFAIL\t" << QString::number(ms, 'f', 3) << '\n';
}

// False when the package does not open. The documents' own opens have read
// their signatures already; each one is read again here by a list of the
// model's own, so that it can be timed alone. A signature that several
// bodies or lists name is read and reported once.
bool verifyPackage(QTextStream& out, QTextStream& err, const QString& file, Totals& totals)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(file)) {
        err << file << ": cannot open\n";
        return false;
    }
    QSharedPointer<OfdFileManage> document;
    QString listPath;
    QScopedPointer<OfdXmlSignatureManage> list;
    const bool read = OfdPackageSignatures::ForEach(reader, [&](const OfdPackageSignatures::Entry& entry) {
        if (entry.document != document || entry.listPath != listPath) {
            document = entry.document;
            listPath = entry.listPath;
            list.reset(new OfdXmlSignatureManage);
            list->SetCurrentFileIndex(document->GetCurrentFileIndex());
            list->SetCurrentFilePath(listPath);
            list->SetFileManage(document);
        }
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        const int before = list->GetAllSignature(signatures);
        QElapsedTimer timer;
        timer.start();
        list->ParseSignature(entry.element, entry.index);
        signatures.clear();
        if (list->GetAllSignature(signatures) == before) {
            // A part past the most signatures a list reads is not read.
            const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry.element->GetAttr_BaseLoc());
            if (!path.isEmpty() && !document->GetXmlFileContent(path).isEmpty())
                return;
            reportUnread(out, file, entry.index, double(timer.nsecsElapsed()) / 1e6, totals);
            return;
        }
        const QSharedPointer<OfdSignatureCheckInfo> info = signatures.last()->GetCheckInfo();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        report(out, file, signatures.last(), info, ms, totals);
    });
    if (!read) {
        err << file << ": no OFD.xml\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    ToolArgs args("usage: tavro-bench-verify FILE.ofd...\n"
                  "Checks every signature of each file as the verify command does: one line per\n"
                  "signature, then a summary.\n");
    const int parsed = args.Parse(argc, argv, 1, -1);
    if (parsed >= 0)
        return parsed;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Totals totals;
    bool allOpened = true;
    for (const QString& file : args.Operands())
        allOpened = verifyPackage(out, err, file, totals) && allOpened;
    out << "signatures " << totals.ms.size() << ", valid " << totals.valid << ", invalid "
        << totals.invalid << ", unsupported " << totals.unsupported << ", median ms "
        << QString::number(Median(totals.ms), 'f', 3) << '\n';
    return allOpened ? 0 : 1;
}
