#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class DistanceField;
class GLShader;

// Glowing neon strokes laid along the outline of a layer at evenly spread distances from its edge, coloured from
// a list of up to eight colours, shown alone or blended onto the layer.
class NeonEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr int kMaxColors = 8;
    // Strokes drawn at most; larger counts are drawn with this many.
    static constexpr int kMaxStrokes = 64;

    explicit NeonEffect(RenderLayer* host);
    NeonEffect(const NeonEffect& other);
    ~NeonEffect() override;

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, destination, distance renderer or program.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    int calculateJFAIteration(int distance, int step) const;

    int strokeCount() const { return mStrokeCount; }
    int colorCount() const { return mColorCount; }
    float startDistance() const { return mStart; }
    float endDistance() const { return mEnd; }
    const ColorT<float>& color(int index) const { return mColors[index]; }
    const DistanceField* distanceField() const { return mField; }
    int levels() const { return mLevels; }

private:
    static const StreamTable<NeonEffect>& streamTable();

    int mSide = 1;
    int mStrokeCount = 3;
    float mStart = 1.0f;
    float mEnd = 100.0f;
    float mWidth = 10.0f;
    float mSmooth = 2.0f;
    int mDirection = 0;
    float mVisibility = 1.0f;
    int mVisibilitySeed = 0;
    int mColorType = 0;
    int mColorCount = 3;
    float mGlowSize = 50.0f;
    float mGlowOpacity = 0.3f;
    float mGlowRandom = 0.0f;
    int mGlowSeed = 0;
    int mColorSeed = 0;
    int mComposite = 0;
    int mQuality = 3;
    int mLevels = 0;
    ColorT<float> mColors[kMaxColors];
    std::shared_ptr<KeyframeStream> mColorStreams[kMaxColors];
    std::shared_ptr<GLShader> mShader;
    GLPassRunner mRunner;
    DistanceField* mField = nullptr;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
