#pragma once

#include <memory>

#include "core/Mat4T.h"
#include "effects/color/SinglePassEffect.h"

namespace NQVideoEngine {
namespace Core {

// A 4 x 4 colour matrix applied to the straight colour (with 1 as the fourth component), mixed with the
// original colour by the opacity; set in code only (no streams).
class ColorMatrixEffect : public SinglePassEffect {
public:
    static const char* const kMatchName;

    explicit ColorMatrixEffect(RenderLayer* host);
    ColorMatrixEffect(const ColorMatrixEffect& other);
    ~ColorMatrixEffect() override;

    // Column-major, as Mat4T stores it.
    void setMatrix(const Mat4T<float>& matrix);
    // 0..100 expected; stored unchanged.
    void setOpacity(float opacity);
    const Mat4T<float>& matrix() const { return mMatrix; }
    float opacity() const { return mOpacity; }

    static const char* fragmentSource();

private:
    void setUniforms(GLShader& shader) const override;
    Mat4T<float> mMatrix;
    float mOpacity = 100.0f;
};

} // namespace Core
} // namespace NQVideoEngine
