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
#include "ofd/model/ofdxmlattachments.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatordocument.h"
#include "ofd/writer/ofdcreatorroot.h"
#include "ofd/writer/ofdfilewriter.h"
#include "ofd/writer/ofdunreadablepart.h"
#include "ofd/writer/xmlnodecopy.h"

#include <QDebug>
#include <QPair>
#include <QSet>
#include <QVector>

#include <climits>

namespace {

const QString ListName = QStringLiteral("Attachments.xml");
const QString TagListName = QStringLiteral("CustomTags.xml");

// The document-level elements carried, in the order Document.xml has them.
const char* const CarriedElements[] = {"Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks"};

// The names the package writer gives its own parts and folders in the
// written document's folder.
const char* const WriterNames[] = {"Document.xml", "PublicRes.xml", "DocumentRes.xml", "Annotations.xml", "Pages",
                                   "Tpls", "Res", "Signs", "Annots", "Attachs", "Tags"};

QSharedPointer<XmlNode> TextElement(const QString& name, const QString& text)
{
    QSharedPointer<XmlNode> node = XmlNode::Create(name);
    node->SetText(text);
    return node;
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
    for (const char* name : WriterNames)
        ReserveName(folder, QLatin1String(name));
    ReserveName(QString(), QStringLiteral("OFD.xml"));
}

QString RivUruded::CarryFile(const QString& folder, const QString& path, bool renumberObjectRefs)
{
    // A file several entries name is carried once, and all of them name it.
    const QString key = QStringLiteral("%1|%2|%3").arg(folder, EntryName(path)).arg(renumberObjectRefs);
    const QString known = carriedNames.value(key);
    if (!known.isEmpty())
        return known;
    const QString name = UniqueName(folder, path);
    const QString target = folder + QLatin1Char('/') + name;
    QSharedPointer<OfdFileInfo> carried;
    if (renumberObjectRefs) {
        QByteArray bytes;
        if (!ReadWhole(path, bytes, false))
            return QString();
        // What a damaged file reads as is not the file: renumbered, it would
        // be packed as sound; kept as stored, it would name the old IDs.
        const QString entry = EntryName(path);
        if (!reader->IsEntryIntact(entry, bytes)) {
            Fail(QStringLiteral("文件中的%1无法读取，未保存。").arg(entry),
                 QStringLiteral("tag file %1 does not match its size and CRC").arg(entry));
            return QString();
        }
        carried = RenumberObjectRefs(bytes, target);
        if (!carried) {
            Fail(QStringLiteral("生成文件失败，未保存。"), QStringLiteral("tag file %1 could not be packed").arg(path));
            return QString();
        }
    } else {
        carried = CarriedEntry(EntryName(path), target);
        if (!carried)
            return QString();
    }
    creator->AddCarriedFile(carried);
    carriedNames.insert(key, name);
    return name;
}

bool RivUruded::ReadWhole(const QString& path, QByteArray& bytes, bool keep)
{
    const QString name = EntryName(path);
    bool refused = false;
    if (!name.isEmpty())
        bytes = keep ? reader->GetFileContent(name, &refused) : reader->GetFileContentFromZip(name, &refused);
    if (refused)
        return Fail(QStringLiteral("文件中的%1过大，无法读取，未保存。").arg(name),
                    QStringLiteral("entry %1 is larger than the reader reads").arg(name));
    return true;
}

QSharedPointer<OfdFileInfo> RivUruded::CarriedEntry(const QString& entry, const QString& target)
{
    bool refused = false;
    const QByteArray bytes = reader->GetFileContentFromZip(entry, &refused);
    if (!refused && reader->IsEntryIntact(entry, bytes))
        return QSharedPointer<OfdFileInfo>::create(target, bytes);
    // Too large to read, or damaged: what the package stores goes on as it
    // is, its damage with it.
    return StoredEntry(entry, target);
}

QSharedPointer<OfdFileInfo> RivUruded::StoredEntry(const QString& entry, const QString& target)
{
    OfdFileReader::StoredEntry stored;
    if (!reader->GetStoredEntry(entry, stored)) {
        Fail(QStringLiteral("文件中的%1无法读取，未保存。").arg(entry),
             QStringLiteral("entry %1 can be neither read nor carried as stored").arg(entry));
        return QSharedPointer<OfdFileInfo>();
    }
    qCDebug(lcWriter) << "merge:" << entry << "carried as stored," << stored.size << "bytes";
    QSharedPointer<OfdFileInfo> file = QSharedPointer<OfdFileInfo>::create(target, QByteArray());
    file->SetPacked(stored.packed, stored.method, stored.crc, qint64(stored.size));
    return file;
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

// The name a file carried as it is keeps, unless it must take another: its
// entry's, "\" written "/" as producers on Windows write it.
QString OwnName(const QString& entry)
{
    return OfdPathHelper::WithSlashes(OfdPathHelper::RemoveStartSlash(entry));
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
            name(reader->ReferencedPath(path, reference->GetAttr(QStringLiteral("FileRef"))));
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
        // OFD.xml however the archive names it ("/OFD.xml").
        if (entry.endsWith(QLatin1Char('/')) || OwnName(entry).compare(QStringLiteral("OFD.xml"), Qt::CaseInsensitive) == 0)
            continue;
        if (!named.contains(entry) && !inOtherFolder(entry) && (shownFolder.isEmpty() || IsIn(entry, shownFolder)))
            continue;
        const QString name = OwnName(entry);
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
    takenFolders = taken;
    for (const QString& entry : qAsConst(carried)) {
        if (!CarryEntryAsItIs(entry))
            return false;
    }
    for (int i = 1; i < bodies.size(); ++i)
        creator->AddCarriedDocBody(XmlNodeCopy::CopyAsOfd(bodies.at(i)));
    qCDebug(lcWriter) << "merge: carried" << bodies.size() - 1 << "other documents," << carried.size() << "files";
    return true;
}

bool RivUruded::CarryEntryAsItIs(const QString& entry)
{
    const QString name = OwnName(entry);
    if (!OfdFileWriter::IsEntryName(name)) {
        qCWarning(lcWriter) << "merge: an entry has a name no package may hold:" << entry;
        return true;
    }
    return CarryEntryAs(entry, name);
}

bool RivUruded::CarryEntryAs(const QString& entry, const QString& name)
{
    if (carriedFrom.contains(name.toLower()))
        return true;
    const QSharedPointer<OfdFileInfo> file = CarriedEntry(entry, name);
    if (!file)
        return false;
    carriedFrom.insert(name.toLower(), entry);
    // What is written beside it takes other names.
    const QString folder = FolderOf(name);
    ReserveName(folder.isEmpty() ? folder : QLatin1Char('/') + folder, name.section(QLatin1Char('/'), -1));
    creator->AddCarriedFile(file);
    return true;
}

namespace {

QString VersionRefusal(const QString& versionId, const QString& entry)
{
    return QStringLiteral("版本“%1”的文件%2无法原样保存，未保存。").arg(versionId, entry);
}

} // namespace

bool RivUruded::ReadVersions()
{
    const QSharedPointer<OfdXmlRoot> xmlRoot = document->GetXmlRoot();
    const QSharedPointer<XmlNode> body = xmlRoot ? xmlRoot->GetCurNodeDocBody() : QSharedPointer<XmlNode>();
    const QSharedPointer<XmlNode> list = body ? body->GetChildByName(QStringLiteral("Versions")) : body;
    if (!list)
        return true;
    versionsElement = XmlNodeCopy::CopyAsOfd(list);
    QList<OfdVersionFiles> read;
    QString tooLarge;
    if (!OfdVersionFiles::Read(*reader, versionsElement, read, &tooLarge))
        return Fail(QStringLiteral("文件中的%1过大，无法读取，未保存。").arg(tooLarge),
                    QStringLiteral("the unreadable version part %1 is larger than a part is read").arg(tooLarge));
    for (const OfdVersionFiles& version : qAsConst(read)) {
        if (version.part.isEmpty()) {
            qCDebug(lcWriter) << "merge: version" << version.element->GetAttr_ID() << "names no part, not carried";
            version.element->RemoveFromParent();
            continue;
        }
        versions << version;
    }
    return true;
}

bool RivUruded::VersionsUseWriterNames(int folderNumber) const
{
    const QString folder = OfdCreatorRoot::GetDirRootName(folderNumber).toLower() + QLatin1Char('/');
    const auto taken = [&folder](const QString& entry) {
        const QString name = OwnName(entry).toLower();
        if (!name.startsWith(folder))
            return false;
        const QString rest = name.mid(folder.size());
        const QString first = rest.section(QLatin1Char('/'), 0, 0);
        for (const char* own : WriterNames) {
            if (first == QString::fromLatin1(own).toLower())
                return true;
        }
        return false;
    };
    for (const OfdVersionFiles& version : versions) {
        if (taken(version.part))
            return true;
        for (const QString& file : version.files) {
            if (!file.isEmpty() && taken(file))
                return true;
        }
    }
    return false;
}

void RivUruded::PlaceWrittenDocument()
{
    // Another document's folder, or one where a version keeps a file under
    // a name the writer gives its own parts (a version naming the current
    // Document.xml or a page), is not the written document's: those files
    // keep their bytes.
    int number = 0;
    while (takenFolders.contains(OfdCreatorRoot::GetDirRootName(number).toLower()) || VersionsUseWriterNames(number))
        ++number;
    if (number == 0)
        return;
    qCDebug(lcWriter) << "merge: the written document goes to" << OfdCreatorRoot::GetDirRootName(number);
    creator->SetDocumentFolder(number);
}

QString RivUruded::VersionFileName(const QString& entry, const QString& versionId)
{
    const auto known = versionNames.constFind(entry);
    if (known != versionNames.constEnd())
        return known.value();
    const QString refusal = VersionRefusal(versionId, entry);
    const QString name = OwnName(entry);
    if (!OfdFileWriter::IsEntryName(name)) {
        Fail(refusal, QStringLiteral("a file of version %1 has a name no package may hold: %2").arg(versionId, entry));
        return QString();
    }
    // OFD.xml is written anew, and a name another entry goes under is that
    // entry's: the file then takes a new name beside it.
    const QString folder = FolderOf(name);
    const QString folderKey = folder.isEmpty() ? folder : QLatin1Char('/') + folder;
    const QString last = name.section(QLatin1Char('/'), -1);
    const QString owner = carriedFrom.value(name.toLower(), namedFor.value(name.toLower()));
    bool own = name.compare(QStringLiteral("OFD.xml"), Qt::CaseInsensitive) != 0 && (owner.isEmpty() || owner == entry);
    if (own && owner.isEmpty())
        own = ReserveName(folderKey, last);
    QString carried = name;
    if (!own) {
        const QString unique = UniqueName(folderKey, last);
        carried = folder.isEmpty() ? unique : folder + QLatin1Char('/') + unique;
        qCDebug(lcWriter) << "merge: a file of version" << versionId << "goes from" << entry << "to" << carried;
    }
    creator->KeepName(carried, refusal);
    namedFor.insert(carried.toLower(), entry);
    versionNames.insert(entry, carried);
    return carried;
}

QString RivUruded::KeptPartName(const QString& entry, const QString& versionId)
{
    const auto known = keptPartNames.constFind(entry);
    if (known != keptPartNames.constEnd())
        return known.value();
    // Beside the name the rewritten part goes under, which is taken.
    const QString name = OwnName(entry);
    const QString folder = FolderOf(name);
    const QString folderKey = folder.isEmpty() ? folder : QLatin1Char('/') + folder;
    const QString unique = UniqueName(folderKey, name.section(QLatin1Char('/'), -1));
    const QString kept = folder.isEmpty() ? unique : folder + QLatin1Char('/') + unique;
    qCDebug(lcWriter) << "merge: the part" << entry << "of version" << versionId << "is rewritten; as it was, it goes to"
                      << kept;
    creator->KeepName(kept, VersionRefusal(versionId, entry));
    namedFor.insert(kept.toLower(), entry);
    keptPartNames.insert(entry, kept);
    return kept;
}

bool RivUruded::CarryVersions()
{
    if (!versionsElement)
        return true;
    // Each file under its own name, unless it must take another: the part
    // then names it there, and is written anew. A part written anew that a
    // version names (its own part too) goes on as it was under a new name,
    // which that version's part then names in turn.
    QHash<QString, QString> ownNames;
    for (const OfdVersionFiles& version : qAsConst(versions)) {
        const QString id = version.element->GetAttr_ID();
        for (const QString& file : version.files) {
            if (!file.isEmpty() && !ownNames.contains(file)) {
                const QString name = VersionFileName(file, id);
                if (name.isEmpty())
                    return false;
                ownNames.insert(file, name);
            }
        }
        if (VersionFileName(version.part, id).isEmpty())
            return false;
    }
    QSet<QString> rewritten;
    for (bool more = true; more;) {
        more = false;
        for (const OfdVersionFiles& version : qAsConst(versions)) {
            if (rewritten.contains(version.part))
                continue;
            for (const QString& file : version.files) {
                if (!file.isEmpty() && (ownNames.value(file) != OwnName(file) || rewritten.contains(file))) {
                    rewritten.insert(version.part);
                    more = true;
                    break;
                }
            }
        }
    }
    for (const OfdVersionFiles& version : qAsConst(versions)) {
        const QString id = version.element->GetAttr_ID();
        QStringList names;
        for (const QString& file : version.files) {
            if (file.isEmpty())
                names << QString();
            else if (rewritten.contains(file))
                names << KeptPartName(file, id);
            else
                names << ownNames.value(file);
        }
        const QString partName = VersionFileName(version.part, id);
        if (rewritten.contains(version.part)) {
            if (!version.tree)
                return Fail(VersionRefusal(id, version.part),
                            QStringLiteral("version %1 names a file that takes a new name, and its part does not "
                                           "parse")
                                .arg(id));
            for (int i = 0; i < version.nodes.size(); ++i) {
                if (!names.at(i).isEmpty() && names.at(i) != OwnName(version.files.at(i)))
                    version.nodes.at(i)->SetText(QLatin1Char('/') + names.at(i));
            }
            if (!carriedFrom.contains(partName.toLower())) {
                carriedFrom.insert(partName.toLower(), version.part);
                creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(partName, version.Serialised()));
            }
        } else if (!CarryEntryAs(version.part, partName)) {
            return false;
        }
        const QString baseLoc = OfdPathHelper::WithSlashes(version.element->GetAttr_BaseLoc().trimmed());
        if (OfdPathHelper::GetOfdFullPath(QStringLiteral("OFD.xml"), baseLoc).compare(partName) != 0)
            version.element->SetAttr(QStringLiteral("BaseLoc"), partName);
        for (int i = 0; i < names.size(); ++i) {
            if (!names.at(i).isEmpty() && !CarryEntryAs(version.files.at(i), names.at(i)))
                return false;
        }
    }
    if (versionsElement->GetAllChildByName(QStringLiteral("Version")).isEmpty())
        return true;
    creator->GetRoot()->GetDocBodyNode(creator->GetDocumentIndex())->AddChild(versionsElement, true);
    return true;
}

void RivUruded::CarryDocInfo()
{
    const QSharedPointer<OfdXmlRoot> xmlRoot = document->GetXmlRoot();
    // The package keeps the version of the format it says it follows, and
    // the profile of it (an archive's) it says it is.
    if (const QSharedPointer<XmlNode> root = xmlRoot ? xmlRoot->GetNodeHeader() : QSharedPointer<XmlNode>()) {
        creator->GetRoot()->SetVersion(root->GetAttr(QStringLiteral("Version")));
        creator->GetRoot()->SetDocType(root->GetAttr(QStringLiteral("DocType")));
    }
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
    // Rewritten from what the reader read, a damaged list would lose the
    // attachments past its fault.
    if (document->GetAttachmentInfoGroup()->IsUnreadable()) {
        CarryUnreadableAttachments(listPath);
        return;
    }
    const QSharedPointer<XmlNode> list = CopyListPart(listPath);
    if (!list)
        return;
    const QString folder = DocumentFolder() + QStringLiteral("/Attachs");
    // The list's own name first: a carried file may be called anything.
    ReserveName(folder, ListName);
    QStringList missing;
    for (const QSharedPointer<XmlNode>& attachment : list->GetAllChildByName(QStringLiteral("Attachment"))) {
        const QSharedPointer<XmlNode> location = attachment->GetChildByName(QStringLiteral("FileLoc"));
        const QString path = location ? reader->ReferencedPath(listPath, location->GetText()) : QString();
        if (!location || !HasEntry(path)) {
            // Gone from the source already (the panel says so): the copy
            // names no file it lacks, and the user is told.
            qCDebug(lcWriter) << "merge: attachment" << attachment->GetAttr_ID() << "has no file, not carried";
            const QString written = location ? location->GetText().trimmed() : QString();
            missing << (written.isEmpty() ? attachment->GetAttr(QStringLiteral("Name")) : written);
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
    if (missing.size() == 1)
        creator->AddNotice(QStringLiteral("文档中缺少附件“%1”的文件，该附件未保存。").arg(missing.first()));
    else if (missing.size() > 1)
        creator->AddNotice(QStringLiteral("文档中缺少%1个附件的文件（“%2”等），这些附件未保存。")
                               .arg(missing.size())
                               .arg(missing.first()));
    creator->AddCarriedFile(QSharedPointer<OfdFileInfo>::create(folder + QLatin1Char('/') + ListName,
                                                                XmlNodeCopy::Serialised(list)));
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
                                                                XmlNodeCopy::Serialised(list)));
    creator->GetDocument()->AddDocumentNode(TextElement(QStringLiteral("CustomTags"),
                                                        QStringLiteral("Tags/") + TagListName));
}

namespace {

// White space and word characters as XML tag files use them (ASCII).
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Tag files are read byte by byte: the names and numbers looked at are
// ASCII, and every other byte is copied as it is, NUL bytes too.
class TagFileBytes
{
public:
    explicit TagFileBytes(const QByteArray& bytes) : bytes(bytes), data(bytes.constData()), size(bytes.size()) {}

    bool At(int at, const char* text, int length) const
    {
        return at + length <= size && memcmp(data + at, text, size_t(length)) == 0;
    }

    // Where the first text at or after from ends; the end of the bytes when
    // it does not follow.
    int PastNext(int from, const char* text, int length) const
    {
        const int found = bytes.indexOf(QByteArray::fromRawData(text, length), from);
        return found < 0 ? size : found + length;
    }

    // Where the markup at `at` ends that holds no element: a comment, a
    // CDATA section, a processing instruction or a document type (with its
    // declarations); the end of the bytes when it is not closed. -1 when the
    // "<" at `at` starts no such markup.
    int PastMarkup(int at) const
    {
        if (At(at, "<?", 2))
            return PastNext(at + 2, "?>", 2);
        if (At(at, "<!--", 4))
            return PastNext(at + 4, "-->", 3);
        if (At(at, "<![CDATA[", 9))
            return PastNext(at + 9, "]]>", 3);
        if (!At(at, "<!DOCTYPE", 9))
            return -1;
        // Its name and quoted identifiers, then the declarations between "["
        // and "]".
        for (int i = at + 9; i < size;) {
            const char c = data[i];
            if (c == '"' || c == '\'')
                i = PastQuoted(i);
            else if (c == '[')
                i = PastSubset(i + 1);
            else if (c == '>')
                return i + 1;
            else
                ++i;
        }
        return size;
    }

    const QByteArray& bytes;
    const char* const data;
    const int size;

private:
    // Past the quoted text that starts at `at`.
    int PastQuoted(int at) const
    {
        const void* close = memchr(data + at + 1, data[at], size_t(size - at - 1));
        return close == nullptr ? size : int(static_cast<const char*>(close) - data) + 1;
    }

    // Past the "]" that ends the declarations from `from` on. Comments and
    // processing instructions are passed over whole, whatever they hold;
    // quotes count only inside a declaration, which ends at its first ">"
    // outside them.
    int PastSubset(int from) const
    {
        for (int i = from; i < size;) {
            if (At(i, "<!--", 4)) {
                i = PastNext(i + 4, "-->", 3);
            } else if (At(i, "<?", 2)) {
                i = PastNext(i + 2, "?>", 2);
            } else if (At(i, "<!", 2)) {
                for (i += 2; i < size && data[i] != '>';)
                    i = data[i] == '"' || data[i] == '\'' ? PastQuoted(i) : i + 1;
                if (i < size)
                    ++i;
            } else if (data[i] == ']') {
                return i + 1;
            } else {
                ++i;
            }
        }
        return size;
    }
};

// Whether the name [from, from + length) is `name` with any prefix: the
// name itself, or one ending in ":" and the name.
bool IsNamed(const char* data, int from, int length, const QByteArray& name)
{
    const int prefixLength = length - name.size();
    return prefixLength >= 0 && memcmp(data + from + prefixLength, name.constData(), size_t(name.size())) == 0
           && (prefixLength == 0 || data[from + prefixLength - 1] == ':');
}

// A start tag of an ObjectRef element, [at, end) of the bytes: its prefix
// (with the colon; may be empty), its attributes (from the white space
// after the name to the "/" or ">") and whether it closes itself.
struct ObjectRefTag
{
    int prefixFrom = 0;
    int prefixLength = 0;
    int attributesFrom = 0;
    int attributesTo = 0;
    bool selfClosing = false;
    int end = 0;
};

// Whether the "<" at `at` starts an ObjectRef start tag; the tag's parts.
// The tag ends at the first ">" outside quoted values; a "<" before it, in
// a value or not, makes it no tag.
bool ReadObjectRefTag(const TagFileBytes& text, int at, ObjectRefTag& tag)
{
    static const QByteArray Name("ObjectRef");
    const char* data = text.data;
    const int size = text.size;
    int i = at + 1;
    while (i < size && !IsSpace(data[i]) && data[i] != '<' && data[i] != '>' && data[i] != '/' && data[i] != '!'
           && data[i] != '?')
        ++i;
    const int nameLength = i - at - 1;
    if (!IsNamed(data, at + 1, nameLength, Name) || i >= size)
        return false;
    tag.prefixFrom = at + 1;
    tag.prefixLength = nameLength - Name.size();
    tag.attributesFrom = i;
    if (IsSpace(data[i])) {
        int close = i + 1;
        char quote = 0;
        for (; close < size && data[close] != '<'; ++close) {
            if (quote != 0) {
                if (data[close] == quote)
                    quote = 0;
            } else if (data[close] == '"' || data[close] == '\'') {
                quote = data[close];
            } else if (data[close] == '>') {
                break;
            }
        }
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

// The attributes [from, to) read one after the other: the value of the
// first PageRef attribute (of any prefix), [valueFrom, valueTo). Not found
// when there is none; unreadable when the attributes are not all
// name="value" (or 'value') pairs.
enum PageRefRead { PageRefFound, NoPageRef, AttributesUnreadable };

PageRefRead FindPageRef(const char* data, int from, int to, int& valueFrom, int& valueTo)
{
    static const QByteArray Name("PageRef");
    bool found = false;
    for (int i = from;;) {
        while (i < to && IsSpace(data[i]))
            ++i;
        if (i >= to)
            return found ? PageRefFound : NoPageRef;
        const int nameFrom = i;
        while (i < to && !IsSpace(data[i]) && data[i] != '=')
            ++i;
        const int nameLength = i - nameFrom;
        while (i < to && IsSpace(data[i]))
            ++i;
        if (nameLength == 0 || i >= to || data[i] != '=')
            return AttributesUnreadable;
        ++i;
        while (i < to && IsSpace(data[i]))
            ++i;
        if (i >= to || (data[i] != '"' && data[i] != '\''))
            return AttributesUnreadable;
        const void* close = memchr(data + i + 1, data[i], size_t(to - i - 1));
        if (close == nullptr)
            return AttributesUnreadable;
        const int end = int(static_cast<const char*>(close) - data);
        if (!found && IsNamed(data, nameFrom, nameLength, Name)) {
            found = true;
            valueFrom = i + 1;
            valueTo = end;
        }
        i = end + 1;
    }
}

// The content of an ObjectRef element from `from` (its start tag's end) to
// its closing tag: the numbers are read in its text and CDATA sections,
// past comments and processing instructions. Unreadable when another
// element, a closing tag of another name or an entity comes first, or a
// number runs across markup.
struct ObjectRefContent
{
    bool readable = false;
    int closeAt = 0;  // the closing tag
    int closeEnd = 0; // past it
};

// The runs [from, to) of text and of CDATA sections that hold the numbers,
// in order, go into runs (emptied first; kept by the caller from one
// reference to the next).
ObjectRefContent ReadObjectRefContent(const TagFileBytes& text, const ObjectRefTag& tag, int from,
                                      QVector<QPair<int, int> >& runs)
{
    static const QByteArray Name("ObjectRef");
    const char* data = text.data;
    const int size = text.size;
    ObjectRefContent content;
    runs.resize(0);
    // Whether the text read last ended inside a number.
    bool inNumber = false;
    const auto readText = [&](int at, int end) {
        if (at >= end)
            return true;
        if (inNumber && !IsSpace(data[at]))
            return false;
        if (memchr(data + at, '&', size_t(end - at)) != nullptr)
            return false;
        inNumber = !IsSpace(data[end - 1]);
        runs.append(qMakePair(at, end));
        return true;
    };
    for (int at = from; at < size;) {
        const void* found = memchr(data + at, '<', size_t(size - at));
        const int markup = found == nullptr ? size : int(static_cast<const char*>(found) - data);
        if (!readText(at, markup) || markup >= size)
            return content;
        // Markup that runs to the end leaves no room for the closing tag.
        const int past = text.PastMarkup(markup);
        if (past >= size)
            return content;
        if (past >= 0) {
            if (text.At(markup, "<![CDATA[", 9) && !readText(markup + 9, past - 3))
                return content;
            at = past;
            continue;
        }
        // The closing tag of this element, or nothing readable.
        int i = markup + 2;
        if (!text.At(markup, "</", 2) || !text.At(i, data + tag.prefixFrom, tag.prefixLength)
            || !text.At(i + tag.prefixLength, Name.constData(), Name.size()))
            return content;
        i += tag.prefixLength + Name.size();
        while (i < size && IsSpace(data[i]))
            ++i;
        if (i >= size || data[i] != '>')
            return content;
        content.readable = true;
        content.closeAt = markup;
        content.closeEnd = i + 1;
        return content;
    }
    return content;
}

// How the characters of a tag file are stored: a byte each (UTF-8, GBK and
// the like), or a UTF-16 unit each, known as XML readers tell them by a
// byte order mark or by a first "<". Units this does not read (UTF-32, and
// UTF-16 cut inside a unit) leave the file as it is.
enum class TagFileUnits { Bytes, Utf16LittleEndian, Utf16BigEndian, Unread };

TagFileUnits UnitsOf(const QByteArray& bytes)
{
    const auto startsWith = [&bytes](const char* text, int length) {
        return bytes.startsWith(QByteArray::fromRawData(text, length));
    };
    if (startsWith("\0\0\xfe\xff", 4) || startsWith("\xff\xfe\0\0", 4) || startsWith("\0\0\0<", 4)
        || startsWith("<\0\0\0", 4))
        return TagFileUnits::Unread;
    TagFileUnits units = TagFileUnits::Bytes;
    if (startsWith("\xff\xfe", 2) || startsWith("<\0", 2))
        units = TagFileUnits::Utf16LittleEndian;
    else if (startsWith("\xfe\xff", 2) || startsWith("\0<", 2))
        units = TagFileUnits::Utf16BigEndian;
    else
        return TagFileUnits::Bytes;
    return bytes.size() % 2 == 0 ? units : TagFileUnits::Unread;
}

// UTF-16 units as one byte each, to be read as any other tag file: an
// ASCII unit as itself, any other as a byte that is no ASCII.
QByteArray NarrowUnits(const QByteArray& bytes, TagFileUnits units)
{
    const int high = units == TagFileUnits::Utf16BigEndian ? 0 : 1;
    QByteArray narrow(bytes.size() / 2, Qt::Uninitialized);
    const char* unit = bytes.constData();
    for (int i = 0; i < narrow.size(); ++i, unit += 2) {
        const char low = unit[1 - high];
        narrow[i] = unit[high] == 0 && uchar(low) < 0x80 ? low : char(0x80);
    }
    return narrow;
}

// The renumbered tag file, in the units of its source: what is read in
// characters is written as the source's own bytes, and the numbers it
// changes in its encoding. It goes to the packer as it is written: what
// follows the last mark may still be taken back, what came before is
// packed a piece at a time, never held whole.
class TagFileOut
{
public:
    TagFileOut(const QByteArray& source, TagFileUnits units, OfdFilePacker& packer)
        : source(source.constData())
        , units(units)
        , width(units == TagFileUnits::Bytes ? 1 : 2)
        , packer(packer)
    {
        out.reserve(2 * Piece);
    }

    // The characters [from, from + length) of the source.
    void Copy(int from, int length)
    {
        if (!marked && qint64(length) * width >= Piece) {
            Pack();
            packer.Add(source + qint64(from) * width, qint64(length) * width);
            return;
        }
        out.append(source + from * width, length * width);
    }

    void Add(const QByteArray& ascii)
    {
        if (units == TagFileUnits::Bytes) {
            out += ascii;
            return;
        }
        for (const char c : ascii) {
            if (units == TagFileUnits::Utf16BigEndian)
                out += '\0';
            out += c;
            if (units == TagFileUnits::Utf16LittleEndian)
                out += '\0';
        }
    }

    // What is written from here on may be taken back, until Settle.
    int Mark()
    {
        marked = true;
        return out.size();
    }
    void Truncate(int mark) { out.truncate(mark); }
    // Nothing written so far is taken back.
    void Settle()
    {
        marked = false;
        if (out.size() >= Piece)
            Pack();
    }
    bool Finish(OfdFileInfo& file)
    {
        Pack();
        return packer.Finish(file);
    }

private:
    static const int Piece = 1024 * 1024;

    void Pack()
    {
        packer.Add(out.constData(), out.size());
        out.resize(0);
    }

    const char* const source;
    const TagFileUnits units;
    const int width;
    OfdFilePacker& packer;
    QByteArray out;
    bool marked = false;
};

} // namespace

QSharedPointer<OfdFileInfo> RivUruded::RenumberObjectRefs(const QByteArray& bytes, const QString& target) const
{
    // The characters are read as they are, in one pass: the content of a
    // reference is read at most twice, once when it turns out unreadable.
    const TagFileUnits units = UnitsOf(bytes);
    if (units == TagFileUnits::Unread) {
        qCWarning(lcWriter) << "merge: a custom tag file in UTF-32, or in UTF-16 of an odd length, is kept as it is,"
                               " its references not renumbered";
        return QSharedPointer<OfdFileInfo>::create(target, bytes);
    }
    const QByteArray characters = units == TagFileUnits::Bytes ? bytes : NarrowUnits(bytes, units);
    const TagFileBytes text(characters);
    const char* data = text.data;
    const int size = text.size;
    OfdFilePacker packer;
    TagFileOut out(bytes, units, packer);
    QVector<QPair<int, int> > runs;
    int from = 0;
    for (int at = 0; at < size; out.Settle()) {
        const void* found = memchr(data + at, '<', size_t(size - at));
        if (found == nullptr)
            break;
        at = int(static_cast<const char*>(found) - data);
        // Comments, CDATA sections, processing instructions and the document
        // type hold no element.
        const int past = text.PastMarkup(at);
        if (past >= 0) {
            at = past;
            continue;
        }
        ObjectRefTag tag;
        if (!ReadObjectRefTag(text, at, tag)) {
            ++at;
            continue;
        }
        int pageFrom = 0;
        int pageTo = 0;
        const PageRefRead page = FindPageRef(data, tag.attributesFrom, tag.attributesTo, pageFrom, pageTo);
        ObjectRefContent content;
        if (!tag.selfClosing)
            content = ReadObjectRefContent(text, tag, tag.end, runs);
        if (page == AttributesUnreadable || (!tag.selfClosing && !content.readable)) {
            // Left as it is; what it holds is read as any other bytes.
            qCDebug(lcWriter) << "merge: a custom tag reference that cannot be read is kept as it is";
            at = tag.end;
            continue;
        }
        out.Copy(from, at - from);
        const int tagAt = at;
        const int end = tag.selfClosing ? tag.end : content.closeEnd;
        from = end;
        at = end;

        const QString pageKey =
            page == PageRefFound ? OfdObjectIdMap::Key(QString::fromLatin1(data + pageFrom, pageTo - pageFrom))
                                 : QString();
        const int newPage = page == PageRefFound ? pageIds.value(pageKey, 0) : 0;
        const int mark = out.Mark();
        if (newPage != 0) {
            out.Copy(tagAt, pageFrom - tagAt);
            out.Add(QByteArray::number(newPage));
            out.Copy(pageTo, tag.end - pageTo);
        }
        if (newPage != 0 && tag.selfClosing)
            continue;
        // The numbers of its text and CDATA sections, each renumbered or,
        // when its object was not written, taken out with the white space
        // before it (after it, when it comes first); every other byte stays.
        const QSharedPointer<OfdObjectIdMap> objects = newPage != 0 ? pageObjects.value(pageKey) : nullptr;
        bool kept = false;
        const auto renumber = [&](int runFrom, int runTo) {
            bool first = true;
            bool dropGap = false;
            for (int i = runFrom; i < runTo;) {
                const int gapFrom = i;
                while (i < runTo && IsSpace(data[i]))
                    ++i;
                if (i >= runTo) {
                    out.Copy(gapFrom, i - gapFrom);
                    break;
                }
                const int idFrom = i;
                while (i < runTo && !IsSpace(data[i]))
                    ++i;
                const int newId = objects->Find(QString::fromLatin1(data + idFrom, i - idFrom));
                if (newId > 0) {
                    if (!dropGap)
                        out.Copy(gapFrom, idFrom - gapFrom);
                    out.Add(QByteArray::number(newId));
                    kept = true;
                    dropGap = false;
                } else if (first) {
                    out.Copy(gapFrom, idFrom - gapFrom);
                    dropGap = true;
                }
                first = false;
            }
        };
        if (objects) {
            // The markup between the runs is copied as it is.
            int copied = tag.end;
            for (const QPair<int, int>& run : qAsConst(runs)) {
                out.Copy(copied, run.first - copied);
                renumber(run.first, run.second);
                copied = run.second;
            }
            out.Copy(copied, content.closeAt - copied);
        }
        if (!kept) {
            out.Truncate(mark);
            qCDebug(lcWriter) << "merge: dropped a custom tag reference to page" << pageKey
                              << QString::fromLatin1(data + tag.end, qMax(0, content.closeAt - tag.end)).trimmed();
            continue;
        }
        out.Copy(content.closeAt, content.closeEnd - content.closeAt);
    }
    out.Copy(from, size - from);
    const QSharedPointer<OfdFileInfo> file = QSharedPointer<OfdFileInfo>::create(target, QByteArray());
    return out.Finish(*file) ? file : QSharedPointer<OfdFileInfo>();
}

bool RivUruded::CarryUnreadableAttachments(const QString& listPath)
{
    const QString listEntry = EntryName(listPath);
    if (listEntry.isEmpty()) {
        // Nothing to carry: the reader shows no attachment either.
        qCDebug(lcWriter) << "merge: the attachment list" << listPath << "is missing";
        return true;
    }
    // The list first, then each file once, in the order it names them.
    QStringList entries{listEntry};
    QSet<QString> listed{listEntry};
    const auto add = [this, &entries, &listed](const QString& path) {
        const QString entry = path.isEmpty() ? QString() : EntryName(path);
        if (!entry.isEmpty() && !listed.contains(entry)) {
            listed.insert(entry);
            entries << entry;
        }
    };
    qint64 largestId = 0;
    for (const QSharedPointer<OfdAttachmentInfo>& info : document->GetAttachmentInfoGroup()->GetAttachments()) {
        if (!info->IsFolderLoc())
            add(info->GetFileLoc());
        largestId = qMax<qint64>(largestId, info->GetId());
    }
    // Read no further than the reader reads a part: past that, what it
    // names cannot be found.
    if (reader->GetEntrySize(listEntry) > OfdFileReader::MaxXmlPartSize)
        return Fail(QStringLiteral("文件中的%1过大，无法读取，未保存。").arg(listEntry),
                    QStringLiteral("the unreadable attachment list %1 is larger than a part is read").arg(listEntry));
    const OfdUnreadablePart read =
        OfdUnreadablePart::Scan(reader->GetFileContentFromZip(listEntry), QStringLiteral("FileLoc"));
    for (const QString& text : read.locations)
        add(OfdPathHelper::GetOfdFullPath(listPath, text));
    // Its IDs stay as they are: the package's new ones are drawn above
    // them, unless they leave too few.
    largestId = qMax(largestId, read.largestId);
    if (largestId <= INT_MAX / 2)
        creator->ReserveIdsThrough(int(largestId));
    // Where the package writes a file of one's name, none keeps its place.
    const QString refusal = QStringLiteral("附件列表“%1”已损坏，其中的附件无法原样保存，未保存。").arg(listEntry);
    for (const QString& entry : qAsConst(entries)) {
        if (!CarryEntryAsItIs(entry))
            return false;
        creator->KeepName(OwnName(entry), refusal);
    }
    qCDebug(lcWriter) << "merge: the attachment list" << listEntry << "cannot be read in full; carried as it is with"
                      << entries.size() - 1 << "files";
    attachmentsAsStored = true;
    // Named from the written document as the source named it: the list,
    // where it was, names its files as it did.
    const QString folder = DocumentFolder().mid(1) + QLatin1Char('/');
    const QString name = OfdPathHelper::RemoveStartSlash(listEntry);
    attachmentsElement = TextElement(QStringLiteral("Attachments"),
                                     name.startsWith(folder) ? name.mid(folder.size()) : QLatin1Char('/') + name);
    return true;
}
