#ifndef SIGNOFDFILEMANAGE_H
#define SIGNOFDFILEMANAGE_H

#include "sign/oessealinfo.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class OfdFileReader;
class OfdSignBase;
class SameSealGroup;

// One signing run: the seals placed on the pages, signed by the signer into
// a new package built from the package as it was read. The placed seals of
// one seal become one signature; several seals become several signatures,
// each made on the package the previous one produced, so later signatures
// cover the earlier ones. The run stops at the first failure and then
// gives nothing: a package is signed wholly or not at all, and only when
// each new signature verifies in the signed package. Nothing touches the
// file on disk.
class SignOfdFileManage
{
public:
    // Stands in for the signing (tests of the callers): the signed package,
    // empty when nothing could be signed.
    using Engine = std::function<QByteArray(const QSharedPointer<OfdSignBase>& signer,
                                            const QSharedPointer<OfdFileReader>& reader,
                                            const QList<QSharedPointer<OES_SealConfig> >& configs)>;
    // Null goes back to the signing engine.
    static void SetEngine(const Engine& engine);

    // Initialised already.
    void SetSigner(QSharedPointer<OfdSignBase> newSigner) { signer = newSigner; }
    void SetFileReader(QSharedPointer<OfdFileReader> newReader) { reader = newReader; }
    // Signs and keeps the result: 0, or the status of the first failure
    // (SignStatus_Cancelled when the user cancelled, which needs no message)
    // with the reason in GetErrorText.
    int SetSignInfo(QList<QSharedPointer<OES_SealConfig> > configs);
    // Empty when nothing was signed.
    QByteArray GetSignedOfdFile() const { return result; }
    QString GetErrorText() const { return errorText; }

    // How many signatures of the package's other documents sign OFD.xml,
    // which a signing rewrites when the shown document (the first) names no
    // signature list yet: those would fail afterwards. 0 when the signing
    // leaves OFD.xml as it is.
    static int OtherSignaturesOverRoot(const QSharedPointer<OfdFileReader>& reader);

    // The configurations grouped by seal, in the order of their first member.
    static QList<QSharedPointer<SameSealGroup> > ClassifySeal(const QList<QSharedPointer<OES_SealConfig> >& configs);

private:
    // Every new signature (by its part's path) of the signed package
    // verifies there as the verify command would find it; false, with the
    // reason, when one does not.
    bool NewSignaturesHold(const QByteArray& package, const QStringList& parts);

    static Engine engine;

    QSharedPointer<OfdSignBase> signer;
    QSharedPointer<OfdFileReader> reader;
    QByteArray result;
    QString errorText;
};

#endif // SIGNOFDFILEMANAGE_H
