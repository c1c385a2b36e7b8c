/*
 * Checks the readers and writers of packed template files: plain files, the shifted version 1, the
 * AES version 2, and a separate layout of keyed chunks used by FileAES. Helpers build version 1
 * and 2 files byte by byte, so the readers are measured against the format and not only against
 * the library's own writers. Other tests send files through a writer and back, or damage one
 * property at a time and expect a refusal. The shift multiplier in PackedFileSettings is shared by
 * all readers and writers in the process, so a test that changes it must put it back.
 */
#include "template/AES.h"
#include "template/Decoder.h"
#include "template/Encoder.h"
#include "template/FileAES.h"
#include "template/FileCodec.h"
#include "template/PackedFileSettings.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The multiplier every existing packed file was written with.
constexpr uint8_t kFormatMultiplier = 13;

// A path in the work folder, unique to the running test (tests run in parallel processes).
std::string workPath(const std::string& name)
{
    // gtest gives a null test info outside a running test, so this may only be called from a test
    // body or from helpers that it calls.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(NQ_TEST_WORK_DIR) + "/" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends as they are, and truncation matters because tests write the same
    // path repeatedly with shorter content. The stream is closed on return, so a reader that
    // follows sees all the bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

std::string sampleBytes(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // Since 37 is odd, the sequence 11, 48, 85 and so on runs through all 256 byte values
        // before it repeats. Content of 256 bytes or more therefore covers every value, including
        // zero and those that wrap when shifted.
        s[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    }
    return s;
}

void putU32(std::string& s, size_t at, uint32_t v)
{
    // Lowest byte first, whatever the machine: 0x01020304 is stored as 04 03 02 01. The string
    // must already reach to at + 4.
    for (int i = 0; i < 4; ++i) {
        s[at + i] = static_cast<char>(v >> (8 * i));
    }
}

// A version-1 file built by the format rules, independently of the library's writer.
std::string makeV1(const std::string& content, int8_t period, uint8_t flag, uint8_t shiftByte, int32_t count = 1,
    const std::string& trailing = "", uint32_t declared = UINT32_MAX)
{
    // The largest value stands for "the real size", so that a test can declare a wrong length,
    // such as 41 for 40 bytes.
    if (declared == UINT32_MAX) {
        declared = static_cast<uint32_t>(content.size());
    }
    // The shift is the product modulo 256: 5 gives 65, and 77 gives 1001, which wraps to 233.
    const uint8_t s = static_cast<uint8_t>(shiftByte * kFormatMultiplier);
    // The file is a header of 16 bytes, a descriptor of 60 and then the payload, so the payload
    // begins at byte 76.
    std::string header(16, '\0');
    // Six bytes are copied, so the literal's closing zero is part of the magic.
    memcpy(&header[0], "NQATA", 6);
    header[6] = static_cast<char>(period);
    putU32(header, 8, static_cast<uint32_t>(count));
    header[12] = static_cast<char>(flag);
    header[13] = static_cast<char>(shiftByte);

    // A period of 0 (a damaged file) counts as never a multiple here.
    auto multiple = [period](size_t i) { return period != 0 && static_cast<int>(i) % period == 0; };
    std::string entry(60, '\0');
    memcpy(&entry[0], "source.json", 11);
    putU32(entry, 52, declared);
    putU32(entry, 56, 69);
    // The loop applies the inverse of what a reader does. With flag 0 the reader adds the shift to
    // each byte; with another flag it adds at multiples of the period and subtracts elsewhere. For
    // period 3 and shift 65 the first letter, 115, is stored as 50 and the second, 111, as 176. A
    // negative period gives the same multiples, because the remainder is zero for the same
    // indexes.
    for (size_t i = 0; i < entry.size(); ++i) {
        const bool readAdds = flag == 0 || multiple(i);
        entry[i] = static_cast<char>(readAdds ? entry[i] - s : entry[i] + s);
    }
    std::string payload = content;
    // The payload follows the opposite pattern and counts again from 0: a reader subtracts at
    // multiples of the period, but only if the flag is exactly 1, and adds everywhere else. That
    // is why flag 2 changes the descriptor and not the payload.
    for (size_t i = 0; i < payload.size(); ++i) {
        const bool readSubtracts = flag == 1 && multiple(i);
        payload[i] = static_cast<char>(readSubtracts ? payload[i] + s : payload[i] - s);
    }
    // The trailing bytes are appended unshifted and are not counted in the declared length.
    return header + entry + payload + trailing;
}

// The buffer from the encryption function is released with free(), so the default deleter of
// unique_ptr, which uses delete, would not match.
struct FreeBuffer {
    void operator()(unsigned char* p) const { free(p); }
};

// A version-2 header with fixed key material, and its key by the format rules.
std::string v2Header(bool sign, uint8_t shiftByte, unsigned char key[16])
{
    // The header has 28 bytes: 6 of magic, the sign, 16 of key material from byte 7, the shift
    // byte at 23 and a 32-bit number at 24.
    std::string header(28, '\0');
    memcpy(&header[0], "NQATA", 6);
    header[6] = sign ? 1 : 0;
    const uint8_t s = static_cast<uint8_t>(shiftByte * kFormatMultiplier);
    for (int i = 0; i < 16; ++i) {
        const uint8_t material = static_cast<uint8_t>(0xA0 + i * 5);
        header[7 + i] = static_cast<char>(material);
        // The file holds the material and not the key; a reader has to repeat this step. With
        // shift byte 200 the shift is 2600 modulo 256 = 40, so the first material byte 160 gives
        // the key byte 200 with the sign set and 120 without it.
        key[i] = static_cast<unsigned char>(sign ? material + s : material - s);
    }
    header[23] = static_cast<char>(shiftByte);
    putU32(header, 24, 2);
    return header;
}

std::string makeV2(const std::string& content, bool sign, uint8_t shiftByte)
{
    unsigned char key[16];
    std::string file = v2Header(sign, shiftByte, key);
    uint32_t length = 0;
    // PKCS5 padding adds between 1 and 16 bytes, so the cipher text is longer than the content
    // even if that is a multiple of 16 already.
    std::unique_ptr<unsigned char, FreeBuffer> cipher(AES_ECB_PKCS5Padding_Encrypt(
        reinterpret_cast<const unsigned char*>(content.data()), static_cast<uint32_t>(content.size()), key, &length));
    file.append(reinterpret_cast<const char*>(cipher.get()), length);
    return file;
}

bool logsError(const std::string& log)
{
    return log.find("[ERROR]") != std::string::npos;
}

struct DamagedCase {
    const char* what;
    std::string bytes;
};

// Each file is refused by a codec of the version, with a logged error and an empty result.
template <size_t N> void expectRefused(FileCodecVersion version, const DamagedCase (&cases)[N])
{
    for (const DamagedCase& c : cases) {
        const std::string path = workPath("damaged.bin");
        writeFile(path, c.bytes);
        FileCodec codec(version);
        // Starting from true, the check below passes only if decodePack itself returned false.
        bool ok = true;
        const std::string log = nqtest::captureLog([&] { ok = codec.decodePack(path); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(logsError(log)) << c.what;
        EXPECT_TRUE(codec.text().empty()) << c.what;
        EXPECT_EQ(codec.length(), 0u) << c.what;
    }
}

} // namespace

TEST(PackedFileTest, PlainFileIsVersionZeroAndDecodesToItself)
{
    const std::string path = workPath("plain.json");
    // The name holds multi-byte UTF-8 characters and the text ends with a line break; both have to
    // come back unchanged.
    const std::string json = "{\"config_v\": 3, \"name\": \"\xe6\xa8\xa1\xe6\x9d\xbf\"}\n";
    writeFile(path, json);
    EXPECT_EQ(FileCodec::getFileCodecVersion(path), FileCodecVersionPlain);
    FileCodec codec(FileCodecVersionPlain);
    ASSERT_TRUE(codec.decodePack(path));
    EXPECT_EQ(codec.text(), json);
    EXPECT_EQ(codec.length(), json.size());
}

TEST(PackedFileTest, HandBuiltVersionOneFilesDecode)
{
    // Flag 2 is "set" for the descriptor but not for the payload; a negative period works as its magnitude.
    struct Case {
        int8_t period;
        uint8_t flag;
        uint8_t shiftByte;
    };
    // Period 1 with flag 1 makes each index a multiple, so a reader only ever subtracts in the
    // payload. The 300 bytes of content are enough to contain every byte value.
    const Case cases[] = {{3, 0, 5}, {3, 1, 5}, {5, 2, 77}, {-4, 1, 127}, {1, 1, 1}};
    const std::string content = sampleBytes(300);
    for (const Case& c : cases) {
        const std::string path = workPath("v1.pack");
        writeFile(path, makeV1(content, c.period, c.flag, c.shiftByte));
        EXPECT_EQ(FileCodec::getFileCodecVersion(path), FileCodecVersionPack);
        FileCodec codec(FileCodecVersionPack);
        ASSERT_TRUE(codec.decodePack(path)) << int(c.period) << " " << int(c.flag);
        EXPECT_EQ(codec.text(), content) << int(c.period) << " " << int(c.flag);
        EXPECT_EQ(codec.length(), content.size());
    }
}

TEST(PackedFileTest, VersionOneWriterRoundTripsWithBothFlags)
{
    const std::string source = workPath("source.bin");
    const std::string packed = workPath("packed.bin");
    const std::string restored = workPath("restored.bin");
    for (size_t size : {0u, 1u, 59u, 1000u}) {
        const std::string content = sampleBytes(size);
        writeFile(source, content);
        bool seen[2] = {false, false};
        // The flag is drawn at random: write until both values have been read back.
        for (int attempt = 0; attempt < 200 && !(seen[0] && seen[1]); ++attempt) {
            Encoder encoder;
            ASSERT_TRUE(encoder.createPack(source, packed));
            const std::string file = readFile(packed);
            // The 76 bytes are the header of 16 and the descriptor of 60; version 1 shifts bytes
            // in place and adds no padding.
            ASSERT_EQ(file.size(), 76 + size);
            ASSERT_EQ(file.compare(0, 6, std::string("NQATA\0", 6)), 0);
            // This must hold before the next line, which uses the byte as an index into an array
            // of two.
            ASSERT_LE(static_cast<uint8_t>(file[12]), 1);
            seen[static_cast<uint8_t>(file[12])] = true;

            ASSERT_EQ(FileCodec::getFileCodecVersion(packed), FileCodecVersionPack);
            Decoder decoder;
            ASSERT_TRUE(decoder.decodePack(packed));
            ASSERT_EQ(decoder.text(), content);
            ASSERT_EQ(decoder.length(), size);
        }
        EXPECT_TRUE(seen[0] && seen[1]) << size;

        // The last file written is read once more through FileCodec, which has to agree with the
        // Decoder used in the loop.
        FileCodec codec(FileCodecVersionPack);
        ASSERT_TRUE(codec.decodePack(packed));
        if (size == 0) {
            // Decoding an empty file succeeds, but there is nothing to write out, and unpack
            // reports that as a failure.
            EXPECT_FALSE(codec.unpack(restored));
        } else {
            // Without this, the file restored for the previous size could hide an unpack that
            // writes nothing.
            remove(restored.c_str());
            ASSERT_TRUE(codec.unpack(restored));
            EXPECT_EQ(readFile(restored), content);
        }
    }
}

TEST(PackedFileTest, BytesAfterTheDeclaredLengthStayAsRead)
{
    const std::string path = workPath("trailing.pack");
    const std::string restored = workPath("restored.json");
    // The content has 7 bytes and "TAIL" lies beyond the declared length. text() gives all 11
    // while length() gives 7, so code that needs just the content has to cut at length(), as
    // unpack does.
    writeFile(path, makeV1("{\"a\":1}", 3, 1, 9, 1, "TAIL"));
    FileCodec codec(FileCodecVersionPack);
    ASSERT_TRUE(codec.decodePack(path));
    EXPECT_EQ(codec.text(), "{\"a\":1}TAIL");
    EXPECT_EQ(codec.length(), 7u);
    ASSERT_TRUE(codec.unpack(restored));
    EXPECT_EQ(readFile(restored), "{\"a\":1}");
}

TEST(PackedFileTest, DetectionTreatsNonPacksAsPlain)
{
    std::string badMagic = makeV1("abc", 3, 0, 5);
    badMagic[5] = 'X';
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Detection has no failure result: whatever is not recognised as a pack counts as plain, even
    // a file that is missing. The fourth case has the right magic but only 11 of the 16 header
    // bytes.
    const Case cases[] = {
        {"sixth magic byte not zero", badMagic},
        {"entry count zero", makeV1("abc", 3, 0, 5, 0)},
        {"entry count negative", makeV1("abc", 3, 0, 5, -2)},
        {"shorter than the header", std::string("NQATA\0\3\0\1\0\0", 11)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const std::string path = workPath("detect.bin");
        writeFile(path, c.bytes);
        EXPECT_EQ(FileCodec::getFileCodecVersion(path), FileCodecVersionPlain) << c.what;
    }
    EXPECT_EQ(FileCodec::getFileCodecVersion(workPath("missing.bin")), FileCodecVersionPlain);
}

TEST(PackedFileTest, DamagedVersionOneFilesAreRefusedWithALoggedError)
{
    // Each damaged file differs from a readable one in one respect, so a refusal can be traced to
    // that respect.
    const std::string good = makeV1(sampleBytes(40), 4, 1, 3);
    std::string badMagic = good;
    badMagic[5] = 'X';
    // The cuts at 12 and 50 bytes fall inside the header and the descriptor, which ends at 76. A
    // period of 0 with the flag set would make the reader take a remainder by zero. A wrong magic
    // or an entry count of zero, which detection lets pass as plain, is an error once version 1
    // has been asked for.
    const DamagedCase cases[] = {
        {"ends inside the header", good.substr(0, 12)},
        {"ends inside the descriptor", good.substr(0, 50)},
        {"declared length beyond the payload", makeV1(sampleBytes(40), 4, 1, 3, 1, "", 41)},
        {"flag set with period 0", makeV1(sampleBytes(40), 0, 1, 3)},
        {"magic differs", badMagic},
        {"entry count zero", makeV1("abc", 3, 0, 5, 0)},
    };
    expectRefused(FileCodecVersionPack, cases);
}

TEST(PackedFileTest, VersionTwoWriterRoundTrips)
{
    const std::string source = workPath("source.bin");
    const std::string packed = workPath("packed.aes");
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        const std::string content = sampleBytes(size);
        writeFile(source, content);
        FileCodec writer(FileCodecVersionAES);
        ASSERT_TRUE(writer.createPack(source, packed));
        const std::string file = readFile(packed);
        // The padding adds a whole block when the size is a multiple of 16: 15 bytes make a file
        // of 28 + 16 = 44, and 16 bytes make one of 28 + 32 = 60.
        ASSERT_EQ(file.size(), 28 + 16 * (size / 16 + 1));
        // A shift byte of 0 would make the key equal to the material stored beside it.
        EXPECT_NE(file[23], '\0');
        // Both versions begin with the same magic, and detection reads bytes 8 to 11 as the entry
        // count of version 1. In a version 2 file they are key material, so the answer is pack or
        // plain depending on their sign, and never AES. A caller has to know from elsewhere that a
        // file is version 2.
        int32_t bytes8to11 = 0;
        memcpy(&bytes8to11, file.data() + 8, 4);
        EXPECT_EQ(
            FileCodec::getFileCodecVersion(packed), bytes8to11 > 0 ? FileCodecVersionPack : FileCodecVersionPlain);

        FileCodec reader(FileCodecVersionAES);
        ASSERT_TRUE(reader.decodePack(packed)) << size;
        EXPECT_EQ(reader.text(), content);
        EXPECT_EQ(reader.length(), size);
    }
}

TEST(PackedFileTest, HandBuiltVersionTwoFilesDecode)
{
    const std::string content = "{\"layers\": []}";
    for (bool sign : {false, true}) {
        const std::string path = workPath("v2.aes");
        // The 14 bytes of content are padded to one block, so the file has 44 bytes.
        writeFile(path, makeV2(content, sign, 200));
        FileAES reader;
        ASSERT_TRUE(reader.decodePack(path)) << sign;
        EXPECT_EQ(reader.text(), content);
        EXPECT_EQ(reader.length(), content.size());
    }
}

TEST(PackedFileTest, DamagedVersionTwoFilesAreRefusedWithALoggedError)
{
    const std::string good = makeV2(sampleBytes(40), true, 7);
    unsigned char key[16];
    // The same sign and shift byte as in the line above give the same key, so blocks encrypted
    // with it fit this header.
    const std::string header = v2Header(true, 7, key);
    AES_ctx ctx;
    AES_init_ctx(&ctx, key);
    // The parameter is taken by value because the block is encrypted in place. The strings passed
    // in have exactly 16 bytes, one block.
    auto withLastBlock = [&](std::string plain) {
        AES_ECB_encrypt(&ctx, reinterpret_cast<uint8_t*>(&plain[0]));
        return header + plain;
    };
    // The last plain byte gives the number of padding bytes, which must be from 1 to 16, each with
    // that same value. The three blocks break this in turn: 0 is too small, 17 is more than a
    // block, and 2 claims two bytes while the one before it is an 'a'.
    std::string pad0(16, 'a');
    pad0[15] = 0;
    std::string pad17(16, 17);
    std::string unequal(16, 'a');
    unequal[15] = 2;
    std::string badMagic = good;
    badMagic[0] = 'M';
    // The intact file has 28 + 48 = 76 bytes. One byte more or five fewer leave cipher text that
    // is not made of whole blocks, and the header alone has no block that could carry padding.
    const DamagedCase cases[] = {
        {"shorter than the header", good.substr(0, 20)},
        {"header only", header},
        {"ciphertext not a multiple of 16", good + "x"},
        {"truncated ciphertext", good.substr(0, good.size() - 5)},
        {"padding byte 0", withLastBlock(pad0)},
        {"padding byte 17", withLastBlock(pad17)},
        {"unequal padding bytes", withLastBlock(unequal)},
        {"magic differs", badMagic},
    };
    expectRefused(FileCodecVersionAES, cases);
}

TEST(PackedFileTest, TheKeySettingDefaultsToTheFormatValueAndChangesBothVersions)
{
    EXPECT_EQ(PackedFileSettings::shiftMultiplier(), kFormatMultiplier);
    const std::string source = workPath("source.json");
    const std::string v1 = workPath("v1.pack");
    const std::string v2 = workPath("v2.aes");
    const std::string content = sampleBytes(500);
    writeFile(source, content);

    // The multiplier is not stored in the file, so writer and reader must run under the same
    // setting.
    PackedFileSettings::setShiftMultiplier(91);
    FileCodec v1Writer(FileCodecVersionPack);
    FileCodec v2Writer(FileCodecVersionAES);
    ASSERT_TRUE(v1Writer.createPack(source, v1));
    ASSERT_TRUE(v2Writer.createPack(source, v2));
    // A random shift byte of 128 gives the same shift under every odd multiplier: write again until it differs.
    for (int attempt = 0; attempt < 64 && readFile(v2).size() > 23 && static_cast<uint8_t>(readFile(v2)[23]) == 128;
         ++attempt) {
        // The shifts under 13 and 91 differ by 78 times the shift byte. Among 1 to 255 that is a
        // multiple of 256 only for 128, where 1664 and 11648 both leave 128.
        ASSERT_TRUE(v2Writer.createPack(source, v2));
    }
    FileCodec v1Reader(FileCodecVersionPack);
    FileCodec v2Reader(FileCodecVersionAES);
    EXPECT_TRUE(v1Reader.decodePack(v1));
    EXPECT_EQ(v1Reader.text(), content);
    EXPECT_TRUE(v2Reader.decodePack(v2));
    EXPECT_EQ(v2Reader.text(), content);

    // Under the default again the files written under 91 no longer read back.
    PackedFileSettings::setShiftMultiplier(PackedFileSettings::kDefaultShiftMultiplier);
    // The readers were made while 91 was set and now fail to restore the content, so the setting
    // takes effect when decoding and not when a codec is constructed. The texts are compared and
    // not the return values, since undoing a wrong shift can produce wrong bytes without an error.
    nqtest::captureLog([&] {
        v1Reader.decodePack(v1);
        v2Reader.decodePack(v2);
    });
    EXPECT_NE(v1Reader.text(), content);
    EXPECT_NE(v2Reader.text(), content);
}

TEST(PackedFileTest, KeyedChunkLayoutRoundTrips)
{
    const std::string source = workPath("source.bin");
    const std::string packed = workPath("chunks.bin");
    const std::string restored = workPath("restored.bin");
    const std::string keys[] = {"", "short", "0123456789abcdef", std::string(33, 'k') + "\0z"};
    for (const std::string& key : keys) {
        // Each full 16 bytes of the key make one group; the remainder does not count. The four
        // keys give 0, 0, 1 and 2 groups.
        const size_t groups = key.size() / 16;
        for (size_t size : {0u, 100u, 159u, 160u, 161u, 320u, 500u, 1000u}) {
            const std::string content = sampleBytes(size);
            writeFile(source, content);
            FileAES aes;
            ASSERT_TRUE(aes.createPack(source, packed, key));
            // One chunk of 160 bytes is encrypted per group and one more, as far as the content
            // has whole chunks. With 2 groups, 500 bytes give min(3, 3) = 3 chunks. An empty key
            // still gives one, and content under 160 bytes gives none and is stored as it is.
            const size_t chunks = std::min(groups + 1, size / 160);
            const std::string file = readFile(packed);
            // A chunk grows by 21 bytes: a length field of 5 and a full padding block of 16. For
            // 500 bytes and 3 chunks the file has 563.
            ASSERT_EQ(file.size(), size + 21 * chunks) << key.size() << " " << size;
            if (chunks > 0) {
                // The field holds the encrypted size, 160 + 16 = 176, as digits closed by a zero.
                // The fifth byte is compared with itself, so it may have any value.
                EXPECT_EQ(file.compare(0, 5, std::string("176\0", 4) + file[4]), 0);
            }
            // What follows the last chunk is copied without encryption.
            EXPECT_EQ(file.substr(file.size() - (size - 160 * chunks)), content.substr(160 * chunks));

            remove(restored.c_str());
            ASSERT_TRUE(aes.decodePack(packed, restored, key)) << key.size() << " " << size;
            EXPECT_EQ(readFile(restored), content) << key.size() << " " << size;
        }
    }
}

TEST(PackedFileTest, DamagedChunkLengthFieldIsRefused)
{
    const std::string source = workPath("source.bin");
    const std::string packed = workPath("chunks.bin");
    const std::string restored = workPath("restored.bin");
    writeFile(source, sampleBytes(400));
    FileAES aes;
    ASSERT_TRUE(aes.createPack(source, packed, "0123456789abcdef"));
    const std::string good = readFile(packed);
    struct Case {
        const char* what;
        std::string field;
    };
    // Each field breaks one rule. 9984 is made of digits, is closed by a zero and is 624 times 16,
    // so only the comparison with the file size can refuse it.
    const Case cases[] = {
        {"not digits", std::string("1x6\0\0", 5)},
        {"no terminating zero", std::string("17600", 5)},
        {"not a multiple of 16", std::string("175\0\0", 5)},
        {"longer than the file", std::string("9984\0", 5)},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(0, 5, c.field);
        writeFile(packed, bytes);
        remove(restored.c_str());
        bool ok = true;
        const std::string log = nqtest::captureLog([&] { ok = aes.decodePack(packed, restored, "0123456789abcdef"); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(logsError(log)) << c.what;
        // The length has to be checked before the output is opened, or a refused file would leave
        // an empty one behind.
        EXPECT_FALSE(fileExists(restored)) << c.what;
    }
}

TEST(PackedFileTest, UnreadableSourcesAndFailedWritesAreFailures)
{
    const std::string source = workPath("source.json");
    writeFile(source, "{}");
    const std::string missing = workPath("missing.json");
    const std::string unwritable = std::string(NQ_TEST_WORK_DIR) + "/no-such-folder/out.bin";
    const std::string folder = NQ_TEST_WORK_DIR;

    // The errors logged here are expected; capturing them keeps them out of the test output, and
    // their text is not examined.
    nqtest::captureLog([&] {
        for (FileCodecVersion version : {FileCodecVersionPlain, FileCodecVersionPack, FileCodecVersionAES}) {
            FileCodec codec(version);
            EXPECT_FALSE(codec.decodePack(missing)) << version;
            // A folder is tried as well as a missing file because on Linux opening one for reading
            // can succeed, with the failure showing only at the first read.
            EXPECT_FALSE(codec.decodePack(folder)) << version;
            EXPECT_TRUE(codec.text().empty());
            EXPECT_EQ(codec.length(), 0u);
        }
        // The source is readable, so the refusal can only come from the version number.
        EXPECT_FALSE(FileCodec(static_cast<FileCodecVersion>(3)).decodePack(source));

        for (FileCodecVersion version : {FileCodecVersionPack, FileCodecVersionAES}) {
            FileCodec codec(version);
            EXPECT_FALSE(codec.createPack(missing, workPath("out.bin"))) << version;
            EXPECT_FALSE(codec.createPack(source, unwritable)) << version;
        }
        // The plain version can be read but has no writer, so this fails although both paths are
        // usable.
        EXPECT_FALSE(FileCodec(FileCodecVersionPlain).createPack(source, workPath("out.bin")));
        FileAES aes;
        EXPECT_FALSE(aes.createPack(missing, workPath("out.bin"), "key"));
        EXPECT_FALSE(aes.createPack(source, unwritable, "key"));
        EXPECT_FALSE(aes.decodePack(missing, workPath("out.bin"), "key"));
        EXPECT_FALSE(aes.decodePack(source, unwritable, "key"));

        Encoder encoder;
        Encoder::PackFileEntry entry;
        EXPECT_FALSE(encoder.createEntry(missing, &entry));

        FileCodec plain(FileCodecVersionPlain);
        // A failed ASSERT returns from the enclosing function, which here is the lambda and not
        // the test.
        ASSERT_TRUE(plain.decodePack(source));
        EXPECT_FALSE(plain.unpack(unwritable));
        EXPECT_TRUE(plain.unpack(workPath("copy.json")));
        FileCodec empty(FileCodecVersionPlain);
        // This codec has not decoded anything, so there is nothing to write.
        EXPECT_FALSE(empty.unpack(workPath("empty.json")));
    });
}

TEST(PackedFileTest, EntryDescriptorFromThePath)
{
    const std::string source = workPath(std::string(60, 'n') + ".json");
    writeFile(source, sampleBytes(123));
    Encoder encoder;
    Encoder::PackFileEntry entry;
    // The fill pattern exposes any field that createEntry leaves untouched, such as reserved,
    // which must come out as 0.
    memset(&entry, 0x55, sizeof(entry));
    ASSERT_TRUE(encoder.createEntry(source, &entry));
    // The name field takes the first 50 bytes of the path as given, folders included. A longer
    // path fills it without a closing zero, so the length has to be passed when reading it.
    EXPECT_EQ(std::string(entry.name, 50), source.substr(0, 50));
    EXPECT_EQ(entry.length, 123u);
    EXPECT_EQ(entry.reserved, 0);
    // The struct has to match the 60 bytes of the descriptor in the file.
    EXPECT_EQ(sizeof(Encoder::PackFileEntry), 60u);

    // A short relative path is zero-filled after its end.
    ASSERT_EQ(chdir(NQ_TEST_WORK_DIR), 0);
    const std::string shortSource = "entry-short.txt";
    writeFile(shortSource, "x");
    // The entry still holds the long path from above, so bytes left over from it would show behind
    // the new name: 15 characters must be followed by 35 zeros.
    ASSERT_TRUE(encoder.createEntry(shortSource, &entry));
    EXPECT_EQ(std::string(entry.name), shortSource.substr(0, 50));
    EXPECT_EQ(std::string(entry.name + shortSource.size(), 50 - shortSource.size()),
        std::string(50 - shortSource.size(), '\0'));
}
