#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AffineT.h"
#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/ShaderEffect.h"

namespace NQVideoEngine {
namespace Core {

// The stream values of a frame of the transition kit: percentages as fractions, choices zero-based.
struct TransitionKitValues {
    std::string targetLayer;
    int layerMode = -1;
    float progress = 0.0f;
    // Normalised by the reference size.
    Vec2T<float> center;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int offsetMode = -1;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    int scaleMode = -1;
    float rotation = 0.0f;
    int rotationMode = -1;
    // Normalised by the reference width.
    float wigglePosition = 0.0f;
    float wiggleRotation = 0.0f;
    float wiggleScale = 0.0f;
    float wiggleFrequency = 0.0f;
    bool uniformWiggle = false;
    float distortion = 0.0f;
    float aberration = 0.0f;
    int distortionMode = -1;
    ColorT<float> tintColor{1, 1, 1, 1};
    float tintStrength = 0.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
};

// Mixes the layer's image (the previous side) with another layer's source image (the next side) by a progress:
// each side moved, scaled and rotated about a centre, optionally wiggled, with lens distortion, chromatic
// aberration and a colour correction that peaks in the middle of the transition.
class TransitionKit : public StreamedShaderEffect<TransitionKit, TransitionKitValues> {
public:
    static const char* const kMatchName;

    // 0 ramps in and out; any other value is linear.
    enum ActionMode { InAndOut = 0 };

    explicit TransitionKit(RenderLayer* host);
    TransitionKit(const TransitionKit& other);
    ~TransitionKit() override;

    // Loads the streams, then normalises the centre and the wiggle position by the reference size.
    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers) override;

    // The wiggle noise of one step: count values in [-amplitude, amplitude).
    static void GetDstValueForIndex(unsigned int step, float* values, int count, float amplitude);
    // The wiggle noise at a time, interpolated between steps.
    static void GetResultForFrame(float time, float* values, int count, float amplitude, float frequency);
    static float ActionProgress(float progress, int mode);
    // The transform mapping an output pixel to the source pixel a side samples (side 1 previous, -1 next).
    void makeTransform(const TimeUnit& time, float side, const Vec2T<float>& size, AffineT<float>& out);

    static std::string fragmentSource(int variant);

private:
    friend class StreamedShaderEffect<TransitionKit, TransitionKitValues>;
    static const StreamTable<TransitionKit, TransitionKitValues>& streamTable();
    void addShaderToManager(int variant);

    // The wiggle values of the last makeTransform.
    Vec2T<float> mWiggleOffset;
    Vec2T<float> mWiggleScale;
    float mWiggleRotation = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
