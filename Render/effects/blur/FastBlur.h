#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class FastBlurStrengthEqualOneRender;
class GaussianBlurRender;
class ResizeEffect;

// A blur whose cost is traded against quality by a strength: at 1 or less the two-pass gaussian at full size;
// at 2 to 8 the picture is shrunk by the strength, blurred and enlarged again; at 9 and above a repeated 9-tap
// box blur over five growing scales.
class FastBlur : public RenderEffect {
public:
    static const char* const kMatchName;
    // Loaded amounts beyond this magnitude are clamped (the gaussian copies from a scale of 103 on anyway).
    static constexpr int kMaxAmount = 100000;

    explicit FastBlur(RenderLayer* host);
    FastBlur(const FastBlur& other);
    ~FastBlur() override;

    // Default value of "Blur Amount" (keyframes still apply).
    void setBlurRadius(float radius);
    // Default value of "Blur Strength", the reduction factor (keyframes still apply).
    void setBlurStrength(unsigned int strength);
    int loadedStrength() const { return mStrength; }
    int loadedAmount() const { return mAmount; }

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, for an empty input or an amount of 0 or less.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;

    // The owned renderers (null until first needed), for tests.
    const GaussianBlurRender* gaussianRenderer() const { return mGaussian; }
    const FastBlurStrengthEqualOneRender* boxRenderer() const { return mBox; }

private:
    static const StreamTable<FastBlur>& streamTable();
    void release();

    int mStrength = 1;
    int mAmount = 8;
    FastBlurStrengthEqualOneRender* mBox = nullptr;
    std::shared_ptr<KeyframeStream> mStrengthStream;
    std::shared_ptr<KeyframeStream> mAmountStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    ResizeEffect* mResize = nullptr;
    GaussianBlurRender* mGaussian = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
