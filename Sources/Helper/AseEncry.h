// AES-128 block cipher (FIPS-197) with the ECB, CBC and CTR modes (SP 800-38A) and PKCS#5-padded ECB
// whole-buffer functions.
#pragma once

namespace NQVideoEngine {
namespace Fennick {

struct AES_ctx {
    unsigned char RoundKey[176];
    unsigned char Iv[16];
};

class AseEncry {
public:
    static void AES_init_ctx(AES_ctx* ctx, const unsigned char* key);
    static void AES_init_ctx_iv(AES_ctx* ctx, const unsigned char* key, const unsigned char* iv);
    static void AES_ctx_set_iv(AES_ctx* ctx, const unsigned char* iv);

    static void AES_ECB_encrypt(const AES_ctx* ctx, unsigned char* buf);
    static void AES_ECB_decrypt(const AES_ctx* ctx, unsigned char* buf);
    // Lengths are multiples of 16; the context's iv continues the chain.
    static void AES_CBC_encrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length);
    static void AES_CBC_decrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length);
    static void AES_CTR_xcrypt_buffer(AES_ctx* ctx, unsigned char* buf, unsigned int length);

    // New malloc'ed buffer of (length / 16 + 1) * 16 bytes; the caller frees it.
    static unsigned char* AES_ECB_PKCS5Padding_Encrypt(
        const unsigned char* data, unsigned long length, const unsigned char* key, unsigned long* outLength);
    // New malloc'ed buffer of the input length with the padding zeroed, the unpadded length through outLength.
    // Empty input or a padding count of 0, above 16 or above the length gives null and an output length of 0.
    static unsigned char* AES_ECB_PKCS5Padding_Decrypt_Exc(
        const unsigned char* data, unsigned long length, const unsigned char* key, unsigned long* outLength);
    static unsigned char* AES_ECB_PKCS5Padding_Decrypt(
        const unsigned char* data, unsigned long length, const unsigned char* key);
};

} // namespace Fennick
} // namespace NQVideoEngine
