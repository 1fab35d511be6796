#ifndef OFDSIGNEDVALUE_H
#define OFDSIGNEDVALUE_H

#include "sign/ans1bernodereader.h"
#include "sign/ofdx509certificate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Node IDs of the fields of an SES_Signature of GM/T 0031-2014.
struct OfdSignItemId_2014
{
    static const QString ToSign;
    static const QString Version;
    static const QString SealData;
    static const QString TimeInfo;
    static const QString DataHash;
    static const QString PropertyInfo;
    static const QString Cert;
    static const QString SignatureAlgorithm;
    static const QString SignData;
};

// Node IDs of the fields of an SES_Signature of GB/T 38540-2020.
struct OfdSignItemId_2020
{
    static const QString ToSign;
    static const QString Version;
    static const QString SealData;
    static const QString TimeInfo;
    static const QString DataHash;
    static const QString PropertyInfo;
    static const QString Cert;
    static const QString SignatureAlgorithm;
    static const QString SignData;
};

// One signed value ("SignedValue.dat"): a DER SES_Signature of GM/T 0031-2014
// or GB/T 38540-2020, read and verified once by ParseData.
//
// It verifies when its data hash equals the SM3 digest of the signature's
// "Signature.xml" (given beforehand as base64 text) and its SM2 signature over
// the complete DER encoding of TBS_Sign holds under the public key of the
// signer certificate it carries. What the signature does not cover is read
// as exactly as a DER decoder would: the outer SEQUENCE and the elements
// beside TBS_Sign must be of their kinds in DER form and nothing may follow
// the value. Only where makers are seen to write valid signatures loosely is
// more taken: the algorithm may be one of the other names they give SM2 with
// SM3 when the certificate holds an SM2 key, the signature BIT STRING's
// unused-bits octet is passed over, and r and s are read as AdjustSignValue
// reads them. Fields read before a failing step stay available (seal data,
// signing time), so a document changed after signing still shows its seal
// while verification reports failure.
class OfdSignedValue
{
public:
    OfdSignedValue() {}

    // The expected data hash: base64 of SM3 over the bytes of "Signature.xml".
    // Set it before ParseData.
    void SetOriginDocDataHash(const QString& hash) { originDocDataHash = hash; }
    void ParseData(const QByteArray& data);

    bool IsParseOK() const { return parseOk; }
    // 0 unreadable DER, 1 GM/T 0031-2014, 2 GB/T 38540-2020.
    int GetSignDataType() const { return signDataType; }
    // The complete DER encoding of the embedded SESeal; empty when the pass
    // stopped before it.
    QByteArray GetSealData() const { return sealData; }
    // "yyyy-MM-dd hh:mm:ss" in local time; empty when no valid time was read.
    QString GetSealSignTime() const;
    // Invalid when no valid time was read.
    QDateTime GetSignTime() const { return signTime; }
    // The signer certificate as carried, also when verification stopped
    // before it; empty when the value has no certificate field.
    QByteArray GetCertData() const;
    // The data hash was read and equals the expected hash (whatever the
    // signature itself gives).
    bool IsDataHashOK() const { return dataHashOk; }
    // The data hash was read, whether it matched or not.
    bool HasDataHash() const { return !dataHash.isNull(); }
    // The value names a signature algorithm other than SM2 with SM3 (or one
    // of its other names over a certificate without an SM2 key), which this
    // reader does not verify.
    bool IsOtherAlgorithm() const { return otherAlgorithm; }
    // The signature algorithm as named (dotted OID); empty before it is read.
    QString GetSignatureAlgorithm() const { return signatureAlgorithm; }
    // Not verified only because its algorithm is another (IsOtherAlgorithm)
    // over a certificate whose key is not SM2: every field was read, the
    // data hash matches and the envelope is exact, so nothing that was
    // checked failed.
    bool IsUncheckedAlgorithmOnly() const;
    // The value is a bare signature, SEQUENCE { r, s }, with no certificate
    // to check it by.
    bool IsBareSignature() const;

private:
    bool parse2014();
    bool parse2020();
    // The nine field nodes of one layout; false when any is missing.
    template <class Ids>
    bool findFields();
    bool readVersion();
    bool readTimeText();
    bool readTimeValue();
    bool readDataHash();
    bool readCert();
    bool readAlgorithm();
    bool readSignature();
    bool verify();
    // The envelope the signature does not cover is exact DER.
    bool isExactEnvelope() const;

    bool parseOk = false;
    QByteArray rawData;
    Ans1Reader reader;
    int signDataType = 0;
    QString originDocDataHash;
    QByteArray dataHash;
    int dataHashUnusedBits = 0;
    bool dataHashOk = false;
    QString signatureAlgorithm;
    bool otherAlgorithm = false;
    QByteArray toSignData;
    // Read last, just before the signature is checked: empty until every
    // field was read.
    QByteArray signData;
    int version = 0;
    QByteArray sealData;
    QDateTime signTime;
    OfdX509Certificate certificate;

    struct Fields
    {
        QSharedPointer<Ans1BerNodeReader> toSign, version, sealData, timeInfo, dataHash,
            propertyInfo, cert, signatureAlgorithm, signData;
    } fields;
};

// A signature as the 64 octets r || s: a value of 64 octets is taken as
// r || s already; any other must be a SEQUENCE of exactly the two INTEGERs r
// and s, in DER headers, with nothing after it. Each INTEGER's octets are
// read as an unsigned big-endian number, as makers mean them (32 octets with
// the top bit set and no sign octet, or padded with zero octets), and may
// need at most 32 octets once its leading zero octets are dropped; it is
// left-padded to 32. Empty for anything else.
QByteArray AdjustSignValue(const QByteArray& signature);

// signature (as stored: r || s, or DER) is an SM2 signature of message under
// key (04 || x || y), message digested with SM3 after ZA of the default signer
// identity.
bool VerifySm2Signature(const QByteArray& key, const QByteArray& message,
                        const QByteArray& signature);

// The signing time text of GM/T 0031-2014. Makers write it in every form
// SealTimeFromText reads (two- or four-digit years, ISO dates, with or
// without a zone); invalid when it is none of them.
QDateTime ToDateTime(const QString& text);

#endif // OFDSIGNEDVALUE_H
