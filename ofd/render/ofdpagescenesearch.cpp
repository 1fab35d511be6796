// The page scene's search, seal previews and keyword seals, and the forced
// first paint both rely on.

#include "ofd/render/ofdpagescene.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescenecallback.h"
#include "ofd/render/ofdtextsearchmanage.h"
#include "sign/ofdgraphicsnewseal.h"
#include "sign/oessealinfo.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Text items painted only to record their characters are painted at this
// fraction of the page's size: character boxes do not depend on it.
const double ForcedPaintScale = 0.5;

// Seals on a keyword merge the characters of one occurrence that lie closer
// than this (scene pixels).
const float SealMergeDistance = 50;

} // namespace

// ---- first paint

bool OfdPageScene::PaintAllItemsOnce()
{
    TryCreateScene(true);
    if (paintRecord->IsAllPaintOver())
        return true;
    // Only text items record anything at their first paint, and only theirs
    // is waited for: they are painted alone, wherever they lie and whether
    // Qt shows them or not, bottom to top as a page paint would reach them.
    // Nothing is kept of the picture, so it holds a single pixel.
    const QRectF area = sceneRect();
    const double width = qMax(1, int(std::ceil(area.width() * ForcedPaintScale)));
    const double height = qMax(1, int(std::ceil(area.height() * ForcedPaintScale)));
    const QTransform toImage = QTransform::fromScale(width / qMax(area.width(), 1.0),
                                                     height / qMax(area.height(), 1.0))
                               * QTransform::fromTranslate(-area.x(), -area.y());
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QList<OfdGraphicsText*> texts;
    GetAllGraphicsText(texts);
    QStyleOptionGraphicsItem option;
    for (auto it = texts.crbegin(); it != texts.crend(); ++it) {
        OfdGraphicsText* text = *it;
        if (!text->IsFirstPaint())
            continue;
        painter.save();
        painter.setTransform(text->sceneTransform() * toImage);
        text->paint(&painter, &option, nullptr);
        painter.restore();
    }
    painter.end();
    return paintRecord->IsAllPaintOver();
}

// ---- search

void OfdPageScene::SearchText(const QString& text)
{
    searchText = text;
    if (built && paintRecord->IsAllPaintOver())
        SearchTextInner(text);
}

void OfdPageScene::InitTextSearch()
{
    searchManage.reset(new OfdTextSearchManage);
    QList<OfdGraphicsText*> texts;
    GetAllGraphicsText(texts);
    for (OfdGraphicsText* text : qAsConst(texts)) {
        QList<QSharedPointer<OfdGraphicsTextInfo> > boxes;
        text->GetAllTextInfo(boxes);
        searchManage->AddTextInfo(boxes);
    }
    searchManage->InitText();
}

void OfdPageScene::SearchTextInner(const QString& text)
{
    if (searchManage.isNull())
        InitTextSearch();
    for (OfdGraphicsText* item : qAsConst(searchHitItems)) {
        item->ClearSearch();
        item->UpdateView();
    }
    searchHitItems.clear();
    searchResult = searchManage->GetSearch(text);
    if (searchResult.isNull())
        return;
    for (const QSharedPointer<OfdTextSearchResultItem>& hit : qAsConst(searchResult->items)) {
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(hit->hitBoxes)) {
            OfdGraphicsText* item = box->item;
            if (item == nullptr)
                continue;
            item->AddSearch(box);
            if (!searchHitItems.contains(item)) {
                item->UpdateView();
                searchHitItems.append(item);
            }
        }
    }
}

// ---- seal previews

void OfdPageScene::AddSeal(QSharedPointer<OES_SealConfig> config)
{
    if (config.isNull() || config->position.isNull())
        return;
    if (config->position->type == SealPositionType_Keyword) {
        const QList<QPointF> centres = GetSearchTextSeal(config->position->searchText);
        const QList<QSharedPointer<OES_SealConfig> > configs = CreateSealConfig(config, centres);
        for (const QSharedPointer<OES_SealConfig>& one : configs)
            AddSealInner(one);
    } else {
        AddSealInner(config);
    }
}

QList<QPointF> OfdPageScene::GetSearchTextSeal(const QString& text)
{
    // A keyword seal goes on pages that were never shown as well.
    PaintAllItemsOnce();
    SearchTextInner(text);
    QList<QPointF> centres;
    if (searchResult.isNull())
        return centres;
    for (const QSharedPointer<OfdTextSearchResultItem>& hit : qAsConst(searchResult->items))
        centres.append(hit->GetSealCenterPosition(SealMergeDistance));
    return centres;
}

QList<QSharedPointer<OES_SealConfig> > OfdPageScene::CreateSealConfig(QSharedPointer<OES_SealConfig> config,
                                                                      const QList<QPointF>& centres)
{
    QList<QSharedPointer<OES_SealConfig> > configs;
    if (config.isNull() || config->position.isNull() || config->seal.isNull())
        return configs;
    for (const QPointF& centre : centres) {
        QSharedPointer<OES_SealConfig> one(new OES_SealConfig);
        one->seal = config->seal;
        one->position.reset(new OES_SealPosition(*config->position));
        const QPointF mm = OfdConvert::OfdPixelToMM(centre);
        // Whole millimetres, as the seal's size is kept.
        one->position->placed = true;
        one->position->x = mm.x() - config->seal->width / 2;
        one->position->y = mm.y() - config->seal->height / 2;
        configs.append(one);
    }
    return configs;
}

void OfdPageScene::AddSealInner(QSharedPointer<OES_SealConfig> config)
{
    if (config.isNull() || config->position.isNull())
        return;
    TryCreateScene(false);
    config->position->pageWidth = float(GetPageWidth());
    config->position->pageHeight = float(GetPageHeight());
    config->position->page = GetPageIndex() + 1;
    OfdGraphicsNewSeal* preview = new OfdGraphicsNewSeal;
    preview->SetSealInfo(config);
    addItem(preview);
    sealPreviews.append(preview);
}

QSharedPointer<OES_SealConfigGroup> OfdPageScene::GetSealConfigGroup() const
{
    QSharedPointer<OES_SealConfigGroup> group(new OES_SealConfigGroup);
    for (OfdGraphicsNewSeal* preview : sealPreviews) {
        preview->PlaceIfUnplaced();
        group->configs.append(preview->GetSealConfig());
    }
    return group;
}

void OfdPageScene::OnNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    if (pageView != nullptr)
        pageView->OnNewSealEvent(event);
}

void OfdPageScene::DealNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    const QList<OfdGraphicsNewSeal*> previews = sealPreviews;
    for (OfdGraphicsNewSeal* preview : previews)
        preview->DealNewSealEvent(event);
}

void OfdPageScene::OnDeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (event.isNull())
        return;
    if (event->type == NewSealEventInfo::Event_DeleteSeal)
        DeleteSealItem(event->sender);
    else if ((event->type == NewSealEventInfo::Event_DeleteGroup || event->type == NewSealEventInfo::Event_DeleteAll)
             && pageView != nullptr)
        pageView->OnDeleteSeal(event);
}

void OfdPageScene::DeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (event.isNull())
        return;
    const QList<OfdGraphicsNewSeal*> previews = sealPreviews;
    if (event->type == NewSealEventInfo::Event_DeleteGroup) {
        if (event->config.isNull() || event->config->position.isNull())
            return;
        const QString groupId = event->config->position->groupId;
        for (OfdGraphicsNewSeal* preview : previews) {
            if (preview->IsInGroup(groupId))
                DeleteSealItem(preview);
        }
    } else if (event->type == NewSealEventInfo::Event_DeleteAll) {
        for (OfdGraphicsNewSeal* preview : previews)
            DeleteSealItem(preview);
    }
}

void OfdPageScene::DeleteSealItem(OfdGraphicsNewSeal* preview)
{
    if (preview == nullptr || !sealPreviews.contains(preview))
        return;
    preview->hide();
    sealPreviews.removeOne(preview);
    removeItem(preview);
    removedSealPreviews.append(preview);
}

void OfdPageScene::SignSeal(OfdGraphicsNewSeal* preview)
{
    if (pageView != nullptr)
        pageView->SignSeal(this, preview);
}
