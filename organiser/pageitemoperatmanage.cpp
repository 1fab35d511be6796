#include "organiser/pageitemoperatmanage.h"

#include "organiser/formmergeitem.h"

PageItemOperatManage::~PageItemOperatManage()
{
    TryDeletePageItems();
    qDeleteAll(deleteItems);
    deleteItems.clear();
}

void PageItemOperatManage::SetPageItem(const QList<FormMergeItem*>& newItems, EN_MenuActionType newAction)
{
    TryDeletePageItems();
    items = newItems;
    action = newAction;
}

QList<FormMergeItem*> PageItemOperatManage::GetCopyMergeItem() const
{
    QList<FormMergeItem*> copies;
    for (FormMergeItem* item : items)
        copies.append(item->Copy());
    return copies;
}

void PageItemOperatManage::AddDeleteItem(FormMergeItem* item)
{
    if (item != nullptr && !deleteItems.contains(item))
        deleteItems.append(item);
}

bool PageItemOperatManage::TryDeletePageItems()
{
    if (items.isEmpty() || action != MenuActionType_Cut)
        return false;
    for (FormMergeItem* item : qAsConst(items)) {
        if (!deleteItems.contains(item))
            delete item;
    }
    items.clear();
    return true;
}
