#pragma once

#include <qopengl.h>

#include <map>
#include <memory>
#include <string>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "gl/BlendModes.h"
#include "gl/RenderPass.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Places a texture in a view with a 2-D affine transform (view pixels, origin top-left, y down) and an
// orthographic projection, optionally mirrored about the view's centre, and blends it with a blend mode onto
// a previous texture sampled at the same screen position. The target is cleared first, so it holds the placed
// quad and transparency elsewhere.
class AEBlendPass : public RenderPass {
public:
    static const char* const kMatchName;

    explicit AEBlendPass(RenderLayer* layer);
    AEBlendPass(const AEBlendPass& other);
    ~AEBlendPass() override;

    void setViewSize(int width, int height);
    void setSourceTextureSize(int width, int height);
    void setTransForm(const AffineT<float>& transform) { mTransform = transform; }
    void setProjection(const Mat4T<float>& projection) { mProjection = projection; }
    void setAlpha(float alpha) { mAlpha = alpha; }
    void setBlendMode(BlendMode mode) { mBlendMode = mode; }
    void setPreviousTexture(const std::shared_ptr<GLTexture>& texture) { mPreviousTexture = texture; }
    // In place: the texture is drawn over what the current destination holds (premultiplied "over", normal
    // mode only) instead of into a cleared one; the previous texture is then not read.
    void setBlendInPlace(bool on) { mBlendInPlace = on; }
    void setFlip(bool horizontal, bool vertical);

    // registerOnly: registers the variant with the layer's shader manager and returns an empty pointer;
    // otherwise the pass's own variant for the key, built on first request.
    std::shared_ptr<GLShader> buildShader(bool usePrevious, BlendMode mode, bool registerOnly);

    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

    const Mat4T<float>& projection() const { return mProjection; }
    const AffineT<float>& flipTransform() const { return mFlipTransform; }

    // Shared with AEBlendPass2.
    // The centred orthographic projection of a view (near -1, far 100); the identity for a zero size.
    static Mat4T<float> orthographic(int width, int height);
    static std::string variantKey(const std::string& matchName, bool usePrevious, BlendMode mode);
    static std::string vertexSource(bool usePrevious);
    using OwnVariants = std::map<std::string, std::shared_ptr<GLShader>>;
    // buildShader of both passes: registers the variant, or returns the one in own, building it on first request.
    static std::shared_ptr<GLShader> buildVariant(RenderLayer* layer, OwnVariants& own, const std::string& matchName,
        bool usePrevious, BlendMode mode, bool registerOnly, const std::string& fragment);
    // Deletes the buffer when there is one and zeroes the name.
    static void deleteBuffer(GLuint& buffer);
    // The unit quad as a triangle strip of (x, y, u, v), y down.
    static GLuint createQuadBuffer();
    // The variant for key: the held one when its key matches, else the manager's, else build(); stores the key.
    template <class Build>
    static void selectShader(RenderLayer* layer, const std::string& key, std::shared_ptr<GLShader>& shader,
        std::string& heldKey, Build build);
    struct DrawParams {
        GLShader* shader;
        GLuint buffer;
        const AffineT<float>* affine;
        const Mat4T<float>* projection;
        int sourceWidth, sourceHeight, viewWidth, viewHeight;
        float alpha;
        const GLTexture* texture;
        const GLTexture* previous;
    };
    // Uploads the uniforms both passes share and draws the strip; the program must be in use.
    static void drawBlended(const DrawParams& params);
    // Clears the current destination of the layer; false without a frame-buffer manager.
    static bool clearDestination(RenderLayer* layer);

private:
    GLuint mVertexBuffer = 0;
    std::shared_ptr<GLTexture> mPreviousTexture;
    std::shared_ptr<GLShader> mShader;
    std::string mShaderKey;
    OwnVariants mOwnShaders;
    BlendMode mBlendMode = BlendNormal;
    bool mBlendInPlace = false;
    bool mVerticalFlip = false;
    bool mHorizontalFlip = false;
    bool mFlipChanged = false;
    AffineT<float> mFlipTransform;
    float mAlpha = 1.0f;
    AffineT<float> mTransform;
    Mat4T<float> mProjection;
    int mSourceWidth = 2;
    int mSourceHeight = 2;
    int mViewWidth = 2;
    int mViewHeight = 2;
};

template <class Build>
void AEBlendPass::selectShader(
    RenderLayer* layer, const std::string& key, std::shared_ptr<GLShader>& shader, std::string& heldKey, Build build)
{
    if (shader && heldKey == key) {
        return;
    }
    shader = PassDrawing::registeredProgram(layer, key);
    if (!shader) {
        shader = build();
    }
    heldKey = key;
}

} // namespace Core
} // namespace NQVideoEngine
