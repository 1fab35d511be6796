#ifndef SM3_H
#define SM3_H

#include <QByteArray>

#include <stdint.h>

// SM3 (GB/T 32905) with a plain C interface. The names, the argument forms and
// the context layout are shared with the SM2 library when it is linked at load
// time, so they must not change. Lengths of 0 or below add nothing.
extern "C" {

typedef struct
{
    uint32_t total[2];        // bytes absorbed: [0] modulo 2^32, [1] the carries
    uint32_t state[8];        // chaining value
    unsigned char buffer[64]; // pending partial block
    unsigned char ipad[64];   // HMAC inner pad
    unsigned char opad[64];   // HMAC outer pad
} sm3_context;

void sm3_starts(sm3_context* ctx);
void sm3_update(sm3_context* ctx, const unsigned char* input, int ilen);
// Writes the digest; the context must be started again before reuse.
void sm3_finish(sm3_context* ctx, unsigned char output[32]);
void sm3(const unsigned char* input, int ilen, unsigned char output[32]);
// 0 success, 1 the file cannot be opened (output untouched), 2 a read error.
int sm3_file(const char* path, unsigned char output[32]);

// HMAC (RFC 2104) over SM3.
void sm3_hmac_starts(sm3_context* ctx, const unsigned char* key, int keylen);
void sm3_hmac_update(sm3_context* ctx, const unsigned char* input, int ilen);
void sm3_hmac_finish(sm3_context* ctx, unsigned char output[32]);
void sm3_hmac(const unsigned char* key, int keylen, const unsigned char* input, int ilen,
              unsigned char output[32]);
}

// The 32-byte SM3 digest of data.
QByteArray sm3_digest(const QByteArray& data);

// The SM2 message digest e = SM3(ZA || message) of GB/T 32918 with the default
// user identity "1234567812345678"; key is the signer's public key, 04 || x || y
// or x || y (its last 64 octets are used).
QByteArray sm3_OFD(const QByteArray& key, const QByteArray& message);

#endif // SM3_H
