#ifndef OFDSIGNKG_H
#define OFDSIGNKG_H

#include "sign/ofdsignbase.h"

class OESV2Kg;

// The signer over a seal library with the OES interface (OESV2Kg). It
// asks the user for the library's PIN once, at its first signature, and
// keeps it only until it is destroyed: the sign command makes a signer for
// each signing run, so the PIN is asked once per run and gone after it.
class OfdSignKg : public OfdSignBase
{
public:
    OfdSignKg();
    ~OfdSignKg() override;

    // Loads the library; "加载OES DLL失败！路径:%1" with its path when it
    // does not load.
    bool Init(QString& error) override;
    // Asks the library anew on every call.
    QSharedPointer<OES_SealInfoGroup> GetAllSeal() override;
    // Asks for the PIN unless this signer has it already.
    int PrepareSign() override;
    int GetSignMethod(QString& method) override;
    int GetSignDateTime(QString& dateTime) override;
    // SignStatus_Cancelled, silently, when the user cancels the PIN.
    int Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue) override;
    int Verify(QSharedPointer<VerifyInfoInput> input) override;
    QString GetErrorText() const override { return errorText; }

    QSharedPointer<OESV2Kg> GetBinding() const { return binding; }

private:
    void ForgetPin();
    QString StatusText(int status);

    QSharedPointer<OESV2Kg> binding;
    QString pin;
    QString errorText;
};

#endif // OFDSIGNKG_H
