#pragma once

#include <memory>

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Fills the fully transparent pixels of a source from a previous picture: where the source's alpha is exactly 0
// the previous picture shows, elsewhere the source. Draws into the layer's current destination, cleared first.
class CoveragePass {
public:
    static const char* const kShaderName;
    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    explicit CoveragePass(RenderLayer* layer);
    CoveragePass(const CoveragePass& other);
    CoveragePass& operator=(const CoveragePass&) = delete;
    ~CoveragePass();

    void buildShader();
    void draw(const std::shared_ptr<GLTexture>& previous, const std::shared_ptr<GLTexture>& source);

private:
    RenderLayer* mLayer;
    std::shared_ptr<GLShader> mShader;
};

} // namespace Core
} // namespace NQVideoEngine
