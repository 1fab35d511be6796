/*
 * Loads the content part of a page or template page in two stages: a quick parse that keeps page
 * boxes and Template elements, and a full parse that builds one layer group with the area, the
 * template references and the layers. The content bytes come directly, as an entry read on first
 * need, or again from the document by content path after they were let go. A page that shares
 * another's part forwards every stateful call to contentOwner, so the state lives on the first
 * page only. ParseXmlAhead moves reading onto a WorkAhead worker whose tree ParseFullPage takes.
 * HoldContent and LetGoContent count holders and drop the full parse when none remain, and
 * KeptParse keeps the shared parse released last.
 */
#include "ofd/model/ofdxmlpage.h"

#include "common/workahead.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpagelayer.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

#include <string_view>
#include <utility>

namespace {

// Where word first occurs in bytes at or after from; npos when it does not.
size_t Find(const QByteArray& bytes, const char* word, size_t from = 0)
{
    // An explicit length is used, so the search covers every byte whatever the bytes hold and
    // needs no terminator. This is a plain byte search: "TemplateID" also counts as "Template",
    // and "PhysicalBox" counts as "Box".
    return std::string_view(bytes.constData(), size_t(bytes.size())).find(word, from);
}

// What the quick parse of a page's bytes must read. Pages put their Template
// and Area elements before their Content, so it may stop at Content, unless
// the bytes after the first "Content" name an Area or a Template again (a
// page written out of order, or text that holds those words); and bytes that
// name no Area, Template or box at all have nothing it keeps.
enum class QuickParse { None, UpToContent, Whole };

QuickParse QuickParseExtent(const QByteArray& bytes)
{
    // Example: "Area" at byte 100, "Content" at 300 and no "Area" or "Template" after it gives
    // UpToContent. A "Template" at 500 gives Whole, and bytes with no "Content" at all also give
    // Whole.
    const size_t area = Find(bytes, "Area");
    const size_t tpl = Find(bytes, "Template");
    if (area == std::string_view::npos && tpl == std::string_view::npos
        && Find(bytes, "Box") == std::string_view::npos)
        return QuickParse::None;
    const size_t content = Find(bytes, "Content");
    if (content == std::string_view::npos)
        return QuickParse::Whole;
    const bool later = (area != std::string_view::npos && Find(bytes, "Area", content) != std::string_view::npos)
                       || (tpl != std::string_view::npos && Find(bytes, "Template", content) != std::string_view::npos);
    return later ? QuickParse::Whole : QuickParse::UpToContent;
}

} // namespace

// The collection exists from the start, so GetPageItemManage never returns null.
OfdXmlPage::OfdXmlPage() : pageItems(QSharedPointer<OfdPageItemManage>::create())
{
}
OfdXmlPage::~OfdXmlPage() = default;

QSharedPointer<OfdXmlPage> OfdXmlPage::Create(const QSharedPointer<OfdFileManageBase>& document,
                                              const QSharedPointer<OfdPageInfo>& info,
                                              const QByteArray& bytes)
{
    QSharedPointer<OfdXmlPage> page = QSharedPointer<OfdXmlPage>::create();
    // The weak self link is set first; layers made in the full parse receive the page through
    // GetCurrent.
    page->SetCurrent(page);
    page->SetFileManage(document);
    page->SetPageInfo(info, bytes);
    return page;
}

QSharedPointer<OfdXmlPage> OfdXmlPage::Create(const QSharedPointer<OfdFileManageBase>& document,
                                              const QSharedPointer<OfdPageInfo>& info,
                                              const OfdLaterEntry& content)
{
    // The page starts with empty bytes and gets the entry afterwards, so the first parse that
    // needs content reads it.
    QSharedPointer<OfdXmlPage> page = Create(document, info, QByteArray());
    page->contentLater.reset(new OfdLaterEntry(content));
    return page;
}

void OfdXmlPage::ReadContentLater()
{
    if (!contentLater)
        return;
    // Bytes already present are kept and the entry is discarded unread.
    if (contentData.isEmpty())
        contentData = contentLater->Read();
    // The entry goes in either case, so it is read at most once.
    contentLater.reset();
}

void OfdXmlPage::SetPageInfo(const QSharedPointer<OfdPageInfo>& info, const QByteArray& bytes)
{
    pageInfo = info;
    contentData = bytes;
}

void OfdXmlPage::ShareContentOf(const QSharedPointer<OfdXmlPage>& first, const QSharedPointer<KeptParse>& kept)
{
    // A null or self first is ignored; without this check a page could become its own owner and
    // forward calls to itself.
    if (first.isNull() || first.data() == this)
        return;
    // Pages share the page that first named the part, never a sharer.
    contentOwner = first->contentOwner.isNull() ? first : first->contentOwner;
    contentOwner->keptParse = kept;
    // The sharer's own bytes are not needed, because every parse is forwarded to the owner.
    contentData = QByteArray();
    contentLater.reset();
}

int OfdXmlPage::GetPageType() const
{
    return pageInfo.isNull() ? OfdPageType_Page : pageInfo->pageType;
}

int OfdXmlPage::GetPageIndex() const
{
    return pageInfo.isNull() ? -1 : pageInfo->pageIndex;
}

int OfdXmlPage::GetPageRefId() const
{
    // A non-numeric ID reads as 0, like a missing page info.
    return pageInfo.isNull() ? 0 : pageInfo->pageId.toInt();
}

void OfdXmlPage::ParseInitPage(bool keepContent)
{
    if (!contentOwner.isNull()) {
        contentOwner->ParseInitPage(keepContent);
        return;
    }
    if (isInitParsed)
        return;
    // The flag is set before parsing, so content that fails is not parsed again.
    isInitParsed = true;
    ReadContentLater();
    const QuickParse extent = QuickParseExtent(contentData);
    if (extent != QuickParse::None) {
        QList<QString> names = {OfdXmlName::Area, OfdXmlName::Template};
        XmlNodeParse parse;
        if (extent == QuickParse::UpToContent)
            parse.SetStopAtRootChild(OfdXmlName::Content);
        OfdXmlStreamReader reader(contentData);
        parse.ParseXml(reader, false, &names);
        // Only the boxes and the template references are kept, not the tree.
        const QSharedPointer<XmlNode> root = parse.DetachHeaderNode();
        if (!root.isNull()) {
            // Each area type index 0..3 takes the first element of that type's name found at any
            // depth.
            for (int type = 0; type < AreaTypeCount; ++type) {
                const QSharedPointer<XmlNode> box = root->GetNodeByName(
                    OfdParam::GetAreaTypeName(EN_OFD_AreaType(type)), XmlNodeSearchLevel::CreateInfinity());
                if (!box.isNull())
                    initBoxes[type] = OfdHelper::PasrseRect(box->GetText());
            }
            // Only direct children of the root named Template are kept as template references.
            for (const QSharedPointer<XmlNode>& child : root->GetChildren()) {
                if (child->GetName() == OfdXmlName::Template)
                    initTemplates.append(child);
            }
        }
    }
    // Bytes are dropped only when page info exists, because reading them again needs
    // pageInfo->contentPath. contentReleased tells the later stages to read from the document.
    if (!keepContent && !pageInfo.isNull()) {
        contentData = QByteArray();
        contentReleased = true;
    }
}

QRectF OfdXmlPage::GetPageArea(EN_OFD_AreaType area) const
{
    // The range check keeps the index inside initBoxes.
    if (int(area) < 0 || int(area) >= AreaTypeCount)
        return QRectF(0, 0, 0, 0);
    return ContentOwner().initBoxes[area];
}

QSharedPointer<OfdTemplateInfoGroup> OfdXmlPage::GetInitTemplateInfos() const
{
    if (!contentOwner.isNull())
        return contentOwner->GetInitTemplateInfos();
    if (initTemplates.isEmpty())
        return QSharedPointer<OfdTemplateInfoGroup>();
    QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
    // A new group is built on each call from the kept Template nodes.
    for (QSharedPointer<XmlNode> child : initTemplates) {
        QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
        info->ParseXml(child);
        group->AddIfNotExist(info);
    }
    return group;
}

QSharedPointer<OfdTemplateInfoGroup> OfdXmlPage::GetTemplateInfos() const
{
    if (!contentOwner.isNull())
        return contentOwner->GetTemplateInfos();
    // Before the full parse, the quick parse's references stand in.
    if (!isFullParsed)
        return GetInitTemplateInfos();
    QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
    for (const QSharedPointer<OfdXmlPageLayerGroup>& layerGroup : layerGroups)
        group->Add(layerGroup->GetTemplateInfos());
    return group;
}

// A part's XML read into its tree ahead of the page's full parse.
class XmlTreeAhead : public WorkAhead
{
public:
    explicit XmlTreeAhead(const OfdLaterEntry& content) : content(content) {}

    QSharedPointer<XmlNode> Take()
    {
        // Take blocks until Work has finished. The swap leaves tree null, so a second Take returns
        // null.
        Wait();
        QSharedPointer<XmlNode> taken;
        taken.swap(tree);
        return taken;
    }

protected:
    void Work() override
    {
        // A large part is read on several threads while it is inflated.
        XmlTreeGrowing growing;
        // Only chunks of at least XmlNodeParse::SplitFrom bytes go to growing; Finish then
        // receives the whole bytes.
        const QByteArray bytes = content.Read([&growing](const char* data, int size, int available) {
            if (size >= XmlNodeParse::SplitFrom)
                growing.Arrived(data, size, available);
        });
        tree = growing.Finish(bytes);
        // The entry is cleared once read, so the worker does not hold on to it.
        content = OfdLaterEntry();
    }

private:
    OfdLaterEntry content;
    QSharedPointer<XmlNode> tree;
};

void OfdXmlPage::SetPictureWatch(OfdPictureWatch* watch)
{
    if (!contentOwner.isNull())
        contentOwner->SetPictureWatch(watch);
    else
        pictureWatch = watch;
}

void OfdXmlPage::ParseXmlAhead()
{
    if (!contentOwner.isNull()) {
        contentOwner->ParseXmlAhead();
        return;
    }
    // No second worker is started once the page is parsed or a read is already under way.
    if (isFullParsed || !treeAhead.isNull())
        return;
    // The bytes are inflated on the worker too when the package allows it.
    OfdLaterEntry content;
    // There are three sources: re-read by path when the bytes were released, move the pending
    // entry out, or wrap the bytes held and drop the page's copy.
    if (contentReleased) {
        const QSharedPointer<OfdFileManageBase> document = GetFileManage();
        if (document.isNull())
            return;
        // pageInfo is non-null here, because contentReleased is only set when page info exists.
        content = document->ReadXmlFileContentLater(pageInfo->contentPath);
    } else if (contentData.isEmpty()) {
        if (contentLater)
            std::swap(content, *contentLater);
        contentLater.reset();
    } else {
        content = OfdLaterEntry(contentData);
        contentData = QByteArray();
    }
    // Content that is already used up starts no worker, and ParseFullPage then finds no bytes.
    if (content.IsEmpty())
        return;
    treeAhead = QSharedPointer<XmlTreeAhead>::create(content);
    WorkAhead::Start(treeAhead);
}

bool OfdXmlPage::IsReadingAhead() const
{
    const OfdXmlPage& owner = ContentOwner();
    return !owner.treeAhead.isNull() && !owner.treeAhead->IsDone();
}

void OfdXmlPage::ParseFullPage()
{
    if (!contentOwner.isNull()) {
        contentOwner->ParseFullPage();
        return;
    }
    if (isFullParsed)
        return;
    // The flag is set first, so a failed read or parse leaves the page empty and is not retried by
    // later calls.
    isFullParsed = true;
    if (!treeAhead.isNull()) {
        nodeHeader = treeAhead->Take();
        treeAhead.reset();
        // A tree that could not be read leaves the page with no layers.
        if (nodeHeader.isNull())
            return;
    } else {
        if (contentReleased) {
            const QSharedPointer<OfdFileManageBase> document = GetFileManage();
            if (document.isNull())
                return;
            contentData = document->ReadXmlFileContent(pageInfo->contentPath);
        } else {
            ReadContentLater();
        }
        // The tree and the objects are all that is needed from here on: the
        // bytes go as soon as the tree is read.
        if (!OfdXml::PasrseXml(std::move(contentData)))
            return;
    }

    // The objects look their resources up as they are read: the page's own
    // resource parts are known first, wherever the page names them.
    ReadPageRes();
    // Each full parse builds exactly one layer group.
    QSharedPointer<OfdXmlPageLayerGroup> group = QSharedPointer<OfdXmlPageLayerGroup>::create();
    layerGroups.append(group);
    // Children are handled in document order. Several Content elements all add their layers to the
    // same group, and a later Area replaces an earlier one.
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        const QString name = child->GetName();
        if (name == OfdXmlName::Area) {
            QSharedPointer<OfdTypePageArea> area = QSharedPointer<OfdTypePageArea>::create();
            area->ParseXml(child);
            group->SetPageArea(area);
        } else if (name == OfdXmlName::Template) {
            ParsePageTemplate(group, child);
        } else if (name == OfdXmlName::Content) {
            ParsePageContent(group, child);
        }
    }
    // The page's collection becomes the group's, replacing the empty one made at construction.
    pageItems = group->GetPageItemManage();
}

void OfdXmlPage::ReadPageRes()
{
    // The old value is cleared first, so a failed lookup leaves pageRes null.
    pageRes.reset();
    if (pageInfo.isNull())
        return;
    QStringList paths;
    for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
        // A PageRes with empty or blank text names no part, and each path is taken relative to the
        // page's own content path.
        const QString written = child->GetName() == OfdXmlName::PageRes ? child->GetText().trimmed() : QString();
        if (!written.isEmpty())
            paths.append(OfdPathHelper::GetOfdFullPath(pageInfo->contentPath, written));
    }
    // The file manager is asked only when at least one part is named.
    const QSharedPointer<OfdFileManageBase> document = paths.isEmpty() ? QSharedPointer<OfdFileManageBase>()
                                                                       : GetFileManage();
    const QSharedPointer<OfdXmlResManage> parts =
        document.isNull() ? QSharedPointer<OfdXmlResManage>() : document->GetPageResManage(paths);
    if (!parts.isNull())
        pageRes = QSharedPointer<OfdPageResManage>::create(parts, paths, document);
}

QSharedPointer<OfdXmlResManage> OfdXmlPage::GetPageRes() const
{
    return ContentOwner().pageRes;
}

void OfdXmlPage::LetGoPageResParts()
{
    if (!contentOwner.isNull()) {
        contentOwner->LetGoPageResParts();
        return;
    }
    if (!pageRes.isNull())
        pageRes->LetGoParts();
}

void OfdXmlPage::HoldContent()
{
    if (!contentOwner.isNull())
        contentOwner->HoldContent();
    else
        ++contentHolders;
}

void OfdXmlPage::LetGoContent()
{
    if (!contentOwner.isNull()) {
        contentOwner->LetGoContent();
        return;
    }
    // Extra calls do not push the count below zero.
    if (contentHolders > 0)
        --contentHolders;
    // The parse is dropped only when nobody holds it, it exists, and the bytes can be read again
    // from the package.
    if (contentHolders > 0 || !isFullParsed || !contentReleased)
        return;
    if (!keptParse.isNull()) {
        // The next page of this part need not parse it again; the parse kept
        // before, of another part, goes unless it is held again.
        const QSharedPointer<OfdXmlPage> earlier = keptParse->page.toStrongRef();
        // This page becomes the kept one. The previously kept page of another part drops its
        // parse, unless DropFullParse finds it held again.
        keptParse->page = GetCurrent();
        if (!earlier.isNull() && earlier.data() != this)
            earlier->DropFullParse();
        return;
    }
    DropFullParse();
}

void OfdXmlPage::DropFullParse()
{
    // The same guards are repeated because other pages call this through KeptParse.
    if (contentHolders > 0 || !isFullParsed || !contentReleased)
        return;
    layerGroups.clear();
    pageRes.reset();
    // A fresh empty collection keeps GetPageItemManage non-null after the drop.
    pageItems = QSharedPointer<OfdPageItemManage>::create();
    itemLimit.reset();
    nodeHeader.reset();
    // With contentReleased still set, the next ParseFullPage reads the content from the document
    // again.
    isFullParsed = false;
}

void OfdXmlPage::ParsePageTemplate(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                                   QSharedPointer<XmlNode> node)
{
    QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
    // One info is appended per Template element, in document order, with duplicates kept.
    info->ParseXml(node);
    group->AppendTemplateInfo(info);
}

void OfdXmlPage::ParsePageContent(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                                  const QSharedPointer<XmlNode>& node)
{
    // One limit is shared by the layers of every Content element of this parse; DropFullParse
    // clears it so a re-parse starts a new one.
    if (itemLimit.isNull())
        itemLimit = QSharedPointer<OfdPageItemLimit>::create();
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        if (child->GetName() != OfdXmlName::Layer)
            continue;
        QSharedPointer<OfdXmlPageLayer> layer = QSharedPointer<OfdXmlPageLayer>::create();
        // Each layer gets its self link, the page, the shared limit and the picture watch before
        // it parses, so all of them are available while its objects are read.
        layer->SetCurrent(layer);
        layer->SetXmlPage(GetCurrent());
        layer->SetItemLimit(itemLimit);
        layer->SetPictureWatch(pictureWatch);
        layer->ParseXml(child);
        group->AppendLayer(layer);
    }
}
