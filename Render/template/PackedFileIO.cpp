#include "template/PackedFileIO.h"

#include "core/corelog.h"

#include <cstdio>
#include <cstring>
#include <random>

const char PackedFileIO::kMagic[6] = {'N', 'Q', 'A', 'T', 'A', '\0'};

bool PackedFileIO::readAll(const std::string& path, std::string& out, const char* role)
{
    out.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        JXLogError("cannot open the %s: %s", role, path.c_str());
        return false;
    }
    char block[16384];
    size_t read;
    while ((read = fread(block, 1, sizeof(block), file)) > 0) {
        out.append(block, read);
    }
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        JXLogError("cannot read the %s: %s", role, path.c_str());
        out.clear();
    }
    return !failed;
}

bool PackedFileIO::writeAll(const std::string& path, const char* data, size_t size, const char* role)
{
    FILE* file = fopen(path.c_str(), "wb");
    bool written = file != nullptr && (size == 0 || fwrite(data, 1, size, file) == size);
    if (file != nullptr && fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        JXLogError("cannot write the %s: %s", role, path.c_str());
    }
    return written;
}

bool PackedFileIO::unpack(const std::string& target, const std::string& text, unsigned long length)
{
    if (length == 0 || length > text.size()) {
        return false;
    }
    return writeAll(target, text.data(), length, "unpacked file");
}

bool PackedFileIO::hasMagic(const std::string& bytes)
{
    return bytes.size() >= sizeof(kMagic) && memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0;
}

uint32_t PackedFileIO::readU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PackedFileIO::writeU32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint8_t PackedFileIO::randomByte()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
}
