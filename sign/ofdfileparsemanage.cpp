/*
 * Builds the signing's inventory of a package: one record per reader entry, created before any
 * walk, then tagged with roles by following the references from OFD.xml down through each
 * DocBody's document, resources, templates, annotations, tags, attachments, pages and signatures.
 * Roles are assigned only through SetOfdFileType or TakesRole, so the order of the walk decides
 * which role a file ends with when it is named several times. Bytes are read only after roles are
 * known, because a record's role picks whether the reader's XML bounds or its entry size bound
 * applies. Pages are collected separately, one per Page element, next to the records.
 */
#include "sign/ofdfileparsemanage.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"

namespace {

// Searches the whole subtree, not just the direct children, and passes a null node through, so
// lookups can be chained without checks.
QSharedPointer<XmlNode> Find(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? node : node->GetNodeByName(name, XmlNodeSearchLevel::CreateInfinity());
}

// A null node gives an empty list, so loops over the children of an absent element do nothing.
QList<QSharedPointer<XmlNode> > Children(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? QList<QSharedPointer<XmlNode> >() : node->GetAllChildByName(name);
}

} // namespace

// Example: "/Doc_0/a.PNG" and "Doc_0/a.png" lose the leading "/", both have size 11 and the last
// dot at 7, 11-7=4 is at most 5, the stems match and ".PNG" equals ".png" ignoring case, so the
// result is true.
bool IsOfdFilePathEqual(const QString& a, const QString& b)
{
    const QString left = a.startsWith(QLatin1Char('/')) ? a.mid(1) : a;
    const QString right = b.startsWith(QLatin1Char('/')) ? b.mid(1) : b;
    // Equal lengths are required before anything else, so paths of different lengths never match
    // even when the rest would.
    if (left.size() != right.size())
        return false;
    if (left == right)
        return true;
    const int dot = left.lastIndexOf(QLatin1Char('.'));
    // The dot must sit at the same place in both, and at most four characters may follow it; a
    // path without a dot only matches exactly.
    if (dot < 0 || dot != right.lastIndexOf(QLatin1Char('.')) || left.size() - dot > 5)
        return false;
    return left.leftRef(dot) == right.leftRef(dot)
           && left.midRef(dot).compare(right.midRef(dot), Qt::CaseInsensitive) == 0;
}

// A linear filter that keeps inventory order; the records are shared, so changing one changes the
// inventory.
QList<QSharedPointer<OfdFileInfoDetail> > OfdFileParseManage::GetFileByType(EN_OfdFileDataType type) const
{
    QList<QSharedPointer<OfdFileInfoDetail> > found;
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        if (file->fileType == type)
            found.append(file);
    }
    return found;
}

// Keeps the order of the Page elements, because pages are appended as the walk meets them.
QList<OfdPageDetail> OfdFileParseManage::GetPages(int docIndex) const
{
    QList<OfdPageDetail> found;
    for (const OfdPageDetail& page : pages) {
        if (page.docIndex == docIndex)
            found.append(page);
    }
    return found;
}

QSharedPointer<OfdFileInfoDetail> OfdFileParseManage::GetOfdFile(const QString& path) const
{
    // The records are the reader's entries in its order.
    const int index = fileReader.isNull() ? -1 : fileReader->FindEntry(path);
    // This depends on InitFileList having built the records from GetFilePathList in the same order
    // as the indexes FindEntry returns; an index outside the list gives null.
    return index >= 0 && index < files.size() ? files.at(index) : QSharedPointer<OfdFileInfoDetail>();
}

bool OfdFileParseManage::IsKeptRole(EN_OfdFileDataType type)
{
    // These three roles are kept because the signing rewrites the root, stamps the pages and
    // extends the signature list.
    return type == OfdFileDataType_Root || type == OfdFileDataType_PageContent
           || type == OfdFileDataType_SignatureList;
}

// Cases: the same role, or a current role that is not kept, always allows it, so for those the
// last naming wins. A kept role other than the root may switch to another kept role. The root
// refuses everything else, and a page or list refuses every role that is not kept, e.g. a page
// named as an attachment stays a page.
bool OfdFileParseManage::TakesRole(const OfdFileInfoDetail& file, EN_OfdFileDataType type)
{
    if (file.fileType == type || !IsKeptRole(file.fileType))
        return true;
    // The root is the root by its name, whatever else names it.
    if (file.fileType != OfdFileDataType_Root && IsKeptRole(type))
        return true;
    qCDebug(lcSign) << "keeps its role" << int(file.fileType) << "though also named as" << int(type) << ":"
                    << file.path;
    return false;
}

bool OfdFileParseManage::SetOfdFileType(const QString& path, EN_OfdFileDataType type, int docIndex)
{
    const QSharedPointer<OfdFileInfoDetail> file = GetOfdFile(path);
    // The debug dump lists every inventory path next to the missing one, for comparing a reference
    // with the entries it failed to match.
    if (file.isNull()) {
        qCDebug(lcSign) << "**********SetOfdFileType*********";
        qCDebug(lcSign) << path;
        qCDebug(lcSign) << "--------------";
        for (const QSharedPointer<OfdFileInfoDetail>& each : qAsConst(files)) {
            qCDebug(lcSign) << "--------------";
            qCDebug(lcSign) << each->path;
        }
        return false;
    }
    // Returns true even when the role is kept, because the file exists; callers use false only to
    // skip files that are missing.
    if (TakesRole(*file, type)) {
        file->fileType = type;
        file->docIndex = docIndex;
    }
    return true;
}

QByteArray OfdFileParseManage::GetFileContent(const QString& path) const
{
    return fileReader.isNull() ? QByteArray() : fileReader->GetFileContent(path);
}

QSharedPointer<XmlNode> OfdFileParseManage::ParsePart(const QString& path) const
{
    return XmlNode::FromData(fileReader.isNull() ? QByteArray() : fileReader->GetXmlFileContent(path));
}

void OfdFileParseManage::Parse()
{
    // With no reader, or no root part that is present or refused, no record is created, so the
    // inventory stays empty.
    if (fileReader.isNull() || !ParseOfdRoot())
        return;
    // Bytes are read only now, once every role is final; page content parts were read during the
    // walk and are skipped by ReadContent.
    for (const QSharedPointer<OfdFileInfoDetail>& file : qAsConst(files))
        ReadContent(*file);
    const int unset = GetUnsetTypeFileCount();
    if (unset != 0) {
        qCDebug(lcSign) << "*****Unset count:" << unset;
        qCDebug(lcSign) << fileReader->GetFileFullName();
    }
}

bool OfdFileParseManage::IsXmlPart(EN_OfdFileDataType type)
{
    // Unreferenced files (None), resource files, attachments, signed values and seals are read as
    // raw bytes under the entry size bound; every other role is read as an XML part.
    switch (type) {
    case OfdFileDataType_None:
    case OfdFileDataType_ResFile:
    case OfdFileDataType_Attachment:
    case OfdFileDataType_SignedValue:
    case OfdFileDataType_Seal:
        return false;
    default:
        return true;
    }
}

void OfdFileParseManage::ReadContent(OfdFileInfoDetail& file)
{
    // Guarded by record address, so a part reached from several pages, or read early for its box,
    // is read only once.
    if (readFiles.contains(&file))
        return;
    readFiles.insert(&file);
    if (IsXmlPart(file.fileType)) {
        file.content = fileReader->GetXmlFileContent(file.path);
        file.refused = fileReader->IsXmlPartRefused(file.path);
    } else {
        file.content = fileReader->GetFileContent(file.path, &file.refused);
    }
}

void OfdFileParseManage::InitFileList()
{
    // The bytes are read once the roles are known (ReadContent).
    for (const QString& path : fileReader->GetFilePathList()) {
        auto file = QSharedPointer<OfdFileInfoDetail>::create();
        file->path = path;
        files.append(file);
    }
    // The root gets its role by name before the walk starts, so TakesRole protects it from any
    // other naming.
    if (const QSharedPointer<OfdFileInfoDetail> root = GetOfdFile(OfdParam::File_OfdRoot))
        root->fileType = OfdFileDataType_Root;
}

bool OfdFileParseManage::ParseOfdRoot()
{
    const QByteArray content = fileReader->GetXmlFileContent(OfdParam::File_OfdRoot);
    // A root part the reader refuses is there all the same: its record says so.
    if (content.isEmpty() && !fileReader->IsXmlPartRefused(OfdParam::File_OfdRoot))
        return false;
    InitFileList();
    const QSharedPointer<XmlNode> root = XmlNode::FromData(content);
    // An unparseable root keeps the records but walks no document, so every file except the root
    // keeps role 0.
    if (root.isNull())
        return true;
    int docIndex = 0;
    for (const QSharedPointer<XmlNode>& docBody : Children(root, QStringLiteral("DocBody")))
        ParseDocBody(docBody, docIndex++);
    return true;
}

void OfdFileParseManage::ParseDocBody(const QSharedPointer<XmlNode>& docBody, int docIndex)
{
    // Locations in OFD.xml resolve against the package root, as the reader
    // resolves them ("./Doc_0/Document.xml", "X/../Doc_0/Document.xml").
    const auto resolve = [](const QSharedPointer<XmlNode>& location) {
        return OfdPathHelper::GetOfdFullPath(OfdParam::File_OfdRoot, location->GetText());
    };
    const QSharedPointer<XmlNode> docRoot = Find(docBody, QStringLiteral("DocRoot"));
    if (docRoot.isNull())
        return;
    // The document is walked before its signatures, so its pages and parts already have their
    // roles when signature files are tagged.
    ParseDocument(resolve(docRoot), docIndex);
    const QSharedPointer<XmlNode> signatures = Find(docBody, QStringLiteral("Signatures"));
    if (!signatures.isNull())
        ParseSignatures(resolve(signatures), docIndex);
}

void OfdFileParseManage::ParseDocument(const QString& documentPath, int docIndex)
{
    SetOfdFileType(documentPath, OfdFileDataType_Document, docIndex);
    const QSharedPointer<XmlNode> document = ParsePart(documentPath);
    if (document.isNull())
        return;
    auto resolve = [&documentPath](const QString& reference) {
        return OfdPathHelper::GetOfdFullPath(documentPath, reference);
    };

    // Order matters: annotations, tags, resources, templates, attachments and then pages, because
    // a file named twice with roles that are not kept ends with the role of the later naming.
    if (const QSharedPointer<XmlNode> annotations = Find(document, QStringLiteral("Annotations"))) {
        const QString path = resolve(annotations->GetText());
        SetOfdFileType(path, OfdFileDataType_AnnotationList, docIndex);
        ParseAnnotations(path, docIndex);
    }
    if (const QSharedPointer<XmlNode> tags = Find(document, QStringLiteral("CustomTags"))) {
        const QString path = resolve(tags->GetText());
        SetOfdFileType(path, OfdFileDataType_CustomTagList, docIndex);
        ParseCustomTags(path, docIndex);
    }
    // Public parts first, then the document's, then those pages name, and
    // a part named again is the part already read: as the document is
    // opened.
    OfdNamedParts resParts(fileReader);
    if (const QSharedPointer<XmlNode> commonData = Find(document, QStringLiteral("CommonData"))) {
        // Takes the first PhysicalBox anywhere under CommonData; page parts without their own box
        // fall back to it.
        if (const QSharedPointer<XmlNode> box = Find(commonData, QStringLiteral("PhysicalBox")))
            defaultPhysicalBox = box->GetText();
        for (const EN_OfdFileDataType type : {OfdFileDataType_PublicRes, OfdFileDataType_DocumentRes}) {
            const QString name =
                type == OfdFileDataType_PublicRes ? QStringLiteral("PublicRes") : QStringLiteral("DocumentRes");
            for (const QSharedPointer<XmlNode>& child : Children(commonData, name)) {
                QString path = resolve(child->GetText());
                // One tracker is shared by public, document, template and page resources, so a
                // resource part is walked only where it is first named.
                if (!resParts.IsFirstMention(path))
                    continue;
                SetOfdFileType(path, type, docIndex);
                ParseRes(path, docIndex);
            }
        }
        for (const QSharedPointer<XmlNode>& child : Children(commonData, QStringLiteral("TemplatePage"))) {
            const QString path = resolve(child->GetAttr_BaseLoc());
            // A missing template is skipped, and its bytes are checked for "PageRes" before any
            // parse, so templates that name no resources are never parsed here.
            if (!SetOfdFileType(path, OfdFileDataType_TemplatePage, docIndex))
                continue;
            const QByteArray content = fileReader->GetXmlFileContent(path);
            if (content.contains("PageRes"))
                ParsePageRes(path, XmlNode::FromData(content, QStringLiteral("PageRes")), resParts, docIndex);
        }
    }
    if (const QSharedPointer<XmlNode> attachments = Find(document, QStringLiteral("Attachments"))) {
        const QString path = resolve(attachments->GetText());
        SetOfdFileType(path, OfdFileDataType_AttachmentList, docIndex);
        ParseAttachments(path, docIndex);
    }
    // Every Page element is a page, whether its part is found or not and
    // however many pages name it. A part named again is the part already
    // read: its record keeps the first page's place and ID, and its box is
    // read once.
    OfdNamedParts pageParts(fileReader);
    const QSharedPointer<XmlNode> pageList = Find(document, QStringLiteral("Pages"));
    int pageIndex = 0;
    // Every Page element adds a page, whether or not its part exists, and pageIndex advances for
    // each of them.
    for (const QSharedPointer<XmlNode>& page : Children(pageList, QStringLiteral("Page"))) {
        OfdPageDetail detail;
        detail.docIndex = docIndex;
        detail.pageIndex = pageIndex++;
        bool ok = false;
        // A non-numeric ID such as "p3" becomes 0, while "12" becomes 12.
        const int id = page->GetAttr_ID().toInt(&ok);
        detail.pageId = ok ? id : 0;
        detail.path = resolve(page->GetAttr_BaseLoc());
        detail.physicalBox = defaultPhysicalBox;
        const QSharedPointer<OfdFileInfoDetail> file = GetOfdFile(detail.path);
        // The checks short-circuit, so IsFirstMention only records parts that exist; a part
        // already named by an earlier page is not retagged and its box is not read again.
        if (!file.isNull() && pageParts.IsFirstMention(detail.path)
            && TakesRole(*file, OfdFileDataType_PageContent)) {
            file->fileType = OfdFileDataType_PageContent;
            file->docIndex = docIndex;
            file->pageIndex = detail.pageIndex;
            file->pageId = detail.pageId;
            // Read now, before Parse reads the rest, because the box and the PageRes references
            // come from the content.
            ReadContent(*file);
            const QSharedPointer<XmlNode> top =
                XmlNode::FromData(file->content, QStringLiteral("Area"), QStringLiteral("PageRes"));
            file->physicalBox = PhysicalBoxOf(top);
            ParsePageRes(detail.path, top, resParts, docIndex);
        }
        // A later page that shares the part copies the box stored on the first page's record, but
        // only while that record is page content of this document; otherwise the page keeps the
        // document default.
        if (!file.isNull() && file->fileType == OfdFileDataType_PageContent && file->docIndex == docIndex)
            detail.physicalBox = file->physicalBox;
        pages.append(detail);
    }
}

void OfdFileParseManage::ParseRes(QString& path, int docIndex)
{
    const QSharedPointer<XmlNode> res = ParsePart(path);
    if (res.isNull())
        return;
    // path is in/out: with a BaseLoc it becomes that folder, ending in "/", and the media and font
    // files are resolved from it; without one they resolve from the resource part's own path.
    const QString baseLoc = res->GetAttr_BaseLoc();
    if (!baseLoc.isEmpty()) {
        path = OfdPathHelper::GetOfdFullPath(path, baseLoc);
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    const QString folder = path;
    // Only the first MediaFile or FontFile under each entry is tagged; only multimedia and fonts
    // name files in the package.
    auto tagFirst = [&](const QSharedPointer<XmlNode>& owner, const QString& name) {
        if (const QSharedPointer<XmlNode> file = Find(owner, name))
            SetOfdFileType(OfdPathHelper::GetOfdFullPath(folder, file->GetText()), OfdFileDataType_ResFile, docIndex);
    };
    for (const QSharedPointer<XmlNode>& media : Children(Find(res, QStringLiteral("MultiMedias")), QStringLiteral("MultiMedia")))
        tagFirst(media, QStringLiteral("MediaFile"));
    for (const QSharedPointer<XmlNode>& font : Children(Find(res, QStringLiteral("Fonts")), QStringLiteral("Font")))
        tagFirst(font, QStringLiteral("FontFile"));
}

void OfdFileParseManage::ParsePageRes(const QString& contentPath, const QSharedPointer<XmlNode>& content,
                                      OfdNamedParts& resParts, int docIndex)
{
    for (const QSharedPointer<XmlNode>& child : Children(content, QStringLiteral("PageRes"))) {
        // The text is trimmed before resolving, and empty references are skipped so they never
        // resolve to the content part itself.
        const QString written = child->GetText().trimmed();
        QString path = OfdPathHelper::GetOfdFullPath(contentPath, written);
        if (written.isEmpty() || !resParts.IsFirstMention(path))
            continue;
        // A page's own resource part is a resource part like the document's.
        SetOfdFileType(path, OfdFileDataType_DocumentRes, docIndex);
        ParseRes(path, docIndex);
    }
}

void OfdFileParseManage::ParseAnnotations(const QString& path, int docIndex)
{
    // Every FileLoc of every Page entry becomes an annotation part, resolved from the annotation
    // list's path.
    for (const QSharedPointer<XmlNode>& page : Children(ParsePart(path), QStringLiteral("Page"))) {
        for (const QSharedPointer<XmlNode>& file : Children(page, QStringLiteral("FileLoc")))
            SetOfdFileType(OfdPathHelper::GetOfdFullPath(path, file->GetText()), OfdFileDataType_PageAnnotation,
                           docIndex);
    }
}

void OfdFileParseManage::ParseCustomTags(const QString& path, int docIndex)
{
    // Every FileLoc of every CustomTag becomes a tag part, resolved from the tag list's path.
    for (const QSharedPointer<XmlNode>& tag : Children(ParsePart(path), QStringLiteral("CustomTag"))) {
        for (const QSharedPointer<XmlNode>& file : Children(tag, QStringLiteral("FileLoc")))
            SetOfdFileType(OfdPathHelper::GetOfdFullPath(path, file->GetText()), OfdFileDataType_CustomTag, docIndex);
    }
}

void OfdFileParseManage::ParseAttachments(const QString& path, int docIndex)
{
    for (const QSharedPointer<XmlNode>& attachment : Children(ParsePart(path), QStringLiteral("Attachment"))) {
        // Only the first FileLoc in each attachment entry is tagged.
        if (const QSharedPointer<XmlNode> file = Find(attachment, QStringLiteral("FileLoc")))
            SetOfdFileType(OfdPathHelper::GetOfdFullPath(path, file->GetText()), OfdFileDataType_Attachment, docIndex);
    }
}

void OfdFileParseManage::ParseSignatures(const QString& listPath, int docIndex)
{
    SetOfdFileType(listPath, OfdFileDataType_SignatureList, docIndex);
    int signatureIndex = 0;
    // A signature part named again is the signature already read, as the
    // document is opened: it keeps the index of its first entry.
    OfdNamedParts signatureParts(fileReader);
    for (const QSharedPointer<XmlNode>& entry : Children(ParsePart(listPath), QStringLiteral("Signature"))) {
        // The index counts every entry, including repeats and missing parts, so it stays the
        // position in the list: for entries A, A, B, part B gets index 2.
        const int index = signatureIndex++;
        const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc());
        if (!signatureParts.IsFirstMention(path))
            continue;
        const QSharedPointer<OfdFileInfoDetail> file = GetOfdFile(path);
        // A signature part that is missing, or that has a kept role, is not tagged and not walked,
        // but its entry still used up its index.
        if (file.isNull() || !TakesRole(*file, OfdFileDataType_Signature))
            continue;
        file->fileType = OfdFileDataType_Signature;
        file->docIndex = docIndex;
        file->signatureIndex = index;
        ParseSignature(path, docIndex);
    }
}

void OfdFileParseManage::ParseSignature(const QString& path, int docIndex)
{
    const QSharedPointer<XmlNode> signature = ParsePart(path);
    if (signature.isNull())
        return;
    const QSharedPointer<OfdFileInfoDetail> record = GetOfdFile(path);
    if (const QSharedPointer<XmlNode> value = Find(signature, QStringLiteral("SignedValue"))) {
        const QString valuePath = OfdPathHelper::GetOfdFullPath(path, value->GetText());
        if (!record.isNull())
            record->signedValuePath = valuePath;
        SetOfdFileType(valuePath, OfdFileDataType_SignedValue, docIndex);
    }
    const QSharedPointer<XmlNode> signedInfo = Find(signature, QStringLiteral("SignedInfo"));
    // Each Seal with a BaseLoc overwrites sealPath, so the record holds the last such seal while
    // every seal file is tagged.
    for (const QSharedPointer<XmlNode>& seal : Children(signedInfo, QStringLiteral("Seal"))) {
        if (const QSharedPointer<XmlNode> baseLoc = Find(seal, QStringLiteral("BaseLoc"))) {
            const QString sealPath = OfdPathHelper::GetOfdFullPath(path, baseLoc->GetText());
            if (!record.isNull())
                record->sealPath = sealPath;
            SetOfdFileType(sealPath, OfdFileDataType_Seal, docIndex);
        }
    }
}

QString OfdFileParseManage::GetPagePhysicalBox(const QByteArray& content) const
{
    // Parses only as far as the Area, then falls back to the document default as PhysicalBoxOf
    // does.
    return PhysicalBoxOf(XmlNode::FromData(content, QStringLiteral("Area")));
}

QString OfdFileParseManage::PhysicalBoxOf(const QSharedPointer<XmlNode>& page) const
{
    // The box must sit inside an Area; a null page or a missing Area or box gives
    // defaultPhysicalBox.
    const QSharedPointer<XmlNode> box = Find(Find(page, QStringLiteral("Area")), QStringLiteral("PhysicalBox"));
    return box.isNull() ? defaultPhysicalBox : box->GetText();
}

int OfdFileParseManage::GetUnsetTypeFileCount() const
{
    qCDebug(lcSign) << "****GetUnsetTypeFileCount";
    int count = 0;
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        // Folder entries never get a role, so they are left out of the count.
        if (file->path.endsWith(QLatin1Char('/')) || file->fileType != OfdFileDataType_None)
            continue;
        ++count;
        qCDebug(lcSign) << count << ":";
        qCDebug(lcSign) << file->path;
    }
    return count;
}
