#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/color/KeyMattePasses.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// The chroma key with up to three key colours and plain parameters: a pixel is keyed by its own colour's
// distance to the nearest key.
class MultipleColorKeyEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr int kMaxKeys = 3;
    // The chroma of an empty slot, far outside the CbCr range.
    static constexpr float kFiller = 9.0f;

    explicit MultipleColorKeyEffect(RenderLayer* host);
    MultipleColorKeyEffect(const MultipleColorKeyEffect& other);
    ~MultipleColorKeyEffect() override;

    // The first three colours key; the other slots hold the filler.
    void setKeyColor(const std::vector<ColorT<float>>& colours);
    // Clamped to 1..1000.
    void setSimilarity(float value);
    void setSmoothness(float value);
    void setSpillReduce(float value);
    // Clamped to 0..10.
    void setEdgeThin(float value);
    void setEdgeFeather(int value);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

    const std::vector<ColorT<float>>& keyColors() const { return mKeyColors; }
    const Vec2T<float>& slot(int index) const { return mSlots[index]; }
    float similarity() const { return mSimilarity; }
    float smoothness() const { return mSmoothness; }
    float spill() const { return mSpill; }
    float edgeThin() const { return mEdgeThin; }
    float edgeFeather() const { return mEdgeFeather; }
    static const char* fragmentSource();

private:
    KeyPassChain mPasses;
    Vec2T<float> mSlots[kMaxKeys];
    std::vector<ColorT<float>> mKeyColors;
    float mSimilarity = 150.0f;
    float mSmoothness = 70.0f;
    float mSpill = 300.0f;
    float mEdgeThin = 0.0f;
    float mEdgeFeather = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
