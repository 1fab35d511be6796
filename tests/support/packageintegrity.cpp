#include "support/packageintegrity.h"

#include <QBuffer>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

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

private:
    QDomElement Parse(const QString& path, bool quiet = false);
    static QString Resolve(const QString& partPath, const QString& location);
    void RequireEntry(const QString& path, const QString& where);
    void AddId(const QString& id, const QString& kind, const QString& where);
    // Every element with an ID below (and including) e is an object of the
    // given kind; every reference attribute below is collected.
    void Walk(const QDomElement& e, const QString& objectKind, const QString& where, QSet<QString>* pageObjects);
    void CheckResourcePart(const QString& path);
    void CheckCustomTags(const QString& listPath);

    QMap<QString, QByteArray> entries;
    QList<QString> entryOrder;
    QHash<QString, QString> ids; // ID to its kind
    QList<Reference> references;
    QHash<QString, QSet<QString> > objectsOfPage; // page ID to the IDs of its objects and annotations
    QSet<QString> attachmentIds;
    long long maxId = 0;
};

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
    QDomDocument dom;
    QString error;
    if (!dom.setContent(entries.value(path), true, &error)) {
        if (!quiet)
            problems << QStringLiteral("part %1 is not XML: %2").arg(path, error);
        return QDomElement();
    }
    return dom.documentElement();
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
        if (!entries.contains(path))
            continue;
        const QDomElement root = Parse(path, true);
        if (root.isNull()) {
            notes << QStringLiteral("custom tag file %1 is not XML").arg(path);
            continue;
        }
        QList<QDomElement> stack{root};
        while (!stack.isEmpty()) {
            const QDomElement e = stack.takeLast();
            stack.append(Children(e));
            if (LocalName(e) != QLatin1String("ObjectRef"))
                continue;
            const QString page = e.attribute(QStringLiteral("PageRef")).trimmed();
            references << Reference{QStringLiteral("Page"), page, path};
            for (const QString& object : e.text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!objectsOfPage.value(page).contains(object.trimmed()))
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
    const QString docPath = Resolve(QStringLiteral("OFD.xml"), docRoot.text());
    const QDomElement document = Parse(docPath);
    if (document.isNull())
        return;
    const QDomElement common = Child(document, QStringLiteral("CommonData"));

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
    for (const QDomElement& page : Children(Child(document, QStringLiteral("Pages")), QStringLiteral("Page"))) {
        const QString id = page.attribute(QStringLiteral("ID")).trimmed();
        AddId(id, QStringLiteral("Page"), docPath);
        const QString path = Resolve(docPath, page.attribute(QStringLiteral("BaseLoc")));
        const QDomElement content = Parse(path);
        if (!content.isNull())
            Walk(content, QStringLiteral("page object"), path, &objectsOfPage[id]);
    }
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
        for (const QDomElement& entry : Children(Parse(listPath), QStringLiteral("Signature"))) {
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

} // namespace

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
