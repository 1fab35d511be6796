#ifndef OFDXMLROOT_H
#define OFDXMLROOT_H

#include "ofd/model/ofdxml.h"

// The package root part "OFD.xml": which Document.xml and which signature
// list belong to the chosen document (the DocBody at the document index).
// Parsed with an empty package path, so its references resolve as package
// paths.
class OfdXmlRoot : public OfdXml
{
public:
    static const QString NameDocBody; // "ofd:DocBody"

    OfdXmlRoot();
    ~OfdXmlRoot() override;

    // False also when there is no DocBody at the document index.
    bool PasrseXml(QByteArray bytes) override;
    // The same over a tree parsed already (the package's shared one).
    bool SetTree(const QSharedPointer<XmlNode>& tree);
    // Child elements of the root (the DocBody elements of a well-formed part).
    int GetDocCount() const;
    QSharedPointer<XmlNode> GetCurNodeDocBody() const;
    QSharedPointer<XmlNode> GetChildOfDocBody(const QString& name) const;
    // The DocRoot / Signatures text as a package path; null when absent.
    QString GetDocRootPath() const;
    QString GetSignaturesPath() const;

private:
    QString GetDocBodyChildPath(const QString& name) const;

    // The DocBody found for the tree and index it was looked up with: a
    // package of thousands of documents asks for it on every open.
    mutable QSharedPointer<XmlNode> docBody;
    mutable QSharedPointer<XmlNode> docBodyTree;
    mutable int docBodyIndex = -1;
};

#endif // OFDXMLROOT_H
