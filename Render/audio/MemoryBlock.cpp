/*
 * Keeps one heap block whose pointer and size change together, with size 0 going with a null
 * pointer. The editing methods resize through setSize and then shift bytes inside the block, so a
 * pointer taken earlier from getData may no longer hold after them. The offset copies and the bit
 * access are cut to the block's ends and do not grow it.
 */
#include "audio/MemoryBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace NQVideoEngine {
namespace Audio {

MemoryBlock::MemoryBlock(size_t size, bool initialiseToZero)
{
    setSize(size, initialiseToZero);
}

MemoryBlock::MemoryBlock(const void* data, size_t size)
{
    // Null data leaves the block empty, whatever the size given.
    if (size > 0 && data != nullptr) {
        setSize(size);
        std::memcpy(mData, data, size);
    }
}

MemoryBlock::MemoryBlock(const MemoryBlock& other)
    : MemoryBlock(other.mData, other.mSize)
{
}

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : mData(other.mData)
    , mSize(other.mSize)
{
    // The source must let go of the pointer, or both destructors would free it.
    other.mData = nullptr;
    other.mSize = 0;
}

MemoryBlock& MemoryBlock::operator=(const MemoryBlock& other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this block as it was. After the
        // swap, copy holds the old bytes and frees them at the end of the scope.
        MemoryBlock copy(other);
        swapWith(copy);
    }
    return *this;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept
{
    if (this != &other) {
        reset();
        swapWith(other);
    }
    return *this;
}

MemoryBlock::~MemoryBlock()
{
    std::free(mData);
}

void MemoryBlock::setSize(size_t size, bool initialiseToZero)
{
    if (size == mSize) {
        return;
    }
    // What realloc does with a size of 0 depends on the library, so emptying goes through free
    // instead.
    if (size == 0) {
        reset();
        return;
    }
    // On failure realloc leaves the old block allocated. mData is therefore replaced only after
    // the null check, and the block is still intact when the exception leaves.
    void* grown = std::realloc(mData, size);
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    // Only the added bytes are cleared: growing from 4 to 10 zeroes bytes 4 to 9. mSize must still
    // hold the old size here.
    if (initialiseToZero && size > mSize) {
        std::memset(static_cast<char*>(grown) + mSize, 0, size - mSize);
    }
    mData = grown;
    mSize = size;
}

void MemoryBlock::ensureSize(size_t minimumSize, bool initialiseToZero)
{
    if (mSize < minimumSize) {
        setSize(minimumSize, initialiseToZero);
    }
}

void MemoryBlock::reset()
{
    std::free(mData);
    mData = nullptr;
    mSize = 0;
}

void MemoryBlock::swapWith(MemoryBlock& other) noexcept
{
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
}

void MemoryBlock::fillWith(uint8_t value)
{
    if (mSize > 0) {
        std::memset(mData, value, mSize);
    }
}

void MemoryBlock::append(const void* data, size_t size)
{
    if (size == 0) {
        return;
    }
    // setSize overwrites mSize, so the place where the new bytes begin is kept beforehand.
    const size_t old = mSize;
    setSize(old + size);
    std::memcpy(static_cast<char*>(mData) + old, data, size);
}

void MemoryBlock::replaceWith(const void* data, size_t size)
{
    if (size == 0) {
        return;
    }
    setSize(size);
    std::memcpy(mData, data, size);
}

void MemoryBlock::insert(const void* data, size_t size, size_t position)
{
    if (size == 0) {
        return;
    }
    position = std::min(position, mSize);
    const size_t tail = mSize - position;
    setSize(mSize + size);
    char* bytes = static_cast<char*>(mData);
    // The ranges can overlap, hence memmove. Inserting 2 bytes at position 1 of a 5-byte block
    // moves bytes 1 to 4 up to 3 to 6, which frees 1 and 2 for the new data.
    std::memmove(bytes + position + size, bytes + position, tail);
    std::memcpy(bytes + position, data, size);
}

void MemoryBlock::removeSection(size_t start, size_t count)
{
    if (count == 0 || start >= mSize) {
        return;
    }
    if (start + count >= mSize) {
        setSize(start);
        return;
    }
    char* bytes = static_cast<char*>(mData);
    // The tail moves down before the block shrinks, since shrinking cuts off the end. Removing 2
    // bytes at 1 from 6 moves bytes 3 to 5 to 1 to 3 and leaves a size of 4.
    std::memmove(bytes + start, bytes + start + count, mSize - (start + count));
    setSize(mSize - count);
}

void MemoryBlock::copyFrom(const void* source, int64_t destOffset, size_t size)
{
    const char* from = static_cast<const char*>(source);
    if (destOffset < 0) {
        // An offset of -3 with a size of 10 puts source bytes 3 to 9 at the start of the block.
        const size_t skip = static_cast<size_t>(-destOffset);
        if (skip >= size) {
            return;
        }
        from += skip;
        size -= skip;
        destOffset = 0;
    }
    const size_t offset = static_cast<size_t>(destOffset);
    if (offset >= mSize) {
        return;
    }
    size = std::min(size, mSize - offset);
    if (size > 0) {
        std::memcpy(static_cast<char*>(mData) + offset, from, size);
    }
}

void MemoryBlock::copyTo(void* dest, int64_t sourceOffset, size_t size) const
{
    char* to = static_cast<char*>(dest);
    if (sourceOffset < 0) {
        // An offset of -3 with a size of 10 zeroes 3 bytes and asks for 7 from the block's start;
        // if the block holds 5, the last 2 are zeroed below.
        const size_t lead = std::min(size, static_cast<size_t>(-sourceOffset));
        std::memset(to, 0, lead);
        to += lead;
        size -= lead;
        sourceOffset = 0;
    }
    const size_t offset = static_cast<size_t>(sourceOffset);
    const size_t available = offset < mSize ? std::min(size, mSize - offset) : 0;
    if (available > 0) {
        std::memcpy(to, static_cast<const char*>(mData) + offset, available);
    }
    if (size > available) {
        std::memset(to + available, 0, size - available);
    }
}

bool MemoryBlock::matches(const void* data, size_t size) const
{
    // Two empty blocks match without memcmp being given their null pointers.
    return size == mSize && (size == 0 || std::memcmp(data, mData, size) == 0);
}

int MemoryBlock::getBitRange(size_t bitStart, size_t numBits) const
{
    numBits = std::min<size_t>(numBits, 32);
    uint32_t result = 0;
    size_t done = 0;
    size_t byte = bitStart >> 3;
    size_t offsetInByte = bitStart & 7;
    const auto* bytes = static_cast<const uint8_t*>(mData);
    while (done < numBits && byte < mSize) {
        const size_t bitsThisTime = std::min(numBits - done, 8 - offsetInByte);
        const uint32_t mask = (1u << bitsThisTime) - 1u;
        // Reading 8 bits from bit 6 takes the top 2 bits of byte 0 as result bits 0 and 1, then
        // the low 6 bits of byte 1 as bits 2 to 7.
        result |= ((static_cast<uint32_t>(bytes[byte]) >> offsetInByte) & mask) << done;
        done += bitsThisTime;
        ++byte;
        offsetInByte = 0;
    }
    return static_cast<int>(result);
}

void MemoryBlock::setBitRange(size_t bitStart, size_t numBits, int value)
{
    numBits = std::min<size_t>(numBits, 32);
    uint32_t bits = static_cast<uint32_t>(value);
    size_t byte = bitStart >> 3;
    size_t offsetInByte = bitStart & 7;
    auto* bytes = static_cast<uint8_t*>(mData);
    while (numBits > 0 && byte < mSize) {
        const size_t bitsThisTime = std::min(numBits, 8 - offsetInByte);
        const uint32_t mask = ((1u << bitsThisTime) - 1u) << offsetInByte;
        // Writing the 5 bits 10110 at bit 6 uses mask 0xC0 to put the low pair 10 at the top of
        // byte 0; the remaining 101 goes into the low bits of byte 1.
        bytes[byte] = static_cast<uint8_t>((bytes[byte] & ~mask) | ((bits << offsetInByte) & mask));
        bits >>= bitsThisTime;
        numBits -= bitsThisTime;
        ++byte;
        offsetInByte = 0;
    }
}

} // namespace Audio
} // namespace NQVideoEngine
