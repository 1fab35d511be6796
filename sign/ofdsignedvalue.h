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
// signer certificate it carries. Fields read before a failing step stay
// available (seal data, signing time), so a document changed after signing
// still shows its seal while verification reports failure.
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

    bool parseOk = false;
    QByteArray rawData;
    Ans1Reader reader;
    int signDataType = 0;
    QString originDocDataHash;
    QByteArray dataHash;
    int dataHashUnusedBits = 0;
    bool dataHashOk = false;
    QString signatureAlgorithm;
    QByteArray toSignData;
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

// A signature as the 64 octets r || s: a value of 64 octets or fewer is taken
// as r || s already; a longer one is read as a DER SEQUENCE of r and s, each
// brought to 32 octets (its last 32, or left-padded with zeros). A longer value
// without those two elements is returned unchanged.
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
