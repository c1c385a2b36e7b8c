#pragma once

#include <qopengl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "gl/BlendModes.h"
#include "gl/LayerTypes.h"
#include "gl/PolygonEdgeBuilder.h"
#include "gl/RenderPass.h"
#include "gl/passes/CompositeShaderVariant.h"

namespace NQVideoEngine {
namespace Core {

class AddBackgroundPass;
class CompositeOwner;
class FullScreenRenderPass;
class GLShader;
class GLShaderManager;

// No compositing variant depends on it.
bool neddLowP();

// Puts a layer's finished texture onto the picture below: placed by projection * camera * transform, with the
// mask texture, the track matte, the opacity and the blend mode applied against the previous picture, into the
// current render destination. Also serves depth peeling of 3-D layers, draws a one-pixel anti-aliased rim
// around rotated layers and can put a background behind the layer. Textures set for a frame are released at
// the end of every draw.
class CompositeRenderPass : public RenderPass {
public:
    static const char* const kMatchName;

    // The owner's layer is the pass's parent.
    CompositeRenderPass(
        CompositeOwner* owner, BlendMode mode, int matteType, int width, int height, bool useScreenTexture);
    ~CompositeRenderPass() override;
    CompositeRenderPass(const CompositeRenderPass&) = delete;
    CompositeRenderPass& operator=(const CompositeRenderPass&) = delete;

    void setProjection(const Mat4T<float>& m) { mProjection = m; }
    void setCamera(const Mat4T<float>& m) { mCamera = m; }
    void setTransform(const Mat4T<float>& m) { mTransform = m; }
    void setSourceTexture(const std::shared_ptr<GLTexture>& texture) { mSourceTexture = texture; }
    void setMaskTexture(const std::shared_ptr<GLTexture>& texture) { mMaskTexture = texture; }
    void setMatteTexture(const std::shared_ptr<GLTexture>& texture) { mMatteTexture = texture; }
    void setSourceDepthTexture(int texture) { mSourceDepthTexture = texture; }
    void setOITLastDepthTexture(unsigned int texture, unsigned char index);
    void setMatteAlpha(float alpha) { mMatteAlpha = alpha; }
    void setMatteSize(const Vec2T<float>& size) { mMatteSize = size; }
    // Stores the inverse (the identity for a singular m); a column shorter than 1e-5 makes the matte degenerate.
    void setMatteTransform(const Mat4T<float>& m);
    void setSourceSize(int width, int height);
    void setAlpha(float alpha) { mAlpha = alpha; }
    void setBlendMode(BlendMode mode) { mBlendMode = mode; }
    void setMatteType(int type) { mMatteType = type; }
    void setResampleMode(LayerResampleMode mode) { mResampleMode = mode; }
    void setUseScreenTexture(bool on) { mUseScreenTexture = on; }
    void setDrawEdge(bool on) { mDrawEdge = on; }
    void setDrawAsFinal(bool on) { mDrawAsFinal = on; }

    bool matteDegenerate() const { return mMatteDegenerate; }
    bool matteAtUnitScale() const { return mMatteAtUnitScale; }
    const Mat4T<float>& inverseMatteTransform() const { return mInverseMatteTransform; }
    const std::string& shaderKey() const { return mShaderKey; }
    const std::shared_ptr<GLShader>& shader() const { return mShader; }
    AddBackgroundPass* backgroundPass() const { return mBackgroundPass; }
    const std::vector<float>& vertexData() const { return mVertexData; }
    const PolygonEdgeBuilder& edgeBuilder() const { return mEdgeBuilder; }

    // The variant for the switches: the one the shader manager holds under its key; else, when registerOnly,
    // registers it and returns empty; else a new, unregistered shader.
    std::shared_ptr<GLShader> buildShader(bool registerOnly, BlendMode mode, int matteType, bool usePrevious, bool oit,
        bool sourceDepth, bool mask, bool discardTransparent, bool adjustment, bool applyAlpha);
    // True when the layer's quad covers its whole composition in 2-D.
    bool checkFullScreenDraw();
    // True when camera * transform rotates by more than 1e-6 radians about some axis.
    bool checkRotation();
    // The fewest pixels of a target of targetWidth x targetHeight that a texel of a picture of textureWidth x
    // textureHeight, stretched over the source quad, spans along any side of the quad as placed now (below 1: the
    // picture is drawn minified); 0 when the quad or the picture has no size.
    double targetPixelsPerTexel(int textureWidth, int textureHeight, int targetWidth, int targetHeight) const;

    void prepareForFrame(const TimeUnit& time) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& previous, const TimeUnit& time) override;
    void unprepare() override;

    // Written by the owning layer around the draw of a source that covers the whole composition, reset after.
    bool useTextureCoordsPrevious = false;
    float maskUvMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool maskClipBounds = false;

private:
    CompositeShaderVariant variant(bool usePrevious) const;
    void cacheShader(bool usePrevious);
    void updateBuffer(bool edge);
    // The composition size the layer draws into (the layer's own without a composition).
    int compWidth() const;
    int compHeight() const;
    // Unscaled size of the layer; 0 without an owner.
    int layerWidth() const;
    int layerHeight() const;
    std::shared_ptr<GLShaderManager> shaderManager() const;
    void setUniforms(const std::shared_ptr<GLTexture>& previous);

    CompositeOwner* mOwner;
    std::shared_ptr<GLShader> mShader;
    std::string mShaderKey;
    int mSourceWidth = 0;
    int mSourceHeight = 0;
    bool mDrawEdge = false;
    bool mMatteDegenerate = false;
    bool mMatteAtUnitScale = true;
    bool mDrawAsFinal = true;
    float mAlpha = 1.0f;
    Mat4T<float> mCamera;
    Mat4T<float> mTransform;
    Mat4T<float> mProjection;
    BlendMode mBlendMode;
    Vec2T<float> mMatteSize;
    Mat4T<float> mInverseMatteTransform;
    float mMatteAlpha = 1.0f;
    std::shared_ptr<GLTexture> mMaskTexture;
    std::shared_ptr<GLTexture> mMatteTexture;
    std::shared_ptr<GLTexture> mSourceTexture;
    unsigned int mOITLastDepthTexture = 0;
    int mSourceDepthTexture = 0;
    unsigned char mOITIndex = 0;
    GLuint mVertexBuffer = 0;
    int mMatteType;
    LayerResampleMode mResampleMode = 0;
    FullScreenRenderPass* mCopyPass = nullptr;
    AddBackgroundPass* mBackgroundPass = nullptr;
    bool mUseScreenTexture;
    PolygonEdgeBuilder mEdgeBuilder;
    std::vector<Vec2T<float>> mCorners;
    std::vector<Vec3T<float>> mCornerCoords;
    std::vector<float> mVertexData;
};

} // namespace Core
} // namespace NQVideoEngine
