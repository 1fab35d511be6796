/*
 * Implements the signer over the OES seal library. Every library call goes to an OESV2Kg binding
 * made with the signer, while the signer itself keeps the user's PIN and the last error text. Sign
 * asks for the PIN through PrepareSign only when the input carries none. It hands the PIN to the
 * binding inside the input and then wipes the input's copy. A failed signature also wipes the kept
 * PIN, and StatusText turns the status into the error text.
 */
#include "sign/ofdsignkg.h"

#include "sign/dialogsealpin.h"
#include "sign/oesv2kg.h"

#include <algorithm>

namespace {

// Overwrites every character with zero before clearing, so the secret's text does not stay in the
// string's buffer; clear alone would drop the buffer without overwriting it.
void Wipe(QString& secret)
{
    if (!secret.isEmpty())
        std::fill(secret.begin(), secret.end(), QChar(0));
    secret.clear();
}

} // namespace

OfdSignKg::OfdSignKg()
    : binding(new OESV2Kg)
{
}

OfdSignKg::~OfdSignKg()
{
    // The PIN lives only as long as the signer, so destroying the signer wipes it.
    ForgetPin();
}

void OfdSignKg::ForgetPin()
{
    Wipe(pin);
}

bool OfdSignKg::Init(QString& error)
{
    if (binding->LoadDll_KingGrid())
        return true;
    error = QStringLiteral("加载OES DLL失败！路径:%1").arg(OESV2Kg::GetOESDllPath_KingGrid());
    return false;
}

QSharedPointer<OES_SealInfoGroup> OfdSignKg::GetAllSeal()
{
    auto group = QSharedPointer<OES_SealInfoGroup>::create();
    group->seals = binding->GetSealListEx();
    return group;
}

int OfdSignKg::PrepareSign()
{
    // A kept PIN skips the dialog; AskPin fills pin itself, and its false return is taken as the
    // user cancelling.
    if (pin.isEmpty() && !DialogSealPin::AskPin(pin))
        return SignStatus_Cancelled;
    return SignStatus_OK;
}

int OfdSignKg::GetSignMethod(QString& method)
{
    return binding->GetSignMethod(method);
}

int OfdSignKg::GetSignDateTime(QString& dateTime)
{
    return binding->GetSignDateTime(dateTime);
}

QString OfdSignKg::StatusText(int status)
{
    switch (status) {
    case SignStatus_NotLoaded:
        return QStringLiteral("印章库未加载！");
    case SignStatus_EmptyValue:
        return QStringLiteral("签章失败！印章库没有给出签名值。");
    case SignStatus_BadLength:
        return QStringLiteral("签章失败！印章库给出的长度超出了缓冲区。");
    default:
        break;
    }
    const QString text = binding->GetErrMessage(status);
    if (!text.isEmpty())
        return QStringLiteral("签章失败！%1").arg(text);
    // Codes the library has no message for are shown in lowercase hex of their unsigned value,
    // e.g. status 255 gives "0xff" and -1 gives "0xffffffff".
    return QStringLiteral("签章失败！错误码:0x%1").arg(uint(status), 0, 16);
}

int OfdSignKg::Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue)
{
    errorText.clear();
    if (input.isNull())
        return SignStatus_UnknownSeal;
    // A PIN the input already carries is used as is and never kept by the signer; otherwise the
    // kept or newly asked PIN is copied in.
    if (input->pin.isEmpty()) {
        if (PrepareSign() != SignStatus_OK)
            return SignStatus_Cancelled;
        input->pin = pin;
    }
    QByteArray value;
    const int status = binding->Sign(*input, value);
    // The input's copy is wiped whatever the outcome, so the PIN survives only in the signer's own
    // field.
    Wipe(input->pin);
    if (status != SignStatus_OK) {
        // A refused login is not asked again with the same PIN.
        ForgetPin();
        errorText = StatusText(status);
        return status;
    }
    // signedValue is written only on success; on failure the caller's array keeps what it held.
    signedValue = value;
    return SignStatus_OK;
}

int OfdSignKg::Verify(QSharedPointer<VerifyInfoInput> input)
{
    if (input.isNull())
        return SignStatus_UnknownSeal;
    return binding->Verify(*input);
}
