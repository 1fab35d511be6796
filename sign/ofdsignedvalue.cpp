#include "ofdsignedvalue.h"

#include "common/qthelper.h"
#include "sign/asn1object.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm2.h"
#include "sign/sm3.h"

#include <openssl/bn.h>
#include <openssl/ecdsa.h>

namespace {

bool IsPrimitive(const QSharedPointer<Ans1BerNodeReader>& node, int tag)
{
    return node->IsUniversal(tag) && !node->IsConstructed();
}

bool IsEncodedAs(const ECDSA_SIG* sig, const QByteArray& der)
{
    unsigned char* encoded = nullptr;
    const int length = i2d_ECDSA_SIG(sig, &encoded);
    const bool same = length == der.size() && memcmp(encoded, der.constData(), size_t(length)) == 0;
    OPENSSL_free(encoded);
    return same;
}

} // namespace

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
const QString OfdSignItemId_2020::Cert = QStringLiteral("0.0*1.1");
const QString OfdSignItemId_2020::SignatureAlgorithm = QStringLiteral("0.0*1.2");
const QString OfdSignItemId_2020::SignData = QStringLiteral("0.0*1.3");

void OfdSignedValue::ParseData(const QByteArray& data)
{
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
    toSignData = fields.toSign->GetDataTotal();
    if (!readVersion())
        return false;
    sealData = fields.sealData->GetDataTotal();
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
    dataHashOk = QString::fromLatin1(dataHash.toBase64()) == originDocDataHash;
    return dataHashOk;
}

bool OfdSignedValue::readCert()
{
    const QSharedPointer<Asn1Object_OctetString> value =
        Asn1Object::CreateTyped<Asn1Object_OctetString>(fields.cert);
    return value && certificate.ParseData(value->ToByteArray());
}

bool OfdSignedValue::readAlgorithm()
{
    const QSharedPointer<Asn1Object_ObjectIdentifier> value =
        Asn1Object::CreateTyped<Asn1Object_ObjectIdentifier>(fields.signatureAlgorithm);
    if (!value)
        return false;
    signatureAlgorithm = value->ToString();
    otherAlgorithm = signatureAlgorithm != SignatureParamDefine::OID_SM2;
    return true;
}

bool OfdSignedValue::readSignature()
{
    // Unused bits would leave the signature no whole number of octets.
    const QByteArray value = fields.signData->GetValuePart();
    if (!IsPrimitive(fields.signData, Ans1BerNodeReader::TagBitString) || value.size() < 2 || value.at(0) != 0)
        return false;
    signData = value.mid(1);
    return true;
}

bool OfdSignedValue::isExactEnvelope() const
{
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
    // Another algorithm is not checked as if it were SM2.
    return !otherAlgorithm && isExactEnvelope()
           && VerifySm2Signature(certificate.GetPublicKey(), toSignData, signData);
}

QByteArray OfdSignedValue::GetCertData() const
{
    const QSharedPointer<Asn1Object_OctetString> value =
        Asn1Object::CreateTyped<Asn1Object_OctetString>(fields.cert);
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
    if (signature.size() == 64)
        return signature;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(signature.constData());
    const unsigned char* const end = p + signature.size();
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, long(signature.size()));
    QByteArray rs;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    if (sig)
        ECDSA_SIG_get0(sig, &r, &s);
    // The decoder refuses negative and needlessly long integers, but takes
    // a length in the long form where the short one would do: only DER
    // encodes back to the same octets. Nothing may follow the signature.
    if (sig && p == end && BN_num_bytes(r) <= 32 && BN_num_bytes(s) <= 32 && IsEncodedAs(sig, signature)) {
        rs.resize(64);
        unsigned char* out = reinterpret_cast<unsigned char*>(rs.data());
        BN_bn2binpad(r, out, 32);
        BN_bn2binpad(s, out + 32, 32);
    }
    ECDSA_SIG_free(sig);
    return rs;
}

bool VerifySm2Signature(const QByteArray& key, const QByteArray& message,
                        const QByteArray& signature)
{
    return SM2Verify(sm3_OFD(key, message), AdjustSignValue(signature), key);
}

QDateTime ToDateTime(const QString& text)
{
    return SealTimeFromText(text);
}
