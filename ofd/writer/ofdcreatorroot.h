#ifndef OFDCREATORROOT_H
#define OFDCREATORROOT_H

#include "ofd/writer/ofdcreatorfile.h"

// Writer of the package entry part "OFD.xml": one DocBody per document with
// its DocRoot, DocInfo and, once a signature is carried, its Signatures.
class OfdCreatorRoot : public OfdCreatorFile
{
public:
    OfdCreatorRoot();
    ~OfdCreatorRoot() override;

    // Path "/OFD.xml", root "OFD" with the namespace, DocType "OFD", Version "1.0".
    void Init();
    EN_OfdFileDataType GetOfdFileType() override { return OfdFileDataType_Root; }

    // "Doc_<doc>" and "Doc_<doc>/Document.xml".
    static QString GetDirRootName(int doc);
    static QString GetDocumentPath(int doc);

    // The root's child at index doc, made when missing, named "DocBody".
    QSharedPointer<XmlNode> GetDocBodyNode(int doc);
    // The body's DocRoot names the Document.xml in the folder
    // "Doc_<folder>"; set again when the document moves.
    void SetDocRoot(int doc, int folder);
    // The body's first DocInfo, appended when missing.
    QSharedPointer<XmlNode> GetDocInfoNode(int doc);
    void AddDocInfo(const QString& name, const QString& value, int doc);
    // A CustomData with the attribute Name in the DocInfo's first CustomDatas.
    void AddCustomDatas(const QString& name, const QString& value, int doc);
    // The body's Signatures gets "Doc_<folder>/Signs/Signatures.xml" (the
    // folder of the document); path receives it.
    void AddSignatures(QString& path, int doc, int folder);
    // The Version the package says it follows, kept from the file saved when
    // it names one (digits and dots); "1.0" otherwise.
    void SetVersion(const QString& version);
    // The DocType the package says it is, kept from the file saved when it
    // names the format or one of its profiles ("OFD", "OFD-A"); "OFD"
    // otherwise.
    void SetDocType(const QString& docType);
    // Appends a DocBody as it is given (another document carried unchanged).
    void AddDocBody(const QSharedPointer<XmlNode>& body);
    // The body's DocInfo takes over the children of docInfo in place of its
    // own (a saved document keeps its title, author, dates and custom data).
    void ReplaceDocInfo(const QSharedPointer<XmlNode>& docInfo, int doc);

    // OFD.xml with each DocBody, and its DocInfo, in the format's order.
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;
};

#endif // OFDCREATORROOT_H
