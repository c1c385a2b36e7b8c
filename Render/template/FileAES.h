#pragma once

#include <cstddef>
#include <string>

// Version-2 packed files (a 28-byte header, then the content AES-128-ECB encrypted with PKCS#5 padding
// under a key rebuilt from the header) and the keyed chunk layout (runs of 160-byte chunks encrypted under
// 16-byte slices of a caller's key text, then the rest unchanged). Both are obfuscation: the version-2 key is
// derivable from the file, ECB shows repeated blocks, and neither layout detects tampering.
class FileAES {
public:
    static constexpr size_t kHeaderSize = 28;
    static constexpr size_t kChunkPlainSize = 160;
    static constexpr size_t kChunkFieldSize = 5;

    // Writes a version-2 file; false when the source cannot be read or the target not fully written.
    bool createPack(const std::string& source, const std::string& target);
    // Reads a version-2 file; false (text empty, length 0) when it is unreadable, too short, lacks the magic,
    // or its ciphertext or padding is damaged.
    bool decodePack(const std::string& path, std::string& text, unsigned long& length);
    bool decodePack(const std::string& path);

    // Keyed chunk layout; the key text is never stored in the file.
    bool createPack(const std::string& source, const std::string& target, std::string key);
    // Restores the content of a keyed chunk file into target; false, with target untouched, when the source
    // is unreadable or a chunk is damaged.
    bool decodePack(const std::string& source, const std::string& target, std::string key);

    const std::string& text() const { return mText; }
    unsigned long length() const { return mLength; }

private:
    std::string mText;
    unsigned long mLength = 0;
};
