#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Maps the luma of a layer onto a gradient through shadow, midtone and highlight colours.
class TritoneEffect : public StreamedSinglePassEffect<TritoneEffect> {
public:
    static const char* const kMatchName;

    explicit TritoneEffect(RenderLayer* host);
    TritoneEffect(const TritoneEffect& other);
    ~TritoneEffect() override;

    static const char* fragmentSource();
    // The uniforms loaded for the last frame.
    struct Uniforms {
        ColorT<float> white;
        ColorT<float> middle;
        ColorT<float> black;
        float factor;
    };
    Uniforms uniforms() const { return {mWhite, mMiddle, mBlack, mFactor}; }

private:
    friend class StreamedSinglePassEffect<TritoneEffect>;
    static const StreamTable<TritoneEffect>& streamTable();
    void setUniforms(GLShader& shader) const override;

    ColorT<float> mWhite{1, 1, 1, 1};
    ColorT<float> mMiddle{0.5f, 0.5f, 0.5f, 1};
    ColorT<float> mBlack{0, 0, 0, 1};
    float mFactor = 0.0f;
};

} // namespace Core
} // namespace NQVideoEngine
