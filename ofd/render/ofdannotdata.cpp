/*
 * Fills in an annotation row's fallback creator and subtype, builds a page's identity from its
 * document and page ID, and drops a page record from the panel's list.
 */
#include "ofd/render/ofdannotdata.h"

#include "common/qthelper.h"
#include "ofd/render/ofdpageid.h"

QString OfdAnnotDataItem::GetAnnotCreator() const
{
    // An empty creator, not only a null one, gets the placeholder.
    if (creator.isEmpty())
        return QtHelper::fromString("未知");
    return creator;
}

QString OfdAnnotDataItem::GetAnnotSubtype() const
{
    if (subtype.isNull())
        return type;
    return subtype;
}

QSharedPointer<OfdPageId> OfdAnnotDataPage::ToPageId() const
{
    return QSharedPointer<OfdPageId>::create(fileManage, pageId);
}

void OfdAnnotData::RemovePage(const QSharedPointer<OfdAnnotDataPage>& page)
{
    const int index = pages.indexOf(page);
    // A page not in the list leaves it unchanged.
    if (index >= 0)
        pages.removeAt(index);
}
