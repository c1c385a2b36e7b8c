// Sampling of host property streams over a layer's time span, in composition frames.
#pragma once

#include <utility>
#include <vector>

#include "HostAPI.h"
#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Fennick {

struct ParameterValue;

class CommonUtils {
public:
    // The layer's sampling window: in point, duration and composition duration as the host gives them, and
    // the start and length in seconds clipped to the composition, its duration and its frame duration.
    static void GenerationLayerTime(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, A_Time& inPoint,
        A_Time& duration, A_Time& compDuration, double& startSeconds, double& lengthSeconds, double& compSeconds,
        double& frameSeconds);

    // The frame of a time: floor(seconds / frame seconds + 0.001).
    static long long FrameOf(double seconds, double frameSeconds);

    // One static value (false) or one value per frame from `out.first` (true). Only the time base's scale is
    // used.
    static bool CollectFloatFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds,
        std::pair<unsigned int, std::vector<float>>& out);
    static bool CollectDoubleFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds,
        std::pair<unsigned int, std::vector<double>>& out);
    static bool CollectIntFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase, double start,
        double length, double compSeconds, double frameSeconds, std::pair<unsigned int, std::vector<int>>& out);
    static bool CollectVec2Func(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds,
        std::pair<unsigned int, std::vector<Core::Vec2T<float>>>& out);
    static bool CollectVe3Func(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase, double start,
        double length, double compSeconds, double frameSeconds,
        std::pair<unsigned int, std::vector<Core::Vec3T<float>>>& out);
    // Red, green, blue and alpha, each clamped to [0, 1].
    static bool CollectColorFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds,
        std::pair<unsigned int, std::vector<Core::ColorT<float>>>& out);
    // As CollectFloatFunc, each sample converted by the stream's type (GeneralEffectParam1::ValueFromStreamValue);
    // values is cleared first.
    static bool CollectParameterValueFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds, unsigned int& startFrame,
        std::vector<ParameterValue>& values);
    // (frame, value) pairs; keyframed streams give one pair per keyframe frame, the last key of a frame winning.
    static bool CollectTypeFunc(SPBasicSuite* basic, int pluginId, AEGP_StreamRefH stream, A_Time timeBase,
        double start, double length, double compSeconds, double frameSeconds,
        std::vector<std::pair<unsigned int, int>>& out);
};

} // namespace Fennick
} // namespace NQVideoEngine
