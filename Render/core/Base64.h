#pragma once

#include <cstdint>

// Base64 with the standard alphabet ("+", "/") and "=" padding, no line breaks.

// Writes the encoding of len bytes and a zero byte into out (4 * ceil(len / 3) + 1 bytes); returns the
// number of characters, without the zero byte.
int base64_encode(const unsigned char* in, uint32_t len, char* out);

// Decodes len characters into out (len / 4 * 3 + 1 bytes) and writes a zero byte after the data; returns the
// number of bytes. Decoding stops at the first "=". Returns 0 when len is negative or not a multiple of 4, or
// a character before the first "=" is outside the alphabet.
int base64_decode(const char* in, int len, char* out);
