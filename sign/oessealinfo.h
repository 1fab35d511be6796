#ifndef OESSEALINFO_H
#define OESSEALINFO_H

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

// One seal that can be applied, as a signer offers it.
class OES_SealInfoEx
{
public:
    // The signer's key for the seal.
    QString sealId;
    QString sealName;
    // The electronic seal structure (SESeal, DER); empty for sample seals.
    QByteArray sealData;
    // The picture's format name ("png", ...) and encoded bytes.
    QString pictureType;
    QByteArray pictureData;
    // The size at which the seal is placed on a page, millimetres.
    int width = 0;
    int height = 0;
};

// Where one seal goes. The preview on the page edits it in place, and the
// signing reads the final place from it.
class OES_SealPosition
{
public:
    // Configurations made by one choice share it; empty for a single seal.
    QString groupId;
    // Previews of one group follow each other's moves.
    bool link = false;
    // 1-based.
    int page = 0;
    // The keyword of a keyword seal.
    QString searchText;
    // 0 free, 1 to 4 riding seal on the left, top, right or bottom edge, 5
    // placed on a keyword.
    int type = 0;
    // False until the preview has computed its first place.
    bool placed = false;
    // The seal's top-left corner, millimetres from the page's top-left.
    double x = 0;
    double y = 0;
    // Millimetres, of the page the preview lies on.
    float pageWidth = 0;
    float pageHeight = 0;
};

enum EN_SealPositionType {
    SealPositionType_Free = 0,
    SealPositionType_Left = 1,
    SealPositionType_Top = 2,
    SealPositionType_Right = 3,
    SealPositionType_Bottom = 4,
    SealPositionType_Keyword = 5,
};

// Where a riding seal lies along its edge on a page whose edge is that long
// (start, size and edge in one unit): where it was placed while it lies
// wholly on the page, else moved just inside; centred on an edge shorter
// than the seal. A page of unknown size (edge 0) keeps the place.
inline double RidingSealAlongEdge(double start, double size, double edge)
{
    if (!(edge > 0))
        return start;
    if (size >= edge)
        return (edge - size) / 2;
    return start < 0 ? 0 : start > edge - size ? edge - size : start;
}

// What a riding seal leaves on one page: the seal's box on the page and
// the strip of it shown there (in the box's coordinates), millimetres.
struct RidingSealStamp
{
    QRectF boundary;
    QRectF clip;
    // The strip on the page.
    QRectF Shown() const { return boundary.intersected(clip.translated(boundary.topLeft())); }
};

// The stamp of a riding seal of that type (1 to 4) on page i of the n
// pages it rides (i from 1): the seal (W x H) is cut into n equal strips
// across its edge and page i shows strip i flush with that edge of the
// page (PW x PH, 0 when unknown). Along the edge it lies where it was
// placed (x, y: its corner on the first page) as far as it fits
// (RidingSealAlongEdge). What signing writes and what the preview shows.
inline RidingSealStamp RidingSealStampOnPage(int type, int i, int n, float W, float H, double PW, double PH,
                                             double x, double y)
{
    const float w = W / float(n);
    const float h = H / float(n);
    const double along = RidingSealAlongEdge(x, W, PW);
    const double down = RidingSealAlongEdge(y, H, PH);
    RidingSealStamp stamp;
    switch (type) {
    case SealPositionType_Left:
        stamp.boundary = QRectF((1 - i) * w, down, W, H);
        stamp.clip = QRectF((i - 1) * w, 0, w, H);
        break;
    case SealPositionType_Top:
        stamp.boundary = QRectF(along, (1 - i) * h, W, H);
        stamp.clip = QRectF(0, (i - 1) * h, W, h);
        break;
    case SealPositionType_Right:
        stamp.boundary = QRectF(PW - i * w, down, W, H);
        stamp.clip = QRectF((i - 1) * w, 0, w, H);
        break;
    default: // bottom
        stamp.boundary = QRectF(along, PH - i * h, W, H);
        stamp.clip = QRectF(0, (i - 1) * h, W, h);
        break;
    }
    return stamp;
}

// One seal to apply and where.
class OES_SealConfig
{
public:
    QSharedPointer<OES_SealInfoEx> seal;
    QSharedPointer<OES_SealPosition> position;
};

// The pending seals of one page.
class OES_SealConfigGroup
{
public:
    QList<QSharedPointer<OES_SealConfig> > configs;
};

#endif // OESSEALINFO_H
