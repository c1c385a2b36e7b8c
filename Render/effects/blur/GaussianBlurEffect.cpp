#include "effects/blur/GaussianBlurEffect.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The first parameter of each host blur served by this class loads into the blur scale.
void fileHostBlurIds(NamedGroupStream& group, const std::shared_ptr<KeyframeStream>& scale)
{
    for (const char* id :
        {"ADBE Box Blur2-0001", "ADBE Gaussian Blur 2-0001", "ADBE Gaussian Blur-0001", "ADBE Fast Blur-0001"}) {
        group.addMatchNameForStream(id, scale);
    }
}

} // namespace

const char* const GaussianBlurEffect::kMatchName = "JX_Gaussian_Blur";

GaussianBlurEffect::GaussianBlurEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
    , mBlurScale(rootStream()->addKeyframeStream("JX_Gaussian_Blur-0001", "Blur Scale", PropertyValue::kOneD))
    , mColor(-1.0f, -1.0f, -1.0f, -1.0f)
{
    fileHostBlurIds(*rootStream(), mBlurScale);
}

GaussianBlurEffect::GaussianBlurEffect(const GaussianBlurEffect& other)
    : PassThroughEffect(other)
    , mBlurScale(rootStream()->addKeyframeStreamByCopy(other.mBlurScale))
    , mColor(other.mColor)
{
    fileHostBlurIds(*rootStream(), mBlurScale);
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
