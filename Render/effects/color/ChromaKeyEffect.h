#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/color/KeyMattePasses.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Keys out a colour by its distance from the key in the CbCr plane: a similarity threshold, a smoothness ramp
// of the alpha and a spill ramp that pulls near-key colour to grey; the matte can then be thinned and feathered.
class ChromaKeyEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    using GaussianBlurRender = KeyAlphaBlurRender;

    explicit ChromaKeyEffect(RenderLayer* host);
    ChromaKeyEffect(const ChromaKeyEffect& other);
    ~ChromaKeyEffect() override;

    void setKeyColor(const ColorT<float>& colour);
    // Clamped to 1..1000.
    void setSimilarity(float value);
    void setSmoothness(float value);
    void setSpillReduce(float value);
    // Clamped to 0..10.
    void setEdgeThin(float value);
    void setEdgeFeather(int value);
    void getChromaKeyFromKeyColor(const ColorT<float>& colour);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    const Vec2T<float>& keyChroma() const { return mKeyChroma; }
    float similarity() const { return mSimilarity; }
    float smoothness() const { return mSmoothness; }
    float spill() const { return mSpill; }
    float edgeThin() const { return mEdgeThin; }
    float edgeFeather() const { return mEdgeFeather; }
    GaussianBlurRender* featherRender() const { return mPasses.feather(); }
    static const char* fragmentSource();

private:
    static const StreamTable<ChromaKeyEffect>& streamTable();
    void setStreamDefault(const std::shared_ptr<KeyframeStream>& stream, double value);

    KeyPassChain mPasses;
    Vec2T<float> mKeyChroma{0.0f, 0.0f};
    ColorT<float> mKeyColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mSimilarity = 150.0f;
    float mSmoothness = 70.0f;
    float mSpill = 300.0f;
    float mEdgeThin = 0.0f;
    float mEdgeFeather = 0.0f;
    std::shared_ptr<KeyframeStream> mKeyColorStream;
    std::shared_ptr<KeyframeStream> mSimilarityStream;
    std::shared_ptr<KeyframeStream> mSmoothnessStream;
    std::shared_ptr<KeyframeStream> mSpillStream;
    std::shared_ptr<KeyframeStream> mEdgeThinStream;
    std::shared_ptr<KeyframeStream> mEdgeFeatherStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
