#ifndef OFDSTAMPANNOTDETAIL_H
#define OFDSTAMPANNOTDETAIL_H

#include <QString>

// One stamp (StampAnnot) of one signature of a document, as the layers panel
// lists a page's seals. The four texts are the stamp's attributes as written;
// signedValuePath tells one signature from another.
class OfdStampAnnotDetail
{
public:
    // Position of the signature among the Signature entries of the list.
    int signatureIndex = -1;
    // PageRef read as a decimal number (0 when it is none).
    int pageId = 0;
    // The page's 0-based position in the document; -1 when no page has the ID.
    int pageIndex = -1;
    QString signedValuePath;
    QString boundary;
    QString pageRef;
    QString stampId;
    QString clip;
};

#endif // OFDSTAMPANNOTDETAIL_H
