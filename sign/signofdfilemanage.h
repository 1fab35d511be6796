#ifndef SIGNOFDFILEMANAGE_H
#define SIGNOFDFILEMANAGE_H

#include "sign/oessealinfo.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

#include <functional>

class OfdFileReader;
class OfdSignBase;

// One signing run: the seals placed on the pages, signed by the signer into
// a new package built from the package as it was read. Nothing touches the
// file on disk.
class SignOfdFileManage
{
public:
    // Turns the package and the placed seals into the signed package; empty
    // bytes when nothing could be signed.
    using Engine = std::function<QByteArray(const QSharedPointer<OfdSignBase>& signer,
                                            const QSharedPointer<OfdFileReader>& reader,
                                            const QList<QSharedPointer<OES_SealConfig> >& configs)>;
    // The signing engine registers itself; null unregisters.
    static void SetEngine(const Engine& engine);

    // Initialised already.
    void SetSigner(QSharedPointer<OfdSignBase> newSigner) { signer = newSigner; }
    void SetFileReader(QSharedPointer<OfdFileReader> newReader) { reader = newReader; }
    // Signs and keeps the result.
    void SetSignInfo(QList<QSharedPointer<OES_SealConfig> > configs);
    // Empty when nothing was signed.
    QByteArray GetSignedOfdFile() const { return result; }

private:
    static Engine engine;

    QSharedPointer<OfdSignBase> signer;
    QSharedPointer<OfdFileReader> reader;
    QByteArray result;
};

#endif // SIGNOFDFILEMANAGE_H
