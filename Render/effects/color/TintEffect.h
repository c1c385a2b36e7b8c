#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// Maps the luma of a layer onto a gradient from one colour to another, mixed with the input by an amount.
class TintEffect : public StreamedSinglePassEffect<TintEffect> {
public:
    static const char* const kMatchName;

    explicit TintEffect(RenderLayer* host);
    TintEffect(const TintEffect& other);
    ~TintEffect() override;

    static const char* fragmentSource();
    // The uniforms loaded for the last frame.
    struct Uniforms {
        ColorT<float> black;
        ColorT<float> white;
        float factor;
    };
    Uniforms uniforms() const { return {mBlack, mWhite, mFactor}; }

private:
    friend class StreamedSinglePassEffect<TintEffect>;
    static const StreamTable<TintEffect>& streamTable();
    void setUniforms(GLShader& shader) const override;

    ColorT<float> mBlack{0, 0, 0, 1};
    ColorT<float> mWhite{1, 1, 1, 1};
    float mFactor = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
