#ifndef OFDFILEMANAGEBASE_H
#define OFDFILEMANAGEBASE_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdsignaturelist.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

class EmbeddedFontManage;
class InputFontId;
class OfdAttachmentInfo;
class OfdAttachmentInfoGroup;
class OfdFileReader;
class OfdLaterEntry;
class OfdGraphicsItem;
class OfdOutline;
class OfdPageInfo;
class OfdStampAnnotDetail;
class OfdTemplateInfoGroup;
class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;
class OfdXmlAnnotationManage;
class OfdXmlCustomTagManage;
class OfdXmlPage;
class OfdXmlPermissions;
class OfdXmlResManage;
class OfdXmlSignature;
class XmlNode;

// The handle of one opened document of a package, passed everywhere as
// QSharedPointer<OfdFileManageBase>. Parts, pages and objects of the document
// point back to it weakly.
//
// Opening order for the holder: make the implementation, wrap it in a
// QSharedPointer, SetCurrentPtr(that pointer), SetCurrentFileIndex, give it
// its package, open it. A document that could not be (fully) read answers
// every lookup with the "nothing there" value given below; no operation shows
// anything to the user. One thread at a time, no locks.
class OfdFileManageBase
{
public:
    OfdFileManageBase();
    virtual ~OfdFileManageBase();

    // Which DocBody of OFD.xml is opened (0 = the first); set before opening.
    void SetCurrentFileIndex(int index) { currentFileIndex = index; }
    int GetCurrentFileIndex() const { return currentFileIndex; }
    // The shared handle this document is held under, kept weakly. Must be set
    // before opening: the parts the document makes get it as their link back.
    void SetCurrentPtr(const QSharedPointer<OfdFileManageBase>& self) { currentPtr = self; }
    // Null when unset or gone.
    QSharedPointer<OfdFileManageBase> GetCurrentPtr() const { return currentPtr.toStrongRef(); }
    // 1, 2, 3, ... per document: ids of the items made on its pages.
    int CreateNextId() { return nextId++; }

    // ---- package
    // The package; null until one is given.
    virtual QSharedPointer<OfdFileReader> GetFileReader() = 0;
    // Process-wide id of this document object, 1, 2, 3, ... in creation order.
    virtual int GetFileId() = 0;
    // The package's file name; empty without a package.
    virtual QString GetFileFullName() = 0;
    // The whole package; empty without a package.
    virtual QByteArray GetCurFileData() = 0;
    // Bytes of one package entry (cached by the reader); empty when missing.
    virtual QByteArray GetFileContent(const QString& path) = 0;
    // The same, read later on any thread (OfdFileReader::GetFileContentLater).
    OfdLaterEntry GetFileContentLater(const QString& path);
    // The package has an entry GetFileContent finds at path
    // (OfdFileReader::FindEntry): tells a missing file from an empty one.
    bool HasFile(const QString& path);
    // The size of the entry found at path, read from the archive's
    // directory (nothing is inflated); 0 when there is none.
    qint64 GetFileSize(const QString& path);
    // The same for an XML part, which the reader refuses (empty, with a
    // warning) past its XML size limit.
    QByteArray GetXmlFileContent(const QString& path);
    // The same, not kept by the reader (OfdFileReader::ReadXmlFileContent).
    QByteArray ReadXmlFileContent(const QString& path);
    // The same, read later on any thread (OfdFileReader::ReadXmlFileContentLater).
    OfdLaterEntry ReadXmlFileContentLater(const QString& path);
    // A part found refused when read later (OfdFileReader::RememberRefused).
    void RememberRefused(const QString& path);

    // ---- documents and pages
    // Documents of the package (children of the OFD.xml root); 0 before OFD.xml is read.
    virtual int GetOfdFileCount() = 0;
    // Pages of the opened document; 0 before Document.xml is read.
    virtual int GetPageCount() = 0;
    // Pages are addressed by their Document.xml ID (read as a number); when
    // several pages share an ID the first of them answers every lookup by
    // ID. The lookups by position (the ...At ones) tell such pages apart:
    // each answers for the Page element at that place.
    // 0-based position of the page with that ID; -1 for an unknown ID.
    virtual int GetPageIndex(int pageId) = 0;
    // ID of the page at a 0-based position; -1 outside the page range.
    virtual int GetPageId(int index) = 0;
    // The Document.xml page entry at a 0-based position; null outside the
    // page range or without Document.xml. A new record on every call.
    virtual QSharedPointer<OfdPageInfo> GetPageInfo(int index) = 0;
    // The page's content part, quick-parsed (boxes and template references);
    // OfdXmlPage::ParseFullPage() builds its layers and objects on first
    // need. Null for an unknown ID.
    virtual QSharedPointer<OfdXmlPage> GetXmlPage(int pageId) = 0;
    // The same for the page at a 0-based position; null outside the range.
    virtual QSharedPointer<OfdXmlPage> GetXmlPageAt(int index) = 0;
    // The page's template references in stacking order, each with its
    // TemplatePage position filled in; null for an unknown page or a page
    // without references.
    virtual QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfos(int pageId) = 0;
    virtual QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfosAt(int index) = 0;
    // What the document lists by page ID (annotations, seal stamps) belongs
    // to the first page of that ID: true for the page at that position when
    // it is that page, false for a later page of its ID and outside the range.
    bool IsFirstPageOfItsId(int index);

    // ---- template pages (by TemplatePage ID, compared as numbers)
    // Position among Document.xml's TemplatePage elements; -1 when unknown.
    virtual int GetTemplateIndex(int templateId) = 0;
    // Package path of the template page's content; null string when unknown.
    virtual QString GetTemplatePagePath(int templateId) = 0;
    // The template page's content bytes; empty when unknown or missing.
    virtual QByteArray GetTemplatePageData(int templateId) = 0;
    // The template page's content part, made on first request and kept (not
    // yet fully parsed); null when unknown or missing, also on later calls.
    virtual QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId) = 0;

    // ---- page boxes, in millimetres
    // The page's own box of that type, or Document.xml's default box when
    // the page has none (width or height 0 or less).
    virtual QRectF GetPageArea(int pageId, EN_OFD_AreaType type) = 0;
    // The same for the page at a 0-based position (outside the range, as for
    // an unknown ID).
    virtual QRectF GetPageAreaAt(int index, EN_OFD_AreaType type) = 0;

    // ---- resources: the first resource part (public parts first, then
    // document parts, in Document.xml order) that defines the ID answers.
    // pageId names the referring page and does not change the answer: the
    // resources a page names itself are asked through GetPageResManage.
    // Never null: the document's default colour space (ID 0, RGB, 8 bits)
    // when no resource has the ID.
    virtual QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) = 0;
    // Fonts come with their embedded file's bytes read. Null when unknown.
    virtual QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) = 0;
    // Every font the resource parts declare, by ID, as GetFont answers.
    virtual QList<QSharedPointer<OfdTypeFont> > GetDeclaredFonts() = 0;
    virtual QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) = 0;
    // Whether a resource part declares a media file.
    virtual bool DeclaresMultiMedia() = 0;
    // Media files are read by the object that needs them. Null when unknown.
    virtual QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) = 0;
    // The CompositeGraphicUnit element as written; null when unknown.
    virtual QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) = 0;
    // The resources as a page that names resource parts of its own sees
    // them (paths: package paths, in the order of its PageRes elements):
    // those parts first, then the document's. A part is read once for all
    // the pages that hold it (and for the next page to ask once they let go)
    // and goes when they do; one that is missing, refused, does not parse or
    // is named again adds nothing. Null when no part is left: the page sees
    // the document's resources alone.
    virtual QSharedPointer<OfdXmlResManage> GetPageResManage(const QStringList& paths) = 0;
    // The parts kept for the next page to ask go, unless a page being read
    // holds them: a road that works on no page of this document (a save
    // reads the package itself) need not hold them meanwhile.
    virtual void LetGoKeptPageRes() = 0;

    // ---- signatures
    // Appends, in signature-list order, the signatures with a stamp on the
    // page of that ID (every signature with a stamp when pageId <= 0) and
    // returns the list's size; 0 and the list untouched without a signature list.
    virtual int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) = 0;
    // One new record per stamp of the signatures on the page of that ID
    // (every stamp when pageId <= 0), signature after signature; empty without.
    virtual QList<QSharedPointer<OfdStampAnnotDetail> > GetStampAnnotDetail(int pageId) = 0;
    // Every stamp of every signature, as GetStampAnnotDetail(0).
    virtual QList<QSharedPointer<OfdStampAnnotDetail> > GetAllStampAnnotDetail() = 0;
    // The verify command's check of every signature; no signature without
    // a signature list.
    virtual EN_SignCheckResult IsCheckSign() = 0;
    // New seal items for the stamps on the page of that ID; none without a
    // signature list.
    virtual void CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items) = 0;

    // ---- document-level parts, parsed on first request
    // Null without Document.xml or when it declares no outline.
    virtual QSharedPointer<OfdOutline> GetOutline() = 0;
    // Null without Document.xml; otherwise never null (defaults when the
    // document declares no permissions).
    virtual QSharedPointer<OfdXmlPermissions> GetPermissions() = 0;
    // The custom-tag list, read afresh (a new object) on every call; null
    // without Document.xml or a readable custom-tag part.
    virtual QSharedPointer<OfdXmlCustomTagManage> GetCustomTags() = 0;
    // The attachments in list order, read once; an empty group without any.
    virtual QSharedPointer<OfdAttachmentInfoGroup> GetAttachmentInfoGroup() = 0;
    // The first attachment with that ID; null when none.
    virtual QSharedPointer<OfdAttachmentInfo> GetAttachmentInfo(int id) = 0;

    // ---- annotations (the list is read on the first of these three calls,
    // a page's files on the first request for that page; missing or broken
    // files only leave the page without their annotations)
    // The annotation list names at least one page.
    virtual bool HavePageAnnotInFile() = 0;
    // The annotation list names that page (even when its files are missing).
    virtual bool HavePageAnnot(int pageId) = 0;
    // The page's annotation files that could be read, the same objects on
    // every request; null when there are none.
    virtual QSharedPointer<OfdXmlAnnotationManage> GetPageAnnotGroup(int pageId) = 0;

    // ---- embedded font files (path = the font file's full package path)
    // The family the file is registered under for drawing text; empty when
    // it is missing, rejected, or its family is not its own.
    virtual QString GetFontFromEmbedFile(const QString& path) = 0;
    // The font file's bytes; empty when missing.
    virtual QByteArray GetFontFromEmbedFileData(const QString& path) = 0;
    // The document's glyph-outline cache, made on first request; never null.
    virtual QSharedPointer<EmbeddedFontManage> GetEmbeddedFontManage() = 0;

private:
    int currentFileIndex = 0;
    QWeakPointer<OfdFileManageBase> currentPtr;
    int nextId = 1;

    OfdFileManageBase(const OfdFileManageBase&) = delete;
    OfdFileManageBase& operator=(const OfdFileManageBase&) = delete;
};

#endif // OFDFILEMANAGEBASE_H
