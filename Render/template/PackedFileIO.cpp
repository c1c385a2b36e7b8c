#include "template/PackedFileIO.h"

#include "core/corelog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>

const char PackedFileIO::kMagic[6] = {'N', 'Q', 'A', 'T', 'A', '\0'};

FILE* PackedFileIO::openRegular(const std::string& path, const char* role, uint64_t& size, uint64_t maxBytes)
{
    size = 0;
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on the opened descriptor.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (role != nullptr) {
            JXLogError("cannot open the %s: %s", role, path.c_str());
        }
        return nullptr;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (role != nullptr) {
            JXLogError("the %s is not a regular file: %s", role, path.c_str());
        }
        close(fd);
        return nullptr;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        if (role != nullptr) {
            JXLogError("the %s is too large (%lld bytes, at most %llu): %s", role, static_cast<long long>(info.st_size),
                static_cast<unsigned long long>(maxBytes), path.c_str());
        }
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        if (role != nullptr) {
            JXLogError("cannot open the %s: %s", role, path.c_str());
        }
        close(fd);
        return nullptr;
    }
    size = static_cast<uint64_t>(info.st_size);
    return file;
}

bool PackedFileIO::readAll(const std::string& path, std::string& out, const char* role, uint64_t maxBytes)
{
    out.clear();
    uint64_t size = 0;
    FILE* file = openRegular(path, role, size, maxBytes);
    if (file == nullptr) {
        return false;
    }
    out.reserve(static_cast<size_t>(size));
    char block[16384];
    size_t read;
    bool tooLarge = false;
    while ((read = fread(block, 1, sizeof(block), file)) > 0) {
        // The file may grow while it is read.
        if (out.size() + read > maxBytes) {
            tooLarge = true;
            break;
        }
        out.append(block, read);
    }
    const bool failed = tooLarge || ferror(file) != 0;
    fclose(file);
    if (tooLarge) {
        JXLogError("the %s grew past %llu bytes while read: %s", role, static_cast<unsigned long long>(maxBytes),
            path.c_str());
    } else if (failed) {
        JXLogError("cannot read the %s: %s", role, path.c_str());
    }
    if (failed) {
        out.clear();
        out.shrink_to_fit();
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
