#include "ofd/model/ofdxmlpagemanage.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlpage.h"

void OfdXmlPageManage::ParsePageSize()
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (document.isNull())
        return;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        const QSharedPointer<OfdPageInfo> info = document->GetPageInfo(i);
        // Read without the reader keeping them: the page keeps its boxes and
        // template references and reads its content again when it is shown.
        const QByteArray bytes =
            info.isNull() ? QByteArray() : document->ReadXmlFileContent(info->contentPath);
        const QSharedPointer<OfdXmlPage> page = OfdXmlPage::Create(document, info, bytes);
        pages.append(page);
        page->ParseInitPage(false);
    }
    CreatePageIdToIndex();
}

void OfdXmlPageManage::CreatePageIdToIndex()
{
    pageIdToIndex.clear();
    for (int i = 0; i < pages.size(); ++i) {
        const int id = pages[i]->GetPageRefId();
        if (!pageIdToIndex.contains(id))
            pageIdToIndex.insert(id, i);
    }
}

int OfdXmlPageManage::GetPageIndex(int pageId) const
{
    return pageIdToIndex.value(pageId, -1);
}

int OfdXmlPageManage::GetPageId(int index) const
{
    if (index < 0 || index >= pages.size())
        return -1;
    return pages[index]->GetPageRefId();
}

QSharedPointer<OfdXmlPage> OfdXmlPageManage::GetXmlPage(int index) const
{
    if (index < 0 || index >= pages.size())
        return QSharedPointer<OfdXmlPage>();
    return pages[index];
}

QRectF OfdXmlPageManage::GetPageArea(int index, EN_OFD_AreaType area) const
{
    if (index < 0 || index >= pages.size())
        return QRectF(0, 0, 0, 0);
    return pages[index]->GetPageArea(area);
}
