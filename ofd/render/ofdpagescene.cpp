#include "ofd/render/ofdpagescene.h"
#include "common/logcategories.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageitem.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/clippedsvggenerator.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdgraphicsannot.h"
#include "ofd/render/ofdgraphicscover.h"
#include "ofd/render/ofdgraphicsgrouplayer.h"
#include "ofd/render/ofdgraphicsimage.h"
#include "ofd/render/ofdgraphicsitem.h"
#include "ofd/render/ofdgraphicspath.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagesceneviewstate.h"
#include "ofd/render/pagelayerselectinfo.h"

#include <QBrush>
#include <QBuffer>
#include <QDebug>
#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

OfdPageScene::OfdPageScene()
    : layerManage(new GraphicsItemLayerManage),
      cover(new OfdGraphicsCover),
      mouseRecord(new MouseMoveRecord),
      paintRecord(new OfdTextSearchRecord)
{
    layerManage->SetScene(this);
    cover->setZValue(1000);
    // Items find their extent once they are in the scene (text when it is
    // laid out, images at their first paint), so items change geometry once
    // after they were added. A spatial index would be rebuilt item by item
    // then, in time that grows with the square of the objects lying on one
    // spot; a linear walk of a page's items per paint costs far less.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

OfdPageScene::~OfdPageScene()
{
    if (!coverAdded)
        delete cover;
    qDeleteAll(removedPlacedItems);
    // The layer manager deletes the annotation items it took out of the
    // scene; it must go while the items still in the scene are alive.
    layerManage.reset();
    LetGoPageContent();
}

void OfdPageScene::SetFileMange(const QSharedPointer<OfdFileManageBase>& document)
{
    fileManage = document;
    layerManage->SetFileMange(document);
}

void OfdPageScene::SetViewStatus(const QSharedPointer<OfdPageSceneViewState>& status)
{
    if (!status.isNull())
        viewStatus = status;
}

QBrush OfdPageScene::GetHighlightBrush(int kind) const
{
    const EN_SceneHighlight mark = EN_SceneHighlight(kind);
    return viewStatus.isNull() ? OfdPageSceneViewState::DefaultHighlightBrush(mark)
                               : viewStatus->GetHighlightBrush(mark);
}

// ---- building

namespace {

// Pages with at least this many paths have them built ahead.
const int PathsBuiltAhead = 64;

// Starts decoding each large picture of the page as its object is read.
class PicturesAhead : public OfdPictureWatch
{
public:
    explicit PicturesAhead(double zoom) : zoom(zoom) {}

    void PictureRead(const QSharedPointer<OfdPageItem>& item) override
    {
        if (const OfdPageItemImage* image = dynamic_cast<const OfdPageItemImage*>(item.data()))
            OfdGraphicsImage::DecodeAhead(*image, zoom);
    }

private:
    const double zoom;
};

// One side of the page in pixels as the scene uses it: not a number gives
// 0, anything above the largest side that side.
double BoundedSide(double pixels)
{
    if (std::isnan(pixels))
        qCDebug(lcRender) << "page side is not a number: the page is left empty";
    if (!(pixels > 0))
        return 0;
    if (pixels > OfdPageScene::MaxPageSidePixels) {
        qCDebug(lcRender) << "page side of" << pixels << "pixels cut to" << OfdPageScene::MaxPageSidePixels;
        return OfdPageScene::MaxPageSidePixels;
    }
    return pixels;
}

} // namespace

QSizeF OfdPageScene::PixelSizeOf(const QRectF& pageArea)
{
    QRectF pixels = pageArea;
    OfdConvert::OfdMMToPixel(pixels);
    return QSizeF(BoundedSide(pixels.width()), BoundedSide(pixels.height()));
}

void OfdPageScene::TryCreateScene(bool build)
{
    if (!(pageRect.width() > 0) || !(pageRect.height() > 0)) {
        if (!fileManage.isNull()) {
            pageArea = fileManage->GetPageAreaAt(GetPageIndex(), OFD_AreaType_PhysicalBox);
            pageRect = QRectF(QPointF(0, 0), PixelSizeOf(pageArea));
        }
    }
    if (build && !built) {
        built = true;
        CreateSceneItem();
    }
}

bool OfdPageScene::IsReleasable() const
{
    return built && !annotEdited && !coverAdded && annotBeingDrawn == nullptr && views().size() <= 1
           && placedItems.isEmpty() && removedPlacedItems.isEmpty() && textSelect.IsEmptyText()
           && taggedObjects.isEmpty() && layerManage->GetNewAnnots().isEmpty();
}

bool OfdPageScene::ReleaseItems()
{
    if (!IsReleasable())
        return false;
    // The layer manager deletes the items it took out of the scene; those
    // still in it go with clear().
    layerManage.reset(new GraphicsItemLayerManage);
    layerManage->SetScene(this);
    layerManage->SetFileMange(fileManage);
    clear();
    objectGroups.clear();
    objectGroupsMade = false;
    paintRecord.reset(new OfdTextSearchRecord);
    searchManage.reset();
    searchResult.reset();
    searchHitItems.clear();
    annotParts.reset();
    built = false;
    LetGoPageContent();
    return true;
}

void OfdPageScene::LetGoPageContent()
{
    const QSharedPointer<OfdXmlPage> page = heldPage.toStrongRef();
    heldPage.clear();
    if (!page.isNull())
        page->LetGoContent();
}

void OfdPageScene::CreateSceneItem()
{
    const double width = GetPageWidthPixel();
    const double height = GetPageHeightPixel();
    cover->SetWidth(width);
    cover->SetHeight(height);
    setSceneRect(0, 0, width, height);
    setBackgroundBrush(QBrush(Qt::white));

    const QSharedPointer<OfdXmlPage> page = GetCurXmlPage();
    if (page.isNull())
        return;

    // The page's and its templates' XML is read into trees on workers while
    // the faces of the document's fonts are loaded here; the templates'
    // trees go on while the page's own objects are made.
    const QList<QSharedPointer<OfdXmlPage> > reading = ReadAhead(fileManage, GetPageIndex());
    // Large pictures start decoding as soon as their objects are read, the
    // rest of the objects read meanwhile.
    const double zoom = drawZoom > 0 ? drawZoom : viewStatus.isNull() ? 0.0 : double(GetViewRate());
    PicturesAhead pictures(zoom);
    if (zoom > 0) {
        for (const QSharedPointer<OfdXmlPage>& part : qAsConst(reading))
            part->SetPictureWatch(&pictures);
    }
    OfdGraphicsText::PrepareFaces(fileManage->GetDeclaredFonts(), [&reading]() {
        for (const QSharedPointer<OfdXmlPage>& part : qAsConst(reading)) {
            if (part->IsReadingAhead())
                return true;
        }
        return false;
    });
    layerManage->ParsePage(page, false);
    // The faces of its own text are loaded meanwhile too.
    for (OfdGraphicsItem* item : layerManage->GetItems()) {
        if (OfdGraphicsText* text = qobject_cast<OfdGraphicsText*>(item))
            text->PrepareFont();
    }
    if (heldPage.isNull()) {
        heldPage = page;
        page->HoldContent();
    }
    // After the page, reading holds each of its template pages once, in
    // template order: one named again (by the same ID or another of the
    // same content part) would only draw its content over itself.
    for (int i = 1; i < reading.size(); ++i) {
        // Each template may make as many objects as a page; a page that
        // names many of them stops once it holds that many.
        if (layerManage->GetItems().size() >= OfdPageItemLimit::MaxPageItems) {
            qCDebug(lcRender) << "page object limit reached, further templates skipped";
            break;
        }
        layerManage->ParsePage(reading.at(i), true);
    }
    for (const QSharedPointer<OfdXmlPage>& part : qAsConst(reading))
        part->SetPictureWatch(nullptr);
    layerManage->CreateSeal(page);
    CreateAnnotation();

    QList<OfdGraphicsItem*> sorted;
    layerManage->GetSortItems(sorted);
    // Translucent composite units of several objects are drawn through a
    // layer each, which stands just below the unit's first object.
    const QHash<OfdGraphicsItem*, OfdGraphicsGroupLayer*> unitLayers = OfdGraphicsGroupLayer::ForUnits(sorted);
    QList<OfdGraphicsText*> texts;
    for (OfdGraphicsItem* item : qAsConst(sorted)) {
        // The record tells when every text item has its characters.
        if (OfdGraphicsText* text = qobject_cast<OfdGraphicsText*>(item)) {
            paintRecord->AddGraphicsItem(item->GetGraphicId());
            texts.append(text);
        }
        item->Init();
        if (OfdGraphicsGroupLayer* layer = unitLayers.value(item))
            addItem(layer);
        addItem(item);
    }
    // Large pictures are decoded on other threads while the text is laid
    // out.
    if (zoom > 0) {
        for (OfdGraphicsItem* item : qAsConst(sorted)) {
            if (OfdGraphicsImage* image = qobject_cast<OfdGraphicsImage*>(item))
                image->DecodeAhead(zoom);
        }
    }
    // Text is laid out now, not at its first paint: search, copy and
    // extraction work on a page never drawn, and every item knows its
    // extent before the first paint.
    // Pages of many paths have them built on a worker meanwhile.
    QList<OfdGraphicsPath*> paths;
    for (OfdGraphicsItem* item : qAsConst(sorted)) {
        if (OfdGraphicsPath* path = qobject_cast<OfdGraphicsPath*>(item))
            paths.append(path);
    }
    QSharedPointer<OfdPathsAhead> pathsAhead;
    if (paths.size() >= PathsBuiltAhead && !texts.isEmpty()) {
        pathsAhead = QSharedPointer<OfdPathsAhead>::create(paths);
        WorkAhead::Start(pathsAhead);
    }
    for (OfdGraphicsText* text : qAsConst(texts))
        text->LayOut();
    if (!pathsAhead.isNull())
        pathsAhead->HandOver();
    // The items have looked up what they draw with: the resource parts the
    // page and its templates name go, unless another page holds them.
    for (const QSharedPointer<OfdXmlPage>& part : qAsConst(reading))
        part->LetGoPageResParts();
    // Seal previews placed before the page was built go above its items.
    for (QGraphicsObject* placed : qAsConst(placedItems))
        removeItem(placed);
    for (QGraphicsObject* placed : qAsConst(placedItems))
        addItem(placed);
    // The scene polishes the items it was given from a queued call; a page
    // built and let go without the event loop in between (exports,
    // printing, extraction) would otherwise look each item up in that
    // pending list when it is deleted, a time square in its items.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QList<QSharedPointer<OfdXmlPage> > OfdPageScene::ReadAhead(const QSharedPointer<OfdFileManageBase>& document,
                                                           int pageIndex)
{
    QList<QSharedPointer<OfdXmlPage> > reading;
    const QSharedPointer<OfdXmlPage> page = document.isNull() ? QSharedPointer<OfdXmlPage>()
                                                              : document->GetXmlPageAt(pageIndex);
    if (page.isNull())
        return reading;
    if (document->DeclaresMultiMedia())
        OfdGraphicsImage::PrepareReaders();
    page->ParseXmlAhead();
    reading.append(page);
    const QSharedPointer<OfdTemplateInfoGroup> templates = document->GetTemplateInfosAt(pageIndex);
    if (!templates.isNull()) {
        for (const QSharedPointer<OfdTemplateInfo>& info : templates->GetListTemplateInfo()) {
            const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(info->templateId);
            if (!templatePage.isNull() && !reading.contains(templatePage)) {
                templatePage->ParseXmlAhead();
                reading.append(templatePage);
            }
        }
    }
    return reading;
}

QSharedPointer<OfdXmlAnnotationManage> OfdPageScene::AnnotPartsOfPage() const
{
    if (fileManage.isNull() || !fileManage->IsFirstPageOfItsId(GetPageIndex()))
        return QSharedPointer<OfdXmlAnnotationManage>();
    return fileManage->GetPageAnnotGroup(GetPageID());
}

int OfdPageScene::FileAnnotId(const PageAnnot* annot)
{
    if (fileManage.isNull())
        return -1;
    auto found = fileAnnotIds.constFind(annot);
    if (found != fileAnnotIds.constEnd())
        return found.value();
    const int id = fileManage->CreateNextId();
    fileAnnotIds.insert(annot, id);
    return id;
}

void OfdPageScene::CreateAnnotation()
{
    annotParts = AnnotPartsOfPage();
    for (int i = 0; !annotParts.isNull() && i < annotParts->AnnotationCount(); ++i)
        layerManage->ParseAnnot(annotParts->GetAnnotation(i));
    for (const QSharedPointer<OfdXmlAnnotation>& part : qAsConst(ownAnnotParts))
        layerManage->ParseAnnot(part);
}

void OfdPageScene::VisualItemToHashGroup() const
{
    // Made when first asked for (custom tags), not for every page built.
    if (objectGroupsMade || !built)
        return;
    objectGroupsMade = true;
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* graphicsItem : all) {
        OfdGraphicsItem* item = qobject_cast<OfdGraphicsItem*>(graphicsItem->toGraphicsObject());
        if (item == nullptr)
            continue;
        const int objectId = item->GetItemIdRef();
        QSharedPointer<OfdVisualItemGroup>& group = objectGroups[objectId];
        if (group.isNull())
            group.reset(new OfdVisualItemGroup);
        group->items.append(item);
    }
}

QSharedPointer<OfdVisualItemGroup> OfdPageScene::GetVisualGroup(int objectId) const
{
    VisualItemToHashGroup();
    return objectGroups.value(objectId);
}

void OfdPageScene::OnTextItemPaintOver(OfdGraphicsItem* item)
{
    paintRecord->SetGraphicsItemPaintOver(item->GetGraphicId());
    if (paintRecord->IsAllPaintOver())
        OnAllTextPaintOver();
}

void OfdPageScene::OnAllTextPaintOver()
{
    // A search asked for before every character existed runs now.
    if (!searchText.isEmpty())
        SearchTextInner(searchText);
}

void OfdPageScene::GetAllGraphicsText(QList<OfdGraphicsText*>& list) const
{
    // The scene keeps no index, so its item list is not in stacking order;
    // the layer manager's is (bottom first), and it made every text item.
    QList<OfdGraphicsItem*> stacked;
    layerManage->GetSortItems(stacked);
    for (auto it = stacked.crbegin(); it != stacked.crend(); ++it) {
        OfdGraphicsText* text = qobject_cast<OfdGraphicsText*>(*it);
        if (text != nullptr && text->scene() == this)
            list.append(text);
    }
}

bool OfdPageScene::IsTextLaidOut() const
{
    return paintRecord->IsAllPaintOver();
}

void OfdPageScene::UpdateAllItem()
{
    update();
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        item->setVisible(true);
        item->update();
    }
}

void OfdPageScene::ShowPageCover(bool show)
{
    if (show) {
        if (coverAdded)
            removeItem(cover);
        addItem(cover);
        cover->show();
        coverAdded = true;
    } else {
        cover->hide();
    }
}

// ---- accessors

int OfdPageScene::GetFileId() const
{
    return fileManage.isNull() ? 0 : fileManage->GetFileId();
}

int OfdPageScene::GetPageIndex() const
{
    if (fileManage.isNull())
        return -1;
    if (byPlace)
        return pageIndex >= 0 && pageIndex < fileManage->GetPageCount() ? pageIndex : -1;
    return fileManage->GetPageIndex(pageId);
}

QSharedPointer<OfdXmlPage> OfdPageScene::GetCurXmlPage() const
{
    return fileManage.isNull() ? QSharedPointer<OfdXmlPage>() : fileManage->GetXmlPageAt(GetPageIndex());
}

int OfdPageScene::GetPageID() const
{
    const QSharedPointer<OfdXmlPage> page = GetCurXmlPage();
    return page.isNull() ? 0 : page->GetPageRefId();
}

double OfdPageScene::BoundedImageZoom(double zoom) const
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return 0;
    const double pixels = pageRect.width() * pageRect.height() * zoom * zoom;
    if (!(pixels > MaxPageImagePixels))
        return zoom;
    const double bounded = std::sqrt(MaxPageImagePixels / (pageRect.width() * pageRect.height()));
    qCDebug(lcRender) << "page image of" << qint64(std::min(pixels, 1e18)) << "pixels drawn at zoom" << bounded
             << "instead of" << zoom;
    return bounded;
}

float OfdPageScene::GetViewRate() const
{
    return viewStatus.isNull() ? 1.0f : float(viewStatus->GetPageViewRate());
}

QString OfdPageScene::GetFontFromEmbedFile(const QString& path) const
{
    return fileManage.isNull() ? QString() : fileManage->GetFontFromEmbedFile(path);
}

QByteArray OfdPageScene::GetFontFromEmbedFileData(const QString& path) const
{
    return fileManage.isNull() ? QByteArray() : fileManage->GetFontFromEmbedFileData(path);
}

bool OfdPageScene::IsAnnotShowInPage(int id) const
{
    return layerManage->IsAnnotShowInPage(id);
}

bool OfdPageScene::IsOfdViewType_Select() const
{
    return !viewStatus.isNull() && viewStatus->IsOfdViewType_Select();
}

void OfdPageScene::RemoveVisualItem(OfdGraphicsItem* item)
{
    if (item != nullptr && item->scene() == this)
        removeItem(item);
}

OfdGraphicsAnnot* OfdPageScene::GetGraphicsAnnot(int id) const
{
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* graphicsItem : all) {
        OfdGraphicsAnnot* annot = qobject_cast<OfdGraphicsAnnot*>(graphicsItem->toGraphicsObject());
        if (annot != nullptr && annot->GetId() == id)
            return annot;
    }
    return nullptr;
}

void OfdPageScene::RemoveNewAddAnnot(OfdGraphicsAnnot* annot)
{
    annotEdited = true;
    NoteContentChanged();
    if (annot != nullptr && annot == annotBeingDrawn)
        annotBeingDrawn = nullptr;
    if (annot != nullptr)
        layerManage->DeleteAnnotFromNewAdd(annot->GetId());
    emit SignalAnnotChanged(this);
}

// ---- custom tags

QRectF OfdPageScene::GetItemRect(int objectId) const
{
    const QSharedPointer<OfdVisualItemGroup> group = GetVisualGroup(objectId);
    QRectF rect;
    if (!group.isNull() && !group->items.isEmpty())
        group->items.first()->GetBoundary(rect);
    return rect;
}

QRectF OfdPageScene::GetAnnotRect(int annotId)
{
    TryCreateScene(true);
    const QRectF rect = layerManage->GetAnnotSceneRect(annotId);
    // What lies off the page is not shown there.
    const QRectF onPage = rect & sceneRect();
    return onPage.isEmpty() ? rect : onPage;
}

void OfdPageScene::ShowCustomTag(const QList<int>& objectIds)
{
    if (!objectIds.isEmpty())
        TryCreateScene(true);
    for (int objectId : objectIds) {
        const QSharedPointer<OfdVisualItemGroup> group = GetVisualGroup(objectId);
        if (group.isNull())
            continue;
        for (OfdGraphicsItem* item : qAsConst(group->items)) {
            item->SetShowCustomTag(true);
            item->update();
        }
        taggedObjects.insert(objectId, 0);
    }
}

void OfdPageScene::ClearCustomTag()
{
    for (auto it = taggedObjects.constBegin(); it != taggedObjects.constEnd(); ++it) {
        const QSharedPointer<OfdVisualItemGroup> group = GetVisualGroup(it.key());
        if (group.isNull())
            continue;
        for (OfdGraphicsItem* item : qAsConst(group->items)) {
            item->SetShowCustomTag(false);
            item->update();
        }
    }
    taggedObjects.clear();
}

// ---- annotation panel and saving

QSharedPointer<OfdAnnotDataPage> OfdPageScene::CreateOfdAnnotData()
{
    if (!fileManage.isNull() && fileManage->IsFirstPageOfItsId(GetPageIndex())
        && fileManage->HavePageAnnot(GetPageID()))
        TryCreateScene(true);
    QSharedPointer<OfdAnnotDataPage> page = QSharedPointer<OfdAnnotDataPage>::create();
    page->fileManage = fileManage;
    page->SetPageId(GetPageID());
    layerManage->CreateOfdAnnotData(page);
    QList<QSharedPointer<OfdAnnotDataItem> > drawn;
    CreateEditAnnotData(drawn);
    page->AddItem(drawn);
    return page;
}

void OfdPageScene::CreateEditAnnotData(QList<QSharedPointer<OfdAnnotDataItem> >& rows)
{
    QList<QSharedPointer<OfdAnnotDataItem> > drawn;
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* graphicsItem : all) {
        OfdGraphicsAnnot* annot = qobject_cast<OfdGraphicsAnnot*>(graphicsItem->toGraphicsObject());
        if (annot != nullptr)
            drawn.append(annot->CreateAnnotData());
    }
    std::sort(drawn.begin(), drawn.end(),
              [](const QSharedPointer<OfdAnnotDataItem>& a, const QSharedPointer<OfdAnnotDataItem>& b) {
                  return a->GetAnnotId() < b->GetAnnotId();
              });
    rows.append(drawn);
}

bool OfdPageScene::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo>& request)
{
    // The request names annotations of the built page (a page scrolled far
    // away may have dropped its items since).
    TryCreateScene(true);
    annotEdited = true;
    NoteContentChanged();
    const bool done = layerManage->DealAnnotItemChanged(request);
    update();
    // The page's annotation list changed: the panel lists it again.
    if (!request.isNull() && request->action == AnnotItemChangeInfo::Action_Delete)
        emit SignalAnnotChanged(this);
    return done;
}

bool OfdPageScene::IsAnnotExist() const
{
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* graphicsItem : all) {
        if (qobject_cast<OfdGraphicsAnnot*>(graphicsItem->toGraphicsObject()) != nullptr)
            return true;
    }
    return false;
}

bool OfdPageScene::ShowsOwnAnnots() const
{
    return !ownAnnotParts.isEmpty() || (built && (annotEdited || !layerManage->GetNewAnnot().isEmpty()));
}

QList<QSharedPointer<XmlNode> > OfdPageScene::GetOldAnnot() const
{
    return built ? layerManage->GetOldAnnot() : GetAnnotFromFile();
}

QList<QSharedPointer<XmlNode> > OfdPageScene::GetNewAnnot() const
{
    return layerManage->GetNewAnnot();
}

QList<QSharedPointer<XmlNode> > OfdPageScene::GetAnnotFromFile() const
{
    QList<QSharedPointer<XmlNode> > nodes;
    if (fileManage.isNull())
        return nodes;
    const QSharedPointer<OfdXmlAnnotationManage> parts = AnnotPartsOfPage();
    if (parts.isNull())
        return nodes;
    // Each part parsed its root's "Annot" elements, in document order.
    for (int i = 0; i < parts->AnnotationCount(); ++i) {
        const QSharedPointer<OfdXmlAnnotation> part = parts->GetAnnotation(i);
        if (part.isNull())
            continue;
        for (const QSharedPointer<PageAnnot>& annot : part->GetPageAnnot())
            nodes.append(annot->GetCurXmlNode());
    }
    return nodes;
}

bool OfdPageScene::SaveToSvg(QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        qCDebug(lcRender) << "SaveToSvg: buffer cannot be opened";
        return false;
    }
    return SaveToSvg(&buffer);
}

bool OfdPageScene::SaveToSvg(QIODevice* device, bool* outOfMemory)
{
    if (outOfMemory != nullptr)
        *outOfMemory = false;
    if (device == nullptr)
        return false;
    TryCreateScene(false);
    const QRectF page(QPointF(0, 0), QSizeF(GetPageWidthPixel(), GetPageHeightPixel()));
    ClippedSvgGenerator generator;
    generator.setOutputDevice(device);
    // One unit of the SVG is one pixel of the scene.
    generator.setResolution(qMax(1, qRound(OfdConvert::Px_PerInch)));
    generator.setSize(QSize(int(std::ceil(page.width())), int(std::ceil(page.height()))));
    generator.setViewBox(page);
    generator.setTitle(tr("SVG Generator by tavro"));
    // The generator gives the size from whole pixels at a whole resolution;
    // the page's own millimetres are what it is on paper.
    generator.SetMillimetres(OfdConvert::OfdPixelToMM(page.size()));
    QPainter painter;
    if (!painter.begin(&generator)) {
        qCDebug(lcRender) << "SaveToSvg: the SVG output cannot be opened";
        return false;
    }
    OfdPageRender::Render(*this, &painter, page, OfdRenderParam());
    const bool written = painter.end();
    if (outOfMemory != nullptr)
        *outOfMemory = generator.OutOfMemory();
    return written;
}

OfdPageScene::OutputDrawing::OutputDrawing(OfdPageScene& scene, bool multipliedLeftOut)
    : scene(scene), outputBefore(scene.drawingOutput), leftOutBefore(scene.multipliedLeftOut),
      budgetBefore(scene.layerBudget)
{
    scene.drawingOutput = true;
    scene.multipliedLeftOut = multipliedLeftOut;
    scene.layerBudget = &budget;
}

OfdPageScene::OutputDrawing::~OutputDrawing()
{
    scene.drawingOutput = outputBefore;
    scene.multipliedLeftOut = leftOutBefore;
    scene.layerBudget = budgetBefore;
}
