/*
 * Implements AES with a 128-bit key and offers it as single-block ECB, chained CBC, counter mode
 * and padded ECB on whole messages. A context is filled first: its round keys come from
 * KeyExpansion and are then only read, while its IV is advanced by the CBC and CTR calls, so
 * consecutive calls continue one another. The mode functions work in place on the caller's buffer
 * and treat each 16 bytes as a State. The padded functions instead allocate their result with
 * malloc, and the caller frees it.
 */
#include "Helper/AseEncry.h"

#include <cstdlib>
#include <cstring>

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The sizes are in 4-byte words: a 4-word key and 10 rounds need 4 * (10 + 1) = 44 words of round
// keys, or 176 bytes.
constexpr int kNb = 4;
constexpr int kNk = 4;
constexpr int kNr = 10;
constexpr unsigned kBlock = 16;

const unsigned char kSbox[256] = {0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7,
    0xab, 0x76, 0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7,
    0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3,
    0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a,
    0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb,
    0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50,
    0x3c, 0x9f, 0xa8, 0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f,
    0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06,
    0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c,
    0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f,
    0x4b, 0xbd, 0x8b, 0x8a, 0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d,
    0x9e, 0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1,
    0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Has to remain the exact inverse of kSbox, since InvSubBytes relies on it to undo SubBytes.
const unsigned char kRsbox[256] = {0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3,
    0xd7, 0xfb, 0x7c, 0xe3, 0x39, 0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb, 0x54,
    0x7b, 0x94, 0x32, 0xa6, 0xc2, 0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e, 0x08, 0x2e, 0xa1, 0x66,
    0x28, 0xd9, 0x24, 0xb2, 0x76, 0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25, 0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98,
    0x16, 0xd4, 0xa4, 0x5c, 0xcc, 0x5d, 0x65, 0xb6, 0x92, 0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15,
    0x46, 0x57, 0xa7, 0x8d, 0x9d, 0x84, 0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8,
    0xb3, 0x45, 0x06, 0xd0, 0x2c, 0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b,
    0x3a, 0x91, 0x11, 0x41, 0x4f, 0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73, 0x96, 0xac, 0x74,
    0x22, 0xe7, 0xad, 0x35, 0x85, 0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e, 0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29,
    0xc5, 0x89, 0x6f, 0xb7, 0x62, 0x0e, 0xaa, 0x18, 0xbe, 0x1b, 0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a,
    0xdb, 0xc0, 0xfe, 0x78, 0xcd, 0x5a, 0xf4, 0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59,
    0x27, 0x80, 0xec, 0x5f, 0x60, 0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c,
    0xef, 0xa0, 0xe0, 0x3b, 0x4d, 0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61, 0x17, 0x2b,
    0x04, 0x7e, 0xba, 0x77, 0xd6, 0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d};

// Indexed by i / kNk in KeyExpansion, which runs from 1 to 10, so the first entry is not read.
const unsigned char kRcon[11] = {0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

// The state, column by column: state[c][r].
typedef unsigned char State[4][4];

// Reads 16 key bytes and writes 176 bytes to roundKey. The first four words are the key itself;
// each later word is the one four places back XORed with the previous word, which is transformed
// first at every fourth step.
void KeyExpansion(unsigned char* roundKey, const unsigned char* key)
{
    std::memcpy(roundKey, key, kNk * 4);
    unsigned char temp[4];
    for (int i = kNk; i < kNb * (kNr + 1); ++i) {
        std::memcpy(temp, roundKey + (i - 1) * 4, 4);
        if (i % kNk == 0) {
            // Saved because temp[0] is overwritten by the next line, while the rotation still
            // needs its old value for temp[3].
            const unsigned char first = temp[0];
            temp[0] = kSbox[temp[1]] ^ kRcon[i / kNk];
            temp[1] = kSbox[temp[2]];
            temp[2] = kSbox[temp[3]];
            temp[3] = kSbox[first];
        }
        for (int j = 0; j < 4; ++j) {
            roundKey[i * 4 + j] = roundKey[(i - kNk) * 4 + j] ^ temp[j];
        }
    }
}

// Each round uses its own 16 bytes: round 10 reads bytes 160 to 175. XOR undoes itself, so
// encryption and decryption share this function.
void AddRoundKey(int round, State* state, const unsigned char* roundKey)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            (*state)[c][r] ^= roundKey[round * kNb * 4 + c * kNb + r];
        }
    }
}

void SubBytes(State* state)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            (*state)[c][r] = kSbox[(*state)[c][r]];
        }
    }
}

void InvSubBytes(State* state)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            (*state)[c][r] = kRsbox[(*state)[c][r]];
        }
    }
}

// Row r moves r columns to the left.
void ShiftRows(State* state)
{
    // The move reads from a copy because cells are overwritten before they would be read: in row
    // 1, column 3 takes the byte of column 0, which has already been replaced. Row 0 does not
    // move.
    State copy;
    std::memcpy(copy, state, sizeof(State));
    for (int c = 0; c < 4; ++c) {
        for (int r = 1; r < 4; ++r) {
            (*state)[c][r] = copy[(c + r) % 4][r];
        }
    }
}

void InvShiftRows(State* state)
{
    State copy;
    std::memcpy(copy, state, sizeof(State));
    for (int c = 0; c < 4; ++c) {
        // Writes to the cell ShiftRows read from. In row 2, ShiftRows fills column 1 from column
        // 3, and here the byte in column 1 goes back to column 3.
        for (int r = 1; r < 4; ++r) {
            (*state)[(c + r) % 4][r] = copy[c][r];
        }
    }
}

// Doubles a byte in the AES field. When the top bit is shifted out, 0x1b is XORed in to bring the
// result back into range: 0x57 becomes 0xae, and 0xae becomes 0x47.
unsigned char Xtime(unsigned char x)
{
    return static_cast<unsigned char>((x << 1) ^ (((x >> 7) & 1) * 0x1b));
}

// Multiplies in the same field by adding, with XOR, a doubled x for each set bit of y. For 0x57
// times 3, the result is 0x57 ^ 0xae = 0xf9.
unsigned char Multiply(unsigned char x, unsigned char y)
{
    unsigned char result = 0;
    while (y) {
        if (y & 1) {
            result ^= x;
        }
        x = Xtime(x);
        y >>= 1;
    }
    return result;
}

void MixColumns(State* state)
{
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = (*state)[c];
        // All four inputs are saved first, since every output byte depends on each of them. A
        // column 1, 0, 0, 0 becomes 2, 1, 1, 3.
        const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = Multiply(a0, 2) ^ Multiply(a1, 3) ^ a2 ^ a3;
        col[1] = a0 ^ Multiply(a1, 2) ^ Multiply(a2, 3) ^ a3;
        col[2] = a0 ^ a1 ^ Multiply(a2, 2) ^ Multiply(a3, 3);
        col[3] = Multiply(a0, 3) ^ a1 ^ a2 ^ Multiply(a3, 2);
    }
}

// Uses the inverse coefficients of MixColumns, so the two sets must stay matched: the column 2, 1,
// 1, 3 turns back into 1, 0, 0, 0.
void InvMixColumns(State* state)
{
    for (int c = 0; c < 4; ++c) {
        unsigned char* col = (*state)[c];
        const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = Multiply(a0, 0x0e) ^ Multiply(a1, 0x0b) ^ Multiply(a2, 0x0d) ^ Multiply(a3, 0x09);
        col[1] = Multiply(a0, 0x09) ^ Multiply(a1, 0x0e) ^ Multiply(a2, 0x0b) ^ Multiply(a3, 0x0d);
        col[2] = Multiply(a0, 0x0d) ^ Multiply(a1, 0x09) ^ Multiply(a2, 0x0e) ^ Multiply(a3, 0x0b);
        col[3] = Multiply(a0, 0x0b) ^ Multiply(a1, 0x0d) ^ Multiply(a2, 0x09) ^ Multiply(a3, 0x0e);
    }
}

void Cipher(State* state, const unsigned char* roundKey)
{
    AddRoundKey(0, state, roundKey);
    for (int round = 1; round < kNr; ++round) {
        SubBytes(state);
        ShiftRows(state);
        MixColumns(state);
        AddRoundKey(round, state, roundKey);
    }
    // The last round leaves out MixColumns, as the AES standard requires, and InvCipher therefore
    // starts without InvMixColumns.
    SubBytes(state);
    ShiftRows(state);
    AddRoundKey(kNr, state, roundKey);
}

void InvCipher(State* state, const unsigned char* roundKey)
{
    AddRoundKey(kNr, state, roundKey);
    for (int round = kNr - 1; round > 0; --round) {
        InvShiftRows(state);
        InvSubBytes(state);
        // The key has to be removed before InvMixColumns, because Cipher mixed the columns before
        // adding it. Row shift and substitution may be swapped, as one moves bytes and the other
        // changes each on its own.
        AddRoundKey(round, state, roundKey);
        InvMixColumns(state);
    }
    InvShiftRows(state);
    InvSubBytes(state);
    AddRoundKey(0, state, roundKey);
}

void XorWithIv(unsigned char* buf, const unsigned char* iv)
{
    for (unsigned i = 0; i < kBlock; ++i) {
        buf[i] ^= iv[i];
    }
}

} // namespace

// Leaves ctx->Iv unset, which is enough for ECB. CBC and CTR need AES_init_ctx_iv, or
// AES_ctx_set_iv afterwards.
void AseEncry::AES_init_ctx(AES_ctx* ctx, const unsigned char* key)
{
    KeyExpansion(ctx->RoundKey, key);
}

void AseEncry::AES_init_ctx_iv(AES_ctx* ctx, const unsigned char* key, const unsigned char* iv)
{
    KeyExpansion(ctx->RoundKey, key);
    std::memcpy(ctx->Iv, iv, kBlock);
}

// Starts a new message under the same key without expanding the key again.
void AseEncry::AES_ctx_set_iv(AES_ctx* ctx, const unsigned char* iv)
{
    std::memcpy(ctx->Iv, iv, kBlock);
}

// Handles exactly 16 bytes in place. Byte n of the buffer becomes state[n / 4][n % 4], so byte 6
// is column 1, row 2. The context is const because ECB neither reads nor advances the IV.
void AseEncry::AES_ECB_encrypt(const AES_ctx* ctx, unsigned char* buf)
{
    Cipher(reinterpret_cast<State*>(buf), ctx->RoundKey);
}

void AseEncry::AES_ECB_decrypt(const AES_ctx* ctx, unsigned char* buf)
{
    InvCipher(reinterpret_cast<State*>(buf), ctx->RoundKey);
}

void AseEncry::AES_CBC_encrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length)
{
    const unsigned char* iv = ctx->Iv;
    for (unsigned i = 0; i + kBlock <= length; i += kBlock) {
        XorWithIv(buf + i, iv);
        Cipher(reinterpret_cast<State*>(buf + i), ctx->RoundKey);
        // The block just encrypted, still in the caller's buffer, serves as the next IV without
        // being copied. Only whole blocks are processed: with a length of 40, the last 8 bytes
        // stay as they were.
        iv = buf + i;
    }
    // Stores the last ciphertext block so that the next call continues the chain. With less than
    // one block, iv still points at ctx->Iv itself, and memmove permits that overlap.
    std::memmove(ctx->Iv, iv, kBlock);
}

void AseEncry::AES_CBC_decrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length)
{
    unsigned char nextIv[kBlock];
    for (unsigned i = 0; i + kBlock <= length; i += kBlock) {
        // The ciphertext is the IV of the following block, but decrypting in place destroys it, so
        // it is set aside first.
        std::memcpy(nextIv, buf + i, kBlock);
        InvCipher(reinterpret_cast<State*>(buf + i), ctx->RoundKey);
        XorWithIv(buf + i, ctx->Iv);
        std::memcpy(ctx->Iv, nextIv, kBlock);
    }
}

// Encrypts and decrypts alike, since both XOR the same key stream. Leftover stream bytes are
// dropped at the end: 20 bytes use two blocks and discard 12, so a message split over calls
// matches a single call only if the earlier pieces are multiples of 16 bytes.
void AseEncry::AES_CTR_xcrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length)
{
    unsigned char stream[kBlock];
    // Starting at a full block makes the first byte generate key stream.
    unsigned used = kBlock;
    for (unsigned i = 0; i < length; ++i, ++used) {
        if (used == kBlock) {
            std::memcpy(stream, ctx->Iv, kBlock);
            Cipher(reinterpret_cast<State*>(stream), ctx->RoundKey);
            // Counts up the IV as one big-endian number after it has been used, so the first block
            // is made from the IV as given. A byte of 255 wraps to 0 and carries to the left: an
            // ending of 00 ff becomes 01 00.
            for (int b = kBlock - 1; b >= 0; --b) {
                if (ctx->Iv[b] == 255) {
                    ctx->Iv[b] = 0;
                    continue;
                }
                ++ctx->Iv[b];
                break;
            }
            used = 0;
        }
        buf[i] ^= stream[used];
    }
}

unsigned char* AseEncry::AES_ECB_PKCS5Padding_Encrypt(
    const unsigned char* data, unsigned long length, const unsigned char* key, unsigned long* outLength)
{
    // Always adds between 1 and 16 bytes, so the decrypting side has a count to read: 5 bytes grow
    // to 16, 16 grow to 32, and an empty input gives one full block.
    const unsigned long total = (length / kBlock) * kBlock + kBlock;
    unsigned char* out = static_cast<unsigned char*>(std::malloc(total));
    if (!out) {
        if (outLength) {
            *outLength = 0;
        }
        return nullptr;
    }
    if (length) {
        std::memcpy(out, data, length);
    }
    // Every padding byte holds the number of padding bytes; for 5 bytes of data these are 11 bytes
    // of value 11.
    std::memset(out + length, static_cast<int>(total - length), total - length);
    AES_ctx ctx;
    AES_init_ctx(&ctx, key);
    for (unsigned long i = 0; i < total; i += kBlock) {
        AES_ECB_encrypt(&ctx, out + i);
    }
    if (outLength) {
        *outLength = total;
    }
    return out;
}

unsigned char* AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(
    const unsigned char* data, unsigned long length, const unsigned char* key, unsigned long* outLength)
{
    // Cleared up front so that each failing return below reports a length of 0 along with null.
    if (outLength) {
        *outLength = 0;
    }
    if (!data || length == 0) {
        return nullptr;
    }
    unsigned char* out = static_cast<unsigned char*>(std::malloc(length));
    if (!out) {
        return nullptr;
    }
    std::memcpy(out, data, length);
    AES_ctx ctx;
    AES_init_ctx(&ctx, key);
    for (unsigned long i = 0; i + kBlock <= length; i += kBlock) {
        AES_ECB_decrypt(&ctx, out + i);
    }
    const unsigned long padding = out[length - 1];
    // The count must lie between 1 and 16 and fit the data, otherwise the subtraction below would
    // wrap around. A padding of 16 in a 16-byte input is valid and gives a non-null buffer of
    // length 0, which differs from the null of a failure.
    if (padding == 0 || padding > kBlock || padding > length) {
        std::free(out);
        return nullptr;
    }
    // Zeroing at least one byte after the plaintext leaves it terminated, so text can be read as a
    // C string.
    std::memset(out + length - padding, 0, padding);
    if (outLength) {
        *outLength = length - padding;
    }
    return out;
}

// Does not report the length, so the caller has to find the end from the zeroed padding, which
// works for plaintext without zero bytes of its own. The result is null on failure and is
// otherwise freed by the caller.
unsigned char* AseEncry::AES_ECB_PKCS5Padding_Decrypt(
    const unsigned char* data, unsigned long length, const unsigned char* key)
{
    return AES_ECB_PKCS5Padding_Decrypt_Exc(data, length, key, nullptr);
}

} // namespace Fennick
} // namespace NQVideoEngine
