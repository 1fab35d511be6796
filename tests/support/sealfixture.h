#ifndef SEALFIXTURE_H
#define SEALFIXTURE_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

struct evp_pkey_st;
struct x509_st;

// An SM2 key pair of OpenSSL with a self-signed certificate, for signing test
// fixtures. Keys are of type SM2 (an "EC" key on the SM2 curve would make
// OpenSSL sign with ECDSA). Some seal makers use RSA keys instead.
class SealFixtureKey
{
public:
    enum Kind { Sm2, Rsa };

    // certVersion 3: a v3 certificate, whose explicit version element the
    // readers rely on; 1: a v1 certificate without it.
    explicit SealFixtureKey(int certVersion = 3);
    // A key of that kind with a v3 certificate (RSA: 2048 bits, the
    // certificate signed with SHA-256).
    explicit SealFixtureKey(Kind kind);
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
    // Signature of message with the digest OpenSSL names so ("SHA1",
    // "SHA256", ...): RSA PKCS #1 v1.5 for RSA keys.
    QByteArray SignWithDigest(const QByteArray& message, const char* digest) const;
    static QByteArray DerToRaw(const QByteArray& der);

private:
    evp_pkey_st* key = nullptr;
    QByteArray certificate;

    SealFixtureKey(const SealFixtureKey&) = delete;
    SealFixtureKey& operator=(const SealFixtureKey&) = delete;
};

// What a fixture seal holds.
struct SealFixtureSealOptions
{
    // Which structure the maker signs.
    enum MakerSignature {
        // What issuers of the standard sign: the seal information alone for
        // GB/T 38540-2020, SEQUENCE { information, certificate, algorithm }
        // for GM/T 0031-2014.
        UsualForm,
        InfoOnly,
        InfoCertAlgorithm,
    };

    // 1 GM/T 0031-2014, 2 GB/T 38540-2020.
    int standard = 2;
    QString pictureType = QStringLiteral("PNG");
    // Empty: PngPicture().
    QByteArray picture;
    QDateTime validStart = QDateTime(QDate(2019, 12, 18), QTime(12, 53, 46), Qt::UTC);
    QDateTime validEnd = QDateTime(QDate(2029, 12, 18), QTime(12, 53, 46), Qt::UTC);
    // The certificates listed as the seal's signers; empty: the maker's.
    QList<QByteArray> signerCerts;
    // GB/T 38540-2020: list the digests of the signer certificates under this
    // method name (SM3 digests; any other name gets a digest of zeros)
    // instead of the certificates. Empty: the certificates.
    QString digestMethod;
    MakerSignature makerSignature = UsualForm;
    // The maker's signature algorithm as written (an OID) and the digest it
    // signs with (SignWithDigest); both empty: SM2 with SM3.
    QString makerAlgorithm;
    QByteArray makerDigest;
    // GB/T 38540-2020: the certificate-list type as written; 0: 1 for a
    // list of certificates, 2 for one of digests.
    int certListType = 0;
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
    // The seal the signed value carries; empty: Seal(standard, signing key).
    QByteArray seal;
    // The signature's StampAnnot elements as written; empty: one stamp with
    // Boundary "100 50 40 40" on the page with ID pageRef.
    QString stampAnnots;
    // The signature algorithm named (an OID) and the digest the signing key
    // signs with (SealFixtureKey::SignWithDigest); both empty: SM2 with SM3.
    QString signatureAlgorithm;
    QByteArray signatureDigest;
    // The signed value is a bare SM2 signature of "Signature.xml", SEQUENCE
    // { r, s }, without seal or certificate (what some producers write for
    // a signature that is no seal).
    bool bare = false;
};

// Signed seal structures and a small signed OFD package, built in code.
class SealFixture
{
public:
    static const char* const SignatureXmlPath;
    static const char* const SignedValuePath;

    // A 40 x 40 pixel PNG.
    static QByteArray PngPicture();
    // A 120 x 120 pixel PNG: a red ring on an opaque white ground, as seal
    // pictures mostly are.
    static QByteArray WhiteGroundPicture();
    // A seal picture stored as OFD (picture type "ofd"): a package of one
    // page of that size in millimetres holding the elements given inside
    // its ofd:Layer.
    static QByteArray OfdPicture(const QString& layerInner, double widthMM = 40, double heightMM = 40);
    // A PathObject filling that page rectangle (millimetres) with the colour.
    static QString OfdPictureBox(int id, const QRectF& mm, const QColor& color);
    // An SESeal of the standard with the PNG picture, made by key, which is
    // also its one listed signer.
    static QByteArray Seal(int standard, const SealFixtureKey& key);
    static QByteArray Seal(const SealFixtureSealOptions& options, const SealFixtureKey& maker);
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
    // A signature as some producers make it: signed with sha1WithRSA by the
    // RSA key that will sign, under an SM2 seal of sealMaker's making that
    // lists the RSA signer's certificate.
    static SealFixtureOptions RsaSignerOptions(const SealFixtureKey& sealMaker, const SealFixtureKey& rsaSigner,
                                               int standard = 2);
    // A "Signature.xml" naming the files of references (package path ->
    // bytes) with their SM3 digests, one stamp on the page with ID pageRef
    // (or the stamps given) and the signed value.
    static QByteArray SignatureXml(const QMap<QString, QByteArray>& references,
                                   const QString& signedValuePath, int pageRef = 1,
                                   const QString& stampAnnots = QString());
    // The same with the references (FileRef as written, CheckValue) given in
    // order, repeats included.
    static QByteArray SignatureXml(const QList<QPair<QString, QString> >& references,
                                   const QString& signedValuePath, int pageRef = 1,
                                   const QString& stampAnnots = QString());
    // An unsigned package of pageCount pages (IDs 1, 2, ...) whose OFD.xml
    // names the signature list "Doc_0/Signs/Signatures.xml", as entries
    // (path -> bytes) for ZipBuilder::ZipMap.
    static QMap<QString, QByteArray> Package(int pageCount = 1);
    // Signs the entries named by references (their current bytes) by key as
    // <documentFolder>/Signs/Sign_<n>/ (n: the number of signatures already
    // there), with a stamp on the page with ID pageRef, and lists it in the
    // signature list <documentFolder>/Signs/Signatures.xml. Returns the
    // folder of the new signature.
    static QString AddSignature(QMap<QString, QByteArray>& entries, const SealFixtureKey& key,
                                const QStringList& references,
                                const SealFixtureOptions& options = SealFixtureOptions(),
                                int pageRef = 1, const QString& documentFolder = QStringLiteral("Doc_0"));
    // A one-page package with one signature over OFD.xml, Document.xml and
    // the page content.
    static QMap<QString, QByteArray> SignedPackage(
        const SealFixtureKey& key, const SealFixtureOptions& options = SealFixtureOptions());
    // A one-page package (A4) whose seal, WhiteGroundPicture signed by key
    // and stamped at 100 50 40 40 mm, lies over a black bar at 90 66 60 8
    // mm: the page shows the bar through the seal's white, and the ring
    // over it.
    static QMap<QString, QByteArray> SealOverInkPackage(const SealFixtureKey& key);

    // Package(1) with the entry LargeEntryPath of `bytes` zero bytes, signed
    // by `signatures` signatures (all of them verify), each of `names`
    // references to it, written as the spellings given in turn.
    static const char* const LargeEntryPath;
    static QMap<QString, QByteArray> LargeEntryNamedOften(const SealFixtureKey& key, int bytes, int signatures,
                                                          int names, const QStringList& spellings);

    // The bytes with the first occurrence of from changed to to; empty when
    // from does not occur, so that a tampering that missed its target shows.
    static QByteArray ChangedOnce(QByteArray bytes, const QByteArray& from, const QByteArray& to);

    // SM3 by OpenSSL, as base64 text.
    static QString Sm3Base64(const QByteArray& data);
    static QByteArray Sm3(const QByteArray& data);
};

#endif // SEALFIXTURE_H
