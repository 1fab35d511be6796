// The page scene's search, the items placed on it (seal previews) and the
// centres of keyword seals.

#include "ofd/render/ofdpagescene.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagescenecallback.h"
#include "ofd/render/ofdtextsearchmanage.h"


namespace {

// Seals on a keyword merge the characters of one occurrence that lie closer
// than this (scene pixels).
const float SealMergeDistance = 50;

} // namespace

// ---- text layout

bool OfdPageScene::LayOutText()
{
    // Builds the scene with its items first, so that a page never shown still has text to lay out;
    // returns true at once when everything is already laid out, and otherwise lays out every text
    // item and says whether that finished the page.
    TryCreateScene(true);
    if (paintRecord->IsAllPaintOver())
        return true;
    QList<OfdGraphicsText*> texts;
    GetAllGraphicsText(texts);
    for (OfdGraphicsText* text : qAsConst(texts))
        text->LayOut();
    return paintRecord->IsAllPaintOver();
}

// ---- search

void OfdPageScene::SearchText(const QString& text)
{
    // The keyword is kept even when the page is not yet built or laid out; only the search itself
    // is skipped then.
    searchText = text;
    if (built && paintRecord->IsAllPaintOver())
        SearchTextInner(text);
}

void OfdPageScene::InitTextSearch()
{
    // The index is made from the boxes of every text item and kept, so later searches reuse it
    // until searchManage is reset.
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
    // Marks from the previous search are cleared and repainted first, so a new keyword never shows
    // old hits.
    for (OfdGraphicsText* item : qAsConst(searchHitItems)) {
        item->ClearSearch();
        item->UpdateView();
    }
    searchHitItems.clear();
    searchResult = searchManage->GetSearch(text);
    // No result means no hits: the old marks are already gone and searchHitItems is empty.
    if (searchResult.isNull())
        return;
    for (const QSharedPointer<OfdTextSearchResultItem>& hit : qAsConst(searchResult->items)) {
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(hit->hitBoxes)) {
            OfdGraphicsText* item = box->item;
            if (item == nullptr)
                continue;
            item->AddSearch(box);
            // An item hit several times gets each box but is repainted and listed only once.
            if (!searchHitItems.contains(item)) {
                item->UpdateView();
                searchHitItems.append(item);
            }
        }
    }
}

QList<QRectF> OfdPageScene::FindTextRects(const QString& text)
{
    QList<QRectF> rects;
    if (text.isEmpty())
        return rects;
    // A page built only for this lookup gives its items back afterwards, if it may.
    const bool wasBuilt = built;
    LayOutText();
    if (searchManage.isNull())
        InitTextSearch();
    const QSharedPointer<OfdTextSearchResult> found = searchManage->GetSearch(text);
    if (!found.isNull()) {
        for (const QSharedPointer<OfdTextSearchResultItem>& hit : qAsConst(found->items)) {
            QRectF rect;
            // One rectangle per occurrence, the union of its boxes: (0,0,10,10) and (10,0,10,10)
            // give (0,0,20,10).
            for (const QSharedPointer<OfdGraphicsTextInfo>& box : qAsConst(hit->hitBoxes))
                rect |= box->sceneRect;
            rects.append(rect);
        }
    }
    if (!wasBuilt && IsReleasable())
        ReleaseItems();
    return rects;
}

// ---- items placed on the page

QList<QPointF> OfdPageScene::GetSearchTextSeal(const QString& text)
{
    // A keyword seal goes on pages that were never shown as well.
    LayOutText();
    // Goes through SearchTextInner, so the keyword's hits replace any search marks the page
    // showed.
    SearchTextInner(text);
    QList<QPointF> centres;
    if (searchResult.isNull())
        return centres;
    // Each occurrence gives one centre, its characters merged within SealMergeDistance.
    for (const QSharedPointer<OfdTextSearchResultItem>& hit : qAsConst(searchResult->items))
        centres.append(hit->GetSealCenterPosition(SealMergeDistance));
    return centres;
}

void OfdPageScene::AddPlacedItem(QGraphicsObject* item)
{
    // A second add of the same item is ignored, so placedItems lists each item once.
    if (item == nullptr || placedItems.contains(item))
        return;
    TryCreateScene(false);
    addItem(item);
    placedItems.append(item);
}

void OfdPageScene::RemovePlacedItem(QGraphicsObject* item)
{
    if (item == nullptr || !placedItems.contains(item))
        return;
    // The item leaves the scene but is not deleted here; it is kept in removedPlacedItems.
    item->hide();
    placedItems.removeOne(item);
    removeItem(item);
    removedPlacedItems.append(item);
}

void OfdPageScene::OnNewSealEvent(QSharedPointer<NewSealEventInfo> event)
{
    // SetFormOfdPage keeps pageView only for a reading-view page, so elsewhere these requests do
    // nothing.
    if (pageView != nullptr)
        pageView->OnNewSealEvent(event);
}

void OfdPageScene::OnDeleteSeal(QSharedPointer<NewSealEventInfo> event)
{
    if (pageView != nullptr)
        pageView->OnDeleteSeal(event);
}

void OfdPageScene::SignSeal(OfdGraphicsNewSeal* preview)
{
    if (pageView != nullptr)
        pageView->SignSeal(this, preview);
}
