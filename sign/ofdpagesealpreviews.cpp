/*
 * Creates, lists and removes the seal previews on a page scene; each preview is an
 * OfdGraphicsNewSeal holding a shared OES_SealConfig. AddSeal turns an unplaced keyword seal into
 * one placed copy per keyword hit. AddSealInner stamps each configuration with the page's size and
 * one-based number, then hands the preview to the scene. Each later query starts from the scene's
 * placed items filtered to previews, so other placed items are ignored, and removal goes through
 * RemovePlacedItem.
 */
#include "sign/ofdpagesealpreviews.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/render/ofdpagescene.h"
#include "sign/oessealinfo.h"
#include "sign/ofdgraphicsnewseal.h"

int OfdPageSealPreviews::AddSeal(OfdPageScene* scene, const QSharedPointer<OES_SealConfig>& config)
{
    if (scene == nullptr || config.isNull() || config->position.isNull())
        return 0;
    // A keyword seal placed before (on a page shown again) stays where it is.
    if (config->position->type == SealPositionType_Keyword && !config->position->placed) {
        const QList<QPointF> centres = scene->GetSearchTextSeal(config->position->searchText);
        const QList<QSharedPointer<OES_SealConfig> > configs = CreateSealConfig(config, centres);
        for (const QSharedPointer<OES_SealConfig>& one : configs)
            AddSealInner(scene, one);
        // The count is 0 when the keyword is not found or the configuration has no seal.
        return configs.size();
    }
    AddSealInner(scene, config);
    return 1;
}

QList<QSharedPointer<OES_SealConfig> > OfdPageSealPreviews::CreateSealConfig(
    const QSharedPointer<OES_SealConfig>& config, const QList<QPointF>& centres)
{
    QList<QSharedPointer<OES_SealConfig> > configs;
    if (config.isNull() || config->position.isNull() || config->seal.isNull())
        return configs;
    for (const QPointF& centre : centres) {
        // Each copy shares the seal but gets its own position, so moving one preview does not move
        // the others.
        QSharedPointer<OES_SealConfig> one(new OES_SealConfig);
        one->seal = config->seal;
        one->position.reset(new OES_SealPosition(*config->position));
        const QPointF mm = OfdConvert::OfdPixelToMM(centre);
        // Whole millimetres, as the seal's size is kept.
        one->position->placed = true;
        // The stored position is the seal's top-left corner: a centre at (100, 50) mm with a 40 x
        // 20 seal gives (80, 40).
        one->position->x = mm.x() - config->seal->width / 2;
        one->position->y = mm.y() - config->seal->height / 2;
        configs.append(one);
    }
    return configs;
}

void OfdPageSealPreviews::AddSealInner(OfdPageScene* scene, const QSharedPointer<OES_SealConfig>& config)
{
    if (config.isNull() || config->position.isNull())
        return;
    // The scene is built first so its page size and index are known. The configuration itself is
    // changed, so every holder of this shared copy sees the one-based page number.
    scene->TryCreateScene(false);
    config->position->pageWidth = float(scene->GetPageWidth());
    config->position->pageHeight = float(scene->GetPageHeight());
    config->position->page = scene->GetPageIndex() + 1;
    OfdGraphicsNewSeal* preview = new OfdGraphicsNewSeal;
    preview->SetSealInfo(config);
    scene->AddPlacedItem(preview);
}

QList<OfdGraphicsNewSeal*> OfdPageSealPreviews::GetSealPreviews(const OfdPageScene* scene)
{
    QList<OfdGraphicsNewSeal*> previews;
    if (scene == nullptr)
        return previews;
    for (QGraphicsObject* item : scene->GetPlacedItems()) {
        // Placed items of other kinds are skipped.
        if (OfdGraphicsNewSeal* preview = dynamic_cast<OfdGraphicsNewSeal*>(item))
            previews.append(preview);
    }
    return previews;
}

QSharedPointer<OES_SealConfigGroup> OfdPageSealPreviews::GetSealConfigGroup(const OfdPageScene* scene)
{
    QSharedPointer<OES_SealConfigGroup> group(new OES_SealConfigGroup);
    for (OfdGraphicsNewSeal* preview : GetSealPreviews(scene)) {
        // Runs before each configuration is read. For a null scene or a page without previews, the
        // group is empty, not null.
        preview->PlaceIfUnplaced();
        group->configs.append(preview->GetSealConfig());
    }
    return group;
}

void OfdPageSealPreviews::DealNewSealEvent(OfdPageScene* scene, const QSharedPointer<NewSealEventInfo>& event)
{
    for (OfdGraphicsNewSeal* preview : GetSealPreviews(scene))
        preview->DealNewSealEvent(event);
}

void OfdPageSealPreviews::DeleteSeal(OfdPageScene* scene, const QSharedPointer<NewSealEventInfo>& event)
{
    if (event.isNull())
        return;
    // The list is taken before any removal, so deleting items does not disturb the loops.
    const QList<OfdGraphicsNewSeal*> previews = GetSealPreviews(scene);
    if (event->type == NewSealEventInfo::Event_DeleteGroup) {
        if (event->config.isNull() || event->config->position.isNull())
            return;
        // Membership follows the event's groupId; an event without a configuration or position
        // removes nothing.
        const QString groupId = event->config->position->groupId;
        for (OfdGraphicsNewSeal* preview : previews) {
            if (preview->IsInGroup(groupId))
                DeleteSealItem(scene, preview);
        }
    } else if (event->type == NewSealEventInfo::Event_DeleteAll) {
        for (OfdGraphicsNewSeal* preview : previews)
            DeleteSealItem(scene, preview);
    }
}

void OfdPageSealPreviews::DeleteSealItem(OfdPageScene* scene, OfdGraphicsNewSeal* preview)
{
    // A null scene removes nothing.
    if (scene != nullptr)
        scene->RemovePlacedItem(preview);
}

void OfdPageSealPreviews::RemoveSeals(OfdPageScene* scene, const QList<QSharedPointer<OES_SealConfig> >& configs)
{
    for (OfdGraphicsNewSeal* preview : GetSealPreviews(scene)) {
        // contains compares shared pointers, so only the very configuration objects given match,
        // not equal copies.
        if (configs.contains(preview->GetSealConfig()))
            DeleteSealItem(scene, preview);
    }
}
