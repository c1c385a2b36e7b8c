#pragma once

#include <memory>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Raises the straight colour to the power of the gamma value (values above 1 darken).
class GammaEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit GammaEffect(RenderLayer* host);
    GammaEffect(const GammaEffect& other);
    ~GammaEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    static const StreamTable<GammaEffect>& streamTable();
    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mGammaStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    float mGamma = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
