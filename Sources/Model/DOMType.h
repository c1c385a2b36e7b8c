// The format an export document is captured for.
#pragma once

namespace NQVideoEngine {
namespace Fennick {

// 1: the older format ("config.json", "config_v" 2); 2: the newer format ("jx.json", "config_v" 3).
enum DOMType : int {
    kDOMTypeJX1 = 1,
    kDOMTypeJX2 = 2,
};

} // namespace Fennick
} // namespace NQVideoEngine
