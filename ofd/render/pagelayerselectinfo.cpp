/*
 * Looks up the items of one page's layer choice and sums every page's choice into the check states
 * of the panel's nodes. Text and annotation states count checked pages against a total. Template
 * and seal states count the pages that list the item as checked or as unchecked; a page that lists
 * it in neither list counts for neither.
 */
#include "ofd/render/pagelayerselectinfo.h"

#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmltemplatemanage.h"

#include <functional>

namespace {

bool HasTemplate(const QList<QSharedPointer<OfdTemplateInfo> >& list, int templateId)
{
    for (const QSharedPointer<OfdTemplateInfo>& info : list) {
        if (!info.isNull() && info->templateId == templateId)
            return true;
    }
    return false;
}

bool HasSeal(const QList<QSharedPointer<OfdStampAnnotDetail> >& list, const QString& path)
{
    for (const QSharedPointer<OfdStampAnnotDetail>& stamp : list) {
        if (!stamp.isNull() && stamp->signedValuePath == path)
            return true;
    }
    return false;
}

// 0 when no record counts as checked, 2 when all do, else 1.
int CountStat(int checked, int total)
{
    // Zero checked gives 0 before any comparison, so an empty set (0 of 0) is unchecked; 3 of 3
    // gives 2, and 1 of 3 gives 1.
    if (checked == 0)
        return 0;
    return checked == total ? 2 : 1;
}

// Checked unless some page has it unchecked; unchecked when pages have it
// only unchecked; partial when both occur.
int ListStat(const QList<QSharedPointer<PageLayerSelectInfo> >& infos,
             const std::function<bool(const PageLayerSelectInfo&)>& isChecked,
             const std::function<bool(const PageLayerSelectInfo&)>& isUnchecked)
{
    int checked = 0;
    int unchecked = 0;
    for (const QSharedPointer<PageLayerSelectInfo>& info : infos) {
        // A page that lists the item in both lists counts only as checked.
        if (isChecked(*info))
            ++checked;
        else if (isUnchecked(*info))
            ++unchecked;
    }
    // With no unchecked page the result is 2, even when no page lists the item at all. For
    // example, 2 checked and 1 unchecked give 1, while 0 checked and 2 unchecked give 0.
    if (unchecked == 0)
        return 2;
    return checked == 0 ? 0 : 1;
}

} // namespace

bool PageLayerSelectInfo::IsContainedTemplate_Checked(int templateId) const
{
    return HasTemplate(checkedTemplates, templateId);
}

bool PageLayerSelectInfo::IsContainedTemplate_Unchecked(int templateId) const
{
    return HasTemplate(uncheckedTemplates, templateId);
}

bool PageLayerSelectInfo::IsContainedSeal_Checked(const QString& signedValuePath) const
{
    return HasSeal(checkedSeals, signedValuePath);
}

bool PageLayerSelectInfo::IsContainedSeal_Unchecked(const QString& signedValuePath) const
{
    return HasSeal(uncheckedSeals, signedValuePath);
}

QSharedPointer<PageLayerSelectInfo> PageLayerSelectInfoManage::GetPageSelectInfo(
    const QSharedPointer<OfdFileManageBase>& document, int pageId) const
{
    for (const QSharedPointer<PageLayerSelectInfo>& info : selectInfos) {
        // Records are matched by the object's address, so different shared pointers to one
        // document match; the first record in insertion order wins.
        if (info->fileManage.data() == document.data() && info->pageId == pageId)
            return info;
    }
    return QSharedPointer<PageLayerSelectInfo>();
}

void PageLayerSelectInfoManage::SetCurrentSelectPage(const QSharedPointer<OfdFileManageBase>& document,
                                                     int pageId)
{
    // This becomes null when no record matches, which drops the previous current record.
    currentSelectInfo = GetPageSelectInfo(document, pageId);
}

int PageLayerSelectInfoManage::GetTextCheckStat() const
{
    int checked = 0;
    for (const QSharedPointer<PageLayerSelectInfo>& info : selectInfos) {
        if (info->textChecked)
            ++checked;
    }
    return CountStat(checked, selectInfos.size());
}

int PageLayerSelectInfoManage::GetAnnotCheckStat() const
{
    int withAnnot = 0;
    int checked = 0;
    for (const QSharedPointer<PageLayerSelectInfo>& info : selectInfos) {
        // Pages without annotations are left out of the total, so having no such page at all gives
        // 0.
        if (!info->haveAnnot)
            continue;
        ++withAnnot;
        if (info->annotChecked)
            ++checked;
    }
    return CountStat(checked, withAnnot);
}

int PageLayerSelectInfoManage::GetTemplateCheckStat(int templateId) const
{
    return ListStat(
        selectInfos,
        [templateId](const PageLayerSelectInfo& info) { return info.IsContainedTemplate_Checked(templateId); },
        [templateId](const PageLayerSelectInfo& info) { return info.IsContainedTemplate_Unchecked(templateId); });
}

int PageLayerSelectInfoManage::GetSealCheckStat(const QString& signedValuePath) const
{
    // The path is captured by reference; ListStat calls the lambdas only within this call, while
    // signedValuePath is still alive.
    return ListStat(
        selectInfos,
        [&signedValuePath](const PageLayerSelectInfo& info) { return info.IsContainedSeal_Checked(signedValuePath); },
        [&signedValuePath](const PageLayerSelectInfo& info) {
            return info.IsContainedSeal_Unchecked(signedValuePath);
        });
}
