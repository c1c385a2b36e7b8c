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

// Maps the luma of a layer onto a gradient through shadow, midtone and highlight colours.
class TritoneEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit TritoneEffect(RenderLayer* host);
    TritoneEffect(const TritoneEffect& other);
    ~TritoneEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    static const StreamTable<TritoneEffect>& streamTable();
    std::shared_ptr<GLShader> mShader;
    ColorT<float> mWhite{1, 1, 1, 1};
    ColorT<float> mMiddle{0.5f, 0.5f, 0.5f, 1};
    ColorT<float> mBlack{0, 0, 0, 1};
    float mFactor = 0.0f;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
