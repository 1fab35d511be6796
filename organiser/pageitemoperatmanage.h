#ifndef PAGEITEMOPERATMANAGE_H
#define PAGEITEMOPERATMANAGE_H

#include "organiser/pagemergeparam.h"

#include <QList>
#include <QSharedPointer>

// The organiser's page clipboard: the pages of the last copy or cut. Copied
// pages are still in the grid; cut pages are held here alone until the
// clipboard is next filled. A page deleted from the grid after it was
// copied stays here, pastable, as long as the clipboard holds it.
class PageItemOperatManage
{
public:
    using Page = QSharedPointer<PageItemParam>;

    bool IsEmpty() const { return items.isEmpty(); }
    int GetAction() const { return action; }
    // Lets go of what a previous cut holds, then holds these.
    void SetPageItem(const QList<Page>& pages, EN_MenuActionType newAction);
    // New records of the held pages, in clipboard order, for a paste: each
    // paste makes pages of its own.
    QList<Page> GetCopyMergeItem() const;
    // Lets go of the pages of a cut and empties the clipboard; false,
    // changing nothing, for an empty clipboard or a copy.
    bool TryDeletePageItems();

private:
    QList<Page> items;
    int action = MenuActionType_Copy;
};

#endif // PAGEITEMOPERATMANAGE_H
