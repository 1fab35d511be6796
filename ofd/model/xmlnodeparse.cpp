#include "ofd/model/xmlnodeparse.h"
#include "common/logcategories.h"
#include "common/workahead.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QThreadPool>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

const char* const OfdNameSpaceUri = "http://www.ofdspec.org/2016";

OfdXmlStreamReader::OfdXmlStreamReader() {}

OfdXmlStreamReader::OfdXmlStreamReader(const QByteArray& bytes)
{
    source.setData(bytes);
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setDevice(&source);
    addExtraNamespaceDeclaration(QXmlStreamNamespaceDeclaration(
        QStringLiteral("ofd"), QString::fromLatin1(OfdNameSpaceUri)));
}

OfdXmlStreamReader::OfdXmlStreamReader(QIODevice* device)
{
    setDevice(device);
    addExtraNamespaceDeclaration(QXmlStreamNamespaceDeclaration(
        QStringLiteral("ofd"), QString::fromLatin1(OfdNameSpaceUri)));
}

// The reader does not touch its device as it goes.
OfdXmlStreamReader::~OfdXmlStreamReader() = default;

XmlNodeParse::XmlNodeParse() {}

XmlNodeParse::~XmlNodeParse() {}

void XmlNodeParse::ParseXml(QXmlStreamReader& reader, bool stopAtRootEnd, QList<QString>* names)
{
    Parse(reader, stopAtRootEnd, names, false);
}

void XmlNodeParse::Parse(QXmlStreamReader& reader, bool stopAtRootEnd, const QList<QString>* names,
                         bool olderForm)
{
    const bool filter = names && !names->isEmpty();
    QSharedPointer<XmlNode> currentNode;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (olderForm)
                qCDebug(lcModel) << "warning: QXmlStreamReader::Invalid --" << reader.error();
            else
                qCDebug(lcModel) << "warning: QXmlStreamReader::Invalid";
            break;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (currentNode && filter && currentNode == headerNode) {
                const QStringRef name = reader.name();
                if (!stopAtRootChild.isEmpty() && name == stopAtRootChild)
                    break;
                if (!names->contains(name.toString())) {
                    reader.skipCurrentElement();
                    continue;
                }
            }
            if (++depth > MaxDepth) {
                qCDebug(lcModel) << "warning: XML nested too deeply";
                break;
            }
            if (++elements > maxElements && maxElements > 0) {
                stoppedAtMaxElements = true;
                break;
            }
            QSharedPointer<XmlNode> node = XmlNode::Create();
            if (currentNode)
                currentNode->AddChild(node, false);
            else
                headerNode = node;
            currentNode = node;
            FillXmlNode(reader, node.data());
        } else if (token == QXmlStreamReader::EndElement) {
            if (!currentNode)
                break;
            --depth;
            currentNode->FitChildren();
            QSharedPointer<XmlNode> parentNode = currentNode->GetParent();
            currentNode = parentNode;
            if (!parentNode && stopAtRootEnd)
                break;
        } else if (token == QXmlStreamReader::Characters) {
            // An element keeps the first run of character data before its
            // first child (the older form: the last such run).
            if (currentNode && currentNode->GetChildCount() == 0
                && (olderForm || !currentNode->IsHaveText())) {
                const QString chars = Shared(reader.text(), MaxSharedLength);
                if (!chars.isEmpty())
                    currentNode->SetText(chars);
            }
        }
    }
    if (headerNode && numberTree)
        headerNode->ResetNodeId();
}

void XmlNodeParse::ParseXml(QByteArray& bytes)
{
    OfdXmlStreamReader reader(bytes);
    ParseXml(reader, false, nullptr);
}

void XmlNodeParse::ParseXml(QByteArray& bytes, const QString& name)
{
    OfdXmlStreamReader reader(bytes);
    QList<QString> names;
    names << name;
    ParseXml(reader, false, &names);
}

void XmlNodeParse::ParseXml_obsolete(QXmlStreamReader& reader, bool stopAtRootEnd,
                                     const QString& name)
{
    QList<QString> names;
    if (!name.isEmpty())
        names << name;
    Parse(reader, stopAtRootEnd, &names, true);
}

void XmlNodeParse::FillXmlNode(QXmlStreamReader& reader, XmlNode* node)
{
    node->SetNameSpaceAttr(reader.namespaceDeclarations());
    // The qualified name split at its colon, as SetQualifiedName does.
    const QStringRef qualified = reader.qualifiedName();
    const int colon = qualified.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        node->SetNameSpace(Shared(qualified.left(colon), INT_MAX));
        node->SetName(Shared(qualified.mid(colon + 1), INT_MAX));
    } else {
        node->SetName(Shared(qualified, INT_MAX));
    }
    const QStringRef uri = reader.namespaceUri();
    if (!uri.isEmpty())
        node->SetNameSpaceUrl(Shared(uri, INT_MAX));
    const QXmlStreamAttributes attributes = reader.attributes();
    node->ReserveAttrs(attributes.size());
    for (const QXmlStreamAttribute& a : attributes)
        node->AddAttr(Shared(a.name(), INT_MAX), Shared(a.value(), MaxSharedLength));
}

QString XmlNodeParse::ExactCopy(const QStringRef& text)
{
    // Not QStringRef::toString: for a reference that spans the reader's whole
    // text buffer it hands out that buffer itself. The node would then keep
    // the buffer's spare room, and the reader, finding it shared, would make
    // and grow a new one for the next text: a reallocation per element text.
    return QString(text.unicode(), text.size());
}

QString XmlNodeParse::Shared(const QStringRef& text, int maxLength)
{
    if (text.isEmpty())
        return QString();
    if (text.size() > maxLength)
        return ExactCopy(text);
    if (sharedSlots.isEmpty()) {
        sharedSlots.resize(64);
        sharedHashes.resize(64);
    }
    const uint hash = qHash(text);
    int mask = sharedSlots.size() - 1;
    int slot = int(hash & uint(mask));
    for (;;) {
        const QString& held = sharedSlots.at(slot);
        if (held.isNull())
            break;
        if (sharedHashes.at(slot) == hash && held == text)
            return held;
        slot = (slot + 1) & mask;
    }
    const QString copy = ExactCopy(text);
    if (sharedCount >= MaxSharedCount)
        return copy;
    if (2 * (sharedCount + 1) > sharedSlots.size()) {
        QVector<QString> grown(2 * sharedSlots.size());
        QVector<uint> grownHashes(grown.size());
        mask = grown.size() - 1;
        for (int i = 0; i < sharedSlots.size(); ++i) {
            if (sharedSlots.at(i).isNull())
                continue;
            int k = int(sharedHashes.at(i) & uint(mask));
            while (!grown.at(k).isNull())
                k = (k + 1) & mask;
            grown[k] = sharedSlots.at(i);
            grownHashes[k] = sharedHashes.at(i);
        }
        sharedSlots.swap(grown);
        sharedHashes.swap(grownHashes);
        slot = int(hash & uint(mask));
        while (!sharedSlots.at(slot).isNull())
            slot = (slot + 1) & mask;
    }
    sharedSlots[slot] = copy;
    sharedHashes[slot] = hash;
    ++sharedCount;
    return copy;
}

QString XmlNodeParse::FormateXml(const QByteArray& bytes)
{
    QSharedPointer<XmlNode> root = XmlNode::FromData(bytes);
    if (!root)
        return QStringLiteral("");
    return root->CreateXml(true);
}

QString XmlNodeParse::FormateXmlToPlainTxt(const QByteArray& bytes)
{
    QSharedPointer<XmlNode> root = XmlNode::FromData(bytes);
    if (!root)
        return QStringLiteral("");
    return root->CreateXmlToPlainTxt(true);
}

QString XmlNodeParse::FormateXmlAsWritten(const QByteArray& bytes)
{
    // Without namespace processing names come as written, declarations
    // among the attributes in their order, and a prefix declared nowhere
    // is no error.
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    QString declaration;
    QString body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                declaration = QStringLiteral("<?xml version=\"%1\"").arg(reader.documentVersion().toString());
                if (!reader.documentEncoding().isEmpty())
                    declaration += QStringLiteral(" encoding=\"%1\"").arg(reader.documentEncoding().toString());
                if (reader.isStandaloneDocument())
                    declaration += QStringLiteral(" standalone=\"yes\"");
                declaration += QStringLiteral("?>\n");
            }
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // The indentation is the writer's own.
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else if (!reader.isWhitespace())
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return QString();
    // The writer's indentation opens with a line break.
    if (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    return declaration + body;
}

bool XmlNodeParse::ParsePiece(QIODevice* device)
{
    numberTree = false;
    OfdXmlStreamReader reader(device);
    Parse(reader, false, nullptr, false);
    // The parse stops without a reader error past MaxDepth.
    return !reader.hasError() && reader.tokenType() == QXmlStreamReader::EndDocument && headerNode;
}

namespace {

// Elements as a light pass over a part's bytes finds them, down to
// TrackedDepth; byte offsets into the part.
struct ScannedElement
{
    int parent;
    int depth;
    // Position among the parent's child elements.
    int index;
    int start;
    // Just past the start tag.
    int contentStart;
    // Just past the end tag (the start tag of an empty element).
    int end;
};

const int TrackedDepth = 8;

bool StartsWith(const char* p, const char* end, const char* word)
{
    const size_t length = strlen(word);
    return size_t(end - p) >= length && memcmp(p, word, length) == 0;
}

// Just past the first marker at or after p; null when there is none.
const char* SkipPast(const char* p, const char* end, const char* marker)
{
    const size_t length = strlen(marker);
    const char* found = static_cast<const char*>(memmem(p, size_t(end - p), marker, length));
    return found ? found + length : nullptr;
}

// The '>' that ends the start tag at p, past quoted attribute values; end
// when the bytes end first, null when a '<' stands outside a value.
const char* TagEnd(const char* p, const char* end)
{
    const char* q = p + 1;
    for (;;) {
        const char* gt = static_cast<const char*>(memchr(q, '>', size_t(end - q)));
        if (!gt)
            return memchr(q, '<', size_t(end - q)) ? nullptr : end;
        const char* dq = static_cast<const char*>(memchr(q, '"', size_t(gt - q)));
        const char* sq = static_cast<const char*>(memchr(q, '\'', size_t(gt - q)));
        bool past = false;
        while (dq || sq) {
            const char* quote = (!sq || (dq && dq < sq)) ? dq : sq;
            if (memchr(q, '<', size_t(quote - q)))
                return nullptr;
            const char* close = static_cast<const char*>(memchr(quote + 1, *quote, size_t(end - quote - 1)));
            if (!close)
                return end;
            q = close + 1;
            if (close > gt) {
                // The '>' was in the value.
                past = true;
                break;
            }
            if (dq && dq < q)
                dq = static_cast<const char*>(memchr(q, '"', size_t(gt - q)));
            if (sq && sq < q)
                sq = static_cast<const char*>(memchr(q, '\'', size_t(gt - q)));
        }
        if (past)
            continue;
        return memchr(q, '<', size_t(gt - q)) ? nullptr : gt;
    }
}

// The part is UTF-8: every byte below 0x80 is the character it reads as,
// so markup can be found byte by byte.
bool IsUtf8Part(const char* p, const char* end)
{
    if (StartsWith(p, end, "\xEF\xBB\xBF"))
        p += 3;
    if (!StartsWith(p, end, "<?xml"))
        return p < end && (*p == '<' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n');
    const char* close = SkipPast(p, end, "?>");
    if (!close)
        return false;
    const QByteArray declaration(p, int(close - p));
    if (declaration.contains('\0'))
        return false;
    const int at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    int q = at + 8;
    while (q < declaration.size() && (declaration[q] == ' ' || declaration[q] == '='))
        ++q;
    if (q >= declaration.size() || (declaration[q] != '"' && declaration[q] != '\''))
        return false;
    const int last = declaration.indexOf(declaration[q], q + 1);
    return last > q && declaration.mid(q + 1, last - q - 1).toLower() == "utf-8";
}

// Every element of a part down to TrackedDepth, in document order, found as
// the part's bytes arrive: false for anything unusual (a document type
// declaration, markup cut short, a second root) or a part not read byte by
// byte.
class ElementScan
{
public:
    // What the scan tells as it goes: a tracked element begun and ended.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void Begun(int element) = 0;
        virtual void Ended(int element) = 0;
    };

    std::vector<ScannedElement> elements;

    // Scans on over the first available bytes at begin (more of them on
    // each call, final on the last).
    bool Scan(const char* begin, int available, bool final, Listener* listener = nullptr);
    bool Complete() const { return !failed && rootClosed && !elements.empty(); }

private:
    bool Fail()
    {
        failed = true;
        return false;
    }

    std::vector<int> open; // tracked index, -1 below TrackedDepth
    std::vector<int> childCounts;
    bool rootClosed = false;
    bool failed = false;
    bool encodingChecked = false;
    int offset = 0;
};

bool ElementScan::Scan(const char* begin, int available, bool final, Listener* listener)
{
    if (failed)
        return false;
    const char* const end = begin + available;
    if (!encodingChecked) {
        // The declaration is read whole before anything else.
        const char* bom = StartsWith(begin, end, "\xEF\xBB\xBF") ? begin + 3 : begin;
        if (!final && (available < 64 || (StartsWith(bom, end, "<?xml") && !SkipPast(bom, end, "?>"))))
            return true;
        if (!IsUtf8Part(begin, end))
            return Fail();
        encodingChecked = true;
    }
    const char* p = begin + offset;
    // Markup not whole yet: scanned again once more bytes arrived.
    auto later = [&]() {
        offset = int(p - begin);
        return final ? Fail() : true;
    };
    while (p < end) {
        const char* lt = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
        if (!lt) {
            p = end;
            break;
        }
        p = lt;
        if (!final && end - p < 16)
            return later();
        const char* next = nullptr;
        if (StartsWith(p, end, "<!--")) {
            next = SkipPast(p + 4, end, "-->");
        } else if (StartsWith(p, end, "<![CDATA[")) {
            if (open.empty())
                return Fail();
            next = SkipPast(p + 9, end, "]]>");
        } else if (StartsWith(p, end, "<?")) {
            next = SkipPast(p + 2, end, "?>");
        } else if (StartsWith(p, end, "<!")) {
            return Fail();
        } else if (StartsWith(p, end, "</")) {
            const char* close = static_cast<const char*>(memchr(p, '>', size_t(end - p)));
            if (!close)
                return later();
            if (open.empty())
                return Fail();
            const int ended = open.back();
            if (ended >= 0)
                elements[size_t(ended)].end = int(close + 1 - begin);
            open.pop_back();
            rootClosed = open.empty();
            next = close + 1;
            if (ended >= 0 && listener)
                listener->Ended(ended);
        } else {
            if (rootClosed)
                return Fail();
            const char* q = TagEnd(p, end);
            if (!q)
                return Fail();
            if (q == end)
                return later();
            const bool empty = q[-1] == '/';
            const int depth = int(open.size());
            int tracked = -1;
            if (depth <= TrackedDepth && (open.empty() || open.back() >= 0)) {
                ScannedElement element;
                element.parent = open.empty() ? -1 : open.back();
                element.depth = depth;
                element.index = element.parent < 0 ? 0 : childCounts[size_t(element.parent)]++;
                element.start = int(p - begin);
                element.contentStart = int(q + 1 - begin);
                element.end = empty ? element.contentStart : -1;
                tracked = int(elements.size());
                elements.push_back(element);
                childCounts.push_back(0);
            }
            if (!empty)
                open.push_back(tracked);
            else
                rootClosed = open.empty();
            next = q + 1;
            if (tracked >= 0 && listener) {
                listener->Begun(tracked);
                if (empty)
                    listener->Ended(tracked);
            }
        }
        if (!next)
            return later();
        p = next;
    }
    offset = int(p - begin);
    return final ? Complete() || Fail() : true;
}

bool ScanElements(const QByteArray& bytes, std::vector<ScannedElement>& elements)
{
    ElementScan scan;
    if (!scan.Scan(bytes.constData(), bytes.size(), true))
        return false;
    elements.swap(scan.elements);
    return true;
}

// Several byte arrays read as one, none copied.
class JoinedBytes : public QIODevice
{
public:
    explicit JoinedBytes(const QVector<QByteArray>& parts) : parts(parts)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize && part < parts.size()) {
            const QByteArray& from = parts.at(part);
            const qint64 n = qMin(maxSize - done, qint64(from.size() - offset));
            memcpy(data + done, from.constData() + offset, size_t(n));
            done += n;
            offset += int(n);
            if (offset == from.size()) {
                ++part;
                offset = 0;
            }
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QVector<QByteArray> parts;
    int part = 0;
    int offset = 0;
};

// Part of bytes, not copied: bytes must outlive it.
QByteArray Slice(const QByteArray& bytes, int from, int to)
{
    return QByteArray::fromRawData(bytes.constData() + from, to - from);
}

// One run of an element's children read apart.
class TreePiece : public WorkAhead
{
public:
    explicit TreePiece(const QVector<QByteArray>& parts) : parts(parts) {}

    bool read = false;
    QSharedPointer<XmlNode> tree;

protected:
    void Work() override
    {
        JoinedBytes device(parts);
        XmlNodeParse parse;
        read = parse.ParsePiece(&device);
        tree = parse.DetachHeaderNode();
        parts.clear();
    }

private:
    QVector<QByteArray> parts;
};

// The node the path of child positions leads to from root; null when
// there is none.
XmlNode* Follow(XmlNode* node, const QVector<int>& path)
{
    for (int index : path) {
        if (!node || index >= node->GetChildCount())
            return nullptr;
        node = node->GetChildren()[index].data();
    }
    return node;
}

// The ancestors' start tags around the children of element split, the
// root's first, after the bytes before the root; and their end tags.
void Wrapping(const char* data, const std::vector<ScannedElement>& elements, int split, QVector<int>& chain,
              QByteArray& opening, QByteArray& closing)
{
    for (int e = split; e >= 0; e = elements[size_t(e)].parent)
        chain.prepend(e);
    opening = QByteArray(data, elements[0].start);
    for (int e : chain) {
        const ScannedElement& element = elements[size_t(e)];
        opening.append(data + element.start, element.contentStart - element.start);
        int nameEnd = element.start + 1;
        while (nameEnd < element.contentStart && !strchr(" \t\r\n/>", data[nameEnd]))
            ++nameEnd;
        closing.prepend(QByteArray("</") + QByteArray(data + element.start + 1, nameEnd - element.start - 1) + '>');
    }
}

// A run of children read apart, and how many it holds.
struct Run
{
    QSharedPointer<TreePiece> piece;
    int children;
};

// The tree of bytes from the runs of the children of the last element of
// chain, [first, last) of bytes, and the rest of the part; null after any
// fault. Every run is waited for, so none outlives the call.
QSharedPointer<XmlNode> JoinRuns(const QByteArray& bytes, const std::vector<ScannedElement>& elements,
                                 const QVector<int>& chain, int first, int last, const QVector<Run>& runs)
{
    // The rest of the part, with one empty element in place of the
    // children: the split element's text is read as it is in the part.
    JoinedBytes rest({Slice(bytes, 0, first), QByteArrayLiteral("<a/>"), Slice(bytes, last, bytes.size())});
    XmlNodeParse outer;
    bool fine = outer.ParsePiece(&rest);
    const QSharedPointer<XmlNode> root = outer.DetachHeaderNode();
    QVector<int> path;
    for (int i = 1; i < chain.size(); ++i)
        path.append(elements[size_t(chain[i])].index);
    XmlNode* target = fine ? Follow(root.data(), path) : nullptr;
    fine = target && target->GetChildCount() == 1;

    QVector<QSharedPointer<XmlNode> > joined;
    for (const Run& run : runs) {
        run.piece->Wait();
        if (!fine)
            continue;
        // Each ancestor's start tag holds only the next one.
        XmlNode* wrapper = run.piece->read ? run.piece->tree.data() : nullptr;
        for (int level = 1; wrapper && level < chain.size(); ++level)
            wrapper = wrapper->GetChildCount() == 1 ? wrapper->GetChildren()[0].data() : nullptr;
        if (!wrapper || wrapper->GetChildCount() != run.children) {
            fine = false;
            continue;
        }
        for (const QSharedPointer<XmlNode>& child : wrapper->GetChildren())
            joined.append(child);
    }
    if (!fine)
        return QSharedPointer<XmlNode>();
    const QSharedPointer<XmlNode> host = target->GetCurrent();
    host->GetChildren()[0]->RemoveFromParent();
    for (const QSharedPointer<XmlNode>& child : qAsConst(joined))
        host->AddChild(child, false);
    host->FitChildren();
    root->ResetNodeId();
    return root;
}

QSharedPointer<XmlNode> ReadSplit(const QByteArray& bytes, int pieces)
{
    std::vector<ScannedElement> elements;
    if (!ScanElements(bytes, elements))
        return QSharedPointer<XmlNode>();
    // The element to split: down from the root while one child holds most
    // of the bytes.
    int split = 0;
    std::vector<int> children;
    for (;;) {
        children.clear();
        for (int i = split + 1; i < int(elements.size()) && elements[size_t(i)].start < elements[size_t(split)].end; ++i) {
            if (elements[size_t(i)].parent == split)
                children.push_back(i);
        }
        if (children.empty())
            return QSharedPointer<XmlNode>();
        const ScannedElement& parent = elements[size_t(split)];
        const int largest = *std::max_element(children.begin(), children.end(), [&](int a, int b) {
            return elements[size_t(a)].end - elements[size_t(a)].start
                   < elements[size_t(b)].end - elements[size_t(b)].start;
        });
        const ScannedElement& big = elements[size_t(largest)];
        if (2 * qint64(big.end - big.start) <= qint64(parent.end - parent.contentStart)
            || big.end == big.contentStart || big.depth >= TrackedDepth)
            break;
        split = largest;
    }
    if (children.size() < 2)
        return QSharedPointer<XmlNode>();
    pieces = qMin(pieces, int(children.size()));
    QVector<int> chain;
    QByteArray opening, closing;
    Wrapping(bytes.constData(), elements, split, chain, opening, closing);

    // Runs of children of about equal bytes.
    const int first = elements[size_t(children.front())].start;
    const int last = elements[size_t(children.back())].end;
    QVector<int> runStarts = {0};
    for (int k = 1; k < pieces; ++k) {
        const qint64 target = first + qint64(last - first) * k / pieces;
        int c = runStarts.back() + 1;
        while (c < int(children.size()) && elements[size_t(children[size_t(c)])].start < target)
            ++c;
        if (c < int(children.size()))
            runStarts.append(c);
    }
    runStarts.append(int(children.size()));
    // A run reaches to the next one's first child: what lies between
    // children (text, comments) is read too, and a fault there found.
    QVector<Run> runs;
    for (int r = 0; r + 1 < runStarts.size(); ++r) {
        const int from = elements[size_t(children[size_t(runStarts[r])])].start;
        const int to = runStarts[r + 1] < int(children.size())
                           ? elements[size_t(children[size_t(runStarts[r + 1])])].start
                           : last;
        runs.append({QSharedPointer<TreePiece>::create(QVector<QByteArray>{opening, Slice(bytes, from, to), closing}),
                     runStarts[r + 1] - runStarts[r]});
        // The first is read here, once the rest of the part is.
        if (r > 0)
            WorkAhead::Start(runs.back().piece);
    }
    return JoinRuns(bytes, elements, chain, first, last, runs);
}

QByteArray Slice(const char* data, int from, int to)
{
    return QByteArray::fromRawData(data + from, to - from);
}

} // namespace

class XmlTreeGrowing::Private : public ElementScan::Listener
{
public:
    const char* data = nullptr;
    int size = 0;
    int pieceBytes = 0;
    bool abandoned = false;
    ElementScan scan;
    // The start of each tracked element's first child.
    std::vector<int> firstChild;
    // The element split, -1 before one is; its ancestors' tags.
    int split = -1;
    QVector<int> chain;
    QByteArray opening, closing;
    // The run being gathered: where it starts, its first child's position.
    int runStart = 0;
    int runFirst = 0;
    bool cutPending = false;
    int children = 0;
    int lastChildEnd = 0;
    bool splitEnded = false;
    QVector<Run> runs;

    void Begun(int element) override
    {
        const ScannedElement& begun = scan.elements[size_t(element)];
        firstChild.push_back(-1);
        if (begun.parent >= 0 && begun.index == 0)
            firstChild[size_t(begun.parent)] = begun.start;
        if (begun.parent == split && split >= 0 && cutPending) {
            Launch(begun.start, begun.index - runFirst);
            runStart = begun.start;
            runFirst = begun.index;
            cutPending = false;
        }
    }

    void Ended(int element) override
    {
        const ScannedElement& ended = scan.elements[size_t(element)];
        if (split < 0 && ended.parent >= 0 && !abandoned
            && scan.elements[size_t(ended.parent)].depth < TrackedDepth
            && ended.end - firstChild[size_t(ended.parent)] >= pieceBytes) {
            split = ended.parent;
            Wrapping(data, scan.elements, split, chain, opening, closing);
            runStart = firstChild[size_t(split)];
        }
        if (split < 0)
            return;
        if (ended.parent == split) {
            children = ended.index + 1;
            lastChildEnd = ended.end;
            if (ended.end - runStart >= pieceBytes)
                cutPending = true;
        } else if (element == split) {
            splitEnded = true;
            if (children > runFirst)
                Launch(lastChildEnd, children - runFirst);
        }
    }

    // The run from runStart to, holding that many children, read on a
    // worker; one whose attributes would cost the reader too much is not.
    void Launch(int to, int count)
    {
        if (abandoned)
            return;
        const QByteArray run = Slice(data, runStart, to);
        if (!OfdFileReader::AttributesBounded(run)) {
            abandoned = true;
            return;
        }
        runs.append({QSharedPointer<TreePiece>::create(QVector<QByteArray>{opening, run, closing}), count});
        WorkAhead::Start(runs.back().piece);
    }

    void WaitForRuns()
    {
        for (const Run& run : qAsConst(runs))
            run.piece->Wait();
    }
};

XmlTreeGrowing::XmlTreeGrowing(int pieceBytes) : d(new Private)
{
    d->pieceBytes = pieceBytes;
}

XmlTreeGrowing::~XmlTreeGrowing()
{
    d->WaitForRuns();
    delete d;
}

void XmlTreeGrowing::Arrived(const char* data, int size, int available)
{
    if (!d->data) {
        d->data = data;
        d->size = size;
        if (d->pieceBytes <= 0)
            d->pieceBytes = qMax(int(XmlNodeParse::SplitFrom / 4), size / XmlNodeParse::MaxPieces);
    }
    if (d->abandoned || data != d->data || available > d->size)
        d->abandoned = true;
    else if (!d->scan.Scan(data, available, false, d))
        d->abandoned = true;
}

QSharedPointer<XmlNode> XmlTreeGrowing::Finish(const QByteArray& bytes, bool* split)
{
    if (split)
        *split = false;
    bool fine = !d->abandoned && d->data && bytes.constData() == d->data && bytes.size() <= d->size
                && d->scan.Scan(d->data, bytes.size(), true, d) && !d->abandoned && d->split >= 0
                && d->splitEnded;
    QSharedPointer<XmlNode> tree;
    if (fine)
        tree = JoinRuns(bytes, d->scan.elements, d->chain, d->firstChild[size_t(d->split)], d->lastChildEnd,
                        d->runs);
    d->WaitForRuns();
    d->runs.clear();
    if (tree) {
        if (split)
            *split = true;
        return tree;
    }
    return XmlNodeParse::ReadTree(bytes, XmlNodeParse::SplitFrom, 0, split);
}


QSharedPointer<XmlNode> XmlNodeParse::ReadTree(const QByteArray& bytes, qint64 splitFrom, int pieces,
                                               bool* split)
{
    if (split)
        *split = false;
    if (pieces <= 0)
        pieces = int(qBound<qint64>(2, bytes.size() / (SplitFrom / 2), MaxPieces));
    pieces = qMin(pieces, qMax(2, QThreadPool::globalInstance()->maxThreadCount()));
    if (bytes.size() >= splitFrom) {
        const QSharedPointer<XmlNode> tree = ReadSplit(bytes, pieces);
        if (tree) {
            if (split)
                *split = true;
            return tree;
        }
    }
    return XmlNode::FromData(bytes);
}
