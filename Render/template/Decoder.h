#pragma once

#include "template/Encoder.h"

#include <cstdint>
#include <string>

// Reader of version-1 packed files (see Encoder). Damaged or truncated files are refused with a logged error.
class Decoder {
public:
    // True when the file's first 16 bytes hold the magic and a positive entry count.
    static bool validatePack(const std::string& path);

    // Decodes path into text (the whole payload, its first length bytes unscrambled) and length (the
    // declared content length); on failure text is empty and length 0.
    bool decodePack(const std::string& path, std::string& text, unsigned long& length);
    // The same into the decoder's own text and length.
    bool decodePack(const std::string& path);
    // The first length() bytes of text() into target; false when the length is 0 or the write fails.
    bool unpack(std::string target);

    const std::string& text() const { return mText; }
    unsigned long length() const { return mLength; }

private:
    unsigned char mHeader[Encoder::kHeaderSize] = {};
    unsigned char mEntry[Encoder::kEntrySize] = {};
    uint8_t mShift = 0;
    std::string mText;
    unsigned long mLength = 0;
};
