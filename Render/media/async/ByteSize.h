/*
 * Wraps one signed integer as a value type, so that a size is not confused with a plain number.
 * Comparisons and in-place sums work on that integer and are exact; conversions to larger units
 * and scaling use doubles and are defined out of line.
 */
#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// A signed count of bytes; the larger units are powers of 1024.
class ByteSize {
public:
    ByteSize() = default;
    // Explicit, so a number does not turn into a size by itself; the long long overloads below
    // accept plain counts instead.
    explicit ByteSize(long long bytes) : mBytes(bytes) {}

    // bits / 8, rounded toward zero.
    static ByteSize FromBits(long long bits);
    // Each rounds up to whole bytes.
    static ByteSize FromBytes(double bytes);
    // 1.5 gives 1536 bytes.
    static ByteSize FromKiloBytes(double kiloBytes);
    static ByteSize FromMegaBytes(double megaBytes);
    static ByteSize FromGigaBytes(double gigaBytes);
    static ByteSize FromTeraBytes(double teraBytes);

    // The product must fit in a long long, which holds up to 2^60 - 1 bytes. A size made from 15
    // bits returns 8, as only whole bytes are kept.
    long long getBits() const { return mBytes * 8; }
    long long getBytes() const { return mBytes; }
    double getKiloBytes() const;
    double getMegaBytes() const;
    double getGigaBytes() const;
    double getTeraBytes() const;

    bool operator==(const ByteSize& other) const { return mBytes == other.mBytes; }
    bool operator!=(const ByteSize& other) const { return mBytes != other.mBytes; }
    bool operator<(const ByteSize& other) const { return mBytes < other.mBytes; }
    bool operator<=(const ByteSize& other) const { return mBytes <= other.mBytes; }
    bool operator>(const ByteSize& other) const { return mBytes > other.mBytes; }
    bool operator>=(const ByteSize& other) const { return mBytes >= other.mBytes; }
    // False for a negative count as well, which a subtraction can leave.
    bool isZero() const { return mBytes == 0; }

    void add(const ByteSize& other) { mBytes += other.mBytes; }
    void add(long long bytes) { mBytes += bytes; }
    // There is no floor at zero: taking 5 from 3 leaves -2.
    void sub(const ByteSize& other) { mBytes -= other.mBytes; }
    void sub(long long bytes) { mBytes -= bytes; }
    ByteSize& operator+=(const ByteSize& other);
    ByteSize& operator+=(long long bytes);
    ByteSize& operator-=(const ByteSize& other);
    ByteSize& operator-=(long long bytes);
    // Sums and differences go through a double: exact up to 2^53 bytes.
    ByteSize operator+(const ByteSize& other) const;
    ByteSize operator+(long long bytes) const;
    ByteSize operator-(const ByteSize& other) const;
    ByteSize operator-(long long bytes) const;

    // Scaling rounds up to whole bytes.
    void mult(double factor);
    ByteSize& operator*=(double factor);
    ByteSize operator*(double factor) const;
    void divide(double divisor);
    ByteSize& operator/=(double divisor);
    ByteSize operator/(double divisor) const;

private:
    long long mBytes = 0;
};

} // namespace Core
} // namespace NQVideoEngine
