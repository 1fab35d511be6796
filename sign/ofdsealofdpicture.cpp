#include "sign/ofdsignatureseal.h"
#include "common/logcategories.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfileparam.h"
#include "ofd/render/ofdtoimage.h"
#include "ofd/render/qtimagehelper.h"

#include <QDebug>

#include <cmath>

namespace {

// The first page of a seal picture stored as OFD is drawn at five times its
// size, so the seal stays sharp when the page is zoomed.
const double SealPictureZoom = 5.0;

// The picture package is opened like a document, signatures included, so a
// seal inside it can name another OFD picture, and so on: seal pictures
// inside a seal picture are not rendered.
thread_local int renderDepth = 0;

// The zoom at which the page stays within the limits of seal pictures.
double BoundedZoom(const QRectF& pagePixels)
{
    double zoom = SealPictureZoom;
    const double width = pagePixels.width();
    const double height = pagePixels.height();
    if (!(width > 0) || !(height > 0))
        return zoom;
    zoom = qMin(zoom, OfdSealImage::MaxPictureSide / width);
    zoom = qMin(zoom, OfdSealImage::MaxPictureSide / height);
    zoom = qMin(zoom, std::sqrt(double(OfdSealImage::MaxPicturePixels) / (width * height)));
    return zoom;
}

} // namespace

QImage RenderOfdSealPicture(const QByteArray& package)
{
    if (!OfdToImage::CanRender()) {
        qCDebug(lcSign) << "seal picture stored as OFD not rendered outside the widget application's thread";
        return QImage();
    }
    if (renderDepth > 0) {
        qCDebug(lcSign) << "seal picture inside a seal picture not rendered";
        return QImage();
    }
    ++renderDepth;
    QImage picture;
    OfdToImage pages;
    if (pages.ParseOfdData(package, 0) && pages.GetPageCount() > 0) {
        const QSharedPointer<OfdFileManage> document = pages.GetFileManage();
        QRectF area = document->GetPageArea(document->GetPageId(0), OFD_AreaType_PhysicalBox);
        OfdConvert::OfdMMToPixel(area);
        // Its own image, so the white is taken out in place.
        picture = pages.GetPageImageAtZoom(0, float(BoundedZoom(area)));
        if (!picture.isNull())
            QtImageHelper::MakeTransparent(picture, QColor(Qt::white));
    }
    --renderDepth;
    return picture;
}
