#ifndef OFDX509CERTIFICATE_H
#define OFDX509CERTIFICATE_H

#include "sign/ans1bernodereader.h"

#include <QByteArray>

// The signer certificate (X.509, DER) carried by a signed value; only its
// public key is read.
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

private:
    Ans1Reader reader;
};

#endif // OFDX509CERTIFICATE_H
