#ifndef OFDFILEPARSEMANAGE_H
#define OFDFILEPARSEMANAGE_H

#include "sign/ofdfileinfodetail.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdFileReader;
class OfdNamedParts;
class XmlNode;

// The inventory of a package for signing: one record per ZIP entry, in ZIP
// order, with its bytes, tagged with its role by walking the references
// from "OFD.xml" through each document. Files nothing references keep role
// 0. A package without "OFD.xml" has an empty inventory.
//
// The resource parts a page or template page names itself (PageRes) are
// walked like the document's and take the document resource role.
//
// A resource or signature part named more than once is walked once, where
// it is first named, as the document model reads it. The root, the pages
// and the signature list, which the signing rewrites, stamps and extends,
// keep their roles when an attachment, a resource, an annotation or a
// signature names them too; otherwise the last naming gives a file its role.
//
// Beside the records, each document's pages: one per Page element, in
// order, whatever part it names. A content part several pages name has one
// record, read once.
//
// Files are found and read as the reader finds and reads them for showing
// the document: a reference finds the entry the reader's lookup finds (its
// case-folded fallback included), the XML parts come through the reader's
// bounds for parts and every other file through its entry size. A file the
// reader refuses has no bytes here and is marked refused.
class OfdFileParseManage
{
public:
    OfdFileParseManage() {}

    void SetFileReader(const QSharedPointer<OfdFileReader>& reader) { fileReader = reader; }
    // Once, after SetFileReader.
    void Parse();

    // Shared with the caller, who may change and extend them.
    QList<QSharedPointer<OfdFileInfoDetail> > GetAllFile() const { return files; }
    QList<QSharedPointer<OfdFileInfoDetail> > GetFileByType(EN_OfdFileDataType type) const;
    // The pages of the DocBody of that index, in the order of its Page
    // elements.
    QList<OfdPageDetail> GetPages(int docIndex) const;
    // The record of the entry the reader finds for path; null when none.
    QSharedPointer<OfdFileInfoDetail> GetOfdFile(const QString& path) const;
    // Sets role and document index of the record for path, unless it keeps
    // its role (TakesRole); false (with debug lines) when the package has no
    // such file.
    bool SetOfdFileType(const QString& path, EN_OfdFileDataType type, int docIndex);
    QByteArray GetFileContent(const QString& path) const;
    // The PhysicalBox of a page content part, else the document's PageArea.
    QString GetPagePhysicalBox(const QByteArray& content) const;
    // Files that are no folder and have no role, counted with debug lines.
    int GetUnsetTypeFileCount() const;

private:
    void InitFileList();
    bool ParseOfdRoot();
    void ParseDocBody(const QSharedPointer<XmlNode>& docBody, int docIndex);
    // The document part at that package path and what it names.
    void ParseDocument(const QString& documentPath, int docIndex);
    // path becomes the folder the resource part's files are named from.
    void ParseRes(QString& path, int docIndex);
    // The resource parts a page or template content part names itself
    // (content: its tree with at least the root's PageRes children).
    void ParsePageRes(const QString& contentPath, const QSharedPointer<XmlNode>& content, OfdNamedParts& resParts,
                      int docIndex);
    void ParseAnnotations(const QString& path, int docIndex);
    void ParseCustomTags(const QString& path, int docIndex);
    void ParseAttachments(const QString& path, int docIndex);
    // The signature list at that package path and what it names.
    void ParseSignatures(const QString& listPath, int docIndex);
    void ParseSignature(const QString& path, int docIndex);
    QSharedPointer<XmlNode> ParsePart(const QString& path) const;
    // The PhysicalBox of a page's tree, else the document's PageArea's.
    QString PhysicalBoxOf(const QSharedPointer<XmlNode>& page) const;
    // A file of that role is an XML part the reader parses.
    static bool IsXmlPart(EN_OfdFileDataType type);
    // The roles the signing acts on, which another naming does not take.
    static bool IsKeptRole(EN_OfdFileDataType type);
    // Whether file may now be given type: not when that would take the
    // root's role, or a kept role for another kind of file.
    static bool TakesRole(const OfdFileInfoDetail& file, EN_OfdFileDataType type);
    // Reads the bytes of file by the road its role takes, once.
    void ReadContent(OfdFileInfoDetail& file);

    QSharedPointer<OfdFileReader> fileReader;
    QList<QSharedPointer<OfdFileInfoDetail> > files;
    QList<OfdPageDetail> pages;
    // The PhysicalBox of the PageArea of the document being walked.
    QString defaultPhysicalBox;
    QSet<const OfdFileInfoDetail*> readFiles;
};

// Package paths equal but for one leading "/" on either side and the letter
// case of an extension of at most four letters after the last ".".
bool IsOfdFilePathEqual(const QString& a, const QString& b);

#endif // OFDFILEPARSEMANAGE_H
