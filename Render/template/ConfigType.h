#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Format of a template's main file.
enum ConfigType : int32_t {
    ConfigTypeNone = 0,
    ConfigTypeJX1 = 1, // "config.json"
    ConfigTypeJX2 = 2, // "jx.json"
    ConfigTypeBodymovin = 3, // "data.json"
};

} // namespace Core
} // namespace NQVideoEngine
