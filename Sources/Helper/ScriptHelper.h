// Runs a text in the host's scripting language.
#pragma once

#include <string>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

class ScriptHelper {
public:
    // The host's result text (empty when the host returns none); the host's error result is not used.
    static std::string RunSriptAndGetStringResult(SPBasicSuite* basic, const char* script);
    // The UTF-8 text as a double-quoted JSON string literal, safe to place in script source: quotes,
    // backslashes, control characters and the two Unicode line separators are escaped.
    static std::string StringLiteral(const std::string& text);
};

} // namespace Fennick
} // namespace NQVideoEngine
