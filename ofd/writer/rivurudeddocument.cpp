// Document-level content of a one-source save (or of the first source):
// information, outline, permissions, preferences, bookmarks, actions,
// custom tags and attachments with their files, and the package's other
// documents, carried unchanged.

#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatordocument.h"
#include "ofd/writer/ofdcreatorroot.h"
#include "ofd/writer/ofdfilewriter.h"
#include "ofd/writer/xmlnodecopy.h"

#include <QDebug>
#include <QSet>

namespace {

const QString ListName = QStringLiteral("Attachments.xml");
const QString TagListName = QStringLiteral("CustomTags.xml");

// The document-level elements carried, in the order Document.xml has them.
const char* const CarriedElements[] = {"Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks"};

QSharedPointer<XmlNode> TextElement(const QString& name, const QString& text)
{
    QSharedPointer<XmlNode> node = XmlNode::Create(name);
    node->SetText(text);
    return node;
}

QByteArray Serialise(const QSharedPointer<XmlNode>& root)
{
    XmlNodeCopy::EnsureOfdNamespace(root);
    root->ResetNodeId();
    return root->CreateXml(true).toUtf8();
}

} // namespace

bool RivUruded::HasEntry(const QString& path) const
{
    return !EntryName(path).isEmpty();
}

QString RivUruded::UniqueName(const QString& folder, const QString& name)
{
    const QString clean = OfdCreatorRes::SafeFileName(name);
    const int dot = clean.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? clean.left(dot) : clean;
    const QString extension = dot > 0 ? clean.mid(dot) : QString();
    QString candidate = clean;
    for (int n = 2; !ReserveName(folder, candidate); ++n)
        candidate = QStringLiteral("%1_%2%3").arg(base, QString::number(n), extension);
    return candidate;
}

bool RivUruded::ReserveName(const QString& folder, const QString& name)
{
    // Names that differ only in case would be one file where names ignore case.
    const QString key = (folder + QLatin1Char('/') + name).toLower();
    if (usedNames.contains(key))
        return false;
    usedNames.insert(key);
    return true;
}

void RivUruded::ReserveWriterNames()
{
    // What the package writer puts beside carried files (a cover in the
    // document's folder), whatever the source calls its files.
    const QString folder = DocumentFolder();
    for (const char* name : {"Document.xml", "PublicRes.xml", "DocumentRes.xml", "Annotations.xml", "Pages", "Tpls",
                             "Res", "Signs", "Annots", "Attachs", "Tags"})
        ReserveName(folder, QLatin1String(name));
}

QString RivUruded::CarryFile(const QString& folder, const QString& path, bool renumberObjectRefs)
{
    // A file several entries name is carried once, and all of them name it.
    const QString key = QStringLiteral("%1|%2|%3").arg(folder, EntryName(path)).arg(renumberObjectRefs);
    const QString known = carriedNames.value(key);
    if (!known.isEmpty())
        return known;
    const QString name = UniqueName(folder, path);
    const QByteArray bytes = SourceFileUncached(path);
    creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(folder + QLatin1Char('/') + name,
                                                                renumberObjectRefs ? RenumberObjectRefs(bytes) : bytes));
    carriedNames.insert(key, name);
    return name;
}

QString RivUruded::DocumentFolder() const
{
    return QLatin1Char('/') + creator->GetDocumentFolder();
}

QSharedPointer<XmlNode> RivUruded::CopyListPart(const QString& listPath) const
{
    const QSharedPointer<XmlNode> source = XmlNode::FromData(SourceXml(listPath));
    if (!source) {
        // The reader shows nothing of a list it cannot read either.
        qCDebug(lcWriter) << "merge:" << listPath << "does not parse, not carried";
        return source;
    }
    return XmlNodeCopy::CopyAsOfd(source);
}

void RivUruded::CarryDocumentContent()
{
    CarryDocInfo();
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    const QSharedPointer<XmlNode> root = xmlDocument ? xmlDocument->GetNodeHeader() : QSharedPointer<XmlNode>();
    if (!root)
        return;
    OfdObjectIdMap documentIds;
    ContentScope scope;
    scope.objects = &documentIds;
    for (const char* name : CarriedElements) {
        const QSharedPointer<XmlNode> element = root->GetChildByName(QLatin1String(name));
        if (!element)
            continue;
        const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(element);
        // Actions or bookmarks that all led to pages not saved leave no list.
        if (AdjustContent(copy, scope, true) != KeepNode)
            continue;
        creator->GetDocument()->AddDocumentNode(copy);
    }
    if (const QSharedPointer<XmlNode> commonData = xmlDocument->GetNodeCommonData()) {
        // The boxes pages leave to the document stay the document's.
        if (const QSharedPointer<XmlNode> area = commonData->GetChildByName(QStringLiteral("PageArea")))
            creator->GetDocument()->SetPageArea(XmlNodeCopy::CopyAsOfd(area));
        if (const QSharedPointer<XmlNode> defaultCs = commonData->GetChildByName(QStringLiteral("DefaultCS"))) {
            const int id = MapResource(OfdResKind_ColorSpace, defaultCs->GetText(), scope);
            if (id > 0)
                creator->GetDocument()->SetCommonData(QStringLiteral("DefaultCS"), QString::number(id));
        }
    }
    CarryCustomTags();
    if (attachmentsElement)
        creator->GetDocument()->AddDocumentNode(attachmentsElement);
    if (root->GetChildByName(QStringLiteral("Extensions")))
        qCDebug(lcWriter) << "merge: the document's extensions are not carried";
}

namespace {

// Whether the entry lies in the folder (names compare ignoring case, as
// they would where the package is unpacked).
bool IsIn(const QString& entry, const QString& folder)
{
    return !folder.isEmpty() && entry.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
}

QString FolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QString();
}

} // namespace

void RivUruded::NameSignatureFiles(const QString& listPath, QSet<QString>& named) const
{
    const QSharedPointer<XmlNode> list = XmlNode::FromData(SourceXml(listPath));
    if (!list)
        return;
    const auto name = [this, &named](const QString& path) {
        const QString entry = EntryName(path);
        if (!entry.isEmpty())
            named.insert(entry);
    };
    // A part the list names again is read once.
    OfdNamedParts read(reader);
    for (const QSharedPointer<XmlNode>& entry : list->GetAllChildByName(QStringLiteral("Signature"))) {
        const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc().trimmed());
        if (!read.IsFirstMention(path))
            continue;
        name(path);
        const QSharedPointer<XmlNode> signature = XmlNode::FromData(SourceXml(path));
        if (!signature)
            continue;
        // What the signature signs, its value and its seal.
        const SignatureFiles files = SignatureFilesOf(signature, path);
        name(files.signedValue);
        name(files.seal);
        const QSharedPointer<XmlNode> signedInfo = signature->GetChildByName(QStringLiteral("SignedInfo"));
        if (!signedInfo)
            continue;
        const QSharedPointer<XmlNode> references = signedInfo->GetChildByName(QStringLiteral("References"));
        if (!references)
            continue;
        for (const QSharedPointer<XmlNode>& reference : references->GetAllChildByName(QStringLiteral("Reference")))
            name(OfdPathHelper::GetOfdFullPath(path, reference->GetAttr(QStringLiteral("FileRef")).trimmed()));
    }
}

bool RivUruded::CarryOtherDocuments()
{
    const QSharedPointer<OfdXmlRoot> xmlRoot = document->GetXmlRoot();
    const QSharedPointer<XmlNode> root = xmlRoot ? xmlRoot->GetNodeHeader() : QSharedPointer<XmlNode>();
    const QList<QSharedPointer<XmlNode> > bodies =
        root ? root->GetAllChildByName(QStringLiteral("DocBody")) : QList<QSharedPointer<XmlNode> >();
    if (bodies.size() < 2)
        return true;

    // A location in OFD.xml is relative to the package root.
    const auto resolve = [this](const QSharedPointer<XmlNode>& element) {
        return element ? EntryName(OfdPathHelper::GetOfdFullPath(QStringLiteral("OFD.xml"), element->GetText().trimmed()))
                       : QString();
    };
    const QString shownFolder = FolderOf(resolve(bodies.first()->GetChildByName(QStringLiteral("DocRoot"))));
    // The other documents' folders (in lower case: names compare ignoring
    // it), and the files they name wherever these lie: their document
    // parts, signature lists, covers, and all that their signatures name,
    // so that those still verify. A package may name one part from many
    // bodies: each is read once.
    QSet<QString> folders;
    QSet<QString> named;
    QSet<QString> lists;
    for (int i = 1; i < bodies.size(); ++i) {
        const QSharedPointer<XmlNode> body = bodies.at(i);
        const QString docRoot = resolve(body->GetChildByName(QStringLiteral("DocRoot")));
        if (!docRoot.isEmpty()) {
            named.insert(docRoot);
            if (!FolderOf(docRoot).isEmpty())
                folders.insert(FolderOf(docRoot).toLower());
        }
        const QSharedPointer<XmlNode> info = body->GetChildByName(QStringLiteral("DocInfo"));
        const QString cover = resolve(info ? info->GetChildByName(QStringLiteral("Cover")) : info);
        if (!cover.isEmpty())
            named.insert(cover);
        const QString list = resolve(body->GetChildByName(QStringLiteral("Signatures")));
        if (!list.isEmpty() && !lists.contains(list)) {
            lists.insert(list);
            named.insert(list);
            NameSignatureFiles(list, named);
        }
    }
    const auto inOtherFolder = [&folders](const QString& entry) {
        const QString name = entry.toLower();
        for (int slash = name.indexOf(QLatin1Char('/'), 1); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            if (folders.contains(name.left(slash)))
                return true;
        }
        return false;
    };

    // Every entry of the other documents, and every entry outside the
    // shown document's folder (what documents may share): all but OFD.xml,
    // which is written afresh, and what is rewritten of the shown document.
    // The top folders they lie in (or the names at the root) are taken.
    QStringList carried;
    QSet<QString> taken;
    for (const QString& entry : reader->GetFilePathList()) {
        if (entry.endsWith(QLatin1Char('/')) || entry.compare(QStringLiteral("OFD.xml"), Qt::CaseInsensitive) == 0)
            continue;
        if (!named.contains(entry) && !inOtherFolder(entry) && (shownFolder.isEmpty() || IsIn(entry, shownFolder)))
            continue;
        const QString name = entry.startsWith(QLatin1Char('/')) ? entry.mid(1) : entry;
        if (!OfdFileWriter::IsEntryName(name)) {
            qCWarning(lcWriter) << "merge: an entry of another document has a name no package may hold:" << entry;
            continue;
        }
        if (taken.contains(name.toLower()))
            continue; // the one entry of that name already carried
        taken.insert(name.toLower());
        taken.insert(name.section(QLatin1Char('/'), 0, 0).toLower());
        carried.append(entry);
    }

    // The written document takes a folder no carried file lies in.
    int number = 0;
    while (taken.contains(OfdCreatorRoot::GetDirRootName(number).toLower()))
        ++number;
    if (number != 0)
        creator->SetDocumentFolder(number);

    for (const QString& entry : qAsConst(carried)) {
        const OfdLaterEntry later = reader->GetFileContentLater(entry);
        const QByteArray bytes = later.Read();
        if (bytes.isEmpty() && !later.IsEmpty())
            return Fail(QStringLiteral("文件中的其他文档无法完整读取，未保存。"),
                        QStringLiteral("entry %1 of another document cannot be read").arg(entry));
        creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(entry, bytes));
    }
    for (int i = 1; i < bodies.size(); ++i)
        creator->AddCarriedDocBody(XmlNodeCopy::CopyAsOfd(bodies.at(i)));
    qCDebug(lcWriter) << "merge: carried" << bodies.size() - 1 << "other documents," << carried.size() << "files";
    return true;
}

void RivUruded::CarryDocInfo()
{
    const QSharedPointer<OfdXmlRoot> xmlRoot = document->GetXmlRoot();
    // The package keeps the version of the format it says it follows.
    if (const QSharedPointer<XmlNode> root = xmlRoot ? xmlRoot->GetNodeHeader() : QSharedPointer<XmlNode>())
        creator->GetRoot()->SetVersion(root->GetAttr(QStringLiteral("Version")));
    const QSharedPointer<XmlNode> body = xmlRoot ? xmlRoot->GetCurNodeDocBody() : QSharedPointer<XmlNode>();
    const QSharedPointer<XmlNode> info = body ? body->GetChildByName(QStringLiteral("DocInfo")) : body;
    if (!info)
        return;
    const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(info);
    if (!copy->GetChildByName(QStringLiteral("DocID")))
        copy->AddChild(QStringLiteral("DocID"), creator->GetDocId(), false);
    if (const QSharedPointer<XmlNode> cover = copy->GetChildByName(QStringLiteral("Cover"))) {
        // A location in OFD.xml is relative to the package root.
        const QString path = OfdPathHelper::GetOfdFullPath(QStringLiteral("OFD.xml"), cover->GetText().trimmed());
        const QString folder = DocumentFolder();
        if (HasEntry(path)) {
            cover->SetText(folder.mid(1) + QLatin1Char('/') + CarryFile(folder, path, false));
        } else {
            cover->RemoveFromParent();
        }
    }
    creator->GetRoot()->ReplaceDocInfo(copy, creator->GetDocumentIndex());
}

void RivUruded::CarryAttachments()
{
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    const QString listPath = xmlDocument ? xmlDocument->GetAttachmentsPath() : QString();
    if (listPath.isEmpty())
        return;
    const QSharedPointer<XmlNode> list = CopyListPart(listPath);
    if (!list)
        return;
    const QString folder = DocumentFolder() + QStringLiteral("/Attachs");
    // The list's own name first: a carried file may be called anything.
    ReserveName(folder, ListName);
    for (const QSharedPointer<XmlNode>& attachment : list->GetAllChildByName(QStringLiteral("Attachment"))) {
        const QSharedPointer<XmlNode> location = attachment->GetChildByName(QStringLiteral("FileLoc"));
        const QString path = location ? OfdPathHelper::GetOfdFullPath(listPath, location->GetText().trimmed())
                                      : QString();
        if (!location || !HasEntry(path)) {
            qCDebug(lcWriter) << "merge: attachment" << attachment->GetAttr_ID() << "has no file, not carried";
            attachment->RemoveFromParent();
            continue;
        }
        location->SetText(CarryFile(folder, path, false));
        // An ID of the package like every other; actions that open the
        // attachment (GotoA) name the first that had the old one.
        const int id = creator->GetNewId();
        const QString key = OfdObjectIdMap::Key(attachment->GetAttr_ID());
        if (!attachmentIds.contains(key))
            attachmentIds.insert(key, id);
        attachment->SetAttr(QStringLiteral("ID"), QString::number(id));
    }
    creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(folder + QLatin1Char('/') + ListName,
                                                                Serialise(list)));
    attachmentsElement = TextElement(QStringLiteral("Attachments"), QStringLiteral("Attachs/") + ListName);
}

void RivUruded::CarryCustomTags()
{
    const QString listPath = document->GetXmlDocument()->GetCustomTagsPath();
    if (listPath.isEmpty())
        return;
    const QSharedPointer<XmlNode> list = CopyListPart(listPath);
    if (!list)
        return;
    const QString folder = DocumentFolder() + QStringLiteral("/Tags");
    ReserveName(folder, TagListName);
    for (const QSharedPointer<XmlNode>& tag : list->GetAllChildByName(QStringLiteral("CustomTag"))) {
        for (const QString& child : {QStringLiteral("FileLoc"), QStringLiteral("SchemaLoc")}) {
            const QSharedPointer<XmlNode> location = tag->GetChildByName(child);
            if (!location)
                continue;
            const QString path = OfdPathHelper::GetOfdFullPath(listPath, location->GetText().trimmed());
            if (!HasEntry(path)) {
                qCDebug(lcWriter) << "merge: custom tag file" << path << "missing";
                location->RemoveFromParent();
                continue;
            }
            location->SetText(CarryFile(folder, path, child == QLatin1String("FileLoc")));
        }
        if (!tag->GetChildByName(QStringLiteral("FileLoc")))
            tag->RemoveFromParent();
    }
    creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(folder + QLatin1Char('/') + TagListName,
                                                                Serialise(list)));
    creator->GetDocument()->AddDocumentNode(TextElement(QStringLiteral("CustomTags"),
                                                        QStringLiteral("Tags/") + TagListName));
}

namespace {

// White space and word characters as XML tag files use them (ASCII).
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A start tag of an ObjectRef element, [at, end) of the bytes: its prefix
// (with the colon; may be empty), its attributes (from the white space
// after the name to the "/" or ">") and whether it closes itself.
struct ObjectRefTag
{
    QByteArray prefix;
    int attributesFrom = 0;
    int attributesTo = 0;
    bool selfClosing = false;
    int end = 0;
};

// Whether the "<" at `at` starts an ObjectRef start tag; the tag's parts.
bool ReadObjectRefTag(const QByteArray& text, int at, ObjectRefTag& tag)
{
    static const QByteArray Name("ObjectRef");
    const char* data = text.constData();
    const int size = text.size();
    int i = at + 1;
    while (i < size && !IsSpace(data[i]) && data[i] != '<' && data[i] != '>' && data[i] != '/' && data[i] != '!'
           && data[i] != '?')
        ++i;
    // The name is ObjectRef, or ends in ":ObjectRef".
    const int nameLength = i - at - 1;
    if (nameLength < Name.size() || qstrncmp(data + i - Name.size(), Name.constData(), uint(Name.size())) != 0)
        return false;
    if (nameLength > Name.size() && data[i - Name.size() - 1] != ':')
        return false;
    if (i >= size)
        return false;
    tag.prefix = text.mid(at + 1, nameLength - Name.size());
    tag.attributesFrom = i;
    if (IsSpace(data[i])) {
        // Attributes run to the first ">", with no "<" before it.
        int close = i + 1;
        while (close < size && data[close] != '>' && data[close] != '<')
            ++close;
        if (close >= size || data[close] != '>')
            return false;
        tag.selfClosing = data[close - 1] == '/';
        tag.attributesTo = tag.selfClosing ? close - 1 : close;
        tag.end = close + 1;
        return true;
    }
    tag.attributesTo = i;
    if (data[i] == '>') {
        tag.end = i + 1;
        return true;
    }
    if (data[i] == '/' && i + 1 < size && data[i + 1] == '>') {
        tag.selfClosing = true;
        tag.end = i + 2;
        return true;
    }
    return false;
}

// The value of the first well-formed PageRef="..." (or '...') of the
// attributes [from, to): its place in the bytes, [valueFrom, valueTo).
bool FindPageRef(const QByteArray& text, int from, int to, int& valueFrom, int& valueTo)
{
    static const QByteArray Name("PageRef");
    const char* data = text.constData();
    for (int at = from; at + Name.size() <= to; ++at) {
        if (data[at] != 'P' || qstrncmp(data + at, Name.constData(), uint(Name.size())) != 0)
            continue;
        if (at > from && IsWordChar(data[at - 1]))
            continue;
        int i = at + Name.size();
        while (i < to && IsSpace(data[i]))
            ++i;
        if (i >= to || data[i] != '=')
            continue;
        ++i;
        while (i < to && IsSpace(data[i]))
            ++i;
        if (i >= to || (data[i] != '"' && data[i] != '\''))
            continue;
        const char quote = data[i];
        int end = i + 1;
        while (end < to && data[end] != '"' && data[end] != '\'')
            ++end;
        if (end >= to || data[end] != quote)
            continue;
        valueFrom = i + 1;
        valueTo = end;
        return true;
    }
    return false;
}

} // namespace

QByteArray RivUruded::RenumberObjectRefs(const QByteArray& bytes) const
{
    // The bytes are read as they are, NUL bytes and all: the names and
    // numbers looked at are ASCII, and every other byte is copied. One pass.
    const char* data = bytes.constData();
    const int size = bytes.size();
    QByteArray out;
    out.reserve(size);
    int from = 0;
    // Prefixes whose closing tag no longer follows: later openings cannot
    // find one either, and looking again would scan the rest every time.
    QSet<QByteArray> unclosed;
    int at = from;
    while (true) {
        const void* found = at < size ? memchr(data + at, '<', size_t(size - at)) : nullptr;
        if (found == nullptr)
            break;
        at = int(static_cast<const char*>(found) - data);
        ObjectRefTag tag;
        if (!ReadObjectRefTag(bytes, at, tag)) {
            ++at;
            continue;
        }
        int end = tag.end;
        int idsFrom = end;
        int idsTo = end;
        if (!tag.selfClosing) {
            if (unclosed.contains(tag.prefix)) {
                at = tag.end;
                continue;
            }
            const int closeAt = bytes.indexOf("</" + tag.prefix + "ObjectRef", end);
            const int closeEnd = closeAt < 0 ? -1 : bytes.indexOf('>', closeAt);
            if (closeEnd < 0) {
                unclosed.insert(tag.prefix);
                at = tag.end;
                continue; // not an element this can read; left as it is
            }
            idsTo = closeAt;
            end = closeEnd + 1;
        }
        out.append(data + from, at - from);
        from = end;
        at = end;

        int pageFrom = 0;
        int pageTo = 0;
        const bool hasPage = FindPageRef(bytes, tag.attributesFrom, tag.attributesTo, pageFrom, pageTo);
        const QString pageKey =
            hasPage ? OfdObjectIdMap::Key(QString::fromLatin1(data + pageFrom, pageTo - pageFrom)) : QString();
        const int newPage = hasPage ? pageIds.value(pageKey, 0) : 0;
        const QSharedPointer<OfdObjectIdMap> objects = pageObjects.value(pageKey);
        QByteArray newIds;
        if (objects) {
            for (int i = idsFrom; i < idsTo;) {
                while (i < idsTo && IsSpace(data[i]))
                    ++i;
                const int idFrom = i;
                while (i < idsTo && !IsSpace(data[i]))
                    ++i;
                if (i == idFrom)
                    break;
                const int newId = objects->Find(QString::fromLatin1(data + idFrom, i - idFrom));
                if (newId <= 0)
                    continue;
                if (!newIds.isEmpty())
                    newIds += ' ';
                newIds += QByteArray::number(newId);
            }
        }
        if (newPage == 0 || (!tag.selfClosing && newIds.isEmpty())) {
            qCDebug(lcWriter) << "merge: dropped a custom tag reference to page" << pageKey
                              << QString::fromLatin1(data + idsFrom, idsTo - idsFrom).trimmed();
            continue;
        }
        out += '<' + tag.prefix + "ObjectRef";
        out.append(data + tag.attributesFrom, pageFrom - tag.attributesFrom);
        out += QByteArray::number(newPage);
        out.append(data + pageTo, tag.attributesTo - pageTo);
        out += tag.selfClosing ? "/>" : ">";
        if (!tag.selfClosing)
            out += newIds + "</" + tag.prefix + "ObjectRef>";
    }
    out.append(data + from, size - from);
    return out;
}
