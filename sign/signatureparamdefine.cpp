/*
 * Matches the method names written in signature parts against the SM3 identifier and the
 * identifiers accepted for SM2.
 */
#include "sign/signatureparamdefine.h"

const QString SignatureParamDefine::OID_SM3 = QStringLiteral("1.2.156.10197.1.401");
const QString SignatureParamDefine::OID_SM2 = QStringLiteral("1.2.156.10197.1.501");

bool SignatureParamDefine::IsSm3Method(const QString& method)
{
    // The name ignores letter case; the OID must match exactly.
    return method.toLower() == QLatin1String("sm3") || method == OID_SM3;
}

bool SignatureParamDefine::IsSm2SignatureAlias(const QString& oid)
{
    return oid == QLatin1String("1.2.156.10197.6.1.4.2.2") || oid == QLatin1String("1.2.156.10197.1.301")
           || oid == QLatin1String("1.2.156.10197.1.301.1");
}
