#ifndef OFDSIGNBASE_H
#define OFDSIGNBASE_H

#include "sign/oessealinfo.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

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
    QString pin;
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
    // 0 and the text, or a non-zero status.
    virtual int GetSignMethod(QString& method) = 0;
    virtual int GetSignDateTime(QString& dateTime) = 0;
    // 0 and the signed value, or a non-zero status.
    virtual int Sign(QSharedPointer<SignInfoInput> input, QByteArray& signedValue) = 0;
    // Why the last call failed, for the user; empty when the signer cannot say.
    virtual QString GetErrorText() const { return QString(); }
};

// Chooses the signer. The signers register how they are made; without one
// GetSigner is null.
class OfdSignManage
{
public:
    using Factory = std::function<QSharedPointer<OfdSignBase>()>;
    static void SetSignerFactory(const Factory& factory);
    // A new signer, not yet initialised; null when none is registered.
    static QSharedPointer<OfdSignBase> GetSigner();

private:
    static Factory factory;
};

#endif // OFDSIGNBASE_H
