#pragma once

#include <memory>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Premultiplies the input's colour by its alpha into the layer's current destination (cleared first). The vertex stage
// is the output pass's textured quad.
class MultiplyAlphaPass : public RenderPass {
public:
    static const char* const kMatchName;
    static const char* const kFragmentShader;

    explicit MultiplyAlphaPass(RenderLayer* layer);
    MultiplyAlphaPass(const MultiplyAlphaPass& other);
    ~MultiplyAlphaPass() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

private:
    std::shared_ptr<GLShader> mShader;
};

} // namespace Core
} // namespace NQVideoEngine
