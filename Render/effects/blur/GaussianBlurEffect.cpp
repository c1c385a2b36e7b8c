/*
 * Feeds a keyframed blur scale into a privately owned GaussianBlurRender and draws through it.
 * prepareForFrame loads the stream, converts the value by the layer's resolution ratio and sets it
 * on the renderer, so it has to run before drawSelf for a changed scale to show. drawSelf turns
 * the pixel rectangle into a fractional clip and runs the renderer. Colour changes go to the
 * renderer straight away, while setBlurScale only edits the stream.
 */
#include "effects/blur/GaussianBlurEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/passes/GaussianBlurRender.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const GaussianBlurEffect::kMatchName = "JX_Gaussian_Blur";
const char* const GaussianBlurEffect::kHostNames[4]
    = {"ADBE Fast Blur", "ADBE Box Blur2", "ADBE Gaussian Blur 2", "ADBE Gaussian Blur"};

namespace {

// Constructing this static object performs the registration; the names it reads are defined above
// it.
const EffectRegistrar<GaussianBlurEffect> registrar{GaussianBlurEffect::kMatchName, GaussianBlurEffect::kHostNames[0],
    GaussianBlurEffect::kHostNames[1], GaussianBlurEffect::kHostNames[2], GaussianBlurEffect::kHostNames[3]};

} // namespace

// The first parameter of each host blur served by this class loads into the blur scale.
const StreamTable<GaussianBlurEffect>& GaussianBlurEffect::streamTable()
{
    using Row = StreamTable<GaussianBlurEffect>::Row;
    // Built once on first use and shared by all instances: it holds pointers to members, and the
    // instance is passed in by create, copy, load and animated.
    static const StreamTable<GaussianBlurEffect> table(&GaussianBlurEffect::mStreams,
        {
            Row("JX_Gaussian_Blur-0001", "Blur Scale", PropertyValue::kOneD)
                .in(&GaussianBlurEffect::mBlurScaleStream)
                .loads(&GaussianBlurEffect::mLoadedScale)
                .also("ADBE Box Blur2-0001")
                .also("ADBE Gaussian Blur 2-0001")
                .also("ADBE Gaussian Blur-0001")
                .also("ADBE Fast Blur-0001"),
        });
    return table;
}

GaussianBlurEffect::GaussianBlurEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
    , mBlur(std::make_unique<GaussianBlurRender>(false))
{
    streamTable().create(*this);
}

// The renderer is held by unique_ptr, so the copy makes its own and replays the other's radius and
// fill colour into it.
GaussianBlurEffect::GaussianBlurEffect(const GaussianBlurEffect& other)
    : RenderEffect(other)
    , mBlur(std::make_unique<GaussianBlurRender>(false))
    , mColor(other.mColor)
{
    mBlur->calculateSampleRadiusAndSigmaFromPixel(other.blurScale());
    mBlur->setFillColor(mColor);
    streamTable().copy(*this, other);
}

GaussianBlurEffect::~GaussianBlurEffect() = default;

// The renderer is untouched here; the new value reaches it with the next prepareForFrame.
void GaussianBlurEffect::setBlurScale(float scale)
{
    if (mBlurScaleStream) {
        mBlurScaleStream->clearKeyframes();
        mBlurScaleStream->setDefaultValue(PropertyValue(static_cast<double>(scale), PropertyValue::kOneD));
    }
}

// A single negative component means off, as does a NaN, because its comparison fails.
bool GaussianBlurEffect::fillOn() const
{
    return mColor.r >= 0.0f && mColor.g >= 0.0f && mColor.b >= 0.0f && mColor.a >= 0.0f;
}

void GaussianBlurEffect::setColor(const ColorT<float>& color)
{
    const bool newOff = color.r < 0.0f || color.g < 0.0f || color.b < 0.0f || color.a < 0.0f;
    // Two off colours count as equal whatever their values: going from (-1,-1,-1,-1) to (-5,0,0,1)
    // stores nothing and marks no change.
    if (!fillOn() && newOff) {
        return;
    }
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    if (near(mColor.r, color.r) && near(mColor.g, color.g) && near(mColor.b, color.b) && near(mColor.a, color.a)) {
        return;
    }
    mColor = color;
    mBlur->setFillColor(color);
    markChanged();
}

void GaussianBlurEffect::setRect(const RectT<float>& rect)
{
    // Negating the comparison makes a NaN count as moved, so it is stored rather than ignored.
    auto moved = [](float a, float b) { return !(std::fabs(a - b) <= 1e-6f); };
    if (moved(mRect.x, rect.x) || moved(mRect.y, rect.y) || moved(mRect.width, rect.width)
        || moved(mRect.height, rect.height)) {
        mRect = rect;
    }
}

void GaussianBlurEffect::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    mBlur->calculateSampleRadiusAndSigmaFromPixel(scale);
}

long long GaussianBlurEffect::sampleRadius() const
{
    return mBlur->sampleRadius();
}

// This is the radius held by the renderer, not the value of the stream.
float GaussianBlurEffect::blurScale() const
{
    return static_cast<float>(mBlur->radius());
}

int GaussianBlurEffect::programBuilds() const
{
    return mBlur->programBuilds();
}

std::string GaussianBlurEffect::getVertexFunction() const
{
    return mBlur->getVertexFunction();
}

std::string GaussianBlurEffect::getFragmentFunction() const
{
    return mBlur->getFragmentFunction();
}

void GaussianBlurEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Without a parent there is no ratio to apply, and the loaded value is used as it is.
    const float converted = mParent ? mParent->convertByResolutionRatio(mLoadedScale) : mLoadedScale;
    mBlur->setBlurScale(converted);
}

bool GaussianBlurEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void GaussianBlurEffect::unprepare()
{
    // Only the programs go. The renderer object stays, since it is created in the constructors
    // alone and the getters use it unchecked.
    mBlur->releasePrograms();
    RenderEffect::unprepare();
}

bool GaussianBlurEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    const Vec2i size = workingSize();
    // At least 1, because these are divisors for the clip below.
    const float w = static_cast<float>(std::max(size.x, 1));
    const float h = static_cast<float>(std::max(size.y, 1));
    // Written as a negated test so that a NaN size also counts as empty. The replacement is
    // stored, so rect() returns it from then on.
    if (!(mRect.width > 0.0f) || !(mRect.height > 0.0f)) {
        mRect = RectT<float>(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y));
    }
    const bool whole = mRect.x <= 0.0f && mRect.y <= 0.0f && mRect.x + mRect.width >= static_cast<float>(size.x)
        && mRect.y + mRect.height >= static_cast<float>(size.y);
    // A rectangle covering everything becomes a default one, which stands for no clip. Otherwise
    // it is passed as fractions: (50,25,100,50) in a 200x100 size becomes (0.25,0.25,0.5,0.5).
    mBlur->setClip(whole ? RectT<float>() : RectT<float>(mRect.x / w, mRect.y / h, mRect.width / w, mRect.height / h));
    return mBlur->draw(mParent, size, input, 0.0f);
}

} // namespace Core
} // namespace NQVideoEngine
