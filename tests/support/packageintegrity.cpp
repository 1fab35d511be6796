#include "support/packageintegrity.h"

#include "ofd/model/xmlnodeparse.h"

#include <QBuffer>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <functional>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

struct Reference
{
    QString kind; // what the value must name
    QString value;
    QString where;
};

class Checker
{
public:
    QStringList problems;
    QStringList notes;

    bool Open(const QByteArray& package);
    void Run();
    // Each page's boxes, in page order: box name to its four numbers, from
    // the page's Area, or the document's PageArea for a page without one.
    QList<QMap<QString, QList<double> > > PageBoxes();
    // The first document's custom tag files in the order its tag list names
    // them (those in the package): their bytes, whether they parse and, when
    // they do, their ObjectRef elements in order.
    struct TagFile
    {
        QByteArray rest; // the bytes without the ObjectRef elements
        bool parsed = false;
        QList<QPair<QString, QStringList> > references; // page ID, object IDs
    };
    QList<TagFile> TagFiles();
    // Where each reference of a tag file leads: the page's place in the
    // document (-1 for none) and how many of its objects are on that page;
    // with namingAll, only those that name a page and an object of it.
    QList<QPair<int, int> > ReferenceTargets(const TagFile& file, bool namingAll) const;
    // The pages in order and the IDs of their objects and annotations, as
    // Run finds them, and no more.
    void ReadPageObjects();
    // Each page in order, its ID in pageOrder: visit is given its ID and the
    // path of its content part, empty when an earlier page named that part,
    // whose objects are then the page's too.
    void ForEachPage(const QDomElement& document, const QString& docPath,
                     const std::function<void(const QString& id, const QString& path)>& visit);

private:
    QDomElement Parse(const QString& path, bool quiet = false);
    // The first document's part as OFD.xml names it, read quietly; its path
    // in docPath.
    QDomElement FirstDocument(QString& docPath);
    static QString Resolve(const QString& partPath, const QString& location);
    void RequireEntry(const QString& path, const QString& where);
    void AddId(const QString& id, const QString& kind, const QString& where);
    // Every element with an ID below (and including) e is an object of the
    // given kind; every reference attribute below is collected.
    void Walk(const QDomElement& e, const QString& objectKind, const QString& where, QSet<QString>* pageObjects);
    void CheckResourcePart(const QString& path);
    void CheckCustomTags(const QString& listPath);
    // The element's children are in the order of the names given; names
    // not given are reported unless others is true.
    void CheckOrder(const QDomElement& e, const QStringList& order, const QString& where, bool others = false);
    // Namespaces as a namespace-aware reader sees them: every prefix bound,
    // the root in the OFD namespace, one OFD URI in the part.
    void CheckNamespaces(const QString& path);

    QMap<QString, QByteArray> entries;
    QList<QString> entryOrder;
    QHash<QString, QString> ids; // ID to its kind
    QList<Reference> references;
    QHash<QString, QSet<QString> > objectsOfPage; // page ID to the IDs of its objects and annotations
    QStringList pageOrder;                         // page IDs, in page order
    QSet<QString> attachmentIds;
    QSet<QString> namespacesChecked;
    QSet<QString> tagFilesRead;
    QHash<QString, TagFile> tagFiles; // by path
    long long maxId = 0;
};

const QString OfdUri = QStringLiteral("http://www.ofdspec.org/2016");
const QString OlderOfdUri = QStringLiteral("http://www.ofdspec.org");

// The orders the format's schema fixes for the parts a save writes afresh.
const QStringList DocBodyOrder = {"DocInfo", "DocRoot", "Versions", "Signatures"};
const QStringList DocInfoOrder = {"DocID",    "Title",    "Author",   "Subject", "Abstract",
                                  "CreationDate", "ModDate", "DocUsage", "Cover",   "Keywords",
                                  "Creator",  "CreatorVersion", "CustomDatas"};
const QStringList DocumentOrder = {"CommonData", "Pages",     "Outlines",   "Permissions",
                                   "Actions",    "VPreferences", "Bookmarks", "Annotations",
                                   "CustomTags", "Attachments", "Extensions"};
const QStringList CommonDataOrder = {"MaxUnitID", "PageArea", "PublicRes", "DocumentRes", "TemplatePage", "DefaultCS"};
const QStringList AreaOrder = {"PhysicalBox", "ApplicationBox", "ContentBox", "BleedBox"};
const QStringList PageOrder = {"Template", "PageRes", "Area", "Content", "Actions"};

// Parts nested deeper than the program's reader reads are read as it reads
// them: up to the first element past that depth. A DOM tree much deeper
// would also be freed by recursion, off the stack.
const int MaxDepth = XmlNodeParse::MaxDepth;

// The text of bytes up to the first element past MaxDepth, with the elements
// still open closed after it; a null string when no element is that deep.
QString CutPastMaxDepth(const QByteArray& bytes)
{
    if (!bytes.contains('<'))
        return QString();
    const QString text = QString::fromUtf8(bytes);
    QXmlStreamReader reader(text);
    QStringList open;
    while (!reader.atEnd()) {
        const qint64 before = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (open.size() == MaxDepth) {
                QString cut = text.left(int(before));
                while (!open.isEmpty())
                    cut += QStringLiteral("</") + open.takeLast() + QLatin1Char('>');
                return cut;
            }
            open << reader.qualifiedName().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
        }
    }
    return QString();
}

QString LocalName(const QDomNode& node)
{
    return node.localName().isEmpty() ? node.nodeName().section(QLatin1Char(':'), -1) : node.localName();
}

QList<QDomElement> Children(const QDomElement& e, const QString& name = QString())
{
    QList<QDomElement> list;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (name.isEmpty() || LocalName(c) == name)
            list.append(c);
    }
    return list;
}

QDomElement Child(const QDomElement& e, const QString& name)
{
    const QList<QDomElement> list = Children(e, name);
    return list.isEmpty() ? QDomElement() : list.first();
}

// The ObjectRef elements of a tag file's root, in document order: each
// one's page ID and object IDs.
QList<QPair<QString, QStringList> > ObjectRefsOf(const QDomElement& root)
{
    QList<QPair<QString, QStringList> > found;
    QList<QDomElement> stack{root};
    while (!stack.isEmpty()) {
        const QDomElement e = stack.takeLast();
        const QList<QDomElement> children = Children(e);
        for (int i = children.size() - 1; i >= 0; --i)
            stack.append(children.at(i));
        if (LocalName(e) == QLatin1String("ObjectRef"))
            found << qMakePair(e.attribute(QStringLiteral("PageRef")).trimmed(),
                               e.text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return found;
}

bool Checker::Open(const QByteArray& package)
{
    QByteArray bytes = package;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        problems << QStringLiteral("not a ZIP archive");
        return false;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("entry %1 cannot be read").arg(name);
            continue;
        }
        if (entries.contains(name))
            problems << QStringLiteral("entry %1 is in the archive twice").arg(name);
        entries.insert(name, file.readAll());
        entryOrder.append(name);
        const QStringList segments = name.split(QLatin1Char('/'));
        if (name.contains(QLatin1Char('\\')) || segments.contains(QStringLiteral(".."))
            || segments.contains(QStringLiteral(".")) || segments.contains(QString()))
            problems << QStringLiteral("entry name %1 is no plain package path").arg(name);
    }
    return true;
}

QString Checker::Resolve(const QString& partPath, const QString& location)
{
    QString text = location.trimmed();
    QString joined;
    if (text.startsWith(QLatin1Char('/')))
        joined = text;
    else
        joined = partPath.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + text;
    QStringList kept;
    for (const QString& segment : joined.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return kept.join(QLatin1Char('/'));
}

QDomElement Checker::FirstDocument(QString& docPath)
{
    const QDomElement docRoot = Child(Child(Parse(QStringLiteral("OFD.xml"), true), QStringLiteral("DocBody")),
                                      QStringLiteral("DocRoot"));
    docPath = Resolve(QStringLiteral("OFD.xml"), docRoot.text());
    return Parse(docPath, true);
}

void Checker::RequireEntry(const QString& path, const QString& where)
{
    if (!entries.contains(path))
        problems << QStringLiteral("%1 names the file %2, which is not in the package").arg(where, path);
}

QDomElement Checker::Parse(const QString& path, bool quiet)
{
    if (!entries.contains(path)) {
        problems << QStringLiteral("part %1 is missing").arg(path);
        return QDomElement();
    }
    if (!quiet && !namespacesChecked.contains(path)) {
        namespacesChecked.insert(path);
        CheckNamespaces(path);
    }
    const QString cut = CutPastMaxDepth(entries.value(path));
    if (!cut.isNull() && !quiet)
        problems << QStringLiteral("part %1 nests deeper than %2 levels").arg(path).arg(MaxDepth);
    QDomDocument dom;
    QString error;
    const bool parsed = cut.isNull() ? dom.setContent(entries.value(path), true, &error)
                                     : dom.setContent(cut, true, &error);
    if (!parsed) {
        if (!quiet)
            problems << QStringLiteral("part %1 is not XML: %2").arg(path, error);
        return QDomElement();
    }
    return dom.documentElement();
}

void Checker::CheckNamespaces(const QString& path)
{
    // Qt's DOM takes an unbound prefix without a word; its stream reader,
    // like every strict reader, does not.
    QXmlStreamReader reader(entries.value(path));
    reader.setNamespaceProcessing(true);
    QSet<QString> ofdUris;
    bool root = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString uri = reader.namespaceUri().toString();
        if (uri == OfdUri || uri == OlderOfdUri)
            ofdUris.insert(uri);
        else if (root)
            problems << QStringLiteral("part %1: root %2 is not in the OFD namespace").arg(path, reader.qualifiedName().toString());
        root = false;
    }
    if (reader.hasError())
        problems << QStringLiteral("part %1 is not namespace-well-formed: %2 (line %3)")
                        .arg(path, reader.errorString())
                        .arg(reader.lineNumber());
    if (ofdUris.size() > 1)
        problems << QStringLiteral("part %1 uses two OFD namespace URIs").arg(path);
}

void Checker::CheckOrder(const QDomElement& e, const QStringList& order, const QString& where, bool others)
{
    int last = 0;
    for (const QDomElement& child : Children(e)) {
        // Elements of other namespaces are the document's own extensions.
        if (!child.namespaceURI().isEmpty() && child.namespaceURI() != OfdUri && child.namespaceURI() != OlderOfdUri)
            continue;
        const QString name = LocalName(child);
        const int rank = order.indexOf(name);
        if (rank < 0) {
            if (!others)
                problems << QStringLiteral("%1: %2 has no place in %3").arg(where, name, LocalName(e));
            continue;
        }
        if (rank < last)
            problems << QStringLiteral("%1: %2 comes after %3 in %4").arg(where, name, order.at(last), LocalName(e));
        last = qMax(last, rank);
    }
}

void Checker::AddId(const QString& id, const QString& kind, const QString& where)
{
    const QString text = id.trimmed();
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value <= 0) {
        problems << QStringLiteral("%1: %2 has the ID \"%3\", no positive number").arg(where, kind, id);
        return;
    }
    maxId = qMax(maxId, value);
    const QString key = QString::number(value);
    if (ids.contains(key))
        problems << QStringLiteral("%1: ID %2 of a %3 is also the ID of a %4").arg(where, key, kind, ids.value(key));
    else
        ids.insert(key, kind);
}

void Checker::Walk(const QDomElement& e, const QString& objectKind, const QString& where, QSet<QString>* pageObjects)
{
    const QString name = LocalName(e);
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr attr = attrs.item(i).toAttr();
        const QString a = LocalName(attr);
        const QString v = attr.value();
        if (a == QLatin1String("ID")) {
            AddId(v, objectKind.isEmpty() ? name : objectKind, where);
            if (pageObjects)
                pageObjects->insert(v.trimmed());
        } else if (a == QLatin1String("DrawParam") || a == QLatin1String("Relative")) {
            references << Reference{QStringLiteral("DrawParam"), v, where};
        } else if (a == QLatin1String("Font")) {
            references << Reference{QStringLiteral("Font"), v, where};
        } else if (a == QLatin1String("ColorSpace")) {
            references << Reference{QStringLiteral("ColorSpace"), v, where};
        } else if (a == QLatin1String("ResourceID")) {
            references << Reference{name == QLatin1String("CompositeObject") ? QStringLiteral("CompositeGraphicUnit")
                                                                               : QStringLiteral("MultiMedia"),
                                    v, where};
        } else if (a == QLatin1String("Substitution") || a == QLatin1String("ImageMask")
                   || a == QLatin1String("Thumbnail")) {
            references << Reference{QStringLiteral("MultiMedia"), v, where};
        } else if (a == QLatin1String("TemplateID")) {
            references << Reference{QStringLiteral("TemplatePage"), v, where};
        } else if (a == QLatin1String("PageID")) {
            references << Reference{QStringLiteral("Page"), v, where};
        } else if (a == QLatin1String("AttachID")) {
            references << Reference{QStringLiteral("Attachment"), v, where};
        }
    }
    for (const QDomElement& child : Children(e))
        Walk(child, objectKind, where, pageObjects);
}

void Checker::CheckResourcePart(const QString& path)
{
    const QDomElement root = Parse(path);
    if (root.isNull())
        return;
    const QString base = root.attribute(QStringLiteral("BaseLoc"));
    const QString filePart = base.isEmpty() ? path : Resolve(path, base) + QStringLiteral("/x");
    for (const QDomElement& container : Children(root)) {
        for (const QDomElement& resource : Children(container)) {
            const QString kind = LocalName(resource);
            AddId(resource.attribute(QStringLiteral("ID")), kind, path);
            // What a resource holds (pattern cells, composite content) are objects.
            for (const QDomElement& inner : Children(resource)) {
                if (LocalName(inner) != QLatin1String("FontFile") && LocalName(inner) != QLatin1String("MediaFile"))
                    Walk(inner, QStringLiteral("object in a resource"), path, nullptr);
            }
            const QDomNamedNodeMap attrs = resource.attributes();
            for (int i = 0; i < attrs.count(); ++i) {
                const QString a = LocalName(attrs.item(i));
                if (a == QLatin1String("Relative"))
                    references << Reference{QStringLiteral("DrawParam"), attrs.item(i).nodeValue(), path};
                else if (a == QLatin1String("Thumbnail") || a == QLatin1String("Substitution"))
                    references << Reference{QStringLiteral("MultiMedia"), attrs.item(i).nodeValue(), path};
            }
            for (const QString& fileChild : {QStringLiteral("FontFile"), QStringLiteral("MediaFile")}) {
                const QDomElement file = Child(resource, fileChild);
                if (!file.isNull())
                    RequireEntry(Resolve(filePart, file.text()), path);
            }
            if (resource.hasAttribute(QStringLiteral("Profile")))
                RequireEntry(Resolve(filePart, resource.attribute(QStringLiteral("Profile"))), path);
        }
    }
}

void Checker::CheckCustomTags(const QString& listPath)
{
    const QDomElement list = Parse(listPath);
    for (const QDomElement& tag : Children(list, QStringLiteral("CustomTag"))) {
        const QDomElement schema = Child(tag, QStringLiteral("SchemaLoc"));
        if (!schema.isNull())
            RequireEntry(Resolve(listPath, schema.text()), listPath);
        const QDomElement fileLoc = Child(tag, QStringLiteral("FileLoc"));
        if (fileLoc.isNull())
            continue;
        const QString path = Resolve(listPath, fileLoc.text());
        RequireEntry(path, listPath);
        // A file several tags name is read once.
        if (!entries.contains(path) || tagFilesRead.contains(path))
            continue;
        tagFilesRead.insert(path);
        const QDomElement root = Parse(path, true);
        if (root.isNull()) {
            notes << QStringLiteral("custom tag file %1 is not XML").arg(path);
            continue;
        }
        for (const QPair<QString, QStringList>& reference : ObjectRefsOf(root)) {
            const QString& page = reference.first;
            references << Reference{QStringLiteral("Page"), page, path};
            for (const QString& object : reference.second) {
                if (!objectsOfPage.value(page).contains(object))
                    problems << QStringLiteral("%1: object %2 is not on page %3").arg(path, object, page);
            }
        }
    }
}

void Checker::Run()
{
    const QDomElement ofd = Parse(QStringLiteral("OFD.xml"));
    const QDomElement body = Child(ofd, QStringLiteral("DocBody"));
    const QDomElement docRoot = Child(body, QStringLiteral("DocRoot"));
    if (docRoot.isNull()) {
        problems << QStringLiteral("OFD.xml names no DocRoot");
        return;
    }
    for (const QDomElement& each : Children(ofd, QStringLiteral("DocBody"))) {
        CheckOrder(each, DocBodyOrder, QStringLiteral("OFD.xml"));
        if (Child(each, QStringLiteral("DocInfo")).isNull())
            problems << QStringLiteral("OFD.xml: a DocBody has no DocInfo");
        CheckOrder(Child(each, QStringLiteral("DocInfo")), DocInfoOrder, QStringLiteral("OFD.xml"));
    }
    const QString docPath = Resolve(QStringLiteral("OFD.xml"), docRoot.text());
    const QDomElement document = Parse(docPath);
    if (document.isNull())
        return;
    const QDomElement common = Child(document, QStringLiteral("CommonData"));
    CheckOrder(document, DocumentOrder, docPath);
    CheckOrder(common, CommonDataOrder, docPath);
    const QDomElement pageArea = Child(common, QStringLiteral("PageArea"));
    if (Child(pageArea, QStringLiteral("PhysicalBox")).isNull())
        problems << QStringLiteral("%1: CommonData has no PageArea with a PhysicalBox").arg(docPath);
    CheckOrder(pageArea, AreaOrder, docPath);

    for (const QString& resName : {QStringLiteral("PublicRes"), QStringLiteral("DocumentRes")}) {
        for (const QDomElement& res : Children(common, resName))
            CheckResourcePart(Resolve(docPath, res.text()));
    }
    const QDomElement defaultCs = Child(common, QStringLiteral("DefaultCS"));
    if (!defaultCs.isNull())
        references << Reference{QStringLiteral("ColorSpace"), defaultCs.text(), docPath};

    for (const QDomElement& tpl : Children(common, QStringLiteral("TemplatePage"))) {
        AddId(tpl.attribute(QStringLiteral("ID")), QStringLiteral("TemplatePage"), docPath);
        const QString path = Resolve(docPath, tpl.attribute(QStringLiteral("BaseLoc")));
        const QDomElement content = Parse(path);
        if (!content.isNull())
            Walk(content, QStringLiteral("template object"), path, nullptr);
    }
    ForEachPage(document, docPath, [this, &docPath](const QString& id, const QString& path) {
        AddId(id, QStringLiteral("Page"), docPath);
        if (path.isEmpty())
            return;
        const QDomElement content = Parse(path);
        if (content.isNull())
            return;
        Walk(content, QStringLiteral("page object"), path, &objectsOfPage[id]);
        CheckOrder(content, PageOrder, path, true);
        const QDomElement area = Child(content, QStringLiteral("Area"));
        if (!area.isNull() && Child(area, QStringLiteral("PhysicalBox")).isNull())
            problems << QStringLiteral("%1: the page's Area has no PhysicalBox").arg(path);
        // Some producers add boxes of their own (CropBox); they are the page's.
        CheckOrder(area, AreaOrder, path, true);
    });
    // Outline, bookmarks and document actions name pages.
    for (const QDomElement& child : Children(document)) {
        const QString name = LocalName(child);
        if (name != QLatin1String("CommonData") && name != QLatin1String("Pages"))
            Walk(child, QStringLiteral("document-level element"), docPath, nullptr);
    }

    const QDomElement annotations = Child(document, QStringLiteral("Annotations"));
    if (!annotations.isNull()) {
        const QString listPath = Resolve(docPath, annotations.text());
        for (const QDomElement& page : Children(Parse(listPath), QStringLiteral("Page"))) {
            const QString pageId = page.attribute(QStringLiteral("PageID")).trimmed();
            references << Reference{QStringLiteral("Page"), pageId, listPath};
            const QString path = Resolve(listPath, Child(page, QStringLiteral("FileLoc")).text());
            const QDomElement content = Parse(path);
            if (!content.isNull())
                Walk(content, QStringLiteral("annotation"), path, &objectsOfPage[pageId]);
        }
    }

    const QDomElement attachments = Child(document, QStringLiteral("Attachments"));
    if (!attachments.isNull()) {
        const QString listPath = Resolve(docPath, attachments.text());
        for (const QDomElement& attachment : Children(Parse(listPath), QStringLiteral("Attachment"))) {
            // One ID space: an attachment's ID is no page's or object's.
            AddId(attachment.attribute(QStringLiteral("ID")), QStringLiteral("Attachment"), listPath);
            attachmentIds.insert(attachment.attribute(QStringLiteral("ID")).trimmed());
            RequireEntry(Resolve(listPath, Child(attachment, QStringLiteral("FileLoc")).text()), listPath);
        }
    }
    const QDomElement customTags = Child(document, QStringLiteral("CustomTags"));
    if (!customTags.isNull())
        CheckCustomTags(Resolve(docPath, customTags.text()));

    const QDomElement signatures = Child(body, QStringLiteral("Signatures"));
    if (!signatures.isNull()) {
        const QString listPath = Resolve(QStringLiteral("OFD.xml"), signatures.text());
        const QDomElement list = Parse(listPath);
        CheckOrder(list, {QStringLiteral("MaxSignId"), QStringLiteral("Signature")}, listPath);
        for (const QDomElement& entry : Children(list, QStringLiteral("Signature"))) {
            const QString path = Resolve(listPath, entry.attribute(QStringLiteral("BaseLoc")));
            const QDomElement signature = Parse(path);
            if (signature.isNull())
                continue;
            const QDomElement info = Child(signature, QStringLiteral("SignedInfo"));
            for (const QDomElement& stamp : Children(info, QStringLiteral("StampAnnot")))
                references << Reference{QStringLiteral("Page"), stamp.attribute(QStringLiteral("PageRef")), path};
            const QDomElement value = Child(signature, QStringLiteral("SignedValue"));
            if (!value.isNull())
                RequireEntry(Resolve(path, value.text()), path);
            const QDomElement seal = Child(Child(info, QStringLiteral("Seal")), QStringLiteral("BaseLoc"));
            if (!seal.isNull())
                RequireEntry(Resolve(path, seal.text()), path);
        }
    }

    for (const Reference& reference : qAsConst(references)) {
        const QString value = reference.value.trimmed();
        if (reference.kind == QLatin1String("Attachment")) {
            if (!attachmentIds.contains(value))
                problems << QStringLiteral("%1: attachment %2 does not exist").arg(reference.where, value);
            continue;
        }
        bool ok = false;
        const long long number = value.toLongLong(&ok);
        const QString found = ok ? ids.value(QString::number(number)) : QString();
        if (found != reference.kind)
            problems << QStringLiteral("%1: %2 \"%3\" names %4").arg(reference.where, reference.kind, value,
                                                                   found.isEmpty() ? QStringLiteral("nothing")
                                                                                   : QStringLiteral("a ") + found);
    }

    const QDomElement maxUnit = Child(common, QStringLiteral("MaxUnitID"));
    if (maxUnit.isNull() || maxUnit.text().trimmed().toLongLong() < maxId)
        problems << QStringLiteral("MaxUnitID %1 is below the largest ID %2").arg(maxUnit.text()).arg(maxId);
}

QList<QMap<QString, QList<double> > > Checker::PageBoxes()
{
    QList<QMap<QString, QList<double> > > boxes;
    QString docPath;
    const QDomElement document = FirstDocument(docPath);
    const QDomElement documentArea = Child(Child(document, QStringLiteral("CommonData")), QStringLiteral("PageArea"));
    const auto numbers = [](const QDomElement& box) {
        QList<double> list;
        for (const QString& part : box.text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list << part.toDouble();
        return list;
    };
    for (const QDomElement& page : Children(Child(document, QStringLiteral("Pages")), QStringLiteral("Page"))) {
        const QDomElement content = Parse(Resolve(docPath, page.attribute(QStringLiteral("BaseLoc"))), true);
        const QDomElement area = Child(content, QStringLiteral("Area"));
        // A page's Area stands for the whole area; without one, the
        // document's PageArea does.
        QMap<QString, QList<double> > pageBoxes;
        for (const QString& name : AreaOrder) {
            const QDomElement box = Child(area.isNull() ? documentArea : area, name);
            if (!box.isNull())
                pageBoxes.insert(name, numbers(box));
        }
        boxes << pageBoxes;
    }
    return boxes;
}

void Checker::ForEachPage(const QDomElement& document, const QString& docPath,
                          const std::function<void(const QString& id, const QString& path)>& visit)
{
    // A content part several pages name holds one set of objects, on each
    // of those pages.
    QHash<QString, QString> firstPageOfPart;
    for (const QDomElement& page : Children(Child(document, QStringLiteral("Pages")), QStringLiteral("Page"))) {
        const QString id = page.attribute(QStringLiteral("ID")).trimmed();
        pageOrder << id;
        const QString path = Resolve(docPath, page.attribute(QStringLiteral("BaseLoc")));
        const auto first = firstPageOfPart.constFind(path);
        if (first != firstPageOfPart.constEnd()) {
            visit(id, QString());
            objectsOfPage[id] += objectsOfPage.value(first.value());
            continue;
        }
        firstPageOfPart.insert(path, id);
        visit(id, path);
    }
}

// The IDs of e and of every element below it.
void CollectIds(const QDomElement& e, QSet<QString>& ids)
{
    QList<QDomElement> stack{e};
    while (!stack.isEmpty()) {
        const QDomElement next = stack.takeLast();
        if (next.hasAttribute(QStringLiteral("ID")))
            ids.insert(next.attribute(QStringLiteral("ID")).trimmed());
        stack.append(Children(next));
    }
}

void Checker::ReadPageObjects()
{
    QString docPath;
    const QDomElement document = FirstDocument(docPath);
    ForEachPage(document, docPath, [this](const QString& id, const QString& path) {
        if (!path.isEmpty())
            CollectIds(Parse(path, true), objectsOfPage[id]);
    });
    const QDomElement annotations = Child(document, QStringLiteral("Annotations"));
    if (annotations.isNull())
        return;
    const QString listPath = Resolve(docPath, annotations.text());
    for (const QDomElement& page : Children(Parse(listPath, true), QStringLiteral("Page"))) {
        const QString path = Resolve(listPath, Child(page, QStringLiteral("FileLoc")).text());
        CollectIds(Parse(path, true), objectsOfPage[page.attribute(QStringLiteral("PageID")).trimmed()]);
    }
}

// A tag file's text without its ObjectRef elements: those that close
// themselves, and those up to their closing tag with nothing between but
// text, comments, CDATA sections and processing instructions. Markup that
// holds no element is passed over whole (a document type with its
// declarations, their comments and processing instructions, whatever they
// hold), and a tag ends at the first ">" outside its quoted values.
QString WithoutReferences(const QString& text)
{
    static const QString Attributes = QStringLiteral("(?:\\s(?:[^<>\"']++|\"[^\"<]*+\"|'[^'<]*+')*+)?");
    static const QString NoElement =
        QStringLiteral("<!--.*?-->|<!\\[CDATA\\[.*?\\]\\]>|<\\?.*?\\?>");
    static const QString Quoted = QStringLiteral("\"[^\"]*+\"|'[^']*+'");
    static const QString DocumentType =
        QStringLiteral("<!DOCTYPE(?:[^\\[>\"']++|%1|\\[(?:<!--.*?-->|<\\?.*?\\?>|<!(?:[^>\"']++|%1)*+>|[^\\]<]++)*+\\])*+>")
            .arg(Quoted);
    static const QRegularExpression markup(
        QStringLiteral("(%1|%3)"
                       "|<(?:[^\\s<>/!?]*:)?ObjectRef%2/>"
                       "|<((?:[^\\s<>/!?]*:)?)ObjectRef%2>(?:[^<]++|%1)*+</\\2ObjectRef\\s*>")
            .arg(NoElement, Attributes, DocumentType),
        QRegularExpression::DotMatchesEverythingOption);
    QString kept;
    kept.reserve(text.size());
    int from = 0;
    QRegularExpressionMatchIterator it = markup.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(1).isNull())
            continue;
        kept += text.midRef(from, match.capturedStart() - from);
        from = match.capturedEnd();
    }
    kept += text.midRef(from);
    return kept;
}

// The same of a tag file's bytes. Latin-1 keeps every byte, NUL bytes too;
// a UTF-16 file (a byte order mark or a "<" in UTF-16 first, as XML readers
// tell it) is read in its units, each as it is.
QByteArray WithoutReferences(const QByteArray& bytes)
{
    const uchar first = bytes.size() >= 2 ? uchar(bytes.at(0)) : 0;
    const uchar second = bytes.size() >= 2 ? uchar(bytes.at(1)) : 0;
    const bool utf32 = bytes.size() >= 4 && bytes.at(2) == '\0' && bytes.at(3) == '\0';
    const bool little = (first == 0xff && second == 0xfe) || (first == '<' && second == 0);
    const bool big = (first == 0xfe && second == 0xff) || (first == 0 && second == '<');
    if (bytes.size() % 2 != 0 || utf32 || !(little || big))
        return WithoutReferences(QString::fromLatin1(bytes.constData(), bytes.size())).toLatin1();
    QString units(bytes.size() / 2, Qt::Uninitialized);
    for (int i = 0; i < units.size(); ++i) {
        const uchar a = uchar(bytes.at(2 * i));
        const uchar b = uchar(bytes.at(2 * i + 1));
        units[i] = QChar(little ? ushort(a | b << 8) : ushort(a << 8 | b));
    }
    const QString kept = WithoutReferences(units);
    return QByteArray(reinterpret_cast<const char*>(kept.utf16()), kept.size() * 2);
}

QList<Checker::TagFile> Checker::TagFiles()
{
    QList<TagFile> files;
    QString docPath;
    const QDomElement customTags = Child(FirstDocument(docPath), QStringLiteral("CustomTags"));
    if (customTags.isNull())
        return files;
    const QString listPath = Resolve(docPath, customTags.text());
    for (const QDomElement& tag : Children(Parse(listPath, true), QStringLiteral("CustomTag"))) {
        const QDomElement fileLoc = Child(tag, QStringLiteral("FileLoc"));
        const QString path = fileLoc.isNull() ? QString() : Resolve(listPath, fileLoc.text());
        if (!entries.contains(path))
            continue;
        // A file several tags name is read once.
        const auto read = tagFiles.constFind(path);
        if (read != tagFiles.constEnd()) {
            files << read.value();
            continue;
        }
        TagFile file;
        file.rest = WithoutReferences(entries.value(path));
        const QDomElement root = Parse(path, true);
        file.parsed = !root.isNull();
        if (file.parsed)
            file.references = ObjectRefsOf(root);
        tagFiles.insert(path, file);
        files << file;
    }
    return files;
}

QList<QPair<int, int> > Checker::ReferenceTargets(const TagFile& file, bool namingAll) const
{
    QList<QPair<int, int> > targets;
    for (const QPair<QString, QStringList>& reference : file.references) {
        const QSet<QString> objects = objectsOfPage.value(reference.first);
        int named = 0;
        for (const QString& object : reference.second)
            named += objects.contains(object.trimmed()) ? 1 : 0;
        const int page = pageOrder.indexOf(reference.first);
        if (!namingAll || (page >= 0 && named > 0))
            targets << qMakePair(page, named);
    }
    return targets;
}

QString BoxesText(const QMap<QString, QList<double> >& boxes)
{
    QStringList parts;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        QStringList numbers;
        for (double n : it.value())
            numbers << QString::number(n);
        parts << it.key() + QLatin1Char(' ') + numbers.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(", "));
}

bool SameBoxes(const QMap<QString, QList<double> >& a, const QMap<QString, QList<double> >& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QList<double> other = b.value(it.key());
        if (other.size() != it.value().size())
            return false;
        for (int i = 0; i < other.size(); ++i) {
            if (qAbs(other[i] - it.value()[i]) > 1e-6 * qMax(1.0, qAbs(other[i])))
                return false;
        }
    }
    return true;
}

} // namespace

bool PackageIntegrity::CheckSavedCopy(const QByteArray& source, const QByteArray& saved, QStringList& problems,
                                      QStringList* notes)
{
    Checker after;
    if (after.Open(saved))
        after.Run();
    problems = after.problems;
    if (notes)
        *notes = after.notes;
    Checker before;
    if (problems.contains(QStringLiteral("not a ZIP archive")) || !before.Open(source))
        return problems.isEmpty();
    // The source's pages and objects, which its tag files name.
    before.ReadPageObjects();
    const QList<QMap<QString, QList<double> > > sourceBoxes = before.PageBoxes();
    const QList<QMap<QString, QList<double> > > savedBoxes = after.PageBoxes();
    if (sourceBoxes.size() != savedBoxes.size())
        problems << QStringLiteral("%1 pages saved of %2").arg(savedBoxes.size()).arg(sourceBoxes.size());
    for (int i = 0; i < qMin(sourceBoxes.size(), savedBoxes.size()); ++i) {
        // A page the source gave no PhysicalBox has one now, the one it was
        // shown with; every other box is as it was.
        QMap<QString, QList<double> > saved = savedBoxes[i];
        if (!sourceBoxes[i].contains(QStringLiteral("PhysicalBox")))
            saved.remove(QStringLiteral("PhysicalBox"));
        if (SameBoxes(sourceBoxes[i], saved))
            continue;
        problems << QStringLiteral("page %1: boxes %2 became %3")
                        .arg(i)
                        .arg(BoxesText(sourceBoxes[i]), BoxesText(saved));
    }
    // A tag file keeps every byte but its references, parses when it did,
    // and keeps each reference to a page and object that were saved.
    const QList<Checker::TagFile> sourceTags = before.TagFiles();
    const QList<Checker::TagFile> savedTags = after.TagFiles();
    if (sourceTags.size() != savedTags.size())
        problems << QStringLiteral("%1 custom tag files saved of %2").arg(savedTags.size()).arg(sourceTags.size());
    for (int i = 0; i < qMin(sourceTags.size(), savedTags.size()); ++i) {
        if (sourceTags[i].rest != savedTags[i].rest)
            problems << QStringLiteral("custom tag file %1: %2 bytes beside its references became %3")
                            .arg(i + 1)
                            .arg(sourceTags[i].rest.size())
                            .arg(savedTags[i].rest.size());
        if (!sourceTags[i].parsed)
            continue;
        if (!savedTags[i].parsed) {
            problems << QStringLiteral("custom tag file %1 no longer parses").arg(i + 1);
            continue;
        }
        // Each in order, to the same page and as many objects.
        const QList<QPair<int, int> > wanted = before.ReferenceTargets(sourceTags[i], true);
        const QList<QPair<int, int> > found = after.ReferenceTargets(savedTags[i], false);
        int lost = 0;
        int next = 0;
        for (const QPair<int, int>& target : wanted) {
            const int at = found.indexOf(target, next);
            if (at < 0)
                ++lost;
            else
                next = at + 1;
        }
        if (lost > 0)
            problems << QStringLiteral("custom tag file %1: %2 of its %3 references to saved objects are lost")
                            .arg(i + 1)
                            .arg(lost)
                            .arg(wanted.size());
    }
    return problems.isEmpty();
}

bool PackageIntegrity::Check(const QByteArray& package, QStringList& problems, QStringList* notes)
{
    Checker checker;
    if (checker.Open(package))
        checker.Run();
    problems = checker.problems;
    if (notes)
        *notes = checker.notes;
    return problems.isEmpty();
}
