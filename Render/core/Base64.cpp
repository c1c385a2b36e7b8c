/*
 * Translates bytes to Base64 text and back. The encoder turns each group of three bytes into four
 * characters and pads a shorter last group; the decoder checks the characters before it writes,
 * then collects 6-bit values and emits a byte whenever eight bits are ready.
 */
#include "core/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, -1 for any other byte.
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

int base64_encode(const unsigned char* in, uint32_t len, char* out)
{
    int written = 0;
    uint32_t i = 0;
    for (; i + 3 <= len; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out[written++] = kAlphabet[(v >> 18) & 63];
        out[written++] = kAlphabet[(v >> 12) & 63];
        out[written++] = kAlphabet[(v >> 6) & 63];
        out[written++] = kAlphabet[v & 63];
    }
    const uint32_t rest = len - i;
    if (rest > 0) {
        // One byte left gives two characters and two pads, two bytes give three and one: "M"
        // becomes TQ== and "Ma" becomes TWE=.
        const uint32_t v = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        out[written++] = kAlphabet[(v >> 18) & 63];
        out[written++] = kAlphabet[(v >> 12) & 63];
        out[written++] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out[written++] = '=';
    }
    out[written] = '\0';
    return written;
}

int base64_decode(const char* in, int len, char* out)
{
    if (len < 0 || len % 4 != 0) {
        return 0;
    }
    int end = 0;
    // Checked in full first, so rejected input leaves out untouched, without even the zero byte.
    while (end < len && in[end] != '=') {
        if (sextet(static_cast<unsigned char>(in[end])) < 0) {
            return 0;
        }
        ++end;
    }
    int written = 0;
    uint32_t bits = 0;
    int count = 0;
    for (int i = 0; i < end; ++i) {
        // Bits already written shift out at the top; at most 6 are still pending before each step.
        // TQ== collects 12 bits, writes one byte and drops the last 4.
        bits = (bits << 6) | static_cast<uint32_t>(sextet(static_cast<unsigned char>(in[i])));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out[written++] = static_cast<char>((bits >> count) & 0xFF);
        }
    }
    out[written] = '\0';
    return written;
}
