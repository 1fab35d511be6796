#include "ofd/render/ofdpagerender.h"

#include "common/logcategories.h"
#include "common/workahead.h"
#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/pagelayerselectinfo.h"
#include "ofd/render/qtimagehelper.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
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
    return CreateSceneAt(document, document.isNull() ? -1 : document->GetPageIndex(pageId), build);
}

QSharedPointer<OfdPageScene> OfdPageRender::CreateSceneAt(const QSharedPointer<OfdFileManageBase>& document,
                                                          int index, bool build)
{
    if (document.isNull() || index < 0 || index >= document->GetPageCount())
        return QSharedPointer<OfdPageScene>();
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetFileMange(document);
    scene->SetPageIndex(index);
    scene->TryCreateScene(build);
    return scene;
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
    return RenderImageAt(document, document.isNull() ? -1 : document->GetPageIndex(pageId), param);
}

QImage OfdPageRender::RenderImageAt(const QSharedPointer<OfdFileManageBase>& document, int index,
                                    const OfdRenderParam& param)
{
    // The page's parts start reading while its scene is set up.
    OfdPageScene::ReadAhead(document, index);
    const QSharedPointer<OfdPageScene> scene = CreateSceneAt(document, index, false);
    return scene.isNull() ? QImage() : RenderImage(*scene, param);
}

void OfdPageRender::Render(OfdPageScene& scene, QPainter* painter, const QRectF& target,
                           const OfdRenderParam& param)
{
    if (painter == nullptr || !painter->isActive())
        return;
    scene.TryCreateScene(true);
    const LayerChoiceScope layers(scene, param.layers);
    QRectF area = target;
    if (area.isNull() && painter->device() != nullptr)
        area = QRectF(0, 0, painter->device()->width(), painter->device()->height());
    const int turns = QuarterTurns(param.rotation);
    if (turns == 0) {
        DrawScene(scene, painter, area);
        return;
    }
    // Turned about the target's centre: a quarter turn draws into the
    // target with its sides swapped.
    painter->save();
    painter->translate(area.center());
    painter->rotate(90.0 * turns);
    QRectF turned(QPointF(0, 0), turns % 2 == 0 ? area.size() : area.size().transposed());
    turned.moveCenter(QPointF(0, 0));
    DrawScene(scene, painter, turned);
    painter->restore();
}

bool OfdPageRender::CanMultiply(QPainter* painter)
{
    const QPaintEngine* engine = painter == nullptr ? nullptr : painter->paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster;
}

QList<QRectF> OfdPageRender::MultipliedAreas(OfdPageScene& scene)
{
    const QRectF page = scene.sceneRect();
    QList<QRectF> areas;
    for (QGraphicsItem* item : scene.items()) {
        OfdGraphicsItem* const pageItem = dynamic_cast<OfdGraphicsItem*>(item);
        if (pageItem == nullptr || !pageItem->isVisible() || !pageItem->IsMultiplied() || !pageItem->IsVisible())
            continue;
        // With the pixel its edges' antialiasing may reach.
        QRectF area = pageItem->MultipliedArea().adjusted(-1, -1, 1, 1).intersected(page);
        if (area.isEmpty())
            continue;
        // Overlapping areas become one: each patch shows everything
        // within it.
        for (int i = 0; i < areas.size();) {
            if (areas.at(i).intersects(area)) {
                area |= areas.takeAt(i);
                i = 0;
            } else {
                ++i;
            }
        }
        areas.append(area);
    }
    return areas;
}

void OfdPageRender::DrawScene(OfdPageScene& scene, QPainter* painter, const QRectF& area)
{
    const QRectF page = scene.sceneRect();
    const QList<QRectF> patches = CanMultiply(painter) ? QList<QRectF>() : MultipliedAreas(scene);
    {
        const OfdPageScene::OutputDrawing output(scene, !patches.isEmpty());
        scene.render(painter, area, page, Qt::KeepAspectRatio);
    }
    if (patches.isEmpty() || !(page.width() > 0) || !(page.height() > 0))
        return;
    // Where the scene went: scaled uniformly into the area, at its top-left
    // corner, as QGraphicsScene::render places it.
    const double ratio = qMin(area.width() / page.width(), area.height() / page.height());
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    painter->translate(area.topLeft());
    painter->scale(ratio, ratio);
    painter->translate(-page.topLeft());
    // Sharp on paper: at least at a printer's usual resolution, at most at
    // a fine one's.
    const QPaintDevice* device = painter->device();
    const double deviceDpi = device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX()
                                                                            : OfdConvert::Px_PerInch;
    const double devicePerScene = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    const double zoom = devicePerScene / deviceDpi * qBound(double(MinPatchDpi), deviceDpi, double(MaxPatchDpi));
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        painter->restore();
        return;
    }
    // One drawing of the page serves every patch near the others: a page of
    // thousands of highlights is drawn a few times, not once for each.
    for (const PatchGroup& group : GroupPatches(patches, zoom))
        DrawPatches(scene, painter, group, zoom);
    painter->restore();
}

QList<OfdPageRender::PatchGroup> OfdPageRender::GroupPatches(QList<QRectF> areas, double zoom)
{
    // Row by row, so that neighbours come one after another.
    std::sort(areas.begin(), areas.end(), [](const QRectF& a, const QRectF& b) {
        return a.top() < b.top() || (a.top() == b.top() && a.left() < b.left());
    });
    const double budget = double(MaxPatchGroupPixels) / (zoom * zoom);
    QList<PatchGroup> groups;
    for (const QRectF& area : qAsConst(areas)) {
        bool joined = false;
        for (int i = groups.size() - 1; i >= 0 && !joined; --i) {
            const QRectF box = groups.at(i).box | area;
            if (box.width() * box.height() <= budget) {
                groups[i].box = box;
                groups[i].areas.append(area);
                joined = true;
            }
        }
        if (!joined)
            groups.append(PatchGroup{area, {area}});
    }
    return groups;
}

void OfdPageRender::DrawPatches(OfdPageScene& scene, QPainter* painter, const PatchGroup& group, double zoom)
{
    const QRectF& box = group.box;
    // A drawing holds no more than a page image may.
    const double pixels = box.width() * box.height() * zoom * zoom;
    if (pixels > OfdPageScene::MaxPageImagePixels)
        zoom *= std::sqrt(OfdPageScene::MaxPageImagePixels / pixels);
    const QSize size(qMax(1, int(std::ceil(box.width() * zoom))), qMax(1, int(std::ceil(box.height() * zoom))));
    // Opaque, as the paper under it: what it covers is in it.
    QImage drawing = QtImageHelper::NewImage(size, QImage::Format_RGB32);
    if (drawing.isNull()) {
        qCWarning(lcRender) << "no memory for a patch of" << size << "over multiplied items";
        return;
    }
    drawing.fill(Qt::white);
    {
        QPainter patchPainter(&drawing);
        patchPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        patchPainter.scale(zoom, zoom);
        patchPainter.translate(-box.topLeft());
        patchPainter.setClipRect(QRectF(box.topLeft(), QSizeF(size.width() / zoom, size.height() / zoom)));
        // The whole page, clipped to the box: an item that has never been
        // painted knows its extent only roughly, and the scene would pass
        // over it when asked for the box's items alone.
        const QRectF page = scene.sceneRect();
        const OfdPageScene::OutputDrawing output(scene);
        scene.render(&patchPainter, page, page, Qt::IgnoreAspectRatio);
    }
    const QRect whole = drawing.rect();
    for (const QRectF& area : group.areas) {
        // Each area on whole pixels of the drawing, which cover it.
        const QRectF inDrawing((area.left() - box.left()) * zoom, (area.top() - box.top()) * zoom,
                               area.width() * zoom, area.height() * zoom);
        const int left = qBound(0, int(std::floor(inDrawing.left())), whole.width() - 1);
        const int top = qBound(0, int(std::floor(inDrawing.top())), whole.height() - 1);
        const int right = qBound(left + 1, int(std::ceil(inDrawing.right())), whole.width());
        const int bottom = qBound(top + 1, int(std::ceil(inDrawing.bottom())), whole.height());
        const QRect source(left, top, right - left, bottom - top);
        const QRectF covered(box.left() + left / zoom, box.top() + top / zoom, source.width() / zoom,
                             source.height() / zoom);
        painter->drawImage(covered, drawing.copy(source));
    }
}
