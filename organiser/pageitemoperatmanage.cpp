/*
 * Keeps the pages of the last copy or cut; a paste gets new records copied from them, and
 * refilling the clipboard first drops the pages of a cut.
 */
#include "organiser/pageitemoperatmanage.h"

void PageItemOperatManage::SetPageItem(const QList<Page>& pages, EN_MenuActionType newAction)
{
    TryDeletePageItems();
    items = pages;
    action = newAction;
}

QList<PageItemOperatManage::Page> PageItemOperatManage::GetCopyMergeItem() const
{
    QList<Page> copies;
    // Copy-constructs each record, so a paste's index changes never reach the held pages.
    for (const Page& page : items)
        copies.append(Page::create(*page));
    return copies;
}

bool PageItemOperatManage::TryDeletePageItems()
{
    if (items.isEmpty() || action != MenuActionType_Cut)
        return false;
    items.clear();
    return true;
}
