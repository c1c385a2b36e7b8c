/*
 * Computes MD5 digests incrementally. md5_init sets the chaining values, md5_append feeds whole
 * 64-byte blocks to md5_process and keeps the remainder in buf, and md5_finish pads through
 * md5_append and reads out the digest. The bit count in the state also tells how many bytes are
 * pending, so no separate fill level exists. A state has to be initialised before use and again
 * after md5_finish.
 */
#include "template/MD5.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Row is the round, column the step modulo 4; step 17 is in round 1, column 1, and rotates by 9.
const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|).
struct SineTable {
    uint32_t t[64];
    SineTable()
    {
        for (int i = 0; i < 64; ++i) {
            t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        }
    }
};

// Built on the first call and shared afterwards; C++ makes the initialisation of a local static
// thread-safe.
const SineTable& sineTable()
{
    static const SineTable table;
    return table;
}

uint32_t rotl32(uint32_t x, int n)
{
    // Defined for n from 1 to 31 only, as a shift by 32 is undefined; kShifts stays within 4 to
    // 23.
    return (x << n) | (x >> (32 - n));
}

} // namespace

void md5_init(md5_state_t* state)
{
    state->count[0] = state->count[1] = 0;
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xefcdab89;
    state->abcd[2] = 0x98badcfe;
    state->abcd[3] = 0x10325476;
}

void md5_process(md5_state_t* state, const uint8_t* block)
{
    const uint32_t* T = sineTable().t;
    uint32_t X[16];
    for (int i = 0; i < 16; ++i) {
        // Words are assembled little-endian whatever the host's byte order: 01 02 03 04 becomes
        // 0x04030201.
        X[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16)
            | (uint32_t(block[i * 4 + 3]) << 24);
    }
    uint32_t a = state->abcd[0];
    uint32_t b = state->abcd[1];
    uint32_t c = state->abcd[2];
    uint32_t d = state->abcd[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round visits all 16 words in its own order; here steps 16, 17 and 18 take words
            // 1, 6 and 11.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        const uint32_t next = b + rotl32(a + f + X[k] + T[i], kShifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state->abcd[0] += a;
    state->abcd[1] += b;
    state->abcd[2] += c;
    state->abcd[3] += d;
}

void md5_append(md5_state_t* state, const uint8_t* data, int nbytes)
{
    if (nbytes <= 0) {
        return;
    }
    // Has to be taken before the count below is advanced, for it describes the bytes already in
    // buf.
    const uint32_t pending = (state->count[0] >> 3) & 63;
    const uint32_t bits = static_cast<uint32_t>(nbytes) << 3;
    // These are the bits that the shift by 3 pushes out of the low word: 2^30 bytes are 2^33 bits,
    // so low gains 0 and high gains 2.
    state->count[1] += static_cast<uint32_t>(nbytes) >> 29;
    state->count[0] += bits;
    // An unsigned sum smaller than its addend has wrapped, which carries one into the high word.
    if (state->count[0] < bits) {
        state->count[1]++;
    }
    uint32_t left = static_cast<uint32_t>(nbytes);
    uint32_t offset = 0;
    if (pending) {
        // With 60 bytes pending and 10 new ones, 4 complete the block and the other 6 start the
        // next.
        const uint32_t copy = pending + left > 64 ? 64 - pending : left;
        memcpy(state->buf + pending, data, copy);
        if (pending + copy < 64) {
            return;
        }
        offset += copy;
        left -= copy;
        md5_process(state, state->buf);
    }
    for (; left >= 64; offset += 64, left -= 64) {
        md5_process(state, data + offset);
    }
    if (left) {
        memcpy(state->buf, data + offset, left);
    }
}

void md5_finish(md5_state_t* state, uint8_t digest[16])
{
    static const uint8_t pad[64] = {0x80};
    uint8_t length[8];
    // The length is saved before padding, because md5_append counts the padding bytes as well.
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<uint8_t>(state->count[i >> 2] >> ((i & 3) << 3));
    }
    const uint32_t pending = (state->count[0] >> 3) & 63;
    // Pads with 1 to 64 bytes until 56 are pending: 3 pending take 53, while 60 pending take 60
    // and run into another block. The 8 length bytes then complete the last block.
    md5_append(state, pad, static_cast<int>(((55 - pending) & 63) + 1));
    md5_append(state, length, 8);
    for (int i = 0; i < 16; ++i) {
        digest[i] = static_cast<uint8_t>(state->abcd[i >> 2] >> ((i & 3) << 3));
    }
}

MD5::MD5(const std::string& text)
{
    md5_state_t state;
    md5_init(&state);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(text.data());
    // Appended in pieces that fit the signed count, so long texts are digested whole.
    for (size_t done = 0; done < text.size();) {
        const size_t piece = std::min<size_t>(text.size() - done, 1u << 30);
        md5_append(&state, data + done, static_cast<int>(piece));
        done += piece;
    }
    md5_finish(&state, mDigest);
}

std::string MD5::toStr() const
{
    return getHexStr(mDigest);
}

std::string MD5::getHexStr(const unsigned char* digest)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[i * 2] = kHex[digest[i] >> 4];
        out[i * 2 + 1] = kHex[digest[i] & 15];
    }
    return out;
}

std::string MD5::getFileMD5(FILE* file)
{
    md5_state_t state;
    md5_init(&state);
    // A null stream gives the digest of empty input.
    if (file != nullptr) {
        unsigned char block[8192];
        size_t read;
        while ((read = fread(block, 1, sizeof(block), file)) > 0) {
            md5_append(&state, block, static_cast<int>(read));
        }
    }
    unsigned char digest[16];
    md5_finish(&state, digest);
    return getHexStr(digest);
}
