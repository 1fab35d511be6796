#ifndef OFDSIGNBASE_H
#define OFDSIGNBASE_H

#include "sign/oessealinfo.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

// One entry of a seal library's seal list.
class OES_SealInfo
{
public:
    QString sealId;
    QString sealName;
};

// The seals a signer offers, in its order.
class OES_SealInfoGroup
{
public:
    QList<QSharedPointer<OES_SealInfoEx> > seals;
};

// The input of one signing call, filled by the signing engine.
class SignInfoInput
{
public:
    QString sealId;
    // The package path of the new signature part, passed through.
    QString docProperty;
    // SM3 of the new signature part, 32 raw bytes.
    QByteArray digest;
    QString signMethod;
    QString signDateTime;
    // The seal library's login PIN. The engine leaves it empty: a signer
    // that needs one asks the user (SealPinPrompt) and clears it after use.
    QString pin;
};

// The input of a verification by the signer, in the order the seal library
// takes it: seal, document property, digest, sign method, sign time,
// signed value, online flag.
class VerifyInfoInput
{
public:
    QByteArray seal;
    QString docProperty;
    QByteArray digest;
    QString signMethod;
    QString signDateTime;
    QByteArray signedValue;
    char online = 0;
};

// Statuses of signers beyond 0 (success) and the seal library's own codes.
enum EN_SignStatus {
    SignStatus_OK = 0,
    // The seal library is not loaded (or lacks the entry called).
    SignStatus_NotLoaded = 0x20000,
    // The user cancelled the PIN request: nothing is signed, nothing said.
    SignStatus_Cancelled = 0x20001,
    // The signer gave no signed value although it reported success.
    SignStatus_EmptyValue = 0x20002,
    // The seal library reported more bytes than the buffer it was given.
    SignStatus_BadLength = 0x20003,
    // No seal of that id.
    SignStatus_UnknownSeal = 0x20004,
    // The package cannot take a signature (no or unusable OFD.xml or
    // signature list, a name taken).
    SignStatus_BadPackage = 0x20005,
    // A free or keyword seal on a page the package does not have.
    SignStatus_NoPage = 0x20006,
    // The signed package could not be written.
    SignStatus_WriteFailed = 0x20007,
};

// What signs a document: the seals the user may apply, the sign method and
// time to record, and the signed value. Callers call Init first and nothing
// else when it fails.
class OfdSignBase
{
public:
    virtual ~OfdSignBase();

    // False with a reason for the user in error.
    virtual bool Init(QString& error) = 0;
    virtual QSharedPointer<OES_SealInfoGroup> GetAllSeal() = 0;
    // Gets ready to sign: asks the user for what the signer needs first (a
    // seal library's PIN). 0 when it can sign; SignStatus_Cancelled when the
    // user cancelled. The engine calls it before it takes the sign time, so
    // that the time recorded is the time of signing, not of the question.
    virtual int PrepareSign() { return 0; }
    // 0 and the text, or a non-zero status.
    virtual int GetSignMethod(QString& method) = 0;
    virtual int GetSignDateTime(QString& dateTime) = 0;
    // 0 and the signed value, or a non-zero status (GetErrorText says why).
    virtual int Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue) = 0;
    // 0 when the signed value is valid.
    virtual int Verify(QSharedPointer<VerifyInfoInput> input) = 0;
    // Why the last call failed, for the user; empty when the signer cannot say.
    virtual QString GetErrorText() const { return QString(); }
    // Its signed values verify: false for a signer that only shows how
    // signing goes, whose values cover nothing.
    virtual bool SignsVerifiably() const { return true; }
};

// Chooses the signer from the seal configuration file "SealConfig.txt" (also
// "sealConfig.txt" or "sealconfig.txt") in the working directory: a line
// naming "signtype" and "kinggrid" (any letter case) selects the seal
// library, anything else the demonstration signer. Tests put a factory of
// their own in front of that choice.
class OfdSignManage
{
public:
    using Factory = std::function<QSharedPointer<OfdSignBase>()>;
    // Null goes back to the choice by the configuration file.
    static void SetSignerFactory(const Factory& factory);
    // A new signer, not yet initialised.
    static QSharedPointer<OfdSignBase> GetSigner();

private:
    static Factory factory;
};

enum EN_SignerType {
    SignerType_Undecided = 0,
    SignerType_Mock = 1,
    SignerType_KingGrid = 2,
};

// The first non-empty content of "SealConfig.txt", "sealConfig.txt" and
// "sealconfig.txt" in the working directory; empty when none has any.
QByteArray GetSealConfigData();
// What one line of the configuration decides (EN_SignerType).
int GetSignerTypeFromTxt(const QString& line);
// The signer the configuration selects (EN_SignerType, never undecided).
int GetSignerType();

// The content octets of an ASN.1 INTEGER as a big-endian two's-complement
// number, sign-extended into 32 bits; empty content gives 0, and of longer
// content the last four octets count.
int GetIntFromAsn(const QByteArray& content);

#endif // OFDSIGNBASE_H
