#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class StringUtil {
public:
    // "\r\n" and lone "\r" become "\n".
    static std::string formatNewLine(const std::string& text);
    static std::string strToLower(const std::string& text);
    static std::string strToUpper(const std::string& text);
    // Pieces as read by repeated getline with the separator (no trailing empty piece).
    static std::vector<std::string> split(const std::string& text, char separator);
    // Leading and trailing white space removed.
    static std::string strip(const std::string& text);
    // Bytes up to the first NUL that are not UTF-8 continuation bytes.
    static size_t Utf8CodepointCount(const std::string& text);
    // The bytes of code points start .. start + count - 1; runs to the end when the text ends first.
    static std::string Utf8SubstrByCodepoint(const std::string& text, size_t start, size_t count);
};

} // namespace Core
} // namespace NQVideoEngine
