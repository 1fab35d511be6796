#include "ofd/render/ofdpagerender.h"

#include "common/logcategories.h"
#include "common/workahead.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "ofd/render/qtimagehelper.h"

#include <QPainter>

#include <cmath>

namespace {

// Image sides are cut here, as page widgets are: far beyond any page image
// that MaxPageImagePixels lets through.
const int MaxImageSide = 1 << 20;

int ImageSide(double pixels)
{
    if (!(pixels > 0))
        return 0;
    if (pixels >= MaxImageSide)
        return MaxImageSide;
    return int(pixels);
}

// A white page image made on a worker while the page's scene is built: a
// large image is fresh memory, and mapping and whitening it takes a few
// milliseconds of their own.
class BlankImageAhead : public WorkAhead
{
public:
    explicit BlankImageAhead(const QSize& size) : size(size) {}

    QImage Take()
    {
        Wait();
        QImage taken;
        taken.swap(image);
        return taken;
    }

protected:
    void Work() override
    {
        image = QtImageHelper::NewImage(size, QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull())
            image.fill(Qt::white);
    }

private:
    const QSize size;
    QImage image;
};

// Puts the layer choice on the scene for one drawing and takes it back.
class LayerChoiceScope
{
public:
    LayerChoiceScope(OfdPageScene& scene, const QSharedPointer<PageLayerSelectInfo>& layers)
        : scene(scene), before(scene.GetPageLayerSelectInfo()), swapped(!layers.isNull())
    {
        if (swapped)
            scene.SetPageLayerSelectInfo(layers);
    }
    ~LayerChoiceScope()
    {
        if (swapped)
            scene.SetPageLayerSelectInfo(before);
    }

private:
    OfdPageScene& scene;
    QSharedPointer<PageLayerSelectInfo> before;
    bool swapped;
};

} // namespace

OfdRenderParam OfdRenderParam::AtZoom(double zoom, int rotation)
{
    OfdRenderParam param;
    param.zoom = zoom;
    param.rotation = rotation;
    return param;
}

OfdRenderParam OfdRenderParam::AtDpi(double dpi, int rotation)
{
    return AtZoom(dpi / OfdConvert::Px_PerInch, rotation);
}

double OfdRenderParam::GetDpi() const
{
    return zoom * OfdConvert::Px_PerInch;
}

QSharedPointer<OfdPageScene> OfdPageRender::CreateScene(const QSharedPointer<OfdFileManageBase>& document,
                                                        int pageId, bool build)
{
    if (document.isNull() || document->GetPageIndex(pageId) < 0)
        return QSharedPointer<OfdPageScene>();
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(document);
    scene->SetPageId(pageId);
    scene->TryCreateScene(build);
    return scene;
}

QSharedPointer<OfdPageScene> OfdPageRender::CreateSceneAt(const QSharedPointer<OfdFileManageBase>& document,
                                                          int index, bool build)
{
    if (document.isNull() || index < 0 || index >= document->GetPageCount())
        return QSharedPointer<OfdPageScene>();
    return CreateScene(document, document->GetPageId(index), build);
}

int OfdPageRender::QuarterTurns(int rotation)
{
    return ((rotation % 360 + 360) % 360) / 90;
}

double OfdPageRender::ImageZoom(const OfdPageScene& scene, const OfdRenderParam& param)
{
    return scene.BoundedImageZoom(param.zoom);
}

QSize OfdPageRender::ImageSize(const OfdPageScene& scene, double zoom, int rotation)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return QSize();
    const QSize upright(ImageSide(scene.GetPageWidthPixel() * zoom), ImageSide(scene.GetPageHeightPixel() * zoom));
    return QuarterTurns(rotation) % 2 == 0 ? upright : upright.transposed();
}

QImage OfdPageRender::RenderImage(OfdPageScene& scene, double zoom, const QSize& size)
{
    if (size.isEmpty() || !(zoom > 0) || !std::isfinite(zoom))
        return QImage();
    scene.SetDrawZoom(zoom);
    const QSharedPointer<BlankImageAhead> blank = QSharedPointer<BlankImageAhead>::create(size);
    if (!scene.IsBuilt())
        WorkAhead::Start(blank);
    scene.TryCreateScene(true);
    QImage image = blank->Take();
    if (image.isNull()) {
        qCWarning(lcRender) << "no memory for a page image of" << size;
        return image;
    }
    QPainter painter(&image);
    // What a page view draws with.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(zoom, zoom);
    const QRectF area(0, 0, size.width() / zoom, size.height() / zoom);
    const OfdPageScene::OutputDrawing output(scene);
    scene.render(&painter, area, area, Qt::IgnoreAspectRatio);
    return image;
}

QImage OfdPageRender::RenderImage(OfdPageScene& scene, const OfdRenderParam& param)
{
    scene.TryCreateScene(false);
    const double zoom = ImageZoom(scene, param);
    const QSize upright = ImageSize(scene, zoom);
    if (upright.isEmpty())
        return QImage();
    const LayerChoiceScope layers(scene, param.layers);
    const QImage image = RenderImage(scene, zoom, upright);
    const int turns = QuarterTurns(param.rotation);
    if (turns == 0 || image.isNull())
        return image;
    return image.transformed(QTransform().rotate(90.0 * turns));
}

QImage OfdPageRender::RenderImage(const QSharedPointer<OfdFileManageBase>& document, int pageId,
                                  const OfdRenderParam& param)
{
    // The page's parts start reading while its scene is set up.
    OfdPageScene::ReadAhead(document, pageId);
    const QSharedPointer<OfdPageScene> scene = CreateScene(document, pageId, false);
    return scene.isNull() ? QImage() : RenderImage(*scene, param);
}

void OfdPageRender::Render(OfdPageScene& scene, QPainter* painter, const QRectF& target,
                           const OfdRenderParam& param)
{
    if (painter == nullptr || !painter->isActive())
        return;
    scene.TryCreateScene(true);
    const LayerChoiceScope layers(scene, param.layers);
    const OfdPageScene::OutputDrawing output(scene);
    QRectF area = target;
    if (area.isNull() && painter->device() != nullptr)
        area = QRectF(0, 0, painter->device()->width(), painter->device()->height());
    const int turns = QuarterTurns(param.rotation);
    if (turns == 0) {
        scene.render(painter, area, scene.sceneRect(), Qt::KeepAspectRatio);
        return;
    }
    // Turned about the target's centre: a quarter turn draws into the
    // target with its sides swapped.
    painter->save();
    painter->translate(area.center());
    painter->rotate(90.0 * turns);
    QRectF turned(QPointF(0, 0), turns % 2 == 0 ? area.size() : area.size().transposed());
    turned.moveCenter(QPointF(0, 0));
    scene.render(painter, turned, scene.sceneRect(), Qt::KeepAspectRatio);
    painter->restore();
}
