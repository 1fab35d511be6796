#ifndef OFDCREATOR_H
#define OFDCREATOR_H

#include "ofd/writer/ofdcreatorfile.h"
#include "ofd/writer/ofdcreatorres.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

struct NamePair;
class IOfdCreatorCallback;
class OfdCreatorAnnotations;
class OfdFileInfo;
class OfdCreatorDocument;
class OfdCreatorPage;
class OfdCreatorRes;
class OfdCreatorRoot;
class OfdCreatorSignatures;
class OfdMergeFileManage;
class OfdPageScene;
class OfdTypeColorSpace;
class OfdTypeFont;
class OfdTypeMultiMedia;
class XmlNode;

// One copied page: its content ("Page", IDs already in the new package's
// numbers) as a root element or, when contentBytes is set, as the UTF-8
// bytes to write; its 0-based place in the new package; its page ID, drawn
// by AddPage unless given.
class OfdPageInfoOfMerge
{
public:
    QSharedPointer<XmlNode> content;
    QByteArray contentBytes;
    // contentBytes deflated by AddPage (which then empties them); the path
    // is set when the package is zipped. Pages given one packed content
    // share one part: the first of them in page order writes it.
    QSharedPointer<OfdFileInfo> packedContent;
    int targetPosition = 0;
    int newPageId = 0;
};

// One copied template page: its content as UTF-8 XML (IDs renumbered), its
// ID in the new package and the other attributes of its TemplatePage
// element in the source (Name, ZOrder), written after ID and BaseLoc.
class OfdTemplateInfoOfMerge
{
public:
    QByteArray content;
    int newId = 0;
    QList<QSharedPointer<NamePair> > attrs;
};

// One carried signature: the copied Signature.xml root (stamp page
// references renumbered), its signed-value and seal bytes (either may be
// empty; a damaged one is also given as its package stores it, which is
// written in its place), the Type of its entry in the source's list, and
// the paths the signature writer gives it.
class OfdSignatureInfoOfMerge
{
public:
    QSharedPointer<XmlNode> signature;
    QByteArray signedValue;
    QByteArray seal;
    QSharedPointer<OfdFileInfo> storedSignedValue;
    QSharedPointer<OfdFileInfo> storedSeal;
    QString type;
    QString signaturePath;
    QString sealPath;
    QString signedValuePath;
};

// The annotations of one copied page: a "PageAnnot" root with its "Annot"
// elements, the page's new ID and the path the annotation writer gives it.
class OfdAnnotationInfoOfMerge
{
public:
    QSharedPointer<XmlNode> pageAnnotations;
    int pageId = 0;
    QString path;
};

// Builds one OFD package wholly in memory and returns its ZIP bytes: owns
// the part writers, hands out every ID of the package from one counter
// (starting at 1; MaxUnitID is drawn last) and zips all parts at the end.
// Used for one package: made, filled, CreateFile once, dropped. GUI thread.
class OfdCreator
{
public:
    OfdCreator();
    ~OfdCreator();

    // Makes OFD.xml (DocRoot, DocInfo with a new DocID, the creation date and
    // the custom data Creator "tavro" and 模块 "OFD拆分合并"), Document.xml
    // and the two resource parts; once.
    void Init();

    void SetCreatorType(EN_OfdCreatorType type) { creatorType = type; }
    EN_OfdCreatorType GetCreatorType() const { return creatorType; }

    // The next ID of the package.
    int GetNewId();
    // IDs up to id are taken already (by what is carried as it is): new
    // ones are drawn above it.
    void ReserveIdsThrough(int id);
    int GetNewId(int oldId);
    // s001, s002, ..., s999, s1000: the next signature ID.
    QString GetNewSignId();

    // ---- merge mode
    void SetCreatorCallback(IOfdCreatorCallback* callback) { creatorCallback = callback; }
    // The callback's scene of the page listed at that position of the
    // input; null without a callback.
    QSharedPointer<OfdPageScene> GetListedPageScene(int position);
    void SetFileInput(const QSharedPointer<OfdMergeFileManage>& input) { mergeInput = input; }
    // Why CreateFile gave no bytes: a message for the user and a detail for
    // the log; empty after a success.
    QString GetErrorText() const { return errorText; }
    QString GetErrorDetail() const { return errorDetail; }
    // Set when pages of several sources were combined, or attachments
    // whose file the source lacks were left out; one line each.
    QString GetNoticeText() const { return noticeText; }
    // One more line of it.
    void AddNotice(const QString& text)
    {
        noticeText += (noticeText.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    }

    // Merge mode: pages and templates copied from other packages.
    int AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page);
    void AddTemplate(const QSharedPointer<OfdTemplateInfoOfMerge>& templateInfo);
    // Fonts and colour spaces go to PublicRes.xml, the rest to DocumentRes.xml.
    int AddFont(const QSharedPointer<OfdTypeFont>& font);
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace>& colorSpace);
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia>& media);
    // A resource element copied from a source (OfdCreatorRes::AddResource),
    // into the part its kind belongs to.
    int AddResource(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element, const QString& fileName,
                    const QByteArray& data, bool hasFile,
                    const QSharedPointer<OfdFileInfo>& stored = QSharedPointer<OfdFileInfo>());
    void AddResourceWithId(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                           const QString& fileName, const QByteArray& data, bool hasFile);
    // The first signature registers the list in OFD.xml.
    void AddSignature(const QSharedPointer<OfdSignatureInfoOfMerge>& signature);
    // The MaxSignId of a source whose signatures were carried.
    void NoteMaxSignId(const QString& id);
    // The first annotated page registers the list in Document.xml.
    void AddAnnotation(const QSharedPointer<OfdAnnotationInfoOfMerge>& annotation);
    // A file the package carries as it is (attachments, tag files), zipped
    // after the signature and annotation parts.
    void AddCarriedFile(const QSharedPointer<OfdFileInfo>& file);
    // A carried file that must keep its name, as files whose names nothing
    // rewrites must: when the package has another file of that name, the
    // save fails with refusal.
    void KeepName(const QString& path, const QString& refusal);
    // Another document of the package, carried as it is: its DocBody goes
    // into OFD.xml after the written document's.
    void AddCarriedDocBody(const QSharedPointer<XmlNode>& body);
    // Moves the written document to the folder Doc_<number> (Doc_0 unless
    // a carried document has files there); only before anything is added.
    void SetDocumentFolder(int number);
    // "Doc_<number>", the folder of the written document.
    QString GetDocumentFolder() const;

    // New-pages mode: a new page (ID drawn, listed as Page_1, Page_2, ...)
    // for the caller to fill.
    QSharedPointer<OfdCreatorPage> CreatePage();

    // Merge mode: copies the input's pages, source by source; then zips
    // every part. Empty bytes when a source could not be copied whole or
    // zipping failed.
    QByteArray CreateFile();

    QSharedPointer<OfdCreatorRoot> GetRoot() const { return root; }
    QSharedPointer<OfdCreatorDocument> GetDocument() const { return document; }
    QSharedPointer<OfdCreatorRes> GetPublicRes() const { return publicRes; }
    QSharedPointer<OfdCreatorRes> GetDocumentRes() const { return documentRes; }
    QString GetDocId() const { return docId; }
    int GetDocumentIndex() const { return documentIndex; }

private:
    // Runs one reader per source file; false (with the reason kept) at the
    // first that fails.
    bool CopySources();
    // The document part and its resource parts in the document's folder.
    void PlaceDocumentParts();

    bool initialised = false;
    EN_OfdCreatorType creatorType = OfdCreatorType_Merge;
    QSharedPointer<OfdMergeFileManage> mergeInput;
    int nextUnitId = 1;
    int nextSignNumber = 1;
    int documentIndex = 0;
    int documentFolder = 0;
    QString docId;
    IOfdCreatorCallback* creatorCallback = nullptr;
    QString errorText;
    QString errorDetail;
    QString noticeText;
    QSharedPointer<OfdCreatorRoot> root;
    QSharedPointer<OfdCreatorRes> publicRes;
    QSharedPointer<OfdCreatorRes> documentRes;
    QSharedPointer<OfdCreatorDocument> document;
    QSharedPointer<OfdCreatorSignatures> signatures;
    QSharedPointer<OfdCreatorAnnotations> annotations;
    QList<QSharedPointer<OfdFileInfo> > carriedFiles;
    // KeepName's names (as package names compare) with their refusals.
    QHash<QString, QString> keptNames;
    // Zipped in this order, before the document writer's files.
    QList<QSharedPointer<OfdCreatorFile> > parts;

    OfdCreator(const OfdCreator&) = delete;
    OfdCreator& operator=(const OfdCreator&) = delete;
};

#endif // OFDCREATOR_H
