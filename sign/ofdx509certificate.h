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
    // The key lies on the SM2 curve, as the seal standards have it; also
    // true for a key OpenSSL does not read, which is left to the SM2
    // library to judge. False without a parsed certificate.
    bool IsSm2Key() const;

    enum SignatureCheck { SignatureValid, SignatureInvalid, SignatureUnsupported };
    // A signature by the certificate's key over message, checked by
    // OpenSSL with the signature algorithm the OID names (sha1WithRSA,
    // sha256WithRSA, ecdsa-with-SHA256, ...). Unsupported when OpenSSL does
    // not know that algorithm or its digest, or cannot use the key with it.
    SignatureCheck VerifySignature(const QString& algorithmOid, const QByteArray& message,
                                   const QByteArray& signature) const;

    // The name OpenSSL gives an algorithm of that dotted OID
    // ("sha1WithRSAEncryption"); the OID itself when it knows none.
    static QString AlgorithmName(const QString& oid);

private:
    std::shared_ptr<x509_st> certificate;
};

#endif // OFDX509CERTIFICATE_H
