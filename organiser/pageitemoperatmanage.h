#ifndef PAGEITEMOPERATMANAGE_H
#define PAGEITEMOPERATMANAGE_H

#include "organiser/pagemergeparam.h"

#include <QList>

class FormMergeItem;

// The organiser's page clipboard. Copied thumbnails stay in the grid and
// are never destroyed here; cut thumbnails are out of the grid and owned
// here until the clipboard is next filled. Thumbnails taken out of the grid
// while the clipboard may still need them wait on the deferred list, which
// goes with the clipboard.
class PageItemOperatManage
{
public:
    PageItemOperatManage() = default;
    ~PageItemOperatManage();
    PageItemOperatManage(const PageItemOperatManage&) = delete;
    PageItemOperatManage& operator=(const PageItemOperatManage&) = delete;

    bool IsEmpty() const { return items.isEmpty(); }
    bool Contains(FormMergeItem* item) const { return items.contains(item); }
    int GetAction() const { return action; }
    // Releases what a previous cut holds, then holds these.
    void SetPageItem(const QList<FormMergeItem*>& newItems, EN_MenuActionType newAction);
    // New thumbnails for the held pages, in clipboard order.
    QList<FormMergeItem*> GetCopyMergeItem() const;
    void AddDeleteItem(FormMergeItem* item);
    // Destroys the thumbnails of a cut (those not on the deferred list) and
    // empties the clipboard; false, changing nothing, for an empty clipboard
    // or a copy.
    bool TryDeletePageItems();

private:
    QList<FormMergeItem*> items;
    QList<FormMergeItem*> deleteItems;
    int action = MenuActionType_Copy;
};

#endif // PAGEITEMOPERATMANAGE_H
