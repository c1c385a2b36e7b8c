/*
 * Recolours and smooths the layer's image by driving two child passes that it owns and sizes
 * itself. The intensities decide, through passes(), whether a draw runs one pass, both or neither.
 * When both run, the recoloured image goes into an intermediate texture that the smoothing pass
 * then reads. Faces go straight to the smoothing pass, while the skin mask is kept here until
 * prepareForFrame hands it on.
 */
#include "effects/face/FaceBeauty.h"

#include "effects/face/BeautyAdjustFilter.h"
#include "effects/face/BeautyComplexionFilter.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FaceBeauty::kMatchName = "JX_Face_Beauty";

namespace {

const EffectRegistrar<FaceBeauty> registrar{FaceBeauty::kMatchName};

} // namespace

FaceBeauty::FaceBeauty(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    makePasses(host);
}

FaceBeauty::FaceBeauty(const FaceBeauty& other)
    : RenderEffect(other)
    , mComplexion(other.mComplexion)
    , mColdWarm(other.mColdWarm)
    , mAdjust(other.mAdjust)
{
    makePasses(parent());
}

FaceBeauty::~FaceBeauty()
{
    mDepth.release();
}

// Replaces both passes, so whatever was set on the old ones is gone. drawSelf sets sizes and
// intensities again, but this class keeps no copy of the faces: a new adjust pass has none until
// the next updateFaceData.
void FaceBeauty::makePasses(RenderLayer* host)
{
    mComplexionPass = std::make_unique<BeautyComplexionFilter>(host);
    mAdjustPass = std::make_unique<BeautyAdjustFilter>(host);
    mComplexionPass->setUseOwnSize(true);
    mAdjustPass->setUseOwnSize(true);
}

void FaceBeauty::setParent(RenderLayer* host)
{
    // Compared before the base call, since parent() may already be the new layer after it.
    const bool moved = host != parent();
    RenderEffect::setParent(host);
    if (moved) {
        // The passes register their programs with the layer they belong to.
        makePasses(host);
    }
}

void FaceBeauty::updateFaceData(
    const std::vector<FaceLandmarkKeyFrame>& faces, const Vec2i& viewSize, const AffineT<float>& transform)
{
    mAdjustPass->updateFaceData(faces, viewSize, transform);
}

// Negative complexion and cold-warm values count as set, but the adjust value has to reach 1,
// which also keeps negatives away from the unsigned cast in drawSelf. With complexion 0, cold-warm
// -20 and adjust 0 the result is kComplexion.
int FaceBeauty::passes() const
{
    int out = kNone;
    if (mComplexion != 0 || mColdWarm != 0) {
        out |= kComplexion;
    }
    if (mAdjust >= 1) {
        out |= kAdjust;
    }
    return out;
}

void FaceBeauty::prepareForFrame(const TimeUnit& time)
{
    if (skinSegEnable) {
        mComplexionPass->setGanTexture(mSkinMask);
        mAdjustPass->setGanTexture(mSkinMask);
    }
    RenderEffect::prepareForFrame(time);
}

bool FaceBeauty::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    RenderLayer* host = parent();
    const int run = passes();
    if (!input || host == nullptr || run == kNone) {
        return false;
    }
    const Vec2i size = workingSize();
    mComplexionPass->setSize(size.x, size.y);
    mAdjustPass->setSize(size.x, size.y);
    if (run & kComplexion) {
        mComplexionPass->setComplexionIntensity(mComplexion);
        mComplexionPass->setColdWarnIntensity(mColdWarm);
    }
    if (run == kComplexion) {
        mComplexionPass->draw(input, time);
        return true;
    }
    mAdjustPass->setAdjustIntensity(static_cast<unsigned int>(mAdjust));
    const Vec2i pixels = host->convertByResolutionRatio(size);
    // A buffer that can't be resized is passed on as id 0.
    mAdjustPass->setDepthBuffer(mDepth.resize(pixels.x, pixels.y) ? mDepth.id() : 0);
    if (run == kAdjust) {
        mAdjustPass->draw(input, time);
        return true;
    }
    std::shared_ptr<GLGlobalSettings> settings = host->glGlobalSettings();
    std::shared_ptr<GLRenderDestination> destination
        = settings ? settings->frameBufferManager()->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    const Vec2i texture = host->convertByResolutionRatio(size);
    std::shared_ptr<GLTexture> between = GLPassRunner::Texture(host, texture.x, texture.y);
    // The destination is redirected only for the recolouring. It must be restored before the
    // smoothing draw, which would otherwise write to the texture it reads.
    destination->save();
    destination->setTexture(between);
    const bool coloured = mComplexionPass->draw(input, time);
    destination->restore();
    // If the recolouring fails, its texture holds no usable image, so the smoothing reads the
    // input instead.
    mAdjustPass->draw(coloured ? between : input, time);
    return true;
}

void FaceBeauty::unprepare()
{
    mComplexionPass->setGanTexture(nullptr);
    mAdjustPass->setGanTexture(nullptr);
    mComplexionPass->unprepare();
    mAdjustPass->unprepare();
    // The pass lets go of the depth buffer's id before the buffer itself is released.
    mAdjustPass->setDepthBuffer(0);
    mDepth.release();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
