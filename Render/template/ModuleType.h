#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Kind of an editing-API module package; 0 means none.
enum ModuleType : int32_t {
    ModuleTypeVideoTransition = 1,
    ModuleTypeFilter = 2,
    ModuleTypeVideoEffect = 3,
    ModuleTypeVideoAnimation = 4,
    ModuleTypeTrackAnimation = 5,
    ModuleTypeTextBubble = 6,
    ModuleTypeTextStyle = 7,
    ModuleTypeTextAnimation = 8,
};

} // namespace Core
} // namespace NQVideoEngine
