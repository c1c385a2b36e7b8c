/*
 * Decodes a packed file into memory and can then unpack the result to a target. The header
 * supplies the values that unscramble the descriptor, and the descriptor supplies the payload's
 * length, so the steps must run in that order. The one-argument decodePack keeps text and length
 * in the members that unpack reads, so it has to succeed first.
 */
#include "template/Decoder.h"

#include "core/corelog.h"
#include "template/PackScrambler.h"
#include "template/PackedFileIO.h"
#include "template/PackedFileSettings.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t entryCount(const unsigned char* header)
{
    // Read as signed: a stored value of 0x80000000 or more turns negative and fails the callers'
    // "> 0" tests.
    return static_cast<int32_t>(PackedFileIO::readU32(header + 8));
}

} // namespace

bool Decoder::validatePack(const std::string& path)
{
    uint64_t size = 0;
    FILE* file = PackedFileIO::openRegular(path, nullptr, size);
    if (file == nullptr) {
        return false;
    }
    unsigned char header[Encoder::kHeaderSize];
    const size_t read = fread(header, 1, sizeof(header), file);
    fclose(file);
    // Looks at the header alone, so a file accepted here can still be refused by decodePack.
    return read == sizeof(header) && memcmp(header, PackedFileIO::kMagic, sizeof(PackedFileIO::kMagic)) == 0
        && entryCount(header) > 0;
}

bool Decoder::decodePack(const std::string& path, std::string& text, unsigned long& length)
{
    // Cleared up front, so every failure leaves an empty text and length 0.
    text.clear();
    length = 0;

    std::string file;
    if (!PackedFileIO::readAll(path, file, "packed file")) {
        return false;
    }
    if (file.size() < Encoder::kHeaderSize) {
        JXLogError("packed file truncated in its header: %s", path.c_str());
        return false;
    }
    memcpy(mHeader, file.data(), Encoder::kHeaderSize);
    if (!PackedFileIO::hasMagic(file) || entryCount(mHeader) <= 0) {
        JXLogError("not a packed file: %s", path.c_str());
        return false;
    }
    // Signed byte: 0xFF gives -1, not 255.
    const int period = static_cast<int8_t>(mHeader[6]);
    const int flag = mHeader[12];
    if (flag != 0 && period == 0) {
        JXLogError("packed file damaged (period 0): %s", path.c_str());
        return false;
    }
    mShift = PackedFileSettings::shift(mHeader[13]);

    if (file.size() < Encoder::kHeaderSize + Encoder::kEntrySize) {
        JXLogError("packed file truncated in its descriptor: %s", path.c_str());
        return false;
    }
    memcpy(mEntry, file.data() + Encoder::kHeaderSize, Encoder::kEntrySize);
    PackScrambler::descriptor(mEntry, Encoder::kEntrySize, mShift, period, flag, true);
    const uint32_t declared = PackedFileIO::readU32(mEntry + 52);

    std::string payload = file.substr(Encoder::kHeaderSize + Encoder::kEntrySize);
    // Must precede unscrambling, which runs over declared bytes of the buffer.
    if (declared > payload.size()) {
        JXLogError("packed file damaged: declares %u bytes, holds %zu: %s", declared, payload.size(), path.c_str());
        return false;
    }
    PackScrambler::payload(reinterpret_cast<unsigned char*>(&payload[0]), declared, mShift, period, flag, true);
    // Bytes after the declared length stay in text as they were read, so callers must go by
    // length, not text.size().
    text.swap(payload);
    length = declared;
    return true;
}

bool Decoder::decodePack(const std::string& path)
{
    return decodePack(path, mText, mLength);
}

bool Decoder::unpack(std::string target)
{
    return PackedFileIO::unpack(target, mText, mLength);
}
