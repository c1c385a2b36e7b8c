#pragma once

#include "gl/passes/GaussianBlurRender.h"

namespace NQVideoEngine {
namespace Core {

// The single-channel twin of the separable gaussian blur used on bevel height maps: it blurs the red channel in
// two passes and writes (m, m, 1, alpha), m being the blurred height, multiplied by the alpha in the second pass.
class BevelGaussianBlurRender : public GaussianBlurRender {
public:
    explicit BevelGaussianBlurRender(bool thresholdMode);

private:
    void setPassUniforms(GLShader& shader, int pass) const override;
};

} // namespace Core
} // namespace NQVideoEngine
