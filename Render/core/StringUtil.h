#pragma once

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
};

} // namespace Core
} // namespace NQVideoEngine
