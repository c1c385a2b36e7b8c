/*
 * Cuts a string at runs of delimiter characters; leading, trailing and repeated delimiters give no
 * empty pieces, so "a,,b," cut at "," appends "a" and "b".
 */
#include "template/jx2/JX2_Utils.h"

namespace NQVideoEngine {
namespace Core {

void JX2_Utils::split(const std::string& text, std::vector<std::string>& parts, const std::string& delimiters)
{
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
}

} // namespace Core
} // namespace NQVideoEngine
