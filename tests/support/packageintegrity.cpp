#include "support/packageintegrity.h"

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnodeparse.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QScopedPointer>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <functional>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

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
    // An entry as the archive lists it: where it lies, what it holds.
    struct Entry
    {
        quint64 size = 0;
        quint32 crc = 0;
        unz64_file_pos position = {};
    };
    // The package's entries, found when it is opened; read when needed.
    QMap<QString, Entry> entries;

    bool Open(const QByteArray& package);
    void Run();
    // Each page's boxes, in page order: box name to its four numbers, from
    // the page's Area, or the document's PageArea for a page without one.
    QList<QMap<QString, QList<double> > > PageBoxes();
    // The first document's custom tag files in the order its tag list names
    // them (those in the package): their bytes, whether they parse and, when
    // they do, where their ObjectRef elements lead, in order.
    struct TagFile
    {
        // The bytes without the ObjectRef elements: how many, and their digest.
        qint64 restSize = 0;
        QByteArray restDigest;
        bool parsed = false;
        // For each reference: the page's place in the document (-1 for
        // none) and how many of its objects are on that page.
        QVector<QPair<int, int> > targets;
        // The pages named, each once, and the objects named on a page that
        // does not hold them.
        QSet<QString> pages;
        QStringList strays;
    };
    QList<TagFile> TagFiles();
    // The files a save carries as they are, each by what it is to the
    // package: the first document's attachments (in list order) and cover,
    // its versions' parts and their files (named relative to the part or
    // from the package root, "\" also read as "/"), and by name every entry
    // outside that document's folder but OFD.xml.
    QMap<QString, QString> CarriedFiles();
    // The entry a lookup of path finds as the program's reader looks: the
    // name itself, with or without a leading "/", or the one entry of that
    // name in another case; empty when none.
    QString Find(const QString& path) const;
    // The entry a location written in a version's part (or OFD.xml) names.
    QString FindLocation(const QString& partPath, const QString& location) const;
    // Where the references of a tag file lead (TagFile::targets); with
    // namingAll, only those that name a page and an object of it.
    static QVector<QPair<int, int> > ReferenceTargets(const TagFile& file, bool namingAll);
    // The pages in order and the IDs of their objects and annotations, as
    // Run finds them, and no more.
    void ReadPageObjects();
    // Each page in order, its ID in pageOrder and its content part in
    // partOfPage: visit is given its ID and the path of its content part,
    // empty when an earlier page named that part, whose objects are then
    // the page's too.
    void ForEachPage(const QDomElement& document, const QString& docPath,
                     const std::function<void(const QString& id, const QString& path)>& visit);

    // The part's root element, read quietly; null when it is no XML.
    QDomElement PartRoot(const QString& path) { return Parse(path, true); }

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
    // The tag file at path, read once (as the pages known so far hold
    // their objects): its bytes a piece at a time, its references as they
    // come, without a tree of it.
    const TagFile& ReadTagFile(const QString& path);
    // Whether the object (an ID) is on the page: in its content part, or
    // one of its annotations.
    bool OnPage(const QString& page, const QString& object) const;
    // The element's children are in the order of the names given; names
    // not given are reported unless others is true.
    void CheckOrder(const QDomElement& e, const QStringList& order, const QString& where, bool others = false);
    static QStringList OrderFaults(const QDomElement& e, const QStringList& order, const QString& where,
                                   bool others = false);
    // Namespaces as a namespace-aware reader sees them: every prefix bound,
    // the root in the OFD namespace, one OFD URI in the part. Faults go to
    // faults.
    void CheckNamespaces(const QString& path, QStringList& faults);
    // The entry is the one the source has, of its size and CRC: a save that
    // carried it as it is made none of its faults.
    bool AsTheSourceHasIt(const QString& path) const;

    // The XML part's bytes, read once; parts larger than the reader reads
    // are not read.
    QByteArray PartBytes(const QString& path);
    // Reads the entry a piece at a time, while piece says to go on; false
    // when it cannot be read.
    bool ReadPieces(const QString& path, const std::function<bool(const QByteArray&)>& piece);
    // The first bytes of the entry (at most count).
    QByteArray Head(const QString& path, int count);

    QByteArray packageBytes;
    QBuffer buffer;
    QScopedPointer<QuaZip> zip;
    QHash<QString, QByteArray> partBytes;
    QList<QString> entryOrder;
    QHash<QString, QString> ids; // ID to its kind
    QList<Reference> references;
    // The objects of each content part and each page's annotations, by
    // their IDs; the content part of each page (pages may share one).
    QHash<QString, QSet<QString> > objectsOfPart;
    QHash<QString, QSet<QString> > annotationsOfPage;
    QHash<QString, QStringList> partsOfPage;
    QStringList pageOrder;         // page IDs, in page order
    QHash<QString, int> pageIndex; // each page ID's first place
    QSet<QString> attachmentIds;
    // False when the attachment list could not be parsed: the attachments
    // GotoA names cannot be looked for.
    bool attachmentListRead = true;
public:
    // The source, when a saved copy is checked.
    Checker* source = nullptr;
    // Parts are looked up as the program's reader looks (Find), as they
    // are in a source; a saved copy's are named exactly.
    bool readerNames = false;
    // The faults of order in the DocInfo elements of OFD.xml (a save
    // copies DocInfo as the source has it).
    QStringList DocInfoFaults();
private:
    // The entry a part's path names: the path itself, or, with
    // readerNames, what Find finds (the path when it finds nothing).
    QString Located(const QString& path) const;
    // Case-folded entry names to the entry (empty when several fold alike),
    // made on the first lookup that needs it.
    mutable QHash<QString, QString> folded;
    QSet<QString> namespacesChecked;
    QSet<QString> tagFilesRead;
    QHash<QString, TagFile> tagFiles; // by path
    bool firstDocumentRead = false;
    QString firstDocumentPath;
    QDomElement firstDocument;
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

// Whether the program's reader reads the part to its end.
bool ReadsInFull(const QByteArray& bytes)
{
    XmlNodeParse parse;
    OfdXmlStreamReader reader(bytes);
    parse.ParseXml(reader, false, nullptr);
    return !reader.hasError() && parse.DetachHeaderNode();
}

QString FoldedPath(const QString& path)
{
    return OfdPathHelper::RemoveStartSlash(OfdPathHelper::WithSlashes(path)).toCaseFolded();
}

// A text found, compared with those found before it: the comparisons are
// counted (PackageIntegrity::TextComparisons).
std::atomic<long long> textComparisons{0};

struct CountedText
{
    QString text;
    bool operator==(const CountedText& other) const
    {
        textComparisons.fetch_add(1, std::memory_order_relaxed);
        return text == other.text;
    }
};

uint qHash(const CountedText& counted, uint seed = 0)
{
    return qHash(counted.text, seed);
}

// The texts of the elements of those names (a regular expression) in a
// part no XML reader reads in full, by their tags alone, its bytes read as
// UTF-8 and as UTF-16 and UTF-32 of either order from every byte a unit
// may start at (what it declares may not be what they are, a byte order
// mark may be another's, a stray byte may shift the rest); each text once.
QStringList TagTexts(const QByteArray& bytes, const QString& names)
{
    const QRegularExpression tag(QStringLiteral("<(?:[^\\s<>/:!?]+:)?%1(?:\\s[^<>]*)?(?<!/)>([^<]*)<").arg(names));
    QStringList texts;
    QSet<CountedText> seen;
    const QList<QPair<const char*, int> > readings = {{"UTF-8", 1}, {"UTF-16LE", 2}, {"UTF-16BE", 2},
                                                     {"UTF-32LE", 4}, {"UTF-32BE", 4}};
    for (const auto& reading : readings) {
        for (int from = 0; from < reading.second && from < bytes.size(); ++from) {
            QString text = QTextCodec::codecForName(reading.first)->toUnicode(bytes.mid(from));
            // A surrogate out of its pair keeps the expression from
            // matching anything.
            for (int i = 0; i < text.size(); ++i) {
                if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                    ++i;
                else if (text.at(i).isSurrogate())
                    text[i] = QChar::ReplacementCharacter;
            }
            for (auto it = tag.globalMatch(text); it.hasNext();) {
                QString found = it.next().captured(1);
                // What the part says by a reference, as a reader reads it
                // (text without "<" reads as itself but for its references).
                if (found.contains(QLatin1Char('&'))) {
                    QXmlStreamReader element(QStringLiteral("<a>%1</a>").arg(found));
                    element.readNextStartElement();
                    const QString read = element.readElementText();
                    if (!element.hasError())
                        found = read;
                }
                found = found.trimmed();
                if (!seen.contains(CountedText{found})) {
                    seen.insert(CountedText{found});
                    texts << found;
                }
            }
        }
    }
    return texts;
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

bool Checker::Open(const QByteArray& package)
{
    // Entries are listed, not read: a part is read when it is checked, and
    // only as far as the program's reader reads it.
    packageBytes = package;
    buffer.setData(packageBytes);
    zip.reset(new QuaZip(&buffer));
    if (!zip->open(QuaZip::mdUnzip)) {
        problems << QStringLiteral("not a ZIP archive");
        return false;
    }
    // Names are read whole (QuaZip's own reading stops at 256 bytes),
    // decoded as the program's reader decodes them.
    QByteArray nameBuffer(0x10000, Qt::Uninitialized);
    for (bool more = zip->goToFirstFile(); more; more = zip->goToNextFile()) {
        unz_file_info64 raw;
        if (unzGetCurrentFileInfo64(zip->getUnzFile(), &raw, nameBuffer.data(), uLong(nameBuffer.size()), nullptr,
                                    0, nullptr, 0)
            != UNZ_OK) {
            problems << QStringLiteral("an entry's name cannot be read");
            continue;
        }
        const QByteArray rawName(nameBuffer.constData(), int(qMin<quint64>(raw.size_filename, quint64(nameBuffer.size()))));
        const QString name = (raw.flag & UNZ_ENCODING_UTF8) ? QString::fromUtf8(rawName) : zip->getFileNameCodec()->toUnicode(rawName);
        QuaZipFileInfo64 info;
        Entry entry;
        if (!zip->getCurrentFileInfo(&info) || unzGetFilePos64(zip->getUnzFile(), &entry.position) != UNZ_OK) {
            problems << QStringLiteral("entry %1 cannot be read").arg(name);
            continue;
        }
        {
            QuaZipFile file(zip.data());
            if (!file.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("entry %1 cannot be read").arg(name);
                continue;
            }
        }
        entry.size = info.uncompressedSize;
        entry.crc = info.crc;
        if (entries.contains(name))
            problems << QStringLiteral("entry %1 is in the archive twice").arg(name);
        entries.insert(name, entry);
        entryOrder.append(name);
        const QStringList segments = name.split(QLatin1Char('/'));
        if (name.contains(QLatin1Char('\\')) || segments.contains(QStringLiteral(".."))
            || segments.contains(QStringLiteral(".")) || segments.contains(QString()))
            problems << QStringLiteral("entry name %1 is no plain package path").arg(name);
    }
    return true;
}

bool Checker::ReadPieces(const QString& path, const std::function<bool(const QByteArray&)>& piece)
{
    const auto found = entries.constFind(Located(path));
    if (found == entries.constEnd())
        return false;
    // Found by where the archive lists it: a lookup by name walks the
    // whole directory.
    unzFile handle = zip->getUnzFile();
    unz64_file_pos position = found.value().position;
    if (unzGoToFilePos64(handle, &position) != UNZ_OK || unzOpenCurrentFile(handle) != UNZ_OK)
        return false;
    const int pieceSize = 1024 * 1024;
    QByteArray next(pieceSize, Qt::Uninitialized);
    int read = 0;
    while ((read = unzReadCurrentFile(handle, next.data(), unsigned(pieceSize))) > 0) {
        if (!piece(QByteArray(next.constData(), read)))
            break;
    }
    unzCloseCurrentFile(handle);
    return read >= 0;
}

QByteArray Checker::Head(const QString& path, int count)
{
    QByteArray head;
    ReadPieces(path, [&head, count](const QByteArray& piece) {
        head += piece.left(count - head.size());
        return head.size() < count;
    });
    return head;
}

QByteArray Checker::PartBytes(const QString& named)
{
    const QString path = Located(named);
    const auto known = partBytes.constFind(path);
    if (known != partBytes.constEnd())
        return known.value();
    QByteArray bytes;
    if (entries.value(path).size <= quint64(OfdFileReader::MaxXmlPartSize)) {
        bytes.reserve(int(entries.value(path).size));
        ReadPieces(path, [&bytes](const QByteArray& piece) {
            bytes += piece;
            return true;
        });
    }
    partBytes.insert(path, bytes);
    return bytes;
}

QString Checker::Resolve(const QString& partPath, const QString& location)
{
    QString text = location.trimmed();
    QString joined;
    // From the root, written with "/" or, by producers on Windows, "\".
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')))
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
    // Read once: each page of it is looked at again and again.
    if (!firstDocumentRead) {
        firstDocumentRead = true;
        const QDomElement docRoot = Child(Child(Parse(QStringLiteral("OFD.xml"), true), QStringLiteral("DocBody")),
                                          QStringLiteral("DocRoot"));
        firstDocumentPath = Resolve(QStringLiteral("OFD.xml"), docRoot.text());
        firstDocument = Parse(firstDocumentPath, true);
    }
    docPath = firstDocumentPath;
    return firstDocument;
}

void Checker::RequireEntry(const QString& path, const QString& where)
{
    if (!entries.contains(path))
        problems << QStringLiteral("%1 names the file %2, which is not in the package").arg(where, path);
}

bool Checker::AsTheSourceHasIt(const QString& path) const
{
    const QString sourcePath = source ? source->Find(path) : QString();
    if (sourcePath.isEmpty() || !entries.contains(path))
        return false;
    const Entry& source = this->source->entries.value(sourcePath);
    const Entry& saved = entries.value(path);
    return source.size == saved.size && source.crc == saved.crc;
}

QDomElement Checker::Parse(const QString& named, bool quiet)
{
    const QString path = Located(named);
    if (!entries.contains(path)) {
        problems << QStringLiteral("part %1 is missing").arg(path);
        return QDomElement();
    }
    // A part carried as the source has it keeps the source's faults: noted.
    const bool asSource = AsTheSourceHasIt(path);
    QStringList& faults = asSource ? notes : problems;
    const QString carried = asSource ? QStringLiteral(" (carried as the source has it)") : QString();
    // What the program's reader refuses to parse is not parsed here either:
    // a part too large, or of elements with more attributes than an XML
    // reader takes in bounded time.
    if (entries.value(path).size > quint64(OfdFileReader::MaxXmlPartSize)) {
        if (!quiet)
            faults << QStringLiteral("part %1 is larger than the reader reads (%2 bytes)")
                              .arg(path)
                              .arg(entries.value(path).size)
                          + carried;
        return QDomElement();
    }
    const QByteArray bytes = PartBytes(path);
    QString why;
    if (!OfdFileReader::AttributesBounded(bytes, &why)) {
        if (!quiet)
            faults << QStringLiteral("part %1 is refused by the reader: %2").arg(path, why) + carried;
        return QDomElement();
    }
    if (!quiet && !namespacesChecked.contains(path)) {
        namespacesChecked.insert(path);
        CheckNamespaces(path, faults);
    }
    const QString cut = CutPastMaxDepth(bytes);
    if (!cut.isNull() && !quiet)
        faults << QStringLiteral("part %1 nests deeper than %2 levels").arg(path).arg(MaxDepth) + carried;
    QDomDocument dom;
    QString error;
    const bool parsed = cut.isNull() ? dom.setContent(bytes, true, &error) : dom.setContent(cut, true, &error);
    if (!parsed) {
        if (!quiet)
            faults << QStringLiteral("part %1 is not XML: %2").arg(path, error) + carried;
        return QDomElement();
    }
    return dom.documentElement();
}

void Checker::CheckNamespaces(const QString& path, QStringList& faults)
{
    // Qt's DOM takes an unbound prefix without a word; its stream reader,
    // like every strict reader, does not.
    QXmlStreamReader reader(PartBytes(path));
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
            faults << QStringLiteral("part %1: root %2 is not in the OFD namespace").arg(path, reader.qualifiedName().toString());
        root = false;
    }
    if (reader.hasError())
        faults << QStringLiteral("part %1 is not namespace-well-formed: %2 (line %3)")
                      .arg(path, reader.errorString())
                      .arg(reader.lineNumber());
    if (ofdUris.size() > 1)
        faults << QStringLiteral("part %1 uses two OFD namespace URIs").arg(path);
}

void Checker::CheckOrder(const QDomElement& e, const QStringList& order, const QString& where, bool others)
{
    problems << OrderFaults(e, order, where, others);
}

QStringList Checker::OrderFaults(const QDomElement& e, const QStringList& order, const QString& where, bool others)
{
    QStringList problems;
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
    return problems;
}

QStringList Checker::DocInfoFaults()
{
    QStringList faults;
    for (const QDomElement& body : Children(Parse(QStringLiteral("OFD.xml"), true), QStringLiteral("DocBody")))
        faults << OrderFaults(Child(body, QStringLiteral("DocInfo")), DocInfoOrder, QStringLiteral("OFD.xml"));
    return faults;
}

QString Checker::Located(const QString& path) const
{
    if (!readerNames || entries.contains(path))
        return path;
    const QString found = Find(path);
    return found.isEmpty() ? path : found;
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
        const TagFile& file = ReadTagFile(path);
        if (!file.parsed) {
            notes << QStringLiteral("custom tag file %1 is not XML").arg(path);
            continue;
        }
        for (const QString& page : file.pages)
            references << Reference{QStringLiteral("Page"), page, path};
        problems += file.strays;
    }
}

bool Checker::OnPage(const QString& page, const QString& object) const
{
    for (const QString& path : partsOfPage.value(page)) {
        const auto part = objectsOfPart.constFind(path);
        if (part != objectsOfPart.constEnd() && part->contains(object))
            return true;
    }
    const auto annotations = annotationsOfPage.constFind(page);
    return annotations != annotationsOfPage.constEnd() && annotations->contains(object);
}

void Checker::Run()
{
    const QStringList sourceDocInfoFaults = source ? source->DocInfoFaults() : QStringList();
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
        // A save copies DocInfo as it is: an element the source has where
        // the schema has none is the source's.
        for (const QString& fault :
             OrderFaults(Child(each, QStringLiteral("DocInfo")), DocInfoOrder, QStringLiteral("OFD.xml"))) {
            if (sourceDocInfoFaults.contains(fault))
                notes << fault + QStringLiteral(" (as the source has it)");
            else
                problems << fault;
        }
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
        Walk(content, QStringLiteral("page object"), path, &objectsOfPart[path]);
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
                Walk(content, QStringLiteral("annotation"), path, &annotationsOfPage[pageId]);
        }
    }

    const QDomElement attachments = Child(document, QStringLiteral("Attachments"));
    if (!attachments.isNull()) {
        const QString listPath = Resolve(docPath, attachments.text());
        const QDomElement list = Parse(listPath);
        attachmentListRead = !list.isNull();
        for (const QDomElement& attachment : Children(list, QStringLiteral("Attachment"))) {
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
            if (!attachmentListRead)
                notes << QStringLiteral("%1: attachment %2 is not looked for: the attachment list does not parse")
                             .arg(reference.where, value);
            else if (!attachmentIds.contains(value))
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
    // A content part several pages name is read once.
    QHash<QString, QMap<QString, QList<double> > > boxesOfPart;
    for (const QDomElement& page : Children(Child(document, QStringLiteral("Pages")), QStringLiteral("Page"))) {
        const QString path = Resolve(docPath, page.attribute(QStringLiteral("BaseLoc")));
        const auto known = boxesOfPart.constFind(path);
        if (known != boxesOfPart.constEnd()) {
            boxes << known.value();
            continue;
        }
        const QDomElement content = Parse(path, true);
        const QDomElement area = Child(content, QStringLiteral("Area"));
        // A page's Area stands for the whole area; without one, the
        // document's PageArea does.
        QMap<QString, QList<double> > pageBoxes;
        for (const QString& name : AreaOrder) {
            const QDomElement box = Child(area.isNull() ? documentArea : area, name);
            if (!box.isNull())
                pageBoxes.insert(name, numbers(box));
        }
        boxesOfPart.insert(path, pageBoxes);
        boxes << pageBoxes;
    }
    return boxes;
}

void Checker::ForEachPage(const QDomElement& document, const QString& docPath,
                          const std::function<void(const QString& id, const QString& path)>& visit)
{
    // A content part several pages name holds one set of objects, on each
    // of those pages.
    QSet<QString> partsVisited;
    for (const QDomElement& page : Children(Child(document, QStringLiteral("Pages")), QStringLiteral("Page"))) {
        const QString id = page.attribute(QStringLiteral("ID")).trimmed();
        if (!pageIndex.contains(id))
            pageIndex.insert(id, pageOrder.size());
        pageOrder << id;
        const QString path = Resolve(docPath, page.attribute(QStringLiteral("BaseLoc")));
        // Pages of one ID are one page to a reference: it has the objects
        // of both.
        QStringList& parts = partsOfPage[id];
        if (!parts.contains(path))
            parts << path;
        if (partsVisited.contains(path)) {
            visit(id, QString());
            continue;
        }
        partsVisited.insert(path);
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
            CollectIds(Parse(path, true), objectsOfPart[path]);
    });
    const QDomElement annotations = Child(document, QStringLiteral("Annotations"));
    if (annotations.isNull())
        return;
    const QString listPath = Resolve(docPath, annotations.text());
    for (const QDomElement& page : Children(Parse(listPath, true), QStringLiteral("Page"))) {
        const QString path = Resolve(listPath, Child(page, QStringLiteral("FileLoc")).text());
        CollectIds(Parse(path, true), annotationsOfPage[page.attribute(QStringLiteral("PageID")).trimmed()]);
    }
}

// Takes a tag file's characters as they come, a piece at a time, and keeps
// a digest of its bytes without its ObjectRef elements: those that close
// themselves, and those up to their closing tag with nothing between but
// text, comments, CDATA sections and processing instructions. Markup that
// holds no element is passed over whole (a document type with its
// declarations, their comments and processing instructions, whatever they
// hold; what is not closed runs to the end), and a tag ends at the first
// ">" outside its quoted values. Only what is still undecided is held: an
// element or markup not closed yet. A UTF-16 file (a byte order mark or a
// "<" in UTF-16 first, as XML readers tell it) is read in its units, an
// ASCII unit as itself and any other as a byte that is no ASCII; any other
// file a byte at a time, NUL bytes too.
class ReferenceStripper
{
public:
    explicit ReferenceStripper(int width, bool bigEndian)
        : width(width)
        , bigEndian(bigEndian)
        , hash(QCryptographicHash::Md5)
    {
    }

    void Add(const QByteArray& bytes)
    {
        if (width == 1) {
            // The bytes are the characters.
            chars += bytes;
            if (chars.size() >= nextScan)
                Scan(false);
            return;
        }
        raw += bytes;
        // Whole characters only; an odd byte waits for the next piece.
        const int whole = (raw.size() / width) - chars.size();
        for (int i = 0; i < whole; ++i) {
            const int at = (chars.size()) * width;
            if (width == 1) {
                chars += raw.at(at);
            } else {
                const char high = raw.at(at + (bigEndian ? 0 : 1));
                const char low = raw.at(at + (bigEndian ? 1 : 0));
                chars += high == 0 && uchar(low) < 0x80 ? low : char(0x80);
            }
        }
        // An undecided start waits for more: at least as much again.
        if (chars.size() >= nextScan)
            Scan(false);
    }

    void Finish()
    {
        Scan(true);
        Keep(chars.size());
        raw.clear();
        chars.clear();
    }

    qint64 KeptSize() const { return kept; }
    QByteArray Digest() { return hash.result(); }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool At(int at, const char* text) const
    {
        const int length = int(strlen(text));
        return at + length <= chars.size() && memcmp(chars.constData() + at, text, size_t(length)) == 0;
    }

    // Where text ends at or after from; -1 when it does not follow yet.
    int PastNext(int from, const char* text) const
    {
        const int found = chars.indexOf(text, from);
        return found < 0 ? -1 : found + int(strlen(text));
    }

    // Past the quoted text at `at`; -1 when it does not close yet.
    int PastQuoted(int at) const
    {
        const int close = chars.indexOf(chars.at(at), at + 1);
        return close < 0 ? -1 : close + 1;
    }

    // Where the markup at `at` ends that holds no element; -2 when the "<"
    // starts none, -1 when it does not close yet.
    int PastMarkup(int at) const
    {
        if (At(at, "<?"))
            return PastNext(at + 2, "?>");
        if (At(at, "<!--"))
            return PastNext(at + 4, "-->");
        if (At(at, "<![CDATA["))
            return PastNext(at + 9, "]]>");
        if (!At(at, "<!DOCTYPE"))
            return -2;
        for (int i = at + 9; i < chars.size();) {
            const char c = chars.at(i);
            if (c == '"' || c == '\'') {
                i = PastQuoted(i);
            } else if (c == '[') {
                i = PastSubset(i + 1);
            } else if (c == '>') {
                return i + 1;
            } else {
                ++i;
            }
            if (i < 0)
                return -1;
        }
        return -1;
    }

    // Past the "]" that ends a document type's declarations; -1 when they
    // do not end yet.
    int PastSubset(int from) const
    {
        for (int i = from; i >= 0 && i < chars.size();) {
            if (At(i, "<!--")) {
                i = PastNext(i + 4, "-->");
            } else if (At(i, "<?")) {
                i = PastNext(i + 2, "?>");
            } else if (At(i, "<!")) {
                for (i += 2; i >= 0 && i < chars.size() && chars.at(i) != '>';)
                    i = chars.at(i) == '"' || chars.at(i) == '\'' ? PastQuoted(i) : i + 1;
                if (i < 0 || i >= chars.size())
                    return -1;
                ++i;
            } else if (chars.at(i) == ']') {
                return i + 1;
            } else {
                ++i;
            }
        }
        return -1;
    }

    enum Step { Undecided, NoElement, Markup, Reference, StartTagOnly };

    // What starts with the "<" at `at`, and where it ends.
    Step Decide(int at, bool atEnd, int& end) const
    {
        // The longest opening looked at is nine characters.
        if (!atEnd && chars.size() - at < 10)
            return Undecided;
        const int past = PastMarkup(at);
        if (past != -2) {
            end = past >= 0 ? past : chars.size();
            return past >= 0 || atEnd ? Markup : Undecided;
        }
        int i = at + 1;
        while (i < chars.size() && !IsSpace(chars.at(i)) && !strchr("<>/!?", chars.at(i)))
            ++i;
        if (i >= chars.size())
            return atEnd ? NoElement : Undecided;
        static const QByteArray Name("ObjectRef");
        const int nameLength = i - at - 1;
        const int prefixLength = nameLength - Name.size();
        if (prefixLength < 0 || memcmp(chars.constData() + i - Name.size(), Name.constData(), size_t(Name.size())) != 0
            || (prefixLength > 0 && chars.at(at + prefixLength) != ':'))
            return NoElement;
        // The start tag: its attributes up to the first ">" outside quotes.
        int close = i;
        char quote = 0;
        for (; close < chars.size(); ++close) {
            const char c = chars.at(close);
            if (c == '<')
                return NoElement;
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (close >= chars.size())
            return atEnd ? NoElement : Undecided;
        if (close > i && !IsSpace(chars.at(i)) && !(chars.at(i) == '/' && close == i + 1))
            return NoElement;
        if (chars.at(close - 1) == '/') {
            end = close + 1;
            return Reference;
        }
        // Its content, up to its closing tag.
        const QByteArray closing = "</" + chars.mid(at + 1, prefixLength) + Name;
        for (int j = close + 1;;) {
            const int open = chars.indexOf('<', j);
            if (open < 0)
                break;
            const int inner = PastMarkup(open);
            if (inner == -1)
                break;
            if (inner >= 0) {
                j = inner;
                continue;
            }
            if (chars.size() - open < closing.size() + 1 && !atEnd)
                return Undecided;
            if (!At(open, closing.constData()))
                break;
            int k = open + closing.size();
            while (k < chars.size() && IsSpace(chars.at(k)))
                ++k;
            if (k >= chars.size())
                break;
            if (chars.at(k) != '>')
                break;
            end = k + 1;
            return Reference;
        }
        // Not closed yet, or not a reference of text alone: its start tag
        // stays, and what it holds is read as any other bytes.
        if (!atEnd && chars.indexOf('<', close + 1) < 0)
            return Undecided;
        end = close + 1;
        return atEnd || chars.indexOf('<', close + 1) >= 0 ? StartTagOnly : Undecided;
    }

    void Scan(bool atEnd)
    {
        int from = 0; // kept from here on, not yet hashed
        int at = 0;
        for (;;) {
            const int open = chars.indexOf('<', at);
            if (open < 0) {
                at = chars.size();
                break;
            }
            int end = 0;
            const Step step = Decide(open, atEnd, end);
            if (step == Undecided) {
                at = open;
                break;
            }
            if (step == Reference) {
                Keep(from, open);
                from = end;
                at = end;
            } else {
                at = step == NoElement ? open + 1 : end;
            }
        }
        Keep(from, at);
        if (width != 1)
            raw.remove(0, at * width);
        chars.remove(0, at);
        nextScan = atEnd ? 0 : qMax(1024 * 1024, chars.size() * 2);
    }

    void Keep(int from, int to)
    {
        if (to <= from)
            return;
        hash.addData((width == 1 ? chars : raw).constData() + from * width, (to - from) * width);
        kept += qint64(to - from) * width;
    }
    void Keep(int to) { Keep(0, to); }

    const int width;
    const bool bigEndian;
    QCryptographicHash hash;
    qint64 kept = 0;
    // The bytes still undecided (of a file of one byte a character: only
    // chars), and the same as one byte per character.
    QByteArray raw;
    QByteArray chars;
    int nextScan = 1024 * 1024;
};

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
        if (entries.contains(Located(path)))
            files << ReadTagFile(path);
    }
    return files;
}

const Checker::TagFile& Checker::ReadTagFile(const QString& path)
{
    // A file several tags name is read once.
    const auto read = tagFiles.constFind(path);
    if (read != tagFiles.constEnd())
        return read.value();
    TagFile file;
    // Read as it comes, whatever its size: only what its references lead
    // to is held.
    const QByteArray head = Head(path, 4);
    const uchar first = head.size() >= 2 ? uchar(head.at(0)) : 0;
    const uchar second = head.size() >= 2 ? uchar(head.at(1)) : 0;
    const bool utf32 = head.size() >= 4 && head.at(2) == '\0' && head.at(3) == '\0';
    const bool little = (first == 0xff && second == 0xfe) || (first == '<' && second == 0);
    const bool big = (first == 0xfe && second == 0xff) || (first == 0 && second == '<');
    const quint64 size = entries.value(Located(path)).size;
    const bool units = size % 2 == 0 && !utf32 && (little || big);
    ReferenceStripper stripper(units ? 2 : 1, big);
    ReadPieces(path, [&stripper](const QByteArray& piece) {
        stripper.Add(piece);
        return true;
    });
    stripper.Finish();
    file.restSize = stripper.KeptSize();
    file.restDigest = stripper.Digest();

    // Parsed as Parse parses a part (no larger than the reader reads, of
    // elements the reader takes, no deeper than it reads, prefixes bound
    // or not), one element after another: a tree of a million references
    // takes gigabytes.
    QByteArray bytes;
    if (size <= quint64(OfdFileReader::MaxXmlPartSize)) {
        bytes.reserve(int(size));
        ReadPieces(path, [&bytes](const QByteArray& piece) {
            bytes += piece;
            return true;
        });
    }
    if (!bytes.isEmpty() && OfdFileReader::AttributesBounded(bytes)) {
        QXmlStreamReader reader(bytes);
        reader.setNamespaceProcessing(false);
        // The references open, innermost last: each one's place among the
        // targets, its page and its text so far.
        struct Open
        {
            int target;
            QString page;
            QString text;
        };
        QVector<Open> open;
        int depth = 0;
        const auto local = [](const QStringRef& name) {
            const int colon = name.lastIndexOf(QLatin1Char(':'));
            return colon < 0 ? name : name.mid(colon + 1);
        };
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // What lies past the reader's depth is not read.
                if (depth == MaxDepth)
                    break;
                ++depth;
                if (local(reader.qualifiedName()) == QLatin1String("ObjectRef")) {
                    open.append({file.targets.size(),
                                 reader.attributes().value(QStringLiteral("PageRef")).trimmed().toString(), QString()});
                    file.targets.append(qMakePair(-1, 0));
                }
            } else if (token == QXmlStreamReader::Characters) {
                for (Open& each : open)
                    each.text += reader.text();
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (local(reader.qualifiedName()) != QLatin1String("ObjectRef") || open.isEmpty())
                    continue;
                const Open done = open.takeLast();
                file.pages.insert(done.page);
                int named = 0;
                const QString text = done.text.simplified();
                for (const QStringRef& object : text.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const QString id = object.toString();
                    if (OnPage(done.page, id))
                        ++named;
                    else
                        file.strays << QStringLiteral("%1: object %2 is not on page %3").arg(path, id, done.page);
                }
                file.targets[done.target] = qMakePair(pageIndex.value(done.page, -1), named);
            }
        }
        file.parsed = !reader.hasError();
    }
    if (!file.parsed) {
        file.targets.clear();
        file.pages.clear();
        file.strays.clear();
    }
    return tagFiles.insert(path, file).value();
}

QString Checker::Find(const QString& path) const
{
    if (entries.contains(path))
        return path;
    const QString other = path.startsWith(QLatin1Char('/')) ? path.mid(1) : QLatin1Char('/') + path;
    if (entries.contains(other))
        return other;
    // The one entry of that name in another case, as the reader finds it.
    if (folded.isEmpty()) {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const QString key = FoldedPath(it.key());
            folded.insert(key, folded.contains(key) ? QString() : it.key());
        }
    }
    return folded.value(FoldedPath(path));
}

QString Checker::FindLocation(const QString& partPath, const QString& location) const
{
    // Relative to the part, else from the package root; as written, else
    // with "\" for "/", as producers on Windows write them.
    QString slashed = location;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& text : {location, slashed}) {
        QString path = Find(Resolve(partPath, text));
        if (path.isEmpty())
            path = Find(Resolve(QStringLiteral("OFD.xml"), text));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QMap<QString, QString> Checker::CarriedFiles()
{
    QMap<QString, QString> files;
    const auto add = [this, &files](const QString& what, const QString& path) {
        const QString entry = Find(path);
        if (!entry.isEmpty())
            files.insert(what, entry);
    };
    const QDomElement body = Child(Parse(QStringLiteral("OFD.xml"), true), QStringLiteral("DocBody"));
    const QDomElement cover = Child(Child(body, QStringLiteral("DocInfo")), QStringLiteral("Cover"));
    if (!cover.isNull())
        add(QStringLiteral("the cover"), Resolve(QStringLiteral("OFD.xml"), cover.text()));
    for (const QDomElement& version : Children(Child(body, QStringLiteral("Versions")), QStringLiteral("Version"))) {
        const QString id = version.attribute(QStringLiteral("ID"));
        const QString part = FindLocation(QStringLiteral("OFD.xml"), version.attribute(QStringLiteral("BaseLoc")));
        if (part.isEmpty())
            continue;
        add(QStringLiteral("the part of version %1").arg(id), part);
        // A part no XML reader reads still names its files by its tags.
        const QDomElement root = Parse(part, true);
        QStringList locations;
        if (root.isNull()) {
            locations = TagTexts(PartBytes(part), QStringLiteral("(?:DocRoot|File)"));
        } else {
            QList<QDomElement> elements = Children(root, QStringLiteral("DocRoot"));
            elements += Children(Child(root, QStringLiteral("FileList")), QStringLiteral("File"));
            for (const QDomElement& element : qAsConst(elements))
                locations << element.text().trimmed();
        }
        int n = 0;
        for (const QString& location : qAsConst(locations))
            add(QStringLiteral("file %1 of version %2").arg(++n).arg(id), FindLocation(part, location));
    }
    QString docPath;
    const QDomElement document = FirstDocument(docPath);
    const QDomElement attachments = Child(document, QStringLiteral("Attachments"));
    if (!attachments.isNull()) {
        // Those without their file are not saved: counted are those with.
        const QString listPath = Find(Resolve(docPath, attachments.text()));
        int n = 0;
        if (!listPath.isEmpty() && !ReadsInFull(PartBytes(listPath))) {
            // Unreadable, the list and every file it names, past its
            // fault too, are kept as they are.
            add(QStringLiteral("the unreadable attachment list"), listPath);
            for (const QString& location : TagTexts(PartBytes(listPath), QStringLiteral("FileLoc"))) {
                const QString path = Find(Resolve(listPath, location));
                if (!path.isEmpty())
                    add(QStringLiteral("attachment %1").arg(++n), path);
            }
        } else {
            for (const QDomElement& attachment : Children(Parse(listPath, true), QStringLiteral("Attachment"))) {
                const QString path = Find(Resolve(listPath, Child(attachment, QStringLiteral("FileLoc")).text()));
                if (!path.isEmpty())
                    add(QStringLiteral("attachment %1").arg(++n), path);
            }
        }
    }
    const QString folder = docPath.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
    // By the name a save gives them: "\" written "/", no leading "/".
    for (auto it = entries.cbegin(); folder.size() > 1 && it != entries.cend(); ++it) {
        const QString name = OfdPathHelper::RemoveStartSlash(OfdPathHelper::WithSlashes(it.key()));
        if (name.compare(QLatin1String("OFD.xml"), Qt::CaseInsensitive) != 0
            && !name.startsWith(folder, Qt::CaseInsensitive) && !name.endsWith(QLatin1Char('/')))
            files.insert(QStringLiteral("entry ") + name, it.key());
    }
    return files;
}

QVector<QPair<int, int> > Checker::ReferenceTargets(const TagFile& file, bool namingAll)
{
    if (!namingAll)
        return file.targets;
    QVector<QPair<int, int> > targets;
    for (const QPair<int, int>& target : file.targets) {
        if (target.first >= 0 && target.second > 0)
            targets << target;
    }
    return targets;
}

// Two version parts alike but for the texts of their DocRoot and File
// elements: element by element, their names, attributes and texts.
bool SameButLocations(const QDomElement& a, const QDomElement& b)
{
    if (a.isNull() || b.isNull() || LocalName(a) != LocalName(b) || a.namespaceURI() != b.namespaceURI())
        return false;
    const QDomNamedNodeMap attributes = a.attributes();
    if (attributes.count() != b.attributes().count())
        return false;
    for (int i = 0; i < attributes.count(); ++i) {
        // Attributes of no namespace are found by their names alone.
        const QDomAttr attribute = attributes.item(i).toAttr();
        const QString other = attribute.namespaceURI().isEmpty()
                                  ? b.attribute(attribute.name(), QStringLiteral("\x01"))
                                  : b.attributeNS(attribute.namespaceURI(), LocalName(attribute), QStringLiteral("\x01"));
        if (other != attribute.value())
            return false;
    }
    const QList<QDomElement> aChildren = Children(a);
    const QList<QDomElement> bChildren = Children(b);
    if (aChildren.size() != bChildren.size())
        return false;
    if (aChildren.isEmpty())
        return LocalName(a) == QLatin1String("File") || LocalName(a) == QLatin1String("DocRoot")
               || a.text() == b.text();
    for (int i = 0; i < aChildren.size(); ++i) {
        if (!SameButLocations(aChildren.at(i), bChildren.at(i)))
            return false;
    }
    return true;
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
    Checker before;
    before.readerNames = true;
    const bool sourceOpened = before.Open(source);
    Checker after;
    if (sourceOpened)
        after.source = &before;
    if (after.Open(saved))
        after.Run();
    problems = after.problems;
    if (notes)
        *notes = after.notes;
    if (problems.contains(QStringLiteral("not a ZIP archive")) || !sourceOpened)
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
    // What is carried as it is keeps its size and its bytes; an entry
    // outside the first document's folder is compared where the copy has it.
    const QMap<QString, QString> sourceFiles = before.CarriedFiles();
    const QMap<QString, QString> savedFiles = after.CarriedFiles();
    // A version's file may take a new name, which its part then gives (and
    // the name it leaves may be another file's): it is compared as that
    // version's, not by its name.
    QSet<QString> versionFiles;
    for (auto it = sourceFiles.cbegin(); it != sourceFiles.cend(); ++it) {
        if (it.key().contains(QLatin1String(" of version ")))
            versionFiles.insert(it.value());
    }
    for (auto it = sourceFiles.cbegin(); it != sourceFiles.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("entry ")) && versionFiles.contains(it.value()))
            continue;
        const auto saved = savedFiles.constFind(it.key());
        if (saved == savedFiles.cend()) {
            if (!it.key().startsWith(QLatin1String("entry ")))
                problems << QStringLiteral("%1 (%2) is not in the saved copy").arg(it.key(), it.value());
            continue;
        }
        const Checker::Entry was = before.entries.value(it.value());
        const Checker::Entry is = after.entries.value(saved.value());
        // A version's part names a file the save had to carry under a new
        // name where it is now; all else of it is as it was.
        if ((was.size != is.size || was.crc != is.crc) && it.key().startsWith(QLatin1String("the part of version "))
            && SameButLocations(before.PartRoot(it.value()), after.PartRoot(saved.value())))
            continue;
        if (was.size != is.size)
            problems << QStringLiteral("%1 (%2): %3 bytes became %4")
                            .arg(it.key(), saved.value())
                            .arg(was.size)
                            .arg(is.size);
        else if (was.crc != is.crc)
            problems << QStringLiteral("%1 (%2): its bytes changed").arg(it.key(), saved.value());
    }
    // A tag file keeps every byte but its references, parses when it did,
    // and keeps each reference to a page and object that were saved.
    const QList<Checker::TagFile> sourceTags = before.TagFiles();
    const QList<Checker::TagFile> savedTags = after.TagFiles();
    if (sourceTags.size() != savedTags.size())
        problems << QStringLiteral("%1 custom tag files saved of %2").arg(savedTags.size()).arg(sourceTags.size());
    for (int i = 0; i < qMin(sourceTags.size(), savedTags.size()); ++i) {
        if (sourceTags[i].restDigest != savedTags[i].restDigest)
            problems << QStringLiteral("custom tag file %1: %2 bytes beside its references became %3")
                            .arg(i + 1)
                            .arg(sourceTags[i].restSize)
                            .arg(savedTags[i].restSize);
        if (!sourceTags[i].parsed)
            continue;
        if (!savedTags[i].parsed) {
            problems << QStringLiteral("custom tag file %1 no longer parses").arg(i + 1);
            continue;
        }
        // Each in order, to the same page and as many objects: found where
        // the copy has it next, each target's places looked up, not walked.
        const QVector<QPair<int, int> > wanted = Checker::ReferenceTargets(sourceTags[i], true);
        const QVector<QPair<int, int> > found = Checker::ReferenceTargets(savedTags[i], false);
        QHash<QPair<int, int>, QVector<int> > places;
        for (int at = 0; at < found.size(); ++at)
            places[found.at(at)] << at;
        int lost = 0;
        int next = 0;
        for (const QPair<int, int>& target : wanted) {
            const QVector<int> at = places.value(target);
            const auto place = std::lower_bound(at.constBegin(), at.constEnd(), next);
            if (place == at.constEnd())
                ++lost;
            else
                next = *place + 1;
        }
        if (lost > 0)
            problems << QStringLiteral("custom tag file %1: %2 of its %3 references to saved objects are lost")
                            .arg(i + 1)
                            .arg(lost)
                            .arg(wanted.size());
    }
    return problems.isEmpty();
}

long long PackageIntegrity::TextComparisons()
{
    return textComparisons.load();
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
