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
};

} // namespace Fennick
} // namespace NQVideoEngine
