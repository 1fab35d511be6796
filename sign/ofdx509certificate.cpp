/*
 * Wraps OpenSSL's X509 object to read the certificates of seals and signers. ParseData fills a
 * shared pointer that frees the X509 through X509_free when the last copy goes. Each other member
 * method reads through that pointer and gives an empty, false or unsupported result when it is
 * null. VerifySignature and AlgorithmName both turn a dotted OID into an OpenSSL NID, refusing
 * names, before looking the algorithm up.
 */
#include "ofdx509certificate.h"

#include <QStringList>

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

bool OfdX509Certificate::ParseData(const QByteArray& data)
{
    // A failed parse leaves the object empty rather than holding the previous certificate.
    certificate.reset();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.constData());
    // d2i_X509 reads one certificate and ignores any bytes after it, so trailing data does not
    // fail the parse; an empty array is refused before the call.
    X509* parsed = data.isEmpty() ? nullptr : d2i_X509(nullptr, &p, long(data.size()));
    if (!parsed)
        return false;
    certificate.reset(parsed, X509_free);
    return true;
}

QByteArray OfdX509Certificate::GetPublicKey() const
{
    const ASN1_BIT_STRING* key = certificate ? X509_get0_pubkey_bitstr(certificate.get()) : nullptr;
    if (!key)
        return QByteArray();
    // Only the key bits of subjectPublicKeyInfo are returned, without the algorithm identifier.
    return QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(key)), ASN1_STRING_length(key));
}

QString OfdX509Certificate::GetSubjectName() const
{
    const X509_NAME* subject = certificate ? X509_get_subject_name(certificate.get()) : nullptr;
    if (!subject)
        return QString();
    QString commonName;
    QStringList values;
    for (int i = 0; i < X509_NAME_entry_count(subject); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
        unsigned char* utf8 = nullptr;
        // Each value is converted to UTF-8 whatever its ASN.1 string type; a value that cannot be
        // converted gives a negative length and is skipped.
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        if (length < 0)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
        OPENSSL_free(utf8);
        if (text.isEmpty())
            continue;
        // A later common name overwrites an earlier one, e.g. subject C=CN, O=Org, CN=A gives "A",
        // while C=CN, O=Org gives "CN, Org".
        if (OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)) == NID_commonName)
            commonName = text;
        values << text;
    }
    return commonName.isEmpty() ? values.join(QStringLiteral(", ")) : commonName;
}

bool OfdX509Certificate::IsSm2Key() const
{
    if (!certificate)
        return false;
    EVP_PKEY* key = X509_get0_pubkey(certificate.get());
    if (!key || EVP_PKEY_is_a(key, "SM2"))
        return true;
    char group[64] = {0};
    size_t length = 0;
    // An EC key is accepted too when its group name maps to NID_sm2, which covers keys typed as
    // generic EC but set on the SM2 curve.
    return EVP_PKEY_is_a(key, "EC")
           && EVP_PKEY_get_group_name(key, group, sizeof(group), &length) == 1
           && OBJ_txt2nid(group) == NID_sm2;
}

OfdX509Certificate::SignatureCheck OfdX509Certificate::VerifySignature(
    const QString& algorithmOid, const QByteArray& message, const QByteArray& signature) const
{
    EVP_PKEY* key = certificate ? X509_get0_pubkey(certificate.get()) : nullptr;
    // The dotted form only: a name written in its place is not an algorithm.
    ASN1_OBJECT* object = OBJ_txt2obj(algorithmOid.toLatin1().constData(), 1);
    const int algorithm = object ? OBJ_obj2nid(object) : NID_undef;
    ASN1_OBJECT_free(object);
    int digestNid = NID_undef;
    int keyNid = NID_undef;
    // OBJ_find_sigid_algs splits a signature algorithm such as sha256WithRSAEncryption into its
    // digest NID (sha256) and key NID (rsaEncryption); an OID naming only a digest or only a key
    // is not found and counts as unsupported.
    if (!key || algorithm == NID_undef || !OBJ_find_sigid_algs(algorithm, &digestNid, &keyNid))
        return SignatureUnsupported;
    // Algorithms that carry their parameters elsewhere (RSA-PSS) or hash
    // inside (EdDSA) name no digest here.
    const EVP_MD* digest = digestNid == NID_undef ? nullptr : EVP_get_digestbynid(digestNid);
    if (!digest)
        return SignatureUnsupported;
    // Unsupported stays when the context cannot be made or the key does not suit the digest; only
    // a completed check gives valid or invalid.
    SignatureCheck result = SignatureUnsupported;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestVerifyInit(context, nullptr, digest, nullptr, key) == 1) {
        const int verified = EVP_DigestVerify(
            context, reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
            reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        // Only a return of 1 is a match; 0 and negative returns, such as for a malformed
        // signature, all count as invalid.
        result = verified == 1 ? SignatureValid : SignatureInvalid;
    }
    EVP_MD_CTX_free(context);
    return result;
}

QString OfdX509Certificate::AlgorithmName(const QString& oid)
{
    ASN1_OBJECT* object = OBJ_txt2obj(oid.toLatin1().constData(), 1);
    const int nid = object ? OBJ_obj2nid(object) : NID_undef;
    ASN1_OBJECT_free(object);
    const char* name = nid == NID_undef ? nullptr : OBJ_nid2ln(nid);
    return name ? QString::fromLatin1(name) : oid;
}
