#include "ofdx509certificate.h"

#include <QStringList>

#include <openssl/objects.h>
#include <openssl/x509.h>

bool OfdX509Certificate::ParseData(const QByteArray& data)
{
    certificate.reset();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.constData());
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
        const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        if (length < 0)
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
        OPENSSL_free(utf8);
        if (text.isEmpty())
            continue;
        if (OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)) == NID_commonName)
            commonName = text;
        values << text;
    }
    return commonName.isEmpty() ? values.join(QStringLiteral(", ")) : commonName;
}
