#ifndef RIVURUDED_H
#define RIVURUDED_H

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorres.h"
#include "ofd/writer/ofdversionfiles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdCreator;
class OfdFileInfo;
class OfdFileManage;
class OfdFileReader;
class OfdMergeFile;

// New IDs of the elements of one piece of content (a listed page with its
// annotations, a template page, the content of one resource). Every element
// gets an ID of its own, also where the source repeats one, and no two
// pieces share one, so a page listed twice gets IDs of its own; a reference
// by old ID (a custom tag's) names the first element that had it.
class OfdObjectIdMap
{
public:
    // A new ID from the creator, remembered for the old ID the first time.
    int NewId(const QString& oldId, OfdCreator* creator);
    // The first new ID given for the old ID; 0 when it was not met.
    int Find(const QString& oldId) const;

    // Old IDs compare as numbers when they are numbers ("07" is "7").
    static QString Key(const QString& id);

private:
    QHash<QString, int> ids;
};

// One resource part of the source: its path, the BaseLoc its files are
// relative to and its resource elements by kind and ID (a later element of
// a kind and ID replaces an earlier one, as the reader keeps them).
class OfdSourceResPart
{
public:
    OfdSourceResPart();
    ~OfdSourceResPart();
    OfdSourceResPart(const OfdSourceResPart&) = delete;
    OfdSourceResPart& operator=(const OfdSourceResPart&) = delete;

    // For tests: the most parts alive at once, and the parts made (each
    // read and indexed), since the last reset, all saves together.
    static int MostHeld();
    static int Made();
    static void ResetMostHeld();

    void Index(const QString& partPath, const QSharedPointer<XmlNode>& root);
    QSharedPointer<XmlNode> Find(EN_OfdResKind kind, int id) const;
    // Package path of a file the part names.
    QString FilePath(const QString& reference) const;

    QString path;
    QString baseLoc;
    QHash<int, QSharedPointer<XmlNode> > elements[OfdResKind_CompositeGraphicUnit + 1];
};

// Copies one source package's listed pages into the creator's package:
// opens the package with its own reader and document, copies each listed
// page with the templates and resources it uses, every ID and every
// reference renumbered, then the signatures that stamp copied pages, the
// pages' annotations (from the live scene when the callback has one, else
// from the file) and, when asked, the document-level content. A reference
// that names nothing in the source is left out (the reader ignored it too),
// a page destination that names a page not written takes its action with
// it: nothing written names an ID the new package lacks. Used once.
class RivUruded
{
public:
    RivUruded();
    ~RivUruded();

    void SetCreator(OfdCreator* owner) { creator = owner; }
    void SetOfdFile(const QSharedPointer<OfdMergeFile>& source) { file = source; }
    // Carry the outline, attachments, custom tags, permissions, viewer
    // preferences, bookmarks, document actions and information.
    void SetCarryDocumentContent(bool carry) { carryDocumentContent = carry; }

    // False, with the reason kept, when the package does not open or parse,
    // a listed page or a template it uses is missing or does not parse.
    bool CreateFile();
    QString GetErrorText() const { return errorText; }
    QString GetErrorDetail() const { return errorDetail; }

    // The new ID of the first copy of that source page; 0 when not copied.
    int GetPageNewId(int oldPageId) const;

private:
    // What a walk renumbers with: the piece's object IDs, the resource parts
    // its page names itself, whether the walked element is a resource (whose
    // own ID the resource writer sets) and how many actions or bookmarks
    // enclose the element being walked.
    struct ContentScope
    {
        OfdObjectIdMap* objects = nullptr;
        QList<QSharedPointer<OfdSourceResPart> > pageRes;
        bool rootIsResource = false;
        int actionDepth = 0;
    };
    // A draw parameter or composite unit whose ID is drawn and whose
    // content is still to be renumbered.
    struct PendingResource
    {
        int id = 0;
        EN_OfdResKind kind = OfdResKind_DrawParam;
        QSharedPointer<XmlNode> element;
        QList<QSharedPointer<OfdSourceResPart> > pageRes;
    };
    // A template page met on a copied page, copied after the pages.
    struct TemplateCopy
    {
        int oldId = 0;
        int sourceIndex = 0;
        int newId = 0;
        QString path;
        QByteArray content;
        QList<QSharedPointer<NamePair> > attrs;
    };
    // What becomes of an attribute: kept (its value possibly renumbered),
    // left out, or its element, or the action or bookmark around it, left out.
    enum AttributeStep { KeepAttribute, DropAttribute, DropElement, DropAction };
    enum WalkResult { KeepNode, RemoveNode, RemoveAction };

    bool Fail(const QString& text, const QString& detail);
    bool OpenSource();

    // ---- pages and templates (rivurudedpage.cpp)
    // Page IDs are drawn for every listed page before any content is
    // copied, so that destinations on one page can name the pages after it.
    bool CreatePage();
    bool CreateTemplate();
    int GetTemplateNewId(const QString& oldId);
    // The page's Area as the page had it, with the PhysicalBox the page was
    // shown with put first where it has none (every Area needs one).
    void CompleteArea(const QSharedPointer<XmlNode>& area, int oldPageId);

    // ---- content parts copied in one pass (rivurudedstream.cpp)
    // A page (oldPageId above 0: its Area is completed) or template page
    // read and written in one pass, every ID and reference renumbered;
    // false when the bytes are not well-formed XML.
    bool CopyContentPart(const QByteArray& bytes, const QString& path, int oldPageId, OfdObjectIdMap* objects,
                         QByteArray& out);
    // For a page without an Area: nothing when the source's PageArea is the
    // saved document's (the first source's), else an Area with the boxes
    // the page had from its document (its PhysicalBox at least, when it
    // had one).
    void WriteNewArea(const QString& prefix, int oldPageId, QString& out);
    // The source document's CommonData PageArea; null when it has none.
    QSharedPointer<XmlNode> SourcePageArea() const;
    // The resource parts the content names in its PageRes elements; they
    // are not written again, their resources move to the document's parts.
    QList<QSharedPointer<OfdSourceResPart> > TakePageRes(const QByteArray& bytes, const QString& path);

    // ---- the renumbering walk of trees (rivurudedcontent.cpp)
    WalkResult AdjustContent(const QSharedPointer<XmlNode>& node, ContentScope& scope, bool isRoot);
    // The step for one attribute of an element; value is renumbered in place.
    AttributeStep AdjustAttribute(const QString& element, const QString& attribute, QString& value,
                                  ContentScope& scope, bool isRoot);
    // The new ID of a resource, copied on first use; 0 when the source has
    // no such resource (or its file is missing).
    int MapResource(EN_OfdResKind kind, const QString& idText, const ContentScope& scope);
    QSharedPointer<XmlNode> FindResource(EN_OfdResKind kind, int id, const ContentScope& scope,
                                         QSharedPointer<OfdSourceResPart>& part) const;
    int CopyResource(EN_OfdResKind kind, const OfdSourceResPart& part,
                     const QSharedPointer<XmlNode>& element, const QString& key, const ContentScope& scope);
    // Renumbers and writes the queued draw parameters and composite units,
    // and those they name in turn, in one loop however long the chain.
    void CopyPendingResources();

    // ---- signatures and annotations (rivurudedsignature.cpp)
    // False, with the save failed, when a carried signature's value or seal
    // cannot be read whole.
    bool CreateSignature();
    // Where a signature read from path keeps its value and its seal; empty
    // where it names none.
    struct SignatureFiles
    {
        QString signedValue;
        QString seal;
    };
    static SignatureFiles SignatureFilesOf(const QSharedPointer<XmlNode>& signature, const QString& path);
    // A signature's value or seal read whole (false, with the save failed,
    // when it is too large); when its bytes are not what the archive says
    // it holds, also the entry as stored, which goes on in their place.
    bool ReadSignatureFile(const QString& path, QByteArray& bytes, QSharedPointer<OfdFileInfo>& stored);
    void CreateAnnotation();
    QSharedPointer<XmlNode> CreateAnnotPage() const;

    // ---- document-level content (rivurudeddocument.cpp)
    // The attachments with their files, before the pages: actions on pages
    // may open them.
    void CarryAttachments();
    // A list the reader cannot read in full (malformed, or refused): the
    // list and every file it names, in what can be read and in what cannot,
    // byte for byte under their own names, so that the list names them as
    // it did. False, with the save failed, when one cannot be carried
    // whole; the save fails later when the package writes another file of
    // one's name.
    bool CarryUnreadableAttachments(const QString& listPath);
    // The package's documents after the first, which the reader does not
    // show: their DocBody elements and their files, byte for byte, with
    // anything their signatures name; the top folders they lie in are
    // kept from the written document (PlaceWrittenDocument). False when a
    // file cannot be read whole.
    bool CarryOtherDocuments();
    // The document's list of versions as the source has it, with each
    // version's part and the entries of the files it names
    // (OfdVersionFiles). False, with the save failed, when a part that
    // does not parse is too large to search.
    bool ReadVersions();
    // Whether a version keeps a file in the folder Doc_<number> under a
    // name the package writer gives its own parts there.
    bool VersionsUseWriterNames(int folderNumber) const;
    // Moves the written document out of the folders of other documents
    // and of those where versions keep files under the writer's names.
    void PlaceWrittenDocument();
    // The list of versions, each version's part and every file it names,
    // byte for byte: under their own names ("\" written "/"), or, where
    // the package writes that name itself (OFD.xml), under a new one that
    // the version's part then names; a part so rewritten that a version
    // names (its own part too) goes on as it was under a new name the same
    // way. False, with the save failed, when one cannot be carried.
    bool CarryVersions();
    // The name a version's file goes under (see CarryVersions), once per
    // entry; empty, with the save failed, when it can have none.
    QString VersionFileName(const QString& entry, const QString& versionId);
    // The name a version's part that is written anew goes under as it was,
    // where a version names it (see CarryVersions), once per entry.
    QString KeptPartName(const QString& entry, const QString& versionId);
    // Carries the source entry under its own name once ("\" written "/"
    // as it means); false with the save failed when it cannot be carried
    // whole. An entry of a name no package may hold is left out.
    bool CarryEntryAsItIs(const QString& entry);
    // The same under that name.
    bool CarryEntryAs(const QString& entry, const QString& name);
    // Adds the entries a signature list names: its signatures, their
    // values, seals and the files they sign.
    void NameSignatureFiles(const QString& listPath, QSet<QString>& named) const;
    void CarryDocumentContent();
    void CarryDocInfo();
    void CarryCustomTags();
    // "/Doc_0" (or the folder it moved to), the folder of the written
    // document.
    QString DocumentFolder() const;
    // A copy of a source list part (attachments, custom tags) for writing;
    // null when it does not parse.
    QSharedPointer<XmlNode> CopyListPart(const QString& listPath) const;
    // A tag file with its ObjectRef elements renumbered, every other byte as
    // it was (tag files need not be XML the model writes back faithfully):
    // in an encoding that keeps ASCII as it is (UTF-8, GBK) or in UTF-16; a
    // file in UTF-32 is kept whole.
    // The file at target, packed as it is written; null when packing
    // failed.
    QSharedPointer<OfdFileInfo> RenumberObjectRefs(const QByteArray& bytes, const QString& target) const;
    // A file name under folder not used yet in this package, reserved.
    QString UniqueName(const QString& folder, const QString& name);
    // Takes the name under folder; false when it is taken (names compare
    // ignoring case).
    bool ReserveName(const QString& folder, const QString& name);
    // The names the package writer gives its own parts and folders in the
    // document's folder, kept from carried files.
    void ReserveWriterNames();
    // Carries the source file into folder once (renumbered: its ObjectRef
    // elements); the name it has there. Empty, with the save failed, when
    // the file cannot be carried whole (CarriedEntry; a tag file too large
    // to read, or damaged, cannot be renumbered).
    QString CarryFile(const QString& folder, const QString& path, bool renumberObjectRefs);
    // The source entry (its exact name) as a file at target, every byte as
    // it was: read whole, or, when the reader refuses it for its size or
    // what it reads is not what the archive says the entry holds (its size
    // and CRC-32), its stored bytes unchanged: a damaged entry is never
    // packed again as sound. Null, with the save failed and why, when
    // neither can be had.
    QSharedPointer<OfdFileInfo> CarriedEntry(const QString& entry, const QString& target);
    // The source entry as the package stores it, as a file at target: its
    // compressed bytes, method, CRC-32 and size, whatever they hold. Null,
    // with the save failed, when its data cannot be found.
    QSharedPointer<OfdFileInfo> StoredEntry(const QString& entry, const QString& target);
    // The bytes of a source file (kept in the reader's cache when keep is
    // set: files many parts name); false, with the save failed and why,
    // when the reader refuses it for its size.
    bool ReadWhole(const QString& path, QByteArray& bytes, bool keep);
    // Whether the source package has that entry (also when it is empty).
    bool HasEntry(const QString& path) const;
    // The file a resource names (path as resolved; looked up by the
    // reader's rules, so that a name in another case is found too), read
    // past the reader's cache: its bytes in data, and, when they are not
    // what the archive says it holds (damaged), the entry as stored in
    // stored, to be written so under its new name. Nothing when there is
    // no such entry or it is too large to read (a file not shown goes with
    // its references). False, with the save failed, when a damaged entry
    // cannot be carried as stored.
    bool ReadResourceFile(const QString& path, QByteArray& data, QSharedPointer<OfdFileInfo>& stored);
    // The same for an XML part, read through the reader's bounds for parts
    // (size, attributes): empty when missing or refused, refused then set.
    // A part read once (each page's content) is not kept in the reader's
    // cache: a long document would otherwise be held there whole.
    QByteArray SourceXml(const QString& path, bool* refused = nullptr, bool keep = true) const;
    // That entry's name as the package has it, by the reader's lookup rules;
    // empty when there is none.
    QString EntryName(const QString& path) const;

    OfdCreator* creator = nullptr;
    QSharedPointer<OfdMergeFile> file;
    bool carryDocumentContent = false;
    QSharedPointer<OfdFileReader> reader;
    QSharedPointer<OfdFileManage> document;
    QString errorText;
    QString errorDetail;

    QList<QSharedPointer<OfdSourceResPart> > documentRes;
    // The resource parts pages name themselves, by path: held by the page
    // being copied (and the resources it copies), the last page's kept for
    // the next that names them. A save holds one page's parts at a time, as
    // a page may name a part of tens of megabytes.
    QHash<QString, QWeakPointer<OfdSourceResPart> > pageResParts;
    QList<QSharedPointer<OfdSourceResPart> > lastPageRes;
    // Paths of page resource parts missing or broken, not looked for again.
    QSet<QString> unreadablePageRes;
    // "<kind>:<part>#<id>", "tpl#<id>" and "tplpart#<entry>" to new IDs.
    QHash<QString, int> resourceIds;
    QList<QSharedPointer<PendingResource> > pendingResources;
    bool copyingResources = false;
    QList<QSharedPointer<TemplateCopy> > templates;
    // Old page ID key to the first copy's new ID and object IDs.
    QHash<QString, int> pageIds;
    QHash<QString, QSharedPointer<OfdObjectIdMap> > pageObjects;
    // The object IDs of each listed page, in input order; pages of one
    // content part share them.
    QList<QSharedPointer<OfdObjectIdMap> > listedPageObjects;
    // By the package entry of the content part.
    QHash<QString, QSharedPointer<OfdObjectIdMap> > partObjects;
    // Old attachment ID key to the new ID of the first that had it.
    QHash<QString, int> attachmentIds;
    // The Attachments element for Document.xml; null when none are carried.
    QSharedPointer<XmlNode> attachmentsElement;
    // The list went on as the package stores it: its IDs are as they were.
    bool attachmentsAsStored = false;
    QSet<QString> usedNames;
    // "<folder>|<source entry>|<renumbered>" to the carried file's name.
    QHash<QString, QString> carriedNames;
    // Names of source entries carried as they are (in lower case) to the
    // entry each holds.
    QHash<QString, QString> carriedFrom;
    // The top folders of other documents' files (in lower case).
    QSet<QString> takenFolders;

    // The versions as the source lists them, their elements in the copy of
    // the list.
    QSharedPointer<XmlNode> versionsElement;
    QList<OfdVersionFiles> versions;
    // Source entry to the name a version's file goes under, and that name
    // (in lower case) to the entry.
    QHash<QString, QString> versionNames;
    QHash<QString, QString> namedFor;
    // Source entry of a rewritten part to the name its old bytes go under.
    QHash<QString, QString> keptPartNames;
};

#endif // RIVURUDED_H
