#ifndef SIGNATUREPARAMDEFINE_H
#define SIGNATUREPARAMDEFINE_H

#include <QString>

// Object identifiers the signature reader compares against.
struct SignatureParamDefine
{
    // The SM3 digest; the reference check accepts it as CheckMethod.
    static const QString OID_SM3;
    // A digest method named as SM3: "sm3" in any letter case, or OID_SM3.
    static bool IsSm3Method(const QString& method);
    // SM2 with SM3 (the signature method of every seal signature).
    static const QString OID_SM2;
    // What some makers write in OID_SM2's place over an SM2 signature with
    // SM3: the signed-data type 1.2.156.10197.6.1.4.2.2, and the SM2
    // algorithm 1.2.156.10197.1.301 or its signature scheme
    // 1.2.156.10197.1.301.1. They say SM2 only when the signer's key is one.
    static bool IsSm2SignatureAlias(const QString& oid);
};

#endif // SIGNATUREPARAMDEFINE_H
