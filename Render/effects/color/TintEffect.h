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

// Maps the luma of a layer onto a gradient from one colour to another, mixed with the input by an amount.
class TintEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit TintEffect(RenderLayer* host);
    TintEffect(const TintEffect& other);
    ~TintEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    static const StreamTable<TintEffect>& streamTable();
    std::shared_ptr<GLShader> mShader;
    ColorT<float> mBlack{0, 0, 0, 1};
    ColorT<float> mWhite{1, 1, 1, 1};
    float mFactor = 1.0f;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
