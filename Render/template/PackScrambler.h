#pragma once

#include <cstddef>
#include <cstdint>

// The byte scrambling of version-1 packed files. s is the shift, period and flag come from the header;
// positions count from 0 within each region; arithmetic is modulo 256. Unscrambling (reading) and
// scrambling (writing) are exact inverses. A set flag with period 0 is invalid and must be refused before.
class PackScrambler {
public:
    // Descriptor: reading adds s when the flag is 0 or the position is a multiple of the period, else
    // subtracts s.
    static void descriptor(unsigned char* bytes, size_t size, uint8_t s, int period, int flag, bool reading);
    // Payload: reading subtracts s when the flag is exactly 1 and the position is a multiple of the period,
    // else adds s.
    static void payload(unsigned char* bytes, size_t size, uint8_t s, int period, int flag, bool reading);
};
