/*
 * Turns typed values into little-endian bytes and back, and provides streams over memory and a
 * buffered reader over another stream. The typed calls go through the virtual write and read, so a
 * concrete stream supplies only raw transfer and positioning. Numbers that arrive incomplete read
 * as 0. The memory writer separates the storage it has reserved from the data written, while the
 * buffered reader delays moving its source until a read needs bytes it does not hold.
 */
#include "audio/ByteStreams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace NQVideoEngine {
namespace Audio {

namespace {

// Builds the value from the last byte down by shifting, so the host's byte order and alignment do
// not matter: bytes 34 12 (hex) give 0x1234. The 64-bit accumulator serves all widths used here.
template <typename T> T readLittleEndian(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (size_t i = sizeof(T); i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return static_cast<T>(value);
}

template <typename T> void writeLittleEndian(uint8_t* bytes, T value)
{
    auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

constexpr size_t kMiB = 1024 * 1024;

} // namespace

bool OutputStream::writeByte(char byte)
{
    return write(&byte, 1);
}

bool OutputStream::writeBool(bool value)
{
    return writeByte(value ? 1 : 0);
}

bool OutputStream::writeShort(int16_t value)
{
    uint8_t bytes[2];
    writeLittleEndian(bytes, static_cast<uint16_t>(value));
    return write(bytes, sizeof(bytes));
}

bool OutputStream::writeInt(int32_t value)
{
    uint8_t bytes[4];
    writeLittleEndian(bytes, static_cast<uint32_t>(value));
    return write(bytes, sizeof(bytes));
}

bool OutputStream::writeInt64(int64_t value)
{
    uint8_t bytes[8];
    writeLittleEndian(bytes, static_cast<uint64_t>(value));
    return write(bytes, sizeof(bytes));
}

bool OutputStream::writeFloat(float value)
{
    int32_t bits;
    // Copies the bit pattern rather than converting the number, so negative zero and NaN patterns
    // survive; writeInt then fixes the byte order.
    std::memcpy(&bits, &value, sizeof(bits));
    return writeInt(bits);
}

bool OutputStream::writeDouble(double value)
{
    int64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return writeInt64(bits);
}

// Stops at the first byte that fails, leaving the earlier ones written. MemoryOutputStream
// overrides this to reserve the whole run at once.
bool OutputStream::writeRepeatedByte(uint8_t byte, size_t numTimesToRepeat)
{
    for (size_t i = 0; i < numTimesToRepeat; ++i) {
        if (!writeByte(static_cast<char>(byte))) {
            return false;
        }
    }
    return true;
}

bool OutputStream::writeCompressedInt(int32_t value)
{
    // Negated in 64 bits because the magnitude of the lowest int32 does not fit in an int32.
    auto magnitude = value < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(value)) : static_cast<uint32_t>(value);
    uint8_t data[5];
    size_t numSigBytes = 0;
    while (magnitude > 0) {
        // Index 0 stays free for the count byte. For -300 the magnitude is 0x12C, giving 82 2C 01
        // in hex; 0 is written as a single zero byte.
        data[++numSigBytes] = static_cast<uint8_t>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    data[0] = static_cast<uint8_t>(numSigBytes | (value < 0 ? 0x80 : 0));
    return write(data, numSigBytes + 1);
}

int64_t OutputStream::writeFromInputStream(InputStream& source, int64_t maxNumBytesToWrite)
{
    if (maxNumBytesToWrite < 0) {
        maxNumBytesToWrite = std::numeric_limits<int64_t>::max();
    }
    int64_t numWritten = 0;
    char buffer[8192];
    while (maxNumBytesToWrite > 0) {
        const int num = source.read(buffer, static_cast<int>(std::min<int64_t>(maxNumBytesToWrite, sizeof(buffer))));
        // Ends at the source's end, on a read error or on a failed write alike. The count covers
        // only pieces that were written in full, so a caller needing an exact length must compare
        // it.
        if (num <= 0 || !write(buffer, static_cast<size_t>(num))) {
            break;
        }
        maxNumBytesToWrite -= num;
        numWritten += num;
    }
    return numWritten;
}

OutputStream& operator<<(OutputStream& stream, const MemoryBlock& block)
{
    if (block.getSize() > 0) {
        stream.write(block.getData(), block.getSize());
    }
    return stream;
}

char InputStream::readByte()
{
    char value = 0;
    read(&value, 1);
    return value;
}

bool InputStream::readBool()
{
    return readByte() != 0;
}

int16_t InputStream::readShort()
{
    uint8_t bytes[2];
    // A lone last byte is consumed but still gives 0, which a caller cannot tell from a stored
    // zero. readInt and readInt64 treat short input the same way.
    return read(bytes, 2) == 2 ? static_cast<int16_t>(readLittleEndian<uint16_t>(bytes)) : 0;
}

int32_t InputStream::readInt()
{
    uint8_t bytes[4];
    return read(bytes, 4) == 4 ? static_cast<int32_t>(readLittleEndian<uint32_t>(bytes)) : 0;
}

int64_t InputStream::readInt64()
{
    uint8_t bytes[8];
    return read(bytes, 8) == 8 ? static_cast<int64_t>(readLittleEndian<uint64_t>(bytes)) : 0;
}

float InputStream::readFloat()
{
    // A short read arrives here as integer 0, whose bits are also 0.0.
    const int32_t bits = readInt();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double InputStream::readDouble()
{
    const int64_t bits = readInt64();
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

int32_t InputStream::readCompressedInt()
{
    uint8_t sizeByte = 0;
    if (read(&sizeByte, 1) != 1) {
        return 0;
    }
    const int numBytes = sizeByte & 0x7F;
    // A count of 0 stands for the value 0; counts above 4 also give 0, with nothing read after the
    // count byte.
    if (numBytes == 0 || numBytes > 4) {
        return 0;
    }
    // The zeros supply the high bytes that were not stored: 82 2C 01 in hex fills 2C 01 00 00,
    // magnitude 300, and the sign bit makes it -300.
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (read(bytes, numBytes) != numBytes) {
        return 0;
    }
    const uint32_t magnitude = readLittleEndian<uint32_t>(bytes);
    // Unsigned negation also handles magnitude 0x80000000, which has no positive int32
    // counterpart.
    return (sizeByte & 0x80) != 0 ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}

size_t InputStream::readIntoMemoryBlock(MemoryBlock& block, ssize_t maxNumBytesToRead)
{
    // The stream reserves more than it needs while growing; its destructor cuts the block back to
    // the old content plus the bytes read.
    MemoryOutputStream out(block, true);
    return static_cast<size_t>(out.writeFromInputStream(*this, maxNumBytesToRead));
}

void InputStream::skipNextBytes(int64_t numBytesToSkip)
{
    if (numBytesToSkip <= 0) {
        return;
    }
    // Skips by reading into a scratch buffer, as a general stream may have no cheaper way. Streams
    // that can seek may override this, as MemoryInputStream does.
    const int bufferSize = static_cast<int>(std::min<int64_t>(numBytesToSkip, 16384));
    MemoryBlock buffer(static_cast<size_t>(bufferSize));
    while (numBytesToSkip > 0 && !isExhausted()) {
        const int num = read(buffer.getData(), static_cast<int>(std::min<int64_t>(numBytesToSkip, bufferSize)));
        if (num <= 0) {
            break;
        }
        numBytesToSkip -= num;
    }
}

int64_t InputStream::getNumBytesRemaining()
{
    int64_t length = getTotalLength();
    // An unknown length is negative and is returned as it is, without subtracting the position.
    if (length >= 0) {
        length -= getPosition();
    }
    return length;
}

int64_t InputStream::readFully(void* destBuffer, int64_t numBytes)
{
    auto* dest = static_cast<char*>(destBuffer);
    int64_t total = 0;
    while (total < numBytes) {
        const int num = read(dest + total, static_cast<int>(std::min<int64_t>(numBytes - total, 0x70000000)));
        if (num < 0) {
            // An error after some bytes have arrived returns their count; the negative code comes
            // back only when nothing was read.
            return total > 0 ? total : num;
        }
        if (num == 0) {
            break;
        }
        total += num;
    }
    return total;
}

MemoryOutputStream::MemoryOutputStream(size_t initialSize)
    : mBlockToUse(&mInternalBlock)
{
    // This is reserved space only; the data size remains 0 until something is written.
    mInternalBlock.setSize(initialSize, false);
}

MemoryOutputStream::MemoryOutputStream(MemoryBlock& block, bool appendToExistingContent)
    : mBlockToUse(&block)
{
    if (appendToExistingContent) {
        // Appending starts behind the existing bytes. Otherwise writing starts at 0, and the old
        // content beyond the new data is cut off by flush or the destructor.
        mPosition = mSize = block.getSize();
    }
}

MemoryOutputStream::MemoryOutputStream(void* buffer, size_t capacity)
    : mBlockToUse(nullptr)
    , mExternalData(buffer)
    , mAvailableSize(capacity)
{
}

MemoryOutputStream::~MemoryOutputStream()
{
    trimExternalBlockSize();
}

void MemoryOutputStream::flush()
{
    trimExternalBlockSize();
}

void MemoryOutputStream::trimExternalBlockSize()
{
    // Only a caller's block is cut, since its size is what the caller sees. The internal block
    // keeps its reserve for later writes.
    if (mBlockToUse != nullptr && mBlockToUse != &mInternalBlock) {
        mBlockToUse->setSize(mSize, false);
    }
}

void MemoryOutputStream::preallocate(size_t bytesToPreallocate)
{
    if (mBlockToUse != nullptr) {
        // The extra byte leaves room for the terminating zero that getData adds.
        mBlockToUse->ensureSize(bytesToPreallocate + 1);
    }
}

void MemoryOutputStream::reset()
{
    // The storage is kept, so the stream can be refilled without allocating again.
    mPosition = mSize = 0;
}

// Reserves the bytes at the current position, advances past them and returns where to copy. A
// fixed buffer that is too small gives null and leaves position and size unchanged, so a write
// happens in full or not at all.
char* MemoryOutputStream::prepareToWrite(size_t numBytes)
{
    const size_t storageNeeded = mPosition + numBytes;
    char* data;
    if (mBlockToUse != nullptr) {
        // Growing already at equality keeps a spare byte for the terminating zero.
        if (storageNeeded >= mBlockToUse->getSize()) {
            const size_t extra = std::min(storageNeeded / 2, kMiB);
            // Adds half the needed size, at most 1 MiB, and rounds to a multiple of 32: 300 bytes
            // give 300 + 150 + 32 = 482, rounded down to 480. Adding 32 before rounding keeps the
            // result above the need.
            mBlockToUse->ensureSize((storageNeeded + extra + 32) & ~static_cast<size_t>(31));
        }
        // Fetched after ensureSize, because growing may move the storage.
        data = static_cast<char*>(mBlockToUse->getData());
    } else {
        if (storageNeeded > mAvailableSize) {
            return nullptr;
        }
        data = static_cast<char*>(mExternalData);
    }
    char* write = data + mPosition;
    mPosition += numBytes;
    // Overwriting after a seek back does not shorten the data; the size grows only when the
    // position passes it.
    mSize = std::max(mSize, mPosition);
    return write;
}

bool MemoryOutputStream::write(const void* data, size_t numBytes)
{
    if (numBytes == 0) {
        return true;
    }
    char* dest = prepareToWrite(numBytes);
    if (dest == nullptr) {
        return false;
    }
    std::memcpy(dest, data, numBytes);
    return true;
}

bool MemoryOutputStream::writeRepeatedByte(uint8_t byte, size_t numTimesToRepeat)
{
    if (numTimesToRepeat == 0) {
        return true;
    }
    char* dest = prepareToWrite(numTimesToRepeat);
    if (dest == nullptr) {
        return false;
    }
    std::memset(dest, byte, numTimesToRepeat);
    return true;
}

bool MemoryOutputStream::setPosition(int64_t position)
{
    // The end itself is allowed, for appending. A position beyond it is refused, so no gap of
    // unwritten bytes can arise.
    if (position < 0 || static_cast<size_t>(position) > mSize) {
        return false;
    }
    mPosition = static_cast<size_t>(position);
    return true;
}

int64_t MemoryOutputStream::writeFromInputStream(InputStream& source, int64_t maxNumBytesToWrite)
{
    int64_t available = source.getTotalLength() - source.getPosition();
    // With a known length the room is reserved once, instead of growing piece by piece. Otherwise
    // the base copy loop grows the block as it goes.
    if (source.getTotalLength() >= 0 && available > 0) {
        if (maxNumBytesToWrite >= 0 && available > maxNumBytesToWrite) {
            available = maxNumBytesToWrite;
        }
        preallocate(mSize + static_cast<size_t>(available));
    }
    return OutputStream::writeFromInputStream(source, maxNumBytesToWrite);
}

const void* MemoryOutputStream::getData()
{
    if (mBlockToUse == nullptr) {
        return mExternalData;
    }
    // The zero lies beyond mSize and is not counted as data, so text can be read as a C string. A
    // fixed buffer is returned above without one.
    if (mBlockToUse->getSize() > mSize) {
        (*mBlockToUse)[mSize] = 0;
    }
    return mBlockToUse->getData();
}

MemoryBlock MemoryOutputStream::getMemoryBlock()
{
    return MemoryBlock(getData(), mSize);
}

MemoryInputStream::MemoryInputStream(const void* data, size_t size, bool keepInternalCopy)
    : mData(data)
    , mDataSize(size)
{
    // Without a copy the caller's memory must outlive the stream; with one, mData is redirected to
    // the private block.
    if (keepInternalCopy && size > 0) {
        mInternalCopy = MemoryBlock(data, size);
        mData = mInternalCopy.getData();
    }
}

MemoryInputStream::MemoryInputStream(const MemoryBlock& block, bool keepInternalCopy)
    : MemoryInputStream(block.getData(), block.getSize(), keepInternalCopy)
{
}

int MemoryInputStream::read(void* destBuffer, int maxBytesToRead)
{
    if (maxBytesToRead <= 0 || mPosition >= mDataSize) {
        return 0;
    }
    const size_t num = std::min(static_cast<size_t>(maxBytesToRead), mDataSize - mPosition);
    std::memcpy(destBuffer, static_cast<const char*>(mData) + mPosition, num);
    mPosition += num;
    return static_cast<int>(num);
}

bool MemoryInputStream::setPosition(int64_t position)
{
    mPosition = static_cast<size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(mDataSize)));
    return true;
}

void MemoryInputStream::skipNextBytes(int64_t numBytesToSkip)
{
    if (numBytesToSkip > 0) {
        // Seeks instead of reading; a skip past the end stops at the end.
        setPosition(static_cast<int64_t>(mPosition) + numBytesToSkip);
    }
}

// mLastReadPos starts at 0, so no byte at the current position counts as buffered and the first
// read seeks and fills.
BufferedInputStream::BufferedInputStream(InputStream* source, int bufferSize, bool ownsSource)
    : mSource(source)
    , mOwnsSource(ownsSource)
    , mBufferSize(std::max(256, bufferSize))
    , mPosition(source->getPosition())
    , mBufferStart(mPosition)
{
    const int64_t sourceSize = source->getTotalLength();
    // A short source needs no larger buffer: 100 bytes with a requested 4096 give a buffer of 100,
    // and the lower limit is 32. An unknown length keeps the requested size.
    if (sourceSize >= 0 && sourceSize < mBufferSize) {
        mBufferSize = static_cast<int>(std::max<int64_t>(32, sourceSize));
    }
    mBuffer.setSize(static_cast<size_t>(mBufferSize), true);
}

BufferedInputStream::~BufferedInputStream()
{
    if (mOwnsSource) {
        delete mSource;
    }
}

bool BufferedInputStream::isExhausted()
{
    // The source may be at its end while buffered bytes still wait to be read, so both are
    // checked.
    return mPosition >= mLastReadPos && mSource->isExhausted();
}

bool BufferedInputStream::setPosition(int64_t position)
{
    // Only records the position; the source is moved by ensureBuffered if a later read falls
    // outside the buffer.
    mPosition = std::max<int64_t>(0, position);
    return true;
}

bool BufferedInputStream::ensureBuffered()
{
    const int64_t bufferEndOverlap = mLastReadPos - mBufferOverlap;
    // More than 128 bytes remain ahead of the position, so no refill is needed yet.
    if (mPosition >= mBufferStart && mPosition < bufferEndOverlap) {
        return true;
    }
    char* buffer = static_cast<char*>(mBuffer.getData());
    int bytesRead;
    // Near the end of the buffer, the unread tail moves to the front and new bytes follow it. With
    // 0 to 4096 buffered and position 4000, 96 bytes are kept and up to 4000 more are read. There
    // is no seek, so the source must still stand at mLastReadPos; nobody else may move it.
    if (mPosition >= mBufferStart && mPosition < mLastReadPos) {
        const int bytesToKeep = static_cast<int>(mLastReadPos - mPosition);
        // The two areas can overlap, which memmove allows and memcpy does not.
        std::memmove(buffer, buffer + (mPosition - mBufferStart), static_cast<size_t>(bytesToKeep));
        mBufferStart = mPosition;
        bytesRead = mSource->read(buffer + bytesToKeep, mBufferSize - bytesToKeep);
        if (bytesRead < 0) {
            return false;
        }
        mLastReadPos += bytesRead;
        // Now counts the kept bytes too, so the clearing below starts after the last valid byte.
        bytesRead += bytesToKeep;
    } else {
        mBufferStart = mPosition;
        if (!mSource->setPosition(mBufferStart)) {
            return false;
        }
        bytesRead = mSource->read(buffer, mBufferSize);
        if (bytesRead < 0) {
            return false;
        }
        mLastReadPos = mBufferStart + bytesRead;
    }
    if (bytesRead < mBufferSize) {
        std::memset(buffer + bytesRead, 0, static_cast<size_t>(mBufferSize - bytesRead));
    }
    return true;
}

int BufferedInputStream::read(void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*>(destBuffer);
    const char* buffer = static_cast<const char*>(mBuffer.getData());
    // Serves a request that lies wholly in the buffer without touching the source; a negative
    // count is treated as 0.
    if (mPosition >= mBufferStart && mPosition + maxBytesToRead <= mLastReadPos) {
        std::memcpy(dest, buffer + (mPosition - mBufferStart), static_cast<size_t>(std::max(0, maxBytesToRead)));
        mPosition += std::max(0, maxBytesToRead);
        return std::max(0, maxBytesToRead);
    }
    if ((mPosition < mBufferStart || mPosition >= mLastReadPos) && !ensureBuffered()) {
        return 0;
    }
    int bytesRead = 0;
    while (maxBytesToRead > 0) {
        const int num = static_cast<int>(std::min<int64_t>(maxBytesToRead, mLastReadPos - mPosition));
        if (num > 0) {
            std::memcpy(dest, buffer + (mPosition - mBufferStart), static_cast<size_t>(num));
            maxBytesToRead -= num;
            bytesRead += num;
            dest += num;
            mPosition += num;
        }
        // An unchanged end means the refill brought nothing new, either because enough is still
        // buffered or because the source gave no more. Stopping then prevents an endless loop, and
        // the caller gets the bytes copied so far.
        const int64_t oldLastReadPos = mLastReadPos;
        if (!ensureBuffered() || oldLastReadPos == mLastReadPos || isExhausted()) {
            break;
        }
    }
    return bytesRead;
}

} // namespace Audio
} // namespace NQVideoEngine
