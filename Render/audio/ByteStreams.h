#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "audio/MemoryBlock.h"

namespace NQVideoEngine {
namespace Audio {

class InputStream;

// A sink of bytes with typed little-endian writes.
class OutputStream {
public:
    OutputStream() = default;
    virtual ~OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    virtual void flush() = 0;
    virtual bool setPosition(int64_t position) = 0;
    virtual int64_t getPosition() = 0;
    virtual bool write(const void* data, size_t numBytes) = 0;

    virtual bool writeByte(char byte);
    virtual bool writeBool(bool value);
    virtual bool writeShort(int16_t value);
    virtual bool writeInt(int32_t value);
    virtual bool writeInt64(int64_t value);
    virtual bool writeFloat(float value);
    virtual bool writeDouble(double value);
    // True when all n bytes were written.
    virtual bool writeRepeatedByte(uint8_t byte, size_t numTimesToRepeat);
    // A count byte (0 to 4 magnitude bytes, 0x80 added for a negative value), then |v| little-endian.
    virtual bool writeCompressedInt(int32_t value);
    // Copies up to n bytes (all for n < 0) in pieces of 8192 bytes; returns the count.
    virtual int64_t writeFromInputStream(InputStream& source, int64_t maxNumBytesToWrite);
};

OutputStream& operator<<(OutputStream& stream, const MemoryBlock& block);

// A source of bytes with typed little-endian reads; reads past the end give 0.
class InputStream {
public:
    InputStream() = default;
    virtual ~InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // -1 when unknown.
    virtual int64_t getTotalLength() = 0;
    virtual bool isExhausted() = 0;
    // Returns the number of bytes read (0 at the end, negative on error).
    virtual int read(void* destBuffer, int maxBytesToRead) = 0;

    virtual char readByte();
    virtual bool readBool();
    virtual int16_t readShort();
    virtual int32_t readInt();
    virtual int64_t readInt64();
    virtual float readFloat();
    virtual double readDouble();
    virtual int32_t readCompressedInt();
    // Appends up to n bytes (all for n < 0); returns the count.
    virtual size_t readIntoMemoryBlock(MemoryBlock& block, ssize_t maxNumBytesToRead = -1);
    virtual int64_t getPosition() = 0;
    virtual bool setPosition(int64_t position) = 0;
    virtual void skipNextBytes(int64_t numBytesToSkip);

    // Length - position, or the negative length when the length is unknown.
    int64_t getNumBytesRemaining();
    // Repeats reads of at most 0x70000000 bytes until n arrived, the source gives 0, or an error.
    int64_t readFully(void* destBuffer, int64_t numBytes);
};

// Writes into its own block, a caller's block, or a fixed buffer.
class MemoryOutputStream : public OutputStream {
public:
    explicit MemoryOutputStream(size_t initialSize = 256);
    // The caller's block is cut to the data written by flush() and the destructor.
    MemoryOutputStream(MemoryBlock& block, bool appendToExistingContent);
    // Writes beyond the capacity fail.
    MemoryOutputStream(void* buffer, size_t capacity);
    ~MemoryOutputStream() override;

    void flush() override;
    bool setPosition(int64_t position) override;
    int64_t getPosition() override { return static_cast<int64_t>(mPosition); }
    bool write(const void* data, size_t numBytes) override;
    bool writeRepeatedByte(uint8_t byte, size_t numTimesToRepeat) override;
    int64_t writeFromInputStream(InputStream& source, int64_t maxNumBytesToWrite) override;

    // The block holds at least n + 1 bytes afterwards.
    void preallocate(size_t bytesToPreallocate);
    void reset();
    // The data, with a terminating zero byte after it when the block has room.
    const void* getData();
    size_t getDataSize() const { return mSize; }
    MemoryBlock getMemoryBlock();

private:
    char* prepareToWrite(size_t numBytes);
    void trimExternalBlockSize();

    MemoryBlock* mBlockToUse;
    MemoryBlock mInternalBlock;
    void* mExternalData = nullptr;
    size_t mAvailableSize = 0;
    size_t mPosition = 0;
    size_t mSize = 0;
};

// Reads a block of memory, optionally from a private copy.
class MemoryInputStream : public InputStream {
public:
    MemoryInputStream(const void* data, size_t size, bool keepInternalCopy);
    MemoryInputStream(const MemoryBlock& block, bool keepInternalCopy);

    int64_t getTotalLength() override { return static_cast<int64_t>(mDataSize); }
    bool isExhausted() override { return mPosition >= mDataSize; }
    int read(void* destBuffer, int maxBytesToRead) override;
    int64_t getPosition() override { return static_cast<int64_t>(mPosition); }
    // Clamped to [0, size].
    bool setPosition(int64_t position) override;
    void skipNextBytes(int64_t numBytesToSkip) override;

private:
    const void* mData;
    size_t mDataSize;
    size_t mPosition = 0;
    MemoryBlock mInternalCopy;
};

// Reads another stream through a buffer that keeps 128 bytes of overlap when it moves on.
class BufferedInputStream : public InputStream {
public:
    BufferedInputStream(InputStream* source, int bufferSize, bool ownsSource);
    ~BufferedInputStream() override;

    int64_t getTotalLength() override { return mSource->getTotalLength(); }
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    int64_t getPosition() override { return mPosition; }
    bool setPosition(int64_t position) override;

private:
    bool ensureBuffered();

    InputStream* mSource;
    bool mOwnsSource;
    int mBufferSize;
    int64_t mPosition;
    int64_t mLastReadPos = 0;
    int64_t mBufferStart;
    int mBufferOverlap = 128;
    MemoryBlock mBuffer;
};

} // namespace Audio
} // namespace NQVideoEngine
