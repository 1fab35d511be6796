#include "ofdx509certificate.h"

#include "sign/asn1object.h"

bool OfdX509Certificate::ParseData(const QByteArray& data)
{
    reader.OpenData(data);
    return reader.IsDataOK();
}

QByteArray OfdX509Certificate::GetPublicKey() const
{
    const QSharedPointer<Asn1Object> object =
        Asn1Object::CreateObject(reader.GetNode(QStringLiteral("0.0*1.0*2.6*3.1")));
    Asn1Object_BitString* key = dynamic_cast<Asn1Object_BitString*>(object.data());
    return key ? key->ToByteArray() : QByteArray();
}
