// tavro-bench-verify FILE.ofd...
// Verifies the signed value of every signature of each package and prints one
// line per signature:
//   <file> TAB <signature index> TAB <v1|v4|other> TAB <data hash ok>
//   TAB <signed value ok> TAB <ms>
// (ok / FAIL / n/a), then
//   signatures N, valid V, invalid I, unsupported U, median ms M
// "v1" is GM/T 0031-2014, "v4" GB/T 38540-2020, "other" a signed value of
// neither layout (a plain or CMS signature, or no signed value at all).
// Exit 0 when it ran, also when signatures fail; 2 for a usage error.

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "sign/ofdsignedvalue.h"
#include "sign/sm3.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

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

void verifySignature(QTextStream& out, OfdFileReader& reader, const QString& file, int index,
                     const QString& signaturePath, Totals& totals)
{
    const QByteArray signatureXml = reader.GetFileContent(signaturePath);
    if (signatureXml.isEmpty())
        return; // a list entry without its part is no signature
    QString valuePath;
    const QSharedPointer<XmlNode> root = XmlNode::FromData(signatureXml);
    if (root) {
        const QSharedPointer<XmlNode> node = root->GetChildByName(QStringLiteral("SignedValue"));
        if (node)
            valuePath = OfdPathHelper::GetOfdFullPath(signaturePath, node->GetText().trimmed());
    }
    const QByteArray value = valuePath.isEmpty() ? QByteArray() : reader.GetFileContent(valuePath);

    QElapsedTimer timer;
    timer.start();
    OfdSignedValue signedValue;
    bool supported = false;
    if (!value.isEmpty()) {
        signedValue.SetOriginDocDataHash(
            QString::fromLatin1(sm3_digest(signatureXml).toBase64()));
        signedValue.ParseData(value);
        supported = signedValue.GetSignDataType() != 0 && !signedValue.GetSealData().isEmpty();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    totals.ms << ms;

    QString kind = QStringLiteral("other");
    if (supported)
        kind = signedValue.GetSignDataType() == 2 ? QStringLiteral("v4") : QStringLiteral("v1");
    if (!supported)
        ++totals.unsupported;
    else if (signedValue.IsParseOK())
        ++totals.valid;
    else
        ++totals.invalid;

    out << file << '\t' << index << '\t' << kind << '\t'
        << verdict(supported, signedValue.IsDataHashOK()) << '\t'
        << verdict(supported, signedValue.IsParseOK()) << '\t'
        << QString::number(ms, 'f', 3) << '\n';
}

void verifyPackage(QTextStream& out, QTextStream& err, const QString& file, Totals& totals)
{
    OfdFileReader reader;
    if (!reader.Open(file)) {
        err << file << ": cannot open\n";
        return;
    }
    const QSharedPointer<XmlNode> ofd = XmlNode::FromData(reader.GetFileContent("OFD.xml"));
    if (!ofd) {
        err << file << ": no OFD.xml\n";
        return;
    }
    for (const QSharedPointer<XmlNode>& body : ofd->GetAllChildByName(QStringLiteral("DocBody"))) {
        const QSharedPointer<XmlNode> signs = body->GetChildByName(QStringLiteral("Signatures"));
        if (!signs || signs->GetText().trimmed().isEmpty())
            continue;
        const QString listPath =
            OfdPathHelper::GetOfdFullPath(QStringLiteral("OFD.xml"), signs->GetText().trimmed());
        const QSharedPointer<XmlNode> list = XmlNode::FromData(reader.GetFileContent(listPath));
        if (!list)
            continue;
        int index = 0;
        for (const QSharedPointer<XmlNode>& entry :
             list->GetAllChildByName(QStringLiteral("Signature"))) {
            const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc());
            verifySignature(out, reader, file, index++, path, totals);
        }
    }
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        err << "usage: tavro-bench-verify FILE.ofd...\n";
        return 2;
    }
    Totals totals;
    for (const QString& file : files)
        verifyPackage(out, err, file, totals);
    out << "signatures " << totals.ms.size() << ", valid " << totals.valid << ", invalid "
        << totals.invalid << ", unsupported " << totals.unsupported << ", median ms "
        << QString::number(median(totals.ms), 'f', 3) << '\n';
    return 0;
}
