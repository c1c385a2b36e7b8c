#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLRenderDestination;
class GLShader;

// A blur whose cost is traded against quality by a strength: the picture is reduced by the strength, blurred
// there with a separable 13-tap gaussian spanning the blur amount in reduced pixels on each side, and enlarged
// again into the current render destination.
class FastBlur : public RenderEffect {
public:
    static const char* const kMatchName;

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
    // False, drawing nothing, for an empty input or an amount of 0.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

private:
    static const StreamTable<FastBlur>& streamTable();
    // One blur direction from source into the bound destination; the step is one tap in uv.
    void blur(const GLTexture& source, float stepX, float stepY);

    int mStrength = 1;
    int mAmount = 8;
    std::shared_ptr<KeyframeStream> mStrengthStream;
    std::shared_ptr<KeyframeStream> mAmountStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<GLRenderDestination> mDestination;
};

} // namespace Core
} // namespace NQVideoEngine
