/*
 * Offers stateless text helpers that return new strings. Case change works byte by byte, while the
 * two Utf8 functions count lead bytes and stop at the first NUL.
 */
#include "core/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <sstream>

namespace NQVideoEngine {
namespace Core {

namespace {

// Continuation bytes have the top bits 10: in C3 A9 only A9 matches.
bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string StringUtil::formatNewLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the line feed of a pair, so one break does not become two.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string StringUtil::strToLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out) {
        // The cast matters: tolower is undefined for negative char values other than EOF.
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string StringUtil::strToUpper(const std::string& text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<std::string> StringUtil::split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // "a,,b," gives "a", "" and "b"; an empty text gives no pieces.
    while (std::getline(stream, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string StringUtil::strip(const std::string& text)
{
    // Static, so the pattern is compiled only once.
    static const std::regex kEdges("^\\s+|\\s+$", std::regex::ECMAScript);
    return std::regex_replace(text, kEdges, "");
}

size_t StringUtil::Utf8CodepointCount(const std::string& text)
{
    size_t count = 0;
    for (char c : text) {
        if (c == '\0') {
            break;
        }
        if (!isUtf8Continuation(c)) {
            ++count;
        }
    }
    return count;
}

std::string StringUtil::Utf8SubstrByCodepoint(const std::string& text, size_t start, size_t count)
{
    if (count == 0) {
        return std::string();
    }
    const size_t limit = std::min(text.size(), std::strlen(text.c_str()));
    size_t index = 0;
    // Both default to the end: a start beyond the text gives an empty string, and a long count
    // runs to the end.
    size_t begin = limit;
    size_t finish = limit;
    for (size_t i = 0; i < limit; ++i) {
        if (isUtf8Continuation(text[i])) {
            continue;
        }
        if (index == start) {
            begin = i;
        }
        // For "aéb" with start 1 and count 1, begin is byte 1 and finish is byte 3, so both bytes
        // of é are returned.
        if (index == start + count) {
            finish = i;
            break;
        }
        ++index;
    }
    return begin < finish ? text.substr(begin, finish - begin) : std::string();
}

} // namespace Core
} // namespace NQVideoEngine
