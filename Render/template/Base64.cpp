/*
 * Decodes Base64 text by collecting four 6-bit values into 24 bits and writing them out as three
 * bytes, then ends the output with a zero byte. Malformed input returns 0.
 */
#include "template/Base64.h"

namespace NQVideoEngine {
namespace Core {

namespace {

int sextet(char c)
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

// out needs room for length / 4 * 3 + 1 bytes, the last for the terminator.
int base64_decode(const char* text, int length, char* out)
{
    if (text == nullptr || out == nullptr || length < 0 || length % 4 != 0) {
        return 0;
    }
    int written = 0;
    unsigned bits = 0;
    int count = 0;
    for (int i = 0; i < length && text[i] != '='; ++i) {
        const int value = sextet(text[i]);
        if (value < 0) {
            return 0;
        }
        bits = (bits << 6) | static_cast<unsigned>(value);
        if (++count == 4) {
            out[written++] = static_cast<char>((bits >> 16) & 0xFF);
            out[written++] = static_cast<char>((bits >> 8) & 0xFF);
            out[written++] = static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits, of which the low 4 are dropped; three hold 18, of
    // which 2 are dropped. TWE= thus gives the two bytes of Ma.
    if (count == 2) {
        out[written++] = static_cast<char>((bits >> 4) & 0xFF);
    } else if (count == 3) {
        out[written++] = static_cast<char>((bits >> 10) & 0xFF);
        out[written++] = static_cast<char>((bits >> 2) & 0xFF);
    }
    out[written] = '\0';
    return written;
}

} // namespace Core
} // namespace NQVideoEngine
