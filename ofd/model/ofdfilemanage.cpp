/*
 * Holds one document of an OFD package: its parsed root and document parts, page and template
 * managers, resources and signatures, with annotations, attachments, custom tags and embedded
 * files read lazily. OpenDocument is the entry point. It gives the object its own shared pointer,
 * its document index and its reader before ParseFile runs, because the parsers are handed all
 * three. Most getters forward to one part and return null, -1 or 0 when that part is absent. Page
 * resource parts are read on demand under a mutex and cached through weak pointers, so a part
 * lives only while some page's manager holds it.
 */
#include "ofd/model/ofdfilemanage.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmlcustomtag.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlpage.h"
#include "ofd/model/ofdxmlpagemanage.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/embeddedfontmanage.h"
#include "ofd/render/ofdembedfilemanage.h"

#include <QSet>

namespace {
// Every document object made in the process, temporary ones included.
int lastFileId = 0;
} // namespace

// Each object takes the next id from the process-wide counter. The default colour space answers
// GetColorSpace for any id the resources lack.
OfdFileManage::OfdFileManage()
    : fileId(++lastFileId),
      defaultColorSpace(QSharedPointer<OfdTypeColorSpace>::create()),
      resManage(QSharedPointer<OfdXmlResManage>::create())
{
    defaultColorSpace->ID = 0;
    defaultColorSpace->Type = QStringLiteral("RGB");
    defaultColorSpace->BitsPerComponent = OfdTypeColorSpace::DefaultBitsPerComponent;
}

OfdFileManage::~OfdFileManage() = default;

QSharedPointer<OfdFileManage> OfdFileManage::OpenDocument(const QSharedPointer<OfdFileReader>& reader,
                                                          int documentIndex, bool* parsed)
{
    QSharedPointer<OfdFileManage> document = QSharedPointer<OfdFileManage>::create();
    // The object needs its own shared pointer before parsing, since every parser below is handed
    // GetCurrentPtr(). The returned document is never null, even when parsing fails; parsed tells
    // the caller which case happened.
    document->SetCurrentPtr(document);
    document->SetCurrentFileIndex(documentIndex);
    document->SetFileReader(reader);
    const bool ok = document->ParseFile();
    if (parsed != nullptr)
        *parsed = ok;
    return document;
}

bool OfdFileManage::SetFileReader(const QSharedPointer<OfdFileReader>& reader)
{
    fileReader = reader;
    return true;
}

bool OfdFileManage::ParseRootAndDocument()
{
    // Fails before any root object is built when there is no reader or the root part has no
    // content.
    if (fileReader.isNull() || GetXmlFileContent(OfdParam::File_OfdRoot).isEmpty())
        return false;

    // Every document of the package shares one parse of OFD.xml.
    xmlRoot = QSharedPointer<OfdXmlRoot>::create();
    xmlRoot->SetCurrentFileIndex(GetCurrentFileIndex());
    // The root tree comes from the reader, not from a new parse of the bytes checked just above.
    if (!xmlRoot->SetTree(fileReader->GetPackageRootTree()))
        return false;

    const QString docPath = xmlRoot->GetDocRootPath();
    if (docPath.isEmpty())
        return false;
    xmlDocument = QSharedPointer<OfdXmlDocument>::create();
    return xmlDocument->ParseInDocument(GetCurrentPtr(), GetCurrentFileIndex(), docPath,
                                        GetXmlFileContent(docPath));
}

bool OfdFileManage::ParseFile()
{
    if (!ParseRootAndDocument())
        return false;

    // Nothing after ParseRootAndDocument can make ParseFile fail. Pages, resources, templates or
    // signatures that are missing or broken leave their parts empty, and true is still returned.
    pageManage = QSharedPointer<OfdXmlPageManage>::create();
    pageManage->SetOfdFileManage(GetCurrentPtr());
    pageManage->ParsePageSize();

    ParseResParts();

    templateManage = QSharedPointer<OfdXmlTemplateManage>::create();
    templateManage->SetOfdFileManage(GetCurrentPtr());

    ParseSignatureManage();
    return true;
}

// Parses the root and document afresh and replaces xmlRoot and xmlDocument, without touching
// pages, resources or signatures. Returns 0 when either parse fails.
int OfdFileManage::ParsePageCount()
{
    return ParseRootAndDocument() ? xmlDocument->GetPageCount() : 0;
}

void OfdFileManage::ParseResParts()
{
    if (xmlDocument.isNull() || fileReader.isNull())
        return;
    // A part named again, as public or document resources, is the part
    // already read.
    OfdNamedParts named(fileReader);
    // Public paths are visited first, so a path listed both as public and as document resource
    // keeps the public type.
    for (const QString& path : xmlDocument->GetPublicResPath()) {
        if (named.IsFirstMention(path))
            ParseRes(path, OfdResType_Public);
    }
    for (const QString& path : xmlDocument->GetDocumentResPath()) {
        if (named.IsFirstMention(path))
            ParseRes(path, OfdResType_Document);
    }
    if (named.Repeats() > 0)
        qCDebug(lcModel) << "resource parts named more than once:" << named.Repeats() << "repeats skipped";
}

bool OfdFileManage::ParseRes(const QString& path, EN_OfdResType type)
{
    QSharedPointer<OfdXmlRes> res = QSharedPointer<OfdXmlRes>::create();
    res->SetResType(type);
    // A part that does not parse stays in the list and answers nothing.
    if (!ParseDocumentPart(*res, path))
        return false;
    resManage->AddRes(res);
    return true;
}

void OfdFileManage::ParseSignatureManage()
{
    // With no root, or a root that names no signatures part, signatureManage stays null, and the
    // signature getters below treat that as no signatures.
    const QString path = xmlRoot.isNull() ? QString() : xmlRoot->GetSignaturesPath();
    if (path.isEmpty())
        return;
    // A missing list part gives a list without signatures.
    signatureManage = OfdSignatureList::Make(GetCurrentPtr(), GetCurrentFileIndex(), path, GetXmlFileContent(path));
}

// Returns false only for an empty path or empty content. The result of ParseInDocument is not
// checked, so content that fails to parse still counts as read here.
bool OfdFileManage::ParseDocumentPart(OfdXml& part, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = GetXmlFileContent(path);
    if (bytes.isEmpty())
        return false;
    part.ParseInDocument(GetCurrentPtr(), GetCurrentFileIndex(), path, bytes);
    return true;
}

void OfdFileManage::TryParseAnnotations()
{
    // Always creates the annotations object, even without a document, so the annotation getters
    // can dereference it once this has run.
    annotations = QSharedPointer<OfdXmlAnnotations>::create();
    if (!xmlDocument.isNull())
        ParseDocumentPart(*annotations, xmlDocument->GetAnnotationsPath());
}

void OfdFileManage::TryParseAttachments()
{
    // Parsed at most once: later calls keep the first result, and that includes a failed one.
    if (!attachments.isNull())
        return;
    attachments = QSharedPointer<OfdXmlAttachments>::create();
    const QString path = xmlDocument.isNull() ? QString() : xmlDocument->GetAttachmentsPath();
    // A list the document names but the package lacks cannot be read.
    if (!path.isEmpty() && !ParseDocumentPart(*attachments, path))
        attachments->GetAttachmentInfoGroup()->SetUnreadable(path);
}

QSharedPointer<OfdFileReader> OfdFileManage::GetFileReader()
{
    return fileReader;
}

int OfdFileManage::GetFileId()
{
    return fileId;
}

QString OfdFileManage::GetFileFullName()
{
    return fileReader.isNull() ? QString() : fileReader->GetFileFullName();
}

QByteArray OfdFileManage::GetCurFileData()
{
    return fileReader.isNull() ? QByteArray() : fileReader->GetCurFileData();
}

QByteArray OfdFileManage::GetFileContent(const QString& path)
{
    return fileReader.isNull() ? QByteArray() : fileReader->GetFileContent(path);
}

int OfdFileManage::GetOfdFileCount()
{
    return xmlRoot.isNull() ? 0 : xmlRoot->GetDocCount();
}

int OfdFileManage::GetPageCount()
{
    return xmlDocument.isNull() ? 0 : xmlDocument->GetPageCount();
}

int OfdFileManage::GetPageIndex(int pageId)
{
    // -1 stands for no such page, both when there is no page manager and when the id is unknown.
    return pageManage.isNull() ? -1 : pageManage->GetPageIndex(pageId);
}

int OfdFileManage::GetPageId(int index)
{
    return pageManage.isNull() ? -1 : pageManage->GetPageId(index);
}

QSharedPointer<OfdPageInfo> OfdFileManage::GetPageInfo(int index)
{
    return xmlDocument.isNull() ? QSharedPointer<OfdPageInfo>() : xmlDocument->GetPageInfo(index);
}

QSharedPointer<OfdXmlPage> OfdFileManage::GetXmlPage(int pageId)
{
    // An unknown pageId becomes index -1, and GetXmlPageAt then returns whatever the page manager
    // gives for it.
    return GetXmlPageAt(GetPageIndex(pageId));
}

QSharedPointer<OfdXmlPage> OfdFileManage::GetXmlPageAt(int index)
{
    return pageManage.isNull() ? QSharedPointer<OfdXmlPage>() : pageManage->GetXmlPage(index);
}

QSharedPointer<OfdTemplateInfoGroup> OfdFileManage::GetTemplateInfos(int pageId)
{
    return GetTemplateInfosAt(GetPageIndex(pageId));
}

QSharedPointer<OfdTemplateInfoGroup> OfdFileManage::GetTemplateInfosAt(int index)
{
    const QSharedPointer<OfdXmlPage> page = GetXmlPageAt(index);
    if (page.isNull())
        return QSharedPointer<OfdTemplateInfoGroup>();
    const QSharedPointer<OfdTemplateInfoGroup> infos = page->GetTemplateInfos();
    if (infos.isNull())
        return infos;
    // One look at the document's template pages for all of the page's.
    const QHash<int, int> indexes = xmlDocument.isNull() ? QHash<int, int>() : xmlDocument->GetTemplateIndexes();
    for (const QSharedPointer<OfdTemplateInfo>& info : infos->GetListTemplateInfo())
        info->index = indexes.value(info->templateId, -1);
    // Keep the list in template-page order whichever call filled the positions.
    infos->Sort();
    return infos;
}

int OfdFileManage::GetTemplateIndex(int templateId)
{
    return xmlDocument.isNull() ? -1 : xmlDocument->GetTemplateIndex(templateId);
}

QString OfdFileManage::GetTemplatePagePath(int templateId)
{
    return xmlDocument.isNull() ? QString() : xmlDocument->GetTemplatePagePath(templateId);
}

QByteArray OfdFileManage::GetTemplatePageData(int templateId)
{
    const QString path = GetTemplatePagePath(templateId);
    return path.isEmpty() ? QByteArray() : GetXmlFileContent(path);
}

QSharedPointer<OfdXmlPage> OfdFileManage::GetTemplatePage(int templateId)
{
    return templateManage.isNull() ? QSharedPointer<OfdXmlPage>()
                                   : templateManage->GetTemplatePage(templateId);
}

QRectF OfdFileManage::GetPageArea(int pageId, EN_OFD_AreaType type)
{
    return GetPageAreaAt(GetPageIndex(pageId), type);
}

QRectF OfdFileManage::GetPageAreaAt(int index, EN_OFD_AreaType type)
{
    // Lookup order: the page's own box first, then the document's default when that box has no
    // area. A physical box for a valid index that still has no area falls back to A4 in
    // millimetres. Example: an index at or past the page count becomes -1, so only the document
    // default is tried and an empty box can come back.
    QRectF box(0, 0, 0, 0);
    if (pageManage.isNull() || index >= pageManage->GetPageCount())
        index = -1;
    if (index >= 0)
        box = pageManage->GetPageArea(index, type);
    if ((box.width() <= 0 || box.height() <= 0) && !xmlDocument.isNull())
        box = xmlDocument->GetDefaultPageArea(type);
    if (index >= 0 && type == OFD_AreaType_PhysicalBox && (box.width() <= 0 || box.height() <= 0)) {
        // A page must have a size to be drawn at all: with none on the page
        // or the document, it is A4.
        if (!pageAreaDefaulted)
            qCWarning(lcModel) << "no page area on the page or the document: pages without one are drawn as A4";
        pageAreaDefaulted = true;
        box = QRectF(0, 0, 210, 297);
    }
    return box;
}

QSharedPointer<OfdTypeColorSpace> OfdFileManage::GetColorSpace(int id)
{
    const QSharedPointer<OfdTypeColorSpace> space = resManage->GetColorSpace(id);
    return space.isNull() ? defaultColorSpace : space;
}

QSharedPointer<OfdTypeFont> OfdFileManage::GetFont(const InputFontId& id)
{
    return resManage->GetFont(id);
}

QList<QSharedPointer<OfdTypeFont> > OfdFileManage::GetDeclaredFonts()
{
    // Collects the font ids declared in every resource part and sorts them ascending, so the order
    // of the result does not depend on QSet hashing. An id declared in two parts appears once and
    // is resolved through resManage.
    QSet<int> ids;
    for (const QSharedPointer<OfdXmlRes>& res : resManage->GetResList()) {
        if (!res.isNull())
            ids.unite(QSet<int>(res->GetFonts().keyBegin(), res->GetFonts().keyEnd()));
    }
    QList<int> sorted = ids.values();
    std::sort(sorted.begin(), sorted.end());
    QList<QSharedPointer<OfdTypeFont> > fonts;
    for (int id : qAsConst(sorted)) {
        const QSharedPointer<OfdTypeFont> font = resManage->GetFont(InputFontId(id));
        if (!font.isNull())
            fonts.append(font);
    }
    return fonts;
}

bool OfdFileManage::DeclaresMultiMedia()
{
    for (const QSharedPointer<OfdXmlRes>& res : resManage->GetResList()) {
        if (!res.isNull() && res->HasMultiMedia())
            return true;
    }
    return false;
}

QSharedPointer<OfdTypeDrawParam> OfdFileManage::GetDrawParam(int id, int pageId)
{
    return resManage->GetDrawParam(id, pageId);
}

QSharedPointer<OfdTypeMultiMedia> OfdFileManage::GetMultiMedia(int id, int pageId)
{
    return resManage->GetMultiMedia(id, pageId);
}

QSharedPointer<XmlNode> OfdFileManage::GetCompositeGraphicUnit(int id, int pageId)
{
    return resManage->GetCompositeGraphicUnit(id, pageId);
}

QSharedPointer<OfdXmlResManage> OfdFileManage::GetPageResManage(const QStringList& paths)
{
    // Returns null when no paths are given, when there is no reader, or when none of the named
    // parts could be read.
    if (paths.isEmpty() || fileReader.isNull())
        return QSharedPointer<OfdXmlResManage>();
    // The lock guards pageResParts, pageResManages, unreadablePageResParts, lastPageRes and the
    // counters for the whole call.
    QMutexLocker lock(&pageResLock);
    OfdNamedParts named(fileReader);
    // The parts still held first: those kept for the next page go before
    // any other is read, unless this page names them too.
    QStringList entries;
    QList<QSharedPointer<OfdXmlRes> > own;
    for (const QString& path : paths) {
        // Paths named more than once are skipped, so each part appears once in entries and once in
        // the cache key.
        if (!named.IsFirstMention(path))
            continue;
        // Parts are keyed by the reader's entry name rather than by the path as written.
        const QString entry = fileReader->EntryName(path);
        if (entry.isEmpty()) {
            qCDebug(lcModel) << "page resource part missing:" << path;
            continue;
        }
        // A part that failed to read once is never tried again for this document object.
        if (unreadablePageResParts.contains(entry))
            continue;
        entries.append(entry);
        // A weak pointer whose part has expired yields null here, which marks the part to be read
        // below.
        own.append(pageResParts.value(entry).toStrongRef());
    }
    // lastPageRes keeps the previous page's parts alive. It is reset only after own already holds
    // strong references to the parts this page shares, so only the parts this page does not name
    // are released before new ones are read.
    if (own.contains(QSharedPointer<OfdXmlRes>()))
        lastPageRes.reset();
    QString key;
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries.at(i);
        QSharedPointer<OfdXmlRes>& part = own[i];
        if (part.isNull()) {
            ++pageResPartsRead;
            part = QSharedPointer<OfdXmlRes>::create();
            part->SetResType(OfdResType_Page);
            const QByteArray bytes = GetXmlFileContent(entry);
            // Empty bytes or a failed parse both count as unreadable. The entry is recorded so
            // later pages skip it, and it is removed from the cache.
            if (bytes.isEmpty() || !part->ParseInDocument(GetCurrentPtr(), GetCurrentFileIndex(), entry, bytes)) {
                qCDebug(lcModel) << "page resource part unreadable:" << entry;
                unreadablePageResParts.insert(entry);
                pageResParts.remove(entry);
                part.reset();
                continue;
            }
            pageResParts.insert(entry, part);
            // mostPageResPartsHeld records the largest number of parts alive at once, counted
            // through their live weak pointers.
            mostPageResPartsHeld = qMax(mostPageResPartsHeld, PageResPartsAlive());
        }
        // The key lists the readable entries in this page's order, each ending in a newline. Parts
        // a then b give a different key from b then a, and therefore a separate manager.
        key += entry + QLatin1Char('\n');
    }
    // Drops the null slots left by parts that failed.
    own.removeAll(QSharedPointer<OfdXmlRes>());
    if (own.isEmpty())
        return QSharedPointer<OfdXmlResManage>();
    QSharedPointer<OfdXmlResManage> manage = pageResManages.value(key).toStrongRef();
    if (manage.isNull()) {
        manage = QSharedPointer<OfdXmlResManage>::create();
        for (const QSharedPointer<OfdXmlRes>& part : qAsConst(own))
            manage->AddRes(part);
        // The page's own parts go in before the document's resources are added to the same
        // manager.
        manage->AddResOf(resManage);
        pageResManages.insert(key, manage);
    }
    // Replaces the manager kept for the previous page. It stays alive until a later call replaces
    // or drops it, or until LetGoKeptPageRes.
    lastPageRes = manage;
    return manage;
}

void OfdFileManage::LetGoKeptPageRes()
{
    QMutexLocker lock(&pageResLock);
    lastPageRes.reset();
}

// The caller must hold pageResLock. Only entries whose part is still alive are counted, because
// expired entries stay in the map.
int OfdFileManage::PageResPartsAlive() const
{
    int held = 0;
    for (const QWeakPointer<OfdXmlRes>& part : qAsConst(pageResParts)) {
        if (!part.isNull())
            ++held;
    }
    return held;
}

int OfdFileManage::GetPageResPartsHeld()
{
    QMutexLocker lock(&pageResLock);
    return PageResPartsAlive();
}

int OfdFileManage::GetMostPageResPartsHeld()
{
    QMutexLocker lock(&pageResLock);
    return mostPageResPartsHeld;
}

int OfdFileManage::GetPageResPartsRead()
{
    QMutexLocker lock(&pageResLock);
    return pageResPartsRead;
}

int OfdFileManage::GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list)
{
    return signatureManage.isNull() ? 0 : signatureManage->GetSignature(pageId, list);
}

QList<QSharedPointer<OfdStampAnnotDetail> > OfdFileManage::GetStampAnnotDetail(int pageId)
{
    return GetStampAnnotDetailInner(pageId);
}

QList<QSharedPointer<OfdStampAnnotDetail> > OfdFileManage::GetAllStampAnnotDetail()
{
    return GetStampAnnotDetailInner(-1);
}

QList<QSharedPointer<OfdStampAnnotDetail> > OfdFileManage::GetStampAnnotDetailInner(int pageId)
{
    QList<QSharedPointer<OfdStampAnnotDetail> > details;
    if (signatureManage.isNull())
        return details;
    signatureManage->AppendStampDetails(pageId, details);
    // Page indexes are derived here from page ids; an id the page manager does not know gives -1.
    for (const QSharedPointer<OfdStampAnnotDetail>& detail : qAsConst(details))
        detail->pageIndex = GetPageIndex(detail->pageId);
    return details;
}

// Without a signatures part the result is SignCheckResult_NoSignature and no check runs.
EN_SignCheckResult OfdFileManage::IsCheckSign()
{
    return signatureManage.isNull() ? SignCheckResult_NoSignature : signatureManage->CheckSignatures();
}

void OfdFileManage::CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items)
{
    if (!signatureManage.isNull())
        signatureManage->CreateSealItems(pageId, items);
}

QSharedPointer<OfdOutline> OfdFileManage::GetOutline()
{
    return xmlDocument.isNull() ? QSharedPointer<OfdOutline>() : xmlDocument->GetOutline();
}

QSharedPointer<OfdXmlPermissions> OfdFileManage::GetPermissions()
{
    return xmlDocument.isNull() ? QSharedPointer<OfdXmlPermissions>()
                                : xmlDocument->GetPermissions();
}

QSharedPointer<OfdXmlCustomTagManage> OfdFileManage::GetCustomTags()
{
    // Without a document, the last list read is returned, and that may be null.
    if (xmlDocument.isNull())
        return customTagManage;
    // Read afresh on every call: each caller gets a list of its own.
    const QSharedPointer<OfdXmlCustomTagManage> tags = QSharedPointer<OfdXmlCustomTagManage>::create();
    // A failed read keeps the previous list. A successful one replaces it, so the stored pointer
    // changes on every successful call.
    if (ParseDocumentPart(*tags, xmlDocument->GetCustomTagsPath()))
        customTagManage = tags;
    return customTagManage;
}

QSharedPointer<OfdAttachmentInfoGroup> OfdFileManage::GetAttachmentInfoGroup()
{
    TryParseAttachments();
    // TryParseAttachments has made attachments non-null by this point.
    return attachments->GetAttachmentInfoGroup();
}

QSharedPointer<OfdAttachmentInfo> OfdFileManage::GetAttachmentInfo(int id)
{
    const QSharedPointer<OfdAttachmentInfoGroup> group = GetAttachmentInfoGroup();
    return group.isNull() ? QSharedPointer<OfdAttachmentInfo>() : group->GetAttachmentInfo(id);
}

bool OfdFileManage::HavePageAnnotInFile()
{
    if (annotations.isNull())
        TryParseAnnotations();
    return !annotations->IsEmpty();
}

bool OfdFileManage::HavePageAnnot(int pageId)
{
    if (annotations.isNull())
        TryParseAnnotations();
    return annotations->HavePageAnnot(pageId);
}

QSharedPointer<OfdXmlAnnotationManage> OfdFileManage::GetPageAnnotGroup(int pageId)
{
    if (annotations.isNull())
        TryParseAnnotations();
    return annotations->GetPageAnnotGroup(pageId);
}

OfdEmbedFileManage& OfdFileManage::EmbedFileManage()
{
    // Created on first use. The manager belongs to this object and is handed a raw pointer back to
    // it.
    if (embedFileManage.isNull()) {
        embedFileManage = QSharedPointer<OfdEmbedFileManage>::create();
        embedFileManage->SetOfdFile(this);
    }
    return *embedFileManage;
}

QString OfdFileManage::GetFontFromEmbedFile(const QString& path)
{
    return EmbedFileManage().GetFontFromEmbedFile(path);
}

QByteArray OfdFileManage::GetFontFromEmbedFileData(const QString& path)
{
    return EmbedFileManage().GetFontFromEmbedFileData(path);
}

QSharedPointer<EmbeddedFontManage> OfdFileManage::GetEmbeddedFontManage()
{
    // Created on the first request; every later caller shares the same manager.
    if (embeddedFontManage.isNull())
        embeddedFontManage = QSharedPointer<EmbeddedFontManage>::create();
    return embeddedFontManage;
}
