#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/ColorT.h"
#include "core/Vec2i.h"
#include "tree/BlendModes.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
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
    // Samples the blend mode (an integer), colour and opacity (percent) streams every style has.
    static void sampleCommon(const std::shared_ptr<KeyframeStream>& mode, const std::shared_ptr<KeyframeStream>& colour,
        const std::shared_ptr<KeyframeStream>& opacity, long long time, BlendMode& modeOut, ColorT<float>& colourOut,
        float& opacityOut);
    // True when one of the streams has more than one keyframe.
    static bool anyAnimated(std::initializer_list<const std::shared_ptr<KeyframeStream>*> streams);
    // Passes "position" through as clip coordinates and "inCoords" as "textureCoords"; with flipByUniform the
    // coordinates are mirrored vertically when the uniform "flip" is negative.
    static std::string vertexSource(bool flipByUniform);
};

} // namespace Core
} // namespace NQVideoEngine
