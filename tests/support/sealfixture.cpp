/*
 * Builds electronic seals and signed OFD packages in memory for the signature tests.
 * SealFixtureKey owns a freshly generated OpenSSL key, SM2 or RSA, with a self-signed certificate,
 * and signs with it. Package gives the entries of a minimal OFD. AddSignature hashes chosen
 * entries into a Signature.xml, signs it through SignedValue, and rewrites the signature list;
 * SignedValue nests a Seal in ToSign and wraps the signature with Wrap. Options choose standard 1
 * or the other seal layout, DER or raw signatures, digests and algorithm OIDs.
 */
#include "sealfixture.h"

#include "derbuilder.h"
#include "ofd/render/qtimagehelper.h"
#include "ofdfixture.h"
#include "zipbuilder.h"

#include <QImage>
#include <QPainter>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>


namespace {

// The default for both the seal maker's and the signer's algorithm element when options leave
// theirs empty.
const char* const OidSm2WithSm3 = "1.2.156.10197.1.501";

// The signed value's algorithm element.
QByteArray SignatureAlgorithm(const SealFixtureOptions& options)
{
    return DerBuilder::Oid(options.signatureAlgorithm.isEmpty() ? QString::fromLatin1(OidSm2WithSm3)
                                                                : options.signatureAlgorithm);
}

// Sixteen bytes passed as the SM2 identity in every signature made through newSignContext,
// certificate signatures included.
const char* const DefaultId = "1234567812345678";

// An SM3-with-SM2 signing context with the default identity (OpenSSL's own
// default identity is empty).
EVP_MD_CTX* newSignContext(EVP_PKEY* key)
{
    // The identity is set on the key context that EVP_DigestSignInit creates, so it must come
    // after init. A failure at either step frees ctx and returns null.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr; // owned by ctx
    if (!ctx || EVP_DigestSignInit(ctx, &pctx, EVP_sm3(), nullptr, key) <= 0
        || EVP_PKEY_CTX_set1_id(pctx, DefaultId, 16) <= 0) {
        EVP_MD_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// Returns a self-signed DER certificate for key, or empty when creation or signing fails. Subject
// and issuer are the same CN, the serial is 1, and it is valid from now for 10 x 365 days. Only
// version 3 adds a critical digitalSignature key usage.
QByteArray makeCertificate(EVP_PKEY* key, int version, bool rsa = false)
{
    X509* cert = X509_new();
    if (!cert)
        return QByteArray();
    // X509 stores the version zero-based: 2 means v3, and 0 means v1 for any other requested
    // version.
    X509_set_version(cert, version == 3 ? 2 : 0);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("tavro test seal"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    if (version == 3) {
        X509_EXTENSION* usage =
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_key_usage, "critical,digitalSignature");
        if (usage) {
            X509_add_ext(cert, usage, -1);
            X509_EXTENSION_free(usage);
        }
    }
    QByteArray der;
    EVP_MD_CTX* ctx = nullptr;
    // An RSA key signs with SHA-256 and no identity. An SM2 key goes through newSignContext, so
    // the certificate is signed with SM3 under the default identity.
    if (rsa) {
        ctx = EVP_MD_CTX_new();
        if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) <= 0) {
            EVP_MD_CTX_free(ctx);
            ctx = nullptr;
        }
    } else {
        ctx = newSignContext(key);
    }
    if (ctx && X509_sign_ctx(cert, ctx) > 0) {
        unsigned char* out = nullptr;
        const int length = i2d_X509(cert, &out);
        if (length > 0)
            der = QByteArray(reinterpret_cast<const char*>(out), length);
        OPENSSL_free(out);
    }
    EVP_MD_CTX_free(ctx);
    X509_free(cert);
    return der;
}

} // namespace

// If key generation fails, key is null and the certificate stays empty, so SignDer, SignWithDigest
// and PublicKey return empty.
SealFixtureKey::SealFixtureKey(int certVersion)
{
    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    if (key)
        certificate = makeCertificate(key, certVersion);
}

// Rsa gives a 2048-bit RSA key; any other kind gives SM2. In both cases the certificate is v3.
SealFixtureKey::SealFixtureKey(Kind kind)
{
    if (kind == Rsa)
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    else
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    if (key)
        certificate = makeCertificate(key, 3, kind == Rsa);
}

// Signs with a digest chosen by name and no SM2 identity. The first EVP_DigestSign, with a null
// buffer, only reports the maximum length; the second fills the buffer, which is then cut to the
// real length. An unknown name, a missing key or any failure gives empty.
QByteArray SealFixtureKey::SignWithDigest(const QByteArray& message, const char* digest) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const EVP_MD* md = EVP_get_digestbyname(digest);
    QByteArray signature;
    size_t length = 0;
    if (ctx && md && key && EVP_DigestSignInit(ctx, nullptr, md, nullptr, key) == 1
        && EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size()))
               == 1) {
        signature.resize(int(length));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            == 1)
            signature.resize(int(length));
        else
            signature.clear();
    }
    EVP_MD_CTX_free(ctx);
    return signature;
}

SealFixtureKey::~SealFixtureKey()
{
    EVP_PKEY_free(key);
}

QByteArray SealFixtureKey::PublicKey() const
{
    // 65 bytes hold an uncompressed point on a 256-bit curve: one format byte and two 32-byte
    // coordinates. A value that cannot be read into it gives empty.
    unsigned char point[65];
    size_t length = 0;
    if (!key
        || EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof(point),
                                           &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(point), int(length));
}

QByteArray SealFixtureKey::SignDer(const QByteArray& message) const
{
    EVP_MD_CTX* ctx = key ? newSignContext(key) : nullptr;
    if (!ctx)
        return QByteArray();
    // An SM2 DER signature, a sequence of two integers of up to 33 bytes each, is at most 72
    // bytes, so 128 suffices; the buffer is cut to the written length.
    QByteArray signature(128, '\0');
    size_t length = size_t(signature.size());
    const bool ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()),
                                   &length,
                                   reinterpret_cast<const unsigned char*>(message.constData()),
                                   size_t(message.size()))
                    == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    signature.resize(int(length));
    return signature;
}

QByteArray SealFixtureKey::SignRaw(const QByteArray& message) const
{
    return DerToRaw(SignDer(message));
}

// Turns a DER sequence of r and s into 64 raw bytes, each half left-padded to 32: an r of 31
// significant bytes gets one leading zero. Input that does not parse gives empty, so SignRaw is
// empty whenever SignDer is.
QByteArray SealFixtureKey::DerToRaw(const QByteArray& der)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, der.size());
    if (!sig)
        return QByteArray();
    QByteArray raw(64, '\0');
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(sig, &r, &s);
    BN_bn2binpad(r, reinterpret_cast<unsigned char*>(raw.data()), 32);
    BN_bn2binpad(s, reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
    ECDSA_SIG_free(sig);
    return raw;
}

const char* const SealFixture::SignatureXmlPath = "Doc_0/Signs/Sign_0/Signature.xml";
const char* const SealFixture::SignedValuePath = "Doc_0/Signs/Sign_0/SignedValue.dat";
const char* const SealFixture::LargeEntryPath = "Doc_0/Res/large.dat";

QByteArray SealFixture::Sm3(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sm3(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QMap<QString, QByteArray> SealFixture::SealOverInkPackage(const SealFixtureKey& key)
{
    // The page becomes a black bar 60 x 8 mm at (90, 66). The default stamp at 100 50 40 40 covers
    // x 100 to 140 and y 50 to 90, so the seal lies over part of the bar. Its white-ground picture
    // puts opaque pixels over that ink.
    QMap<QString, QByteArray> entries = Package(1);
    entries[QStringLiteral("Doc_0/Pages/Page_0/Content.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
        "<ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"90 66 60 8\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"0 0 0\"/>"
        "<ofd:AbbreviatedData>M 0 0 L 60 0 L 60 8 L 0 8 C</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>\n";
    SealFixtureSealOptions sealOptions;
    sealOptions.picture = WhiteGroundPicture();
    SealFixtureOptions options;
    options.seal = Seal(sealOptions, key);
    AddSignature(entries, key, {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"}, options);
    return entries;
}

// bytes is taken by value, so the caller's array is unchanged. Only the first occurrence is
// replaced, and an absent from gives an empty array, not the input.
QByteArray SealFixture::ChangedOnce(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    const int at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, from.size(), to);
}

QString SealFixture::Sm3Base64(const QByteArray& data)
{
    return QString::fromLatin1(Sm3(data).toBase64());
}

// A transparent 40 x 40 picture with a red ring, used by Seal when the options give no picture.
QByteArray SealFixture::PngPicture()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(220, 0, 0), 3));
    painter.drawEllipse(QRect(2, 2, 36, 36));
    painter.end();
    return QtImageHelper::ImageToBuffer(image);
}

// RGB32 has no alpha, so the whole 120 x 120 square, not just the ring, is opaque.
QByteArray SealFixture::WhiteGroundPicture()
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 0, 0), 8));
    painter.drawEllipse(QRectF(6, 6, 108, 108));
    painter.end();
    return QtImageHelper::ImageToBuffer(image);
}

// A zipped one-page OFD used as a seal picture. The page's PhysicalBox is widthMM by heightMM, and
// its single layer holds layerInner, such as OfdPictureBox output.
QByteArray SealFixture::OfdPicture(const QString& layerInner, double widthMM, double heightMM)
{
    return ZipBuilder::ZipMap(OfdFixture::Package(
        {QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Content><ofd:Layer ID=\"1\">%3</ofd:Layer></ofd:Content>")
             .arg(widthMM)
             .arg(heightMM)
             .arg(layerInner)}));
}

// A filled, unstroked rectangle in millimetres whose path starts at the boundary's origin.
// QRectF(10, 20, 30, 5) gives Boundary "10 20 30 5" and path M 0 0 L 30 0 L 30 5 L 0 5 C. Channels
// are written as 0 to 255 integers.
QString SealFixture::OfdPictureBox(int id, const QRectF& mm, const QColor& color)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%6 %7 %8\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C</ofd:AbbreviatedData>"
                          "</ofd:PathObject>")
        .arg(id)
        .arg(mm.x())
        .arg(mm.y())
        .arg(mm.width())
        .arg(mm.height())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

QByteArray SealFixture::Seal(int standard, const SealFixtureKey& key)
{
    SealFixtureSealOptions options;
    options.standard = standard;
    return Seal(options, key);
}

// Builds a DER seal. Standard 1 selects the v2014 layout: header version 1 and UTCTime dates. Any
// other value gives header version 4, GeneralizedTime dates and a certificate-list type. sealInfo
// holds header, seal ID, property and picture; the maker signs it, and the seal pairs it with the
// maker's certificate, algorithm and signature.
QByteArray SealFixture::Seal(const SealFixtureSealOptions& options, const SealFixtureKey& maker)
{
    typedef DerBuilder D;
    const bool v2014 = options.standard == 1;
    const QByteArray cert = D::OctetString(maker.Certificate());
    const QByteArray header =
        D::Sequence({D::Ia5String("ES"), D::Integer(v2014 ? 1 : 4), D::Ia5String("tavro-test")});
    // Without signerCerts, the seal lists the maker's own certificate.
    const QList<QByteArray> signers = options.signerCerts.isEmpty()
        ? QList<QByteArray>{maker.Certificate()}
        : options.signerCerts;
    QList<QByteArray> listed;
    for (const QByteArray& signer : signers) {
        // An empty digestMethod lists whole certificates. Otherwise each entry is the method name
        // plus a certificate digest: SM3 only for "sm3" in any case or the SM3 OID string, and 32
        // zero bytes for any other method.
        if (options.digestMethod.isEmpty()) {
            listed << D::OctetString(signer);
        } else {
            const bool sm3 = options.digestMethod.compare("sm3", Qt::CaseInsensitive) == 0
                             || options.digestMethod == "1.2.156.10197.1.401";
            // PrintableString method name.
            listed << D::Sequence({D::Tlv(0x13, options.digestMethod.toLatin1()),
                                   D::OctetString(sm3 ? Sm3(signer) : QByteArray(32, '\0'))});
        }
    }
    QByteArray property;
    if (v2014) {
        // validStart fills both of the first two date fields, and validEnd the last.
        property = D::Sequence({D::Integer(1), D::Utf8String(QStringLiteral("测试专用章")),
                                D::Sequence(listed), D::UtcTime(options.validStart),
                                D::UtcTime(options.validStart), D::UtcTime(options.validEnd)});
    } else {
        // A non-zero certListType wins; otherwise the type is 1 for whole certificates and 2 for
        // digests, matching how listed was built.
        property = D::Sequence({D::Integer(1), D::Utf8String(QStringLiteral("测试专用章")),
                                D::Integer(options.certListType != 0 ? options.certListType
                                                                     : options.digestMethod.isEmpty() ? 1 : 2),
                                D::Sequence(listed), D::GeneralizedTime(options.validStart),
                                D::GeneralizedTime(options.validStart),
                                D::GeneralizedTime(options.validEnd)});
    }
    const QByteArray pictureBytes = options.picture.isEmpty() ? PngPicture() : options.picture;
    const QByteArray picture =
        D::Sequence({D::Ia5String(options.pictureType), D::OctetString(pictureBytes),
                     D::Integer(40), D::Integer(40)});
    const QByteArray sealInfo =
        D::Sequence({header, D::Ia5String("tavro-test-seal-0001"), property, picture});
    const QByteArray algorithm =
        D::Oid(options.makerAlgorithm.isEmpty() ? QString::fromLatin1(OidSm2WithSm3) : options.makerAlgorithm);
    // UsualForm resolves by standard: v2014 signs the sequence of info, certificate and algorithm,
    // and the other layout signs the info alone. An explicit form is used as given.
    SealFixtureSealOptions::MakerSignature form = options.makerSignature;
    if (form == SealFixtureSealOptions::UsualForm)
        form = v2014 ? SealFixtureSealOptions::InfoCertAlgorithm : SealFixtureSealOptions::InfoOnly;
    const QByteArray signedPart = form == SealFixtureSealOptions::InfoOnly
                                      ? sealInfo
                                      : D::Sequence({sealInfo, cert, algorithm});
    // With makerDigest set, the maker signs through SignWithDigest, with no SM2 identity;
    // otherwise SignDer uses SM3 with the default identity.
    const QByteArray makerSignature =
        D::BitString(options.makerDigest.isEmpty() ? maker.SignDer(signedPart)
                                                   : maker.SignWithDigest(signedPart, options.makerDigest.constData()));
    // v2014 nests certificate, algorithm and signature in an inner sequence after the info; the
    // other layout lists them flat beside it.
    if (v2014)
        return D::Sequence({sealInfo, D::Sequence({cert, algorithm, makerSignature})});
    return D::Sequence({sealInfo, cert, algorithm, makerSignature});
}

// Builds the part the signer signs. The seal defaults to Seal(options.standard, key), so one key
// is both maker and signer. The data hash is the SM3 of the exact Signature.xml bytes, and the
// property is SignatureXmlPath with a leading slash.
QByteArray SealFixture::ToSign(const SealFixtureKey& key, const QByteArray& signatureXml,
                               const SealFixtureOptions& options)
{
    typedef DerBuilder D;
    const QByteArray seal = options.seal.isEmpty() ? Seal(options.standard, key) : options.seal;
    const QByteArray dataHash = D::BitString(Sm3(signatureXml));
    const QByteArray propertyInfo = D::Ia5String(QLatin1Char('/') + SignatureXmlPath);
    if (options.standard == 1) {
        // Standard 1 stores the time as text in a bit string: 2020-01-02 03:04:05 UTC becomes
        // "200102030405Z". timeText, when given, is used verbatim. Certificate and algorithm sit
        // inside this part.
        const QString text = options.timeText.isEmpty()
                                 ? options.signTime.toUTC().toString("yyMMddhhmmss") + "Z"
                                 : options.timeText;
        return D::Sequence({D::Integer(1), seal, D::BitString(text.toUtf8()), dataHash,
                            propertyInfo, D::OctetString(key.Certificate()), SignatureAlgorithm(options)});
    }
    // The other standard uses version 4 and a GeneralizedTime; Wrap adds its certificate and
    // algorithm outside the signed part.
    return D::Sequence({D::Integer(4), seal, D::GeneralizedTime(options.signTime), dataHash,
                        propertyInfo});
}

QByteArray SealFixture::Wrap(const SealFixtureKey& key, const QByteArray& toSign,
                             const QByteArray& signature, const SealFixtureOptions& options)
{
    typedef DerBuilder D;
    // Standard 1 already holds certificate and algorithm inside toSign, so only the signature is
    // appended.
    if (options.standard == 1)
        return D::Sequence({toSign, D::BitString(signature)});
    QList<QByteArray> elements = {toSign, D::OctetString(key.Certificate()), SignatureAlgorithm(options),
                                  D::BitString(signature)};
    // The time stamp is a context [0] element of 16 filler bytes, not a real token.
    if (options.timeStamp)
        elements << D::Context(0, {D::BitString(QByteArray(16, '\x5A'))});
    return D::Sequence(elements);
}

QByteArray SealFixture::SignedValue(const SealFixtureKey& key, const QByteArray& signatureXml,
                                    const SealFixtureOptions& options)
{
    // bare skips the seal structure: the value is only a DER SM3-with-SM2 signature of the XML.
    if (options.bare)
        return key.SignDer(signatureXml);
    const QByteArray toSign = ToSign(key, signatureXml, options);
    QByteArray signature;
    // A named digest is tried first, with no SM2 identity, then DER, then the 64-byte raw r and s
    // form.
    if (!options.signatureDigest.isEmpty())
        signature = key.SignWithDigest(toSign, options.signatureDigest.constData());
    else
        signature = options.derSignature ? key.SignDer(toSign) : key.SignRaw(toSign);
    return Wrap(key, toSign, signature, options);
}

// Builds options for a seal made by sealMaker that lists rsaSigner's certificate. The signed
// value's algorithm is set to this OID, and its signature is made with SHA1 through SignWithDigest
// by the key later passed to SignedValue.
SealFixtureOptions SealFixture::RsaSignerOptions(const SealFixtureKey& sealMaker, const SealFixtureKey& rsaSigner,
                                                 int standard)
{
    SealFixtureSealOptions seal;
    seal.standard = standard;
    seal.signerCerts = {rsaSigner.Certificate()};
    SealFixtureOptions options;
    options.standard = standard;
    options.seal = Seal(seal, sealMaker);
    options.signatureAlgorithm = QStringLiteral("1.2.840.113549.1.1.5");
    options.signatureDigest = "SHA1";
    return options;
}

QByteArray SealFixture::SignatureXml(const QMap<QString, QByteArray>& references,
                                     const QString& signedValuePath, int pageRef,
                                     const QString& stampAnnots)
{
    // Each path gets a leading slash, and its CheckValue is the Base64 SM3 of the entry's bytes;
    // QMap yields them sorted by path.
    QList<QPair<QString, QString> > named;
    for (auto it = references.constBegin(); it != references.constEnd(); ++it)
        named.append({QLatin1Char('/') + it.key(), Sm3Base64(it.value())});
    return SignatureXml(named, signedValuePath, pageRef, stampAnnots);
}

QByteArray SealFixture::SignatureXml(const QList<QPair<QString, QString> >& references,
                                     const QString& signedValuePath, int pageRef,
                                     const QString& stampAnnots)
{
    // Provider, method, date and check method are fixed, so the XML varies only with references,
    // paths and annotations.
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo>"
        "<ofd:Provider ProviderName=\"tavro-test\" Version=\"1.0\" Company=\"tavro\"/>"
        "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>"
        "<ofd:SignatureDateTime>20200102030405Z</ofd:SignatureDateTime>"
        "<ofd:References CheckMethod=\"1.2.156.10197.1.401\">";
    for (const QPair<QString, QString>& reference : references) {
        xml += "<ofd:Reference FileRef=\"" + reference.first.toUtf8() + "\"><ofd:CheckValue>"
               + reference.second.toLatin1() + "</ofd:CheckValue></ofd:Reference>";
    }
    xml += "</ofd:References>";
    // Without stampAnnots, one StampAnnot with ID 1 goes on pageRef at 100 50 40 40. Given text is
    // inserted verbatim as elements.
    if (stampAnnots.isEmpty())
        xml += "<ofd:StampAnnot ID=\"1\" PageRef=\"" + QByteArray::number(pageRef)
               + "\" Boundary=\"100 50 40 40\"/>";
    else
        xml += stampAnnots.toUtf8();
    xml += "</ofd:SignedInfo><ofd:SignedValue>/" + signedValuePath.toUtf8()
           + "</ofd:SignedValue></ofd:Signature>\n";
    return xml;
}

QMap<QString, QByteArray> SealFixture::Package(int pageCount)
{
    QMap<QString, QByteArray> entries;
    // DocID and the Signatures path are fixed; AddSignature later writes the list at
    // Doc_0/Signs/Signatures.xml.
    entries.insert(
        "OFD.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.1\" DocType=\"OFD\">"
        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>5a1c0e1b2b3d4c5e8f9a0b1c2d3e4f51</ofd:DocID>"
        "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
        "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody></ofd:OFD>\n");
    QByteArray pages;
    for (int i = 0; i < pageCount; ++i) {
        // Page IDs start at 1 while folders start at 0: page 0 gets ID 1 and BaseLoc
        // Pages/Page_0/Content.xml.
        pages += "<ofd:Page ID=\"" + QByteArray::number(i + 1) + "\" BaseLoc=\"Pages/Page_"
                 + QByteArray::number(i) + "/Content.xml\"/>";
        entries.insert(
            QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
            "<ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"20 20 100 50\">"
            "<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 50 L 0 50 C</ofd:AbbreviatedData>"
            "</ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>\n");
    }
    // Inserted after the loop, so its Pages list holds every page; the page area is A4, 210 by 297
    // mm.
    entries.insert("Doc_0/Document.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
                   "<ofd:MaxUnitID>3</ofd:MaxUnitID>"
                   "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                   "</ofd:CommonData><ofd:Pages>"
                       + pages + "</ofd:Pages></ofd:Document>\n");
    return entries;
}

QString SealFixture::AddSignature(QMap<QString, QByteArray>& entries, const SealFixtureKey& key,
                                  const QStringList& references, const SealFixtureOptions& options,
                                  int pageRef, const QString& documentFolder)
{
    // Finds the first free Sign_n folder. With Sign_0 present, count becomes 1 and the new
    // signature goes to Sign_1.
    int count = 0;
    while (entries.contains(QStringLiteral("%1/Signs/Sign_%2/Signature.xml").arg(documentFolder).arg(count)))
        ++count;
    const QString folder = QStringLiteral("%1/Signs/Sign_%2").arg(documentFolder).arg(count);
    QMap<QString, QByteArray> signedEntries;
    // Reference bytes are copied before the new entries are written. A path missing from entries
    // is hashed as an empty array.
    for (const QString& path : references)
        signedEntries.insert(path, entries.value(path));
    const QByteArray signatureXml =
        SignatureXml(signedEntries, folder + "/SignedValue.dat", pageRef, options.stampAnnots);
    entries.insert(folder + "/Signature.xml", signatureXml);
    entries.insert(folder + "/SignedValue.dat", SignedValue(key, signatureXml, options));

    // The list is rebuilt from scratch: Sign_0 to Sign_count, with IDs 1 to count + 1 and absolute
    // BaseLoc paths. The counting loop ensures every earlier folder exists.
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                      "<ofd:MaxSignId>"
                      + QByteArray::number(count + 1) + "</ofd:MaxSignId>";
    for (int i = 0; i <= count; ++i) {
        list += "<ofd:Signature ID=\"" + QByteArray::number(i + 1) + "\" BaseLoc=\"/" + documentFolder.toUtf8()
                + "/Signs/Sign_" + QByteArray::number(i) + "/Signature.xml\"/>";
    }
    entries.insert(documentFolder + "/Signs/Signatures.xml", list + "</ofd:Signatures>\n");
    return folder;
}

QMap<QString, QByteArray> SealFixture::SignedPackage(const SealFixtureKey& key,
                                                     const SealFixtureOptions& options)
{
    QMap<QString, QByteArray> entries = Package(1);
    // The signature covers the document's parts, not the signature list,
    // which changes whenever a signature is added.
    AddSignature(entries, key, {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"},
                 options);
    return entries;
}

QMap<QString, QByteArray> SealFixture::LargeEntryNamedOften(const SealFixtureKey& key, int bytes, int signatures,
                                                            int names, const QStringList& spellings)
{
    QMap<QString, QByteArray> entries = Package(1);
    // A zero-filled entry hashed once; every reference reuses that digest.
    const QByteArray large(bytes, '\0');
    entries.insert(LargeEntryPath, large);
    const QString digest = Sm3Base64(large);
    QList<QPair<QString, QString> > references;
    // References cycle through spellings: names 5 with two spellings gives first, second, first,
    // second, first. spellings must be non-empty when names is positive, since the index is taken
    // modulo its size.
    for (int i = 0; i < names; ++i)
        references.append({spellings.at(i % spellings.size()), digest});
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>"
                      + QByteArray::number(signatures) + "</ofd:MaxSignId>";
    // Here BaseLoc is relative to the Signs folder, as in "Sign_0/Signature.xml". Every signature
    // carries the same reference list and is signed with default options.
    for (int i = 0; i < signatures; ++i) {
        const QString folder = QStringLiteral("Doc_0/Signs/Sign_%1").arg(i);
        const QByteArray signatureXml = SignatureXml(references, folder + "/SignedValue.dat");
        entries.insert(folder + "/Signature.xml", signatureXml);
        entries.insert(folder + "/SignedValue.dat", SignedValue(key, signatureXml));
        list += "<ofd:Signature ID=\"" + QByteArray::number(i + 1) + "\" BaseLoc=\"Sign_" + QByteArray::number(i)
                + "/Signature.xml\"/>";
    }
    entries.insert("Doc_0/Signs/Signatures.xml", list + "</ofd:Signatures>\n");
    return entries;
}
