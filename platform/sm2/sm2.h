/* libsm2: SM2 signature verification (GB/T 32918.2) with a plain C interface.
 *
 * Texts are hexadecimal digits (lower case as the program writes them; upper
 * case is accepted too), terminated by a zero byte. Handles are opaque; every
 * handle the library returns is released with Sm2Close, which also accepts
 * NULL.
 *
 * The entries that verify signatures are Sm2CreatePub2, Sm2CreateSig2,
 * Sm2CreateDigest, Sm2Verify and Sm2Close. The other entries exist so that a
 * caller resolving the whole interface finds every name; they create,
 * compute and sign nothing and report failure (NULL or 0).
 */
#ifndef TAVRO_LIBSM2_H
#define TAVRO_LIBSM2_H

#include <stdint.h>

#if defined(SM2_BUILDING_LIBRARY)
#define SM2_API __attribute__((visibility("default")))
#else
#define SM2_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Public key 04 || x || y (130 digits) or x || y (128 digits); NULL when the
 * text is not a point of the SM2 curve. */
SM2_API void* Sm2CreatePub2(const char* hexKey);
/* Signature r || s (128 digits); NULL for any other length. */
SM2_API void* Sm2CreateSig2(const char* hexSignature);
/* The 32-octet message digest e = SM3(Z || M) (64 digits), used as it is:
 * the library does not hash it again. */
SM2_API void* Sm2CreateDigest(const char* hexDigest);
/* Non-zero when signature is a valid SM2 signature of digest under key. */
SM2_API int Sm2Verify(void* publicKey, void* digest, void* signature);
/* Releases a handle; NULL does nothing. Returns 0. */
SM2_API intptr_t Sm2Close(void* handle);

/* Entries that report failure. */
SM2_API void* Sm2CreatePri(const char* text);
SM2_API void* Sm2CreatePri2(const char* hexKey);
SM2_API intptr_t Sm2PriGet(void* handle, char* buffer, int size);
SM2_API intptr_t Sm2PriGet2(void* handle, char* buffer, int size);
SM2_API void* Sm2CreatePub(const char* text);
SM2_API void* Sm2CreatePubWithPri(void* privateKey);
SM2_API intptr_t Sm2PubGet(void* handle, char* buffer, int size);
SM2_API intptr_t Sm2PubGet2(void* handle, char* buffer, int size);
SM2_API intptr_t Sm2DigestBeginWithPublic(void* digest, void* publicKey);
SM2_API intptr_t Sm2DigestBeginWithPrivate(void* digest, void* privateKey);
SM2_API intptr_t Sm2DigestInput(void* digest, const void* data, int size);
SM2_API intptr_t Sm2DigestEnd(void* digest);
SM2_API intptr_t Sm2DigestGet(void* digest, char* buffer, int size);
SM2_API void* Sm2CreateSig(const void* data, int size);
SM2_API intptr_t Sm2SigGet(void* signature, void* buffer, int size);
SM2_API intptr_t Sm2SigGet2(void* signature, char* buffer, int size);
SM2_API intptr_t Sm2GenKey(char* privateKey, char* publicKey, int size);
SM2_API intptr_t Sm2Sign(void* privateKey, void* digest, void* signature, int flags);
SM2_API intptr_t Sm2VerifyEx(const char* hexKey, const char* hexDigest, const char* hexSignature,
                             const void* data, int size);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_LIBSM2_H */
