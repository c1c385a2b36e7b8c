#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/FileManager.h"

// File and byte helpers shared by the packed-file readers and writers.
class PackedFileIO {
public:
    // The six bytes every packed file starts with: "NQATA" and a zero byte.
    static const char kMagic[6];

    // Largest file read whole: template main files, data files and files to pack.
    static constexpr uint64_t kMaxFileSize = NQVideoEngine::Core::FileManager::kMaxReadBytes;

    // The whole file in binary; false (out emptied, an error naming the file's role logged) when it cannot be
    // opened or read, is no regular file (a FIFO, a device, a folder) or is larger than maxBytes.
    static bool readAll(const std::string& path, std::string& out, const char* role, uint64_t maxBytes = kMaxFileSize);
    // The file opened for binary reading when it is a regular file of at most maxBytes bytes, else null
    // (logged under role when role is not null). Never blocks on a FIFO; size is set to the file's size.
    static FILE* openRegular(
        const std::string& path, const char* role, uint64_t& size, uint64_t maxBytes = kMaxFileSize);
    // Creates or replaces the file with the bytes; false (logged) when it cannot be created or fully written.
    static bool writeAll(const std::string& path, const char* data, size_t size, const char* role);
    // The first length bytes of text into target; false when length is 0 or the write fails.
    static bool unpack(const std::string& target, const std::string& text, unsigned long length);

    static bool hasMagic(const std::string& bytes);
    static uint32_t readU32(const unsigned char* p);
    static void writeU32(unsigned char* p, uint32_t value);

    // A byte from a generator seeded by the system's entropy source.
    static uint8_t randomByte();
};
