#ifndef ANS1BERNODEREADER_H
#define ANS1BERNODEREADER_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

// One tag-length-value of a DER blob, as a node of the tree Ans1Reader builds.
//
// Nodes are named by their position: the root is "0.0"; a child appends
// "*<depth>.<index>" to its parent's ID, so "0.0*1.2" is the third element of
// the outer SEQUENCE. Only SEQUENCE and SET (tag numbers 16 and 17) are
// descended into; everything else, explicit context tags included, is a leaf.
// Tags are single octets; lengths are definite with at most four length
// octets (the indefinite form reads as an empty value).
//
// Every node shares the one copy of the blob. A node whose header cannot be
// read, or whose value runs past the end of its parent (or of the blob for
// the root), is marked in error and ends the walk of its parent; IsNodeError
// carries the error up the tree. Nesting deeper than MaxDepth is an error too.
class Ans1BerNodeReader
{
public:
    static constexpr int MaxDepth = 64;
    // Universal tag numbers of the kinds the readers of seals, signed values
    // and certificates look at.
    enum UniversalTag {
        TagInteger = 2,
        TagBitString = 3,
        TagOctetString = 4,
        TagObjectIdentifier = 6,
        TagUtf8String = 12,
        TagSequence = 16,
        TagSet = 17,
        TagPrintableString = 19,
        TagTeletexString = 20,
        TagIa5String = 22,
        TagUtcTime = 23,
        TagGeneralizedTime = 24,
        TagUniversalString = 28,
        TagBmpString = 30,
    };
    // Live nodes; kept for leak hunting.
    static int Ans1BerNodeNewCount;

    explicit Ans1BerNodeReader(const QSharedPointer<Ans1BerNodeReader>& parent =
                                   QSharedPointer<Ans1BerNodeReader>());
    ~Ans1BerNodeReader();

    void SetCurrent(const QSharedPointer<Ans1BerNodeReader>& self) { current = self; }
    QSharedPointer<Ans1BerNodeReader> GetCurrent() const { return current.toStrongRef(); }
    QSharedPointer<Ans1BerNodeReader> GetParent() const { return parent.toStrongRef(); }

    // Makes this node the root of data and reads the whole tree. Octets after
    // the root's encoding are ignored.
    void ParseData(const QByteArray& data);

    // Reads the header at offset into node. end: where the enclosing element
    // (or the blob) ends. False when the header cannot be read at all; a
    // readable header whose value passes end is recorded and marked in error.
    static bool FillNode(Ans1BerNodeReader& node, const QByteArray& data, quint64 offset,
                         quint64 end);
    // Descends into node when it is a SEQUENCE or SET; false when node or
    // anything below it is in error.
    static bool ParseNode(const QSharedPointer<Ans1BerNodeReader>& node);
    static bool ParseNodeSquence(const QSharedPointer<Ans1BerNodeReader>& parent);
    void CreateNodeId();

    // This node's error, or that of the first descendant reporting one.
    bool IsNodeError() const;
    // This node or the descendant with exactly that ID; null when none.
    QSharedPointer<Ans1BerNodeReader> GetNode(const QString& id);

    // The complete encoding, header included.
    QByteArray GetDataTotal() const;
    // The value octets only.
    QByteArray GetValuePart() const;

    int GetTagNumber() const { return tagNumber; }
    int GetTagClass() const { return tagClass; }
    // Of the universal class; with a tag, also of that tag number.
    bool IsUniversal() const { return tagClass == 0; }
    bool IsUniversal(int tag) const { return IsUniversal() && tagNumber == tag; }
    bool IsConstructed() const { return constructed != 0; }
    // The header is DER's: a definite length in the fewest octets.
    bool IsDerHeader() const;
    quint64 GetTotalLength() const { return totalLength; }
    quint64 GetValueOffset() const { return valueOffset; }
    quint64 GetValueLength() const { return valueLength; }
    int GetDepth() const { return depth; }
    QString GetNodeId() const { return nodeId; }
    const QList<QSharedPointer<Ans1BerNodeReader> >& GetChildren() const { return children; }

private:
    // The octets [start, start + length) of the blob, clipped to the blob.
    QByteArray slice(quint64 start, quint64 length) const;

    int tagNumber = 0;
    int tagClass = 0;
    quint64 totalLength = 0;
    quint64 valueOffset = 0;
    quint64 valueLength = 0;
    QByteArray data;
    QWeakPointer<Ans1BerNodeReader> current;
    QWeakPointer<Ans1BerNodeReader> parent;
    QList<QSharedPointer<Ans1BerNodeReader> > children;
    int constructed = 0;
    int depth = 0;
    int index = 0;
    QString nodeId;
    bool error = false;

    Ans1BerNodeReader(const Ans1BerNodeReader&) = delete;
    Ans1BerNodeReader& operator=(const Ans1BerNodeReader&) = delete;
};

// count octets of data from start as a big-endian unsigned number. count <= 0
// gives 0 without error; more than eight octets, or octets past the end of
// data, set error.
quint64 GetIntValue(const QByteArray& data, quint64 start, int count, bool& error);

// The handle callers keep for one DER blob: the root of its node tree.
class Ans1Reader
{
public:
    Ans1Reader() {}

    // Replaces the tree by that of data. Always true: whether the blob was
    // sound is asked with IsDataOK.
    bool OpenData(const QByteArray& data);
    // A tree exists and no node of it is in error.
    bool IsDataOK() const;
    // The node with exactly that ID; null when there is none.
    QSharedPointer<Ans1BerNodeReader> GetNode(const QString& id) const;
    QSharedPointer<Ans1BerNodeReader> GetHeader() const { return root; }

private:
    QSharedPointer<Ans1BerNodeReader> root;
};

#endif // ANS1BERNODEREADER_H
