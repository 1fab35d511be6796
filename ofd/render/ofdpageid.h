#ifndef OFDPAGEID_H
#define OFDPAGEID_H

#include <QSharedPointer>

class OfdFileManageBase;

// The identity of a page across the views of a tab: its document and its
// page ID there. Two records name the same page when both the document
// object and the page ID are equal.
class OfdPageId
{
public:
    OfdPageId() = default;
    OfdPageId(const QSharedPointer<OfdFileManageBase>& document, int id) : fileManage(document), pageId(id) {}

    bool IsSamePage(const OfdPageId& other) const
    {
        return fileManage == other.fileManage && pageId == other.pageId;
    }

    QSharedPointer<OfdFileManageBase> fileManage;
    int pageId = 0;
};

#endif // OFDPAGEID_H
