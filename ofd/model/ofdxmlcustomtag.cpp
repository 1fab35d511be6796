/*
 * Reads the custom-tag list part and the tag files it names into trees of OfdXmlCustomTagItem. The
 * manager parses the list and looks up each CustomTag's "FileLoc". It caches each parsed file by
 * resolved path, so tags naming one file share a single OfdXmlCustomTag. Before parsing, a tag
 * file's bytes pass through WithoutEmptyPrefixes. The parse is then capped by an element limit
 * held in one static value that all instances share. Items keep weak pointers to themselves and
 * their parent, so SetCurrent must be called before Parse for children to get a parent.
 */
#include "ofd/model/ofdxmlcustomtag.h"
#include "common/logcategories.h"

#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"

#include <QDebug>

namespace {

// Tax e-invoices write their tag file with an empty prefix, which is no XML
// a namespace-aware reader takes: the root as "<:eInvoice xmlns:="">",
// closed by "</:eInvoice>". The bytes with each such element name written
// without its colon and each "xmlns:=" declaration as the default
// namespace's "xmlns=", in markup only (not in comments, CDATA sections,
// processing instructions or attribute values); anything else as it was.
QByteArray WithoutEmptyPrefixes(const QByteArray& bytes)
{
    // Without an empty-prefix tag, the bytes are returned unchanged, and a stray "xmlns:=" is left
    // as written.
    if (!bytes.contains("<:") && !bytes.contains("</:"))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    const int size = bytes.size();
    // This gives the index just past the end marker, or the size of the input when the marker
    // never comes. An unclosed comment therefore copies the rest of the input as it is.
    auto skipTo = [&](int from, const char* end) {
        const int found = bytes.indexOf(end, from);
        return found < 0 ? size : found + int(qstrlen(end));
    };
    int i = 0;
    while (i < size) {
        const char c = bytes.at(i);
        if (c != '<') {
            out += c;
            ++i;
            continue;
        }
        // Nine bytes is the length of "<![CDATA[", the longest opener tested.
        const QByteArray head = bytes.mid(i, 9);
        int end = -1;
        // CDATA is tested before the plain "<!" case, which would also match it.
        if (head.startsWith("<!--"))
            end = skipTo(i + 4, "-->");
        else if (head.startsWith("<![CDATA["))
            end = skipTo(i + 9, "]]>");
        else if (head.startsWith("<?"))
            end = skipTo(i + 2, "?>");
        else if (head.startsWith("<!"))
            end = skipTo(i + 2, ">");
        if (end >= 0) {
            out += bytes.mid(i, end - i);
            i = end;
            continue;
        }
        // A start or end tag: its name, then its attributes up to '>'.
        out += '<';
        ++i;
        if (i < size && bytes.at(i) == '/') {
            out += '/';
            ++i;
        }
        // Drops the single colon after "<" or "</", so "<:eInvoice" becomes "<eInvoice" and
        // "</:eInvoice" becomes "</eInvoice".
        if (i < size && bytes.at(i) == ':')
            ++i;
        // Quote tracking keeps a ">" or an "xmlns:=" inside an attribute value from being treated
        // as markup.
        char quote = 0;
        while (i < size) {
            const char t = bytes.at(i);
            if (quote != 0) {
                if (t == quote)
                    quote = 0;
            } else if (t == '"' || t == '\'') {
                quote = t;
            } else if (t == '>') {
                break;
            } else if ((t == ' ' || t == '\t' || t == '\r' || t == '\n') && bytes.mid(i + 1, 7) == "xmlns:=") {
                out += t;
                out += "xmlns";
                i += 7;
                continue;
            }
            out += t;
            ++i;
        }
    }
    // The break at ">" leaves the index on it, and the outer loop copies it as an ordinary byte.
    return out;
}

} // namespace

// ---- OfdXmlCustomTagItem

OfdXmlCustomTagItem::OfdXmlCustomTagItem() = default;
OfdXmlCustomTagItem::~OfdXmlCustomTagItem() = default;

// A null element returns 0 and leaves the item empty. "ObjectRef" and "ObjectData" children become
// records, and every other child becomes a child item that is parsed the same way.
int OfdXmlCustomTagItem::Parse(QSharedPointer<XmlNode>& element)
{
    node = element;
    if (node.isNull())
        return 0;
    tagName = node->GetName();
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        const QString name = child->GetName();
        if (name == QLatin1String("ObjectRef")) {
            ParseObjectRef(child);
        } else if (name == QLatin1String("ObjectData")) {
            ParseObjectData(child);
        } else {
            QSharedPointer<OfdXmlCustomTagItem> item = QSharedPointer<OfdXmlCustomTagItem>::create();
            item->SetCurrent(item);
            // The parent is taken from the weak self pointer, so it is null unless SetCurrent ran
            // first.
            item->SetParent(current.toStrongRef());
            children.append(item);
            item->Parse(child);
        }
    }
    return children.size();
}

void OfdXmlCustomTagItem::ParseObjectRef(QSharedPointer<XmlNode>& element)
{
    QSharedPointer<OfdCustomTagPageRef> ref = QSharedPointer<OfdCustomTagPageRef>::create();
    // A missing PageRef is stored as an empty string.
    ref->pageRef = element->GetAttr(OfdXmlName::PageRef, QLatin1String(""));
    ref->objectId = element->GetText();
    objectRefs.append(ref);
}

void OfdXmlCustomTagItem::ParseObjectData(QSharedPointer<XmlNode>& element)
{
    objectData.append(QSharedPointer<QString>::create(element->GetText()));
}

void OfdXmlCustomTagItem::GetAllChildPageRef(QList<QSharedPointer<OfdCustomTagPageRef> >& list) const
{
    // Iterative pre-order walk: tag files come from documents, and their
    // nesting depth is theirs to choose.
    QList<const OfdXmlCustomTagItem*> pending{this};
    while (!pending.isEmpty()) {
        const OfdXmlCustomTagItem* item = pending.takeLast();
        list.append(item->objectRefs);
        for (int i = item->children.size() - 1; i >= 0; --i)
            pending.append(item->children[i].data());
    }
}

// ---- OfdXmlCustomTag

OfdXmlCustomTag::OfdXmlCustomTag() = default;
OfdXmlCustomTag::~OfdXmlCustomTag() = default;

namespace {

// This one value is shared by all instances. SetMaxElements affects every later parse.
int maxTagElements = 100000;

} // namespace

int OfdXmlCustomTag::MaxElements()
{
    return maxTagElements;
}

void OfdXmlCustomTag::SetMaxElements(int count)
{
    maxTagElements = count;
}

bool OfdXmlCustomTag::PasrseXml(QByteArray bytes)
{
    XmlNodeParse parse;
    parse.SetMaxElements(maxTagElements);
    // The prefixes are removed before the reader sees the bytes.
    OfdXmlStreamReader reader(WithoutEmptyPrefixes(bytes));
    parse.ParseXml(reader, false, nullptr);
    nodeHeader = parse.DetachHeaderNode();
    // The counts are recorded even when no root is produced.
    unreadElements = parse.StoppedAtMaxElements();
    elementsRead = parse.ElementsRead();
    if (unreadElements)
        qCWarning(lcModel) << "custom tag file" << GetCurrentFilePath() << "has more than" << maxTagElements
                           << "elements: the rest are not read";
    // Without a root, header stays null.
    if (nodeHeader.isNull())
        return false;
    header = QSharedPointer<OfdXmlCustomTagItem>::create();
    header->SetCurrent(header);
    header->Parse(nodeHeader);
    return true;
}

// ---- OfdXmlCustomTagManage

OfdXmlCustomTagManage::OfdXmlCustomTagManage() = default;
OfdXmlCustomTagManage::~OfdXmlCustomTagManage() = default;

bool OfdXmlCustomTagManage::PasrseXml(QByteArray bytes)
{
    // Clearing both lets a new parse start fresh. The cache lasts for one list only.
    customTags.clear();
    filesRead.clear();
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        // The name must match exactly "CustomTag".
        if (child->GetName() != QLatin1String("CustomTag"))
            continue;
        const QSharedPointer<OfdXmlCustomTag> tag = ParseCustomTag(child);
        // Several tags naming one file append the same object again, so the list can hold one
        // object more than once.
        if (!tag.isNull())
            customTags.append(tag);
    }
    return true;
}

QSharedPointer<OfdXmlCustomTag> OfdXmlCustomTagManage::ParseCustomTag(QSharedPointer<XmlNode>& node)
{
    const QSharedPointer<XmlNode> fileLoc = node->GetChildByName(OfdXmlName::FileLoc);
    if (fileLoc.isNull())
        return QSharedPointer<OfdXmlCustomTag>();
    const QString path = GetOfdFullPath(fileLoc->GetText());
    const auto known = filesRead.constFind(path);
    // A cached null means the file was missing, so it is not looked up again.
    if (known != filesRead.constEnd())
        return known.value();
    QSharedPointer<OfdXmlCustomTag> tag;
    const QByteArray bytes = GetXmlFileContent(path);
    // Only a null byte array skips parsing. An empty but non-null array is still handed to the
    // parser.
    if (!bytes.isNull()) {
        tag = QSharedPointer<OfdXmlCustomTag>::create();
        ParseChildPart(*tag, path, bytes);
    }
    // The path is cached even when no file was found.
    filesRead.insert(path, tag);
    return tag;
}

QSharedPointer<OfdXmlCustomTag> OfdXmlCustomTagManage::GetFirstCustomTag() const
{
    // value(0) gives null when the list is empty.
    return customTags.value(0);
}
