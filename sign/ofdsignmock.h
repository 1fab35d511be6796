#ifndef OFDSIGNMOCK_H
#define OFDSIGNMOCK_H

#include "sign/ofdsignbase.h"

// The demonstration signer: three sample seals from the program's resources
// and a fixed signed value for each. The values do not cover the document
// being signed, so its signatures always verify as failed; it shows the
// placing and signing of seals without a seal library.
class OfdSignMock : public OfdSignBase
{
public:
    bool Init(QString& error) override;
    // The same group on every call.
    QSharedPointer<OES_SealInfoGroup> GetAllSeal() override;
    int GetSignMethod(QString& method) override;
    int GetSignDateTime(QString& dateTime) override;
    // SignStatus_UnknownSeal for a seal id that is none of the samples.
    int Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue) override;
    int Verify(QSharedPointer<VerifyInfoInput> input) override;
    QString GetErrorText() const override { return errorText; }
    bool SignsVerifiably() const override { return false; }

    static QSharedPointer<OES_SealInfoGroup> CreateMockSeal();

private:
    QSharedPointer<OES_SealInfoGroup> seals;
    QString errorText;
};

#endif // OFDSIGNMOCK_H
