/*
 * Generates a set of files for the seal provider: two new SM2 keys, maker and signer, each with a
 * self-signed certificate and a PEM private key, and for each entry of Seals a PNG picture and a
 * DER seal signed by the maker that carries the signer certificate. Make runs these steps in order
 * and writes oes.conf last; it names the signer key and certificate, the SM3 digest of the PIN, an
 * optional sign_fault value and one line per seal. It returns that file's absolute path, or an
 * empty string with the reason in *error. Keys and configuration are readable by the owner only.
 */
#include "oesstandinmaker.h"
#include "oesder.h"

#include "common/writetarget.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

namespace {

// The 16-octet identity given to every SM2 signature here; a verifier must use the same identity
// for such a signature to hold.
const char* const SignerIdentity = "1234567812345678";
const char* const OidSm2WithSm3 = "1.2.156.10197.1.501";

// standard 1 selects the 2014 layout in SealData and any other value the 2020 one; the sizes are
// millimetres, used both for the picture and inside the seal, and round picks a ring with a star
// over a frame.
struct SealSpec
{
    const char* id;
    const char* name;
    int standard;
    int widthMM;
    int heightMM;
    bool round;
};

// Ids are plain ASCII, since they become file names and configuration text through fromLatin1 and
// toLatin1; names are UTF-8.
const SealSpec Seals[] = {
    {"tavro-2020-01", "tavro测试公章", 2, 40, 40, true},
    {"tavro-2014-01", "tavro测试专用章", 1, 42, 42, true},
    {"tavro-2020-02", "张三签名章", 2, 30, 15, false},
};

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string ToStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray ToQt(const std::string& bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

// Two calls of EVP_DigestSign: the first gives the largest length, the second the signature, which
// may be shorter and so is resized again. The SM3 digest and the identity are applied inside, so
// message is the whole data. Any failure gives an empty array, which SealData treats as failure.
// pctx belongs to ctx and goes with it.
QByteArray SignSm2(EVP_PKEY* key, const QByteArray& message)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    QByteArray signature;
    size_t length = 0;
    if (ctx && EVP_DigestSignInit(ctx, &pctx, EVP_sm3(), nullptr, key) > 0
        && EVP_PKEY_CTX_set1_id(pctx, SignerIdentity, 16) > 0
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

// A v3 certificate valid from a day before now for five years, with subject and issuer both
// CN=commonName and a critical key usage of digitalSignature, signed by key itself; returns its
// DER, or an empty array on failure.
QByteArray Certificate(EVP_PKEY* key, const QString& commonName, long serial)
{
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!cert)
        return QByteArray();
    X509_set_version(cert.get(), 2); // v3
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting a day back keeps it valid where clocks differ by less than a day.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 5L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                               -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-issued.
    X509_set_issuer_name(cert.get(), name);
    X509_EXTENSION* usage = X509V3_EXT_conf_nid(nullptr, nullptr, NID_key_usage, "critical,digitalSignature");
    if (usage) {
        X509_add_ext(cert.get(), usage, -1);
        X509_EXTENSION_free(usage);
    }
    // Self-signed with SM2 and SM3 under the default signer identity.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    QByteArray der;
    if (ctx && EVP_DigestSignInit(ctx, &pctx, EVP_sm3(), nullptr, key) > 0
        && EVP_PKEY_CTX_set1_id(pctx, SignerIdentity, 16) > 0 && X509_sign_ctx(cert.get(), ctx) > 0) {
        unsigned char* out = nullptr;
        const int length = i2d_X509(cert.get(), &out);
        if (length > 0)
            der = QByteArray(reinterpret_cast<const char*>(out), length);
        OPENSSL_free(out);
    }
    EVP_MD_CTX_free(ctx);
    return der;
}

QByteArray PrivateKeyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    // Written without a cipher or passphrase; the memory BIO owns data, so it is copied before
    // BIO_free.
    if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, int(length));
    }
    BIO_free(bio);
    return pem;
}

// A seal picture at 10 pixels a millimetre: red on white, which the
// previews and seal items make transparent.
QByteArray Picture(const SealSpec& spec)
{
    // E.g. a 40 by 40 mm seal gives 400 by 400 pixels.
    QImage image(spec.widthMM * 10, spec.heightMM * 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(220, 20, 30);
    // A 12-pixel inset keeps the 16-pixel pen, centred on the edge, inside the image.
    const QRectF area = QRectF(image.rect()).adjusted(12, 12, -12, -12);
    painter.setPen(QPen(red, 16));
    painter.setBrush(Qt::NoBrush);
    const QString name = QString::fromUtf8(spec.name);
    if (spec.round) {
        painter.drawEllipse(area);
        // A five-pointed star in the middle.
        QPainterPath star;
        const QPointF centre = area.center();
        const double outer = area.width() * 0.16;
        // Ten points alternate between outer and 0.4 times outer, 36 degrees apart, starting
        // straight up; for 40 mm the area is 376 pixels wide and outer about 60.
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? outer : outer * 0.4;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.fillPath(star, red);
    } else {
        painter.drawRect(area);
    }
    // Text needs the font database of a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QFont font = painter.font();
        // A round seal gets 11 percent of the area height, about 41 pixels at 40 mm; a rectangle
        // 40 percent, 50 pixels for the 126-pixel area of 15 mm.
        font.setPixelSize(spec.round ? int(area.height() * 0.11) : int(area.height() * 0.4));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(red);
        // On a round seal the name sits in a band from 68 to 84 percent of the height, below the
        // star.
        const QRectF textBox = spec.round ? QRectF(area.left(), area.top() + area.height() * 0.68, area.width(),
                                                   area.height() * 0.16)
                                          : area;
        painter.drawText(textBox, Qt::AlignCenter, name);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The seal: SES_SealInfo signed by the maker, listing the signer.
QByteArray SealData(const SealSpec& spec, EVP_PKEY* maker, const QByteArray& makerCert,
                    const QByteArray& signerCert, const QByteArray& picture, std::time_t now)
{
    using namespace oesder;
    // The 2014 layout uses UTCTime and header version 1; the 2020 layout uses GeneralizedTime and
    // version 4.
    const bool v2014 = spec.standard == 1;
    // The seal is valid over the same span as the certificates, a day back to five years ahead,
    // and time(now) records when it was made.
    const std::time_t start = now - 24 * 3600;
    const std::time_t end = now + 5L * 365 * 24 * 3600;
    auto time = [v2014](std::time_t t) { return v2014 ? Utc(t) : Generalized(t); };
    const std::string header = Seq({Tlv(Ia5String, "ES"), Int(v2014 ? 1 : 4), Tlv(Ia5String, "tavro")});
    const std::string certs = Seq({Tlv(OctetString, ToStd(signerCert))});
    const std::string name = Tlv(Utf8String, spec.name);
    // Only the 2020 property carries an extra INTEGER 1 after the name.
    const std::string property = v2014
                                     ? Seq({Int(1), name, certs, time(now), time(start), time(end)})
                                     : Seq({Int(1), name, Int(1), certs, time(now), time(start), time(end)});
    // Picture type, PNG data, then width and height in millimetres.
    const std::string pictureInfo = Seq({Tlv(Ia5String, "PNG"), Tlv(OctetString, ToStd(picture)),
                                         Int(spec.widthMM), Int(spec.heightMM)});
    const std::string sealInfo = Seq({header, Tlv(Ia5String, spec.id), property, pictureInfo});
    const std::string cert = Tlv(OctetString, ToStd(makerCert));
    const std::string algorithm = Oid(OidSm2WithSm3);
    // Makers of GM/T 0031-2014 seals sign the information with their
    // certificate and algorithm, those of GB/T 38540-2020 the information.
    const std::string signedPart = v2014 ? Seq({sealInfo, cert, algorithm}) : sealInfo;
    const QByteArray signature = SignSm2(maker, ToQt(signedPart));
    // An empty result tells Make that the seal could not be made.
    if (signature.isEmpty())
        return QByteArray();
    // In the 2014 form certificate, algorithm and signature are wrapped in their own SEQUENCE
    // after sealInfo; in the 2020 form they follow sealInfo directly.
    if (v2014)
        return ToQt(Seq({sealInfo, Seq({cert, algorithm, Bits(ToStd(signature))})}));
    return ToQt(Seq({sealInfo, cert, algorithm, Bits(ToStd(signature))}));
}

QString Sm3Hex(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sm3(), nullptr) != 1)
        return QString();
    // Lower-case hex, 64 characters for SM3's 32 octets; empty when hashing fails.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

bool Write(const QString& path, const QByteArray& bytes, bool secret)
{
    // A device or a pipe of that name stays as it is.
    if (WriteTargetAt(path) != WriteTarget::FileOrNothing)
        return false;
    // QSaveFile writes a temporary file and renames it on commit; permissions are set before any
    // byte is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // After a short write commit is skipped, and QSaveFile drops the temporary file, leaving the
    // old file as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}

QString Fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return QString();
}

} // namespace

QStringList OesStandInMaker::SignFaults()
{
    // The only values Make accepts for signFault, written as sign_fault.
    return {QStringLiteral("fail"), QStringLiteral("zero_length"), QStringLiteral("over_length")};
}

QStringList OesStandInMaker::SealIds()
{
    // In the order of Seals, so SealIds and SealStandards line up index by index.
    QStringList ids;
    for (const SealSpec& spec : Seals)
        ids << QString::fromLatin1(spec.id);
    return ids;
}

QList<int> OesStandInMaker::SealStandards()
{
    QList<int> standards;
    for (const SealSpec& spec : Seals)
        standards << spec.standard;
    return standards;
}

QString OesStandInMaker::Make(const QString& folder, const QString& pin, const QString& signFault,
                              QString* error)
{
    if (pin.isEmpty())
        return Fail(error, QStringLiteral("an empty PIN"));
    // An empty signFault means none and writes no sign_fault line.
    if (!signFault.isEmpty() && !SignFaults().contains(signFault))
        return Fail(error, QStringLiteral("unknown sign fault: %1").arg(signFault));
    QDir dir(folder);
    // Makes the folder and missing parents; succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return Fail(error, QStringLiteral("cannot make %1").arg(folder));
    const Key maker(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"), EVP_PKEY_free);
    const Key signer(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"), EVP_PKEY_free);
    if (!maker || !signer)
        return Fail(error, QStringLiteral("no SM2 key generation"));
    const QByteArray makerCert = Certificate(maker.get(), QStringLiteral("tavro 测试制章机构"), 1);
    const QByteArray signerCert = Certificate(signer.get(), QStringLiteral("tavro 测试签章人"), 2);
    if (makerCert.isEmpty() || signerCert.isEmpty())
        return Fail(error, QStringLiteral("no certificate"));
    // A failure here leaves the files written before it in place.
    if (!Write(dir.filePath(QStringLiteral("maker_key.pem")), PrivateKeyPem(maker.get()), true)
        || !Write(dir.filePath(QStringLiteral("signer_key.pem")), PrivateKeyPem(signer.get()), true)
        || !Write(dir.filePath(QStringLiteral("maker.cer")), makerCert, false)
        || !Write(dir.filePath(QStringLiteral("signer.cer")), signerCert, false))
        return Fail(error, QStringLiteral("cannot write the keys into %1").arg(folder));

    // One time for every seal, so all share the same validity.
    const std::time_t now = std::time(nullptr);
    QByteArray config = "# seal library stand-in, made by tavro-make-oes\n"
                        "signer_key=signer_key.pem\nsigner_cert=signer.cer\n";
    // Only the SM3 digest of the PIN's UTF-8 octets is stored.
    config += "pin_sm3=" + Sm3Hex(pin.toUtf8()).toLatin1() + '\n';
    if (!signFault.isEmpty())
        config += "sign_fault=" + signFault.toLatin1() + '\n';
    for (const SealSpec& spec : Seals) {
        const QByteArray picture = Picture(spec);
        const QByteArray seal = SealData(spec, maker.get(), makerCert, signerCert, picture, now);
        const QString file = QString::fromLatin1(spec.id) + QStringLiteral(".esl");
        if (seal.isEmpty() || !Write(dir.filePath(file), seal, false)
            || !Write(dir.filePath(QString::fromLatin1(spec.id) + QStringLiteral(".png")), picture, false))
            return Fail(error, QStringLiteral("cannot make the seal %1").arg(QString::fromLatin1(spec.id)));
        // Fields are id, file name and name, separated by tabs; the name stays UTF-8.
        config += QByteArray("seal=") + spec.id + '\t' + file.toLatin1() + '\t' + spec.name + '\n';
    }
    const QString path = dir.filePath(QStringLiteral("oes.conf"));
    // Written last, so it names only files that were written before it.
    if (!Write(path, config, true))
        return Fail(error, QStringLiteral("cannot write %1").arg(path));
    return QFileInfo(path).absoluteFilePath();
}
