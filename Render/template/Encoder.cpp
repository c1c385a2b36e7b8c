/*
 * Builds a version-1 packed file in memory and writes it with one call. The source is read twice:
 * createEntry measures it for the descriptor, then createPack reads the bytes and cuts them to
 * that measured length. One shift, period and flag drive the scrambling of both descriptor and
 * content, and the header carries them in clear.
 */
#include "template/Encoder.h"

#include "core/corelog.h"
#include "template/PackScrambler.h"
#include "template/PackedFileIO.h"
#include "template/PackedFileSettings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kStoredEntryCount = 1;
constexpr int32_t kStoredReserved = 69;

} // namespace

void Encoder::PackFileEntry::toBytes(unsigned char* out) const
{
    memcpy(out, name, kNameSize);
    memcpy(out + kNameSize, unused, sizeof(unused));
    // 50 name bytes and 2 unused ones put the length at 52; the two 4-byte numbers then end at 60,
    // which is kEntrySize.
    PackedFileIO::writeU32(out + 52, length);
    PackedFileIO::writeU32(out + 56, static_cast<uint32_t>(reserved));
}

bool Encoder::createEntry(const std::string& path, PackFileEntry* entry)
{
    std::string content;
    if (entry == nullptr || !PackedFileIO::readAll(path, content, "file to pack")) {
        return false;
    }
    if (content.size() > UINT32_MAX) {
        JXLogError("file too large to pack: %s", path.c_str());
        return false;
    }
    memset(entry, 0, sizeof(*entry));
    // A path of 50 bytes or more fills the field and leaves no terminating zero.
    memcpy(entry->name, path.data(), std::min(path.size(), kNameSize));
    entry->length = static_cast<uint32_t>(content.size());
    entry->reserved = 0;
    return true;
}

bool Encoder::createPack(const std::string& source, const std::string& target)
{
    PackFileEntry entry;
    if (!createEntry(source, &entry)) {
        return false;
    }

    const int flag = PackedFileIO::randomByte() & 1;
    // Read as signed, so a random 200 becomes -56 and is replaced by 1; the stored byte is thus 1
    // to 127.
    int8_t shiftByte = static_cast<int8_t>(PackedFileIO::randomByte());
    if (shiftByte < 2) {
        shiftByte = 1;
    }
    const uint8_t s = PackedFileSettings::shift(static_cast<uint8_t>(shiftByte));
    // The period lies between 2 and 12; s = 25 gives 2 + 3 = 5.
    const int period = 2 + s % 11;

    memset(mHeader, 0, sizeof(mHeader));
    memcpy(mHeader, PackedFileIO::kMagic, sizeof(PackedFileIO::kMagic));
    mHeader[6] = static_cast<unsigned char>(period);
    PackedFileIO::writeU32(mHeader + 8, static_cast<uint32_t>(kStoredEntryCount));
    mHeader[12] = static_cast<unsigned char>(flag);
    mHeader[13] = static_cast<unsigned char>(shiftByte);

    entry.reserved = kStoredReserved;
    unsigned char descriptor[kEntrySize];
    entry.toBytes(descriptor);
    PackScrambler::descriptor(descriptor, kEntrySize, s, period, flag, false);

    std::string payload;
    if (!PackedFileIO::readAll(source, payload, "file to pack")) {
        return false;
    }
    // The descriptor already holds the measured length, so a shorter second read cannot be packed.
    if (payload.size() < entry.length) {
        JXLogError("file to pack shrank while it was read: %s", source.c_str());
        return false;
    }
    payload.resize(entry.length);
    PackScrambler::payload(reinterpret_cast<unsigned char*>(&payload[0]), payload.size(), s, period, flag, false);

    std::string file(reinterpret_cast<const char*>(mHeader), kHeaderSize);
    file.append(reinterpret_cast<const char*>(descriptor), kEntrySize);
    file += payload;
    return PackedFileIO::writeAll(target, file.data(), file.size(), "packed file");
}
