/* liboes: a seal provider with the OES interface the program loads from
 * $OESV2_HOME/KingGrid/liboes.so, written for tests, benchmarks and
 * demonstrations. It signs with SM2 over OpenSSL 3.
 *
 * What it offers comes from a configuration file named by the environment
 * variable TAVRO_OES_CONFIG, which tavro-make-oes writes together with the
 * keys, certificates and seals it names (see oesstandinmaker.h).
 *
 * Every entry returns 0 on success or one of the OES_ERR_ codes below, whose
 * text OES_GetErrMessage gives. Texts and byte strings go in as (pointer,
 * length). A result of variable length is asked for twice: first with a null
 * buffer, when the entry only writes the length it needs into *length; then
 * with a buffer of at least that many octets, when it writes the result and
 * its length. A buffer that is too small gives OES_ERR_BUFFER_TOO_SMALL.
 */
#ifndef TAVRO_LIBOES_H
#define TAVRO_LIBOES_H

#if defined(OES_BUILDING_LIBRARY)
#define OES_API __attribute__((visibility("default")))
#else
#define OES_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OES_ERR_CONFIG = 0x0A000001,           /* no or unreadable configuration */
    OES_ERR_PARAMETER = 0x0A000002,        /* a missing or malformed argument */
    OES_ERR_BUFFER_TOO_SMALL = 0x0A000003, /* the second call's buffer */
    OES_ERR_NO_SEAL = 0x0A000004,          /* no seal of that id */
    OES_ERR_PIN = 0x0A000005,              /* wrong PIN: logged out */
    OES_ERR_NOT_LOGGED_IN = 0x0A000006,
    OES_ERR_KEY = 0x0A000007,              /* the signer key or certificate */
    OES_ERR_SIGN = 0x0A000008,             /* signing failed */
    OES_ERR_VERIFY = 0x0A000009,           /* the signed value does not verify */
    OES_ERR_REFUSED = 0x0A00000A           /* the configuration refuses to sign */
};

/* Name, company, version and extra text of the provider (UTF-8). */
OES_API int OES_GetProviderInfo(unsigned char* name, int* nameLength, unsigned char* company,
                                int* companyLength, unsigned char* version, int* versionLength,
                                unsigned char* extend, int* extendLength);
/* The seals: UTF-8 strings each ended by a zero octet, in pairs of id and
 * name. */
OES_API int OES_GetSealList(unsigned char* list, int* listLength);
/* The seal structure (SESeal, DER) of one seal. */
OES_API int OES_GetSeal(const unsigned char* sealId, int sealIdLength, unsigned char* seal,
                        int* sealLength);
/* The signing time as "yyyy-MM-dd hh:mm:ss" in UTC. */
OES_API int OES_GetSignDateTime(unsigned char* text, int* textLength);
/* The signature method: the object identifier of SM2 with SM3. */
OES_API int OES_GetSignMethod(unsigned char* text, int* textLength);
/* Checks the PIN; signing needs a successful login, a wrong PIN logs out. */
OES_API int OES_Login(const unsigned char* pin, int pinLength);
/* A signed value (SES_Signature, DER) of the seal's standard over digest,
 * the SM3 digest of the document part named by docProperty. */
OES_API int OES_Sign(const unsigned char* sealId, int sealIdLength, const unsigned char* docProperty,
                     int docPropertyLength, const unsigned char* digest, int digestLength,
                     const unsigned char* signMethod, int signMethodLength,
                     const unsigned char* signDateTime, int signDateTimeLength,
                     unsigned char* signedValue, int* signedValueLength);
/* 0 when signedValue carries digest as its data hash and its signature
 * holds under the certificate it carries. Needs no login. */
OES_API int OES_Verify(const unsigned char* seal, int sealLength, const unsigned char* docProperty,
                       int docPropertyLength, const unsigned char* digest, int digestLength,
                       const unsigned char* signMethod, int signMethodLength,
                       const unsigned char* signDateTime, int signDateTimeLength,
                       const unsigned char* signedValue, int signedValueLength, int online);
/* The UTF-8 text of a code. */
OES_API int OES_GetErrMessage(int code, unsigned char* message, int* messageLength);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_LIBOES_H */
