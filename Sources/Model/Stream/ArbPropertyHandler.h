// Handlers of properties whose values the host gives only as arbitrary-data blocks, and their registry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Model/Stream/BaseStream.h"
#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Fennick {

class PropertyStream;

class ArbPropertyHandler {
public:
    virtual ~ArbPropertyHandler() = default;
    // The value of keyframe keyIndex, or for -1 the stream's value at the layer's in point; owned by the handler.
    virtual void* readStreamValue(SPBasicSuite* suite, int pluginId, int keyIndex, PropertyStream* stream) = 0;
    // One value per baked sample; supplies none here.
    virtual void bakeStreamValue(SPBasicSuite* suite, int pluginId, PropertyStream* stream, double inSeconds, int count,
        std::vector<void*>& values);
    virtual void releaseValue(void* value);
    virtual bool supportBakingExpression() const { return false; }
    virtual void toJson(void* value, JsonWriter& writer) = 0;
    virtual void clear() = 0;
};

class ArbPropertyHandlerFactory {
public:
    typedef ArbPropertyHandler* (*CreateFunc)();
    static std::map<std::string, CreateFunc>& ArbConstructors();
    static void RegArb(const std::vector<std::string>& matchNames, CreateFunc func);
    static bool Support(const std::string& matchName);
    // A new handler owned by the caller, or null.
    static ArbPropertyHandler* Get(const std::string& matchName);
};

// The stops of one shape gradient: colours with alpha 1, and opacities in percent.
struct GradientData {
    std::vector<Core::ColorT<float>> colors;
    std::vector<float> colorPositions;
    std::vector<float> alphas;
    std::vector<float> alphaPositions;
};

// Six floats: the block of a colour-wheel parameter.
struct ColorWheelData {
    float values[6];
};

// Five curves of at most 20 points: the block of a curves parameter.
struct SplineArbData {
    struct Curve {
        int32_t count;
        int32_t alignment;
        double points[20][2];
    };
    Curve curves[5];
};

struct ChannelRangeData {
    double s, i, o, e;
};

// Red, yellow, green, cyan, blue and magenta ranges: the block of a hue and saturation range parameter.
struct ChannelRanges {
    ChannelRangeData ranges[6];
};

static_assert(sizeof(ColorWheelData) == 24, "the colour-wheel block is six floats");
static_assert(sizeof(SplineArbData) == 5 * 328, "a curve record is 328 bytes");
static_assert(sizeof(ChannelRanges) == 6 * 32, "a range record is four doubles");

} // namespace Fennick
} // namespace NQVideoEngine
