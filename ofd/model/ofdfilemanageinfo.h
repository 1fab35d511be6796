#ifndef OFDFILEMANAGEINFO_H
#define OFDFILEMANAGEINFO_H

#include <QHash>
#include <QList>
#include <QSharedPointer>

class OfdFileManageBase;
class OfdPageScene;

// One shown page: its 0-based index in its document and its 0-based place
// in the whole sequence a tab shows.
class OfdPageIndex
{
public:
    OfdPageIndex(int pageIndex = 0, int position = 0) : pageIndex(pageIndex), position(position) {}

    int pageIndex;
    int position;
};

// The pages of one document that a tab shows, in the order added.
class OfdPageIndexManage
{
public:
    // Only AddAllPageIndex reads it.
    void SetPageCount(int count) { pageCount = count; }
    void AddPageIndex(int pageIndex, int position);
    // Every page at its own place: (0, 0), (1, 1), ... in place of what was there.
    void AddAllPageIndex();
    void Clear() { entries.clear(); }
    QList<QSharedPointer<OfdPageIndex> > GetPageIndex() const { return entries; }

    // The entry at other's position shows other's page; false when no entry
    // has that position.
    bool IsInclude(const QSharedPointer<OfdPageIndex>& other) const;
    // The same pages at the same positions, whatever the order of entries.
    bool IsEqual(const OfdPageIndexManage* other) const;

private:
    int pageCount = 0;
    QList<QSharedPointer<OfdPageIndex> > entries;
};

// One document of a page group: the document, the pages of it that are
// shown and the page scenes already built for them. Holds all of them
// strongly, so a group keeps its documents and scenes alive.
class OfdFileManageInfo
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage; }
    void SetPageIndex(const QSharedPointer<OfdPageIndexManage>& pages) { pageIndex = pages; }
    QSharedPointer<OfdPageIndexManage> GetPageIndex() const { return pageIndex; }

    // The scene of the page shown at that position of the tab (the place
    // its page index entry gives). A scene already in the list is not added
    // again; it may be the scene of several positions (copies of a page).
    void AddPageScene(const QSharedPointer<OfdPageScene>& scene, int position);
    QList<QSharedPointer<OfdPageScene> > GetPageScenes() const { return scenes; }
    // The scene added for that position; null when none. Found by place, not
    // by page ID: a package may give several pages one ID, and each keeps
    // its own scene.
    QSharedPointer<OfdPageScene> GetPageSceneAt(int position) const;

    // The same document object and equal page sets; false when either has
    // no page set.
    bool IsEqual(const OfdFileManageInfo* other) const;

private:
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdPageIndexManage> pageIndex;
    QList<QSharedPointer<OfdPageScene> > scenes;
    QHash<int, QSharedPointer<OfdPageScene> > sceneAt;
};

// Which pages of which documents a tab shows, one entry per document. Two
// groups are equal when they show the same documents with, for each, the
// same page at every position; the order of the entries does not matter.
class OfdFileManageInfoGroup
{
public:
    void AddFileManageInfo(const QSharedPointer<OfdFileManageInfo>& info) { entries.append(info); }
    QList<QSharedPointer<OfdFileManageInfo> > GetFileManageInfoGroup() const { return entries; }
    // The first entry of that very document; null when none.
    QSharedPointer<OfdFileManageInfo> GetFileManageInfo(const QSharedPointer<OfdFileManageBase>& document) const;
    bool IsEqual(const OfdFileManageInfoGroup* other) const;

private:
    QList<QSharedPointer<OfdFileManageInfo> > entries;
};

#endif // OFDFILEMANAGEINFO_H
