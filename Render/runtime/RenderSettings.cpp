#include "runtime/RenderSettings.h"

#include <mutex>

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {

struct ModelPaths {
    std::mutex mutex;
    std::string detect;
    std::string landmark;
};

ModelPaths& modelPaths()
{
    static ModelPaths paths;
    return paths;
}

} // namespace

void RenderSettings::SetFaceDetectModelPath(const std::string& path)
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    paths.detect = path;
}

void RenderSettings::SetFaceLandmarkModelPath(const std::string& path)
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    paths.landmark = path;
}

std::string RenderSettings::faceDetectModelPath()
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    return paths.detect;
}

std::string RenderSettings::faceLandmarkModelPath()
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    return paths.landmark;
}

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

int RenderSettings::convertByResolutionRatio(int value) const
{
    if (mResolutionRatio == 1.0f) {
        return value;
    }
    const double scaled = static_cast<double>(value) * mResolutionRatio;
    const double nearest = std::round(scaled);
    return static_cast<int>(std::fabs(scaled - nearest) < 0.001 ? nearest : std::floor(scaled));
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
