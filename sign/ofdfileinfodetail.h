#ifndef OFDFILEINFODETAIL_H
#define OFDFILEINFODETAIL_H

#include "ofd/writer/ofdcreatorfile.h"

#include <QByteArray>
#include <QString>

// One file of a package in the signing's inventory (OfdFileParseManage):
// its bytes, its role and, for pages and signatures, what the signing needs
// of them. The signing adds records of the same kind for the files it writes.
class OfdFileInfoDetail
{
public:
    EN_OfdFileDataType fileType = OfdFileDataType_None;
    // The package path as the ZIP entry names it; a folder entry ends in "/".
    QString path;
    QByteArray content;
    // The reader refused the file (too large, or an XML part too costly to
    // parse): its content is empty, and the package cannot be signed.
    bool refused = false;
    // The DocBody through which the file was reached; -1 when never reached.
    int docIndex = -1;
    // Page content parts: of the first Page element naming the part, its
    // position among the Page elements, the page ID (0 when not a number)
    // and the PhysicalBox text. Every page is in the page list
    // (OfdFileParseManage::GetPages).
    int pageIndex = -1;
    int pageId = -1;
    QString physicalBox;
    // Signature parts: the position in the signature list and the resolved
    // paths of the seal and signed value files.
    int signatureIndex = -1;
    QString sealPath;
    QString signedValuePath;
};

// One page of a document as the signing stamps it: one Page element, in the
// order of the Pages list. Pages naming one content part share its record
// in the inventory and its box, each keeping its own place and ID.
class OfdPageDetail
{
public:
    // The DocBody and the position among its document's Page elements.
    int docIndex = -1;
    int pageIndex = -1;
    // The page ID (0 when not a number), which a stamp names as its PageRef.
    int pageId = 0;
    // The PhysicalBox text of the page's content part, else the document's
    // PageArea.
    QString physicalBox;
    // The resolved path of the content part, found in the package or not.
    QString path;
};

#endif // OFDFILEINFODETAIL_H
