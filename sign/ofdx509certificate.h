#ifndef OFDX509CERTIFICATE_H
#define OFDX509CERTIFICATE_H

#include "sign/ans1bernodereader.h"

#include <QByteArray>
#include <QString>

// A certificate (X.509, DER): the signer's, carried by a signed value, or a
// seal maker's. Its public key and subject name are read.
class OfdX509Certificate
{
public:
    OfdX509Certificate() {}

    // True when data is sound DER.
    bool ParseData(const QByteArray& data);
    // The subjectPublicKey bytes (normally 65 octets 04 || x || y) of a v3
    // certificate, whose explicit version element puts subjectPublicKeyInfo
    // seventh in tbsCertificate; empty when that node is no BIT STRING.
    QByteArray GetPublicKey() const;
    // The subject's common name (the last one when there are several); the
    // whole subject's attribute values joined by ", " when it has none;
    // empty when the subject cannot be read. v1 certificates are read too.
    QString GetSubjectName() const;

private:
    Ans1Reader reader;
};

#endif // OFDX509CERTIFICATE_H
