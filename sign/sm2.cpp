/*
 * Binds the SM2 library at run time. The first call to loadDll, or to any forwarder, opens the
 * library and looks up each entry by name into a typed function pointer. Each forwarder calls
 * through its pointer, or returns 0 when the library or that entry is absent. Unloading closes the
 * library and nulls every pointer. SM2Verify uses the single process-wide binding: it turns the
 * key, signature and digest into hex text, makes library handles from them, verifies, and closes
 * the handles.
 */
#include "sm2.h"
#include "common/logcategories.h"

#include <QDebug>

#include <dlfcn.h>

// Shared by every caller in the process; its destructor unloads the library when static objects
// are destroyed.
ofd::Sm2 sm2;

namespace ofd {

Sm2::Sm2() {}

Sm2::~Sm2()
{
    // unLoadDll also nulls every entry, so no pointer into the closed library outlives the object.
    unLoadDll();
}

bool Sm2::z_load()
{
    // Once open, the entries were already looked up at that time, so a loaded binding returns at
    // once without calling dlsym again.
    if (handle)
        return true;
    const QByteArray name = QByteArrayLiteral("lib") + "sm2" + ".so";
    // RTLD_NOW resolves all of the library's own undefined symbols before dlopen returns, so a
    // missing dependency fails here and not at a later call; RTLD_GLOBAL makes its symbols
    // available to libraries opened afterwards.
    handle = dlopen(name.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        qCCritical(lcSign) << "sm2.dll load err!!!";
        return false;
    }
// Each expansion looks up the symbol named like the pointer without its leading p (pSm2Sign from
// Sm2Sign) and casts it to the pointer's declared type. A symbol dlsym cannot find leaves that one
// pointer null and does not make the load fail.
#define TAVRO_SM2_RESOLVE(name) p##name = reinterpret_cast<decltype(p##name)>(dlsym(handle, #name))
    TAVRO_SM2_RESOLVE(Sm2CreatePri);
    TAVRO_SM2_RESOLVE(Sm2CreatePri2);
    TAVRO_SM2_RESOLVE(Sm2PriGet);
    TAVRO_SM2_RESOLVE(Sm2PriGet2);
    TAVRO_SM2_RESOLVE(Sm2CreatePub);
    TAVRO_SM2_RESOLVE(Sm2CreatePub2);
    TAVRO_SM2_RESOLVE(Sm2CreatePubWithPri);
    TAVRO_SM2_RESOLVE(Sm2PubGet);
    TAVRO_SM2_RESOLVE(Sm2PubGet2);
    TAVRO_SM2_RESOLVE(Sm2CreateDigest);
    TAVRO_SM2_RESOLVE(Sm2DigestBeginWithPublic);
    TAVRO_SM2_RESOLVE(Sm2DigestBeginWithPrivate);
    TAVRO_SM2_RESOLVE(Sm2DigestInput);
    TAVRO_SM2_RESOLVE(Sm2DigestEnd);
    TAVRO_SM2_RESOLVE(Sm2DigestGet);
    TAVRO_SM2_RESOLVE(Sm2CreateSig);
    TAVRO_SM2_RESOLVE(Sm2CreateSig2);
    TAVRO_SM2_RESOLVE(Sm2SigGet);
    TAVRO_SM2_RESOLVE(Sm2SigGet2);
    TAVRO_SM2_RESOLVE(Sm2GenKey);
    TAVRO_SM2_RESOLVE(Sm2Sign);
    TAVRO_SM2_RESOLVE(Sm2Verify);
    TAVRO_SM2_RESOLVE(Sm2Close);
    TAVRO_SM2_RESOLVE(Sm2VerifyEx);
#undef TAVRO_SM2_RESOLVE
    // True even when some entries were not found; only their forwarders then return 0.
    return true;
}

void Sm2::unLoadDll()
{
    if (handle)
        dlclose(handle);
    // Resetting the handle lets a later call open the library afresh, and clearing the entries
    // stops forwarders from calling into the closed library.
    handle = nullptr;
    clearEntries();
}

void Sm2::clearEntries()
{
    pSm2CreatePri = nullptr;
    pSm2CreatePri2 = nullptr;
    pSm2PriGet = nullptr;
    pSm2PriGet2 = nullptr;
    pSm2CreatePub = nullptr;
    pSm2CreatePub2 = nullptr;
    pSm2CreatePubWithPri = nullptr;
    pSm2PubGet = nullptr;
    pSm2PubGet2 = nullptr;
    pSm2CreateDigest = nullptr;
    pSm2DigestBeginWithPublic = nullptr;
    pSm2DigestBeginWithPrivate = nullptr;
    pSm2DigestInput = nullptr;
    pSm2DigestEnd = nullptr;
    pSm2DigestGet = nullptr;
    pSm2CreateSig = nullptr;
    pSm2CreateSig2 = nullptr;
    pSm2SigGet = nullptr;
    pSm2SigGet2 = nullptr;
    pSm2GenKey = nullptr;
    pSm2Sign = nullptr;
    pSm2Verify = nullptr;
    pSm2Close = nullptr;
    pSm2VerifyEx = nullptr;
}

// Each forwarder: load, then call the entry when it exists.
#define TAVRO_SM2_FORWARD(entry, ...)                                                          \
    if (!z_load() || !p##entry)                                                                \
        return 0;                                                                              \
    return p##entry(__VA_ARGS__)

// A returned 0 is the null handle for the pointer-returning methods and a plain 0 result for the
// rest. Callers therefore cannot tell a missing library or entry from a library call that itself
// returned 0.
void* Sm2::CreatePri(const char* text) { TAVRO_SM2_FORWARD(Sm2CreatePri, text); }
void* Sm2::CreatePri2(const char* text) { TAVRO_SM2_FORWARD(Sm2CreatePri2, text); }
intptr_t Sm2::PriGet(void* h, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2PriGet, h, buffer, size); }
intptr_t Sm2::PriGet2(void* h, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2PriGet2, h, buffer, size); }
void* Sm2::CreatePub(const char* text) { TAVRO_SM2_FORWARD(Sm2CreatePub, text); }
void* Sm2::CreatePub2(const char* hexKey) { TAVRO_SM2_FORWARD(Sm2CreatePub2, hexKey); }
void* Sm2::CreatePubWithPri(void* key) { TAVRO_SM2_FORWARD(Sm2CreatePubWithPri, key); }
intptr_t Sm2::PubGet(void* h, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2PubGet, h, buffer, size); }
intptr_t Sm2::PubGet2(void* h, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2PubGet2, h, buffer, size); }
void* Sm2::CreateDigest(const char* hexDigest) { TAVRO_SM2_FORWARD(Sm2CreateDigest, hexDigest); }
intptr_t Sm2::DigestBeginWithPublic(void* digest, void* key) { TAVRO_SM2_FORWARD(Sm2DigestBeginWithPublic, digest, key); }
intptr_t Sm2::DigestBeginWithPrivate(void* digest, void* key) { TAVRO_SM2_FORWARD(Sm2DigestBeginWithPrivate, digest, key); }
intptr_t Sm2::DigestInput(void* digest, const void* data, int size) { TAVRO_SM2_FORWARD(Sm2DigestInput, digest, data, size); }
intptr_t Sm2::DigestEnd(void* digest) { TAVRO_SM2_FORWARD(Sm2DigestEnd, digest); }
intptr_t Sm2::DigestGet(void* digest, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2DigestGet, digest, buffer, size); }
void* Sm2::CreateSig(const void* data, int size) { TAVRO_SM2_FORWARD(Sm2CreateSig, data, size); }
void* Sm2::CreateSig2(const char* hexSignature) { TAVRO_SM2_FORWARD(Sm2CreateSig2, hexSignature); }
intptr_t Sm2::SigGet(void* signature, void* buffer, int size) { TAVRO_SM2_FORWARD(Sm2SigGet, signature, buffer, size); }
intptr_t Sm2::SigGet2(void* signature, char* buffer, int size) { TAVRO_SM2_FORWARD(Sm2SigGet2, signature, buffer, size); }
intptr_t Sm2::GenKey(char* privateKey, char* publicKey, int size) { TAVRO_SM2_FORWARD(Sm2GenKey, privateKey, publicKey, size); }
intptr_t Sm2::Sign(void* key, void* digest, void* signature, int flags) { TAVRO_SM2_FORWARD(Sm2Sign, key, digest, signature, flags); }
int Sm2::Verify(void* key, void* digest, void* signature) { TAVRO_SM2_FORWARD(Sm2Verify, key, digest, signature); }
intptr_t Sm2::Close(void* h) { TAVRO_SM2_FORWARD(Sm2Close, h); }
intptr_t Sm2::VerifyEx(const char* hexKey, const char* hexDigest, const char* hexSignature,
                       const void* data, int size)
{
    TAVRO_SM2_FORWARD(Sm2VerifyEx, hexKey, hexDigest, hexSignature, data, size);
}

#undef TAVRO_SM2_FORWARD

} // namespace ofd

bool SM2Verify(const QByteArray& digest, const QByteArray& signature, const QByteArray& key)
{
    // toHex gives lower-case digits; constData is terminated by a zero byte.
    const QByteArray hexKey = key.toHex();
    // Each hex text is twice its byte length: a 64-octet signature gives 128 characters, a
    // 65-octet key 130.
    const QByteArray hexSignature = signature.toHex();
    const QByteArray hexDigest = digest.toHex();
    void* keyHandle = sm2.CreatePub2(hexKey.constData());
    void* signatureHandle = sm2.CreateSig2(hexSignature.constData());
    void* digestHandle = sm2.CreateDigest(hexDigest.constData());
    bool valid = false;
    // Verification runs only when all three handles were made, so a missing library or an input
    // the library rejects leaves the result false.
    if (keyHandle && signatureHandle && digestHandle)
        valid = sm2.Verify(keyHandle, digestHandle, signatureHandle) != 0;
    // The three handles are closed on every path, whether or not verification ran or succeeded.
    sm2.Close(keyHandle);
    sm2.Close(signatureHandle);
    sm2.Close(digestHandle);
    return valid;
}
