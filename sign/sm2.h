#ifndef SM2_H
#define SM2_H

#include <QByteArray>

#include <stdint.h>

namespace ofd {

// The binding to the SM2 library "libsm2.so", opened with dlopen on first use
// through the loader's ordinary search path. Every method forwards to the
// library entry of the same name with the prefix "Sm2"; while the library or
// the entry is missing it returns 0 (null) without calling anything, and the
// next call tries to load again.
class Sm2
{
public:
    Sm2();
    virtual ~Sm2();

    bool loadDll() { return z_load(); }
    bool z_load();
    void unLoadDll();

    void* CreatePri(const char* text);
    void* CreatePri2(const char* text);
    intptr_t PriGet(void* handle, char* buffer, int size);
    intptr_t PriGet2(void* handle, char* buffer, int size);
    void* CreatePub(const char* text);
    void* CreatePub2(const char* hexKey);
    void* CreatePubWithPri(void* privateHandle);
    intptr_t PubGet(void* handle, char* buffer, int size);
    intptr_t PubGet2(void* handle, char* buffer, int size);
    void* CreateDigest(const char* hexDigest);
    intptr_t DigestBeginWithPublic(void* digest, void* key);
    intptr_t DigestBeginWithPrivate(void* digest, void* key);
    intptr_t DigestInput(void* digest, const void* data, int size);
    intptr_t DigestEnd(void* digest);
    intptr_t DigestGet(void* digest, char* buffer, int size);
    void* CreateSig(const void* data, int size);
    void* CreateSig2(const char* hexSignature);
    intptr_t SigGet(void* signature, void* buffer, int size);
    intptr_t SigGet2(void* signature, char* buffer, int size);
    intptr_t GenKey(char* privateKey, char* publicKey, int size);
    intptr_t Sign(void* privateKey, void* digest, void* signature, int flags);
    int Verify(void* publicKey, void* digest, void* signature);
    intptr_t Close(void* handle);
    intptr_t VerifyEx(const char* hexKey, const char* hexDigest, const char* hexSignature,
                      const void* data, int size);

private:
    typedef void* (*FnCreateText)(const char*);
    typedef intptr_t (*FnGet)(void*, char*, int);
    typedef void* (*FnCreateWith)(void*);
    typedef intptr_t (*FnPair)(void*, void*);
    typedef intptr_t (*FnInput)(void*, const void*, int);
    typedef intptr_t (*FnOne)(void*);
    typedef void* (*FnCreateData)(const void*, int);
    typedef intptr_t (*FnSigGet)(void*, void*, int);
    typedef intptr_t (*FnGenKey)(char*, char*, int);
    typedef intptr_t (*FnSign)(void*, void*, void*, int);
    typedef int (*FnVerify)(void*, void*, void*);
    typedef intptr_t (*FnVerifyEx)(const char*, const char*, const char*, const void*, int);

    void clearEntries();

    void* handle = nullptr;
    FnCreateText pSm2CreatePri = nullptr;
    FnCreateText pSm2CreatePri2 = nullptr;
    FnGet pSm2PriGet = nullptr;
    FnGet pSm2PriGet2 = nullptr;
    FnCreateText pSm2CreatePub = nullptr;
    FnCreateText pSm2CreatePub2 = nullptr;
    FnCreateWith pSm2CreatePubWithPri = nullptr;
    FnGet pSm2PubGet = nullptr;
    FnGet pSm2PubGet2 = nullptr;
    FnCreateText pSm2CreateDigest = nullptr;
    FnPair pSm2DigestBeginWithPublic = nullptr;
    FnPair pSm2DigestBeginWithPrivate = nullptr;
    FnInput pSm2DigestInput = nullptr;
    FnOne pSm2DigestEnd = nullptr;
    FnGet pSm2DigestGet = nullptr;
    FnCreateData pSm2CreateSig = nullptr;
    FnCreateText pSm2CreateSig2 = nullptr;
    FnSigGet pSm2SigGet = nullptr;
    FnGet pSm2SigGet2 = nullptr;
    FnGenKey pSm2GenKey = nullptr;
    FnSign pSm2Sign = nullptr;
    FnVerify pSm2Verify = nullptr;
    FnOne pSm2Close = nullptr;
    FnVerifyEx pSm2VerifyEx = nullptr;

    Sm2(const Sm2&) = delete;
    Sm2& operator=(const Sm2&) = delete;
};

} // namespace ofd

// The one binding of the process.
extern ofd::Sm2 sm2;

// True when signature (r || s, 64 octets) is a valid SM2 signature of the
// message digest e (32 octets) under key (the signer's public key, normally
// 04 || x || y). False without the library or for anything it rejects.
bool SM2Verify(const QByteArray& digest, const QByteArray& signature, const QByteArray& key);

#endif // SM2_H
