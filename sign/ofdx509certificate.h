#ifndef OFDX509CERTIFICATE_H
#define OFDX509CERTIFICATE_H

#include <QByteArray>
#include <QString>

#include <memory>

struct x509_st;

// A certificate (X.509, DER): the signer's, carried by a signed value, or a
// seal maker's, read by OpenSSL's certificate parser, so version-1
// certificates (without the version element) are read like version 3.
// Copies share the parsed certificate.
class OfdX509Certificate
{
public:
    OfdX509Certificate() {}

    // True when data starts with a certificate the parser reads.
    bool ParseData(const QByteArray& data);
    // The subjectPublicKey bytes (normally 65 octets 04 || x || y); empty
    // without a parsed certificate.
    QByteArray GetPublicKey() const;
    // The subject's common name (the last one when there are several); the
    // whole subject's attribute values joined by ", " when it has none;
    // empty without a parsed certificate.
    QString GetSubjectName() const;

private:
    std::shared_ptr<x509_st> certificate;
};

#endif // OFDX509CERTIFICATE_H
