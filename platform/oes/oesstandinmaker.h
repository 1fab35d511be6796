#ifndef OESSTANDINMAKER_H
#define OESSTANDINMAKER_H

#include <QString>
#include <QStringList>

// Makes what the seal library stand-in (liboes) signs with, in one folder:
// a maker key and a signer key (SM2), a self-signed v3 certificate for
// each, seals of both standards (GM/T 0031-2014 and GB/T 38540-2020) made
// by the maker, listing the signer and valid from a day ago for five
// years, each with a PNG picture, and the configuration "oes.conf" that
// names them with the SM3 digest of the PIN. Nothing of it is kept in the
// source tree: tests, benchmarks and demonstrations make it where they run.
class OesStandInMaker
{
public:
    // What the library does wrong on purpose, for tests: "fail" refuses
    // every signature, "zero_length" reports an empty signed value and
    // "over_length" a length beyond the caller's buffer.
    static QStringList SignFaults();

    // The configuration's path, for the variable TAVRO_OES_CONFIG; empty
    // with a reason in error when something could not be made or written.
    static QString Make(const QString& folder, const QString& pin, const QString& signFault,
                        QString* error = nullptr);

    // The ids of the seals Make writes, in their order, and their standards
    // (1 GM/T 0031-2014, 2 GB/T 38540-2020).
    static QStringList SealIds();
    static QList<int> SealStandards();
};

#endif // OESSTANDINMAKER_H
