#ifndef OFDFILEMANAGE_H
#define OFDFILEMANAGE_H

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfileparam.h"

#include <QHash>
#include <QMutex>
#include <QSet>

class OfdEmbedFileManage;
class OfdXmlAnnotations;
class OfdXmlAttachments;
class OfdXml;
class OfdXmlDocument;
class OfdXmlPageManage;
class OfdXmlRes;
class OfdXmlResManage;
class OfdXmlRoot;
class OfdSignatureList;
class OfdXmlTemplateManage;

// The document handle: opens one document of a package (ParseFile) and
// answers the document interface by forwarding to the part that knows.
class OfdFileManage : public OfdFileManageBase
{
public:
    OfdFileManage();
    ~OfdFileManage() override;

    // A new document of the reader's package, opened in the order the base
    // class asks for (self pointer, document index, reader) and parsed;
    // parsed receives ParseFile's answer.
    static QSharedPointer<OfdFileManage> OpenDocument(const QSharedPointer<OfdFileReader>& reader,
                                                      int documentIndex, bool* parsed = nullptr);

    bool SetFileReader(const QSharedPointer<OfdFileReader>& reader);
    // Reads OFD.xml, the chosen Document.xml, the page list (every page's
    // content bytes with a quick parse of its boxes and template references;
    // no page content is parsed), the resource parts (with their font files)
    // and the signature list. Called once, after SetCurrentPtr,
    // SetCurrentFileIndex and SetFileReader. False when OFD.xml, the chosen
    // DocBody or its Document.xml cannot be read; what was read stays usable.
    bool ParseFile();
    // The chosen document's page count, reading only OFD.xml and
    // Document.xml; 0 when they cannot be read. Needs only a reader.
    int ParsePageCount();
    // Every resource part Document.xml names, public ones first, each
    // parsed once however often it is named.
    void ParseResParts();
    // One resource part; false (and not added) when the part is missing.
    bool ParseRes(const QString& path, EN_OfdResType type);
    void ParseSignatureManage();
    // Make the annotation and attachment lists; called while they are null.
    void TryParseAnnotations();
    void TryParseAttachments();

    QSharedPointer<OfdFileReader> GetFileReader() override;
    int GetFileId() override;
    QString GetFileFullName() override;
    QByteArray GetCurFileData() override;
    QByteArray GetFileContent(const QString& path) override;
    int GetOfdFileCount() override;
    int GetPageCount() override;
    int GetPageIndex(int pageId) override;
    int GetPageId(int index) override;
    QSharedPointer<OfdPageInfo> GetPageInfo(int index) override;
    QSharedPointer<OfdXmlPage> GetXmlPage(int pageId) override;
    QSharedPointer<OfdXmlPage> GetXmlPageAt(int index) override;
    QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfos(int pageId) override;
    QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfosAt(int index) override;
    int GetTemplateIndex(int templateId) override;
    QString GetTemplatePagePath(int templateId) override;
    QByteArray GetTemplatePageData(int templateId) override;
    QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId) override;
    QRectF GetPageArea(int pageId, EN_OFD_AreaType type) override;
    QRectF GetPageAreaAt(int index, EN_OFD_AreaType type) override;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override;
    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) override;
    QList<QSharedPointer<OfdTypeFont> > GetDeclaredFonts() override;
    bool DeclaresMultiMedia() override;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) override;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) override;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) override;
    QSharedPointer<OfdXmlResManage> GetPageResManage(const QStringList& paths) override;
    void LetGoKeptPageRes() override;
    int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) override;
    QList<QSharedPointer<OfdStampAnnotDetail> > GetStampAnnotDetail(int pageId) override;
    QList<QSharedPointer<OfdStampAnnotDetail> > GetAllStampAnnotDetail() override;
    QList<QSharedPointer<OfdStampAnnotDetail> > GetStampAnnotDetailInner(int pageId);
    EN_SignCheckResult IsCheckSign() override;
    void CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items) override;
    QSharedPointer<OfdOutline> GetOutline() override;
    QSharedPointer<OfdXmlPermissions> GetPermissions() override;
    QSharedPointer<OfdXmlCustomTagManage> GetCustomTags() override;
    QSharedPointer<OfdAttachmentInfoGroup> GetAttachmentInfoGroup() override;
    QSharedPointer<OfdAttachmentInfo> GetAttachmentInfo(int id) override;
    bool HavePageAnnotInFile() override;
    bool HavePageAnnot(int pageId) override;
    QSharedPointer<OfdXmlAnnotationManage> GetPageAnnotGroup(int pageId) override;
    QString GetFontFromEmbedFile(const QString& path) override;
    QByteArray GetFontFromEmbedFileData(const QString& path) override;
    QSharedPointer<EmbeddedFontManage> GetEmbeddedFontManage() override;

    QSharedPointer<OfdXmlRoot> GetXmlRoot() const { return xmlRoot; }
    QSharedPointer<OfdXmlDocument> GetXmlDocument() const { return xmlDocument; }
    QSharedPointer<OfdXmlResManage> GetResManage() const { return resManage; }
    // For tests: the resource parts named by pages that are held now, the
    // most held at once and the parts read since the document opened.
    int GetPageResPartsHeld();
    int GetMostPageResPartsHeld();
    int GetPageResPartsRead();
    QSharedPointer<OfdSignatureList> GetSignatureList() const { return signatureManage; }

private:
    // Reads OFD.xml and the chosen document's Document.xml; false when
    // either cannot be read.
    bool ParseRootAndDocument();
    OfdEmbedFileManage& EmbedFileManage();
    // Gives a part read on request its document and place and parses it;
    // false, and the part untouched, when the path or its bytes are empty.
    bool ParseDocumentPart(OfdXml& part, const QString& path);
    // Locked by pageResLock.
    int PageResPartsAlive() const;

    int fileId;
    QSharedPointer<OfdTypeColorSpace> defaultColorSpace;
    QSharedPointer<OfdFileReader> fileReader;
    QSharedPointer<OfdXmlRoot> xmlRoot;
    QSharedPointer<OfdXmlDocument> xmlDocument;
    QSharedPointer<OfdXmlPageManage> pageManage;
    // A page without a size was given A4 (warned once).
    bool pageAreaDefaulted = false;
    QSharedPointer<OfdXmlTemplateManage> templateManage;
    QSharedPointer<OfdXmlResManage> resManage;
    // The resource parts pages name themselves, by package entry, and the
    // managers made of them, by the entries a page names: held by the pages
    // whose content is parsed (and their objects), so a page's parts go with
    // its content; the manager handed out last is kept, so that pages naming
    // the same parts, shown or exported one after another, read them once.
    // Parts that could not be read are not tried again. Locked, whichever
    // thread reads a page.
    QHash<QString, QWeakPointer<OfdXmlRes> > pageResParts;
    QSet<QString> unreadablePageResParts;
    QHash<QString, QWeakPointer<OfdXmlResManage> > pageResManages;
    QSharedPointer<OfdXmlResManage> lastPageRes;
    int mostPageResPartsHeld = 0;
    int pageResPartsRead = 0;
    QMutex pageResLock;
    // Null when OFD.xml names no signature list.
    QSharedPointer<OfdSignatureList> signatureManage;
    // The last list GetCustomTags read.
    QSharedPointer<OfdXmlCustomTagManage> customTagManage;
    // Made on first request.
    QSharedPointer<OfdXmlAttachments> attachments;
    QSharedPointer<OfdXmlAnnotations> annotations;
    // Both made on first request.
    QSharedPointer<OfdEmbedFileManage> embedFileManage;
    QSharedPointer<EmbeddedFontManage> embeddedFontManage;
};

#endif // OFDFILEMANAGE_H
