/*
 * Loads a strength and an amount from keyframe streams for each frame and blurs the input texture
 * into the current render destination by one of three routes. prepareForFrame has to run before
 * drawSelf, because it loads both values and makes the gaussian and resize renderers without which
 * drawSelf returns false. The strength picks the route: direct gaussian, shrink then blur then
 * enlarge, or box blur. The renderers are owned through raw pointers and freed by release, both on
 * unprepare and on destruction.
 */
#include "effects/blur/FastBlur.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/blur/FastBlurStrengthEqualOneRender.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/ResizeEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FastBlur::kMatchName = "JX_Fast_Blur";

namespace {

const EffectRegistrar<FastBlur> registrar{FastBlur::kMatchName};

} // namespace

const StreamTable<FastBlur>& FastBlur::streamTable()
{
    using Row = StreamTable<FastBlur>::Row;
    static const StreamTable<FastBlur> table(&FastBlur::mStreams,
        {
            Row("JX_Fast_Blur-0001", "Blur Strength", PropertyValue::kOneD, 1, true)
                .in(&FastBlur::mStrengthStream)
                .loads(&FastBlur::mStrength),
            Row("JX_Fast_Blur-0002", "Blur Amount", PropertyValue::kOneD, 8)
                .in(&FastBlur::mAmountStream)
                .loads(&FastBlur::mAmount),
        });
    return table;
}

FastBlur::FastBlur(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

// The renderer pointers are not copied: they start null from their member initialisers, since
// sharing them would make both objects delete the same renderer.
FastBlur::FastBlur(const FastBlur& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

FastBlur::~FastBlur()
{
    release();
}

// Nulling the pointers lets unprepare and the destructor both come here without a double delete.
void FastBlur::release()
{
    delete mBox;
    mBox = nullptr;
    delete mResize;
    mResize = nullptr;
    delete mGaussian;
    mGaussian = nullptr;
}

// Reaches mAmount only at the next prepareForFrame, which reads the stream.
void FastBlur::setBlurRadius(float radius)
{
    mAmountStream->setDefaultValue(PropertyValue(static_cast<double>(radius), PropertyValue::kOneD));
}

void FastBlur::setBlurStrength(unsigned int strength)
{
    mStrengthStream->setDefaultValue(PropertyValue(static_cast<double>(strength), PropertyValue::kOneD));
}

void FastBlur::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    mAmount = std::max(-kMaxAmount, std::min(mAmount, kMaxAmount));
    if (mGaussian == nullptr) {
        mGaussian = new GaussianBlurRender(false);
        // The fast blur picks its own working sizes.
        mGaussian->setReducedSizeAllowed(false);
    }
    if (mResize == nullptr) {
        mResize = new ResizeEffect(mParent);
    }
    RenderEffect::prepareForFrame(time);
}

bool FastBlur::hasAnimation()
{
    return streamTable().animated(*this);
}

void FastBlur::unprepare()
{
    release();
    RenderEffect::unprepare();
}

bool FastBlur::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || mAmount <= 0 || mParent == nullptr || mGaussian == nullptr || mResize == nullptr) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = mParent->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    const Vec2i size = workingSize();
    const Vec2i scaled = mParent->convertByResolutionRatio(size);
    int amount = mParent->convertByResolutionRatio(mAmount);
    int strength = mStrength;
    // A small positive amount can convert to 0. Strength is then halved and the amount raised to 1
    // so that some blur remains: strength 9 becomes 5 and leaves the box route, 2 becomes 1 and
    // takes the direct gaussian.
    if (amount == 0) {
        if (strength > 1) {
            strength = static_cast<int>(std::round(static_cast<float>(strength) / 2.0f));
            amount = 1;
        }
    }
    if (strength >= 9) {
        if (mBox == nullptr) {
            mBox = new FastBlurStrengthEqualOneRender(mParent);
        }
        // Uses the loaded amount, not the converted one, so 500 is passed as 0.5.
        return mBox->draw(scaled, input, static_cast<float>(static_cast<double>(mAmount) * 0.001));
    }
    if (strength <= 1) {
        mGaussian->setBlurScale(static_cast<float>(amount));
        return mGaussian->draw(mParent, size, input, 0.0f);
    }
    // Integer division: 1080 at strength 7 gives 154. The minimum of 1 keeps a thin picture from
    // shrinking to nothing.
    const Vec2i small(std::max(1, size.x / strength), std::max(1, size.y / strength));
    std::shared_ptr<GLTexture> reduced = mParent->generateTexture(small.x, small.y);
    std::shared_ptr<GLTexture> blurred = mParent->generateTexture(small.x, small.y);
    if (!reduced || !blurred) {
        return false;
    }
    destination->save();
    destination->setTexture(reduced);
    bool drew = mResize->draw(small, input);
    destination->setTexture(blurred);
    mGaussian->setBlurScale(static_cast<float>(amount));
    drew = drew && mGaussian->draw(mParent, small, reduced, 0.0f);
    // Runs even after a failed draw, so the caller's target is put back before the enlarging draw
    // writes to it.
    destination->restore();
    return drew && mResize->draw(scaled, blurred);
}

} // namespace Core
} // namespace NQVideoEngine
