/* libsm2 over OpenSSL 3. See sm2.h for the interface. */
#include "sm2.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdlib.h>
#include <string.h>

/* Every handle starts with its kind, so Sm2Close frees the right thing and
 * Sm2Verify refuses a handle of the wrong kind. */
enum {
    /* Distinct tags checked on every use; a handle whose first field holds none of them is treated
       as foreign. */
    KIND_PUBLIC_KEY = 0x534d3250, /* "SM2P" */
    KIND_SIGNATURE = 0x534d3253,  /* "SM2S" */
    KIND_DIGEST = 0x534d3244      /* "SM2D" */
};

/* One layout serves all three kinds: only public keys use key, while signatures and digests use
   bytes and length. calloc leaves the unused fields zero, so Sm2Close can pass key to
   EVP_PKEY_free for any kind. */
typedef struct {
    unsigned int kind;
    EVP_PKEY* key;           /* public key handles */
    unsigned char bytes[64]; /* signature r || s, or the 32-octet digest */
    size_t length;
} Sm2Handle;

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* Decodes up to `capacity` octets; -1 for an empty or odd-length text, one
 * that is too long, or one with other characters. */
static int decodeHex(const char* text, unsigned char* out, size_t capacity)
{
    if (!text)
        return -1;
    /* Scanning at most one character beyond the capacity shows a text that is too long without
       reading further. For capacity 32, a 66-digit text stops the scan at 65, which is odd and is
       refused. */
    size_t digits = strnlen(text, capacity * 2 + 1);
    if (digits == 0 || digits % 2 != 0 || digits > capacity * 2)
        return -1;
    /* Each pair is read high nibble first, so "1f" becomes 0x1F; any non-hex character fails the
       whole text, and out may already be partly written. */
    for (size_t i = 0; i < digits / 2; ++i) {
        int hi = hexValue(text[2 * i]);
        int lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return -1;
        out[i] = (unsigned char)(hi << 4 | lo);
    }
    return (int)(digits / 2);
}

static Sm2Handle* newHandle(unsigned int kind)
{
    Sm2Handle* handle = (Sm2Handle*)calloc(1, sizeof(Sm2Handle));
    if (handle)
        handle->kind = kind;
    return handle;
}

/* A key of type SM2 (not "EC" on the SM2 curve, which OpenSSL would use for
 * ECDSA), checked to be a point of the curve's prime-order group. */
static EVP_PKEY* publicKeyFromPoint(unsigned char* point, size_t length)
{
    EVP_PKEY* key = NULL;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(NULL, "SM2", NULL);
    if (!ctx)
        return NULL;
    char group[] = "SM2";
    OSSL_PARAM params[3];
    /* A length of 0 lets OpenSSL take the length from the terminator; the array is not const
       because the constructor takes a plain char pointer. */
    params[0] = OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0);
    params[1] = OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point, length);
    params[2] = OSSL_PARAM_construct_end();
    if (EVP_PKEY_fromdata_init(ctx) <= 0
        || EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) <= 0) {
        EVP_PKEY_CTX_free(ctx);
        return NULL;
    }
    EVP_PKEY_CTX_free(ctx);

    /* Importing the octets alone does not establish that the point is usable, so the key is
       checked separately and freed if the check fails. */
    EVP_PKEY_CTX* check = EVP_PKEY_CTX_new_from_pkey(NULL, key, NULL);
    int sound = check && EVP_PKEY_public_check(check) == 1;
    EVP_PKEY_CTX_free(check);
    if (!sound) {
        EVP_PKEY_free(key);
        return NULL;
    }
    return key;
}

void* Sm2CreatePub2(const char* hexKey)
{
    unsigned char point[65];
    int length = decodeHex(hexKey, point, sizeof(point));
    /* A 128-digit key is x || y. It is shifted one octet to the right, with memmove because the
       ranges overlap, and given the 0x04 prefix of an uncompressed point, so both accepted forms
       reach the check as 65 octets. */
    if (length == 64) {
        memmove(point + 1, point, 64);
        point[0] = 0x04;
        length = 65;
    }
    /* A 65-octet text with any other prefix, such as a compressed point, is refused. */
    if (length != 65 || point[0] != 0x04)
        return NULL;
    EVP_PKEY* key = publicKeyFromPoint(point, 65);
    if (!key)
        return NULL;
    Sm2Handle* handle = newHandle(KIND_PUBLIC_KEY);
    if (!handle) {
        EVP_PKEY_free(key);
        return NULL;
    }
    handle->key = key;
    return handle;
}

static void* createBytes(const char* hex, unsigned int kind, int expected)
{
    unsigned char bytes[64];
    /* Only the exact length is accepted: a 62-digit digest decodes to 31 octets and fails just as
       a malformed text does. */
    if (decodeHex(hex, bytes, sizeof(bytes)) != expected)
        return NULL;
    Sm2Handle* handle = newHandle(kind);
    if (!handle)
        return NULL;
    memcpy(handle->bytes, bytes, (size_t)expected);
    handle->length = (size_t)expected;
    return handle;
}

void* Sm2CreateSig2(const char* hexSignature)
{
    return createBytes(hexSignature, KIND_SIGNATURE, 64);
}

void* Sm2CreateDigest(const char* hexDigest)
{
    return createBytes(hexDigest, KIND_DIGEST, 32);
}

/* OpenSSL verifies SM2 signatures in their DER form. */
static int signatureToDer(const Sm2Handle* signature, unsigned char** der)
{
    ECDSA_SIG* sig = ECDSA_SIG_new();
    /* r and s are the two 32-octet big-endian halves of the raw signature. */
    BIGNUM* r = BN_bin2bn(signature->bytes, 32, NULL);
    BIGNUM* s = BN_bin2bn(signature->bytes + 32, 32, NULL);
    int length = -1;
    if (sig && r && s && ECDSA_SIG_set0(sig, r, s) == 1) {
        /* On success ECDSA_SIG_set0 takes over r and s, so clearing the locals keeps the frees
           below from releasing them twice; on failure the frees below release them. */
        r = s = NULL; /* now owned by sig */
        *der = NULL;
        /* With *der null, i2d_ECDSA_SIG allocates the buffer, which the caller releases with
           OPENSSL_free; a negative length marks failure. */
        length = i2d_ECDSA_SIG(sig, der);
    }
    BN_free(r);
    BN_free(s);
    ECDSA_SIG_free(sig);
    return length;
}

int Sm2Verify(void* publicKey, void* digest, void* signature)
{
    const Sm2Handle* key = (const Sm2Handle*)publicKey;
    const Sm2Handle* e = (const Sm2Handle*)digest;
    const Sm2Handle* sig = (const Sm2Handle*)signature;
    if (!key || !e || !sig || key->kind != KIND_PUBLIC_KEY || e->kind != KIND_DIGEST
        || sig->kind != KIND_SIGNATURE)
        return 0;

    unsigned char* der = NULL;
    int derLength = signatureToDer(sig, &der);
    if (derLength <= 0)
        return 0;

    int valid = 0;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(NULL, key->key, NULL);
    if (ctx && EVP_PKEY_verify_init(ctx) > 0)
        valid = EVP_PKEY_verify(ctx, der, (size_t)derLength, e->bytes, e->length) == 1;
    EVP_PKEY_CTX_free(ctx);
    OPENSSL_free(der);
    return valid;
}

intptr_t Sm2Close(void* handle)
{
    Sm2Handle* h = (Sm2Handle*)handle;
    if (!h)
        return 0;
    /* Anything newHandle did not tag is returned untouched and is not freed. */
    if (h->kind != KIND_PUBLIC_KEY && h->kind != KIND_SIGNATURE && h->kind != KIND_DIGEST)
        return 0; /* not ours: leave it alone rather than free a stranger */
    EVP_PKEY_free(h->key);
    /* The handle is wiped before release, which clears its kind and any signature or digest
       octets. */
    memset(h, 0, sizeof(*h));
    free(h);
    return 0;
}

/* ---- entries that report failure */

void* Sm2CreatePri(const char* text) { return NULL; }
/* These entries ignore their arguments and return NULL or 0, so every key creation, digest, export
   or signing call through them fails. */
void* Sm2CreatePri2(const char* hexKey) { return NULL; }
intptr_t Sm2PriGet(void* handle, char* buffer, int size) { return 0; }
intptr_t Sm2PriGet2(void* handle, char* buffer, int size) { return 0; }
void* Sm2CreatePub(const char* text) { return NULL; }
void* Sm2CreatePubWithPri(void* privateKey) { return NULL; }
intptr_t Sm2PubGet(void* handle, char* buffer, int size) { return 0; }
intptr_t Sm2PubGet2(void* handle, char* buffer, int size) { return 0; }
intptr_t Sm2DigestBeginWithPublic(void* digest, void* publicKey) { return 0; }
intptr_t Sm2DigestBeginWithPrivate(void* digest, void* privateKey) { return 0; }
intptr_t Sm2DigestInput(void* digest, const void* data, int size) { return 0; }
intptr_t Sm2DigestEnd(void* digest) { return 0; }
intptr_t Sm2DigestGet(void* digest, char* buffer, int size) { return 0; }
void* Sm2CreateSig(const void* data, int size) { return NULL; }
intptr_t Sm2SigGet(void* signature, void* buffer, int size) { return 0; }
intptr_t Sm2SigGet2(void* signature, char* buffer, int size) { return 0; }
intptr_t Sm2GenKey(char* privateKey, char* publicKey, int size) { return 0; }
intptr_t Sm2Sign(void* privateKey, void* digest, void* signature, int flags) { return 0; }
/* Returns 0 without reading its inputs, so verification has to go through the handle entries
   above. */
intptr_t Sm2VerifyEx(const char* hexKey, const char* hexDigest, const char* hexSignature,
                     const void* data, int size)
{
    return 0;
}
