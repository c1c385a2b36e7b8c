#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writer of version-1 packed files: a 16-byte header, a scrambled 60-byte entry descriptor, then the
// scrambled content. Obfuscation only (see PackedFileSettings).
class Encoder {
public:
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kEntrySize = 60;
    static constexpr size_t kNameSize = 50;

    // The entry descriptor; stored little-endian in the layout of the fields.
    struct PackFileEntry {
        char name[kNameSize]; // first 50 bytes of the source path, zero-filled
        char unused[2];
        uint32_t length; // content length in bytes
        int32_t reserved; // 69 in written files, ignored by readers

        void toBytes(unsigned char* out) const;
    };

    // Name from the path, length from the file's size, reserved 0; false when the file cannot be read or is
    // larger than 4 GiB.
    bool createEntry(const std::string& path, PackFileEntry* entry);
    // Packs source into target; false when the source cannot be read or the target not fully written.
    bool createPack(const std::string& source, const std::string& target);

private:
    unsigned char mHeader[kHeaderSize] = {};
};
