/*
 * Splits a dotted version text into up to three numbers and a suffix, and compares versions by the
 * numbers, so 3.10 ranks above 3.9. Construction runs the parse at once. A text that fails midway
 * keeps the numbers read so far but stays invalid, and the comparisons use those numbers without
 * looking at valid.
 */
#include "template/VersionManager.h"

#include <climits>
#include <cstdint>

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr int kCurrentMajor = 3;
constexpr int kCurrentMinor = 6;

// The decimal value of a digit string; false when it is not one or does not fit a signed 32-bit int.
bool parseNumber(std::string const& piece, int& value)
{
    if (!VersionManager::isDigitString(piece)) {
        return false;
    }
    long long number = 0;
    for (char c : piece) {
        number = number * 10 + (c - '0');
        // Checking after each digit keeps number at or below INT_MAX before the next
        // multiplication, so long long cannot overflow; 2147483647 passes and 2147483648 is
        // refused.
        if (number > INT_MAX) {
            return false;
        }
    }
    value = static_cast<int>(number);
    return true;
}

int compareParts(uint32_t a, uint32_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

VersionManager::VersionManager(std::string const& text_)
    : text(text_)
{
    parse();
}

void VersionManager::parse()
{
    int* numeric[3] = {&major, &minor, &patch};
    int numbers = 0;
    int pieces = 0;
    size_t start = 0;
    // The loop takes only pieces that end in a dot; the text after the last dot is handled below.
    // "3.6.1.beta" leaves the loop with three numbers read and "beta" still to come.
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', start)) {
        const std::string piece = text.substr(start, dot - start);
        start = dot + 1;
        if (piece.empty()) {
            return;
        }
        ++pieces;
        if (pieces <= 3) {
            if (!parseNumber(piece, *numeric[pieces - 1])) {
                return;
            }
            ++numbers;
        } else if (pieces == 4) {
            // Whatever follows a fourth piece is ignored: "3.6.1.beta.2" gives the suffix "beta".
            suffix = piece;
        }
    }
    const std::string rest = text.substr(start);
    if (pieces < 4 && !rest.empty()) {
        if (pieces == 3) {
            suffix = rest;
        } else {
            // pieces is 0 to 2 here and so indexes the next field: for "3.6" it is 1, the minor
            // number.
            if (!parseNumber(rest, *numeric[pieces])) {
                return;
            }
            ++numbers;
        }
    }
    // Major and minor are both required: "3.6" and "3.6." are valid, "3" and "3." are not.
    valid = numbers >= 2;
}

bool VersionManager::isValid(std::string const& text)
{
    return VersionManager(text).isValid();
}

int VersionManager::compare(VersionManager const& other, bool withPatch) const
{
    int result = compareParts(static_cast<uint32_t>(major), static_cast<uint32_t>(other.major));
    if (result == 0) {
        result = compareParts(static_cast<uint32_t>(minor), static_cast<uint32_t>(other.minor));
    }
    if (result == 0 && withPatch) {
        result = compareParts(static_cast<uint32_t>(patch), static_cast<uint32_t>(other.patch));
    }
    return result;
}

int VersionManager::compareVersion(std::string const& a, std::string const& b, bool withPatch)
{
    return VersionManager(a).compare(VersionManager(b), withPatch);
}

std::string VersionManager::createVersion(unsigned major_, unsigned minor_, unsigned patch_, std::string const& suffix_)
{
    return std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_) + "." + suffix_;
}

bool VersionManager::isDigitString(std::string const& text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

int VersionManager::compareWithCurrentVersion(bool strict) const
{
    if (major > kCurrentMajor || (major == kCurrentMajor && minor > kCurrentMinor)) {
        return 1;
    }
    // Newer versions have already returned, so only 3.6, whatever its patch, gets as far as the
    // strict test.
    if (major < kCurrentMajor || minor < kCurrentMinor || strict) {
        return -1;
    }
    return 0;
}

} // namespace Core
} // namespace NQVideoEngine
