/*
 * Describes a half-open run of indices, where end() is one past the last item: Range(2, 3) covers
 * 2, 3 and 4 and ends at 5.
 */
#pragma once

namespace NQVideoEngine {
namespace Core {

// A run of items: first index and count.
class Range {
public:
    // Used as a length together with location 0, because end() adds both as int.
    static constexpr int kAll = 2147483647;

    int location;
    int length;

    Range() : location(0), length(0) {}
    explicit Range(bool all) : location(0), length(all ? kAll : 0) {}
    explicit Range(int location_) : location(location_), length(0) {}
    Range(int location_, int length_) : location(location_), length(length_) {}

    bool operator==(const Range& o) const { return location == o.location && length == o.length; }
    bool operator!=(const Range& o) const { return !(*this == o); }
    int end() const { return location + length; }
};

} // namespace Core
} // namespace NQVideoEngine
