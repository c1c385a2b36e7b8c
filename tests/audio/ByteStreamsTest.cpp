/*
 * Checks typed byte streams over memory by writing values, comparing the raw bytes and reading
 * them back. Output streams fill a block of their own, a caller's block or a fixed buffer; input
 * streams then read the bytes and turn running out of data into zeros rather than an error. The
 * block tests edit bytes and bit ranges in sequence, so their later expectations build on the
 * content left by earlier edits. The last tests push data through skipping, block copies and a
 * read buffer, partly from a source that returns less than it was asked for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/ByteStreams.h"
#include "audio/MemoryBlock.h"

using namespace NQVideoEngine::Audio;

namespace {

// Copies the bytes out, so the result does not depend on the stream's memory afterwards. The
// length comes from getDataSize because the block behind a stream can be larger than the data in
// it.
std::vector<uint8_t> bytesOf(MemoryOutputStream& out)
{
    const auto* data = static_cast<const uint8_t*>(out.getData());
    return std::vector<uint8_t>(data, data + out.getDataSize());
}

// An input stream that hands out at most a few bytes per read, as a pipe or socket would.
class TrickleStream : public InputStream {
public:
    TrickleStream(std::vector<uint8_t> data, int perRead)
        : mData(std::move(data))
        , mPerRead(perRead)
    {
    }
    int64_t getTotalLength() override { return static_cast<int64_t>(mData.size()); }
    bool isExhausted() override { return mPosition >= mData.size(); }
    int read(void* dest, int n) override
    {
        // The smallest of three limits wins: the request (a negative one counts as 0), the
        // per-read cap and the bytes left. With 40000 bytes, a cap of 100 and position 39950, a
        // request for 8192 gives 50. The inner min keeps the unsigned subtraction from wrapping.
        const size_t num = std::min({static_cast<size_t>(std::max(0, n)), static_cast<size_t>(mPerRead),
            mData.size() - std::min(mPosition, mData.size())});
        std::memcpy(dest, mData.data() + mPosition, num);
        mPosition += num;
        ++reads;
        return static_cast<int>(num);
    }
    int64_t getPosition() override { return static_cast<int64_t>(mPosition); }
    bool setPosition(int64_t p) override
    {
        // Out-of-range targets are clamped and still report success, so the position stays within
        // 0 and the size, which read relies on for its source pointer.
        mPosition = static_cast<size_t>(std::clamp<int64_t>(p, 0, static_cast<int64_t>(mData.size())));
        return true;
    }
    int reads = 0;

private:
    std::vector<uint8_t> mData;
    int mPerRead;
    size_t mPosition = 0;
};

} // namespace

TEST(CompressedInt, WritesCountByteThenMagnitudeWithoutLeadingZeros)
{
    // The top bit of the count byte carries the sign and the low bits the number of magnitude
    // bytes, lowest byte first. For -300 the magnitude is 0x012C, so the bytes are 0x82, 0x2C,
    // 0x01. INT32_MIN is the edge case: its magnitude 0x80000000 does not fit a positive int32_t
    // but still takes four bytes.
    const struct {
        int32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01, 0x01}},
        {-1, {0x81, 0x01}},
        {255, {0x01, 0xFF}},
        {256, {0x02, 0x00, 0x01}},
        {-300, {0x82, 0x2C, 0x01}},
        {0x12345678, {0x04, 0x78, 0x56, 0x34, 0x12}},
        {INT32_MIN, {0x84, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        MemoryOutputStream out;
        ASSERT_TRUE(out.writeCompressedInt(c.value));
        EXPECT_EQ(bytesOf(out), c.bytes) << c.value;
        MemoryInputStream in(out.getData(), out.getDataSize(), false);
        EXPECT_EQ(in.readCompressedInt(), c.value);
        // Reading must consume exactly the bytes that were written, or the next value in a longer
        // stream would start at the wrong place.
        EXPECT_TRUE(in.isExhausted());
    }
}

// A bad value yields 0, the same result as a valid zero, so callers cannot tell the two apart from
// the return value alone.
TEST(CompressedInt, MalformedOrTruncatedInputReadsAsZero)
{
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, // nothing at all
        {0x05, 1, 2, 3, 4, 5}, // more than four magnitude bytes
        {0x85, 1, 2, 3, 4, 5}, // the same, negative
        {0x03, 0x01, 0x02}, // one magnitude byte missing
    };
    for (const auto& bytes : inputs) {
        MemoryInputStream in(bytes.data(), bytes.size(), false);
        EXPECT_EQ(in.readCompressedInt(), 0) << bytes.size();
    }
}

TEST(TypedStreams, ValuesRoundTripLittleEndian)
{
    MemoryOutputStream out;
    out.writeBool(true);
    out.writeShort(-2);
    out.writeInt(0x01020304);
    out.writeInt64(-5);
    out.writeFloat(1.5f);
    out.writeDouble(-0.25);
    const std::vector<uint8_t> bytes = bytesOf(out);
    // The values are packed without padding, 27 bytes in all, which fixes the offsets used below:
    // the bool at 0, the short at 1 and the int at 3.
    ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 8);
    EXPECT_EQ(bytes[0], 1);
    // As 16 bits, -2 is 0xFFFE, and the low byte goes first.
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 7)), (std::vector<uint8_t>{4, 3, 2, 1}));

    MemoryInputStream in(bytes.data(), bytes.size(), true);
    EXPECT_TRUE(in.readBool());
    EXPECT_EQ(in.readShort(), -2);
    EXPECT_EQ(in.readInt(), 0x01020304);
    EXPECT_EQ(in.readInt64(), -5);
    EXPECT_EQ(in.readFloat(), 1.5f);
    EXPECT_EQ(in.readDouble(), -0.25);
    EXPECT_TRUE(in.isExhausted());
    // Reading past the end gives 0 instead of failing.
    EXPECT_EQ(in.readByte(), 0);
}

TEST(TypedStreams, ShortReadsGiveZero)
{
    const uint8_t two[] = {0x34, 0x12};
    {
        // A fresh stream for each case keeps one short read from affecting the position of the
        // next. Two of the four bytes exist here, and the result is 0 rather than the partial
        // value 0x1234.
        MemoryInputStream in(two, sizeof(two), false);
        EXPECT_EQ(in.readInt(), 0);
    }
    {
        MemoryInputStream in(two, sizeof(two), false);
        EXPECT_EQ(in.readInt64(), 0);
    }
    {
        MemoryInputStream in(two, 1, false);
        EXPECT_EQ(in.readShort(), 0);
    }
    MemoryInputStream in(two, sizeof(two), false);
    EXPECT_EQ(in.readShort(), 0x1234);
    EXPECT_EQ(in.getNumBytesRemaining(), 0);
}

TEST(MemoryBlockBits, GetAndSetBitRanges)
{
    const uint8_t bytes[] = {0xAB, 0xCD};
    MemoryBlock block(bytes, sizeof(bytes));
    // Bits count from the lowest bit of byte 0 upwards, so the block reads as the number 0xCDAB.
    // Shifted right by 4 it is 0xCDA, whose low eight bits are 0xDA.
    EXPECT_EQ(block.getBitRange(4, 8), 0xDA);
    EXPECT_EQ(block.getBitRange(0, 16), 0xCDAB);
    EXPECT_EQ(block.getBitRange(12, 8), 0x0C); // the top four bits lie past the end and read as 0
    EXPECT_EQ(block.getBitRange(20, 4), 0);

    // Bits 4 to 11 of 0xCDAB become 0x3C, giving 0xC3CB. The outer four bits on each side must
    // survive, which is why both bytes are checked.
    block.setBitRange(4, 8, 0x3C);
    EXPECT_EQ(static_cast<uint8_t>(block[0]), 0xCB);
    EXPECT_EQ(static_cast<uint8_t>(block[1]), 0xC3);
    block.setBitRange(14, 8, 0); // only two bits fit; nothing is written past the end
    EXPECT_EQ(block.getSize(), 2u);
    // Clearing bits 14 and 15 turns 0xC3 into 0x03.
    EXPECT_EQ(static_cast<uint8_t>(block[1]), 0x03);
    EXPECT_EQ(static_cast<uint8_t>(block[0]), 0xCB);
}

TEST(MemoryBlockEdits, InsertRemoveAndOffsetCopies)
{
    MemoryBlock block("abcdef", 6);
    block.insert("XY", 2, 100); // clamped to the end
    EXPECT_TRUE(block.matches("abcdefXY", 8));
    block.insert("12", 2, 1);
    EXPECT_TRUE(block.matches("a12bcdefXY", 10));
    block.removeSection(1, 2);
    EXPECT_TRUE(block.matches("abcdefXY", 8));
    block.removeSection(6, 50); // reaching the end cuts the block
    EXPECT_TRUE(block.matches("abcdef", 6));
    block.removeSection(0, 0);
    EXPECT_EQ(block.getSize(), 6u);

    // A negative offset places the start of the source before the block: '0' and '1' fall outside,
    // '2' and '3' land at 0 and 1.
    block.copyFrom("0123", -2, 4); // skips two source bytes
    EXPECT_TRUE(block.matches("23cdef", 6));
    block.copyFrom("wxyz", 4, 4); // cut at the end
    EXPECT_TRUE(block.matches("23cdwx", 6));

    char out[6];
    // The filler shows that copyTo itself writes the zeros outside the block's range, since any
    // byte it left alone would still be '!'.
    std::memset(out, '!', sizeof(out));
    block.copyTo(out, -2, 6);
    // The literal is split on purpose: in one piece, "\0" followed by "23" would be read as the
    // single octal escape "\023".
    EXPECT_EQ(std::memcmp(out,
                  "\0\0"
                  "23cd",
                  6),
        0);
    block.copyTo(out, 4, 6);
    EXPECT_EQ(std::memcmp(out, "wx\0\0\0\0", 6), 0);
}

TEST(MemoryOutputStreamGrowth, BlockGrowsByHalfPlusSlackRoundedToThirtyTwo)
{
    MemoryBlock block;
    MemoryOutputStream out(block, false);
    ASSERT_TRUE(out.writeRepeatedByte(7, 100));
    // end 100: 100 + 50 + 32 = 182, rounded down to 160
    EXPECT_EQ(block.getSize(), 160u);
    // This brings the end to 159, one short of the block's size, so no growth happens yet.
    ASSERT_TRUE(out.writeRepeatedByte(7, 59));
    EXPECT_EQ(block.getSize(), 160u);
    ASSERT_TRUE(out.writeByte(1)); // reaching the size grows it: 160 + 80 + 32 = 272 -> 256
    EXPECT_EQ(block.getSize(), 256u);

    // from 2 MiB on the extra room is 1 MiB
    MemoryBlock bigBlock;
    MemoryOutputStream big(bigBlock, false);
    const std::vector<char> chunk(3 * 1024 * 1024, 'z');
    // Half of 3 MiB would be 1.5 MiB, so the 1 MiB cap applies. The sum is already a multiple of
    // 32 and rounding changes nothing.
    ASSERT_TRUE(big.write(chunk.data(), chunk.size()));
    EXPECT_EQ(big.getDataSize(), chunk.size());
    EXPECT_EQ(bigBlock.getSize(), chunk.size() + 1024 * 1024 + 32);
}

TEST(MemoryOutputStreamTargets, CallersBlockEndsExactlyAsLongAsTheData)
{
    MemoryBlock block("head", 4);
    {
        // Appending starts the position at 4, behind "head". While the stream is alive the block
        // may be larger than the data; the check after the scope relies on the stream's end
        // cutting it back.
        MemoryOutputStream out(block, true);
        out.writeInt(0x64636261);
        EXPECT_EQ(out.getPosition(), 8);
        // Seeking is allowed only within the written data, here up to 8. The refused call must
        // leave the stream usable for the seek and overwrite that follow, which replace 'a'
        // without shortening the data.
        EXPECT_FALSE(out.setPosition(9));
        EXPECT_TRUE(out.setPosition(4));
        out.writeByte('A');
    }
    EXPECT_TRUE(block.matches("headAbcd", 8));

    MemoryBlock replaced("old content", 11);
    {
        MemoryOutputStream out(replaced, false);
        out.write("new", 3);
        // Flushing trims the block while the stream still exists, so its size can be checked
        // inside the scope.
        out.flush();
        EXPECT_EQ(replaced.getSize(), 3u);
    }
    EXPECT_TRUE(replaced.matches("new", 3));
}

TEST(MemoryOutputStreamTargets, FixedBufferRefusesWritesPastItsCapacity)
{
    char buffer[8] = {};
    // The stream is told of 6 of the 8 bytes; the last two must stay zero. A write that does not
    // fit is refused whole: 4 + 3 exceeds 6 and stores nothing, so "ef" still fits exactly.
    MemoryOutputStream out(buffer, 6);
    EXPECT_TRUE(out.write("abcd", 4));
    EXPECT_FALSE(out.write("xyz", 3));
    EXPECT_FALSE(out.writeRepeatedByte('q', 3));
    EXPECT_TRUE(out.write("ef", 2));
    EXPECT_EQ(std::memcmp(buffer, "abcdef\0\0", 8), 0);
    EXPECT_EQ(out.getDataSize(), 6u);
}

TEST(MemoryOutputStreamTargets, DataIsZeroTerminatedWhenTheBlockHasRoom)
{
    MemoryOutputStream out(64);
    out.write("text", 4);
    EXPECT_STREQ(static_cast<const char*>(out.getData()), "text");
    EXPECT_TRUE(out.getMemoryBlock().matches("text", 4));
    out.reset();
    EXPECT_EQ(out.getDataSize(), 0u);
}

TEST(StreamCopies, ReadIntoMemoryBlockAppendsAndSkipsInPieces)
{
    std::vector<uint8_t> data(40000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    MemoryInputStream in(data.data(), data.size(), false);
    in.skipNextBytes(20000);
    EXPECT_EQ(in.getPosition(), 20000);
    MemoryBlock block("x", 1);
    EXPECT_EQ(in.readIntoMemoryBlock(block, 10), 10u);
    EXPECT_EQ(block.getSize(), 11u);
    EXPECT_EQ(static_cast<uint8_t>(block[1]), data[20000]);
    // Without a limit the rest is read: 40000 - 20010 = 19990 bytes, added behind the 11 already
    // in the block.
    EXPECT_EQ(in.readIntoMemoryBlock(block), 19990u);
    EXPECT_EQ(block.getSize(), 20001u);

    // At 100 bytes per read, skipping and copying must both loop until done; a single read would
    // stop far short of the 30000 bytes to skip.
    TrickleStream trickle(data, 100);
    trickle.skipNextBytes(30000);
    EXPECT_EQ(trickle.getPosition(), 30000);
    MemoryOutputStream out;
    // A negative count copies until the source is exhausted.
    EXPECT_EQ(out.writeFromInputStream(trickle, -1), 10000);
    EXPECT_EQ(std::memcmp(out.getData(), data.data() + 30000, 10000), 0);
}

TEST(BufferedInput, ReadsEveryByteAcrossRefillsAndSeeks)
{
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) {
        // The period of 251 is prime and shares no factor with the buffer size of 300 or the read
        // size of 77, so a refill that repeats or drops a buffer's worth of bytes shows up in the
        // comparison.
        data[i] = static_cast<uint8_t>(i % 251);
    }
    auto* source = new TrickleStream(data, 1000);
    // Passing true hands the source over to the buffered stream; nothing else here deletes it.
    BufferedInputStream in(source, 300, true);
    std::vector<uint8_t> read(data.size());
    size_t done = 0;
    while (!in.isExhausted() && done < read.size()) {
        // Since 77 does not divide 300, some reads straddle the end of the buffer and need a
        // refill midway. The assertion below also stops the loop from spinning if a read returns
        // nothing.
        const int n = in.read(read.data() + done, 77);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
    EXPECT_EQ(done, data.size());
    EXPECT_EQ(read, data);
    EXPECT_EQ(in.read(read.data(), 10), 0);

    ASSERT_TRUE(in.setPosition(4990));
    uint8_t tail[20] = {};
    EXPECT_EQ(in.read(tail, 20), 10);
    EXPECT_EQ(tail[0], data[4990]);
    // A negative position is clamped to the start, and the byte read next proves that the buffer
    // follows the seek.
    in.setPosition(-7);
    EXPECT_EQ(in.getPosition(), 0);
    EXPECT_EQ(in.readByte(), static_cast<char>(data[0]));
}

TEST(BufferedInput, SmallSourceGetsABufferOfItsLength)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    MemoryInputStream source(bytes, sizeof(bytes), false);
    // The source lives on the stack, so ownership stays here and the flag is false.
    BufferedInputStream in(&source, 4096, false);
    EXPECT_EQ(in.getTotalLength(), 5);
    EXPECT_EQ(in.readInt(), 0x04030201);
    EXPECT_EQ(in.readInt(), 0); // one byte left
}
