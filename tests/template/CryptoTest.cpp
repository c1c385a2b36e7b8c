/*
 * Checks the AES, Base64 and MD5 helpers against published test vectors, round trips and malformed
 * input. Expected bytes are written as hex text and turned into vectors, which the AES tests hand
 * to the in-place block, CBC and CTR functions or to the padding functions, whose heap results go
 * into an owning pointer. The AES context carries its Iv from one call to the next, so the CBC and
 * CTR tests set it again before they go back the other way. Output buffers and lengths often start
 * with a filler value, so that a result the function did not write shows up.
 */
#include "template/AES.h"
#include "template/Base64.h"
#include "template/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns two hex digits at a time into one byte. The bound `i + 1` keeps each pair inside the text,
// so an odd last digit is dropped and an empty text gives an empty vector; a pair that starts with
// no hex digit makes std::stoi throw.
std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The padding functions return raw buffers that are released with free, so the default delete of
// unique_ptr would be the wrong release. unique_ptr does not run the deleter on null, which lets
// the refusal tests wrap a null result too.
struct FreeBuffer {
    void operator()(unsigned char* p) const { free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

// Key and four-block plaintext (64 bytes) shared by the CBC and CTR vectors; the padding, key
// expansion and counter wrap tests use the key as well.
const std::vector<uint8_t> kSp800Key = hex("2b7e151628aed2a6abf7158809cf4f3c");
const std::vector<uint8_t> kSp800Plain = hex("6bc1bee22e409f96e93d7e117393172a"
                                             "ae2d8a571e03ac9c9eb76fac45af8e51"
                                             "30c81c46a35ce411e5fbc1191a0a52ef"
                                             "f69f2445df4f9b17ad2b417be66c3710");

} // namespace

TEST(AESTest, Fips197AppendixC1BlockEncryptsAndDecrypts)
{
    const std::vector<uint8_t> key = hex("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = hex("00112233445566778899aabbccddeeff");
    const std::vector<uint8_t> cipher = hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    AES_ctx ctx;
    AES_init_ctx(&ctx, key.data());
    // The block functions overwrite their argument, so the work is done on a copy and `plain`
    // stays intact for the last comparison.
    std::vector<uint8_t> block = plain;
    AES_ECB_encrypt(&ctx, block.data());
    EXPECT_EQ(block, cipher);
    AES_ECB_decrypt(&ctx, block.data());
    EXPECT_EQ(block, plain);
}

TEST(AESTest, Fips197KeyExpansionLastRoundKey)
{
    // FIPS-197 appendix A.1: w[40..43] of the expansion of 2b7e1516...
    uint8_t roundKey[AES_keyExpSize];
    // Eleven round keys of 16 bytes are written one after another. Word 40 starts at byte 40 * 4 =
    // 160, so bytes 160 to 175 are the key of the tenth and last round.
    KeyExpansion(roundKey, kSp800Key.data());
    EXPECT_EQ(std::vector<uint8_t>(roundKey + 160, roundKey + 176), hex("d014f9a8c9ee2589e13f0cc8b6630ca6"));
}

TEST(AESTest, Sp80038aCbcVectorsAcrossCallsFormOneChain)
{
    const std::vector<uint8_t> cipher = hex("7649abac8119b246cee98e9b12e9197d"
                                            "5086cb9b507219ee95db113a917678b2"
                                            "73bed6b8e3c1743b7116e69e22229516"
                                            "3ff1caa1681fac09120eca307586e1a7");
    const std::vector<uint8_t> iv = hex("000102030405060708090a0b0c0d0e0f");
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kSp800Key.data(), iv.data());
    std::vector<uint8_t> buf = kSp800Plain;
    AES_CBC_encrypt_buffer(&ctx, buf.data(), 32);
    // Continues the chain: the first call left its last ciphertext block in ctx.Iv, and block
    // three is mixed with that. Starting again from `iv` here would change the second half of the
    // result.
    AES_CBC_encrypt_buffer(&ctx, buf.data() + 32, 32);
    EXPECT_EQ(buf, cipher);
    EXPECT_EQ(std::vector<uint8_t>(ctx.Iv, ctx.Iv + 16), std::vector<uint8_t>(cipher.end() - 16, cipher.end()));

    // Encryption has moved ctx.Iv on to the last ciphertext block, so the starting value must be
    // restored before decrypting. The split is now 16 + 48 instead of 32 + 32, which shows that
    // the cut between calls does not matter as long as it falls on a block boundary.
    AES_ctx_set_iv(&ctx, iv.data());
    AES_CBC_decrypt_buffer(&ctx, buf.data(), 16);
    AES_CBC_decrypt_buffer(&ctx, buf.data() + 16, 48);
    EXPECT_EQ(buf, kSp800Plain);
}

TEST(AESTest, Sp80038aCtrVectorAndPartialBlocks)
{
    const std::vector<uint8_t> counter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const std::vector<uint8_t> cipher = hex("874d6191b620e3261bef6864990db6ce"
                                            "9806f66b7970fdff8617187bb9fffdff"
                                            "5ae4df3edbd5d35e5b4f09020db03eab"
                                            "1e031dda2fbe03d1792170a0f3009cee");
    AES_ctx ctx;
    AES_init_ctx_iv(&ctx, kSp800Key.data(), counter.data());
    std::vector<uint8_t> buf = kSp800Plain;
    AES_CTR_xcrypt_buffer(&ctx, buf.data(), static_cast<uint32_t>(buf.size()));
    EXPECT_EQ(buf, cipher);

    // The same initial counter restores the plaintext; a 20-byte call uses two counter values.
    AES_ctx_set_iv(&ctx, counter.data());
    // CTR mode uses the same call in both directions, since it only XORs a keystream. 20 bytes
    // take one full block and 4 bytes of a second one.
    AES_CTR_xcrypt_buffer(&ctx, buf.data(), 20);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 20),
        std::vector<uint8_t>(kSp800Plain.begin(), kSp800Plain.begin() + 20));
    // The counter ends in fe ff. After the first block it ends in ff 00, after the partial second
    // block in ff 01, so the carry out of byte 15 has reached byte 14.
    EXPECT_EQ(ctx.Iv[15], 0x01);
    EXPECT_EQ(ctx.Iv[14], 0xFF);
}

TEST(AESTest, CtrCounterOfAllOnesWrapsToZero)
{
    AES_ctx ctx;
    std::vector<uint8_t> ones(16, 0xFF);
    AES_init_ctx_iv(&ctx, kSp800Key.data(), ones.data());
    uint8_t byte = 0;
    // A single byte still uses up a whole counter value. The increment carries through all 16
    // bytes and wraps to zero without an error.
    AES_CTR_xcrypt_buffer(&ctx, &byte, 1);
    EXPECT_EQ(std::vector<uint8_t>(ctx.Iv, ctx.Iv + 16), std::vector<uint8_t>(16, 0));
}

// The lengths lie around the block boundary: empty, one byte, just below, exactly at and just
// above one block, and several blocks.
TEST(AESTest, Pkcs5PaddingSizesAndRoundTrip)
{
    for (uint32_t len : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::vector<unsigned char> plain(len);
        for (uint32_t i = 0; i < len; ++i) {
            plain[i] = static_cast<unsigned char>(i * 7 + 3);
        }
        uint32_t cipherLen = 0;
        Buffer cipher(AES_ECB_PKCS5Padding_Encrypt(plain.data(), len, kSp800Key.data(), &cipherLen));
        ASSERT_TRUE(cipher);
        // Padding is added even when the data already fills its last block: 15 bytes give 16, 16
        // give 32, and 100 give 112. Empty input gives one block made of padding alone.
        EXPECT_EQ(cipherLen, (len / 16 + 1) * 16) << len;

        // 99 is none of the lengths under test, so a length that was never written cannot pass.
        uint32_t plainLen = 99;
        Buffer back(AES_ECB_PKCS5Padding_Decrypt_Ex(cipher.get(), cipherLen, kSp800Key.data(), &plainLen));
        ASSERT_TRUE(back);
        EXPECT_EQ(plainLen, len);
        EXPECT_EQ(std::vector<unsigned char>(back.get(), back.get() + len), plain);
        // The padding bytes come back as zeros.
        for (uint32_t i = len; i < cipherLen; ++i) {
            EXPECT_EQ(back.get()[i], 0) << len << " " << i;
        }
        // This variant reports no length, so only success can be checked here.
        Buffer plainOnly(AES_ECB_PKCS5Padding_Decrypt(cipher.get(), cipherLen, kSp800Key.data()));
        EXPECT_TRUE(plainOnly);
    }
}

TEST(AESTest, Pkcs5DecryptRefusesBadPaddingAndLengths)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> lastBlock; // plaintext of the last block, encrypted by the test
    };
    // Last byte 0 claims no padding at all, which valid padding never does because it has at least
    // one byte.
    std::vector<uint8_t> zeroPad(16, 0x41);
    zeroPad[15] = 0;
    // The bytes agree with each other, so only the upper limit of 16 can refuse this block.
    std::vector<uint8_t> seventeen(16, 17);
    // The block ends in 2, 3, 3. The last byte claims three padding bytes, but the third from the
    // end differs, so checking the final byte alone would accept it.
    std::vector<uint8_t> unequal(16, 0x41);
    unequal[15] = 3;
    unequal[14] = 3;
    unequal[13] = 2;
    std::vector<uint8_t> huge(16, 0xFF);
    const Case cases[] = {{"pad 0", zeroPad}, {"pad 17", seventeen}, {"unequal pad bytes", unequal}, {"pad 255", huge}};
    AES_ctx ctx;
    AES_init_ctx(&ctx, kSp800Key.data());
    for (const Case& c : cases) {
        std::vector<uint8_t> block = c.lastBlock;
        // Encrypting the chosen block without padding makes the decrypt function see exactly these
        // bytes as its last plaintext block.
        AES_ECB_encrypt(&ctx, block.data());
        // Starts at 7 so that the 0 expected after a refusal must have been written by the
        // function.
        uint32_t outLen = 7;
        Buffer out(AES_ECB_PKCS5Padding_Decrypt_Ex(block.data(), 16, kSp800Key.data(), &outLen));
        EXPECT_FALSE(out) << c.what;
        EXPECT_EQ(outLen, 0u) << c.what;
        EXPECT_FALSE(Buffer(AES_ECB_PKCS5Padding_Decrypt(block.data(), 16, kSp800Key.data()))) << c.what;
    }
    std::vector<uint8_t> bytes(40, 0);
    // Ciphertext must be a nonzero multiple of 16 bytes; none of these lengths is.
    for (uint32_t len : {0u, 15u, 17u, 40u}) {
        uint32_t outLen = 7;
        EXPECT_FALSE(Buffer(AES_ECB_PKCS5Padding_Decrypt_Ex(bytes.data(), len, kSp800Key.data(), &outLen))) << len;
        EXPECT_EQ(outLen, 0u);
    }
}

TEST(Base64Test, Rfc4648VectorsBothWays)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        // Four characters for each started group of three bytes, plus the terminator: "foob" gives
        // 4 * 2 + 1 = 9. The 'x' filler means the string comparison below holds only if the
        // terminator was written.
        std::vector<char> encoded(4 * ((c.first.size() + 2) / 3) + 1, 'x');
        const int written = base64_encode(reinterpret_cast<const unsigned char*>(c.first.data()),
            static_cast<uint32_t>(c.first.size()), encoded.data());
        EXPECT_EQ(written, static_cast<int>(c.second.size()));
        EXPECT_STREQ(encoded.data(), c.second.c_str());

        // Sized for the unpadded maximum, so "Zg==" gets 4 bytes although it decodes to one.
        std::vector<char> decoded(c.second.size() / 4 * 3 + 1, 'x');
        const int count = base64_decode(c.second.data(), static_cast<int>(c.second.size()), decoded.data());
        EXPECT_EQ(count, static_cast<int>(c.first.size())) << c.second;
        EXPECT_EQ(std::string(decoded.data(), count), c.first);
        // The terminator sits right after the decoded bytes and is not part of the count.
        EXPECT_EQ(decoded[count], '\0');
    }
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    std::vector<unsigned char> bytes(256);
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<unsigned char>(255 - i);
    }
    // 256 bytes are 85 full groups and one single byte, so 86 groups or 344 characters, the last
    // two being padding.
    std::vector<char> encoded(4 * 86 + 1);
    const int written = base64_encode(bytes.data(), 256, encoded.data());
    ASSERT_EQ(written, 344);
    std::vector<char> decoded(written / 4 * 3 + 1);
    ASSERT_EQ(base64_decode(encoded.data(), written, decoded.data()), 256);
    EXPECT_EQ(memcmp(decoded.data(), bytes.data(), 256), 0);
}

TEST(Base64Test, DecodeRejectionsAndTheFirstPaddingCharacter)
{
    struct Case {
        std::string text;
        std::string decoded; // empty: rejected or nothing decoded, result 0
    };
    const Case cases[] = {
        {"Zm9", ""}, // length not a multiple of 4
        {"Zm!v", ""}, // outside the alphabet
        {"Zm9v\x80mFy", ""}, // byte of 0x80 or above
        {"Zm9vYm-y", ""}, // URL-safe alphabet is not accepted
        {"Zg=A", "f"}, // decoding stops at the first "="
        {"Zm8=!!!!", "fo"}, // whatever follows the "="
        {"Zm9v====", "foo"},
    };
    for (const Case& c : cases) {
        // The buffer rounds down to whole groups: the three characters of "Zm9" leave room for one
        // byte only.
        std::vector<char> out(c.text.size() / 4 * 3 + 1, 'x');
        const int count = base64_decode(c.text.data(), static_cast<int>(c.text.size()), out.data());
        EXPECT_EQ(count, static_cast<int>(c.decoded.size())) << c.text;
        // A negative count would turn into a huge size in the string constructor, so it is clamped
        // and the check above reports it instead.
        EXPECT_EQ(std::string(out.data(), std::max(count, 0)), c.decoded) << c.text;
    }
    char out[4];
    EXPECT_EQ(base64_decode("Zg==", -4, out), 0);
}

TEST(MD5Test, Rfc1321TestSuite)
{
    // The 62-character message leaves no room in its 64-byte block for the end mark and the 8-byte
    // length, so padding spills into a second block; the 80-character one fills a block with data
    // and goes on.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MD5(c.first).toStr(), c.second) << c.first;
    }
}

TEST(MD5Test, PiecewiseAppendAndStreamMatchTheWholeDigest)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        // The cast wraps, so the text runs through many byte values and starts with a zero byte;
        // hashing must go by length, not stop at a terminator.
        text += static_cast<char>(i * 31);
    }
    const std::string whole = MD5(text).toStr();

    md5_state_t state;
    md5_init(&state);
    // 1 + 63 fills a block exactly, 64 is a whole block, and 65 leaves one byte waiting for the
    // next call. 0 and -5 must add nothing. The positive pieces sum to 1000, the length of the
    // text.
    const int pieces[] = {1, 0, -5, 63, 64, 65, 200, 607};
    size_t offset = 0;
    for (int piece : pieces) {
        md5_append(&state, reinterpret_cast<const uint8_t*>(text.data()) + offset, piece);
        offset += piece > 0 ? piece : 0;
    }
    ASSERT_EQ(offset, text.size());
    uint8_t digest[16];
    md5_finish(&state, digest);
    EXPECT_EQ(MD5::getHexStr(digest), whole);

    // The stream's remaining bytes only; the stream is left open and where the read ended.
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    fputs("skip", file);
    fwrite(text.data(), 1, text.size(), file);
    // Moves behind the four bytes of "skip". C also requires a reposition between writing to a
    // stream and reading from it.
    fseek(file, 4, SEEK_SET);
    EXPECT_EQ(MD5::getFileMD5(file), whole);
    EXPECT_NE(ftell(file), -1L);
    fclose(file);
}
