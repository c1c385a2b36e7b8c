#pragma once

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class JX2_Utils {
public:
    // Appends the non-empty pieces of text to parts (which is not cleared); every character of delimiters
    // separates pieces. With no delimiters the whole non-empty text is one piece.
    static void split(const std::string& text, std::vector<std::string>& parts, const std::string& delimiters);
};

} // namespace Core
} // namespace NQVideoEngine
