#pragma once

#include <memory>
#include <vector>

#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Contrast about mid-grey, then brightness added, on the straight colour clamped to 0..1.
class ContrastEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit ContrastEffect(RenderLayer* host);
    ContrastEffect(const ContrastEffect& other);
    ~ContrastEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    static const StreamTable<ContrastEffect>& streamTable();
    std::shared_ptr<GLShader> mShader;
    std::shared_ptr<KeyframeStream> mContrastStream;
    std::shared_ptr<KeyframeStream> mBrightnessStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    float mContrast = 1.0f;
    float mBrightness = 100.0f;
};

} // namespace Core
} // namespace NQVideoEngine
