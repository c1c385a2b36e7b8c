/*
 * Turns sizes in several units into whole bytes and back, and does the arithmetic on them. The
 * factories taking a double and the scaling methods share one rounding helper, so a started byte
 * counts as a whole one. The compound operators forward to the in-place methods and return the
 * object itself, so calls can be chained.
 */
#include "media/async/ByteSize.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr double kKilo = 1024.0;

// Rounds toward positive infinity: 1.2 gives 2 and -1.5 gives -1. The cast is defined only for
// values that fit in a long long, so the argument must be finite and in range.
long long ceilBytes(double bytes)
{
    return static_cast<long long>(std::ceil(bytes));
}

} // namespace

ByteSize ByteSize::FromBits(long long bits)
{
    // 15 bits give 1 byte: the rest is dropped here, unlike in the other factories.
    return ByteSize(bits / 8);
}

ByteSize ByteSize::FromBytes(double bytes)
{
    return ByteSize(ceilBytes(bytes));
}

ByteSize ByteSize::FromKiloBytes(double kiloBytes)
{
    // 0.3 kilobytes are 307.2 bytes and become 308.
    return ByteSize(ceilBytes(kiloBytes * kKilo));
}

ByteSize ByteSize::FromMegaBytes(double megaBytes)
{
    return ByteSize(ceilBytes(megaBytes * kKilo * kKilo));
}

ByteSize ByteSize::FromGigaBytes(double gigaBytes)
{
    return ByteSize(ceilBytes(gigaBytes * kKilo * kKilo * kKilo));
}

ByteSize ByteSize::FromTeraBytes(double teraBytes)
{
    return ByteSize(ceilBytes(teraBytes * kKilo * kKilo * kKilo * kKilo));
}

double ByteSize::getKiloBytes() const
{
    return static_cast<double>(mBytes) / kKilo;
}

double ByteSize::getMegaBytes() const
{
    return static_cast<double>(mBytes) / (kKilo * kKilo);
}

double ByteSize::getGigaBytes() const
{
    return static_cast<double>(mBytes) / (kKilo * kKilo * kKilo);
}

double ByteSize::getTeraBytes() const
{
    return static_cast<double>(mBytes) / (kKilo * kKilo * kKilo * kKilo);
}

ByteSize& ByteSize::operator+=(const ByteSize& other)
{
    add(other);
    return *this;
}

ByteSize& ByteSize::operator+=(long long bytes)
{
    add(bytes);
    return *this;
}

ByteSize& ByteSize::operator-=(const ByteSize& other)
{
    sub(other);
    return *this;
}

ByteSize& ByteSize::operator-=(long long bytes)
{
    sub(bytes);
    return *this;
}

ByteSize ByteSize::operator+(const ByteSize& other) const
{
    return *this + other.mBytes;
}

ByteSize ByteSize::operator+(long long bytes) const
{
    return ByteSize(static_cast<long long>(static_cast<double>(mBytes) + static_cast<double>(bytes)));
}

ByteSize ByteSize::operator-(const ByteSize& other) const
{
    return *this - other.mBytes;
}

ByteSize ByteSize::operator-(long long bytes) const
{
    return ByteSize(static_cast<long long>(static_cast<double>(mBytes) - static_cast<double>(bytes)));
}

void ByteSize::mult(double factor)
{
    // Each call rounds again, so steps add up: 10 bytes times 0.25 is stored as 3, and times 4
    // that gives 12.
    mBytes = ceilBytes(static_cast<double>(mBytes) * factor);
}

ByteSize& ByteSize::operator*=(double factor)
{
    mult(factor);
    return *this;
}

ByteSize ByteSize::operator*(double factor) const
{
    ByteSize result(*this);
    result.mult(factor);
    return result;
}

void ByteSize::divide(double divisor)
{
    // 10 bytes divided by 4 become 3. The divisor must not be zero, since infinity and NaN have no
    // integer form.
    mBytes = ceilBytes(static_cast<double>(mBytes) / divisor);
}

ByteSize& ByteSize::operator/=(double divisor)
{
    divide(divisor);
    return *this;
}

ByteSize ByteSize::operator/(double divisor) const
{
    ByteSize result(*this);
    result.divide(divisor);
    return result;
}

} // namespace Core
} // namespace NQVideoEngine
