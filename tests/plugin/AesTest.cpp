// AES-128 with ECB, CBC and CTR modes and the padded ECB buffer functions, cross-checked with openssl.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Helper/AseEncry.h"
#include "PluginTestSupport.h"

using NQVideoEngine::Fennick::AES_ctx;
using NQVideoEngine::Fennick::AseEncry;
using PluginTest::FromHex;
using PluginTest::RunCommand;
using PluginTest::ToHex;

namespace {

// Buffers in these tests are released with free: the blocks the tests allocate with malloc and the
// results of the padded functions alike. The default deleter of unique_ptr would use delete, which
// does not match malloc.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// The pointer is borrowed from the string. With a temporary argument, as in
// Bytes(FromHex(keyHex)), it lasts only until the end of the full expression, so the called
// function must be done with it by then.
const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// openssl's AES-128-ECB of the data with the hex key; padded with PKCS#5 unless nopad.
std::string OpensslEcb(const std::string& data, const std::string& keyHex, bool nopad, bool decrypt = false)
{
    QTemporaryDir temp;
    const std::string in = temp.filePath("in").toStdString();
    const std::string out = temp.filePath("out").toStdString();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // openssl opens the file.
    std::ofstream(in, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    const std::string command = "openssl enc -aes-128-ecb " + std::string(decrypt ? "-d " : "-e ") + "-K " + keyHex
        + (nopad ? " -nopad" : "") + " -in '" + in + "' -out '" + out + "' 2>&1";
    std::string log;
    const int status = RunCommand(command, &log);
    // This has to be EXPECT, since an ASSERT returns without a value and does not compile in a
    // function that returns a string. After a failure the function still returns whatever the
    // output file holds.
    EXPECT_EQ(status, 0) << command << "\n" << log;
    std::ifstream result(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(result), {});
}

// Works in place on its own copy of the data, so the caller's string stays as it was. Only whole
// blocks are processed: with 20 bytes the loop runs for i = 0 and stops at 16, leaving the last 4
// bytes unchanged. Empty data makes no block call.
std::string EcbBlocks(const std::string& keyHex, std::string data, bool decrypt)
{
    AES_ctx ctx;
    AseEncry::AES_init_ctx(&ctx, Bytes(FromHex(keyHex)));
    auto* p = reinterpret_cast<unsigned char*>(&data[0]);
    for (size_t i = 0; i + 16 <= data.size(); i += 16) {
        decrypt ? AseEncry::AES_ECB_decrypt(&ctx, p + i) : AseEncry::AES_ECB_encrypt(&ctx, p + i);
    }
    return data;
}

} // namespace

// FIPS-197 appendix C.1 and the SP 800-38A F.1.1 ECB-AES128 vectors; both directions, and openssl agrees.
TEST(PluginAes, PublishedEcbVectorsMatchAndOpensslAgrees)
{
    struct Vector {
        const char* name;
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
            "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"SP 800-38A F.1.1", "2b7e151628aed2a6abf7158809cf4f3c",
            "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
            "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
            "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        const std::string plain = FromHex(v.plain);
        const std::string cipher = EcbBlocks(v.key, plain, false);
        EXPECT_EQ(ToHex(Bytes(cipher), cipher.size()), v.cipher);
        EXPECT_EQ(EcbBlocks(v.key, cipher, true), plain);
        // The inputs are whole blocks, so openssl runs without padding; otherwise it would append
        // a block and the lengths would differ.
        const std::string openssl = OpensslEcb(plain, v.key, true);
        EXPECT_EQ(ToHex(Bytes(openssl), openssl.size()), v.cipher);
    }
}

// The padded length is the next multiple of 16 strictly above the input length, so there is always
// at least one padding byte: 15 gives 16, but 16 gives 32 and an empty input gives 16.
TEST(PluginAes, PaddedEncryptionSizesAndBytesMatchOpenssl)
{
    const std::string keyHex = "2b7e151628aed2a6abf7158809cf4f3c";
    const std::string key = FromHex(keyHex);
    struct Case {
        size_t length;
        unsigned long padded;
    };
    for (const Case& c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{40, 48}}) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        std::string data;
        for (size_t i = 0; i < c.length; ++i) {
            data += static_cast<char>('a' + i % 26);
        }
        unsigned long outLength = 0;
        Buffer out(AseEncry::AES_ECB_PKCS5Padding_Encrypt(Bytes(data), data.size(), Bytes(key), &outLength));
        ASSERT_NE(out, nullptr);
        // A fatal check, because the lines below read c.padded bytes of the result and would run
        // past a shorter buffer.
        ASSERT_EQ(outLength, c.padded);
        EXPECT_EQ(ToHex(out.get(), outLength), ToHex(Bytes(OpensslEcb(data, keyHex, false)), c.padded));

        // The padding bytes hold the padding count.
        const std::string plain = EcbBlocks(keyHex, std::string(reinterpret_cast<char*>(out.get()), outLength), true);
        // For length 1 this checks 15 bytes of value 15; for length 16 it checks a whole extra
        // block of value 16.
        for (size_t i = c.length; i < c.padded; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(plain[i]), c.padded - c.length);
        }

        // 99 is no length in the table, so the check below fails if the function leaves the
        // variable unwritten.
        unsigned long back = 99;
        Buffer decrypted(AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(out.get(), outLength, Bytes(key), &back));
        ASSERT_NE(decrypted, nullptr);
        EXPECT_EQ(back, c.length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(decrypted.get()), back), data);
        // The reported length excludes the padding, but the returned buffer still covers the whole
        // ciphertext, which is why reading up to c.padded is in range.
        for (size_t i = c.length; i < c.padded; ++i) {
            EXPECT_EQ(decrypted.get()[i], 0) << "padding zeroed at " << i;
        }
    }
}

// Ciphertexts whose last deciphered byte is no valid padding count give null and a length of 0. Each input
// is an exact-size heap block, so a read or write outside it shows under the address sanitizer.
TEST(PluginAes, MalformedPaddingGivesNullWithoutLeavingTheBuffer)
{
    const std::string keyHex = "000102030405060708090a0b0c0d0e0f";
    const std::string key = FromHex(keyHex);
    struct Case {
        const char* name;
        std::string plain; // enciphered block by block without padding
    };
    // Each text fills whole blocks and ends in the byte that will be taken for the count. 0 and 17
    // lie just outside the range 1 to 16, and 255 would be negative if read as a signed char. In
    // the last row the space is 32, equal to the input length but above the block size, so a check
    // against the length alone would accept it.
    const Case cases[] = {
        {"padding 0", std::string(15, 'x') + '\0'},
        {"padding 17", std::string(15, 'x') + '\x11'},
        {"padding 255", std::string(15, 'x') + '\xff'},
        {"padding 16 on 16 bytes is valid, 32 on 32 is not", std::string(31, 'y') + ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cipher = EcbBlocks(keyHex, c.plain, false);
        Buffer input(static_cast<unsigned char*>(std::malloc(cipher.size())));
        std::memcpy(input.get(), cipher.data(), cipher.size());
        // A non-zero start makes the 0 expected below proof that the function wrote the length on
        // failure too.
        unsigned long length = 123;
        Buffer out(AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(input.get(), cipher.size(), Bytes(key), &length));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0u);
        // The variant without a length output must refuse the same input. Wrapping the result in a
        // Buffer frees it should the check fail.
        EXPECT_EQ(Buffer(AseEncry::AES_ECB_PKCS5Padding_Decrypt(input.get(), cipher.size(), Bytes(key))), nullptr);
        // openssl refuses the same padding.
        std::string log;
        QTemporaryDir temp;
        const std::string in = temp.filePath("in").toStdString();
        std::ofstream(in, std::ios::binary).write(cipher.data(), static_cast<std::streamsize>(cipher.size()));
        EXPECT_NE(
            RunCommand("openssl enc -d -aes-128-ecb -K " + keyHex + " -in '" + in + "' -out /dev/null 2>&1", &log), 0);
    }

    // A padding count above the length of a short input (its partial block stays as it came).
    for (const std::string& raw : {std::string("\x05\x09", 2), std::string(1, '\x10'), std::string(7, '\x08')}) {
        // None of these inputs fills a block, so their last byte is read as it stands: 9 against 2
        // bytes, 16 against 1 byte, 8 against 7 bytes. Each count would be acceptable for a full
        // block and is refused only because it exceeds the length.
        SCOPED_TRACE("raw " + ToHex(Bytes(raw), raw.size()));
        Buffer input(static_cast<unsigned char*>(std::malloc(raw.size())));
        std::memcpy(input.get(), raw.data(), raw.size());
        unsigned long length = 123;
        EXPECT_EQ(
            Buffer(AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(input.get(), raw.size(), Bytes(key), &length)), nullptr);
        EXPECT_EQ(length, 0u);
    }
    unsigned long length = 5;
    // With length 0 there is no last byte to take a count from. The key merely serves as a
    // non-null input pointer.
    EXPECT_EQ(Buffer(AseEncry::AES_ECB_PKCS5Padding_Decrypt_Exc(Bytes(key), 0, Bytes(key), &length)), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(PluginAes, CbcChainsAndCtrCarriesAcrossBytes)
{
    const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    // SP 800-38A F.2.1 CBC-AES128, first two blocks, enciphered in two calls that continue the chain.
    std::string data = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    AES_ctx ctx;
    AseEncry::AES_init_ctx_iv(&ctx, Bytes(key), Bytes(iv));
    auto* p = reinterpret_cast<unsigned char*>(&data[0]);
    AseEncry::AES_CBC_encrypt_buffer(&ctx, p, 16);
    // The context carries the last cipher block over from the first call, so two calls of 16 bytes
    // must give the same bytes as one call of 32.
    AseEncry::AES_CBC_encrypt_buffer(&ctx, p + 16, 16);
    EXPECT_EQ(ToHex(p, 32), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    // Encryption moved the context's IV forward, so it has to be put back before decrypting; the
    // key set earlier stays in use.
    AseEncry::AES_ctx_set_iv(&ctx, Bytes(iv));
    AseEncry::AES_CBC_decrypt_buffer(&ctx, p, 32);
    EXPECT_EQ(ToHex(p, 32), "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");

    // Equal plaintext blocks: equal in ECB, different in CBC.
    std::string twice(32, 'q');
    std::string ecb = EcbBlocks("2b7e151628aed2a6abf7158809cf4f3c", twice, false);
    EXPECT_EQ(ecb.substr(0, 16), ecb.substr(16));
    AseEncry::AES_init_ctx_iv(&ctx, Bytes(key), Bytes(iv));
    AseEncry::AES_CBC_encrypt_buffer(&ctx, reinterpret_cast<unsigned char*>(&twice[0]), 32);
    EXPECT_NE(twice.substr(0, 16), twice.substr(16));

    // SP 800-38A F.5.1 CTR-AES128, first block and 4 bytes of the second; the counter ends in 0xff.
    const std::string counter = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    std::string ctr = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a57");
    AseEncry::AES_init_ctx_iv(&ctx, Bytes(key), Bytes(counter));
    // 20 bytes are one full block and 4 bytes of a second, so this mode takes lengths that are no
    // multiple of 16 and does not grow the data.
    AseEncry::AES_CTR_xcrypt_buffer(&ctx, reinterpret_cast<unsigned char*>(&ctr[0]), 20);
    EXPECT_EQ(ToHex(Bytes(ctr), 20), "874d6191b620e3261bef6864990db6ce9806f66b");
    // Two key stream blocks were used, so the counter advanced twice: from fdfeff to fdff00, where
    // the low byte wraps and carries into its neighbour, and then to fdff01.
    EXPECT_EQ(ToHex(ctx.Iv, 16), "f0f1f2f3f4f5f6f7f8f9fafbfcfdff01");
    // Deciphering is the same operation as enciphering in this mode, but it must start from the
    // same counter, which the first call has moved.
    AseEncry::AES_ctx_set_iv(&ctx, Bytes(counter));
    AseEncry::AES_CTR_xcrypt_buffer(&ctx, reinterpret_cast<unsigned char*>(&ctr[0]), 20);
    EXPECT_EQ(ToHex(Bytes(ctr), 20), "6bc1bee22e409f96e93d7e117393172aae2d8a57");
}
