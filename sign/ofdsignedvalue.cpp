/*
 * Reads and verifies one DER SES_Signature. ParseData tells the 2020 layout from the 2014 one by
 * whether a fourth outer element exists. It then looks up all nine field nodes by their node IDs
 * and reads them in a fixed chain, where each step ends the chain when it fails. The last step,
 * verify, checks the envelope and the SM2 signature over TBS_Sign. Fields read before a failing
 * step stay set, and the query methods reuse the reader and the stored Fields. AdjustSignValue and
 * VerifySm2Signature turn a stored signature into r || s and check it with SM2 over SM3.
 */
#include "ofdsignedvalue.h"

#include "common/qthelper.h"
#include "sign/asn1object.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm2.h"
#include "sign/sm3.h"

namespace {

bool IsPrimitive(const QSharedPointer<Ans1BerNodeReader>& node, int tag)
{
    // The tag must be the universal one of that number in primitive form; a constructed encoding
    // of the same tag does not count.
    return node->IsUniversal(tag) && !node->IsConstructed();
}

// One of r and s as 32 octets: the INTEGER's value octets read as an unsigned
// big-endian number, whatever a sign octet or padding says; empty when the
// element is not a primitive INTEGER in a DER header or its number needs more
// than 32 octets.
QByteArray SignatureNumber(const QSharedPointer<Ans1BerNodeReader>& element)
{
    const int Width = 32;
    if (!IsPrimitive(element, Ans1BerNodeReader::TagInteger) || !element->IsDerHeader())
        return QByteArray();
    const QByteArray value = element->GetValuePart();
    // Leading zero octets are skipped, so a sign octet or padding does not count toward the width.
    // For example, 33 octets beginning with 00 give significant 32 and no padding, while 31 octets
    // with a non-zero first octet get one zero octet in front.
    int first = 0;
    while (first < value.size() && value.at(first) == 0)
        ++first;
    const int significant = value.size() - first;
    // An all-zero value leaves significant at 0 and becomes 32 zero octets; only empty content is
    // refused.
    if (value.isEmpty() || significant > Width)
        return QByteArray();
    return QByteArray(Width - significant, '\0') + value.mid(first);
}

} // namespace

// In the 2014 layout, all of TBS_Sign's fields, including the certificate and the algorithm, sit
// under the first outer element, and the signature is the second outer element.
const QString OfdSignItemId_2014::ToSign = QStringLiteral("0.0*1.0");
const QString OfdSignItemId_2014::Version = QStringLiteral("0.0*1.0*2.0");
const QString OfdSignItemId_2014::SealData = QStringLiteral("0.0*1.0*2.1");
const QString OfdSignItemId_2014::TimeInfo = QStringLiteral("0.0*1.0*2.2");
const QString OfdSignItemId_2014::DataHash = QStringLiteral("0.0*1.0*2.3");
const QString OfdSignItemId_2014::PropertyInfo = QStringLiteral("0.0*1.0*2.4");
const QString OfdSignItemId_2014::Cert = QStringLiteral("0.0*1.0*2.5");
const QString OfdSignItemId_2014::SignatureAlgorithm = QStringLiteral("0.0*1.0*2.6");
const QString OfdSignItemId_2014::SignData = QStringLiteral("0.0*1.1");

const QString OfdSignItemId_2020::ToSign = QStringLiteral("0.0*1.0");
const QString OfdSignItemId_2020::Version = QStringLiteral("0.0*1.0*2.0");
const QString OfdSignItemId_2020::SealData = QStringLiteral("0.0*1.0*2.1");
const QString OfdSignItemId_2020::TimeInfo = QStringLiteral("0.0*1.0*2.2");
const QString OfdSignItemId_2020::DataHash = QStringLiteral("0.0*1.0*2.3");
const QString OfdSignItemId_2020::PropertyInfo = QStringLiteral("0.0*1.0*2.4");
// In the 2020 layout, the certificate, algorithm and signature are outer elements beside TBS_Sign,
// with the signature fourth.
const QString OfdSignItemId_2020::Cert = QStringLiteral("0.0*1.1");
const QString OfdSignItemId_2020::SignatureAlgorithm = QStringLiteral("0.0*1.2");
const QString OfdSignItemId_2020::SignData = QStringLiteral("0.0*1.3");

void OfdSignedValue::ParseData(const QByteArray& data)
{
    // rawData is kept for isExactEnvelope, which requires the outer SEQUENCE to span all of it.
    rawData = data;
    reader.OpenData(data);
    if (!reader.IsDataOK()) {
        signDataType = 0;
        parseOk = false;
        return;
    }
    // Only GB/T 38540-2020 puts a fourth element (the signature) into the
    // outer SEQUENCE.
    if (reader.GetNode(OfdSignItemId_2020::SignData)) {
        signDataType = 2;
        parseOk = parse2020();
    } else {
        signDataType = 1;
        parseOk = parse2014();
    }
}

template <class Ids>
bool OfdSignedValue::findFields()
{
    // The nodes are gathered in a local and stored only when all nine exist, so the read steps
    // that follow can use each node without a null check.
    Fields f;
    f.version = reader.GetNode(Ids::Version);
    f.sealData = reader.GetNode(Ids::SealData);
    f.timeInfo = reader.GetNode(Ids::TimeInfo);
    f.dataHash = reader.GetNode(Ids::DataHash);
    f.propertyInfo = reader.GetNode(Ids::PropertyInfo);
    f.toSign = reader.GetNode(Ids::ToSign);
    f.cert = reader.GetNode(Ids::Cert);
    f.signatureAlgorithm = reader.GetNode(Ids::SignatureAlgorithm);
    f.signData = reader.GetNode(Ids::SignData);
    if (!f.version || !f.sealData || !f.timeInfo || !f.dataHash || !f.propertyInfo
        || !f.toSign || !f.cert || !f.signatureAlgorithm || !f.signData)
        return false;
    fields = f;
    return true;
}

bool OfdSignedValue::parse2020()
{
    if (!findFields<OfdSignItemId_2020>())
        return false;
    // The complete encoding of TBS_Sign, header included, is the message the SM2 signature is
    // checked over.
    toSignData = fields.toSign->GetDataTotal();
    if (!readVersion())
        return false;
    // The seal data is taken right after the version and before any step that can fail, so a value
    // whose hash or signature fails still yields its seal.
    sealData = fields.sealData->GetDataTotal();
    // The 2020 layout stores the time as an ASN.1 time value and reads the data hash before the
    // algorithm. Each step must succeed in turn, and && stops at the first one that fails.
    return readTimeValue() && readDataHash() && readCert() && readAlgorithm()
           && readSignature() && verify();
}

bool OfdSignedValue::parse2014()
{
    if (!findFields<OfdSignItemId_2014>())
        return false;
    toSignData = fields.toSign->GetDataTotal();
    if (!readVersion())
        return false;
    sealData = fields.sealData->GetDataTotal();
    // The 2014 layout reads the algorithm before the data hash. So after a hash mismatch,
    // signatureAlgorithm is set here but stays empty in the 2020 order.
    return readTimeText() && readAlgorithm() && readDataHash() && readCert()
           && readSignature() && verify();
}

bool OfdSignedValue::readVersion()
{
    const QSharedPointer<Asn1Object_Integer> value = Asn1Object::CreateTyped<Asn1Object_Integer>(fields.version);
    if (!value)
        return false;
    version = value->ToInt();
    return true;
}

bool OfdSignedValue::readTimeText()
{
    const QSharedPointer<Asn1Object_BitString> value =
        Asn1Object::CreateTyped<Asn1Object_BitString>(fields.timeInfo);
    if (!value)
        return false;
    const QByteArray bytes = value->ToByteArray();
    // The text ends at the first NUL octet, so padding after it is ignored. Text that does not
    // parse still succeeds, with an invalid time.
    const int zero = bytes.indexOf('\0');
    signTime = ToDateTime(QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero)));
    return true;
}

bool OfdSignedValue::readTimeValue()
{
    const QSharedPointer<Asn1Object_Time> value = Asn1Object::CreateTyped<Asn1Object_Time>(fields.timeInfo);
    if (!value)
        return false;
    signTime = value->ToDateTime();
    return true;
}

bool OfdSignedValue::readDataHash()
{
    const QSharedPointer<Asn1Object_BitString> value =
        Asn1Object::CreateTyped<Asn1Object_BitString>(fields.dataHash);
    if (!value)
        return false;
    dataHash = value->ToByteArray();
    dataHashUnusedBits = value->unusedBits;
    // The hash is compared as base64 text with the hash set before ParseData. A mismatch ends the
    // chain, but dataHash stays set, so HasDataHash is still true.
    dataHashOk = QString::fromLatin1(dataHash.toBase64()) == originDocDataHash;
    return dataHashOk;
}

bool OfdSignedValue::readCert()
{
    const QSharedPointer<Asn1Object_OctetString> value =
        Asn1Object::CreateTyped<Asn1Object_OctetString>(fields.cert);
    // The certificate must both be an OCTET STRING and parse; a failing parse stops the chain
    // before the algorithm or signature is used.
    return value && certificate.ParseData(value->ToByteArray());
}

bool OfdSignedValue::readAlgorithm()
{
    const QSharedPointer<Asn1Object_ObjectIdentifier> value =
        Asn1Object::CreateTyped<Asn1Object_ObjectIdentifier>(fields.signatureAlgorithm);
    if (!value)
        return false;
    signatureAlgorithm = value->ToString();
    // A name some makers give an SM2 signature counts once the certificate
    // shows an SM2 key (verify).
    otherAlgorithm = signatureAlgorithm != SignatureParamDefine::OID_SM2
                     && !SignatureParamDefine::IsSm2SignatureAlias(signatureAlgorithm);
    return true;
}

bool OfdSignedValue::readSignature()
{
    // Makers write a count of unused bits (1, 2 and 3 are seen) over a
    // signature of whole octets: the signature is the octets after it,
    // whatever the count says.
    const QByteArray value = fields.signData->GetValuePart();
    // At least two octets are needed: the unused-bits octet and one signature octet.
    if (!IsPrimitive(fields.signData, Ans1BerNodeReader::TagBitString) || value.size() < 2)
        return false;
    signData = value.mid(1);
    return true;
}

bool OfdSignedValue::isExactEnvelope() const
{
    // These checks follow DER. The outer SEQUENCE needs a DER header and a length that spans
    // rawData exactly, so trailing bytes fail. Each direct child needs a DER header, and TBS_Sign
    // must be a constructed SEQUENCE.
    const QSharedPointer<Ans1BerNodeReader> root = reader.GetHeader();
    if (!root->IsUniversal(Ans1BerNodeReader::TagSequence) || !root->IsConstructed() || !root->IsDerHeader()
        || root->GetTotalLength() != quint64(rawData.size()))
        return false;
    for (const QSharedPointer<Ans1BerNodeReader>& element : root->GetChildren()) {
        if (!element->IsDerHeader())
            return false;
    }
    if (!fields.toSign->IsUniversal(Ans1BerNodeReader::TagSequence) || !fields.toSign->IsConstructed())
        return false;
    // GB/T 38540-2020 puts the certificate and the algorithm beside TBS_Sign.
    return signDataType != 2
           || (IsPrimitive(fields.cert, Ans1BerNodeReader::TagOctetString)
               && IsPrimitive(fields.signatureAlgorithm, Ans1BerNodeReader::TagObjectIdentifier));
}

bool OfdSignedValue::verify()
{
    // The standard SM2 OID goes to SM2 verification whatever the key is. An alias goes there only
    // over an SM2 key; over any other key it is marked as another algorithm.
    if (signatureAlgorithm != SignatureParamDefine::OID_SM2 && !certificate.IsSm2Key())
        otherAlgorithm = true;
    // Another algorithm is not checked as if it were SM2.
    return !otherAlgorithm && isExactEnvelope()
           && VerifySm2Signature(certificate.GetPublicKey(), toSignData, signData);
}

bool OfdSignedValue::IsUncheckedAlgorithmOnly() const
{
    // Over an SM2 key another algorithm cannot have signed: a value named
    // so is one whose signature was not made with it (and a name written
    // beside what is signed must not turn a signature that fails into one
    // that is not checked).
    return otherAlgorithm && !signData.isEmpty() && dataHashOk && isExactEnvelope() && !certificate.IsSm2Key();
}

bool OfdSignedValue::IsBareSignature() const
{
    // Only the outer shape is tested: a SEQUENCE of exactly two primitive INTEGERs, with no
    // DER-form or trailing-byte check.
    const QSharedPointer<Ans1BerNodeReader> root = reader.IsDataOK() ? reader.GetHeader() : nullptr;
    if (!root || !root->IsUniversal(Ans1BerNodeReader::TagSequence) || root->GetChildren().size() != 2)
        return false;
    for (const QSharedPointer<Ans1BerNodeReader>& number : root->GetChildren()) {
        if (!IsPrimitive(number, Ans1BerNodeReader::TagInteger))
            return false;
    }
    return true;
}

QByteArray OfdSignedValue::GetCertData() const
{
    const QSharedPointer<Asn1Object_OctetString> value =
        Asn1Object::CreateTyped<Asn1Object_OctetString>(fields.cert);
    // The bytes are read again from the stored node rather than from certificate, so they are
    // available whether or not readCert ran or succeeded.
    return value ? value->ToByteArray() : QByteArray();
}

QString OfdSignedValue::GetSealSignTime() const
{
    if (!signTime.isValid())
        return QString();
    return QtHelper::DatetimeToString(signTime);
}

QByteArray AdjustSignValue(const QByteArray& signature)
{
    // Exactly 64 octets are taken as r || s as they stand, without trying to read DER.
    if (signature.size() == 64)
        return signature;
    Ans1Reader der;
    der.OpenData(signature);
    const QSharedPointer<Ans1BerNodeReader> root = der.GetHeader();
    // Nothing may follow the SEQUENCE, and it holds r and s alone.
    if (!der.IsDataOK() || !root->IsUniversal(Ans1BerNodeReader::TagSequence) || !root->IsConstructed()
        || !root->IsDerHeader() || root->GetTotalLength() != quint64(signature.size())
        || root->GetChildren().size() != 2)
        return QByteArray();
    const QByteArray r = SignatureNumber(root->GetChildren().at(0));
    const QByteArray s = SignatureNumber(root->GetChildren().at(1));
    // For example, an r of 33 octets with a 00 sign octet and an s of 31 octets give 32 + 32 = 64
    // octets.
    return r.isEmpty() || s.isEmpty() ? QByteArray() : r + s;
}

bool VerifySm2Signature(const QByteArray& key, const QByteArray& message,
                        const QByteArray& signature)
{
    // A signature that AdjustSignValue refuses reaches SM2Verify as empty bytes.
    return SM2Verify(sm3_OFD(key, message), AdjustSignValue(signature), key);
}

QDateTime ToDateTime(const QString& text)
{
    // Every form is parsed by SealTimeFromText; text it does not read gives an invalid time.
    return SealTimeFromText(text);
}
