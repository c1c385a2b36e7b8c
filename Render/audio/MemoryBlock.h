#pragma once

#include <cstddef>
#include <cstdint>

namespace NQVideoEngine {
namespace Audio {

// A growable heap block of bytes. Allocation failure throws std::bad_alloc.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(size_t size, bool initialiseToZero = false);
    MemoryBlock(const void* data, size_t size);
    MemoryBlock(const MemoryBlock& other);
    MemoryBlock(MemoryBlock&& other) noexcept;
    MemoryBlock& operator=(const MemoryBlock& other);
    MemoryBlock& operator=(MemoryBlock&& other) noexcept;
    ~MemoryBlock();

    void* getData() const { return mData; }
    size_t getSize() const { return mSize; }
    char& operator[](size_t index) const { return static_cast<char*>(mData)[index]; }

    // n = 0 frees the block; new bytes are zeroed on request.
    void setSize(size_t size, bool initialiseToZero = false);
    // Grows only.
    void ensureSize(size_t minimumSize, bool initialiseToZero = false);
    void reset();
    void swapWith(MemoryBlock& other) noexcept;
    void fillWith(uint8_t value);
    void append(const void* data, size_t size);
    void replaceWith(const void* data, size_t size);
    // The position is clamped to the size; later bytes move up.
    void insert(const void* data, size_t size, size_t position);
    void removeSection(size_t start, size_t count);
    // A negative offset skips that many source bytes; the copy is cut at the block's end.
    void copyFrom(const void* source, int64_t destOffset, size_t size);
    // Bytes outside the block are zero in dest.
    void copyTo(void* dest, int64_t sourceOffset, size_t size) const;

    bool matches(const void* data, size_t size) const;
    bool operator==(const MemoryBlock& other) const { return matches(other.mData, other.mSize); }
    bool operator!=(const MemoryBlock& other) const { return !operator==(other); }

    // numBits (at most 32) from bit bitStart (bit 0 = lowest bit of byte 0), little-endian; bits past the
    // end read as 0.
    int getBitRange(size_t bitStart, size_t numBits) const;
    // Writes them back (bits past the end are dropped), leaving the other bits.
    void setBitRange(size_t bitStart, size_t numBits, int value);

private:
    void* mData = nullptr;
    size_t mSize = 0;
};

} // namespace Audio
} // namespace NQVideoEngine
