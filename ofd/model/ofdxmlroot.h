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
    // Child elements of the root (the DocBody elements of a well-formed part).
    int GetDocCount() const;
    QSharedPointer<XmlNode> GetCurNodeDocBody() const;
    QSharedPointer<XmlNode> GetChildOfDocBody(const QString& name) const;
    // The DocRoot / Signatures text as a package path; null when absent.
    QString GetDocRootPath() const;
    QString GetSignaturesPath() const;

private:
    QString GetDocBodyChildPath(const QString& name) const;
};

#endif // OFDXMLROOT_H
