#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// MD5 digest: an incremental free-function interface and a class on top. A link identifier, never an
// integrity check.

struct md5_state_t {
    uint32_t count[2]; // message length in bits, low word first
    uint32_t abcd[4]; // chaining values
    uint8_t buf[64]; // pending block bytes
};

void md5_init(md5_state_t* state);
// Adds nbytes bytes; a count of 0 or less adds nothing.
void md5_append(md5_state_t* state, const uint8_t* data, int nbytes);
// Appends the padding and the bit length and writes the 16-byte digest.
void md5_finish(md5_state_t* state, uint8_t digest[16]);
// The compression function of one 64-byte block.
void md5_process(md5_state_t* state, const uint8_t* block);

class MD5 {
public:
    explicit MD5(const std::string& text);

    // 32 lowercase hexadecimal digits.
    std::string toStr() const;

    static std::string getHexStr(const unsigned char* digest);
    // The digest of the stream's remaining bytes; the stream is neither rewound nor closed.
    static std::string getFileMD5(FILE* file);

private:
    unsigned char mDigest[16];
};
