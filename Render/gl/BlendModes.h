#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// Layer blend modes.
enum BlendMode {
    BlendNormal = 0,
    BlendLighten = 1,
    BlendDarken = 2,
    BlendMultiply = 3,
    BlendAverage = 4,
    BlendAdd = 5,
    BlendSubtract = 6,
    BlendDifference = 7,
    BlendNegation = 8,
    BlendExclusion = 9,
    BlendScreen = 10,
    BlendOverlay = 11,
    BlendSoftLight = 12,
    BlendHardLight = 13,
    BlendColorDodge = 14,
    BlendColorBurn = 15,
    BlendLinearDodge = 16,
    BlendLinearBurn = 17,
    BlendLinearLight = 18,
    BlendVividLight = 19,
    BlendPinLight = 20,
    BlendHardMix = 21,
    BlendReflect = 22,
    BlendGlow = 23,
    BlendPhoenix = 24,
    BlendHue = 25,
    BlendSaturation = 26,
    BlendColor = 27,
    BlendLuminosity = 28,
};

// GLSL blend functions per mode. A shader appends GetBlendDefineStr(mode) after its uniforms and calls the
// function GetBlendName(mode) as name(backdrop.rgb, layer.rgb), both un-premultiplied, getting a vec3. Each
// text declares its own helpers, so a shader holds the text of one mode only.
class BlendModes {
public:
    struct BlendName {
        int64_t mode;
        char name[40];
    };
    static constexpr int kModeCount = 29;
    // One row per mode, in value order.
    static const BlendName StaticBlendNames[kModeCount];

    // The GLSL function name; empty outside 0..28.
    static std::string GetBlendName(BlendMode mode);
    // GLSL source defining the function (vec3 name(vec3 base, vec3 blend)) with its helpers; empty outside
    // 0..28.
    static std::string GetBlendDefineStr(BlendMode mode);
    // The name shown to users; empty outside 0..28.
    static std::string GetBlendDisplayName(BlendMode mode);
};

} // namespace Core
} // namespace NQVideoEngine
