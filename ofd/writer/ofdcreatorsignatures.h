#ifndef OFDCREATORSIGNATURES_H
#define OFDCREATORSIGNATURES_H

#include "ofd/writer/ofdcreatorfile.h"

class OfdSignatureInfoOfMerge;

// Writer of the signature list "Signatures.xml" and of the carried
// signatures' parts: Sign_<n>/Signature.xml, SignedValue.dat and Seal.esl
// beside it, n counting from 0 in order of arrival, IDs s001, s002, ...
class OfdCreatorSignatures : public OfdCreatorFile
{
public:
    OfdCreatorSignatures();
    ~OfdCreatorSignatures() override;

    bool IsEmpty() const { return signatures.isEmpty(); }
    // Root "Signatures" with the namespace.
    void Init();
    void FillHeader(const QSharedPointer<XmlNode>& root);
    // Gives the signature its paths and ID, points its SignedValue and Seal
    // BaseLoc at them and lists it (BaseLoc, ID, and the source's Type).
    void AddSignature(const QSharedPointer<OfdSignatureInfoOfMerge>& signature);
    EN_OfdFileDataType GetOfdFileType() override { return OfdFileDataType_SignatureList; }
    // Nothing without signatures; else the list, then per signature its
    // part, signed value and seal (those that have bytes).
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;

private:
    QList<QSharedPointer<OfdSignatureInfoOfMerge> > signatures;
};

#endif // OFDCREATORSIGNATURES_H
