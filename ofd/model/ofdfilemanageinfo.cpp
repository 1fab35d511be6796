/*
 * Keeps track of which pages of which documents a tab shows, and compares two such selections.
 * Page entries are matched by position. A document's info compares by the identity of its document
 * object, then by its page set. A group compares by finding each of its documents in the other
 * group. Built scenes are kept once each in a list and also by position.
 */
#include "ofd/model/ofdfilemanageinfo.h"

// ---- OfdPageIndexManage

void OfdPageIndexManage::AddPageIndex(int pageIndex, int position)
{
    entries.append(QSharedPointer<OfdPageIndex>::create(pageIndex, position));
}

void OfdPageIndexManage::AddAllPageIndex()
{
    // Cleared first, so calling this again replaces the entries instead of adding to them; with
    // pageCount 3 the entries become (0,0), (1,1), (2,2).
    entries.clear();
    for (int i = 0; i < pageCount; ++i)
        AddPageIndex(i, i);
}

bool OfdPageIndexManage::IsInclude(const QSharedPointer<OfdPageIndex>& other) const
{
    if (other.isNull())
        return false;
    for (const QSharedPointer<OfdPageIndex>& entry : entries) {
        // Only the first entry at that position decides the result, even if a later entry there
        // shows the same page.
        if (entry->position == other->position)
            return entry->pageIndex == other->pageIndex;
    }
    return false;
}

bool OfdPageIndexManage::IsEqual(const OfdPageIndexManage* other) const
{
    // The sizes are compared first because the loop only checks this side's entries against other,
    // so extra entries in other would go unnoticed.
    if (other == nullptr || other->entries.size() != entries.size())
        return false;
    for (const QSharedPointer<OfdPageIndex>& entry : entries) {
        if (!other->IsInclude(entry))
            return false;
    }
    return true;
}

// ---- OfdFileManageInfo

void OfdFileManageInfo::AddPageScene(const QSharedPointer<OfdPageScene>& scene, int position)
{
    if (scene.isNull())
        return;
    // The position is mapped before the duplicate check, so a scene already in the list still gets
    // the new position.
    sceneAt.insert(position, scene);
    for (const QSharedPointer<OfdPageScene>& held : scenes) {
        if (held.data() == scene.data())
            return;
    }
    scenes.append(scene);
}

QSharedPointer<OfdPageScene> OfdFileManageInfo::GetPageSceneAt(int position) const
{
    return sceneAt.value(position);
}

bool OfdFileManageInfo::IsEqual(const OfdFileManageInfo* other) const
{
    // Compares the document pointers, not the documents' contents.
    if (other == nullptr || other->fileManage.data() != fileManage.data())
        return false;
    if (pageIndex.isNull() || other->pageIndex.isNull())
        return false;
    return pageIndex->IsEqual(other->pageIndex.data());
}

// ---- OfdFileManageInfoGroup

QSharedPointer<OfdFileManageInfo>
OfdFileManageInfoGroup::GetFileManageInfo(const QSharedPointer<OfdFileManageBase>& document) const
{
    for (const QSharedPointer<OfdFileManageInfo>& entry : entries) {
        if (!entry.isNull() && entry->GetFileManage().data() == document.data())
            return entry;
    }
    return QSharedPointer<OfdFileManageInfo>();
}

bool OfdFileManageInfoGroup::IsEqual(const OfdFileManageInfoGroup* other) const
{
    if (other == nullptr || other->entries.size() != entries.size())
        return false;
    for (const QSharedPointer<OfdFileManageInfo>& entry : entries) {
        if (entry.isNull())
            return false;
        const QSharedPointer<OfdFileManageInfo> match = other->GetFileManageInfo(entry->GetFileManage());
        if (match.isNull() || !entry->IsEqual(match.data()))
            return false;
    }
    return true;
}
