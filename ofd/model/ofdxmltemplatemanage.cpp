/*
 * Holds template-page references and builds template pages. OfdTemplateInfo keeps one reference's
 * template ID and ZOrder. OfdTemplateInfoGroup keeps references sorted by index and can refuse a
 * repeated template ID. OfdXmlTemplateManage caches one page per template ID and one per package
 * entry, so IDs naming the same part share a page. The part's content is fetched lazily.
 */
#include "ofd/model/ofdxmltemplatemanage.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/xmlnode.h"

#include <algorithm>

void OfdTemplateInfo::ParseXml(QSharedPointer<XmlNode>& element)
{
    node = element;
    if (node.isNull())
        return;
    // A missing TemplateID attribute reads as 0.
    templateId = node->GetAttr_Int(OfdXmlName::TemplateID, 0);
    zOrder = node->GetAttr(QStringLiteral("ZOrder"));
}

bool sortTemplateIndex(const QSharedPointer<OfdTemplateInfo>& a,
                       const QSharedPointer<OfdTemplateInfo>& b)
{
    return a->index < b->index;
}

void OfdTemplateInfoGroup::Sort()
{
    // stable_sort keeps insertion order among references with equal index.
    std::stable_sort(templateList.begin(), templateList.end(), sortTemplateIndex);
}

void OfdTemplateInfoGroup::Add(const QSharedPointer<OfdTemplateInfo>& info)
{
    if (info.isNull())
        return;
    templateList.append(info);
    // Sorts after each single add; the list overload sorts once after appending all.
    Sort();
}

void OfdTemplateInfoGroup::Add(const QList<QSharedPointer<OfdTemplateInfo> >& infos)
{
    for (const QSharedPointer<OfdTemplateInfo>& info : infos) {
        if (!info.isNull())
            templateList.append(info);
    }
    Sort();
}

bool OfdTemplateInfoGroup::AddIfNotExist(const QSharedPointer<OfdTemplateInfo>& info)
{
    if (info.isNull())
        return false;
    for (const QSharedPointer<OfdTemplateInfo>& listed : templateList) {
        // Only template IDs are compared, so a second reference to ID 5 with a different ZOrder is
        // refused.
        if (listed->templateId == info->templateId)
            return false;
    }
    Add(info);
    return true;
}

bool OfdTemplateInfoGroup::AddIfNotExist(const QList<QSharedPointer<OfdTemplateInfo> >& infos)
{
    bool added = false;
    // AddIfNotExist is called before the ||, so every info is tried even after one was added.
    for (const QSharedPointer<OfdTemplateInfo>& info : infos)
        added = AddIfNotExist(info) || added;
    return added;
}

QSharedPointer<OfdXmlPage> OfdXmlTemplateManage::GetTemplatePage(int templateId)
{
    // Null pages are cached too, so a template with no content is not looked up again.
    const auto found = templatePages.constFind(templateId);
    if (found != templatePages.constEnd())
        return found.value();
    const QSharedPointer<OfdXmlPage> page = CreateTemplatePage(templateId);
    templatePages.insert(templateId, page);
    return page;
}

QSharedPointer<OfdXmlPage> OfdXmlTemplateManage::CreateTemplatePage(int templateId)
{
    const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef();
    if (document.isNull())
        return QSharedPointer<OfdXmlPage>();
    const QString path = document->GetTemplatePagePath(templateId);
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    // Keying by entry name makes two template IDs whose paths reach the same entry share one page.
    const QString entry = reader.isNull() ? QString() : reader->EntryName(path);
    if (!entry.isEmpty()) {
        const QSharedPointer<OfdXmlPage> made = partPages.value(entry);
        if (!made.isNull())
            return made;
    }
    // Only whether the part holds anything is needed now: the bytes are
    // inflated by the page's first parse, on a worker when it reads ahead.
    const OfdLaterEntry content = path.isEmpty() ? OfdLaterEntry() : document->ReadXmlFileContentLater(path);
    // An empty or unreadable part gives a null page, which GetTemplatePage caches.
    if (content.IsEmpty())
        return QSharedPointer<OfdXmlPage>();

    QSharedPointer<OfdPageInfo> info = QSharedPointer<OfdPageInfo>::create();
    info->pageType = OfdPageType_Template;
    // A template page is built with index 0 and the template ID as its page ID.
    info->pageIndex = 0;
    info->pageId = QString::number(templateId);
    info->contentPath = path;
    const QSharedPointer<OfdXmlPage> page = OfdXmlPage::Create(document, info, content);
    if (!entry.isEmpty())
        partPages.insert(entry, page);
    return page;
}
