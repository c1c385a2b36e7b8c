#pragma once

#include <cstdint>

// AES-128 block cipher with ECB, CBC and CTR modes and ECB buffer routines with PKCS#5 padding.
// Keys and blocks are 16 bytes. No routine keeps state outside the context it is given.

#define AES_BLOCKLEN 16
#define AES_KEYLEN 16
#define AES_keyExpSize 176

struct AES_ctx {
    uint8_t RoundKey[AES_keyExpSize];
    uint8_t Iv[AES_BLOCKLEN];
};

void AES_init_ctx(AES_ctx* ctx, const uint8_t* key);
void AES_init_ctx_iv(AES_ctx* ctx, const uint8_t* key, const uint8_t* iv);
void AES_ctx_set_iv(AES_ctx* ctx, const uint8_t* iv);

// One 16-byte block in place.
void AES_ECB_encrypt(const AES_ctx* ctx, uint8_t* buf);
void AES_ECB_decrypt(const AES_ctx* ctx, uint8_t* buf);

// Whole 16-byte blocks of buf in place (a trailing partial block is left alone); the context's iv ends as
// the last ciphertext block, so consecutive calls continue one chain.
void AES_CBC_encrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length);
void AES_CBC_decrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length);

// Counter mode, any length, encrypts and decrypts alike. The iv is a 128-bit big-endian counter, advanced
// once per keystream block; every call starts a fresh keystream block.
void AES_CTR_xcrypt_buffer(AES_ctx* ctx, uint8_t* buf, uint32_t length);

// The input plus 1..16 bytes of PKCS#5 padding, ECB-encrypted under the 16-byte key, in a malloc'd buffer of
// (len / 16 + 1) * 16 bytes the caller frees; the size goes to outLen when it is not null.
unsigned char* AES_ECB_PKCS5Padding_Encrypt(
    const unsigned char* in, uint32_t len, const unsigned char* key, uint32_t* outLen);
// ECB decryption of len bytes into a malloc'd buffer of len bytes with its padding bytes set to zero.
// Null when len is not a positive multiple of 16 or the padding is not 1..16 equal bytes.
unsigned char* AES_ECB_PKCS5Padding_Decrypt(const unsigned char* in, uint32_t len, const unsigned char* key);
// As above; outLen (when not null) receives the length without padding, 0 on failure.
unsigned char* AES_ECB_PKCS5Padding_Decrypt_Ex(
    const unsigned char* in, uint32_t len, const unsigned char* key, uint32_t* outLen);

// Key schedule (44 words) and the forward and inverse block functions.
void KeyExpansion(uint8_t* roundKey, const uint8_t* key);
void Cipher(uint8_t* state, const uint8_t* roundKey);
void InvCipher(uint8_t* state, const uint8_t* roundKey);
