// Copying the listed pages and the template pages they use.

#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatordocument.h"
#include "ofd/writer/ofdcreatorfile.h"
#include "ofd/writer/ofdmergemanage.h"

#include <QDebug>

#include <algorithm>

namespace {

const QString NamePhysicalBox = QStringLiteral("PhysicalBox");
const QStringList AreaBoxes = {NamePhysicalBox, QStringLiteral("ApplicationBox"), QStringLiteral("ContentBox"),
                               QStringLiteral("BleedBox")};

QString BoxText(const QRectF& rect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(OfdCreatorFile::NumberText(rect.x()), OfdCreatorFile::NumberText(rect.y()),
             OfdCreatorFile::NumberText(rect.width()), OfdCreatorFile::NumberText(rect.height()));
}

} // namespace

bool RivUruded::CreatePage()
{
    // Every listed page first gets its new ID, so that destinations can be
    // renumbered while the content is copied.
    QList<QSharedPointer<OfdPageInfo> > infos;
    // Each page's content part by its package entry, and which listing of
    // its page this is.
    QStringList parts;
    QHash<int, int> listings;
    for (const QSharedPointer<OfdMergeFilePage>& page : qAsConst(file->pages)) {
        const QSharedPointer<OfdPageInfo> info = document->GetPageInfo(page->pageIndex);
        if (!info)
            return Fail(QStringLiteral("第%1页在源文件中不存在，未保存。").arg(page->targetPosition + 1),
                        QStringLiteral("source %1 has no page %2").arg(file->fileId).arg(page->pageIndex));
        page->oldPageId = info->pageId.trimmed().toInt();
        page->newPageId = creator->GetNewId();
        const QRectF box = document->GetPageArea(page->oldPageId, OFD_AreaType_PhysicalBox);
        if (box.width() > 0 && box.height() > 0)
            creator->GetDocument()->NotePageBox(BoxText(box));
        // Pages that name one content part in the source share its one copy
        // there, and so its objects' IDs, as the source has them. A page
        // listed again (a copy the user made of it) is a page of its own:
        // it names a copy of its own, of objects of IDs of their own.
        const QString entry = EntryName(info->contentPath);
        const int listing = listings[page->pageIndex]++;
        const QString part = (entry.isEmpty() ? info->contentPath : entry)
            + (listing > 0 ? QStringLiteral("|%1").arg(listing) : QString());
        parts.append(part);
        QSharedPointer<OfdObjectIdMap> objects = partObjects.value(part);
        if (!objects) {
            objects.reset(new OfdObjectIdMap);
            partObjects.insert(part, objects);
        }
        const QString key = OfdObjectIdMap::Key(info->pageId);
        if (!pageIds.contains(key)) {
            pageIds.insert(key, page->newPageId);
            pageObjects.insert(key, objects);
        }
        listedPageObjects.append(objects);
        infos.append(info);
    }

    // Each content part is read, copied and packed once for the first
    // listing of its pages, however many pages name it: every page is
    // written, each under its own ID, and those of one part name its one
    // copy.
    QHash<QString, QSharedPointer<OfdFileInfo> > copiedParts;
    for (int i = 0; i < file->pages.size(); ++i) {
        const QSharedPointer<OfdMergeFilePage> page = file->pages.at(i);
        const QString path = infos.at(i)->contentPath;
        const int number = page->targetPosition + 1;
        const QString& part = parts.at(i);
        QSharedPointer<OfdPageInfoOfMerge> record(new OfdPageInfoOfMerge);
        record->targetPosition = page->targetPosition;
        record->newPageId = page->newPageId;
        if (const QSharedPointer<OfdFileInfo> copied = copiedParts.value(part)) {
            record->packedContent = copied;
            creator->AddPage(record);
            continue;
        }
        bool refused = false;
        const QByteArray bytes = SourceXml(path, &refused, false);
        if (refused)
            return Fail(QStringLiteral("第%1页的内容过大或过于复杂，无法读取，未保存。").arg(number),
                        QStringLiteral("page content %1 refused by the reader's bounds").arg(path));
        if (bytes.isEmpty())
            return Fail(QStringLiteral("第%1页的内容缺失，未保存。").arg(number),
                        QStringLiteral("page content %1 is missing").arg(path));
        if (!CopyContentPart(bytes, path, page->oldPageId, listedPageObjects.at(i).data(), record->contentBytes))
            return Fail(QStringLiteral("第%1页的内容无法解析，未保存。").arg(number),
                        QStringLiteral("page content %1 does not parse").arg(path));
        creator->AddPage(record);
        if (record->packedContent)
            copiedParts.insert(part, record->packedContent);
    }
    return true;
}

void RivUruded::CompleteArea(const QSharedPointer<XmlNode>& area, int oldPageId)
{
    // The page keeps its own boxes, in the order the format gives them
    // whatever the source's; the document's others go with the document's
    // PageArea. Only a PhysicalBox, which every Area needs, is added: the
    // one the page was shown with.
    if (area->GetChildByName(NamePhysicalBox)) {
        OfdCreatorFile::OrderChildren(area, AreaBoxes);
        return;
    }
    QString text;
    const QSharedPointer<XmlNode> documentArea = SourcePageArea();
    const QSharedPointer<XmlNode> documentBox =
        documentArea ? documentArea->GetChildByName(NamePhysicalBox) : documentArea;
    const QRectF rect = document->GetPageArea(oldPageId, OFD_AreaType_PhysicalBox);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (documentBox && OfdHelper::PasrseRect(documentBox->GetText()) == rect)
        text = documentBox->GetText().trimmed(); // as the source wrote it: no digits lost
    else
        text = BoxText(rect);
    QSharedPointer<XmlNode> box = XmlNode::Create(NamePhysicalBox);
    box->SetNameSpace(area->GetNameSpace());
    box->SetText(text);
    area->AddChild(box, false);
    OfdCreatorFile::OrderChildren(area, AreaBoxes);
}

QSharedPointer<XmlNode> RivUruded::SourcePageArea() const
{
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    const QSharedPointer<XmlNode> commonData = xmlDocument ? xmlDocument->GetNodeCommonData() : QSharedPointer<XmlNode>();
    return commonData ? commonData->GetChildByName(QStringLiteral("PageArea")) : commonData;
}

int RivUruded::GetTemplateNewId(const QString& oldId)
{
    bool ok = false;
    const int old = oldId.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    const QString key = QStringLiteral("tpl#%1").arg(old);
    const int known = resourceIds.value(key, 0);
    if (known > 0)
        return known;
    const QString path = document->GetTemplatePagePath(old);
    if (path.isEmpty())
        return 0;
    // Template IDs of one content part share its one copy.
    const QString entry = EntryName(path);
    const QString partKey = QStringLiteral("tplpart#") + (entry.isEmpty() ? path : entry);
    const int copied = resourceIds.value(partKey, 0);
    if (copied > 0) {
        resourceIds.insert(key, copied);
        return copied;
    }
    const QByteArray content = SourceXml(path);
    if (content.isEmpty()) {
        // Nothing of it was drawn (missing, or refused as too large or
        // complex); the reference goes.
        qCDebug(lcWriter) << "merge: template" << old << "has no content" << path;
        return 0;
    }
    QSharedPointer<TemplateCopy> copy(new TemplateCopy);
    copy->oldId = old;
    copy->sourceIndex = document->GetTemplateIndex(old);
    copy->newId = creator->GetNewId();
    copy->path = path;
    copy->content = content;
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    if (const QSharedPointer<XmlNode> commonData = xmlDocument ? xmlDocument->GetNodeCommonData() : QSharedPointer<XmlNode>()) {
        for (const QSharedPointer<XmlNode>& entry : commonData->GetAllChildByName(QStringLiteral("TemplatePage"))) {
            if (entry->GetAttr_ID().trimmed().toInt() != old)
                continue;
            for (const QSharedPointer<NamePair>& attr : entry->GetAttrs()) {
                if (attr->name != QLatin1String("ID") && attr->name != QLatin1String("BaseLoc"))
                    copy->attrs.append(QSharedPointer<NamePair>::create(attr->name, attr->value));
            }
            break;
        }
    }
    resourceIds.insert(key, copy->newId);
    resourceIds.insert(partKey, copy->newId);
    templates.append(copy);
    return copy->newId;
}

bool RivUruded::CreateTemplate()
{
    // Templates that share a stacking slot draw in Document.xml order: keep it.
    std::stable_sort(templates.begin(), templates.end(),
                     [](const QSharedPointer<TemplateCopy>& a, const QSharedPointer<TemplateCopy>& b) {
                         return a->sourceIndex < b->sourceIndex;
                     });
    for (int i = 0; i < templates.size(); ++i) {
        const QSharedPointer<TemplateCopy> copy = templates.at(i);
        OfdObjectIdMap objects;
        QSharedPointer<OfdTemplateInfoOfMerge> record(new OfdTemplateInfoOfMerge);
        if (!CopyContentPart(copy->content, copy->path, 0, &objects, record->content))
            return Fail(QStringLiteral("文件中的模板页无法解析，未保存。"),
                        QStringLiteral("template content %1 does not parse").arg(copy->path));
        record->newId = copy->newId;
        record->attrs = copy->attrs;
        creator->AddTemplate(record);
    }
    return true;
}
