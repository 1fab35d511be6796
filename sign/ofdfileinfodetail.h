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
    // Page content parts: the position among the Page elements, the page ID
    // (0 when not a number) and the PhysicalBox text.
    int pageIndex = -1;
    int pageId = -1;
    QString physicalBox;
    // Signature parts: the position in the signature list and the resolved
    // paths of the seal and signed value files.
    int signatureIndex = -1;
    QString sealPath;
    QString signedValuePath;
};

#endif // OFDFILEINFODETAIL_H
