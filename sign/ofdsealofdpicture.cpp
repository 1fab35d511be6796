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

// The own size of a seal picture stored as OFD: its first page at five
// times its size, the most it is ever rendered at (a seal is rendered at
// the size it is shown, up to this).
const double SealPictureZoom = 5.0;

// The picture package is opened like a document, signatures included, so a
// seal inside it can name another OFD picture, and so on: seal pictures
// inside a seal picture are not rendered.
thread_local int renderDepth = 0;

// The zoom at which the page covers shown pixels (an empty size: the seal
// picture zoom), never more than that zoom, within the limits of seal
// pictures.
double BoundedZoom(const QRectF& pagePixels, const QSize& shown)
{
    double zoom = SealPictureZoom;
    const double width = pagePixels.width();
    const double height = pagePixels.height();
    if (!(width > 0) || !(height > 0))
        return zoom;
    // Half a pixel more: the page image's sides are cut to whole pixels.
    if (shown.width() > 0 && shown.height() > 0)
        zoom = qMin(zoom, qMax((shown.width() + 0.5) / width, (shown.height() + 0.5) / height));
    zoom = qMin(zoom, OfdSealImage::MaxPictureSide / width);
    zoom = qMin(zoom, OfdSealImage::MaxPictureSide / height);
    zoom = qMin(zoom, std::sqrt(double(OfdSealImage::MaxPicturePixels) / (width * height)));
    return zoom;
}

} // namespace

QImage RenderOfdSealPicture(const QByteArray& package, const QSize& shown, bool* notHere)
{
    if (notHere)
        *notHere = false;
    if (!OfdToImage::CanRender()) {
        qCDebug(lcSign) << "seal picture stored as OFD not rendered outside the widget application's thread";
        if (notHere)
            *notHere = true;
        return QImage();
    }
    if (renderDepth > 0) {
        qCDebug(lcSign) << "seal picture inside a seal picture not rendered";
        if (notHere)
            *notHere = true;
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
        picture = pages.GetPageImageAtZoom(0, float(BoundedZoom(area, shown)));
        if (!picture.isNull())
            QtImageHelper::MakeTransparent(picture, QColor(Qt::white));
    }
    --renderDepth;
    return picture;
}
