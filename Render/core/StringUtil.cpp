#include "core/StringUtil.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace NQVideoEngine {
namespace Core {

std::string StringUtil::formatNewLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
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
    while (std::getline(stream, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string StringUtil::strip(const std::string& text)
{
    static const std::regex kEdges("^\\s+|\\s+$", std::regex::ECMAScript);
    return std::regex_replace(text, kEdges, "");
}

} // namespace Core
} // namespace NQVideoEngine
