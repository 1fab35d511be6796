/*
 * Computes SM3 digests as a stream. sm3_starts resets a context. sm3_update adds bytes, holding a
 * partial block in the context's buffer and compressing each full 64-byte block with sm3_process.
 * sm3_finish pads, appends the bit length and writes the chaining value as 32 big-endian bytes.
 * The one-shot sm3, sm3_file and the HMAC functions are all built from these three calls, with
 * HMAC keeping its pads in the same context between start and finish. The Qt helpers wrap sm3 for
 * byte arrays and build the SM2 message digest from the ZA prefix.
 */
#include "sm3.h"

#include <stdio.h>
#include <string.h>

namespace {

// The first padding byte is 0x80 and the other 63 are zero; sm3_finish takes between 1 and 64 of
// them.
const unsigned char sm3_padding[64] = {0x80};

inline uint32_t rotl(uint32_t x, int n)
{
    // Masking keeps the shift within 0-31, so rotl(t, j) with j = 40 rotates by 8. A count of 0 is
    // handled apart because shifting a 32-bit value by 32 is undefined.
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

inline uint32_t p0(uint32_t x)
{
    return x ^ rotl(x, 9) ^ rotl(x, 17);
}

inline uint32_t p1(uint32_t x)
{
    return x ^ rotl(x, 15) ^ rotl(x, 23);
}

inline uint32_t loadBigEndian(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void storeBigEndian(uint32_t value, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

// Compresses one 64-byte block into ctx->state. The block is expanded into 68 words w and 64 words
// w1[j] = w[j] ^ w[j + 4]. Sixty-four rounds then run on copies of the state, and the state is
// XORed with their result at the end.
void sm3_process(sm3_context* ctx, const unsigned char block[64])
{
    uint32_t w[68];
    uint32_t w1[64];
    for (int j = 0; j < 16; ++j)
        w[j] = loadBigEndian(block + 4 * j);
    for (int j = 16; j < 68; ++j)
        w[j] = p1(w[j - 16] ^ w[j - 9] ^ rotl(w[j - 3], 15)) ^ rotl(w[j - 13], 7) ^ w[j - 6];
    for (int j = 0; j < 64; ++j)
        w1[j] = w[j] ^ w[j + 4];

    uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
    uint32_t e = ctx->state[4], f = ctx->state[5], g = ctx->state[6], h = ctx->state[7];
    for (int j = 0; j < 64; ++j) {
        // The round constant and both boolean functions change at round 16: rounds 0-15 XOR three
        // words, later rounds use majority (ff) and choice (gg).
        const uint32_t t = j < 16 ? 0x79CC4519u : 0x7A879D8Au;
        const uint32_t ss1 = rotl(rotl(a, 12) + e + rotl(t, j), 7);
        const uint32_t ss2 = ss1 ^ rotl(a, 12);
        const uint32_t ff = j < 16 ? (a ^ b ^ c) : ((a & b) | (a & c) | (b & c));
        const uint32_t gg = j < 16 ? (e ^ f ^ g) : ((e & f) | (~e & g));
        const uint32_t tt1 = ff + d + ss2 + w1[j];
        const uint32_t tt2 = gg + h + ss1 + w[j];
        d = c;
        c = rotl(b, 9);
        b = a;
        a = tt1;
        h = g;
        g = rotl(f, 19);
        f = e;
        e = p0(tt2);
    }
    ctx->state[0] ^= a;
    ctx->state[1] ^= b;
    ctx->state[2] ^= c;
    ctx->state[3] ^= d;
    ctx->state[4] ^= e;
    ctx->state[5] ^= f;
    ctx->state[6] ^= g;
    ctx->state[7] ^= h;
}

} // namespace

extern "C" {

// Zeroes the byte count and loads the chaining value; buffer, ipad and opad are left as they are.
void sm3_starts(sm3_context* ctx)
{
    ctx->total[0] = 0;
    ctx->total[1] = 0;
    ctx->state[0] = 0x7380166F;
    ctx->state[1] = 0x4914B2B9;
    ctx->state[2] = 0x172442D7;
    ctx->state[3] = 0xDA8A0600;
    ctx->state[4] = 0xA96F30BC;
    ctx->state[5] = 0x163138AA;
    ctx->state[6] = 0xE38DEE4D;
    ctx->state[7] = 0xB0FB0E4E;
}

void sm3_update(sm3_context* ctx, const unsigned char* input, int ilen)
{
    // A zero or negative length returns before the byte count changes.
    if (ilen <= 0)
        return;
    size_t length = size_t(ilen);
    // left is the number of bytes already waiting in buffer (the count modulo 64), and fill is how
    // many would complete that block. With 60 waiting and 10 new bytes, 4 complete the block, it
    // is compressed, and the other 6 start a fresh buffer.
    const size_t left = ctx->total[0] & 0x3F;
    const size_t fill = 64 - left;

    // The count spans two words: when the low word wraps, its new value is smaller than what was
    // added, and one is carried into the high word.
    ctx->total[0] += uint32_t(length);
    if (ctx->total[0] < uint32_t(length))
        ctx->total[1]++;

    if (left && length >= fill) {
        memcpy(ctx->buffer + left, input, fill);
        sm3_process(ctx, ctx->buffer);
        input += fill;
        length -= fill;
    } else if (left) {
        memcpy(ctx->buffer + left, input, length);
        return;
    }
    // Whole blocks straight from the caller's buffer.
    while (length >= 64) {
        sm3_process(ctx, input);
        input += 64;
        length -= 64;
    }
    // The remainder is under 64 bytes and goes to the start of buffer, because any pending block
    // was consumed above.
    if (length > 0)
        memcpy(ctx->buffer, input, length);
}

void sm3_finish(sm3_context* ctx, unsigned char output[32])
{
    // The bit length is read before padding, since the padding's own update calls raise the count.
    // It is the byte count times 8 across two words, with the top three bits of the low word
    // moving into the high word.
    const uint32_t high = (ctx->total[0] >> 29) | (ctx->total[1] << 3);
    const uint32_t low = ctx->total[0] << 3;
    unsigned char length[8];
    storeBigEndian(high, length);
    storeBigEndian(low, length + 4);

    const uint32_t last = ctx->total[0] & 0x3F;
    // Padding brings the length to 56 modulo 64 so the 8 length bytes end a block. After 3 bytes
    // it is 53 (3 + 53 + 8 = 64); after 60 bytes it is 60 (60 + 60 + 8 = 128). It ranges from 1 to
    // 64 bytes, within the table.
    const int padding = last < 56 ? int(56 - last) : int(120 - last);
    sm3_update(ctx, sm3_padding, padding);
    sm3_update(ctx, length, 8);
    for (int i = 0; i < 8; ++i)
        storeBigEndian(ctx->state[i], output + 4 * i);
}

void sm3(const unsigned char* input, int ilen, unsigned char output[32])
{
    sm3_context ctx;
    // Zeroing first gives the unused pads defined contents; the zeroing after finish removes the
    // state and buffered input from the stack.
    memset(&ctx, 0, sizeof(ctx));
    sm3_starts(&ctx);
    sm3_update(&ctx, input, ilen);
    sm3_finish(&ctx, output);
    memset(&ctx, 0, sizeof(ctx));
}

int sm3_file(const char* path, unsigned char output[32])
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 1;
    sm3_context ctx;
    sm3_starts(&ctx);
    unsigned char piece[1024];
    size_t n;
    // A read of 0 ends the loop both at end of file and on an error; ferror then tells the two
    // apart.
    while ((n = fread(piece, 1, sizeof(piece), file)) > 0)
        sm3_update(&ctx, piece, int(n));
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        memset(&ctx, 0, sizeof(ctx));
        return 2;
    }
    sm3_finish(&ctx, output);
    memset(&ctx, 0, sizeof(ctx));
    return 0;
}

void sm3_hmac_starts(sm3_context* ctx, const unsigned char* key, int keylen)
{
    unsigned char shortKey[32];
    // A key longer than the 64-byte block is replaced by its 32-byte digest. A shorter key is used
    // as is, its missing bytes acting as zeros because only keylen pad bytes are XORed; a length
    // of 0 or less mixes in no key at all.
    if (keylen > 64) {
        sm3(key, keylen, shortKey);
        key = shortKey;
        keylen = 32;
    }
    memset(ctx->ipad, 0x36, 64);
    memset(ctx->opad, 0x5C, 64);
    for (int i = 0; i < keylen; ++i) {
        ctx->ipad[i] ^= key[i];
        ctx->opad[i] ^= key[i];
    }
    // The inner hash starts with the key-mixed ipad. opad stays in the context for
    // sm3_hmac_finish, so the same context must be used from start to finish.
    sm3_starts(ctx);
    sm3_update(ctx, ctx->ipad, 64);
    memset(shortKey, 0, sizeof(shortKey));
}

void sm3_hmac_update(sm3_context* ctx, const unsigned char* input, int ilen)
{
    sm3_update(ctx, input, ilen);
}

void sm3_hmac_finish(sm3_context* ctx, unsigned char output[32])
{
    unsigned char inner[32];
    // Finishing gives the inner digest; the context is then restarted for the outer hash over opad
    // followed by that digest.
    sm3_finish(ctx, inner);
    sm3_starts(ctx);
    sm3_update(ctx, ctx->opad, 64);
    sm3_update(ctx, inner, 32);
    sm3_finish(ctx, output);
    memset(inner, 0, sizeof(inner));
}

void sm3_hmac(const unsigned char* key, int keylen, const unsigned char* input, int ilen,
              unsigned char output[32])
{
    sm3_context ctx;
    sm3_hmac_starts(&ctx, key, keylen);
    sm3_hmac_update(&ctx, input, ilen);
    sm3_hmac_finish(&ctx, output);
    memset(&ctx, 0, sizeof(ctx));
}

} // extern "C"

QByteArray sm3_digest(const QByteArray& data)
{
    QByteArray digest(32, '\0');
    sm3(reinterpret_cast<const unsigned char*>(data.constData()), data.size(),
        reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

QByteArray sm3_OFD(const QByteArray& key, const QByteArray& message)
{
    // ZA = SM3(ENTL || ID || a || b || xG || yG || xA || yA) for the curve of
    // GB/T 32918.5 and the default identity of GM/T 0009.
    static const QByteArray prefix = QByteArray::fromHex(
        "0080"
        "31323334353637383132333435363738"
        "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00000000FFFFFFFFFFFFFFFC"
        "28E9FA9E9D9F5E344D5A9E4BCF6509A7F39789F515AB8F92DDBCBD414D940E93"
        "32C4AE2C1F1981195F9904466A39C9948FE30BBFF2660BE1715A4589334C74C7"
        "BC3736A2F4F6779C59BDCEE36B692153D0A9877CC62A474002DF32E52139F0A0");
    // right(64) takes the last 64 octets: x || y from a 65-octet 04 || x || y key, or the whole
    // key when it is 64 octets or shorter. The prefix is static and is built on the first call
    // only.
    const QByteArray za = sm3_digest(prefix + key.right(64));
    // e is SM3 over ZA followed by the message, fed as two updates so the two never need to be
    // joined.
    sm3_context ctx;
    sm3_starts(&ctx);
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>(za.constData()), za.size());
    sm3_update(&ctx, reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    QByteArray digest(32, '\0');
    sm3_finish(&ctx, reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}
