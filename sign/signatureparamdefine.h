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
};

#endif // SIGNATUREPARAMDEFINE_H
