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
#include <QRegularExpression>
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

QByteArray RivUruded::RenumberObjectRefs(const QByteArray& bytes) const
{
    // Latin-1 keeps every byte as it is; the names and numbers looked at are ASCII.
    const QString text = QString::fromLatin1(bytes);
    static const QRegularExpression open(QStringLiteral("<([^\\s<>/!?]*:)?ObjectRef(\\s[^<>]*?)?(/?)>"));
    static const QRegularExpression pageRef(QStringLiteral("(\\bPageRef\\s*=\\s*)([\"'])([^\"']*)\\2"));
    QString out;
    out.reserve(text.size());
    int from = 0;
    // Prefixes whose closing tag no longer follows: later openings cannot
    // find one either, and looking again would scan the rest every time.
    QSet<QString> unclosed;
    QRegularExpressionMatchIterator it = open.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < from)
            continue;
        const bool selfClosing = !match.captured(3).isEmpty();
        int end = match.capturedEnd();
        QString ids;
        if (!selfClosing) {
            if (unclosed.contains(match.captured(1)))
                continue;
            const QString close = QStringLiteral("</%1ObjectRef").arg(match.captured(1));
            const int closeAt = text.indexOf(close, end);
            const int closeEnd = closeAt < 0 ? -1 : text.indexOf(QLatin1Char('>'), closeAt);
            if (closeEnd < 0) {
                unclosed.insert(match.captured(1));
                continue; // not an element this can read; left as it is
            }
            ids = text.mid(end, closeAt - end);
            end = closeEnd + 1;
        }
        out += text.midRef(from, match.capturedStart() - from);
        from = end;

        const QString attributes = match.captured(2);
        const QRegularExpressionMatch page = pageRef.match(attributes);
        const QString pageKey = page.hasMatch() ? OfdObjectIdMap::Key(page.captured(3)) : QString();
        const int newPage = page.hasMatch() ? pageIds.value(pageKey, 0) : 0;
        const QSharedPointer<OfdObjectIdMap> objects = pageObjects.value(pageKey);
        QStringList newIds;
        if (objects) {
            for (const QString& id : ids.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                const int newId = objects->Find(id);
                if (newId > 0)
                    newIds.append(QString::number(newId));
            }
        }
        if (newPage == 0 || (!selfClosing && newIds.isEmpty())) {
            qCDebug(lcWriter) << "merge: dropped a custom tag reference to page" << pageKey << ids.trimmed();
            continue;
        }
        QString newAttributes = attributes;
        newAttributes.replace(page.capturedStart(), page.capturedLength(),
                              page.captured(1) + page.captured(2) + QString::number(newPage) + page.captured(2));
        out += QStringLiteral("<%1ObjectRef%2%3>").arg(match.captured(1), newAttributes, match.captured(3));
        if (!selfClosing)
            out += newIds.join(QLatin1Char(' ')) + QStringLiteral("</%1ObjectRef>").arg(match.captured(1));
    }
    out += text.midRef(from);
    return out.toLatin1();
}
