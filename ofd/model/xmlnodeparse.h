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
    void ParseXml(QByteArray& bytes);
    void ParseXml(QByteArray& bytes, const QString& name);
    void ParseXml_obsolete(QXmlStreamReader& reader, bool stopAtRootEnd, const QString& name);
    QSharedPointer<XmlNode> DetachHeaderNode() const { return headerNode; }
    void FillXmlNode(QXmlStreamReader& reader, XmlNode* node);

    // Parses and writes back in the program's output form; "" without a root.
    static QString FormateXml(const QByteArray& bytes);
    static QString FormateXmlToPlainTxt(const QByteArray& bytes);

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
    // The shared strings, looked up by a QStringRef without making a string
    // of it: open addressing, null slots free, at most half full.
    QVector<QString> sharedSlots;
    // Each slot's hash: a probe compares strings only when they agree.
    QVector<uint> sharedHashes;
    int sharedCount = 0;
};

#endif // XMLNODEPARSE_H
