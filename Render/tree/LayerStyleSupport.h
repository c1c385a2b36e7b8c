#pragma once

#include <string>

#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class RenderLayer;
class TimeUnit;

// What the stroke, colour overlay and drop shadow styles share: the size they draw at, their time key and the
// vertex stage of their programs.
class LayerStyleSupport {
public:
    // The size of the composition the layer is drawn into (the layer's own size outside one).
    static Vec2i compSize(const RenderLayer* layer, bool scaled);
    // The keyframe time of a frame time: whole milliseconds.
    static long long streamTime(const TimeUnit& time);
    // Passes "position" through as clip coordinates and "inCoords" as "textureCoords"; with flipByUniform the
    // coordinates are mirrored vertically when the uniform "flip" is negative.
    static std::string vertexSource(bool flipByUniform);
};

} // namespace Core
} // namespace NQVideoEngine
