#ifndef OFDCREATORFILE_H
#define OFDCREATORFILE_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdCreator;
class XmlNode;

// How a package is being built: from the pages of other packages (every
// save) or from pages made here (page images, OCR).
enum EN_OfdCreatorType {
    OfdCreatorType_Merge = 0,
    OfdCreatorType_NewPages = 1,
};

// The role of a file in a package. The numbers are stored and compared: the
// writer tags the parts it writes with them, and the signing's inventory of
// a package (OfdFileParseManage) tags what it finds.
enum EN_OfdFileDataType {
    OfdFileDataType_None = 0,
    OfdFileDataType_Root = 1,
    OfdFileDataType_Document = 2,
    OfdFileDataType_PublicRes = 3,
    OfdFileDataType_DocumentRes = 4,
    OfdFileDataType_PageContent = 5,
    // An embedded font or a multimedia file.
    OfdFileDataType_ResFile = 6,
    OfdFileDataType_AnnotationList = 7,
    OfdFileDataType_PageAnnotation = 8,
    OfdFileDataType_SignatureList = 9,
    OfdFileDataType_TemplatePage = 10,
    OfdFileDataType_AttachmentList = 11,
    OfdFileDataType_Attachment = 12,
    OfdFileDataType_CustomTag = 13,
    OfdFileDataType_Signature = 14,
    OfdFileDataType_SignedValue = 15,
    OfdFileDataType_Seal = 16,
    OfdFileDataType_CustomTagList = 17,
};

// One file to put into a package: its package path (the part writers give
// it with a leading "/", which the ZIP writer drops) and its bytes.
class OfdFileInfo
{
public:
    OfdFileInfo() {}
    OfdFileInfo(const QString& p, const QByteArray& d) : path(p), data(d) {}

    // Deflates data into packed (raw deflate, zlib's default level) and
    // drops it: what a save holds of a file it has copied is then its
    // compressed size, until the package writer stores it as it is.
    // Nothing changes when deflating fails.
    void Pack();
    bool IsPacked() const { return unpackedSize >= 0; }
    // Takes bytes already compressed (method 0 stored, 8 deflated, as a
    // package stores an entry) holding size bytes of that CRC-32: written
    // as they are.
    void SetPacked(const QByteArray& bytes, int method, quint32 crc32, qint64 size);

    QString path;
    QByteArray data;
    // Set by Pack or SetPacked: the compressed bytes, how they are
    // compressed, the data's CRC-32 and size.
    QByteArray packed;
    int packedMethod = 8;
    quint32 crc = 0;
    qint64 unpackedSize = -1;
};

// Deflates a file's bytes as they are given (raw deflate, zlib's default
// level) into its packed form: a file made a piece at a time is never held
// whole. Used for one file.
class OfdFilePacker
{
public:
    OfdFilePacker();
    ~OfdFilePacker();
    // False once deflating failed.
    bool Add(const char* data, qint64 size);
    // Ends the stream; the file takes the packed bytes, the CRC-32 and size
    // of all that was added. False, the file unchanged, when deflating failed.
    bool Finish(OfdFileInfo& file);

private:
    bool Deflate(int flush);

    struct Stream;
    Stream* stream;
    QByteArray out;
    quint32 crc = 0;
    qint64 size = 0;
    bool ok = false;

    OfdFilePacker(const OfdFilePacker&) = delete;
    OfdFilePacker& operator=(const OfdFilePacker&) = delete;
};

// Base of the writers of one XML part: the part's root element, its package
// path and role, the resolution of locations written inside it, and its
// serialised form. The owner (OfdCreator) makes the writer, gives it itself,
// a role and a path, and asks it once for its files when it zips the package.
class OfdCreatorFile
{
public:
    OfdCreatorFile();
    virtual EN_OfdFileDataType GetOfdFileType();
    // One file: the path with the root serialised (declaration, TAB
    // indentation, CR LF) as UTF-8.
    virtual QList<QSharedPointer<OfdFileInfo> > GetFileInfo();
    virtual ~OfdCreatorFile();

    void SetCreator(OfdCreator* owner) { creator = owner; }
    OfdCreator* GetCreator() const { return creator; }
    // The owner's mode; merge without an owner.
    EN_OfdCreatorType GetCreatorType() const;
    void SetOfdFileType(EN_OfdFileDataType type) { fileType = type; }

    QSharedPointer<XmlNode> GetRootNode() const { return rootNode; }

    // Stored with a leading "/".
    void SetCurFileFullPath(const QString& path);
    QString GetCurFileFullPath() const { return filePath; }
    // The path up to its last "/"; empty without one.
    QString GetDir() const;
    // The path up to the first "/" after its first character; empty without one.
    QString GetRootDir() const;

    // The text without one leading "/".
    static QString OfdRemovePathStartSlash(const QString& path);
    // a and b joined by exactly one "/".
    static QString OfdCombinePath(const QString& a, const QString& b);
    // A location written in this part, as a package path with a leading "/":
    // relative locations are joined to the part's folder; "\" counts as "/",
    // "." and empty segments go and ".." takes back one segment (never above
    // the package root), so no written path leaves the package.
    QString GetFileFullPath(const QString& location) const;
    // The same normalisation of a path that is already package-absolute.
    static QString NormalizePackagePath(const QString& path);

    // Prefix "ofd" and the OFD namespace URI, declared on that element.
    static void SetOfdNameSpace(const QSharedPointer<XmlNode>& node);
    // Puts the node's children in the order of the local names given, as
    // the format's schema fixes it; children of other names go last. Each
    // name keeps the order its children had.
    static void OrderChildren(const QSharedPointer<XmlNode>& node, const QStringList& order);

    // A number as written into parts: at most six significant digits, no
    // exponent, no locale, never "-0"; "0" for NaN and infinities.
    static QString NumberText(double value);
    // Fixed-point text with that many decimals, never "-0.000".
    static QString FixedText(double value, int decimals);

protected:
    // The root serialised as UTF-8.
    QByteArray SerializeRoot() const;

    EN_OfdFileDataType fileType = OfdFileDataType_None;
    OfdCreator* creator = nullptr;
    QSharedPointer<XmlNode> rootNode;
    QString filePath;

private:
    OfdCreatorFile(const OfdCreatorFile&) = delete;
    OfdCreatorFile& operator=(const OfdCreatorFile&) = delete;
};

#endif // OFDCREATORFILE_H
