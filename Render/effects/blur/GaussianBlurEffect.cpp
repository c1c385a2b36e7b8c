#include "effects/blur/GaussianBlurEffect.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GaussianBlurEffect::kMatchName = "JX_Gaussian_Blur";

namespace {

const EffectRegistrar<GaussianBlurEffect> registrar{
    GaussianBlurEffect::kMatchName, "ADBE Fast Blur", "ADBE Box Blur2", "ADBE Gaussian Blur 2", "ADBE Gaussian Blur"};

} // namespace

// The first parameter of each host blur served by this class loads into the blur scale.
const StreamTable<GaussianBlurEffect>& GaussianBlurEffect::streamTable()
{
    using Row = StreamTable<GaussianBlurEffect>::Row;
    static const StreamTable<GaussianBlurEffect> table(&GaussianBlurEffect::mStreams,
        {
            Row("JX_Gaussian_Blur-0001", "Blur Scale", PropertyValue::kOneD)
                .in(&GaussianBlurEffect::mBlurScale)
                .also("ADBE Box Blur2-0001")
                .also("ADBE Gaussian Blur 2-0001")
                .also("ADBE Gaussian Blur-0001")
                .also("ADBE Fast Blur-0001"),
        });
    return table;
}

GaussianBlurEffect::GaussianBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
    , mColor(-1.0f, -1.0f, -1.0f, -1.0f)
{
    streamTable().create(*this);
}

GaussianBlurEffect::GaussianBlurEffect(const GaussianBlurEffect& other)
    : PassThroughEffect(other)
    , mColor(other.mColor)
{
    streamTable().copy(*this, other);
}

void GaussianBlurEffect::setBlurScale(float scale)
{
    mBlurScale->clearKeyframes();
    mBlurScale->setDefaultValue(PropertyValue(static_cast<double>(scale)));
}

void GaussianBlurEffect::setColor(const ColorT<float>& color)
{
    auto moved = [](float a, float b) { return std::fabs(a - b) > 1e-6f; };
    if (moved(mColor.r, color.r) || moved(mColor.g, color.g) || moved(mColor.b, color.b) || moved(mColor.a, color.a)) {
        mColor = color;
        markChanged();
    }
}

} // namespace Core
} // namespace NQVideoEngine
