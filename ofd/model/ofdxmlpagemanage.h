#ifndef OFDXMLPAGEMANAGE_H
#define OFDXMLPAGEMANAGE_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdxmlpage.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QWeakPointer>

class OfdFileManageBase;

// The page parts of one opened document in reading order, built once while
// the document opens: every page's content bytes and quick parse, and the map
// from page ID to index. When several pages share an ID the first of them
// answers lookups by ID. Pages whose Page elements name one content part
// share one reading and parse of it.
class OfdXmlPageManage
{
public:
    void SetOfdFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    void ParsePageSize();
    void CreatePageIdToIndex();

    // -1 for an unknown ID.
    int GetPageIndex(int pageId) const;
    // -1 outside 0 .. count - 1.
    int GetPageId(int index) const;
    // Null outside 0 .. count - 1.
    QSharedPointer<OfdXmlPage> GetXmlPage(int index) const;
    // The page's own box from its quick parse; all zero outside the range.
    QRectF GetPageArea(int index, EN_OFD_AreaType area) const;
    int GetPageCount() const { return pages.size(); }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdXmlPage> > pages;
    QHash<int, int> pageIdToIndex;
    // Where the parse of a part several pages name stays; made with the
    // first such page.
    QSharedPointer<OfdXmlPage::KeptParse> keptParse;
};

#endif // OFDXMLPAGEMANAGE_H
