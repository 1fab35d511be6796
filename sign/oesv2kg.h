#ifndef OESV2KG_H
#define OESV2KG_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OES_SealInfo;
class OES_SealInfoEx;
class QLibrary;
class SignInfoInput;
class VerifyInfoInput;

// The binding to a seal library with the OES interface, loaded at run time
// from $OESV2_HOME/KingGrid/liboes.so.
//
// Every call returns 0 on success, SignStatus_NotLoaded while no library is
// loaded (or it lacks the entry), another binding status of EN_SignStatus, or
// the library's own code unchanged. A result of variable length is asked for
// twice: its length first, then the bytes into a buffer of that length and a
// little more; a library that then reports more bytes than the buffer holds
// fails (SignStatus_BadLength) and nothing past the buffer is read.
class OESV2Kg
{
public:
    // A length a library may ask a buffer for; more is taken as a fault.
    static const int MaxResultLength = 64 * 1024 * 1024;

    OESV2Kg();
    ~OESV2Kg();

    // The library's path: "KingGrid/liboes.so" in the folder named by
    // OESV2_HOME (the working directory when it is unset).
    static QString GetOESDllPath_KingGrid();
    // Unloads an earlier library; false when the new one does not load.
    bool LoadDll(const QString& path);
    bool LoadDll_KingGrid();
    bool IsLoaded() const { return library != nullptr; }

    int GetProviderInfo(QString& name, QString& company, QString& version, QString& extend);
    // Appends the raw seal list (pairs of NUL-ended id and name).
    int GetSealList(QByteArray& list);
    // Appends the seal's data (SESeal).
    int GetSeal(const QString& sealId, QByteArray& seal);
    int GetSignDateTime(QString& dateTime);
    int GetSignMethod(QString& method);
    int Login(const QString& pin);
    // Logs in with the input's PIN, then signs; on success the signed value
    // replaces value. An empty value is a failure (SignStatus_EmptyValue).
    int Sign(const SignInfoInput& input, QByteArray& value);
    // Needs no login: checking a signature needs no secret.
    int Verify(const VerifyInfoInput& input);
    // The library's text for a code; empty when it has none.
    QString GetErrMessage(int code);

    // The library's seals; empty on any failure.
    QList<QSharedPointer<OES_SealInfo> > GetSealList();
    // With each seal's data and picture; a seal whose data the library
    // will not give is left out.
    QList<QSharedPointer<OES_SealInfoEx> > GetSealListEx();
    // The seal list format: NUL-ended UTF-8 strings in pairs of id and
    // name; an id without its name and bytes after the last NUL are dropped.
    static QList<QSharedPointer<OES_SealInfo> > ParseSealList(const QByteArray& list);

private:
    typedef int (*FnGetProviderInfo)(unsigned char*, int*, unsigned char*, int*, unsigned char*, int*,
                                     unsigned char*, int*);
    typedef int (*FnGetSealList)(unsigned char*, int*);
    typedef int (*FnGetSeal)(const unsigned char*, int, unsigned char*, int*);
    typedef int (*FnGetText)(unsigned char*, int*);
    typedef int (*FnLogin)(const unsigned char*, int);
    typedef int (*FnSign)(const unsigned char*, int, const unsigned char*, int, const unsigned char*, int,
                          const unsigned char*, int, const unsigned char*, int, unsigned char*, int*);
    typedef int (*FnVerify)(const unsigned char*, int, const unsigned char*, int, const unsigned char*, int,
                            const unsigned char*, int, const unsigned char*, int, const unsigned char*, int,
                            int);
    typedef int (*FnGetErrMessage)(int, unsigned char*, int*);

    void Unload();

    QLibrary* library = nullptr;
    FnGetProviderInfo OES_GetProviderInfo = nullptr;
    FnGetSealList OES_GetSealList = nullptr;
    FnGetSeal OES_GetSeal = nullptr;
    FnGetText OES_GetSignDateTime = nullptr;
    FnGetText OES_GetSignMethod = nullptr;
    FnLogin OES_Login = nullptr;
    FnSign OES_Sign = nullptr;
    FnVerify OES_Verify = nullptr;
    FnGetErrMessage OES_GetErrMessage = nullptr;

    OESV2Kg(const OESV2Kg&) = delete;
    OESV2Kg& operator=(const OESV2Kg&) = delete;
};

#endif // OESV2KG_H
