/*
 * Binds to a seal library loaded at run time. LoadDll resolves each entry point by name into a
 * function pointer. Each wrapper returns SignStatus_NotLoaded while its pointer is null, so a
 * library that lacks one symbol still serves the others. Most results use the two-call pattern in
 * TwoCalls: first ask for the length, then fill a buffer of that size. Text arguments go through
 * StringData objects that stay alive across both calls. Sign logs in with the PIN before every
 * signature. The seal list is parsed from zero-separated id and name pairs, and GetSealListEx adds
 * each seal's data and picture through SealDataReader.
 */
#include "sign/oesv2kg.h"

#include "common/logcategories.h"
#include "sign/ofdsignbase.h"
#include "sign/sealdatareader.h"
#include "sign/stringdata.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <functional>

namespace {

// One call of a two-call pair: buffer null asks for the length.
using Call = std::function<int(unsigned char* buffer, int* length)>;

// The two calls: the length, then the bytes into a zero-filled buffer of
// that length and extra bytes more. What the library reports beyond the
// buffer is a fault, never read.
int TwoCalls(const Call& call, int extra, QByteArray& out)
{
    // A nonzero status from either call is passed through unchanged, so callers see the library's
    // own code.
    int length = 0;
    int status = call(nullptr, &length);
    if (status != 0)
        return status;
    // The length is bounded before any allocation. For example, a reported 100 with extra 1 gives
    // a 101-octet zero-filled buffer.
    if (length < 0 || length > OESV2Kg::MaxResultLength)
        return SignStatus_BadLength;
    QByteArray buffer(length + extra, '\0');
    status = call(reinterpret_cast<unsigned char*>(buffer.data()), &length);
    if (status != 0)
        return status;
    // The second call may report a different length; anything up to the whole buffer, slack
    // included, is accepted.
    if (length < 0 || length > buffer.size())
        return SignStatus_BadLength;
    // Drops the slack the library did not report as written.
    buffer.truncate(length);
    out = buffer;
    return SignStatus_OK;
}

QString TextUpToNul(const QByteArray& bytes)
{
    // Reads up to the first zero octet; with none, the whole array is read as UTF-8.
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

OESV2Kg::OESV2Kg() = default;

OESV2Kg::~OESV2Kg()
{
    Unload();
}

QString OESV2Kg::GetOESDllPath_KingGrid()
{
    // The path is resolved under the directory in OESV2_HOME. An unset or empty variable leaves it
    // relative to the working directory, which LoadDll then makes absolute.
    return QDir(qEnvironmentVariable("OESV2_HOME")).filePath(QStringLiteral("KingGrid/liboes.so"));
}

void OESV2Kg::Unload()
{
    // The library stays mapped (QLibrary does not unload on delete): a
    // vendor library may keep threads or handlers that outlive the binding.
    delete library;
    library = nullptr;
    // Resetting every pointer makes each wrapper report SignStatus_NotLoaded after an unload.
    OES_GetProviderInfo = nullptr;
    OES_GetSealList = nullptr;
    OES_GetSeal = nullptr;
    OES_GetSignDateTime = nullptr;
    OES_GetSignMethod = nullptr;
    OES_Login = nullptr;
    OES_Sign = nullptr;
    OES_Verify = nullptr;
    OES_GetErrMessage = nullptr;
}

bool OESV2Kg::LoadDll(const QString& path)
{
    // Unloading first means pointers from an earlier library never survive a failed or partial
    // load.
    Unload();
    // An absolute file name makes QLibrary load that file instead of searching the library paths
    // for the name.
    library = new QLibrary(QFileInfo(path).absoluteFilePath());
    if (!library->load()) {
        qCWarning(lcSign) << "seal library: cannot load" << path << library->errorString();
        delete library;
        library = nullptr;
        return false;
    }
    // resolve gives null for a missing symbol, and the load still counts as a success; each
    // wrapper checks its own pointer.
    OES_GetProviderInfo = reinterpret_cast<FnGetProviderInfo>(library->resolve("OES_GetProviderInfo"));
    OES_GetSealList = reinterpret_cast<FnGetSealList>(library->resolve("OES_GetSealList"));
    OES_GetSeal = reinterpret_cast<FnGetSeal>(library->resolve("OES_GetSeal"));
    OES_GetSignDateTime = reinterpret_cast<FnGetText>(library->resolve("OES_GetSignDateTime"));
    OES_GetSignMethod = reinterpret_cast<FnGetText>(library->resolve("OES_GetSignMethod"));
    OES_Login = reinterpret_cast<FnLogin>(library->resolve("OES_Login"));
    OES_Sign = reinterpret_cast<FnSign>(library->resolve("OES_Sign"));
    OES_Verify = reinterpret_cast<FnVerify>(library->resolve("OES_Verify"));
    OES_GetErrMessage = reinterpret_cast<FnGetErrMessage>(library->resolve("OES_GetErrMessage"));
    return true;
}

bool OESV2Kg::LoadDll_KingGrid()
{
    return LoadDll(GetOESDllPath_KingGrid());
}

int OESV2Kg::GetProviderInfo(QString& name, QString& company, QString& version, QString& extend)
{
    if (OES_GetProviderInfo == nullptr)
        return SignStatus_NotLoaded;
    // Four out-buffers do not fit TwoCalls, so the same two calls are made by hand. Any one bad
    // length fails the whole request.
    int lengths[4] = {0, 0, 0, 0};
    int status = OES_GetProviderInfo(nullptr, &lengths[0], nullptr, &lengths[1], nullptr, &lengths[2], nullptr,
                                     &lengths[3]);
    if (status != 0)
        return status;
    QByteArray buffers[4];
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] < 0 || lengths[i] > MaxResultLength)
            return SignStatus_BadLength;
        // The extra zero octet keeps a text ending in a NUL even when the library fills the
        // reported length exactly.
        buffers[i] = QByteArray(lengths[i] + 1, '\0');
    }
    auto data = [&buffers](int i) { return reinterpret_cast<unsigned char*>(buffers[i].data()); };
    status = OES_GetProviderInfo(data(0), &lengths[0], data(1), &lengths[1], data(2), &lengths[2], data(3),
                                 &lengths[3]);
    if (status != 0)
        return status;
    // The lengths reported by the second call are not used; each text ends at its first zero
    // octet.
    name = TextUpToNul(buffers[0]);
    company = TextUpToNul(buffers[1]);
    version = TextUpToNul(buffers[2]);
    extend = TextUpToNul(buffers[3]);
    return SignStatus_OK;
}

int OESV2Kg::GetSealList(QByteArray& list)
{
    if (OES_GetSealList == nullptr)
        return SignStatus_NotLoaded;
    QByteArray bytes;
    const int status = TwoCalls([this](unsigned char* b, int* l) { return OES_GetSealList(b, l); }, 1, bytes);
    // Appends rather than replaces, so the caller's array should start empty.
    if (status == SignStatus_OK)
        list.append(bytes);
    return status;
}

int OESV2Kg::GetSeal(const QString& sealId, QByteArray& seal)
{
    if (OES_GetSeal == nullptr)
        return SignStatus_NotLoaded;
    // The shared pointer keeps the converted id alive across both calls the lambda makes.
    const QSharedPointer<StringData> id = StringData::FromString(sealId);
    QByteArray bytes;
    const int status = TwoCalls(
        [this, &id](unsigned char* b, int* l) { return OES_GetSeal(id->GetData(), id->GetLength(), b, l); }, 1,
        bytes);
    if (status == SignStatus_OK)
        seal.append(bytes);
    return status;
}

int OESV2Kg::GetSignDateTime(QString& dateTime)
{
    if (OES_GetSignDateTime == nullptr)
        return SignStatus_NotLoaded;
    QByteArray bytes;
    const int status = TwoCalls([this](unsigned char* b, int* l) { return OES_GetSignDateTime(b, l); }, 1, bytes);
    if (status == SignStatus_OK)
        dateTime = TextUpToNul(bytes);
    return status;
}

int OESV2Kg::GetSignMethod(QString& method)
{
    if (OES_GetSignMethod == nullptr)
        return SignStatus_NotLoaded;
    QByteArray bytes;
    const int status = TwoCalls([this](unsigned char* b, int* l) { return OES_GetSignMethod(b, l); }, 1, bytes);
    if (status == SignStatus_OK)
        method = TextUpToNul(bytes);
    return status;
}

int OESV2Kg::Login(const QString& pin)
{
    if (OES_Login == nullptr)
        return SignStatus_NotLoaded;
    const QSharedPointer<StringData> text = StringData::FromString(pin);
    return OES_Login(text->GetData(), text->GetLength());
}

int OESV2Kg::Sign(const SignInfoInput& input, QByteArray& value)
{
    // Both pointers are needed because a login precedes every signature.
    if (OES_Sign == nullptr || OES_Login == nullptr)
        return SignStatus_NotLoaded;
    const QSharedPointer<StringData> sealId = StringData::FromString(input.sealId);
    const QSharedPointer<StringData> property = StringData::FromString(input.docProperty);
    const QSharedPointer<StringData> method = StringData::FromString(input.signMethod);
    const QSharedPointer<StringData> time = StringData::FromString(input.signDateTime);
    // The login status is returned as is, so a wrong PIN stops the signing before OES_Sign runs.
    int status = Login(input.pin);
    if (status != 0)
        return status;
    const QByteArray& digest = input.digest;
    QByteArray bytes;
    status = TwoCalls(
        [&](unsigned char* b, int* l) {
            return OES_Sign(sealId->GetData(), sealId->GetLength(), property->GetData(), property->GetLength(),
                            reinterpret_cast<const unsigned char*>(digest.constData()), digest.size(),
                            method->GetData(), method->GetLength(), time->GetData(), time->GetLength(), b, l);
        },
        10, bytes);
    if (status != SignStatus_OK)
        return status;
    // A call that succeeds but yields no octets is still reported as a failure.
    if (bytes.isEmpty())
        return SignStatus_EmptyValue;
    value = bytes;
    return SignStatus_OK;
}

int OESV2Kg::Verify(const VerifyInfoInput& input)
{
    if (OES_Verify == nullptr)
        return SignStatus_NotLoaded;
    const QSharedPointer<StringData> property = StringData::FromString(input.docProperty);
    const QSharedPointer<StringData> method = StringData::FromString(input.signMethod);
    const QSharedPointer<StringData> time = StringData::FromString(input.signDateTime);
    auto bytes = [](const QByteArray& array) { return reinterpret_cast<const unsigned char*>(array.constData()); };
    // The library's status is returned directly; online passes as 0 or 1.
    return OES_Verify(bytes(input.seal), input.seal.size(), property->GetData(), property->GetLength(),
                      bytes(input.digest), input.digest.size(), method->GetData(), method->GetLength(),
                      time->GetData(), time->GetLength(), bytes(input.signedValue), input.signedValue.size(),
                      int(input.online));
}

QString OESV2Kg::GetErrMessage(int code)
{
    if (OES_GetErrMessage == nullptr)
        return QString();
    QByteArray bytes;
    // A failed call or a missing entry point both give an empty string, so an empty result cannot
    // tell them apart.
    if (TwoCalls([this, code](unsigned char* b, int* l) { return OES_GetErrMessage(code, b, l); }, 2, bytes) != 0)
        return QString();
    return TextUpToNul(bytes);
}

QList<QSharedPointer<OES_SealInfo> > OESV2Kg::ParseSealList(const QByteArray& list)
{
    QList<QSharedPointer<OES_SealInfo> > seals;
    QString id;
    bool haveId = false;
    int start = 0;
    // Fields end in zero octets and alternate id, then name. For example, "a\0Seal A\0b\0Seal B\0"
    // gives two seals. An id without a following name is dropped, octets after the last zero are
    // ignored, and two adjacent zeros make an empty field.
    for (int nul = list.indexOf('\0'); nul >= 0; nul = list.indexOf('\0', start)) {
        const QString text = QString::fromUtf8(list.mid(start, nul - start));
        start = nul + 1;
        if (!haveId) {
            id = text;
            haveId = true;
            continue;
        }
        auto seal = QSharedPointer<OES_SealInfo>::create();
        seal->sealId = id;
        seal->sealName = text;
        seals.append(seal);
        haveId = false;
    }
    return seals;
}

QList<QSharedPointer<OES_SealInfo> > OESV2Kg::GetSealList()
{
    QByteArray list;
    // The status is lost here; any failure just gives an empty list.
    if (GetSealList(list) != SignStatus_OK)
        return QList<QSharedPointer<OES_SealInfo> >();
    return ParseSealList(list);
}

QList<QSharedPointer<OES_SealInfoEx> > OESV2Kg::GetSealListEx()
{
    QList<QSharedPointer<OES_SealInfoEx> > seals;
    for (const QSharedPointer<OES_SealInfo>& entry : GetSealList()) {
        QByteArray data;
        // A seal whose data cannot be fetched is skipped, so the result may be shorter than the
        // list.
        if (GetSeal(entry->sealId, data) != SignStatus_OK) {
            qCDebug(lcSign) << "seal library: no data for seal" << entry->sealId;
            continue;
        }
        SealDataReader reader;
        // The picture type, bytes and size are whatever the reader gets from this data; sealData
        // keeps the raw octets either way.
        reader.ParseData(data);
        auto seal = QSharedPointer<OES_SealInfoEx>::create();
        seal->sealId = entry->sealId;
        seal->sealName = entry->sealName;
        seal->sealData = data;
        seal->pictureType = reader.GetImageType();
        seal->pictureData = reader.GetImageData();
        seal->width = reader.GetImageWidth();
        seal->height = reader.GetImageHeight();
        seals.append(seal);
    }
    return seals;
}
