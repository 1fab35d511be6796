#ifndef XMLNODEPARSE_H
#define XMLNODEPARSE_H

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QVector>
#include <QSharedPointer>
#include <QString>
#include <QXmlStreamReader>

class XmlNode;

// ReadTree's tree of a part read while its bytes arrive (inflated on the
// calling thread): once the children of one element reach a piece's worth
// of bytes, each run of them is read on a worker as soon as its bytes are
// there. What cannot be read so is read by ReadTree at the end.
class XmlTreeGrowing
{
public:
    // pieceBytes: the bytes of children a run gathers (0: as many as the
    // part's size is worth).
    explicit XmlTreeGrowing(int pieceBytes = 0);
    // Waits for any run still being read.
    ~XmlTreeGrowing();
    XmlTreeGrowing(const XmlTreeGrowing&) = delete;
    XmlTreeGrowing& operator=(const XmlTreeGrowing&) = delete;

    // The first available of the size bytes at data are there and stay so,
    // where they are, until Finish.
    void Arrived(const char* data, int size, int available);
    // ReadTree(bytes)'s tree: bytes are those that arrived, all of them
    // (fewer when the part was damaged, none when it was refused). split,
    // when given, tells whether runs were read apart.
    QSharedPointer<XmlNode> Finish(const QByteArray& bytes, bool* split = nullptr);

private:
    class Private;
    Private* d;
};

// The OFD namespace of GB/T 33190.
extern const char* const OfdNameSpaceUri;

// A stream reader that also knows the prefix "ofd", so parts that use it
// without declaring it still parse.
//
// Given bytes, it reads them through a buffer a piece at a time: a reader
// given the whole array decodes all of it into one string first (two bytes
// a character, fresh memory for a part of megabytes), and a parse that
// stops early (a page's boxes before its content) pays for the rest too.
class OfdXmlStreamReader : public QXmlStreamReader
{
public:
    OfdXmlStreamReader();
    explicit OfdXmlStreamReader(const QByteArray& bytes);
    // Reads the open device, which must outlive the reader.
    explicit OfdXmlStreamReader(QIODevice* device);
    ~OfdXmlStreamReader();

private:
    QBuffer source;
};

// One parse of XML bytes into an XmlNode tree. Malformed input stops the
// parse at the first error (or beyond MaxDepth levels of nesting); what was
// read before it is kept.
class XmlNodeParse
{
public:
    static const int MaxDepth = 256;

    XmlNodeParse();
    ~XmlNodeParse();

    // names: when given and not empty, children of the root whose local name
    // is not in it are skipped unread.
    void ParseXml(QXmlStreamReader& reader, bool stopAtRootEnd, QList<QString>* names);
    // With a name filter: the parse ends where a root child of this local
    // name begins, for callers that know nothing they keep can follow it.
    void SetStopAtRootChild(const QString& name) { stopAtRootChild = name; }
    // The parse ends before the element past that many (0: no end); what
    // was read is kept. Whether it ended there, and the elements read.
    void SetMaxElements(int count) { maxElements = count; }
    bool StoppedAtMaxElements() const { return stoppedAtMaxElements; }
    int ElementsRead() const { return stoppedAtMaxElements ? maxElements : elements; }
    void ParseXml(QByteArray& bytes);
    void ParseXml(QByteArray& bytes, const QString& name);
    void ParseXml_obsolete(QXmlStreamReader& reader, bool stopAtRootEnd, const QString& name);
    QSharedPointer<XmlNode> DetachHeaderNode() const { return headerNode; }
    // A piece read apart: not numbered, and it reads a whole document or
    // nothing (false after any fault).
    bool ParsePiece(QIODevice* device);
    void FillXmlNode(QXmlStreamReader& reader, XmlNode* node);

    // The tree XmlNode::FromData(bytes) gives, node for node. A part of at
    // least splitFrom bytes (UTF-8, without a document type declaration)
    // whose bulk is the children of one element is read on up to pieces
    // threads (0: as many as its size is worth): each run of those
    // children with its ancestors' start tags around it, the rest of the
    // part apart, and the children joined in order. Anything unusual, and
    // any fault in any piece, reads the whole part on this thread instead.
    // split, when given, tells whether the pieces were used.
    static QSharedPointer<XmlNode> ReadTree(const QByteArray& bytes, qint64 splitFrom = SplitFrom,
                                            int pieces = 0, bool* split = nullptr);
    static constexpr qint64 SplitFrom = 256 * 1024;
    // Most threads one part is read on.
    static constexpr int MaxPieces = 4;

    // Parses and writes back in the program's output form; "" without a root.
    static QString FormateXml(const QByteArray& bytes);
    static QString FormateXmlToPlainTxt(const QByteArray& bytes);
    // Indented for reading with TABs, every element, attribute and namespace
    // declaration named as the bytes name it (the node tree would give each
    // the OFD prefix and namespace), the declaration as written; "" when
    // the bytes do not parse.
    static QString FormateXmlAsWritten(const QByteArray& bytes);

private:
    void Parse(QXmlStreamReader& reader, bool stopAtRootEnd, const QList<QString>* names,
               bool olderForm);

    // Element and attribute names, namespaces and short values repeat
    // through a part (a page can hold a hundred thousand objects): one
    // shared copy of each is kept. Names and namespace URIs are shared
    // whatever their length, values up to MaxSharedLength; longer values,
    // and any string once the set is full, are copied as they come.
    QString Shared(const QStringRef& text, int maxLength);
    // A string of its own, exactly as long as the text.
    static QString ExactCopy(const QStringRef& text);
    static constexpr int MaxSharedLength = 24;
    static constexpr int MaxSharedCount = 8192;

    QSharedPointer<XmlNode> headerNode;
    QString stopAtRootChild;
    int maxElements = 0;
    int elements = 0;
    bool stoppedAtMaxElements = false;
    // The tree's node ids are set once it is read (a piece read apart is
    // numbered once joined).
    bool numberTree = true;
    // The shared strings, looked up by a QStringRef without making a string
    // of it: open addressing, null slots free, at most half full.
    QVector<QString> sharedSlots;
    // Each slot's hash: a probe compares strings only when they agree.
    QVector<uint> sharedHashes;
    int sharedCount = 0;
};

#endif // XMLNODEPARSE_H
