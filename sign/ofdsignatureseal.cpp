#include "sign/ofdsignatureseal.h"
#include "common/logcategories.h"
#include "common/workahead.h"

#include "ofd/render/ofdtoimage.h"
#include "ofd/render/qtimagehelper.h"
#include "sign/asn1object.h"
#include "sign/ofdsealpicturemanage.h"
#include "sign/ofdsignedvalue.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm3.h"

#include <QDebug>
#include <QSet>
#include <QThread>
#include <QVector>

#include <cmath>

namespace {

// A DER SEQUENCE around already encoded elements.
QByteArray derSequence(const QByteArray& content)
{
    QByteArray encoded(1, char(0x30));
    const quint32 length = quint32(content.size());
    if (length < 0x80) {
        encoded.append(char(length));
    } else {
        QByteArray octets;
        for (quint32 rest = length; rest; rest >>= 8)
            octets.prepend(char(rest & 0xFF));
        encoded.append(char(0x80 | octets.size()));
        encoded.append(octets);
    }
    return encoded + content;
}

// A ZIP archive: its local file header, or the end record of an empty one.
bool isZipPackage(const QByteArray& data)
{
    return data.startsWith(QByteArrayLiteral("PK\x03\x04"))
           || data.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

// The dotted OID of a signature algorithm element: an OBJECT IDENTIFIER,
// or an AlgorithmIdentifier SEQUENCE that starts with one; empty otherwise.
QString algorithmOid(const QSharedPointer<Ans1BerNodeReader>& node)
{
    if (!node)
        return QString();
    QSharedPointer<Ans1BerNodeReader> oid = node;
    if (node->IsUniversal(Ans1BerNodeReader::TagSequence) && !node->GetChildren().isEmpty())
        oid = node->GetChildren().first();
    const QSharedPointer<Asn1Object_ObjectIdentifier> value =
        Asn1Object::CreateTyped<Asn1Object_ObjectIdentifier>(oid);
    return value ? value->ToString() : QString();
}

// An entry of a seal's certificate list that holds an X.509 certificate.
bool isCertificateEntry(const QSharedPointer<Ans1BerNodeReader>& entry)
{
    return entry->IsUniversal(Ans1BerNodeReader::TagOctetString)
           && OfdX509Certificate().ParseData(entry->GetValuePart());
}

// An entry of a digest list: { digest method, digest }.
bool isDigestEntry(const QSharedPointer<Ans1BerNodeReader>& entry)
{
    return entry->IsUniversal(Ans1BerNodeReader::TagSequence) && entry->GetChildren().size() == 2;
}

// Pixels of a side that is `shown` pixels long on the device, twice over:
// drawn onto the page at a fraction of a pixel, a picture of the very size
// shown looks soft, one of twice that size as sharp as the page around it.
// Rounded up past a hundredth (a size computed through millimetres is a
// hair above the whole number it stands for), at most the largest side.
int twiceShown(double shown)
{
    return qMax(1, int(std::ceil(qMin(2 * shown, double(OfdSealImage::MaxPictureSide)) - 0.01)));
}

} // namespace

// ---- OfdSealImage

QImage OfdSealImage::Image()
{
    return Image(QSizeF());
}

QSize OfdSealImage::sizeFor(const QSizeF& shown)
{
    if (key.isEmpty())
        key = OfdSealPictureManage::KeyOf(data);
    if (!isZipPackage(data))
        return rasterSize(shown);
    if (shown.width() > 0 && shown.height() > 0)
        return QSize(twiceShown(shown.width()), twiceShown(shown.height()));
    return QSize();
}

QImage OfdSealImage::Image(const QSizeF& shown)
{
    const QSize size = sizeFor(shown);
    bool made = true;
    const QImage image = OfdSealPictureManage::Instance().Picture(key, size, [this, size, &made](bool* notHere) {
        const QImage decodedImage = DecodePicture(data, size, notHere);
        made = !*notHere;
        return decodedImage;
    });
    decoded = decoded || made;
    return image;
}

bool OfdSealImage::IsRasterToDecode(const QSizeF& shown)
{
    if (isZipPackage(data))
        return false;
    const QSize size = sizeFor(shown);
    return !OfdSealPictureManage::Instance().IsHeld(key, size);
}

void OfdSealImage::DecodeAtOnce(const QList<QPair<OfdSealImage*, QSizeF> >& pictures)
{
    struct Job
    {
        QByteArray key;
        QSize size;
        QByteArray data;
    };
    QVector<Job> jobs;
    QSet<QByteArray> asked;
    OfdSealPictureManage& held = OfdSealPictureManage::Instance();
    // Pictures made beyond the budget would push out those made before them.
    qint64 room = held.Budget() / 4;
    for (const QPair<OfdSealImage*, QSizeF>& picture : pictures) {
        OfdSealImage* image = picture.first;
        // As IsRasterToDecode, with the size kept.
        if (image == nullptr || isZipPackage(image->data))
            continue;
        const QSize size = image->sizeFor(picture.second);
        const QByteArray sized = OfdSealPictureManage::SizedKey(image->key, size);
        if (asked.contains(sized) || held.IsHeld(image->key, size))
            continue;
        // A picture of its own size costs what its header says.
        const QSize made = size.isEmpty() ? image->ownSize : size;
        const qint64 bytes = made.isValid() ? qint64(made.width()) * made.height() * 4 : 0;
        if (bytes > room)
            break;
        room -= bytes;
        asked.insert(sized);
        jobs.append(Job{image->key, size, image->data});
    }
    // One picture is decoded where it is drawn.
    if (jobs.size() < 2)
        return;
    RunInPieces(jobs.size(), 1, QThread::idealThreadCount(), [&jobs, &held](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Job& job = jobs.at(i);
            held.Picture(job.key, job.size, [&job](bool* notHere) { return DecodePicture(job.data, job.size, notHere); });
        }
    });
}

QSize OfdSealImage::rasterSize(const QSizeF& shown)
{
    if (!ownSizeRead) {
        ownSizeRead = true;
        ownSize = QtImageHelper::AnnouncedSize(data);
    }
    if (!(shown.width() > 0) || !(shown.height() > 0) || ownSize.isEmpty())
        return QSize();
    // Halved while both sides stay at least as large as shown: each zoom
    // within a factor of two draws the same picture, and a picture is at
    // most twice as wide and high as shown (a scanned seal's pixels, scaled
    // down while decoding, need no more to look sharp; the pictures of a
    // thousand seals of a page then fit the budget).
    const int width = qMax(1, int(std::ceil(shown.width() - 0.01)));
    const int height = qMax(1, int(std::ceil(shown.height() - 0.01)));
    int halvings = 0;
    while (halvings < 30 && (ownSize.width() >> (halvings + 1)) >= width
           && (ownSize.height() >> (halvings + 1)) >= height)
        ++halvings;
    if (halvings == 0)
        return QSize();
    const int divisor = 1 << halvings;
    return QSize((ownSize.width() + divisor - 1) / divisor, (ownSize.height() + divisor - 1) / divisor);
}

QImage OfdSealImage::DecodePicture(const QByteArray& data, const QSize& shown, bool* notHere)
{
    if (notHere)
        *notHere = false;
    // Makers label pictures loosely (PNG bytes typed "ofd", packages typed
    // "PNG"): the bytes decide.
    if (isZipPackage(data))
        return RenderOfdSealPicture(data, shown, notHere);
    if (data.isEmpty())
        return QImage();
    const ImageDecodeResult decoded =
        QtImageHelper::DecodeWithinLimits(data, ImageDecodeLimits(MaxPicturePixels, MaxPictureSide, true), shown);
    if (decoded.status == ImageDecodeResult::NotReadable)
        qCDebug(lcSign) << "seal picture not readable:" << decoded.error;
    else if (decoded.status == ImageDecodeResult::Refused)
        qCDebug(lcSign) << "seal picture refused, size" << decoded.size;
    else if (decoded.status == ImageDecodeResult::NotDecoded)
        qCDebug(lcSign) << "seal picture does not decode:" << decoded.error;
    // A reader that cannot scale while decoding gave the picture whole: held
    // at the size asked for, it costs what the shown picture needs.
    if (!decoded.image.isNull() && shown.isValid() && !shown.isEmpty() && decoded.image.size() != shown)
        return decoded.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded.image;
}

// ---- OfdSignatureSeal

const QString OfdSignatureSeal::ASN_Path = QStringLiteral("0.0*1.0");
const QString OfdSignatureSeal::ASN_Path_SealParent =
    OfdSignatureSeal::ASN_Path + QStringLiteral("*2.3");
const QString OfdSignatureSeal::ASN_SealType =
    OfdSignatureSeal::ASN_Path_SealParent + QStringLiteral("*3.0");
const QString OfdSignatureSeal::ASN_SealImageData =
    OfdSignatureSeal::ASN_Path_SealParent + QStringLiteral("*3.1");
const QString OfdSignatureSeal::ASN_SealImageWidth =
    OfdSignatureSeal::ASN_Path_SealParent + QStringLiteral("*3.2");
const QString OfdSignatureSeal::ASN_SealImageHeight =
    OfdSignatureSeal::ASN_Path_SealParent + QStringLiteral("*3.3");

OfdSignatureSeal::OfdSignatureSeal() = default;

bool OfdSignatureSeal::ParseSeal(const QByteArray& data)
{
    rawData = data;
    reader.OpenData(data);
    // Only GB/T 38540-2020 puts four elements into SESeal (information,
    // maker certificate, algorithm, signature).
    version = reader.GetNode(QStringLiteral("0.0*1.3")) ? 2 : 1;
    return ParseSealImage();
}

bool OfdSignatureSeal::ParseSealImage()
{
    const QSharedPointer<Asn1Object> type = GetAsn1Object(ASN_SealType);
    const QSharedPointer<Asn1Object> data = GetAsn1Object(ASN_SealImageData);
    const QSharedPointer<Asn1Object> width = GetAsn1Object(ASN_SealImageWidth);
    const QSharedPointer<Asn1Object> height = GetAsn1Object(ASN_SealImageHeight);
    if (!type || !data || !width || !height)
        return false;
    QSharedPointer<OfdSealImage> picture = QSharedPointer<OfdSealImage>::create();
    if (type.dynamicCast<Asn1Object_IA5String>())
        picture->type = type->ToString();
    picture->width = width->ToInt();
    picture->height = height->ToInt();
    if (data.dynamicCast<Asn1Object_OctetString>())
        picture->data = data->ToByteArray();
    image = picture;
    return true;
}

QSharedPointer<Asn1Object> OfdSignatureSeal::GetAsn1Object(const QString& path) const
{
    return Asn1Object::CreateObject(reader.GetNode(path));
}

QString OfdSignatureSeal::GetNodeText(const QString& path) const
{
    const QSharedPointer<Asn1Object> object = GetAsn1Object(path);
    if (!object) {
        qCDebug(lcSign) << "GetNodeText-nodeId:objText == nullptr" << path;
        return QString();
    }
    return object->ToString();
}

QString OfdSignatureSeal::GetNodeInt(const QString& path) const
{
    const QSharedPointer<Asn1Object> object = GetAsn1Object(path);
    return object ? QString::number(object->ToInt()) : QString();
}

QString OfdSignatureSeal::propertyPath(int index2014, int index2020) const
{
    // The 2020 property sequence has the certificate-list type before the
    // list, which moves everything after it by one.
    return QStringLiteral("0.0*1.0*2.2*3.%1").arg(version == 2 ? index2020 : index2014);
}

QString OfdSignatureSeal::GetVid() const
{
    return GetNodeText(QStringLiteral("0.0*1.0*2.0*3.2"));
}

QString OfdSignatureSeal::GetEsID() const
{
    return GetNodeText(QStringLiteral("0.0*1.0*2.1"));
}

QString OfdSignatureSeal::GetSealType() const
{
    return GetNodeInt(propertyPath(0, 0));
}

QString OfdSignatureSeal::GetSealName() const
{
    return GetNodeText(propertyPath(1, 1));
}

QString OfdSignatureSeal::GetSealCreateDate() const
{
    return GetNodeText(propertyPath(3, 4));
}

QString OfdSignatureSeal::GetSealValidStart() const
{
    return GetNodeText(propertyPath(4, 5));
}

QString OfdSignatureSeal::GetSealValidEnd() const
{
    return GetNodeText(propertyPath(5, 6));
}

QDateTime OfdSignatureSeal::nodeTime(const QString& path) const
{
    const QSharedPointer<Asn1Object_Time> time = Asn1Object::CreateTyped<Asn1Object_Time>(reader.GetNode(path));
    return time ? time->ToDateTime() : QDateTime();
}

QDateTime OfdSignatureSeal::GetValidStartTime() const
{
    return nodeTime(propertyPath(4, 5));
}

QDateTime OfdSignatureSeal::GetValidEndTime() const
{
    return nodeTime(propertyPath(5, 6));
}

QString OfdSignatureSeal::makerPath(int element) const
{
    // 2020: SESeal { info, cert, algorithm, signature };
    // 2014: SESeal { info, SES_SignInfo { cert, algorithm, signature } }.
    if (version == 2)
        return QStringLiteral("0.0*1.%1").arg(element + 1);
    return QStringLiteral("0.0*1.1*2.%1").arg(element);
}

QByteArray OfdSignatureSeal::GetMakerCertData() const
{
    const QSharedPointer<Asn1Object_OctetString> cert =
        Asn1Object::CreateTyped<Asn1Object_OctetString>(reader.GetNode(makerPath(MakerCert)));
    return cert ? cert->ToByteArray() : QByteArray();
}

OfdX509Certificate OfdSignatureSeal::GetMakerCertificate() const
{
    OfdX509Certificate certificate;
    certificate.ParseData(GetMakerCertData());
    return certificate;
}

QString OfdSignatureSeal::GetMakerName() const
{
    return GetMakerCertificate().GetSubjectName();
}

QString OfdSignatureSeal::GetMakerAlgorithm() const
{
    return algorithmOid(reader.GetNode(makerPath(MakerAlgorithm)));
}

EN_SignCheckState OfdSignatureSeal::CheckMakerSignature() const
{
    return CheckMakerSignature(GetMakerCertificate());
}

EN_SignCheckState OfdSignatureSeal::CheckMakerSignature(const OfdX509Certificate& maker) const
{
    const QSharedPointer<Ans1BerNodeReader> signatureNode =
        reader.GetNode(makerPath(MakerSignature));
    if (!signatureNode)
        return SignCheck_NotApplicable;
    const QSharedPointer<Ans1BerNodeReader> info = reader.GetNode(ASN_Path);
    const QSharedPointer<Ans1BerNodeReader> certNode = reader.GetNode(makerPath(MakerCert));
    const QSharedPointer<Ans1BerNodeReader> algorithmNode =
        reader.GetNode(makerPath(MakerAlgorithm));
    const QSharedPointer<Asn1Object_BitString> signature =
        Asn1Object::CreateTyped<Asn1Object_BitString>(signatureNode);
    if (!signature || !info || !certNode)
        return SignCheck_Failed;
    const QByteArray key = maker.GetPublicKey();
    if (key.isEmpty())
        return SignCheck_Failed;

    const QByteArray infoBytes = info->GetDataTotal();
    const QByteArray withCert = algorithmNode
        ? derSequence(infoBytes + certNode->GetDataTotal() + algorithmNode->GetDataTotal())
        : QByteArray();
    // Each standard's usual form first.
    const QList<QByteArray> messages = version == 2 ? QList<QByteArray>{infoBytes, withCert}
                                                    : QList<QByteArray>{withCert, infoBytes};
    // Makers sign with SM2 as the standards say, checked by the SM2 library
    // like the signed values; some sign with RSA, which OpenSSL checks by
    // the algorithm the seal names.
    const bool sm2 = maker.IsSm2Key();
    const QString algorithm = sm2 ? QString() : algorithmOid(algorithmNode);
    for (const QByteArray& message : messages) {
        if (message.isEmpty())
            continue;
        if (sm2) {
            if (VerifySm2Signature(key, message, signature->ToByteArray()))
                return SignCheck_OK;
            continue;
        }
        const OfdX509Certificate::SignatureCheck checked =
            maker.VerifySignature(algorithm, message, signature->ToByteArray());
        if (checked == OfdX509Certificate::SignatureUnsupported)
            return SignCheck_Unsupported;
        if (checked == OfdX509Certificate::SignatureValid)
            return SignCheck_OK;
    }
    return SignCheck_Failed;
}

EN_SignCheckState OfdSignatureSeal::CheckSignerListed(const QByteArray& signerCert) const
{
    if (signerCert.isEmpty())
        return SignCheck_Failed;
    int listType = 1;
    if (version == 2) {
        const QSharedPointer<Asn1Object_Integer> type =
            Asn1Object::CreateTyped<Asn1Object_Integer>(reader.GetNode(propertyPath(2, 2)));
        listType = type ? type->ToInt() : 0;
    }
    const QSharedPointer<Ans1BerNodeReader> list = reader.GetNode(propertyPath(2, 3));
    const bool readable = list && list->IsUniversal(Ans1BerNodeReader::TagSequence);
    bool certificates = listType == 1;
    bool digests = listType == 2;
    if (!certificates && !digests) {
        // Some signing services write a type of their own over a plain list
        // of certificates: the entries say what the list holds.
        if (readable) {
            for (const QSharedPointer<Ans1BerNodeReader>& entry : list->GetChildren()) {
                certificates = certificates || isCertificateEntry(entry);
                digests = digests || isDigestEntry(entry);
            }
        }
        if (!certificates && !digests)
            return SignCheck_Unsupported;
    }
    if (!readable)
        return SignCheck_Failed;

    bool otherMethods = false;
    for (const QSharedPointer<Ans1BerNodeReader>& entry : list->GetChildren()) {
        // SEQUENCE OF OCTET STRING: the certificates themselves.
        if (certificates && entry->IsUniversal(Ans1BerNodeReader::TagOctetString)
            && entry->GetValuePart() == signerCert)
            return SignCheck_OK;
        // SEQUENCE OF { digest method (a string), digest OCTET STRING }.
        if (!digests || !isDigestEntry(entry))
            continue;
        const QString method = QString::fromLatin1(entry->GetChildren().at(0)->GetValuePart());
        const QSharedPointer<Ans1BerNodeReader> digest = entry->GetChildren().at(1);
        if (!SignatureParamDefine::IsSm3Method(method)) {
            otherMethods = true;
            continue;
        }
        if (digest->IsUniversal(Ans1BerNodeReader::TagOctetString)
            && digest->GetValuePart() == sm3_digest(signerCert))
            return SignCheck_OK;
    }
    return otherMethods ? SignCheck_Unsupported : SignCheck_Failed;
}

EN_SignCheckState OfdSignatureSeal::CheckValidity(const QDateTime& time) const
{
    const QDateTime start = GetValidStartTime();
    const QDateTime end = GetValidEndTime();
    if (!time.isValid() || !start.isValid() || !end.isValid())
        return SignCheck_Unreadable;
    return start <= time && time <= end ? SignCheck_OK : SignCheck_Failed;
}
