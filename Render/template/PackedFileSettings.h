#pragma once

#include <cstdint>

// The process-wide key setting of packed template files: the multiplier applied to a file's shift byte by
// both container versions. The default is the value every existing packed file was written with; change it
// only for files written under another value. Packed files are obfuscated, not protected: anyone with this
// value and the file recovers the content, and nothing detects tampering.
class PackedFileSettings {
public:
    static constexpr uint8_t kDefaultShiftMultiplier = 13;

    static uint8_t shiftMultiplier();
    static void setShiftMultiplier(uint8_t multiplier);

    // The 8-bit shift of a file: its shift byte times the multiplier, modulo 256.
    static uint8_t shift(uint8_t shiftByte);
};
