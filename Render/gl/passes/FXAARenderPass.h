#pragma once

#include <memory>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Fast approximate anti-aliasing of the input into the layer's current destination (cleared first), at the
// layer's size.
class FXAARenderPass : public RenderPass {
public:
    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    explicit FXAARenderPass(RenderLayer* layer);
    FXAARenderPass(const FXAARenderPass& other);
    ~FXAARenderPass() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

private:
    std::unique_ptr<GLShader> mShader;
};

} // namespace Core
} // namespace NQVideoEngine
