#include "runtime/RenderSettings.h"

namespace NQVideoEngine {
namespace Core {

RenderSettings::RenderSettings()
    : mResolutionRatio(1.0f)
    , mMipmap(false)
    , mAnisotropic(false)
    , mAudioManager(true)
{
}

void RenderSettings::setResolutionRatio(float ratio)
{
    mResolutionRatio = ratio;
}

void RenderSettings::enableMipmap(bool mipmap, bool anisotropic)
{
    mMipmap = mipmap;
    mAnisotropic = anisotropic;
}

void RenderSettings::setAudioManagerEnabled(bool enabled)
{
    mAudioManager = enabled;
}

} // namespace Core
} // namespace NQVideoEngine
