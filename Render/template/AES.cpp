/*
 * Encrypts and decrypts 16-byte blocks with AES-128, working on bytes with tables computed at
 * first use. KeyExpansion has to fill the round keys before Cipher or InvCipher can run; the ECB,
 * CBC and CTR routines wrap these two and differ in how they use the context's Iv. The PKCS#5
 * routines build their own context and return a new buffer, while the other modes change the
 * caller's buffer in place.
 */
#include "template/AES.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNb = 4; // columns of the state
constexpr int kNk = 4; // 32-bit words of the key
constexpr int kNr = 10; // rounds

// Multiplies by 2 in GF(2^8): a bit shifted out of the top is folded back with 0x1b, so 0x80 gives
// 0x1b and 0x57 gives 0xae.
uint8_t xtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication where adding is XOR: a doubles for each bit of b and is added where
// the bit is set. For 0x57 times 3 that is 0x57 ^ 0xae = 0xf9.
uint8_t gfMul(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1) {
            product ^= a;
        }
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

uint8_t rotl8(uint8_t x, int shift)
{
    return static_cast<uint8_t>((x << shift) | (x >> (8 - shift)));
}

// The S-box and its inverse, derived once from the multiplicative inverse in GF(2^8) and the affine map.
struct SBoxes {
    uint8_t forward[256];
    uint8_t inverse[256];

    SBoxes()
    {
        // Powers of the generator 3 give the logarithm table, hence the inverses.
        uint8_t exp[255];
        uint8_t log[256] = {};
        uint8_t x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = x;
            log[x] = static_cast<uint8_t>(i);
            // x ^ xtime(x) is x times 3, which visits all 255 nonzero bytes before repeating, so
            // exp and the log of every nonzero byte get filled.
            x = static_cast<uint8_t>(x ^ xtime(x));
        }
        for (int v = 0; v < 256; ++v) {
            // The inverse of 3^n is 3^(255 - n). The modulo matters for v = 1, whose log is 0:
            // index 255 would lie past the end of exp. Zero has no inverse and stands for itself,
            // so forward[0] is 0x63.
            const uint8_t inv = v == 0 ? 0 : exp[(255 - log[v]) % 255];
            const uint8_t s
                = static_cast<uint8_t>(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
            forward[v] = s;
            inverse[s] = static_cast<uint8_t>(v);
        }
    }
};

const SBoxes& sboxes()
{
    // A function-local static is built on the first call, and the language makes that
    // initialization thread-safe.
    static const SBoxes tables;
    return tables;
}

// XOR undoes itself, so both directions use this. Round 10 reads bytes 160 to 175, the last of the
// 176-byte schedule.
void addRoundKey(int round, uint8_t* state, const uint8_t* roundKey)
{
    for (int i = 0; i < 16; ++i) {
        state[i] ^= roundKey[round * kNb * 4 + i];
    }
}

void subBytes(uint8_t* state, const uint8_t* box)
{
    for (int i = 0; i < 16; ++i) {
        state[i] = box[state[i]];
    }
}

// Row r of the state (bytes r, r + 4, r + 8, r + 12) rotates left by r positions, or right when inverse.
void shiftRows(uint8_t* state, bool inverse)
{
    for (int r = 1; r < 4; ++r) {
        uint8_t row[4];
        for (int c = 0; c < 4; ++c) {
            row[c] = state[r + 4 * c];
        }
        for (int c = 0; c < 4; ++c) {
            const int from = inverse ? (c + 4 - r) % 4 : (c + r) % 4;
            state[r + 4 * c] = row[from];
        }
    }
}

void mixColumns(uint8_t* state, bool inverse)
{
    const uint8_t forward[4] = {2, 3, 1, 1};
    const uint8_t backward[4] = {14, 11, 13, 9};
    // m is the first row of the matrix and each further row is the one above rotated right by one:
    // forward, row 0 is 2 3 1 1 and row 1 is 1 2 3 1.
    const uint8_t* m = inverse ? backward : forward;
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = state + 4 * c;
        // The copy is needed because col is overwritten row by row while every row still needs all
        // four old bytes.
        const uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r) {
            col[r] = static_cast<uint8_t>(gfMul(a[0], m[(4 - r) % 4]) ^ gfMul(a[1], m[(5 - r) % 4])
                ^ gfMul(a[2], m[(6 - r) % 4]) ^ gfMul(a[3], m[(7 - r) % 4]));
        }
    }
}

void xorBlock(uint8_t* buf, const uint8_t* with)
{
    for (int i = 0; i < AES_BLOCKLEN; ++i) {
        buf[i] ^= with[i];
    }
}

} // namespace

void KeyExpansion(uint8_t* roundKey, const uint8_t* key)
{
    const uint8_t* sbox = sboxes().forward;
    memcpy(roundKey, key, kNk * 4);
    uint8_t rcon = 0x01;
    for (int i = kNk; i < kNb * (kNr + 1); ++i) {
        uint8_t temp[4];
        memcpy(temp, roundKey + (i - 1) * 4, 4);
        // Every fourth word is rotated by one byte, substituted and mixed with rcon before the XOR
        // with the word four back. This happens ten times, for i = 4 to 40, with rcon running 1,
        // 2, 4 up to 0x80, then 0x1b and 0x36.
        if (i % kNk == 0) {
            const uint8_t first = temp[0];
            temp[0] = static_cast<uint8_t>(sbox[temp[1]] ^ rcon);
            temp[1] = sbox[temp[2]];
            temp[2] = sbox[temp[3]];
            temp[3] = sbox[first];
            rcon = xtime(rcon);
        }
        for (int j = 0; j < 4; ++j) {
            roundKey[i * 4 + j] = static_cast<uint8_t>(roundKey[(i - kNk) * 4 + j] ^ temp[j]);
        }
    }
}

void Cipher(uint8_t* state, const uint8_t* roundKey)
{
    const uint8_t* sbox = sboxes().forward;
    addRoundKey(0, state, roundKey);
    for (int round = 1; round <= kNr; ++round) {
        subBytes(state, sbox);
        shiftRows(state, false);
        // The last round has no column mixing, and InvCipher relies on that when it starts with
        // the last round key alone.
        if (round != kNr) {
            mixColumns(state, false);
        }
        addRoundKey(round, state, roundKey);
    }
}

void InvCipher(uint8_t* state, const uint8_t* roundKey)
{
    const uint8_t* inverse = sboxes().inverse;
    addRoundKey(kNr, state, roundKey);
    // Takes the steps of Cipher back in reverse order. The round key must come off before the
    // columns are unmixed, and round 0 has nothing to unmix because Cipher adds that key before
    // any mixing.
    for (int round = kNr - 1; round >= 0; --round) {
        shiftRows(state, true);
        subBytes(state, inverse);
        addRoundKey(round, state, roundKey);
        if (round != 0) {
            mixColumns(state, true);
        }
    }
}

// Leaves Iv unset, so the CBC and CTR routines also need AES_ctx_set_iv, or AES_init_ctx_iv in
// place of this call.
void AES_init_ctx(AES_ctx* ctx, const uint8_t* key)
{
    KeyExpansion(ctx->RoundKey, key);
}

void AES_init_ctx_iv(AES_ctx* ctx, const uint8_t* key, const uint8_t* iv)
{
    KeyExpansion(ctx->RoundKey, key);
    memcpy(ctx->Iv, iv, AES_BLOCKLEN);
}

void AES_ctx_set_iv(AES_ctx* ctx, const uint8_t* iv)
{
    memcpy(ctx->Iv, iv, AES_BLOCKLEN);
}

void AES_ECB_encrypt(const AES_ctx* ctx, uint8_t* buf)
{
    Cipher(buf, ctx->RoundKey);
}

void AES_ECB_decrypt(const AES_ctx* ctx, uint8_t* buf)
{
    InvCipher(buf, ctx->RoundKey);
}

void AES_CBC_encrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length)
{
    const uint8_t* previous = ctx->Iv;
    for (uint32_t i = 0; i + AES_BLOCKLEN <= length; i += AES_BLOCKLEN) {
        xorBlock(buf + i, previous);
        Cipher(buf + i, ctx->RoundKey);
        previous = buf + i;
    }
    // previous still points at Iv when length is below 16 and no block was processed; otherwise it
    // points at the last ciphertext block in buf.
    if (previous != ctx->Iv) {
        memcpy(ctx->Iv, previous, AES_BLOCKLEN);
    }
}

void AES_CBC_decrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length)
{
    for (uint32_t i = 0; i + AES_BLOCKLEN <= length; i += AES_BLOCKLEN) {
        uint8_t cipherBlock[AES_BLOCKLEN];
        // Decryption in place destroys the ciphertext that the next block is chained to, so it is
        // saved first.
        memcpy(cipherBlock, buf + i, AES_BLOCKLEN);
        InvCipher(buf + i, ctx->RoundKey);
        xorBlock(buf + i, ctx->Iv);
        memcpy(ctx->Iv, cipherBlock, AES_BLOCKLEN);
    }
}

void AES_CTR_xcrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length)
{
    uint8_t keystream[AES_BLOCKLEN];
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t offset = i % AES_BLOCKLEN;
        if (offset == 0) {
            memcpy(keystream, ctx->Iv, AES_BLOCKLEN);
            Cipher(keystream, ctx->RoundKey);
            // Adds one from the last byte backwards and carries on only when a byte wraps to zero:
            // an ending of 00 ff becomes 01 00.
            for (int b = AES_BLOCKLEN - 1; b >= 0; --b) {
                if (++ctx->Iv[b] != 0) {
                    break;
                }
            }
        }
        buf[i] ^= keystream[offset];
    }
}

unsigned char* AES_ECB_PKCS5Padding_Encrypt(
    const unsigned char* in, uint32_t len, const unsigned char* key, uint32_t* outLen)
{
    // A full block is added when len is already a multiple of 16: 5 gives 16 with 11 bytes of
    // padding, 16 gives 32. The 64-bit sum keeps a len near the 32-bit limit from wrapping before
    // the check below.
    const uint64_t padded = (static_cast<uint64_t>(len) / AES_BLOCKLEN + 1) * AES_BLOCKLEN;
    if (padded > UINT32_MAX) {
        if (outLen) {
            *outLen = 0;
        }
        return nullptr;
    }
    unsigned char* out = static_cast<unsigned char*>(malloc(static_cast<size_t>(padded)));
    if (out == nullptr) {
        if (outLen) {
            *outLen = 0;
        }
        return nullptr;
    }
    if (len > 0) {
        memcpy(out, in, len);
    }
    const uint8_t pad = static_cast<uint8_t>(padded - len);
    memset(out + len, pad, pad);
    AES_ctx ctx;
    AES_init_ctx(&ctx, key);
    for (uint64_t i = 0; i < padded; i += AES_BLOCKLEN) {
        Cipher(out + i, ctx.RoundKey);
    }
    if (outLen) {
        *outLen = static_cast<uint32_t>(padded);
    }
    return out;
}

unsigned char* AES_ECB_PKCS5Padding_Decrypt_Ex(
    const unsigned char* in, uint32_t len, const unsigned char* key, uint32_t* outLen)
{
    if (outLen) {
        *outLen = 0;
    }
    if (in == nullptr || len == 0 || len % AES_BLOCKLEN != 0) {
        return nullptr;
    }
    unsigned char* out = static_cast<unsigned char*>(malloc(len));
    if (out == nullptr) {
        return nullptr;
    }
    memcpy(out, in, len);
    AES_ctx ctx;
    AES_init_ctx(&ctx, key);
    for (uint32_t i = 0; i < len; i += AES_BLOCKLEN) {
        InvCipher(out + i, ctx.RoundKey);
    }
    const uint8_t pad = out[len - 1];
    bool valid = pad >= 1 && pad <= AES_BLOCKLEN;
    // Compares the pad - 1 bytes before the last one. pad is at most 16 and len at least 16, so
    // the index stays inside the buffer.
    for (uint32_t i = 1; valid && i < pad; ++i) {
        valid = out[len - 1 - i] == pad;
    }
    if (!valid) {
        free(out);
        return nullptr;
    }
    // At least one zero byte then follows the data, which marks the end of text for a caller that
    // gets no length.
    memset(out + len - pad, 0, pad);
    if (outLen) {
        *outLen = len - pad;
    }
    return out;
}

unsigned char* AES_ECB_PKCS5Padding_Decrypt(const unsigned char* in, uint32_t len, const unsigned char* key)
{
    return AES_ECB_PKCS5Padding_Decrypt_Ex(in, len, key, nullptr);
}
