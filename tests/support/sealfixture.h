#ifndef SEALFIXTURE_H
#define SEALFIXTURE_H

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

struct evp_pkey_st;
struct x509_st;

// An SM2 key pair of OpenSSL with a self-signed certificate, for signing test
// fixtures. Keys are of type SM2 (an "EC" key on the SM2 curve would make
// OpenSSL sign with ECDSA).
class SealFixtureKey
{
public:
    // certVersion 3: a v3 certificate, whose explicit version element the
    // readers rely on; 1: a v1 certificate without it.
    explicit SealFixtureKey(int certVersion = 3);
    ~SealFixtureKey();

    bool IsValid() const { return key && !certificate.isEmpty(); }
    // The certificate, DER.
    QByteArray Certificate() const { return certificate; }
    // The public key 04 || x || y.
    QByteArray PublicKey() const;
    // SM2 signature of message with SM3 and the default identity
    // "1234567812345678": DER SEQUENCE { r, s }, or the 64 octets r || s.
    QByteArray SignDer(const QByteArray& message) const;
    QByteArray SignRaw(const QByteArray& message) const;
    static QByteArray DerToRaw(const QByteArray& der);

private:
    evp_pkey_st* key = nullptr;
    QByteArray certificate;

    SealFixtureKey(const SealFixtureKey&) = delete;
    SealFixtureKey& operator=(const SealFixtureKey&) = delete;
};

struct SealFixtureOptions
{
    // 1 GM/T 0031-2014, 2 GB/T 38540-2020.
    int standard = 2;
    // The signature as DER SEQUENCE { r, s } (else the 64 octets r || s).
    bool derSignature = true;
    // GB/T 38540-2020 only: with the optional timestamp after the signature.
    bool timeStamp = false;
    QDateTime signTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // GM/T 0031-2014: the time text in the time BIT STRING; empty: the sign
    // time as YYMMDDhhmmssZ.
    QString timeText;
};

// Signed seal structures and a small signed OFD package, built in code.
class SealFixture
{
public:
    static const char* const SignatureXmlPath;
    static const char* const SignedValuePath;

    // A 40 x 40 pixel PNG.
    static QByteArray PngPicture();
    // An SESeal of the standard with the PNG picture, made by key.
    static QByteArray Seal(int standard, const SealFixtureKey& key);
    // TBS_Sign over the SM3 digest of signatureXml.
    static QByteArray ToSign(const SealFixtureKey& key, const QByteArray& signatureXml,
                             const SealFixtureOptions& options);
    // SES_Signature of toSign with the given signature octets (as stored:
    // DER or r || s).
    static QByteArray Wrap(const SealFixtureKey& key, const QByteArray& toSign,
                           const QByteArray& signature, const SealFixtureOptions& options);
    // ToSign, signed by key and wrapped.
    static QByteArray SignedValue(const SealFixtureKey& key, const QByteArray& signatureXml,
                                  const SealFixtureOptions& options = SealFixtureOptions());
    // A "Signature.xml" naming the files of references (package path ->
    // bytes) with their SM3 digests, one stamp on the page with ID 1 and the
    // signed value.
    static QByteArray SignatureXml(const QMap<QString, QByteArray>& references,
                                   const QString& signedValuePath);
    // A one-page OFD package with one signature, as entries (path -> bytes)
    // for ZipBuilder::ZipMap.
    static QMap<QString, QByteArray> SignedPackage(
        const SealFixtureKey& key, const SealFixtureOptions& options = SealFixtureOptions());

    // SM3 by OpenSSL, as base64 text.
    static QString Sm3Base64(const QByteArray& data);
    static QByteArray Sm3(const QByteArray& data);
};

#endif // SEALFIXTURE_H
