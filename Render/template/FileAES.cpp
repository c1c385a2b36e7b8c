/*
 * Packs and unpacks content with AES in two layouts. The version-2 pair rebuilds one key from the
 * header bytes through headerKey, so writer and reader agree without any other input. The keyed
 * pair walks the content chunk by chunk, takes each key from the caller's text through chunkKey,
 * and leaves what follows the last chunk as it is. Results are collected in memory first, and an
 * output file is written only after every encryption or decryption step has succeeded.
 */
#include "template/FileAES.h"

#include "core/corelog.h"
#include "template/AES.h"
#include "template/PackedFileIO.h"
#include "template/PackedFileSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The 16 material bytes fill offsets 7 to 22, the shift follows at 23, and the 4-byte version at
// 24 ends the 28-byte header.
constexpr size_t kMaterialOffset = 7;
constexpr size_t kShiftOffset = 23;
constexpr size_t kVersionOffset = 24;
constexpr uint32_t kVersion = 2;

// The AES calls hand back raw buffers that are released with free, so unique_ptr's default delete
// would not match them.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Key byte i = material byte i plus (sign set) or minus the file's shift.
void headerKey(const unsigned char* header, unsigned char* key)
{
    const uint8_t s = PackedFileSettings::shift(header[kShiftOffset]);
    const bool add = header[6] != 0;
    for (size_t i = 0; i < AES_KEYLEN; ++i) {
        const uint8_t m = header[kMaterialOffset + i];
        // The sum is an int cut back to 8 bits: 250 + 10 = 260 is stored as 4, and 3 - 10 = -7 as
        // 249. Both directions use this same derivation, so the wrap does no harm.
        key[i] = static_cast<unsigned char>(add ? m + s : m - s);
    }
}

// Key text bytes 16c .. 16c + 15, zero where the text ends.
void chunkKey(const std::string& keyText, size_t chunk, unsigned char* key)
{
    memset(key, 0, AES_KEYLEN);
    const size_t start = chunk * AES_KEYLEN;
    // This test also keeps the subtraction below from wrapping. With a 20-byte key text, chunk 1
    // gets bytes 16 to 19 followed by twelve zeros.
    if (start < keyText.size()) {
        memcpy(key, keyText.data() + start, std::min<size_t>(AES_KEYLEN, keyText.size() - start));
    }
}

const unsigned char* bytesOf(const std::string& s, size_t offset = 0)
{
    return reinterpret_cast<const unsigned char*>(s.data()) + offset;
}

// The decimal value of a chunk length field (digits ended by a zero byte); 0 when malformed.
size_t parseChunkField(const char* field)
{
    size_t value = 0;
    size_t i = 0;
    for (; i < FileAES::kChunkFieldSize && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + static_cast<size_t>(field[i] - '0');
    }
    // At least one digit and a zero byte must fit in the five bytes, so 9999 is the largest value.
    // The index is checked before field[i] is read, because five digits in a row leave i just past
    // the field.
    if (i == 0 || i >= FileAES::kChunkFieldSize || field[i] != '\0') {
        return 0;
    }
    return value;
}

} // namespace

bool FileAES::createPack(const std::string& source, const std::string& target)
{
    std::string content;
    if (!PackedFileIO::readAll(source, content, "file to pack")) {
        return false;
    }
    // Padding adds up to one block, and the padded length still has to fit the 32-bit count.
    if (content.size() >= UINT32_MAX - AES_BLOCKLEN) {
        JXLogError("file too large to pack: %s", source.c_str());
        return false;
    }
    unsigned char header[kHeaderSize] = {};
    memcpy(header, PackedFileIO::kMagic, sizeof(PackedFileIO::kMagic));
    header[6] = PackedFileIO::randomByte() & 1;
    for (size_t i = 0; i < AES_KEYLEN; ++i) {
        header[kMaterialOffset + i] = PackedFileIO::randomByte();
    }
    header[kShiftOffset] = PackedFileIO::randomByte();
    // Zero is replaced, so a written header holds 1 to 255 here.
    if (header[kShiftOffset] == 0) {
        header[kShiftOffset] = 1;
    }
    PackedFileIO::writeU32(header + kVersionOffset, kVersion);

    unsigned char key[AES_KEYLEN];
    // Sign, material and shift must be final by now, since the reader derives its key from these
    // stored bytes.
    headerKey(header, key);
    uint32_t cipherLength = 0;
    MallocBuffer cipher(
        AES_ECB_PKCS5Padding_Encrypt(bytesOf(content), static_cast<uint32_t>(content.size()), key, &cipherLength));
    if (!cipher) {
        JXLogError("cannot encrypt the file to pack: %s", source.c_str());
        return false;
    }
    std::string file(reinterpret_cast<const char*>(header), kHeaderSize);
    file.append(reinterpret_cast<const char*>(cipher.get()), cipherLength);
    return PackedFileIO::writeAll(target, file.data(), file.size(), "packed file");
}

bool FileAES::decodePack(const std::string& path, std::string& text, unsigned long& length)
{
    text.clear();
    length = 0;
    std::string file;
    if (!PackedFileIO::readAll(path, file, "packed file")) {
        return false;
    }
    if (file.size() < kHeaderSize || !PackedFileIO::hasMagic(file)) {
        JXLogError("not a packed file or truncated header: %s", path.c_str());
        return false;
    }
    const size_t cipherLength = file.size() - kHeaderSize;
    // PKCS#5 adds 1 to 16 bytes, so even empty content yields one whole block; a ciphertext that
    // is empty or not a multiple of 16 was cut or altered.
    if (cipherLength == 0 || cipherLength % AES_BLOCKLEN != 0 || cipherLength > UINT32_MAX) {
        JXLogError("packed file damaged (ciphertext of %zu bytes): %s", cipherLength, path.c_str());
        return false;
    }
    unsigned char key[AES_KEYLEN];
    headerKey(bytesOf(file), key);
    uint32_t plainLength = 0;
    MallocBuffer plain(AES_ECB_PKCS5Padding_Decrypt_Ex(
        bytesOf(file, kHeaderSize), static_cast<uint32_t>(cipherLength), key, &plainLength));
    if (!plain) {
        JXLogError("packed file damaged (bad padding): %s", path.c_str());
        return false;
    }
    text.assign(reinterpret_cast<const char*>(plain.get()), plainLength);
    length = plainLength;
    return true;
}

bool FileAES::decodePack(const std::string& path)
{
    return decodePack(path, mText, mLength);
}

bool FileAES::createPack(const std::string& source, const std::string& target, std::string key)
{
    std::string content;
    if (!PackedFileIO::readAll(source, content, "file to pack")) {
        return false;
    }
    const size_t groups = key.size() / AES_KEYLEN;
    std::string file;
    size_t offset = 0;
    // The key text allows groups + 1 chunks, and only whole 160-byte chunks are encrypted. For a
    // 20-byte key and 400 bytes of content, groups is 1: chunks 0 and 1 cover 320 bytes and the
    // last 80 stay plain.
    for (size_t c = 0; c <= groups && content.size() >= (c + 1) * kChunkPlainSize; ++c) {
        unsigned char chunk[AES_KEYLEN];
        chunkKey(key, c, chunk);
        uint32_t cipherLength = 0;
        MallocBuffer cipher(
            AES_ECB_PKCS5Padding_Encrypt(bytesOf(content, offset), kChunkPlainSize, chunk, &cipherLength));
        if (!cipher) {
            return false;
        }
        char field[kChunkFieldSize] = {};
        // 160 bytes pad to 176, so the field holds the digits 176 and two zero bytes; the reader
        // needs at least one zero to end the number.
        snprintf(field, sizeof(field), "%u", cipherLength);
        file.append(field, kChunkFieldSize);
        file.append(reinterpret_cast<const char*>(cipher.get()), cipherLength);
        offset += kChunkPlainSize;
    }
    file.append(content, offset, std::string::npos);
    return PackedFileIO::writeAll(target, file.data(), file.size(), "packed file");
}

bool FileAES::decodePack(const std::string& source, const std::string& target, std::string key)
{
    std::string file;
    if (!PackedFileIO::readAll(source, file, "packed file")) {
        return false;
    }
    // A chunk was written exactly when the content left at its place held a whole chunk, so the bytes left
    // here hold at least one length field and one chunk's ciphertext; otherwise the rest is plain.
    const size_t chunkCipherSize = kChunkPlainSize + AES_BLOCKLEN;
    const size_t groups = key.size() / AES_KEYLEN;
    std::string content;
    size_t offset = 0;
    // Mirrors the writer's loop and needs the same key length to stop at the same chunk. The
    // 442-byte file of a 20-byte key and 400 content bytes gives two steps of 5 + 176 bytes, then
    // 80 plain ones. The offset never passes the file's end, so the subtraction cannot wrap.
    for (size_t c = 0; c <= groups && file.size() - offset >= kChunkFieldSize + chunkCipherSize; ++c) {
        const size_t cipherLength = parseChunkField(file.data() + offset);
        offset += kChunkFieldSize;
        // The length comes from the file, so it is bounded by the bytes that remain before the
        // decryption reads them.
        if (cipherLength == 0 || cipherLength % AES_BLOCKLEN != 0 || cipherLength > file.size() - offset) {
            JXLogError("packed file damaged (chunk %zu length field): %s", c, source.c_str());
            return false;
        }
        unsigned char chunk[AES_KEYLEN];
        chunkKey(key, c, chunk);
        uint32_t plainLength = 0;
        MallocBuffer plain(AES_ECB_PKCS5Padding_Decrypt_Ex(
            bytesOf(file, offset), static_cast<uint32_t>(cipherLength), chunk, &plainLength));
        if (!plain) {
            JXLogError("packed file damaged (chunk %zu padding): %s", c, source.c_str());
            return false;
        }
        content.append(reinterpret_cast<const char*>(plain.get()), plainLength);
        offset += cipherLength;
    }
    content.append(file, offset, std::string::npos);
    return PackedFileIO::writeAll(target, content.data(), content.size(), "unpacked file");
}
