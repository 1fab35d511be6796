#ifndef OFDPAGESEALPREVIEWS_H
#define OFDPAGESEALPREVIEWS_H

#include <QList>
#include <QPointF>
#include <QSharedPointer>

class NewSealEventInfo;
class OES_SealConfig;
class OES_SealConfigGroup;
class OfdGraphicsNewSeal;
class OfdPageScene;

// The seal previews placed on one page scene: the scene keeps them as items
// placed by the user (OfdPageScene::GetPlacedItems), this says what they are
// and what the signing needs of them. Every operation takes the scene; a
// null scene does nothing.
class OfdPageSealPreviews
{
public:
    // One preview for the configuration; a keyword seal (type 5) not yet
    // placed one per occurrence of its keyword on the page (built and
    // searched first), none when the keyword is not there. The number of
    // previews placed.
    static int AddSeal(OfdPageScene* scene, const QSharedPointer<OES_SealConfig>& config);
    // One placed copy of the configuration per centre (scene pixels), the
    // seal centred there; none without a seal.
    static QList<QSharedPointer<OES_SealConfig> > CreateSealConfig(const QSharedPointer<OES_SealConfig>& config,
                                                                   const QList<QPointF>& centres);
    // The previews of the page, in placement order.
    static QList<OfdGraphicsNewSeal*> GetSealPreviews(const OfdPageScene* scene);
    // Their configurations, in placement order (never null).
    static QSharedPointer<OES_SealConfigGroup> GetSealConfigGroup(const OfdPageScene* scene);
    // Another preview's linked move, for each preview of the page.
    static void DealNewSealEvent(OfdPageScene* scene, const QSharedPointer<NewSealEventInfo>& event);
    // A group (3) or all-deletion (4) on this page; others do nothing.
    static void DeleteSeal(OfdPageScene* scene, const QSharedPointer<NewSealEventInfo>& event);
    static void DeleteSealItem(OfdPageScene* scene, OfdGraphicsNewSeal* preview);
    // The previews of these configurations leave the page (they were signed);
    // the others stay.
    static void RemoveSeals(OfdPageScene* scene, const QList<QSharedPointer<OES_SealConfig> >& configs);

private:
    static void AddSealInner(OfdPageScene* scene, const QSharedPointer<OES_SealConfig>& config);
};

#endif // OFDPAGESEALPREVIEWS_H
