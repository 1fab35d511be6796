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
    // A source list's MaxSignId. The list written keeps the largest number
    // of those and of the IDs given here, in the form of the IDs given
    // ("2" and "s002" are s002), so that a signature added later takes an
    // ID no signature had.
    void NoteMaxSignId(const QString& id);
    EN_OfdFileDataType GetOfdFileType() override { return OfdFileDataType_SignatureList; }
    // Nothing without signatures; else the list (MaxSignId first), then per
    // signature its part, signed value and seal (those that have bytes).
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;

private:
    QList<QSharedPointer<OfdSignatureInfoOfMerge> > signatures;
    qint64 maxSignNumber = -1;
};

#endif // OFDCREATORSIGNATURES_H
