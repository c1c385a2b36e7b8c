/*
 * Blends one layer's texture into the current render destination in one of three ways: the
 * fragment shader reads the picture below, fixed-function blending is used when that picture is
 * the target itself, or a maximum equation is used while depth peeling. drawSelf builds the quad,
 * settles what counts as the previous picture, readies the target, and only then picks a shader
 * and fills its uniforms. The shader key and the uniforms come from the same member state, so a
 * new switch has to reach both. prepareForFrame must run before drawSelf, which uses the helper
 * passes made there.
 */
#include "gl/passes/CompositeRenderPass.h"

#include <cmath>

#include "core/EulerT.h"
#include "core/QuaternionT.h"
#include "core/TimeUnit.h"
#include "core/Vec4T.h"
#include "core/corelog.h"
#include "gl/CompositingRoad.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/AddBackgroundPass.h"
#include "gl/passes/CompositeOwner.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

// Besides naming the pass, this string goes into the shader keys and the log messages, so changing
// it changes the keys under which variants are looked up.
const char* const CompositeRenderPass::kMatchName = "JX_Composite_Pass";

bool neddLowP()
{
    return false;
}

namespace {

// Normalised device position of m * (x, y, 0, 1), the product in double.
Vec2T<double> deviceOf(const Mat4T<float>& m, double x, double y)
{
    // The matrix is column-major and z is 0, so elements 8 to 11 drop out, while 12, 13 and 15
    // carry the translation and w terms.
    const double px = m.m[0] * x + m.m[4] * y + m.m[12];
    const double py = m.m[1] * x + m.m[5] * y + m.m[13];
    const double pw = m.m[3] * x + m.m[7] * y + m.m[15];
    // A pw of zero yields infinity or NaN rather than an error, so callers have to cope with
    // non-finite positions.
    return Vec2T<double>(
        static_cast<float>(px) / static_cast<float>(pw), static_cast<float>(py) / static_cast<float>(pw));
}

double dot(double ax, double ay, double bx, double by)
{
    return ax * bx + ay * by;
}

} // namespace

// The owner is already called here, for its layer and its GL settings, so it must be able to
// answer both while this pass is being constructed. A null owner is tolerated, and then nothing is
// registered.
CompositeRenderPass::CompositeRenderPass(
    CompositeOwner* owner, BlendMode mode, int matteType, int width, int height, bool useScreenTexture)
    : RenderPass(owner ? owner->compositeLayer() : nullptr, kMatchName, width, height)
    , mOwner(owner)
    , mBlendMode(mode)
    , mMatteType(matteType)
    , mUseScreenTexture(useScreenTexture)
{
    // Warm-up variants in the order (usePrevious, mask, discardTransparent) = (0,0,0), (0,1,0), (0,0,1), ...
    for (int i = 0; i < 8; ++i) {
        // Only registers sources with the shader manager, so the returned pointer is ignored. The
        // bits of i map as 1 = mask, 2 = discardTransparent, 4 = usePrevious; i = 5 registers the
        // masked variant that reads the previous picture.
        buildShader(true, BlendNormal, 0, (i & 4) != 0, false, false, (i & 1) != 0, (i & 2) != 0, false, true);
    }
}

CompositeRenderPass::~CompositeRenderPass()
{
    // The buffer outlives unprepare and is freed only here, so the GL context must still be
    // current at destruction. The helper passes may be null by now, which delete accepts.
    if (mVertexBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mVertexBuffer);
    }
    delete mCopyPass;
    delete mBackgroundPass;
}

// A non-zero texture switches drawSelf to the depth peeling path until 0 is set again; drawing
// does not reset it.
void CompositeRenderPass::setOITLastDepthTexture(unsigned int texture, unsigned char index)
{
    mOITLastDepthTexture = texture;
    mOITIndex = index;
}

void CompositeRenderPass::setMatteTransform(const Mat4T<float>& m)
{
    mMatteDegenerate = false;
    mMatteAtUnitScale = true;
    double lengths[3];
    for (int col = 0; col < 3; ++col) {
        const double x = m.m[4 * col];
        const double y = m.m[4 * col + 1];
        const double z = m.m[4 * col + 2];
        // The length of each of the first three columns is the scale along that axis, whatever the
        // rotation.
        lengths[col] = std::sqrt(x * x + y * y + z * z);
    }
    if (std::fabs(lengths[0]) < 1e-5 || std::fabs(lengths[1]) < 1e-5 || std::fabs(lengths[2]) < 1e-5) {
        mMatteDegenerate = true;
    } else if (std::fabs(lengths[0] - 1.0) > 0.001) {
        // Unit scale is judged by the first column alone. A length of 0.5 differs from 1 by more
        // than 0.001, so drawSelf may then request mipmaps for the matte. A degenerate matte keeps
        // the flag true, since it is not sampled.
        mMatteAtUnitScale = false;
    }
    m.getInverse(mInverseMatteTransform);
}

// Zero in either dimension means that the layer's own size is used for that dimension.
void CompositeRenderPass::setSourceSize(int width, int height)
{
    mSourceWidth = width;
    mSourceHeight = height;
}

std::shared_ptr<GLShader> CompositeRenderPass::buildShader(bool registerOnly, BlendMode mode, int matteType,
    bool usePrevious, bool oit, bool sourceDepth, bool mask, bool discardTransparent, bool adjustment, bool applyAlpha)
{
    CompositeShaderVariant v;
    v.mode = mode;
    v.matteType = matteType;
    v.usePrevious = usePrevious;
    v.oit = oit;
    v.sourceDepth = sourceDepth;
    v.mask = mask;
    v.discardTransparent = discardTransparent;
    v.adjustment = adjustment;
    v.applyAlpha = applyAlpha;
    const std::string key = v.key(kMatchName);
    std::shared_ptr<GLShaderManager> manager = shaderManager();
    if (manager) {
        // A variant the manager already holds wins over building, even for a registerOnly call, so
        // repeated construction of passes does not register it again.
        std::shared_ptr<GLShader> held = manager->getShader(key);
        if (held) {
            return held;
        }
    }
    if (registerOnly) {
        if (manager) {
            GLShaderProperty property;
            property.type = v.shaderType();
            property.vertex = v.vertexSource();
            property.fragment = v.fragmentSource();
            property.priority = GLShaderCachePriority0;
            // Positions 0 and 1 must agree with the attribute indices that drawSelf feeds, here
            // and in the directly built shader below.
            property.attributes = {{"position", 0}, {"inCoords", 1}};
            manager->addShader(key, property);
        }
        return nullptr;
    }
    auto shader = std::make_shared<GLShader>(v.vertexSource(), v.fragmentSource(), v.shaderType());
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("inCoords", 1);
    return shader;
}

// Derives the switches from the current state. Call it only after the frame's textures and modes
// are set, because a mask or depth texture set later would need a different program.
CompositeShaderVariant CompositeRenderPass::variant(bool usePrevious) const
{
    CompositeShaderVariant v;
    v.mode = mBlendMode;
    v.matteType = mMatteType;
    v.usePrevious = usePrevious;
    v.oit = mOITLastDepthTexture != 0;
    v.sourceDepth = mSourceDepthTexture != 0;
    v.mask = mMaskTexture != nullptr;
    v.discardTransparent = mOwner != nullptr && mOwner->composite3D();
    v.adjustment = mOwner != nullptr && mOwner->compositeAdjustment();
    v.applyAlpha = mDrawAsFinal;
    return v;
}

void CompositeRenderPass::cacheShader(bool usePrevious)
{
    const CompositeShaderVariant v = variant(usePrevious);
    const std::string key = v.key(kMatchName);
    // Both tests are needed: the key says whether the state still matches, and the pointer whether
    // a shader is held at all.
    if (mShader && key == mShaderKey) {
        return;
    }
    mShaderKey = key;
    std::shared_ptr<GLShaderManager> manager = shaderManager();
    mShader = manager ? manager->getShader(key) : nullptr;
    // Shaders built by this method are stored through addCompositeShader, so they are looked for
    // there once the registered variants give nothing. Passes that share a manager can thus reuse
    // one program.
    if (!mShader && manager) {
        mShader = manager->getCompositeShader(key);
    }
    if (!mShader) {
        mShader = buildShader(false, v.mode, v.matteType, v.usePrevious, v.oit, v.sourceDepth, v.mask,
            v.discardTransparent, v.adjustment, v.applyAlpha);
        if (manager) {
            manager->addCompositeShader(key, mShader);
        }
    }
}

int CompositeRenderPass::compWidth() const
{
    // Without an owner the size is 0, which squeezes the quad to a point in checkFullScreenDraw
    // and makes it report false.
    return mOwner ? mOwner->compositeCanvasWidth() : 0;
}

int CompositeRenderPass::compHeight() const
{
    return mOwner ? mOwner->compositeCanvasHeight() : 0;
}

int CompositeRenderPass::layerWidth() const
{
    return mOwner ? mOwner->compositeLayerWidth() : 0;
}

int CompositeRenderPass::layerHeight() const
{
    return mOwner ? mOwner->compositeLayerHeight() : 0;
}

std::shared_ptr<GLShaderManager> CompositeRenderPass::shaderManager() const
{
    // May be empty when there is no owner or no settings, so each caller tests the result before
    // using it.
    std::shared_ptr<GLGlobalSettings> settings = mOwner ? mOwner->compositeGLSettings() : nullptr;
    return settings ? settings->shaderManager() : nullptr;
}

// Rebuilds the quad, and the rim if asked for, from the current matrices and source size, so those
// must be set first. It fills only CPU-side data; drawSelf uploads it.
void CompositeRenderPass::updateBuffer(bool edge)
{
    if (mVertexBuffer == 0) {
        Driver::GL()->glGenBuffers(1, &mVertexBuffer);
    }
    const int w = mSourceWidth != 0 ? mSourceWidth : layerWidth();
    const int h = mSourceHeight != 0 ? mSourceHeight : layerHeight();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    mCorners = {Vec2T<float>(0, 0), Vec2T<float>(fw, 0), Vec2T<float>(fw, fh), Vec2T<float>(0, fh)};
    // The v coordinate runs against y: the corner at y = 0 gets v = 1. The table used for the
    // strip below repeats this mapping and has to change with it.
    mCornerCoords = {Vec3T<float>(0, 1, 0), Vec3T<float>(1, 1, 0), Vec3T<float>(1, 0, 0), Vec3T<float>(0, 0, 0)};

    mEdgeBuilder.clear();
    if (edge) {
        const Mat4T<float> m = mProjection * mCamera * mTransform;
        const float halfWidth = static_cast<float>(compWidth() * 0.5);
        const float halfHeight = static_cast<float>(compHeight() * 0.5);
        const Vec2T<double> n0 = deviceOf(m, 0, 0);
        const Vec2T<double> n1 = deviceOf(m, w, h);
        // Device coordinates span 2 units across the composition, so half its size converts their
        // differences to pixels.
        const float dx = halfWidth * static_cast<float>(n0.x - n1.x);
        const float dy = halfHeight * static_cast<float>(n0.y - n1.y);
        const double span = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        // A quad that collapses to a point on screen gets no rim (its width would be infinite).
        if (span > 0 && std::isfinite(span)) {
            const double diagonal = static_cast<double>(w * w + h * h);
            std::shared_ptr<GLGlobalSettings> settings = mOwner ? mOwner->compositeGLSettings() : nullptr;
            const double ratio = settings ? settings->resolutionRatio() : 1.0;
            // The width is in layer units and stands for one pixel on screen. A 400 x 300 layer
            // has a diagonal of 500; if that covers 250 pixels, the square root gives 2 units per
            // pixel, and a resolution ratio of 2 brings the width down to 1.
            mEdgeBuilder.setEdgeWidth(static_cast<float>(std::sqrt(diagonal / span) / ratio));
            mEdgeBuilder.setVertexBuffer(&mCorners);
            mEdgeBuilder.setTextureCoordsBuffer3(&mCornerCoords);
            mEdgeBuilder.build();
        }
    }
    // The inner quad is used only when the builder produced four vertices. Otherwise the full
    // corners are drawn, so a failed or skipped rim does not lose the layer.
    const bool rim = edge && mEdgeBuilder.innerVertices().size() == 4;
    // Triangle strip order: corners 1, 2, 0 form the first triangle and 2, 0, 3 the second. The
    // coords rows follow the same order.
    const int order[4] = {1, 2, 0, 3};
    const float coords[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    mVertexData.clear();
    for (int i = 0; i < 4; ++i) {
        const Vec2T<float>& p = rim ? mEdgeBuilder.innerVertices()[order[i]] : mCorners[order[i]];
        // Six floats per vertex: x, y, then a four-component texture coordinate whose last two
        // parts are 0 and 1. The stride of 24 bytes in drawSelf depends on this.
        mVertexData.insert(mVertexData.end(), {p.x, p.y, coords[i][0], coords[i][1], 0.0f, 1.0f});
    }
}

bool CompositeRenderPass::checkRotation()
{
    // The projection is left out, so perspective alone does not count as rotation. Going through a
    // quaternion also drops the translation, leaving only the angles to test.
    const Mat4T<float> m = mCamera * mTransform;
    QuaternionT<float> q(0, 0, 0, 1);
    q.setWithMat4(m);
    Mat4T<float> r;
    r.setWithQuaternion(q);
    EulerT<float> angles;
    angles.setWithMat4(r, RotationOrderNone);
    return std::fabs(angles.x) > 1e-6f || std::fabs(angles.y) > 1e-6f || std::fabs(angles.z) > 1e-6f;
}

bool CompositeRenderPass::checkFullScreenDraw()
{
    const double W = compWidth();
    const double H = compHeight();
    const Mat4T<float> m = mProjection * mCamera * mTransform;
    const float w = static_cast<float>(mSourceWidth != 0 ? mSourceWidth : layerWidth());
    const float h = static_cast<float>(mSourceHeight != 0 ? mSourceHeight : layerHeight());
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double sx[4];
    double sy[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2T<double> n = deviceOf(m, corners[i][0], corners[i][1]);
        // Maps device range -1 to 1 onto 0 to W, and likewise onto 0 to H below, so the tolerances
        // that follow are in composition pixels.
        sx[i] = static_cast<float>((n.x + 1) * W * 0.5);
        sy[i] = static_cast<float>((n.y + 1) * H * 0.5);
    }

    // Area of the quad from its diagonal s0-s2 and the heights of s1 and s3 over it.
    const double dx = sx[2] - sx[0];
    const double dy = sy[2] - sy[0];
    const double L2 = dx * dx + dy * dy;
    // Written as a negation so that a NaN diagonal is rejected along with a zero one.
    if (!(L2 > 0)) {
        return false;
    }
    auto heightOver = [&](int i) {
        const double ex = sx[i] - sx[0];
        const double ey = sy[i] - sy[0];
        const double along = dot(ex, ey, dx, dy);
        // Pythagoras gives the height over the diagonal. For a 4 x 3 quad, corner 1 has 16 - 16 *
        // 16 / 25 = 5.76, so the height is 2.4 and the area 0.5 * 5 * (2.4 + 2.4) = 12. The clamp
        // to 0 keeps rounding from putting a negative number under the root.
        return std::sqrt(std::fmax(dot(ex, ey, ex, ey) - along * along / L2, 0.0));
    };
    const double area = 0.5 * std::sqrt(L2) * (heightOver(1) + heightOver(3));
    // Cheap rejection before the corner tests. A 1920 x 1080 composition allows a shortfall of 960
    // + 539.75 = 1499.75 pixels; a quad larger than the composition gives a negative difference
    // and passes.
    if (W * H - area > 0.5 * W + 0.5 * (H - 0.5)) {
        return false;
    }

    // Each composition corner must lie on a side of the quad, within a quarter pixel, or inside
    // it. Area alone would accept a large quad that is shifted off the composition.
    const double compCorners[4][2] = {{0, H}, {0, 0}, {W, H}, {W, 0}};
    for (const auto& e : compCorners) {
        bool covered = false;
        for (int i = 0; i < 4 && !covered; ++i) {
            const int j = (i + 1) % 4;
            const double abx = sx[j] - sx[i];
            const double aby = sy[j] - sy[i];
            const double length = std::sqrt(abx * abx + aby * aby);
            if (length == 0) {
                continue;
            }
            const double aex = e[0] - sx[i];
            const double aey = e[1] - sy[i];
            const double cross = abx * aey - aby * aex;
            const double distance2 = cross * cross / (length * length);
            // 0.0625 is 0.25 squared. The two dot products limit how far the point may lie beyond
            // either end of the side: with a side of 100 pixels, a point 1 pixel past the end
            // gives -100, below the limit of -25, and is refused.
            covered = distance2 < 0.0625 && dot(aex, aey, abx, aby) > -0.25 * length
                && dot(e[0] - sx[j], e[1] - sy[j], -abx, -aby) > -0.25 * length;
        }
        if (!covered) {
            bool inside = false;
            for (int i = 0, j = 3; i < 4; j = i++) {
                // Even-odd test: each side crossed by a ray from the corner flips the result. The
                // first condition holds only when the two y values differ, so the division cannot
                // be by zero.
                if ((sy[i] > e[1]) != (sy[j] > e[1])
                    && e[0] < (sx[j] - sx[i]) * (e[1] - sy[i]) / (sy[j] - sy[i]) + sx[i]) {
                    inside = !inside;
                }
            }
            covered = inside;
        }
        if (!covered) {
            return false;
        }
    }
    return true;
}

double CompositeRenderPass::targetPixelsPerTexel(
    int textureWidth, int textureHeight, int targetWidth, int targetHeight) const
{
    const double halfWidth = targetWidth * 0.5;
    const double halfHeight = targetHeight * 0.5;
    const Mat4T<float> m = mProjection * mCamera * mTransform;
    const double w = mSourceWidth != 0 ? mSourceWidth : layerWidth();
    const double h = mSourceHeight != 0 ? mSourceHeight : layerHeight();
    if (textureWidth <= 0 || textureHeight <= 0 || !(w > 0) || !(h > 0)) {
        return 0;
    }
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vec2T<double> screen[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2T<double> n = deviceOf(m, corners[i][0], corners[i][1]);
        // The usual shift by 1 is omitted because only distances between corners are taken.
        screen[i] = Vec2T<double>(n.x * halfWidth, n.y * halfHeight);
    }
    double fewest = HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        const Vec2T<double>& a = screen[i];
        const Vec2T<double>& b = screen[(i + 1) % 4];
        // Sides 0-1 and 2-3 run along the picture's width, 1-2 and 3-0 along its height.
        const int texels = i % 2 == 0 ? textureWidth : textureHeight;
        // A side 100 pixels long that carries 200 texels gives 0.5. fmin passes over a NaN
        // operand, so if no side yields a finite number the start value remains and the method
        // returns 0.
        fewest = std::fmin(fewest, std::hypot(b.x - a.x, b.y - a.y) / texels);
    }
    return std::isfinite(fewest) ? fewest : 0;
}

// Helper passes are made on first need and owned here through raw pointers. The background pass
// exists only while the owner asks for it, so drawSelf can use the pointer itself as the switch.
void CompositeRenderPass::prepareForFrame(const TimeUnit&)
{
    if (mCopyPass == nullptr) {
        mCopyPass = new FullScreenRenderPass(mParent, false, 0, -1);
        mCopyPass->setJustCopy(true);
        mCopyPass->buildShader();
    }
    if (mOwner != nullptr && mOwner->compositeBackgroundEnabled()) {
        if (mBackgroundPass == nullptr) {
            mBackgroundPass = new AddBackgroundPass(mParent);
        }
    } else if (mBackgroundPass != nullptr) {
        delete mBackgroundPass;
        mBackgroundPass = nullptr;
    }
}

// Expects a non-null owner, shader and source texture, which drawSelf has checked or created, and
// the program must be in use.
void CompositeRenderPass::setUniforms(const std::shared_ptr<GLTexture>& previous)
{
    GLShader& shader = *mShader;
    std::shared_ptr<GLGlobalSettings> settings = mOwner->compositeGLSettings();
    // Units are handed out in sequence to the samplers actually set, so no two share a unit and
    // absent textures take none.
    int unit = 0;
    if (mOITLastDepthTexture != 0) {
        shader.setUniformTexture("lastDepthTexture", GL_TEXTURE_2D, static_cast<int>(mOITLastDepthTexture), unit++);
    }
    if (mMaskTexture) {
        shader.setUniformTexture("maskTexture", GL_TEXTURE_2D, static_cast<int>(mMaskTexture->id), unit++);
        shader.setUniform1f("maskFlip", PassDrawing::flipValue(*mMaskTexture));
        shader.setUniformMatrix3f("maskUvMatrix", maskUvMatrix, 1);
        shader.setUniform1f("maskClipBounds", maskClipBounds ? 1.0f : 0.0f);
    }
    if (previous) {
        shader.setUniformTexture("previousTexture", GL_TEXTURE_2D, static_cast<int>(previous->id), unit++);
        shader.setUniform1f("flip_previous", PassDrawing::flipValue(*previous));
        shader.setUniform1f("useTextureCoordsPrevious", useTextureCoordsPrevious ? 1.0f : 0.0f);
    }
    shader.setUniformTexture("sourceTexture", GL_TEXTURE_2D, static_cast<int>(mSourceTexture->id), unit++);
    shader.setUniform1f("flip_source", PassDrawing::flipValue(*mSourceTexture));
    if (mSourceDepthTexture != 0) {
        shader.setUniformTexture("sourceDepthTexture", GL_TEXTURE_2D, mSourceDepthTexture, unit++);
    }
    if (mMatteType != 0) {
        shader.setUniformMatrix4f("matteTransform", mInverseMatteTransform);
        shader.setUniform2f("matteSize", mMatteSize);
        shader.setUniform2f("viewPort", static_cast<float>(compWidth()), static_cast<float>(compHeight()));
        // Without a usable matte, the sampler still gets a valid texture, the shared empty one,
        // and matteAlpha is 0.
        if (!mMatteDegenerate && mMatteTexture && mMatteTexture->id != 0) {
            shader.setUniform1f("flip_matte", PassDrawing::flipValue(*mMatteTexture));
            shader.setUniformTexture("matteTexture", GL_TEXTURE_2D, static_cast<int>(mMatteTexture->id), unit++);
            shader.setUniform1f("matteAlpha", mMatteAlpha);
        } else {
            shader.setUniform1f("flip_matte", 1.0f);
            shader.setUniformTexture(
                "matteTexture", GL_TEXTURE_2D, static_cast<int>(settings->emptyTexture().id), unit++);
            shader.setUniform1f("matteAlpha", 0.0f);
        }
    }
    shader.setUniformMatrix4f("transform", mTransform);
    shader.setUniformMatrix4f("camera", mCamera);
    shader.setUniform1f("oit_index", static_cast<float>(mOITIndex));
    shader.setUniformMatrix4f("projection", mProjection);
    shader.setUniform1f("alpha", mAlpha);
    shader.setUniform1f("useScreenCoord", mUseScreenTexture ? 1.0f : 0.0f);
}

bool CompositeRenderPass::drawSelf(const std::shared_ptr<GLTexture>& previousTexture, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = mOwner ? mOwner->compositeGLSettings() : nullptr;
    if (!settings) {
        JXLogError("%s: the pass has no layer with GL settings", kMatchName);
        return false;
    }
    if (!mSourceTexture) {
        JXLogError("%s: no source texture to draw", kMatchName);
        // The frame's textures are released on this failure path too, so that they are not applied
        // to a later draw.
        mMaskTexture.reset();
        mMatteTexture.reset();
        return false;
    }
    OpenGLSuite* gl = Driver::GL();
    // Mipmaps are skipped while peeling. The matte gets them only when it is scaled, as at unit
    // scale its full-size level is enough.
    if (settings->mipmapEnabled() && mOITLastDepthTexture == 0) {
        mSourceTexture->enableMipmap(true, settings->anisotropicEnabled(), false);
        if (mMatteTexture && !mMatteAtUnitScale) {
            mMatteTexture->enableMipmap(true, settings->anisotropicEnabled(), false);
        }
    }
    const bool edge = mDrawEdge && checkRotation();
    std::shared_ptr<GLTexture> previous = previousTexture;
    // The shared empty texture stands for no picture below. Dropping it here selects the shader
    // variant without a previous texture and lets a background take its place.
    if (previous && previous->id == settings->emptyTexture().id) {
        previous.reset();
    }
    updateBuffer(edge);

    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    const bool oit = mOITLastDepthTexture != 0;
    // The previous picture is the target itself: the layer blends over it in place (premultiplied "over",
    // normal mode only), with nothing copied, cleared or read back.
    const std::shared_ptr<GLTexture> drawn = destination ? destination->texture() : nullptr;
    // Sampling a texture while rendering to it is undefined in OpenGL, so this case must not reach
    // the shader path that reads the previous picture.
    const bool inPlace = !oit && previous && drawn && drawn->id == previous->id;
    if (inPlace && (mBlendMode != BlendNormal || !mDrawAsFinal || mOwner->composite3D())) {
        JXLogError("%s: only a 2-D layer in normal mode can blend in place", kMatchName);
        mMaskTexture.reset();
        mMatteTexture.reset();
        mSourceTexture.reset();
        return false;
    }
    if (inPlace) {
        destination->setDepthBufferEnable(false);
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        gl->glEnable(GL_BLEND);
        gl->glBlendEquation(GL_FUNC_ADD);
        // The result is source + (1 - source alpha) * target. A premultiplied 0.2 with alpha 0.5
        // over 0.6 gives 0.2 + 0.5 * 0.6 = 0.5.
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Makes cacheShader choose the variant that does not read the previous picture, as the
        // blend unit now supplies it.
        previous.reset();
    } else if (oit) {
        gl->glEnable(GL_BLEND);
        // Keeps the larger value per channel, so successive layers do not overwrite each other.
        // The equation is global GL state and is put back after the draw.
        gl->glBlendEquation(GL_MAX);
        if (destination) {
            destination->setColorAttachmentEnable(1, true);
        }
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
    } else {
        bool clear = true;
        if (!previous && mBackgroundPass != nullptr && destination) {
            // The background is drawn into a temporary texture of the target's size. That texture
            // is fetched before restore brings the real target back, and from then on it serves as
            // the previous picture.
            destination->save();
            destination->setTexture(settings->textureManager()->generateTexture(
                destination->width(), destination->height(), ColorFormatRGBA));
            mBackgroundPass->setAlpha(mAlpha);
            mBackgroundPass->setBlurAmount(mOwner->compositeBackgroundBlurAmount());
            mBackgroundPass->draw(mSourceTexture, time);
            previous = destination->texture();
            destination->restore();
        }
        const bool covers = !mOwner->composite3D() && checkFullScreenDraw();
        // The shader combines with the previous picture only where the quad has pixels, so
        // everything outside must be copied first. Clearing afterwards would wipe that copy, hence
        // clear = false.
        if (mDrawAsFinal && previous && !covers) {
            mCopyPass->draw(previous, time);
            clear = false;
        } else if (covers && CompositingRoad::direct()) {
            // The quad writes every pixel of the target.
            clear = false;
        }
        if (destination) {
            if (mOwner->composite3D()) {
                gl->glDepthFunc(GL_LEQUAL);
                // A collapsed 3-D layer with no source depth texture is drawn without the depth
                // buffer; other 3-D layers use it, and 2-D layers never do.
                destination->setDepthBufferEnable(!(mOwner->compositeCollapsed() && mSourceDepthTexture == 0));
            } else {
                destination->setDepthBufferEnable(false);
            }
        }
        framebuffers->useCurrentDestination(clear, ColorT<float>(0, 0, 0, 0));
    }

    // Must come after the branches above, since a background can supply a previous picture and
    // in-place blending removes it.
    cacheShader(previous != nullptr);
    mShader->useProgram();
    setUniforms(previous);

    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    auto drawStrip = [&](const std::vector<float>& data) {
        gl->glBufferData(
            GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
        // With the array buffer bound, the pointers are byte offsets: position starts at 0 and the
        // texture coordinate at 8, after two floats. A quad of 24 floats gives 24 / 6 = 4
        // vertices.
        mShader->setAttribute2fv(0, nullptr, 24);
        mShader->setAttribute4fv(1, reinterpret_cast<const float*>(8), 24);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(data.size() / 6));
        mShader->disableVertexAttributeArray(0);
        mShader->disableVertexAttributeArray(1);
    };
    drawStrip(mVertexData);
    // The rim goes through the same program and uniforms as the quad and must use the same
    // six-float layout.
    if (edge && !mEdgeBuilder.result().empty()) {
        drawStrip(mEdgeBuilder.result());
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (oit) {
        if (destination) {
            destination->setColorAttachmentEnable(1, false);
        }
        gl->glDisable(GL_BLEND);
        gl->glBlendEquation(GL_FUNC_ADD);
    } else if (inPlace && !settings->blendEnabled()) {
        gl->glDisable(GL_BLEND);
    }
    if (destination) {
        destination->setDepthBufferEnable(false);
    }
    mShader->unuseProgram();
    // The caller must set these again before each draw; without a new source texture the next
    // drawSelf logs an error and returns false. The two depth texture ids keep their values.
    mMaskTexture.reset();
    mMatteTexture.reset();
    mSourceTexture.reset();
    return true;
}

// Drops everything that prepareForFrame and drawSelf can recreate, so the pass can be used again
// after another prepareForFrame. Matrices, modes and the vertex buffer are kept.
void CompositeRenderPass::unprepare()
{
    RenderPass::unprepare();
    delete mCopyPass;
    mCopyPass = nullptr;
    delete mBackgroundPass;
    mBackgroundPass = nullptr;
    mEdgeBuilder.clear();
    mCorners.clear();
    mCornerCoords.clear();
    mVertexData.clear();
    mShader.reset();
    mShaderKey.clear();
    mMaskTexture.reset();
    mMatteTexture.reset();
    mSourceTexture.reset();
}

} // namespace Core
} // namespace NQVideoEngine
