#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Blends an opaque colour over a layer with a radial smoothstep falloff around a centre.
class VignetteEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // A record of two points, a colour and two numbers; the effect itself does not use it.
    struct AnimationData {
        AnimationData(
            const Vec2T<float>& first, const Vec2T<float>& second, const ColorT<float>& colour, float a, float b)
            : second(second)
            , first(first)
            , colour(colour)
            , a(a)
            , b(b)
        {
        }
        Vec2T<float> second;
        Vec2T<float> first;
        ColorT<float> colour;
        float a;
        float b;
    };

    explicit VignetteEffect(RenderLayer* host);
    VignetteEffect(const VignetteEffect& other);
    ~VignetteEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();
    // The centre as a fraction of the layer's own size, after the per-frame fallback to the pixel centre.
    const Vec2T<float>& centerFraction() const { return mCenterPercent; }

private:
    static const StreamTable<VignetteEffect>& streamTable();
    std::shared_ptr<GLShader> mShader;
    Vec2T<float> mCenter{0, 0};
    ColorT<float> mColor{0, 0, 0, 0};
    float mStart = 30.0f;
    float mEnd = 75.0f;
    Vec2T<float> mCenterPercent{0, 0};
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
