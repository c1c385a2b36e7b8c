/*
 * Adds a glow in three steps that share the layer's current destination: a blur pyramid of the
 * input, a weighted merge of its levels into a temporary texture, and a blend of that texture with
 * the input. prepareForFrame loads the parameters and creates the blend and merge renderers,
 * without which drawSelf returns false. The pyramid is created in drawSelf, once the size is
 * known, and kept until the size changes. All three helpers are owned through raw pointers and
 * freed by release.
 */
#include "effects/blur/GlowEffect.h"

#include <algorithm>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/blur/BlendRender.h"
#include "effects/blur/GaussianBlurPyramid.h"
#include "effects/blur/MergeRender.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlowEffect::kMatchName = "JX_Glow";

namespace {

const EffectRegistrar<GlowEffect> registrar{GlowEffect::kMatchName};

// LevelCount takes the smaller bound, so at most 5 levels are made.
constexpr int kLevelMaximum = 10;
constexpr int kLevelLimit = 5;

} // namespace

const StreamTable<GlowEffect>& GlowEffect::streamTable()
{
    using Row = StreamTable<GlowEffect>::Row;
    static const StreamTable<GlowEffect> table(&GlowEffect::mStreams,
        {
            Row("JX_Glow-0001", "Threshold", PropertyValue::kOneD, 80)
                .in(&GlowEffect::mThresholdStream)
                .loads(&GlowEffect::mThreshold, true),
            Row("JX_Glow-0002", "Size", PropertyValue::kOneD, 50)
                .in(&GlowEffect::mSizeStream)
                .loads(&GlowEffect::mSize, true),
            Row("JX_Glow-0003", "Intensity", PropertyValue::kOneD, 50)
                .in(&GlowEffect::mIntensityStream)
                .loads(&GlowEffect::mIntensity, true),
            Row("JX_Glow-0004", "Blend Mode", PropertyValue::kOneD, 2, true)
                .in(&GlowEffect::mBlendModeStream)
                .loads(&GlowEffect::mBlendMode, true),
        });
    return table;
}

GlowEffect::GlowEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

// Only the base and the streams are copied. The helper pointers start null from their member
// initialisers, so two effects never delete the same object.
GlowEffect::GlowEffect(const GlowEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

GlowEffect::~GlowEffect()
{
    release();
}

// Setting the pointers to null allows repeated calls, as when unprepare is followed by the
// destructor.
void GlowEffect::release()
{
    delete mBlend;
    mBlend = nullptr;
    delete mMerge;
    mMerge = nullptr;
    delete mPyramid;
    mPyramid = nullptr;
}

void GlowEffect::unprepare()
{
    release();
    RenderEffect::unprepare();
}

bool GlowEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void GlowEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Created when absent, so they outlive the frame and come back after unprepare.
    if (mBlend == nullptr) {
        mBlend = new BlendRender(mParent);
    }
    if (mMerge == nullptr) {
        mMerge = new MergeRender(mParent);
    }
    RenderEffect::prepareForFrame(time);
}

// Early levels follow size and later ones lean towards their own t, which rises to 1. With 5
// levels and both settings at 0.5, level 0 has l = 1 and t = 0.2 and weighs 0.5 * 0.5 = 0.25;
// level 4 has l = 0.2 and t = 1 and weighs 0.5 * (0.8 + 0.1) = 0.45.
void GlowEffect::ComputeWeights(std::vector<float>& weights, int levels, float intensity, float size)
{
    weights.assign(static_cast<size_t>(std::max(levels, 0)) * 2, 0.0f);
    if (levels <= 0) {
        return;
    }
    const float d = static_cast<float>(1.0 / levels);
    for (int i = 0; i < levels; ++i) {
        const float l = 1.0f - static_cast<float>(i) * d;
        const float t = (1.0f + d) - l;
        // When t equals size the mix comes to t for any l, so the shortcut gives the same weight
        // without rounding.
        weights[static_cast<size_t>(2 * i)] = t == size ? intensity * t : intensity * ((1.0f - l) * t + l * size);
    }
}

// The effect keeps ownership; a later call with another size deletes the pyramid returned earlier.
GaussianBlurPyramid* GlowEffect::getPyramid(int width, int height)
{
    if (mPyramid != nullptr && mPyramid->width() == width && mPyramid->height() == height) {
        return mPyramid;
    }
    delete mPyramid;
    mPyramid = new GaussianBlurPyramid(mParent, width, height, kLevelMaximum, kLevelLimit);
    return mPyramid;
}

bool GlowEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = mParent ? mParent->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination || mMerge == nullptr || mBlend == nullptr) {
        return false;
    }
    const Vec2i size = mParent->convertByResolutionRatio(workingSize());
    GaussianBlurPyramid* pyramid = getPyramid(size.x, size.y);
    pyramid->createPyramid(input, mBaseBlurScale, mThreshold);
    std::vector<float> weights;
    // Uses the number of levels really allocated, so there is one pair of weights for each texture
    // merged below.
    ComputeWeights(weights, pyramid->numLayer(), mIntensity, mSize);

    std::shared_ptr<GLTexture> glow = mParent->generateTexture(std::max(size.x, 1), std::max(size.y, 1));
    if (!glow) {
        return false;
    }
    // The merge has to land in the temporary texture and the blend in the original destination, so
    // restore comes between them. A failed merge skips the blend.
    destination->save();
    destination->setTexture(glow);
    const bool merged = mMerge->draw(pyramid->blurTexs(), weights);
    destination->restore();
    return merged && mBlend->draw(input, glow, mBlendMode);
}

} // namespace Core
} // namespace NQVideoEngine
