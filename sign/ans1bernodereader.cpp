/*
 * Parses a BER-encoded blob into a tree of nodes, each of which shares the whole blob and records
 * where its header and value lie in it. Ans1Reader::OpenData builds a root and gives it its own
 * shared pointer through SetCurrent. ParseData then reads the root's header and descends into
 * SEQUENCE and SET values recursively through ParseNode and ParseNodeSquence, up to MaxDepth. Each
 * node gets a path-like id from CreateNodeId, which GetNode follows down from the root, and
 * IsNodeError reports a fault anywhere in the tree.
 */
#include "ans1bernodereader.h"

// Raised by each constructor and lowered by each destructor, so it counts the nodes alive.
int Ans1BerNodeReader::Ans1BerNodeNewCount = 0;

Ans1BerNodeReader::Ans1BerNodeReader(const QSharedPointer<Ans1BerNodeReader>& parentNode)
    : parent(parentNode)
{
    ++Ans1BerNodeNewCount;
}

Ans1BerNodeReader::~Ans1BerNodeReader()
{
    --Ans1BerNodeNewCount;
}

// Reads count octets as a big-endian number: octets 01 2C at start give 300. It only ever sets
// error, never clears it, so the caller must start it false; a count of 0 or less gives 0 without
// an error.
quint64 GetIntValue(const QByteArray& data, quint64 start, int count, bool& error)
{
    if (count <= 0)
        return 0;
    const quint64 size = quint64(data.size());
    // Compared through a subtraction so that start plus count cannot overflow.
    if (count > 8 || start > size || quint64(count) > size - start) {
        error = true;
        return 0;
    }
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(data.at(int(start) + i));
    return value;
}

void Ans1BerNodeReader::ParseData(const QByteArray& bytes)
{
    // Resetting the root makes a second call rebuild the tree rather than append to it.
    depth = 0;
    index = 0;
    children.clear();
    CreateNodeId();
    if (!FillNode(*this, bytes, 0, quint64(bytes.size())) || error)
        return;
    ParseNode(GetCurrent());
}

bool Ans1BerNodeReader::FillNode(Ans1BerNodeReader& node, const QByteArray& bytes,
                                 quint64 offset, quint64 end)
{
    node.data = bytes;
    // Starting flagged means every early return below leaves the node marked faulty.
    node.error = true;
    const quint64 size = quint64(bytes.size());
    if (end > size)
        end = size;
    if (offset >= end || end - offset < 2)
        return false;

    const quint8 identifier = quint8(bytes.at(int(offset)));
    // A tag number of 31 announces a multi-octet tag; those octets are not
    // read, so such an element reads as tag 31 with whatever length follows.
    node.tagNumber = identifier & 0x1F;
    node.tagClass = (identifier >> 6) & 3;
    node.constructed = (identifier >> 5) & 1;

    const quint8 first = quint8(bytes.at(int(offset) + 1));
    quint64 length = first;
    quint64 valueStart = offset + 2;
    // The long form: 30 82 01 2C has two length octets giving 300, so the value starts four octets
    // in and totalLength is 304.
    if (first >= 0x80) {
        const int count = first & 0x7F; // 0: the indefinite form, read as empty
        // More than four length octets could exceed 2^32 - 1 and are refused.
        if (count > 4)
            return false;
        bool bad = false;
        length = GetIntValue(bytes, valueStart, count, bad);
        if (bad || valueStart + quint64(count) > end)
            return false;
        valueStart += quint64(count);
    }
    node.valueOffset = valueStart;
    node.valueLength = length;
    node.totalLength = valueStart + length - offset;
    // The lengths are at most 2^32 - 1 and the blob is smaller than 2^31,
    // so none of these sums can wrap.
    node.error = valueStart + length > end;
    return true;
}

bool Ans1BerNodeReader::ParseNode(const QSharedPointer<Ans1BerNodeReader>& node)
{
    if (!node || node->error)
        return false;
    // Only sequences and sets are walked; any other element is kept whole without children.
    if (node->tagNumber != TagSequence && node->tagNumber != TagSet)
        return true;
    if (node->valueLength == 0)
        return true;
    // The depth limit bounds the recursion on deeply nested input.
    if (node->depth >= MaxDepth) {
        node->error = true;
        return false;
    }
    return ParseNodeSquence(node);
}

bool Ans1BerNodeReader::ParseNodeSquence(const QSharedPointer<Ans1BerNodeReader>& parentNode)
{
    const quint64 start = parentNode->valueOffset;
    const quint64 end = start + parentNode->valueLength;
    quint64 used = 0;
    int childIndex = 0;
    while (used < parentNode->valueLength) {
        QSharedPointer<Ans1BerNodeReader> child(new Ans1BerNodeReader(parentNode));
        child->SetCurrent(child);
        child->index = childIndex;
        child->depth = parentNode->depth + 1;
        child->CreateNodeId();
        const bool readable = FillNode(*child, parentNode->data, start + used, end);
        // The child is appended before it is checked, so a faulty child stays in the tree for
        // IsNodeError to find.
        parentNode->children.append(child);
        // A child that cannot be read, or that is unsound inside, ends this
        // walk: past it the octets have no trustworthy boundaries.
        if (!readable || !ParseNode(child))
            return false;
        // A readable child's totalLength is at least two, so each pass moves forward.
        used += child->totalLength;
        ++childIndex;
    }
    return true;
}

void Ans1BerNodeReader::CreateNodeId()
{
    const QSharedPointer<Ans1BerNodeReader> p = GetParent();
    // Example: the root is 0.0, its third child is 0.0*1.2, and that child's first child is
    // 0.0*1.2*2.0.
    if (p)
        nodeId = QStringLiteral("%1*%2.%3").arg(p->nodeId).arg(depth).arg(index);
    else
        nodeId = QStringLiteral("%1.%2").arg(depth).arg(index);
}

bool Ans1BerNodeReader::IsNodeError() const
{
    if (error)
        return true;
    for (const QSharedPointer<Ans1BerNodeReader>& child : children) {
        if (child->IsNodeError())
            return true;
    }
    return false;
}

QSharedPointer<Ans1BerNodeReader> Ans1BerNodeReader::GetNode(const QString& id)
{
    if (id == nodeId)
        return GetCurrent();
    // IDs extend their parent's ID, so only the child whose ID starts the
    // wanted one can hold it.
    for (const QSharedPointer<Ans1BerNodeReader>& child : children) {
        const QString& childId = child->nodeId;
        // The check after the prefix keeps 0.0*1.1 from claiming an id such as 0.0*1.12.
        if (id.startsWith(childId)
            && (id.size() == childId.size() || id.at(childId.size()) == QLatin1Char('*')))
            return child->GetNode(id);
    }
    return QSharedPointer<Ans1BerNodeReader>();
}

bool Ans1BerNodeReader::IsDerHeader() const
{
    int lengthOctets = 0;
    // Counts the octets that a minimal long form needs: a value of 300 needs two, so its DER
    // header is four octets, while a value below 0x80 needs none.
    for (quint64 rest = valueLength; valueLength >= 0x80 && rest != 0; rest >>= 8)
        ++lengthOctets;
    // The header size comes from the lengths FillNode stored. In the short form, the single length
    // octet must also equal the value length, which rules out the indefinite form's 0x80.
    const quint64 header = totalLength - valueLength;
    const quint64 start = valueOffset - header;
    // The short form of length 0 and the indefinite form are both two octets.
    return header == quint64(2 + lengthOctets) && start + 1 < quint64(data.size())
           && (lengthOctets > 0 || quint8(data.at(int(start) + 1)) == valueLength);
}

QByteArray Ans1BerNodeReader::slice(quint64 start, quint64 length) const
{
    const quint64 size = quint64(data.size());
    // A start past the blob gives an empty array, and a length that runs past the blob is cut at
    // its end.
    if (start >= size)
        return QByteArray();
    return data.mid(int(start), int(qMin(length, size - start)));
}

QByteArray Ans1BerNodeReader::GetDataTotal() const
{
    // valueOffset + valueLength - totalLength is the offset of the node's identifier octet, so
    // this returns the whole element.
    return slice(valueOffset + valueLength - totalLength, totalLength);
}

QByteArray Ans1BerNodeReader::GetValuePart() const
{
    return slice(valueOffset, valueLength);
}

bool Ans1Reader::OpenData(const QByteArray& data)
{
    root.reset(new Ans1BerNodeReader());
    root->SetCurrent(root);
    root->ParseData(data);
    // Returns true whatever the bytes held; whether they parsed shows only through IsDataOK.
    return true;
}

bool Ans1Reader::IsDataOK() const
{
    return root && !root->IsNodeError();
}

QSharedPointer<Ans1BerNodeReader> Ans1Reader::GetNode(const QString& id) const
{
    if (!root)
        return QSharedPointer<Ans1BerNodeReader>();
    return root->GetNode(id);
}
