/*
 * Collects what the layers panel's pages offer and merges it across pages. Each PageLayerInfo
 * holds one page's stamps, templates and annotation file. PageLayerInfoManage combines them by
 * walking its pages in list order, so the order AdjustPage sets decides which page's stamp is kept
 * for a shared SignedValue path. Seals are reduced to one per path and then ordered by signature
 * index.
 */
#include "ofd/render/pagelayerinfo.h"

#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmltemplatemanage.h"

#include <QSet>

#include <algorithm>

namespace {

// Appends the stamps whose SignedValue path is not yet in the list.
void AppendNewSeals(QList<QSharedPointer<OfdStampAnnotDetail> >& seals,
                    const QList<QSharedPointer<OfdStampAnnotDetail> >& stamps, QSet<QString>& paths)
{
    // Null stamps are skipped. paths outlives one call, so when the same set is passed again, a
    // path seen earlier keeps its first stamp; for example, stamps A(p1), B(p1), C(p2) give A, C.
    for (const QSharedPointer<OfdStampAnnotDetail>& stamp : stamps) {
        if (stamp.isNull() || paths.contains(stamp->signedValuePath))
            continue;
        paths.insert(stamp->signedValuePath);
        seals.append(stamp);
    }
}

} // namespace

bool sortBySignatureIndex(const QSharedPointer<OfdStampAnnotDetail>& a,
                          const QSharedPointer<OfdStampAnnotDetail>& b)
{
    // This is used with std::stable_sort, so seals with equal indexes keep the order in which they
    // were first met.
    return a->signatureIndex < b->signatureIndex;
}

bool sortPageIndex(const QSharedPointer<PageLayerInfo>& a, const QSharedPointer<PageLayerInfo>& b)
{
    // Pages the panel gave no entry go first.
    const int left = a->pageIndex.isNull() ? -1 : a->pageIndex->position;
    const int right = b->pageIndex.isNull() ? -1 : b->pageIndex->position;
    // The value -1 sorts a page without an entry before position 0. std::sort is not stable, so
    // pages with equal positions may change places.
    return left < right;
}

PageLayerInfo::PageLayerInfo() = default;
PageLayerInfo::~PageLayerInfo() = default;

QList<QSharedPointer<OfdStampAnnotDetail> > PageLayerInfo::GetAllSeal() const
{
    QList<QSharedPointer<OfdStampAnnotDetail> > seals;
    QSet<QString> paths;
    AppendNewSeals(seals, stampAnnots, paths);
    std::stable_sort(seals.begin(), seals.end(), sortBySignatureIndex);
    return seals;
}

void PageLayerInfoManage::AdjustPage()
{
    std::sort(pageLayerInfos.begin(), pageLayerInfos.end(), sortPageIndex);
}

bool PageLayerInfoManage::HavePageAnnot() const
{
    for (const QSharedPointer<PageLayerInfo>& info : pageLayerInfos) {
        if (info->HavePageAnnot())
            return true;
    }
    return false;
}

QSharedPointer<OfdTemplateInfoGroup> PageLayerInfoManage::GetOfdFileTemplateInfoGroup() const
{
    QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
    for (const QSharedPointer<PageLayerInfo>& info : pageLayerInfos) {
        const QSharedPointer<OfdTemplateInfoGroup> templates = info->GetTemplateInfo();
        if (!templates.isNull())
            group->AddIfNotExist(templates->GetListTemplateInfo());
    }
    return group;
}

int PageLayerInfoManage::GetTemplateCount() const
{
    return GetOfdFileTemplateInfoGroup()->GetCount();
}

QList<QSharedPointer<OfdStampAnnotDetail> > PageLayerInfoManage::GetAllStampAnnot() const
{
    QList<QSharedPointer<OfdStampAnnotDetail> > stamps;
    for (const QSharedPointer<PageLayerInfo>& info : pageLayerInfos)
        stamps.append(info->GetAllStampAnnot());
    return stamps;
}

QList<QSharedPointer<OfdStampAnnotDetail> > PageLayerInfoManage::GetAllSeal() const
{
    QList<QSharedPointer<OfdStampAnnotDetail> > seals;
    QSet<QString> paths;
    // Here paths spans all pages, unlike in the page's own GetAllSeal, so a signature stamped on
    // several pages keeps only its stamp from the earliest page in list order.
    for (const QSharedPointer<PageLayerInfo>& info : pageLayerInfos)
        AppendNewSeals(seals, info->GetAllSeal(), paths);
    std::stable_sort(seals.begin(), seals.end(), sortBySignatureIndex);
    return seals;
}
