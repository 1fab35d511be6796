#ifndef OFDSIGNATURESEAL_H
#define OFDSIGNATURESEAL_H

#include "sign/ans1bernodereader.h"
#include "sign/ofdsignaturecheck.h"
#include "sign/ofdx509certificate.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class Asn1Object;

// The picture of a seal, as stored, and its decoded forms.
class OfdSealImage
{
public:
    // Pictures larger than this are refused before decoding: a seal is a few
    // centimetres across, and the size comes from the file.
    static const int MaxPictureSide = 8192;
    static const qint64 MaxPicturePixels = qint64(4096) * 4096;

    // The picture type text as stored ("PNG", "ofd", ...).
    QString type;
    // Millimetres, as stored.
    int width = 0;
    int height = 0;
    QByteArray data;

    // The picture at its own size: a raster picture as it decodes, one
    // stored as OFD at five times its page's size (less where the limits
    // above ask). Null when it does not decode.
    QImage Image();
    // The picture for drawing the whole of it `shown` device pixels large:
    // one stored as OFD is rendered at twice that size (never larger than
    // its own size above); a raster picture is decoded at its own size
    // halved as often as it stays at least that size, so that zooming a
    // little reuses it; an empty size asks for the own size. Decoded on the
    // first call (the first paint of a stamp): opening and verifying a
    // document need the seal's data, not its picture. The decoded pictures
    // are the process's, shared by every seal of the same picture bytes and
    // held within a budget (OfdSealPictureManage), not kept here.
    QImage Image(const QSizeF& shown);
    // A picture has been made for this seal: false until it was asked for
    // where it can be made.
    bool IsDecoded() const { return decoded; }
    // Image(shown) would decode a raster picture: it is not held at that
    // size. False for a picture stored as OFD, which is rendered where it
    // is drawn.
    bool IsRasterToDecode(const QSizeF& shown);
    // Decodes the raster pictures among these, each for being shown that
    // large, at once on the application's thread pool: the first of them, as
    // many as a quarter of the budget holds (so that none is pushed out
    // before it is drawn). Their Image(shown) then finds them made: a page
    // of many distinct large pictures costs a decode per picture, and
    // decodes do not wait for each other. Called on the GUI thread.
    static void DecodeAtOnce(const QList<QPair<OfdSealImage*, QSizeF> >& pictures);

    // Decoded by content, whatever the type text says: a ZIP archive is a
    // one-page OFD package, rendered by RenderOfdSealPicture at that size;
    // anything else goes to the image decoder (PNG, JPEG, BMP, GIF, ...),
    // at that size when one is given (PNG and JPEG as they decode, others
    // scaled after), else at its own size. Null for undecodable data or a
    // picture whose size is not known before decoding or passes the limits
    // above; notHere as RenderOfdSealPicture sets it.
    static QImage DecodePicture(const QByteArray& data, const QSize& shown = QSize(), bool* notHere = nullptr);

private:
    // The size a raster picture is decoded at to be shown that large
    // (Image): empty for its own size.
    QSize rasterSize(const QSizeF& shown);
    // The size Image(shown) makes the picture at (empty: its own), and the
    // key made once.
    QSize sizeFor(const QSizeF& shown);

    // The picture's key among the process's pictures, made once.
    QByteArray key;
    bool decoded = false;
    // A raster picture's size as its header announces it, read once;
    // invalid when it announces none.
    QSize ownSize;
    bool ownSizeRead = false;
};

// The picture of a seal stored as a one-page OFD package: its first page,
// fitted to cover `shown` pixels (an empty size: at zoom 5), never larger
// than at zoom 5 nor than the picture limits above, with pure white made
// transparent. Null when the package has no page, inside another seal
// picture, and where no page widget can be made (no widget application, or
// another thread): such a seal shows no picture while its verification is
// unaffected. The last two set notHere (the picture may be made elsewhere).
QImage RenderOfdSealPicture(const QByteArray& package, const QSize& shown = QSize(), bool* notHere = nullptr);

// An electronic seal (SESeal of GM/T 0031-2014 or GB/T 38540-2020): its
// properties, its picture, and the checks that bind a signature to it.
class OfdSignatureSeal
{
public:
    static const QString ASN_Path;            // SES_SealInfo
    static const QString ASN_Path_SealParent; // the picture information
    static const QString ASN_SealType;
    static const QString ASN_SealImageData;
    static const QString ASN_SealImageWidth;
    static const QString ASN_SealImageHeight;

    OfdSignatureSeal();

    // Reads the seal (whatever nodes are readable are used) and its picture
    // record; returns ParseSealImage's result.
    bool ParseSeal(const QByteArray& data);
    // False when the picture nodes are missing (no picture then); true
    // otherwise, also when the picture will not decode. The picture itself
    // is decoded when it is first asked for (OfdSealImage::Image).
    bool ParseSealImage();

    // 1 GM/T 0031-2014, 2 GB/T 38540-2020 (four elements), 0 before parsing.
    int GetVersion() const { return version; }
    QByteArray GetRawData() const { return rawData; }
    // Null without a picture.
    QSharedPointer<OfdSealImage> GetImage() const { return image; }

    QSharedPointer<Asn1Object> GetAsn1Object(const QString& path) const;
    QString GetNodeText(const QString& path) const;
    QString GetNodeInt(const QString& path) const;

    QString GetVid() const;
    QString GetEsID() const;
    QString GetSealType() const;
    QString GetSealName() const;
    // "yyyy-MM-dd hh:mm:ss"
    QString GetSealCreateDate() const;
    QString GetSealValidStart() const;
    QString GetSealValidEnd() const;
    // Invalid when missing or unreadable.
    QDateTime GetValidStartTime() const;
    QDateTime GetValidEndTime() const;

    // The maker certificate the seal carries; empty when it has none.
    QByteArray GetMakerCertData() const;
    // That certificate, parsed (over no bytes when the seal has none).
    OfdX509Certificate GetMakerCertificate() const;
    // Common name of the maker certificate.
    QString GetMakerName() const;
    // The maker's signature algorithm as named (dotted OID); empty when the
    // seal names none.
    QString GetMakerAlgorithm() const;

    // The maker's signature over the seal information verifies under the
    // maker certificate. Makers sign either the DER of SES_SealInfo or of the
    // SEQUENCE { SES_SealInfo, cert, signature algorithm }; both are taken.
    // An SM2 maker key is checked with SM2, its signature read as the signed
    // value's is (the octets after the unused-bits octet, r and s as
    // AdjustSignValue reads them); any other key by the algorithm the seal
    // names (sha1WithRSA, sha256WithRSA, ...), Unsupported when OpenSSL
    // cannot check that one. NotApplicable when the seal carries no
    // signature.
    EN_SignCheckState CheckMakerSignature() const;
    // The same with the maker certificate parsed already (GetMakerCertificate).
    EN_SignCheckState CheckMakerSignature(const OfdX509Certificate& maker) const;
    // signerCert is in the seal's certificate list, or (GB/T 38540-2020
    // digest list) its SM3 digest is; Unsupported when the list names only
    // digests of other methods. A list whose type is neither of the two
    // standard ones is taken for what its entries hold (certificates or
    // digests); Unsupported when it holds neither.
    EN_SignCheckState CheckSignerListed(const QByteArray& signerCert) const;
    // time lies within [valid start, valid end]; Unreadable when time is
    // invalid or the seal has no readable period.
    EN_SignCheckState CheckValidity(const QDateTime& time) const;

private:
    enum MakerElement { MakerCert = 0, MakerAlgorithm = 1, MakerSignature = 2 };

    QString propertyPath(int index2014, int index2020) const;
    QString makerPath(int element) const;
    QDateTime nodeTime(const QString& path) const;

    int version = 0;
    QByteArray rawData;
    Ans1Reader reader;
    QSharedPointer<OfdSealImage> image;
};

#endif // OFDSIGNATURESEAL_H
